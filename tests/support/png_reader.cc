/*
 * Reads PNG files from memory with libpng for tests. decode_png creates the read and info structs,
 * and read_png_into runs the whole decode under setjmp, feeding libpng through read_from_memory.
 * Any libpng error jumps back there and returns false, so decode_png still destroys both structs
 * and reports ok as false. decode_preview decodes a preview image, checks it, and copies its two
 * panels out as RGB bytes.
 */
#include "tests/support/png_reader.h"

#include <png.h>

#include <cstring>

#include "common/preview_drawing.h"

namespace corvanta::testing {

namespace {

// Read cursor over the caller's bytes; position never exceeds size.
struct PngSource {
    const std::uint8_t* data;
    std::size_t size;
    std::size_t position;
};

void read_from_memory(png_structp png, png_bytep out, png_size_t count) {
    auto* source = static_cast<PngSource*>(png_get_io_ptr(png));
    // Subtracting first keeps the check from overflowing. png_error longjmps to the setjmp in
    // read_png_into, so a short file ends the decode instead of returning here.
    if (source->size - source->position < count) png_error(png, "truncated PNG");
    std::memcpy(out, source->data + source->position, count);
    source->position += count;
}

// libpng reports errors by longjmp: this frame holds nothing with a destructor.
bool read_png_into(png_structp png, png_infop info, PngSource* source, DecodedPng* out) {
    // setjmp returns nonzero when an error jumps back, and the partial result is then marked as
    // failed.
    if (setjmp(png_jmpbuf(png))) return false;
    png_set_read_fn(png, source, read_from_memory);
    png_read_info(png, info);
    png_uint_32 width = 0, height = 0;
    png_get_IHDR(png, info, &width, &height, &out->bit_depth, &out->colour_type, nullptr, nullptr, nullptr);
    out->width = width;
    out->height = height;
    if (out->colour_type == PNG_COLOR_TYPE_PALETTE) {
        png_colorp colours = nullptr;
        int count = 0;
        png_get_PLTE(png, info, &colours, &count);
        // Palette entries are flattened to three bytes each, so entry i starts at byte 3 * i.
        for (int i = 0; i < count; ++i) {
            out->palette.insert(out->palette.end(), {colours[i].red, colours[i].green, colours[i].blue});
        }
    }
    const std::size_t row_bytes = png_get_rowbytes(png, info);
    // No transforms are requested, so rows arrive as the file stores them, each png_get_rowbytes
    // long.
    out->pixels.resize(row_bytes * out->height);
    for (png_uint_32 row = 0; row < out->height; ++row) png_read_row(png, out->pixels.data() + row * row_bytes, nullptr);
    png_read_end(png, nullptr);
    return true;
}

}  // namespace

DecodedPng decode_png(const std::vector<std::uint8_t>& file) {
    DecodedPng decoded;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    PngSource source{file.data(), file.size(), 0};
    decoded.ok = read_png_into(png, info, &source, &decoded);
    png_destroy_read_struct(&png, &info, nullptr);
    return decoded;
}

PreviewPanels decode_preview(const std::vector<std::uint8_t>& file) {
    PreviewPanels panels;
    panels.png = decode_png(file);
    const DecodedPng& png = panels.png;
    // For any other file ok stays false, while png still holds whatever was decoded, for
    // inspection.
    if (!png.ok || png.colour_type != PNG_COLOR_TYPE_RGB || png.bit_depth != 8 || png.width != preview_width ||
        png.height != preview_height) {
        return panels;
    }
    for (int panel = 0; panel < 2; ++panel) {
        std::vector<std::uint8_t>& rgb = panel == 0 ? panels.shown : panels.source;
        for (int y = 0; y < canvas_height; ++y) {
            // Panel row y is image row y + preview_margin, starting at column
            // preview_panel_left(panel). At three bytes per pixel, the copy spans bytes 3 * row to
            // 3 * (row + canvas_width).
            const std::size_t row = static_cast<std::size_t>(y + preview_margin) * png.width +
                                    static_cast<std::size_t>(preview_panel_left(panel));
            rgb.insert(rgb.end(), png.pixels.begin() + static_cast<std::ptrdiff_t>(3 * row),
                       png.pixels.begin() + static_cast<std::ptrdiff_t>(3 * (row + canvas_width)));
        }
    }
    // The panels are marked ok only after both have been filled.
    panels.ok = true;
    return panels;
}

}  // namespace corvanta::testing
