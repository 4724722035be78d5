/*
 * Draws contact sheets into an RGB pixel buffer. The constructor lays out the grid and paints the
 * border, the cell backgrounds and the number labels; draw_stream then decodes sprite streams into
 * cells, and png encodes the buffer. Every pixel write goes through put, which drops pixels
 * outside the sheet.
 */
#include "common/contact_sheet.h"

#include <algorithm>
#include <string>

#include "common/error.h"
#include "common/png_encode.h"
#include "common/sprite.h"

namespace corvanta {

namespace {

// Digits 0-9 in a 3 x 5 bitmap font, one row of three bits per entry (bit 2 is
// the left column), drawn at twice their size.
constexpr int glyph_columns = 3;
constexpr int glyph_rows = 5;
constexpr int glyph_scale = 2;
constexpr int glyph_gap = 2;
constexpr std::uint8_t digit_font[10][glyph_rows] = {
    {7, 5, 5, 5, 7}, {2, 6, 2, 2, 7}, {7, 1, 7, 4, 7}, {7, 1, 7, 1, 7}, {5, 5, 7, 1, 1},
    {7, 4, 7, 1, 7}, {7, 4, 7, 5, 7}, {7, 1, 1, 1, 1}, {7, 5, 7, 5, 7}, {7, 5, 7, 1, 7},
};

// A label's width in pixels: each digit takes its glyph width plus a gap, less the gap after the
// last digit. For 12 that is 2 * (3 * 2 + 2) - 2 = 14.
int label_width(int number) {
    const int digits = static_cast<int>(format("%d", number).size());
    return digits * (glyph_columns * glyph_scale + glyph_gap) - glyph_gap;
}

}  // namespace

std::uint8_t component_to_rgb8(std::uint8_t component) {
    // Components above 63 are clamped first, so the result stays within 255; 32 gives 32 * 255 /
    // 63 = 129 with integer division.
    const int value = std::min<int>(component, max_palette_component);
    return static_cast<std::uint8_t>(value * 255 / max_palette_component);
}

std::array<std::uint8_t, palette_bytes> palette_to_rgb8(const Palette& palette) {
    std::array<std::uint8_t, palette_bytes> rgb{};
    std::transform(palette.begin(), palette.end(), rgb.begin(), component_to_rgb8);
    return rgb;
}

// With 25 cells in 10 columns the sheet is min(25, 10) = 10 cells wide and ceil(25 / 10) = 3 rows
// high. A count of 0 still gives one cell's size because of the clamps, but no cell is painted.
ContactSheet::ContactSheet(int count, int picture_width, int picture_height, int columns)
    : picture_width_(std::max(picture_width, 1)),
      picture_height_(std::max(picture_height, 1)),
      columns_(std::max(columns, 1)),
      width_(std::clamp(count, 1, columns_) * cell_width()),
      height_(std::max(1, (count + columns_ - 1) / columns_) * cell_height()),
      pixels_(3 * static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_)) {
    constexpr Rgb picture_background{96, 96, 104};
    constexpr Rgb label_background{32, 32, 36};
    constexpr Rgb border_colour{16, 16, 16};
    // The whole sheet starts in the border colour and each cell's picture area and label strip are
    // painted over it. This leaves the one-pixel right and bottom strips, and the unused cells of
    // a last row, in the border colour.
    fill(0, 0, width_, height_, border_colour);
    for (int index = 0; index < count; ++index) {
        const int cell_x = (index % columns_) * cell_width();
        const int cell_y = (index / columns_) * cell_height();
        fill(cell_x, cell_y, picture_width_, picture_height_, picture_background);
        fill(cell_x, cell_y + picture_height_, picture_width_, sheet_label_height, label_background);
        // The label is centred under the picture and within the strip: a 13-pixel strip with
        // 10-pixel glyphs puts it (13 - 10) / 2 = 1 pixel down.
        draw_number(cell_x + (picture_width_ - label_width(index)) / 2,
                    cell_y + picture_height_ + (sheet_label_height - glyph_rows * glyph_scale) / 2, index);
    }
}

