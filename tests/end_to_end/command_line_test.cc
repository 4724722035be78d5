// The command line of the real programs, end to end: options, the classic
// positional forms, --strict and --quiet, and the diagnostics of file errors.
// Every case checks standard output and standard error exactly, the exit status,
// and what became of the output file: written on success; after a failure
// neither created nor, when it existed, changed.
#include <gtest/gtest.h>
#include <sys/stat.h>
#ifndef _WIN32
#include <sys/sysmacros.h>
#endif

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <ostream>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "enemies/language_file.h"
#include "enemies/messages.h"
#include "tests/support/test_support.h"

namespace corvanta::testing {
namespace {

namespace fs = std::filesystem;

// Runs the enemies and photos programs through the shell in temporary directories and compares
// what they print, their exit status and the files they leave with fixed expectations. A table of
// Case entries drives one parameterised test: run_case writes s.txt and a generated english.dat,
// lets the case's setup rearrange them, then runs the command. A failing case with a target runs
// again over a planted file, which must keep old_output exactly. Further tests cover --help,
// --version and --keywords, a FIFO and a device node as output, a 255-byte name, nested --preview
// folders and address-space limits.
const std::string old_output = "an older output file that must survive a failed run";
// The enemies usage text comes from the program's own message table, while the photos text is
// spelled out here word for word. Both are what a run with too few files prints on standard
// output, with status 2.
const std::string enemies_usage(enemies::messages::usage);
const std::string photos_usage =
    "Corvanta  Pilot photograph compiler V1.0\nWritten for version 1.0 of Corvanta\n\n"
    "Usage:  CVA_PICS <SCRIPT FILE> <OUTPUT FILE>\n\n";

// Builds the 42 texts of a language file. Texts 1 to 31 are filler and texts 32 to 42 are Robot0
// to Robot10. For example, n = 35 gives "Robot" + (35 - 32) = Robot3, the name that robot_script's
// ROBOT=Robot3 finds.
std::vector<std::string> robot_names() {
    std::vector<std::string> texts;
    for (int n = 1; n <= 42; ++n) texts.push_back(n >= 32 ? "Robot" + std::to_string(n - 32) : "text");
    return texts;
}

// run_case calls this for every case before the setup runs. language_elsewhere calls it again to
// put a second copy under game/.
void write_language_file(const fs::path& path) { write_file(path, enemies::build_language_file(robot_names())); }

// Collects only the direct entries of a directory, without recursing, as a sorted set. The tests
// use it to look for left-behind temporary names and to pin a directory's exact contents.
std::set<std::string> directory_entries(const fs::path& dir) {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir)) names.insert(entry.path().filename().string());
    return names;
}

// "$D" in expected texts stands for the run's working directory.
std::string with_directory(const std::string& text, const std::string& directory) {
    return corvanta::testing::with_directory(text, "$D", directory);
}

// One end-to-end run. args is pasted after the program's command unchanged, so shell quoting such
// as '' reaches the shell as written. status is the exit code. target is a path relative to the
// run directory, and it must exist after the run exactly when status is 0.
struct Case {
    const char* name;
    const char* program;  // "enemies" or "photos"
    std::string args;     // as the shell reads them; the script is s.txt
    std::string script;
    std::string output;   // standard output, exactly
    std::string errors;   // standard error, exactly
    int status;
    std::string target;   // the output file the arguments name ("" for none)
    // Runs after s.txt and english.dat are written, so it can move, remove or replace either of
    // them. An empty function is skipped.
    std::function<void(const fs::path&)> setup = {};  // english.dat is there unless setup removes it
    // Pasted directly in front of the program command, so it must end with its own separator such
    // as "; ". Only the file-size case sets it.
    std::string prefix = "";  // shell commands before the program
};

// GoogleTest calls this to show a parameter, so failure messages name the case instead of dumping
// the struct's bytes.
void PrintTo(const Case& c, std::ostream* out) { *out << c.name; }

std::string program_path(const std::string& program) {
    // Any name other than "enemies" selects the photos executable. Both paths come from
    // compile-time definitions.
    return program == "enemies" ? CORVANTA_ENEMIES_EXE : CORVANTA_PHOTOS_EXE;
}

