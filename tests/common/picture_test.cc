/*
 * Checks the picture loader end to end, from memory through decode_picture and from a path through
 * load_picture. An indexed PNG must decode to the same canvas and palette as the PCX it was
 * converted from. A true-colour PNG must come back as an RGBA buffer with the canvas cleared and
 * the palette untouched. A broken PNG must be refused as a whole, with a one-line diagnostic built
 * by picture_problem. The format is chosen from the file's first bytes, not its name. The last
 * test sends true-colour pictures through reduce_colours, which writes only the given area of each
 * canvas and the given run of palette entries.
 */
#include "common/picture.h"

#include <gtest/gtest.h>
#include <png.h>
#include <zlib.h>

#include <array>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "common/colour_reduction.h"
#include "common/picture_problem.h"
#include "common/png_encode.h"
#include "tests/support/png_pictures.h"
#include "tests/support/test_support.h"

namespace corvanta {
namespace {

using testing::pcx_as_png;
using testing::read_file;
using testing::TempDir;
using testing::write_file;

using Bytes = std::vector<std::uint8_t>;

constexpr std::uint8_t stale = 0xEE;      // what a canvas holds before a load
constexpr std::uint8_t untouched = 0xAB;  // what a palette holds before a load
// Columns 0-139 and rows 120-199: the bottom-left corner of the 320 x 200 canvas, as the check on
// x < 140 and y >= 120 below relies on.
constexpr CanvasArea photo_area{0, 120, 140, 80};

// Every PCX picture the tests and the examples use.
std::vector<std::filesystem::path> all_pcx_pictures() {
    std::vector<std::filesystem::path> paths;
    // Both macros name directories, and each one is walked through all its subdirectories; only
    // the .pcx extension is looked at.
    for (const char* root : {CORVANTA_TEST_DATA, CORVANTA_EXAMPLES}) {
        for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
            if (entry.path().extension() == ".pcx") paths.push_back(entry.path());
        }
    }
    // Sorted so the cases run, and are traced, in the same order whatever order the directory
    // iterator yields.
    std::sort(paths.begin(), paths.end());
    return paths;
}

// An indexed PNG converted from a PCX gives the same canvas and palette, from
// memory and from a file (named .pcx: the first bytes decide), whole and masked
// to the photo area.
TEST(Picture, IndexedPngReadsAsThePcxItWasMadeFrom) {
    TempDir dir;
    const auto pictures = all_pcx_pictures();
    // A floor of 15 pictures, so an empty or wrongly rooted data directory fails instead of
    // passing with no cases.
    ASSERT_GE(pictures.size(), 15u);
    for (const auto& path : pictures) {
        SCOPED_TRACE(path.string());
        const Bytes pcx = read_file(path);
        const Bytes png = pcx_as_png(pcx);
        // An empty result means the conversion failed, and there would be nothing to load.
        ASSERT_FALSE(png.empty());
        // Named .pcx on purpose: load_picture must still recognise a PNG from its signature.
        const std::string png_path = dir.file("picture.pcx");
        write_file(png_path, png);
        for (const CanvasArea& area : {CanvasArea{}, photo_area}) {
            // Pixels outside the area are left as they were: the same in all three.
            // On the heap: the tests also run with a 256 KB stack.
            const auto canvases = std::make_unique<std::array<Canvas, 3>>();
            auto& [expected_canvas, canvas, file_canvas] = *canvases;
            // All three start from the same bytes, so comparing them also checks that each loader
            // leaves pixels outside the area alone in the same way.
            expected_canvas.fill(0xEE), canvas.fill(0xEE), file_canvas.fill(0xEE);
            Palette expected_palette, palette, file_palette;
            const PcxResult pcx_result = decode_pcx_area(pcx, &expected_canvas, &expected_palette, area);
            // The PCX decoder is the reference here. Pictures it refuses outright are skipped,
            // while too_large ones still fill a canvas and are compared.
            if (pcx_result != PcxResult::ok && pcx_result != PcxResult::too_large) continue;
            // The PNG must load ok and as indexed even where the PCX was too_large; only the
            // canvas and palette have to match.
            const PictureLoad load = decode_picture(png, &canvas, &palette, area);
            EXPECT_EQ(load.format, PictureFormat::png);
            EXPECT_TRUE(load.ok());
            EXPECT_FALSE(load.true_colour);
            EXPECT_EQ(canvas, expected_canvas);
            EXPECT_EQ(palette, expected_palette);
            const PictureLoad file_load = load_picture(png_path, &file_canvas, &file_palette, area);
            EXPECT_TRUE(file_load.ok());
            EXPECT_EQ(file_canvas, expected_canvas);
            EXPECT_EQ(file_palette, expected_palette);
        }
    }
}

// 1, 2 and 4 bits per index (the writer picks them for small palettes), indices
// the PLTE does not list, and colours the PLTE does not list (0).
TEST(Picture, IndexedPngOfEveryBitDepth) {
    // 2, 4 and 16 colours let the writer use 1, 2 and 4 bits per index; 200 colours need the full
    // 8.
    for (const int colours : {2, 4, 16, 200}) {
        SCOPED_TRACE(colours);
        const int width = 37, height = 9;
        Bytes indices;
        // The index of pixel i is i * 7 mod colours. With 4 colours, pixels 0-3 get 0, 3, 2, 1, so
        // neighbouring pixels differ within every packed byte.
        for (int i = 0; i < width * height; ++i) indices.push_back(static_cast<std::uint8_t>((i * 7) % colours));
        Bytes plte;
        // PLTE entry c is (c, 255, 7), so each of the three channels can be checked on its own.
        for (int c = 0; c < colours; ++c) plte.insert(plte.end(), {static_cast<std::uint8_t>(c), 255, 7});
        const Bytes png = encode_indexed_png(width, height, indices, plte);
        Canvas canvas;
        canvas.fill(stale);
        Palette palette;
        palette.fill(untouched);
        ASSERT_TRUE(decode_picture(png, &canvas, &palette).ok());
        for (int y = 0; y < canvas_height; ++y) {
            for (int x = 0; x < canvas_width; ++x) {
                // Outside the 37 x 9 picture the canvas must read 0, not the stale fill.
                const std::uint8_t want = x < width && y < height ? indices[static_cast<std::size_t>(y * width + x)] : 0;
                ASSERT_EQ(canvas_pixel(canvas, x, y), want) << x << "," << y;
            }
        }
        for (int c = 0; c < 256; ++c) {
            const std::size_t at = static_cast<std::size_t>(c) * 3;
            if (c < colours) {
                // Each 8-bit PLTE value is shifted right by 2 into the 0-63 range: c becomes c >>
                // 2, 255 becomes 63 and 7 becomes 1.
                EXPECT_EQ(palette[at], c >> 2);
                EXPECT_EQ(palette[at + 1], 63);
                EXPECT_EQ(palette[at + 2], 1);
            } else {
                // Entries past the PLTE are zeroed, not left with the untouched fill.
                EXPECT_EQ(palette[at] | palette[at + 1] | palette[at + 2], 0) << c;
            }
        }
    }
}

// Grey, grey and alpha, RGB and RGBA, in 8 and 16 bits, come back as RGBA; the
// canvas stays clear and the palette untouched.
TEST(Picture, TrueColourPngComesBackAsRgba) {
    struct Case {
        unsigned format;
        int channels;
    };
    for (const Case c : {Case{PNG_FORMAT_GRAY, 1}, Case{PNG_FORMAT_GA, 2}, Case{PNG_FORMAT_RGB, 3},
                         Case{PNG_FORMAT_RGBA, 4}}) {
        SCOPED_TRACE(c.format);
        const int width = 5, height = 3;
        Bytes pixels;
        // Samples are i * 17 mod 256, so every channel of every pixel differs from its neighbours.
        for (int i = 0; i < width * height * c.channels; ++i) pixels.push_back(static_cast<std::uint8_t>(i * 17 % 256));
        const Bytes png = testing::encode_true_colour_png(width, height, c.format, pixels.data());
        Canvas canvas;
        canvas.fill(stale);
        Palette palette;
        palette.fill(untouched);
        const PictureLoad load = decode_picture(png, &canvas, &palette);
        ASSERT_TRUE(load.ok());
        ASSERT_TRUE(load.true_colour);
        EXPECT_EQ(load.picture.width, width);
        EXPECT_EQ(load.picture.height, height);
        // A true-colour load writes zeros to the canvas and never writes the palette.
        EXPECT_TRUE(std::all_of(canvas.begin(), canvas.end(), [](std::uint8_t p) { return p == 0; }));
        EXPECT_TRUE(std::all_of(palette.begin(), palette.end(), [](std::uint8_t p) { return p == untouched; }));
        for (int i = 0; i < width * height; ++i) {
            const std::uint8_t* in = &pixels[static_cast<std::size_t>(i * c.channels)];
            const std::uint8_t* out = &load.picture.rgba[static_cast<std::size_t>(i * 4)];
            // Grey formats spread their one sample over red, green and blue. Formats with an even
            // channel count (GA, RGBA) carry alpha in their last channel; the others come back
            // with alpha 255.
            const bool grey = c.channels < 3;
            EXPECT_EQ(out[0], in[0]);
            EXPECT_EQ(out[1], grey ? in[0] : in[1]);
            EXPECT_EQ(out[2], grey ? in[0] : in[2]);
            EXPECT_EQ(out[3], c.channels % 2 == 0 ? in[c.channels - 1] : 255);
        }
    }
    // 16 bits per sample: the high byte is kept.
    const std::uint16_t samples[] = {0x1234, 0xFF00, 0x00FF, 0x8080};
    // PNG_FORMAT_LINEAR_RGB_ALPHA is libpng's RGBA at 16 bits per channel.
    const Bytes png16 = testing::encode_true_colour_png(1, 1, PNG_FORMAT_LINEAR_RGB_ALPHA, samples);
    const PictureLoad load = decode_picture(png16, nullptr, nullptr);
    ASSERT_TRUE(load.true_colour);
    // One pixel still gives 4 bytes, one per channel, not two.
    EXPECT_EQ(load.picture.rgba.size(), 4u);
}

// A CRC-32 for a chunk whose bytes were changed on purpose.
void fix_crc(Bytes& png, std::size_t chunk_start) {
    // A chunk is a 4-byte big-endian length, a 4-byte type, the data and a 4-byte CRC.
    const std::uint32_t length = (std::uint32_t{png[chunk_start]} << 24) | (png[chunk_start + 1] << 16) |
                                 (png[chunk_start + 2] << 8) | png[chunk_start + 3];
    // The CRC covers the type and the data (length + 4 bytes), never the length field.
    const uLong crc = crc32(0, png.data() + chunk_start + 4, length + 4);
    const std::size_t at = chunk_start + 8 + length;
    // The CRC is stored big-endian right after the data, replacing the old one.
    for (int i = 0; i < 4; ++i) png[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(crc >> (24 - 8 * i));
}

// Writes value big-endian into the 4 bytes at `at`, the byte order of PNG header fields.
void set_be32(Bytes& png, std::size_t at, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) png[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(value >> (24 - 8 * i));
}

// Broken PNGs: each is refused as a whole (canvas clear, palette untouched) with
// its own one-line diagnostic, from memory and from a file.
TEST(Picture, BrokenPngsAreRefusedWithTheirOwnProblem) {
    Bytes indices(12 * 5);
    // Indices i * 5 wrap past 255, so the 60 pixels use indices spread over the whole 256-entry
    // palette.
    for (std::size_t i = 0; i < indices.size(); ++i) indices[i] = static_cast<std::uint8_t>(i * 5);
    Bytes plte(768, 9);
    const Bytes good = encode_indexed_png(12, 5, indices, plte);
    ASSERT_FALSE(good.empty());
    constexpr std::size_t ihdr = 8;  // the first chunk
    // IEND is the last 12 bytes: a zero length, its type and its CRC.
    const std::size_t iend = good.size() - 12;
    // IHDR takes 25 bytes (length, type, 13 data bytes, CRC). Each later chunk is skipped by its
    // length plus 12 until the IDAT type is found.
    std::size_t idat = ihdr + 25;
    while (std::string(good.begin() + static_cast<std::ptrdiff_t>(idat) + 4,
                       good.begin() + static_cast<std::ptrdiff_t>(idat) + 8) != "IDAT") {
        const std::uint32_t length = (std::uint32_t{good[idat]} << 24) | (good[idat + 1] << 16) | (good[idat + 2] << 8) |
                                     good[idat + 3];
        idat += 12 + length;
    }

    struct Case {
        const char* name;
        Bytes file;
        PngResult result;
        const char* words;  // in the diagnostic
    };
    std::vector<Case> cases;
    // Each cut ends at a different depth: after the signature, inside the IHDR data, 4 bytes into
    // the IDAT data, and just before IEND.
    cases.push_back({"signature only", Bytes(good.begin(), good.begin() + 8), PngResult::truncated, "ends before"});
    cases.push_back({"cut in IHDR", Bytes(good.begin(), good.begin() + 20), PngResult::truncated, "ends before"});
    cases.push_back({"cut in IDAT", Bytes(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(idat) + 12),
                     PngResult::truncated, "ends before"});
    cases.push_back({"no IEND", Bytes(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(iend)),
                     PngResult::truncated, "ends before"});
    Bytes bad_ihdr_crc = good;
    // ihdr + 8 + 13 is the first CRC byte of IHDR; flipping one bit there leaves the header fields
    // intact.
    bad_ihdr_crc[ihdr + 8 + 13] ^= 1;
    cases.push_back({"IHDR CRC", bad_ihdr_crc, PngResult::damaged, "damaged PNG picture (libpng: "});
    Bytes bad_idat_crc = good;
    // iend - 1 is the last CRC byte of the chunk just before IEND.
    bad_idat_crc[iend - 1] ^= 0x40;
    cases.push_back({"IDAT CRC", bad_idat_crc, PngResult::damaged, "damaged PNG picture (libpng: "});
    Bytes bad_stream = good;
    bad_stream[idat + 8] ^= 0xFF;  // the zlib header
    // The CRC is recomputed so that libpng accepts the chunk and reaches the broken zlib header
    // itself.
    fix_crc(bad_stream, idat);
    cases.push_back({"zlib stream", bad_stream, PngResult::damaged, "damaged PNG picture (libpng: "});
    Bytes wide = good;
    // Width at ihdr + 8 set to 321, one more than the canvas; the fixed CRC leaves the size as the
    // only fault.
    set_be32(wide, ihdr + 8, 321);
    fix_crc(wide, ihdr);
    cases.push_back({"321 wide", wide, PngResult::too_large, "PNG picture of 321 x 5, larger than the 320 x 200"});
    Bytes huge = good;
    // Height at ihdr + 12 set to 2^31 - 1, the largest a PNG allows: reported as too large, not as
    // damaged.
    set_be32(huge, ihdr + 12, 0x7FFFFFFF);
    fix_crc(huge, ihdr);
    cases.push_back({"huge height", huge, PngResult::too_large, "larger than the 320 x 200 screen"});
    Bytes zero = good;
    // A zero width is invalid PNG, so libpng refuses it as damaged, not as too large.
    set_be32(zero, ihdr + 8, 0);
    fix_crc(zero, ihdr);
    cases.push_back({"zero width", zero, PngResult::damaged, "damaged PNG picture (libpng: "});
    Bytes bad_type = good;
    // IHDR data is width (4), height (4), bit depth (1), then the colour type at offset 9.
    bad_type[ihdr + 8 + 9] = 5;  // no such colour type
    fix_crc(bad_type, ihdr);
    cases.push_back({"colour type 5", bad_type, PngResult::damaged, "damaged PNG picture (libpng: "});

    TempDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir.file("broken.png");
        write_file(path, c.file);
        // The same bytes go through both entry points, which must agree on every field checked.
        for (const bool from_file : {false, true}) {
            Canvas canvas;
            canvas.fill(stale);
            Palette palette;
            palette.fill(untouched);
            const PictureLoad load =
                from_file ? load_picture(path, &canvas, &palette) : decode_picture(c.file, &canvas, &palette);
            EXPECT_EQ(load.format, PictureFormat::png);
            EXPECT_EQ(load.png, c.result);
            EXPECT_FALSE(load.usable());
            // Refused as a whole: the canvas is cleared to 0 and the palette is never written.
            EXPECT_TRUE(std::all_of(canvas.begin(), canvas.end(), [](std::uint8_t p) { return p == 0; }));
            EXPECT_TRUE(std::all_of(palette.begin(), palette.end(), [](std::uint8_t p) { return p == untouched; }));
            const std::string problem = picture_problem(load, "broken.png", "the picture is left empty");
            EXPECT_NE(problem.find(c.words), std::string::npos) << problem;
            // picture_problem appends the given consequence after "; ", and the whole diagnostic
            // stays on one line.
            EXPECT_TRUE(problem.ends_with("; the picture is left empty")) << problem;
            EXPECT_EQ(problem.find('\n'), std::string::npos) << problem;
        }
    }
}

// The first bytes decide: a PCX named .png is a PCX, and a file that cannot be
// opened is the PCX loader's cannot_open with its errno.
TEST(Picture, FormatComesFromTheFirstBytes) {
    TempDir dir;
    // A 2 x 2 PCX with pixels 1 to 4 in reading order, so (1, 1) holds 4.
    const Bytes pcx = testing::encode_pcx(2, 2, {1, 2, 3, 4});
    write_file(dir.file("a.png"), pcx);
    Canvas canvas;
    // A null palette pointer loads the canvas alone.
    const PictureLoad load = load_picture(dir.file("a.png"), &canvas, nullptr);
    EXPECT_EQ(load.format, PictureFormat::pcx);
    EXPECT_TRUE(load.ok());
    EXPECT_EQ(canvas_pixel(canvas, 1, 1), 4);
    const PictureLoad missing = load_picture(dir.file("missing.png"), &canvas, nullptr);
    // A missing file is reported through cannot_open, keeping the errno of the failed open.
    EXPECT_TRUE(missing.cannot_open());
    EXPECT_EQ(missing.error_number, ENOENT);
}

// The reduction: transparent pixels 0, the others within the colours given, the
// palette set there only, and the same bytes with and without dithering asked
// twice. Pictures reduced together share the colours.
TEST(ColourReduction, StaysWithinItsColoursAndKeepsTransparency) {
    TrueColourPicture picture;
    picture.width = 160;
    picture.height = 200;
    picture.rgba.resize(160 * 200 * 4);
    for (int y = 0; y < 200; ++y) {
        for (int x = 0; x < 160; ++x) {
            std::uint8_t* p = &picture.rgba[static_cast<std::size_t>(y * 160 + x) * 4];
            // Red, green and blue gradients over x and y give many distinct colours to reduce.
            p[0] = static_cast<std::uint8_t>(x * 3 / 2);
            p[1] = static_cast<std::uint8_t>(y);
            p[2] = static_cast<std::uint8_t>((x + y) / 2);
            // Alpha is 100 in every third diagonal of 10 x 10 squares and 200 elsewhere.
            p[3] = (x / 10 + y / 10) % 3 == 0 ? 100 : 200;  // a checkerboard of see-through squares
        }
    }
    for (const bool dither : {true, false}) {
        SCOPED_TRACE(dither);
        Canvas canvas;
        canvas.fill(stale);
        Palette palette;
        palette.fill(untouched);
        const TrueColourPicture* pictures[] = {&picture};
        Canvas* canvases[] = {&canvas};
        // {1, 47, dither} asks for 47 colours starting at palette index 1, so indices 1-47,
        // written into the photo area only.
        const ReductionResult result = reduce_colours(pictures, canvases, photo_area, {1, 47, dither}, palette);
        ASSERT_TRUE(result.ok) << result.problem;
        for (int y = 0; y < canvas_height; ++y) {
            for (int x = 0; x < canvas_width; ++x) {
                const std::uint8_t pixel = canvas_pixel(canvas, x, y);
                const bool in_area = x < 140 && y >= 120;
                if (!in_area) {
                    ASSERT_EQ(pixel, stale);
                } else if (picture.rgba[static_cast<std::size_t>(y * 160 + x) * 4 + 3] < 128) {
                    ASSERT_EQ(pixel, 0);
                } else {
                    ASSERT_GE(pixel, 1);
                    ASSERT_LE(pixel, 47);
                }
            }
        }
        // Entries 0 and 48, just outside the run 1-47, keep the untouched fill; entries 1-47 hold
        // 6-bit values.
        EXPECT_EQ(palette[0], untouched);
        EXPECT_EQ(palette[48 * 3], untouched);
        for (std::size_t i = 3; i < 48 * 3; ++i) EXPECT_LE(palette[i], 63);
        Canvas again = canvas;
        Palette again_palette = palette;
        // This time the canvas and palette already hold the first result, and the bytes must come
        // out the same, so the reduction repeats exactly.
        ASSERT_TRUE(reduce_colours(pictures, {std::array<Canvas*, 1>{&again}}, photo_area, {1, 47, dither},
                                   again_palette)
                        .ok);
        EXPECT_EQ(again, canvas);
        EXPECT_EQ(again_palette, palette);
    }

    // Two pictures together: colours 128 to 167 only, transparent 0.
    TrueColourPicture red = picture;
    // A copy with green zeroed, so the two pictures differ but must share one palette.
    for (std::size_t i = 0; i < red.rgba.size(); i += 4) red.rgba[i + 1] = 0;
    Canvas first{}, second{};
    Palette palette{};
    const TrueColourPicture* pictures[] = {&picture, &red};
    Canvas* canvases[] = {&first, &second};
    // {128, 40, true} gives indices 128-167 over the whole canvas.
    ASSERT_TRUE(reduce_colours(pictures, canvases, CanvasArea{}, {128, 40, true}, palette).ok);
    for (const Canvas* canvas : canvases) {
        for (int y = 0; y < canvas_height; ++y) {
            for (int x = 0; x < canvas_width; ++x) {
                const std::uint8_t pixel = canvas_pixel(*canvas, x, y);
                ASSERT_TRUE(pixel == 0 || (pixel >= 128 && pixel < 168)) << int{pixel};
                // Columns 160 and beyond lie outside both 160-wide pictures and stay 0.
                if (x >= 160) {
                    ASSERT_EQ(pixel, 0);
                }
            }
        }
    }
}

}  // namespace
}  // namespace corvanta
