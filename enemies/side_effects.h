// What a line sets besides the keyword it names. A line runs every keyword it
// begins with, so "ENHANCEMENT 10=2" sets ENHANCEMENT 1 as well, "PAGE10=..."
// fills page 1 too and "WINNINGS MULTIPLIER=..." sets WINNINGS. Such a change is
// told when it stays: when no later line sets that place again before the enemy's
// record is written (record fields) or before the script ends (pages).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "common/diagnostics.h"
#include "common/keyword_dispatch.h"

namespace corvanta::enemies {

struct Keyword;
struct CompileState;
struct PilotField;

class SideEffects {
public:
    // Around the handlers of a line: before_line for a line that runs more than one
    // keyword, after_line for such a line and for a line that sets a field or a
    // page while notes on its kind of place are pending (most lines need neither).
    bool watching_fields() const { return !field_notes_.empty(); }
    bool watching_pages() const { return !page_notes_.empty(); }
    void before_line(const CompileState& state, const KeywordMatches<Keyword>& rows);
    void after_line(const CompileState& state, const KeywordMatches<Keyword>& rows);

    // The record of `enemy` is written: what lines left changed in it is told,
    // then forgotten.
    void record_written(Diagnostics& diagnostics, int enemy);
    // The script ended: what lines left in the pages is told.
    void script_ended(Diagnostics& diagnostics);

private:
    // A place a keyword sets: a record field, or a page of one ending robot in
    // one language.
    struct Place {
        const PilotField* field = nullptr;
        int language = 0;
        int set = 0;
        int page = 0;
        bool operator==(const Place&) const = default;
    };
    struct Value {
        std::uint32_t bits = 0;
        std::optional<std::string> text = std::nullopt;
        bool operator==(const Value&) const = default;
    };
    // A place that a shorter keyword of a line changed.
    struct Note {
        Place place;
        int line;            // editor line
        const Keyword* longer;  // the keyword the line names
        std::string value;      // its value text
        const Keyword* shorter;
    };
    struct Watched {
        Place place;
        Value value;  // as the line found it
        const Keyword* row;
    };

    // Calls visit(place) for every place the row's line sets.
    template <typename Visit>
    static void for_each_place(const CompileState& state, const Keyword& row, Visit&& visit);
    static Value value_at(const CompileState& state, const Place& place);
    std::vector<Note>& notes_on(const Place& place);
    void forget(const Place& place);
    void report(Diagnostics& diagnostics, bool pages, const std::string& owner);

    // Kept apart, so that a line looks only through the notes on its own kind of place.
    std::vector<Note> field_notes_;
    std::vector<Note> page_notes_;
    std::vector<Watched> before_;  // the places of the line's shorter keywords
};

}  // namespace corvanta::enemies
