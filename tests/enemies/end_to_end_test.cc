// The real program, run from the folder that holds a script's pictures and
// english.dat, as a user runs it.
#include <gtest/gtest.h>

#include "tests/enemies/enemies_fixture.h"
#include "tests/support/test_support.h"

namespace corvanta::enemies::testing {
namespace {

using corvanta::testing::console_text;
using corvanta::testing::program_command;
using corvanta::testing::read_file;
using corvanta::testing::read_text_file;
using corvanta::testing::run_command;
using corvanta::testing::shell_quote;
using corvanta::testing::TempDir;
using corvanta::testing::test_data;

// Both arguments are shell-quoted. Relative names resolve against the working directory handed to
// run_command.
std::string enemies_command(const std::string& script, const std::string& output) {
    return program_command(CORVANTA_ENEMIES_EXE) + " " + shell_quote(script) + " " + shell_quote(output);
}

// Reads a zero-terminated string starting at offset in the unscrambled record. A zero byte must
// follow within the image.
std::string text_at(const inspect::DecodedEnemy& enemy, std::size_t offset) {
    return reinterpret_cast<const char*>(&enemy.image[offset]);
}

TEST(EndToEndTest, GoldenTournament) {
    TempDir out;
    const std::string folder = test_data("enemies/golden");
    // The golden folder is the working directory, so the script reaches its pictures and
    // english.dat by relative names.
    const auto result = run_command(enemies_command("tournament.txt", out.file("golden.trn")), folder);
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.output, console_text(read_text_file(folder + "/expected.out")));
    const auto bytes = read_file(out.file("golden.trn"));

    const auto file = decode_or_fail(bytes);
    EXPECT_EQ(file.header.enemy_count, 3);
    EXPECT_EQ(file.header.tournament_number, 12);
    EXPECT_EQ(file.header.registration_fee, 750);
    EXPECT_EQ(file.header.assumed_initial_value, 42000);
    EXPECT_EQ(file.header.winnings_multiplier, 1.75f);
    // end_text is raw bytes, so exactly twelve are compared rather than reading up to a
    // terminator.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(file.header.end_text.data()), 12), "GOLDEN FINAL");
    EXPECT_EQ(file.enemy_pics, "golden");
    EXPECT_EQ(file.names[0], "Golden Cup");
    EXPECT_EQ(file.names[1], "Goldener Pokal");
    // The stored description keeps a line reading ENEMY=7, so inside a description that text does
    // not start an enemy.
    EXPECT_EQ(file.descriptions[0], "First line of the cup.\nENEMY=7 is only text here");
    EXPECT_GT(file.pictures[0].size, 1000);
    EXPECT_GT(file.pictures[1].size, 100);
    // The third language has no picture, and its size is 0.
    EXPECT_EQ(file.pictures[2].size, 0);
    EXPECT_EQ(file.page(0, 2, 1), "Robot two, page one and ten.");
    EXPECT_EQ(file.page(0, 2, 10), "Robot two, page one and ten.");
    EXPECT_EQ(file.page(0, 5, 3), "Every robot, page three.");
    EXPECT_EQ(file.page(1, 7, 1), "Jeder Roboter, Seite eins und zehn.");
    // A page number that was given no text tests false. The same text is returned for each page
    // number it was defined for.
    EXPECT_FALSE(file.page(0, 5, 1));

    ASSERT_EQ(file.enemies.size(), 3u);
    const auto& goldie = file.enemies[0];
    EXPECT_EQ(text_at(goldie, 4), "Goldie");
    EXPECT_EQ(goldie.image[27], 4);                    // Harrow
    EXPECT_EQ(image_field(goldie, 36, 2), 8u);                    // offense: addition 4 twice
    EXPECT_EQ(image_field(goldie, 40, 4), 1100u);                 // 1000 + upgrade 100 - 0 x 10
    EXPECT_EQ(image_field(goldie, 260, 4), 43940u * 85 / 100);    // 20000 + 380 x (2 x 4 + 5 x 11)
    EXPECT_EQ(goldie.quotes[0], "Shiny.");
    EXPECT_EQ(goldie.quotes[1], "Glaenzend.");
    const auto& silverback = file.enemies[1];
    EXPECT_EQ(silverback.image[27], 8);  // Lancer
    EXPECT_EQ(silverback.image[166], 2);
    EXPECT_EQ(silverback.image[175], 2);
    EXPECT_EQ(image_field(silverback, 256, 4), 1u);  // "WINNINGS MULTIPLIER" also ran "WINNINGS"
    EXPECT_EQ(image_field(silverback, 40, 4), 2090u);
    EXPECT_EQ(silverback.image[178], 2);
    EXPECT_EQ(silverback.image[159], 0);
    const auto& bronze = file.enemies[2];
    EXPECT_EQ(bronze.image[27], 255);
    EXPECT_EQ(image_field(bronze, 184, 2), 2u);
    EXPECT_EQ(bronze.quotes[2], "Bronze!");
    EXPECT_EQ(image_field(bronze, 224, 4), 0x3E99999Au);  // 0.3f, from a line ended by CR LF
    EXPECT_EQ(image_field(bronze, 228, 4), 0x3DCCCCCDu);  // 0.1f

    // After the field checks, the whole file must also match the stored bytes. Any layout change
    // fails here even where no field check covers it.
    EXPECT_EQ(bytes, read_file(folder + "/expected.trn"));
}

TEST(EndToEndTest, RobotNamesNeedEnglishDatInTheWorkingDirectory) {
    TempDir dir;
    // RANDOM needs no name, but Mantis on the next line does. The working directory has no
    // english.dat, so the run fails before out.trn is created.
    corvanta::testing::write_file(dir.file("script.txt"), "ENEMY=0\nROBOT=RANDOM\nROBOT=Mantis\n");
    const auto result = run_command(enemies_command("script.txt", "out.trn"), dir.path());
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.output, "ERROR OPPENING FILE english.dat");
    EXPECT_FALSE(std::filesystem::exists(dir.file("out.trn")));
}

TEST(EndToEndTest, ExampleProjectCompiles) {
    TempDir out;
    // The example project sits outside the test data tree and is reached by a relative path from
    // its root.
    const std::string folder = test_data("../../examples/tournament");
    const auto result = run_command(enemies_command("tournament.txt", out.file("tournament.trn")), folder);
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.output,
              console_text("Rusty Calloway rank 0 robot BULWARK worth:269  winnings 1500\n"
              "Ada Stenholm rank 1 robot KESTREL worth:479  winnings 2500\n"
              "The Foreman rank 2 robot IRONCLAD worth:1019  winnings 4000\n"
              "Mirela Voss rank 3 robot RANDOM worth:1259  winnings 7000\n"
              "Graf Ottokar rank 5 robot COLOSSUS worth:4310  winnings 20000\n"));
    const auto file = decode_or_fail(read_file(out.file("tournament.trn")));
    EXPECT_EQ(file.enemies.size(), 5u);
    // Each of the three languages must have a picture and a non-empty description.
    for (std::size_t language = 0; language < 3; ++language) {
        EXPECT_GT(file.pictures[language].size, 0) << language;
        EXPECT_NE(file.descriptions[language], "") << language;
    }
    // The third language's tournament name is read back as stored.
    EXPECT_EQ(file.names[2], "Open de la Vallee de Fer");
}

}  // namespace
}  // namespace corvanta::enemies::testing