// The order matters: script first, then the language file, then the setup. This way a setup always
// finds both files in place and can rename, delete or replace them. Standard error is captured
// apart from standard output so that each stream can be compared exactly.
CommandResult run_case(const Case& c, const fs::path& dir) {
    write_file(dir / "s.txt", c.script);
    write_language_file(dir / "english.dat");
    if (c.setup) c.setup(dir);
    return run_command(c.prefix + program_command(program_path(c.program)) + " " + c.args, dir,
                       StandardError::captured);
}

// The hint line that follows option and argument errors. Cases that expect it append it after
// their error line. Directory errors also exit with status 2 but expect no hint.
const std::string enemies_try = "enemies: error: try 'enemies --help'\n";
const std::string photos_try = "photos: error: try 'photos --help'\n";
// A single enemy named Ace, and the summary line the enemies program prints for it. Most enemies
// cases pair the two.
const std::string one_enemy = "ENEMY=0\nNAME=Ace\n";
const std::string ace_line = "Ace rank 1 robot  worth:52  winnings 0\n";

std::vector<Case> cases() {
    const auto no_language = [](const fs::path& d) { fs::remove(d / "english.dat"); };
    // A directory in the language file's place makes opening it fail with "Is a directory" instead
    // of "No such file or directory".
    const auto language_folder = [](const fs::path& d) {
        fs::remove(d / "english.dat");
        fs::create_directory(d / "english.dat");
    };
    // After this setup, english.dat is missing from the run directory, names.dat holds the names,
    // and game/english.dat holds a copy. That also makes game a directory, which a case then names
    // as its script.
    const auto language_elsewhere = [](const fs::path& d) {
        fs::rename(d / "english.dat", d / "names.dat");
        fs::create_directory(d / "game");
        write_language_file(d / "game" / "english.dat");
    };
    const std::string robot_script = "ENEMY=0\nNAME=Ace\nROBOT=Robot3\n";
    // The script and the language file in the folder mod.
    const auto into_mod = [](const fs::path& d) {
        // fs::create_directory does not fail when mod already exists. That happens in the repeat
        // run, where the test has already made mod/ to plant mod/out.trn.
        fs::create_directory(d / "mod");
        fs::rename(d / "s.txt", d / "mod" / "s.txt");
        fs::rename(d / "english.dat", d / "mod" / "english.dat");
    };
    // Fields in order: name, program, arguments, script, standard output, standard error, status
    // and target, then optional setup and prefix. $D stands for the run directory. NO_EN and ''
    // are taken as NO_ENEMIES, so those runs print no summary line. A target of "" marks outputs
    // that cannot exist as a file at all (missing folder, ".", empty name), so no old file is
    // planted for them.
    return {
        // The classic forms.
        {"enemies_usage", "enemies", "", "", enemies_usage, "", 2, ""},
        {"enemies_usage_one_file", "enemies", "s.txt", "", enemies_usage, "", 2, ""},
        {"enemies_compiles", "enemies", "s.txt out.trn", one_enemy, ace_line, "", 0, "out.trn"},
        {"enemies_no_enemies_leading_part", "enemies", "s.txt out.trn NO_EN", one_enemy, "", "", 0, "out.trn"},
        {"enemies_no_enemies_empty", "enemies", "s.txt out.trn ''", one_enemy, "", "", 0, "out.trn"},
        {"enemies_stray_third_and_fourth", "enemies", "s.txt out.trn no_enemies NO_ENEMIES", one_enemy, ace_line,
         "enemies: warning: third argument 'no_enemies' is not NO_ENEMIES (or a leading part of it); ignored\n"
         "enemies: warning: extra argument 'NO_ENEMIES' ignored\n",
         0, "out.trn"},
        {"photos_usage", "photos", "s.txt", "", photos_usage, "", 2, ""},
        {"photos_compiles", "photos", "s.txt out.dat", "PHOTO NUMBER=0\n", "", "", 0, "out.dat"},

        // Options: anywhere, "--opt VALUE" or "--opt=VALUE", "--" ends them.
        {"enemies_options_after_files", "enemies", "s.txt out.trn --strict --quiet", one_enemy, ace_line, "", 0,
         "out.trn"},
        {"enemies_language_file_option", "enemies", "--language-file game/english.dat s.txt out.trn", robot_script,
         "Ace rank 1 robot ROBOT3 worth:52  winnings 0\n", "", 0, "out.trn", language_elsewhere},
        {"enemies_language_file_option_with_equals", "enemies", "s.txt --language-file=names.dat out.trn",
         robot_script, "Ace rank 1 robot ROBOT3 worth:52  winnings 0\n", "", 0, "out.trn", language_elsewhere},
        {"enemies_double_dash", "enemies", "-- s.txt -out.trn --strict", one_enemy, ace_line,
         "enemies: warning: third argument '--strict' is not NO_ENEMIES (or a leading part of it); ignored\n", 0,
         "-out.trn"},
        {"photos_double_dash", "photos", "--quiet -- s.txt -out.dat", "PHOTO NUMBER=0\n", "", "", 0, "-out.dat"},
        {"photos_stray_argument", "photos", "s.txt out.dat extra", "PHOTO NUMBER=0\n", "",
         "photos: error: unexpected argument 'extra'\n" + photos_try, 2, "out.dat"},
        {"enemies_unknown_option", "enemies", "--previw s.txt out.trn", one_enemy, "",
         "enemies: error: unknown option '--previw'\n" + enemies_try, 2, "out.trn"},
        {"photos_unknown_option", "photos", "s.txt out.dat --previw=pics", "PHOTO NUMBER=0\n", "",
         "photos: error: unknown option '--previw'\n" + photos_try, 2, "out.dat"},
        {"photos_preview_without_value", "photos", "s.txt out.dat --preview", "PHOTO NUMBER=0\n", "",
         "photos: error: option '--preview' needs a value (DIR)\n" + photos_try, 2, "out.dat"},
        {"enemies_preview_with_empty_value", "enemies", "s.txt out.trn --preview=", one_enemy, "",
         "enemies: error: option '--preview' needs a directory name\n" + enemies_try, 2, "out.trn"},
        {"enemies_flag_with_value", "enemies", "--strict=yes s.txt out.trn", one_enemy, "",
         "enemies: error: option '--strict' takes no value\n" + enemies_try, 2, "out.trn"},
        {"enemies_short_option", "enemies", "-q s.txt out.trn", one_enemy, "",
         "enemies: error: unknown option '-q'\n" + enemies_try, 2, "out.trn"},

        // --strict and --quiet.
        {"enemies_strict_classic_warning", "enemies", "--strict s.txt out.trn", one_enemy + "BOGUS=1\n",
         "WARNING:  Unknown command BOGUS=1 in line 3 \n" + ace_line,
         "enemies: error: --strict: 1 warning, so 'out.trn' was not written\n", 1, "out.trn"},
        {"enemies_strict_argument_warnings", "enemies", "s.txt out.trn X Y --strict", one_enemy, ace_line,
         "enemies: warning: third argument 'X' is not NO_ENEMIES (or a leading part of it); ignored\n"
         "enemies: warning: extra argument 'Y' ignored\n"
         "enemies: error: --strict: 2 warnings, so 'out.trn' was not written\n",
         1, "out.trn"},
        {"enemies_warning_without_strict", "enemies", "s.txt out.trn", one_enemy + "BOGUS=1\n",
         "WARNING:  Unknown command BOGUS=1 in line 3 \n" + ace_line, "", 0, "out.trn"},
        {"enemies_quiet", "enemies", "--quiet s.txt out.trn X", one_enemy + "BOGUS=1\n",
         "WARNING:  Unknown command BOGUS=1 in line 3 \n" + ace_line, "", 0, "out.trn"},
        // --quiet drops the warnings, never the line that says why a run failed.
        {"enemies_quiet_strict", "enemies", "--quiet --strict s.txt out.trn X", one_enemy, ace_line,
         "enemies: error: --strict: 1 warning, so 'out.trn' was not written\n", 1, "out.trn"},
        {"enemies_quiet_fatal", "enemies", "--quiet missing.txt out.trn", "", "Script file not found.",
         "enemies: error: cannot open script 'missing.txt': No such file or directory\n", 1, "out.trn"},
        {"photos_quiet_stray_argument", "photos", "--quiet s.txt out.dat extra", "PHOTO NUMBER=0\n", "",
         "photos: error: unexpected argument 'extra'\n" + photos_try, 2, "out.dat"},
        // A classic warning and the line on standard error that explains it are one
        // problem: --strict counts it once.
        {"enemies_strict_missing_picture_counts_once", "enemies", "--strict s.txt out.trn",
         "TOURNAMENT PIC=missing.pcx\n", "WARNING:  Picture file missing.pcx not found in line 1 \n",
         "s.txt:1: warning: cannot open picture 'missing.pcx': No such file or directory; the ENGLISH tournament "
         "picture is left empty (picture paths are relative to the current directory, $D)\n"
         "enemies: error: --strict: 1 warning, so 'out.trn' was not written\n",
         1, "out.trn"},
        {"enemies_strict_misspelt_keyword_counts_once", "enemies", "--strict s.txt out.trn", one_enemy + "ARM POWR=3\n",
         "WARNING:  Unknown command ARM POWR=3 in line 3 \n" + ace_line,
         "s.txt:3: warning: unknown keyword 'ARM POWR'; did you mean 'ARM POWER'?\n"
         "enemies: error: --strict: 1 warning, so 'out.trn' was not written\n",
         1, "out.trn"},

        // -C DIR: the run happens in DIR; the script, its pictures, the language file
        // and the output are found there, and diagnostics name them as given.
        {"enemies_in_directory", "enemies", "-C mod s.txt out.trn", "TOURNAMENT PIC=missing.pcx\n" + robot_script,
         "WARNING:  Picture file missing.pcx not found in line 1 \nAce rank 1 robot ROBOT3 worth:52  winnings 0\n",
         "s.txt:1: warning: cannot open picture 'missing.pcx': No such file or directory; the ENGLISH tournament "
         "picture is left empty (picture paths are relative to the current directory, $D/mod)\n",
         0, "mod/out.trn", into_mod},
        {"enemies_in_nested_directories", "enemies", "s.txt --directory=game out.trn -C ../mod", robot_script,
         "Ace rank 1 robot ROBOT3 worth:52  winnings 0\n", "", 0, "mod/out.trn",
         [into_mod](const fs::path& d) {
             // Nested -C options apply one after another: --directory=game and then -C ../mod end
             // in game/../mod. So game has to exist for the first step, even though nothing is
             // read from it.
             into_mod(d);
             fs::create_directory(d / "game");
         }},
        {"enemies_language_file_in_directory", "enemies", "-C mod --language-file game/names.dat s.txt out.trn",
         robot_script, "ERROR OPPENING FILE game/names.dat",
         "s.txt:3: error: cannot open language file 'game/names.dat' (relative to the current directory, $D/mod): "
         "No such file or directory\n",
         1, "mod/out.trn", into_mod},
        {"photos_in_directory", "photos", "-C mod s.txt out.dat --preview pv", "PHOTO NUMBER=0\n", "", "", 0,
         "mod/pv/photos.png", into_mod},
        {"enemies_directory_missing", "enemies", "-C nowhere s.txt out.trn", one_enemy, "",
         "enemies: error: cannot change to directory 'nowhere': No such file or directory\n", 2, "out.trn"},
        {"photos_directory_is_a_file", "photos", "-C s.txt s.txt out.dat", "PHOTO NUMBER=0\n", "",
         "photos: error: cannot change to directory 's.txt': Not a directory\n", 2, "out.dat"},
        {"photos_directory_without_name", "photos", "s.txt out.dat -C", "PHOTO NUMBER=0\n", "",
         "photos: error: option '-C' needs a value (DIR)\n" + photos_try, 2, "out.dat"},

        // Files that cannot be used: the classic message on standard output, the
        // file and the system's reason on standard error.
        {"enemies_missing_script", "enemies", "missing.txt out.trn", "", "Script file not found.",
         "enemies: error: cannot open script 'missing.txt': No such file or directory\n", 1, "out.trn"},
        {"enemies_script_is_folder", "enemies", "game out.trn", "", "Script file not found.",
         "enemies: error: cannot open script 'game': Is a directory\n", 1, "out.trn", language_elsewhere},
        {"photos_missing_script", "photos", "missing.txt out.dat", "", "Script file not found.",
         "photos: error: cannot open script 'missing.txt': No such file or directory\n", 1, "out.dat"},
        {"enemies_output_directory_missing", "enemies", "s.txt missing/out.trn", one_enemy,
         "Error creating enemy save file\n",
         "enemies: error: cannot create 'missing/out.trn': No such file or directory\n", 1, ""},
        {"photos_output_directory_missing", "photos", "s.txt missing/out.dat", "", "Error creating enemy save file\n",
         "photos: error: cannot create 'missing/out.dat': No such file or directory\n", 1, ""},
        {"photos_output_is_folder", "photos", "s.txt .", "", "Error creating enemy save file\n",
         "photos: error: cannot create '.': Is a directory\n", 1, ""},
        {"enemies_write_fails", "enemies", "s.txt out.trn", one_enemy, ace_line,
         "enemies: error: cannot write 'out.trn': File too large\n", 1, "out.trn", {}, "trap '' XFSZ; ulimit -f 1; "},
        {"enemies_missing_language_file", "enemies", "s.txt out.trn", robot_script, "ERROR OPPENING FILE english.dat",
         "s.txt:3: error: cannot open language file 'english.dat' (looked for in the current directory, $D): "
         "No such file or directory\n",
         1, "out.trn", no_language},
        {"enemies_language_file_is_folder", "enemies", "s.txt out.trn", robot_script,
         "ERROR OPPENING FILE english.dat",
         "s.txt:3: error: cannot open language file 'english.dat' (looked for in the current directory, $D): "
         "Is a directory\n",
         1, "out.trn", language_folder},
        {"enemies_missing_language_file_option", "enemies", "--language-file game/none.dat s.txt out.trn",
         robot_script, "ERROR OPPENING FILE game/none.dat",
         "s.txt:3: error: cannot open language file 'game/none.dat' (relative to the current directory, $D): "
         "No such file or directory\n",
         1, "out.trn", language_elsewhere},
        {"enemies_empty_output_name", "enemies", "s.txt ''", one_enemy, std::string(enemies::messages::cannot_create_output),
         "enemies: error: cannot create '': No such file or directory\n", 1, ""},
        {"enemies_random_robot_needs_no_language_file", "enemies", "s.txt out.trn", "ENEMY=0\nROBOT=RANDOM\n",
         " rank 1 robot RANDOM worth:0  winnings 0\n", "", 0, "out.trn", no_language},
    };
}

