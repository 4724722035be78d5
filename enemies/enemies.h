#pragma once

#include <string>
#include <vector>

#include "common/console.h"
#include "enemies/language_file.h"

namespace corvanta::enemies {

// The whole program: arguments without the program name; returns the exit status
// or throws FatalError.
int run(const std::vector<std::string>& args, Console& console);

// What a run takes from its surroundings rather than its arguments.
struct RunSettings {
    std::string language_file = default_language_file;  // the robot names
};

// run with explicit settings (tests run in-process without changing directory).
int run_with_settings(const std::vector<std::string>& args, Console& console, const RunSettings& settings);

}  // namespace corvanta::enemies
