// Writes the workloads of bench/run into one directory, the same bytes on every
// run and every machine (integer arithmetic only):
//
//   pics/                 200 photo pictures and three title pictures: 320 x 200
//                         PCX files drawn with dithered gradients and texture, so
//                         that run-length coding barely shrinks them
//   tournament-N/         a tournament of N enemies (N = 0, 1, 10, 50, 199) in
//                         three languages, every pilot keyword with three quotes
//                         per enemy, all 330 page texts and three pictures
//   tournament-small/     8 enemies, one language and one picture
//   photos-N/             N photos (N = 0, 1, 10, 20, 50, 200), each from its own
//                         picture
//
// Each workload folder holds a workload.txt that says how the compiler is run
// there and which files it reads and writes, for the timing runner and the I/O
// floor:
//
//   program enemies
//   args tournament.txt tournament.trn
//   output tournament.trn
//   input tournament.txt
//   ...
//
// A tournament folder holds english.txt, the robot names as a text list;
// bench/run turns it into english.dat with make-language-file.
#include <array>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr int width = 320;
constexpr int height = 200;
constexpr int max_photos = 200;
constexpr int max_enemies = 199;

// Photo area of a photo picture: columns 0-139 of rows 120-199.
constexpr int photo_area_width = 140;
constexpr int photo_area_top = 120;

using Pixels = std::vector<std::uint8_t>;

void write_bytes(const fs::path& path, const std::vector<std::uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!out) {
        std::fprintf(stderr, "make_workloads: cannot write %s\n", path.c_str());
        std::exit(1);
    }
}

void write_text(const fs::path& path, const std::string& text) {
    write_bytes(path, std::vector<std::uint8_t>(text.begin(), text.end()));
}

// xorshift32: small, fast and the same everywhere.
class Random {
public:
    explicit Random(std::uint32_t seed) : state_(seed * 2654435761u + 1u) {}
    std::uint32_t next() {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 17;
        state_ ^= state_ << 5;
        return state_;
    }
    int below(int n) { return static_cast<int>(next() % static_cast<std::uint32_t>(n)); }

private:
    std::uint32_t state_;
};

constexpr int bayer[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};

// An ordered dither between neighbouring palette indices: `level` is an index in
// sixteenths.
int dither(int level, int x, int y) { return (level + bayer[y & 3][x & 3]) >> 4; }

// A run-length encoded 8-bit, single-plane PCX file as common painting programs
// write it: runs never cross a row, pixels of 192 and more always come as runs.
std::vector<std::uint8_t> encode_pcx(const Pixels& pixels, std::uint32_t palette_seed) {
    std::vector<std::uint8_t> file(128, 0);
    auto put16 = [&](std::size_t at, int value) {
        file[at] = static_cast<std::uint8_t>(value);
        file[at + 1] = static_cast<std::uint8_t>(value >> 8);
    };
    file[0] = 10;  // manufacturer
    file[1] = 5;   // version
    file[2] = 1;   // run-length encoding
    file[3] = 8;   // bits per pixel
    put16(8, width - 1);
    put16(10, height - 1);
    put16(12, 72);
    put16(14, 72);
    file[65] = 1;  // planes
    put16(66, width);
    put16(68, 1);  // colour palette
    for (int y = 0; y < height; ++y) {
        const std::uint8_t* row = pixels.data() + static_cast<std::size_t>(y) * width;
        for (int x = 0; x < width;) {
            int run = 1;
            while (x + run < width && run < 63 && row[x + run] == row[x]) ++run;
            if (run > 1 || row[x] >= 192) file.push_back(static_cast<std::uint8_t>(192 + run));
            file.push_back(row[x]);
            x += run;
        }
    }
    file.push_back(12);  // palette marker
    Random random(palette_seed);
    for (int i = 0; i < 768; ++i) file.push_back(static_cast<std::uint8_t>((i / 3 + random.below(24)) & 0xFF));
    return file;
}

