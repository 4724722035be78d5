/*
 * Passes the arguments after the program name, with a stdout console, to run_program running
 * inspect::run.
 */
#include <cstdio>
#include <string>
#include <vector>

#include "common/cli.h"
#include "inspect/inspect.h"

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    corvanta::Console console(stdout);
    return corvanta::run_program(corvanta::inspect::run, args, console);
}
