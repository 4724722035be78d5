// The inspect program: looks into a TournamentFile, PhotoFile or language file and
// shows what it holds (a summary, JSON, its pictures), or turns it back into a
// project that rebuilds it (--decompile).
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "common/cli.h"
#include "common/console.h"
#include "inspect/decoded.h"

namespace corvanta::inspect {

// The program for run_program: its options, help and main.
extern const Program program;

// Runs the program on its arguments (without the program name); returns the exit
// status.
int run(const std::vector<std::string>& args, Console& console);

// The file's type: `forced` when given, else the one detect_file_type finds,
// else the one guess_file_type names (a damaged file of that type). Throws
// FatalError ("inspect: error: ...") naming `path` when none fits.
FileType resolve_file_type(std::span<const std::uint8_t> file, std::optional<FileType> forced, const std::string& path);

}  // namespace corvanta::inspect