// A scene: a diagonal gradient, dithered, with a texture of speckles and a few
// flat patches (sky, floor), the way a painted background looks.
void draw_scene(Pixels& pixels, int seed, int left, int top, int right, int bottom) {
    Random random(static_cast<std::uint32_t>(seed) * 31u + 7u);
    const int base = 16 + seed % 32;
    for (int y = top; y < bottom; ++y) {
        for (int x = left; x < right; ++x) {
            int v;
            if ((y / 24 + x / 40 + seed) % 23 == 0) {
                v = 180 + (x / 40) % 8;  // a flat patch
            } else {
                v = base + dither((x * 3 + y * 5 + seed * 11) % 1600, x, y);
                if (random.below(3) == 0) v += 1 + random.below(3);  // texture
                if (random.below(25) == 0) v = 200 + random.below(40);  // highlights
            }
            pixels[static_cast<std::size_t>(y) * width + static_cast<std::size_t>(x)] = static_cast<std::uint8_t>(v);
        }
    }
}

// A portrait in the photo area: head and shoulders, shaded from the light with a
// dither, with a textured skin and hair, on a transparent background.
void draw_portrait(Pixels& pixels, int n) {
    Random random(static_cast<std::uint32_t>(n) * 97u + 3u);
    const int cx = 60 + n % 20;
    const int head_y = photo_area_top + 30 + n % 8;
    const int rx = 30 + n % 9, ry = 30 + n % 6;
    for (int y = photo_area_top; y < height; ++y) {
        for (int x = 0; x < photo_area_width; ++x) {
            const int dx = x - cx, dy = y - head_y;
            const bool head = dx * dx * ry * ry + dy * dy * rx * rx <= rx * rx * ry * ry;
            const bool shoulders = y > head_y + ry - 6 && dx * dx < (y - head_y) * (y - head_y) * 3 / 2 + 400;
            int v = 0;
            if (head || shoulders) {
                const int shade = 1 + (x + 2 * (y - photo_area_top)) * 16 * 60 / (photo_area_width + 160);
                v = head ? 64 + dither(shade, x, y) : 130 + dither(shade / 2, x, y);
                if (head && dy < -ry / 2) v = 120 + dither(shade / 3, x, y) + random.below(4);  // hair
                if (random.below(3) == 0) v += 1 + random.below(2);
                if (random.below(20) == 0) v = 220 + random.below(20);
            }
            pixels[static_cast<std::size_t>(y) * width + static_cast<std::size_t>(x)] = static_cast<std::uint8_t>(v);
        }
    }
}

std::vector<std::uint8_t> photo_picture(int n) {
    Pixels pixels(static_cast<std::size_t>(width) * height, 0);
    draw_scene(pixels, n, 0, 0, width, photo_area_top);
    draw_scene(pixels, n + 1000, photo_area_width, photo_area_top, width, height);
    draw_portrait(pixels, n);
    return encode_pcx(pixels, static_cast<std::uint32_t>(n));
}

// A title picture: a scene over the whole screen inside a transparent frame.
std::vector<std::uint8_t> title_picture(int n) {
    constexpr int frame = 8;
    Pixels pixels(static_cast<std::size_t>(width) * height, 0);
    draw_scene(pixels, 500 + n, frame, frame, width - frame, height - frame);
    return encode_pcx(pixels, static_cast<std::uint32_t>(500 + n));
}

const char* const robot_names[] = {"Bulwark", "Kestrel", "Ironclad", "Mantis",   "Harrow",  "Talon",
                                   "Quarry",  "Vortex",  "Lancer",   "Basilisk", "Colossus"};
const char* const language_words[] = {"ENGLISH", "GERMAN", "FRENCH"};
const char* const title_pictures[] = {"title-english.pcx", "title-german.pcx", "title-french.pcx"};

// The game's texts: 31 others, then the eleven robot names as texts 32 to 42.
std::string language_text_list() {
    std::string list;
    for (int n = 1; n <= 31; ++n) list += "Text " + std::to_string(n) + "\n";
    for (const char* name : robot_names) list += std::string(name) + "\n";
    return list;
}

// Some prose of about `length` characters, different for every seed.
std::string prose(int seed, std::size_t length) {
    static const char* const words[] = {"the",   "arena", "crowd", "steel", "pilot", "robot",  "victory",
                                        "sparks", "of",   "and",   "roars", "falls", "champion", "iron",
                                        "valley", "night", "glory", "a",    "bold",  "strike", "ancient"};
    Random random(static_cast<std::uint32_t>(seed) + 11u);
    std::string text;
    while (text.size() < length) {
        if (!text.empty()) text += ' ';
        text += words[random.below(static_cast<int>(std::size(words)))];
    }
    text[0] = static_cast<char>(text[0] - 'a' + 'A');
    return text + ".";
}

