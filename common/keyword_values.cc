/*
 * Checks keyword values and suggests keywords for lines that name none, building on the reading
 * helpers of the script reader. read_integer repeats the reader's integer parse with saturation,
 * so integer_problem can tell a value that is not a number, one that is not a whole number, one
 * that is negative for an unsigned range, and one that overflows, and can report what stored_as
 * makes of it. keyword_hint handles a line in this order: a byte-order mark, then an indented or
 * wrongly-cased keyword, then the closest keyword found by a case-blind edit distance whose
 * allowance grows with keyword length. The remaining helpers format the message pieces and the
 * rows of a Markdown keyword reference.
 */
#include "common/keyword_values.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <vector>

#include "common/diagnostics.h"
#include "common/script_reader.h"

namespace corvanta {
namespace {

// Blanks are the space and bytes 9 to 13 (tab to carriage return); trimmed and the integer reading
// share this set.
bool is_space(char c) { return c == ' ' || (c >= 9 && c <= 13); }
bool is_digit(char c) { return c >= '0' && c <= '9'; }
// Only a to z are mapped, so case is ignored for ASCII letters alone and every other byte compares
// as it stands.
char upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// Far beyond any 32-bit number: the reading stops growing there.
constexpr std::int64_t saturated = std::int64_t{1} << 40;

// True for empty text, so a number followed by nothing counts as whole.
bool only_blanks(std::string_view text) {
    return std::all_of(text.begin(), text.end(), [](char c) { return is_space(c); });
}

// Optimal string alignment distance (a swap of neighbours counts once), ignoring case.
int edit_distance(std::string_view a, std::string_view b) {
    const std::size_t n = a.size();
    const std::size_t m = b.size();
    // Three rows are kept: `before` is row i-2, which the swap of neighbours needs; e.g. "ARM
    // POWRE" to "ARM POWER" costs 1, not 2.
    std::vector<int> before(m + 1), previous(m + 1), current(m + 1);
    for (std::size_t j = 0; j <= m; ++j) previous[j] = static_cast<int>(j);
    for (std::size_t i = 1; i <= n; ++i) {
        current[0] = static_cast<int>(i);
        for (std::size_t j = 1; j <= m; ++j) {
            const int cost = upper(a[i - 1]) == upper(b[j - 1]) ? 0 : 1;
            current[j] = std::min({previous[j] + 1, current[j - 1] + 1, previous[j - 1] + cost});
            if (i > 1 && j > 1 && upper(a[i - 1]) == upper(b[j - 2]) && upper(a[i - 2]) == upper(b[j - 1])) {
                current[j] = std::min(current[j], before[j - 2] + 1);
            }
        }
        // The rows rotate: `before` takes row i-1 and `previous` takes row i, while `current`
        // reuses the oldest buffer, whose entries are all rewritten on the next pass.
        before.swap(previous);
        previous.swap(current);
    }
    // When `a` is empty, no row is computed and this is row 0, which is m.
    return previous[m];
}

// How far a head may be from a keyword and still count as meant for it: short
// keywords only when they differ in case alone.
int allowed_distance(std::string_view keyword) {
    // E.g. "XRAY" allows 1 edit and "ENHANCEMENT 1" allows 2, but "ARM" must match in everything
    // except case.
    if (keyword.size() <= 3) return 0;
    if (keyword.size() <= 6) return 1;
    return 2;
}

bool equal_ignoring_case(std::string_view a, std::string_view b) {
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return upper(x) == upper(y); });
}

// A line that begins with the byte-order mark matches no keyword: the mark stands
// before it. `rest` is the line after the mark.
std::string byte_order_mark_hint(std::string_view rest, std::span<const std::string_view> keywords) {
    std::string_view hidden;
    for (const std::string_view keyword : keywords) {
        // The longest keyword that keyword_matches finds at the start of the text after the mark
        // is the one the mark hid.
        if (keyword_matches(rest, keyword) && keyword.size() > hidden.size()) hidden = keyword;
    }
    std::string hint = "the line begins with the byte-order mark <U+FEFF>";
    if (!hidden.empty()) hint += ", which hides the keyword " + std::string(keyword_name(hidden));
    return hint + "; save the script without the mark";
}

std::string number_text(std::int64_t value) { return std::to_string(value); }

std::string real_text(double value) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%g", value);
    return buffer;
}

}  // namespace

