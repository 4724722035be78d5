#include "enemies/side_effects.h"

#include <algorithm>

#include "common/keyword_values.h"
#include "enemies/keywords.h"

namespace corvanta::enemies {

std::vector<SideEffects::Place> SideEffects::places(const CompileState& state, const Keyword& row) {
    if (row.field) return {Place{.field = row.field}};
    if (row.page == 0) return {};
    const Tournament& tournament = *state.tournament;
    std::vector<Place> found;
    for (int set = 0; set < page_sets; ++set) {
        // A page line with an ending robot out of range fills nothing: it stops the run.
        if (row.every_set || set == tournament.ending_robot) {
            found.push_back({.language = tournament.current_language, .set = set, .page = row.page});
        }
    }
    return found;
}

SideEffects::Value SideEffects::value_at(const CompileState& state, const Place& place) {
    if (place.field) return {.bits = state.record.get(*place.field)};
    return {.text = state.tournament->page_text(place.language, place.set, place.page)};
}

void SideEffects::before_line(const CompileState& state, const KeywordMatches<Keyword>& rows) {
    before_.clear();
    for (const Keyword* row : rows) {
        if (row == rows.longest) continue;
        for (const Place& place : places(state, *row)) before_.push_back({place, value_at(state, place), row});
    }
}

void SideEffects::after_line(const CompileState& state, const KeywordMatches<Keyword>& rows) {
    auto forget = [&](const Place& place) {
        std::erase_if(notes_, [&](const Note& note) { return note.place == place; });
    };
    // The keyword the line names sets its places as the user meant.
    if (!notes_.empty()) {
        for (const Place& place : places(state, *rows.longest)) forget(place);
    }
    // A shorter keyword's place is noted where the line changed it; where the line
    // left it as it was, an earlier note on it stands.
    for (const Watched& watched : before_) {
        if (value_at(state, watched.place) == watched.value) continue;
        forget(watched.place);
        notes_.push_back({watched.place, state.reader.editor_line(),
                          shown_value(rows.longest->text, state.value_text()), watched.row});
    }
    before_.clear();
}

void SideEffects::record_written(Diagnostics& diagnostics, int enemy) {
    report(diagnostics, false, "of enemy " + std::to_string(enemy));
}

void SideEffects::script_ended(Diagnostics& diagnostics) {
    report(diagnostics, true, "");
    notes_.clear();  // fields of a record that is never written
}

void SideEffects::report(Diagnostics& diagnostics, bool pages, const std::string& owner) {
    std::vector<Note> told;
    std::erase_if(notes_, [&](const Note& note) {
        if ((note.place.field == nullptr) != pages) return false;
        told.push_back(note);
        return true;
    });
    std::stable_sort(told.begin(), told.end(), [](const Note& a, const Note& b) { return a.line < b.line; });
    for (std::size_t i = 0; i < told.size();) {
        // The notes of one line: one place, or the pages of several ending robots.
        std::size_t end = i + 1;
        while (end < told.size() && told[end].line == told[i].line && told[end].shorter == told[i].shorter) ++end;
        const Note& note = told[i];
        const std::string shorter(keyword_name(note.shorter->text));
        std::string where = shorter + " " + owner;
        if (pages) {
            const std::size_t count = end - i;
            std::string robots;
            if (note.shorter->every_set && count == static_cast<std::size_t>(page_sets)) {
                robots = "every ending robot";
            } else {
                robots = count == 1 ? "ending robot " : "ending robots ";
                for (std::size_t k = i; k < end; ++k) {
                    if (k > i) robots += k + 1 == end ? " and " : ", ";
                    robots += std::to_string(told[k].place.set);
                }
            }
            where = "page " + std::to_string(note.place.page) + " of " + robots + " in " +
                    std::string(language_words[static_cast<std::size_t>(note.place.language)]);
        }
        diagnostics.warning(note.line, note.shown + " also runs " + shorter + ", which begins it: " + where +
                                           " is set too, and no later line sets it again; give " + shorter +
                                           " a line of its own after this one");
        i = end;
    }
}

}  // namespace corvanta::enemies
