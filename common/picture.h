// Every picture a script names is loaded here: a PNG when the file begins with the
// PNG signature, else a PCX (the file name's extension plays no part).
//
// A PCX is decoded by load_pcx_area (common/pcx.h). A PNG is read with libpng:
//   - an indexed PNG (palette colour type, 1, 2, 4 or 8 bits) fills the canvas
//     with its pixel indices as they stand, at (0, 0) like a PCX, and the palette
//     with its PLTE colours in 6 bits (each 8-bit component divided by 4); colours
//     the PLTE does not list are 0;
//   - any other PNG (grey, grey and alpha, RGB, RGBA; 8 or 16 bits) has colours
//     of its own: they come back as RGBA pixels (8 bits each) for the caller to
//     reduce to the colours its output stores (common/colour_reduction.h); the
//     canvas stays clear and the palette untouched.
// A PNG that is larger than the 320 x 200 screen, damaged (a bad CRC of a
// critical chunk, a broken stream) or cut short is not used at all: the canvas
// stays clear and the palette untouched, as for a picture that cannot be opened.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "common/canvas.h"
#include "common/pcx.h"

namespace corvanta {

enum class PictureFormat : std::uint8_t { pcx, png };

// What was wrong with a PNG; ok for a PCX.
enum class PngResult : std::uint8_t {
    ok,
    too_large,      // wider than 320 or taller than 200: not decoded
    truncated,      // the file ends before the picture is complete
    damaged,        // libpng refused it (bad CRC, broken chunk or stream); see `detail`
    out_of_memory,  // no memory for the pixels
};

// A true-colour picture: width x height pixels of red, green, blue and alpha.
struct TrueColourPicture {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;
};

struct PictureLoad {
    PictureFormat format = PictureFormat::pcx;
    // The PCX loader's result; cannot_open for a file of either format that
    // cannot be opened.
    PcxResult pcx = PcxResult::ok;
    PngResult png = PngResult::ok;
    int error_number = 0;   // errno of a failed open
    int width = 0;          // a PNG's size from its header (also when too large)
    int height = 0;
    std::string detail;     // libpng's own words for a damaged PNG
    // A PNG with colours of its own: its pixels, for the caller to reduce.
    bool true_colour = false;
    TrueColourPicture picture;
    // The file's first bytes, read to tell its format (fewer when it is shorter):
    // its header, for a later look at the size it gives (picture_size).
    std::array<std::uint8_t, 24> head{};
    std::size_t head_bytes = 0;

    bool ok() const { return pcx == PcxResult::ok && png == PngResult::ok; }
    bool cannot_open() const { return pcx == PcxResult::cannot_open; }
    // The picture was read (perhaps with a PCX's flaws): the canvas holds it.
    bool usable() const { return !cannot_open() && png == PngResult::ok; }
};

// Loads the picture at `path` into `area` of the canvas (when given), as
// load_pcx_area does for a PCX: the pixels outside `area` are not touched. See
// the top of this file.
PictureLoad load_picture(const std::string& path, Canvas* canvas, Palette* palette,
                         const CanvasArea& area = CanvasArea{});

// The same on bytes already in memory (fuzzing, tests).
PictureLoad decode_picture(std::span<const std::uint8_t> file, Canvas* canvas, Palette* palette,
                           const CanvasArea& area = CanvasArea{});

// Whether `file` begins with the PNG signature.
bool is_png(std::span<const std::uint8_t> file);

}  // namespace corvanta
