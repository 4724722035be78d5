#include "fuzz/fuzz_pictures.h"

#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "enemies/language_file.h"

namespace corvanta::fuzzing {
namespace {

std::string directory;

void remove_directory() {
    std::error_code ignored;
    std::filesystem::remove_all(directory, ignored);
}

void write(const std::string& name, const std::vector<std::uint8_t>& bytes) {
    std::ofstream out(name, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// A run-length encoded PCX with a small round portrait in the photo area.
std::vector<std::uint8_t> picture(int width, int height, int seed) {
    std::vector<std::uint8_t> file(128, 0);
    file[0] = 10, file[1] = 5, file[2] = 1, file[3] = 8, file[65] = 1;
    file[8] = static_cast<std::uint8_t>(width - 1), file[9] = static_cast<std::uint8_t>((width - 1) >> 8);
    file[10] = static_cast<std::uint8_t>(height - 1), file[11] = static_cast<std::uint8_t>((height - 1) >> 8);
    file[66] = static_cast<std::uint8_t>(width), file[67] = static_cast<std::uint8_t>(width >> 8);
    for (int y = 0; y < height; ++y) {
        std::vector<std::uint8_t> row(static_cast<std::size_t>(width), 0);
        for (int x = 0; x < width; ++x) {
            const int dx = x - 70, dy = y - height + 40;
            if (y >= height - 80 && x < 140 && dx * dx + dy * dy < 100)
                row[static_cast<std::size_t>(x)] = static_cast<std::uint8_t>(1 + (x / 8 * seed + y / 8) % 190);
        }
        for (std::size_t i = 0; i < row.size();) {
            std::size_t run = 1;
            while (i + run < row.size() && run < 63 && row[i + run] == row[i]) ++run;
            file.push_back(static_cast<std::uint8_t>(0xC0 | run));
            file.push_back(row[i]);
            i += run;
        }
    }
    file.push_back(12);
    for (int i = 0; i < 768; ++i) file.push_back(static_cast<std::uint8_t>(i * seed));
    return file;
}

}  // namespace

void enter_picture_directory() {
    std::string pattern = (std::filesystem::temp_directory_path() / "corvanta-fuzz-XXXXXX").string();
    if (!mkdtemp(pattern.data())) std::abort();
    directory = pattern;
    std::atexit(remove_directory);
    if (chdir(directory.c_str()) != 0) std::abort();
    write("a.pcx", picture(320, 200, 3));
    write("b.pcx", picture(40, 30, 7));
    auto truncated = picture(320, 200, 5);
    truncated.resize(5000);
    write("c.pcx", truncated);
    std::vector<std::string> texts(42, "filler");
    const char* robots[] = {"ALPHA", "BRAVO", "CHARLIE", "DELTA", "ECHO", "FOXTROT", "GOLF", "HOTEL", "INDIA", "JULIET", "KILO"};
    for (int i = 0; i < 11; ++i) texts[static_cast<std::size_t>(31 + i)] = robots[i];
    write("english.dat", enemies::build_language_file(texts));
}

}  // namespace corvanta::fuzzing
