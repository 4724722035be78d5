// Round trips through random projects: a generated script with generated pictures
// is compiled, the file decompiled, and the decompiled project must rebuild the
// file byte for byte. The scripts use every keyword family, the lines that run
// more than one handler, texts that keep bytes of earlier texts, and pictures that
// are blank, transparent only, touching the canvas's edges or the photo area's.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <random>

#include "common/canvas.h"
#include "common/pcx_writer.h"
#include "enemies/keywords.h"
#include "tests/inspect/decompile_support.h"

namespace corvanta::inspect::testing {
namespace {

using corvanta::testing::TempDir;
using corvanta::testing::write_file;

constexpr int tournament_cases = 150;
constexpr int photo_cases = 150;

// Robot names 0 to 10 of the language file the scripts are compiled with; values
// may run on past a name ("BASILISK" names robot 9).
const std::vector<std::string> robot_names{"Bulwark", "Kestrel", "Ironclad", "Mantis", "Harrow", "Talon",
                                           "Quarry",  "Vortex",  "Lancer",   "Basil",  "Colossus"};

class Random {
public:
    explicit Random(unsigned seed) : engine_(seed) {}

    // 0 to n - 1.
    int below(int n) { return static_cast<int>(engine_() % static_cast<unsigned>(n)); }
    bool chance(int percent) { return below(100) < percent; }
    template <typename T>
    const T& pick(const std::vector<T>& items) {
        return items[static_cast<std::size_t>(below(static_cast<int>(items.size())))];
    }

    // Mostly small numbers, sometimes any 32-bit one.
    std::string integer() {
        if (chance(15)) return std::to_string(static_cast<std::int32_t>(engine_()));
        if (chance(10)) return "";  // no digits: 0
        return std::to_string(below(300) - 60);
    }

    std::string real() {
        static const std::vector<std::string> forms{"1.25", "0.1", "-0", "3e-2", ".5", "1e999", "-2.5E+3",
                                                    "7",    "",    "0.3", "123456.789", "1e-45", "x"};
        if (chance(50)) return pick(forms);
        return std::to_string(below(2000) - 1000) + "." + std::to_string(below(1000));
    }

    // A text of 0 to max_chars characters a line can carry, "=" and high bytes included.
    std::string text(int max_chars) {
        static const std::string alphabet =
            "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789 .,!?'=/-_:;()\t\x80\xE9\xFF";
        const int length = below(max_chars + 1);
        std::string text;
        for (int i = 0; i < length; ++i) text += alphabet[static_cast<std::size_t>(below(static_cast<int>(alphabet.size())))];
        return text;
    }

private:
    std::mt19937 engine_;
};

// A 320 x 200 picture (or a smaller one) with a random palette.
struct Picture {
    std::string name;
    int width = canvas_width;
    int height = canvas_height;
    std::vector<std::uint8_t> pixels = std::vector<std::uint8_t>(canvas_bytes, 0);

