// PNG files written to memory with libpng.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "common/canvas.h"

namespace corvanta {

// An 8-bit indexed PNG: `indices` holds width x height palette indices, row by row;
// `rgb_palette` holds the colours (red, green, blue, 8 bits each), at most 256.
// Every index is stored as it is. Returns an empty vector when libpng fails.
std::vector<std::uint8_t> encode_indexed_png(int width, int height, std::span<const std::uint8_t> indices,
                                             std::span<const std::uint8_t> rgb_palette);

// The whole canvas as a 320 x 200 indexed PNG whose palette loads back as
// `palette` (6-bit components; see written_palette in pcx_writer.h): the PNG
// twin of encode_canvas_pcx. Returns an empty vector when libpng fails.
std::vector<std::uint8_t> encode_canvas_png(const Canvas& canvas, const Palette& palette);

// How hard libpng compresses: `fast` writes larger files in about half the time
// (for pictures looked at once, such as previews).
enum class PngCompression { compact, fast };

// An 8-bit RGB PNG: `rgb` holds width x height pixels of red, green, blue, row by row.
// Returns an empty vector when libpng fails.
std::vector<std::uint8_t> encode_rgb_png(int width, int height, std::span<const std::uint8_t> rgb,
                                         PngCompression compression = PngCompression::compact);

// An 8-bit RGBA PNG: `rgba` holds width x height pixels of red, green, blue and
// alpha, row by row. Returns an empty vector when libpng fails.
std::vector<std::uint8_t> encode_rgba_png(int width, int height, std::span<const std::uint8_t> rgba);

// A PNG of any of libpng's simplified formats (a PNG_FORMAT_* value: grey, grey
// and alpha, RGB or RGBA, 8 or 16 bits per component); `pixels` holds width x
// height pixels in that format, row by row. Returns an empty vector when libpng
// fails.
std::vector<std::uint8_t> encode_png_of_format(int width, int height, unsigned format, const void* pixels);

}  // namespace corvanta
