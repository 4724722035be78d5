// Arguments, start-up and the fatal errors: message, exit status, and what is left
// on disk.
#include <gtest/gtest.h>

#include "tests/enemies/enemies_fixture.h"

namespace corvanta::enemies::testing {
namespace {

using corvanta::testing::read_file;
using corvanta::testing::write_file;

const std::string usage =
    "Corvanta  Tournament compiler V1.0\nWritten for version 1.0 of Corvanta\n\n"
    "Usage:  ENEMIES <SCRIPT FILE> <OUTPUT FILE> [NO_ENEMIES]\n\n";

class CommandLineTest : public EnemiesTest {};

TEST_F(CommandLineTest, UsageHelpAndVersion) {
    struct Case {
        std::vector<std::string> args;
        int status;
        std::string output;
    };
    const Case cases[] = {
        {{}, 2, usage},
        {{"script.txt"}, 2, usage},
        {{"--help"}, 0, usage},
        {{"--version"}, 0, "enemies 1.0.0\n"},
    };
    for (const Case& c : cases) {
        const auto result = run(c.args);
        EXPECT_EQ(result.status, c.status) << c.args.size();
        EXPECT_EQ(result.output, c.output);
    }
}

TEST_F(CommandLineTest, OutputThatCannotBeCreated) {
    // The output is opened before the script, so a missing script is not reported.
    const auto result = run({path("missing.txt"), path("no/such/dir/out.trn")});
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.output, "Error creating enemy save file\n");
}

TEST_F(CommandLineTest, MissingScriptLeavesNoFileAndAnOldOneUntouched) {
    const auto fresh = run({path("missing.txt"), output_path()});
    EXPECT_EQ(fresh.status, 1);
    EXPECT_EQ(fresh.output, "Script file not found.");
    EXPECT_FALSE(fresh.file_written);

    write_file(output_path(), "old contents");
    const auto existing = run({path("missing.txt"), output_path()});
    EXPECT_EQ(existing.output, "Script file not found.");
    EXPECT_EQ(read_file(output_path()), (std::vector<std::uint8_t>{'o', 'l', 'd', ' ', 'c', 'o', 'n', 't', 'e', 'n',
                                                                   't', 's'}));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir_.path()), {}), 2);  // english.dat, out.trn
}

// The third argument stops reading at the first "ENEMY=" line when it is a leading
// part of "NO_ENEMIES" (the empty text included).
TEST_F(CommandLineTest, NoEnemiesRule) {
    const std::string script =
        "TOURNAMENT NAME=Cup\nNAME=Before\nENEMY=5\nNAME=A\nENEMY=6\nTOURNAMENT NUMBER=9\nBOGUS\n";
    struct Case {
        std::vector<std::string> extra;
        bool stops;
    };
    const Case cases[] = {
        {{"NO_ENEMIES"}, true}, {{"NO"}, true},           {{""}, true},  {{"NO_ENEMIES", "extra"}, true},
        {{"no_enemies"}, false}, {{"NO_ENEMIESX"}, false}, {{"X"}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.extra[0]);
        const auto result = compile(script, c.extra);
        if (c.stops) {
            EXPECT_EQ(result.status, 0);
            EXPECT_EQ(result.output, "");
            const auto file = result.decoded();
            EXPECT_EQ(file.header.enemy_count, 0);
            EXPECT_EQ(file.slots[0], 1100u);
            EXPECT_EQ(file.sections.pictures, 1100u);
            EXPECT_EQ(file.names[0], "Cup");
            EXPECT_EQ(file.header.tournament_number, 0);
        } else {
            // Without the rule the numbering check applies.
            EXPECT_EQ(result.status, 1);
            EXPECT_EQ(result.output, "ERROR:   Enemy number 5 out of order in line 3\n");
            EXPECT_FALSE(result.file_written);
        }
    }
}

TEST_F(CommandLineTest, EnemiesMustBeNumberedInOrder) {
    struct Case {
        const char* script;
        const char* output;
    };
    const Case cases[] = {
        {"ENEMY=1\n", "ERROR:   Enemy number 1 out of order in line 1\n"},
        {"ENEMY=-1\n", "ERROR:   Enemy number -1 out of order in line 1\n"},
        {"ENEMY=0\nNAME=A\nENEMY=0\n", "ERROR:   Enemy number 0 out of order in line 3\n"},
        {"ENEMY=0\nNAME=A\nENEMY=2\n", "ERROR:   Enemy number 2 out of order in line 3\n"},
        {"ENEMY=0\nNAME=A\nENEMY=1\nNAME=B\nENEMY=65538\n",
         "A rank 0 robot  worth:52  winnings 0\nERROR:   Enemy number 65538 out of order in line 5\n"},
        {"ENEMY=00\nENEMY= +1\nENEMY=2nd\n",
         " rank 0 robot  worth:52  winnings 0\n rank 1 robot  worth:52  winnings 0\n rank 3 robot  worth:52  winnings 0\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        const auto result = compile(c.script);
        EXPECT_EQ(result.output, c.output);
        const bool ok = std::string(c.output).find("ERROR") == std::string::npos;
        EXPECT_EQ(result.status, ok ? 0 : 1);
        EXPECT_EQ(result.file_written, ok);
    }
}

TEST_F(CommandLineTest, LanguageFileProblems) {
    const auto random = [&] {
        std::filesystem::remove(language_path());
        return compile("ENEMY=0\nROBOT=Random\n");
    }();
    EXPECT_EQ(random.status, 0);  // a random robot needs no names

    const auto missing = compile("ENEMY=0\nROBOT=Mantis\n");
    EXPECT_EQ(missing.status, 1);
    EXPECT_EQ(missing.output, "ERROR OPPENING FILE " + language_path());
    EXPECT_FALSE(missing.file_written);

    write_file(language_path(), build_language_file({"only", "two"}));
    const auto short_file = compile("ENEMY=0\nROBOT=Mantis\n");
    EXPECT_EQ(short_file.status, 1);
    EXPECT_EQ(short_file.output, "ERROR: bad language file " + language_path() + "\n");
    EXPECT_FALSE(short_file.file_written);
}

}  // namespace
}  // namespace corvanta::enemies::testing
