/*
 * Tests run_program and its command-line parser through a small program called "tool". Each case
 * runs through run_captured and checks the exit status, standard output and standard error
 * separately. The cases cover how each kind of failure is printed, GNU-style option parsing, the
 * help layout, -C directory changes with the working directory restored, --strict counting
 * warnings, and format treating its arguments as text.
 */
#include "common/cli.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <new>

#include "common/error.h"
#include "tests/support/test_support.h"

namespace corvanta {
namespace {

// One flag and two valued options; "preview" and "prefix" share the prefix "pre", which the
// ambiguity case relies on.
constexpr OptionSpec tool_options[] = {
    {"strict", "", "fail on warnings"},
    {"preview", "DIR", "write previews into DIR"},
    {"prefix", "TEXT", "put TEXT first"},
};

// A program whose run prints what the command line held.
std::string tool_notes() { return "notes\n"; }
// Fields in order: name, usage text, options, notes function, out-of-memory message, and the
// command run.
Program tool(ProgramMain main) { return {"tool", "usage: tool SCRIPT OUTPUT\n", tool_options, tool_notes, "OUT OF MEMORY\n", main}; }

// Prints each option given as name=value. A flag's value prints empty, giving "strict= ". Operands
// follow in brackets.
int echo_command_line(const CommandLine& command_line, Console& console) {
    std::string text;
    for (const char* option : {"strict", "preview", "prefix"}) {
        if (command_line.has(option)) text += std::string(option) + "=" + *command_line.value(option) + " ";
    }
    for (const std::string& operand : command_line.operands()) text += "[" + operand + "]";
    console.print(text + "\n");
    return exit_ok;
}

TEST(Cli, RunProgramPrintsEveryFailureAndReturnsItsStatus) {
    struct Case {
        const char* name;
        ProgramMain program;
        ProgramResult expected;
    };
    // The commands that call fail never return from it. run_program turns each failure into its
    // status, the classic text on standard output and any diagnostic on standard error.
    const Case cases[] = {
        {"normal end",
         [](const CommandLine& command_line, Console& console) {
             console.print("args: " + std::to_string(command_line.operands().size()) + "\n");
             return exit_ok;
         },
         {exit_ok, "args: 2\n", ""}},
        {"fatal message printed unchanged, without a line end",
         [](const CommandLine&, Console& console) -> int {
             console.print("before\n");
             // The classic message is printed exactly as given, with no line end added.
             fail("RAN OUT OF MEMORY!!!!!!!!!!!!");
         },
         {exit_failure, "before\nRAN OUT OF MEMORY!!!!!!!!!!!!", ""}},
        {"a message with printf directives stays text",
         [](const CommandLine&, Console&) -> int { fail("100% %s %n %d\n"); },
         {exit_failure, "100% %s %n %d\n", ""}},
        {"usage status",
         [](const CommandLine&, Console&) -> int { fail("usage: tool SCRIPT OUTPUT\n", exit_usage); },
         {exit_usage, "usage: tool SCRIPT OUTPUT\n", ""}},
        {"an empty message", [](const CommandLine&, Console&) -> int { fail(""); }, {exit_failure, "", ""}},
        {"a fatal message with its diagnostic on standard error",
         [](const CommandLine&, Console& console) -> int {
             console.print_error("tool: warning: first\n");
             // The second argument goes to standard error unchanged, after anything already
             // printed there.
             fail("Script file not found.", "tool: error: cannot open 'a.txt': No such file or directory\n");
         },
         {exit_failure, "Script file not found.",
          "tool: warning: first\ntool: error: cannot open 'a.txt': No such file or directory\n"}},
        {"an error text gets the program's name",
         [](const CommandLine&, Console&) -> int { fail_with_error("Classic\n", "cannot write 'b': File too large"); },
         {exit_failure, "Classic\n", "tool: error: cannot write 'b': File too large\n"}},
        {"memory running out anywhere: the program's own message",
         [](const CommandLine&, Console& console) -> int {
             console.print("first\n");
             // A bad_alloc escaping the command prints the program's own out-of-memory text and a
             // standard error line.
             throw std::bad_alloc();
         },
         {exit_failure, "first\nOUT OF MEMORY\n", "tool: error: out of memory\n"}},
        {"a deliberate out-of-memory message wins",
         [](const CommandLine&, Console&) -> int { fail_out_of_memory("ERROR CREATING PHOTO"); },
         {exit_failure, "ERROR CREATING PHOTO", "tool: error: out of memory\n"}},
        {"a command line the program cannot use",
         [](const CommandLine&, Console&) -> int { fail_usage("unexpected argument 'c'"); },
         {exit_usage, "", "tool: error: unexpected argument 'c'\ntool: error: try 'tool --help'\n"}},
        {"quiet drops warnings, never why a run failed",
         [](const CommandLine&, Console& console) -> int {
             // Quiet mode suppresses warnings but never the error that ended the run.
             console.set_quiet(true);
             console.print_error("tool: warning: dropped\n");
             fail_with_error("Classic\n", "cannot write 'b': File too large");
         },
         {exit_failure, "Classic\n", "tool: error: cannot write 'b': File too large\n"}},
        {"quiet keeps a line-level failure",
         [](const CommandLine&, Console& console) -> int {
             console.set_quiet(true);
             fail("ERROR\n", "s.txt:3: error: cannot open language file 'english.dat'\n");
         },
         {exit_failure, "ERROR\n", "s.txt:3: error: cannot open language file 'english.dat'\n"}},
        {"quiet keeps a command line the program cannot use",
         [](const CommandLine&, Console& console) -> int {
             console.set_quiet(true);
             fail_usage("unexpected argument 'c'");
         },
         {exit_usage, "", "tool: error: unexpected argument 'c'\ntool: error: try 'tool --help'\n"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Two operands, so the first case prints "args: 2".
        const ProgramResult result = run_captured(tool(c.program), {"a", "b"});
        EXPECT_EQ(result.status, c.expected.status);
        EXPECT_EQ(result.output, c.expected.output);
        EXPECT_EQ(result.errors, c.expected.errors);
    }
}

// GNU conventions: options anywhere, "--opt VALUE" and "--opt=VALUE", unique
// abbreviations, "--" ends the options, a lone "-" and empty texts are operands.
TEST(Cli, OptionsAndOperands) {
    struct Case {
        std::vector<std::string> args;
        std::string output;
        std::string errors;
        int status = exit_ok;
    };
    const std::string try_help = "tool: error: try 'tool --help'\n";
    // Notable cases: a repeated option keeps its last value; "--str" and "--prev" are unique
    // abbreviations; after "--" everything is an operand; "-" and "" are operands; an option at
    // the end without its value fails; "--pre" matches two options and both are listed. Every
    // argument is checked before --help acts, so an unknown option after it still fails. With both
    // --vers and --help, the help text is printed.
    const Case cases[] = {
        {{"a", "b"}, "[a][b]\n", ""},
        {{"--strict", "a", "b"}, "strict= [a][b]\n", ""},
        {{"a", "--strict", "b", "--preview", "d"}, "strict= preview=d [a][b]\n", ""},
        {{"--preview=d=e", "a"}, "preview=d=e [a]\n", ""},
        {{"--preview=", "a"}, "preview= [a]\n", ""},
        {{"--preview", "one", "--preview", "two"}, "preview=two \n", ""},
        {{"--str", "--prev", "d"}, "strict= preview=d \n", ""},
        {{"a", "--", "--strict", "-x"}, "[a][--strict][-x]\n", ""},
        {{"-", "", "NO"}, "[-][][NO]\n", ""},
        {{"--previw", "a"}, "", "tool: error: unknown option '--previw'\n" + try_help, exit_usage},
        {{"a", "--previw=d"}, "", "tool: error: unknown option '--previw'\n" + try_help, exit_usage},
        {{"-x"}, "", "tool: error: unknown option '-x'\n" + try_help, exit_usage},
        {{"a", "--strict=yes"}, "", "tool: error: option '--strict' takes no value\n" + try_help, exit_usage},
        {{"a", "b", "--preview"}, "", "tool: error: option '--preview' needs a value (DIR)\n" + try_help, exit_usage},
        {{"--pre=x"}, "", "tool: error: option '--pre' is ambiguous; possibilities: '--preview' '--prefix'\n" + try_help,
         exit_usage},
        {{"a", "--help", "--previw"}, "", "tool: error: unknown option '--previw'\n" + try_help, exit_usage},
        {{"a", "--version"}, "tool " CORVANTA_VERSION "\n", ""},
        {{"--vers", "--help"}, "usage: tool SCRIPT OUTPUT\n" + option_list(tool(echo_command_line)) + "notes\n", ""},
    };
    for (const auto& c : cases) {
        std::string trace;
        for (const auto& arg : c.args) trace += "<" + arg + ">";
        SCOPED_TRACE(trace);
        // Runs twice: the parser starts afresh every time.
        for (int round = 0; round < 2; ++round) {
            const ProgramResult result = run_captured(tool(echo_command_line), c.args);
            EXPECT_EQ(result.output, c.output);
            EXPECT_EQ(result.errors, c.errors);
            EXPECT_EQ(result.status, c.status);
        }
    }
}

TEST(Cli, HelpListsEveryOptionOnALineOfItsOwn) {
    // The options every program gets (-C, --help, --version) follow the program's own, with all
    // descriptions lined up in one column.
    EXPECT_EQ(option_list(tool(echo_command_line)),
              "Options:\n"
              "  --strict             fail on warnings\n"
              "  --preview DIR        write previews into DIR\n"
              "  --prefix TEXT        put TEXT first\n"
              "  -C, --directory DIR  run as if started in DIR (-C a -C b is a/b)\n"
              "  --help               show this text\n"
              "  --version            show the version\n");
}

// -C DIR (or --directory DIR) runs the program in DIR, after all options are
// read; several add up. The caller's directory is back afterwards, also after a
// failure, and a directory that cannot be entered stops the run with one line.
TEST(Cli, DirectoryOptionRunsTheProgramInThatDirectory) {
    // Saved so each case can check that the caller's directory is back afterwards.
    const std::filesystem::path start = std::filesystem::current_path();
    const testing::TempDir dir;
    // Canonical, so the expected texts match what current_path() reports inside the run.
    const std::filesystem::path base = std::filesystem::canonical(dir.path());
    std::filesystem::create_directories(base / "a" / "b");
    const std::string a = (base / "a").string();
    const auto print_directory = [](const CommandLine& command_line, Console& console) {
        console.print(std::filesystem::current_path().string() + " [" + command_line.operands().front() + "]\n");
        if (command_line.operands().front() == "fail") fail("failed\n");
        return exit_ok;
    };
    struct Case {
        std::vector<std::string> args;
        ProgramResult expected;
    };
    const std::string missing = (base / "missing").string();
    // Notable cases: "-C" may be attached to its value; a relative second -C is taken inside the
    // first, giving a/b; a failing command still runs in the directory. A directory that cannot be
    // entered is a usage error naming the path as given.
    const Case cases[] = {
        {{"-C", a, "x"}, {exit_ok, a + " [x]\n", ""}},
        {{"x", "-C" + a}, {exit_ok, a + " [x]\n", ""}},
        {{"--directory=" + a, "x"}, {exit_ok, a + " [x]\n", ""}},
        {{"-C", a, "x", "-C", "b"}, {exit_ok, (base / "a" / "b").string() + " [x]\n", ""}},
        {{"-C", a, "fail"}, {exit_failure, a + " [fail]\nfailed\n", ""}},
        {{"-C", missing, "x"},
         {exit_usage, "", "tool: error: cannot change to directory '" + missing + "': No such file or directory\n"}},
        {{"-C", a, "-C", "missing", "x"},
         {exit_usage, "", "tool: error: cannot change to directory 'missing': No such file or directory\n"}},
        {{"x", "-C"}, {exit_usage, "", "tool: error: option '-C' needs a value (DIR)\ntool: error: try 'tool --help'\n"}},
    };
    for (const Case& c : cases) {
        std::string trace;
        for (const auto& arg : c.args) trace += "<" + arg + ">";
        SCOPED_TRACE(trace);
        const ProgramResult result = run_captured(tool(print_directory), c.args);
        EXPECT_EQ(result.status, c.expected.status);
        EXPECT_EQ(result.output, c.expected.output);
        EXPECT_EQ(result.errors, c.expected.errors);
        // This holds after failures and bad directories too.
        EXPECT_EQ(std::filesystem::current_path(), start);
    }
}

// The same Diagnostics is used across runs, so its warning count only grows.
TEST(Cli, StrictFailsARunThatDrewAWarning) {
    std::string output, errors;
    Console console(output, errors);
    Diagnostics diagnostics(console, "tool", "s.txt");
    const auto expect_strict_run = [&](int status, const std::string& errors_expected) {
        // The warnings go to the separate console above, so the run's captured errors hold only
        // the --strict line.
        const ProgramResult result = run_captured(tool([&](const CommandLine&, Console&) {
                                                      fail_if_warned(diagnostics, "out.bin");
                                                      return exit_ok;
                                                  }),
                                                  {});
        EXPECT_EQ(result.status, status);
        EXPECT_EQ(result.output, "");
        EXPECT_EQ(result.errors, errors_expected);
    };
    expect_strict_run(exit_ok, "");
    // Classic warnings count the same as ordinary warnings.
    diagnostics.classic_warning("WARNING:  Unknown command X in line 1 \n");
    expect_strict_run(exit_failure, "tool: error: --strict: 1 warning, so 'out.bin' was not written\n");
    diagnostics.warning(2, "something");
    // Two warnings switch the message to the plural.
    expect_strict_run(exit_failure, "tool: error: --strict: 2 warnings, so 'out.bin' was not written\n");
}

TEST(Cli, FormatUsesItsArgumentsAsText) {
    // A "%s" inside an argument comes through unchanged.
    EXPECT_EQ(format("cannot write '%s': %s\n", "50%s.bin", "File too large"),
              "cannot write '50%s.bin': File too large\n");
    EXPECT_EQ(format("%s", ""), "");
    // An argument 5000 characters long comes through whole, followed by the rest of the format.
    const std::string long_text(5000, 'z');
    EXPECT_EQ(format("<%s>%d", long_text.c_str(), -7), "<" + long_text + ">-7");
}

}  // namespace
}  // namespace corvanta
