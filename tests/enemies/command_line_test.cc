// Arguments, start-up and the fatal errors: message, exit status, and what is left
// on disk.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "tests/enemies/enemies_fixture.h"
#include "tests/support/png_reader.h"

namespace corvanta::enemies::testing {
namespace {

using corvanta::testing::read_file;
using corvanta::testing::write_file;

// The banner printed when the command line is too short. --help starts with the same text, so the
// cases compare it as a prefix first.
const std::string usage =
    "Corvanta  Tournament compiler V1.0\nWritten for version 1.0 of Corvanta\n\n"
    "Usage:  ENEMIES <SCRIPT FILE> <OUTPUT FILE> [NO_ENEMIES]\n\n";

// Each test gets a fresh temporary directory holding a known english.dat. run and compile call
// run_with_settings in-process with that language path.
class CommandLineTest : public EnemiesTest {};

TEST_F(CommandLineTest, UsageHelpAndVersion) {
    struct Case {
        std::vector<std::string> args;
        int status;
        std::string output;
    };
    // Fewer than two arguments is a usage error with status 2 and prints only the banner. A lone
    // script argument still counts as too few. --help and --version succeed with status 0.
    const Case cases[] = {
        {{}, 2, usage},
        {{"script.txt"}, 2, usage},
        {{"--help"}, 0, usage + option_list(program)},
        {{"--version"}, 0, "enemies 1.0.0\n"},
    };
    for (const Case& c : cases) {
        const auto result = run(c.args);
        // The argument count is streamed so a failing case can be told apart in the report.
        EXPECT_EQ(result.status, c.status) << c.args.size();
        // --help goes on with a few notes after the option list.
        EXPECT_EQ(result.output.substr(0, c.output.size()), c.output);
        // Only --help output may run past the expected text; every other case must match it
        // exactly.
        if (c.args.empty() || c.args[0] != "--help") {
            EXPECT_EQ(result.output, c.output);
        }
    }
}

// The directory "no/such/dir" does not exist, so creating the output fails with status 1.
TEST_F(CommandLineTest, OutputThatCannotBeCreated) {
    // The output is opened before the script, so a missing script is not reported.
    const auto result = run({path("missing.txt"), path("no/such/dir/out.trn")});
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.output, "Error creating enemy save file\n");
}

TEST_F(CommandLineTest, MissingScriptLeavesNoFileAndAnOldOneUntouched) {
    // The first run starts with no out.trn. Its message has no trailing newline, and the output
    // path must still be absent afterwards.
    const auto fresh = run({path("missing.txt"), output_path()});
    EXPECT_EQ(fresh.status, 1);
    EXPECT_EQ(fresh.output, "Script file not found.");
    EXPECT_FALSE(fresh.file_written);

    // The second run checks that an output file already present keeps all twelve of its bytes. The
    // failure therefore comes before anything is written into it.
    write_file(output_path(), "old contents");
    const auto existing = run({path("missing.txt"), output_path()});
    EXPECT_EQ(existing.output, "Script file not found.");
    EXPECT_EQ(read_file(output_path()), (std::vector<std::uint8_t>{'o', 'l', 'd', ' ', 'c', 'o', 'n', 't', 'e', 'n',
                                                                   't', 's'}));
    // Exactly two entries remain, so no temporary or partial file is left beside the output.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir_.path()), {}), 2);  // english.dat, out.trn
}

// --preview DIR: a preview for each language with a picture line and a contact
// sheet, made with the directory's missing parents, written only together with
// the TournamentFile, which is the same with and without previews.
TEST_F(CommandLineTest, PreviewsComeOnlyWithTheTournamentFile) {
    // The picture is saved into the test directory. The script names it twice, once for the
    // default language and once after LANGUAGE=FRENCH, so two languages get a preview.
    corvanta::testing::Picture picture;
    picture.palette = corvanta::testing::ramp_palette();
    picture.fill(100, 50, 60, 40, 140).fill(120, 60, 10, 10, 60);
    picture.save(path("title.pcx"));
    const std::string script = "TOURNAMENT PIC=" + path("title.pcx") + "\nLANGUAGE=FRENCH\nTOURNAMENT PIC=" +
                               path("title.pcx") + "\nENEMY=0\nNAME=Ace\nROBOT=BULWARK\n";
    // The run without previews is the reference; the previewed run must produce identical bytes.
    const auto plain = compile(script);
    ASSERT_EQ(plain.status, 0) << plain.output;
    // "view/deeper" does not exist yet, so this also checks that missing parents are created.
    const auto previewed = compile(script, {"--preview", path("view/deeper")});
    ASSERT_EQ(previewed.status, 0) << previewed.output;
    EXPECT_EQ(previewed.file, plain.file);
    std::vector<std::string> names;
    // Every file except the contact sheet must decode as a preview.
    for (const auto& entry : std::filesystem::directory_iterator(path("view/deeper"))) {
        names.push_back(entry.path().filename().string());
        if (names.back() == "pictures.png") continue;
        EXPECT_TRUE(corvanta::testing::decode_preview(read_file(entry.path().string())).ok) << names.back();
    }
    // directory_iterator gives no fixed order, so the names are sorted before comparing.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"picture-english.png", "picture-french.png", "pictures.png"}));

    // A run that fails (--strict meets the warning about colour 60, which the file
    // does not store) writes neither; a directory that cannot be made fails the run.
    std::filesystem::remove(output_path());
    // run is used here instead of compile, which is why the output was removed by hand just
    // before. That way file_written reflects only this run.
    const auto strict = run({write_script(script), output_path(), "--strict", "--preview", path("strict")});
    EXPECT_EQ(strict.status, 1);
    EXPECT_FALSE(strict.file_written);
    EXPECT_FALSE(std::filesystem::exists(path("strict")));
    // title.pcx is a regular file where a parent directory would have to be, so the preview
    // directory cannot be made. The run fails without writing the tournament file.
    const auto blocked = run({write_script(script), output_path(), "--preview", path("title.pcx") + "/view"});
    EXPECT_EQ(blocked.status, 1);
    EXPECT_FALSE(blocked.file_written);

    // The help text must mention the option and both preview file name forms.
    const auto help = run({"--help"});
    for (const char* text : {"--preview DIR", "picture-LANGUAGE.png", "pictures.png"}) {
        EXPECT_NE(help.output.find(text), std::string::npos) << text;
    }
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
    // The comparison is case-sensitive, so lower case does not match. Longer text does not match
    // either. An argument after the third is ignored.
    const Case cases[] = {
        {{"NO_ENEMIES"}, true}, {{"NO"}, true},           {{""}, true},  {{"NO_ENEMIES", "extra"}, true},
        {{"no_enemies"}, false}, {{"NO_ENEMIESX"}, false}, {{"X"}, false},
    };
    for (const Case& c : cases) {
        // Every case has at least one extra argument, so c.extra[0] always exists.
        SCOPED_TRACE(c.extra[0]);
        const auto result = compile(script, c.extra);
        if (c.stops) {
            EXPECT_EQ(result.status, 0);
            EXPECT_EQ(result.output, "");
            // With no enemy read, the first slot and the pictures section share offset 1100. The
            // tournament number stays 0 because its line came after the stop.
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
    // Numbering must start at 0 and rise by one. Gaps, repeats and negatives fail, naming the line
    // of the offending ENEMY=. 65538 fails after 1 even though it equals 2 modulo 65536. A's
    // summary appears before that error and B's does not. The last case shows that "00", " +1" and
    // "2nd" are all accepted as numbers.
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
        // Success is inferred from the expected text. A case without "ERROR" must exit 0 and leave
        // the file written.
        const bool ok = std::string(c.output).find("ERROR") == std::string::npos;
        EXPECT_EQ(result.status, ok ? 0 : 1);
        EXPECT_EQ(result.file_written, ok);
    }
}

TEST_F(CommandLineTest, LanguageFileProblems) {
    // The lambda deletes english.dat, and it stays deleted for the next compile.
    const auto random = [&] {
        std::filesystem::remove(language_path());
        return compile("ENEMY=0\nROBOT=Random\n");
    }();
    // RANDOM is matched regardless of case here, as "Random".
    EXPECT_EQ(random.status, 0);  // a random robot needs no names

    // Mantis needs a name lookup, so the missing file ends the run. Its message has no trailing
    // newline.
    const auto missing = compile("ENEMY=0\nROBOT=Mantis\n");
    EXPECT_EQ(missing.status, 1);
    EXPECT_EQ(missing.output, "ERROR OPPENING FILE " + language_path());
    EXPECT_FALSE(missing.file_written);

    // A language file with only two texts is too short for the lookup Mantis needs. It is reported
    // as a bad file, with a trailing newline.
    write_file(language_path(), build_language_file({"only", "two"}));
    const auto short_file = compile("ENEMY=0\nROBOT=Mantis\n");
    EXPECT_EQ(short_file.status, 1);
    EXPECT_EQ(short_file.output, "ERROR: bad language file " + language_path() + "\n");
    EXPECT_FALSE(short_file.file_written);
}

}  // namespace
}  // namespace corvanta::enemies::testing
