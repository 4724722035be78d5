// End-to-end compiles of small photo scripts: the PhotoFile must come out byte
// for byte as built here from the file layout.
#include <gtest/gtest.h>

#include <map>

#include "common/bytes.h"
#include "common/pcx.h"
#include "common/sprite.h"
#include "photos/photo_script.h"
#include "tests/photos/photo_test_support.h"

namespace corvanta::photos::testing {
namespace {

using corvanta::testing::read_file;
using corvanta::testing::TempDir;
using corvanta::testing::test_data;

using Bytes = std::vector<std::uint8_t>;

// Something in every part of the screen outside the photo area (columns 0-139 of
// rows 120-199): the mask must remove all of it.
void draw_outside_photo_area(Picture& picture) {
    // fill takes x, y, width, height and colour. The first call covers rows 0-119 across the whole
    // width, and the second covers columns 140 onwards of rows 120-199. Together they leave only
    // the photo area untouched.
    picture.fill(0, 0, canvas_width, 120, 77);
    picture.fill(140, 120, canvas_width - 140, 80, 99);
}

// The pictures every case can use, saved as $D/<name>.pcx.
std::map<std::string, Picture> case_pictures() {
    // Every test saves each of these pictures, so any script can name any of them. Unset pixels
    // stay colour 0, which counts as transparent.
    std::map<std::string, Picture> pictures;
    Picture& one_pixel = pictures["one_pixel"];
    one_pixel.palette = ramp_palette();
    // One pixel of colour 42 at (20, 130), inside the photo area, so the cut box is 1 x 1 at that
    // point.
    one_pixel.set(20, 130, 42);

    Picture& other_pixel = pictures["other_pixel"];
    // The descending ramp gives colour 0 a colour that is not black. The photo area holds 140 x 80
    // = 11200 pixels, all colour 0 except this one, which gives the 11199 in
    // RepeatedFilenameReplacesSpritePaletteAndPosition's warning.
    other_pixel.palette = ramp_palette(true);
    other_pixel.set(30, 140, 43);

    Picture& long_run = pictures["long_run"];  // 94 pixels in one row: a 100-byte stream
    long_run.palette = ramp_palette();
    draw_outside_photo_area(long_run);
    // Pixel 10 + i takes colour 10 + i, so columns 48-103 carry colours 48-103. These are the 56
    // pixels beyond the stored colours 0-47 that FileFormatExample warns about, the first at (48,
    // 150).
    for (int i = 0; i < 94; ++i) long_run.set(10 + i, 150, static_cast<std::uint8_t>(10 + i));

    Picture& bottom_rows = pictures["bottom_rows"];  // rows 197-199; the cut searches to 198
    bottom_rows.palette = ramp_palette();
    // Three 3-pixel rows at columns 2-4, in colours 10, 11 and 12, one colour per row.
    bottom_rows.fill(2, 197, 3, 1, 10).fill(2, 198, 3, 1, 11).fill(2, 199, 3, 1, 12);

    Picture& row_199_only = pictures["row_199_only"];
    row_199_only.palette = ramp_palette();
    draw_outside_photo_area(row_199_only);
    // Ten pixels in row 199 only, with the outside filled, so the mask and the cut together leave
    // nothing.
    row_199_only.fill(5, 199, 10, 1, 7);

    Picture& outside_only = pictures["outside_only"];
    outside_only.palette = ramp_palette();
    draw_outside_photo_area(outside_only);

    Picture& transparent_only = pictures["transparent_only"];  // 255 only: found, but no box
    transparent_only.palette = ramp_palette();
    draw_outside_photo_area(transparent_only);
    // A 5 x 5 block of colour 255 in the photo area. 255 is transparent like 0, so the photo is
    // empty even though pixels were found.
    transparent_only.fill(10, 130, 5, 5, 255);
    return pictures;
}

// Palettes a record stores for pictures drawn with the ascending or the descending ramp. A record
// keeps colours 0-47, the first 144 bytes of the picture's palette.
const PhotoPalette ascending = photo_palette(ramp_palette());
const PhotoPalette descending = photo_palette(ramp_palette(true));

// Fields are x, y, width, height and the encoded stream. The stream of a single pixel is seven
// bytes.
const ExpectedSprite one_pixel_sprite{20, 130, 1, 1, {0x02, 0x00, 0x05, 0x00, 42, 0x07, 0x00}};
const ExpectedSprite other_pixel_sprite{30, 140, 1, 1, {0x02, 0x00, 0x05, 0x00, 43, 0x07, 0x00}};

ExpectedSprite long_run_sprite() {
    // Four bytes before the colours, 94 colour bytes and two closing bytes make the 100-byte
    // stream that TwoPhotoExampleIs616Bytes checks.
    ExpectedSprite sprite{10, 150, 94, 1, {0x02, 0x00, 0x79, 0x01}};  // row 0, run of 94
    for (int i = 0; i < 94; ++i) sprite.stream.push_back(static_cast<std::uint8_t>(10 + i));
    sprite.stream.insert(sprite.stream.end(), {0x07, 0x00});
    return sprite;
}

// The box ends with row 198, and the stream carries row 199 under row word 2 (= height).
const ExpectedSprite bottom_rows_sprite{
    2, 197, 3, 2,
    {0x02, 0x00, 0x0D, 0x00, 10, 10, 10, 0x06, 0x00, 0x0D, 0x00, 11, 11, 11,
     0x0A, 0x00, 0x0D, 0x00, 12, 12, 12, 0x07, 0x00}};

const ExpectedSprite transparent_only_sprite{5000, 5000, -4999, -4999, {0x07, 0x00}};

struct CompileCase {
    const char* name;
    const char* script;  // "$D" stands for the pictures' directory
    // Expected records, indexed by photo number. A default entry stands for an empty record.
    std::vector<ExpectedPhoto> photos;
    std::string errors = "";  // standard error: the diagnostics of what the script gets wrong
};

std::vector<CompileCase> compile_cases() {
    // 200 records for photos 0-199, of which only the last is female, because PHOTO NUMBER=199
    // fills every lower slot with an empty record.
    std::vector<ExpectedPhoto> last_slot_only(200);
    last_slot_only.back().female = true;
    // A missing picture gives an empty sprite and keeps the previous photo's palette, or the black
    // default for the first photo. A repeated number drops what was set for it. A later FILENAME
    // replaces sprite, palette and position, dropping earlier X and Y moves. A lower number after
    // a higher one leaves the count at the higher. Keywords must begin the line in capitals, but
    // any line that begins with one runs it.
    return {
        {"NoPhotoNumberLine", "PHOTO PATH=$D/\n", {}},
        {"PerPhotoLinesBeforeFirstNumberAreIgnored",
         "SEX=FEMALE\nFILENAME=$D/one_pixel.pcx\nX=3\nY=3\nPHOTO NUMBER=0\n"
         "PHOTO NUMBER=1\nFILENAME=$D/missing.pcx\n",
         {{}, {false, {}, empty_sprite()}},
         "$D/photos.txt:1: warning: SEX before the first PHOTO NUMBER line belongs to no photo; ignored\n"
         "$D/photos.txt:2: warning: FILENAME before the first PHOTO NUMBER line belongs to no photo; ignored\n"
         "$D/photos.txt:3: warning: X before the first PHOTO NUMBER line belongs to no photo; ignored\n"
         "$D/photos.txt:4: warning: Y before the first PHOTO NUMBER line belongs to no photo; ignored\n"
         "$D/photos.txt:7: warning: cannot open picture '$D/missing.pcx': No such file or directory; photo 1 gets an empty picture\n"},
        {"FileFormatExample", "PHOTO PATH=$D/\nPHOTO NUMBER=0\nFILENAME=long_run.pcx\nPHOTO NUMBER=1\n",
         {{false, ascending, long_run_sprite()}, {}},
         "$D/photos.txt:3: warning: photo 0: picture '$D/long_run.pcx' (320 x 200) draws 56 pixels of the photo in colours 48-254 (the first at (48, 150), colour 48): the record stores only colours 0-47 of the picture's palette, so the game shows those pixels in colours of its own; draw the portrait in colours 1-47\n"},
        {"CutCarriesRow199BelowRow198", "PHOTO NUMBER=0\nFILENAME=$D/bottom_rows.pcx\n",
         {{false, ascending, bottom_rows_sprite}}},
        {"PixelsOnlyInRow199GiveEmptySprite", "PHOTO NUMBER=0\nFILENAME=$D/row_199_only.pcx\n",
         {{false, ascending, empty_sprite()}},
         "$D/photos.txt:2: warning: photo 0 is empty: its picture '$D/row_199_only.pcx' (320 x 200) has pixels in the photo area (columns 0-139 of rows 120-199) only in row 199, which the cut leaves out; move the portrait up\n"},
        {"EverythingOutsidePhotoAreaIsMasked", "PHOTO NUMBER=0\nFILENAME=$D/outside_only.pcx\n",
         {{false, ascending, empty_sprite()}},
         "$D/photos.txt:2: warning: photo 0 is empty: its picture '$D/outside_only.pcx' (320 x 200) has nothing but the transparent colours 0 and 255 in the photo area (columns 0-139 of rows 120-199), which is all a photo keeps of its picture; draw the portrait there in colours 1-47\n"},
        {"OnlyTransparent255InPhotoArea", "PHOTO NUMBER=0\nFILENAME=$D/transparent_only.pcx\n",
         {{false, ascending, transparent_only_sprite}},
         "$D/photos.txt:2: warning: photo 0 is empty: its picture '$D/transparent_only.pcx' (320 x 200) has nothing but the transparent colours 0 and 255 in the photo area (columns 0-139 of rows 120-199), which is all a photo keeps of its picture; draw the portrait there in colours 1-47\n"},
        {"MissingPictureKeepsPreviousPalette",
         "PHOTO NUMBER=0\nFILENAME=$D/one_pixel.pcx\nPHOTO NUMBER=1\nFILENAME=$D/missing.pcx\n",
         {{false, ascending, one_pixel_sprite}, {false, ascending, empty_sprite()}},
         "$D/photos.txt:4: warning: cannot open picture '$D/missing.pcx': No such file or directory; photo 1 gets an empty picture\n"},
        {"MissingFirstPictureHasBlackPalette", "PHOTO NUMBER=0\nSEX=FEMALE\nFILENAME=$D/missing.pcx\n",
         {{true, {}, empty_sprite()}},
         "$D/photos.txt:3: warning: cannot open picture '$D/missing.pcx': No such file or directory; photo 0 gets an empty picture\n"},
        {"RepeatedNumberStartsPhotoAfresh",
         "PHOTO NUMBER=0\nSEX=FEMALE\nFILENAME=$D/one_pixel.pcx\nPHOTO NUMBER=0\n", {{}},
         "$D/photos.txt:4: warning: photo 0 given again (first in line 1): it starts afresh, and what was set for it before is dropped\n"},
        {"RepeatedFilenameReplacesSpritePaletteAndPosition",
         "PHOTO NUMBER=0\nFILENAME=$D/one_pixel.pcx\nX=5\nY=5\nFILENAME=$D/other_pixel.pcx\n",
         {{false, descending, other_pixel_sprite}},
         "$D/photos.txt:5: warning: photo 0: picture '$D/other_pixel.pcx' (320 x 200) gives colour 0 a colour that is not black (red 63, green 63, blue 63 of 63) and draws 11199 pixels in it (the first at (0, 120)): colour 0 is transparent, so those pixels do not show; draw them in another colour, or make colour 0 black if they are background\n"},
        {"GapsGetEmptyRecords", "PHOTO NUMBER=2\nSEX=FEMALE\n", {{}, {}, {true, {}, std::nullopt}},
         "$D/photos.txt:1: warning: PHOTO NUMBER=2 makes the file hold photos 0 to 2, but photos 0 and 1 are never given: empty records are written for them\n"},
        {"RecordsInNumberOrderAndCountOnlyGrows",
         "PHOTO NUMBER=3\nFILENAME=$D/one_pixel.pcx\nPHOTO NUMBER=1\nSEX=FEMALE\n",
         {{}, {true, {}, std::nullopt}, {}, {false, ascending, one_pixel_sprite}},
         "$D/photos.txt:1: warning: PHOTO NUMBER=3 makes the file hold photos 0 to 3, but photos 0 and 2 are never given: empty records are written for them\n"},
        {"PhotoPathIsGluedToFileName", "PHOTO PATH=$D/one_\nPHOTO NUMBER=0\nFILENAME=pixel.pcx\n",
         {{false, ascending, one_pixel_sprite}}},
        {"KeywordsMustStartLineInCapitals",
         "PHOTO NUMBER=0\nfilename=$D/one_pixel.pcx\n FILENAME=$D/one_pixel.pcx\nSex=FEMALE\n"
         "photo number=1\n PHOTO NUMBER=2\n",
         {{}},
         "$D/photos.txt:2: warning: unknown keyword 'filename'; line ignored; keywords are written in capitals: 'FILENAME'\n"
         "$D/photos.txt:3: warning: unknown keyword 'FILENAME'; line ignored; keywords must begin the line: 'FILENAME'\n"
         "$D/photos.txt:4: warning: unknown keyword 'Sex'; line ignored; keywords are written in capitals: 'SEX'\n"
         "$D/photos.txt:5: warning: unknown keyword 'photo number'; line ignored; keywords are written in capitals: 'PHOTO NUMBER'\n"
         "$D/photos.txt:6: warning: unknown keyword 'PHOTO NUMBER'; line ignored; keywords must begin the line: 'PHOTO NUMBER'\n"},
        {"PrefixOfKeywordIsEnough", "PHOTO NUMBERS=0\nSEXY=FEMALE\nFILENAMES=$D/one_pixel.pcx\n",
         {{true, ascending, one_pixel_sprite}},
         "$D/photos.txt:1: warning: 'PHOTO NUMBERS' is no keyword: the line ran PHOTO NUMBER, which it begins with\n"
         "$D/photos.txt:2: warning: 'SEXY' is no keyword: the line ran SEX, which it begins with\n"
         "$D/photos.txt:3: warning: 'FILENAMES' is no keyword: the line ran FILENAME, which it begins with\n"},
        {"CrLfLineEnds", "PHOTO NUMBER=0\r\nSEX=FEMALE\r\nFILENAME=$D/one_pixel.pcx\r\n",
         {{true, ascending, one_pixel_sprite}}},
        {"Number199IsTheLastSlot", "PHOTO NUMBER=199\nSEX=FEMALE\n", last_slot_only,
         "$D/photos.txt:1: warning: PHOTO NUMBER=199 makes the file hold photos 0 to 199, but photos 0 to 198 are never given: empty records are written for them\n"},
    };
}

// Lets googletest name a failing case by its name field.
void PrintTo(const CompileCase& c, std::ostream* out) { *out << c.name; }

class CompileTest : public ::testing::TestWithParam<CompileCase> {};

TEST_P(CompileTest, WritesExpectedPhotoFile) {
    TempDir dir;
    // The pictures are written first, then the script with "$D" replaced, so every case sees the
    // same files.
    for (const auto& [name, picture] : case_pictures()) picture.save(dir.file(name + ".pcx"));
    const std::string script = dir.file("photos.txt");
    write_file(script, with_directory(GetParam().script, dir.path().string()));
    const std::string output = dir.file("photos.dat");

    const ProgramResult result = run_photos({script, output});

    // Script diagnostics go only to standard error, and warnings never stop the compile or change
    // the status from 0.
    EXPECT_EQ(result.output, "");
    EXPECT_EQ(result.errors, with_directory(GetParam().errors, dir.path().string()));
    EXPECT_EQ(result.status, 0);
    // The whole output is compared with the file photo_file builds from the expected records.
    EXPECT_EQ(read_file(output), photo_file(GetParam().photos));
}

INSTANTIATE_TEST_SUITE_P(Scripts, CompileTest, ::testing::ValuesIn(compile_cases()),
                         [](const auto& info) { return std::string(info.param.name); });

// The layout's own example: a 100-byte sprite and a photo without one make 616 bytes.
TEST(PhotoFile, TwoPhotoExampleIs616Bytes) {
    TempDir dir;
    case_pictures()["long_run"].save(dir.file("long_run.pcx"));
    write_file(dir.file("s.txt"), with_directory("PHOTO NUMBER=0\nFILENAME=$D/long_run.pcx\nPHOTO NUMBER=1\n",
                                                  dir.path().string()));
    ASSERT_EQ(run_photos({dir.file("s.txt"), dir.file("p.dat")}).status, 0);

    const Bytes file = read_file(dir.file("p.dat"));
    // Offsets at 200 and 204 point at the records. The first record starts at 208 and holds 148
    // bytes, a 12-byte sprite header and the 100-byte stream, so the second starts at 208 + 148 +
    // 12 + 100 = 468. The second has no sprite, so the file ends at 468 + 148 = 616.
    ASSERT_EQ(file.size(), 616u);
    // The first four bytes hold the count of photos.
    EXPECT_EQ(get_le(file, 4), 2u);
    EXPECT_EQ(get_le(std::span(file).subspan(200), 4), 208u);
    EXPECT_EQ(get_le(std::span(file).subspan(204), 4), 468u);
    EXPECT_EQ(get_le(std::span(file).subspan(208 + 148), 2), 100u);  // size of the sprite's stream
}

// With a base directory a relative picture name (photo path and file name) is read
// from there, whatever the working directory.
TEST(PhotoScriptTest, BaseDirectoryHoldsPictures) {
    TempDir dir;
    std::filesystem::create_directory(dir.path() / "pics");
    case_pictures()["one_pixel"].save(dir.file("pics/one_pixel.pcx"));
    Display display;
    std::string output;
    Console console(output);
    Diagnostics diagnostics(console, "photos");
    // Runs PhotoScript directly, without the program. The base directory is the third constructor
    // argument, and "pics/" plus "one_pixel.pcx" are resolved against it, not against the working
    // directory.
    PhotoScript photos(display, diagnostics, dir.path().string());
    ScriptReader script;
    script.open_text("PHOTO PATH=pics/\nPHOTO NUMBER=0\nFILENAME=one_pixel.pcx\n");
    photos.compile(script);
    // The entry for photo 0 and its sprite must both be present before data() and x are read.
    ASSERT_TRUE(photos.photos()[0] && photos.photos()[0]->sprite);
    EXPECT_EQ(photos.photos()[0]->sprite->data(), one_pixel_sprite.stream);
    EXPECT_EQ(photos.photos()[0]->sprite->x, 20);
}

// Moves of the sprite of one_pixel (cut at x 20, y 130): value subtracted, 16-bit wrapping.
struct MoveCase {
    const char* name;
    const char* script;  // after "PHOTO NUMBER=0"
    // Expected stored x, which is the starting 20 minus every X move. For example, X=40000 gives
    // 20 - 40000 = -39980, which wraps by 65536 to 25556.
    std::int16_t x;
    // Expected stored y, which is the starting 130 minus every Y move. For example, Y=-32700 gives
    // 130 + 32700 = 32830, which wraps to -32706.
    std::int16_t y;
};

void PrintTo(const MoveCase& c, std::ostream* out) { *out << c.name; }

class MoveTest : public ::testing::TestWithParam<MoveCase> {};

TEST_P(MoveTest, MovesSprite) {
    TempDir dir;
    case_pictures()["one_pixel"].save(dir.file("one_pixel.pcx"));
    write_file(dir.file("s.txt"),
               "PHOTO NUMBER=0\n" + with_directory(GetParam().script, dir.path().string()) + "\n");
    ASSERT_EQ(run_photos({dir.file("s.txt"), dir.file("p.dat")}).status, 0);

    const Bytes file = read_file(dir.file("p.dat"));
    // With photo 0 the only photo, its record starts at 204 and its sprite header follows the
    // record's first 148 bytes. x and y sit 2 and 4 bytes into that header.
    constexpr std::size_t sprite_header = 204 + 148;
    ASSERT_GT(file.size(), sprite_header + 6);
    EXPECT_EQ(static_cast<std::int16_t>(get_le(std::span(file).subspan(sprite_header + 2), 2)), GetParam().x);
    EXPECT_EQ(static_cast<std::int16_t>(get_le(std::span(file).subspan(sprite_header + 4), 2)), GetParam().y);
}

// A bare X or Y repeats the last value given, so Y=2, Y, X gives y = 130 - 4 = 126 and x = 20 - 2
// = 18. Moves before FILENAME are lost when it sets the sprite. The empty sprite of a missing
// picture starts at 0, 0.
INSTANTIATE_TEST_SUITE_P(
    Lines, MoveTest,
    ::testing::ValuesIn(std::vector<MoveCase>{
        {"NegativeMovesRight", "FILENAME=$D/one_pixel.pcx\nX=-5", 25, 130},
        {"MovesAddUp", "FILENAME=$D/one_pixel.pcx\nX=3\nX=3\nY=1\nY=1", 14, 128},
        {"AnyLineBeginningWithX", "FILENAME=$D/one_pixel.pcx\nXPOS=4\nYES=2", 16, 128},
        {"LineWithoutValueReusesLastValue", "FILENAME=$D/one_pixel.pcx\nY=2\nY\nX", 18, 126},
        {"LowerCaseOrIndentedIgnored", "FILENAME=$D/one_pixel.pcx\nx=5\n X=5\ny=5", 20, 130},
        {"WrapsAt16Bits", "FILENAME=$D/one_pixel.pcx\nX=40000\nY=-32700", 25556, -32706},
        {"BeforeFilenameNoEffect", "X=7\nY=7\nFILENAME=$D/one_pixel.pcx", 20, 130},
        {"EmptySpriteOfMissingPictureMoves", "FILENAME=$D/missing.pcx\nX=5\nY=-6", -5, 6},
    }),
    [](const auto& info) { return std::string(info.param.name); });

// The sex stored for photo 0 (offset 1 of its record) after these lines.
struct SexCase {
    const char* name;
    std::string script;  // after "PHOTO NUMBER=0"
    // 16-bit value stored one byte into photo 0's record, read at 204 + 1 = 205.
    std::uint16_t stored;
};

void PrintTo(const SexCase& c, std::ostream* out) { *out << c.name; }

class SexTest : public ::testing::TestWithParam<SexCase> {};

TEST_P(SexTest, StoresSex) {
    TempDir dir;
    write_file(dir.file("s.txt"), "PHOTO NUMBER=0\n" + GetParam().script + "\n");
    ASSERT_EQ(run_photos({dir.file("s.txt"), dir.file("p.dat")}).status, 0);
    const Bytes file = read_file(dir.file("p.dat"));
    EXPECT_EQ(get_le(std::span(file).subspan(205), 2), GetParam().stored);
}

// SEX=MALES sets male, since it begins with MALE. Female, male and " MALE" leave the earlier
// FEMALE in place. A zero byte ends the line's text, so "MALE" after it is never read.
INSTANTIATE_TEST_SUITE_P(Values, SexTest,
                         ::testing::ValuesIn(std::vector<SexCase>{
                             {"MaleWithoutSexLine", "", 0},
                             {"Female", "SEX=FEMALE", 1},
                             {"MaleByPrefix", "SEX=FEMALE\nSEX=MALES", 0},
                             {"OtherCaseChangesNothing", "SEX=FEMALE\nSEX=Female\nSEX=male", 1},
                             {"LeadingBlankChangesNothing", "SEX=FEMALE\nSEX= MALE", 1},
                             // The line ends at the zero byte, after its line feed is gone.
                             {"ZeroByteEndsTheLine", std::string("SEX=FEMALE\0MALE", 15), 1},
                             {"ZeroByteBeforeLineFeed", std::string("SEX=FEMALE\0", 11), 1},
                         }),
                         [](const auto& info) { return std::string(info.param.name); });

// A photograph cut from a real 320 x 200 picture: its sprite, drawn back, is the
// 140 x 80 portrait that sits in the picture's photo area (row 199 included).
TEST(PhotoFile, RealPictureGivesItsPortrait) {
    TempDir dir;
    // A real 320 x 200 picture with a portrait in its photo area, checked against the same
    // portrait saved on its own at 140 x 80.
    const std::string picture = test_data("pcx/netpbm_320x200_portrait_lower_left.pcx");
    write_file(dir.file("s.txt"), "PHOTO NUMBER=0\nFILENAME=" + picture + "\n");
    ASSERT_EQ(run_photos({dir.file("s.txt"), dir.file("p.dat")}).status, 0);
    const Bytes file = read_file(dir.file("p.dat"));

    Canvas portrait{};
    ASSERT_EQ(load_pcx(test_data("pcx/pillow_140x80_portrait.pcx"), &portrait, nullptr), PcxResult::ok);
    Palette palette{};
    ASSERT_EQ(load_pcx(picture, nullptr, &palette), PcxResult::ok);

    ByteReader reader(file);
    // Byte 3 of photo 0's record is where its 144 palette bytes begin. The has-sprite flag and the
    // sprite header follow in that order.
    reader.seek(204 + 3);
    Bytes stored_palette(144);
    reader.bytes(stored_palette);
    EXPECT_EQ(stored_palette, Bytes(palette.begin(), palette.begin() + 144));
    ASSERT_EQ(reader.u8(), 1);  // has a sprite
    const std::uint16_t size = reader.u16();
    const auto x = static_cast<std::int16_t>(reader.u16());
    const auto y = static_cast<std::int16_t>(reader.u16());
    const auto width = static_cast<std::int16_t>(reader.u16());
    const auto height = static_cast<std::int16_t>(reader.u16());
    // Two header bytes this test does not check.
    reader.seek(reader.position() + 2);
    Bytes stream(size);
    reader.bytes(stream);
    // The stream must end the file.
    ASSERT_TRUE(reader.at_end());
    EXPECT_LE(y + height, 199);  // the box stops at row 198

    // The stream covers the box and the row below it. The box holds every opaque
    // pixel of rows 120-198; of row 199 only what lies below the box is carried.
    const Bytes drawn = decode_sprite_stream(stream, width + 1, height + 1);
    int opaque_in_portrait = 0;
    for (int row = 0; row < 80; ++row) {
        for (int column = 0; column < 140; ++column) {
            const std::uint8_t v = canvas_pixel(portrait, column, row);
            // Portrait row 79 is picture row 199, which the stream carries only in the box's
            // columns x to x + width. Rows 0-78 count in full.
            const bool carried = row < 79 || (column >= x && column <= x + width);
            opaque_in_portrait += carried && v != 0 && v != 255;
        }
    }
    int drawn_pixels = 0;
    for (int j = 0; j <= height; ++j) {
        for (int i = 0; i <= width; ++i) {
            // Picture row y + j is portrait row y + j - 120.
            const std::uint8_t expected = canvas_pixel(portrait, x + i, y + j - 120);
            const std::uint8_t got = drawn[static_cast<std::size_t>(j * (width + 1) + i)];
            // Colour 255 and columns past 139 must decode as transparent 0. Every other pixel must
            // match the portrait.
            ASSERT_EQ(got, expected == 255 || x + i >= 140 ? 0 : expected) << "at " << x + i << ", " << y + j;
            drawn_pixels += got != 0;
        }
    }
    // Equal counts mean every opaque pixel of the portrait that the cut keeps is drawn by the
    // sprite.
    EXPECT_EQ(drawn_pixels, opaque_in_portrait);
}

}  // namespace
}  // namespace corvanta::photos::testing
