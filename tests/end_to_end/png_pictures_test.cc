// PNG pictures end to end: indexed PNG conversions of every PCX picture the
// examples and tests use compile to the same bytes as the PCX pictures, and
// true-colour pictures compile to the same bytes on every run and under any
// number of threads, in colours close to the source's.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "common/console.h"
#include "common/diagnostics.h"
#include "common/sprite.h"
#include "photos/compiler.h"
#include "tests/support/png_pictures.h"
#include "tests/support/test_support.h"

namespace corvanta::testing {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

// Runs `program` (enemies or photos) in `dir` with `arguments`; returns the
// output file's bytes, after checking that the run succeeded (and, when
// `quiet`, without a word on standard error).
Bytes compile(const std::string& exe, const fs::path& dir, const std::string& arguments, const std::string& output,
              const std::string& environment = {}, bool quiet = true) {
    const CommandResult result =
        run_command(environment + program_command(exe) + " " + arguments, dir, StandardError::captured);
    EXPECT_EQ(result.status, 0) << arguments << "\n" << result.output << result.errors;
    if (quiet) {
        EXPECT_EQ(result.errors, "") << arguments;
    }
    return read_file(dir / output);
}

// Replaces every ".pcx" in a script by ".png".
void use_png_names(const fs::path& script) {
    std::string text = read_text_file(script);
    for (std::size_t at = 0; (at = text.find(".pcx", at)) != std::string::npos;) text.replace(at, 4, ".png");
    write_file(script, text);
}

// Writes NAME.png beside every NAME.pcx below `dir`.
void convert_pictures(const fs::path& dir) {
    for (const auto& entry : fs::recursive_directory_iterator(dir)) {
        if (entry.path().extension() != ".pcx") continue;
        fs::path png = entry.path();
        png.replace_extension(".png");
        write_file(png, pcx_as_png(read_file(entry.path())));
    }
}

// The examples, and every PCX picture of the tests as photos and as tournament
// pictures of each language, compile to the same bytes from indexed PNG pictures.
TEST(PngPictures, IndexedConversionsCompileToTheSameBytes) {
    TempDir dir;
    copy_tree(fs::path(CORVANTA_EXAMPLES) / "tournament", dir.path() / "tournament");
    copy_tree(fs::path(CORVANTA_EXAMPLES) / "photos", dir.path() / "photos");
    fs::create_directory(dir.path() / "photos" / "data");
    std::string photo_lines = "PHOTO PATH=data/\n";
    std::string tournament_lines;
    const char* languages[] = {"ENGLISH", "GERMAN", "FRENCH"};
    int n = 4;  // after the example's photos 0 to 3
    for (const auto& entry : fs::directory_iterator(CORVANTA_TEST_DATA "/pcx")) {
        if (entry.path().extension() != ".pcx") continue;
        const std::string name = entry.path().filename().string();
        fs::copy(entry.path(), dir.path() / "photos" / "data" / name);
        fs::copy(entry.path(), dir.path() / "tournament" / name);
        photo_lines += "PHOTO NUMBER=" + std::to_string(n) + "\nSEX=MALE\nFILENAME=" + name + "\n";
        tournament_lines += std::string("LANGUAGE=") + languages[n % 3] + "\nTOURNAMENT PIC=" + name + "\n";
        ++n;
    }
    const fs::path photo_script = dir.path() / "photos" / "photos.txt";
    const fs::path tournament_script = dir.path() / "tournament" / "tournament.txt";
    // The test pictures first, so that the examples' own pictures come last.
    write_file(photo_script, read_text_file(photo_script) + photo_lines);
    write_file(tournament_script, tournament_lines + read_text_file(tournament_script));

    const Bytes pcx_photos = compile(CORVANTA_PHOTOS_EXE, dir.path() / "photos", "photos.txt pcx.dat", "pcx.dat", "", false);
    const Bytes pcx_tournament =
        compile(CORVANTA_ENEMIES_EXE, dir.path() / "tournament", "tournament.txt pcx.trn", "pcx.trn", "", false);
    convert_pictures(dir.path());
    use_png_names(photo_script);
    use_png_names(tournament_script);
    const Bytes png_photos = compile(CORVANTA_PHOTOS_EXE, dir.path() / "photos", "photos.txt png.dat", "png.dat", "", false);
    const Bytes png_tournament =
        compile(CORVANTA_ENEMIES_EXE, dir.path() / "tournament", "tournament.txt png.trn", "png.trn", "", false);
    ASSERT_GT(pcx_photos.size(), 1000u);
    EXPECT_TRUE(png_photos == pcx_photos);
    EXPECT_TRUE(png_tournament == pcx_tournament);
}

// A true-colour photo and three true-colour tournament pictures (one per
// language): the same bytes twice and under 1, 2 and 4 threads; without
// dithering other bytes, again the same every time.
TEST(PngPictures, TrueColourCompilesToTheSameBytesEverywhere) {
    TempDir dir;
    copy_tree(fs::path(CORVANTA_EXAMPLES) / "tournament", dir.path());
    write_file(dir.path() / "portrait.png", gradient_portrait_png());
    write_file(dir.path() / "photos.txt", std::string("PHOTO NUMBER=0\nSEX=FEMALE\nFILENAME=portrait.png\n"));
    const char* titles[] = {"title_english", "title_german", "title_french"};
    for (int i = 0; i < 3; ++i) write_file(dir.path() / (std::string(titles[i]) + ".png"), gradient_portrait_png(i + 1));
    use_png_names(dir.path() / "tournament.txt");

    for (const char* dither : {"", "--no-dither "}) {
        SCOPED_TRACE(dither);
        const std::string photos_arguments = std::string(dither) + "photos.txt photos.dat";
        const std::string enemies_arguments = std::string(dither) + "tournament.txt tournament.trn";
        const Bytes photos = compile(CORVANTA_PHOTOS_EXE, dir.path(), photos_arguments, "photos.dat");
        const Bytes tournament = compile(CORVANTA_ENEMIES_EXE, dir.path(), enemies_arguments, "tournament.trn");
        ASSERT_GT(photos.size(), 3000u);
        for (const char* threads : {"", "OMP_NUM_THREADS=1 ", "OMP_NUM_THREADS=2 ", "OMP_NUM_THREADS=4 "}) {
            SCOPED_TRACE(threads);
            EXPECT_TRUE(compile(CORVANTA_PHOTOS_EXE, dir.path(), photos_arguments, "photos.dat", threads) == photos);
            EXPECT_TRUE(compile(CORVANTA_ENEMIES_EXE, dir.path(), enemies_arguments, "tournament.trn", threads) ==
                        tournament);
        }
    }
}

// The photo as the record stores it, drawn in its stored colours, against the
// source: every pixel of the photo area shows, and the mean error per colour
// component stays under 6 of 255. (47 colours for a smooth portrait: the 6-bit
// palette alone costs up to 1.5 on average, and dithering spreads each pixel's
// error over its neighbours rather than removing it; libimagequant's own
// reduction of this picture lands near 3.)
TEST(PngPictures, TrueColourPhotoKeepsTheSourceColours) {
    TempDir dir;
    write_file(dir.path() / "portrait.png", gradient_portrait_png());
    const std::vector<std::uint8_t> source = gradient_portrait_rgba();
    for (const bool dither : {true, false}) {
        SCOPED_TRACE(dither);
        std::string printed;
        Console console(printed);
        Diagnostics diagnostics(console, "photos", "photos.txt");
        photos::CompileOptions options;
        options.script_path = "photos.txt";
        options.script_text = "PHOTO NUMBER=0\nFILENAME=portrait.png\n";
        options.base_directory = dir.path().string();
        options.dither = dither;
        const photos::CompiledPhotos compiled = photos::compile_photos(options, diagnostics);
        EXPECT_EQ(console.errors(), "");
        ASSERT_TRUE(compiled.photos[0] && compiled.photos[0]->sprite);
        const PhotoRecord& photo = *compiled.photos[0];
        const Sprite& sprite = *photo.sprite;
        ASSERT_EQ(sprite.width, 140);
        ASSERT_EQ(sprite.height, 79);  // the cut searches rows up to 198
        const std::vector<std::uint8_t> drawn = decode_sprite_stream(sprite.data(), sprite.width, sprite.height);
        double error = 0;
        int shown = 0;
        for (int y = 0; y < sprite.height; ++y) {
            for (int x = 0; x < sprite.width; ++x) {
                const std::uint8_t index = drawn[static_cast<std::size_t>(y * sprite.width + x)];
                ASSERT_GE(index, 1);
                ASSERT_LE(index, 47);
                const std::size_t at = (static_cast<std::size_t>(y + sprite.y) * 320 + static_cast<std::size_t>(x + sprite.x)) * 4;
                for (std::size_t c = 0; c < 3; ++c) {
                    const int stored = photo.palette[index * 3 + c];
                    error += std::abs(((stored << 2) | (stored >> 4)) - int{source[at + c]});
                }
                ++shown;
            }
        }
        const double mean = error / (3.0 * shown);
        EXPECT_LT(mean, 6.0);
        RecordProperty(dither ? "mean_error_dithered" : "mean_error_plain", std::to_string(mean));
    }
}

// The example's true-colour photo is the generated portrait.
TEST(PngPictures, ExamplePortraitIsTheGeneratedOne) {
    EXPECT_TRUE(read_file(fs::path(CORVANTA_EXAMPLES) / "photos" / "pics" / "portrait.png") == gradient_portrait_png());
}

}  // namespace
}  // namespace corvanta::testing
