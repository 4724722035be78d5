#include "common/cli.h"

#include <gtest/gtest.h>

#include "common/error.h"

namespace corvanta {
namespace {

TEST(Cli, RunCapturedReturnsTheStatusAndEverythingPrinted) {
    struct Case {
        const char* name;
        ProgramMain program;
        ProgramResult expected;
    };
    const Case cases[] = {
        {"normal end",
         [](const std::vector<std::string>& args, Console& console) {
             console.print("args: " + std::to_string(args.size()) + "\n");
             return exit_ok;
         },
         {exit_ok, "args: 2\n", ""}},
        {"fatal message printed unchanged, without a line end",
         [](const std::vector<std::string>&, Console& console) -> int {
             console.print("before\n");
             fail("RAN OUT OF MEMORY!!!!!!!!!!!!");
         },
         {exit_failure, "before\nRAN OUT OF MEMORY!!!!!!!!!!!!", ""}},
        {"a message with printf directives stays text",
         [](const std::vector<std::string>&, Console&) -> int { fail("100% %s %n %d\n"); },
         {exit_failure, "100% %s %n %d\n", ""}},
        {"usage status",
         [](const std::vector<std::string>&, Console&) -> int { fail("usage: tool SCRIPT OUTPUT\n", exit_usage); },
         {exit_usage, "usage: tool SCRIPT OUTPUT\n", ""}},
        {"an empty message",
         [](const std::vector<std::string>&, Console&) -> int { fail(""); },
         {exit_failure, "", ""}},
        {"a fatal message with its diagnostic on standard error",
         [](const std::vector<std::string>&, Console& console) -> int {
             console.print_error("tool: warning: first\n");
             fail("Script file not found.", "tool: error: cannot open 'a.txt': No such file or directory\n");
         },
         {exit_failure, "Script file not found.",
          "tool: warning: first\ntool: error: cannot open 'a.txt': No such file or directory\n"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const ProgramResult result = run_captured(c.program, {"a", "b"});
        EXPECT_EQ(result.status, c.expected.status);
        EXPECT_EQ(result.output, c.expected.output);
        EXPECT_EQ(result.errors, c.expected.errors);
    }
}

TEST(Cli, FormatUsesItsArgumentsAsText) {
    EXPECT_EQ(format("cannot write '%s': %s\n", "50%s.bin", "File too large"),
              "cannot write '50%s.bin': File too large\n");
    EXPECT_EQ(format("%s", ""), "");
    const std::string long_text(5000, 'z');
    EXPECT_EQ(format("<%s>%d", long_text.c_str(), -7), "<" + long_text + ">-7");
}

}  // namespace
}  // namespace corvanta
