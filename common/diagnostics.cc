/*
 * Formats diagnostic text: visible makes control bytes readable, and quoted and diagnostic_line
 * build the forms that are shown. Diagnostics counts each warning or error before printing it
 * through its Console, which drops standard error when quiet but keeps the counts.
 */
#include "common/diagnostics.h"

namespace corvanta {

std::string visible(std::string_view text) {
    static constexpr char hex_digits[] = "0123456789ABCDEF";
    std::string shown;
    shown.reserve(text.size());
    while (!text.empty()) {
        const auto byte = static_cast<unsigned char>(text.front());
        // The byte-order mark is checked before single bytes so that its three bytes show as one
        // <U+FEFF>; otherwise they would pass through unchanged as bytes above 0x7F.
        if (text.starts_with(byte_order_mark)) {
            shown += "<U+FEFF>";
            text.remove_prefix(byte_order_mark.size());
            continue;
        }
        if (byte == '\t') {
            shown += "\\t";
        } else if (byte < 0x20 || byte == 0x7F) {
            shown += "\\x";
            shown += hex_digits[byte >> 4];
            shown += hex_digits[byte & 0xF];
        } else {
            shown += static_cast<char>(byte);
        }
        text.remove_prefix(1);
    }
    return shown;
}

std::string quoted(std::string_view text) {
    // Appended piece by piece: "'" + visible(text) + "'" draws a false -Wrestrict
    // from g++ 12 at -O3.
    std::string shown = "'";
    shown += visible(text);
    shown += '\'';
    return shown;
}

std::string diagnostic_line(std::string_view where, std::string_view kind, std::string_view text) {
    std::string out(where);
    out += ": ";
    out += kind;
    out += ": ";
    out += text;
    out += '\n';
    return out;
}

std::string Diagnostics::line_text(int line, std::string_view kind, std::string_view text) const {
    std::string where = script_;
    where += ':';
    where += std::to_string(line);
    return diagnostic_line(where, kind, text);
}

std::string Diagnostics::program_text(std::string_view kind, std::string_view text) const {
    return diagnostic_line(program_, kind, text);
}

void Diagnostics::warning(int line, std::string_view text) {
    ++warnings_;
    console_.print_error(line_text(line, "warning", text));
}

void Diagnostics::error(int line, std::string_view text) {
    ++errors_;
    console_.print_error(line_text(line, "error", text));
}

void Diagnostics::program_warning(std::string_view text) {
    ++warnings_;
    console_.print_error(program_text("warning", text));
}

void Diagnostics::program_error(std::string_view text) {
    ++errors_;
    console_.print_error(program_text("error", text));
}

// This goes to standard output, so --quiet does not hide it, but it is still counted so that
// --strict sees it.
void Diagnostics::classic_warning(std::string_view text) {
    ++warnings_;
    console_.print(text);
}

// Nothing is counted here, because classic_warning already counted this problem.
void Diagnostics::classic_warning_detail(int line, std::string_view text) {
    console_.print_error(line_text(line, "warning", text));
}

}  // namespace corvanta
