// Previews: the PNG files decode (with libpng) to the masked screen in the
// picture's colours, the contact sheet shows every photo, and a failed run writes
// nothing.
#include <gtest/gtest.h>
#include <png.h>

#include <filesystem>

#include "common/pcx.h"
#include "photos/preview.h"
#include "tests/photos/photo_test_support.h"
#include "tests/support/png_reader.h"

namespace corvanta::photos::testing {
namespace {

using corvanta::testing::read_file;
using corvanta::testing::TempDir;
using corvanta::testing::test_data;
using corvanta::testing::DecodedPng;

DecodedPng decode_png(const std::vector<std::uint8_t>& file) {
    DecodedPng decoded = corvanta::testing::decode_png(file);
    EXPECT_TRUE(decoded.ok) << "libpng could not read the file";
    return decoded;
}

std::uint8_t scaled(std::uint8_t component6) { return static_cast<std::uint8_t>(component6 * 255 / 63); }

// The screen a FILENAME line shows for `picture`: loaded, everything outside
// columns 0-139 of rows 120-199 cleared.
Canvas masked_screen(const std::string& picture, Palette& palette) {
    Canvas canvas{};
    load_pcx(picture, &canvas, &palette);
    for (int y = 0; y < canvas_height; ++y) {
        for (int x = 0; x < canvas_width; ++x) {
            if (y < 120 || x >= 140) canvas[static_cast<std::size_t>(y * canvas_width + x)] = 0;
        }
    }
    return canvas;
}

class PreviewRun : public ::testing::Test {
protected:
    void SetUp() override {
        Picture dot;
        dot.palette = ramp_palette(true);
        dot.set(20, 130, 42).fill(0, 0, 320, 120, 9);  // the band is masked away
        dot.save(dir_.file("dot.pcx"));
    }
    std::string portrait() const { return test_data("pcx/netpbm_320x200_portrait_lower_left.pcx"); }

    TempDir dir_;
};

TEST_F(PreviewRun, ScreensDecodeToMaskedPictureInItsColours) {
    write_file(dir_.file("s.txt"), "PHOTO NUMBER=0\nFILENAME=" + portrait() + "\nPHOTO NUMBER=2\nFILENAME=" +
                                       dir_.file("dot.pcx") + "\nFILENAME=" + dir_.file("missing.pcx") +
                                       "\nPHOTO NUMBER=0\nFILENAME=" + dir_.file("dot.pcx") + "\n");
    const ProgramResult result = run_photos({dir_.file("s.txt"), dir_.file("p.dat"), "--preview", dir_.file("view")});
    ASSERT_EQ(result.status, 0) << result.output;
    EXPECT_EQ(result.output, "");

    Palette portrait_palette{}, dot_palette{};
    const Canvas portrait_screen = masked_screen(portrait(), portrait_palette);
    const Canvas dot_screen = masked_screen(dir_.file("dot.pcx"), dot_palette);
    const Canvas blank{};
    struct Shown {
        const char* file;
        const Canvas& screen;
        const Palette& palette;
    };
    // The missing picture shows a clear screen in the colours of the picture before.
    const Shown shown[] = {
        {"photo-000.png", portrait_screen, portrait_palette},
        {"photo-002.png", dot_screen, dot_palette},
        {"photo-002-2.png", blank, dot_palette},
        {"photo-000-2.png", dot_screen, dot_palette},
    };
    for (const Shown& expected : shown) {
        SCOPED_TRACE(expected.file);
        const DecodedPng png = decode_png(read_file(dir_.file(std::string("view/") + expected.file)));
        ASSERT_EQ(png.width, 320u);
        ASSERT_EQ(png.height, 200u);
        EXPECT_EQ(png.colour_type, PNG_COLOR_TYPE_PALETTE);
        EXPECT_EQ(png.bit_depth, 8);
        EXPECT_EQ(png.pixels, std::vector<std::uint8_t>(expected.screen.begin(), expected.screen.end()));
        ASSERT_EQ(png.palette.size(), palette_bytes);
        for (std::size_t i = 0; i < palette_bytes; ++i) ASSERT_EQ(png.palette[i], scaled(expected.palette[i])) << i;
    }
    int files = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(dir_.file("view"))) ++files;
    EXPECT_EQ(files, 5);  // the four screens and photos.png
}

// The PhotoFile does not depend on previews.
TEST_F(PreviewRun, PhotoFileIsTheSameWithAndWithoutPreview) {
    write_file(dir_.file("s.txt"), "PHOTO NUMBER=1\nFILENAME=" + portrait() + "\nX=4\nPHOTO NUMBER=0\nFILENAME=" +
                                       dir_.file("dot.pcx") + "\n");
    ASSERT_EQ(run_photos({dir_.file("s.txt"), dir_.file("plain.dat")}).status, 0);
    int files = 0;  // without the option nothing but the PhotoFile is written
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(dir_.path())) ++files;
    EXPECT_EQ(files, 3);

