#include "common/script_reader.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include "common/error.h"

namespace corvanta {
namespace {

constexpr std::uint8_t carriage_return = 13;
constexpr std::uint8_t line_feed = 10;
constexpr std::uint8_t end_of_text = 26;  // Ctrl-Z ends a text-mode file

bool is_space(char c) { return c == ' ' || (c >= 9 && c <= 13); }
bool is_digit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

bool ScriptReader::open(const std::string& path) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) return false;
    // A directory opens here but is no script.
    struct stat info;
    if (::fstat(::fileno(file), &info) == 0 && S_ISDIR(info.st_mode)) {
        std::fclose(file);
        errno = EISDIR;
        return false;
    }
    // A read error ends the script as the end of the input does.
    std::string contents;
    char buffer[4096];
    std::size_t got;
    while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0) contents.append(buffer, got);
    std::fclose(file);
    open_text(contents);
    return true;
}

void ScriptReader::open_text(std::string_view contents) {
    input_.clear();
    input_.reserve(contents.size());
    for (const char c : contents) {
        const auto byte = static_cast<std::uint8_t>(c);
        if (byte == end_of_text) break;
        if (byte != carriage_return) input_.push_back(byte);
    }
    pos_ = 0;
}

bool ScriptReader::next_line() {
    if (pos_ >= input_.size()) return false;
    continues_split_ = line_number_ > 0 && read_end_ == ReadEnd::split;
    if (!continues_split_) ++editor_line_;
    std::size_t end = pos_;
    read_end_ = ReadEnd::end_of_input;
    while (end < input_.size() && end - pos_ < max_read_bytes) {
        if (input_[end++] == line_feed) {
            read_end_ = ReadEnd::line_feed;
            break;
        }
    }
    if (read_end_ == ReadEnd::end_of_input && end < input_.size()) read_end_ = ReadEnd::split;
    removed_byte_ = static_cast<char>(input_[end - 1]);
    // The last byte of the read goes, whatever it is; what is left is a
    // zero-terminated text, so a zero byte inside it ends the line there.
    std::string read(input_.begin() + static_cast<std::ptrdiff_t>(pos_),
                     input_.begin() + static_cast<std::ptrdiff_t>(end) - 1);
    pos_ = end;
    const auto zero = read.find('\0');
    if (zero != std::string::npos) read.resize(zero);
    line_ = std::move(read);
    ++line_number_;
    take_value();
    return true;
}

void ScriptReader::take_value() {
    const auto equals = line_.find('=');
    line_sets_value_ = equals != std::string::npos;
    if (!line_sets_value_) return;
    value_line_number_ = line_number_;
    value_editor_line_ = editor_line_;
    value_column_ = equals + 1;
    has_value_column_ = true;
    const std::string_view value = std::string_view(line_).substr(value_column_);
    integer_value_ = parse_integer(value);
    real_value_ = parse_real(value);
}

std::string ScriptReader::value_text() const {
    if (!has_value_column_ || value_column_ >= line_.size()) return {};
    return line_.substr(value_column_);
}

bool keyword_matches(std::string_view text, std::string_view keyword) {
    return text.substr(0, keyword.size()) == keyword;
}

bool is_significant_line(std::string_view text) {
    if (!text.empty() && text.front() == '/') return false;
    for (const char c : text) {
        const auto byte = static_cast<std::uint8_t>(c);
        if (byte >= 33 && byte <= 127) return true;
    }
    return false;
}

void to_upper_in_place(std::string& text) {
    for (char& c : text) {
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
}

std::int32_t parse_integer(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && is_space(text[i])) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    std::uint32_t value = 0;  // unsigned: overflow wraps instead of being undefined
    while (i < text.size() && is_digit(text[i])) {
        value = value * 10u + static_cast<std::uint32_t>(text[i++] - '0');
    }
    if (negative) value = 0u - value;
    return static_cast<std::int32_t>(value);
}

double parse_real(std::string_view text) {
    // Take the longest prefix of the plain decimal form and let strtod convert it,
    // so that nothing else strtod knows (hexadecimal, inf, nan) is accepted.
    std::size_t i = 0;
    while (i < text.size() && is_space(text[i])) ++i;
    const std::size_t start = i;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    std::size_t digits = 0;
    while (i < text.size() && is_digit(text[i])) ++i, ++digits;
    if (i < text.size() && text[i] == '.') {
        ++i;
        while (i < text.size() && is_digit(text[i])) ++i, ++digits;
    }
    if (digits == 0) return 0.0;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        std::size_t j = i + 1;
        if (j < text.size() && (text[j] == '+' || text[j] == '-')) ++j;
        if (j < text.size() && is_digit(text[j])) {
            while (j < text.size() && is_digit(text[j])) ++j;
            i = j;
        }
    }
    const std::string number(text.substr(start, i - start));
    return std::strtod(number.c_str(), nullptr);
}

std::string unknown_command_warning(std::string_view line, int line_number) {
    return "WARNING:  Unknown command " + std::string(line) + " in line " + std::to_string(line_number) +
           " \n";
}

}  // namespace corvanta
