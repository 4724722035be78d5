// PNG pictures end to end: indexed PNG conversions of every PCX picture the
// examples and tests use compile to the same bytes as the PCX pictures, and
// true-colour pictures compile to the same bytes on every run and under any
// number of threads, in colours close to the source's.
#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <map>
#include <filesystem>
#include <string>
#include <vector>

#include "common/console.h"
#include "common/diagnostics.h"
#include "common/preview_drawing.h"
#include "common/sprite.h"
#include "inspect/decoded.h"
#include "photos/compiler.h"
#include "tests/support/png_pictures.h"
#include "tests/support/png_reader.h"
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

// Copies the example photos (0 to 4) and adds every PCX picture of the tests as
// photos 5, 6, ... and, as the last, a picture that draws colours the record does not
// store. Returns the script's path.
fs::path photo_project(const fs::path& dir) {
    fs::copy(fs::path(CORVANTA_EXAMPLES) / "photos", dir / "photos", fs::copy_options::recursive);
    fs::create_directory(dir / "photos" / "data");
    std::string lines = "PHOTO PATH=data/\n";
    int n = 4;
    for (const auto& entry : fs::directory_iterator(CORVANTA_TEST_DATA "/pcx")) {
        if (entry.path().extension() != ".pcx") continue;
        const std::string name = entry.path().filename().string();
        fs::copy(entry.path(), dir / "photos" / "data" / name);
        lines += "PHOTO NUMBER=" + std::to_string(++n) + "\nSEX=MALE\nFILENAME=" + name + "\n";
    }
    Picture stray;
    stray.palette = ramp_palette();
    stray.fill(10, 150, 30, 20, 200).fill(50, 150, 30, 20, 7);
    stray.save(dir / "photos" / "data" / "stray.pcx");
    lines += "PHOTO NUMBER=" + std::to_string(++n) + "\nFILENAME=stray.pcx\n";
    const fs::path script = dir / "photos" / "photos.txt";
    write_file(script, read_text_file(script) + lines);
    return script;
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

// Checks that inspect's picture `drawn` (indexed, the stored stream with its
// indices) stands in the preview's left panel with its top left corner at
// (left, top), each pixel in the same colour where it is one of the stored
// colours `first` to `last`, hatched where it is another, and that nothing else
// is drawn there. Returns the number of hatched pixels.
int expect_same_picture(const DecodedPng& drawn, const PreviewPanels& preview, int left, int top, int first, int last) {
    const std::vector<std::uint8_t> background(preview_background.begin(), preview_background.end());
    int hatched = 0;
    for (int y = 0; y < canvas_height; ++y) {
        for (int x = 0; x < canvas_width; ++x) {
            const int px = x - left;
            const int py = y - top;
            const bool inside =
                px >= 0 && py >= 0 && px < static_cast<int>(drawn.width) && py < static_cast<int>(drawn.height);
            const std::uint8_t v =
                inside ? drawn.pixels[static_cast<std::size_t>(py) * drawn.width + static_cast<std::size_t>(px)] : 0;
            const std::size_t at = 3 * (static_cast<std::size_t>(y) * canvas_width + static_cast<std::size_t>(x));
            const std::vector<std::uint8_t> colour(preview.shown.begin() + static_cast<std::ptrdiff_t>(at),
                                                   preview.shown.begin() + static_cast<std::ptrdiff_t>(at + 3));
            if (v == 0) {
                EXPECT_EQ(colour, background) << x << ", " << y;
            } else if (v >= first && v <= last) {
                const auto stored = drawn.palette.begin() + 3 * v;
                EXPECT_EQ(colour, std::vector<std::uint8_t>(stored, stored + 3)) << x << ", " << y;
            } else {
                EXPECT_TRUE(std::equal(colour.begin(), colour.end(), hatch_light.begin()) ||
                            std::equal(colour.begin(), colour.end(), hatch_dark.begin()))
                    << x << ", " << y;
                ++hatched;
            }
            if (::testing::Test::HasFailure()) return hatched;
        }
    }
    return hatched;
}

// photos --preview and enemies --preview show every picture as inspect --png
// does: each photo, and each language's tournament picture, pixel for pixel in
// the stored colours, a colour the file does not store hatched.
TEST(PngPictures, PreviewsAgreeWithInspect) {
    TempDir dir;
    const fs::path script = photo_project(dir.path());
    // Without "X=" and "Y=" lines a sprite is stored where it was cut.
    std::string text = read_text_file(script), kept;
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t end = std::min(text.find('\n', at), text.size());
        const std::string line = text.substr(at, end - at);
        if (!line.starts_with("X=") && !line.starts_with("Y=")) kept += line + "\n";
        at = end + 1;
    }
    write_file(script, kept);
    // The French title draws colours 128 to 167, but also 200, which the file does not store.
    fs::copy(fs::path(CORVANTA_EXAMPLES) / "tournament", dir.path() / "tournament", fs::copy_options::recursive);
    Picture title;
    title.palette = ramp_palette(true);
    title.fill(40, 30, 200, 100, 150).fill(60, 40, 30, 20, 200).fill(100, 40, 30, 20, 128);
    title.save(dir.path() / "tournament" / "title_french.pcx");

    const auto run_tool = [](const std::string& exe, const fs::path& folder, const std::string& arguments) {
        const CommandResult result = run_command(program_command(exe) + " " + arguments, folder, StandardError::captured);
        EXPECT_EQ(result.status, 0) << arguments << "\n" << result.errors;
    };
    const fs::path photos = dir.path() / "photos";
    const fs::path tournament = dir.path() / "tournament";
    run_tool(CORVANTA_PHOTOS_EXE, photos, "photos.txt photos.dat --preview preview");
    run_tool(CORVANTA_INSPECT_EXE, photos, "--png drawn photos.dat");
    run_tool(CORVANTA_ENEMIES_EXE, tournament, "tournament.txt cup.trn --preview preview");
    run_tool(CORVANTA_INSPECT_EXE, tournament, "--png drawn cup.trn");
    ASSERT_FALSE(::testing::Test::HasFailure());

    const inspect::DecodedPhotoFile file = inspect::decode_photo_file(read_file(photos / "photos.dat"));
    int compared = 0, hatched = 0;
    for (std::size_t n = 0; n < file.photos.size(); ++n) {
        const auto& sprite = file.photos[n].sprite;
        if (!sprite || sprite->data.empty()) continue;
        const std::string name = (n < 10 ? "photo-00" : "photo-0") + std::to_string(n) + ".png";
        SCOPED_TRACE(name);
        const DecodedPng drawn = decode_png(read_file(photos / "drawn" / name));
        const PreviewPanels preview = decode_preview(read_file(photos / "preview" / name));
        ASSERT_TRUE(drawn.ok && preview.ok);
        hatched = expect_same_picture(drawn, preview, sprite->x, sprite->y, 1, 47);
        ASSERT_FALSE(::testing::Test::HasFailure());
        ++compared;
    }
    EXPECT_GE(compared, 7);       // the five examples, test pictures and the stray one
    EXPECT_EQ(hatched, 30 * 20);  // the last photo's: the stray picture's colour 200

    const inspect::DecodedTournament cup = inspect::decode_tournament(read_file(tournament / "cup.trn"));
    const char* languages[] = {"english", "german", "french"};
    for (int language = 0; language < 3; ++language) {
        SCOPED_TRACE(languages[language]);
        const auto& sprite = cup.pictures[static_cast<std::size_t>(language)];
        const DecodedPng drawn = decode_png(read_file(tournament / "drawn" / ("picture-" + std::to_string(language) + ".png")));
        const PreviewPanels preview =
            decode_preview(read_file(tournament / "preview" / (std::string("picture-") + languages[language] + ".png")));
        ASSERT_TRUE(drawn.ok && preview.ok);
        EXPECT_EQ(expect_same_picture(drawn, preview, sprite.x, sprite.y, 128, 167), language == 2 ? 30 * 20 : 0);
    }
}

