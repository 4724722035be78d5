#include "common/cli.h"

#include <getopt.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <new>

#include "common/error.h"
#include "common/platform.h"
#include "common/run_inputs.h"
#include "common/temporary_files.h"

namespace corvanta {

bool CommandLine::has(std::string_view option) const {
    return std::any_of(options_.begin(), options_.end(), [&](const auto& given) { return given.first == option; });
}

std::optional<std::string> CommandLine::value(std::string_view option) const {
    for (auto given = options_.rbegin(); given != options_.rend(); ++given) {
        if (given->first == option) return given->second;
    }
    return std::nullopt;
}

std::vector<std::string> CommandLine::values(std::string_view option) const {
    std::vector<std::string> given;
    for (const auto& [name, value] : options_) {
        if (name == option) given.push_back(value);
    }
    return given;
}

namespace {

// -C DIR, as make, tar and git have it: the run goes on as if started in DIR, so
// that every relative path (script, pictures, language file, output) is taken
// from there. Several add up: "-C a -C b" is a/b.
constexpr char directory_short_name = 'C';
constexpr OptionSpec directory_option{"directory", "DIR", "run as if started in DIR (-C a -C b is a/b)"};
constexpr OptionSpec help_option{"help", "", "show this text"};
constexpr OptionSpec version_option{"version", "", "show the version"};

std::vector<OptionSpec> all_options(const Program& program) {
    std::vector<OptionSpec> options(program.options.begin(), program.options.end());
    options.push_back(directory_option);
    options.push_back(help_option);
    options.push_back(version_option);
    return options;
}

// getopt_long reports long options by these codes (index + base), clear of the
// characters it returns for short options and errors.
constexpr int long_option_base = 0x100;

std::string error_line(const Program& program, std::string_view text) {
    return diagnostic_line(program.name, "error", text);
}

// Why a run failed reaches standard error also under --quiet, which silences
// warnings only: a failed run always says why.
void speak_up(Console& console) { console.set_quiet(false); }

// The out-of-memory line, printed in pieces: nothing is allocated for it.
void report_out_of_memory(const Program& program, Console& console) {
    speak_up(console);
    console.print(program.out_of_memory);
    console.print_error(program.name);
    console.print_error(": error: out of memory\n");
}

// Why a long option that getopt_long did not know was refused, from the argument
// as written ("--name" or "--name=value") and the options whose names begin with it.
std::string unknown_long_option(std::string_view argument, const std::vector<OptionSpec>& options) {
    const std::string_view written = argument.substr(0, argument.find('='));
    std::vector<std::string_view> candidates;
    for (const OptionSpec& option : options) {
        if (option.name.starts_with(written.substr(2))) candidates.push_back(option.name);
    }
    if (candidates.size() < 2) return "unknown option '" + std::string(written) + "'";
    std::string text = "option '" + std::string(written) + "' is ambiguous; possibilities:";
    for (std::string_view candidate : candidates) text += " '--" + std::string(candidate) + "'";
    return text;
}

// Reads `args` into `command_line`; returns the problem with the first bad
// option, if any.
std::optional<std::string> parse(const std::vector<OptionSpec>& options, const std::vector<std::string>& args,
                                 CommandLine& command_line) {
    // getopt_long wants NUL-terminated names and a writable argv.
    std::vector<std::string> names;
    for (const OptionSpec& option : options) names.emplace_back(option.name);
    std::vector<struct option> long_options;
    for (std::size_t i = 0; i < options.size(); ++i) {
        long_options.push_back({names[i].c_str(), options[i].value_name.empty() ? no_argument : required_argument,
                                nullptr, long_option_base + static_cast<int>(i)});
    }
    long_options.push_back({nullptr, 0, nullptr, 0});
    std::vector<std::string> storage{"program"};
    storage.insert(storage.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& arg : storage) argv.push_back(arg.data());
    argv.push_back(nullptr);
    const int argc = static_cast<int>(storage.size());

    // "-": operands come back in place (code 1) whatever POSIXLY_CORRECT says;
    // ":": a missing value is told apart from an unknown option. optind 0 starts
    // the parser afresh, as every in-process run needs.
    constexpr char short_options[] = {'-', ':', directory_short_name, ':', '\0'};
    opterr = 0;
    optind = 0;
    int code;
    while ((code = getopt_long(argc, argv.data(), short_options, long_options.data(), nullptr)) != -1) {
        if (code == 1) {
            command_line.add_operand(optarg);
        } else if (code == directory_short_name) {
            command_line.add_option(std::string(directory_option.name), optarg);
        } else if (code == ':' && optopt == directory_short_name) {
            return "option '-" + std::string(1, directory_short_name) + "' needs a value (" +
                   std::string(directory_option.value_name) + ")";
        } else if (code == ':' || (code == '?' && optopt >= long_option_base)) {
            // A value missing, or one given to an option that takes none (which
            // some C libraries' getopt_long also report as ':').
            const OptionSpec& option = options[static_cast<std::size_t>(optopt - long_option_base)];
            if (option.value_name.empty()) return "option '--" + std::string(option.name) + "' takes no value";
            return "option '--" + std::string(option.name) + "' needs a value (" + std::string(option.value_name) + ")";
        } else if (code == '?' && optopt == 0) {
            return unknown_long_option(argv[static_cast<std::size_t>(optind - 1)], options);
        } else if (code == '?') {
            return "unknown option '-" + std::string(1, static_cast<char>(optopt)) + "'";
        } else {
            const OptionSpec& option = options[static_cast<std::size_t>(code - long_option_base)];
            command_line.add_option(std::string(option.name), optarg ? optarg : "");
        }
    }
    for (int i = optind; i < argc; ++i) command_line.add_operand(argv[static_cast<std::size_t>(i)]);
    return std::nullopt;
}

struct UsageError {
    std::string text;
};

int report_usage_error(const Program& program, std::string_view problem, Console& console) {
    speak_up(console);
    console.print_error(error_line(program, problem));
    console.print_error(error_line(program, "try '" + std::string(program.name) + " --help'"));
    return exit_usage;
}

int run_parsed(const Program& program, const std::vector<std::string>& args, Console& console) {
    CommandLine command_line;
    if (const auto problem = parse(all_options(program), args, command_line)) {
        return report_usage_error(program, *problem, console);
    }
    if (command_line.has(help_option.name)) {
        console.print(program.usage);
        console.print(option_list(program));
        if (program.help_notes) console.print(program.help_notes());
        return exit_ok;
    }
    if (command_line.has(version_option.name)) {
        console.print(std::string(program.name) + " " CORVANTA_VERSION "\n");
        return exit_ok;
    }
    // Changed for the run and set back after it, so that a run in-process leaves
    // its caller where it was.
    platform::WorkingDirectory directory;
    for (const std::string& name : command_line.values(directory_option.name)) {
        if (const int reason = directory.enter(name)) {
            console.print_error(error_line(program, "cannot change to directory '" + name + "': " + std::strerror(reason)));
            return exit_usage;
        }
    }
    try {
        return program.main(command_line, console);
    } catch (const UsageError& error) {
        return report_usage_error(program, error.text, console);
    }
}

}  // namespace

void fail_usage(std::string text) { throw UsageError{std::move(text)}; }

std::string option_list(const Program& program) {
    const std::vector<OptionSpec> options = all_options(program);
    auto synopsis = [](const OptionSpec& option) {
        std::string text = option.name == directory_option.name ? std::string{'-', directory_short_name} + ", --" : "--";
        text += option.name;
        if (!option.value_name.empty()) {
            text += ' ';
            text += option.value_name;
        }
        return text;
    };
    std::size_t width = 0;
    for (const OptionSpec& option : options) width = std::max(width, synopsis(option).size());
    std::string list = "Options:\n";
    for (const OptionSpec& option : options) {
        std::string text = synopsis(option);
        text.resize(width, ' ');
        list += "  " + text + "  " + std::string(option.help) + "\n";
    }
    return list;
}

void fail_if_warned(const Diagnostics& diagnostics, std::string_view output_path) {
    const int warnings = diagnostics.warning_count();
    if (warnings == 0) return;
    fail_with_error("", format("--strict: %d warning%s, so '%.*s' was not written", warnings, warnings == 1 ? "" : "s",
                               static_cast<int>(output_path.size()), output_path.data()));
}

int run_program(const Program& program, const std::vector<std::string>& args, Console& console) {
    forget_inputs();
    int status;
    try {
        status = run_parsed(program, args, console);
    } catch (const FatalError& error) {
        speak_up(console);
        console.print(error.message());
        console.print_error(error.diagnostic(program.name));
        status = error.status();
    } catch (const std::bad_alloc&) {
        report_out_of_memory(program, console);
        status = exit_failure;
    }
    console.flush();
    return status;
}

namespace {

// Memory held from the start of a run and given back when an allocation first
// fails. Throwing, unwinding and printing the message need a little memory of
// their own; without this, an allocation failing near the limit can leave none
// and the program would abort instead of reporting it.
constexpr std::size_t memory_reserve_bytes = 64 * 1024;
void* memory_reserve = nullptr;

void release_memory_reserve() {
    std::free(memory_reserve);
    memory_reserve = nullptr;
    throw std::bad_alloc();
}

// A failed write to standard output is reported on standard error and fails a
// run that had succeeded; its files are as the run left them. Standard output
// is closed here so that an error only the close reports is seen too.
int finish_standard_streams(const Program& program, Console& console, int status) {
    console.flush();
    if (std::fclose(stdout) != 0) console.set_output_failure(errno);
    if (const int failure = console.output_failure()) {
        speak_up(console);
        console.print_error(error_line(program, format("cannot write standard output: %s", std::strerror(failure))));
        console.flush();
        if (status == exit_ok) status = exit_failure;
    }
    if (console.error_failure() != 0 && status == exit_ok) status = exit_failure;
    return status;
}

}  // namespace

int program_main(const Program& program, int argc, char** argv) {
    if (!platform::open_standard_descriptors()) return exit_failure;
    platform::ignore_write_signals();
    platform::plain_line_ends_on_standard_error();
    install_temporary_cleanup();
    Console console(stdout);
    // Without even the reserve nothing can be thrown: report and stop at once.
    memory_reserve = std::malloc(memory_reserve_bytes);
    if (!memory_reserve) {
        report_out_of_memory(program, console);
        return finish_standard_streams(program, console, exit_failure);
    }
    std::set_new_handler(release_memory_reserve);
    std::vector<std::string> args;
    try {
        args.assign(argv + 1, argv + argc);
    } catch (const std::bad_alloc&) {
        report_out_of_memory(program, console);
        return finish_standard_streams(program, console, exit_failure);
    }
    return finish_standard_streams(program, console, run_program(program, args, console));
}

ProgramResult run_captured(const Program& program, const std::vector<std::string>& args) {
    ProgramResult result;
    Console console(result.output, result.errors);
    result.status = run_program(program, args, console);
    return result;
}

}  // namespace corvanta
