// Previews: the PNG files decode (with libpng) to the masked screen in the
// colours the record stores beside the source picture, the contact sheet shows
// every photo in its record's colours, and a failed run writes nothing.
#include <gtest/gtest.h>
#include <png.h>

#include <array>
#include <filesystem>

#include "common/pcx.h"
#include "common/preview_drawing.h"
#include "photos/preview.h"
#include "tests/photos/photo_test_support.h"
#include "tests/support/png_reader.h"

namespace corvanta::photos::testing {
namespace {

using corvanta::testing::read_file;
using corvanta::testing::TempDir;
using corvanta::testing::test_data;
using corvanta::testing::DecodedPng;
using corvanta::testing::PreviewPanels;

DecodedPng decode_png(const std::vector<std::uint8_t>& file) {
    DecodedPng decoded = corvanta::testing::decode_png(file);
    EXPECT_TRUE(decoded.ok) << "libpng could not read the file";
    return decoded;
}

std::uint8_t scaled(std::uint8_t component6) { return static_cast<std::uint8_t>(component6 * 255 / 63); }

// The screen a FILENAME line shows for `picture`: loaded, everything outside
// columns 0-139 of rows 120-199 cleared. `whole` gets the picture unmasked.
Canvas masked_screen(const std::string& picture, Palette& palette, Canvas* whole = nullptr) {
    Canvas canvas{};
    load_pcx(picture, &canvas, &palette);
    if (whole) *whole = canvas;
    for (int y = 0; y < canvas_height; ++y) {
        for (int x = 0; x < canvas_width; ++x) {
            if (y < 120 || x >= 140) canvas[static_cast<std::size_t>(y * canvas_width + x)] = 0;
        }
    }
    return canvas;
}

// The box a photo's cut finds on `screen`: its opaque pixels in columns 0-318
// and rows 0-198 (left, top, right, bottom).
std::array<int, 4> cut_box(const Canvas& screen) {
    int left = canvas_width, top = canvas_height, right = -1, bottom = -1;
    for (int y = 0; y < canvas_height - 1; ++y) {
        for (int x = 0; x < canvas_width - 1; ++x) {
            const std::uint8_t v = screen[static_cast<std::size_t>(y * canvas_width + x)];
            if (v == 0 || v == 255) continue;
            left = std::min(left, x), right = std::max(right, x), top = std::min(top, y), bottom = std::max(bottom, y);
        }
    }
    return {left, top, right, bottom};
}

// What a photo's record keeps of `screen`: the box its cut finds and the column
// right of it and the row below it, which its stream also encodes.
Canvas stored_part(const Canvas& screen) {
    const auto [left, top, right, bottom] = cut_box(screen);
    Canvas stored{};
    for (int y = top; y <= bottom + 1 && y < canvas_height; ++y) {
        for (int x = left; x <= right + 1 && x < canvas_width; ++x) {
            stored[static_cast<std::size_t>(y * canvas_width + x)] = screen[static_cast<std::size_t>(y * canvas_width + x)];
        }
    }
    return stored;
}

using Colour = std::vector<std::uint8_t>;

Colour colour_of(const Palette& palette, std::uint8_t index) {
    return {scaled(palette[3 * index]), scaled(palette[3 * index + 1]), scaled(palette[3 * index + 2])};
}

bool hatched(const Colour& colour) {
    return colour == Colour(hatch_light.begin(), hatch_light.end()) ||
           colour == Colour(hatch_dark.begin(), hatch_dark.end());
}

// Checks that pixel `v` is shown as the game shows a photo whose record stores
// colours 0 to 47 of `palette`: nothing (`background`) for 0 and 255, its stored
// colour, or hatched for a colour the record does not store.
::testing::AssertionResult shown_as_stored(const Colour& got, std::uint8_t v, const Palette& palette,
                                           const Colour& background) {
    const bool right = v == 0 || v == 255 ? got == background : v <= 47 ? got == colour_of(palette, v) : hatched(got);
    if (right) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "colour " << int(v) << " shown as " << int(got[0]) << ", " << int(got[1])
                                         << ", " << int(got[2]);
}

Colour pixel_of(const std::vector<std::uint8_t>& rgb, std::size_t width, int x, int y) {
    const std::size_t at = 3 * (static_cast<std::size_t>(y) * width + static_cast<std::size_t>(x));
    return Colour(rgb.begin() + static_cast<std::ptrdiff_t>(at), rgb.begin() + static_cast<std::ptrdiff_t>(at + 3));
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

TEST_F(PreviewRun, ScreensShowTheStoredColoursBesideTheSource) {
    // Colour 200 in the photo area: the record does not store it.
    Picture stray;
    stray.palette = ramp_palette();
    stray.fill(10, 150, 30, 20, 200).fill(50, 150, 30, 20, 7);
    stray.save(dir_.file("stray.pcx"));
    write_file(dir_.file("s.txt"), "PHOTO NUMBER=0\nFILENAME=" + portrait() + "\nPHOTO NUMBER=2\nFILENAME=" +
                                       dir_.file("dot.pcx") + "\nFILENAME=" + dir_.file("missing.pcx") +
                                       "\nPHOTO NUMBER=0\nFILENAME=" + dir_.file("dot.pcx") +
                                       "\nPHOTO NUMBER=3\nFILENAME=" + dir_.file("stray.pcx") + "\n");
    const ProgramResult result = run_photos({dir_.file("s.txt"), dir_.file("p.dat"), "--preview", dir_.file("view")});
    ASSERT_EQ(result.status, 0) << result.output;
    EXPECT_EQ(result.output, "");

    Palette portrait_palette{}, dot_palette{}, stray_palette{};
    Canvas portrait_whole{}, dot_whole{}, stray_whole{};
    // The portrait draws into row 199 beyond what its stream stores: the preview
    // shows only what is stored.
    const Canvas portrait_screen = stored_part(masked_screen(portrait(), portrait_palette, &portrait_whole));
    const Canvas dot_screen = stored_part(masked_screen(dir_.file("dot.pcx"), dot_palette, &dot_whole));
    const Canvas stray_screen = stored_part(masked_screen(dir_.file("stray.pcx"), stray_palette, &stray_whole));
    const Canvas blank{};
    struct Shown {
        const char* file;
        const Canvas& screen;
        const Canvas& source;
        const Palette& palette;
    };
    // The missing picture shows a clear screen in the colours of the picture before.
    const Shown shown[] = {
        {"photo-000.png", portrait_screen, portrait_whole, portrait_palette},
        {"photo-002.png", dot_screen, dot_whole, dot_palette},
        {"photo-002-2.png", blank, blank, dot_palette},
        {"photo-000-2.png", dot_screen, dot_whole, dot_palette},
        {"photo-003.png", stray_screen, stray_whole, stray_palette},
    };
    const Colour background(preview_background.begin(), preview_background.end());
    for (const Shown& expected : shown) {
        SCOPED_TRACE(expected.file);
        const PreviewPanels preview = corvanta::testing::decode_preview(read_file(dir_.file(std::string("view/") + expected.file)));
        ASSERT_TRUE(preview.ok);
        for (int y = 0; y < canvas_height; ++y) {
            for (int x = 0; x < canvas_width; ++x) {
                const std::size_t at = static_cast<std::size_t>(y * canvas_width + x);
                ASSERT_TRUE(shown_as_stored(pixel_of(preview.shown, canvas_width, x, y), expected.screen[at],
                                            expected.palette, background))
                    << x << ", " << y;
                const bool on_outline = (y == 119 && x <= 140) || (x == 140 && y >= 119);
                if (on_outline) continue;
                ASSERT_EQ(pixel_of(preview.source, canvas_width, x, y), colour_of(expected.palette, expected.source[at]))
                    << x << ", " << y;
            }
        }
        // The photo area is outlined just outside it, on the source's panel.
        const Colour outline{255, 255, 0};
        const int left = preview_panel_left(1);
        const auto whole = [&](int x, int y) { return pixel_of(preview.png.pixels, preview.png.width, x, y); };
        for (int y = 119; y <= 200; ++y) {
            EXPECT_EQ(whole(left - 1, preview_margin + y), outline) << y;
            EXPECT_EQ(whole(left + 140, preview_margin + y), outline) << y;
        }
        for (int x = -1; x <= 140; ++x) {
            EXPECT_EQ(whole(left + x, preview_margin + 119), outline) << x;
            EXPECT_EQ(whole(left + x, preview_margin + 200), outline) << x;
        }
    }
    // The stray colour is hatched in both hatch colours.
    const PreviewPanels stray_preview = corvanta::testing::decode_preview(read_file(dir_.file("view/photo-003.png")));
    bool light = false;
    bool dark = false;
    for (int x = 10; x < 40; ++x) {
        const Colour shown = pixel_of(stray_preview.shown, canvas_width, x, 160);
        EXPECT_TRUE(hatched(shown)) << x;
        light = light || shown == Colour(hatch_light.begin(), hatch_light.end());
        dark = dark || shown == Colour(hatch_dark.begin(), hatch_dark.end());
    }
    EXPECT_TRUE(light && dark);
    int files = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(dir_.file("view"))) ++files;
    EXPECT_EQ(files, 6);  // the five screens and photos.png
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

    // Photo 0: every pixel of its sprite, drawn back, in the colours its record
    // stores.
    Palette portrait_palette{};
    const Canvas screen = masked_screen(portrait(), portrait_palette);
    const auto [left, top, right, bottom] = cut_box(screen);
    const SheetPoint origin = contact_sheet_sprite_origin(0, right - left + 2, bottom - top + 2);
    for (int y = top; y <= bottom + 1; ++y) {
        for (int x = left; x <= right + 1; ++x) {
            const std::uint8_t v = screen[static_cast<std::size_t>(y * canvas_width + x)];
            ASSERT_TRUE(shown_as_stored(colour_at(origin.x + x - left, origin.y + y - top), v, portrait_palette,
                                        background))
                << x << ", " << y;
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
