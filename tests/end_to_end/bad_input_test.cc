// Hostile input, end to end: the real programs run on broken scripts, pictures,
// language files and output paths. Every case checks the exact message and exit
// status, that a failed run leaves no new output file and an existing one byte for
// byte as it was, and that no temporary file remains beside the target.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <ostream>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "enemies/language_file.h"
#include "tests/support/test_support.h"

namespace corvanta::testing {
namespace {

namespace fs = std::filesystem;

// Written to the target before each run in FailingRunOverOldFile and compared byte for byte after
// it.
const std::string old_output = "an older output file that must survive a failed run";

// Robot names "Robot0" to "Robot10".
std::vector<std::uint8_t> numbered_robots_language_file() {
    // Eleven names at indices 0 to 10, so the cases that name ending robot 11 or -1 point outside
    // the file.
    std::vector<std::string> names;
    for (int robot = 0; robot <= 10; ++robot) names.push_back("Robot" + std::to_string(robot));
    return language_file(names);
}

// A 320 x 200 picture with a few opaque pixels in the photo area.
std::vector<std::uint8_t> good_picture() {
    // An opaque block at rows 130-189 and columns 10-129 with values 1 + (x + y) % 200, from 1 to
    // 200, so never 0 or 255; every other pixel is 0.
    std::vector<std::uint8_t> pixels(320 * 200, 0);
    for (int y = 130; y < 190; ++y)
        for (int x = 10; x < 130; ++x) pixels[static_cast<std::size_t>(y * 320 + x)] = static_cast<std::uint8_t>(1 + (x + y) % 200);
    // 768 palette bytes that count 0 to 255 three times over.
    std::vector<std::uint8_t> palette(768);
    for (std::size_t i = 0; i < palette.size(); ++i) palette[i] = static_cast<std::uint8_t>(i);
    return encode_pcx(320, 200, pixels, palette);
}

// Header fields of a picture, patched into a good file.
std::vector<std::uint8_t> patched_picture(std::size_t offset, std::uint16_t value) {
    // Stores the word low byte first at offset and offset + 1; in the standard PCX header the
    // cases' offsets 8, 10 and 66 hold the last column, the last row and the bytes per line.
    auto file = good_picture();
    file[offset] = static_cast<std::uint8_t>(value);
    file[offset + 1] = static_cast<std::uint8_t>(value >> 8);
    return file;
}

std::set<std::string> directory_entries(const fs::path& dir) {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir)) names.insert(entry.path().filename().string());
    return names;
}

struct Run {
    std::string output;  // relative to the working directory
    CommandResult result;
};

// One failing run: setup fills the fresh directory, then the program gets script.txt and
// output_path as its arguments.
struct Case {
    const char* name;
    const char* program;
    std::function<void(const TempDir&)> setup;
    std::string script;                 // script file contents ("" with no_script)
    std::string output_path = "out.bin";
    std::string prefix;                 // shell commands before the program
    bool no_script = false;
    int status = 1;
    std::string expected;               // exact standard output
};

// The script is written only when the case has one; for no_script cases the program finds no
// script file.
CommandResult run_case(const Case& c, const TempDir& dir) {
    if (!c.no_script) write_file(dir.path() / "script.txt", c.script);
    const std::string exe = std::string(c.program) == "enemies" ? CORVANTA_ENEMIES_EXE : CORVANTA_PHOTOS_EXE;
    // The prefix comes first on the shell command line, so its settings apply to the program: trap
    // '' XFSZ ignores SIGXFSZ and ulimit -f 2 caps file size at 2 blocks, so a write past the cap
    // fails with an error instead of ending the process by signal.
    const std::string command = c.prefix + program_command(exe) + " script.txt " + shell_quote(c.output_path);
    return run_command(command, dir.path());
}

