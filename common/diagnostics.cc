#include "common/diagnostics.h"

namespace corvanta {

std::string Diagnostics::line_text(int line, std::string_view kind, std::string_view text) const {
    std::string out = script_;
    out += ':';
    out += std::to_string(line);
    out += ": ";
    out += kind;
    out += ": ";
    out += text;
    out += '\n';
    return out;
}

std::string Diagnostics::program_text(std::string_view kind, std::string_view text) const {
    std::string out = program_;
    out += ": ";
    out += kind;
    out += ": ";
    out += text;
    out += '\n';
    return out;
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

void Diagnostics::classic_warning(std::string_view text) {
    ++warnings_;
    console_.print(text);
}

}  // namespace corvanta