// Each instance runs a single Case in directories of its own.
class CommandLineRun : public ::testing::TestWithParam<Case> {};

TEST_P(CommandLineRun, PrintsExactlyAndLeavesTheRightFiles) {
    const Case& c = GetParam();
#ifdef _WIN32
    // The case's prefix ignores SIGXFSZ and caps the file size, so the program's write fails with
    // "File too large" instead of the signal ending the process. Windows has no such shell limit,
    // so the case is skipped there.
    if (c.prefix.find("ulimit") != std::string::npos) GTEST_SKIP() << "POSIX only: a file size limit (ulimit -f)";
#endif
    TempDir dir;
    const CommandResult result = run_case(c, dir.path());
    // Standard output goes through console_text before the comparison. In standard error, each $D
    // is replaced by the run directory as fs::canonical resolves it.
    EXPECT_EQ(result.output, console_text(c.output));
    EXPECT_EQ(result.errors, with_directory(c.errors, fs::canonical(dir.path()).string()));
    EXPECT_EQ(result.status, c.status);
    if (!c.target.empty()) {
        // A successful run must leave its target. A failed run, usage errors included, must never
        // have created it.
        EXPECT_EQ(fs::exists(dir.path() / c.target), c.status == 0) << c.target;
    }
    // Only the run directory's own entries are checked. A name beginning ".tmp-" fails the test
    // whether the run succeeded or not.
    for (const auto& name : directory_entries(dir.path())) {
        EXPECT_FALSE(name.starts_with(".tmp-")) << "temporary file left behind";
    }

    // A failed run leaves an existing output file as it was.
    if (c.status == 0 || c.target.empty()) return;
    TempDir again;
    // Parent folders such as mod/ are made first so the old file can be written. A setup that
    // creates the same folder afterwards finds it already there.
    fs::create_directories((again.path() / c.target).parent_path());
    write_file(again.path() / c.target, old_output);
    // The same case runs again in a fresh directory over the planted file. This time only the
    // status and the file's content are checked, not the streams.
    const CommandResult second = run_case(c, again.path());
    EXPECT_EQ(second.status, c.status);
    EXPECT_EQ(read_text_file(again.path() / c.target), old_output);
}

