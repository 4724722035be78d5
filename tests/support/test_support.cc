#include "tests/support/test_support.h"

#include "enemies/language_file.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include "common/pcx_writer.h"

namespace corvanta::testing {

TempDir::TempDir(const std::filesystem::path& parent) {
    std::string pattern = (parent / "corvanta-test-XXXXXX").string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
}

TempDir::~TempDir() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

std::string TempDir::file(std::string_view name) const { return (path_ / name).string(); }

std::filesystem::path memory_temp_directory() {
    const std::filesystem::path memory = "/dev/shm";
    std::error_code error;
    if (std::filesystem::is_directory(memory, error) && access(memory.c_str(), W_OK | X_OK) == 0) return memory;
    return std::filesystem::temp_directory_path();
}

std::vector<std::uint8_t> read_file(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + path.string());
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string read_text_file(const std::filesystem::path& path) {
    auto bytes = read_file(path);
    return {bytes.begin(), bytes.end()};
}

void write_file(const std::filesystem::path& path, std::string_view contents) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(contents.data(), static_cast<std::streamsize>(contents.size()));
    if (!out) throw std::runtime_error("cannot write " + path.string());
}

void write_file(const std::filesystem::path& path, const std::vector<std::uint8_t>& contents) {
    write_file(path, std::string_view(reinterpret_cast<const char*>(contents.data()), contents.size()));
}

std::string test_data(std::string_view relative) {
    return std::string(CORVANTA_TEST_DATA) + "/" + std::string(relative);
}

std::string shell_quote(std::string_view text) {
    std::string quoted = "'";
    for (char c : text) {
        if (c == '\'') quoted += "'\\''";
        else quoted += c;
    }
    return quoted + "'";
}

std::string program_command(const std::string& exe) {
    const char* wrapper = std::getenv("CORVANTA_TEST_WRAPPER");
    std::string command = wrapper && *wrapper ? std::string(wrapper) + " " : std::string();
    return command + shell_quote(exe);
}

CommandResult run_command(const std::string& command, const std::filesystem::path& cwd) {
    const std::string full = "cd " + shell_quote(cwd.string()) + " && " + command;
    CommandResult result;
    FILE* pipe = popen(full.c_str(), "r");
    if (!pipe) return result;
    char buffer[4096];
    std::size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) result.output.append(buffer, n);
    const int status = pclose(pipe);
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return result;
}

}  // namespace corvanta::testing

namespace corvanta::testing {

std::vector<std::uint8_t> encode_pcx(int width, int height, const std::vector<std::uint8_t>& pixels,
                                     const std::vector<std::uint8_t>& palette, int bytes_per_line) {
    return corvanta::encode_pcx(width, height, pixels, palette, bytes_per_line);
}

}  // namespace corvanta::testing

namespace corvanta::testing {

Picture& Picture::set(int x, int y, std::uint8_t value) {
    pixels[static_cast<std::size_t>(y) * picture_width + static_cast<std::size_t>(x)] = value;
    return *this;
}

Picture& Picture::fill(int x, int y, int width, int height, std::uint8_t value) {
    for (int row = y; row < y + height; ++row) {
        for (int column = x; column < x + width; ++column) set(column, row, value);
    }
    return *this;
}

std::vector<std::uint8_t> Picture::pcx() const { return encode_pcx(picture_width, picture_height, pixels, palette); }

void Picture::save(const std::filesystem::path& path) const { write_file(path, pcx()); }

std::vector<std::uint8_t> ramp_palette(bool descending) {
    std::vector<std::uint8_t> palette(768);
    for (std::size_t i = 0; i < palette.size(); ++i) {
        const auto value = static_cast<std::uint8_t>(i & 0xFF);
        palette[i] = descending ? static_cast<std::uint8_t>(255 - value) : value;
    }
    return palette;
}

const std::vector<std::string>& robot_names() {
    static const std::vector<std::string> names{"Bulwark", "Kestrel", "Ironclad", "Mantis",   "Harrow",  "Talon",
                                                "Quarry",  "Vortex",  "Lancer",   "Basilisk", "Colossus"};
    return names;
}

std::vector<std::string> language_texts(const std::vector<std::string>& names) {
    std::vector<std::string> texts;
    for (int n = 1; n <= 31; ++n) texts.push_back("Menu text " + std::to_string(n));
    texts.insert(texts.end(), names.begin(), names.end());
    return texts;
}

std::vector<std::uint8_t> language_file(const std::vector<std::string>& names) {
    return enemies::build_language_file(language_texts(names));
}

}  // namespace corvanta::testing
