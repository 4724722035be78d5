// The pieces the colour warnings are built from: a picture's size from its
// header, the pixels a cut sprite stores, and the census of an area's colours.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <tuple>
#include <utility>

#include "common/picture_colours.h"
#include "common/png_encode.h"
#include "common/sprite.h"
#include "tests/support/test_support.h"

namespace corvanta::testing {
namespace {

using Bytes = std::vector<std::uint8_t>;

std::uint8_t& pixel(Canvas& canvas, int x, int y) { return canvas[static_cast<std::size_t>(y * canvas_width + x)]; }

TEST(PictureSize, ComesFromTheHeaderOfEitherFormat) {
    const Bytes palette(3 * 256, 0);
    Bytes no_size = encode_pcx(3, 2, Bytes(6, 1), ramp_palette());
    no_size[9] = 0x80;  // xmax becomes negative
    struct Case {
        const char* name;
        Bytes file;
        std::optional<std::pair<int, int>> size;
    };
    const std::vector<Case> cases{
        {"indexed PNG", encode_indexed_png(140, 80, Bytes(140 * 80, 5), palette), std::pair{140, 80}},
        {"PCX", encode_pcx(17, 5, Bytes(17 * 5, 1), ramp_palette()), std::pair{17, 5}},
        {"PCX whose corners do not start at 0", read_file(test_data("pcx/netpbm_17x5_offset.pcx")), std::pair{17, 5}},
        {"PCX with a negative width", no_size, std::nullopt},
        {"shorter than a header", Bytes{0x0A, 5, 1, 8}, std::nullopt},
    };
    TempDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        write_file(dir.file("picture"), c.file);
        // From the bytes the picture loader read, without reading again.
        const std::optional<PictureSize> loaded = picture_size(load_picture(dir.file("picture"), nullptr, nullptr));
        ASSERT_EQ(loaded.has_value(), c.size.has_value());
        if (loaded) {
            EXPECT_EQ(std::pair(loaded->width, loaded->height), *c.size);
        }
    }
    EXPECT_FALSE(picture_size(load_picture(dir.file("missing"), nullptr, nullptr)).has_value());
}

// A photo cut searches rows 0-198; a box that reaches row 198 stores row 199 too.
TEST(StoredArea, IsTheBoxWithTheRowAndColumnTheStreamCarries) {
    Canvas canvas{};
    pixel(canvas, 2, 198) = 10;
    pixel(canvas, 4, 198) = 11;
    Sprite photo;
    photo.cut(canvas, 0, 0, canvas_width - 1, canvas_height - 1, "photo");
    const CanvasArea photo_stored = stored_area(photo, 0, 0);
    EXPECT_EQ(photo_stored.left, 2);
    EXPECT_EQ(photo_stored.top, 198);
    EXPECT_EQ(photo_stored.width, 4);   // columns 2-5
    EXPECT_EQ(photo_stored.height, 2);  // rows 198-199

    Canvas corner{};
    pixel(corner, 319, 199) = 7;
    Sprite whole;
    whole.cut(corner, 0, 0, canvas_width, canvas_height, "title");
    const CanvasArea whole_stored = stored_area(whole, 0, 0);
    EXPECT_EQ(whole_stored.width, 1);  // nothing beyond the canvas
    EXPECT_EQ(whole_stored.height, 1);

    Canvas transparent{};
    pixel(transparent, 5, 5) = 255;
    Sprite nothing;
    nothing.cut(transparent, 0, 0, canvas_width, canvas_height, "title");
    EXPECT_EQ(stored_area(nothing, 0, 0).width, 0);  // the end word alone
}

TEST(ColourCensus, CountsColoursAndFindsTheFirstPixelInReadingOrder) {
    Canvas canvas{};
    pixel(canvas, 50, 10) = 200;
    pixel(canvas, 20, 11) = 5;
    pixel(canvas, 10, 11) = 200;
    pixel(canvas, 0, 12) = 130;
    pixel(canvas, 1, 12) = 255;
    const ColourCensus census(canvas, CanvasArea{});
    const ColourCensus::Found outside = census.opaque_outside(128, 167);
    EXPECT_EQ(outside.count, 3);
    EXPECT_EQ(std::pair(outside.x, outside.y), std::pair(50, 10));
    EXPECT_EQ(outside.colour, 200);
    EXPECT_EQ(census.in_range(1, 254).count, 4);  // 255 is transparent
    EXPECT_EQ(census.colour(0).count, static_cast<int>(canvas_bytes) - 5);

    // The same count without a census.
    const FoundPixels counted = count_pixels(canvas, CanvasArea{}, 168, 254);
    EXPECT_EQ(counted.count, 2);  // the two 200s, not the 255
    EXPECT_EQ(std::pair(counted.x, counted.y), std::pair(50, 10));

    // Only the area counts: the pixel at (50, 10) lies beyond it.
    const ColourCensus part(canvas, CanvasArea{0, 11, 40, 2});
    const ColourCensus::Found below = part.opaque_outside(128, 167);
    EXPECT_EQ(below.count, 2);
    EXPECT_EQ(std::pair(below.x, below.y), std::pair(10, 11));
}

// The pixels of first..last in an area, one by one in reading order: what the
// census and count_pixels (which count many pixels at a time) must agree with.
FoundPixels reference_count(const Canvas& canvas, const CanvasArea& area, int first, int last) {
    FoundPixels found;
    for (int y = std::max(area.top, 0); y < std::min(area.top + area.height, canvas_height); ++y) {
        for (int x = std::max(area.left, 0); x < std::min(area.left + area.width, canvas_width); ++x) {
            const std::uint8_t colour = canvas_pixel(canvas, x, y);
            if (colour < first || colour > last) continue;
            if (found.count++ == 0) found = {1, x, y, colour};
        }
    }
    return found;
}

// On a picture whose colours first show in every corner of a band of rows (the
// census counts a band before it looks for first pixels) and in the columns
// that are left over from sixteen at a time, over areas that begin and end
// inside bands and columns or stick out of the canvas.
TEST(ColourCensus, AgreesWithAPixelByPixelCountOverAnyArea) {
    Canvas canvas{};
    std::uint32_t state = 12345;
    for (std::uint8_t& p : canvas) {
        state = state * 1103515245u + 12345u;
        p = static_cast<std::uint8_t>((state >> 16) % 24);  // few colours, met early
    }
    // Colours met once or twice, late and out of order within their band.
    pixel(canvas, 319, 16) = 100;
    pixel(canvas, 3, 23) = 101;
    pixel(canvas, 200, 23) = 100;
    pixel(canvas, 7, 199) = 102;
    pixel(canvas, 150, 57) = 103;
    pixel(canvas, 149, 58) = 103;
    pixel(canvas, 143, 120) = 255;
    pixel(canvas, 139, 121) = 254;
    const CanvasArea areas[] = {{}, {5, 3, 150, 55}, {150, 57, 1, 1}, {-10, 17, 400, 7}, {8, 190, 3, 50},
                                {0, 120, 140, 80}, {0, 0, 0, 0}};
    const std::pair<int, int> ranges[] = {{0, 0}, {1, 254}, {48, 254}, {100, 103}, {255, 255}, {0, 255}};
    for (const CanvasArea& area : areas) {
        SCOPED_TRACE(::testing::Message() << area.left << "," << area.top << " " << area.width << "x" << area.height);
        const ColourCensus census(canvas, area);
        for (int colour = 0; colour < 256; ++colour) {
            const FoundPixels expected = reference_count(canvas, area, colour, colour);
            const ColourCensus::Found found = census.colour(colour);
            ASSERT_EQ(found.count, expected.count) << "colour " << colour;
            if (expected.count == 0) continue;
            EXPECT_EQ(std::pair(found.x, found.y), std::pair(expected.x, expected.y)) << "colour " << colour;
        }
        for (const auto& [first, last] : ranges) {
            const FoundPixels expected = reference_count(canvas, area, first, last);
            const FoundPixels counted = count_pixels(canvas, area, first, last);
            ASSERT_EQ(counted.count, expected.count) << first << "-" << last;
            if (expected.count == 0) continue;
            EXPECT_EQ(std::tuple(counted.x, counted.y, counted.colour),
                      std::tuple(expected.x, expected.y, expected.colour)) << first << "-" << last;
        }
    }
}

}  // namespace
}  // namespace corvanta::testing