std::string tournament_part(int languages, bool all_pages) {
    std::string s =
        "/ A generated tournament for the speed benchmark.\n"
        "TOURNAMENT NUMBER=9\nREGISTRATION FEE=1000\nASSUMED INITIAL VALUE=50000\n"
        "WINNINGS MULTIPLIER=1.5\nDIFFICULTY MULTIPLIER=1.1\nENEMY PICS=benchpic\nTOURNAMENT END=BENCH END\n"
        "MONEY UPGRADE=100\nMONEY DOWNGRADE PER RANK=5\n\n";
    for (int language = 0; language < languages; ++language) {
        s += std::string("LANGUAGE=") + language_words[language] + "\nTOURNAMENT NAME=Benchmark Cup " +
             std::to_string(language) + "\nTOURNAMENT PIC=../pics/" + title_pictures[language] +
             "\nBEGIN DESCRIPTION\n";
        for (int line = 0; line < 6; ++line) s += prose(language * 10 + line, 60) + "\n";
        s += "END DESCRIPTION\n";
        if (!all_pages) {
            s += "ALL PAGE1=" + prose(language, 200) + "\nENDING ROBOT=3\nPAGE2=" + prose(language + 5, 200) + "\n";
            continue;
        }
        for (int robot = 0; robot <= 10; ++robot) {
            s += "ENDING ROBOT=" + std::to_string(robot) + "\n";
            for (int page = 1; page <= 10; ++page) {
                s += "PAGE" + std::to_string(page) + "=" + prose(language * 1000 + robot * 10 + page, 400) + "\n";
            }
            // "PAGE10" fills page 1 too; a clean script says so with a line of its own.
            s += "PAGE1=" + prose(language * 1000 + robot * 10 + 10, 400) + "\n";
        }
        s += "\n";
    }
    return s + "LANGUAGE=ENGLISH\n\n";
}

// Enemy n with every pilot keyword.
std::string enemy(int n) {
    auto v = [n](int salt, int range) { return std::to_string((n * 7 + salt * 13) % range); };
    std::string s = "/ --- Pilot " + std::to_string(n) + " " + std::string(60, '-') + "\n";
    s += "ENEMY=" + std::to_string(n) + "\nNAME=Pilot Number " + std::to_string(n) + "\nPHOTO=" + std::to_string(n) +
         "\nROBOT=" + robot_names[n % 11] + "\n";
    const char* const levels[] = {"ARM POWER", "LEG POWER", "ARM SPEED", "LEG SPEED", "ARMOR", "STUN RESISTANCE"};
    for (int i = 0; i < 6; ++i) s += std::string(levels[i]) + "=" + v(i, 8) + "\n";
    s += "POWER=" + v(10, 100) + "\nSPEED=" + v(11, 100) + "\nENDURANCE=" + v(12, 100) +
         "\nOFFENSE ADDITION=" + v(13, 20) + "\nDEFENSE ADDITION=" + v(14, 20) + "\nOFFENSE=" + v(15, 60) +
         "\nDEFENSE=" + v(16, 60) + "\nMONEY=" + std::to_string(5000 + n * 37) +
         "\nWINNINGS=" + std::to_string(2500 + n * 11) + "\nWINS=" + v(17, 40) + "\nLOSSES=" + v(18, 20) +
         "\nCOLOR 1=" + v(19, 256) + "\nCOLOR 2=" + v(20, 256) + "\nCOLOR 3=" + v(21, 256) +
         "\nLEARNING=0." + v(22, 100) + "\nFORGET=0.0" + v(23, 10) + "5\n";
    const char* const aps[] = {"AP THROW", "AP SPECIAL", "AP JUMP", "AP LOW", "AP MIDDLE", "AP HIGH"};
    for (int i = 0; i < 6; ++i) s += std::string(aps[i]) + "=" + v(30 + i, 100) + "\n";
    s += "JUMP PREF=" + v(40, 10) + "\nMOVE FORWARD PREF=" + v(41, 10) + "\nMOVE BACK PREF=" + v(42, 10) + "\n";
    const char* const attitudes[] = {"ATTITUDE NORMAL", "ATTITUDE HYPER", "ATTITUDE JUMP", "ATTITUDE DEF",
                                     "ATTITUDE SNIPER"};
    for (int i = 0; i < 5; ++i) s += std::string(attitudes[i]) + "=" + v(50 + i, 100) + "\n";
    for (int e = 1; e <= 11; ++e) s += "ENHANCEMENT " + std::to_string(e) + "=" + v(60 + e, 4) + "\n";
    // "ENHANCEMENT 11" sets enhancement 1 too; a clean script says so with a line of its own.
    s += "ENHANCEMENT 1=" + v(71, 4) + "\n";
    if (n % 4 == 0) s += "NO MOVEMENT\n";
    if (n % 9 == 5) s += "SECRET\n";
    if (n % 5 == 2) s += "ONLY FIGHT ONCE\n";
    if (n % 6 == 1) s += "REQUIRED SCRAP\n";
    if (n % 7 == 3) s += "REQUIRED DESTROY\n";
    s += "REQUIRED ENEMY=" + std::to_string(n > 0 ? n - 1 : 0) + "\nREQUIRED DIFFICULTY=" + v(70, 4) +
         "\nREQUIRED RANK=" + v(71, 50) + "\nREQUIRED MAX RANK=" + v(72, 200) + "\nREQUIRED VITALITY=" +
         v(73, 100) + "\nREQUIRED FIGHTER=" + v(74, 20) + "\nREQUIRED ACCURACY=" + v(75, 100) +
         "\nREQUIRED AVERAGE DAMAGE=" + v(76, 100) + "\nFORCE ARENA=" + v(77, 30) + "\n";
    s += "ENGLISH QUOTE=" + prose(n * 3, 200) + "\nGERMAN QUOTE=" + prose(n * 3 + 1, 200) +
         "\nFRENCH QUOTE=" + prose(n * 3 + 2, 200) + "\n\n";
    return s;
}

