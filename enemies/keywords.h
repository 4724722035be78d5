// The keywords of a tournament script. A line runs the handler of every keyword
// that begins it, in table order, so a line such as "PAGE10=..." runs both the
// "PAGE1" and the "PAGE10" handler.
#pragma once

#include <array>
#include <string_view>

#include "common/bytes.h"
#include "enemies/compiler.h"
#include "enemies/pilot_record.h"

namespace corvanta::enemies {

using KeywordHandler = void (*)(CompileState& state);

// What a keyword reads from its line.
enum class ValueKind {
    none,     // nothing: the keyword alone acts
    integer,  // the integer value
    real,     // the real value, stored in single precision
    text,     // the value text
    word,     // the value text, compared with a fixed list of words
};

struct Keyword {
    std::string_view text;
    KeywordHandler handler;
    ValueKind value = ValueKind::none;
    const PilotField* field = nullptr;  // the record field the keyword stores into, if any
    std::string_view sets = {};         // what the keyword sets, in a short phrase
};

inline constexpr std::size_t keyword_count = 102;
extern const std::array<Keyword, keyword_count> keyword_table;

// Per-enemy keywords: they fill the record being read.
namespace pilot_keywords {

// The low bits of the integer value into a field.
template <const PilotField& field>
void store_integer(CompileState& state) {
    state.record.set(field, static_cast<std::uint32_t>(state.reader.integer_value()));
}
// The real value, rounded to single precision, into a 32-bit field.
template <const PilotField& field>
void store_single(CompileState& state) {
    state.record.set(field, float_bits(static_cast<float>(state.reader.real_value())));
}
// A one-bit flag set; the line's value is ignored.
template <const PilotField& field>
void set_flag(CompileState& state) {
    state.record.set(field, 1);
}
template <int slot>
void quote(CompileState& state) {
    state.record.set_quote(slot, state.value_text());
}

void no_movement(CompileState& state);
void secret(CompileState& state);
void required_enemy(CompileState& state);
void name(CompileState& state);
void offense_addition(CompileState& state);
void defense_addition(CompileState& state);
void offense(CompileState& state);
void defense(CompileState& state);
void money(CompileState& state);
void robot(CompileState& state);

}  // namespace pilot_keywords

// Tournament keywords: they set what the tournament as a whole holds.
namespace tournament_keywords {

void enemy(CompileState& state);
// At the end of the script: the summary line and block of the enemy still open.
void finish_enemies(CompileState& state);
void tournament_number(CompileState& state);
void enemy_pics(CompileState& state);
void ending_robot(CompileState& state);
void difficulty_multiplier(CompileState& state);
void language(CompileState& state);
void page(CompileState& state, int page);
void all_page(CompileState& state, int page);
template <int number>
void page_line(CompileState& state) {
    page(state, number);
}
template <int number>
void all_page_line(CompileState& state) {
    all_page(state, number);
}
void tournament_pic(CompileState& state);
void tournament_end(CompileState& state);
void winnings_multiplier(CompileState& state);
void assumed_initial_value(CompileState& state);
void registration_fee(CompileState& state);
void tournament_name(CompileState& state);
void money_upgrade(CompileState& state);
void money_downgrade_per_rank(CompileState& state);

// The description block, handled before the keywords: "END DESCRIPTION", the
// capture of a line in description mode, then "BEGIN DESCRIPTION".
void description_line(CompileState& state);

}  // namespace tournament_keywords

}  // namespace corvanta::enemies
