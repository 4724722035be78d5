// The dispatch both script compilers (and the decompiler, which replays lines
// through the tournament compiler's handlers) share: a line runs every keyword it
// begins with (same case), in table order, so "PAGE10=..." runs "PAGE1" too.
//
// A table row is any struct with a `text` member, the keyword. Tables are checked
// at compile time (valid_keyword_table): every keyword is 1 to max_keyword_chars
// bytes long, holds "=" only as its last byte, and no line can begin with more
// than max_keywords_per_line of them.
//
// Finding the rows is a hot path (every line of a script): the rows are grouped by
// their keyword's first two bytes, and a keyword is kept as words of eight bytes
// with masks over its bytes; a line's first bytes are loaded as words too (zeros
// after its end: no line holds a zero byte), so a test is one or a few word
// comparisons. Most lines are "KEYWORD=value" with a keyword the table holds
// exactly: for those the rows are found once, when the index is built, and a line
// only has to be recognised as one (see matches).
#pragma once

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <span>
#include <stdexcept>
#include <string_view>
#include <vector>

#include "common/script_reader.h"
#include "common/words.h"

namespace corvanta {

inline constexpr std::size_t max_keyword_chars = 24;
inline constexpr std::size_t max_keywords_per_line = 4;

// What the index needs of a table, checkable in a static_assert.
template <typename Rows>
constexpr bool valid_keyword_table(const Rows& rows) {
    for (const auto& row : rows) {
        if (row.text.empty() || row.text.size() > max_keyword_chars) return false;
        if (row.text.find('=') < row.text.size() - 1) return false;
        std::size_t prefixes = 0;  // the rows a line beginning with this keyword runs
        for (const auto& other : rows) prefixes += keyword_matches(row.text, other.text) ? 1 : 0;
        if (prefixes > max_keywords_per_line) return false;
    }
    return true;
}

// The rows a line runs, in table order; the longest of them is the keyword the
// user wrote (the shorter ones run along because the line begins with them too).
template <typename Row>
struct KeywordMatches {
    std::array<const Row*, max_keywords_per_line> rows;  // the first `count` are set
    std::size_t count = 0;
    const Row* longest = nullptr;

    const Row* const* begin() const { return rows.data(); }
    const Row* const* end() const { return rows.data() + count; }
    bool empty() const { return count == 0; }
};

namespace keyword_index_detail {

inline constexpr std::size_t head_words = (max_keyword_chars + word_bytes - 1) / word_bytes;
using Head = std::array<Word, head_words>;

inline Head head_of(std::string_view text) {
    Head head{};
    const std::size_t size = std::min(text.size(), head_words * word_bytes);
    if (std::endian::native == std::endian::little && size >= word_bytes) {
        // Every line comes here: copies of a fixed size only, which compile to
        // plain loads (one of a varying size is a library call). The whole words,
        // then the bytes of a last part-word as the top of the word that ends
        // with the text's last byte.
        const std::size_t whole = size / word_bytes;
        for (std::size_t k = 0; k < whole; ++k) std::memcpy(&head[k], text.data() + k * word_bytes, word_bytes);
        if (const std::size_t rest = size % word_bytes) {
            Word last;
            std::memcpy(&last, text.data() + size - word_bytes, word_bytes);
            head[whole] = last >> (8 * (word_bytes - rest));
        }
        return head;
    }
    std::memcpy(head.data(), text.data(), size);
    return head;
}

// Marks a group that holds every row of its first byte: one of them is a
// one-byte keyword, which any second byte follows.
inline constexpr int any_second = -1;

}  // namespace keyword_index_detail

template <typename Row>
class KeywordDispatch {
public:
    explicit KeywordDispatch(std::span<const Row> rows) {
        using namespace keyword_index_detail;
        std::array<bool, 256> one_byte_keyword{};  // by that byte
        for (const Row& row : rows) {
            if (row.text.size() == 1) one_byte_keyword[static_cast<unsigned char>(row.text[0])] = true;
        }
        for (const Row& row : rows) {
            const std::size_t length = row.text.size();
            if (length == 0 || length > max_keyword_chars) throw std::logic_error("keyword length outside the index");
            if (row.text.find('=') < length - 1) throw std::logic_error("keyword holding \"=\" before its end");
            auto& groups = by_first_[static_cast<unsigned char>(row.text[0])];
            const bool any = one_byte_keyword[static_cast<unsigned char>(row.text[0])];
            const int second = any ? any_second : static_cast<unsigned char>(row.text[1]);
            auto group = std::find_if(groups.begin(), groups.end(), [&](const Group& g) { return g.second == second; });
            if (group == groups.end()) group = groups.insert(groups.end(), Group{second, {}, {}});
            if (group->rows.size() == max_group_rows) throw std::logic_error("too many keywords of one beginning");
            group->rows.push_back({head_of(row.text), head_of(std::string(length, '\xFF')),
                                   (length + word_bytes - 1) / word_bytes, &row, {}, 0});
            // Chained behind the rows of the same bucket that came before.
            std::uint8_t* link = &group->first_in_bucket[bucket_of(row.text)];
            while (*link != 0) link = &group->rows[*link - 1].next_in_bucket;
            *link = static_cast<std::uint8_t>(group->rows.size());
        }
        for (auto& groups : by_first_) {
            for (Group& group : groups) {
                for (IndexedRow& row : group.rows) row.exact = search(group, head_of(std::string(row.row->text) + "="));
            }
        }
    }

