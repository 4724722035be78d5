/*
 * Builds a PCX file in memory. encode_pcx fills the 128-byte header, appends each row run-length
 * encoded by encode_row, then the palette marker and the palette. encode_canvas_pcx passes it the
 * whole canvas, with the 6-bit palette scaled up by written_palette so that the loader's
 * conversion gives back the same values.
 */
#include "common/pcx_writer.h"

#include <algorithm>

#include "common/bytes.h"
#include "common/pcx_format.h"

namespace corvanta {
namespace {

using namespace pcx_format;

constexpr std::uint8_t version = 5;  // with a 256-colour palette
constexpr std::uint8_t bits_per_pixel = 8;
// A run's count must fit the six low bits of its count byte, so a run stops at 63 copies.
constexpr std::size_t max_run = run_count_mask;
constexpr int dots_per_inch = 72;
constexpr int colour_palette = 1;

void put16(std::vector<std::uint8_t>& file, std::size_t offset, int value) {
    put_le(std::span<std::uint8_t>(file).subspan(offset, 2), static_cast<std::uint32_t>(value), 2);
}

// One row: runs of equal bytes up to 63 long; a single byte below 192 stands for
// itself, anything else is written as a run.
void encode_row(std::span<const std::uint8_t> row, std::vector<std::uint8_t>& out) {
    for (std::size_t i = 0; i < row.size();) {
        std::size_t run = 1;
        while (i + run < row.size() && run < max_run && row[i + run] == row[i]) ++run;
        // A lone byte of 192 or more would read as a run header, so it is written as a run of one.
        // For example, a single 200 becomes 0xC1 followed by 200.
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
    file[manufacturer_offset] = pcx_mark;
    file[version_offset] = version;
    file[encoding_offset] = run_length_encoding;
    file[bits_per_pixel_offset] = bits_per_pixel;
    put16(file, xmax_offset, width - 1);  // xmin and ymin stay 0
    put16(file, ymax_offset, height - 1);
    put16(file, horizontal_dpi_offset, dots_per_inch);
    put16(file, vertical_dpi_offset, dots_per_inch);
    file[planes_offset] = 1;
    put16(file, bytes_per_line_offset, bytes_per_line);
    put16(file, palette_type_offset, colour_palette);

    // The row buffer is bytes_per_line long, so padding bytes stay 0. A bytes_per_line below the
    // width drops the extra columns, and a negative one gives an empty row.
    std::vector<std::uint8_t> row(static_cast<std::size_t>(std::max(bytes_per_line, 0)));
    for (int y = 0; y < height; ++y) {
        std::fill(row.begin(), row.end(), 0);
        for (int x = 0; x < width && x < bytes_per_line; ++x) {
            // The source is indexed by the width, not by bytes_per_line. Indices past the end of
            // pixels leave zeros.
            const auto at = static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x);
            if (at < pixels.size()) row[static_cast<std::size_t>(x)] = pixels[at];
        }
        encode_row(row, file);
    }
    file.push_back(palette_marker);
    // Missing palette bytes are written as 0, so the palette is always palette_bytes long.
    for (std::size_t i = 0; i < palette_bytes; ++i) file.push_back(i < palette.size() ? palette[i] : 0);
    return file;
}

Palette written_palette(const Palette& palette) {
    Palette eight_bit;
    std::transform(palette.begin(), palette.end(), eight_bit.begin(),
                   [](std::uint8_t component) { return static_cast<std::uint8_t>(std::min<int>(component, 63) * 4); });
    return eight_bit;
}

std::vector<std::uint8_t> encode_canvas_pcx(const Canvas& canvas, const Palette& palette) {
    return encode_pcx(canvas_width, canvas_height, canvas, written_palette(palette));
}

}  // namespace corvanta
