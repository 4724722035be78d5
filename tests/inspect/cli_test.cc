// inspect's command line: options, help, usage errors, files that cannot be read,
// and the built program run as a user runs it.
#include <gtest/gtest.h>

#include "tests/inspect/inspect_fixture.h"

namespace corvanta::inspect::testing {
namespace {

using corvanta::testing::console_text;
using corvanta::testing::program_command;
using corvanta::testing::run_command;

// The help text must name every option, its accepted values and the three type names. "offset 300"
// is searched for as part of the help's account of how types are recognised.
TEST_F(InspectTest, HelpListsEveryOptionAndHowTypesAreFound) {
    const ProgramResult help = run_captured(program, {"--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_EQ(help.errors, "");
    for (const char* option : {"--json", "--png DIR", "--decompile DIR", "--language-file PATH", "--type TYPE",
                               "--picture-format FORMAT", "png", "pcx", "--help", "--version", "tournament", "photos", "language", "offset 300"}) {
        EXPECT_NE(help.output.find(option), std::string::npos) << option;
    }
    const ProgramResult version = run_captured(program, {"--version"});
    EXPECT_EQ(version.status, 0);
    // CORVANTA_VERSION is a string macro joined to the literals by concatenation, so the line
    // reads "inspect ", then the version, then a newline.
    EXPECT_EQ(version.output, "inspect " CORVANTA_VERSION "\n");
}

// Every usage error exits with status 2 and prints nothing on standard output. Standard error gets
// the reason on one line, then a second line pointing to --help.
TEST_F(InspectTest, WrongCommandLinesAreRefusedWithOneLine) {
    write_file(path("a.dat"), corvanta::testing::language_file());
    const std::string file = path("a.dat");
    // Each case pairs a command line with the reason expected after "inspect: error: ". The file
    // exists and is valid, so only the options can be at fault.
    const struct {
        std::vector<std::string> args;
        std::string error;
    } cases[] = {
        {{}, "no file given"},
        {{file, file}, "one file at a time"},
        {{"--bogus", file}, "unknown option '--bogus'"},
        {{"-x", file}, "unknown option '-x'"},
        {{file, "--png"}, "option '--png' needs a value (DIR)"},
        {{file, "--decompile"}, "option '--decompile' needs a value (DIR)"},
        {{"--type", "pictures", file}, "unknown type 'pictures' (tournament, photos or language)"},
        {{"--json", "--png", path("p"), file}, "--json, --png and --decompile cannot be combined"},
        {{"--png", "", file}, "the directory must not be empty"},
        {{"--decompile", path("p"), "--picture-format", "gif", file}, "unknown picture format 'gif' (png or pcx)"},
        {{"--png", path("p"), "--picture-format", "pcx", file}, "--picture-format goes with --decompile"},
    };
    for (const auto& c : cases) {
        const ProgramResult result = run_captured(program, c.args);
        EXPECT_EQ(result.status, 2) << c.error;
        EXPECT_EQ(result.output, "");
        EXPECT_EQ(result.errors, "inspect: error: " + c.error + "\ninspect: error: try 'inspect --help'\n");
    }
    // Options may follow the file; "--" ends the options.
    EXPECT_EQ(run_captured(program, {file, "--json"}).status, 0);
    // A file really named --json. After "--" it is taken as the file, not as the option, so the
    // output is the plain language-file summary and not JSON.
    write_file(path("--json"), corvanta::testing::language_file());
    const ProgramResult dashed = run_captured(program, {"--", path("--json")});
    EXPECT_EQ(dashed.status, 0);
    EXPECT_EQ(dashed.output.substr(0, 13), "LanguageFile,");
}

TEST_F(InspectTest, UnreadableFilesAndForcedTypes) {
    // A file that cannot be opened gives exit status 1 and the system's error text after the
    // quoted path.
    const ProgramResult missing = run_captured(program, {path("missing.trn")});
    EXPECT_EQ(missing.status, 1);
    EXPECT_EQ(missing.errors, "inspect: error: cannot read '" + path("missing.trn") + "': No such file or directory\n");
    // A directory is refused the same way, with the directory error text.
    const ProgramResult directory = run_captured(program, {dir_.path().string()});
    EXPECT_EQ(directory.status, 1);
    EXPECT_EQ(directory.errors, "inspect: error: cannot read '" + dir_.path().string() + "': Is a directory\n");

    // --type reads the file as that type, whatever it looks like.
    const ProgramResult forced = inspect_bytes(rich_tournament(), {"--type", "photos"}, "cup.trn");
    // The tournament is read as a photo file and refused at offset 200. A forced type is not
    // overridden by what the bytes resemble.
    EXPECT_EQ(forced.status, 1);
    EXPECT_EQ(forced.errors, "inspect: error: " + path("cup.trn") +
                                 ": damaged PhotoFile at offset 200: offset-table entry 0 holds 0, but the records "
                                 "begin at 208\n");
    const ProgramResult language = inspect_bytes(corvanta::testing::language_file(), {"--type", "language"});
    EXPECT_EQ(language.status, 0);
    // A forced reading keeps what follows the last record, which a recognised file may not have.
    Bytes photos = photo_file();
    // Three zero bytes follow the last photo. Without --type such a file is refused, as the
    // damaged-file tests show; forced, it decodes and the summary reports the extra bytes.
    photos.insert(photos.end(), 3, 0);
    const ProgramResult tail = inspect_bytes(photos, {"--type", "photos"});
    EXPECT_EQ(tail.status, 0);
    EXPECT_NE(tail.output.find("\n  3 bytes after the last record\n"), std::string::npos) << tail.output;
}

// The built program, as a user runs it (and as CI runs it under valgrind).
TEST_F(InspectTest, ExecutableSummarisesAndRefuses) {
    write_file(path("cup.trn"), rich_tournament());
    // The built executable runs through the shell in the temporary directory. The file name is
    // therefore relative and appears in messages as given.
    const auto fine = run_command(program_command(CORVANTA_INSPECT_EXE) + " cup.trn", dir_.path());
    EXPECT_EQ(fine.status, 0);
    // 4733 is the size of the fixture's rich_tournament bytes.
    EXPECT_TRUE(fine.output.starts_with(console_text("TournamentFile, 4733 bytes\nh"))) << fine.output;
    const auto json = run_command(program_command(CORVANTA_INSPECT_EXE) + " --json cup.trn", dir_.path());
    EXPECT_EQ(json.status, 0);
    EXPECT_EQ(json.output.front(), '{');

    Bytes cut = rich_tournament();
    // Cutting the file 10 bytes into the palette section makes decoding stop at palette + 10.
    const std::size_t palette = decode_tournament(cut).sections.palette;
    cut.resize(palette + 10);
    write_file(path("cut.trn"), cut);
    // Standard error goes to a file, so standard output can be checked as empty and the message
    // compared exactly.
    const auto refused = run_command(program_command(CORVANTA_INSPECT_EXE) + " cut.trn 2>errors.txt", dir_.path());
    EXPECT_EQ(refused.status, 1);
    EXPECT_EQ(refused.output, "");
    // The message names the relative file and the offset where reading stopped. It also gives the
    // 120 bytes the palette needs at its start against the 10 left.
    EXPECT_EQ(corvanta::testing::read_text_file(path("errors.txt")),
              "inspect: error: cut.trn: damaged TournamentFile at offset " + std::to_string(palette + 10) +
                  ": the file ends inside the palette section (120 bytes needed at offset " + std::to_string(palette) +
                  ", 10 left)\n");
}

}  // namespace
}  // namespace corvanta::inspect::testing
