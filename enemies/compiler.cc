#include "enemies/compiler.h"

#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "common/base_directory.h"
#include "common/error.h"
#include "common/line_checks.h"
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
      dispatch(keyword_dispatch()),
      no_enemies(options.no_enemies),
      base_directory(options.base_directory),
      previews(options.previews),
      dither(options.dither),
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

// True for the common line, "KEYWORD=value" with a plain value the keyword takes:
// nothing to say about it. `keyword` is the longest keyword that begins the line
// (the one the user wrote; shorter ones run along by the prefix rule). Words are
// checked by their handlers, which know what they mean.
bool plainly_taken(const ScriptReader& reader, const Keyword& keyword) {
    const std::string_view line = reader.line();
    if (!reader.line_sets_value() || keyword_runs_on(line, keyword.text)) return false;
    switch (keyword.value) {
        case ValueKind::integer: {
            if (!reader.integer_is_plain()) return false;
            const IntegerLimits limits = integer_limits(keyword);
            return reader.integer_value() >= limits.min && reader.integer_value() <= limits.max;
        }
        case ValueKind::real:
            return is_plain_real(line.substr(line.find('=') + 1));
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
    const std::string_view line = reader.line();
    std::string problem = keyword_line_problem(reader, keyword.text, keyword.value);
    if (problem.empty() && (keyword.value == ValueKind::integer || keyword.value == ValueKind::real)) {
        const std::string_view value = line.substr(line.find('=') + 1);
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

// run_keywords, kept inline in the line loop: it runs for every line.
[[gnu::always_inline]] inline const Keyword* run_line_keywords(CompileState& state) {
    const KeywordMatches<Keyword> rows = state.dispatch.matches(state.reader.line(), state.reader.equals_position());
    if (rows.empty()) return nullptr;
    state.recognised = true;
    if (rows.count > 1) state.side_effects.before_line(state, rows);
    for (const Keyword* row : rows) {
        row->handler(state);
        if (state.stop_reading) return nullptr;
    }
    // Most lines run one keyword while no note is pending on its kind of place.
    const SideEffects& side_effects = state.side_effects;
    if (rows.count > 1 || (rows.longest->field ? side_effects.watching_fields()
                                               : rows.longest->page != 0 && side_effects.watching_pages())) {
        state.side_effects.after_line(state, rows);
    }
    return rows.longest;
}

void dispatch(CompileState& state) {
    const Keyword* longest = run_line_keywords(state);
    if (longest && !plainly_taken(state.reader, *longest)) check_keyword_line(state, *longest);
}

// An unknown line already drew the classic warning; standard error adds the
// keyword it most likely meant, when one is close.
void suggest_keyword(CompileState& state) {
    const std::string_view line = state.reader.line();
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

const Keyword* run_keywords(CompileState& state) { return run_line_keywords(state); }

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
    state.pictures.finish(*state.tournament, diagnostics, state.dither);
    state.side_effects.script_ended(diagnostics);
    state.picture_colours.report(diagnostics, state.tournament->palette);
    if (state.previews) state.previews->finish(*state.tournament);
    finish_tournament_file(state.output, *state.tournament, state.enemy_count, state.current_enemy != -1);
    return std::move(state.output);
}

}  // namespace corvanta::enemies
