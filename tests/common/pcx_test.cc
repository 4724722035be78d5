/*
 * Checks the PCX loader against pictures written by other encoders and against hand-built and
 * malformed files, comparing the canvas, the palette and the reported PcxResult. Each file is
 * loaded three ways: load_pcx with an allocator that reads the whole file at once, load_pcx with
 * an allocator that returns nullptr so the file is read byte by byte, and decode_pcx on bytes
 * already in memory. All three must agree with each other and with the expected results. Canvas
 * and palette start filled with sentinel values, so cleared or untouched regions are visible.
 * Helpers build PCX headers, expected canvases and six-bit palettes, and read binary PPM
 * references.
 */
#include "common/pcx.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <memory>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "tests/support/test_support.h"

namespace corvanta {
namespace {

using testing::encode_pcx;
using testing::read_file;
using testing::TempDir;
using testing::test_data;
using testing::write_file;

using Bytes = std::vector<std::uint8_t>;

constexpr std::uint8_t stale = 0xEE;          // what a canvas holds before a load
constexpr std::uint8_t untouched = 0xAB;      // what a palette holds before a load

// An allocator that always fails, which makes load_pcx read the file byte by byte.
std::unique_ptr<std::uint8_t[]> no_memory(std::size_t) { return nullptr; }

// Set by recording_allocator; the fixture test resets it to 0 before loading, so the check
// afterwards sees only that load's request.
std::size_t requested_size = 0;
// Records the requested size, then allocates as the default would, so a test can compare the
// request with the file's length.
std::unique_ptr<std::uint8_t[]> recording_allocator(std::size_t size) {
    requested_size = size;
    return default_pcx_buffer_allocator(size);
}

// Canvases are made on the heap: the tests run with a 256 KB stack too, and a
// canvas is 64,000 bytes.
std::unique_ptr<Canvas> filled_canvas() {
    // Filled with stale so that a loader which fails to clear the canvas is caught.
    auto c = std::make_unique<Canvas>();
    c->fill(stale);
    return c;
}
// make_shared value-initialises the canvas to all zeros: the expected result when a file yields no
// picture.
std::shared_ptr<const Canvas> blank_canvas() { return std::make_shared<const Canvas>(); }
Palette filled_palette() {
    Palette p;
    p.fill(untouched);
    return p;
}

// A canvas holding `rows` in its top-left corner and 0 everywhere else.
std::shared_ptr<const Canvas> canvas_with(const std::vector<Bytes>& rows) {
    // Every byte not set from rows stays 0, and rows are laid out with a stride of canvas_width.
    auto c = std::make_shared<Canvas>();
    for (std::size_t y = 0; y < rows.size(); ++y) {
        for (std::size_t x = 0; x < rows[y].size(); ++x) (*c)[y * canvas_width + x] = rows[y][x];
    }
    return c;
}

// "(x,y)", for readable failures.
std::string point_text(std::size_t x, std::size_t y) {
    std::ostringstream text;
    text << '(' << x << ',' << y << ')';
    return text.str();
}

// Where two canvases differ, for readable failures.
std::string first_differences(const Canvas& actual, const Canvas& expected) {
    std::string text;
    int shown = 0;
    // Stops after 8 differences, so a wholesale mismatch does not list all 64,000 bytes.
    for (std::size_t i = 0; i < canvas_bytes && shown < 8; ++i) {
        if (actual[i] != expected[i]) {
            text += point_text(i % canvas_width, i / canvas_width) + ": " + std::to_string(actual[i]) +
                    " instead of " + std::to_string(expected[i]) + "; ";
            ++shown;
        }
    }
    return text;
}

// ---- The fixtures written by other encoders ----

struct Ppm {
    int width = 0;
    int height = 0;
    Bytes rgb;
};

// Reads a binary P6 PPM with maxval 255: white-space-separated header tokens, with '#' comments
// skipped to the end of the line, then exactly width*height*3 RGB bytes.
Ppm read_ppm(const std::string& path) {
    const Bytes file = read_file(path);
    std::size_t pos = 0;
    auto token = [&]() {
        while (pos < file.size()) {
            if (file[pos] == '#') {
                while (pos < file.size() && file[pos] != '\n') ++pos;
            } else if (std::isspace(file[pos])) {
                ++pos;
            } else {
                break;
            }
        }
        std::string t;
        while (pos < file.size() && !std::isspace(file[pos])) t += static_cast<char>(file[pos++]);
        return t;
    };
    if (token() != "P6") throw std::runtime_error("not a binary PPM: " + path);
    Ppm ppm;
    ppm.width = std::stoi(token());
    ppm.height = std::stoi(token());
    if (token() != "255") throw std::runtime_error("maxval is not 255: " + path);
    ++pos;  // the single white-space byte before the pixels
    const std::size_t bytes = static_cast<std::size_t>(ppm.width) * static_cast<std::size_t>(ppm.height) * 3;
    // Any trailing or missing pixel byte makes the sizes differ, and the reference is rejected.
    if (file.size() - pos != bytes) throw std::runtime_error("wrong pixel data size: " + path);
    ppm.rgb.assign(file.begin() + static_cast<std::ptrdiff_t>(pos), file.end());
    return ppm;
}

// The parameter is a base name shared by a .pcx file and its .ppm reference under pcx/.
class PcxFixture : public ::testing::TestWithParam<const char*> {};

TEST_P(PcxFixture, DecodesToTheReferenceColours) {
    const std::string name = GetParam();
    const std::string path = test_data("pcx/" + name + ".pcx");
    const Ppm reference = read_ppm(test_data("pcx/" + name + ".ppm"));
    const Bytes file = read_file(path);
    // 128 header bytes plus 768 palette bytes are the least a file with a palette can hold.
    ASSERT_GE(file.size(), 128u + 768u);

    const auto canvas_storage = filled_canvas();
    Canvas& canvas = *canvas_storage;
    Palette palette = filled_palette();
    requested_size = 0;
    // Good pictures, only some of them larger than the canvas.
    const bool larger = reference.width > canvas_width || reference.height > canvas_height;
    const PcxResult expected = larger ? PcxResult::too_large : PcxResult::ok;
    ASSERT_EQ(load_pcx(path, &canvas, &palette, recording_allocator), expected);
    EXPECT_EQ(requested_size, file.size()) << "the whole file is read in one piece";

    // The palette: the file's last 768 bytes, each shifted right by two bits.
    for (std::size_t i = 0; i < palette_bytes; ++i) {
        // Shifting right by 2 maps 0..255 onto 0..63, so 255 becomes 63.
        ASSERT_EQ(palette[i], file[file.size() - palette_bytes + i] >> 2) << "palette byte " << i;
    }

    // Every pixel's palette colour against the reference colour; the canvas
    // outside the picture (and below row 199) stays 0.
    const int w = std::min(reference.width, canvas_width);
    const int h = std::min(reference.height, canvas_height);
    int wrong_colours = 0;
    int wrong_outside = 0;
    std::string first_wrong;
    for (int y = 0; y < canvas_height; ++y) {
        for (int x = 0; x < canvas_width; ++x) {
            const std::uint8_t index = canvas[static_cast<std::size_t>(y * canvas_width + x)];
            // Outside the clipped picture the loader must have replaced the stale fill with 0.
            if (x >= w || y >= h) {
                wrong_outside += index != 0;
                continue;
            }
            // Reference pixels are indexed with the PPM's own width, since the reference is not
            // clipped to the canvas.
            const std::size_t ref = (static_cast<std::size_t>(y) * static_cast<std::size_t>(reference.width) +
                                     static_cast<std::size_t>(x)) * 3;
            bool same = true;
            // The colour for an index starts at index*3, and each reference component is shifted
            // to six bits the same way the palette is.
            for (std::size_t c = 0; c < 3; ++c) same = same && palette[index * 3u + c] == (reference.rgb[ref + c] >> 2);
            if (!same) {
                if (wrong_colours == 0) first_wrong = point_text(static_cast<std::size_t>(x), static_cast<std::size_t>(y));
                ++wrong_colours;
            }
        }
    }
    EXPECT_EQ(wrong_colours, 0) << "first wrong pixel at " << first_wrong;
    EXPECT_EQ(wrong_outside, 0) << "non-zero canvas bytes outside the picture";

    // Reading byte by byte (no memory for the whole file) and decoding from
    // memory give the same canvas and palette.
    const auto fallback_canvas_storage = filled_canvas();
    Canvas& fallback_canvas = *fallback_canvas_storage;
    Palette fallback_palette = filled_palette();
    ASSERT_EQ(load_pcx(path, &fallback_canvas, &fallback_palette, no_memory), expected);
    EXPECT_TRUE(fallback_canvas == canvas) << first_differences(fallback_canvas, canvas);
    EXPECT_TRUE(fallback_palette == palette);

    const auto memory_canvas_storage = filled_canvas();
    Canvas& memory_canvas = *memory_canvas_storage;
    Palette memory_palette = filled_palette();
    EXPECT_EQ(decode_pcx(file, &memory_canvas, &memory_palette), expected);
    EXPECT_TRUE(memory_canvas == canvas) << first_differences(memory_canvas, canvas);
    EXPECT_TRUE(memory_palette == palette);
}

// Each value names a fixture pair, picked to cover odd sizes, runs and pictures larger than the
// canvas.
INSTANTIATE_TEST_SUITE_P(OtherEncoders, PcxFixture,
                         ::testing::Values("magick_320x200_scene", "netpbm_320x200_portrait_lower_left",
                                           "pillow_140x80_portrait", "pillow_3x3", "magick_3x3", "pillow_1x7",
                                           "pillow_17x5", "netpbm_17x5_offset", "allegro_64x240_tall",
                                           "allegro_33x17", "pillow_201x63_runs", "netpbm_99x41_shapes",
                                           "magick_255x9_ramp"));

// ---- Hand-made files ----

// A header with the given corners and bytes per line, then `data`, then, when
// `palette` is given, the marker byte 12 and the 768 palette bytes.
Bytes pcx_file(int xmin, int ymin, int xmax, int ymax, int bytes_per_line, const Bytes& data,
               const std::optional<Bytes>& palette = std::nullopt) {
    // A local count that shadows the library constant: the marker byte plus the given palette, or
    // 0 when there is none.
    const std::size_t palette_bytes = palette ? 1 + palette->size() : 0;
    Bytes file(128 + data.size() + palette_bytes, 0);
    auto put16 = [&](std::size_t at, int value) {
        file[at] = static_cast<std::uint8_t>(value);
        file[at + 1] = static_cast<std::uint8_t>(value >> 8);
    };
    // Bytes 0 to 3 hold 10, 5, 1 and 8, byte 65 the plane count and 66 the bytes per line. The
    // report test shows that a changed byte 0 gives not_pcx, while changed bytes 2, 3 or 65 give
    // unsupported.
    file[0] = 10;
    file[1] = 5;
    file[2] = 1;
    file[3] = 8;
    // The corners are inclusive, so the width is xmax - xmin + 1 and the height is ymax - ymin +
    // 1.
    put16(4, xmin);
    put16(6, ymin);
    put16(8, xmax);
    put16(10, ymax);
    file[65] = 1;
    put16(66, bytes_per_line);
    std::copy(data.begin(), data.end(), file.begin() + 128);
    if (palette) {
        // 12 is the marker placed before the 768 palette bytes; a 0 there is reported as
        // no_palette.
        file[128 + data.size()] = 12;
        std::copy(palette->begin(), palette->end(), file.begin() + 128 + data.size() + 1);
    }
    return file;
}

Bytes repeated(std::size_t count, std::uint8_t value) { return Bytes(count, value); }

Bytes concat(std::initializer_list<Bytes> parts) {
    Bytes all;
    for (const auto& p : parts) all.insert(all.end(), p.begin(), p.end());
    return all;
}

// Turns 768 eight-bit components into the six-bit palette the loader produces; colours must hold
// at least palette_bytes entries.
Palette converted(const Bytes& colours) {
    Palette p;
    for (std::size_t i = 0; i < palette_bytes; ++i) p[i] = static_cast<std::uint8_t>(colours[i] >> 2);
    return p;
}

struct DecodeCase {
    std::string name;
    Bytes file;
    std::shared_ptr<const Canvas> canvas;  // expected
    std::optional<Palette> palette;  // expected; none: left as it was
};

std::vector<DecodeCase> decode_cases() {
    std::vector<DecodeCase> cases;
    // i*7 is cast to uint8_t, so it wraps modulo 256; the first four components are then set to 0,
    // 3, 4 and 255, which shift to 0, 0, 1 and 63.
    Bytes colours(768);
    for (std::size_t i = 0; i < colours.size(); ++i) colours[i] = static_cast<std::uint8_t>(i * 7);
    colours[0] = 0;
    colours[1] = 3;
    colours[2] = 4;
    colours[3] = 255;

    // Run-length decoding.
    cases.push_back({"a run of 9 fills a 3 x 3 picture", pcx_file(0, 0, 2, 2, 3, {201, 5}),
                     canvas_with({{5, 5, 5}, {5, 5, 5}, {5, 5, 5}}), std::nullopt});
    // A byte of 192 or more is a count in its low six bits followed by a value, so 201 is nine
    // copies of 5; 193 carries 197, a value that cannot stand alone, while 7 and 191 stand for
    // themselves.
    cases.push_back({"a value of 192 or more comes as a run of one", pcx_file(0, 0, 2, 0, 3, {193, 197, 7, 191}),
                     canvas_with({{197, 7, 191}}), std::nullopt});
    // 192 is a count of 0: the next byte, 9, is used up as its value and no pixel is written, so 4
    // and 5 fill the row.
    cases.push_back({"a run of count 0 uses two bytes and puts nothing", pcx_file(0, 0, 1, 0, 2, {192, 9, 4, 5}),
                     canvas_with({{4, 5}}), std::nullopt});
    // 196 gives four 7s: three fill row 0 and one starts row 1, and 194 then adds two 8s.
    cases.push_back({"runs carry over from one row to the next", pcx_file(0, 0, 2, 1, 3, {196, 7, 194, 8}),
                     canvas_with({{7, 7, 7}, {7, 8, 8}}), std::nullopt});
    // With 4 bytes per line and a width of 3, the five 7s fill row 0's three pixels, its padding
    // byte and row 1's first pixel; 2 and 3 follow, and 0 is row 1's padding.
    cases.push_back({"a run carries over the padding into the next row",
                     pcx_file(0, 0, 2, 1, 4, {197, 7, 2, 3, 0}), canvas_with({{7, 7, 7}, {7, 2, 3}}),
                     std::nullopt});
    // The row limit is tested before a byte is fetched, so a run that completes the
    // last row still puts all of its pixels into the rows below.
    cases.push_back({"a run that completes the last row spills over", pcx_file(0, 0, 1, 0, 2, {197, 9}),
                     canvas_with({{9, 9}, {9, 9}}), std::nullopt});
    {
        // The 199 literal 1s fill column 0 of rows 0 to 198; the run 255 (63 twos) starts in row
        // 199, the canvas's last, and the expected canvas holds only that one 2.
        auto expected = std::make_shared<Canvas>();
        for (int y = 0; y < 199; ++y) (*expected)[static_cast<std::size_t>(y * canvas_width)] = 1;
        (*expected)[199 * canvas_width] = 2;
        cases.push_back({"a run in the canvas's last row stops at the canvas's end",
                         pcx_file(0, 0, 0, 199, 1, concat({repeated(199, 1), {255, 2}})), expected, std::nullopt});
    }

    // Rows and their length.
    cases.push_back({"padding past the width is dropped", pcx_file(0, 0, 2, 1, 4, {1, 2, 3, 9, 4, 5, 6, 9}),
                     canvas_with({{1, 2, 3}, {4, 5, 6}}), std::nullopt});
    // A bytes-per-line of 0 is treated as the width, 3 here, so the six bytes split into two rows
    // without padding.
    cases.push_back({"bytes per line 0: rows are the width", pcx_file(0, 0, 2, 1, 0, {1, 2, 3, 4, 5, 6}),
                     canvas_with({{1, 2, 3}, {4, 5, 6}}), std::nullopt});
    // A bytes-per-line of 2 under a width of 4 is ignored too: each row still takes four bytes.
    cases.push_back({"bytes per line below the width: rows are the width",
                     pcx_file(0, 0, 3, 1, 2, {1, 2, 3, 4, 5, 6, 7, 8}), canvas_with({{1, 2, 3, 4}, {5, 6, 7, 8}}),
                     std::nullopt});
    // Width 6 - 5 + 1 = 2 and height 1; the picture is still placed at the canvas's top-left
    // corner.
    cases.push_back({"xmin and ymin only enter the size", pcx_file(5, 7, 6, 7, 2, {1, 2}), canvas_with({{1, 2}}),
                     std::nullopt});
    {
        // Columns 320 on hold 99 and are dropped; every row starts where it should.
        Bytes pixels;
        std::vector<Bytes> rows;
        for (int y = 0; y < 3; ++y) {
            // Each 330-pixel row has 320 pixels of y + 1 and ten of 99, so a row that starts in
            // the wrong place shows up as 99 or as the wrong value.
            for (int x = 0; x < 330; ++x) pixels.push_back(x < 320 ? static_cast<std::uint8_t>(y + 1) : 99);
            rows.push_back(repeated(320, static_cast<std::uint8_t>(y + 1)));
        }
        // encode_pcx builds a whole file with a palette, so these cases also expect
        // converted(colours).
        cases.push_back({"wider than 320: columns beyond 319 are dropped", encode_pcx(330, 3, pixels, colours),
                         canvas_with(rows), converted(colours)});
        Bytes narrow;
        std::vector<Bytes> narrow_rows;
        for (int y = 0; y < 2; ++y) {
            for (int x = 0; x < 321; ++x) narrow.push_back(x < 320 ? static_cast<std::uint8_t>(10 + y) : 99);
            narrow_rows.push_back(repeated(320, static_cast<std::uint8_t>(10 + y)));
        }
        cases.push_back({"wider than 320 and padded", encode_pcx(321, 2, narrow, colours, 322),
                         canvas_with(narrow_rows), converted(colours)});
    }
    {
        Bytes pixels;
        std::vector<Bytes> rows;
        for (int y = 0; y < 250; ++y) {
            // Rows 0 to 199 get 1 + y % 100 so that neighbouring rows differ; rows 200 and on get
            // 250, which must not reach the canvas.
            const auto v = static_cast<std::uint8_t>(y < 200 ? 1 + y % 100 : 250);
            pixels.push_back(v);
            pixels.push_back(static_cast<std::uint8_t>(255 - v));
            if (y < 200) rows.push_back({v, static_cast<std::uint8_t>(255 - v)});
        }
        // The palette after the 50 undecoded rows must still be found.
        cases.push_back({"taller than 200: rows 200 on are not decoded, the palette is read",
                         encode_pcx(2, 250, pixels, colours), canvas_with(rows), converted(colours)});
    }

    // Sizes of 0 or less give an empty picture.
    cases.push_back({"width 0", pcx_file(5, 0, 4, 0, 2, {1, 2}), blank_canvas(), std::nullopt});
    // 65535 - 0 + 1 is 65536, which as a 16-bit size is 0.
    cases.push_back({"width 0 and bytes per line 0", pcx_file(0, 0, 65535, 1, 0, {1, 2}), blank_canvas(), std::nullopt});
    cases.push_back({"negative height", pcx_file(0, 10, 1, 0, 2, {1, 2}), blank_canvas(), std::nullopt});
    // 65534 - 0 + 1 = 65535, which as a signed 16-bit number is -1.
    cases.push_back({"width 65535 is -1 as a signed size", pcx_file(0, 0, 65534, 0, 0, {1, 2}), blank_canvas(),
                     std::nullopt});
    cases.push_back({"height 65535 is -1 as a signed size", pcx_file(0, 0, 1, 65534, 0, {1, 2}), blank_canvas(),
                     std::nullopt});
    // 12 literal zeros and six runs of 63 fives make 390 pixels, fewer than the row's 32767, so
    // only row 0 is written: columns 0 to 11 hold 0 and 12 to 319 hold 5.
    cases.push_back({"width 32767: 320 columns are kept, the data ends in the first row",
                     pcx_file(0, 0, 32766, 1, 0, concat({repeated(12, 0), {255, 5, 255, 5, 255, 5, 255, 5, 255, 5,
                                                                           255, 5}})),
                     canvas_with({concat({repeated(12, 0), repeated(canvas_width - 12, 5)})}),
                     std::nullopt});

    // Files that end early.
    cases.push_back({"pixel data that ends early leaves the rest 0", pcx_file(0, 0, 3, 2, 4, {1, 2, 3, 4, 5, 6}),
                     canvas_with({{1, 2, 3, 4}, {5, 6, 0, 0}}), std::nullopt});
    // 195 asks for three copies of a value that never comes, so only the leading 1 is written.
    cases.push_back({"a run whose value byte is missing", pcx_file(0, 0, 3, 0, 4, {1, 195}),
                     canvas_with({{1, 0, 0, 0}}), std::nullopt});
    // A header alone, and then only its first ten bytes, both leave the canvas cleared and the
    // palette untouched.
    const Bytes header_only = pcx_file(0, 0, 9, 9, 10, {});
    cases.push_back({"a header without pixel data", header_only, blank_canvas(), std::nullopt});
    cases.push_back({"a file shorter than its header", Bytes(header_only.begin(), header_only.begin() + 10), blank_canvas(),
                     std::nullopt});
    cases.push_back({"an empty file", Bytes{}, blank_canvas(), std::nullopt});
    {
        // 128 + 767 bytes are too few for a palette; 128 + 768 are enough, and then
        // the palette is the file's last 768 bytes, whatever they are.
        Bytes data = {42};
        // 42 plus colours[1..767] makes 768 bytes of pixel data and no marker. The 1x1 picture
        // uses only the 42, and at 128 + 768 bytes the last 768 are taken as the palette, so the
        // expected palette is converted(data).
        data.insert(data.end(), colours.begin() + 1, colours.end());
        const Bytes full = pcx_file(0, 0, 0, 0, 1, data);
        // One byte short, which leaves the palette with its sentinel fill.
        const Bytes short_file(full.begin(), full.end() - 1);
        cases.push_back({"a file of 128 + 767 bytes leaves the palette as it was", short_file, canvas_with({{42}}),
                         std::nullopt});
        cases.push_back({"a file of 128 + 768 bytes gives its palette", full, canvas_with({{42}}), converted(data)});
    }
    return cases;
}

// Whatever the file holds, the three ways of loading it agree with each other and
// with the expected canvas and palette, and never touch memory outside them (the
// sanitizer build watches that).
TEST(Pcx, DecodesHandMadeAndHostileFiles) {
    TempDir dir;
    for (const auto& c : decode_cases()) {
        SCOPED_TRACE(c.name);
        const std::string path = dir.file("picture.pcx");
        write_file(path, c.file);
        // A case with no expected palette expects the sentinel fill to survive all three loads.
        const Palette expected_palette = c.palette.value_or(filled_palette());

        const auto canvas_storage = filled_canvas();
    Canvas& canvas = *canvas_storage;
        Palette palette = filled_palette();
        // Only cannot_open is ruled out here; the other two ways must then report this same
        // result.
        const PcxResult result = load_pcx(path, &canvas, &palette);
        EXPECT_NE(result, PcxResult::cannot_open);
        EXPECT_TRUE(canvas == *c.canvas) << "whole file: " << first_differences(canvas, *c.canvas);
        EXPECT_TRUE(palette == expected_palette) << "whole file";

        // The three ways also agree on what they report.
        canvas = *filled_canvas();
        palette = filled_palette();
        EXPECT_EQ(load_pcx(path, &canvas, &palette, no_memory), result);
        EXPECT_TRUE(canvas == *c.canvas) << "byte by byte: " << first_differences(canvas, *c.canvas);
        EXPECT_TRUE(palette == expected_palette) << "byte by byte";

        canvas = *filled_canvas();
        palette = filled_palette();
        EXPECT_EQ(decode_pcx(c.file, &canvas, &palette), result);
        EXPECT_TRUE(canvas == *c.canvas) << "from memory: " << first_differences(canvas, *c.canvas);
        EXPECT_TRUE(palette == expected_palette) << "from memory";

        // Without a canvas or palette the data is decoded and dropped.
        EXPECT_EQ(load_pcx(path, nullptr, nullptr), result);
        EXPECT_EQ(load_pcx(path, nullptr, nullptr, no_memory), result);
        EXPECT_EQ(decode_pcx(c.file, nullptr, nullptr), result);
    }
}

// Shifting right by 2 turns 3 into 0, 4 into 1, 128 into 32, and both 252 and 255 into 63.
TEST(Pcx, PaletteComponentsAreShiftedToSixBits) {
    Bytes colours(768, 0);
    const std::uint8_t eight_bit[] = {0, 3, 4, 255, 128, 252};
    const std::uint8_t six_bit[] = {0, 0, 1, 63, 32, 63};
    std::copy(std::begin(eight_bit), std::end(eight_bit), colours.begin());
    Palette palette = filled_palette();
    // A null canvas with a palette pointer still fills the palette.
    decode_pcx(encode_pcx(1, 1, {0}, colours), nullptr, &palette);
    for (std::size_t i = 0; i < std::size(six_bit); ++i) EXPECT_EQ(palette[i], six_bit[i]) << "component " << i;
}

// What a load reports about a file it could open. The decoding itself is the
// same whatever the result (the tests above).
TEST(Pcx, ReportsWhatIsWrongWithAFile) {
    // A 3x2 picture with every palette component 9; the cases below patch or cut copies of it.
    const Bytes colours(768, 9);
    const Bytes good = encode_pcx(3, 2, {1, 2, 3, 4, 5, 6}, colours);
    auto patched = [&](std::size_t offset, std::uint8_t value) {
        Bytes file = good;
        file[offset] = value;
        return file;
    };
    // without_last(769) removes the marker and the palette; 769 + 2 also removes the last two
    // bytes of pixel data.
    auto without_last = [&](std::size_t bytes) { return Bytes(good.begin(), good.end() - static_cast<long>(bytes)); };
    // The pixel data ends after row 0; what follows is the palette marker and palette.
    Bytes into_palette = concat({pcx_file(0, 0, 2, 1, 3, {1, 2, 3}), {12}, colours});
    struct Case {
        const char* name;
        Bytes file;
        PcxResult result;
    };
    // Besides the faults, the size cases test the screen's limits: 321 wide or 201 tall is
    // too_large, while exactly 320 by 200 is ok. into_palette declares two rows but holds one, and
    // it is expected to report truncated.
    const std::vector<Case> cases = {
        {"a good picture", good, PcxResult::ok},
        {"an empty file", {}, PcxResult::not_pcx},
        {"text", Bytes{'h', 'e', 'l', 'l', 'o'}, PcxResult::not_pcx},
        {"no PCX mark", patched(0, 0), PcxResult::not_pcx},
        {"a header cut short", Bytes(good.begin(), good.begin() + 60), PcxResult::truncated},
        {"not run-length encoded", patched(2, 0), PcxResult::unsupported},
        {"4 bits per pixel", patched(3, 4), PcxResult::unsupported},
        {"three planes", patched(65, 3), PcxResult::unsupported},
        {"width 0", pcx_file(5, 0, 4, 0, 2, {1, 2}, colours), PcxResult::no_size},
        {"negative height", pcx_file(0, 10, 1, 0, 2, {1, 2}, colours), PcxResult::no_size},
        {"pixel data cut short", without_last(769 + 2), PcxResult::truncated},
        {"pixel data running into the palette", into_palette, PcxResult::truncated},
        {"no palette", without_last(769), PcxResult::no_palette},
        {"no palette marker", patched(good.size() - 769, 0), PcxResult::no_palette},
        {"wider than the screen", encode_pcx(321, 1, Bytes(321, 1), colours), PcxResult::too_large},
        {"taller than the screen", encode_pcx(1, 201, Bytes(201, 1), colours), PcxResult::too_large},
        {"exactly the screen", encode_pcx(320, 200, Bytes(64000, 1), colours), PcxResult::ok},
    };
    TempDir dir;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir.file("picture.pcx");
        write_file(path, c.file);
        // Each file is reported the same way from memory, through a whole-file read and byte by
        // byte.
        EXPECT_EQ(decode_pcx(c.file, nullptr, nullptr), c.result);
        EXPECT_EQ(load_pcx(path, nullptr, nullptr), c.result);
        EXPECT_EQ(load_pcx(path, nullptr, nullptr, no_memory), c.result);
    }
}

// A directory opens on this system, but it is no picture: it is treated like a
// file that cannot be opened (and its length is never taken as a buffer size).
TEST(Pcx, MissingFileOrDirectoryClearsTheCanvasAndLeavesThePalette) {
    TempDir dir;
    // A missing path and a directory are each tried with both allocators; every load must report
    // cannot_open, leave the canvas all zeros and keep the palette's sentinel fill.
    for (const auto& path : {dir.file("missing.pcx"), dir.path().string()}) {
        for (const auto allocator : {default_pcx_buffer_allocator, no_memory}) {
            SCOPED_TRACE(path);
            const auto canvas_storage = filled_canvas();
    Canvas& canvas = *canvas_storage;
            Palette palette = filled_palette();
            EXPECT_EQ(load_pcx(path, &canvas, &palette, allocator), PcxResult::cannot_open);
            EXPECT_TRUE(canvas == *blank_canvas());
            EXPECT_TRUE(palette == filled_palette());
        }
    }
}

}  // namespace
}  // namespace corvanta
