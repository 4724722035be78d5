// inspect --decompile: turns a decoded file back into a project (a script, its
// pictures and what else it needs) that the compilers rebuild byte for byte.
//
// The project is written into the directory, then compiled there in memory with
// the compilers' own code and compared with the file: "rebuild: identical" on
// standard output, or "rebuild: differs at N bytes, first at offset X (FIELD)".
// Whatever no script can express is named on standard error, one line each; the
// project is then the closest there is and the exit status is 1.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "common/console.h"
#include "inspect/decoded.h"
#include "inspect/project.h"

namespace corvanta::inspect {

struct DecompileOptions {
    std::string directory;                     // where the project is written
    std::optional<std::string> language_file;  // robot names for "ROBOT" lines
    // The decompiled file's name, used as the output of the rebuild command in the
    // script's first line (empty: OUTPUT).
    std::string output_name;
    // --force: write into a directory that is not empty (replacing the project's
    // own files only, and saying which were replaced).
    bool force = false;
    // --picture-format: the pictures as indexed PNG (the default) or PCX.
    PictureFormat picture_format = PictureFormat::png;
};

// Writes the project for `file` of type `type` into options.directory; returns the
// exit status or throws FatalError.
int decompile(std::span<const std::uint8_t> file, FileType type, const DecompileOptions& options, Console& console);

// Compiles the project in `directory` in memory, as the script's rebuild line
// does: the tournament compiler (with the "NO_ENEMIES" rule when `no_enemies`) or
// the photo compiler, picture names and english.dat taken from `directory`.
std::vector<std::uint8_t> rebuild_project(FileType type, const std::string& directory, const std::string& script,
                                          bool no_enemies);

}  // namespace corvanta::inspect
