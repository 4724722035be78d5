// Arbitrary bytes as a PNG file (the signature is put in front when they lack
// it): read them through the one picture loader the compilers use, then cut a
// sprite, or reduce a true-colour picture to the photo colours and cut that.
// Nothing may crash or leak, whatever libpng makes of the bytes, and a refused
// picture leaves the canvas clear.
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "common/canvas.h"
#include "common/colour_reduction.h"
#include "common/picture.h"
#include "common/picture_problem.h"
#include "common/sprite.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::uint8_t signature[] = {137, 80, 78, 71, 13, 10, 26, 10};
    std::vector<std::uint8_t> file(data, data + size);
    if (!corvanta::is_png(file)) file.insert(file.begin(), std::begin(signature), std::end(signature));

    static corvanta::Canvas canvas;
    corvanta::Palette palette{};
    corvanta::PictureLoad load = corvanta::decode_picture(file, &canvas, &palette);
    for (std::uint8_t component : palette) {
        if (component > 63) __builtin_trap();
    }
    if (!load.usable()) {
        for (std::uint8_t pixel : canvas) {
            if (pixel != 0) __builtin_trap();
        }
        if (corvanta::picture_problem(load, "fuzz.png", "empty").empty()) __builtin_trap();
        return 0;
    }
    if (load.true_colour) {
        if (load.picture.rgba.size() != static_cast<std::size_t>(load.picture.width) * load.picture.height * 4) {
            __builtin_trap();
        }
        const corvanta::TrueColourPicture* pictures[] = {&load.picture};
        corvanta::Canvas* canvases[] = {&canvas};
        corvanta::reduce_colours(pictures, canvases, corvanta::CanvasArea{}, {1, 47, size % 2 == 0}, palette);
        for (std::uint8_t pixel : canvas) {
            if (pixel > 47) __builtin_trap();
        }
    }
    corvanta::Sprite sprite;
    sprite.cut(canvas, 0, 0, corvanta::canvas_width, corvanta::canvas_height, "fuzz");
    return 0;
}
