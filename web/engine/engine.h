// The studio's engine: a whole run of one of the command-line programs, as the
// command line has it, in a scratch directory of its own that holds the files
// the caller gave. What the run printed, the diagnostics it drew and the files it
// made or changed come back; the scratch directory is removed afterwards.
#pragma once

#include <string>
#include <vector>

#include "enemies/valuation.h"

namespace corvanta::web {

// A file of a run: its name relative to the scratch directory ("/" between
// folders) and its bytes.
struct File {
    std::string name;
    std::string bytes;
};

// One line of standard error in the form the programs give their diagnostics:
// "FILE:LINE: SEVERITY: TEXT", or "PROGRAM: SEVERITY: TEXT" with no file and line 0.
struct Diagnostic {
    std::string file;
    int line = 0;
    std::string severity;
    std::string text;
};

struct RunResult {
    int status = 0;
    std::string output;  // standard output
    std::string errors;  // standard error
    std::vector<Diagnostic> diagnostics;
    // enemies: the summary line of each enemy, in the order printed.
    std::vector<enemies::PilotSummary> enemies;
    std::vector<File> files;  // made or changed by the run, sorted by name
};

// Runs `program` ("enemies", "photos", "inspect" or "make-language-file") with
// `args` in the scratch directory `scratch_path`, made anew holding only `files`.
// A name that is absolute, empty or climbs out with "..", or a file that cannot
// be placed, is refused: exit_usage and a "PROGRAM: error: ..." line, nothing
// run. An unknown program likewise.
RunResult run(const std::string& program, const std::vector<std::string>& args, const std::vector<File>& files,
              const std::string& scratch_path = "/project");

// The diagnostics among the lines of standard error of `program`.
std::vector<Diagnostic> parse_diagnostics(const std::string& program, const std::string& errors);

}  // namespace corvanta::web