std::vector<Case> failing_cases() {
    // Setups run in the case's directory before the program: the full language file, only its
    // first half, nothing, or a regular file named plain that later stands where a directory is
    // expected.
    auto language = [](const TempDir& d) { write_file(d.path() / "english.dat", numbered_robots_language_file()); };
    auto truncated_language = [](const TempDir& d) {
        auto bytes = numbered_robots_language_file();
        bytes.resize(bytes.size() / 2);
        write_file(d.path() / "english.dat", bytes);
    };
    auto nothing = [](const TempDir&) {};
    auto plain_file = [](const TempDir& d) { write_file(d.path() / "plain", std::string("not a directory")); };
    std::string many_enemies;
    for (int n = 0; n <= 199; ++n) many_enemies += "ENEMY=" + std::to_string(n) + "\n";
    // A photo with a picture, so the photos program has picture data to write under the file size
    // limit set in that case's prefix.
    std::string big_photo = "PHOTO NUMBER=0\nFILENAME=pic.pcx\n";
    auto picture = [](const TempDir& d) { write_file(d.path() / "pic.pcx", good_picture()); };

    return {
        {"enemies_missing_script", "enemies", nothing, "", "out.bin", "", true, 1, "Script file not found."},
        {"enemies_missing_language_file", "enemies", nothing, "ENEMY=0\nROBOT=Robot3\n", "out.bin", "", false, 1,
         "ERROR OPPENING FILE english.dat"},
        {"enemies_truncated_language_file", "enemies", truncated_language, "ENEMY=0\nROBOT=Robot3\n", "out.bin", "",
         false, 1, "ERROR: bad language file english.dat\n"},
        {"enemies_first_number_not_zero", "enemies", language, "ENEMY=1\n", "out.bin", "", false, 1,
         "ERROR:   Enemy number 1 out of order in line 1\n"},
        {"enemies_negative_number", "enemies", language, "NAME=A\nENEMY=-1\n", "out.bin", "", false, 1,
         "ERROR:   Enemy number -1 out of order in line 2\n"},
        {"enemies_repeated_number", "enemies", language, "ENEMY=0\nENEMY=1\nENEMY=1\n", "out.bin", "", false, 1,
         " rank 0 robot  worth:52  winnings 0\nERROR:   Enemy number 1 out of order in line 3\n"},
        {"enemies_number_above_198", "enemies", language, many_enemies, "out.bin", "", false, 1, [] {
             std::string out;
             for (int n = 0; n < 198; ++n) out += " rank " + std::to_string(n) + " robot  worth:52  winnings 0\n";
             return out + "ERROR:   Enemy number 199 out of order in line 200\n";
         }()},
        {"enemies_ending_robot_out_of_range", "enemies", language, "ENDING ROBOT=11\nPAGE1=text\n", "out.bin", "",
         false, 1, "ERROR:   Ending robot 11 out of range in line 2\n"},
        {"enemies_negative_ending_robot", "enemies", language, "ENDING ROBOT=-1\nALL PAGE1=fine\nPAGE10=text\n",
         "out.bin", "", false, 1, "ERROR:   Ending robot -1 out of range in line 3\n"},
        {"enemies_output_directory_missing", "enemies", language, "ENEMY=0\n", "missing/out.bin", "", false, 1,
         "Error creating enemy save file\n"},
        {"enemies_output_under_regular_file", "enemies", plain_file, "ENEMY=0\n", "plain/out.bin", "", false, 1,
         "Error creating enemy save file\n"},
        {"enemies_write_fails_part_way", "enemies", language, "ENEMY=0\n", "out.bin", "trap '' XFSZ; ulimit -f 2; ",
         false, 1, " rank 1 robot  worth:52  winnings 0\n"},
        {"photos_missing_script", "photos", nothing, "", "out.bin", "", true, 1, "Script file not found."},
        {"photos_number_above_199", "photos", nothing, "PHOTO NUMBER=200\n", "out.bin", "", false, 1,
         "ERROR:   Photo number 200 out of range\n"},
        {"photos_negative_number", "photos", nothing, "PHOTO NUMBER=0\nPHOTO NUMBER=-1\n", "out.bin", "", false, 1,
         "ERROR:   Photo number -1 out of range\n"},
        {"photos_output_directory_missing", "photos", nothing, "PHOTO NUMBER=0\n", "missing/out.bin", "", false, 1,
         "Error creating enemy save file\n"},
        {"photos_output_under_regular_file", "photos", plain_file, "PHOTO NUMBER=0\n", "plain/out.bin", "", false, 1,
         "Error creating enemy save file\n"},
        {"photos_write_fails_part_way", "photos", picture, big_photo, "out.bin", "trap '' XFSZ; ulimit -f 2; ", false,
         1, ""},
    };
}

// gtest prints a parameter through this PrintTo, so failure messages show the case name instead of
// the struct's raw bytes.
void PrintTo(const Case& c, std::ostream* out) { *out << c.name; }

