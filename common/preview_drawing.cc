/*
 * Renders the two-panel preview and the pictures it is built from. source_picture flattens an
 * indexed canvas or an RGBA picture into one fixed-size RGB buffer, and draw_sprite decodes a
 * sprite stream onto an index canvas. preview_png then fills the margin and paints the left panel
 * from the shown indices, through a per-index colour table built with shown_colour. It paints the
 * right panel from the source buffer and a yellow box around the cut area. RgbImage clips every
 * write to its own bounds and encodes the result as a fast-compressed RGB PNG.
 */
#include "common/preview_drawing.h"

#include <algorithm>

#include "common/contact_sheet.h"
#include "common/png_encode.h"
#include "common/sprite.h"

namespace corvanta {

namespace {

constexpr Rgb outline_colour{255, 255, 0};
constexpr Rgb margin_colour{16, 16, 16};
constexpr std::uint8_t transparent_low = 0;
constexpr std::uint8_t transparent_high = 255;
// A pixel is light when (x + y) % 4 < 2: (1, 0) gives 1, light; (2, 1) gives 3, dark.
constexpr int hatch_period = 4;  // two pixels of each colour along a diagonal

class RgbImage {
public:
    RgbImage(int width, int height)
        : width_(width),
          height_(height),
          pixels_(3 * static_cast<std::size_t>(width) * static_cast<std::size_t>(height)) {}

    void put(int x, int y, Rgb colour) {
        // Writes outside the image are dropped silently, which lets fill and the outline reach
        // past an edge without checks.
        if (x < 0 || x >= width_ || y < 0 || y >= height_) return;
        const std::size_t at =
            3 * (static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) + static_cast<std::size_t>(x));
        pixels_[at] = colour[0];
        pixels_[at + 1] = colour[1];
        pixels_[at + 2] = colour[2];
    }
    // A zero or negative width or height draws nothing.
    void fill(int x, int y, int width, int height, Rgb colour) {
        for (int row = y; row < y + height; ++row) {
            for (int column = x; column < x + width; ++column) put(column, row, colour);
        }
    }
    // Previews are looked at, not kept: written fast rather than small.
    std::vector<std::uint8_t> png() const { return encode_rgb_png(width_, height_, pixels_, PngCompression::fast); }

private:
    int width_;
    int height_;
    std::vector<std::uint8_t> pixels_;
};

// Row-major canvas offset; the caller keeps x and y inside the canvas, since nothing here checks
// them.
std::size_t pixel_at(int x, int y) {
    return static_cast<std::size_t>(y) * canvas_width + static_cast<std::size_t>(x);
}

Rgb palette_colour(const Palette& palette, std::uint8_t index) {
    // Three 6-bit components per index: index 5 reads bytes 15 to 17, each scaled to 8 bits.
    const std::size_t at = 3 * static_cast<std::size_t>(index);
    return {component_to_rgb8(palette[at]), component_to_rgb8(palette[at + 1]), component_to_rgb8(palette[at + 2])};
}

}  // namespace

std::optional<Rgb> shown_colour(const StoredColours& stored, std::uint8_t index, int x, int y) {
    // Transparency is tested first, so 0 and 255 stay transparent even when they lie within
    // first..last.
    if (index == transparent_low || index == transparent_high) return std::nullopt;
    if (index >= stored.first && index <= stored.last) return palette_colour(stored.palette, index);
    return (x + y) % hatch_period < hatch_period / 2 ? hatch_light : hatch_dark;
}

SourcePicture source_picture(const Canvas& canvas, const Palette& palette) {
    SourcePicture source;
    const std::array<std::uint8_t, palette_bytes> rgb = palette_to_rgb8(palette);
    for (std::size_t i = 0; i < canvas_bytes; ++i) {
        // Each index picks three bytes of the 8-bit palette copy: index 7 starts at byte 21.
        const auto colour = rgb.begin() + 3 * static_cast<std::ptrdiff_t>(canvas[i]);
        std::copy(colour, colour + 3, source.rgb.begin() + static_cast<std::ptrdiff_t>(3 * i));
    }
    return source;
}

