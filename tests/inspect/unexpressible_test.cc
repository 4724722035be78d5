// Files that no project rebuilds: compiled files with bytes patched, and files
// built with the compiler's own writers from contents no script line produces.
// The decompiler names the field on standard error, still writes the closest
// project, reports how far its rebuild differs and exits with status 1.
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <random>
#include <utility>

#include "common/bytes.h"
#include "common/output_image.h"
#include "enemies/tournament_file.h"
#include "enemies/valuation.h"
#include "inspect/decoded.h"
#include "tests/inspect/decompile_support.h"

namespace corvanta::inspect::testing {
namespace {

using corvanta::testing::Picture;
using corvanta::testing::ramp_palette;
using corvanta::testing::TempDir;
using corvanta::testing::write_file;

// Size of one enemy record; it is part of the key patch_record scrambles with, and in
// QuoteLineFeed it is the step from a record's start to what follows the record.
constexpr std::size_t record_bytes = enemies::pilot_record_bytes;

// A tournament with a picture, a description, a page, and two enemies with names,
// a real value and a quote; language 1's picture is empty (its file is missing).
const char* const tournament_script =
    "TOURNAMENT END=END TEXT\n"
    "TOURNAMENT PIC=pic.pcx\n"
    "BEGIN DESCRIPTION\nab\nXND DESCRIPTION\nEND DESCRIPTION\n"
    "ALL PAGE1=Page one\n"
    "LANGUAGE=GERMAN\nTOURNAMENT PIC=missing.pcx\n"
    "ENEMY=0\nNAME=Alpha\nLEARNING=0.5\nQUOTE=Hello\n"
    "ENEMY=1\nNAME=Beta\n";

// Photo 0 from a picture, photo 1 without one, photo 2 from a missing picture.
const char* const photo_script = "PHOTO NUMBER=0\nFILENAME=pic.pcx\nPHOTO NUMBER=1\nPHOTO NUMBER=2\nFILENAME=missing.pcx\n";

// Each test gets its own in-memory temporary directory holding pic.pcx, whose three opaque pixels
// span columns 10 to 12 of rows 130 and 131; the expected messages' box 3 x 2 at (10, 130) comes
// from them, and missing.pcx is never written.
class UnexpressibleTest : public ::testing::Test {
protected:
    UnexpressibleTest() {
        Picture picture;
        picture.palette = ramp_palette();
        picture.set(10, 130, 5).set(11, 130, 6).set(12, 131, 7);
        picture.save(dir_.file("pic.pcx"));
    }

    // Compiles against dir_, so scripts find pic.pcx there and missing.pcx stays absent.
    Bytes compile(FileType type, const char* script) { return compile_in(type, dir_.path().string(), script); }

