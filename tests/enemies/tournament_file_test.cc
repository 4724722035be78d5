// The layout of whole tournament files: header, offset table, enemy blocks and
// trailing sections, and where each part goes.
#include <gtest/gtest.h>

#include "common/bytes.h"
#include "tests/enemies/enemies_fixture.h"

namespace corvanta::enemies::testing {
namespace {

class TournamentFileTest : public EnemiesTest {};

// Writes value little-endian into width bytes of the expected file at offset.
void put(std::vector<std::uint8_t>& file, std::size_t offset, std::uint32_t value, std::size_t width) {
    put_le(std::span<std::uint8_t>(file).subspan(offset, width), value, width);
}

// The smallest tournament, byte for byte: one enemy without keywords, nothing else.
TEST_F(TournamentFileTest, SingleEmptyEnemyByteForByte) {
    const auto result = compile("ENEMY=0\n");
    ASSERT_EQ(result.status, 0);
    // A nameless enemy without a robot is listed as rank 1, worth 52, winnings 0.
    EXPECT_EQ(result.output, " rank 1 robot  worth:52  winnings 0\n");

    constexpr std::size_t block_end = 1100 + 428 + 10 * 2;            // 1548
    // 1548 + 120 + 120 + 3 + 60 = 1851. The 1100 absent page texts then add two bytes each, for
    // 4051 bytes in all.
    constexpr std::size_t names_end = block_end + 120 + 120 + 3 + 60;  // pictures, palette, pics, names
    std::vector<std::uint8_t> expected(names_end + 1100 * 2, 0);
    put(expected, 0, 1, 2);               // enemy count
    put(expected, 4, names_end, 4);       // page-text offset
    put(expected, 300, 1100, 4);          // slot 0
    put(expected, 304, block_end, 4);     // slot 1
    // The constructed starting state, plus the 17000 the compiler stores at 260 for this enemy.
    std::vector<std::uint8_t> image(428, 0);
    image[0] = 1;
    image[424] = 1;
    put(image, 260, 20000 * 85 / 100, 4);
    // Scrambled as the file stores it: image byte i XOR ((428 + i) mod 256).
    for (std::size_t i = 0; i < 428; ++i) expected[1100 + i] = static_cast<std::uint8_t>(image[i] ^ ((428 + i) & 0xFF));
    // Ten empty pictures and 120 palette bytes are zeros; then 21 empty texts.
    for (std::size_t at = block_end + 240; at < names_end; at += 3) expected[at] = 1;
    ASSERT_EQ(result.file.size(), expected.size());
    EXPECT_EQ(result.file, expected);
    // Byte 21 of the block is 0 XOR (449 mod 256) = 193.
    EXPECT_EQ(result.file[1100 + 21], 193);
}

TEST_F(TournamentFileTest, EnemyBlocksFollowEachOtherThroughTheOffsetTable) {
    const auto result = compile("ENEMY=0\nQUOTE=Hi\nENEMY=1\nENEMY=2\nGERMAN QUOTE=Servus\n");
    ASSERT_EQ(result.status, 0);
    const auto file = result.decoded();
    EXPECT_EQ(file.header.enemy_count, 3);
    ASSERT_EQ(file.enemies.size(), 3u);
    EXPECT_EQ(file.slots[0], 1100u);
    // Block 0 holds Hi as 2 + 3 bytes plus nine empty quotes, ending at 1551. Block 1 has no
    // quotes, 428 + 20 = 448 bytes. Block 2 holds Servus as 2 + 7 bytes.
    EXPECT_EQ(file.slots[1], 1100u + 428 + (2 + 3) + 9 * 2);
    EXPECT_EQ(file.slots[2], file.slots[1] + 448);
    EXPECT_EQ(file.slots[3], file.slots[2] + 428 + 2 + (2 + 7) + 8 * 2);
    // Slots past the last block's end stay zero, and the trailing sections start at that end.
    EXPECT_EQ(file.slots[4], 0u);
    EXPECT_EQ(file.sections.pictures, file.slots[3]);
    // The first enemy starts from the constructed state, the others from the reset state.
    EXPECT_EQ(image_field(file.enemies[0], 0, 4), 1u);
    EXPECT_EQ(file.enemies[0].image[424], 1);
    EXPECT_EQ(file.enemies[0].image[159], 0);
    for (std::size_t n = 1; n < 3; ++n) {
        EXPECT_EQ(image_field(file.enemies[n], 0, 4), 0u);
        EXPECT_EQ(file.enemies[n].image[424], 0);
        EXPECT_EQ(file.enemies[n].image[159], 1);
        // 17000 = 20000 * 85 / 100, the same for every enemy here.
        EXPECT_EQ(image_field(file.enemies[n], 260, 4), 17000u);
    }
    EXPECT_EQ(result.output,
              " rank 0 robot  worth:52  winnings 0\n"
              " rank 1 robot  worth:52  winnings 0\n"
              " rank 3 robot  worth:52  winnings 0\n");
}

TEST_F(TournamentFileTest, EmptySectionsOfATournamentWithoutSettings) {
    const auto file = compile("ENEMY=0\n").decoded();
    for (const auto& picture : file.pictures) {
        EXPECT_EQ(picture.size, 0);
        EXPECT_EQ(picture.width, 0);
    }
    EXPECT_EQ(file.palette, (std::array<std::uint8_t, 120>{}));
    // Enemy pics, names and descriptions are written as empty texts, while every page text is
    // absent.
    EXPECT_EQ(file.enemy_pics, "");
    for (int language = 0; language < 10; ++language) {
        EXPECT_EQ(file.names[static_cast<std::size_t>(language)], "");
        EXPECT_EQ(file.descriptions[static_cast<std::size_t>(language)], "");
    }
    for (const auto& text : file.page_texts) EXPECT_FALSE(text);
}

TEST_F(TournamentFileTest, WithoutEnemiesTheSectionsBeginAtTheFirstBlockOffset) {
    const auto result = compile("TOURNAMENT NAME=Quiet Cup\n");
    ASSERT_EQ(result.status, 0);
    EXPECT_EQ(result.output, "");
    const auto file = result.decoded();
    EXPECT_EQ(file.header.enemy_count, 1);  // one is added at the end of every script
    EXPECT_EQ(file.slots[0], 1100u);
    EXPECT_EQ(file.slots[1], 0u);
    EXPECT_TRUE(file.enemies.empty());
    EXPECT_EQ(file.sections.pictures, 1100u);
    EXPECT_EQ(file.names[0], "Quiet Cup");
    // 1100 + 120 + 120 + 3 + 60 + 2200 = 3603. The extra 9 bytes come from Quiet Cup, which
    // replaces a 3-byte empty text with 2 + 10 bytes.
    EXPECT_EQ(result.file.size(), 1100u + 120 + 120 + 3 + 60 + 2200 + 9);
}

TEST_F(TournamentFileTest, HeaderFields) {
    struct Case {
        const char* script;
        std::int32_t number;
        std::int32_t fee;
        std::int32_t initial;
        float multiplier;
        std::array<std::uint8_t, 13> end_text;
    };
    // Tournament end keeps 13 bytes. Twelve characters fit with their zero, fifteen are cut to
    // thirteen with no zero, and a shorter later value overwrites only its own bytes and zero,
    // leaving DEFGHIJKLM behind.
    const Case cases[] = {
        {"TOURNAMENT NUMBER=7\nREGISTRATION FEE=-5\nASSUMED INITIAL VALUE=300000\nWINNINGS MULTIPLIER=1.5\n",
         7, -5, 300000, 1.5f, {}},
        {"WINNINGS MULTIPLIER=0.1\n", 0, 0, 0, 0.1f, {}},
        {"TOURNAMENT END=Twelve chars\n", 0, 0, 0, 0.0f, {'T', 'w', 'e', 'l', 'v', 'e', ' ', 'c', 'h', 'a', 'r', 's', 0}},
        {"TOURNAMENT END=Fifteen chars!!\n", 0, 0, 0, 0.0f,
         {'F', 'i', 'f', 't', 'e', 'e', 'n', ' ', 'c', 'h', 'a', 'r', 's'}},
        {"TOURNAMENT END=ABCDEFGHIJKLMNO\nTOURNAMENT END=XY\n", 0, 0, 0, 0.0f,
         {'X', 'Y', 0, 'D', 'E', 'F', 'G', 'H', 'I', 'J', 'K', 'L', 'M'}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        const auto result = compile(std::string(c.script) + "ENEMY=0\n");
        ASSERT_EQ(result.status, 0);
        const auto file = result.decoded();
        EXPECT_EQ(file.header.tournament_number, c.number);
        EXPECT_EQ(file.header.registration_fee, c.fee);
        EXPECT_EQ(file.header.assumed_initial_value, c.initial);
        EXPECT_EQ(file.header.winnings_multiplier, c.multiplier);
        EXPECT_EQ(file.header.end_text, c.end_text);
        // The gaps between the header fields stay zero.
        for (std::size_t i : {2, 3, 21, 26, 27, 28, 29, 42, 150, 299}) EXPECT_EQ(result.file[i], 0) << "byte " << i;
    }
}

TEST_F(TournamentFileTest, ALongerOldFileIsReplacedWhole) {
    corvanta::testing::write_file(output_path(), std::vector<std::uint8_t>(20000, 0xAA));
    const auto result = run({write_script("ENEMY=0\n"), output_path()});
    ASSERT_EQ(result.status, 0);
    // The old 20000 bytes must not survive past the new 4051: the output must equal a fresh
    // compile.
    EXPECT_EQ(result.file, compile("ENEMY=0\n").file);
    EXPECT_EQ(result.file.size(), 4051u);
}

TEST_F(TournamentFileTest, ManyEnemiesUpToTheLastSlot) {
    std::string script;
    // Enemies 0 to 198, two script lines each, fill all 200 slots; slot 199 holds the end of the
    // last block.
    for (int n = 0; n <= 198; ++n) script += "ENEMY=" + std::to_string(n) + "\nNAME=E" + std::to_string(n) + "\n";
    const auto result = compile(script);
    ASSERT_EQ(result.status, 0) << result.output.substr(result.output.size() - 200);
    const auto file = result.decoded();
    EXPECT_EQ(file.header.enemy_count, 199);
    ASSERT_EQ(file.enemies.size(), 199u);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&file.enemies[198].image[4])), "E198");
    EXPECT_EQ(file.slots[199], file.sections.pictures);

    const auto too_many = compile(script + "ENEMY=199\n");
    EXPECT_EQ(too_many.status, 1);
    EXPECT_FALSE(too_many.file_written);
    EXPECT_TRUE(too_many.output.ends_with("E197 rank 197 robot  worth:52  winnings 0\n"
                                          "ERROR:   Enemy number 199 out of order in line 399\n"));
}

}  // namespace
}  // namespace corvanta::enemies::testing
