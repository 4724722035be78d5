// The keywords of a tournament script. A line runs the handler of every keyword
// that begins it, in table order (common/keyword_dispatch.h), so a line such as
// "PAGE10=..." runs both the "PAGE1" and the "PAGE10" handler.
#pragma once

#include <array>
#include <span>
#include <string_view>

#include "common/bytes.h"
#include "common/keyword_dispatch.h"
#include "common/keyword_values.h"
#include "enemies/compiler.h"
#include "enemies/pilot_record.h"
#include "enemies/tournament_file.h"

namespace corvanta::enemies {

using KeywordHandler = void (*)(CompileState& state);

// What a keyword reads from its line (shared with the photo compiler).
using ValueKind = corvanta::ValueKind;

struct Keyword {
    std::string_view text;
    KeywordHandler handler;
    ValueKind value = ValueKind::none;
    const PilotField* field = nullptr;  // the record field the keyword stores into, if any
    std::string_view sets = {};         // what the keyword sets, in a short phrase
    // Integers: the values taken when they are not simply what the field holds
    // (numbers kept outside the record, a narrower range, a stored bias).
    const IntegerLimits* limits = nullptr;
    // Text: the most characters kept (0: any length).
    std::size_t max_chars = 0;
    // Word: the words the value may begin with.
    std::span<const std::string_view> words = {};
    // Page lines: the page they fill (0: no page line), and whether of every
    // ending robot or of the current one.
    int page = 0;
    bool every_set = false;
};

// The rows in dispatch order (keyword_table.cc).
extern const std::span<const Keyword> keyword_table;
// Finds the rows a line runs.
const KeywordDispatch<Keyword>& keyword_dispatch();

// The integers a row takes: its own limits, else what its field holds, else a
// signed 32-bit number.
constexpr IntegerLimits integer_limits(const Keyword& keyword) {
    if (keyword.limits) return *keyword.limits;
    if (keyword.field) return limits_of_width(keyword.field->width, keyword.field->is_signed);
    return int32_limits;
}

// The words after "LANGUAGE", indexed by the language number they select.
inline constexpr std::array<std::string_view, 3> language_words{"ENGLISH", "GERMAN", "FRENCH"};
// The word after "ROBOT" that asks for a random robot; any other value names one.
inline constexpr std::string_view random_robot_word = "RANDOM";
inline constexpr std::array<std::string_view, 1> robot_words{random_robot_word};
// Robots 0 to 10 are named by language texts 32 to 42; the robot field holds -1
// for a random robot.
inline constexpr int robot_name_text = 32;
inline constexpr int robot_count = 11;
inline constexpr int random_robot = -1;

// The robot a "ROBOT" value selects, both in capitals: RANDOM when the value
// begins with that word, else the first robot whose name (`name_of(robot)`, in
// capitals) begins the value. A value that begins with no name selects nothing
// and the field gets robot 0.
struct RobotChoice {
    bool found = false;
    int robot = 0;           // 0 to 10, or random_robot
    std::string_view taken;  // the word or name that begins the value
};
template <typename NameOf>
RobotChoice choose_robot(std::string_view value, NameOf&& name_of) {
    if (keyword_matches(value, random_robot_word)) return {true, random_robot, random_robot_word};
    for (int robot = 0; robot < robot_count; ++robot) {
        const std::string_view name = name_of(robot);
        if (keyword_matches(value, name)) return {true, robot, name};
    }
    return {};
}

// The shortest keyword that fills each quote slot a script can reach ("ENGLISH
// QUOTE" fills slot 0 as well).
inline constexpr std::array<std::string_view, 3> quote_keywords{"QUOTE", "GERMAN QUOTE", "FRENCH QUOTE"};

// Enemy numbers run 0, 1, 2, ... up to the last block the offset table can place.
inline constexpr IntegerLimits enemy_number_limits{0, max_enemy_number, 16, true};
// Ending robots select one of the page sets.
inline constexpr IntegerLimits ending_robot_limits{0, page_sets - 1, 16, true};
// Additions are 16-bit numbers added to a signed 16-bit field.
inline constexpr IntegerLimits addition_limits = int16_limits;
// The field holds the enemy number plus one, so that 0 means "none" (-1).
inline constexpr IntegerLimits required_enemy_limits = limits_of_width(8, false, 1);

// The keywords handled before the table: the description block.
inline constexpr std::string_view begin_description = "BEGIN DESCRIPTION";
inline constexpr std::string_view end_description = "END DESCRIPTION";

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
// The diagnostic for a description block that was not closed where it should have
// been: `closing_line` is the editor line of the "END DESCRIPTION" that closed it
// after all, 0 when the script ended inside it.
void report_unclosed_description(CompileState& state, int closing_line);

}  // namespace tournament_keywords

}  // namespace corvanta::enemies
