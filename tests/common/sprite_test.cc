/*
 * Checks Sprite::cut, which searches a rectangle of a 320-by-200 canvas for pixels other than 0
 * and 255, takes their bounding box and encodes the box as a word stream, and Sprite::write, which
 * stores a 12-byte header (size, x, y, width, height, a zero word) followed by that stream. The
 * test data shows the stream's little-endian words: row r is 4r+2, a position p inside the row is
 * 4p, a run of n pixels is 4n+1 followed by the n bytes, and 7 ends the stream. Cases cover the
 * edges of the search area and the canvas, areas with nothing opaque, streams at the 65535-byte
 * limit, and drawing the stream back onto the canvas.
 */
#include "common/sprite.h"

#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

#include "common/error.h"
#include "common/pcx.h"
#include "tests/support/test_support.h"

namespace corvanta {
namespace {

using Bytes = std::vector<std::uint8_t>;

// One pixel for the canvas builders below: column x, row y and the value stored there.
struct Pixel {
    int x;
    int y;
    std::uint8_t value;
};

// Builds an all-0 canvas with the listed pixels set, indexed row by row as y * canvas_width + x; a
// later entry for the same spot overwrites an earlier one.
Canvas canvas_with(std::initializer_list<Pixel> pixels) {
    Canvas canvas{};
    for (const auto& p : pixels) canvas[static_cast<std::size_t>(p.y * canvas_width + p.x)] = p.value;
    return canvas;
}

// Writes one pixel with the same row-major index as canvas_with; x and y must lie inside the
// canvas, since nothing here checks them.
void set(Canvas& canvas, int x, int y, std::uint8_t value) {
    canvas[static_cast<std::size_t>(y * canvas_width + x)] = value;
}

// The same on the heap, for tables of cases: the tests run with a 256 KB stack
// too, and a canvas is 64,000 bytes.
using SharedCanvas = std::shared_ptr<const Canvas>;
SharedCanvas shared_canvas_with(std::initializer_list<Pixel> pixels) {
    auto canvas = std::make_shared<Canvas>();
    for (const auto& p : pixels) set(*canvas, p.x, p.y, p.value);
    return canvas;
}

// Returns what Sprite::write puts into a fresh OutputImage: the 12-byte header, then the stream.
Bytes stored(const Sprite& sprite) {
    OutputImage image;
    sprite.write(image);
    return image.bytes();
}

// Appends b after a copy of a; the tests use it to build a header followed by a stream.
Bytes concat(const Bytes& a, const Bytes& b) {
    Bytes all = a;
    all.insert(all.end(), b.begin(), b.end());
    return all;
}

// A small picture with gaps, a 255 and a run at its left edge: its box is
// columns 10-13, rows 20-22.
SharedCanvas shared_sample_canvas() {
    return shared_canvas_with({{10, 20, 5}, {11, 20, 6}, {13, 20, 7}, {12, 21, 8}, {10, 22, 255}, {11, 22, 9}});
}
Canvas sample_canvas() { return *shared_sample_canvas(); }

// 27 bytes in all: 2+4+2+3 for row 0, 2+2+3 for row 1, 2+2+3 for row 2 and 2 for the end word.
const Bytes sample_stream = {
    0x02, 0x00,                    // row 0
    0x09, 0x00, 0x05, 0x06,        // run of 2 at column 0, no position word
    0x0C, 0x00,                    // position 3
    0x05, 0x00, 0x07,              // run of 1
    0x06, 0x00,                    // row 1
    0x08, 0x00,                    // position 2
    0x05, 0x00, 0x08,              // run of 1
    0x0A, 0x00,                    // row 2 (the 255 at column 0 is transparent)
    0x04, 0x00,                    // position 1
    0x05, 0x00, 0x09,              // run of 1
    0x07, 0x00,                    // end
};

// The expected result of a cut: the box position relative to the search area, the box size, and
// the exact stream, whose length is also the expected size field.
struct CutResult {
    std::int16_t x, y, width, height;
    Bytes stream;
};

// Checks every field a cut sets; has_data must be true exactly when the stream is non-empty, and
// reserved and data_not_owned stay 0 after any cut.
void expect_cut(const Sprite& sprite, const CutResult& expected) {
    EXPECT_EQ(sprite.x, expected.x);
    EXPECT_EQ(sprite.y, expected.y);
    EXPECT_EQ(sprite.width, expected.width);
    EXPECT_EQ(sprite.height, expected.height);
    EXPECT_EQ(sprite.size, expected.stream.size());
    EXPECT_EQ(sprite.data(), expected.stream);
    EXPECT_EQ(sprite.has_data(), !expected.stream.empty());
    EXPECT_EQ(sprite.reserved, 0);
    EXPECT_EQ(sprite.data_not_owned, 0);
}

TEST(Sprite, PictureWithGapsAndA255IsEncodedAndStoredExactly) {
    Sprite sprite;
    // The search area is the whole canvas, so the box coordinates equal canvas coordinates.
    sprite.cut(sample_canvas(), 0, 0, 320, 200, "example.pcx");
    expect_cut(sprite, {10, 20, 4, 3, sample_stream});
    // Header words: size 27 (0x1B), x 10 (0x0A), y 20 (0x14), width 4, height 3, then a zero word.
    EXPECT_EQ(stored(sprite),
              concat({0x1B, 0x00, 0x0A, 0x00, 0x14, 0x00, 0x04, 0x00, 0x03, 0x00, 0x00, 0x00}, sample_stream));
    // With a null output, encode is expected to return the byte count alone, the same 27.
    EXPECT_EQ(Sprite::encode(sample_canvas(), 10, 20, 4, 3, nullptr), 27u);
}

// The photo cut leaves the canvas's last column and row out of the search, but the
// walk one row below the box still carries the canvas's row 199.
TEST(Sprite, PhotoCutCarriesTheRowBelowItsSearchArea) {
    Canvas canvas{};
    for (int x = 2; x <= 4; ++x) {
        set(canvas, x, 197, 10);
        set(canvas, x, 198, 11);
        set(canvas, x, 199, 12);
    }
    // Three rows of three-pixel runs without position words (run word 0x0D = 4*3+1): rows 197 and
    // 198 make up the 2-row box, and row 199 follows as row 2.
    const Bytes stream = {0x02, 0x00, 0x0D, 0x00, 0x0A, 0x0A, 0x0A, 0x06, 0x00, 0x0D, 0x00, 0x0B, 0x0B, 0x0B,
                          0x0A, 0x00, 0x0D, 0x00, 0x0C, 0x0C, 0x0C, 0x07, 0x00};
    Sprite sprite;
    // Width 319 and height 199 search only columns 0-318 and rows 0-198.
    sprite.cut(canvas, 0, 0, 319, 199, "photo.pcx");
    expect_cut(sprite, {2, 197, 3, 2, stream});
    // Size 0x17 = 23 bytes, y 0xC5 = 197.
    EXPECT_EQ(stored(sprite),
              concat({0x17, 0x00, 0x02, 0x00, 0xC5, 0x00, 0x03, 0x00, 0x02, 0x00, 0x00, 0x00}, stream));
}

TEST(Sprite, CutsBoxesAtTheEdgesOfSearchAreaAndCanvas) {
    struct Case {
        const char* name;
        SharedCanvas canvas;
        int x0, y0, w, h;
        CutResult expected;
    };
    // Two rows of three opaque pixels at columns 5-7, so both rows fill the box from its left edge
    // to its right edge.
    auto full_rows = std::make_shared<Canvas>();
    for (int x = 5; x <= 7; ++x) {
        set(*full_rows, x, 40, static_cast<std::uint8_t>(x));
        set(*full_rows, x, 41, static_cast<std::uint8_t>(x + 10));
    }
    set(*full_rows, 9, 40, 255);  // beyond the extra column, transparent anyway
    // Opaque pixels against the canvas's right and bottom edges, so the column and the row past
    // the box lie outside the canvas.
    auto right_edge = std::make_shared<Canvas>();
    for (int x = 317; x <= 319; ++x) set(*right_edge, x, 199, 30);
    set(*right_edge, 318, 198, 31);
    // Traced: in the first case the pixels at 50,60 and 52,61 give a box at 10,5 relative to
    // 40,55; in the fourth the area covers columns 0-3, so the box is columns 2-3, yet the run
    // also takes in column 4 while column 6 stays out; in the last case column 319 is box column
    // 0, and column 320, past the canvas, reads as 255.
    const Case cases[] = {
        {"search area not at the origin: x and y are relative to it",
         shared_canvas_with({{50, 60, 7}, {52, 61, 8}}), 40, 55, 100, 100,
         {10, 5, 3, 2, {0x02, 0x00, 0x05, 0x00, 0x07, 0x06, 0x00, 0x08, 0x00, 0x05, 0x00, 0x08, 0x07, 0x00}}},
        {"rows opaque from edge to edge have no position word", full_rows, 0, 0, 320, 200,
         {5, 40, 3, 2,
          {0x02, 0x00, 0x0D, 0x00, 5, 6, 7, 0x06, 0x00, 0x0D, 0x00, 15, 16, 17, 0x07, 0x00}}},
        {"a box in the canvas's corner: the extra column and row lie outside", right_edge, 0, 0, 320, 200,
         {317, 198, 3, 2,
          {0x02, 0x00, 0x04, 0x00, 0x05, 0x00, 31, 0x06, 0x00, 0x0D, 0x00, 30, 30, 30, 0x07, 0x00}}},
        {"the search ends before the canvas: the extra column is encoded too",
         shared_canvas_with({{2, 0, 1}, {3, 0, 2}, {4, 0, 3}, {6, 0, 4}}), 0, 0, 4, 1,
         {2, 0, 2, 1, {0x02, 0x00, 0x0D, 0x00, 1, 2, 3, 0x07, 0x00}}},
        {"pixels left of and above the search area are not looked at",
         shared_canvas_with({{9, 20, 44}, {10, 19, 45}, {10, 20, 46}}), 10, 20, 5, 5,
         {0, 0, 1, 1, {0x02, 0x00, 0x05, 0x00, 46, 0x07, 0x00}}},
        {"a search area reaching beyond the canvas reads 255 there", shared_canvas_with({{319, 0, 200}}), 318, 0, 10, 1,
         {1, 0, 1, 1, {0x02, 0x00, 0x05, 0x00, 200, 0x07, 0x00}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Sprite sprite;
        sprite.cut(*c.canvas, c.x0, c.y0, c.w, c.h, "picture.pcx");
        expect_cut(sprite, c.expected);
    }
}

// Areas without an opaque pixel: nothing at all keeps x and y; only 255s (also the
// 255s read outside the canvas) give the end word alone at 5000, 5000.
// Rows are searched in blocks of pixels, then words, then single pixels: a run
// of opaque pixels between two 255s is found, and boxed, wherever it starts
// and ends in a 45-column search area.
TEST(Sprite, FindsARunAndItsBoxWhereverItLiesInTheRow) {
    // Every pair first <= last over 45 columns, 1035 runs in all; each canvas is fresh, so the 255
    // neighbours are the only other non-zero pixels in it.
    constexpr int area_width = 45;
    constexpr int row = 5;
    for (int first = 0; first < area_width; ++first) {
        for (int last = first; last < area_width; ++last) {
            SCOPED_TRACE("run over columns " + std::to_string(first) + " to " + std::to_string(last));
            Canvas canvas{};
            // A 255 neighbour is placed only inside the area, so a run can also touch column 0 or
            // column 44 with nothing beside it.
            if (first > 0) set(canvas, first - 1, row, 255);
            if (last + 1 < area_width) set(canvas, last + 1, row, 255);
            // For first 3 and last 5: length 3 and run word 0x0D 0x00; length never exceeds 45, so
            // the high byte length >> 6 is always 0.
            const auto length = static_cast<std::uint16_t>(last - first + 1);
            // Row 0, then a run word for `length` pixels and the pixels.
            Bytes stream = {0x02, 0x00, static_cast<std::uint8_t>(length * 4 + 1),
                            static_cast<std::uint8_t>(length >> 6)};
            // Pixel values 1 + x run from 1 to 45, never 0 or 255, so every pixel of the run is
            // opaque.
            for (int x = first; x <= last; ++x) {
                set(canvas, x, row, static_cast<std::uint8_t>(1 + x));
                stream.push_back(static_cast<std::uint8_t>(1 + x));
            }
            stream.insert(stream.end(), {0x07, 0x00});
            Sprite sprite;
            sprite.cut(canvas, 0, 0, area_width, 10, "row");
            expect_cut(sprite, {static_cast<std::int16_t>(first), row, static_cast<std::int16_t>(length), 1, stream});
        }
    }
}

TEST(Sprite, CutsAreasWithoutOpaquePixels) {
    struct Case {
        const char* name;
        SharedCanvas canvas;
        int x0, y0, w, h;
        CutResult expected;
    };
    // An all-0 canvas shared by two cases.
    const SharedCanvas blank = std::make_shared<const Canvas>();
    const SharedCanvas sample = shared_sample_canvas();
    const Case cases[] = {
        {"all 0", blank, 0, 0, 320, 200, {10, 20, -4999, -4999, {}}},
        {"opaque pixels only outside the search area", sample, 0, 0, 10, 200,
         {10, 20, -4999, -4999, {}}},
        {"an empty search area", sample, 0, 0, 0, 0, {10, 20, -4999, -4999, {}}},
        {"only 255", shared_canvas_with({{3, 4, 255}, {100, 150, 255}}), 0, 0, 320, 200,
         {5000, 5000, -4999, -4999, {0x07, 0x00}}},
        {"0 inside, 255 outside the canvas", blank, 310, 190, 20, 5, {5000, 5000, -4999, -4999, {0x07, 0x00}}},
        {"negative origin", blank, -1, 0, 1, 1, {5000, 5000, -4999, -4999, {0x07, 0x00}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Sprite sprite;
        // The first cut leaves x 10, y 20 and data, so each case shows which fields the second cut
        // resets and which it keeps.
        sprite.cut(*sample, 0, 0, 320, 200, "first.pcx");  // x 10, y 20, data
        sprite.cut(*c.canvas, c.x0, c.y0, c.w, c.h, "second.pcx");
        expect_cut(sprite, c.expected);
        // The size field says 0 or 2, and the record ends there.
        OutputImage image;
        // Forty 0xEE bytes, then a rewind to 0, show whether the write cuts the image short after
        // its record.
        image.write(Bytes(40, 0xEE));
        image.seek(0);
        sprite.write(image);
        // Gives the low 16 bits of v, low byte first; -4999 goes out as its two's-complement word.
        const auto le = [](int v) { return Bytes{static_cast<std::uint8_t>(v), static_cast<std::uint8_t>(v >> 8)}; };
        // Record layout: size, x, y, width -4999, height -4999, then a zero word.
        Bytes record = concat(concat(concat(le(static_cast<int>(c.expected.stream.size())), le(c.expected.x)),
                                     concat(le(c.expected.y), le(-4999))),
                              concat(le(-4999), {0, 0}));
        Bytes expected = concat(record, c.expected.stream);
        if (!c.expected.stream.empty()) expected.resize(40, 0xEE);  // only an empty write ends the image
        EXPECT_EQ(image.bytes(), expected);
    }
}

TEST(Sprite, NeverCutSpriteIsStoredAsTwelveZeroBytes) {
    Sprite sprite;
    EXPECT_FALSE(sprite.has_data());
    OutputImage image;
    // Filler past the 12-byte header shows that writing an empty stream ends the image right after
    // the header.
    image.write(Bytes(30, 0xEE));
    image.seek(0);
    sprite.write(image);
    EXPECT_EQ(image.bytes(), Bytes(12, 0)) << "the empty stream write ends the image after the header";
}

TEST(Sprite, RecuttingReplacesTheData) {
    // Cutting into a fresh Sprite gives the reference bytes; recutting a Sprite that already holds
    // the sample must store exactly the same bytes.
    Canvas other = canvas_with({{0, 0, 3}, {1, 0, 4}});
    Sprite fresh;
    fresh.cut(other, 0, 0, 320, 200, "other.pcx");

    Sprite sprite;
    sprite.cut(sample_canvas(), 0, 0, 320, 200, "example.pcx");
    sprite.cut(other, 0, 0, 320, 200, "other.pcx");
    expect_cut(sprite, {0, 0, 2, 1, {0x02, 0x00, 0x09, 0x00, 3, 4, 0x07, 0x00}});
    EXPECT_EQ(stored(sprite), stored(fresh));
}

// A canvas whose stream is exactly `length` bytes, 65535 or 65536: full opaque rows
// take 324 bytes each, a transparent pixel inside a row adds 3 (a position and a
// run word for one pixel less), one at column 0 adds 1 (a position word).
Canvas canvas_with_stream_of(std::uint32_t length) {
    // All 200 rows are opaque from edge to edge: 200 * 324 + 2 for the end word = 64802 bytes.
    Canvas canvas;
    canvas.fill(1);
    std::uint32_t total = 200 * 324 + 2;
    // Adds two 0 pixels per row, at columns 100 and 200, going down from row 0 while 6 more bytes
    // still fit.
    for (int y = 0; total + 6 <= length; ++y) {
        set(canvas, 100, y, 0);
        set(canvas, 200, y, 0);
        total += 6;
    }
    // Then puts a 255 at column 0 going up from row 199, 1 byte each. For 65535: 733 bytes over
    // 64802; 122 rows of zeros add 732 and row 199 adds the last 1. For 65536, rows 199 and 198
    // both get a 255.
    for (int y = 199; total < length; --y) {
        set(canvas, 0, y, 255);
        ++total;
    }
    return canvas;
}

TEST(Sprite, StreamOf65535BytesFitsTheSizeField) {
    Sprite sprite;
    const Canvas canvas = canvas_with_stream_of(65535);
    sprite.cut(canvas, 0, 0, 320, 200, "big.pcx");
    // Column 0 stays opaque in most rows, so the box still spans the whole canvas.
    EXPECT_EQ(sprite.size, 65535);
    EXPECT_EQ(sprite.data().size(), 65535u);
    EXPECT_EQ(sprite.width, 320);
    EXPECT_EQ(sprite.height, 200);
}

TEST(Sprite, StreamOverTheSizeFieldIsAFatalErrorNamingThePicture) {
    Canvas checkerboard;
    for (int y = 0; y < canvas_height; ++y) {
        // Alternating 17 and 0 gives 160202 bytes: each of the 160 single-pixel runs in a row
        // takes a position word, a run word and the pixel, 5 bytes, so a row costs 2 + 800 = 802,
        // or 800 when column 0 is opaque and needs no position word; 100 rows of each kind plus
        // the 2-byte end word.
        for (int x = 0; x < canvas_width; ++x) set(checkerboard, x, y, (x + y) % 2 ? 17 : 0);
    }
    const struct {
        Canvas canvas;
        const char* stream_bytes;
    } cases[] = {{checkerboard, "160202"}, {canvas_with_stream_of(65536), "65536"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stream_bytes);
        Sprite sprite;
        // run_as_program runs the lambda as the program named photos and captures its status and
        // output; after the fatal error the sprite must hold no data and a size of 0.
        const ProgramResult result = testing::run_as_program("photos", [&](Console&) {
            sprite.cut(c.canvas, 0, 0, 320, 200, "pics/arena 1.pcx");
            return exit_ok;
        });
        EXPECT_EQ(result.status, exit_failure);
        EXPECT_EQ(result.output, std::string("ERROR:   Picture pics/arena 1.pcx is too detailed: its pixel data takes ") +
                                     c.stream_bytes + " bytes, at most 65535 fit\n");
        EXPECT_EQ(result.errors, "");
        EXPECT_FALSE(sprite.has_data());
        EXPECT_EQ(sprite.size, 0);
    }
}

// Drawing the stream back at (x, y) gives the canvas's opaque pixels inside the box
// and nothing else; no opaque pixel of the canvas lies outside the box.
void expect_round_trip(const Canvas& canvas) {
    Sprite sprite;
    sprite.cut(canvas, 0, 0, 320, 200, "round trip");
    ASSERT_TRUE(sprite.has_data());
    ASSERT_GT(sprite.width, 0);
    // decode_sprite_stream draws the stream into width * height pixels, row by row.
    const auto pixels = decode_sprite_stream(sprite.data(), sprite.width, sprite.height);
    int wrong = 0;
    for (int y = 0; y < canvas_height; ++y) {
        for (int x = 0; x < canvas_width; ++x) {
            const std::uint8_t v = canvas[static_cast<std::size_t>(y * canvas_width + x)];
            // 0 and 255 are both transparent: neither may show outside the box, and inside it both
            // must decode to 0.
            const bool opaque = v != 0 && v != 255;
            const int i = x - sprite.x;
            const int j = y - sprite.y;
            if (i < 0 || j < 0 || i >= sprite.width || j >= sprite.height) {
                // An opaque pixel outside the box counts as one mistake, since the bool adds as 1.
                wrong += opaque;
                continue;
            }
            const std::uint8_t drawn =
                pixels[static_cast<std::size_t>(j) * static_cast<std::size_t>(sprite.width) + static_cast<std::size_t>(i)];
            wrong += drawn != (opaque ? v : 0);
        }
    }
    EXPECT_EQ(wrong, 0);
}

TEST(Sprite, StreamDrawsBackToTheCanvas) {
    {
        SCOPED_TRACE("portrait fixture");
        Canvas canvas{};
        ASSERT_EQ(load_pcx(testing::test_data("pcx/pillow_140x80_portrait.pcx"), &canvas, nullptr), PcxResult::ok);
        expect_round_trip(canvas);
    }
    {
        SCOPED_TRACE("sparse noise of 0, 255 and opaque values");
        // The fixed seed 7 keeps the noise the same on every run: half the pixels are 0, a sixth
        // are 255 and a third hold an opaque value from 1 to 254.
        std::mt19937 random(7);
        Canvas canvas{};
        for (int y = 30; y < 170; ++y) {
            for (int x = 25; x < 300; ++x) {
                const auto r = random() % 6;
                set(canvas, x, y, r < 3 ? 0 : r == 3 ? 255 : static_cast<std::uint8_t>(1 + random() % 254));
            }
        }
        expect_round_trip(canvas);
    }
    {
        SCOPED_TRACE("the whole canvas");
        Canvas canvas;
        ASSERT_EQ(load_pcx(testing::test_data("pcx/magick_320x200_scene.pcx"), &canvas, nullptr), PcxResult::ok);
        expect_round_trip(canvas);
    }
}

}  // namespace
}  // namespace corvanta
