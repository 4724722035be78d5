// The photo compiler on a full table: 200 photos, each cut from its own 320 x 200
// PCX picture, or from that picture's indexed PNG conversion.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "common/cli.h"
#include "common/console.h"
#include "common/diagnostics.h"
#include "photos/compiler.h"
#include "photos/photos.h"
#include "tests/support/png_pictures.h"
#include "tests/support/test_support.h"

namespace {

constexpr int photo_count = 200;
constexpr int width = 320;
constexpr int height = 200;

// Picture n: a scene outside the photo area and, inside it, a portrait-like
// shape with shading and noise, placed and sized differently for every n.
std::vector<std::uint8_t> picture(int n) {
    std::vector<std::uint8_t> pixels(width * height);
    std::uint32_t random = 12345u + static_cast<std::uint32_t>(n) * 7919u;
    auto next = [&random] { return (random = random * 1103515245u + 12345u) >> 16; };
    const int cx = 50 + n % 40, cy = 150 + n % 20, rx = 25 + n % 15, ry = 25 + n % 10;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            std::uint8_t v = static_cast<std::uint8_t>(100 + (x + y + n) % 120);
            if (x < 140 && y >= 120) {
                const int dx = x - cx, dy = y - cy;
                const bool inside = dx * dx * ry * ry + dy * dy * rx * rx <= rx * rx * ry * ry;
                v = inside ? static_cast<std::uint8_t>(1 + (x / 8 + y / 8) % 40 + (next() % 8 == 0 ? 5 : 0)) : 0;
                if (y >= 185 && x >= 10 && x < 130) v = static_cast<std::uint8_t>(20 + (x / 12) % 20);
            }
            pixels[static_cast<std::size_t>(y * width + x)] = v;
        }
    }
    std::vector<std::uint8_t> palette(768);
    for (std::size_t i = 0; i < palette.size(); ++i) palette[i] = static_cast<std::uint8_t>((i * 7 + static_cast<std::size_t>(n)) & 0xFF);
    return corvanta::testing::encode_pcx(width, height, pixels, palette);
}

// The pictures and the scripts, made once in a temporary folder: photos.txt
// names the PCX pictures, photos-png.txt their indexed PNG conversions.
class Workspace {
public:
    Workspace() {
        std::ofstream script(dir_.path() / "photos.txt", std::ios::binary);
        std::ofstream png_script(dir_.path() / "photos-png.txt", std::ios::binary);
        script << "PHOTO PATH=" << dir_.path().string() << "/\n";
        png_script << "PHOTO PATH=" << dir_.path().string() << "/\n";
        for (int n = 0; n < photo_count; ++n) {
            const std::string name = "pilot" + std::to_string(n);
            const std::vector<std::uint8_t> pcx = picture(n);
            corvanta::testing::write_file(dir_.path() / (name + ".pcx"), pcx);
            corvanta::testing::write_file(dir_.path() / (name + ".png"), corvanta::testing::pcx_as_png(pcx));
            const std::string rest = "\nX=" + std::to_string(n % 5) + "\nY=-" + std::to_string(n % 3) + "\n";
            for (auto [out, extension] : {std::pair{&script, ".pcx"}, std::pair{&png_script, ".png"}}) {
                *out << "PHOTO NUMBER=" << n << "\nSEX=" << (n % 3 ? "MALE" : "FEMALE") << "\nFILENAME=" << name
                     << extension << rest;
            }
        }
    }
    std::string file(const char* name) const { return dir_.file(name); }

private:
    corvanta::testing::TempDir dir_;
};

const Workspace& workspace() {
    static const Workspace instance;
    return instance;
}

// The whole program as a user runs it with `args`, each run over the 200 photos.
void run_photos_program(benchmark::State& state, const std::vector<std::string>& args) {
    for (auto _ : state) {
        const corvanta::ProgramResult result = corvanta::run_captured(corvanta::photos::program, args);
        if (result.status != 0) state.SkipWithError("the compile failed");
    }
    state.SetItemsProcessed(state.iterations() * photo_count);
}

// Script, 200 pictures, one committed PhotoFile.
void BM_Photos200Pictures(benchmark::State& state) {
    run_photos_program(state, {workspace().file("photos.txt"), workspace().file("photos.dat")});
}
BENCHMARK(BM_Photos200Pictures)->Unit(benchmark::kMillisecond);

// The same with the pictures' indexed PNG conversions (the same output bytes).
void BM_Photos200IndexedPngPictures(benchmark::State& state) {
    run_photos_program(state, {workspace().file("photos-png.txt"), workspace().file("photos-png.dat")});
}
BENCHMARK(BM_Photos200IndexedPngPictures)->Unit(benchmark::kMillisecond);

// The compile alone, without the file commit: load, mask, cut, build the image.
void BM_Photos200PicturesInMemory(benchmark::State& state) {
    corvanta::photos::CompileOptions options;
    options.script_path = workspace().file("photos.txt");
    for (auto _ : state) {
        std::string printed;
        corvanta::Console console(printed);
        corvanta::Diagnostics diagnostics(console, "photos", "photos.txt");
        const corvanta::photos::CompiledPhotos compiled = corvanta::photos::compile_photos(options, diagnostics);
        benchmark::DoNotOptimize(compiled.image.bytes().data());
        state.counters["file_bytes"] = static_cast<double>(compiled.image.size());
    }
    state.SetItemsProcessed(state.iterations() * photo_count);
}
BENCHMARK(BM_Photos200PicturesInMemory)->Unit(benchmark::kMillisecond);

// For comparison: the same run with previews (200 RGB previews, each picture
// read again for its source panel, and the contact sheet, all one file set).
void BM_Photos200PicturesWithPreviews(benchmark::State& state) {
    run_photos_program(state, {workspace().file("photos.txt"), workspace().file("photos.dat"), "--preview",
                               workspace().file("preview")});
}
BENCHMARK(BM_Photos200PicturesWithPreviews)->Unit(benchmark::kMillisecond);

}  // namespace
