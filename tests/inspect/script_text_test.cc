// What a script line can say: real numbers that read back to the same bits, and
// the lines that leave a pattern of bytes in a buffer that keeps what lies behind
// a shorter text's zero.
#include <gtest/gtest.h>

#include <cstring>
#include <random>

#include "common/bytes.h"
#include "common/script_reader.h"
#include "inspect/script_text.h"

namespace corvanta::inspect {
namespace {

// Reinterprets the 32 bits as a float through memcpy, so any pattern, NaNs and subnormals
// included, can be handed to real_text.
float float_from_bits(std::uint32_t bits) {
    float value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

TEST(RealTextTest, ReadsBackToTheSameBits) {
    struct Case {
        std::uint32_t bits;
        const char* text;
    };
    const Case cases[] = {
        {0x3F000000, "0.5"},     {0x3DCCCCCD, "0.1"},   {0x80000000, "-0"},           {0x00000001, "1e-45"},
        {0x7F7FFFFF, "3.4028235e+38"}, {0x7F800000, "1e999"}, {0xFF800000, "-1e999"},       {0x3FA00000, "1.25"},
        {0x4B7FFFFF, "16777215"}, {0x3E99999A, "0.3"},  {0x00800000, "1.1754944e-38"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Each expected text is the exact string real_text must give for that bit pattern,
        // including the signed zero "-0" and the overflowing "1e999" forms.
        EXPECT_EQ(real_text(float_from_bits(c.bits)), c.text);
    }
    EXPECT_EQ(real_text(float_from_bits(0x7FC00000)), std::nullopt);  // a NaN

    // Fixed seed, so every run checks the same 20000 patterns; NaNs are skipped because real_text
    // gives no text for them, and any other value must parse back to identical bits, so the sign
    // of zero and subnormals have to survive as well.
    std::mt19937 random(5);
    for (int i = 0; i < 20000; ++i) {
        const float value = float_from_bits(static_cast<std::uint32_t>(random()));
        if (value != value) continue;
        const auto text = real_text(value);
        ASSERT_TRUE(text);
        EXPECT_EQ(float_bits(static_cast<float>(parse_real(*text))), float_bits(value)) << *text;
    }
}

TEST(BufferTextsTest, LongestTextFirstThenOnePerZero) {
    struct Case {
        const char* name;
        std::vector<std::uint8_t> target;
        std::size_t max_chars;
        std::optional<std::vector<std::string>> texts;
    };
    const Case cases[] = {
        {"AllZero", {0, 0, 0, 0}, 3, std::vector<std::string>{}},
        {"OneText", {'a', 'b', 0, 0}, 3, std::vector<std::string>{"ab"}},
        {"EmptyTextBeforeOlderOne", {0, 'b', 'c', 0}, 3, std::vector<std::string>{"_bc", ""}},
        {"TwoOlderTexts", {'a', 0, 'c', 0, 'e'}, 5, std::vector<std::string>{"a_c_e", "a_c", "a"}},
        {"FillsTheTarget", {'a', 'b', 'c'}, 3, std::vector<std::string>{"abc"}},
        {"LongerThanAnyText", {'a', 'b', 'c', 'd'}, 3, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Texts come longest first, one more per zero, and "_" marks a byte a later text
        // overwrites: for TwoOlderTexts, "a_c_e" fills all five bytes, "a_c" then writes its zero
        // at 3, and "a" writes one at 1, leaving a, 0, c, 0, e.
        EXPECT_EQ(buffer_texts(c.target, c.max_chars), c.texts);
    }
}

}  // namespace
}  // namespace corvanta::inspect
