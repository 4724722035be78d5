/*
 * Turns pixel buffers into PNG files held in memory, through libpng's simplified write API. Each
 * public function builds a zeroed png_image header with describe. Where it can, it then checks
 * that the pixel buffer's length matches the dimensions. It passes header, pixels and any colormap
 * to encode, which writes into a worst-case buffer and trims it. A failure comes back as an empty
 * vector, except a libpng message about memory, which becomes std::bad_alloc.
 */
#include "common/png_encode.h"

#include <png.h>

#include <cstring>
#include <new>

#include "common/pcx_writer.h"

namespace corvanta {

namespace {

// libpng's simplified writer keeps its error handling inside the library (no
// longjmp through our frames). The output buffer is sized for the worst case the
// library names, then cut to what was written.
std::vector<std::uint8_t> encode(png_image& image, const void* pixels, const void* colormap) {
    std::vector<std::uint8_t> png(PNG_IMAGE_PNG_SIZE_MAX(image));
    // Starts as the buffer's capacity; the write replaces it with the number of bytes actually
    // produced, which the resize below keeps.
    png_alloc_size_t written = png.size();
    if (!png_image_write_to_memory(&image, png.data(), &written, 0, pixels, 0, colormap)) {
        // The library's own allocations failing is memory running out, reported as such.
        const bool out_of_memory = std::strstr(image.message, "emory") != nullptr;
        // Releases the library state left by the failed write before either leaving path, so
        // neither the exception nor the empty return leaks it.
        png_image_free(&image);
        if (out_of_memory) throw std::bad_alloc();
        return {};
    }
    png.resize(written);
    return png;
}

png_image describe(int width, int height, png_uint_32 format) {
    png_image image;
    // The simplified API expects every field it is not given, the opaque pointer included, to be
    // zero.
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(width);
    image.height = static_cast<png_uint_32>(height);
    image.format = format;
    return image;
}

// Pixels that carry their own colours, PNG_IMAGE_PIXEL_CHANNELS(format) bytes each.
std::vector<std::uint8_t> encode_direct(int width, int height, png_uint_32 format, std::span<const std::uint8_t> pixels,
                                        PngCompression compression = PngCompression::compact) {
    png_image image = describe(width, height, format);
    if (compression == PngCompression::fast) image.flags |= PNG_IMAGE_FLAG_FAST;
    const std::size_t channels = PNG_IMAGE_PIXEL_CHANNELS(format);
    // For RGB at 2 x 3 that is 3 * 2 * 3 = 18 bytes; any other length returns empty without
    // calling libpng.
    if (pixels.size() != channels * static_cast<std::size_t>(width) * static_cast<std::size_t>(height)) return {};
    return encode(image, pixels.data(), nullptr);
}

}  // namespace

std::vector<std::uint8_t> encode_indexed_png(int width, int height, std::span<const std::uint8_t> indices,
                                             std::span<const std::uint8_t> rgb_palette) {
    png_image image = describe(width, height, PNG_FORMAT_RGB_COLORMAP);
    // A trailing partial colour is dropped: 768 bytes give 256 entries, 770 bytes also give 256.
    image.colormap_entries = static_cast<png_uint_32>(rgb_palette.size() / 3);
    if (indices.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height)) return {};
    return encode(image, indices.data(), rgb_palette.data());
}

std::vector<std::uint8_t> encode_canvas_png(const Canvas& canvas, const Palette& palette) {
    return encode_indexed_png(canvas_width, canvas_height, canvas, written_palette(palette));
}

std::vector<std::uint8_t> encode_rgb_png(int width, int height, std::span<const std::uint8_t> rgb,
                                         PngCompression compression) {
    return encode_direct(width, height, PNG_FORMAT_RGB, rgb, compression);
}

std::vector<std::uint8_t> encode_rgba_png(int width, int height, std::span<const std::uint8_t> rgba) {
    return encode_direct(width, height, PNG_FORMAT_RGBA, rgba);
}

// No size check here: `pixels` must already hold width x height pixels of `format`.
std::vector<std::uint8_t> encode_png_of_format(int width, int height, unsigned format, const void* pixels) {
    png_image image = describe(width, height, format);
    return encode(image, pixels, nullptr);
}

}  // namespace corvanta
