// Arbitrary bytes as a PCX file: decode them into a canvas and cut a sprite from it,
// the way both compilers use a picture.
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
