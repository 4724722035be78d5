/*
 * Checks which bytes a script line can hold, writes a float as the shortest decimal that reads
 * back to the same bits, and works out the texts that leave a given byte pattern in a zero-filled
 * buffer. real_text tests each candidate through the reader's own parse_real.
 */
#include "inspect/script_text.h"

#include <cstdio>
#include <limits>

#include "common/bytes.h"
#include "common/script_reader.h"

namespace corvanta::inspect {

namespace {

constexpr char line_feed = '\n';
constexpr char carriage_return = '\r';
constexpr char end_of_text = 26;  // Ctrl-Z
constexpr char replacement = '?';
constexpr char filler = '_';

// Compares bits rather than values, so -0 and 0 are told apart and a text for -0 must keep its
// sign.
bool reads_back(float value, const std::string& text) {
    return float_bits(static_cast<float>(parse_real(text))) == float_bits(value);
}

}  // namespace

bool line_can_carry(char byte) {
    return byte != 0 && byte != line_feed && byte != carriage_return && byte != end_of_text;
}

std::size_t first_uncarried_byte(std::string_view text) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (!line_can_carry(text[i])) return i;
    }
    return std::string_view::npos;
}

std::string carried_text(std::string_view text) {
    std::string carried(text);
    for (char& c : carried) {
        if (!line_can_carry(c)) c = replacement;
    }
    return carried;
}

std::string byte_name(char byte) {
    switch (byte) {
        case 0: return "a zero byte";
        case line_feed: return "a line feed";
        case carriage_return: return "a carriage return";
        case end_of_text: return "a Ctrl-Z byte";
        default: return "byte " + std::to_string(static_cast<unsigned char>(byte));
    }
}

std::optional<std::string> real_text(float value) {
    // A NaN is the only float that is unequal to itself.
    if (value != value) return std::nullopt;
    if (value == std::numeric_limits<float>::infinity()) return "1e999";
    if (value == -std::numeric_limits<float>::infinity()) return "-1e999";
    char buffer[64];
    // Keeps the first of 1 to 9 significant digits that reads back: 0.2f gives "0.2" at one digit,
    // although its exact value is not 0.2.
    for (int digits = 1; digits <= 9; ++digits) {
        std::snprintf(buffer, sizeof buffer, "%.*g", digits, static_cast<double>(value));
        if (reads_back(value, buffer)) return std::string(buffer);
    }
    // The exact value of the float as a double always reads back.
    std::snprintf(buffer, sizeof buffer, "%.17g", static_cast<double>(value));
    return std::string(buffer);
}

std::optional<std::vector<std::string>> buffer_texts(std::span<const std::uint8_t> target, std::size_t max_chars) {
    std::size_t longest = target.size();
    while (longest > 0 && target[longest - 1] == 0) --longest;
    std::vector<std::string> texts;
    // An all-zero target needs no text, which gives an empty list rather than nullopt.
    if (longest == 0) return texts;
    if (longest > max_chars) return std::nullopt;
    auto text_of_length = [&](std::size_t length) {
        std::string text(reinterpret_cast<const char*>(target.data()), length);
        for (char& c : text) {
            if (c == 0) c = filler;
        }
        return text;
    };
    texts.push_back(text_of_length(longest));
    // Zeros are walked from the back, so the texts come out longest first and each shorter one
    // puts its zero back over a '_'. The target A, 0, 0, B gives "A__B", "A_" and "A", which leave
    // A, 0, 0, B.
    for (std::size_t end = longest; end-- > 0;) {
        if (target[end] == 0) texts.push_back(text_of_length(end));
    }
    return texts;
}

}  // namespace corvanta::inspect
