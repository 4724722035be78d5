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
    // True when nothing is being watched: a line that runs one keyword then needs
    // no look before and after its handler.
    bool idle() const { return notes_.empty(); }

    // Around the handlers of a line (any line while notes are pending, and every
    // line that runs more than one keyword).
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
        std::string shown;   // the line as "KEYWORD=value"
        const Keyword* shorter;
    };
    struct Watched {
        Place place;
        Value value;  // as the line found it
        const Keyword* row;
    };

    static std::vector<Place> places(const CompileState& state, const Keyword& row);
    static Value value_at(const CompileState& state, const Place& place);
    void report(Diagnostics& diagnostics, bool pages, const std::string& owner);

    std::vector<Note> notes_;
    std::vector<Watched> before_;  // the places of the line's shorter keywords
};

}  // namespace corvanta::enemies
