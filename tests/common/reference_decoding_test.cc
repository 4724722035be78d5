// The fast PCX decoder, area loading and sprite encoder against plain reference
// versions that follow the rules a pixel and a byte at a time, on many generated
// inputs: odd widths and row lengths, runs across rows, run bytes at the very end,
// data that ends early, values of 192 and more, sparse and dense canvases.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "common/canvas.h"
#include "common/error.h"
#include "common/pcx.h"
#include "common/script_reader.h"
#include "common/sprite.h"
#include "tests/support/test_support.h"

namespace corvanta {
namespace {

using Bytes = std::vector<std::uint8_t>;

// ---- Reference PCX decoding: one byte and one pixel at a time ----

void reference_decode(const Bytes& file, Canvas& canvas, Palette& palette) {
    // Cleared first, so rows the data never reaches read 0.
    canvas.fill(0);
    // A little-endian 16-bit header word, or 0 when the file is too short to hold it; bytes 0x13,
    // 0x00 at 8 give 19.
    auto field = [&](std::size_t at) -> int { return at + 1 < file.size() ? file[at] | file[at + 1] << 8 : 0; };
    // The width is xmax - xmin + 1, cut to int16. With xmin 3 and xmax 19 it is 17; an xmax below
    // xmin gives zero or less, and then no pixel data is decoded.
    const int width = static_cast<std::int16_t>(field(8) - field(4) + 1);
    const int height = static_cast<std::int16_t>(field(10) - field(6) + 1);
    // Bytes per line from offset 66, never less than the width. A 17-wide picture with 24 per line
    // decodes 24 bytes a row and keeps the first 17.
    const int row_length = std::max(field(66), width);
    if (width > 0 && height > 0) {
        std::vector<std::uint8_t> row(static_cast<std::size_t>(row_length), 0);
        std::size_t pos = 128;
        int x = 0, y = 0;
        // Each decoded byte goes into the row. When the row is full, its first min(width, 320)
        // bytes are copied to canvas row y if y < 200, and the next row begins, so padding and
        // columns past 320 are dropped.
        auto put = [&](std::uint8_t value) {
            row[static_cast<std::size_t>(x++)] = value;
            if (x == row_length) {
                if (y < canvas_height) {
                    for (int c = 0; c < std::min(width, canvas_width); ++c) {
                        canvas[static_cast<std::size_t>(y * canvas_width + c)] = row[static_cast<std::size_t>(c)];
                    }
                }
                x = 0;
                ++y;
            }
        };
        // Past the end it returns 0 and still advances, so a run byte in the very last position
        // takes the value 0.
        auto next = [&]() -> std::uint8_t { return pos < file.size() ? file[pos++] : (pos++, 0); };
        // Stops at the picture's last row or the canvas's, whichever comes first.
        while (y < std::min(height, canvas_height)) {
            if (pos >= file.size()) {
                while (x > 0) put(0);  // the row begun is completed with zeros
                break;
            }
            const std::uint8_t b = next();
            // A byte of 192 or more is a run: its low six bits are the count (0-63) and the next
            // byte is the value. 0xC3 0x05 puts three 5s, and a run carries on across row ends.
            if (b >= 192) {
                const std::uint8_t value = next();
                for (int n = 0; n < (b & 63) && y < canvas_height; ++n) put(value);
            } else {
                put(b);
            }
        }
    }
    // The palette is the last 768 bytes, read only when the file holds at least the header and 768
    // bytes; each value is shifted from 8 to 6 bits.
    if (file.size() >= 128 + 768) {
        for (std::size_t i = 0; i < 768; ++i) palette[i] = static_cast<std::uint8_t>(file[file.size() - 768 + i] >> 2);
    }
}

// What an area load leaves outside the area: the canvas's pixels as they were.
constexpr std::uint8_t untouched = 0xEE;

// Sets every pixel outside the area to `outside` and leaves the inside as it was; a zero-size area
// sets the whole canvas.
void mask_to(Canvas& canvas, const CanvasArea& area, std::uint8_t outside = 0) {
    for (int y = 0; y < canvas_height; ++y) {
        for (int x = 0; x < canvas_width; ++x) {
            const bool inside = x >= area.left && x < area.left + area.width && y >= area.top && y < area.top + area.height;
            if (!inside) canvas[static_cast<std::size_t>(y * canvas_width + x)] = outside;
        }
    }
}

// A PCX file with the given header sizes and pixel data of `tokens` runs and
// single pixels drawn from `random`, cut to `data_bytes` bytes of pixel data.
struct GeneratedPcx {
    std::string name;
    Bytes file;
};

GeneratedPcx generate_pcx(std::mt19937& random, int width, int height, int row_length, std::size_t data_bytes,
                          int run_percent, int high_percent) {
    Bytes file(128, 0);
    auto put16 = [&](std::size_t at, int value) {
        file[at] = static_cast<std::uint8_t>(value);
        file[at + 1] = static_cast<std::uint8_t>(value >> 8);
    };
    put16(4, 3);  // xmin and ymin do not place the picture
    put16(6, 5);
    // xmax = xmin + width - 1, so the width derived from the header is exactly `width`.
    put16(8, 3 + width - 1);
    put16(10, 5 + height - 1);
    // Bytes per line may be below the width, as in the 9 x 9 shape with 4, which the decoder must
    // raise to the width.
    put16(66, row_length);
    auto percent = [&](int p) { return static_cast<int>(random() % 100) < p; };
    // Tokens are added until the data size is passed, then cut back, so the last run byte can lose
    // its value byte.
    while (file.size() < 128 + data_bytes) {
        if (percent(run_percent)) {
            // Short runs mostly, some long ones, now and then a count of 0.
            const int count = percent(20) ? static_cast<int>(random() % 64) : 1 + static_cast<int>(random() % 4);
            file.push_back(static_cast<std::uint8_t>(192 + count));
            // A run's value may be 192 or more; a single pixel must stay below 192, or it would
            // read as a run byte.
            file.push_back(percent(high_percent) ? static_cast<std::uint8_t>(192 + random() % 64)
                                                 : static_cast<std::uint8_t>(random() % 192));
        } else {
            file.push_back(static_cast<std::uint8_t>(random() % 192));
        }
    }
    file.resize(128 + data_bytes);
    // The palette follows the cut data, so the last 768 bytes are always a whole palette.
    for (int i = 0; i < 768; ++i) file.push_back(static_cast<std::uint8_t>(random()));
    return {std::to_string(width) + "x" + std::to_string(height) + " rows of " + std::to_string(row_length) + ", " +
                std::to_string(data_bytes) + " data bytes, " + std::to_string(run_percent) + "% runs",
            file};
}

std::vector<GeneratedPcx> generated_pictures() {
    // A fixed seed, so every run of the tests sees the same generated files.
    std::mt19937 random(20240613);
    std::vector<GeneratedPcx> pictures;
    struct Shape {
        int width, height, row_length;
    };
    // The shapes are wider than the canvas (400, 333, 321), taller (250, 210, 240, 201), padded
    // rows (322, 24, 340, 256, 1000) and rows shorter than the width (9 with 4).
    const Shape shapes[] = {{320, 200, 320}, {320, 200, 322}, {140, 80, 140},   {1, 7, 1},     {3, 250, 3},
                            {17, 5, 24},     {400, 30, 400},  {333, 210, 340},  {9, 9, 4},     {320, 120, 320},
                            {64, 240, 64},   {255, 9, 256},   {2, 2, 1000},     {321, 201, 321}};
    for (const Shape& shape : shapes) {
        const std::size_t full = static_cast<std::size_t>(shape.row_length) * static_cast<std::size_t>(shape.height);
        // Data for the whole picture, a third of it, just over half, none, and a single byte.
        for (const std::size_t data_bytes : {full, full / 3, full / 2 + 1, std::size_t{0}, std::size_t{1}}) {
            // 0, 35 and 90 percent runs, with half that share of run values at 192 or above.
            for (const int run_percent : {0, 35, 90}) {
                pictures.push_back(generate_pcx(random, shape.width, shape.height, shape.row_length, data_bytes,
                                                run_percent, run_percent / 2));
            }
        }
    }
    return pictures;
}

const CanvasArea test_areas[] = {
    {0, 0, canvas_width, canvas_height},  // the whole canvas
    {0, 120, 140, 80},                    // the photo area
    {5, 3, 7, 190},
    {100, 199, 220, 1},
    {300, 0, 20, 200},
    {0, 0, 0, 0},
    {0, 10, 5, 60},  // below the short pictures, within reach of a run that ends them
};

TEST(ReferenceDecoding, DecodePcxMatchesTheByteByByteReference) {
    for (const GeneratedPcx& picture : generated_pictures()) {
        SCOPED_TRACE(picture.name);
        Canvas expected, actual;
        Palette expected_palette{}, actual_palette{};
        reference_decode(picture.file, expected, expected_palette);
        // Pre-filled with 0xEE, so any pixel the decoder leaves unwritten differs from the cleared
        // reference.
        actual.fill(0xEE);
        decode_pcx(picture.file, &actual, &actual_palette);
        ASSERT_TRUE(actual == expected);
        ASSERT_TRUE(actual_palette == expected_palette);
    }
}

TEST(ReferenceDecoding, AnAreaLoadsLikeTheWholePictureMaskedToIt) {
    for (const GeneratedPcx& picture : generated_pictures()) {
        SCOPED_TRACE(picture.name);
        // Canvases go on the heap, as elsewhere in these tests, to keep stack use small.
        const auto whole_storage = std::make_unique<Canvas>();
        Canvas& whole = *whole_storage;
        Palette palette{};
        reference_decode(picture.file, whole, palette);
        // What the whole decode says about the file is said about every area too.
        const auto scratch_storage = std::make_unique<Canvas>();
        Canvas& scratch = *scratch_storage;
        // Computed once: every area load must return the same PcxResult as the whole decode.
        const PcxResult whole_result = decode_pcx(picture.file, &scratch, nullptr);
        for (const CanvasArea& area : test_areas) {
            SCOPED_TRACE(std::to_string(area.left) + "," + std::to_string(area.top) + " " +
                         std::to_string(area.width) + "x" + std::to_string(area.height));
            const auto expected_storage = std::make_unique<Canvas>(whole);
            Canvas& expected = *expected_storage;
            // Outside the area an area load must leave the untouched fill, so the reference is
            // masked to that value.
            mask_to(expected, area, untouched);
            const auto actual_storage = std::make_unique<Canvas>();
            Canvas& actual = *actual_storage;
            actual.fill(untouched);
            EXPECT_EQ(decode_pcx_area(picture.file, &actual, nullptr, area), whole_result);
            ASSERT_TRUE(actual == expected);
        }
    }
}

// Found by fuzzing: a picture one pixel wide and seven rows tall, whose data goes
// on after its last row with a run of 44. Counting through the rows above an
// area that begins below the picture ended exactly with the picture, and the
// decoding must stop there: the run is never fetched.
TEST(ReferenceDecoding, DecodingStopsWithThePictureAboveTheArea) {
    Bytes file(128, 0);
    // The standard PCX header start: manufacturer 10, version 5, RLE encoding 1, 8 bits per pixel.
    file[0] = 10, file[1] = 5, file[2] = 1, file[3] = 8;
    file[10] = 6;  // ymax: 7 rows; xmax 0: 1 column; bytes per line 0
    const Bytes data = {0x90, 0xC3, 0xD6, 0x8D, 0xC0, 0x19, 0x4F, 0x7C, 0xEC, 0xC6, 0xED, 0xED, 0xC3, 0xEB, 0xEB, 0xC0};
    file.insert(file.end(), data.begin(), data.end());
    const auto expected_storage = std::make_unique<Canvas>();
    Canvas& expected = *expected_storage;
    Palette palette{};
    reference_decode(file, expected, palette);
    // The area lies wholly below the picture's seven rows.
    const CanvasArea area{0, 50, 26, 16};
    mask_to(expected, area, untouched);
    const auto actual_storage = std::make_unique<Canvas>();
    Canvas& actual = *actual_storage;
    actual.fill(untouched);
    decode_pcx_area(file, &actual, nullptr, area);
    EXPECT_TRUE(actual == expected);
    const auto area_clear_storage = std::make_unique<Canvas>();
    Canvas& area_clear = *area_clear_storage;
    area_clear.fill(0);
    // Zeros inside the area and the untouched fill outside: the picture contributes nothing to the
    // area, which only has to be cleared.
    mask_to(area_clear, area, untouched);
    EXPECT_TRUE(actual == area_clear);
}

// From a file, with and without the whole-file buffer: the fallback reads blocks
// of 4096 bytes, so tokens (a run byte and its value) fall across block ends.
TEST(ReferenceDecoding, LoadingFromAFileMatchesWithAndWithoutTheWholeFileBuffer) {
    testing::TempDir dir;
    // Always returns a null buffer, which forces load_pcx_area onto its block-by-block fallback.
    auto no_memory = [](std::size_t) { return std::unique_ptr<std::uint8_t[]>(); };
    std::mt19937 random(7);
    std::vector<GeneratedPcx> pictures = generated_pictures();
    for (int n = 0; n < 40; ++n) {
        // Long files of nearly all runs put run bytes at every offset of a block.
        pictures.push_back(generate_pcx(random, 320, 200, 320, 9000 + static_cast<std::size_t>(n), 95, 50));
    }
    for (const GeneratedPcx& picture : pictures) {
        SCOPED_TRACE(picture.name);
        const std::string path = dir.file("picture.pcx");
        testing::write_file(path, picture.file);
        const auto whole_storage = std::make_unique<Canvas>();
        Canvas& whole = *whole_storage;
        Palette expected_palette{};
        reference_decode(picture.file, whole, expected_palette);
        const auto scratch_storage = std::make_unique<Canvas>();
        Canvas& scratch = *scratch_storage;
        const PcxResult expected_result = decode_pcx(picture.file, &scratch, nullptr);
        // Only the whole canvas and the photo area, because each picture is also loaded twice per
        // area.
        for (const CanvasArea& area : {test_areas[0], test_areas[1]}) {
            const auto expected_storage = std::make_unique<Canvas>(whole);
            Canvas& expected = *expected_storage;
            mask_to(expected, area, untouched);
            // The unary + turns the captureless lambda into a function pointer of the allocator
            // type.
            for (const PcxBufferAllocator allocator : {default_pcx_buffer_allocator, +no_memory}) {
                const auto actual_storage = std::make_unique<Canvas>();
                Canvas& actual = *actual_storage;
                actual.fill(untouched);
                Palette palette{};
                // The result, the canvas and the palette must all match for both allocators.
                ASSERT_EQ(load_pcx_area(path, &actual, &palette, area, allocator), expected_result);
                ASSERT_TRUE(actual == expected);
                ASSERT_TRUE(palette == expected_palette);
            }
        }
    }
}

// ---- Reference sprite encoding: pixel by pixel ----

bool opaque(std::uint8_t v) { return v != 0 && v != 255; }

std::uint8_t pixel_at(const Canvas& canvas, int x, int y) { return canvas_pixel(canvas, x, y); }

// The stream is 16-bit little-endian words of value * 4 + opcode. Opcode 2 starts row r, 0 moves
// to column k, 1 is a run of n pixels followed by their n bytes, and 3 with 1 ends the stream.
// Rows 0..h and columns 0..w are covered, both inclusive.
Bytes reference_encode(const Canvas& canvas, int x, int y, int w, int h) {
    Bytes out;
    auto word = [&](int value, int opcode) {
        const auto w16 = static_cast<std::uint16_t>(value * 4 + opcode);
        out.push_back(static_cast<std::uint8_t>(w16));
        out.push_back(static_cast<std::uint8_t>(w16 >> 8));
    };
    for (int r = 0; r <= h; ++r) {
        bool any = false;
        // A row with no opaque pixel gets no words at all.
        for (int k = 0; k <= w; ++k) any = any || opaque(pixel_at(canvas, x + k, y + r));
        if (!any) continue;
        word(r, 2);
        int skip = 0, run = 0;
        // k goes one past the last column, so a run that reaches column w is closed by a pixel
        // treated as see-through. With opaque columns 2 and 3 only, the row gives word(0, 2),
        // word(2, 0) = 8, word(2, 1) = 9 and the two pixel bytes.
        for (int k = 0; k <= w + 1; ++k) {
            const bool is_opaque = k <= w && opaque(pixel_at(canvas, x + k, y + r));
            if (!is_opaque) {
                ++skip;
                if (run > 0) {
                    word(run, 1);
                    for (int j = k - run; j < k; ++j) out.push_back(pixel_at(canvas, x + j, y + r));
                    run = 0;
                }
            } else {
                ++run;
                if (skip > 0) {
                    word(k, 0);
                    skip = 0;
                }
            }
        }
    }
    // The end word is 1 * 4 + 3 = 7: bytes 07 00.
    word(1, 3);
    return out;
}

struct ReferenceCut {
    bool found = false;
    // min starts at 5000, so the first pixel found lowers it, and max starts at 0.
    int min_x = 5000, min_y = 5000, max_x = 0, max_y = 0;
};

// Searches columns 0..w-1 and rows 0..h-1 relative to x0, y0. Any nonzero pixel counts as found,
// but 255 does not widen the box.
ReferenceCut reference_search(const Canvas& canvas, int x0, int y0, int w, int h) {
    ReferenceCut cut;
    for (int i = 0; i < w; ++i) {
        for (int j = 0; j < h; ++j) {
            const std::uint8_t v = pixel_at(canvas, x0 + i, y0 + j);
            if (v == 0) continue;
            cut.found = true;
            if (v == 255) continue;
            cut.max_x = std::max(cut.max_x, i), cut.min_x = std::min(cut.min_x, i);
            cut.max_y = std::max(cut.max_y, j), cut.min_y = std::min(cut.min_y, j);
        }
    }
    return cut;
}

// Fills the box [left, right) x [top, bottom) at the given density; one pixel in ten is 255, the
// rest take 1-254.
Canvas random_canvas(std::mt19937& random, int density_percent, int box_left, int box_top, int box_right,
                     int box_bottom) {
    Canvas canvas{};
    for (int y = box_top; y < box_bottom; ++y) {
        for (int x = box_left; x < box_right; ++x) {
            if (static_cast<int>(random() % 100) >= density_percent) continue;
            const int kind = static_cast<int>(random() % 10);
            canvas[static_cast<std::size_t>(y * canvas_width + x)] =
                kind == 0 ? 255 : static_cast<std::uint8_t>(1 + random() % 254);
        }
    }
    return canvas;
}

TEST(ReferenceDecoding, SpritesCutAndEncodeLikeThePixelByPixelReference) {
    std::mt19937 random(99);
    struct Search {
        int x0, y0, w, h;
    };
    const Search searches[] = {{0, 0, 320, 200}, {0, 0, 319, 199}, {7, 3, 200, 150},
                               {-5, -9, 40, 30}, {300, 190, 40, 40}, {0, 0, 1, 1}};
    int cases = 0;
    for (const int density : {0, 1, 30, 70, 97, 100}) {
        for (int n = 0; n < 6; ++n) {
            const int left = static_cast<int>(random() % 320), top = static_cast<int>(random() % 200);
            // right falls between left + 1 and 320, so each box holds at least one column; bottom
            // likewise holds at least one row.
            const int right = left + 1 + static_cast<int>(random() % static_cast<unsigned>(320 - left));
            const int bottom = top + 1 + static_cast<int>(random() % static_cast<unsigned>(200 - top));
            const Canvas canvas = random_canvas(random, density, left, top, right, bottom);
            for (const Search& s : searches) {
                SCOPED_TRACE("density " + std::to_string(density) + " box " + std::to_string(left) + "," +
                             std::to_string(top) + "-" + std::to_string(right) + "," + std::to_string(bottom) +
                             " search " + std::to_string(s.x0) + "," + std::to_string(s.y0));
                const ReferenceCut expected = reference_search(canvas, s.x0, s.y0, s.w, s.h);
                Sprite sprite;
                sprite.x = 11, sprite.y = 22;
                // Runs the cut as a program named "photos", so an error it reports comes back as
                // an exit status and console output instead of ending the test.
                const ProgramResult cut = testing::run_as_program("photos", [&](Console&) {
                    sprite.cut(canvas, s.x0, s.y0, s.w, s.h, "random.pcx");
                    return exit_ok;
                });
                if (cut.status != exit_ok) {
                    // The only error allowed is a stream too large, and the reference stream must
                    // indeed exceed max_sprite_stream_bytes.
                    EXPECT_TRUE(cut.output.starts_with("ERROR:   Picture random.pcx is too detailed: ")) << cut.output;
                    // Too detailed for the size field: the reference stream says so too.
                    const int w = expected.max_x - expected.min_x, h = expected.max_y - expected.min_y;
                    EXPECT_GT(reference_encode(canvas, s.x0 + expected.min_x, s.y0 + expected.min_y, w + 1, h + 1).size(),
                              max_sprite_stream_bytes);
                    continue;
                }
                ++cases;
                EXPECT_EQ(sprite.width, static_cast<std::int16_t>(expected.max_x - expected.min_x + 1));
                EXPECT_EQ(sprite.height, static_cast<std::int16_t>(expected.max_y - expected.min_y + 1));
                // When nothing is found there is no data, and the position set before the cut (11)
                // stays.
                if (!expected.found) {
                    EXPECT_FALSE(sprite.has_data());
                    EXPECT_EQ(sprite.x, 11);
                    continue;
                }
                // Passing the sprite's width and height makes the inclusive loops cover one column
                // and one row past the box, as the stored stream does.
                const Bytes stream = reference_encode(canvas, s.x0 + expected.min_x, s.y0 + expected.min_y,
                                                      sprite.width, sprite.height);
                ASSERT_EQ(sprite.data(), stream);
                EXPECT_EQ(sprite.size, stream.size());
                EXPECT_EQ(sprite.x, static_cast<std::int16_t>(expected.min_x));
                EXPECT_EQ(sprite.y, static_cast<std::int16_t>(expected.min_y));
                // With a null output, encode must return the same length that cut stored.
                EXPECT_EQ(Sprite::encode(canvas, s.x0 + expected.min_x, s.y0 + expected.min_y, sprite.width,
                                         sprite.height, nullptr),
                          stream.size());
            }
        }
    }
    // More than 100 cases must reach the stream comparison, so the error path cannot quietly take
    // over the test.
    EXPECT_GT(cases, 100);
}

// The real value is read only when asked for, from the line that set it, however
// many lines (and scripts) came since.
TEST(ReferenceDecoding, TheRealValueAskedForLateIsThatOfTheLineThatSetIt) {
    ScriptReader reader;
    reader.open_text("LEARNING=0.25\nNO VALUE\nPAGE1=words\nNONE\n");
    // The second line, NO VALUE, has no '=', yet the value read is still that of LEARNING.
    ASSERT_TRUE(reader.next_line());
    ASSERT_TRUE(reader.next_line());
    EXPECT_DOUBLE_EQ(reader.real_value(), 0.25);
    ASSERT_TRUE(reader.next_line());
    ASSERT_TRUE(reader.next_line());
    // NONE sets nothing, so the value comes from PAGE1=words, whose text reads as 0.
    EXPECT_DOUBLE_EQ(reader.real_value(), 0.0) << "PAGE1=words reads as 0";
    reader.open_text("FORGET=1.5e2\n");
    ASSERT_TRUE(reader.next_line());
    // Opening another script does not clear the value the last line of the previous one set.
    reader.open_text("OTHER SCRIPT\n");
    ASSERT_TRUE(reader.next_line());
    EXPECT_DOUBLE_EQ(reader.real_value(), 150.0) << "the value outlives its script";
}

}  // namespace
}  // namespace corvanta
