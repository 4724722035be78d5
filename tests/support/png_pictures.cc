/*
 * Builds PNG test pictures. pcx_as_png decodes a PCX file with the project's loader and re-encodes
 * the header-sized part of its canvas as an indexed PNG. gradient_portrait_rgba paints an RGBA
 * canvas using only integer arithmetic, and gradient_portrait_png passes that canvas through
 * encode_true_colour_png, which forwards to encode_png_of_format.
 */
#include "tests/support/png_pictures.h"

#include <png.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "common/canvas.h"
#include "common/pcx.h"
#include "common/png_encode.h"

namespace corvanta::testing {

std::vector<std::uint8_t> pcx_as_png(const std::vector<std::uint8_t>& pcx_file) {
    Canvas canvas{};
    Palette palette{};
    decode_pcx(pcx_file, &canvas, &palette);
    // Reads a little-endian 16-bit header field, or 0 when the file is too short to hold both
    // bytes.
    auto field = [&](std::size_t offset) {
        return offset + 1 < pcx_file.size() ? pcx_file[offset] | (pcx_file[offset + 1] << 8) : 0;
    };
    // The header keeps inclusive bounds, so the width is xmax - xmin + 1 (0 and 319 give 320). The
    // result is clamped to 1..canvas_width, so a bad header still selects a region inside the
    // canvas.
    const int width = std::clamp(static_cast<std::int16_t>(field(8) - field(4) + 1), std::int16_t{1},
                                 static_cast<std::int16_t>(canvas_width));
    const int height = std::clamp(static_cast<std::int16_t>(field(10) - field(6) + 1), std::int16_t{1},
                                  static_cast<std::int16_t>(canvas_height));
    std::vector<std::uint8_t> indices;
    // Takes only the first `width` entries of each canvas row, because the canvas rows keep a
    // fixed length of canvas_width.
    for (int y = 0; y < height; ++y) {
        const auto row = canvas.begin() + y * canvas_width;
        indices.insert(indices.end(), row, row + width);
    }
    std::vector<std::uint8_t> colours(palette.begin(), palette.end());
    // The loader's palette holds 6-bit components. Shifting left by 2 multiplies by 4, so 63
    // becomes 252, and dividing on the way back gives 63 again.
    for (std::uint8_t& c : colours) c = static_cast<std::uint8_t>(c << 2);
    return encode_indexed_png(width, height, indices, colours);
}

std::vector<std::uint8_t> gradient_portrait_rgba(int shade) {
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(canvas_width) * canvas_height * 4, 0);
    // Only columns 0-139 of rows 120 to the bottom are painted. Every other pixel keeps its zero
    // bytes, including alpha 0.
    for (int y = 120; y < canvas_height; ++y) {
        for (int x = 0; x < 140; ++x) {
            std::uint8_t* p = &rgba[(static_cast<std::size_t>(y) * canvas_width + static_cast<std::size_t>(x)) * 4];
            const int v = y - 120;  // 0..79
            // Background: a diagonal gradient from deep blue to teal.
            int r = 20 + x / 4 + shade * 30;
            int g = 40 + v + x / 3;
            int b = 150 + v / 2 - shade * 20;
            // Shoulders: an ellipse's upper half across the bottom rows.
            const int sx = x - 70;
            const int sy = v - 95;
            // The shoulders ellipse is centred at column 70 and v = 95, below the last row, with
            // half-axes of 60 across and 45 down. Only its top shows, and at the centre column
            // that starts at v = 51.
            if (sx * sx * 9 + sy * sy * 16 < 60 * 60 * 9) {
                r = 90 + v + shade * 40;
                g = 40 + v / 2;
                b = 50 + x / 5;
            }
            // Head: an ellipse shaded from its upper left.
            const int hx = x - 70;
            // The head is centred at column 70 and row 158 (v = 38).
            const int hy = v - 38;
            // 26 pixels to each side, 31 up and down.
            if (hx * hx * 36 + hy * hy * 25 < 36 * 26 * 26) {
                // Light is brightest (255) at hx = -12, hy = -14 and drops by 3 for each pixel of
                // distance. At the head's centre it is 255 - 26 * 3 = 177, which gives r 177, g
                // 141 and b 106 plus 15 per shade.
                const int light = 255 - (std::abs(hx + 12) + std::abs(hy + 14)) * 3;
                r = std::clamp(light, 90, 250);
                g = std::clamp(light * 4 / 5, 60, 210);
                b = std::clamp(light * 3 / 5 + shade * 15, 40, 190);
                // Eyes and mouth.
                if ((std::abs(hx + 9) < 4 || std::abs(hx - 9) < 4) && std::abs(hy + 6) < 3) r = g = b = 30;
                // Mouth: a red bar 19 pixels wide and 3 tall, 14 below the head's centre. Just
                // above it, the eyes are dark 7 x 5 blocks centred 9 pixels either side of the
                // middle and 6 above the centre.
                if (std::abs(hx) < 10 && std::abs(hy - 14) < 2) {
                    r = 150;
                    g = 40;
                    b = 50;
                }
            }
            // The clamp stops large shades from wrapping. With shade 8, for example, the
            // background red at column 139 would be 294.
            p[0] = static_cast<std::uint8_t>(std::clamp(r, 0, 255));
            p[1] = static_cast<std::uint8_t>(std::clamp(g, 0, 255));
            p[2] = static_cast<std::uint8_t>(std::clamp(b, 0, 255));
            p[3] = 255;
        }
    }
    return rgba;
}

std::vector<std::uint8_t> encode_true_colour_png(int width, int height, unsigned format, const void* pixels) {
    return encode_png_of_format(width, height, format, pixels);
}

std::vector<std::uint8_t> gradient_portrait_png(int shade) {
    const std::vector<std::uint8_t> rgba = gradient_portrait_rgba(shade);
    // The buffer is canvas_width x canvas_height, four bytes per pixel, with no padding between
    // rows.
    return encode_true_colour_png(canvas_width, canvas_height, PNG_FORMAT_RGBA, rgba.data());
}

}  // namespace corvanta::testing