    void set(int x, int y, std::uint8_t value) {
        pixels[static_cast<std::size_t>(y * width + x)] = value;
    }
};

std::uint8_t opaque(Random& random) { return static_cast<std::uint8_t>(1 + random.below(254)); }

// A block of random pixels: opaque, background or transparent 255.
void scatter(Picture& picture, Random& random, int x, int y, int width, int height) {
    for (int row = y; row < y + height; ++row) {
        for (int column = x; column < x + width; ++column) {
            const int kind = random.below(10);
            picture.set(column, row, kind < 5 ? opaque(random) : kind < 8 ? 0 : 255);
        }
    }
}

// Pictures for both compilers, written into `directory`: the tournament compiler
// cuts the whole canvas, the photo compiler the photo area (columns 0-139 of rows
// 120-199, searched to row 198 and column 318).
std::vector<std::string> write_pictures(const std::string& directory, Random& random) {
    std::vector<Picture> pictures;
    auto add = [&](const std::string& name) -> Picture& {
        pictures.push_back({name});
        return pictures.back();
    };
    add("blank.pcx");
    Picture& transparent = add("transparent.pcx");
    transparent.set(5, 130, 255);
    transparent.set(300, 10, 255);
    for (int i = 0; i < 4; ++i) {
        Picture& pixel = add("pixel" + std::to_string(i) + ".pcx");
        pixel.set(random.below(140), 120 + random.below(79), opaque(random));
    }
    Picture& edges = add("edges.pcx");
    edges.set(319, 0, opaque(random));
    edges.set(0, 199, opaque(random));
    edges.set(319, 199, opaque(random));
    Picture& corner = add("corner.pcx");
    scatter(corner, random, 300, 180, 20, 20);
    for (int i = 0; i < 3; ++i) {
        Picture& blob = add("blob" + std::to_string(i) + ".pcx");
        scatter(blob, random, random.below(100), random.below(100), 1 + random.below(60), 1 + random.below(60));
        scatter(blob, random, random.below(120), 120 + random.below(60), 1 + random.below(20), 1 + random.below(19));
    }
    Picture& bottom = add("bottom.pcx");  // rows 197-199 of the photo area: row 199 rides along
    scatter(bottom, random, 3, 197, 12, 3);
    Picture& row199 = add("row199.pcx");  // only row 199 and outside the photo area
    scatter(row199, random, 0, 199, 140, 1);
    scatter(row199, random, 150, 0, 100, 100);
    Picture& right = add("right.pcx");  // the photo area's right edge, row 199 beyond the box
    scatter(right, random, 130, 190, 10, 9);
    right.set(140, 199, opaque(random));
    right.set(139, 199, opaque(random));
    Picture& small = add("small.pcx");
    small.width = 37;
    small.height = 23;
    small.pixels.assign(37 * 23, 0);
    scatter(small, random, 0, 0, 37, 23);

    std::vector<std::string> names;
    for (const Picture& picture : pictures) {
        std::vector<std::uint8_t> palette(palette_bytes);
        for (auto& byte : palette) byte = static_cast<std::uint8_t>(random.below(256));
        write_file(directory + "/" + picture.name, encode_pcx(picture.width, picture.height, picture.pixels, palette));
        names.push_back(picture.name);
    }
    names.push_back("missing.pcx");
    return names;
}

void write_language_file(const std::string& directory) {
    write_file(directory + "/english.dat", corvanta::testing::language_file(robot_names));
}

// Lines of the tournament part: settings, languages, names, pictures,
// descriptions and pages.
class TournamentScript {
public:
    TournamentScript(Random& random, const std::vector<std::string>& pictures) : random_(random), pictures_(pictures) {}

    std::string script(bool& no_enemies) {
        no_enemies = random_.chance(15);
        if (random_.chance(30)) line("/ generated tournament=" + random_.integer());
        const int tournament_lines = 5 + random_.below(25);
        for (int i = 0; i < tournament_lines; ++i) tournament_line();
        if (random_.chance(10)) return text_;  // no enemy at all
        const int enemies = random_.below(5);
        for (int n = 0; n < enemies; ++n) {
            line("ENEMY=" + std::to_string(n));
            const int lines = 2 + random_.below(20);
            for (int i = 0; i < lines; ++i) {
                if (random_.chance(10)) tournament_line();
                else pilot_line();
            }
        }
        // A script that ends in a description leaves the line feed after its last line.
        if (random_.chance(5)) {
            line("BEGIN DESCRIPTION");
            line(random_.text(30));
        }
        return text_;
    }

private:
    void line(const std::string& text) { text_ += text + "\n"; }

    void tournament_line() {
        static const std::vector<std::string> languages{"ENGLISH", "GERMAN", "FRENCH", "SPANISH", "german"};
        switch (random_.below(17)) {
            case 0: line("TOURNAMENT NUMBER=" + random_.integer()); break;
            case 1: line("REGISTRATION FEE=" + random_.integer()); break;
            case 2: line("ASSUMED INITIAL VALUE=" + random_.integer()); break;
            case 3: line("WINNINGS MULTIPLIER=" + random_.real()); break;
            case 4: line("TOURNAMENT END=" + random_.text(random_.chance(10) ? 20 : 15)); break;
            case 5: line("ENEMY PICS=" + random_.text(15)); break;
            case 6: line("MONEY UPGRADE=" + random_.integer()); break;
            case 7: line("MONEY DOWNGRADE PER RANK=" + random_.integer()); break;
            case 8: line("LANGUAGE=" + random_.pick(languages)); break;
            case 9: line("TOURNAMENT NAME=" + random_.text(30)); break;
            case 10: line("TOURNAMENT PIC=" + random_.pick(pictures_)); break;
            case 11: description(); break;
            case 12: line("ENDING ROBOT=" + std::to_string(random_.below(11))); break;
            case 13:
            case 14: line("PAGE" + std::to_string(1 + random_.below(10)) + "=" + random_.text(40)); break;
            case 15: line("ALL PAGE" + std::to_string(1 + random_.below(10)) + "=" + random_.text(40)); break;
            default: pilot_line(); break;
        }
    }

