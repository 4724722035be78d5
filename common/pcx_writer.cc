#include "common/pcx_writer.h"

#include <algorithm>

#include "common/bytes.h"

namespace corvanta {
namespace {

constexpr std::size_t header_bytes = 128;
constexpr std::uint8_t manufacturer = 10;
constexpr std::uint8_t version = 5;  // with a 256-colour palette
constexpr std::uint8_t run_length_encoding = 1;
constexpr std::uint8_t bits_per_pixel = 8;
constexpr std::uint8_t palette_marker = 12;
constexpr std::uint8_t run_flag = 0xC0;
constexpr std::size_t max_run = 63;
constexpr int dots_per_inch = 72;

void put16(std::vector<std::uint8_t>& file, std::size_t offset, int value) {
    put_le(std::span<std::uint8_t>(file).subspan(offset, 2), static_cast<std::uint32_t>(value), 2);
}

// One row: runs of equal bytes up to 63 long; a single byte below 192 stands for
// itself, anything else is written as a run.
void encode_row(std::span<const std::uint8_t> row, std::vector<std::uint8_t>& out) {
    for (std::size_t i = 0; i < row.size();) {
        std::size_t run = 1;
        while (i + run < row.size() && run < max_run && row[i + run] == row[i]) ++run;
        if (run > 1 || (row[i] & run_flag) == run_flag) out.push_back(static_cast<std::uint8_t>(run_flag | run));
        out.push_back(row[i]);
        i += run;
    }
}

}  // namespace

std::vector<std::uint8_t> encode_pcx(int width, int height, std::span<const std::uint8_t> pixels,
                                     std::span<const std::uint8_t> palette, int bytes_per_line) {
    if (bytes_per_line == 0) bytes_per_line = width;
    std::vector<std::uint8_t> file(header_bytes, 0);
    file[0] = manufacturer;
    file[1] = version;
    file[2] = run_length_encoding;
    file[3] = bits_per_pixel;
    put16(file, 8, width - 1);   // xmax (xmin 0)
    put16(file, 10, height - 1);  // ymax (ymin 0)
    put16(file, 12, dots_per_inch);
    put16(file, 14, dots_per_inch);
    file[65] = 1;  // planes
    put16(file, 66, bytes_per_line);
    put16(file, 68, 1);  // colour palette

    std::vector<std::uint8_t> row(static_cast<std::size_t>(std::max(bytes_per_line, 0)));
    for (int y = 0; y < height; ++y) {
        std::fill(row.begin(), row.end(), 0);
        for (int x = 0; x < width && x < bytes_per_line; ++x) {
            const auto at = static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x);
            if (at < pixels.size()) row[static_cast<std::size_t>(x)] = pixels[at];
        }
        encode_row(row, file);
    }
    file.push_back(palette_marker);
    for (std::size_t i = 0; i < palette_bytes; ++i) file.push_back(i < palette.size() ? palette[i] : 0);
    return file;
}

std::vector<std::uint8_t> encode_canvas_pcx(const Canvas& canvas, const Palette& palette) {
    Palette eight_bit;
    std::transform(palette.begin(), palette.end(), eight_bit.begin(),
                   [](std::uint8_t component) { return static_cast<std::uint8_t>(std::min<int>(component, 63) * 4); });
    return encode_pcx(canvas_width, canvas_height, canvas, eight_bit);
}

}  // namespace corvanta