// Test instance names come from Case::name, so each name in cases() must be unique and usable as a
// GoogleTest name.
INSTANTIATE_TEST_SUITE_P(CommandLine, CommandLineRun, ::testing::ValuesIn(cases()),
                         [](const auto& info) { return std::string(info.param.name); });

// --help: the classic usage, then every option on one line, on standard output.
TEST(CommandLine, HelpListsEveryOption) {
    // One empty directory serves all six runs, three per program. It must still be empty at the
    // end, so --help, --version and --keywords create no file.
    TempDir dir;
    struct Expected {
        const char* program;
        std::string usage;
        std::vector<std::string> options;
    };
    // The two lists differ only in --language-file, which photos does not take.
    const Expected programs[] = {
        {"enemies", enemies_usage,
         {"--language-file PATH", "--preview DIR", "--no-dither", "--strict", "--quiet", "--keywords",
          "-C, --directory DIR", "--help", "--version"}},
        {"photos", photos_usage,
         {"--preview DIR", "--no-dither", "--strict", "--quiet", "--keywords", "-C, --directory DIR", "--help",
          "--version"}},
    };
    for (const Expected& expected : programs) {
        SCOPED_TRACE(expected.program);
        const CommandResult result = run_command(program_command(program_path(expected.program)) + " --help", dir.path(),
                                                 StandardError::captured);
        EXPECT_EQ(result.status, 0);
        EXPECT_EQ(result.errors, "");
        // rfind(prefix, 0) == 0 holds only when the output begins with the usage text followed
        // directly by "Options:".
        ASSERT_EQ(result.output.rfind(console_text(expected.usage + "Options:\n"), 0), 0u) << result.output;
        for (const std::string& option : expected.options) {
            // The pattern needs a line end, two blanks, the option and a blank. So the option must
            // start its line, and the trailing blank keeps it from matching a longer option that
            // begins with it.
            const auto at = result.output.find(console_text("\n") + "  " + option + " ");
            ASSERT_NE(at, std::string::npos) << option;
            // One line: the option, blanks, its description, the line end.
            const auto start = result.output.find('\n', at) + 1;
            // The line is cut at the next line end in console form, so it holds no line-end bytes.
            const std::string line = result.output.substr(start, result.output.find(console_text("\n"), start) - start);
            // The two blanks, the option, a separating blank and some description must all be
            // there. For --strict (8 characters) the line needs more than 12 characters.
            EXPECT_GT(line.size(), option.size() + 4) << line;
            // Each option line must fit in 80 columns.
            EXPECT_LE(line.size(), 80u) << line;
        }
        const CommandResult version = run_command(
            program_command(program_path(expected.program)) + " --version", dir.path(), StandardError::captured);
        // Expected: the program name, a blank and the version string joined at compile time, then
        // one line end.
        EXPECT_EQ(version.output, console_text(std::string(expected.program) + " " CORVANTA_VERSION "\n"));
        const CommandResult keywords = run_command(
            program_command(program_path(expected.program)) + " --keywords", dir.path(), StandardError::captured);
        EXPECT_EQ(keywords.status, 0);
        EXPECT_EQ(keywords.errors, "");
        // Only a quiet success with some text is required; the keyword listing itself is not
        // pinned here.
        EXPECT_FALSE(keywords.output.empty());
    }
    EXPECT_TRUE(fs::is_empty(dir.path()));
}

