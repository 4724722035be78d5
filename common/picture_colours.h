// What the game will not show of a picture as it was drawn: the colour rules both
// programs check on a decoded picture (its canvas and 6-bit palette), whatever
// format it came from.
//
//   0 and 255   transparent: never stored, so pixels in these colours do not show,
//               whatever colour the picture's palette gives them
//   1 to 254    opaque: stored as palette indices; the game draws each index in
//               the colour its own palette holds there, and the file carries only
//               part of the picture's palette (a photo colours 0-47, a tournament
//               colours 128-167)
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "common/canvas.h"
#include "common/pcx.h"
#include "common/picture.h"
#include "common/sprite.h"

namespace corvanta {

// A picture's width and height as its file gives them.
struct PictureSize {
    int width = 0;
    int height = 0;
};

// The same from the first bytes load_picture read of the file, without reading it
// again.
std::optional<PictureSize> picture_size(const PictureLoad& load);
// Where a check that may need a picture's size gets it.
using PictureSizeReader = std::function<std::optional<PictureSize>()>;

// The part of `area` that a picture of `size`, standing at (0, 0), covers.
CanvasArea covered_area(const CanvasArea& area, PictureSize size);

// The pixels a cut sprite's stream holds, in canvas coordinates: its box and the
// column right of it and the row below it, which the stream also carries (they
// only hold opaque pixels where the search area stops short of the canvas's
// edge). Empty (width 0) for a sprite without pixels. (x0, y0) is the search
// area's origin.
CanvasArea stored_area(const Sprite& sprite, int x0, int y0);

// The pixels of `area` whose colour lies in first..last: how many, and the first
// in reading order (row by row, left to right).
struct FoundPixels {
    int count = 0;
    int x = 0;  // the first pixel, in canvas coordinates
    int y = 0;
    std::uint8_t colour = 0;
};
FoundPixels count_pixels(const Canvas& canvas, const CanvasArea& area, int first, int last);

// How many pixels of each colour an area holds, and where the first of each lies
// in reading order (row by row, left to right).
class ColourCensus {
public:
    ColourCensus(const Canvas& canvas, const CanvasArea& area);

    using Found = FoundPixels;
    // The pixels whose colour lies in first..last, together.
    Found in_range(int first, int last) const;
    Found colour(int colour) const { return in_range(colour, colour); }
    // The opaque pixels (1 to 254) outside first..last.
    Found opaque_outside(int first, int last) const;

private:
    std::array<int, 256> count_{};
    std::array<int, 256> first_{};  // y * canvas_width + x of the first pixel
};

// Whether colour `colour` of `palette` is black.
inline bool is_black(const Palette& palette, int colour) {
    const auto at = static_cast<std::size_t>(colour) * 3;
    return palette[at] == 0 && palette[at + 1] == 0 && palette[at + 2] == 0;
}

// "'face.pcx'" or "'face.pcx' (140 x 80)".
std::string picture_with_size(std::string_view name, const std::optional<PictureSize>& size);

// "(the first at (x, y))", "(at (x, y))" for a single pixel; with its colour:
// "(the first at (x, y), colour c)".
std::string first_pixel(const FoundPixels& found, bool with_colour = false);

// The warning for a picture whose colour 0 is not black while `found` pixels of
// the area that is cut use it (empty when it is black or none does). `whose`
// names the picture for the reader ("photo 3's picture 'face.pcx'").
std::string colour_zero_problem(const Palette& palette, const FoundPixels& found, std::string_view whose);

// Whether a load leaves a picture worth checking for its colours: it was read,
// nothing about it was already said that explains what the game shows, and its
// colours are its own (a true-colour picture is reduced to the colours the file
// stores).
inline bool picture_was_read(const PictureLoad& load) {
    return !load.true_colour && load.png == PngResult::ok &&
           (load.pcx == PcxResult::ok || load.pcx == PcxResult::too_large);
}

}  // namespace corvanta
