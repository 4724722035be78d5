// File names as users write them on their system, end to end: letters beyond
// ASCII in the names of scripts, pictures and outputs, and on Windows paths with
// backslashes and drive letters, in scripts and on the command line. Each run
// must give the same bytes as the run with plain names.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/test_support.h"

namespace corvanta::testing {
namespace {

namespace fs = std::filesystem;

// The pictures of a photo project in `dir`: face.pcx and pics/face.pcx.
void make_photos(const fs::path& dir) {
    Picture picture;
    picture.fill(10, 130, 60, 40, 7).fill(20, 140, 20, 20, 20);
    picture.save(dir / "face.pcx");
    fs::create_directory(dir / "pics");
    picture.save(dir / "pics" / "face.pcx");
}

// The path a UTF-8 name stands for.
fs::path utf8(const std::string& name) { return fs::path(std::u8string(name.begin(), name.end())); }

// Runs photos in `dir` with `arguments` (quoted for the shell); it must succeed
// without a word.
void run_photos(const fs::path& dir, const std::vector<std::string>& arguments) {
    std::string command = program_command(CORVANTA_PHOTOS_EXE);
    for (const std::string& argument : arguments) {
        command += ' ';
        command += shell_quote(argument);
    }
    const CommandResult result = run_command(command, dir, StandardError::captured);
    EXPECT_EQ(result.status, 0) << command;
    EXPECT_EQ(result.output + result.errors, "") << command;
}

// The script, the picture it names and the output with accented letters (as
// UTF-8 on the command line and in the script) compile as plain names do.
TEST(FileNames, AccentedNamesWork) {
    TempDir dir;
    make_photos(dir.path());
    write_file(dir.path() / "plain.txt", "PHOTO NUMBER=0\nFILENAME=face.pcx\n");
    run_photos(dir.path(), {"plain.txt", "plain.dat"});
    const auto expected = read_file(dir.path() / "plain.dat");

    const std::string script = "Fotos-D\xC3\xBCsseldorf.txt";  // ü
    const std::string picture = "Gesicht-\xC3\xA9.pcx";       // é
    const std::string output = "Ergebnis-\xC3\xA4.dat";       // ä
    fs::copy_file(dir.path() / "face.pcx", dir.path() / utf8(picture));
    write_file(dir.path() / utf8(script), "PHOTO NUMBER=0\nFILENAME=" + picture + "\n");
    for (int round = 0; round < 2; ++round) {  // made, then replaced
        run_photos(dir.path(), {script, output});
        EXPECT_EQ(read_file(dir.path() / utf8(output)), expected);
    }
}

// PHOTO PATH=pics\ and absolute paths with a drive letter and backslashes on
// the command line, as Windows users write them.
TEST(FileNames, BackslashesAndDriveLettersOnWindows) {
#ifndef _WIN32
    GTEST_SKIP() << "Windows only: a backslash is a letter of a name elsewhere";
#else
    TempDir dir;
    make_photos(dir.path());
    write_file(dir.path() / "slash.txt", "PHOTO PATH=pics/\nPHOTO NUMBER=0\nFILENAME=face.pcx\n");
    run_photos(dir.path(), {"slash.txt", "slash.dat"});
    const auto expected = read_file(dir.path() / "slash.dat");

    write_file(dir.path() / "backslash.txt", "PHOTO PATH=pics\\\nPHOTO NUMBER=0\nFILENAME=face.pcx\n");
    const fs::path absolute = fs::absolute(dir.path()).make_preferred();
    ASSERT_EQ(absolute.string()[1], ':') << absolute.string();
    fs::create_directory(dir.path() / "out");
    run_photos(dir.path(), {(absolute / "backslash.txt").string(), (absolute / "out" / "backslash.dat").string()});
    EXPECT_EQ(read_file(dir.path() / "out" / "backslash.dat"), expected);
    run_photos(dir.path(), {"backslash.txt", "out\\again.dat"});
    EXPECT_EQ(read_file(dir.path() / "out" / "again.dat"), expected);
#endif
}

}  // namespace
}  // namespace corvanta::testing