// An output that exists and is no regular file is written into as it stands:
// a FIFO passes the file on, a device node stays the node it was.
TEST(CommandLine, SpecialFilesAreWrittenIntoNeverReplaced) {
#ifdef _WIN32
    GTEST_SKIP() << "POSIX only: FIFOs and device nodes";
#else
    // A first run to an ordinary file gives the bytes that the FIFO must pass on unchanged.
    TempDir dir;
    write_file(dir.path() / "s.txt", one_enemy);
    write_language_file(dir.path() / "english.dat");
    const CommandResult regular =
        run_command(program_command(CORVANTA_ENEMIES_EXE) + " s.txt regular.trn", dir.path(), StandardError::captured);
    ASSERT_EQ(regular.status, 0);
    const auto expected = read_file(dir.path() / "regular.trn");

    // The FIFO is created in the run directory, readable and writable only by its owner.
    ASSERT_EQ(::mkfifo((dir.path() / "pipe").c_str(), 0600), 0);
    std::vector<std::uint8_t> received;
    // Opening a FIFO for writing blocks until a reader opens it, so the run would hang without
    // this thread. The thread reads everything the program writes and returns when the program
    // closes its end.
    std::thread reader([&] { received = read_file(dir.path() / "pipe"); });
    const CommandResult piped =
        run_command(program_command(CORVANTA_ENEMIES_EXE) + " s.txt pipe", dir.path(), StandardError::captured);
    reader.join();
    EXPECT_EQ(piped.status, 0);
    EXPECT_EQ(piped.output, console_text(ace_line));
    EXPECT_EQ(piped.errors, "");
    EXPECT_EQ(received, expected);
    // The path must still be a FIFO after the run, so the program wrote through it instead of
    // putting a new file in its place.
    EXPECT_TRUE(fs::is_fifo(dir.path() / "pipe"));

    // A node with the null device's numbers: only root can make one.
    const fs::path node = dir.path() / "null";
    // Making a character device usually needs privileges. Without them the rest is skipped, and
    // the FIFO checks above still stand.
    if (::mknod(node.c_str(), S_IFCHR | 0666, makedev(1, 3)) != 0) GTEST_SKIP() << "cannot make a device node here";
    write_file(dir.path() / "p.txt", "PHOTO NUMBER=0\n");
    // Both programs write into the same node, enemies with s.txt and photos with p.txt.
    for (const auto& [program, script] : {std::pair{CORVANTA_ENEMIES_EXE, " s.txt"}, {CORVANTA_PHOTOS_EXE, " p.txt"}}) {
        const CommandResult result =
            run_command(program_command(program) + script + " null", dir.path(), StandardError::captured);
        EXPECT_EQ(result.status, 0) << program;
        EXPECT_EQ(result.errors, "");
        struct stat st;
        ASSERT_EQ(::stat(node.c_str(), &st), 0);
        EXPECT_TRUE(S_ISCHR(st.st_mode));
        // After each run the path is still a character device with the same device numbers.
        EXPECT_EQ(st.st_rdev, makedev(1, 3));
    }
    // Exactly the six names the test created: neither program left an extra or temporary entry
    // next to pipe or null.
    EXPECT_EQ(directory_entries(dir.path()),
              (std::set<std::string>{"s.txt", "p.txt", "english.dat", "regular.trn", "pipe", "null"}));
#endif
}