std::int64_t stored_as(std::int32_t value, const IntegerLimits& limits) {
    // The bias is added, the low `width` bits are kept, and the bias is subtracted again. E.g.
    // signed width 16 with 40000 gives bits 40000 ≥ 32768, so 40000 - 65536 = -25536; unsigned
    // width 5 with -1 gives 31.
    const std::uint64_t modulus = std::uint64_t{1} << limits.width;
    const std::uint64_t bits =
        static_cast<std::uint64_t>(std::int64_t{value} + limits.bias) & (modulus - 1);
    std::int64_t kept = static_cast<std::int64_t>(bits);
    if (limits.is_signed && bits >= modulus / 2) kept -= static_cast<std::int64_t>(modulus);
    return kept - limits.bias;
}

std::string range_text(const IntegerLimits& limits) {
    return number_text(limits.min) + " to " + number_text(limits.max);
}

IntegerReading read_integer(std::string_view value_text) {
    IntegerReading reading;
    std::size_t i = 0;
    while (i < value_text.size() && is_space(value_text[i])) ++i;
    bool negative = false;
    // At most one sign is read, and only "-" negates.
    if (i < value_text.size() && (value_text[i] == '+' || value_text[i] == '-')) negative = value_text[i++] == '-';
    std::int64_t value = 0;
    while (i < value_text.size() && is_digit(value_text[i])) {
        reading.has_digits = true;
        // Capping at 2^40 keeps value * 10 far inside int64, however many digits follow; such a
        // reading still counts as overflow.
        value = std::min(saturated, value * 10 + (value_text[i++] - '0'));
    }
    reading.value = negative ? -value : value;
    // Leading blanks were skipped above and trailing blanks are allowed, so " 12 " is whole but
    // "12abc" is not.
    reading.whole = reading.has_digits && only_blanks(value_text.substr(i));
    reading.overflow = reading.value < std::numeric_limits<std::int32_t>::min() ||
                       reading.value > std::numeric_limits<std::int32_t>::max();
    return reading;
}

bool is_plain_real(std::string_view value_text) {
    // One leading "-" only: no "+" and no exponent. "." fails because no digit is present, and
    // "1.2.3" fails at its second point.
    if (!value_text.empty() && value_text.front() == '-') value_text.remove_prefix(1);
    // Up to 30 digits and a point: far inside single precision.
    if (value_text.empty() || value_text.size() > 30) return false;
    bool digit = false;
    bool point = false;
    for (const char c : value_text) {
        if (c == '.' && !point) {
            point = true;
        } else if (is_digit(c)) {
            digit = true;
        } else {
            return false;
        }
    }
    return digit;
}

std::string integer_problem(std::string_view keyword, std::string_view value_text, std::int32_t integer_value,
                            const IntegerLimits& limits, std::string_view outcome) {
    const IntegerReading reading = read_integer(value_text);
    // The reading's overflow is checked as well as the stored integer, because "5000000000" may
    // wrap to an int32 that lies within the limits.
    const bool fits = !reading.overflow && integer_value >= limits.min && integer_value <= limits.max;
    // An empty string means there is nothing to tell.
    if (reading.whole && fits) return {};
    const std::string stored = std::string(outcome) + " " + number_text(stored_as(integer_value, limits));
    std::string message = shown_value(keyword, value_text);
    if (!reading.whole) {
        if (!reading.has_digits) {
            // E.g. "LEG POWER=abc is not a number; read as 0".
            message += only_blanks(value_text) ? " has no value" : " is not a number";
        } else {
            message += " is not a whole number";
        }
        message += "; read as " + number_text(integer_value);
        if (!fits) message += ", which does not fit (" + range_text(limits) + "); " + stored;
        return message;
    }
    // E.g. with limits 0 to 31, "-1" gives "is negative, but it takes 0 to 31; stored 31".
    if (reading.value < 0 && limits.min >= 0) {
        return message + " is negative, but it takes " + range_text(limits) + "; " + stored;
    }
    return message + " does not fit (" + range_text(limits) + "); " + stored;
}

std::string real_problem(std::string_view keyword, std::string_view value_text, double real_value) {
    // The reading of a real value, then nothing but blanks.
    const RealSpan span = find_real(value_text);
    const std::size_t digits = span.digits;
    // The value must have digits and nothing but blanks after the span find_real reports.
    const bool whole = digits > 0 && only_blanks(value_text.substr(span.end));
    const auto single = static_cast<float>(real_value);
    // The narrowing to float is checked because the game keeps single precision: a value that is
    // finite as a double but infinite as a float is reported.
    if (whole && !std::isinf(single)) return {};
    const std::string message = shown_value(keyword, value_text);
    if (digits == 0) {
        return message + (only_blanks(value_text) ? " has no value" : " is not a number") + "; read as 0";
    }
    if (!whole) return message + " is not a number; read as " + real_text(real_value);
    // The sign of the narrowed value picks which infinity is named.
    return message + " does not fit a single-precision number; stored " + (single < 0 ? "-inf" : "inf");
}

