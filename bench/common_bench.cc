// The shared toolkit's hot paths on a full-screen picture: the PCX decoder itself
// (from memory, whole and only its photo area); loading a picture the way the
// compilers do, through load_picture, from the PCX file and from its indexed PNG
// conversion; reducing a true-colour photo area to the 47 photo colours; cutting
// a sprite; and reading a script's lines.
#include <benchmark/benchmark.h>

#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

#include "common/canvas.h"
#include "common/colour_reduction.h"
#include "common/pcx.h"
#include "common/picture.h"
#include "common/script_reader.h"
#include "common/sprite.h"
#include "tests/support/png_pictures.h"
#include "tests/support/test_support.h"

namespace {

const std::string picture_path = std::string(CORVANTA_TEST_DATA) + "/pcx/magick_320x200_scene.pcx";

std::vector<std::uint8_t> read_picture() {
    std::ifstream in(picture_path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + picture_path);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void BM_DecodePcxFromMemory(benchmark::State& state) {
    const auto file = read_picture();
    corvanta::Canvas canvas;
    corvanta::Palette palette;
    for (auto _ : state) {
        corvanta::decode_pcx(file, &canvas, &palette);
        benchmark::DoNotOptimize(canvas.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(file.size()));
}
BENCHMARK(BM_DecodePcxFromMemory)->Unit(benchmark::kMicrosecond);

// What the photo compiler loads: only the photo area of the picture, the rest of
// the pixel data counted through.
void BM_DecodePcxPhotoAreaFromMemory(benchmark::State& state) {
    const auto file = read_picture();
    const corvanta::CanvasArea photo_area{0, 120, 140, 80};
    corvanta::Canvas canvas;
    corvanta::Palette palette;
    for (auto _ : state) {
        corvanta::decode_pcx_area(file, &canvas, &palette, photo_area);
        benchmark::DoNotOptimize(canvas.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(file.size()));
}
BENCHMARK(BM_DecodePcxPhotoAreaFromMemory)->Unit(benchmark::kMicrosecond);

// The picture and its indexed PNG conversion as files, made once.
class PictureFiles {
public:
    PictureFiles() {
        corvanta::testing::write_file(dir_.path() / "scene.pcx", read_picture());
        corvanta::testing::write_file(dir_.path() / "scene.png", corvanta::testing::pcx_as_png(read_picture()));
    }
    std::string file(const char* name) const { return dir_.file(name); }

private:
    corvanta::testing::TempDir dir_;
};

const PictureFiles& picture_files() {
    static const PictureFiles instance;
    return instance;
}

// What a compiler does with a picture a script names: load_picture on the file,
// the whole screen (a tournament picture) or the photo area (a photo). Arguments:
// 0 the PCX, 1 its indexed PNG conversion; 0 the whole screen, 1 the photo area.
void BM_LoadPictureFromFile(benchmark::State& state) {
    const std::string path = picture_files().file(state.range(0) == 0 ? "scene.pcx" : "scene.png");
    const corvanta::CanvasArea area = state.range(1) == 0 ? corvanta::CanvasArea{} : corvanta::CanvasArea{0, 120, 140, 80};
    corvanta::Canvas canvas;
    corvanta::Palette palette;
    for (auto _ : state) {
        if (!corvanta::load_picture(path, &canvas, &palette, area).ok()) {
            state.SkipWithError("the picture did not load");
            break;
        }
        benchmark::DoNotOptimize(canvas.data());
        benchmark::ClobberMemory();
    }
    state.SetLabel(state.range(0) == 0 ? "pcx" : "indexed png");
}
BENCHMARK(BM_LoadPictureFromFile)->ArgsProduct({{0, 1}, {0, 1}})->Unit(benchmark::kMicrosecond);

// A true-colour photo's area reduced to colours 1 to 47, as the photo compiler
// does (with and without dithering); the first reduction also loads libimagequant.
void BM_ReduceTrueColourPhotoArea(benchmark::State& state) {
    corvanta::TrueColourPicture picture;
    picture.width = corvanta::canvas_width;
    picture.height = corvanta::canvas_height;
    picture.rgba = corvanta::testing::gradient_portrait_rgba();
    const corvanta::TrueColourPicture* pictures[] = {&picture};
    corvanta::Canvas canvas{};
    corvanta::Canvas* canvases[] = {&canvas};
    corvanta::Palette palette{};
    const corvanta::CanvasArea photo_area{0, 120, 140, 80};
    const corvanta::ReductionSettings settings{1, 47, state.range(0) != 0};
    for (auto _ : state) {
        if (!corvanta::reduce_colours(pictures, canvases, photo_area, settings, palette).ok) {
            state.SkipWithError("libimagequant could not be loaded");
            break;
        }
        benchmark::DoNotOptimize(canvas.data());
        benchmark::ClobberMemory();
    }
    state.SetLabel(state.range(0) != 0 ? "dithered" : "not dithered");
}
BENCHMARK(BM_ReduceTrueColourPhotoArea)->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);

void BM_CutSpriteFromFullCanvas(benchmark::State& state) {
    corvanta::Canvas canvas;
    corvanta::decode_picture(read_picture(), &canvas, nullptr);
    corvanta::Sprite sprite;
    for (auto _ : state) {
        sprite.cut(canvas, 0, 0, corvanta::canvas_width, corvanta::canvas_height, "magick_320x200_scene.pcx");
        benchmark::DoNotOptimize(sprite.data().data());
    }
    state.counters["stream_bytes"] = sprite.size;
}
BENCHMARK(BM_CutSpriteFromFullCanvas)->Unit(benchmark::kMicrosecond);

// Lines as a large tournament has them: many short keyword lines with a number,
// a long quote now and then, blank lines and comments.
std::string tournament_like_script() {
    std::string script;
    for (int enemy = 0; enemy < 200; ++enemy) {
        script += "/ enemy " + std::to_string(enemy) + "\nENEMY=" + std::to_string(enemy) + "\nNAME=Pilot " +
                  std::to_string(enemy) + "\n";
        for (int field = 0; field < 50; ++field) {
            script += "REQUIRED FIELD " + std::to_string(field) + "=" + std::to_string(enemy * field % 997) + "\n";
        }
        script += "ENGLISH QUOTE=" + std::string(200, 'q') + "\n\n";
    }
    return script;
}

void BM_ReadScriptLines(benchmark::State& state) {
    const std::string script = tournament_like_script();
    corvanta::ScriptReader reader;
    std::int64_t lines = 0;
    for (auto _ : state) {
        reader.open_text(script);
        while (reader.next_line()) {
            benchmark::DoNotOptimize(reader.integer_value());
            ++lines;
        }
    }
    state.counters["lines"] = benchmark::Counter(static_cast<double>(lines), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ReadScriptLines)->Unit(benchmark::kMicrosecond);

}  // namespace