    TempDir dir_{corvanta::testing::memory_temp_directory()};
};

// Puts `value` at `offset` of enemy n's record, scrambled as the file stores it.
void patch_record(Bytes& file, const DecodedTournament& decoded, int n, std::size_t offset, std::uint8_t value) {
    // The record start comes from decoding the unpatched file, so n must name an enemy the script
    // defines, 0 or 1 for the shared tournament script.
    const std::size_t at = decoded.enemies[static_cast<std::size_t>(n)].start + offset;
    file[at] = static_cast<std::uint8_t>(value ^ ((record_bytes + offset) & 0xFF));
}

struct TournamentCase {
    const char* name;
    std::function<void(Bytes&, const DecodedTournament&)> patch;
    std::string errors;  // standard error; "@" stands for an offset the case computes
    std::string output;  // standard output
};

// The four bytes WinningsMultiplierNaN copies over the header from offset 22; its expected output
// counts only 2 differing bytes from offset 24, so the first two already match what the project
// rebuilds.
constexpr std::array<std::uint8_t, 4> nan_bytes{0x00, 0x00, 0xC0, 0x7F};

std::vector<TournamentCase> tournament_cases() {
    // Builds a patch that writes consecutive bytes from offset on, each scrambled with its own
    // offset through patch_record.
    auto record = [](int n, std::size_t offset, std::vector<std::uint8_t> bytes) {
        return [=](Bytes& file, const DecodedTournament& decoded) {
            for (std::size_t i = 0; i < bytes.size(); ++i) patch_record(file, decoded, n, offset + i, bytes[i]);
        };
    };
    // Builds a patch that writes one unscrambled byte at an offset taken from the decoded layout,
    // for sections outside the scrambled records.
    auto at = [](std::function<std::size_t(const DecodedTournament&)> offset, std::uint8_t value) {
        return [=](Bytes& file, const DecodedTournament& decoded) { file[offset(decoded)] = value; };
    };
    // Held bytes are shown in hex, so RobotNumberBeyondTen's 20 reads as 14, and
    // UnusedOffsetSlot's offset 300 + 4 * 5 + 1 = 321 reappears in its output; where only part of
    // a patch differs from what a script gives, the message names just those bytes, as with the
    // last two of LearningNaN's four or a patch at offset 178 reported at offset 159.
    return {
        {"HeaderGap", at([](auto&) { return 3; }, 0x41),
         "inspect: error: header gap 2..3: byte 3 holds 41, but the compiler never writes there, so a file it makes "
         "holds 0\n",
         "rebuild: differs at 1 bytes, first at offset 3 (header gap 2..3)\n"},
        {"UnusedOffsetSlot", at([](auto&) { return 300 + 4 * 5 + 1; }, 0x01),
         "inspect: error: offset table slot 5 (unused): the compiler never writes slots above the enemy count, so a "
         "file it makes holds 0 there\n",
         "rebuild: differs at 1 bytes, first at offset 321 (offset table slot 5 (unused))\n"},
        {"TournamentEndLineFeed", at([](auto&) { return 9; }, '\n'),
         "inspect: error: header: tournament end text: byte 1 of the text is a line feed, which no script line can "
         "carry\n",
         "rebuild: differs at 1 bytes, first at offset 9 (header: tournament end text)\n"},
        {"WinningsMultiplierNaN",
         [](Bytes& file, auto&) { std::copy(nan_bytes.begin(), nan_bytes.end(), file.begin() + 22); },
         "inspect: error: header: winnings multiplier: a NaN, which no decimal reads as\n",
         "rebuild: differs at 2 bytes, first at offset 24 (header: winnings multiplier)\n"},
        {"ReservedRecordByte", record(1, 50, {0x20}),
         "inspect: error: enemy 1 record: reserved (offset 50): the file holds 20, a script gives 00\n",
         "rebuild: differs at 1 bytes, first at offset @ (enemy 1 record: reserved (offset 50))\n"},
        {"AuxiliarySlot", record(0, 272, {0x10, 0x20}),
         "inspect: error: enemy 0 record: auxiliary slot (offsets 272..273): the file holds 10 20, a script gives 00 "
         "00\n",
         "rebuild: differs at 2 bytes, first at offset @ (enemy 0 record: auxiliary slot (offset 272))\n"},
        {"RobotValue", record(0, 260, {0x01}),
         "inspect: error: enemy 0 record: robot value (offset 260): the file holds 01, a script gives 68; the "
         "compiler computes it from the upgrade levels\n",
         "rebuild: differs at 1 bytes, first at offset @ (enemy 0 record: robot value (offset 260))\n"},
        {"MovementFlagOfFirstEnemy", record(0, 159, {0x01}),
         "inspect: error: enemy 0 record: NO MOVEMENT (offset 159): the file holds 01, a script gives 00; no "
         "keyword sets the movement flag: only enemies after the first start with it, and \"SECRET\" clears it\n",
         "rebuild: differs at 1 bytes, first at offset @ (enemy 0 record: NO MOVEMENT (offset 159))\n"},
        {"SecretWithMovementFlag", record(1, 178, {0x02}),
         "inspect: error: enemy 1 record: NO MOVEMENT (offset 159): the file holds 01, a script gives 00; no "
         "keyword sets the movement flag: only enemies after the first start with it, and \"SECRET\" clears it\n",
         "rebuild: differs at 1 bytes, first at offset @ (enemy 1 record: NO MOVEMENT (offset 159))\n"},
        {"FirstFieldOfLaterEnemy", record(1, 0, {0x01}),
         "inspect: error: enemy 1 record: first field (offset 0): the file holds 01, a script gives 00; the first "
         "enemy starts with 1 there and every later one with 0\n",
         "rebuild: differs at 1 bytes, first at offset @ (enemy 1 record: first field (offset 0))\n"},
        {"RobotNumberBeyondTen", record(0, 27, {20}),
         "inspect: error: enemy 0 record: ROBOT (offset 27): the file holds 14, a script gives 00; a \"ROBOT\" line "
         "stores 0 to 10, or 255 for RANDOM\n",
         "rebuild: differs at 1 bytes, first at offset @ (enemy 0 record: ROBOT (offset 27))\n"},
        {"LearningNaN", record(0, 224, {0x00, 0x00, 0xC0, 0x7F}),
         "inspect: error: enemy 0 record: LEARNING (offsets 226..227): the file holds C0 7F, a script gives 00 00; it "
         "is a NaN, which no decimal reads as\n",
         "rebuild: differs at 2 bytes, first at offset @ (enemy 0 record: LEARNING (offset 226))\n"},
        {"NameKeepsSeventeenthByte", record(0, 20, {'x'}),
         "inspect: error: enemy 0 record: NAME (offset 20): the file holds 78, a script gives 00; a name keeps at "
         "most 16 characters before its zero\n",
         "rebuild: differs at 1 bytes, first at offset @ (enemy 0 record: NAME (offset 20))\n"},
        {"NameLineFeed", record(0, 5, {'\n'}),
         "inspect: error: enemy 0 record: NAME (offsets 4..20): byte 1 of the text is a line feed, which no script "
         "line can carry\n",
         "rebuild: differs at 1 bytes, first at offset @ (enemy 0 record: NAME (offset 5))\n"},
        {"QuoteLineFeed", at([](auto& t) { return t.enemies[0].start + record_bytes + 2 + 1; }, '\n'),
         "inspect: error: enemy 0 quote 0: byte 1 of the text is a line feed, which no script line can carry\n",
         "rebuild: differs at 1 bytes, first at offset @ (enemy 0 quote 0 text)\n"},
        {"PageCarriageReturn", at([](auto& t) { return t.sections.page_texts + 2 + 4; }, '\r'),
         "inspect: error: page text language 0 set 0 page 1: byte 4 of the text is a carriage return, which no script "
         "line can carry\n",
         "rebuild: differs at 1 bytes, first at offset @ (page text language 0 set 0 page 1 text)\n"},
        {"DescriptionZeroByte", at([](auto& t) { return t.sections.names + 3 + 2 + 1; }, 0),
         "inspect: error: description language 0: byte 1 of the text is a zero byte, which no script line can "
         "carry\n",
         "rebuild: differs at 1 bytes, first at offset @ (description language 0 text)\n"},
        {"DescriptionLineEndsIt", at([](auto& t) { return t.sections.names + 3 + 2 + 3; }, 'E'),
         "inspect: error: description language 0, line 2: begins with \"END DESCRIPTION\", which ends the "
         "description instead\n",
         "rebuild: differs at 1 bytes, first at offset @ (description language 0 text)\n"},
        {"PaletteAbove63", at([](auto& t) { return t.sections.palette + 4; }, 64),
         "inspect: error: palette section (colour 129): byte @ holds 64, but a picture's palette loads as 0 to 63\n",
         "rebuild: differs at 1 bytes, first at offset @ (palette section (colour 129))\n"},
        {"PictureOfUnselectableLanguage", at([](auto& t) { return t.pictures[4].offset + 2; }, 1),
         "inspect: error: picture language 4: only languages 0 to 2 can be selected, so it is never cut\n",
         "rebuild: differs at 1 bytes, first at offset @ (picture language 4 header)\n"},
        {"PixelDataNoPictureGives", at([](auto& t) { return t.pictures[0].offset + 12 + 4; }, 0),
         "inspect: error: picture language 0: no picture gives its pixel data (15 bytes, box 3 x 2 at (10, 130))\n",
         "rebuild: differs at 231 bytes, first at offset 4 (header: page-text offset)\n"},
        {"FlagByteOfPictureNeverCut", at([](auto& t) { return t.pictures[2].offset + 10; }, 13),
         "inspect: error: picture language 2: flag bytes 13 and 0, but a cut always leaves 0 there\n",
         "rebuild: differs at 1 bytes, first at offset @ (picture language 2 header)\n"},
        {"SpriteFlagBytes", at([](auto& t) { return t.pictures[0].offset + 11; }, 1),
         "inspect: error: picture language 0: flag bytes 0 and 1, but a cut always leaves 0 there\n",
         "rebuild: differs at 1 bytes, first at offset @ (picture language 0 header)\n"},
        {"EmptyPictureOutsideCanvas", at([](auto& t) { return t.pictures[1].offset + 3; }, 0x02),
         "inspect: error: picture language 1: empty at (512, 0), but an empty cut keeps the position of the picture "
         "cut before it, which lies in the canvas or at (5000, 5000)\n",
         "rebuild: differs at 1 bytes, first at offset @ (picture language 1 header)\n"},
    };
}

// Replaces each "@" with `offset`, so that the table states every other character.
std::string with_offsets(std::string text, std::size_t offset) {
    // Searches again from the start after each replacement, which ends because the inserted digits
    // contain no "@"; a text without "@" comes back unchanged.
    for (std::size_t at = text.find('@'); at != std::string::npos; at = text.find('@')) {
        text.replace(at, 1, std::to_string(offset));
    }
    return text;
}

// Index of the first byte where a and b differ; when one is a prefix of the other it is the
// shorter length, so {1, 2, 3} against {1, 9} gives 1 and two equal files give their size.
std::size_t first_difference(const Bytes& a, const Bytes& b) {
    std::size_t i = 0;
    while (i < a.size() && i < b.size() && a[i] == b[i]) ++i;
    return i;
}

TEST_F(UnexpressibleTest, PatchedTournamentFiles) {
    // Compiled and decoded once; every case patches its own copy, so the enemy starts and section
    // offsets the patches use come from the unpatched layout.
    const Bytes original = compile(FileType::tournament, tournament_script);
    const DecodedTournament decoded = decode_tournament(original);
    for (const TournamentCase& c : tournament_cases()) {
        SCOPED_TRACE(c.name);
        Bytes file = original;
        c.patch(file, decoded);
        const auto result = run_decompile(file, FileType::tournament, dir_.file(c.name));
        // "@": where the project's own rebuild first differs from the file.
        const std::size_t differs = first_difference(compile_project(FileType::tournament, dir_.file(c.name)), file);
        // Both expected texts get the same offset, the first difference between the project's
        // rebuild and the patched file, so the "@" cases state where the rebuild differs without
        // fixing the layout's numbers in the table.
        EXPECT_EQ(result.errors, with_offsets(c.errors, differs));
        EXPECT_EQ(result.output, with_offsets(c.output, differs));
        EXPECT_EQ(result.status, 1);
    }
}

// Random bytes patched into compiled files: whenever the rebuild differs, the
// decompiler has named why, and it names nothing when the rebuild is identical.
TEST_F(UnexpressibleTest, EveryDifferenceIsNamed) {
    // Fixed seed, so every run patches the same bytes; each of the two compiled files gets 150
    // rounds of one to three overwritten bytes, and a write may store the byte that was already
    // there.
    std::mt19937 random(99);
    for (const auto& [type, script] : {std::pair{FileType::tournament, tournament_script},
                                       std::pair{FileType::photos, photo_script}}) {
        const Bytes original = compile(type, script);
        int decoded = 0;
        for (int round = 0; round < 150; ++round) {
            Bytes file = original;
            for (int flips = 1 + static_cast<int>(random() % 3); flips > 0; --flips) {
                file[random() % file.size()] = static_cast<std::uint8_t>(random());
            }
            // A fresh directory each round: a project is written only into a new or empty one.
            const std::string project = format("project-%d-%d", static_cast<int>(type), round);
            const auto result = run_decompile(file, type, dir_.file(project));
            if (result.output.empty()) continue;  // the patch broke the layout: nothing to decompile
            ++decoded;
            // Errors must be empty exactly when the rebuild is identical: an unchanged byte or a
            // patch a script can express gives neither, and any other difference must come with a
            // named reason.
            EXPECT_EQ(result.errors.empty(), result.output == "rebuild: identical\n")
                << "round " << round << ":\n" << result.errors << result.output;
        }
        // More than 30 of each file's 150 rounds must have been read, so the check above cannot be
        // met only by patches that break the layout.
        EXPECT_GT(decoded, 30);
    }
}

// Contents that only the compiler's writers, not its keywords, put into a file.
TEST_F(UnexpressibleTest, BuiltTournamentFiles) {
    // Each case fills a fresh tournament and first-enemy record with contents no keyword writes,
    // then builds the file with the compiler's own writers; only the start of standard output is
    // fixed, as the size of the difference varies from case to case.
    struct Case {
        const char* name;
        std::function<void(enemies::Tournament&, enemies::PilotRecord&)> build;
        std::string errors;
    };
    const Case cases[] = {
        {"NameOfLanguage3", [](auto& t, auto&) { enemies::copy_text(t.names[3], "Name"); },
         "inspect: error: name language 3: only languages 0 to 2 can be selected, so it stays empty\n"},
        {"PageOfLanguage5", [](auto& t, auto&) { t.page_text(5, 2, 4) = "Page"; },
         "inspect: error: page text language 5 set 2 page 4: only languages 0 to 2 can be selected, so it stays "
         "absent\n"},
        {"QuoteSlot5", [](auto&, auto& record) { record.set_quote(5, "Quote"); },
         "inspect: error: enemy 0 quote 5: only quotes 0 to 2 have a keyword, so it stays absent\n"},
        {"Page10WithoutPage1", [](auto& t, auto&) { t.page_text(0, 3, 10) = "Ten"; },
         "inspect: error: page text language 0 set 3 page 1: absent, but page 10 is set, and every line that sets "
         "page 10 sets page 1 too\n"},
        {"PaletteWithoutPicture", [](auto& t, auto&) { t.palette[130 * 3] = 7; },
         "inspect: error: palette section: it holds colours, but only loading a tournament picture sets them, and "
         "the file has no picture\n"},
        {"EnemyPicturesNameTooLong",
         [](auto& t, auto&) { std::fill(t.enemy_pics.begin(), t.enemy_pics.end(), 'p'); },
         "inspect: error: enemy pictures name: 16 characters, but the compiler's buffer holds at most 15\n"},
        // Only the block that ends the script can keep the line feed in the last byte.
        {"TwoDescriptionsEndingInTheirLastByte",
         [](auto& t, auto&) {
             // 998 + 1 + 997 + 1 + 2 = 1999 characters; both languages get the same text, and the
             // expected error names only language 1, one character over its buffer's 1998.
             const std::string full = std::string(998, 'a') + "\n" + std::string(997, 'b') + "\nc\n";
             enemies::copy_text(t.descriptions[0], full);
             enemies::copy_text(t.descriptions[1], full);
         },
         "inspect: error: description language 1: 1999 characters, but the compiler's buffer holds at most 1998\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto tournament = std::make_unique<enemies::Tournament>();
        enemies::PilotRecord record;  // the first enemy's starting state
        c.build(*tournament, record);
        // Derives the robot value from the record's upgrade levels, as the compiler does, so that
        // field matches a compiled file and the expected errors name only each case's built
        // contents.
        enemies::store_robot_value(record);
        OutputImage image;
        enemies::write_enemy_block(image, record, 0);
        // Finishes the file after its single enemy block, with an enemy count of 1 matching the
        // block written at index 0.
        enemies::finish_tournament_file(image, *tournament, 1, true);
        const auto result = run_decompile(image.bytes(), FileType::tournament, dir_.file(c.name));
        EXPECT_EQ(result.errors, c.errors);
        EXPECT_TRUE(result.output.starts_with("rebuild: differs at ")) << result.output;
        EXPECT_EQ(result.status, 1);
    }
}

// With a language file in which one robot's name begins another's, the later
// robot cannot be named.
TEST_F(UnexpressibleTest, RobotThatItsLanguageFileCannotName) {
    // names[9] becomes names[8] plus "s", "Lancers" in the expected message; robot 8's name begins
    // it and selects robot 8 on a "ROBOT" line, so no line reaches robot 9.
    std::vector<std::string> names = corvanta::testing::robot_names();
    names[9] = names[8] + "s";
    write_file(dir_.file("english.dat"), corvanta::testing::language_file(names));
    Bytes file = compile(FileType::tournament, "ENEMY=0\n");
    // Stores robot 9 in enemy 0's ROBOT byte at record offset 27, scrambled as a compiled file
    // stores it.
    patch_record(file, decode_tournament(file), 0, 27, 9);

    const auto result = run_decompile(file, FileType::tournament, dir_.file("project"), dir_.file("english.dat"));
    EXPECT_EQ(result.errors, "inspect: error: enemy 0 record: ROBOT (offset 27): with the robot names of '" +
                                 dir_.file("english.dat") +
                                 "' no \"ROBOT\" line selects robot 9: its name \"Lancers\" selects robot 8\n");
    // Offset 1127 is the record start plus 27, so enemy 0's record begins at 1100 in this file.
    EXPECT_EQ(result.output, "rebuild: differs at 1 bytes, first at offset 1127 (enemy 0 record: ROBOT (offset 27))\n");
    EXPECT_EQ(result.status, 1);
    // Without the language file the placeholder names reach every robot.
    EXPECT_EQ(run_decompile(file, FileType::tournament, dir_.file("placeholders")).output, "rebuild: identical\n");
}

// The three photos' offsets come from decoding the unpatched file and are captured by the patches,
// so each case addresses a byte inside a given photo.
TEST_F(UnexpressibleTest, PatchedPhotoFiles) {
    const Bytes original = compile(FileType::photos, photo_script);
    const DecodedPhotoFile decoded = decode_photo_file(original);
    const std::size_t photo0 = decoded.photos[0].offset;
    const std::size_t photo1 = decoded.photos[1].offset;
    const std::size_t photo2 = decoded.photos[2].offset;
    struct Case {
        const char* name;
        std::function<void(Bytes&)> patch;
        std::string errors;
        std::string output;
    };
    // The palette starts 3 bytes into a photo at 3 bytes a colour, so its byte 7 is colour 2, as
    // PaletteAbove63 expects; the box 3 x 2 at (10, 130) is pic.pcx's, and every offset here is
    // fixed or computed from the decoded positions and the original size.
    const Case cases[] = {
        {"ReservedHeader", [](Bytes& f) { f[10] = 0x33; },
         "inspect: error: header: reserved bytes 4..199: byte 10 holds 33, but the compiler never writes there, so a "
         "file it makes holds 0\n",
         "rebuild: differs at 1 bytes, first at offset 10 (header: reserved bytes 4..199)\n"},
        {"BytesAfterTheLastRecord", [](Bytes& f) { f.insert(f.end(), {1, 2, 3}); },
         format("inspect: error: after the last record (offsets %zu..%zu): the compiler's file ends with the last "
                "record\n",
                original.size(), original.size() + 2),
         format("rebuild: differs at 3 bytes, first at offset %zu (after the last record)\n", original.size())},
        {"Marker", [&](Bytes& f) { f[photo1] = 0; },
         "inspect: error: photo 1 marker: holds 0, but the compiler always writes 1\n",
         format("rebuild: differs at 1 bytes, first at offset %zu (photo 1 marker)\n", photo1)},
        {"Sex", [&](Bytes& f) { f[photo0 + 1] = 2; },
         "inspect: error: photo 0 sex: holds 2, but \"SEX\" sets only 0 (MALE) or 1 (FEMALE)\n",
         format("rebuild: differs at 1 bytes, first at offset %zu (photo 0 sex)\n", photo0 + 1)},
        {"PaletteAbove63", [&](Bytes& f) { f[photo0 + 3 + 7] = 64; },
         format("inspect: error: photo 0 palette (colour 2): byte %zu holds 64, but a picture's palette loads as 0 "
                "to 63\n",
                photo0 + 3 + 7),
         format("rebuild: differs at 1 bytes, first at offset %zu (photo 0 palette (colour 2))\n", photo0 + 3 + 7)},
        {"PaletteWithoutSprite", [&](Bytes& f) { f[photo1 + 3] = 1; },
         "inspect: error: photo 1 palette: it holds colours, but the photo has no sprite; only \"FILENAME\" sets a "
         "palette, and it always cuts a sprite\n",
         format("rebuild: differs at 1 bytes, first at offset %zu (photo 1 palette (colour 0))\n", photo1 + 3)},
        {"PixelDataNoPictureGives", [&](Bytes& f) { f[photo0 + 148 + 12 + 5] = 255; },
         "inspect: error: photo 0 sprite: no picture gives its pixel data (15 bytes, box 3 x 2 at (10, 130))\n",
         "rebuild: differs at 59 bytes, first at offset 204 (offset table entry 1)\n"},
        {"EmptySpriteWithABox", [&](Bytes& f) { f[photo2 + 148 + 6] = 5; },
         "inspect: error: photo 2 sprite: no pixel data but a box of -5115 x -4999; an empty cut always records "
         "-4999 x -4999\n",
         format("rebuild: differs at 1 bytes, first at offset %zu (photo 2 sprite header)\n", photo2 + 148 + 6)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Bytes file = original;
        c.patch(file);
        const auto result = run_decompile(file, FileType::photos, dir_.file(c.name));
        EXPECT_EQ(result.errors, c.errors);
        EXPECT_EQ(result.output, c.output);
        EXPECT_EQ(result.status, 1);
    }
}

}  // namespace
}  // namespace corvanta::inspect::testing
