/*
 * Reports places that a line set only through a shorter keyword it begins with. before_line
 * records the current value of every place the line's shorter keywords reach. after_line first
 * drops notes on places the named keyword sets. It then compares each recorded value with the
 * value now and notes each one that changed. Field notes are reported and cleared each time a
 * record is written, and page notes when the script ends. Each report groups the notes of one line
 * into one warning.
 */
#include "enemies/side_effects.h"

#include <algorithm>

#include "common/keyword_values.h"
#include "enemies/keywords.h"

namespace corvanta::enemies {

template <typename Visit>
void SideEffects::for_each_place(const CompileState& state, const Keyword& row, Visit&& visit) {
    // A row with a field sets just that field. A row with neither a field nor a page sets nothing
    // watched here.
    if (row.field) {
        visit(Place{.field = row.field});
        return;
    }
    if (row.page == 0) return;
    const Tournament& tournament = *state.tournament;
    for (int set = 0; set < page_sets; ++set) {
        // A page line with an ending robot out of range fills nothing: it stops the run.
        if (row.every_set || set == tournament.ending_robot) {
            // every_set rows visit all 11 page sets. Other page rows visit only the current ending
            // robot's set.
            visit(Place{.language = tournament.current_language, .set = set, .page = row.page});
        }
    }
}

SideEffects::Value SideEffects::value_at(const CompileState& state, const Place& place) {
    // A field is compared by its bits and a page by its text. The other member keeps its default,
    // so Value equality compares only the relevant part.
    if (place.field) return {.bits = state.record.get(*place.field)};
    return {.text = state.tournament->page_text(place.language, place.set, place.page)};
}

void SideEffects::before_line(const CompileState& state, const KeywordMatches<Keyword>& rows) {
    before_.clear();
    for (const Keyword* row : rows) {
        // The named keyword is skipped because its changes are intended.
        if (row == rows.longest) continue;
        for_each_place(state, *row, [&](const Place& place) { before_.push_back({place, value_at(state, place), row}); });
    }
}

std::vector<SideEffects::Note>& SideEffects::notes_on(const Place& place) {
    return place.field ? field_notes_ : page_notes_;
}

void SideEffects::forget(const Place& place) {
    std::erase_if(notes_on(place), [&](const Note& note) { return note.place == place; });
}

void SideEffects::after_line(const CompileState& state, const KeywordMatches<Keyword>& rows) {
    // The keyword the line names sets its places as the user meant.
    for_each_place(state, *rows.longest, [&](const Place& place) { forget(place); });
    // A shorter keyword's place is noted where the line changed it; where the line
    // left it as it was, an earlier note on it stands.
    if (rows.count == 1) return;
    for (const Watched& watched : before_) {
        if (value_at(state, watched.place) == watched.value) continue;
        // Dropping the old note first keeps at most one note per place: the one from the latest
        // line that changed it.
        forget(watched.place);
        notes_on(watched.place).push_back(
            {watched.place, state.reader.editor_line(), rows.longest, state.value_text(), watched.row});
    }
    before_.clear();
}

void SideEffects::record_written(Diagnostics& diagnostics, int enemy) {
    // The owner text reads, for example, "of enemy 3".
    report(diagnostics, false, "of enemy " + std::to_string(enemy));
}

void SideEffects::script_ended(Diagnostics& diagnostics) {
    report(diagnostics, true, "");
    field_notes_.clear();  // fields of a record that is never written
}

void SideEffects::report(Diagnostics& diagnostics, bool pages, const std::string& owner) {
    std::vector<Note> told;
    // Swapping empties the member, so every report leaves its kind of note cleared.
    std::swap(told, pages ? page_notes_ : field_notes_);
    // A stable sort keeps a line's notes in the order after_line pushed them. For pages that is
    // ascending ending robot.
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
            // A group counts as every ending robot only when the row covers all sets and all 11
            // changed.
            if (note.shorter->every_set && count == static_cast<std::size_t>(page_sets)) {
                robots = "every ending robot";
            } else {
                robots = count == 1 ? "ending robot " : "ending robots ";
                for (std::size_t k = i; k < end; ++k) {
                    // For example, sets 2, 5 and 7 read "ending robots 2, 5 and 7".
                    if (k > i) robots += k + 1 == end ? " and " : ", ";
                    robots += std::to_string(told[k].place.set);
                }
            }
            where = "page " + std::to_string(note.place.page) + " of " + robots + " in " +
                    std::string(language_words[static_cast<std::size_t>(note.place.language)]);
        }
        diagnostics.warning(note.line, shown_value(note.longer->text, note.value) + " also runs " + shorter + ", which begins it: " + where +
                                           " is set too, and no later line sets it again; give " + shorter +
                                           " a line of its own after this one");
        i = end;
    }
}

}  // namespace corvanta::enemies
