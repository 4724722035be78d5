#include "common/pcx.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <new>
#include <vector>

#include "common/bytes.h"

namespace corvanta {
namespace {

constexpr std::size_t header_bytes = 128;
constexpr std::size_t manufacturer_offset = 0;
constexpr std::size_t encoding_offset = 2;
constexpr std::size_t bits_per_pixel_offset = 3;
constexpr std::size_t planes_offset = 65;
constexpr std::uint8_t pcx_mark = 10;
constexpr std::uint8_t run_length_encoding = 1;
constexpr std::uint8_t palette_marker = 12;  // stands before a 256-colour palette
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
    PcxResult kind = PcxResult::ok;  // what the header says about the file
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
    if (header.empty() || header[manufacturer_offset] != pcx_mark) {
        result.kind = PcxResult::not_pcx;
    } else if (header.size() < header_bytes) {
        result.kind = PcxResult::truncated;
    } else if (header[encoding_offset] != run_length_encoding || header[bits_per_pixel_offset] != 8 ||
               header[planes_offset] != 1) {
        result.kind = PcxResult::unsupported;
    } else if (result.width <= 0 || result.height <= 0) {
        result.kind = PcxResult::no_size;
    }
    return result;
}

// Where the pixel data ends: before the palette marker and palette when the file
// has them, else at the end of the file.
std::size_t pixel_data_end(std::size_t size, std::uint8_t byte_before_palette) {
    const bool has_palette = size >= header_bytes + 1 + palette_bytes && byte_before_palette == palette_marker;
    return has_palette ? size - palette_bytes - 1 : size;
}

// The result of a decode whose header said `header.kind`: the data ran out before
// the picture was complete, or went on into the palette; the palette is missing;
// the picture is larger than the canvas.
PcxResult classify(const PcxHeader& header, bool complete, std::size_t consumed, std::size_t size,
                   std::uint8_t byte_before_palette) {
    if (header.kind != PcxResult::ok) return header.kind;
    const std::size_t data_end = pixel_data_end(size, byte_before_palette);
    if (!complete || consumed > data_end) return PcxResult::truncated;
    if (data_end == size) return PcxResult::no_palette;
    if (header.width > canvas_width || header.height > canvas_height) return PcxResult::too_large;
    return PcxResult::ok;
}

// Pixel data from the whole file held in memory.
class MemorySource {
public:
    explicit MemorySource(std::span<const std::uint8_t> file) : reader_(file) { reader_.seek(header_bytes); }
    std::uint8_t next() { return reader_.u8(); }
    bool exhausted() const { return reader_.at_end(); }
    std::size_t consumed() const { return reader_.position(); }

private:
    ByteReader reader_;
};

// Pixel data read byte by byte from the file, for when the whole-file buffer
// cannot be had. Past the end it gives 0, as MemorySource does.
class FileSource {
public:
    explicit FileSource(std::FILE* file) : file_(file) { std::fseek(file_, header_bytes, SEEK_SET); }
    // Bytes of the file read so far, header included (0 when it cannot be told).
    std::size_t consumed() const {
        const long position = std::ftell(file_);
        return position < 0 ? 0 : static_cast<std::size_t>(position);
    }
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
// width are dropped, and so are columns beyond the canvas. False when the data ran
// out before the picture was complete.
template <typename Source>
bool decode_pixels(Source& source, const PcxHeader& header, Canvas* canvas) {
    if (header.width <= 0 || header.height <= 0) return true;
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
            return false;
        }
        const std::uint8_t b = source.next();
        if ((b & run_flag) == run_flag) {
            const std::uint8_t value = source.next();
            put(value, b & run_count_mask);
        } else {
            put(b, 1);
        }
    }
    return true;
}

void convert_palette(std::span<const std::uint8_t> colours, Palette& palette) {
    for (std::size_t i = 0; i < palette_bytes; ++i) palette[i] = static_cast<std::uint8_t>(colours[i] >> 2);
}

}  // namespace

std::unique_ptr<std::uint8_t[]> default_pcx_buffer_allocator(std::size_t size) {
    return std::unique_ptr<std::uint8_t[]>(new (std::nothrow) std::uint8_t[size == 0 ? 1 : size]);
}

PcxResult decode_pcx(std::span<const std::uint8_t> file, Canvas* canvas, Palette* palette) {
    if (canvas) canvas->fill(0);
    const PcxHeader header = parse_header(file.first(std::min(file.size(), header_bytes)));
    MemorySource source(file);
    const bool complete = decode_pixels(source, header, canvas);
    if (palette && file.size() >= header_bytes + palette_bytes) {
        convert_palette(file.last(palette_bytes), *palette);
    }
    const std::uint8_t byte_before_palette = file.size() > palette_bytes ? file[file.size() - palette_bytes - 1] : 0;
    return classify(header, complete, source.consumed(), file.size(), byte_before_palette);
}

PcxResult load_pcx(const std::string& path, Canvas* canvas, Palette* palette, PcxBufferAllocator allocate) {
    if (canvas) canvas->fill(0);
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) return PcxResult::cannot_open;
    struct Closer {
        std::FILE* f;
        ~Closer() { std::fclose(f); }
    } closer{file};
    // A directory opens here but is no picture (and has no usable length).
    struct stat info;
    if (::fstat(::fileno(file), &info) == 0 && S_ISDIR(info.st_mode)) {
        errno = EISDIR;
        return PcxResult::cannot_open;
    }

    long length = -1;
    if (std::fseek(file, 0, SEEK_END) == 0) length = std::ftell(file);
    if (length < 0) length = 0;
    const auto size = static_cast<std::size_t>(length);

    if (auto buffer = allocate(size)) {
        std::fseek(file, 0, SEEK_SET);
        const std::size_t got = std::fread(buffer.get(), 1, size, file);
        return decode_pcx(std::span<const std::uint8_t>(buffer.get(), got), canvas, palette);
    }

    // Not enough memory for the whole file: decode straight from the file.
    std::uint8_t header_bytes_read[header_bytes] = {};
    std::fseek(file, 0, SEEK_SET);
    const std::size_t header_got = std::fread(header_bytes_read, 1, header_bytes, file);
    const PcxHeader header = parse_header(std::span<const std::uint8_t>(header_bytes_read, header_got));
    FileSource source(file);
    const bool complete = decode_pixels(source, header, canvas);
    const std::size_t consumed = source.consumed();
    if (palette && size >= header_bytes + palette_bytes) {
        std::uint8_t colours[palette_bytes];
        std::fseek(file, length - static_cast<long>(palette_bytes), SEEK_SET);
        if (std::fread(colours, 1, palette_bytes, file) == palette_bytes) convert_palette(colours, *palette);
    }
    std::uint8_t byte_before_palette = 0;
    if (size > palette_bytes && std::fseek(file, length - static_cast<long>(palette_bytes) - 1, SEEK_SET) == 0) {
        const int c = std::fgetc(file);
        if (c != EOF) byte_before_palette = static_cast<std::uint8_t>(c);
    }
    return classify(header, complete, consumed, size, byte_before_palette);
}

}  // namespace corvanta
