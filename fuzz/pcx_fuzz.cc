// Arbitrary bytes as a PCX file: decode them into a canvas and cut a sprite from it,
// the way both compilers use a picture. Decoding only an area of the canvas must
// give the whole picture masked to that area.
#include <cstddef>
#include <cstdint>
#include <span>

#include "common/canvas.h"
#include "common/error.h"
#include "common/pcx.h"
#include "common/sprite.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static corvanta::Canvas canvas;
    corvanta::Palette palette{};
    corvanta::decode_pcx(std::span<const std::uint8_t>(data, size), &canvas, &palette);
    for (std::uint8_t component : palette) {
        if (component > 63) __builtin_trap();
    }
    {
        // The photo area, or an area taken from the input's last bytes.
        corvanta::CanvasArea area{0, 120, 140, 80};
        if (size >= 4 && size % 3 != 0) {
            area = {data[size - 1] % 330, data[size - 2] % 210, data[size - 3] % 330, data[size - 4] % 210};
        }
        // The area load leaves the rest of the canvas as it was: here all 0.
        static corvanta::Canvas part;
        part.fill(0);
        corvanta::decode_pcx_area(std::span<const std::uint8_t>(data, size), &part, nullptr, area);
        for (int y = 0; y < corvanta::canvas_height; ++y) {
            for (int x = 0; x < corvanta::canvas_width; ++x) {
                const bool inside = x >= area.left && x < area.left + area.width && y >= area.top &&
                                    y < area.top + area.height;
                const std::size_t i = static_cast<std::size_t>(y) * corvanta::canvas_width + static_cast<std::size_t>(x);
                if (part[i] != (inside ? canvas[i] : 0)) __builtin_trap();
            }
        }
    }
    corvanta::Sprite sprite;
    try {
        // The tournament compiler cuts the whole canvas, the photo compiler leaves
        // out the last column and row.
        const int shrink = size % 2;
        sprite.cut(canvas, 0, 0, corvanta::canvas_width - shrink, corvanta::canvas_height - shrink, "fuzz.pcx");
        if (sprite.has_data() && sprite.data().size() != sprite.size) __builtin_trap();
    } catch (const corvanta::FatalError&) {
        // A picture too detailed for the 16-bit size field is a reported error.
    }
    return 0;
}
