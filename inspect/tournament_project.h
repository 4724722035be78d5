// The tournament script, pictures and language file that rebuild a tournament file.
//
// Every setting is written by the keyword that sets it; a field that takes more
// than one line (a text that keeps bytes of an earlier, longer text behind its
// zero, a page that a "PAGE10" line also fills) gets its lines in an order that
// leaves each side effect overwritten. The enemies' lines are checked by running
// them through the compiler's own keyword handlers on a record in the state the
// compiler starts each enemy from.
#pragma once

#include <optional>
#include <string>

#include "inspect/decoded.h"
#include "inspect/project.h"

namespace corvanta::inspect {

inline constexpr const char* tournament_script_name = "tournament.txt";

struct TournamentProjectOptions {
    std::string output_name = "OUTPUT";  // the rebuilt file's name, for the rebuild line
    // A language file whose robot names (texts 32 to 42) the "ROBOT" lines use; it
    // joins the project as english.dat. Without one the project gets an english.dat
    // with placeholder names.
    std::optional<std::string> language_file;
    PictureFormat picture_format = PictureFormat::png;
};

// Throws FatalError when the language file cannot be read.
Project tournament_project(const DecodedTournament& file, const TournamentProjectOptions& options);

}  // namespace corvanta::inspect