    // The rows whose keyword begins `line`, in table order.
    KeywordMatches<Row> matches(std::string_view line) const { return matches(line, line.find('=')); }
    // The same for a line whose first "=" is known to stand at `equals` (npos:
    // none), as the script reader finds it.
    KeywordMatches<Row> matches(std::string_view line, std::size_t equals) const {
        if (line.empty()) return {};
        const int second = line.size() > 1 ? static_cast<unsigned char>(line[1]) : 0;
        for (const Group& group : by_first_[static_cast<unsigned char>(line[0])]) {
            if (group.second != second && group.second != any_second) continue;
            const keyword_index_detail::Head line_head = keyword_index_detail::head_of(line);
            // "KEYWORD=value": a keyword holds "=" only as its last byte, so the
            // keywords this line begins with are those that "KEYWORD=" begins
            // with, whatever follows; when KEYWORD is a keyword of the table, they
            // were found when the index was built. Telling it apart takes the
            // keywords of its bucket alone (most often one).
            if (equals > 0 && equals <= max_keyword_chars) {
                const std::size_t bucket = bucket_of(line.substr(0, equals));
                for (std::size_t at = group.first_in_bucket[bucket]; at != 0;) {
                    const IndexedRow& row = group.rows[at - 1];
                    if (row.row->text.size() == equals && row.matches(line_head)) return row.exact;
                    at = row.next_in_bucket;
                }
            }
            return search(group, line_head);
        }
        return {};
    }

private:
    static constexpr int any_second = keyword_index_detail::any_second;

    // The rows of a group are also put in buckets by their keyword's length and
    // last byte: keywords of one beginning and one length mostly differ at the
    // end ("ENHANCEMENT 1" to "ENHANCEMENT 9").
    static constexpr std::size_t buckets = 64;
    static std::size_t bucket_of(std::string_view keyword) {
        return (keyword.size() * 3 + static_cast<unsigned char>(keyword.back())) % buckets;
    }

    struct IndexedRow {
        keyword_index_detail::Head head;  // the keyword's bytes, zeros after them
        keyword_index_detail::Head mask;  // ones over those bytes
        std::size_t words;
        const Row* row;
        KeywordMatches<Row> exact;  // the rows of a line that begins with this keyword and "="
        std::uint8_t next_in_bucket;  // 1 + the index of the group's next row in the bucket; 0: none

        bool matches(const keyword_index_detail::Head& line) const {
            for (std::size_t k = 0; k < words; ++k) {
                if ((line[k] & mask[k]) != head[k]) return false;
            }
            return true;
        }
    };
    // The rows of one first byte whose keyword has a given second byte (or all of
    // them: any_second), in table order.
    struct Group {
        int second;
        std::vector<IndexedRow> rows;
        // 1 + the index of the first row in each bucket; 0: none.
        std::array<std::uint8_t, buckets> first_in_bucket;
    };
    static constexpr std::size_t max_group_rows = 255;
    std::array<std::vector<Group>, 256> by_first_;

    // The rows of `group` (the group of a line's first bytes) whose keyword
    // begins the line, in table order. `line_head`: the line's first bytes.
    static KeywordMatches<Row> search(const Group& group, const keyword_index_detail::Head& line_head) {
        KeywordMatches<Row> found;
        for (const IndexedRow& row : group.rows) {
            if (!row.matches(line_head)) continue;
            found.rows[found.count++] = row.row;
            if (!found.longest || row.row->text.size() > found.longest->text.size()) found.longest = row.row;
        }
        return found;
    }
};

}  // namespace corvanta
