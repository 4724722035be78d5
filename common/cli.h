// The frame every program's main shares: run the program, and when it fails print
// the fatal message exactly as given and return its exit status.
#pragma once

#include <string>
#include <vector>

#include "common/console.h"

namespace corvanta {

// A program: takes its arguments (without the program name), prints through the
// console, returns its exit status or throws FatalError.
using ProgramMain = int (*)(const std::vector<std::string>& args, Console& console);

int run_program(ProgramMain program, const std::vector<std::string>& args, Console& console);

// For tests: runs a program in-process and returns its status and what it printed.
struct ProgramResult {
    int status = 0;
    std::string output;  // standard output
    std::string errors;  // standard error
};
ProgramResult run_captured(ProgramMain program, const std::vector<std::string>& args);

}  // namespace corvanta