// The cases whose target can exist beforehand (its directory is there).
std::vector<Case> cases_with_possible_target() {
    std::vector<Case> cases;
    for (const Case& c : failing_cases()) {
        if (c.output_path.find('/') == std::string::npos) cases.push_back(c);
    }
    return cases;
}

class FailingRun : public ::testing::TestWithParam<Case> {};
class FailingRunOverOldFile : public ::testing::TestWithParam<Case> {};

// The snapshot is taken after setup but before the script is written, so script.txt is removed
// from the later one; any other new name, a temporary file included, fails the test.
TEST_P(FailingRun, PrintsTheMessageAndLeavesNoFile) {
    const Case& c = GetParam();
    TempDir dir;
    c.setup(dir);
    const auto before = directory_entries(dir.path());
    const CommandResult result = run_case(c, dir);
    EXPECT_EQ(c.status, result.status);
    EXPECT_EQ(console_text(c.expected), result.output);
    auto after = directory_entries(dir.path());
    after.erase("script.txt");
    EXPECT_EQ(before, after) << "a failed run must leave no new or temporary file";
}

// The old file appears in both snapshots, so besides its bytes the test checks that the run added
// no name next to it.
TEST_P(FailingRunOverOldFile, LeavesTheOldFileUntouched) {
    const Case& c = GetParam();
    TempDir dir;
    c.setup(dir);
    const fs::path target = dir.path() / c.output_path;
    write_file(target, old_output);
    const auto before = directory_entries(dir.path());
    const CommandResult result = run_case(c, dir);
    EXPECT_EQ(c.status, result.status);
    EXPECT_EQ(old_output, read_text_file(target));
    auto after = directory_entries(dir.path());
    after.erase("script.txt");
    EXPECT_EQ(before, after);
}

// Test names come from the case names, so each name must be unique and made only of letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(BadInput, FailingRun, ::testing::ValuesIn(failing_cases()),
                         [](const auto& info) { return std::string(info.param.name); });
INSTANTIATE_TEST_SUITE_P(BadInput, FailingRunOverOldFile, ::testing::ValuesIn(cases_with_possible_target()),
                         [](const auto& info) { return std::string(info.param.name); });

// Inputs the programs must survive and still compile: warnings at most, exit 0.
struct SurvivedCase {
    const char* name;
    const char* program;
    std::function<void(const TempDir&)> setup;
    std::string script;
    std::string expected;  // exact standard output
};

// Returns a good picture passed through change, for the damaged variants.
std::vector<std::uint8_t> pcx_with(std::function<void(std::vector<std::uint8_t>&)> change) {
    auto file = good_picture();
    change(file);
    return file;
}

std::vector<SurvivedCase> survived_cases() {
    struct Picture {
        const char* name;
        std::vector<std::uint8_t> bytes;
    };
    // Each picture is damaged one way: cut to a third, empty, header only (the first 128 bytes), a
    // header word patched, or the last 769 bytes removed, which in a 256-colour PCX are the
    // palette marker byte and the 768-byte palette.
    const std::vector<Picture> pictures = {
        {"truncated", pcx_with([](auto& f) { f.resize(f.size() / 3); })},
        {"empty", {}},
        {"header_only", pcx_with([](auto& f) { f.resize(128); })},
        {"width_zero", patched_picture(8, 0xFFFF)},
        {"height_negative", patched_picture(10, 0xFFF0)},
        {"width_65535", patched_picture(8, 65534)},
        {"height_65535", patched_picture(10, 65534)},
        {"bytes_per_line_zero", patched_picture(66, 0)},
        {"bytes_per_line_huge", patched_picture(66, 65535)},
        {"no_palette", pcx_with([](auto& f) { f.resize(f.size() - 769); })},
    };
    std::vector<SurvivedCase> cases;
    // Case names are const char*, so their strings live in this static vector; the reserve keeps
    // it from reallocating during the loop, which could move the strings and leave earlier c_str
    // pointers dangling.
    static std::vector<std::string> names;  // keeps the case names alive
    names.reserve(2 * pictures.size());
    for (const auto& picture : pictures) {
        // Each picture yields an enemies case and a photos case that share one setup, which owns
        // its own copy of the bytes.
        auto setup = [bytes = picture.bytes](const TempDir& d) { write_file(d.path() / "pic.pcx", bytes); };
        names.push_back(std::string("enemies_picture_") + picture.name);
        cases.push_back({names.back().c_str(), "enemies", setup, "TOURNAMENT PIC=pic.pcx\nENEMY=0\n",
                         " rank 1 robot  worth:52  winnings 0\n"});
        names.push_back(std::string("photos_picture_") + picture.name);
        cases.push_back({names.back().c_str(), "photos", setup, "PHOTO NUMBER=0\nFILENAME=pic.pcx\n", ""});
    }
    std::string long_line(1000000, 'A');
    std::string long_line_warnings;
    for (int n = 1; n <= 1001; ++n)
        long_line_warnings += "WARNING:  Unknown command " + std::string(998, 'A') + " in line " + std::to_string(n) + " \n";
    long_line_warnings += "WARNING:  Unknown command A in line 1002 \n";
    auto nothing = [](const TempDir&) {};
    cases.push_back({"enemies_one_megabyte_line", "enemies", nothing, long_line + "\n", long_line_warnings});
    cases.push_back({"photos_one_megabyte_line", "photos", nothing, long_line + "\n", ""});
    // A 40-character tournament name is cut to 30 characters and a 20-character enemy name to 16;
    // the rank line then starts with the 16 kept characters.
    cases.push_back({"enemies_long_texts", "enemies", nothing,
                     "TOURNAMENT NAME=" + std::string(40, 'N') + "\nENEMY=0\nNAME=" + std::string(20, 'P') + "\n",
                     "WARNING:  Text too long in line 1, cut to 30 characters \n"
                     "WARNING:  Text too long in line 3, cut to 16 characters \n" +
                         std::string(16, 'P') + " rank 1 robot  worth:52  winnings 0\n"});
    return cases;
}

