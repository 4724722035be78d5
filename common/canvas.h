// The 320 x 200 picture surface that the PCX loader fills and sprites are cut from:
// one byte per pixel, a palette index; pixel (x, y) is byte y * 320 + x.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace corvanta {

inline constexpr int canvas_width = 320;
inline constexpr int canvas_height = 200;
inline constexpr std::size_t canvas_bytes = canvas_width * canvas_height;
inline constexpr std::size_t palette_bytes = 768;  // 256 colours x red, green, blue (0-63)

using Canvas = std::array<std::uint8_t, canvas_bytes>;
using Palette = std::array<std::uint8_t, palette_bytes>;

// Pixel (x, y), or 255 (transparent) outside the canvas.
inline std::uint8_t canvas_pixel(const Canvas& canvas, int x, int y) {
    if (x < 0 || x >= canvas_width || y < 0 || y >= canvas_height) return 255;
    return canvas[static_cast<std::size_t>(y) * canvas_width + static_cast<std::size_t>(x)];
}

}  // namespace corvanta
