#include "enemies/compiler.h"

#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <vector>

#include "common/base_directory.h"
#include "common/error.h"
#include "common/line_checks.h"
#include "common/words.h"
#include "enemies/keywords.h"
#include "enemies/messages.h"

namespace corvanta::enemies {

namespace {

// Where a language file was looked for, for the message when it is missing.
std::string looked_for(const std::string& path) {
    if (path.starts_with('/')) return "";
    std::string directory = "?";
    if (char* cwd = ::getcwd(nullptr, 0)) {
        directory = cwd;
        std::free(cwd);
    }
    if (path.find('/') == std::string::npos) return " (looked for in the current directory, " + directory + ")";
    return " (relative to the current directory, " + directory + ")";
}

}  // namespace

CompileState::CompileState(const CompileOptions& options, Diagnostics& diagnostics)
    : diagnostics(diagnostics),
      console(diagnostics.console()),
      no_enemies(options.no_enemies),
      base_directory(options.base_directory),
      language(resolve_against(options.base_directory, options.language_file)) {
    // The language file is opened by the first robot name looked up: the message
    // names that line. (The state is never copied or moved, so `this` stays.)
    language.on_open_failure([this](const std::string& path, int reason) {
        return this->diagnostics.line_text(reader.line_number(), "error",
                                           format("cannot open language file '%s'%s: %s", path.c_str(),
                                                  looked_for(path).c_str(), std::strerror(reason)));
    });
}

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

// True for the common line, "KEYWORD=value" with a plain value the keyword takes:
// nothing to say about it. `keyword` is the longest keyword that begins the line
// (the one the user wrote; shorter ones run along by the prefix rule). Words are
// checked by their handlers, which know what they mean.
bool plainly_taken(const ScriptReader& reader, const Keyword& keyword) {
    const std::string& line = reader.line();
    if (!reader.line_sets_value() || keyword_runs_on(line, keyword.text)) return false;
    switch (keyword.value) {
        case ValueKind::integer: {
            if (!reader.integer_is_plain()) return false;
            const IntegerLimits limits = integer_limits(keyword);
            return reader.integer_value() >= limits.min && reader.integer_value() <= limits.max;
        }
        case ValueKind::real:
            return is_plain_real(std::string_view(line).substr(line.find('=') + 1));
        case ValueKind::none:
        case ValueKind::text:
        case ValueKind::word:
            return true;
    }
    return true;
}

// What is said about a line that is not plainly taken. Kept out of line: inlined
// into the dispatch loop it slows every line down.
[[gnu::noinline]] void check_keyword_line(CompileState& state, const Keyword& keyword) {
    const ScriptReader& reader = state.reader;
    const std::string& line = reader.line();
    std::string problem = keyword_line_problem(reader, keyword.text, keyword.value);
    if (problem.empty() && (keyword.value == ValueKind::integer || keyword.value == ValueKind::real)) {
        const std::string_view value = std::string_view(line).substr(line.find('=') + 1);
        problem = keyword.value == ValueKind::integer
                      ? integer_problem(keyword.text, value, reader.integer_value(), integer_limits(keyword))
                      : real_problem(keyword.text, value, reader.real_value());
    }
    if (!problem.empty()) state.warn_line(problem);
}

// Every keyword of the table and of the description block, for suggestions.
const std::vector<std::string_view>& all_keywords() {
    static const std::vector<std::string_view> keywords = [] {
        std::vector<std::string_view> all{begin_description, end_description};
        for (const Keyword& keyword : keyword_table) all.push_back(keyword.text);
        return all;
    }();
    return keywords;
}

void dispatch(CompileState& state) {
    const std::string& line = state.reader.line();
    if (line.size() < 2) return;  // every keyword is longer
    const Head line_head = head_of(line);
    const Keyword* longest = nullptr;
    for (const KeywordGroup& group : keyword_index()[static_cast<unsigned char>(line[0])]) {
        if (group.second != line[1]) continue;
        for (const IndexedKeyword& row : group.rows) {
            if (!row.matches(line_head)) continue;
            state.recognised = true;
            row.keyword->handler(state);
            if (state.stop_reading) return;
            if (!longest || row.keyword->text.size() > longest->text.size()) longest = row.keyword;
        }
        break;
    }
    if (longest && !plainly_taken(state.reader, *longest)) check_keyword_line(state, *longest);
}

// An unknown line already drew the classic warning; standard error adds the
// keyword it most likely meant, when one is close.
void suggest_keyword(CompileState& state) {
    const std::string& line = state.reader.line();
    const std::string hint = keyword_hint(line, all_keywords());
    if (!hint.empty()) {
        state.diagnostics.classic_warning_detail(state.reader.editor_line(),
                                                 "unknown keyword " + quoted(line_head(line)) + "; " + hint);
    }
}

// Reads lines until the script ends (or the first enemy under the "no enemies"
// rule); true when the whole script was read.
bool read_script(CompileState& state) {
    while (state.reader.next_line()) {
        state.recognised = false;
        check_read(state.reader, state.diagnostics);
        tournament_keywords::description_line(state);
        const bool dispatched = !state.tournament->description_mode;
        if (dispatched) dispatch(state);
        if (state.stop_reading) return false;
        if (state.recognised || !dispatched) continue;
        if (check_comment(state.reader, state.diagnostics)) continue;
        if (is_significant_line(state.reader.line())) {
            state.warn(unknown_command_warning(state.reader.line(), state.reader.line_number()));
            suggest_keyword(state);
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
        const int reason = errno;
        fail(std::string(messages::script_not_found),
             diagnostics.program_text("error", format("cannot open script '%s': %s", options.script_path.c_str(),
                                                      std::strerror(reason))));
    }
    if (read_script(state)) {
        ++state.enemy_count;
        if (state.tournament->description_mode) tournament_keywords::report_unclosed_description(state, 0);
    }
    tournament_keywords::finish_enemies(state);
    finish_tournament_file(state.output, *state.tournament, state.enemy_count, state.current_enemy != -1);
    return std::move(state.output);
}

}  // namespace corvanta::enemies
