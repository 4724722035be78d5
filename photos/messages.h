// The classic texts of `photos` on standard output: kept byte for byte as
// modders know them from the original tool, including the tournament compiler's
// "enemy save file" in the output-file message and the missing line ends. Tests
// assert them. What is new goes to standard error instead.
#pragma once

#include <string_view>

namespace corvanta::photos::messages {

// Fewer than two files on the command line; also the start of --help.
inline constexpr std::string_view usage =
    "Corvanta  Pilot photograph compiler V1.0\n"
    "Written for version 1.0 of Corvanta\n"
    "\n"
    "Usage:  CVA_PICS <SCRIPT FILE> <OUTPUT FILE>\n"
    "\n";

inline constexpr std::string_view cannot_create_output = "Error creating enemy save file\n";
inline constexpr std::string_view script_not_found = "Script file not found.";
// A photo record cannot be allocated (no line end).
inline constexpr std::string_view cannot_create_photo = "ERROR CREATING PHOTO";
// A picture object cannot be allocated; also what a run prints when memory runs
// out anywhere else.
inline constexpr std::string_view out_of_memory = "Ran out of memory.\n";

}  // namespace corvanta::photos::messages
