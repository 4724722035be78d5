#include "common/script_reader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "common/error.h"

namespace corvanta {
namespace {

constexpr char carriage_return = 13;
constexpr char line_feed = 10;
constexpr char end_of_text = 26;  // Ctrl-Z ends a text-mode file

bool is_space(char c) { return c == ' ' || (c >= 9 && c <= 13); }
bool is_digit(char c) { return c >= '0' && c <= '9'; }

// parse_integer, telling in the same pass whether the text is plain (what
// is_plain_integer_text says).
std::int32_t read_integer(std::string_view text, bool& plain) {
    std::size_t i = 0;
    while (i < text.size() && is_space(text[i])) ++i;
    const bool no_blanks = i == 0;
    bool negative = false;
    bool plus = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        plus = !negative;
        ++i;
    }
    const std::size_t digits_start = i;
    std::uint32_t value = 0;  // unsigned: overflow wraps instead of being undefined
    while (i < text.size() && is_digit(text[i])) {
        value = value * 10u + static_cast<std::uint32_t>(text[i++] - '0');
    }
    const std::size_t digits = i - digits_start;
    plain = no_blanks && !plus && i == text.size() && digits >= 1 && digits <= 9;
    if (negative) value = 0u - value;
    return static_cast<std::int32_t>(value);
}

}  // namespace

bool ScriptReader::open(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    // A directory opens here but is no script.
    struct stat info;
    if (::fstat(fd, &info) == 0 && S_ISDIR(info.st_mode)) {
        ::close(fd);
        errno = EISDIR;
        return false;
    }
    // One read for the whole file as a rule; the buffer grows for a file that
    // turns out longer than it said (or has no size, as a pipe). A read error
    // ends the script as the end of the input does.
    std::size_t capacity = info.st_size > 0 ? static_cast<std::size_t>(info.st_size) + 1 : 65536;
    auto buffer = std::make_unique_for_overwrite<char[]>(capacity);
    std::size_t size = 0;
    for (;;) {
        if (size == capacity) {
            auto larger = std::make_unique_for_overwrite<char[]>(capacity * 2);
            std::memcpy(larger.get(), buffer.get(), size);
            buffer = std::move(larger);
            capacity *= 2;
        }
        const ssize_t got = ::read(fd, buffer.get() + size, capacity - size);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) break;
        size += static_cast<std::size_t>(got);
    }
    ::close(fd);
    use_input(std::move(buffer), size);
    return true;
}

void ScriptReader::open_text(std::string_view contents) {
    auto buffer = std::make_unique_for_overwrite<char[]>(contents.size() + 1);
    std::copy(contents.begin(), contents.end(), buffer.get());
    use_input(std::move(buffer), contents.size());
}

void ScriptReader::use_input(std::unique_ptr<char[]> input, std::size_t size) {
    // The value items outlive the script they came from.
    real_value();
    // Text mode: a Ctrl-Z ends the input, carriage returns vanish wherever they stand.
    if (const void* end = std::memchr(input.get(), end_of_text, size)) {
        size = static_cast<std::size_t>(static_cast<const char*>(end) - input.get());
    }
    if (const void* first = std::memchr(input.get(), carriage_return, size)) {
        std::size_t kept = static_cast<std::size_t>(static_cast<const char*>(first) - input.get());
        for (std::size_t i = kept; i < size; ++i) {
            if (input[i] != carriage_return) input[kept++] = input[i];
        }
        size = kept;
    }
    input_ = std::move(input);
    input_size_ = size;
    input_has_zero_ = std::memchr(input_.get(), 0, size) != nullptr;
    pos_ = 0;
}

bool ScriptReader::next_line() {
    if (pos_ >= input_size_) return false;
    continues_split_ = line_number_ > 0 && read_end_ == ReadEnd::split;
    if (!continues_split_) ++editor_line_;
    const std::string_view rest(input_.get() + pos_, input_size_ - pos_);
    const std::size_t limit = std::min(rest.size(), max_read_bytes);
    std::size_t read = rest.substr(0, limit).find(line_feed);
    if (read != std::string_view::npos) {
        ++read;
        read_end_ = ReadEnd::line_feed;
    } else {
        read = limit;
        read_end_ = limit < rest.size() ? ReadEnd::split : ReadEnd::end_of_input;
    }
    removed_byte_ = rest[read - 1];
    // The last byte of the read goes, whatever it is; what is left is a
    // zero-terminated text, so a zero byte inside it ends the line there.
    std::string_view line = rest.substr(0, read - 1);
    if (input_has_zero_) line = line.substr(0, line.find('\0'));
    line_.assign(line);
    line_start_ = pos_;
    pos_ += read;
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
    integer_value_ = read_integer(value, integer_is_plain_);
    // The line just read still lies in the input, where the real value can be
    // read from later.
    real_value_read_ = false;
    real_text_start_ = line_start_ + value_column_;
    real_text_size_ = value.size();
}

double ScriptReader::real_value() const {
    if (!real_value_read_) {
        real_value_ = parse_real(std::string_view(input_.get() + real_text_start_, real_text_size_));
        real_value_read_ = true;
    }
    return real_value_;
}

std::string ScriptReader::value_text() const {
    if (!has_value_column_ || value_column_ >= line_.size()) return {};
    return line_.substr(value_column_);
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


bool is_plain_integer_text(std::string_view text) {
    if (!text.empty() && text.front() == '-') text.remove_prefix(1);
    if (text.empty() || text.size() > 9) return false;
    for (const char c : text) {
        if (!is_digit(c)) return false;
    }
    return true;
}

std::int32_t parse_integer(std::string_view text) {
    bool plain;
    return read_integer(text, plain);
}

RealSpan find_real(std::string_view text) {
    RealSpan span;
    std::size_t i = 0;
    while (i < text.size() && is_space(text[i])) ++i;
    span.start = i;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    while (i < text.size() && is_digit(text[i])) ++i, ++span.digits;
    if (i < text.size() && text[i] == '.') {
        ++i;
        while (i < text.size() && is_digit(text[i])) ++i, ++span.digits;
    }
    if (span.digits > 0 && i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        std::size_t j = i + 1;
        if (j < text.size() && (text[j] == '+' || text[j] == '-')) ++j;
        if (j < text.size() && is_digit(text[j])) {
            while (j < text.size() && is_digit(text[j])) ++j;
            i = j;
        }
    }
    span.end = i;
    return span;
}

double parse_real(std::string_view text) {
    // Only the plain decimal form goes to strtod, so that nothing else strtod
    // knows (hexadecimal, inf, nan) is accepted.
    const RealSpan span = find_real(text);
    if (span.digits == 0) return 0.0;
    const std::string number(text.substr(span.start, span.end - span.start));
    return std::strtod(number.c_str(), nullptr);
}

std::string unknown_command_warning(std::string_view line, int line_number) {
    return "WARNING:  Unknown command " + std::string(line) + " in line " + std::to_string(line_number) +
           " \n";
}

}  // namespace corvanta
