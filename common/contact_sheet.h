// Pictures for people to look at: palettes turned into 8-bit colours and contact
// sheets, grids of labelled cells with one picture each, written as RGB PNGs.
//
// A cell has its picture area on top, a label strip with the cell's number below
// it, and a one-pixel border on its right and bottom edges.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "common/canvas.h"
#include "common/preview_drawing.h"

namespace corvanta {

inline constexpr int max_palette_component = 63;
inline constexpr int sheet_cell_border = 1;
inline constexpr int sheet_label_height = 13;
inline constexpr int sheet_columns = 10;

// 6-bit palette components (0-63) scaled to 8 bits: v * 255 / 63; larger values
// count as 63.
std::uint8_t component_to_rgb8(std::uint8_t component);
std::array<std::uint8_t, palette_bytes> palette_to_rgb8(const Palette& palette);

struct SheetPoint {
    int x;
    int y;
};

// Where the top-left pixel of a width x height picture goes in cell `index` of a
// sheet whose cells have picture areas of picture_width x picture_height, in rows
// of `columns` cells: centred in the cell's picture area.
SheetPoint sheet_picture_origin(int index, int width, int height, int picture_width, int picture_height,
                                int columns = sheet_columns);

class ContactSheet {
public:
    // A sheet of `count` cells (at least one is drawn), each with a picture area of
    // picture_width x picture_height, in rows of up to `columns` cells. Every cell
    // gets its background and its number as label.
    ContactSheet(int count, int picture_width, int picture_height, int columns = sheet_columns);

    int cell_width() const { return picture_width_ + sheet_cell_border; }
    int cell_height() const { return picture_height_ + sheet_label_height + sheet_cell_border; }
    int width() const { return width_; }
    int height() const { return height_; }

    SheetPoint picture_origin(int index, int width, int height) const {
        return sheet_picture_origin(index, width, height, picture_width_, picture_height_, columns_);
    }

    // Draws a sprite stream (common/sprite.h) of a width x height box into cell
    // `index`, together with the column right of it and the row below it that a
    // stream may carry, as far as the picture area goes. Pixel 0 draws nothing;
    // every other pixel is drawn in its colour of `rgb_palette` (red, green, blue,
    // 8 bits each, 256 colours).
    void draw_stream(int index, const std::vector<std::uint8_t>& stream, int width, int height,
                     std::span<const std::uint8_t> rgb_palette);

    // The same in the colours a file stores (common/preview_drawing.h): colours it
    // does not store are hatched.
    void draw_stream(int index, const std::vector<std::uint8_t>& stream, int width, int height,
                     const StoredColours& stored);

    // The sheet as an RGB PNG; empty when libpng fails.
    std::vector<std::uint8_t> png() const;

private:
    struct Rgb {
        std::uint8_t red, green, blue;
    };
    void put(int x, int y, Rgb colour);
    void fill(int x, int y, int width, int height, Rgb colour);
    void draw_number(int x, int y, int number);
    // Draws the stream's pixels; `colour_of(value, x, y)` (x, y within the
    // picture) gives a pixel's colour, or nothing where nothing is drawn.
    template <typename ColourOf>
    void draw_pixels(int index, const std::vector<std::uint8_t>& stream, int width, int height, ColourOf colour_of);

    int picture_width_;
    int picture_height_;
    int columns_;
    int width_;
    int height_;
    std::vector<std::uint8_t> pixels_;  // red, green, blue per pixel, row by row
};

}  // namespace corvanta
