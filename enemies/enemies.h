#pragma once

#include <string>
#include <vector>

#include "common/cli.h"
#include "common/console.h"
#include "enemies/language_file.h"

namespace corvanta::enemies {

// What a run takes from its surroundings rather than its arguments.
struct RunSettings {
    std::string language_file = default_language_file;  // the robot names
};

// The program as run_program runs it: its options, classic texts and compile.
extern const Program program;

// The whole program on its arguments (without the program name): returns the exit
// status; every failure has been printed.
int run(const std::vector<std::string>& args, Console& console);

// run with explicit settings (tests run in-process without changing directory).
int run_with_settings(const std::vector<std::string>& args, Console& console, const RunSettings& settings);

}  // namespace corvanta::enemies
