#include <string>

#include "common/base_directory.h"
#include "common/error.h"
#include "common/pcx.h"
#include "common/script_reader.h"
#include "enemies/keywords.h"
#include "enemies/valuation.h"

namespace corvanta::enemies::tournament_keywords {

namespace {

constexpr std::uint8_t english = 0;
constexpr std::uint8_t german = 1;
constexpr std::uint8_t french = 2;
constexpr int max_ending_robot = page_sets - 1;
// A description holds at most this many captured bytes (line feeds included), so
// that the zero that ends it always fits its buffer.
constexpr int description_capacity = static_cast<int>(description_bytes) - 1;
constexpr char line_feed = '\n';

// Closes the enemy being read: its robot value, its summary line, then its block
// in the file.
void write_current_enemy(CompileState& state) {
    store_robot_value(state.record);
    state.console.print(pilot_summary_line(state.record, state.enemy_count, state.robot_text));
    write_enemy_block(state.output, state.record, state.current_enemy);
}

void capture_description_line(CompileState& state) {
    Tournament& tournament = *state.tournament;
    auto& buffer = tournament.descriptions[tournament.current_language];
    std::string_view text = state.reader.line();
    const int room = description_capacity - tournament.description_position;
    if (static_cast<int>(text.size()) + 1 > room) {
        // Keep what fits together with the line's line feed.
        const int kept = room > 0 ? room - 1 : 0;
        state.warn_text_cut(kept);
        if (room <= 0) return;
        text = text.substr(0, static_cast<std::size_t>(kept));
    }
    const auto position = static_cast<std::size_t>(tournament.description_position);
    std::copy(text.begin(), text.end(), buffer.begin() + static_cast<std::ptrdiff_t>(position));
    tournament.description_position = static_cast<std::int16_t>(position + text.size() + 1);
    buffer[position + text.size()] = line_feed;
}

}  // namespace

void description_line(CompileState& state) {
    Tournament& tournament = *state.tournament;
    const std::string& line = state.reader.line();
    if (keyword_matches(line, "END DESCRIPTION")) {
        state.recognised = true;
        tournament.description_mode = false;
        // The line feed after the last captured line becomes the end of the text.
        if (tournament.description_position > 0) {
            tournament.descriptions[tournament.current_language][static_cast<std::size_t>(
                tournament.description_position - 1)] = 0;
        }
    }
    if (tournament.description_mode) {
        state.recognised = true;
        capture_description_line(state);
    }
    if (keyword_matches(line, "BEGIN DESCRIPTION")) {
        state.recognised = true;
        tournament.description_mode = true;
    }
}

void enemy(CompileState& state) {
    if (state.no_enemies) {
        state.stop_reading = true;
        return;
    }
    const std::int32_t number = state.reader.integer_value();
    if (number != state.current_enemy + 1 || number > max_enemy_number) {
        fail(format("ERROR:   Enemy number %i out of order in line %i\n", static_cast<int>(number),
                    state.reader.line_number()));
    }
    if (state.current_enemy != -1) {
        write_current_enemy(state);
        state.record.release();
        state.record.reset();
    }
    state.current_enemy = static_cast<std::int16_t>(number);
    if (state.current_enemy > state.enemy_count) state.enemy_count = state.current_enemy;
}

void finish_enemies(CompileState& state) {
    if (state.current_enemy != -1) write_current_enemy(state);
}

void tournament_number(CompileState& state) { state.tournament->number = state.reader.integer_value(); }

void enemy_pics(CompileState& state) {
    const std::string text = state.value_text();
    copy_text(state.tournament->enemy_pics, state.fit_text(text, enemy_pics_bytes - 1));
}

void ending_robot(CompileState& state) {
    state.tournament->ending_robot = static_cast<std::int16_t>(state.reader.integer_value());
}

void difficulty_multiplier(CompileState&) {
    // Accepted for the game's scripts; nothing of it reaches the file.
}

void language(CompileState& state) {
    Tournament& tournament = *state.tournament;
    const std::string text = state.value_text();
    tournament.description_position = 0;
    if (keyword_matches(text, "ENGLISH")) tournament.current_language = english;
    if (keyword_matches(text, "FRENCH")) tournament.current_language = french;
    if (keyword_matches(text, "GERMAN")) tournament.current_language = german;
}

void page(CompileState& state, int page) {
    Tournament& tournament = *state.tournament;
    if (tournament.ending_robot < 0 || tournament.ending_robot > max_ending_robot) {
        fail(format("ERROR:   Ending robot %i out of range in line %i\n", static_cast<int>(tournament.ending_robot),
                    state.reader.line_number()));
    }
    tournament.page_text(tournament.current_language, tournament.ending_robot, page) = state.value_text();
}

void all_page(CompileState& state, int page) {
    Tournament& tournament = *state.tournament;
    const std::string text = state.value_text();
    for (int page_set = 0; page_set < page_sets; ++page_set) {
        tournament.page_text(tournament.current_language, page_set, page) = text;
    }
}

void tournament_pic(CompileState& state) {
    Tournament& tournament = *state.tournament;
    const std::string path = state.value_text();
    if (!load_pcx(resolve_against(state.base_directory, path), state.canvas.get(), &tournament.palette)) {
        state.warn(format("WARNING:  Picture file %s not found in line %i \n", path.c_str(),
                          state.reader.line_number()));
    }
    tournament.pictures[tournament.current_language].cut(*state.canvas, 0, 0, canvas_width, canvas_height, path);
}

void tournament_end(CompileState& state) {
    const std::string text = state.value_text();
    copy_text(state.tournament->end_text, state.fit_text(text, end_text_bytes - 1));
}

void winnings_multiplier(CompileState& state) {
    state.tournament->winnings_multiplier = static_cast<float>(state.reader.real_value());
}

void assumed_initial_value(CompileState& state) {
    state.tournament->assumed_initial_value = state.reader.integer_value();
}

void registration_fee(CompileState& state) { state.tournament->registration_fee = state.reader.integer_value(); }

void tournament_name(CompileState& state) {
    Tournament& tournament = *state.tournament;
    const std::string text = state.value_text();
    copy_text(tournament.names[tournament.current_language], state.fit_text(text, tournament_name_bytes - 1));
}

void money_upgrade(CompileState& state) { state.tournament->money_upgrade = state.reader.integer_value(); }

void money_downgrade_per_rank(CompileState& state) {
    state.tournament->money_downgrade_per_rank = state.reader.integer_value();
}

}  // namespace corvanta::enemies::tournament_keywords
