// What keywords read from their lines, shared by both compilers: the kinds of
// value, the limits of integers, and the checks that tell a user when a line's
// value is not what its keyword takes (or when a line names no keyword at all).
//
// The checks only look at lines a keyword already took (or that nothing took), so
// they cost nothing on the way a line is read and dispatched.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace corvanta {

// What a keyword reads from its line.
enum class ValueKind {
    none,     // nothing: the keyword alone acts
    integer,  // the integer value
    real,     // the real value, stored in single precision
    text,     // the value text
    word,     // the value text, compared with a fixed list of words
};

// The integers a keyword takes, and how the number is kept: the low `width` bits
// (two's complement when signed) of the value plus `bias`. A value outside
// [min, max] draws a warning; what the game then sees is stored_as().
struct IntegerLimits {
    std::int64_t min;
    std::int64_t max;
    unsigned width;
    bool is_signed;
    std::int32_t bias = 0;
};

// Everything `width` bits hold, signed or not.
constexpr IntegerLimits limits_of_width(unsigned width, bool is_signed, std::int32_t bias = 0) {
    const std::int64_t span = std::int64_t{1} << width;
    return is_signed ? IntegerLimits{-span / 2 - bias, span / 2 - 1 - bias, width, true, bias}
                     : IntegerLimits{-bias, span - 1 - bias, width, false, bias};
}

inline constexpr IntegerLimits int32_limits = limits_of_width(32, true);
inline constexpr IntegerLimits int16_limits = limits_of_width(16, true);

// The number the game sees for `value` (the integer value as read): bias added,
// cut to the width, read back in script terms.
std::int64_t stored_as(std::int32_t value, const IntegerLimits& limits);

// "0 to 31"
std::string range_text(const IntegerLimits& limits);

// A value text read as a number the way the script reader reads it, with what that
// reading hides: whether anything but blanks follows the number, and whether the
// digits overflowed the 32-bit integer value.
struct IntegerReading {
    bool has_digits = false;
    bool whole = false;     // nothing but blanks around the number
    bool overflow = false;  // beyond 32 bits: the integer value wrapped
    std::int64_t value = 0; // the number written (saturated far beyond 32 bits)
};
IntegerReading read_integer(std::string_view value_text);

// The common case of a real value, cheaply: a plain decimal number. Anything else
// may still be fine; real_problem tells.
bool is_plain_real(std::string_view value_text);

// What a user should be told about the value of an integer keyword, or "" when it
// is a whole number within its limits; the text names keyword and value as the
// line does ("LEG POWER=abc"). `outcome` says what became of the number ("stored").
std::string integer_problem(std::string_view keyword, std::string_view value_text, std::int32_t integer_value,
                            const IntegerLimits& limits, std::string_view outcome = "stored");

// The same for a real keyword stored in single precision.
std::string real_problem(std::string_view keyword, std::string_view value_text, double real_value);

// `text` without the blanks (spaces and control bytes 9 to 13) around it.
std::string_view trimmed(std::string_view text);

// "KEYWORD=value" as a line names them: the keyword (its own "=" dropped) and the
// value text without surrounding blanks.
std::string shown_value(std::string_view keyword, std::string_view value_text);
// The keyword without a trailing "=" ("ENEMY=" becomes "ENEMY").
std::string_view keyword_name(std::string_view keyword);

// The part of a line before its first "=", without surrounding blanks: what a
// user meant as the keyword.
std::string_view line_head(std::string_view line);

// True when the line goes on, right after `keyword`, with a letter or digit: the
// line begins with the keyword but names something longer ("XRAY=3" and "X").
inline bool keyword_runs_on(std::string_view line, std::string_view keyword) {
    auto alnum = [](char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); };
    return line.size() > keyword.size() && !keyword.empty() && alnum(keyword.back()) && alnum(line[keyword.size()]);
}

// The keyword (as the table writes it) that a head most likely meant: equal when
// case is ignored, or within a small edit distance. Empty when none is close.
std::string_view closest_keyword(std::string_view head, std::span<const std::string_view> keywords);

// The hint for a line that names no keyword: "did you mean 'ARM POWER'?", or how
// a close keyword must be written, or that a byte-order mark before the keyword
// hides it. Empty when no keyword is close.
std::string keyword_hint(std::string_view line, std::span<const std::string_view> keywords);

// For keyword references: "integer", "text", ...; "A, B or C"; and one row of a
// Markdown table of keywords (keyword, value kind, what it takes, what it sets).
std::string_view value_kind_name(ValueKind kind);
std::string words_text(std::span<const std::string_view> words);
std::string reference_row(std::string_view keyword, ValueKind kind, std::string_view takes, std::string_view sets);
// The head of that table.
std::string reference_table_head();

// A byte as a user reads it in a message: 'T', or its number when it has no glyph.
std::string shown_byte(char byte);

}  // namespace corvanta
