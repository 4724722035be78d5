// Every per-enemy keyword, compiled and read back from the file: the bytes it
// leaves in the enemy's record, with every other byte as the starting state had it.
#include <gtest/gtest.h>

#include <map>

#include "tests/enemies/enemies_fixture.h"

namespace corvanta::enemies::testing {
namespace {

// Four bytes at this offset hold a value the compiler works out for each enemy (17000 for an enemy
// without keywords, per the file-layout tests). Both images clear them before comparing, since no
// case sets them and the starting image leaves them zero.
constexpr std::size_t robot_value_offset = 260;

using Image = std::array<std::uint8_t, pilot_record_bytes>;

// Rebuilds the two starting states of a pilot record. The first enemy starts from the constructed
// state and every later enemy from the reset state, so a case whose script adds ENEMY=1 is
// compared against the reset image.
Image starting_image(bool first_enemy) {
    Image image{};
    if (first_enemy) {
        image[0] = 1;    // first field
        image[424] = 1;  // marker of the embedded photograph
    } else {
        image[159] = 1;  // movement flag
    }
    return image;
}

// One script fragment and the bytes it must leave. Each map entry's bytes are copied over the
// starting image from its offset, and every offset not listed must keep its starting value.
struct Case {
    const char* lines;  // follow "ENEMY=0"; the last enemy of the script is checked
    std::map<std::size_t, std::vector<std::uint8_t>> bytes;
};

class PilotKeywordsTest : public EnemiesTest {};

// Each case is compiled as a script of its own and the last enemy's whole record is compared. A
// keyword that touches any byte outside its listed ones therefore fails with that byte's number.
TEST_F(PilotKeywordsTest, EachKeywordSetsItsBytes) {
    // Worked rows: ATTITUDE HYPER=129 leaves 1 in the low seven bits and ATTITUDE JUMP=3 sits
    // seven bits up (0x180), giving 0x0181. REQUIRED AVERAGE DAMAGE=200 keeps 0x48 and REQUIRED
    // SCRAP adds bit 7, giving 0xC8. REQUIRED ENEMY is stored one higher, so 255 wraps to 0. MONEY
    // adds the upgrade and subtracts the downgrade once per enemy number: 500 + 100 - 3 * 10 = 570
    // (0x023A).
    const Case cases[] = {
        {"LEARNING=0.1", {{224, {0xCD, 0xCC, 0xCC, 0x3D}}}},
        {"FORGET=-2", {{228, {0x00, 0x00, 0x00, 0xC0}}}},
        {"AP THROW=65537", {{202, {0x01, 0x00}}}},
        {"AP SPECIAL=-1", {{204, {0xFF, 0xFF}}}},
        {"AP JUMP=5", {{206, {0x05, 0x00}}}},
        {"AP LOW=6", {{208, {0x06, 0x00}}}},
        {"AP MIDDLE=7", {{212, {0x07, 0x00}}}},
        {"AP HIGH=8", {{210, {0x08, 0x00}}}},
        {"JUMP PREF=9", {{214, {0x09, 0x00}}}},
        {"MOVE FORWARD PREF=10", {{216, {0x0A, 0x00}}}},
        {"MOVE BACK PREF=300", {{218, {0x2C, 0x01}}}},
        {"ATTITUDE NORMAL=127", {{190, {0xF0, 0x07}}}},
        {"ATTITUDE HYPER=129\nATTITUDE JUMP=3", {{192, {0x81, 0x01}}}},
        {"ATTITUDE DEF=5\nATTITUDE SNIPER=127", {{194, {0x85, 0x3F}}}},
        {"QUOTE=Hi", {{112, {1, 0, 0, 0}}}},
        {"GERMAN QUOTE=Tag\nFRENCH QUOTE=Salut", {{116, {1, 0, 0, 0}}, {120, {1, 0, 0, 0}}}},
        {"ENEMY=1\nNO MOVEMENT=5", {{159, {0x00}}}},
        {"ENHANCEMENT 1=4\nENHANCEMENT 10=7", {{166, {7}}, {175, {7}}}},
        {"ENHANCEMENT 11=300", {{166, {0x2C}}, {176, {0x2C}}}},
        {"ENHANCEMENT 2=2\nENHANCEMENT 9=9", {{167, {2}}, {174, {9}}}},
        {"ENEMY=1\nSECRET", {{178, {0x02}}, {159, {0x00}}}},
        {"REQUIRED ENEMY=0\nREQUIRED DIFFICULTY=19", {{184, {0x01, 0x03}}}},
        {"REQUIRED ENEMY=255", {{184, {0x00, 0x00}}}},
        {"REQUIRED RANK=257\nREQUIRED MAX RANK=9", {{180, {0x01, 0x09}}}},
        {"ONLY FIGHT ONCE\nSECRET", {{178, {0x0A}}}},
        {"REQUIRED VITALITY=100\nREQUIRED ACCURACY=50", {{186, {0x64, 0x19}}}},
        {"REQUIRED FIGHTER=33", {{182, {0x01, 0x00}}}},
        {"REQUIRED AVERAGE DAMAGE=200\nREQUIRED SCRAP", {{188, {0xC8}}}},
        {"REQUIRED DESTROY", {{189, {0x01}}}},
        {"FORCE ARENA=65", {{154, {0x02}}}},
        {"WINNINGS=-5", {{256, {0xFB, 0xFF, 0xFF, 0xFF}}}},
        {"WINNINGS MULTIPLIER=1.5", {{256, {0x01, 0x00, 0x00, 0x00}}}},
        {"NAME=Gorath", {{4, {'G', 'o', 'r', 'a', 't', 'h', 0}}}},
        {"NAME=Longername\nNAME=Abc", {{4, {'A', 'b', 'c', 0, 'e', 'r', 'n', 'a', 'm', 'e', 0}}}},
        {"PHOTO=1025", {{426, {0x01, 0x00}}}},
        {"OFFENSE ADDITION=10", {{36, {0x14, 0x00}}}},
        {"OFFENSE ADDITION=10\nENEMY=1\nOFFENSE=5", {{36, {0x0F, 0x00}}}},
        {"DEFENSE ADDITION=-3", {{38, {0xFA, 0xFF}}}},
        {"DEFENSE ADDITION=-3\nDEFENSE=1", {{38, {0xFE, 0xFF}}}},
        {"WINS=70000\nLOSSES=2", {{22, {0x70, 0x11, 0x02, 0x00}}}},
        {"ARM POWER=33", {{28, {0x01, 0x00}}}},
        {"ARM POWER=31\nLEG POWER=0", {{28, {0x1F, 0x00}}}},
        {"LEG POWER=-1\nARM SPEED=1", {{28, {0xE0, 0x07}}}},
        {"LEG SPEED=2\nARMOR=3\nSTUN RESISTANCE=4", {{30, {0x62, 0x10}}}},
        {"POWER=1\nSPEED=2", {{32, {0x82, 0x00}}}},
        {"ENDURANCE=200", {{34, {0x48, 0x00}}}},
        {"MONEY=-1", {{40, {0xFF, 0xFF, 0xFF, 0xFF}}}},
        {"MONEY UPGRADE=100\nMONEY DOWNGRADE PER RANK=10\nMONEY=500", {{40, {0x58, 0x02, 0x00, 0x00}}}},
        {"MONEY UPGRADE=100\nMONEY DOWNGRADE PER RANK=10\nENEMY=1\nENEMY=2\nENEMY=3\nMONEY=500",
         {{40, {0x3A, 0x02, 0x00, 0x00}}}},
        {"MONEY=500\nMONEY UPGRADE=7", {{40, {0x07, 0x00, 0x00, 0x00}}}},
        {"MONEY UPGRADE=50\nMONEY DOWNGRADE PER RANK=9", {{40, {0x3B, 0x00, 0x00, 0x00}}}},
        {"COLOR 1=1\nCOLOR 2=2\nCOLOR 3=258", {{44, {0x01, 0x02, 0x02}}}},
        {"ROBOT=Mantis", {{27, {0x03}}}},
        {"ROBOT=colossus rex", {{27, {0x0A}}}},
        {"ROBOT=random", {{27, {0xFF}}}},
        {"ROBOT=RANDOMX", {{27, {0xFF}}}},
        {"ROBOT=Nothing", {{27, {0x00}}}},
        {"ROBOT=Mantis\nROBOT=Talon", {{27, {0x05}}}},
        {"ROBOT= Mantis", {{27, {0x00}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lines);
        // Each fragment follows ENEMY=0 so that its keywords land in an enemy record, and the
        // closing line feed ends its last line.
        const auto result = compile("ENEMY=0\n" + std::string(c.lines) + "\n");
        ASSERT_EQ(result.status, 0) << result.output;
        const auto file = result.decoded();
        ASSERT_FALSE(file.enemies.empty());
        // A fragment that stays on enemy 0 yields one enemy, which starts from the constructed
        // state. An ENEMY=1 inside the fragment makes the checked enemy a reset one.
        Image expected = starting_image(file.enemies.size() == 1);
        for (const auto& [offset, bytes] : c.bytes) {
            std::copy(bytes.begin(), bytes.end(), expected.begin() + static_cast<std::ptrdiff_t>(offset));
        }
        Image actual = file.enemies.back().image;
        for (std::size_t i = robot_value_offset; i < robot_value_offset + 4; ++i) actual[i] = expected[i] = 0;
        for (std::size_t i = 0; i < pilot_record_bytes; ++i) EXPECT_EQ(actual[i], expected[i]) << "byte " << i;
    }
}

TEST_F(PilotKeywordsTest, KeywordsBeforeTheFirstEnemyFillIt) {
    const auto result = compile(
        "NAME=Early\nMONEY UPGRADE=1000\nMONEY DOWNGRADE PER RANK=10\nMONEY=5\nWINNINGS MULTIPLIER=1.5\nENEMY=0\n"
        "ENEMY=1\n");
    ASSERT_EQ(result.status, 0);
    const auto file = result.decoded();
    ASSERT_EQ(file.enemies.size(), 2u);
    const auto& first = file.enemies[0];
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&first.image[4])), "Early");
    // Before the first enemy the current enemy is -1, which adds the downgrade once.
    EXPECT_EQ(static_cast<std::int32_t>(image_field(first, 40, 4)), 5 + 1000 + 10);
    // WINNINGS MULTIPLIER=1.5 leaves 1 in the first record's four bytes at 256, and the exact 1.5
    // in the header.
    EXPECT_EQ(image_field(first, 256, 4), 1u);
    EXPECT_FLOAT_EQ(file.header.winnings_multiplier, 1.5f);
    // The second enemy starts from the reset state, so neither the money nor the name set before
    // the first enemy carries over to it.
    EXPECT_EQ(image_field(file.enemies[1], 40, 4), 0u);
    EXPECT_EQ(image_field(file.enemies[1], 4, 1), 0u);
}

TEST_F(PilotKeywordsTest, QuotesFollowTheRecordAndEndWithTheirEnemy) {
    // QUOTE and ENGLISH QUOTE both fill slot 0, so the later one wins. FRENCH QUOTE goes to slot
    // 2.
    const auto result = compile("ENEMY=0\nQUOTE=first\nENGLISH QUOTE=Hello there\nFRENCH QUOTE=Salut\nENEMY=1\n");
    ASSERT_EQ(result.status, 0);
    const auto file = result.decoded();
    ASSERT_EQ(file.enemies.size(), 2u);
    const auto& quotes = file.enemies[0].quotes;
    EXPECT_EQ(quotes[0], "Hello there");
    EXPECT_FALSE(quotes[1]);
    EXPECT_EQ(quotes[2], "Salut");
    for (int slot = 3; slot < 10; ++slot) EXPECT_FALSE(quotes[static_cast<std::size_t>(slot)]);
    // The block is 428 image bytes, then ten counted quotes: 2 + 12 for Hello there and its zero,
    // 2 for empty slot 1, 2 + 6 for Salut, and 2 for each of the seven empty slots.
    EXPECT_EQ(file.enemies[0].end - file.enemies[0].start, 428u + 2 + 12 + 2 + 2 + 6 + 7 * 2);
    for (const auto& quote : file.enemies[1].quotes) EXPECT_FALSE(quote);
    // The four-byte words from offset 112 mark which quote slots are present, one word per slot;
    // enemy 1 has none.
    for (std::size_t slot = 0; slot < 10; ++slot) EXPECT_EQ(image_field(file.enemies[1], 112 + 4 * slot, 4), 0u);
}

TEST_F(PilotKeywordsTest, RobotNamesResolveThroughTheLanguageFile) {
    const auto result = compile(
        "ENEMY=0\nNAME=One\nROBOT=kestrel mk2\nENEMY=1\nNAME=Two\nENEMY=2\nNAME=Three\nROBOT=Unknown\n");
    ASSERT_EQ(result.status, 0);
    const auto file = result.decoded();
    ASSERT_EQ(file.enemies.size(), 3u);
    // kestrel mk2 resolves to robot 1 through the language file. An enemy without ROBOT and an
    // unknown name both leave 0.
    EXPECT_EQ(file.enemies[0].image[27], 1);
    EXPECT_EQ(file.enemies[1].image[27], 0);
    EXPECT_EQ(file.enemies[2].image[27], 0);
    // The robot text is remembered across enemies, in capitals.
    EXPECT_EQ(result.output,
              "One rank 0 robot KESTREL MK2 worth:52  winnings 0\n"
              "Two rank 1 robot KESTREL MK2 worth:52  winnings 0\n"
              "Three rank 3 robot UNKNOWN worth:52  winnings 0\n");
}

// Robots are tried in number order and the first whose name begins the value wins,
// a name that is only a beginning of another included; names are compared in
// capitals, and an empty name begins every value.
TEST_F(PilotKeywordsTest, TheFirstRobotWhoseNameBeginsTheValueWins) {
    auto texts = language_texts();
    const std::vector<std::string> names{"Ace", "Mantis", "Man", "ironclad", "", "Zed",
                                         "Yak",  "Q",      "R",   "S",        "T"};
    // Language text 31 + n holds the name of robot n, as Mantis at text 32 resolving to 1 shows.
    for (std::size_t i = 0; i < names.size(); ++i) texts[31 + i] = names[i];
    corvanta::testing::write_file(language_path(), build_language_file(texts));
    struct Case {
        const char* value;
        std::uint8_t robot;
    };
    // Traced: MANX skips MANTIS, which does not begin it, and takes MAN as 2. zed and the empty
    // value take the empty name at 4 before ZED at 5 is reached. random yields 255 even though the
    // empty name would begin it, so it is checked before the names.
    for (const Case& c : {Case{"Mantis", 1}, Case{"MANX", 2}, Case{"Ironclad Mk2", 3}, Case{"zed", 4},
                          Case{"", 4}, Case{"random", 255}}) {
        SCOPED_TRACE(c.value);
        const auto result = compile(std::string("ENEMY=0\nROBOT=") + c.value + "\n");
        ASSERT_EQ(result.status, 0) << result.output;
        const auto file = result.decoded();
        ASSERT_EQ(file.enemies.size(), 1u);
        EXPECT_EQ(file.enemies[0].image[27], c.robot);
    }
}

}  // namespace
}  // namespace corvanta::enemies::testing