    void description() {
        line("BEGIN DESCRIPTION");
        const int lines = random_.below(5);
        for (int i = 0; i < lines; ++i) {
            if (random_.chance(10)) line("NAME=inside a description");
            else if (random_.chance(10)) line("BEGIN DESCRIPTION");
            else line(random_.text(60));
        }
        line("END DESCRIPTION");
    }

    void pilot_line() {
        static const std::vector<const enemies::Keyword*> rows = [] {
            std::vector<const enemies::Keyword*> pilot;
            for (const auto& keyword : enemies::keyword_table) {
                if (keyword.field || keyword.text == "NAME" || keyword.text.find("QUOTE") != std::string_view::npos ||
                    keyword.text.find("ADDITION") != std::string_view::npos) {
                    pilot.push_back(&keyword);
                }
            }
            return pilot;
        }();
        // Names often, so that enemies get several: a shorter name keeps the end of a
        // longer one behind its zero.
        static const enemies::Keyword* const name =
            *std::find_if(rows.begin(), rows.end(), [](const enemies::Keyword* row) { return row->text == "NAME"; });
        const enemies::Keyword& row = random_.chance(10) ? *name : *random_.pick(rows);
        const std::string keyword(row.text);
        switch (row.value) {
            case enemies::ValueKind::integer: line(keyword + "=" + random_.integer()); break;
            case enemies::ValueKind::real: line(keyword + "=" + random_.real()); break;
            case enemies::ValueKind::none: line(keyword); break;
            case enemies::ValueKind::text:
                line(keyword + "=" + random_.text(keyword == "NAME" ? (random_.chance(10) ? 20 : 16) : 80));
                break;
            case enemies::ValueKind::word: {
                static const std::vector<std::string> values{"RANDOM", "random robot", "Nobody", "", "KESTREL",
                                                             "basil",  "BASILISK"};
                line(keyword + "=" + (random_.chance(60) ? random_.pick(robot_names) : random_.pick(values)));
                break;
            }
        }
    }