// A picture drawn as RGB pixels on the 320 x 200 screen (previews' left panels,
// inspect's pictures placed where their sprite stands) against a true-colour
// source of the same size: the mean error per colour component over the
// source's opaque pixels (alpha 128 and above), each of which must be drawn.
struct ColourError {
    double mean = 0;
    int opaque = 0;
    int undrawn = 0;  // opaque source pixels the picture leaves transparent
};

ColourError colour_error(const std::vector<std::uint8_t>& shown, const std::vector<std::uint8_t>& rgba) {
    const std::vector<std::uint8_t> background(preview_background.begin(), preview_background.end());
    ColourError result;
    double sum = 0;
    for (std::size_t i = 0; i < canvas_bytes; ++i) {
        if (rgba[4 * i + 3] < 128) continue;
        ++result.opaque;
        if (std::equal(background.begin(), background.end(), shown.begin() + static_cast<std::ptrdiff_t>(3 * i))) {
            ++result.undrawn;
            continue;
        }
        for (std::size_t c = 0; c < 3; ++c) sum += std::abs(int{shown[3 * i + c]} - int{rgba[4 * i + c]});
    }
    result.mean = sum / (3.0 * std::max(result.opaque, 1));
    return result;
}

// inspect's indexed picture in its palette's colours, its top left corner at
// (left, top) of a screen of the preview's background.
std::vector<std::uint8_t> placed(const DecodedPng& drawn, int left, int top) {
    std::vector<std::uint8_t> screen;
    for (std::size_t i = 0; i < canvas_bytes; ++i) screen.insert(screen.end(), preview_background.begin(), preview_background.end());
    for (std::uint32_t y = 0; y < drawn.height; ++y) {
        for (std::uint32_t x = 0; x < drawn.width; ++x) {
            const std::uint8_t v = drawn.pixels[y * drawn.width + x];
            const int sx = left + static_cast<int>(x);
            const int sy = top + static_cast<int>(y);
            if (v == 0 || sx < 0 || sy < 0 || sx >= canvas_width || sy >= canvas_height) continue;
            std::copy_n(drawn.palette.begin() + 3 * v, 3,
                        screen.begin() + 3 * (static_cast<std::ptrdiff_t>(sy) * canvas_width + sx));
        }
    }
    return screen;
}

