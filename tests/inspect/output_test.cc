// What inspect shows of a file: the summary (golden files), the JSON (parsed and
// compared with the file), and the pictures (PNG files read back with libpng).
#include <gtest/gtest.h>
#include <png.h>

#include <cstdlib>

#include <nlohmann/json.hpp>

#include "common/contact_sheet.h"
#include "enemies/language_file.h"
#include "enemies/valuation.h"
#include "inspect/decoded.h"
#include "tests/inspect/inspect_fixture.h"
#include "tests/support/png_reader.h"

namespace corvanta::inspect::testing {
namespace {

using corvanta::testing::decode_png;
using corvanta::testing::DecodedPng;
using corvanta::testing::read_text_file;
using corvanta::testing::test_data;
using nlohmann::json;

// A whole output kept as a golden file below tests/data; with the environment
// variable CORVANTA_UPDATE_GOLDEN set, the file is written from the output first.
void expect_golden(const std::string& actual, const std::string& name) {
    // Only whether CORVANTA_UPDATE_GOLDEN exists matters, not its value. When it is set, the
    // golden file is rewritten from this output first, so the comparison below passes and only
    // shows up differences once the variable is unset again.
    if (std::getenv("CORVANTA_UPDATE_GOLDEN")) write_file(test_data(name), actual);
    EXPECT_EQ(actual, read_text_file(test_data(name))) << name;
}

// The summaries of the fixture's files are kept as golden files; the language
// file's is short enough to state here.
TEST_F(InspectTest, SummariesShowEveryPart) {
    // rich_tournament compiles with the fixture's english.dat, but inspect runs here without
    // --language-file, so the golden summary is the one made without robot names.
    const ProgramResult tournament = inspect_bytes(rich_tournament());
    EXPECT_EQ(tournament.status, 0);
    EXPECT_EQ(tournament.errors, "");
    expect_golden(tournament.output, "inspect/rich_tournament.summary");

    const ProgramResult photos = inspect_bytes(photo_file());
    EXPECT_EQ(photos.status, 0);
    expect_golden(photos.output, "inspect/photos.summary");

    // The third text holds a tab, two quotes and byte 0xE9; the expected summary escapes them as
    // \t, \" and \xE9, so a byte outside ASCII shows as hex rather than raw.
    const ProgramResult language = inspect_bytes(enemies::build_language_file({"One", "", "Tab\there \"\xE9\""}));
    EXPECT_EQ(language.status, 0);
    EXPECT_EQ(language.output,
              "LanguageFile, 162 bytes, 3 texts\n"
              "   1: \"One\"\n"
              "   2: \"\"\n"
              "   3: \"Tab\\there \\\"\\xE9\\\"\"\n");
}

TEST_F(InspectTest, SummaryNamesRobotsFromALanguageFile) {
    // Giving the language file lets inspect name robot 3 as Mantis, both in the enemy line and in
    // the ROBOT field line; 1100..1564 is the first enemy's byte range, the same 1100 the JSON
    // test finds in the offset table.
    const ProgramResult result = inspect_bytes(rich_tournament(), {"--language-file", path("english.dat")});
    EXPECT_EQ(result.status, 0) << result.errors;
    EXPECT_NE(result.output.find("enemy 0 (1100..1564): \"Goldie\", robot 3 (Mantis), worth 75, robot value 24106\n"),
              std::string::npos)
        << result.output;
    EXPECT_NE(result.output.find("\n  ROBOT=Mantis (stored 3)\n"), std::string::npos) << result.output;
    // A language file without the robot names is refused.
    write_file(path("short.dat"), enemies::build_language_file({"One"}));
    // A language file of one text is refused with status 1 because the robot names need texts 32
    // to 42; the damage is reported at offset 0.
    const ProgramResult refused = inspect_bytes(rich_tournament(), {"--language-file", path("short.dat")});
    EXPECT_EQ(refused.status, 1);
    EXPECT_EQ(refused.errors, "inspect: error: " + path("short.dat") +
                                  ": damaged language file at offset 0: the language file holds 1 texts; robot names "
                                  "are texts 32 to 42\n");
}

// Each field reads as the script line that stores it, real values in the shortest
// form that reads back to the same bits.
TEST_F(InspectTest, SummaryShowsFieldsAsTheirScriptLines) {
    // Two lines store a value other than the one written: REQUIRED ENEMY=4 is stored as 5 and
    // ROBOT=RANDOM as -1, and the summary shows both numbers.
    Bytes file = compile_tournament("WINNINGS MULTIPLIER=0.1\nENEMY=0\nLEARNING=0.2\nFORGET=1e-45\nREQUIRED ENEMY=4\n"
                                    "ROBOT=RANDOM\nSECRET\nDEFENSE=-7\n");
    // The movement flag, which no line sets, scrambled as the file stores it.
    constexpr std::size_t movement_flag = enemies::pilot_field::movement_flag.offset;
    // The field's offset within a record plus the first block's offset finds it in enemy 0;
    // toggling bit 0 turns the compiled 0 into 1, which is what the expected NO MOVEMENT line
    // reports.
    file[enemies::tournament_layout::first_block_offset + movement_flag] ^= 1;
    const ProgramResult result = inspect_bytes(file);
    EXPECT_EQ(result.status, 0) << result.errors;
    // The real values check the shortest round-trip form: 0.1 and 0.2 must print as written, not
    // as a longer decimal expansion of their stored bits.
    for (const char* line : {"  winnings multiplier    0.1\n", "  LEARNING=0.2\n", "  FORGET=1e-45\n",
                             "  REQUIRED ENEMY=4 (stored 5)\n", "  ROBOT=RANDOM (stored -1)\n", "  SECRET\n",
                             "  DEFENSE=-7\n", "  NO MOVEMENT=1 (stored; the line stores 0)\n"}) {
        EXPECT_NE(result.output.find(line), std::string::npos) << line << result.output;
    }
}

// Status and errors are checked before parsing, because json::parse throws on output that is not
// JSON, which would hide the errors text.
json inspect_json(const ProgramResult& result) {
    EXPECT_EQ(result.status, 0) << result.errors;
    EXPECT_EQ(result.errors, "");
    return json::parse(result.output);
}

// Returns the first field whose keyword matches. On a miss it records a non-fatal failure and
// returns a static null json, which outlives the call so the returned reference stays valid.
const json& field_named(const json& fields, const std::string& keyword) {
    for (const json& field : fields) {
        if (field["keyword"] == keyword) return field;
    }
    static const json none;
    ADD_FAILURE() << "no field " << keyword;
    return none;
}

TEST_F(InspectTest, TournamentJsonAgreesWithTheFile) {
    const Bytes bytes = rich_tournament();
    const DecodedTournament t = decode_tournament(bytes);
    // The language file is passed so that the JSON carries robot_name for Goldie.
    const json j = inspect_json(inspect_bytes(bytes, {"--json", "--language-file", path("english.dat")}));

    EXPECT_EQ(j["type"], "tournament");
    EXPECT_EQ(j["file_size"], bytes.size());
    const json& header = j["header"];
    EXPECT_EQ(header["enemy_count"], 2);
    EXPECT_EQ(header["page_text_offset"], t.sections.page_texts);
    EXPECT_EQ(header["tournament_number"], 12);
    EXPECT_EQ(header["registration_fee"], 750);
    EXPECT_EQ(header["assumed_initial_value"], 42000);
    EXPECT_EQ(header["winnings_multiplier"], 1.75);
    EXPECT_EQ(header["end_text"], "GOLDEN");
    // "GOLDEN" and the zeros behind it.
    EXPECT_EQ(header["end_text_bytes"], (json{71, 79, 76, 68, 69, 78, 0, 0, 0, 0, 0, 0, 0}));
    // The header reports four gaps; the last starts at offset 42, is 258 bytes long and holds only
    // zeros.
    ASSERT_EQ(header["gaps"].size(), 4u);
    EXPECT_EQ(header["gaps"][3], (json{{"offset", 42}, {"size", 258}, {"zero", true}}));
    // Only the first slot is fixed at 1100; the others are taken from decode_tournament, so the
    // JSON is checked against the decoder's reading of the same bytes.
    EXPECT_EQ(j["offset_table"], (json{1100, t.slots[1], t.slots[2]}));
    EXPECT_EQ(j["unused_slots_zero"], true);
    EXPECT_EQ(j["sections"]["pictures"], t.sections.pictures);
    EXPECT_EQ(j["sections"]["end"], bytes.size());

    ASSERT_EQ(j["enemies"].size(), 2u);
    const json& goldie = j["enemies"][0];
    EXPECT_EQ(goldie["name"], "Goldie");
    EXPECT_EQ(goldie["start"], 1100);
    // Goldie ends where the second slot begins, as the offset table gives it.
    EXPECT_EQ(goldie["end"], t.slots[1]);
    EXPECT_EQ(goldie["robot"], 3);
    EXPECT_EQ(goldie["robot_name"], "Mantis");
    EXPECT_EQ(goldie["robot_value"], 24106);
    EXPECT_EQ(goldie["worth"], enemies::pilot_worth(t.enemies[0].record()));
    // ARM POWER sits at offset 28 within the enemy record.
    EXPECT_EQ(field_named(goldie["fields"], "ARM POWER"),
              (json{{"keyword", "ARM POWER"}, {"offset", 28}, {"value", 3}, {"script_line", "ARM POWER=3"}}));
    EXPECT_EQ(field_named(goldie["fields"], "OFFENSE")["value"], -4);
    EXPECT_EQ(field_named(goldie["fields"], "LEARNING")["value"], 0.25);
    EXPECT_EQ(field_named(goldie["fields"], "MONEY")["value"], 1000);
    // One entry per language, ten in all: QUOTE fills index 0 and FRENCH QUOTE index 2; languages
    // without a quote are null.
    EXPECT_EQ(goldie["quotes"], (json{"Shiny.", nullptr, "Brillant.", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr}));
    EXPECT_EQ(goldie["unexplained_bytes"], json::array());
    const json& silverback = j["enemies"][1];
    EXPECT_EQ(silverback["robot"], -1);
    // RANDOM is stored as -1, which names no robot, so the key is left out rather than set to
    // null.
    EXPECT_FALSE(silverback.contains("robot_name"));
    EXPECT_EQ(field_named(silverback["fields"], "SECRET")["value"], 1);
    EXPECT_EQ(field_named(silverback["fields"], "NO MOVEMENT")["value"], 0);
    // The JSON value is the stored number, while script_line gives the script's value: 0 stored as
    // 1, as 4 was stored as 5 in the summary test.
    EXPECT_EQ(field_named(silverback["fields"], "REQUIRED ENEMY")["value"], 1);
    EXPECT_EQ(field_named(silverback["fields"], "REQUIRED ENEMY")["script_line"], "REQUIRED ENEMY=0 (stored 1)");

    EXPECT_EQ(j["enemy_pics"], "golden");
    // The stored palette covers colours 128 to 167, which makes 40 entries.
    EXPECT_EQ(j["palette"]["first_colour"], 128);
    ASSERT_EQ(j["palette"]["colours"].size(), 40u);
    // Entry 4 is colour 132. save_title_picture sets colour n to (n, n + 4, n + 8), here (132,
    // 136, 140); divided by 4 into 6-bit components that gives (33, 34, 35).
    EXPECT_EQ(j["palette"]["colours"][4], (json{33, 34, 35}));
    ASSERT_EQ(j["languages"].size(), 10u);
    const json& english = j["languages"][0];
    EXPECT_EQ(english["name"], "Golden Cup");
    // The description's two lines are joined by one newline, with none at the end.
    EXPECT_EQ(english["description"], "First line.\nSecond line.");
    // The picture box spans x 10 to 12, so it starts at 10 and is 3 wide.
    EXPECT_EQ(english["picture"]["x"], 10);
    EXPECT_EQ(english["picture"]["width"], 3);
    EXPECT_EQ(english["picture"]["size"], t.pictures[0].size);
    // ENDING ROBOT=2 puts the following PAGE3 in set 2, and this is English's only page.
    EXPECT_EQ(english["pages"], (json::array({{{"set", 2}, {"page", 3}, {"text", "Robot two, page three."}}})));
    // German's single ALL PAGE1 line becomes 11 page entries.
    EXPECT_EQ(j["languages"][1]["pages"].size(), 11u);
    // Language 5 was given no picture, so its size is 0.
    EXPECT_EQ(j["languages"][5]["picture"]["size"], 0);
}

TEST_F(InspectTest, PhotoAndLanguageJsonAgreeWithTheFile) {
    const Bytes photos = photo_file();
    const DecodedPhotoFile p = decode_photo_file(photos);
    const json j = inspect_json(inspect_bytes(photos, {"--json"}));
    EXPECT_EQ(j["type"], "photos");
    EXPECT_EQ(j["count"], 3);
    EXPECT_EQ(j["file_size"], photos.size());
    EXPECT_EQ(j["reserved_zero"], true);
    EXPECT_EQ(j["offsets"], (json{p.offsets[0], p.offsets[1], p.offsets[2]}));
    ASSERT_EQ(j["photos"].size(), 3u);
    // SEX=FEMALE is stored as 1 and MALE, below, as 0.
    EXPECT_EQ(j["photos"][0]["sex"], 1);
    EXPECT_EQ(j["photos"][0]["marker"], 1);
    // The sprite's box comes from fill(20, 150, 4, 3, 9): x starts at 20 and the box is 3 rows
    // high.
    EXPECT_EQ(j["photos"][0]["sprite"]["x"], 20);
    EXPECT_EQ(j["photos"][0]["sprite"]["height"], 3);
    // Entry 1 of the ramp palette, kept as 6-bit components.
    EXPECT_EQ(j["photos"][0]["palette"][1], (json{0, 1, 1}));
    // Photo 1 has no FILENAME line, so it has no sprite.
    EXPECT_EQ(j["photos"][1]["sprite"], nullptr);
    EXPECT_EQ(j["photos"][2]["sex"], 0);

    // Every byte of a text survives: 0xE9 becomes U+00E9.
    const json l = inspect_json(inspect_bytes(enemies::build_language_file({"One", "\xE9t\xE9"}), {"--json"}));
    EXPECT_EQ(l["type"], "language");
    EXPECT_EQ(l["text_count"], 2);
    // The first text starts at offset 108, and last_byte reports the byte that ends it.
    EXPECT_EQ(l["texts"][0], (json{{"number", 1}, {"offset", 108}, {"text", "One"}, {"last_byte", 0}}));
    // 0xE9 comes out as its UTF-8 encoding, C3 A9.
    EXPECT_EQ(l["texts"][1]["text"], "\xC3\xA9t\xC3\xA9");
}

// ---------------------------------------------------------------------------
// Pictures

std::vector<std::uint8_t> rgb(std::uint8_t r, std::uint8_t g, std::uint8_t b) { return {r, g, b}; }

// Copies the three bytes starting at 3 * index from the PNG's flat RGB palette.
std::vector<std::uint8_t> palette_entry(const DecodedPng& png, std::size_t index) {
    return {png.palette.begin() + static_cast<std::ptrdiff_t>(3 * index),
            png.palette.begin() + static_cast<std::ptrdiff_t>(3 * index + 3)};
}

TEST_F(InspectTest, TournamentPicturesAreDrawnInTheirStoredColours) {
    const Bytes bytes = rich_tournament();
    const DecodedTournament t = decode_tournament(bytes);
    const ProgramResult result = inspect_bytes(bytes, {"--png", path("pictures")});
    ASSERT_EQ(result.status, 0) << result.errors;
    EXPECT_EQ(result.output, "");
    EXPECT_EQ(result.errors, "");
    // Picture files are numbered by language; German has no picture, so no picture-1.png is
    // written.
    EXPECT_FALSE(std::filesystem::exists(path("pictures/picture-1.png")));  // no picture for German

    const DecodedPng picture = decode_png(read_file(path("pictures/picture-0.png")));
    ASSERT_TRUE(picture.ok);
    EXPECT_EQ(picture.colour_type, PNG_COLOR_TYPE_PALETTE);
    EXPECT_EQ(picture.bit_depth, 8);
    ASSERT_EQ(picture.width, 3u);
    ASSERT_EQ(picture.height, 2u);
    // Row by row over the 3 x 2 box; (11, 21) was never set and reads as 0.
    EXPECT_EQ(picture.pixels, (std::vector<std::uint8_t>{130, 131, 132, 133, 0, 135}));
    ASSERT_EQ(picture.palette.size(), 3u * 256);
    for (std::size_t colour = 0; colour < 256; ++colour) {
        const bool stored = colour >= 128 && colour < 168;
        const std::size_t at = 3 * (colour - 128);
        // Colours 128 to 167 come from the tournament's palette, offset by 128 and widened from
        // 6-bit with component_to_rgb8; every other colour is drawn grey (128, 128, 128).
        const auto expected = stored ? rgb(component_to_rgb8(t.palette[at]), component_to_rgb8(t.palette[at + 1]),
                                           component_to_rgb8(t.palette[at + 2]))
                                     : rgb(128, 128, 128);
        EXPECT_EQ(palette_entry(picture, colour), expected) << "colour " << colour;
    }

    const DecodedPng sheet = decode_png(read_file(path("pictures/pictures.png")));
    ASSERT_TRUE(sheet.ok);
    EXPECT_EQ(sheet.colour_type, PNG_COLOR_TYPE_RGB);
    // Ten cells in two rows of five, each as large as the largest picture drawn.
    const ContactSheet layout(10, 4, 3, 5);
    EXPECT_EQ(sheet.width, static_cast<std::uint32_t>(layout.width()));
    EXPECT_EQ(sheet.height, static_cast<std::uint32_t>(layout.height()));
    const SheetPoint origin = layout.picture_origin(0, 4, 3);
    // In the RGB sheet, the pixel two to the right of the picture's origin on its first row is the
    // picture's (12, 20), colour 132, so it must match that colour's palette entry.
    const std::size_t at = 3 * (static_cast<std::size_t>(origin.y) * sheet.width + static_cast<std::size_t>(origin.x) + 2);
    EXPECT_EQ(std::vector<std::uint8_t>(sheet.pixels.begin() + static_cast<std::ptrdiff_t>(at),
                                        sheet.pixels.begin() + static_cast<std::ptrdiff_t>(at + 3)),
              palette_entry(picture, 132));
}

TEST_F(InspectTest, PhotosAreDrawnInTheirOwnColours) {
    const Bytes bytes = photo_file();
    const ProgramResult result = inspect_bytes(bytes, {"--png", path("faces")});
    ASSERT_EQ(result.status, 0) << result.errors;
    // Photo 1 has no sprite, so it gets no file, while the contact sheet is still written.
    EXPECT_FALSE(std::filesystem::exists(path("faces/photo-001.png")));
    EXPECT_TRUE(std::filesystem::exists(path("faces/photos.png")));

    const DecodedPng face = decode_png(read_file(path("faces/photo-000.png")));
    ASSERT_TRUE(face.ok);
    // The fill covers x 20 to 23 and the extra pixel sits at x 25, so the box spans x 20 to 25 (6
    // wide) and y 150 to 152 (3 high).
    ASSERT_EQ(face.width, 6u);
    ASSERT_EQ(face.height, 3u);
    // Column 4 is x 24, which was never set, so it is 0 in every row; 40 is at (25, 151), the end
    // of the middle row.
    EXPECT_EQ(face.pixels, (std::vector<std::uint8_t>{9, 9, 9, 9, 0, 0, 9, 9, 9, 9, 0, 40, 9, 9, 9, 9, 0, 0}));
    // The ramp palette's colour 9 is (27, 28, 29), stored as 6-bit (6, 7, 7).
    EXPECT_EQ(palette_entry(face, 9), rgb(component_to_rgb8(6), component_to_rgb8(7), component_to_rgb8(7)));
    // Colour 48 is drawn grey (128, 128, 128), like the colours a tournament does not store.
    EXPECT_EQ(palette_entry(face, 48), rgb(128, 128, 128));

    const DecodedPng other = decode_png(read_file(path("faces/photo-002.png")));
    ASSERT_TRUE(other.ok);
    // other.pcx holds only a 2 x 2 fill of colour 200.
    EXPECT_EQ(other.pixels, (std::vector<std::uint8_t>{200, 200, 200, 200}));
}

TEST_F(InspectTest, PicturesThatCannotBeWrittenAreRefused) {
    write_file(path("plain"), std::string("a file"));
    // A regular file standing where a parent directory should be fails with the system's reason
    // and status 1.
    const ProgramResult blocked = inspect_bytes(rich_tournament(), {"--png", path("plain/sub")});
    EXPECT_EQ(blocked.status, 1);
    EXPECT_EQ(blocked.errors, "inspect: error: cannot create directory '" + path("plain/sub") + "': Not a directory\n");

    // A picture's place taken by a directory: the writer's own line, unchanged.
    std::filesystem::create_directories(path("shots/picture-0.png"));
    const ProgramResult taken = inspect_bytes(rich_tournament(), {"--png", path("shots")});
    EXPECT_EQ(taken.status, 1);
    EXPECT_EQ(taken.output, "");
    EXPECT_EQ(taken.errors, "inspect: error: cannot write '" + path("shots/picture-0.png") + "': Is a directory\n");

    // The language file is refused before any directory is made, so out does not appear.
    const ProgramResult language = inspect_bytes(corvanta::testing::language_file(), {"--png", path("out")}, "english.dat");
    EXPECT_EQ(language.status, 1);
    EXPECT_EQ(language.errors, "inspect: error: " + path("english.dat") + ": a language file holds no pictures\n");
    EXPECT_FALSE(std::filesystem::exists(path("out")));
}

}  // namespace
}  // namespace corvanta::inspect::testing
