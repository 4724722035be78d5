#include "common/script_reader.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "tests/support/test_support.h"

namespace corvanta {
namespace {

using testing::TempDir;
using testing::write_file;

// Every line the reader delivers, with its line number.
struct ReadLine {
    std::string text;
    int number;
    bool operator==(const ReadLine&) const = default;
};

std::vector<ReadLine> read_all(ScriptReader& reader) {
    std::vector<ReadLine> lines;
    while (reader.next_line()) lines.push_back({std::string(reader.line()), reader.line_number()});
    return lines;
}

std::vector<ReadLine> numbered(const std::vector<std::string>& texts) {
    std::vector<ReadLine> lines;
    for (std::size_t i = 0; i < texts.size(); ++i) lines.push_back({texts[i], static_cast<int>(i) + 1});
    return lines;
}

void PrintTo(const ReadLine& line, std::ostream* os) { *os << line.number << ":\"" << line.text << "\""; }

struct SplitCase {
    const char* name;
    std::string input;
    std::vector<std::string> lines;
};

TEST(ScriptReader, CutsTheInputIntoLinesInTextMode) {
    using namespace std::string_literals;
    const std::vector<SplitCase> cases = {
        {"lf line ends", "A=1\nB\n", {"A=1", "B"}},
        {"cr lf line ends read alike", "A=1\r\nB\r\n", {"A=1", "B"}},
        {"carriage returns vanish anywhere", "A\r=\r1\r\n\rB\r\r\n", {"A=1", "B"}},
        {"a lone carriage return is no line end", "A\rB\n", {"AB"}},
        {"blank lines are lines", "\n\nX\n", {"", "", "X"}},
        {"last line without line feed loses its last character", "NAME=A\nSECRET", {"NAME=A", "SECRE"}},
        {"a one-byte last line comes out empty", "A\nB", {"A", ""}},
        {"ctrl-z ends the input, whatever follows", "ONE\nTWO\x1aTHREE\nFOUR\n", {"ONE", "TW"}},
        {"ctrl-z right after a line feed", "ONE\n\x1a\nTWO\n", {"ONE"}},
        {"ctrl-z first: no line at all", "\x1a" "A\n", {}},
        {"empty input", "", {}},
        {"only carriage returns", "\r\r\r", {}},
        // The read loses its last byte first; a zero byte then ends the text.
        {"a zero byte ends the line", "AB\0CD\nEF\n"s, {"AB", "EF"}},
        {"a zero byte right before the line feed", "AB\0\nEF\n"s, {"AB", "EF"}},
        {"a zero byte in a last line without line feed", "AB\0CD"s, {"AB"}},
        {"a zero byte first", "\0CD\nEF\n"s, {"", "EF"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptReader reader;
        reader.open_text(c.input);
        EXPECT_EQ(read_all(reader), numbered(c.lines));
        EXPECT_FALSE(reader.next_line()) << "the end stays the end";
    }
}

// A read takes at most 999 bytes and loses its last one: an overlong physical line
// arrives as several lines of 998 characters and a rest, each counted as a line.
TEST(ScriptReader, SplitsOverlongLinesIntoReadsOf999Bytes) {
    auto digits = [](std::size_t n) {
        std::string s;
        for (std::size_t i = 0; i < n; ++i) s += static_cast<char>('0' + i % 10);
        return s;
    };
    struct Case {
        std::size_t length;
        std::string ending;
        std::vector<std::string> lines;  // besides the "NEXT" line that follows
    };
    const std::string long_line = digits(2500);
    const std::vector<Case> cases = {
        {998, "\n", {long_line.substr(0, 998)}},
        // Carriage returns are gone before the bytes are counted.
        {998, "\r\n", {long_line.substr(0, 998)}},
        // 999 characters fill the read: the 999th is lost, the line feed is a line.
        {999, "\n", {long_line.substr(0, 998), ""}},
        {1000, "\n", {long_line.substr(0, 998), long_line.substr(999, 1)}},
        {2500, "\n", {long_line.substr(0, 998), long_line.substr(999, 998), long_line.substr(1998, 502)}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.length) + " characters and " + std::to_string(c.ending.size()) + " line-end bytes");
        ScriptReader reader;
        reader.open_text(long_line.substr(0, c.length) + c.ending + "NEXT\n");
        auto expected = c.lines;
        expected.push_back("NEXT");
        EXPECT_EQ(read_all(reader), numbered(expected));
    }
}

// Diagnostics name lines as an editor counts them: the parts of a split line
// share the physical line they came from, and the first part is marked as such.
TEST(ScriptReader, EditorLinesCountPhysicalLines) {
    struct Read {
        int number;         // reads so far
        int editor_line;
        bool starts_split;
        int value_editor_line;
        bool operator==(const Read&) const = default;
    };
    ScriptReader reader;
    reader.open_text("A=1\n" + std::string(2500, 'x') + "\nB\nC=2\nD");
    std::vector<Read> reads;
    while (reader.next_line()) {
        reads.push_back({reader.line_number(), reader.editor_line(), reader.starts_split_line(),
                         reader.value_editor_line()});
    }
    const std::vector<Read> expected = {
        {1, 1, false, 1}, {2, 2, true, 1}, {3, 2, false, 1}, {4, 2, false, 1},
        {5, 3, false, 1}, {6, 4, false, 4}, {7, 5, false, 4},
    };
    ASSERT_EQ(reads.size(), expected.size());
    for (std::size_t i = 0; i < reads.size(); ++i) {
        EXPECT_TRUE(reads[i] == expected[i]) << "read " << i + 1 << ": editor line " << reads[i].editor_line
                                             << ", split " << reads[i].starts_split << ", value line "
                                             << reads[i].value_editor_line;
    }
    EXPECT_EQ(reader.read_end(), ReadEnd::end_of_input);
    EXPECT_EQ(reader.removed_byte(), 'D');
}

// Only an "=" inside the line sets the value items: not one beyond its line
// feed, nor the byte a read loses, nor one behind a zero byte. Lines are
// scanned in blocks of bytes, so the cases put both bytes at block edges too.
TEST(ScriptReader, OnlyAnEqualsSignInsideTheLineSetsTheValue) {
    using namespace std::string_literals;
    struct Read {
        std::string line;
        bool sets_value;
        std::string value_text;
        bool operator==(const Read&) const = default;
    };
    struct Case {
        const char* name;
        std::string input;
        std::vector<Read> reads;
    };
    const std::string fifteen(15, 'k');
    const std::string long_name(998, 'n');
    const std::vector<Case> cases = {
        {"an equals sign on the next line", "ABC\nD=1\n", {{"ABC", false, ""}, {"D=1", true, "1"}}},
        {"first equals sign wins", "A=B=C\n", {{"A=B=C", true, "B=C"}}},
        {"equals sign as the 16th byte", fifteen + "=2\n", {{fifteen + "=2", true, "2"}}},
        {"equals sign as the 17th byte", fifteen + "k=3\n", {{fifteen + "k=3", true, "3"}}},
        {"line feed as the 16th byte, equals sign after it", fifteen + "\n=4\n",
         {{fifteen, false, ""}, {"=4", true, "4"}}},
        {"line feed as the 17th byte", fifteen + "k\nX=5\n", {{fifteen + "k", false, ""}, {"X=5", true, "5"}}},
        {"equals sign far into a long line", std::string(40, 'w') + "=6\n",
         {{std::string(40, 'w') + "=6", true, "6"}}},
        {"the lost last byte of the input", "A=1\nB=", {{"A=1", true, "1"}, {"B", false, ""}}},
        {"a short last line keeps its equals sign", "A\nX=12", {{"A", false, ""}, {"X=1", true, "1"}}},
        {"behind a zero byte", "AB\0=1\nC=2\n"s, {{"AB", false, ""}, {"C=2", true, "2"}}},
        {"the lost 999th byte of a split line", long_name + "=7\nNEXT=8\n",
         {{long_name, false, ""}, {"7", false, ""}, {"NEXT=8", true, "8"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptReader reader;
        reader.open_text(c.input);
        std::vector<Read> reads;
        while (reader.next_line()) {
            reads.push_back({std::string(reader.line()), reader.line_sets_value(),
                             reader.line_sets_value() ? reader.value_text() : ""});
            // The keyword dispatch takes the position from the reader.
            EXPECT_EQ(reader.equals_position(), reader.line().find('=')) << reader.line();
        }
        EXPECT_TRUE(reads == c.reads);
    }
}

// The value items belong to the reader: a line with "=" sets them, a line without
// leaves them, and the value text keeps its column on the lines that follow.
TEST(ScriptReader, ValueItemsComeFromTheLastLineWithAnEqualsSign) {
    struct Step {
        std::string line;
        std::string value_text;
        std::int32_t integer;
        double real;
    };
    const std::vector<Step> steps = {
        {"START", "", 0, 0.0},  // before any "=": empty and zero
        {"ARM POWER=3", "3", 3, 3.0},
        {"/ a comment=9 sets them all the same", "9 sets them all the same", 9, 9.0},
        {"NAME=", "", 0, 0.0},
        {"RATE=0.25", "0.25", 0, 0.25},
        {"COUNT=12 robots", "12 robots", 12, 12.0},
        {"LEVEL=   -7", "   -7", -7, -7.0},
        {"NAME = 5", " 5", 5, 5.0},
        {"A=B=7", "B=7", 0, 0.0},
        {"X=7", "7", 7, 7.0},
        // No "=": the numbers stay, the text is this line from column 2 on.
        {"NO VALUE HERE", " VALUE HERE", 7, 7.0},
        {"AB", "", 7, 7.0},
        {"ABC", "C", 7, 7.0},
        {"", "", 7, 7.0},
        {"LONGER NAME=-2.5e1", "-2.5e1", -2, -25.0},
        {"0123456789ABCDE", "CDE", -2, -25.0},
    };
    std::string script;
    for (const auto& s : steps) script += s.line + "\r\n";
    ScriptReader reader;
    reader.open_text(script);
    for (const auto& s : steps) {
        SCOPED_TRACE(s.line);
        ASSERT_TRUE(reader.next_line());
        EXPECT_EQ(reader.line(), s.line) << "the line itself is not changed";
        EXPECT_EQ(reader.value_text(), s.value_text);
        EXPECT_EQ(reader.integer_value(), s.integer);
        EXPECT_DOUBLE_EQ(reader.real_value(), s.real);
    }
    EXPECT_FALSE(reader.next_line());
}

TEST(ScriptReader, IntegerValueReadsLikeAtoiAndWrapsOnOverflow) {
    struct Case {
        const char* text;
        std::int32_t value;
    };
    const Case cases[] = {
        {"42", 42},
        {"  +17x", 17},
        {"\t\n\v\f\r 8", 8},
        {"-0", 0},
        {"007", 7},
        {"12 34", 12},
        {"1e3", 1},
        {"0x1F", 0},
        {"", 0},
        {"abc", 0},
        {"-", 0},
        {"+-3", 0},
        {"- 3", 0},
        {"\x80" "5", 0},
        {"2147483647", INT_MAX},
        {"-2147483648", INT_MIN},
        {"2147483648", INT_MIN},
        {"4294967296", 0},
        {"4294967301", 5},
        {"-4294967295", 1},
        {"99999999999", 1215752191},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(parse_integer(c.text), c.value) << '"' << c.text << '"';
    }
}

// The reader also tells whether the value text is a plain number (an optional
// minus sign and one to nine digits, nothing else), which diagnostics rely on to
// say nothing about it; it must agree with is_plain_integer_text and with the
// value read.
TEST(ScriptReader, PlainIntegerValuesAreToldFromTheRest) {
    struct Case {
        const char* text;
        bool plain;
    };
    const Case cases[] = {
        {"42", true},          {"-7", true},        {"0", true},          {"007", true},
        {"123456789", true},   {"1234567890", false}, {"+5", false},      {" 5", false},
        {"5 ", false},         {"5x", false},       {"", false},          {"-", false},
        {"--5", false},        {"1.5", false},      {"-123456789", true}, {"abc", false},
    };
    for (const auto& c : cases) {
        ScriptReader reader;
        reader.open_text(std::string("KEY=") + c.text + "\n");
        ASSERT_TRUE(reader.next_line());
        EXPECT_EQ(reader.integer_is_plain(), c.plain) << '"' << c.text << '"';
        EXPECT_EQ(is_plain_integer_text(c.text), c.plain) << '"' << c.text << '"';
        EXPECT_EQ(reader.integer_value(), parse_integer(c.text)) << '"' << c.text << '"';
    }
}

TEST(ScriptReader, RealValueReadsThePlainDecimalFormAsFarAsItHolds) {
    struct Case {
        const char* text;
        double value;
    };
    const Case cases[] = {
        {"0.25", 0.25},
        {"  -1.5e2x", -150.0},
        {"+3", 3.0},
        {".5", 0.5},
        {"5.", 5.0},
        {"-.5", -0.5},
        {"2E-1", 0.2},
        {"1e+2", 100.0},
        {"1e", 1.0},
        {"1e+", 1.0},
        {"1.5.3", 1.5},
        {"1,5", 1.0},
        {"\t 7", 7.0},
        {"", 0.0},
        {"abc", 0.0},
        {"-", 0.0},
        {".", 0.0},
        {"+.e5", 0.0},
        {"e5", 0.0},
        {"0x10", 0.0},
        {"inf", 0.0},
        {"nan", 0.0},
        {"- 1", 0.0},
    };
    for (const auto& c : cases) {
        EXPECT_DOUBLE_EQ(parse_real(c.text), c.value) << '"' << c.text << '"';
    }
}

TEST(ScriptReader, KeywordMatchesWhenTheTextBeginsWithIt) {
    struct Case {
        const char* text;
        const char* keyword;
        bool matches;
    };
    const Case cases[] = {
        {"NAME=Kara", "NAME", true},
        {"NAMEPLATE=x", "NAME", true},
        {"NAME =5", "NAME", true},
        {"PAGE10=text", "PAGE1", true},
        {"PAGE10=text", "PAGE10", true},
        {"PAGE1=text", "PAGE10", false},
        {"ENEMY=3", "ENEMY=", true},
        {"ENEMY 3", "ENEMY=", false},
        {"name=Kara", "NAME", false},
        {" NAME=Kara", "NAME", false},
        {"NAM", "NAME", false},
        {"", "A", false},
        {"FEMALE", "MALE", false},
        {"MALE", "FEMALE", false},
        {"MALE", "MALE", true},
        {"anything", "", true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(keyword_matches(c.text, c.keyword), c.matches) << '"' << c.text << "\" vs \"" << c.keyword << '"';
    }
}

TEST(ScriptReader, SignificantLinesHoldAVisibleByteAndAreNoComments) {
    using namespace std::string_literals;
    struct Case {
        std::string text;
        bool significant;
    };
    const Case cases[] = {
        {"", false},
        {"   \t ", false},
        {"\x01\x1f \x0b"s, false},
        {"/ comment", false},
        {"/", false},
        {"//ARM POWER=3", false},
        {" /not first", true},
        {"\x80\xa0\xff", false},         // bytes 128-255 count like blanks
        {"\xc3\xa9\xc3\xa8  ", false},   // so a line of accented letters is blank
        {"\x80!\x80", true},
        {"!", true},                     // 33
        {"\x7f", true},                  // 127
        {"SECRE", true},
        {"  x", true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(is_significant_line(c.text), c.significant) << testing::shell_quote(c.text);
    }
}

TEST(ScriptReader, ToUpperChangesOnlyLowerCaseAsciiLetters) {
    std::string all;
    for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
    std::string upper = all;
    to_upper_in_place(upper);
    ASSERT_EQ(upper.size(), 256u);
    for (int b = 0; b < 256; ++b) {
        const int expected = (b >= 'a' && b <= 'z') ? b - 32 : b;
        EXPECT_EQ(static_cast<std::uint8_t>(upper[static_cast<std::size_t>(b)]), expected) << "byte " << b;
    }
}

TEST(ScriptReader, UnknownCommandWarningHasTheExactText) {
    EXPECT_EQ(unknown_command_warning("SECRE", 12), "WARNING:  Unknown command SECRE in line 12 \n");
    EXPECT_EQ(unknown_command_warning("", 1), "WARNING:  Unknown command  in line 1 \n");
    // The line is text, never a format.
    EXPECT_EQ(unknown_command_warning("SPEED=100% %s%n %d", 3),
              "WARNING:  Unknown command SPEED=100% %s%n %d in line 3 \n");
}

// The last line of a script without a line feed arrives shortened, and is then
// reported with its line number like any line nobody recognised.
TEST(ScriptReader, ReadsAScriptFileAndReportsItsShortenedLastLine) {
    TempDir dir;
    write_file(dir.file("script.txt"), std::string("NAME=Kara\r\n\r\n/ note\r\nSECRET"));
    ScriptReader reader;
    ASSERT_TRUE(reader.open(dir.file("script.txt")));
    const auto lines = read_all(reader);
    ASSERT_EQ(lines, numbered({"NAME=Kara", "", "/ note", "SECRE"}));
    std::string warnings;
    for (const auto& l : lines) {
        if (is_significant_line(l.text) && !keyword_matches(l.text, "NAME")) {
            warnings += unknown_command_warning(l.text, l.number);
        }
    }
    EXPECT_EQ(warnings, "WARNING:  Unknown command SECRE in line 4 \n");
    EXPECT_EQ(reader.value_text(), "");
    EXPECT_EQ(reader.line(), "SECRE");
}

// A path that names no readable file is reported by open, never thrown.
TEST(ScriptReader, OpenFailsForAMissingFileOrADirectory) {
    TempDir dir;
    for (const auto& path : {dir.file("missing.txt"), dir.path().string()}) {
        SCOPED_TRACE(path);
        ScriptReader reader;
        bool opened = true;
        EXPECT_NO_THROW(opened = reader.open(path));
        EXPECT_FALSE(opened);
        EXPECT_FALSE(reader.next_line());
    }
}

}  // namespace
}  // namespace corvanta
