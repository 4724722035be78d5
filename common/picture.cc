#include "common/picture.h"

#include <png.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "common/platform.h"
#include "common/run_inputs.h"

namespace corvanta {
namespace {

constexpr std::size_t signature_bytes = 8;
constexpr std::uint8_t png_signature[signature_bytes] = {137, 80, 78, 71, 13, 10, 26, 10};
// The signature, then the first chunk's length and type, then IHDR's width and height.
constexpr std::size_t header_size_offset = 16;
constexpr std::size_t sniff_bytes = header_size_offset + 8;
static_assert(sniff_bytes == std::tuple_size_v<decltype(PictureLoad::head)>);
// Ancillary chunks (text, colour profiles) are never kept; this bounds what
// libpng may allocate for one while it reads past it.
constexpr png_alloc_size_t max_chunk_bytes = 256 * 1024;

// Where libpng reads from: bytes in memory, then (when fd is not -1) a file read
// as it goes, so that a huge file is never held whole. Plain data: it lives
// across libpng's longjmp.
struct PngSource {
    const std::uint8_t* data = nullptr;
    std::size_t size = 0;
    std::size_t position = 0;
    int fd = -1;
};

// What read_png hands back. Plain data as well; `pixels` and `rows` are
// malloc'ed and freed by release().
struct PngRead {
    PngResult result = PngResult::ok;
    bool ran_out = false;  // the source ended before libpng had what it asked for
    bool indexed = false;
    int width = 0;
    int height = 0;
    std::uint8_t* pixels = nullptr;  // width x height bytes (indexed) or RGBA pixels
    png_bytep* rows = nullptr;
    int colours = 0;                 // PLTE entries
    std::uint8_t plte[palette_bytes] = {};
    char message[200] = {};
};

void release(PngRead& read) {
    std::free(read.pixels);
    std::free(read.rows);
    read.pixels = nullptr;
    read.rows = nullptr;
}

void on_error(png_structp png, png_const_charp message) {
    auto* read = static_cast<PngRead*>(png_get_error_ptr(png));
    std::snprintf(read->message, sizeof read->message, "%s", message);
    png_longjmp(png, 1);
}

// libpng's warnings (an ancillary chunk with a bad CRC, an unknown chunk) are
// about parts that are not used.
void on_warning(png_structp, png_const_charp) {}

std::size_t read_fd(int fd, std::uint8_t* out, std::size_t length) {
    std::size_t done = 0;
    while (done < length) {
        const ssize_t got = ::read(fd, out + done, length - done);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) break;
        done += static_cast<std::size_t>(got);
    }
    return done;
}

void on_read(png_structp png, png_bytep out, png_size_t length) {
    auto* source = static_cast<PngSource*>(png_get_io_ptr(png));
    std::size_t got = std::min(length, source->size - source->position);
    if (got > 0) std::memcpy(out, source->data + source->position, got);
    source->position += got;
    if (got < length && source->fd >= 0) got += read_fd(source->fd, out + got, length - got);
    if (got < length) {
        static_cast<PngRead*>(png_get_error_ptr(png))->ran_out = true;
        png_error(png, "the file ends early");
    }
}

// Reads a whole PNG with libpng. libpng reports errors by longjmp back into this
// function, so nothing here may need a destructor: all state lives in `read` and
// `source`, which outlive the jump.
void read_png(PngSource* source, PngRead* read) {
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, read, on_error, on_warning);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info) {
        if (png) png_destroy_read_struct(&png, nullptr, nullptr);
        read->result = PngResult::out_of_memory;
        return;
    }
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        release(*read);
        if (read->result == PngResult::ok) read->result = read->ran_out ? PngResult::truncated : PngResult::damaged;
        return;
    }
    png_set_read_fn(png, source, on_read);
    // An index the PLTE does not list is taken as it stands (a warning only).
    png_set_benign_errors(png, 1);
    png_set_user_limits(png, canvas_width, canvas_height);
    png_set_chunk_malloc_max(png, max_chunk_bytes);
    png_set_chunk_cache_max(png, 64);
    png_read_info(png, info);

    const png_uint_32 width = png_get_image_width(png, info);
    const png_uint_32 height = png_get_image_height(png, info);
    const int colour_type = png_get_color_type(png, info);
    const int bit_depth = png_get_bit_depth(png, info);
    read->width = static_cast<int>(width);
    read->height = static_cast<int>(height);
    read->indexed = colour_type == PNG_COLOR_TYPE_PALETTE;
    if (read->indexed) {
        // Indices as they stand: 1, 2 and 4 bits unpacked to a byte each, no
        // transparency or colour applied.
        if (bit_depth < 8) png_set_packing(png);
        png_colorp plte = nullptr;
        int colours = 0;
        if (png_get_PLTE(png, info, &plte, &colours) == PNG_INFO_PLTE) {
            read->colours = std::min(colours, 256);
            for (int i = 0; i < read->colours; ++i) {
                read->plte[3 * i] = plte[i].red;
                read->plte[3 * i + 1] = plte[i].green;
                read->plte[3 * i + 2] = plte[i].blue;
            }
        }
    } else {
        png_set_strip_16(png);
        if (colour_type == PNG_COLOR_TYPE_GRAY && bit_depth < 8) png_set_expand_gray_1_2_4_to_8(png);
        if (png_get_valid(png, info, PNG_INFO_tRNS)) png_set_tRNS_to_alpha(png);
        if (colour_type == PNG_COLOR_TYPE_GRAY || colour_type == PNG_COLOR_TYPE_GRAY_ALPHA) png_set_gray_to_rgb(png);
        if (!(colour_type & PNG_COLOR_MASK_ALPHA) && !png_get_valid(png, info, PNG_INFO_tRNS)) {
            png_set_add_alpha(png, 0xFF, PNG_FILLER_AFTER);
        }
    }
    png_set_interlace_handling(png);
    png_read_update_info(png, info);

    // The user limits hold the size to the screen's, so this is at most
    // 320 x 200 x 4 bytes.
    const std::size_t channels = read->indexed ? 1 : 4;
    if (png_get_rowbytes(png, info) != width * channels) png_error(png, "unexpected row layout");
    read->pixels = static_cast<std::uint8_t*>(std::malloc(std::size_t{width} * height * channels + 1));
    read->rows = static_cast<png_bytep*>(std::malloc(sizeof(png_bytep) * (height + 1)));
    if (!read->pixels || !read->rows) {
        read->result = PngResult::out_of_memory;
        png_error(png, "out of memory");
    }
    for (png_uint_32 y = 0; y < height; ++y) read->rows[y] = read->pixels + std::size_t{y} * width * channels;
    png_read_image(png, read->rows);
    png_read_end(png, nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
}

