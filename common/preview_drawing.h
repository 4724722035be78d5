// Previews of what the game shows: a picture drawn in the colours an output file
// stores for it, beside the source picture it was made from.
//
// A preview is one RGB PNG of two panels of 320 x 200 side by side, each with a
// margin around it:
//   left   the picture the file stores, on the screen, every pixel in the colour the file
//          stores for its index; 0 and 255 are transparent (the panel's
//          background shows), and a pixel in a colour the file does not store is
//          hatched (magenta and black stripes): the game shows it in a colour of
//          its own;
//   right  the source picture in its own colours (a true-colour picture over the
//          panel's background), with the cut area outlined just outside it.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "common/canvas.h"
#include "common/pcx.h"
#include "common/picture.h"

namespace corvanta {

// The colours a file stores: colours `first` to `last` of `palette` (6-bit
// components).
struct StoredColours {
    int first = 0;
    int last = 0;
    Palette palette{};
};

using Rgb = std::array<std::uint8_t, 3>;

inline constexpr Rgb preview_background{96, 96, 104};
inline constexpr Rgb hatch_light{255, 0, 255};
inline constexpr Rgb hatch_dark{0, 0, 0};

// The colour pixel `index` at (x, y) is shown in: nothing for 0 and 255, the
// stored colour (8 bits, as component_to_rgb8 scales it) for a stored one, a
// hatch colour (by the diagonal through x, y) for any other.
std::optional<Rgb> shown_colour(const StoredColours& stored, std::uint8_t index, int x, int y);

// A source picture as 320 x 200 RGB pixels.
struct SourcePicture {
    std::vector<std::uint8_t> rgb = std::vector<std::uint8_t>(canvas_bytes * 3);
};
// An indexed picture: the canvas in its palette.
SourcePicture source_picture(const Canvas& canvas, const Palette& palette);
// A true-colour picture over the panel's background (alpha blended), cut to the
// screen.
SourcePicture source_picture(const TrueColourPicture& picture);

// Preview geometry: panel `panel` (0 left, 1 right) starts at
// (preview_panel_left(panel), preview_margin).
inline constexpr int preview_margin = 2;
inline constexpr int preview_width = 4 * preview_margin + 2 * canvas_width;
inline constexpr int preview_height = 2 * preview_margin + canvas_height;
constexpr int preview_panel_left(int panel) { return preview_margin + panel * (canvas_width + 2 * preview_margin); }

// Draws a sprite stream (common/sprite.h) of a width x height box, with the
// column and row beyond it that a stream may carry, into `canvas` with the box's
// top left corner at (x, y), as far as the canvas goes; pixel 0 draws nothing.
void draw_sprite(const std::vector<std::uint8_t>& stream, int x, int y, int width, int height, Canvas& canvas);

// The preview as an RGB PNG; empty when libpng fails. `shown` holds the screen's
// indices; `outline` is the cut area.
std::vector<std::uint8_t> preview_png(const Canvas& shown, const StoredColours& stored, const SourcePicture& source,
                                      const CanvasArea& outline);

}  // namespace corvanta