// A true-colour photo and three true-colour tournament pictures (one per
// language), compiled with previews: the outputs and the previews are the same
// bytes under other thread settings, and the previews (photos --preview,
// enemies --preview) and inspect --png of the outputs look like the sources.
//
// The bounds, per colour component of 255, mean over the opaque pixels:
//   - the photo: 6. Its 47 colours are chosen for this one smooth portrait; the
//     6-bit palette alone costs up to 1.5 on average, and dithering spreads each
//     pixel's error over its neighbours rather than removing it (libimagequant's
//     own reduction of it lands near 3);
//   - the tournament pictures: 8. Their 40 colours are shared by three
//     portraits of different shades, so each gets fewer colours of its own
//     than the photo does; the error measured here lies near 5 (the photo's
//     near 3), and the bound leaves room for another libimagequant release.
// A picture drawn in the wrong colours (each pixel in the colour of the next
// index, say) lands between 30 and 60.
TEST(PngPictures, TrueColourPreviewsLookLikeTheSource) {
    TempDir dir;
    write_file(dir.path() / "portrait.png", gradient_portrait_png());
    write_file(dir.path() / "photos.txt", std::string("PHOTO NUMBER=0\nFILENAME=portrait.png\n"));
    std::string tournament = "TOURNAMENT NAME=Cup\n";
    const char* languages[] = {"english", "german", "french"};
    for (int i = 0; i < 3; ++i) {
        write_file(dir.path() / (std::string("title_") + languages[i] + ".png"), gradient_portrait_png(i + 1));
        std::string word = languages[i];
        for (char& c : word) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        tournament += "LANGUAGE=" + word + "\nTOURNAMENT PIC=title_" + languages[i] + ".png\n";
    }
    write_file(dir.path() / "tournament.txt", tournament);

    // Every file of a preview folder, by name.
    const auto folder_files = [](const fs::path& folder) {
        std::map<std::string, Bytes> files;
        for (const auto& entry : fs::directory_iterator(folder)) files[entry.path().filename().string()] = read_file(entry.path());
        return files;
    };
    std::map<std::string, Bytes> photo_previews, tournament_previews;
    Bytes photos, cup;
    for (const char* threads : {"OMP_NUM_THREADS=1 ", "OMP_NUM_THREADS=3 ", ""}) {
        SCOPED_TRACE(threads);
        fs::remove_all(dir.path() / "photo-previews");
        fs::remove_all(dir.path() / "tournament-previews");
        const Bytes photos_now = compile(CORVANTA_PHOTOS_EXE, dir.path(), "photos.txt photos.dat --preview photo-previews",
                                         "photos.dat", threads);
        const Bytes cup_now = compile(CORVANTA_ENEMIES_EXE, dir.path(),
                                      "tournament.txt cup.trn --preview tournament-previews", "cup.trn", threads);
        const auto photo_now = folder_files(dir.path() / "photo-previews");
        const auto tournament_now = folder_files(dir.path() / "tournament-previews");
        if (photos.empty()) {
            photos = photos_now, cup = cup_now, photo_previews = photo_now, tournament_previews = tournament_now;
            continue;
        }
        EXPECT_TRUE(photos_now == photos);
        EXPECT_TRUE(cup_now == cup);
        EXPECT_TRUE(photo_now == photo_previews);
        EXPECT_TRUE(tournament_now == tournament_previews);
    }
    ASSERT_EQ(photo_previews.size(), 2u);       // photo-000.png, photos.png
    ASSERT_EQ(tournament_previews.size(), 4u);  // three languages, pictures.png
    compile(CORVANTA_INSPECT_EXE, dir.path(), "--png photos-drawn photos.dat", "photos.dat");
    compile(CORVANTA_INSPECT_EXE, dir.path(), "--png cup-drawn cup.trn", "cup.trn");

    struct Measured {
        std::string what;
        std::vector<std::uint8_t> shown;
        std::vector<std::uint8_t> source;
        double bound;
    };
    std::vector<Measured> measured;
    const auto photo = inspect::decode_photo_file(photos).photos[0].sprite;
    ASSERT_TRUE(photo);
    measured.push_back({"photos --preview", decode_preview(photo_previews["photo-000.png"]).shown,
                        gradient_portrait_rgba(), 6.0});
    measured.push_back({"inspect --png photo", placed(decode_png(read_file(dir.path() / "photos-drawn/photo-000.png")),
                                                     photo->x, photo->y),
                        gradient_portrait_rgba(), 6.0});
    const inspect::DecodedTournament decoded = inspect::decode_tournament(cup);
    for (int i = 0; i < 3; ++i) {
        const auto& sprite = decoded.pictures[static_cast<std::size_t>(i)];
        measured.push_back({std::string("enemies --preview ") + languages[i],
                            decode_preview(tournament_previews[std::string("picture-") + languages[i] + ".png"]).shown,
                            gradient_portrait_rgba(i + 1), 8.0});
        measured.push_back({std::string("inspect --png ") + languages[i],
                            placed(decode_png(read_file(dir.path() / ("cup-drawn/picture-" + std::to_string(i) + ".png"))),
                                   sprite.x, sprite.y),
                            gradient_portrait_rgba(i + 1), 8.0});
    }
    for (const Measured& m : measured) {
        SCOPED_TRACE(m.what);
        ASSERT_EQ(m.shown.size(), canvas_bytes * 3);
        const ColourError error = colour_error(m.shown, m.source);
        EXPECT_GT(error.opaque, 140 * 70);
        EXPECT_EQ(error.undrawn, 0);
        EXPECT_LT(error.mean, m.bound);
        std::string key = "mean_error_" + m.what;
        for (char& c : key) c = std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
        RecordProperty(key, std::to_string(error.mean));
    }
}

// The example's true-colour photo is the generated portrait.
TEST(PngPictures, ExamplePortraitIsTheGeneratedOne) {
    EXPECT_TRUE(read_file(fs::path(CORVANTA_EXAMPLES) / "photos" / "pics" / "portrait.png") == gradient_portrait_png());
}

}  // namespace
}  // namespace corvanta::testing