// The size IHDR gives (it must be the first chunk), read before libpng is asked.
void header_size(std::span<const std::uint8_t> head, int& width, int& height) {
    if (head.size() < sniff_bytes) return;
    auto be32 = [&](std::size_t offset) {
        return (std::uint32_t{head[offset]} << 24) | (std::uint32_t{head[offset + 1]} << 16) |
               (std::uint32_t{head[offset + 2]} << 8) | std::uint32_t{head[offset + 3]};
    };
    width = static_cast<int>(std::min<std::uint32_t>(be32(header_size_offset), 0x7FFFFFFF));
    height = static_cast<int>(std::min<std::uint32_t>(be32(header_size_offset + 4), 0x7FFFFFFF));
}

// Copies the pixels of an indexed picture (at the canvas's top-left corner) that
// lie in `area` into the canvas, a row's span at a time.
void copy_into_area(const PngRead& read, const CanvasArea& area, Canvas& canvas) {
    // int64 sums: an area's fields may be anything a caller passes.
    const std::int64_t left = std::max<std::int64_t>(area.left, 0);
    const std::int64_t top = std::max<std::int64_t>(area.top, 0);
    const std::int64_t right = std::min<std::int64_t>(std::int64_t{area.left} + area.width, read.width);
    const std::int64_t bottom = std::min<std::int64_t>(std::int64_t{area.top} + area.height, read.height);
    if (left >= right) return;
    for (std::int64_t y = top; y < bottom; ++y) {
        std::memcpy(canvas.data() + y * canvas_width + left, read.pixels + y * read.width + left,
                    static_cast<std::size_t>(right - left));
    }
}

