// The command line, the start-up order and what a failed run leaves behind.
#include <gtest/gtest.h>

#include <filesystem>

#include "tests/photos/photo_test_support.h"

namespace corvanta::photos::testing {
namespace {

using corvanta::testing::read_file;
using corvanta::testing::read_text_file;
using corvanta::testing::program_command;
using corvanta::testing::run_command;
using corvanta::testing::TempDir;

// Banner and usage text printed on standard output whenever the count of file arguments is not
// two. Help and HelpAfterFiles expect it followed by "Options:". The Executable test compares the
// shell's capture with console_text(usage).
const std::string usage =
    "Corvanta  Pilot photograph compiler V1.0\nWritten for version 1.0 of Corvanta\n\n"
    "Usage:  CVA_PICS <SCRIPT FILE> <OUTPUT FILE>\n\n";

// Arguments that never reach the script: "$D" stands for an empty scratch folder.
struct ArgumentCase {
    const char* name;
    std::vector<std::string> args;
    // Expected exit status: 2 for a malformed command line, 0 for help, version and keywords, and
    // 1 when a named file cannot be opened or created.
    int status;
    std::string output;  // exactly, or as a prefix when prefix_only
    // Expected standard error. Any "$D" in it is replaced by the scratch folder's path, just as in
    // args, before comparing.
    std::string errors = "";
    // When true, only the first output.size() characters are compared. Keywords has an empty
    // expected output, so it accepts whatever the listing prints. A real output shorter than
    // expected still fails, because substr then returns all of it.
    bool prefix_only = false;
};

// Lets googletest name a failing case by its name field instead of dumping the struct.
void PrintTo(const ArgumentCase& c, std::ostream* out) { *out << c.name; }

class ArgumentTest : public ::testing::TestWithParam<ArgumentCase> {};

TEST_P(ArgumentTest, PrintsAndExits) {
    // A fresh empty folder per case, so the emptiness check at the end sees only what this run
    // created.
    TempDir dir;
    std::vector<std::string> args;
    for (const std::string& arg : GetParam().args) args.push_back(with_directory(arg, dir.path().string()));

    const ProgramResult result = run_photos(args);

    EXPECT_EQ(result.status, GetParam().status);
    if (GetParam().prefix_only) {
        EXPECT_EQ(result.output.substr(0, GetParam().output.size()), GetParam().output);
    } else {
        EXPECT_EQ(result.output, GetParam().output);
    }
    EXPECT_EQ(result.errors, with_directory(GetParam().errors, dir.path().string()));
    // Even a case that names a writable output and then fails, such as ScriptMissing, must leave
    // no output, preview folder or temporary file here.
    EXPECT_TRUE(std::filesystem::is_empty(dir.path())) << "the run left files behind";
}

// Ends each message about a malformed command line. Failures on files end with their system error
// text instead.
const std::string try_help = "photos: error: try 'photos --help'\n";

// No script path here exists. OutputCannotBeCreated and OutputIsDirectory still report the output,
// so the output is tried before the script is opened, and ScriptMissing shows that this attempt
// leaves nothing behind. PreviewDoesNotCountAsFile leaves one file argument because "--preview"
// takes "$D/p" as its value. After "--", "--strict" counts as a third file argument.
INSTANTIATE_TEST_SUITE_P(
    CommandLine, ArgumentTest,
    ::testing::ValuesIn(std::vector<ArgumentCase>{
        {"NoArguments", {}, 2, usage},
        {"OneArgument", {"$D/s.txt"}, 2, usage},
        {"PreviewDoesNotCountAsFile", {"$D/s.txt", "--preview", "$D/p"}, 2, usage},
        {"PreviewWithoutDirectory", {"$D/s.txt", "$D/p.dat", "--preview"}, 2, "",
         "photos: error: option '--preview' needs a value (DIR)\n" + try_help},
        {"PreviewWithEmptyDirectory", {"$D/s.txt", "$D/p.dat", "--preview="}, 2, "",
         "photos: error: option '--preview' needs a directory name\n" + try_help},
        {"StrayArgument", {"$D/s.txt", "$D/p.dat", "extra"}, 2, "",
         "photos: error: unexpected argument 'extra'\n" + try_help},
        {"DoubleDashEndsOptions", {"--", "$D/s.txt", "$D/p.dat", "--strict"}, 2, "",
         "photos: error: unexpected argument '--strict'\n" + try_help},
        {"UnknownOption", {"$D/s.txt", "$D/p.dat", "--previw", "$D/p"}, 2, "",
         "photos: error: unknown option '--previw'\n" + try_help},
        {"Help", {"--help"}, 0, usage + "Options:\n", "", true},
        {"HelpAfterFiles", {"$D/s.txt", "$D/p.dat", "--help"}, 0, usage + "Options:\n", "", true},
        {"Version", {"--version"}, 0, "photos 1.0.0\n"},
        {"Keywords", {"--keywords"}, 0, "", "", true},
        {"OutputCannotBeCreated", {"$D/s.txt", "$D/no/such/dir/p.dat"}, 1, "Error creating enemy save file\n",
         "photos: error: cannot create '$D/no/such/dir/p.dat': No such file or directory\n"},
        {"OutputIsDirectory", {"$D/s.txt", "$D"}, 1, "Error creating enemy save file\n",
         "photos: error: cannot create '$D': Is a directory\n"},
        {"ScriptMissing", {"$D/s.txt", "$D/p.dat"}, 1, "Script file not found.",
         "photos: error: cannot open script '$D/s.txt': No such file or directory\n"},
        {"ScriptMissingQuietly", {"--quiet", "$D/s.txt", "$D/p.dat"}, 1, "Script file not found.",
         "photos: error: cannot open script '$D/s.txt': No such file or directory\n"},
    }),
    [](const auto& info) { return std::string(info.param.name); });

// The help text must name the preview option and the file names it writes into DIR.
TEST(CommandLine, HelpDocumentsPreviewFiles) {
    const ProgramResult result = run_photos({"--help"});
    EXPECT_NE(result.output.find("--preview DIR"), std::string::npos);
    EXPECT_NE(result.output.find("photo-NNN.png"), std::string::npos);
    EXPECT_NE(result.output.find("photo-NNN-2.png"), std::string::npos);
    EXPECT_NE(result.output.find("photos.png"), std::string::npos);
}

// Options may stand anywhere, "--opt=VALUE" as well as "--opt VALUE".
TEST(CommandLine, FileArgumentsKeepTheirPlaces) {
    TempDir dir;
    // Two bare photo numbers, so every output must be two empty records, whatever the argument
    // order.
    write_file(dir.file("s.txt"), "PHOTO NUMBER=0\nPHOTO NUMBER=1\n");
    const std::vector<std::vector<std::string>> command_lines = {
        {dir.file("s.txt"), dir.file("a.dat"), "--quiet"},
        {"--preview", dir.file("p1"), dir.file("s.txt"), dir.file("b.dat")},
        {dir.file("s.txt"), "--preview=" + dir.file("p2"), dir.file("c.dat"), "--strict"},
        {"--quiet", "--", dir.file("s.txt"), dir.file("d.dat")},
    };
    // Each arrangement must run silently with status 0, whether or not --quiet is given.
    for (const auto& args : command_lines) {
        const ProgramResult result = run_photos(args);
        EXPECT_EQ(result.status, 0);
        EXPECT_EQ(result.output + result.errors, "");
    }
    const auto expected = photo_file({{}, {}});
    EXPECT_EQ(read_file(dir.file("a.dat")), expected);
    EXPECT_EQ(read_file(dir.file("b.dat")), expected);
    EXPECT_EQ(read_file(dir.file("c.dat")), expected);
    EXPECT_EQ(read_file(dir.file("d.dat")), expected);
    // Neither preview folder existed before, so the run creates it and writes photos.png there.
    EXPECT_TRUE(std::filesystem::exists(dir.file("p1/photos.png")));
    EXPECT_TRUE(std::filesystem::exists(dir.file("p2/photos.png")));
}

// A failed run keeps an existing output file byte for byte; a successful one
// replaces it whole, so nothing of a longer old file survives.
TEST(OutputFile, FailedRunKeepsOldFileAndSuccessReplacesIt) {
    TempDir dir;
    const std::string output = dir.file("p.dat");
    // 1000 copies of one byte, longer than the 200 bytes the final successful run writes, so any
    // old tail left behind would show in the last comparison.
    const std::string old_contents(1000, '\xAA');
    write_file(output, old_contents);

    // Each script fails on its last number line. Where photo 0 comes first, the failure follows a
    // good photo and still nothing may be written. Slots run 0-199, and 4294967295 is reported as
    // -1, so the number is held in 32 bits and shown signed.
    const std::vector<std::pair<std::string, std::string>> failures = {
        {"PHOTO NUMBER=0\nPHOTO NUMBER=200\n", "ERROR:   Photo number 200 out of range\n"},
        {"PHOTO NUMBER=-1\n", "ERROR:   Photo number -1 out of range\n"},
        {"PHOTO NUMBER=1024\n", "ERROR:   Photo number 1024 out of range\n"},
        {"PHOTO NUMBER=0\nPHOTO NUMBER=4294967295\n", "ERROR:   Photo number -1 out of range\n"},
    };
    for (const auto& [script, message] : failures) {
        write_file(dir.file("s.txt"), script);
        const ProgramResult result = run_photos({dir.file("s.txt"), output});
        EXPECT_EQ(result.status, 1) << script;
        // The range error goes to standard output, not standard error.
        EXPECT_EQ(result.output, message);
        EXPECT_EQ(read_text_file(output), old_contents);
    }
    // A missing script also leaves the old file untouched.
    EXPECT_EQ(run_photos({dir.file("missing.txt"), output}).status, 1);
    EXPECT_EQ(read_text_file(output), old_contents);

    write_file(dir.file("s.txt"), "PHOTO PATH=pics/\n");
    ASSERT_EQ(run_photos({dir.file("s.txt"), output}).status, 0);
    // A script without any PHOTO NUMBER line gives a file of 200 zero bytes.
    EXPECT_EQ(read_file(output), std::vector<std::uint8_t>(200, 0));
    // Only the run's own files remain: no temporary file is left beside the output.
    int files = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(dir.path())) ++files;
    // The two entries are s.txt and p.dat; missing.txt was never created.
    EXPECT_EQ(files, 2);
}

// The real executable: exit statuses and output as a shell sees them.
TEST(Executable, ExitStatusesAndOutput) {
    TempDir dir;
    // Runs the built executable through the shell with the scratch folder as working directory, so
    // the relative names below resolve there.
    const std::string exe = program_command(CORVANTA_PHOTOS_EXE);
    write_file(dir.file("s.txt"), "PHOTO NUMBER=0\nSEX=FEMALE\n");

    const auto usage_run = run_command(exe + " only-one", dir.path());
    EXPECT_EQ(usage_run.status, 2);
    EXPECT_EQ(usage_run.output, corvanta::testing::console_text(usage));

    const auto missing = run_command(exe + " nothing.txt p.dat", dir.path());
    EXPECT_EQ(missing.status, 1);
    EXPECT_EQ(missing.output, "Script file not found.");
    // A missing script leaves no p.dat when none was there before.
    EXPECT_FALSE(std::filesystem::exists(dir.file("p.dat")));

    const auto compiled = run_command(exe + " s.txt p.dat", dir.path());
    EXPECT_EQ(compiled.status, 0);
    EXPECT_EQ(compiled.output, "");
    // SEX=FEMALE without FILENAME gives a female record with the default palette and no sprite.
    EXPECT_EQ(read_file(dir.file("p.dat")), photo_file({{true, {}, std::nullopt}}));
}

}  // namespace
}  // namespace corvanta::photos::testing
