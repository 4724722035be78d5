// Reads a script line by line, the way both compilers see it.
//
// The script is read in text mode: carriage returns vanish wherever they stand and
// a Ctrl-Z byte ends the input. Each read takes the bytes up to and including the
// next line feed, but never more than 999; the last byte of every read is then
// removed, whatever it is (normally the line feed; a final line without one loses
// its last character; an overlong line is split, losing its 999th byte). What is
// left is a zero-terminated text: a zero byte in it ends the line there.
//
// A line holding "=" sets the value items: the text after the first "=", that text
// read as a decimal integer and as a real number. They keep their values through
// lines without "=", and the value text keeps its column: on such a line it is the
// part of the current line from that column on.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace corvanta {

inline constexpr std::size_t max_read_bytes = 999;

// How the last read ended: at a line feed (which was the byte removed), at the end
// of the input without one (the line's own last character was removed), or after
// max_read_bytes without a line feed (an overlong line, split; the rest comes as
// the next line).
enum class ReadEnd { line_feed, end_of_input, split };

class ScriptReader {
public:
    // Opens and reads the whole script. Returns false when it cannot be opened (a
    // directory cannot); errno then holds the reason.
    bool open(const std::string& path);
    // Uses `contents` as the script (tests, fuzzing).
    void open_text(std::string_view contents);

    // Reads the next line; false at the end of the script.
    bool next_line();

    // The current line (its last byte already removed), without the terminating zero.
    // It lies in the script read (valid until the next open), so that reading a
    // line copies nothing.
    std::string_view line() const { return line_; }
    std::string value_text() const;
    std::int32_t integer_value() const { return integer_value_; }
    // True when the value text of the line that set the value items is an optional
    // minus sign and one to nine digits, nothing else: a number that reads exactly
    // as written (nine digits cannot overflow).
    bool integer_is_plain() const { return integer_is_plain_; }
    // Read from the value text the first time it is asked for after the line that
    // set it; most keywords never ask.
    double real_value() const;
    // Number of reads so far: the first line of the script is line 1.
    int line_number() const { return line_number_; }

    // How the current line's read ended, and the byte that was removed from it.
    ReadEnd read_end() const { return read_end_; }
    char removed_byte() const { return removed_byte_; }
    // True when the current line holds "=" and so set the value items.
    bool line_sets_value() const { return line_sets_value_; }
    // Where the current line's first "=" stands (npos: it holds none).
    std::size_t equals_position() const { return line_sets_value_ ? value_column_ - 1 : std::string_view::npos; }
    // The line that last set the value items (0: none yet).
    int value_line_number() const { return value_line_number_; }

    // Lines as an editor counts them: the physical line the current read began in
    // (the parts of a split line share it), and the one that last set the value
    // items (0: none yet). Diagnostics name these; the classic texts name reads.
    int editor_line() const { return editor_line_; }
    int value_editor_line() const { return value_editor_line_; }
    // True when the current read is the first part of a split line.
    bool starts_split_line() const { return read_end_ == ReadEnd::split && !continues_split_; }

private:
    // Takes `input` (its first `size` bytes) as the script, in text mode.
    void use_input(std::unique_ptr<char[]> input, std::size_t size);
    // Sets the value items when the current line holds "=" (the first at `equals`;
    // npos: none).
    void take_value(std::size_t equals);

    // The whole script after text-mode translation, read once; lines are found
    // in it in place.
    std::unique_ptr<char[]> input_;
    std::size_t input_size_ = 0;
    bool input_has_zero_ = false;  // most scripts have none: no search for one per line
    std::size_t pos_ = 0;
    std::size_t line_start_ = 0;  // where the current line begins in the input
    std::string_view line_;  // in input_
    std::size_t value_column_ = 0;
    bool has_value_column_ = false;
    std::int32_t integer_value_ = 0;
    bool integer_is_plain_ = false;
    // The real value, or where in the input its text lies until it is read.
    mutable double real_value_ = 0.0;
    mutable bool real_value_read_ = true;
    std::size_t real_text_start_ = 0;
    std::size_t real_text_size_ = 0;
    int line_number_ = 0;
    ReadEnd read_end_ = ReadEnd::line_feed;
    char removed_byte_ = 0;
    bool line_sets_value_ = false;
    int value_line_number_ = 0;
    int editor_line_ = 0;
    int value_editor_line_ = 0;
    bool continues_split_ = false;  // the read before this one was split
};

// True when `text` begins with `keyword` (same case; nothing skipped). Most texts
// differ from a keyword in their first byte, which is compared first.
constexpr bool keyword_matches(std::string_view text, std::string_view keyword) {
    return text.size() >= keyword.size() &&
           (keyword.empty() || (text.front() == keyword.front() && text.substr(0, keyword.size()) == keyword));
}

// False for empty lines, lines of blanks and control bytes (bytes 128-255 count as
// blanks) and comment lines beginning with "/".
bool is_significant_line(std::string_view text);

// "a" to "z" become capitals; every other byte stays.
void to_upper_in_place(std::string& text);

// Decimal integer as C's atoi reads it: leading white space, one optional sign,
// digits up to the first other byte; no digits give 0; overflow wraps silently.
std::int32_t parse_integer(std::string_view text);
// An optional minus sign and one to nine digits, nothing else.
bool is_plain_integer_text(std::string_view text);
// Real number: white space, sign, digits with optional point and fraction, optional
// exponent, read as far as the form holds; 0 when nothing can be read.
double parse_real(std::string_view text);
// Where the real number in `text` lies, as parse_real reads it: from `start`
// (after white space) to `end`; `digits` counts the digits before the exponent,
// 0 when there is no number at all.
struct RealSpan {
    std::size_t start = 0;
    std::size_t end = 0;
    std::size_t digits = 0;
};
RealSpan find_real(std::string_view text);

// The unknown-command warning for a line nobody recognised.
std::string unknown_command_warning(std::string_view line, int line_number);

}  // namespace corvanta
