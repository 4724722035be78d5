/*
 * Builds a fatal error's standard-error line from its kind, and formats printf-style messages into
 * std::string.
 */
#include "common/error.h"

#include <cstdarg>
#include <cstdio>
#include <vector>

#include "common/diagnostics.h"

namespace corvanta {

std::string FatalError::diagnostic(std::string_view program) const {
    switch (kind_) {
        case Diagnostic::none: break;
        // A line diagnostic was composed where it arose and already ends with a line end, so it is
        // returned as it stands.
        case Diagnostic::line: return diagnostic_;
        case Diagnostic::program_error: return diagnostic_line(program, "error", diagnostic_);
    }
    return {};
}

std::string format(const char* fmt, ...) {
    va_list args;
    va_start(args, fmt);
    // The copy is needed because the first vsnprintf uses up args; the second pass, run only for
    // texts of 256 bytes or more, needs the arguments afresh.
    va_list again;
    va_copy(again, args);
    // Most texts fit a small buffer: one formatting pass, no allocation but the text's.
    char small[256];
    const int length = std::vsnprintf(small, sizeof small, fmt, args);
    std::string text;
    if (length > 0 && static_cast<std::size_t>(length) < sizeof small) {
        text.assign(small, static_cast<std::size_t>(length));
    } else if (length > 0) {
        std::vector<char> buffer(static_cast<std::size_t>(length) + 1);
        std::vsnprintf(buffer.data(), buffer.size(), fmt, again);
        text.assign(buffer.data(), static_cast<std::size_t>(length));
    }
    va_end(again);
    va_end(args);
    return text;
}

}  // namespace corvanta