    Random& random_;
    const std::vector<std::string>& pictures_;
    std::string text_;
};

std::string photo_script(Random& random, const std::vector<std::string>& pictures) {
    std::string text;
    auto line = [&](const std::string& line) { text += line + "\n"; };
    if (random.chance(30)) line("// generated photos");
    if (random.chance(50)) line("PHOTO PATH=pics/");
    const int lines = 3 + random.below(30);
    int number = random.below(3);
    for (int i = 0; i < lines; ++i) {
        switch (random.below(9)) {
            case 0:
            case 1: line("PHOTO NUMBER=" + std::to_string(number)); number += random.below(3); break;
            case 2: line(random.pick(std::vector<std::string>{"SEX=FEMALE", "SEX=MALE", "SEX=female", "SEXY=FEMALE"})); break;
            case 3:
            case 4: line("FILENAME=" + random.pick(pictures)); break;
            case 5: line("X=" + random.integer()); break;
            case 6: line("Y=" + random.integer()); break;
            case 7: line(random.pick(std::vector<std::string>{"Y", "XPOS=4", "ignored line", "PHOTO NUMBER=0"})); break;
            default: line("PHOTO NUMBER=" + std::to_string(random.below(number + 1))); break;
        }
    }
    return text;
}

struct RoundTrip {
    FileType type;
    std::string script;
    bool no_enemies = false;
    std::optional<std::string> language_file;
};

// Compiles the case, decompiles the file with pictures in each format and checks
// that both projects rebuild it.
void check_round_trip(const RoundTrip& trip, const std::string& pictures_directory, const std::string& project) {
    SCOPED_TRACE("script:\n" + trip.script);
    const Bytes file = rebuild_project(trip.type, pictures_directory, trip.script, trip.no_enemies);
    for (const PictureFormatCase& format : picture_formats) {
        const std::string directory = project + format.extension;
        const auto result = run_decompile(file, trip.type, directory, trip.language_file, format.format);
        const std::string name = trip.type == FileType::tournament ? tournament_script_name : photo_script_name;
        SCOPED_TRACE("decompiled:\n" + corvanta::testing::read_text_file(directory + "/" + name));
        EXPECT_EQ(result.errors, "");
        EXPECT_EQ(result.output, "rebuild: identical\n");
        EXPECT_EQ(result.status, 0);
        EXPECT_EQ(compile_project(trip.type, directory), file);
    }
}

TEST(RoundTripTest, RandomTournaments) {
    Random random(20240611);
    TempDir dir(corvanta::testing::memory_temp_directory());
    const std::vector<std::string> pictures = write_pictures(dir.path().string(), random);
    write_language_file(dir.path().string());
    for (int i = 0; i < tournament_cases; ++i) {
        SCOPED_TRACE("tournament case " + std::to_string(i));
        RoundTrip trip{FileType::tournament, {}, false, std::nullopt};
        trip.script = TournamentScript(random, pictures).script(trip.no_enemies);
        if (random.chance(50)) trip.language_file = dir.file("english.dat");
        check_round_trip(trip, dir.path().string(), dir.file("case" + std::to_string(i)));
        if (::testing::Test::HasFailure()) break;
    }
}

// Descriptions that reach the end of their buffer: lines cut to what fits, and a
// block that the script's end leaves open, which keeps the line feed after its
// last line in the buffer's last byte.
TEST(RoundTripTest, DescriptionsThatFillTheirBuffer) {
    auto lines = [](int count, int length, char letter) {
        std::string text;
        for (int i = 0; i < count; ++i) text += std::string(static_cast<std::size_t>(length), letter) + "\n";
        return text;
    };
    const std::string exact = lines(19, 99, 'e') + std::string(98, 'f') + "\n";  // 1999 bytes with its line feeds
    struct Case {
        const char* name;
        std::string script;
    };
    const Case cases[] = {
        {"OpenAndCutAfterEnemies", "ENEMY=0\nNAME=Alpha\nBEGIN DESCRIPTION\n" + lines(25, 100, 'c')},
        {"OpenAndExactInSecondLanguage",
         "BEGIN DESCRIPTION\nshort\nEND DESCRIPTION\nENEMY=0\nLANGUAGE=GERMAN\nTOURNAMENT NAME=Turnier\n"
         "BEGIN DESCRIPTION\n" + exact},
        {"OpenWithoutEnemies", "TOURNAMENT NAME=Cup\nBEGIN DESCRIPTION\n" + exact},
        {"ClosedAndCut", "BEGIN DESCRIPTION\n" + lines(25, 100, 'd') + "END DESCRIPTION\nENEMY=0\n"},
    };
    TempDir dir(corvanta::testing::memory_temp_directory());
    write_language_file(dir.path().string());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        check_round_trip({FileType::tournament, c.script, false, std::nullopt}, dir.path().string(), dir.file(c.name));
    }
}

TEST(RoundTripTest, RandomPhotoFiles) {
    Random random(7041);
    TempDir dir(corvanta::testing::memory_temp_directory());
    std::filesystem::create_directory(dir.path() / "pics");
    const std::vector<std::string> pictures = write_pictures(dir.file("pics"), random);
    for (const auto& name : pictures) {
        if (name != "missing.pcx") std::filesystem::copy_file(dir.path() / "pics" / name, dir.path() / name);
    }
    for (int i = 0; i < photo_cases; ++i) {
        SCOPED_TRACE("photo case " + std::to_string(i));
        const RoundTrip trip{FileType::photos, photo_script(random, pictures), false, std::nullopt};
        check_round_trip(trip, dir.path().string(), dir.file("case" + std::to_string(i)));
        if (::testing::Test::HasFailure()) break;
    }
}

}  // namespace
}  // namespace corvanta::inspect::testing