    ASSERT_EQ(run_photos({dir_.file("s.txt"), dir_.file("shown.dat"), "--preview", dir_.file("view")}).status, 0);
    EXPECT_EQ(read_file(dir_.file("plain.dat")), read_file(dir_.file("shown.dat")));
}

TEST_F(PreviewRun, ContactSheetShowsEverySpriteInItsCell) {
    // Photos 0 and 11 (a second row); 1 to 10 are gaps; photo 11's sprite is one
    // pixel of index 42 in the dot picture's colours.
    write_file(dir_.file("s.txt"), "PHOTO NUMBER=0\nFILENAME=" + portrait() + "\nPHOTO NUMBER=11\nFILENAME=" +
                                       dir_.file("dot.pcx") + "\n");
    ASSERT_EQ(run_photos({dir_.file("s.txt"), dir_.file("p.dat"), "--preview", dir_.file("view")}).status, 0);

    const DecodedPng sheet = decode_png(read_file(dir_.file("view/photos.png")));
    ASSERT_EQ(sheet.colour_type, PNG_COLOR_TYPE_RGB);
    ASSERT_EQ(sheet.width, static_cast<png_uint_32>(contact_sheet_columns * cell_width));
    ASSERT_EQ(sheet.height, static_cast<png_uint_32>(2 * cell_height));
    auto colour_at = [&](int x, int y) {
        const std::size_t at = 3 * (static_cast<std::size_t>(y) * sheet.width + static_cast<std::size_t>(x));
        return std::vector<std::uint8_t>(sheet.pixels.begin() + static_cast<std::ptrdiff_t>(at),
                                         sheet.pixels.begin() + static_cast<std::ptrdiff_t>(at + 3));
    };

    // Photo 11: the 1 x 1 box is drawn with its extra column and row (2 x 2).
    Palette dot_palette{};
    masked_screen(dir_.file("dot.pcx"), dot_palette);
    const SheetPoint dot = contact_sheet_sprite_origin(11, 2, 2);
    EXPECT_EQ(colour_at(dot.x, dot.y), (std::vector<std::uint8_t>{scaled(dot_palette[3 * 42]),
                                                                  scaled(dot_palette[3 * 42 + 1]),
                                                                  scaled(dot_palette[3 * 42 + 2])}));
    const auto background = colour_at(dot.x + 1, dot.y + 1);
    EXPECT_NE(background, colour_at(dot.x, dot.y));

    // Photo 0: every pixel of its sprite, drawn back, in the portrait's colours.
    Palette portrait_palette{};
    const Canvas screen = masked_screen(portrait(), portrait_palette);
    int left = canvas_width, top = canvas_height, right = -1, bottom = -1;
    for (int y = 0; y < canvas_height - 1; ++y) {
        for (int x = 0; x < canvas_width - 1; ++x) {
            const std::uint8_t v = screen[static_cast<std::size_t>(y * canvas_width + x)];
            if (v == 0 || v == 255) continue;
            left = std::min(left, x), right = std::max(right, x), top = std::min(top, y), bottom = std::max(bottom, y);
        }
    }
    const SheetPoint origin = contact_sheet_sprite_origin(0, right - left + 2, bottom - top + 2);
    for (int y = top; y <= bottom + 1; ++y) {
        for (int x = left; x <= right + 1; ++x) {
            const std::uint8_t v = screen[static_cast<std::size_t>(y * canvas_width + x)];
            const auto expected = v == 0 || v == 255 ? background
                                                     : std::vector<std::uint8_t>{scaled(portrait_palette[3 * v]),
                                                                                 scaled(portrait_palette[3 * v + 1]),
                                                                                 scaled(portrait_palette[3 * v + 2])};
            ASSERT_EQ(colour_at(origin.x + x - left, origin.y + y - top), expected) << x << ", " << y;
        }
    }
    // The gaps' cells are empty: their picture area is background throughout.
    const SheetPoint gap = contact_sheet_sprite_origin(5, cell_picture_width, cell_picture_height);
    for (int y = 0; y < cell_picture_height; ++y) {
        for (int x = 0; x < cell_picture_width; ++x) ASSERT_EQ(colour_at(gap.x + x, gap.y + y), background);
    }
}

