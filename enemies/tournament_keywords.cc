/*
 * Handlers for the tournament-wide keywords. Each reads the current line's value through
 * state.reader and stores it in state.tournament, the pilot record or the output. ENEMY closes the
 * previous enemy by storing its robot value, reporting side effects, printing its summary and
 * writing its block. It then restarts the record from starting_record; finish_enemies closes the
 * last enemy. Description lines between BEGIN and END DESCRIPTION are appended to the current
 * language's buffer at a position that LANGUAGE resets. Page and picture lines act on the
 * language, and for pages the ending robot, that earlier lines selected.
 */
#include <cerrno>
#include <string>

#include "common/base_directory.h"
#include "common/error.h"
#include "common/picture.h"
#include "common/picture_colours.h"
#include "common/picture_problem.h"
#include "common/script_reader.h"
#include "enemies/keywords.h"
#include "enemies/valuation.h"

namespace corvanta::enemies::tournament_keywords {

namespace {

constexpr std::uint8_t english = 0;
constexpr std::uint8_t german = 1;
constexpr std::uint8_t french = 2;
static_assert(language_words[english] == "ENGLISH" && language_words[german] == "GERMAN" &&
              language_words[french] == "FRENCH");
// Ending robots run from 0 to 10, one per page set.
constexpr int max_ending_robot = page_sets - 1;
// A description holds at most this many captured bytes (line feeds included), so
// that the zero that ends it always fits its buffer.
constexpr int description_capacity = static_cast<int>(description_bytes) - 1;
constexpr char line_feed = '\n';

// Closes the enemy being read: its robot value, its summary line, then its block
// in the file.
void write_current_enemy(CompileState& state) {
    // The robot value goes into the record before the summary and the block, so both carry it.
    // Side-effect notes are told before the block is written.
    store_robot_value(state.record);
    state.side_effects.record_written(state.diagnostics, state.current_enemy);
    state.console.print(pilot_summary_line(state.record, state.enemy_count, state.robot_text));
    write_enemy_block(state.output, state.record, state.current_enemy);
}

void capture_description_line(CompileState& state) {
    Tournament& tournament = *state.tournament;
    auto& buffer = tournament.descriptions[tournament.current_language];
    std::string_view text = state.reader.line();
    // Example: with capacity 1999 and position 1990, room is 9. A 12-character line needs 13, so 8
    // characters are kept and its line feed lands at 1998. Position becomes 1999, so the next line
    // finds room 0: it is warned, counted as cut and stores nothing.
    const int room = description_capacity - tournament.description_position;
    if (static_cast<int>(text.size()) + 1 > room) {
        // Keep what fits together with the line's line feed.
        const int kept = room > 0 ? room - 1 : 0;
        state.warn_text_cut(kept);
        ++state.description.cut;
        if (room <= 0) return;
        text = text.substr(0, static_cast<std::size_t>(kept));
    }
    const auto position = static_cast<std::size_t>(tournament.description_position);
    std::copy(text.begin(), text.end(), buffer.begin() + static_cast<std::ptrdiff_t>(position));
    // The position counts the line feed, so the next line starts after it.
    tournament.description_position = static_cast<std::int16_t>(position + text.size() + 1);
    buffer[position + text.size()] = line_feed;
}

// The name of a language slot that scripts can select.
std::string language_name(int language) {
    // Slots beyond the known words are named by number, for example "language 7".
    return language < static_cast<int>(language_words.size()) ? std::string(language_words[language])
                                                               : "language " + std::to_string(language);
}

}  // namespace

void report_unclosed_description(CompileState& state, int closing_line) {
    const DescriptionBlock& block = state.description;
    std::string text;
    // A closing line of 0 means the script ended inside the description.
    if (closing_line == 0) {
        text = "description never closed: it swallowed the remaining " + std::to_string(block.captured) +
               " lines of the script as text, keywords included";
    } else {
        text = "description not closed before the BEGIN DESCRIPTION in line " +
               std::to_string(block.second_begin_line) + ": it swallowed " + std::to_string(block.captured) +
               " lines up to the END DESCRIPTION in line " + std::to_string(closing_line) +
               " as text, keywords included";
    }
    if (block.cut > 0) text += " (" + std::to_string(block.cut) + " of them did not fit and were cut)";
    text += closing_line == 0 ? "; add END DESCRIPTION after its last line"
                              : "; add END DESCRIPTION before line " + std::to_string(block.second_begin_line);
    state.diagnostics.warning(block.begin_line, text);
}

void description_line(CompileState& state) {
    Tournament& tournament = *state.tournament;
    const std::string_view line = state.reader.line();
    // END DESCRIPTION is checked first and clears the mode, so the END line itself is never
    // captured.
    if (keyword_matches(line, end_description)) {
        state.recognised = true;
        // A block that met a second "BEGIN DESCRIPTION" lost its own end line.
        if (tournament.description_mode && state.description.second_begin_line != 0) {
            report_unclosed_description(state, state.reader.editor_line());
        }
        tournament.description_mode = false;
        // The line feed after the last captured line becomes the end of the text.
        if (tournament.description_position > 0) {
            // Example: after "Hello" the position is 6, and byte 5, its line feed, becomes the
            // zero.
            tournament.descriptions[tournament.current_language][static_cast<std::size_t>(
                tournament.description_position - 1)] = 0;
        }
    }
    const bool begins = keyword_matches(line, begin_description);
    // Inside a block, a BEGIN DESCRIPTION line is captured as text. Only the first such line is
    // remembered for the report.
    if (tournament.description_mode) {
        state.recognised = true;
        capture_description_line(state);
        ++state.description.captured;
        if (begins && state.description.second_begin_line == 0) {
            state.description.second_begin_line = state.reader.editor_line();
        }
    } else if (begins) {
        // A new block resets the counters but not description_position, which only LANGUAGE
        // resets.
        state.description = DescriptionBlock{state.reader.editor_line()};
    }
    if (begins) {
        state.recognised = true;
        tournament.description_mode = true;
    }
}

void enemy(CompileState& state) {
    // With no_enemies set, reading stops at the first ENEMY line.
    if (state.no_enemies) {
        state.stop_reading = true;
        return;
    }
    const std::int32_t number = state.reader.integer_value();
    // Numbers must follow 0, 1, 2, ... without gaps and stay at or below 198, since block n also
    // uses slot n + 1. For example, after enemy 4 only ENEMY=5 is accepted.
    if (number != state.current_enemy + 1 || number > max_enemy_number) {
        const int expected = state.current_enemy + 1;
        const std::string shown = shown_value("ENEMY=", state.value_text());
        const std::string detail =
            expected > max_enemy_number
                ? shown + ": a tournament holds at most " + std::to_string(max_enemy_number + 1) +
                      " enemies, numbered 0 to " + std::to_string(max_enemy_number)
                : shown + ": expected enemy number " + std::to_string(expected) +
                      " (enemies are numbered 0, 1, 2, ... in script order)";
        fail(format("ERROR:   Enemy number %i out of order in line %i\n", static_cast<int>(number),
                    state.reader.line_number()),
             state.error_line(detail));
    }
    // At -1 no enemy is open yet. ENEMY=0 keeps the constructed record that earlier lines filled,
    // and writes nothing.
    if (state.current_enemy != -1) {
        write_current_enemy(state);
        state.record = starting_record(number);
    }
    state.current_enemy = static_cast<std::int16_t>(number);
    // enemy_count ends as the highest enemy number read.
    if (state.current_enemy > state.enemy_count) state.enemy_count = state.current_enemy;
}

void finish_enemies(CompileState& state) {
    // The last enemy has no following ENEMY line to close it, so it is closed here.
    if (state.current_enemy != -1) write_current_enemy(state);
}

void tournament_number(CompileState& state) { state.tournament->number = state.reader.integer_value(); }

void enemy_pics(CompileState& state) {
    const std::string text = state.value_text();
    // The name is cut to 15 characters so its zero fits the 16-byte buffer.
    copy_text(state.tournament->enemy_pics, state.fit_text(text, enemy_pics_bytes - 1));
}

void ending_robot(CompileState& state) {
    // The value is not range-checked here; a PAGE line checks it when it uses it.
    state.tournament->ending_robot = static_cast<std::int16_t>(state.reader.integer_value());
}

void difficulty_multiplier(CompileState&) {
    // Accepted for the game's scripts; nothing of it reaches the file.
}

void language(CompileState& state) {
    Tournament& tournament = *state.tournament;
    const std::string text = state.value_text();
    // The description restarts even when the value names no language.
    tournament.description_position = 0;
    const auto before = tournament.current_language;
    bool known = false;
    // The language changes only on a match; with no match it keeps its earlier value.
    for (const std::uint8_t language : {english, french, german}) {
        if (!keyword_matches(text, language_words[language])) continue;
        tournament.current_language = language;
        known = true;
    }
    // Only a line that has a value is warned here.
    if (!known && state.reader.line_sets_value()) {
        state.warn_line(shown_value("LANGUAGE", text) + " names no language: the language stays " +
                        language_name(before) + "; use ENGLISH, GERMAN or FRENCH, in capitals");
    }
}

void page(CompileState& state, int page) {
    Tournament& tournament = *state.tournament;
    // An ending robot outside 0 to 10 would index a page set that does not exist, so the run
    // stops.
    if (tournament.ending_robot < 0 || tournament.ending_robot > max_ending_robot) {
        fail(format("ERROR:   Ending robot %i out of range in line %i\n", static_cast<int>(tournament.ending_robot),
                    state.reader.line_number()),
             state.error_line("PAGE" + std::to_string(page) + " needs an ending robot from 0 to " +
                              std::to_string(max_ending_robot) + ", but ENDING ROBOT is " +
                              std::to_string(tournament.ending_robot)));
    }
    // Example: language 2, set 3, page 4 is entry 2 × 110 + 3 × 10 + 3 = 253.
    tournament.page_text(tournament.current_language, tournament.ending_robot, page) = state.value_text();
}

void all_page(CompileState& state, int page) {
    Tournament& tournament = *state.tournament;
    const std::string text = state.value_text();
    for (int page_set = 0; page_set < page_sets; ++page_set) {
        // All 11 sets are filled regardless of ENDING ROBOT, so no range check is needed.
        tournament.page_text(tournament.current_language, page_set, page) = text;
    }
}

void tournament_pic(CompileState& state) {
    Tournament& tournament = *state.tournament;
    const std::string path = state.value_text();
    const std::string resolved_path = resolve_against(state.base_directory, path);
    // The load draws into the shared canvas and the tournament palette, which the steps below
    // read.
    PictureLoad load = load_picture(resolved_path, state.canvas.get(), &tournament.palette);
    if (load.cannot_open()) {
        state.warn(format("WARNING:  Picture file %s not found in line %i \n", path.c_str(),
                          state.reader.line_number()));
    }
    // A line without "=" already drew its own diagnostic; a picture that cannot
    // be opened drew the classic warning, which this line explains.
    if (!load.ok() && state.reader.line_sets_value()) {
        const std::string problem = picture_problem(
            load, path, "the " + language_name(tournament.current_language) + " tournament picture is left empty");
        if (load.cannot_open()) {
            state.diagnostics.classic_warning_detail(state.reader.editor_line(), problem);
        } else {
            state.warn_line(problem);
        }
    }
    // The preview's source picture is taken before the true-colour pixels are.
    if (state.previews) {
        state.previews->picture_loaded(tournament.current_language, load, *state.canvas, tournament.palette);
    }
    // A true-colour picture's sprite is cut when the script has ended (the canvas
    // is clear until then).
    state.pictures.loaded(tournament.current_language, load, state.reader.editor_line(), path);
    // The whole canvas is cut on each line, so the language's sprite is replaced by the latest
    // picture line.
    tournament.pictures[tournament.current_language].cut(*state.canvas, 0, 0, canvas_width, canvas_height, path);
    const bool read = picture_was_read(load);
    state.picture_colours.picture_line(state.diagnostics, state.reader.editor_line(), tournament.current_language,
                                       language_name(tournament.current_language), path, read,
                                       read ? picture_size(load) : std::nullopt, *state.canvas,
                                       tournament.palette);
}

void tournament_end(CompileState& state) {
    const std::string text = state.value_text();
    copy_text(state.tournament->end_text, state.fit_text(text, end_text_bytes - 1));
}

void winnings_multiplier(CompileState& state) {
    // The real value is narrowed to single precision, the form the header stores.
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

// Like money_upgrade, this value is only kept in the tournament; finish_tournament_file writes
// neither.
void money_downgrade_per_rank(CompileState& state) {
    state.tournament->money_downgrade_per_rank = state.reader.integer_value();
}

}  // namespace corvanta::enemies::tournament_keywords
