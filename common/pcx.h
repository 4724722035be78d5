// Loader for 256-colour, 8-bit, single-plane, run-length encoded PCX pictures.
//
// The picture is placed at the canvas's top-left corner whatever its xmin and ymin;
// columns beyond 319 and rows beyond 199 are dropped, and what the picture does not
// cover stays 0. Every encoded row is bytes-per-line long when that is at least the
// width (the padding is dropped); runs carry over from one row to the next. Pixel
// data that ends early leaves the rest 0. The palette (the file's last 768 bytes)
// is converted to 6-bit components.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "common/canvas.h"

namespace corvanta {

// What a load found. Whatever the result, the file is decoded exactly as far as it
// goes, as the game's own loader would; the result only says what a user should
// hear about it. When several apply, the first in this list is given.
enum class PcxResult {
    ok,
    cannot_open,  // missing, unreadable or a directory (errno says why)
    not_pcx,      // empty, or its first byte is not the PCX mark
    unsupported,  // a PCX picture, but not 8 bits in one plane, run-length encoded
    no_size,      // the header's corners give a width or height of 0 or less
    truncated,    // the header or the pixel data ends before the picture is complete
    no_palette,   // no 256-colour palette at the end (no marker byte before it)
    too_large,    // wider than 320 or taller than 200: only the top-left part is used
};

// Allocates the whole-file buffer; returns null when no memory can be had, in which
// case the loader reads the file byte by byte instead (same result).
using PcxBufferAllocator = std::unique_ptr<std::uint8_t[]> (*)(std::size_t size);
std::unique_ptr<std::uint8_t[]> default_pcx_buffer_allocator(std::size_t size);

// Clears `canvas` (when given), then decodes the picture at `path` into it and its
// palette into `palette` (when given). Returns cannot_open when the file cannot be
// opened; the canvas is then clear and the palette untouched. A file shorter than
// header plus palette leaves the palette untouched too.
PcxResult load_pcx(const std::string& path, Canvas* canvas, Palette* palette,
                   PcxBufferAllocator allocate = default_pcx_buffer_allocator);

// A rectangle of the canvas: columns left .. left + width - 1 of rows
// top .. top + height - 1.
struct CanvasArea {
    int left = 0;
    int top = 0;
    int width = canvas_width;
    int height = canvas_height;
};

// Sets the pixels of `area` (as far as it lies on the canvas) to 0.
void clear_area(Canvas& canvas, const CanvasArea& area);

// load_pcx for a caller that keeps only `area` of the picture: within `area` the
// canvas comes out as load_pcx leaves it, and the pixels outside `area` are not
// touched (a caller that keeps them 0 gets load_pcx followed by setting every
// pixel outside `area` to 0). Only the part of the pixel data that lands in the
// area is decoded; the rest is counted through, which is much cheaper.
PcxResult load_pcx_area(const std::string& path, Canvas* canvas, Palette* palette, const CanvasArea& area,
                        PcxBufferAllocator allocate = default_pcx_buffer_allocator);
// load_pcx_area on a file the caller has opened (as descriptor `fd`, noted as an
// input of the run) and closes: the picture loader, which looks at a file's first
// bytes to tell its format, goes on with the same descriptor instead of opening
// the file again. The file is read by position, whatever was read from it before.
PcxResult load_open_pcx_area(int fd, Canvas* canvas, Palette* palette, const CanvasArea& area,
                             PcxBufferAllocator allocate = default_pcx_buffer_allocator);

// The same decoding on bytes already in memory (fuzzing, tests).
PcxResult decode_pcx(std::span<const std::uint8_t> file, Canvas* canvas, Palette* palette);
PcxResult decode_pcx_area(std::span<const std::uint8_t> file, Canvas* canvas, Palette* palette,
                          const CanvasArea& area);

}  // namespace corvanta