// Nothing of a failed run reaches the disk: no preview, no folder, no PhotoFile.
TEST_F(PreviewRun, FailedRunWritesNoPreview) {
    write_file(dir_.file("s.txt"), "PHOTO NUMBER=0\nFILENAME=" + dir_.file("dot.pcx") + "\nPHOTO NUMBER=300\n");
    const ProgramResult result = run_photos({dir_.file("s.txt"), dir_.file("p.dat"), "--preview", dir_.file("view")});
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.output, "ERROR:   Photo number 300 out of range\n");
    EXPECT_FALSE(std::filesystem::exists(dir_.file("view")));
    EXPECT_FALSE(std::filesystem::exists(dir_.file("p.dat")));
}

// A preview folder is made with its missing parents. One that cannot be made or
// written is a fatal error naming it, and the PhotoFile is not written either.
TEST_F(PreviewRun, PreviewFolderIsMadeWithItsParentsOrTheRunFails) {
    write_file(dir_.file("s.txt"), "PHOTO NUMBER=0\nFILENAME=" + dir_.file("dot.pcx") + "\n");
    // The dot's palette makes colour 0 white, which the photo area's background uses.
    const std::string white_background =
        dir_.file("s.txt") + ":2: warning: photo 0: picture '" + dir_.file("dot.pcx") +
        "' (320 x 200) gives colour 0 a colour that is not black (red 63, green 63, blue 63 of 63) and draws 11199 "
        "pixels in it (the first at (0, 120)): colour 0 is transparent, so those pixels do not show; draw them in "
        "another colour, or make colour 0 black if they are background\n";
    const ProgramResult made = run_photos({dir_.file("s.txt"), dir_.file("p.dat"), "--preview", dir_.file("new/deeper/")});
    EXPECT_EQ(made.status, 0);
    EXPECT_EQ(made.output + made.errors, white_background);
    EXPECT_TRUE(std::filesystem::exists(dir_.file("new/deeper/photo-000.png")));
    EXPECT_TRUE(std::filesystem::exists(dir_.file("new/deeper/photos.png")));
    std::filesystem::remove(dir_.file("p.dat"));

    write_file(dir_.file("plain"), "not a folder");
    const std::vector<std::pair<std::string, std::string>> cases = {
        {dir_.file("plain/sub"), "cannot create preview directory '" + dir_.file("plain/sub") + "': Not a directory"},
        {dir_.file("plain"), "cannot create preview directory '" + dir_.file("plain") + "': File exists"},
    };
    for (const auto& [folder, message] : cases) {
        const ProgramResult result = run_photos({dir_.file("s.txt"), dir_.file("p.dat"), "--preview", folder});
        EXPECT_EQ(result.status, 1);
        EXPECT_EQ(result.output, "");
        EXPECT_EQ(result.errors, white_background + "photos: error: " + message + "\n");
        EXPECT_FALSE(std::filesystem::exists(dir_.file("p.dat")));
    }

    // A screen that cannot be written: its name is taken by a folder.
    std::filesystem::create_directories(dir_.file("view/photo-000.png"));
    const ProgramResult result = run_photos({dir_.file("s.txt"), dir_.file("p.dat"), "--preview", dir_.file("view")});
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.output, "");
    EXPECT_EQ(result.errors.rfind(white_background + "photos: error: cannot write '" + dir_.file("view") +
                                      "/photo-000.png': ", 0),
              0u)
        << result.errors;
    EXPECT_FALSE(std::filesystem::exists(dir_.file("p.dat")));
}

}  // namespace
}  // namespace corvanta::photos::testing