void PrintTo(const SurvivedCase& c, std::ostream* out) { *out << c.name; }

// What the programs survived still decompiles into a project that rebuilds it.
void expect_decompiles(const TempDir& dir, const std::string& file) {
    const CommandResult result =
        run_command(program_command(CORVANTA_INSPECT_EXE) + " --decompile project " + shell_quote(file), dir.path());
    EXPECT_EQ(console_text("rebuild: identical\n"), result.output);
    EXPECT_EQ(0, result.status);
}

class SurvivedRun : public ::testing::TestWithParam<SurvivedCase> {};

// A survived run must end with status 0 and the exact expected output, leave an out.bin, and pass
// the inspect check.
TEST_P(SurvivedRun, CompilesWithoutCrashing) {
    const SurvivedCase& c = GetParam();
    TempDir dir;
    c.setup(dir);
    write_file(dir.path() / "script.txt", c.script);
    const std::string exe = std::string(c.program) == "enemies" ? CORVANTA_ENEMIES_EXE : CORVANTA_PHOTOS_EXE;
    const CommandResult result = run_command(program_command(exe) + " script.txt out.bin", dir.path());
    EXPECT_EQ(0, result.status);
    EXPECT_EQ(console_text(c.expected), result.output);
    EXPECT_TRUE(fs::exists(dir.path() / "out.bin"));
    expect_decompiles(dir, "out.bin");
}

INSTANTIATE_TEST_SUITE_P(BadInput, SurvivedRun, ::testing::ValuesIn(survived_cases()),
                         [](const auto& info) { return std::string(info.param.name); });

// Random bytes as a script: every line is either ignored or warned about.
TEST(BadInput, RandomBinaryScripts) {
    // The fixed seed 1234 gives the same 5 scripts of 20000 random bytes, NULs and line breaks
    // included, for each program on every run.
    std::mt19937 random(1234);
    for (const char* program : {"enemies", "photos"}) {
        for (int round = 0; round < 5; ++round) {
            TempDir dir;
            std::string script(20000, '\0');
            for (char& c : script) c = static_cast<char>(random() & 0xFF);
            write_file(dir.path() / "script.txt", script);
            const std::string exe = std::string(program) == "enemies" ? CORVANTA_ENEMIES_EXE : CORVANTA_PHOTOS_EXE;
            const CommandResult result = run_command(program_command(exe) + " script.txt out.bin", dir.path());
            EXPECT_EQ(0, result.status) << program << " round " << round;
            EXPECT_TRUE(fs::exists(dir.path() / "out.bin"));
            // Only the photos output is checked, and it must stay empty; the enemies output is not
            // compared.
            if (std::string(program) == "photos") {
                EXPECT_EQ("", result.output);
            }
            expect_decompiles(dir, "out.bin");
        }
    }
}

}  // namespace
}  // namespace corvanta::testing
