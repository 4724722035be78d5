// inspect --decompile: compiled files turned back into projects that rebuild them
// byte for byte, and files that no project can rebuild.
#include <gtest/gtest.h>

#include <filesystem>

#include "common/error.h"
#include "inspect/decompile.h"
#include "tests/inspect/decompile_support.h"
#include "tests/support/test_support.h"

namespace corvanta::inspect::testing {
namespace {

using corvanta::testing::read_file;
using corvanta::testing::read_text_file;
using corvanta::testing::TempDir;
using corvanta::testing::test_data;

// The example projects and the golden tournament, compiled as a user compiles
// them: from their own folders.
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
        SCOPED_TRACE(std::string(c.folder) + (c.with_language_file ? " with its language file" : ""));
        const std::string folder = test_data(c.folder);
        const auto file = compile_in(c.type, folder, read_text_file(folder + "/" + c.script));
        TempDir out(corvanta::testing::memory_temp_directory());
        std::optional<std::string> language;
        if (c.with_language_file) language = folder + "/english.dat";
        const auto result = run_decompile(file, c.type, out.file("project"), language);
        EXPECT_EQ(result.errors, "");
        EXPECT_EQ(result.output, "rebuild: identical\n");
        EXPECT_EQ(result.status, 0);
        EXPECT_EQ(compile_project(c.type, out.file("project")), file);
    }
}

}  // namespace
}  // namespace corvanta::inspect::testing