SourcePicture source_picture(const TrueColourPicture& picture) {
    SourcePicture source;
    for (int y = 0; y < canvas_height; ++y) {
        for (int x = 0; x < canvas_width; ++x) {
            Rgb colour = preview_background;
            // Screen pixels beyond the picture keep the background, and picture pixels beyond the
            // screen are never read.
            if (x < picture.width && y < picture.height) {
                const std::size_t at = 4 * (static_cast<std::size_t>(y) * static_cast<std::size_t>(picture.width) +
                                            static_cast<std::size_t>(x));
                const int alpha = picture.rgba[at + 3];
                for (std::size_t c = 0; c < 3; ++c) {
                    // Alpha 255 gives the picture's colour and 0 the background; the +127 rounds.
                    // Source 200 over 96 at alpha 128: (25600 + 12192 + 127) / 255 = 148.
                    const int blended = picture.rgba[at + c] * alpha + colour[c] * (255 - alpha);
                    colour[c] = static_cast<std::uint8_t>((blended + 127) / 255);
                }
            }
            const auto at = static_cast<std::ptrdiff_t>(3 * pixel_at(x, y));
            std::copy(colour.begin(), colour.end(), source.rgb.begin() + at);
        }
    }
    return source;
}

void draw_sprite(const std::vector<std::uint8_t>& stream, int x, int y, int width, int height, Canvas& canvas) {
    if (width <= 0 || height <= 0) return;
    // The stream is decoded one column and one row beyond the box, capped at the screen: a 16 x 8
    // box decodes 17 x 9.
    const int columns = std::min(width + 1, canvas_width);
    const int rows = std::min(height + 1, canvas_height);
    const std::vector<std::uint8_t> pixels = decode_sprite_stream(stream, columns, rows);
    for (int row = 0; row < rows; ++row) {
        for (int column = 0; column < columns; ++column) {
            const std::uint8_t value = pixels[static_cast<std::size_t>(row) * static_cast<std::size_t>(columns) +
                                              static_cast<std::size_t>(column)];
            const int at_x = x + column;
            const int at_y = y + row;
            // Zero is transparent, and pixels off the canvas are skipped, so a sprite may hang
            // over any side.
            if (value == 0 || at_x < 0 || at_x >= canvas_width || at_y < 0 || at_y >= canvas_height) continue;
            canvas[pixel_at(at_x, at_y)] = value;
        }
    }
}

std::vector<std::uint8_t> preview_png(const Canvas& shown, const StoredColours& stored, const SourcePicture& source,
                                      const CanvasArea& outline) {
    RgbImage image(preview_width, preview_height);
    image.fill(0, 0, preview_width, preview_height, margin_colour);
    const int left = preview_panel_left(0);
    const int right = preview_panel_left(1);
    // Each colour's look, worked out once: the two hatch phases of a colour the
    // file does not store are those of (0, 0) and (2, 0).
    std::array<std::array<Rgb, 2>, 256> looks;
    // value_or turns transparent indices into the panel background here, so the pixel loop needs
    // no optional.
    for (int index = 0; index < 256; ++index) {
        for (int phase = 0; phase < 2; ++phase) {
            looks[static_cast<std::size_t>(index)][static_cast<std::size_t>(phase)] =
                shown_colour(stored, static_cast<std::uint8_t>(index), phase * hatch_period / 2, 0)
                    .value_or(preview_background);
        }
    }
    for (int y = 0; y < canvas_height; ++y) {
        for (int x = 0; x < canvas_width; ++x) {
            const std::size_t at = pixel_at(x, y);
            // Phase 0 exactly when (x + y) % 4 < 2, the light case of shown_colour, so the lookup
            // matches calling it per pixel.
            const auto phase = static_cast<std::size_t>((x + y) % hatch_period >= hatch_period / 2);
            image.put(left + x, preview_margin + y, looks[shown[at]][phase]);
            const Rgb original{source.rgb[3 * at], source.rgb[3 * at + 1], source.rgb[3 * at + 2]};
            image.put(right + x, preview_margin + y, original);
        }
    }
    // The outline runs just outside the area; where the area meets the screen's
    // edge it lies in the margin.
    const int x0 = right + outline.left - 1;
    const int y0 = preview_margin + outline.top - 1;
    // One column past the area's right edge: an area at left 10 with width 5 covers columns 10 to
    // 14, and the outline stands at 9 and 15, offset by the panel.
    const int x1 = right + outline.left + outline.width;
    const int y1 = preview_margin + outline.top + outline.height;
    // The top and bottom lines span x0 to x1 inclusive, so the corners are filled; the sides
    // follow.
    image.fill(x0, y0, x1 - x0 + 1, 1, outline_colour);
    image.fill(x0, y1, x1 - x0 + 1, 1, outline_colour);
    image.fill(x0, y0, 1, y1 - y0 + 1, outline_colour);
    image.fill(x1, y0, 1, y1 - y0 + 1, outline_colour);
    // Empty when libpng fails.
    return image.png();
}

}  // namespace corvanta
