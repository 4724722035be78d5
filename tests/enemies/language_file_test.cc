#include "enemies/language_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "common/bytes.h"
#include "common/error.h"
#include "enemies/language_tool.h"
#include "enemies/pilot_record.h"
#include "tests/support/test_support.h"

namespace corvanta::enemies {
namespace {

using corvanta::testing::TempDir;
using corvanta::testing::write_file;

std::vector<std::string> numbered_texts(int count) {
    std::vector<std::string> texts;
    for (int n = 1; n <= count; ++n) texts.push_back("text " + std::to_string(n));
    return texts;
}

// What `action` prints, on standard output and standard error, when it ends
// the run of a program named "enemies" (which it must).
std::string fatal_output(const std::function<void()>& action) {
    const ProgramResult result = corvanta::testing::run_as_program("enemies", [&](Console&) {
        action();
        return exit_ok;
    });
    EXPECT_EQ(result.status, exit_failure);
    return result.output + result.errors;
}

TEST(LanguageFileTest, LayoutOfABuiltFile) {
    const auto file = build_language_file({"Mako", "", "xy"});
    // Four index entries of 36 bytes, then the texts with their zeros.
    ASSERT_EQ(file.size(), 4 * 36 + 5 + 1 + 3);
    const auto entry = [&](std::size_t k) { return get_le(std::span<const std::uint8_t>(file).subspan(36 * k, 4), 4); };
    EXPECT_EQ(entry(0), 144u);
    EXPECT_EQ(entry(1), 149u);
    EXPECT_EQ(entry(2), 150u);
    EXPECT_EQ(entry(3), 153u);
    // A stored entry of L bytes is scrambled under L: "Mako" and its zero under 5.
    const std::vector<std::uint8_t> mako(file.begin() + 144, file.begin() + 149);
    EXPECT_EQ(mako, (std::vector<std::uint8_t>{'M' ^ 5, 'a' ^ 6, 'k' ^ 7, 'o' ^ 8, 0 ^ 9}));
}

TEST(LanguageFileTest, ReadsTextsBackAndCachesThem) {
    TempDir dir;
    write_file(dir.file("english.dat"), build_language_file({"Mako", "", "Third text"}));
    LanguageFile language(dir.file("english.dat"));
    EXPECT_EQ(language.text(1), "Mako");
    EXPECT_EQ(language.text(2), "");
    std::string& third = language.text(3);
    EXPECT_EQ(third, "Third text");
    third = "CHANGED IN PLACE";
    EXPECT_EQ(language.text(3), "CHANGED IN PLACE");
    EXPECT_EQ(language.texts_read(), 3);
    language.release_texts();
    EXPECT_EQ(language.text(3), "Third text");
    EXPECT_EQ(language.texts_read(), 4);
}

TEST(LanguageFileTest, TextOfAStoredEntryEndsOneBeforeItsLength) {
    // The last stored byte is never part of the text, whatever it holds.
    std::vector<std::uint8_t> stored{'A', 'B', 'C', 'D'};
    scramble_block(stored);
    std::vector<std::uint8_t> file(2 * 36, 0);
    put_le(std::span<std::uint8_t>(file).subspan(0, 4), 72, 4);
    put_le(std::span<std::uint8_t>(file).subspan(36, 4), 76, 4);
    for (std::uint8_t byte : stored) file.push_back(byte);
    TempDir dir;
    write_file(dir.file("l.dat"), file);
    LanguageFile language(dir.file("l.dat"));
    EXPECT_EQ(language.text(1), "ABC");
}

// Slots fill from 0; a lookup, hit or miss, moves the eviction cursor past the slot
// just used and past the ten most recently used slots.
TEST(LanguageFileTest, EvictionSparesRecentlyUsedSlots) {
    TempDir dir;
    write_file(dir.file("english.dat"), build_language_file(numbered_texts(60)));
    LanguageFile language(dir.file("english.dat"));
    for (int n = 1; n <= 35; ++n) language.text(n);
    for (int n = 1; n <= 35; ++n) EXPECT_EQ(language.slot_of(n), n - 1);
    EXPECT_EQ(language.cursor(), 0);

    // Ten hits on slots 5 to 14 push the cursor past them: it ends on slot 15.
    for (int n = 6; n <= 15; ++n) EXPECT_EQ(language.text(n), "text " + std::to_string(n));
    EXPECT_EQ(language.cursor(), 15);
    EXPECT_EQ(language.texts_read(), 35);

    language.text(36);
    EXPECT_EQ(language.slot_of(36), 15);
    EXPECT_EQ(language.slot_of(16), -1);
    for (int n = 6; n <= 15; ++n) EXPECT_EQ(language.slot_of(n), n - 1);

    // The next misses take slots 16 and 17, then the cursor wraps round after 34.
    language.text(37);
    language.text(38);
    EXPECT_EQ(language.slot_of(37), 16);
    EXPECT_EQ(language.slot_of(38), 17);
    EXPECT_EQ(language.cursor(), 18);
}

// A directory in the file's place cannot be opened either; the detail callback
// gets the reason.
TEST(LanguageFileTest, MissingFileEndsTheRun) {
    TempDir dir;
    std::filesystem::create_directory(dir.file("folder.dat"));
    for (const auto& [name, reason] : {std::pair{"english.dat", ENOENT}, std::pair{"folder.dat", EISDIR}}) {
        LanguageFile language(dir.file(name));
        EXPECT_EQ(fatal_output([&] { language.text(32); }), "ERROR OPPENING FILE " + dir.file(name));
        int reported = 0;
        language.on_open_failure([&](const std::string& path, int error) {
            reported = error;
            return "detail for " + path + "\n";
        });
        EXPECT_EQ(fatal_output([&] { language.text(32); }),
                  "ERROR OPPENING FILE " + dir.file(name) + "detail for " + dir.file(name) + "\n");
        EXPECT_EQ(reported, reason);
    }
}

TEST(LanguageFileTest, FilesThatBreakTheLayoutEndTheRun) {
    // Entries 0 to 3 hold 144, 151, 158 and 165, the file's size.
    const auto good = build_language_file(numbered_texts(3));
    auto with_entry = [&](std::size_t k, std::uint32_t value) {
        auto file = good;
        put_le(std::span<std::uint8_t>(file).subspan(36 * k, 4), value, 4);
        return file;
    };
    struct Case {
        const char* name;
        std::vector<std::uint8_t> file;
        int text;
    };
    const Case cases[] = {
        {"empty file", {}, 1},
        {"index entry outside the file", std::vector<std::uint8_t>(good.begin(), good.begin() + 40), 2},
        {"text number beyond the index", good, 4},
        {"end below the start", with_entry(2, 145), 2},
        {"end equal to the start", with_entry(2, 151), 2},
        {"text running past the end of the file", with_entry(3, 166), 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        write_file(dir.file("bad.dat"), c.file);
        LanguageFile language(dir.file("bad.dat"));
        EXPECT_EQ(fatal_output([&] { language.text(c.text); }), "ERROR: bad language file " + dir.file("bad.dat") + "\n");
    }
    TempDir dir;
    write_file(dir.file("good.dat"), good);
    LanguageFile language(dir.file("good.dat"));
    EXPECT_EQ(language.text(3), "text 3");
}

TEST(LanguageFileTest, ToolTurnsATextListIntoALanguageFile) {
    EXPECT_EQ(split_text_list("one\r\ntwo\n\nfour"), (std::vector<std::string>{"one", "two", "", "four"}));
    EXPECT_EQ(split_text_list("one\n"), (std::vector<std::string>{"one"}));

    TempDir dir;
    write_file(dir.file("texts.txt"), "First\nSecond\n");
    const ProgramResult made = run_captured(language_tool_program, {dir.file("texts.txt"), dir.file("out.dat")});
    EXPECT_EQ(made.status, 0);
    EXPECT_EQ(made.output + made.errors, "");
    EXPECT_EQ(corvanta::testing::read_file(dir.file("out.dat")), build_language_file({"First", "Second"}));

    const ProgramResult usage = run_captured(language_tool_program, {dir.file("texts.txt")});
    EXPECT_EQ(usage.status, exit_usage);
    EXPECT_EQ(usage.output.rfind("Corvanta", 0), 0u);

    const ProgramResult missing = run_captured(language_tool_program, {dir.file("none.txt"), dir.file("x.dat")});
    EXPECT_EQ(missing.status, exit_failure);
    EXPECT_EQ(missing.output, "");
    EXPECT_EQ(missing.errors,
              "make-language-file: error: cannot read '" + dir.file("none.txt") + "': No such file or directory\n");
    EXPECT_FALSE(std::filesystem::exists(dir.file("x.dat")));
}

}  // namespace
}  // namespace corvanta::enemies