// The longest legal file name (255 bytes) works as an output.
TEST(CommandLine, LongestOutputName) {
    TempDir dir;
    write_file(dir.path() / "s.txt", "PHOTO NUMBER=0\n");
    // The whole file name is 255 'p' bytes with no directory part.
    const std::string name(255, 'p');
    for (int round = 0; round < 2; ++round) {  // made, then replaced
        const CommandResult result =
            run_command(program_command(CORVANTA_PHOTOS_EXE) + " s.txt " + name, dir.path(), StandardError::captured);
        EXPECT_EQ(result.status, 0);
        // A successful photos run prints nothing, so both streams joined together must be empty.
        EXPECT_EQ(result.output + result.errors, "");
        // Only the script and the output may be there after each round. Photos needs no language
        // file, and the second round, which replaces the file, leaves no temporary entry.
        EXPECT_EQ(directory_entries(dir.path()), (std::set<std::string>{"s.txt", name}));
    }
}

// --preview makes the folder with any missing parents.
TEST(CommandLine, PreviewFolderWithParents) {
    TempDir dir;
    write_file(dir.path() / "s.txt", "PHOTO NUMBER=0\n");
    // None of a, a/b or a/b/c exists before the run, so each level must be created before
    // photos.png can be written into the last one.
    const CommandResult result = run_command(program_command(CORVANTA_PHOTOS_EXE) + " --preview=a/b/c s.txt out.dat",
                                             dir.path(), StandardError::captured);
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.output + result.errors, "");
    EXPECT_TRUE(fs::exists(dir.path() / "a/b/c/photos.png"));
    // The preview comes in addition to the ordinary output file, not in its place.
    EXPECT_TRUE(fs::exists(dir.path() / "out.dat"));
}

