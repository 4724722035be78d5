// Writer for the PCX pictures the loader (pcx.h) reads: 8 bits per pixel, one
// plane, run-length encoded, with a 256-colour palette behind the pixel data.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "common/canvas.h"

namespace corvanta {

// A picture of `width` x `height` pixels (row-major palette indices) with a palette
// of 8-bit components (768 bytes; missing bytes are written as 0). Rows are padded
// with zeros to `bytes_per_line` (0: the width). Runs never cross a row.
std::vector<std::uint8_t> encode_pcx(int width, int height, std::span<const std::uint8_t> pixels,
                                     std::span<const std::uint8_t> palette = {}, int bytes_per_line = 0);

// The 8-bit components a picture file stores so that its palette loads back as
// `palette` (6-bit components): 4 times each value. Components above 63 cannot
// come back from a picture; they are written as 252, which loads as 63.
Palette written_palette(const Palette& palette);

// The whole canvas as a 320 x 200 picture whose palette loads back as `palette`
// (see written_palette).
std::vector<std::uint8_t> encode_canvas_pcx(const Canvas& canvas, const Palette& palette);

}  // namespace corvanta
