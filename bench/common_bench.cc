// The shared toolkit's hot paths on a full-screen picture: decoding a 320 x 200
// PCX file (from memory, only its photo area, and from the file) and cutting its
// sprite; and reading a script's lines.
#include <benchmark/benchmark.h>

#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

#include "common/canvas.h"
#include "common/pcx.h"
#include "common/script_reader.h"
#include "common/sprite.h"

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

void BM_LoadPcxFromFile(benchmark::State& state) {
    corvanta::Canvas canvas;
    corvanta::Palette palette;
    for (auto _ : state) {
        if (corvanta::load_pcx(picture_path, &canvas, &palette) == corvanta::PcxResult::cannot_open) {
            state.SkipWithError("cannot open the picture");
            break;
        }
        benchmark::DoNotOptimize(canvas.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_LoadPcxFromFile)->Unit(benchmark::kMicrosecond);

void BM_CutSpriteFromFullCanvas(benchmark::State& state) {
    corvanta::Canvas canvas;
    corvanta::decode_pcx(read_picture(), &canvas, nullptr);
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
