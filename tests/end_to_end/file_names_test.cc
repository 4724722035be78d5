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

// Runs `program` in `dir` with `arguments` (quoted for the shell); it must
// succeed. Returns what it printed on standard output and error.
std::string run_program(const std::string& program, const fs::path& dir, const std::vector<std::string>& arguments) {
    std::string command = program_command(program);
    for (const std::string& argument : arguments) {
        command += ' ';
        command += shell_quote(argument);
    }
    const CommandResult result = run_command(command, dir, StandardError::captured);
    EXPECT_EQ(result.status, 0) << command << "\n" << result.errors;
    return result.output + result.errors;
}

// Runs photos in `dir` with `arguments`; it must succeed without a word.
void run_photos(const fs::path& dir, const std::vector<std::string>& arguments) {
    EXPECT_EQ(run_program(CORVANTA_PHOTOS_EXE, dir, arguments), "");
}

// Every text of `text` with `from` replaced by `to`.
std::string replaced(std::string text, const std::string& from, const std::string& to) {
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
        text.replace(at, from.size(), to);
    }
    return text;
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

// Every other file a program reads or writes by a name the user gave, with
// accented letters: the list and the language file of make-language-file, the
// language file of enemies and of inspect --decompile, a picture smaller than
// the photo area (its size, read again for the warning, is named), the folders
// of --preview and --decompile. Each run says and makes what the run with plain
// names does.
TEST(FileNames, AccentedNamesWorkInEveryProgram) {
    TempDir dir;
    const fs::path& at = dir.path();
    const std::string names = "Namen-\xC3\xBC";     // ü
    const std::string language = "Sprache-\xC3\xA9";  // é
    std::string list;
    for (const std::string& text : language_texts()) list += text + "\n";
    write_file(at / "plain.txt", list);
    write_file(at / utf8(names + ".txt"), list);
    run_program(CORVANTA_MAKE_LANGUAGE_FILE_EXE, at, {"plain.txt", "plain.dat"});
    run_program(CORVANTA_MAKE_LANGUAGE_FILE_EXE, at, {names + ".txt", language + ".dat"});
    EXPECT_EQ(read_file(at / utf8(language + ".dat")), read_file(at / "plain.dat"));

    const std::string script = "ENEMY=0\nNAME=Ace\nROBOT=" + robot_names()[2] + "\n";
    write_file(at / "tournament.txt", script);
    const std::string plain_run =
        run_program(CORVANTA_ENEMIES_EXE, at, {"--language-file", "plain.dat", "tournament.txt", "plain.trn"});
    EXPECT_EQ(run_program(CORVANTA_ENEMIES_EXE, at,
                          {"--language-file", language + ".dat", "tournament.txt", "Turnier-\xC3\xA4.trn"}),
              plain_run);
    EXPECT_EQ(read_file(at / utf8("Turnier-\xC3\xA4.trn")), read_file(at / "plain.trn"));
    run_program(CORVANTA_INSPECT_EXE, at, {"--language-file", "plain.dat", "--decompile", "plain", "plain.trn"});
    run_program(CORVANTA_INSPECT_EXE, at,
                {"--language-file", language + ".dat", "--decompile", "Projekt-\xC3\xB6", "plain.trn"});
    EXPECT_EQ(read_file(at / utf8("Projekt-\xC3\xB6") / "tournament.txt"), read_file(at / "plain" / "tournament.txt"));

    // A picture smaller than the photo area: the warning names its size.
    std::vector<std::uint8_t> palette(768, 0);
    palette[9 * 3] = 200;
    write_file(at / "small.pcx", encode_pcx(40, 30, std::vector<std::uint8_t>(40 * 30, 9), palette));
    fs::copy_file(at / "small.pcx", at / utf8("Klein-\xC3\xA9.pcx"));
    write_file(at / "small.txt", "PHOTO NUMBER=0\nFILENAME=small.pcx\n");
    write_file(at / "accented.txt", "PHOTO NUMBER=0\nFILENAME=Klein-\xC3\xA9.pcx\n");
    const std::string plain_warnings =
        run_program(CORVANTA_PHOTOS_EXE, at, {"small.txt", "small.dat", "--preview", "plain-preview"});
    ASSERT_NE(plain_warnings.find("40 x 30"), std::string::npos) << plain_warnings;
    EXPECT_EQ(run_program(CORVANTA_PHOTOS_EXE, at, {"accented.txt", "small.dat", "--preview", "Vorschau-\xC3\xA4"}),
              replaced(replaced(plain_warnings, "small.txt", "accented.txt"), "small.pcx", "Klein-\xC3\xA9.pcx"));
    EXPECT_EQ(read_file(at / utf8("Vorschau-\xC3\xA4") / "photos.png"), read_file(at / "plain-preview" / "photos.png"));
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