struct Workload {
    std::string name;
    std::string program;
    std::string args;
    std::string output;
    std::vector<std::string> inputs;
};

void write_workload(const fs::path& root, const Workload& workload) {
    std::string text = "program " + workload.program + "\nargs " + workload.args + "\noutput " + workload.output + "\n";
    for (const std::string& input : workload.inputs) text += "input " + input + "\n";
    write_text(root / workload.name / "workload.txt", text);
}

void make_tournament(const fs::path& root, const std::string& name, int enemies, int languages, bool all_pages) {
    fs::create_directories(root / name);
    std::string script = tournament_part(languages, all_pages);
    for (int n = 0; n < enemies; ++n) script += enemy(n);
    write_text(root / name / "tournament.txt", script);
    write_text(root / name / "english.txt", language_text_list());
    Workload workload{name, "enemies", "tournament.txt tournament.trn", "tournament.trn",
                      {"tournament.txt", "english.dat"}};
    for (int language = 0; language < languages; ++language) {
        workload.inputs.push_back(std::string("../pics/") + title_pictures[language]);
    }
    write_workload(root, workload);
}

std::string photo_picture_name(int n) {
    char name[32];
    std::snprintf(name, sizeof name, "photo-%03d.pcx", n);
    return name;
}

void make_photos(const fs::path& root, int photos) {
    const std::string name = "photos-" + std::to_string(photos);
    fs::create_directories(root / name);
    std::string script = "/ Generated photos for the speed benchmark.\nPHOTO PATH=../pics/\n";
    Workload workload{name, "photos", "photos.txt photos.dat", "photos.dat", {"photos.txt"}};
    for (int n = 0; n < photos; ++n) {
        script += "PHOTO NUMBER=" + std::to_string(n) + "\nSEX=" + (n % 3 ? "MALE" : "FEMALE") +
                  "\nFILENAME=" + photo_picture_name(n) + "\nX=" + std::to_string(n % 5) + "\nY=-" +
                  std::to_string(n % 3) + "\n";
        workload.inputs.push_back("../pics/" + photo_picture_name(n));
    }
    write_text(root / name / "photos.txt", script);
    write_workload(root, workload);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_workloads DIRECTORY\n");
        return 2;
    }
    const fs::path root = argv[1];
    fs::create_directories(root / "pics");
    for (int n = 0; n < max_photos; ++n) write_bytes(root / "pics" / photo_picture_name(n), photo_picture(n));
    for (int n = 0; n < 3; ++n) write_bytes(root / "pics" / title_pictures[n], title_picture(n));

    for (const int enemies : {0, 1, 10, 50, max_enemies}) {
        make_tournament(root, "tournament-" + std::to_string(enemies), enemies, 3, true);
    }
    make_tournament(root, "tournament-small", 8, 1, false);
    for (const int photos : {0, 1, 10, 20, 50, max_photos}) make_photos(root, photos);
    return 0;
}
