#include "common/script_reader.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "common/error.h"
#include "common/platform.h"
#include "common/run_inputs.h"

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

// A read of at most `limit` bytes of `rest`: its length (up to and including its
// line feed, or `limit` without one) and where its first "=" lies (npos: none).
struct ReadScan {
    std::size_t length = 0;
    bool ends_at_line_feed = false;
    std::size_t equals = std::string_view::npos;
};

// Finds both in one pass: every line is scanned for both, and most are short,
// where two searches cost twice the setting up.
ReadScan scan_read(std::string_view rest, std::size_t limit) {
    ReadScan scan;
    std::size_t at = 0;
#if defined(__SSE2__)
    // Sixteen bytes at a time while the input holds that many. A first "=" beyond
    // the line feed, or beyond the read, is not in the line: the caller tells that
    // from where the line ends.
    const __m128i line_feeds = _mm_set1_epi8(line_feed);
    const __m128i equal_signs = _mm_set1_epi8('=');
    for (; at < limit && at + 16 <= rest.size(); at += 16) {
        const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(rest.data() + at));
        const auto feeds = static_cast<std::uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(block, line_feeds)));
        const auto equals = static_cast<std::uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(block, equal_signs)));
        if (scan.equals == std::string_view::npos && equals != 0) {
            scan.equals = at + static_cast<std::size_t>(std::countr_zero(equals));
        }
        if (feeds != 0) {
            const std::size_t feed = at + static_cast<std::size_t>(std::countr_zero(feeds));
            if (feed >= limit) break;  // the read ends before it, at `limit`
            scan.length = feed + 1;
            scan.ends_at_line_feed = true;
            return scan;
        }
    }
    at = std::min(at, limit);
#endif
    const std::string_view tail = rest.substr(at, limit - at);
    const std::size_t feed = tail.find(line_feed);
    scan.ends_at_line_feed = feed != std::string_view::npos;
    scan.length = at + (scan.ends_at_line_feed ? feed + 1 : tail.size());
    if (scan.equals == std::string_view::npos) {
        const std::size_t equals = rest.substr(at, scan.length - at).find('=');
        if (equals != std::string_view::npos) scan.equals = at + equals;
    }
    return scan;
}

}  // namespace

bool ScriptReader::open(const std::string& path) {
    const int fd = platform::open_for_reading(path);
    if (fd < 0) return false;
    note_input(fd, path);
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
    // The current line lay in the input this one replaces.
    line_ = {};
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
    const ReadScan scan = scan_read(rest, limit);
    const std::size_t read = scan.length;
    if (scan.ends_at_line_feed) {
        read_end_ = ReadEnd::line_feed;
    } else {
        read_end_ = limit < rest.size() ? ReadEnd::split : ReadEnd::end_of_input;
    }
    removed_byte_ = rest[read - 1];
    // The last byte of the read goes, whatever it is; what is left is a
    // zero-terminated text, so a zero byte inside it ends the line there.
    line_ = rest.substr(0, read - 1);
    if (input_has_zero_) line_ = line_.substr(0, line_.find('\0'));
    line_start_ = pos_;
    pos_ += read;
    ++line_number_;
    // An "=" that was the removed byte, or lies behind a zero byte, is not in the line.
    take_value(scan.equals < line_.size() ? scan.equals : std::string_view::npos);
    return true;
}

void ScriptReader::take_value(std::size_t equals) {
    line_sets_value_ = equals != std::string_view::npos;
    if (!line_sets_value_) return;
    value_line_number_ = line_number_;
    value_editor_line_ = editor_line_;
    value_column_ = equals + 1;
    has_value_column_ = true;
    const std::string_view value = line_.substr(value_column_);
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
    return std::string(line_.substr(value_column_));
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