std::string_view trimmed(std::string_view text) {
    while (!text.empty() && is_space(text.front())) text.remove_prefix(1);
    while (!text.empty() && is_space(text.back())) text.remove_suffix(1);
    return text;
}

std::string shown_value(std::string_view keyword, std::string_view value_text) {
    return std::string(keyword_name(keyword)) + "=" + visible(trimmed(value_text));
}

std::string_view keyword_name(std::string_view keyword) {
    if (!keyword.empty() && keyword.back() == '=') keyword.remove_suffix(1);
    return keyword;
}

// With no "=", find gives npos and the whole line is the head.
std::string_view line_head(std::string_view line) { return trimmed(line.substr(0, line.find('='))); }

std::string_view closest_keyword(std::string_view head, std::span<const std::string_view> keywords) {
    std::string_view best;
    int best_distance = std::numeric_limits<int>::max();
    for (const std::string_view keyword : keywords) {
        const std::string_view name = keyword_name(keyword);
        const int allowed = allowed_distance(name);
        // The length difference is a lower bound on the distance, so checking it first skips the
        // quadratic edit_distance for most keywords.
        const auto length_difference =
            static_cast<int>(head.size() > name.size() ? head.size() - name.size() : name.size() - head.size());
        // The distance is at least the difference in length: most keywords are
        // ruled out before any comparison.
        if (length_difference > allowed) continue;
        // A match that differs only in case is settled without building the distance table.
        const int distance = equal_ignoring_case(head, name) ? 0 : edit_distance(head, name);
        // Strict "<" keeps the earliest keyword in table order when distances tie.
        if (distance <= allowed && distance < best_distance) {
            best = keyword;
            best_distance = distance;
        }
    }
    return best;
}

std::string keyword_hint(std::string_view line, std::span<const std::string_view> keywords) {
    // The mark is checked first: with it in front, the head could never equal a keyword.
    if (line.starts_with(byte_order_mark)) return byte_order_mark_hint(line.substr(byte_order_mark.size()), keywords);
    const std::string_view head = line_head(line);
    if (head.empty()) return {};
    const std::string_view keyword = closest_keyword(head, keywords);
    if (keyword.empty()) return {};
    const std::string_view name = keyword_name(keyword);
    const bool indented = !line.empty() && is_space(line.front());
    // The head is trimmed, so "  XRAY=1" has head "XRAY"; this branch triggers only because of the
    // leading blank.
    if (head == name && indented) return "keywords must begin the line: " + quoted(keyword);
    if (head != name && equal_ignoring_case(head, name)) {
        return std::string("keywords are written in capitals") + (indented ? " from the line's start" : "") + ": " +
               quoted(keyword);
    }
    // This also covers a head equal to a name with no indentation, such as "XRAY =3" for the
    // keyword "XRAY=", where a blank before "=" kept the keyword from matching.
    return "did you mean " + quoted(keyword) + "?";
}

std::string_view value_kind_name(ValueKind kind) {
    switch (kind) {
        case ValueKind::none:
            return "none";
        case ValueKind::integer:
            return "integer";
        case ValueKind::real:
            return "real";
        case ValueKind::text:
            return "text";
        case ValueKind::word:
            return "word";
    }
    // Reached only by a value outside the enumerators.
    return {};
}

std::string words_text(std::span<const std::string_view> words) {
    std::string text;
    for (std::size_t i = 0; i < words.size(); ++i) {
        // The last pair is joined by " or " and earlier pairs by ", ": {"A","B","C"} gives "A, B
        // or C"; one word stands alone and none gives "".
        if (i > 0) text += i + 1 == words.size() ? " or " : ", ";
        text += words[i];
    }
    return text;
}

std::string reference_row(std::string_view keyword, ValueKind kind, std::string_view takes, std::string_view sets) {
    return "| `" + std::string(keyword) + "` | " + std::string(value_kind_name(kind)) + " | " + std::string(takes) +
           " | " + std::string(sets) + " |\n";
}

std::string reference_table_head() { return "| Keyword | Value | Takes | Sets |\n|---|---|---|---|\n"; }

std::string shown_byte(char byte) {
    const auto value = static_cast<unsigned char>(byte);
    // Only bytes 33 to 126 are quoted; the space, control bytes and bytes above 126 are given by
    // number, e.g. a tab is "byte 9" and 0xFF is "byte 255" after the unsigned cast.
    if (value > 32 && value < 127) return std::string("'") + byte + "'";
    return "byte " + std::to_string(value);
}

}  // namespace corvanta
