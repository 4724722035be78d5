#include "common/pcx.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <new>
#include <vector>

#include "common/bytes.h"

namespace corvanta {
namespace {

constexpr std::size_t header_bytes = 128;
constexpr std::size_t xmin_offset = 4;
constexpr std::size_t ymin_offset = 6;
constexpr std::size_t xmax_offset = 8;
constexpr std::size_t ymax_offset = 10;
constexpr std::size_t bytes_per_line_offset = 66;
constexpr std::uint8_t run_flag = 0xC0;
constexpr std::uint8_t run_count_mask = 0x3F;

struct PcxHeader {
    int width = 0;           // may be 0 or negative: then there is no picture
    int height = 0;
    int bytes_per_line = 0;  // length of one encoded row
};

PcxHeader parse_header(std::span<const std::uint8_t> header) {
    auto field = [&](std::size_t offset) -> std::uint16_t {
        if (offset >= header.size()) return 0;  // a file shorter than its header
        return static_cast<std::uint16_t>(get_le(header.subspan(offset), 2));
    };
    PcxHeader result;
    // Both sizes are signed 16-bit sums: a header whose max lies below its min
    // (or that wraps) gives a size of 0 or less.
    result.width = static_cast<std::int16_t>(field(xmax_offset) - field(xmin_offset) + 1);
    result.height = static_cast<std::int16_t>(field(ymax_offset) - field(ymin_offset) + 1);
    const int bytes_per_line = field(bytes_per_line_offset);
    // Encoders pad rows to bytes-per-line; a value below the width cannot be a row
    // length, so then a row is just the width.
    result.bytes_per_line = std::max(bytes_per_line, result.width);
    return result;
}

// Pixel data from the whole file held in memory.
class MemorySource {
public:
    explicit MemorySource(std::span<const std::uint8_t> file) : reader_(file) { reader_.seek(header_bytes); }
    std::uint8_t next() { return reader_.u8(); }
    bool exhausted() const { return reader_.at_end(); }

private:
    ByteReader reader_;
};

// Pixel data read byte by byte from the file, for when the whole-file buffer
// cannot be had. Past the end it gives 0, as MemorySource does.
class FileSource {
public:
    explicit FileSource(std::FILE* file) : file_(file) { std::fseek(file_, header_bytes, SEEK_SET); }
    std::uint8_t next() {
        if (exhausted_) return 0;
        const int c = std::fgetc(file_);
        if (c == EOF) {
            exhausted_ = true;
            return 0;
        }
        return static_cast<std::uint8_t>(c);
    }
    bool exhausted() const { return exhausted_; }

private:
    std::FILE* file_;
    bool exhausted_ = false;
};

// Decodes rows until the picture or the canvas's 200 rows are complete. A run may
// carry over from one encoded row into the next; the row limit is tested only
// before a byte is fetched, so a run that completes the last row still puts all of
// its pixels (into the rows below, within the canvas). Padding bytes past the
// width are dropped, and so are columns beyond the canvas.
template <typename Source>
void decode_pixels(Source& source, const PcxHeader& header, Canvas* canvas) {
    if (header.width <= 0 || header.height <= 0) return;
    const int rows = std::min(header.height, canvas_height);
    const int kept_columns = std::min(header.width, canvas_width);
    std::vector<std::uint8_t> row(canvas_width, 0);
    int x = 0;
    int y = 0;
    auto put = [&](std::uint8_t value, int count) {
        while (count > 0 && y < canvas_height) {
            const int take = std::min(count, header.bytes_per_line - x);
            if (x < kept_columns) {
                const int visible = std::min(take, kept_columns - x);
                std::fill_n(row.begin() + x, visible, value);
            }
            x += take;
            count -= take;
            if (x == header.bytes_per_line) {
                if (canvas) {
                    std::copy_n(row.begin(), kept_columns,
                                canvas->begin() + static_cast<std::ptrdiff_t>(y) * canvas_width);
                }
                x = 0;
                ++y;
            }
        }
    };
    while (y < rows) {
        if (source.exhausted()) {
            // The data ended early: complete the row begun with zeros and stop.
            if (x > 0) put(0, header.bytes_per_line - x);
            break;
        }
        const std::uint8_t b = source.next();
        if ((b & run_flag) == run_flag) {
            const std::uint8_t value = source.next();
            put(value, b & run_count_mask);
        } else {
            put(b, 1);
        }
    }
}

void convert_palette(std::span<const std::uint8_t> colours, Palette& palette) {
    for (std::size_t i = 0; i < palette_bytes; ++i) palette[i] = static_cast<std::uint8_t>(colours[i] >> 2);
}

}  // namespace

std::unique_ptr<std::uint8_t[]> default_pcx_buffer_allocator(std::size_t size) {
    return std::unique_ptr<std::uint8_t[]>(new (std::nothrow) std::uint8_t[size == 0 ? 1 : size]);
}

void decode_pcx(std::span<const std::uint8_t> file, Canvas* canvas, Palette* palette) {
    if (canvas) canvas->fill(0);
    const PcxHeader header = parse_header(file.first(std::min(file.size(), header_bytes)));
    MemorySource source(file);
    decode_pixels(source, header, canvas);
    if (palette && file.size() >= header_bytes + palette_bytes) {
        convert_palette(file.last(palette_bytes), *palette);
    }
}

bool load_pcx(const std::string& path, Canvas* canvas, Palette* palette, PcxBufferAllocator allocate) {
    if (canvas) canvas->fill(0);
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) return false;
    struct Closer {
        std::FILE* f;
        ~Closer() { std::fclose(f); }
    } closer{file};
    // A directory opens here but is no picture (and has no usable length).
    struct stat info;
    if (::fstat(::fileno(file), &info) == 0 && S_ISDIR(info.st_mode)) return false;

    long length = -1;
    if (std::fseek(file, 0, SEEK_END) == 0) length = std::ftell(file);
    if (length < 0) length = 0;
    const auto size = static_cast<std::size_t>(length);

    if (auto buffer = allocate(size)) {
        std::fseek(file, 0, SEEK_SET);
        const std::size_t got = std::fread(buffer.get(), 1, size, file);
        decode_pcx(std::span<const std::uint8_t>(buffer.get(), got), canvas, palette);
        return true;
    }

    // Not enough memory for the whole file: decode straight from the file.
    std::uint8_t header_bytes_read[header_bytes] = {};
    std::fseek(file, 0, SEEK_SET);
    const std::size_t header_got = std::fread(header_bytes_read, 1, header_bytes, file);
    const PcxHeader header = parse_header(std::span<const std::uint8_t>(header_bytes_read, header_got));
    FileSource source(file);
    decode_pixels(source, header, canvas);
    if (palette && size >= header_bytes + palette_bytes) {
        std::uint8_t colours[palette_bytes];
        std::fseek(file, length - static_cast<long>(palette_bytes), SEEK_SET);
        if (std::fread(colours, 1, palette_bytes, file) == palette_bytes) convert_palette(colours, *palette);
    }
    return true;
}

}  // namespace corvanta
