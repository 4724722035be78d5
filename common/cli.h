// The frame every program's main shares: the command line read with getopt_long
// (GNU conventions: "--opt VALUE" or "--opt=VALUE", unique abbreviations, "--"
// ends the options), --help and --version, and the one place where a run's
// failure becomes its messages and exit status: a FatalError, or memory running
// out anywhere in the run.
#pragma once

#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "common/console.h"
#include "common/diagnostics.h"

namespace corvanta {

// One option of a program besides -C DIR (--directory DIR), --help and --version,
// which every program has.
struct OptionSpec {
    std::string_view name;        // without the leading "--"
    std::string_view value_name;  // empty: the option takes no value
    std::string_view help;        // its line in --help
};

// The arguments as the option parser read them.
class CommandLine {
public:
    bool has(std::string_view option) const;
    // The value given with the option's last use; none when it was not given.
    std::optional<std::string> value(std::string_view option) const;
    // The values of every use, in the order given.
    std::vector<std::string> values(std::string_view option) const;
    // The other arguments in the order given (all those after "--" among them).
    const std::vector<std::string>& operands() const { return operands_; }

    void add_option(std::string name, std::string value) { options_.emplace_back(std::move(name), std::move(value)); }
    void add_operand(std::string operand) { operands_.push_back(std::move(operand)); }

private:
    std::vector<std::pair<std::string, std::string>> options_;  // name and value, in the order given
    std::vector<std::string> operands_;
};

// A program's run after its options were read: prints through the console and
// returns its exit status or throws FatalError.
using ProgramMain = std::function<int(const CommandLine& command_line, Console& console)>;

struct Program {
    std::string_view name;                // "PROGRAM" of diagnostics, and --version
    std::string_view usage;               // the classic usage text, first part of --help
    std::span<const OptionSpec> options;  // listed by --help in this order
    // Printed by --help after the options; made when asked for, so that a run
    // allocates nothing before it starts.
    std::string (*help_notes)();  // none: nothing more
    std::string_view out_of_memory;       // standard output when memory runs out
    ProgramMain main;
};

// Reads the options (a bad one: two lines on standard error and exit_usage),
// answers --help and --version, changes to the directories -C names (one that
// cannot be entered: one line on standard error and exit_usage), runs the
// program, and turns a FatalError or an allocation failure into its messages and
// status. The working directory is back as it was when it returns.
int run_program(const Program& program, const std::vector<std::string>& args, Console& console);

// What main does: opens the null device for any of descriptors 0, 1 and 2 that
// is closed, ignores SIGPIPE and SIGXFSZ (a write that fails is reported, the
// program is not ended by them), lets SIGINT, SIGTERM and SIGHUP remove the
// run's temporary files (common/temporary_files.h), keeps a little memory back
// from the start so that running out of memory is still reported, and runs the
// program on argv with standard output and error. A write to standard output
// that failed gives "PROGRAM: error: cannot write standard output: REASON" and
// turns a successful run's status into exit_failure (so does a failed write to
// standard error, which cannot say so); the files the run wrote stay written.
int program_main(const Program& program, int argc, char** argv);

// A command line the program cannot use: run_program prints "PROGRAM: error:
// TEXT" and a hint to try --help on standard error and returns exit_usage.
[[noreturn]] void fail_usage(std::string text);

// --strict: ends a run that drew any warning (classic or new) before it writes
// `output_path`, with "PROGRAM: error: ..." on standard error and exit_failure.
void fail_if_warned(const Diagnostics& diagnostics, std::string_view output_path);

// The option list of --help, one line per option.
std::string option_list(const Program& program);

// For tests: runs a program in-process and returns its status and what it printed.
struct ProgramResult {
    int status = 0;
    std::string output;  // standard output
    std::string errors;  // standard error
};
ProgramResult run_captured(const Program& program, const std::vector<std::string>& args);

}  // namespace corvanta