// Reads a PNG from `source` (whose first bytes are `head`) into the load's result.
void load_png(PngSource& source, std::span<const std::uint8_t> head, Canvas* canvas, Palette* palette,
              const CanvasArea& area, PictureLoad& load) {
    load.format = PictureFormat::png;
    header_size(head, load.width, load.height);
    if (load.width > canvas_width || load.height > canvas_height) {
        load.png = PngResult::too_large;
        return;
    }
    PngRead read;
    read_png(&source, &read);
    load.png = read.result;
    if (read.result != PngResult::ok) {
        load.detail = read.message;
        return;
    }
    load.width = read.width;
    load.height = read.height;
    if (read.indexed) {
        if (canvas) copy_into_area(read, area, *canvas);
        if (palette) {
            palette->fill(0);
            for (std::size_t i = 0; i < static_cast<std::size_t>(read.colours) * 3; ++i) {
                (*palette)[i] = static_cast<std::uint8_t>(read.plte[i] >> 2);
            }
        }
    } else {
        load.true_colour = true;
        load.picture.width = read.width;
        load.picture.height = read.height;
        load.picture.rgba.assign(read.pixels,
                                 read.pixels + static_cast<std::size_t>(read.width) * static_cast<std::size_t>(read.height) * 4);
    }
    release(read);
}

}  // namespace

bool is_png(std::span<const std::uint8_t> file) {
    return file.size() >= signature_bytes && std::equal(file.begin(), file.begin() + signature_bytes, png_signature);
}

PictureLoad decode_picture(std::span<const std::uint8_t> file, Canvas* canvas, Palette* palette,
                           const CanvasArea& area) {
    PictureLoad load;
    if (!is_png(file)) {
        load.pcx = decode_pcx_area(file, canvas, palette, area);
        return load;
    }
    if (canvas) clear_area(*canvas, area);
    PngSource source;
    source.data = file.data();
    source.size = file.size();
    load_png(source, file.first(std::min(file.size(), sniff_bytes)), canvas, palette, area, load);
    return load;
}

PictureLoad load_picture(const std::string& path, Canvas* canvas, Palette* palette, const CanvasArea& area) {
    PictureLoad load;
    std::uint8_t head[sniff_bytes] = {};
    std::size_t got = 0;
    const int fd = platform::open_for_reading(path);
    if (fd >= 0) {
        note_input(fd, path);
        got = read_fd(fd, head, sniff_bytes);
    }
    std::copy_n(head, got, load.head.begin());
    load.head_bytes = got;
    if (!is_png(std::span<const std::uint8_t>(head, got))) {
        // Everything else, a file that cannot be opened among it, is the PCX
        // loader's to read and to name; an open file it reads as it is.
        if (fd < 0) {
            load.pcx = load_pcx_area(path, canvas, palette, area);
            load.error_number = errno;
        } else {
            load.pcx = load_open_pcx_area(fd, canvas, palette, area);
            load.error_number = errno;
            ::close(fd);
        }
        return load;
    }
    if (canvas) clear_area(*canvas, area);
    // libpng reads the bytes already taken again, then the rest of the file.
    PngSource source;
    source.data = head;
    source.size = got;
    source.fd = fd;
    load_png(source, std::span<const std::uint8_t>(head, got), canvas, palette, area, load);
    ::close(fd);
    return load;
}

}  // namespace corvanta
