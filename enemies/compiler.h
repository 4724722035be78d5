// The tournament compiler's run: the state it keeps while it reads a script, the
// line loop, and the sequence of enemies.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "common/canvas.h"
#include "common/console.h"
#include "common/diagnostics.h"
#include "common/output_image.h"
#include "common/script_reader.h"
#include "enemies/language_file.h"
#include "enemies/picture_colours.h"
#include "enemies/pilot_record.h"
#include "enemies/side_effects.h"
#include "enemies/tournament_file.h"
#include "enemies/preview.h"
#include "enemies/tournament_pictures.h"

namespace corvanta::enemies {

struct CompileOptions {
    std::string script_path;
    // The script itself, read in place of script_path when set (fuzzing, tests).
    std::optional<std::string> script_text;
    // Stop reading at the first "ENEMY=" line: the file gets the tournament alone.
    bool no_enemies = false;
    // Where the robot names are read from.
    std::string language_file = default_language_file;
    // Relative picture paths and a relative language file are taken from this
    // directory (empty: the working directory).
    std::string base_directory;
    // Floyd-Steinberg dithering when true-colour pictures are reduced.
    bool dither = true;
    // --preview: filled with the tournament pictures' previews when given.
    TournamentPreviews* previews = nullptr;
};

// The description block being read, for what is said when it is never closed.
struct DescriptionBlock {
    int begin_line = 0;         // editor line of its "BEGIN DESCRIPTION"
    int captured = 0;           // lines taken in as text
    int cut = 0;                // of them, lines cut short or dropped for want of room
    int second_begin_line = 0;  // a "BEGIN DESCRIPTION" met inside it (0: none)
};

// Everything a run keeps; the keyword handlers work on it.
struct CompileState {
    CompileState(const CompileOptions& options, Diagnostics& diagnostics);
    CompileState(const CompileState&) = delete;
    CompileState& operator=(const CompileState&) = delete;

    Diagnostics& diagnostics;
    Console& console;
    const KeywordDispatch<Keyword>& dispatch;
    ScriptReader reader;
    bool recognised = false;  // some handler took the current line
    bool no_enemies;
    bool stop_reading = false;
    std::string base_directory;  // relative file names are read from here (empty: working directory)

    std::int16_t current_enemy = -1;  // -1: no enemy yet
    std::int16_t enemy_count = 0;     // highest enemy number so far; one more after the script
    PilotRecord record;               // the enemy being filled
    std::uint16_t offense_addition = 0;
    std::uint16_t defense_addition = 0;
    std::string robot_text;  // the value of the last "ROBOT" line, in capitals
    DescriptionBlock description;
    SideEffects side_effects;

    // Every member of a Tournament has an initializer: default-initialising it sets
    // each field once, where value-initialising would first clear its 65 KB.
    std::unique_ptr<Tournament> tournament = std::make_unique_for_overwrite<Tournament>();
    std::unique_ptr<Canvas> canvas = std::make_unique_for_overwrite<Canvas>();  // each load clears it
    TournamentPictures pictures;  // their colours, settled when the script has ended
    TournamentPreviews* previews;  // null without --preview
    bool dither;
    TournamentColours picture_colours;
    LanguageFile language;
    OutputImage output;

    // The current line's value text.
    std::string value_text() const;
    // `text`, or its first `max_chars` characters with a warning when it is longer.
    std::string_view fit_text(std::string_view text, std::size_t max_chars);
    // The warning for a text of the current line that was cut to `kept` characters.
    void warn_text_cut(int kept);
    // A classic warning on standard output (counted for --strict).
    void warn(const std::string& message) { diagnostics.classic_warning(message); }
    // A diagnostic on standard error about the current line.
    void warn_line(std::string_view text) { diagnostics.warning(reader.editor_line(), text); }
    // The diagnostic line of a fatal error in the current line, for fail().
    std::string error_line(std::string_view text) const {
        return diagnostics.line_text(reader.editor_line(), "error", text);
    }
};

// Runs the handler of every keyword the current line begins with, in table
// order, as the compiler does for each line outside a description; returns the
// longest of those keywords (the one the user wrote), or null when none begins
// the line or a handler stopped the reading.
const Keyword* run_keywords(CompileState& state);

// Reads the script and builds the whole tournament file in memory. Throws
// FatalError for a script that cannot be opened and for every fatal condition.
OutputImage compile_tournament(const CompileOptions& options, Diagnostics& diagnostics);
// The same with diagnostics on `console`, naming the script as options give it.
OutputImage compile_tournament(const CompileOptions& options, Console& console);

}  // namespace corvanta::enemies