SheetPoint sheet_picture_origin(int index, int width, int height, int picture_width, int picture_height,
                                int columns) {
    // The step between cells is the picture size plus the border, and vertically the label strip
    // as well. A picture larger than the area gets a negative offset from the centring.
    const int cell_x = (index % columns) * (picture_width + sheet_cell_border);
    const int cell_y = (index / columns) * (picture_height + sheet_label_height + sheet_cell_border);
    return {cell_x + (picture_width - width) / 2, cell_y + (picture_height - height) / 2};
}

template <typename ColourOf>
void ContactSheet::draw_pixels(int index, const std::vector<std::uint8_t>& stream, int width, int height,
                               ColourOf colour_of) {
    if (width <= 0 || height <= 0) return;
    // The extra column and row a stream may carry are decoded too, but never beyond the picture
    // area: a 20 x 10 box in a 16 x 16 area shows 16 x 11.
    const int shown_width = std::min(width + 1, picture_width_);
    const int shown_height = std::min(height + 1, picture_height_);
    const std::vector<std::uint8_t> pixels = decode_sprite_stream(stream, shown_width, shown_height);
    const SheetPoint origin = picture_origin(index, shown_width, shown_height);
    for (int y = 0; y < shown_height; ++y) {
        for (int x = 0; x < shown_width; ++x) {
            const std::uint8_t value =
                pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(shown_width) + static_cast<std::size_t>(x)];
            if (value == 0) continue;  // nothing drawn there
            if (const std::optional<corvanta::Rgb> colour = colour_of(value, x, y)) {
                put(origin.x + x, origin.y + y, Rgb{(*colour)[0], (*colour)[1], (*colour)[2]});
            }
        }
    }
}

void ContactSheet::draw_stream(int index, const std::vector<std::uint8_t>& stream, int width, int height,
                               std::span<const std::uint8_t> rgb_palette) {
    draw_pixels(index, stream, width, height, [&](std::uint8_t value, int, int) -> std::optional<corvanta::Rgb> {
        const std::size_t at = 3 * static_cast<std::size_t>(value);
        // A value whose three bytes would lie past the end of the given palette draws nothing, so
        // a short span is never read beyond its end.
        if (at + 2 >= rgb_palette.size()) return std::nullopt;
        return corvanta::Rgb{rgb_palette[at], rgb_palette[at + 1], rgb_palette[at + 2]};
    });
}

void ContactSheet::draw_stream(int index, const std::vector<std::uint8_t>& stream, int width, int height,
                               const StoredColours& stored) {
    draw_pixels(index, stream, width, height,
                [&](std::uint8_t value, int x, int y) { return shown_colour(stored, value, x, y); });
}

std::vector<std::uint8_t> ContactSheet::png() const { return encode_rgb_png(width_, height_, pixels_); }

void ContactSheet::put(int x, int y, Rgb colour) {
    if (x < 0 || x >= width_ || y < 0 || y >= height_) return;
    // Three bytes per pixel, in rows of width_ pixels; the size_t products keep large sheets from
    // overflowing int.
    const std::size_t at = 3 * (static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) + static_cast<std::size_t>(x));
    pixels_[at] = colour.red;
    pixels_[at + 1] = colour.green;
    pixels_[at + 2] = colour.blue;
}

void ContactSheet::fill(int x, int y, int width, int height, Rgb colour) {
    for (int row = y; row < y + height; ++row) {
        for (int column = x; column < x + width; ++column) put(column, row, colour);
    }
}

void ContactSheet::draw_number(int x, int y, int number) {
    constexpr Rgb label_ink{235, 235, 235};
    for (char digit : format("%d", number)) {
        const std::uint8_t* glyph = digit_font[digit - '0'];
        for (int row = 0; row < glyph_rows; ++row) {
            for (int column = 0; column < glyph_columns; ++column) {
                // Bit 2 is the left column, so column 0 shifts right by 2; each set bit fills a
                // glyph_scale square.
                if ((glyph[row] >> (glyph_columns - 1 - column)) & 1) {
                    fill(x + column * glyph_scale, y + row * glyph_scale, glyph_scale, glyph_scale, label_ink);
                }
            }
        }
        // The advance matches label_width's spacing, so the centring computed in the constructor
        // holds.
        x += glyph_columns * glyph_scale + glyph_gap;
    }
}

}  // namespace corvanta
