/*
 * Builds the fixed files that the script fuzz targets read: a scratch directory becomes the
 * working directory and PCX, PNG and language files are written into it. The PCX pictures come
 * from one generator that draws a small disc of varied colours near the bottom-left and encodes it
 * with a seed-dependent palette; c.pcx is one such file cut short, and d.png is a generated PCX
 * converted to PNG.
 */
#include "fuzz/fuzz_pictures.h"

#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "tests/support/png_pictures.h"
#include "tests/support/test_support.h"

namespace corvanta::fuzzing {
namespace {

using testing::encode_pcx;

// A width x height picture with a small round portrait in the photo area.
std::vector<std::uint8_t> picture(int width, int height, int seed) {
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 0);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // The disc's centre is at x 70, 40 rows above the bottom edge; its radius is under 10.
            const int dx = x - 70, dy = y - height + 40;
            // For the 40 x 30 picture dx is at most -31, so the disc falls outside it and every
            // pixel stays 0.
            if (y >= height - 80 && x < 140 && dx * dx + dy * dy < 100) {
                // Disc values run from 1 to 190, so 0 appears only outside the disc.
                pixels[static_cast<std::size_t>(y * width + x)] = static_cast<std::uint8_t>(1 + (x / 8 * seed + y / 8) % 190);
            }
        }
    }
    std::vector<std::uint8_t> palette(768);
    // Palette bytes are i times seed, wrapped modulo 256.
    for (int i = 0; i < 768; ++i) palette[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(i * seed);
    return encode_pcx(width, height, pixels, palette);
}

}  // namespace

void enter_picture_directory() {
    // Removed when the process ends.
    static const auto directory = std::make_unique<testing::TempDir>();
    // Aborts so that the files are never written into another directory.
    if (chdir(directory->path().c_str()) != 0) std::abort();
    testing::write_file("a.pcx", picture(320, 200, 3));
    testing::write_file("b.pcx", picture(40, 30, 7));
    auto truncated = picture(320, 200, 5);
    // 5000 bytes keeps the 128-byte PCX header but ends the pixel data early.
    truncated.resize(5000);
    testing::write_file("c.pcx", truncated);
    testing::write_file("d.png", testing::pcx_as_png(picture(320, 200, 3)));
    testing::write_file("e.png", testing::gradient_portrait_png());
    // Eleven names, one for each robot number 0 to 10.
    testing::write_file("english.dat", testing::language_file({"ALPHA", "BRAVO", "CHARLIE", "DELTA", "ECHO", "FOXTROT",
                                                               "GOLF", "HOTEL", "INDIA", "JULIET", "KILO"}));
}

}  // namespace corvanta::fuzzing
