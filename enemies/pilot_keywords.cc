#include <array>
#include <span>
#include <string>
#include <vector>

#include "common/error.h"
#include "common/script_reader.h"
#include "enemies/keywords.h"

namespace corvanta::enemies::pilot_keywords {

namespace {

// All names of one lookup stay cached until the next ones are read.
static_assert(robot_count <= language_recent_slots + 1);

// Two's complement 32-bit arithmetic, as the game's fields hold it.
std::uint32_t bits(std::int32_t value) { return static_cast<std::uint32_t>(value); }

// A robot value that begins with no robot's name: robot 0 is stored.
void unknown_robot(CompileState& state, std::span<const std::string* const> names) {
    std::string text = shown_value("ROBOT", state.value_text()) + " names no robot; stored robot 0";
    if (!names.empty()) text += " (" + *names.front() + ")";
    std::vector<std::string_view> candidates;
    for (const std::string* name : names) candidates.push_back(*name);
    const std::string_view close = closest_keyword(line_head(state.robot_text), candidates);
    if (!close.empty()) text += "; did you mean " + std::string(close) + "?";
    text += " Robots:";
    for (const std::string* name : names) text += " " + *name + ",";
    if (!names.empty()) text.pop_back();
    text += " or " + std::string(random_robot_word);
    state.warn_line(text);
}

// A value that only begins with a robot's name ("Talonn", "Mantis-X") selects that
// robot: the user is told which, as they may have meant another.
void check_robot_taken(CompileState& state, const RobotChoice& choice) {
    if (trimmed(state.robot_text).size() <= choice.taken.size()) return;
    const std::string robot = choice.robot == random_robot ? "a random robot" : "robot " + std::to_string(choice.robot);
    state.warn_line(shown_value("ROBOT", state.value_text()) + " names no robot as such: taken as " +
                    std::string(choice.taken) + " (" + robot + "), which begins it");
}

}  // namespace

void no_movement(CompileState& state) { state.record.set(pilot_field::movement_flag, 0); }

void secret(CompileState& state) {
    state.record.set(pilot_field::secret_flag, 1);
    state.record.set(pilot_field::movement_flag, 0);
}

void required_enemy(CompileState& state) {
    // Stored as the enemy number plus one, so that 0 means "none".
    state.record.set(pilot_field::required_enemy, bits(state.reader.integer_value()) + 1);
}

void name(CompileState& state) {
    const std::string text = state.value_text();
    state.record.set_name(state.fit_text(text, pilot_field::name_max_chars));
}

void offense_addition(CompileState& state) {
    state.offense_addition = static_cast<std::uint16_t>(state.reader.integer_value());
}

void defense_addition(CompileState& state) {
    state.defense_addition = static_cast<std::uint16_t>(state.reader.integer_value());
}

void offense(CompileState& state) {
    state.record.set(pilot_field::offense, state.offense_addition + bits(state.reader.integer_value()));
}

void defense(CompileState& state) {
    state.record.set(pilot_field::defense, state.defense_addition + bits(state.reader.integer_value()));
}

void money(CompileState& state) {
    const Tournament& tournament = *state.tournament;
    // Before the first enemy the current enemy is -1, which adds the downgrade once.
    const std::uint32_t downgrade = bits(state.current_enemy) * bits(tournament.money_downgrade_per_rank);
    state.record.set(pilot_field::money,
                     bits(state.reader.integer_value()) + bits(tournament.money_upgrade) - downgrade);
}

void robot(CompileState& state) {
    std::string value = state.value_text();
    to_upper_in_place(value);
    state.robot_text = value;
    // The names tried, for the diagnostic. They stay in the cache meanwhile: it
    // never gives away any of the last eleven texts it handed out.
    std::array<const std::string*, robot_count> names{};
    std::size_t tried = 0;
    RobotChoice choice;
    try {
        choice = choose_robot(value, [&](int robot) -> std::string_view {
            std::string& robot_name = state.language.text(robot_name_text + robot);
            to_upper_in_place(robot_name);
            names[tried++] = &robot_name;
            return robot_name;
        });
    } catch (const LanguageLayoutError& error) {
        fail(error.message(),
             state.error_line(shown_value("ROBOT", state.value_text()) + ": cannot read the robot names from '" +
                              state.language.path() + "': " + error.reason() +
                              "; it is not a language file in the game's layout"),
             error.status());
    }
    state.record.set(pilot_field::robot, static_cast<std::uint32_t>(choice.robot));
    // A line without "=" already drew its own diagnostic.
    if (!state.reader.line_sets_value()) return;
    if (choice.found) {
        check_robot_taken(state, choice);
    } else {
        unknown_robot(state, std::span(names).first(tried));
    }
}

}  // namespace corvanta::enemies::pilot_keywords
