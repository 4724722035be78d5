// The photo compiler on a full table: 200 photos, each cut from its own 320 x 200
// PCX picture.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "common/cli.h"
#include "common/output_image.h"
#include "common/script_reader.h"
#include "photos/display.h"
#include "photos/photo_file.h"
#include "photos/photo_script.h"
#include "photos/photos.h"

namespace {

namespace fs = std::filesystem;

constexpr int photo_count = 200;
constexpr int width = 320;
constexpr int height = 200;

// A run-length encoded 8-bit PCX file of a 320 x 200 picture with a palette.
std::vector<std::uint8_t> encode_pcx(const std::vector<std::uint8_t>& pixels, const std::vector<std::uint8_t>& palette) {
    std::vector<std::uint8_t> file(128, 0);
    file[0] = 10, file[1] = 5, file[2] = 1, file[3] = 8, file[65] = 1;
    file[8] = (width - 1) & 0xFF, file[9] = (width - 1) >> 8;
    file[10] = (height - 1) & 0xFF, file[11] = (height - 1) >> 8;
    file[66] = width & 0xFF, file[67] = width >> 8;
    for (int y = 0; y < height; ++y) {
        const std::uint8_t* row = pixels.data() + y * width;
        for (int x = 0; x < width;) {
            int run = 1;
            while (x + run < width && run < 63 && row[x + run] == row[x]) ++run;
            if (run > 1 || row[x] >= 192) file.push_back(static_cast<std::uint8_t>(192 + run));
            file.push_back(row[x]);
            x += run;
        }
    }
    file.push_back(12);
    file.insert(file.end(), palette.begin(), palette.end());
    return file;
}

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
    return encode_pcx(pixels, palette);
}

// The pictures and the script, made once in a temporary folder.
class Workspace {
public:
    Workspace() {
        std::string pattern = (fs::temp_directory_path() / "photos-bench-XXXXXX").string();
        if (!mkdtemp(pattern.data())) std::abort();
        dir_ = pattern;
        std::ofstream script(dir_ / "photos.txt", std::ios::binary);
        script << "PHOTO PATH=" << dir_.string() << "/\n";
        for (int n = 0; n < photo_count; ++n) {
            const std::string name = "pilot" + std::to_string(n) + ".pcx";
            const std::vector<std::uint8_t> file = picture(n);
            std::ofstream(dir_ / name, std::ios::binary)
                .write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));
            script << "PHOTO NUMBER=" << n << "\nSEX=" << (n % 3 ? "MALE" : "FEMALE") << "\nFILENAME=" << name
                   << "\nX=" << n % 5 << "\nY=-" << n % 3 << "\n";
        }
    }
    ~Workspace() {
        std::error_code ignored;
        fs::remove_all(dir_, ignored);
    }
    std::string file(const char* name) const { return (dir_ / name).string(); }

private:
    fs::path dir_;
};

const Workspace& workspace() {
    static const Workspace instance;
    return instance;
}

// The whole program as a user runs it: script, 200 pictures, one committed PhotoFile.
void BM_Photos200Pictures(benchmark::State& state) {
    const std::vector<std::string> args = {workspace().file("photos.txt"), workspace().file("photos.dat")};
    for (auto _ : state) {
        const corvanta::ProgramResult result = corvanta::run_captured(corvanta::photos::program, args);
        if (result.status != 0) state.SkipWithError("the compile failed");
    }
    state.SetItemsProcessed(state.iterations() * photo_count);
}
BENCHMARK(BM_Photos200Pictures)->Unit(benchmark::kMillisecond);

// The compile alone, without the file commit: load, mask, cut, build the image.
void BM_Photos200PicturesInMemory(benchmark::State& state) {
    corvanta::ScriptReader script;
    for (auto _ : state) {
        if (!script.open(workspace().file("photos.txt"))) state.SkipWithError("no script");
        auto display = std::make_unique<corvanta::photos::Display>();
        display->set_video_mode();
        std::string printed;
        corvanta::Console console(printed);
        corvanta::Diagnostics diagnostics(console, "photos", "photos.txt");
        auto compiler = std::make_unique<corvanta::photos::PhotoScript>(*display, diagnostics);
        compiler->compile(script);
        corvanta::OutputImage image;
        corvanta::photos::write_photo_file(image, compiler->photos(), compiler->photo_count());
        benchmark::DoNotOptimize(image.bytes().data());
        state.counters["file_bytes"] = static_cast<double>(image.size());
    }
    state.SetItemsProcessed(state.iterations() * photo_count);
}
BENCHMARK(BM_Photos200PicturesInMemory)->Unit(benchmark::kMillisecond);

// For comparison: the same run with previews (200 indexed PNGs and the contact
// sheet, each committed as its own file).
void BM_Photos200PicturesWithPreviews(benchmark::State& state) {
    const std::vector<std::string> args = {workspace().file("photos.txt"), workspace().file("photos.dat"),
                                           "--preview", workspace().file("preview")};
    for (auto _ : state) {
        const corvanta::ProgramResult result = corvanta::run_captured(corvanta::photos::program, args);
        if (result.status != 0) state.SkipWithError("the compile failed");
    }
    state.SetItemsProcessed(state.iterations() * photo_count);
}
BENCHMARK(BM_Photos200PicturesWithPreviews)->Unit(benchmark::kMillisecond);

}  // namespace
