// The classic texts of `enemies` on standard output: kept byte for byte as
// modders know them from the original tool, odd spellings ("OPPENING"), spacing
// and missing line ends included. Tests assert them. What is new goes to
// standard error through Diagnostics instead.
#pragma once

#include <string_view>

namespace corvanta::enemies::messages {

// Fewer than two files on the command line; also the start of --help.
inline constexpr std::string_view usage =
    "Corvanta  Tournament compiler V1.0\nWritten for version 1.0 of Corvanta\n\n"
    "Usage:  ENEMIES <SCRIPT FILE> <OUTPUT FILE> [NO_ENEMIES]\n\n";

inline constexpr std::string_view cannot_create_output = "Error creating enemy save file\n";
inline constexpr std::string_view script_not_found = "Script file not found.";
// Memory runs out anywhere in the run.
inline constexpr std::string_view out_of_memory = "ERROR:   OUT OF MEMORY\n";
// printf format; %s is the language file's name as the run was given it.
inline constexpr const char* cannot_open_language_file = "ERROR OPPENING FILE %s";

}  // namespace corvanta::enemies::messages
