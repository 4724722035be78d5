// inspect --decompile: compiled files turned back into projects that rebuild them
// byte for byte, and files that no project can rebuild.
#include <gtest/gtest.h>

#include <filesystem>

#include "common/error.h"
#include "common/picture.h"
#include "inspect/decompile.h"
#include "inspect/project.h"
#include "tests/inspect/decompile_support.h"
#include "tests/support/test_support.h"

namespace corvanta::inspect::testing {
namespace {

using corvanta::testing::console_text;
using corvanta::testing::program_command;
using corvanta::testing::read_file;
using corvanta::testing::read_text_file;
using corvanta::testing::run_command;
using corvanta::testing::shell_quote;
using corvanta::testing::TempDir;
using corvanta::testing::test_data;

// The example projects and the golden tournament, compiled as a user compiles
// them: from their own folders, and decompiled with pictures in each format. The
// script names its pictures by the format's extension, and each holds that format.
TEST(DecompileTest, ExamplesAndGoldenFilesRebuild) {
    struct Case {
        const char* folder;
        const char* script;
        FileType type;
        bool with_language_file;
    };
    const Case cases[] = {
        {"../../examples/tournament", "tournament.txt", FileType::tournament, false},
        {"../../examples/tournament", "tournament.txt", FileType::tournament, true},
        {"enemies/golden", "tournament.txt", FileType::tournament, true},
        {"enemies/golden", "tournament.txt", FileType::tournament, false},
        {"../../examples/photos", "photos.txt", FileType::photos, false},
    };
    for (const Case& c : cases) {
        for (const PictureFormatCase& format : picture_formats) {
            SCOPED_TRACE(std::string(c.folder) + (c.with_language_file ? " with its language file" : "") + ", " +
                         format.extension);
            const std::string folder = test_data(c.folder);
            const auto file = compile_in(c.type, folder, read_text_file(folder + "/" + c.script));
            TempDir out(corvanta::testing::memory_temp_directory());
            std::optional<std::string> language;
            if (c.with_language_file) language = folder + "/english.dat";
            const auto result = run_decompile(file, c.type, out.file("project"), language, format.format);
            EXPECT_EQ(result.errors, "");
            EXPECT_EQ(result.output, "rebuild: identical\n");
            EXPECT_EQ(result.status, 0);
            EXPECT_EQ(compile_project(c.type, out.file("project")), file);

            const std::string script = read_text_file(out.file(std::string("project/") + c.script));
            int pictures = 0;
            for (const auto& entry : std::filesystem::directory_iterator(out.file("project"))) {
                const std::string name = entry.path().filename().string();
                if (name == c.script || name == "english.dat") continue;
                ++pictures;
                EXPECT_TRUE(name.ends_with(format.extension)) << name;
                EXPECT_NE(script.find("=" + name + "\n"), std::string::npos) << name;
                EXPECT_EQ(is_png(read_file(entry.path().string())), format.format == PictureFormat::png) << name;
            }
            EXPECT_GT(pictures, 0);
        }
    }
}

// The programs themselves: inspect writes the project, and the command in the
// script's first line, run in the project's folder, writes the same file again,
// printing what the original compile printed (the summary lines name each
// enemy's robot, and the project draws no warning).
// An output name that starts with '-' comes after "--", or it would be read as an option.
TEST(DecompileTest, RebuildLineEndsOptionsBeforeADashName) {
    EXPECT_EQ(rebuild_comment("enemies", "tournament.txt", "-dash.trn", false),
              "// rebuild: enemies -- tournament.txt -dash.trn");
    EXPECT_EQ(rebuild_comment("photos", "photos.txt", "-p.dat", false), "// rebuild: photos -- photos.txt -p.dat");
}

TEST(DecompileTest, RebuildLineRebuildsTheFile) {
    struct Case {
        const char* folder;
        const char* compile;  // the program and its script, before the output file
        const char* file;
        const char* rebuild_line;
    };
    const Case cases[] = {
        {"../../examples/tournament", "enemies tournament.txt", "iron valley.trn",
         "// rebuild: enemies tournament.txt 'iron valley.trn'"},
        {"../../examples/tournament", "enemies tournament.txt", "no_enemies.trn",
         "// rebuild: enemies tournament.txt no_enemies.trn NO_ENEMIES"},
        {"../../examples/photos", "photos photos.txt", "photos.dat", "// rebuild: photos photos.txt photos.dat"},
    };
    const auto program = [](std::string_view name) {
        return program_command(name == "enemies" ? CORVANTA_ENEMIES_EXE : CORVANTA_PHOTOS_EXE);
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        TempDir dir(corvanta::testing::memory_temp_directory());
        const std::string compile(c.compile);
        const std::string tool = compile.substr(0, compile.find(' '));
        const bool no_enemies = std::string(c.rebuild_line).ends_with("NO_ENEMIES");
        const auto compiled = run_command(program(tool) + compile.substr(tool.size()) + " " +
                                              shell_quote(dir.file(c.file)) + (no_enemies ? " NO_ENEMIES" : ""),
                                          test_data(c.folder), corvanta::testing::StandardError::captured);
        ASSERT_EQ(compiled.status, 0) << compiled.output << compiled.errors;

        const std::string language =
            tool == "enemies" ? " --language-file " + shell_quote(test_data(c.folder) + "/english.dat") : "";
        const auto decompiled =
            run_command(program_command(CORVANTA_INSPECT_EXE) + language + " --decompile project " + shell_quote(c.file),
                        dir.path());
        EXPECT_EQ(decompiled.output, console_text("rebuild: identical\n"));
        EXPECT_EQ(decompiled.status, 0);
        const std::string script = read_text_file(dir.file("project/" + compile.substr(tool.size() + 1)));
        const std::string first_line = script.substr(0, script.find('\n'));
        EXPECT_EQ(first_line, c.rebuild_line);

        // The rebuild line names the file as it was given; run it on a copy.
        const std::string rebuild = first_line.substr(std::string("// rebuild: ").size());
        const auto rebuilt = run_command(program(tool) + rebuild.substr(tool.size()), dir.file("project"),
                                         corvanta::testing::StandardError::captured);
        EXPECT_EQ(rebuilt.status, 0) << rebuilt.output;
        EXPECT_EQ(rebuilt.output, compiled.output);
        EXPECT_EQ(rebuilt.errors, compiled.errors);
        EXPECT_EQ(read_file(dir.file("project/" + std::string(c.file))), read_file(dir.file(c.file)));
    }
}

// What the decompiler refuses: a language file has no project, and a folder that
// cannot be made is named with the system's reason.
TEST(DecompileTest, RefusedRequests) {
    TempDir dir(corvanta::testing::memory_temp_directory());
    corvanta::testing::write_file(dir.file("plain"), "not a folder");
    const Bytes language = corvanta::testing::language_file();
    const auto refused = run_decompile(language, FileType::language, dir.file("project"));
    EXPECT_EQ(refused.errors,
              "inspect: error: --decompile takes a tournament file or a photo file, not a language file\n");
    EXPECT_EQ(refused.status, 2);
    EXPECT_FALSE(std::filesystem::exists(dir.file("project")));

    const Bytes photos = compile_in(FileType::photos, dir.path().string(), "PHOTO NUMBER=0\n");
    const auto blocked = run_decompile(photos, FileType::photos, dir.file("plain/project"));
    EXPECT_EQ(blocked.errors, "inspect: error: cannot create directory '" + dir.file("plain/project") +
                                  "': Not a directory\n");
    EXPECT_EQ(blocked.output, "");
    EXPECT_EQ(blocked.status, 1);
}

}  // namespace
}  // namespace corvanta::inspect::testing
