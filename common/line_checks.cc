/*
 * Checks one line the ScriptReader has already read. report_read and check_comment write warnings
 * straight into Diagnostics, while keyword_line_problem only builds a message and leaves reporting
 * to its caller. check_read in the header calls report_read only for reads that did not end at a
 * line feed.
 */
#include "common/line_checks.h"

namespace corvanta {

void report_read(const ScriptReader& reader, Diagnostics& diagnostics) {
    if (reader.starts_split_line()) {
        diagnostics.warning(reader.editor_line(),
                            "line longer than " + std::to_string(max_read_bytes - 1) +
                                " characters: it is read as several lines, each part losing its last character; "
                                "break it up");
    }
    // A dropped blank at the very end changes nothing a keyword reads.
    if (reader.read_end() == ReadEnd::end_of_input && static_cast<unsigned char>(reader.removed_byte()) > ' ') {
        // The unsigned cast above lets bytes of 128 and more count as characters worth warning
        // about, not only visible ASCII.
        diagnostics.warning(reader.editor_line(), "the last line has no line end, so its last character " +
                                                      shown_byte(reader.removed_byte()) +
                                                      " was dropped; end the file with a line break");
    }
}

bool check_comment(const ScriptReader& reader, Diagnostics& diagnostics) {
    const std::string_view line = reader.line();
    // An empty line is not a comment, so the caller handles it like any other line.
    if (line.empty() || line.front() != '/') return false;
    // The warning does not change the result: a comment line holding "=" is still reported as a
    // comment.
    if (reader.line_sets_value()) {
        diagnostics.warning(reader.editor_line(),
                            "comment line holds \"=\": it still sets the value that a later line without \"=\" "
                            "reads");
    }
    return true;
}

std::string keyword_line_problem(const ScriptReader& reader, std::string_view keyword, ValueKind kind) {
    const std::string_view name = keyword_name(keyword);
    // A keyword of kind none takes no value, so a missing "=" is no problem for it and only the
    // run-on check applies.
    if (kind != ValueKind::none && !reader.line_sets_value()) {
        const int value_line = reader.value_editor_line();
        // A value line of 0 means no earlier line has set a value.
        if (value_line == 0) {
            const bool number = kind == ValueKind::integer || kind == ValueKind::real;
            return "no \"=\" after " + std::string(name) + ", and no line before set a value: it took " +
                   (number ? "0" : "an empty text");
        }
        const std::string earlier = std::to_string(value_line);
        // A number is reported only by the line it came from, while a text is shown as the part of
        // this line it took.
        if (kind == ValueKind::integer || kind == ValueKind::real) {
            return "no \"=\" after " + std::string(name) + ": it took the value of line " + earlier + " instead";
        }
        // A value text keeps its column: it is this line's text from there on.
        const std::string text = reader.value_text();
        const std::string taken = text.empty() ? "an empty text" : quoted(text);
        return "no \"=\" after " + std::string(name) + ": it took " + taken +
               ", the part of this line from where line " + earlier + "'s value began";
    }
    const std::string_view line = reader.line();
    if (keyword_runs_on(line, keyword)) {
        std::string text = quoted(line_head(line));
        text += " is no keyword: the line ran ";
        text += name;
        text += ", which it begins with";
        return text;
    }
    // An empty text tells the caller there is nothing to report.
    return {};
}

}  // namespace corvanta
