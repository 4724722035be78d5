// The dispatch finds every keyword a line begins with, in table order; the word
// comparisons must agree with a plain byte-by-byte prefix test everywhere, also
// past the first word of a line and for one-byte keywords.
#include "common/keyword_dispatch.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

namespace corvanta {
namespace {

struct Row {
    std::string_view text;
};

constexpr std::array<Row, 11> rows{{
    {"PAGE10"},
    {"PAGE1"},
    {"X"},
    {"XRAY"},
    {"ENHANCEMENT 1"},
    {"ENHANCEMENT 11"},
    {"MONEY DOWNGRADE PER RANK"},  // 24 bytes: three words
    {"MONEY DOWNGRADE PER RANX"},  // differs in the last byte only
    {"MONEY"},
    {"P"},
    {"PAGE1="},  // "=" may end a keyword
}};
static_assert(valid_keyword_table(rows));

// A table the index cannot take: too long a keyword, an empty one, or a line
// that would run more keywords than a match holds.
struct TooLong {
    std::array<Row, 1> rows{{{"A KEYWORD OF TWENTY-FIVE!"}}};
};
static_assert(!valid_keyword_table(TooLong{}.rows));
static_assert(!valid_keyword_table(std::array<Row, 1>{{{""}}}));
static_assert(!valid_keyword_table(std::array<Row, 5>{{{"A"}, {"AB"}, {"ABC"}, {"ABCD"}, {"ABCDE"}}}));
// A keyword holding "=" before its end would break the lookup of "KEYWORD=value"
// lines.
static_assert(!valid_keyword_table(std::array<Row, 1>{{{"A=B"}}}));
static_assert(valid_keyword_table(std::array<Row, 2>{{{"A="}, {"A"}}}));

// The rows the dispatch finds for `line`; `longest` gets the one it names longest.
std::vector<std::string_view> matched(std::string_view line, std::string_view& longest) {
    static const KeywordDispatch<Row> dispatch(rows);
    const KeywordMatches<Row> found = dispatch.matches(line);
    longest = found.longest ? found.longest->text : "";
    std::vector<std::string_view> texts;
    for (const Row* row : found) texts.push_back(row->text);
    return texts;
}

TEST(KeywordDispatch, FindsEveryKeywordALineBeginsWithInTableOrder) {
    using Texts = std::vector<std::string_view>;
    const struct {
        std::string_view line;
        Texts expected;
    } cases[] = {
        {"PAGE10=The end", {"PAGE10", "PAGE1", "P"}},
        {"PAGE1=Start", {"PAGE1", "P", "PAGE1="}},
        {"PAGE", {"P"}},
        {"X=3", {"X"}},
        {"X", {"X"}},
        {"XRAY=1", {"X", "XRAY"}},
        {"XR", {"X"}},
        {"ENHANCEMENT 11=2", {"ENHANCEMENT 1", "ENHANCEMENT 11"}},
        {"ENHANCEMENT 1", {"ENHANCEMENT 1"}},
        {"ENHANCEMENT ", {}},
        {"MONEY DOWNGRADE PER RANK=100", {"MONEY DOWNGRADE PER RANK", "MONEY"}},
        {"MONEY DOWNGRADE PER RANX", {"MONEY DOWNGRADE PER RANX", "MONEY"}},
        {"MONEY DOWNGRADE PER RAN", {"MONEY"}},
        {"MONEY DOWNGRADE PER RANKS AND MORE THAN THREE WORDS", {"MONEY DOWNGRADE PER RANK", "MONEY"}},
        {"money=5", {}},
        // "KEYWORD=value" with a keyword the table holds exactly is looked up;
        // any other text before "=" is searched for like a line without one.
        {"MONEY=5", {"MONEY"}},
        {"MONEY DOWNGRADE PER RANX=1", {"MONEY DOWNGRADE PER RANX", "MONEY"}},
        {"MONEY DOWNGRADE=3", {"MONEY"}},
        {"MONEY =5", {"MONEY"}},
        {"PAGE10=", {"PAGE10", "PAGE1", "P"}},
        {"PAGE1==", {"PAGE1", "P", "PAGE1="}},
        {"PAGE1", {"PAGE1", "P"}},
        {"PAGE=1", {"P"}},
        {"P=1", {"P"}},
        {"XRAY=1=2", {"X", "XRAY"}},
        {"XR=1", {"X"}},
        {"ENHANCEMENT 1=0", {"ENHANCEMENT 1"}},
        {"ENHANCEMENT 111=0", {"ENHANCEMENT 1", "ENHANCEMENT 11"}},
        {"ENHANCEMENT=1", {}},
        {"MONEY DOWNGRADE PER RANKING=1", {"MONEY DOWNGRADE PER RANK", "MONEY"}},
        {"=5", {}},
        {"", {}},
        {"\xFF\xFF", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.line));
        // The reference: a plain prefix test over the rows in table order.
        Texts reference;
        for (const Row& row : rows) {
            if (keyword_matches(c.line, row.text)) reference.push_back(row.text);
        }
        EXPECT_EQ(reference, c.expected);
        std::string_view longest;
        EXPECT_EQ(matched(c.line, longest), c.expected);
        std::string_view expected_longest;
        for (const std::string_view text : c.expected) {
            if (text.size() > expected_longest.size()) expected_longest = text;
        }
        EXPECT_EQ(longest, expected_longest);
    }
}

}  // namespace
}  // namespace corvanta
