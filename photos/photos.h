#pragma once

#include <string>
#include <vector>

#include "common/cli.h"
#include "common/console.h"

namespace corvanta::photos {

// The program as run_program runs it: its options, classic texts and compile.
extern const Program program;

// The whole program on its arguments (without the program name): returns the exit
// status; every failure has been printed.
int run(const std::vector<std::string>& args, Console& console);

}  // namespace corvanta::photos
