#include "enemies/compiler.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <stdexcept>
#include <vector>

#include "common/error.h"
#include "enemies/keywords.h"

namespace corvanta::enemies {

CompileState::CompileState(const CompileOptions& options, Diagnostics& diagnostics)
    : diagnostics(diagnostics),
      console(diagnostics.console()), no_enemies(options.no_enemies), language(options.language_file) {}

std::string CompileState::value_text() const { return reader.value_text(); }

std::string_view CompileState::fit_text(std::string_view text, std::size_t max_chars) {
    if (text.size() <= max_chars) return text;
    warn_text_cut(static_cast<int>(max_chars));
    return text.substr(0, max_chars);
}

void CompileState::warn_text_cut(int kept) {
    warn(format("WARNING:  Text too long in line %i, cut to %i characters \n", reader.line_number(), kept));
}

namespace {

// The rows of the keyword table grouped by their keyword's first two bytes, each
// group in table order: a line is only tested against the keywords that can
// begin it.
// A keyword is kept as words of eight bytes with masks over its bytes, and a line
// as its first bytes in words, zeros after its end (a line holds no zero byte):
// a test is then one or a few word comparisons.
using Word = std::uint64_t;
constexpr std::size_t word_bytes = sizeof(Word);
constexpr std::size_t head_words = 3;  // the longest keyword has 24 bytes
using Head = std::array<Word, head_words>;

Head head_of(std::string_view text) {
    Head head{};
    std::memcpy(head.data(), text.data(), std::min(text.size(), head_words * word_bytes));
    return head;
}

struct IndexedKeyword {
    Head head;  // the keyword's bytes, zeros after them
    Head mask;  // ones over those bytes
    std::size_t words;
    const Keyword* keyword;

    bool matches(const Head& line) const {
        for (std::size_t k = 0; k < words; ++k) {
            if ((line[k] & mask[k]) != head[k]) return false;
        }
        return true;
    }
};

// The rows whose keyword begins with a given second byte; the index holds these
// groups under the keyword's first byte.
struct KeywordGroup {
    char second;
    std::vector<IndexedKeyword> rows;
};
using KeywordIndex = std::array<std::vector<KeywordGroup>, 256>;

const KeywordIndex& keyword_index() {
    static const KeywordIndex index = [] {
        KeywordIndex groups;
        for (const Keyword& keyword : keyword_table) {
            const std::size_t length = keyword.text.size();
            if (length < 2 || length > head_words * word_bytes) throw std::logic_error("keyword length outside the index");
            const IndexedKeyword row{head_of(keyword.text), head_of(std::string(length, '\xFF')),
                                     (length + word_bytes - 1) / word_bytes, &keyword};
            auto& by_second = groups[static_cast<unsigned char>(keyword.text[0])];
            auto group = std::find_if(by_second.begin(), by_second.end(),
                                      [&](const KeywordGroup& g) { return g.second == keyword.text[1]; });
            if (group == by_second.end()) group = by_second.insert(by_second.end(), KeywordGroup{keyword.text[1], {}});
            group->rows.push_back(row);
        }
        return groups;
    }();
    return index;
}

void dispatch(CompileState& state) {
    const std::string& line = state.reader.line();
    if (line.size() < 2) return;  // every keyword is longer
    const Head line_head = head_of(line);
    for (const KeywordGroup& group : keyword_index()[static_cast<unsigned char>(line[0])]) {
        if (group.second != line[1]) continue;
        for (const IndexedKeyword& row : group.rows) {
            if (!row.matches(line_head)) continue;
            state.recognised = true;
            row.keyword->handler(state);
            if (state.stop_reading) return;
        }
        return;
    }
}

// Reads lines until the script ends (or the first enemy under the "no enemies"
// rule); true when the whole script was read.
bool read_script(CompileState& state) {
    while (state.reader.next_line()) {
        state.recognised = false;
        tournament_keywords::description_line(state);
        if (!state.tournament->description_mode) dispatch(state);
        if (state.stop_reading) return false;
        if (!state.recognised && is_significant_line(state.reader.line())) {
            state.warn(unknown_command_warning(state.reader.line(), state.reader.line_number()));
        }
    }
    return true;
}

}  // namespace

OutputImage compile_tournament(const CompileOptions& options, Console& console) {
    Diagnostics diagnostics(console, "enemies", options.script_path);
    return compile_tournament(options, diagnostics);
}

OutputImage compile_tournament(const CompileOptions& options, Diagnostics& diagnostics) {
    CompileState state(options, diagnostics);
    // A full tournament file takes well under this; room for it up front spares
    // the copies of an image that grows as it is written.
    constexpr std::size_t usual_file_bytes = std::size_t{1} << 20;
    state.output.reserve(usual_file_bytes);
    if (options.script_text) {
        state.reader.open_text(*options.script_text);
    } else if (!state.reader.open(options.script_path)) {
        fail("Script file not found.");
    }
    if (read_script(state)) ++state.enemy_count;
    tournament_keywords::finish_enemies(state);
    finish_tournament_file(state.output, *state.tournament, state.enemy_count, state.current_enemy != -1);
    return std::move(state.output);
}

}  // namespace corvanta::enemies
