// Diagnostics about script lines that both compilers give: how a line was read,
// comment lines that set the value items, keyword lines without "=", and lines
// that name a keyword only by beginning with it. Each check looks at one line the
// reader has already delivered; none of them touches the reading itself.
#pragma once

#include <string>
#include <string_view>

#include "common/diagnostics.h"
#include "common/keyword_values.h"
#include "common/script_reader.h"

namespace corvanta {

// The first part of a line longer than one read takes, and a last line without a
// line end whose last character was dropped. Ordinary reads end at a line feed.
void report_read(const ScriptReader& reader, Diagnostics& diagnostics);
inline void check_read(const ScriptReader& reader, Diagnostics& diagnostics) {
    if (reader.read_end() != ReadEnd::line_feed) report_read(reader, diagnostics);
}

// True for a comment line (one beginning with "/"); warns when it holds "=", which
// sets the value items as any other line does.
bool check_comment(const ScriptReader& reader, Diagnostics& diagnostics);

// What to say about a keyword line (the keyword being the longest one that begins
// it), before its value is looked at: a line without "=" that takes an earlier
// line's value, or a line that goes on after the keyword as if it named another.
// "" when neither applies.
std::string keyword_line_problem(const ScriptReader& reader, std::string_view keyword, ValueKind kind);

}  // namespace corvanta
