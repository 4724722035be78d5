/*
 * Checks the messages the keyword value checks give, each case pairing a text value with its
 * expected message and the limits or keyword table it is judged against. Integer cases first run
 * the text through parse_integer, as the script reader does, then pass the stored value to
 * integer_problem. Real cases pass the parsed double beside its text. An empty expected message
 * means the value or line draws no complaint.
 */
#include "common/keyword_values.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "common/script_reader.h"

namespace corvanta {
namespace {

// The messages for integer values, beyond the cases the end-to-end table shows:
// the edges of the limits, blanks and signs, and numbers beyond 32 bits.
TEST(KeywordValues, IntegerProblems) {
    // Five unsigned bits give 0 to 31, so "40x" reads as 40 and is stored wrapped to 40 - 32 = 8,
    // and "-1" is stored as 31.
    const IntegerLimits five_bits = limits_of_width(5, false);
    struct Case {
        const char* value;
        IntegerLimits limits;
        std::string problem;  // after "K"
    };
    // With limits_of_width(8, false, 1) the messages show a range of -1 to 254, so 255 wraps to
    // 255 - 256 = -1.
    const std::vector<Case> cases = {
        {"31", five_bits, ""},
        {"0", five_bits, ""},
        {" +7 ", five_bits, ""},
        {"\t12\r", five_bits, ""},
        {"32", five_bits, "=32 does not fit (0 to 31); stored 0"},
        {"-1", five_bits, "=-1 is negative, but it takes 0 to 31; stored 31"},
        {"-0", five_bits, ""},
        {"- 5", five_bits, "=- 5 is not a number; read as 0"},
        {"   ", five_bits, "= has no value; read as 0"},
        {"40x", five_bits, "=40x is not a whole number; read as 40, which does not fit (0 to 31); stored 8"},
        {"2147483647", int32_limits, ""},
        {"-2147483648", int32_limits, ""},
        {"2147483648", int32_limits, "=2147483648 does not fit (-2147483648 to 2147483647); stored -2147483648"},
        {"-2147483649", int32_limits, "=-2147483649 does not fit (-2147483648 to 2147483647); stored 2147483647"},
        {"99999999999999999999999", int32_limits,
         "=99999999999999999999999 does not fit (-2147483648 to 2147483647); stored -159383553"},
        {"32767", int16_limits, ""},
        {"-32769", int16_limits, "=-32769 does not fit (-32768 to 32767); stored 32767"},
        {"-1", limits_of_width(8, false, 1), ""},
        {"255", limits_of_width(8, false, 1), "=255 does not fit (-1 to 254); stored -1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        const std::string value = c.value;
        // The integer value as the script reader takes it: wrapped to 32 bits.
        const std::int32_t integer = parse_integer(value);
        const std::string problem = integer_problem("K", value, integer, c.limits);
        // Only a non-empty message starts with the keyword name, so "K" is put before the expected
        // text just then.
        EXPECT_EQ(problem, c.problem.empty() ? "" : "K" + c.problem);
    }
}

TEST(KeywordValues, RealProblems) {
    struct Case {
        const char* value;
        double real;
        std::string problem;
    };
    // The double is the value as read, so "1e" comes with 1.0, and "-1e39" keeps a size beyond
    // single precision and is reported as stored -inf.
    const std::vector<Case> cases = {
        {"0.25", 0.25, ""},
        {".5", 0.5, ""},
        {"-1e3 ", -1000.0, ""},
        {"3.4e38", 3.4e38, ""},
        {"1e", 1.0, "R=1e is not a number; read as 1"},
        {"e5", 0.0, "R=e5 is not a number; read as 0"},
        {"", 0.0, "R= has no value; read as 0"},
        {"-1e39", -1e39, "R=-1e39 does not fit a single-precision number; stored -inf"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(real_problem("R", c.value, c.real), c.problem);
    }
}

// Suggestions: equal but for case, or a small edit away; short keywords only when
// they differ in case alone; nothing when no keyword is close.
TEST(KeywordValues, KeywordHints) {
    // "X" and "SEX" are short keywords, so "Z=5" and "SAX=MALE" get no edit-distance hint; only a
    // case difference, as in "  x=5", earns one.
    const std::array<std::string_view, 6> keywords{"ENEMY=", "ARM POWER", "ARMOR", "X", "SEX", "ENHANCEMENT 1"};
    struct Case {
        const char* line;
        std::string hint;
    };
    const std::vector<Case> cases = {
        {"ARM POWRE=3", "did you mean 'ARM POWER'?"},
        {"ARMPOWER=3", "did you mean 'ARM POWER'?"},
        {"AMR POWR=3", "did you mean 'ARM POWER'?"},
        {"ARM PWR=3", "did you mean 'ARM POWER'?"},
        {"ARMOUR=3", "did you mean 'ARMOR'?"},
        {"ARMOURS=3", ""},
        {"ENEMY =3", "did you mean 'ENEMY='?"},
        {"enemy=3", "keywords are written in capitals: 'ENEMY='"},
        {"  X=5", "keywords must begin the line: 'X'"},
        {"  x=5", "keywords are written in capitals from the line's start: 'X'"},
        {"Z=5", ""},
        {"SAX=MALE", ""},
        {"=5", ""},
        {"/ SEX=MALE", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(keyword_hint(c.line, keywords), c.hint);
    }
}

}  // namespace
}  // namespace corvanta
