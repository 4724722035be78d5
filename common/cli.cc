#include "common/cli.h"

#include "common/error.h"

namespace corvanta {

int run_program(ProgramMain program, const std::vector<std::string>& args, Console& console) {
    int status;
    try {
        status = program(args, console);
    } catch (const FatalError& error) {
        console.print(error.message());
        console.print_error(error.detail());
        status = error.status();
    }
    console.flush();
    return status;
}

ProgramResult run_captured(ProgramMain program, const std::vector<std::string>& args) {
    ProgramResult result;
    Console console(result.output, result.errors);
    result.status = run_program(program, args, console);
    return result;
}

}  // namespace corvanta