// Memory runs out: under every address-space limit from the lowest the program
// starts with up to one it completes under, a run either completes or ends with
// one of its program's out-of-memory messages, the line on standard error and
// status 1, leaving no file behind. Never an abort.
TEST(CommandLine, RunningOutOfMemoryIsReported) {
    CORVANTA_NEEDS_ADDRESS_SPACE_LIMITS();
#ifndef _WIN32
    // On an out-of-memory failure, standard output must end with one of messages and standard
    // error must be exactly error_line.
    struct Program {
        const char* exe;
        const char* example;  // folder below examples/ and the script in it
        const char* script;
        std::vector<std::string> messages;  // what standard output ends with
        std::string error_line;
    };
    const Program programs[] = {
        {CORVANTA_PHOTOS_EXE, "photos", "photos.txt",
         {"Ran out of memory.\n", "ERROR CREATING PHOTO", "RAN OUT OF MEMORY!!!!!!!!!!!!"},
         "photos: error: out of memory\n"},
        {CORVANTA_ENEMIES_EXE, "tournament", "tournament.txt",
         {"ERROR:   OUT OF MEMORY\n", "RAN OUT OF MEMORY!!!!!!!!!!!!"}, "enemies: error: out of memory\n"},
    };
    // Limits are counted in KiB here and passed to run_limited in bytes.
    constexpr std::uint64_t kib = 1024;
    constexpr int loader_failed = 127;  // the dynamic loader could not map the program
    for (const Program& program : programs) {
        SCOPED_TRACE(program.exe);
        // The output goes to its own temporary folder, so the example folder is never written to.
        // An empty out then shows that a failed run left nothing.
        TempDir out;
        const fs::path target = out.path() / "out.bin";
        const fs::path example = fs::path(CORVANTA_EXAMPLES) / program.example;
        auto run = [&](std::uint64_t limit_kib) {
            // Runs the example script from the example's own folder under an address-space limit
            // of limit_kib KiB, writing to target.
            return run_limited({program.exe, program.script, target.string()}, example, limit_kib * kib);
        };

        // The lowest limit the program starts under.
        std::uint64_t low = 256, high = 1024 * 1024;
        // At 1 GiB (1024 × 1024 KiB) the run must complete. That makes high a limit the program is
        // known to start under.
        ASSERT_EQ(run(high).status, 0) << "the example does not compile";
        fs::remove(target);
        // Bisection: a loader failure moves low up to middle, and any other result moves high down
        // to it. So high stays a limit the program got past the loader with. The first probe is
        // (256 + 1048576) / 2 = 524416 KiB, and the loop stops when the two are 1 KiB apart.
        while (high - low > 1) {
            const std::uint64_t middle = (low + high) / 2;
            (run(middle).status == loader_failed ? low : high) = middle;
            // Removing the output after each probe keeps out empty for the checks below.
            fs::remove(target);
        }

        int reported = 0;
        // Scans upward from high in 8 KiB steps until a run completes. Each limit before that must
        // either fail in the loader or fail the way the program reports running out.
        for (std::uint64_t limit = high;; limit += 8) {
            // The scan gives up 64 MiB (65536 KiB) above high, so a run that never completes
            // cannot loop forever.
            ASSERT_LT(limit, high + 64 * 1024) << "no limit up to 64 MiB more lets the run complete";
            const CommandResult result = run(limit);
            if (result.status == 0) break;
            // The loader can still fail above high. Such limits are skipped and not counted.
            if (result.status == loader_failed) continue;
            SCOPED_TRACE(limit);
            EXPECT_EQ(result.status, 1);
            // Only the end of standard output is pinned; what the run printed before running out
            // is free.
            const bool known = std::any_of(program.messages.begin(), program.messages.end(),
                                           [&](const std::string& m) { return result.output.ends_with(m); });
            EXPECT_TRUE(known) << result.output;
            EXPECT_EQ(result.errors, program.error_line);
            // A failed run must leave neither the output nor any other file in out.
            EXPECT_TRUE(fs::is_empty(out.path())) << "a failed run left a file";
            ++reported;
        }
        // At least one limit must have led to a reported failure, not only loader failures
        // followed by success.
        EXPECT_GT(reported, 0) << "no limit made the run fail";
    }
#endif
}

}  // namespace
}  // namespace corvanta::testing
