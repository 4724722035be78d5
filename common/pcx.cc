#include "common/pcx.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <new>
#include <optional>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "common/bytes.h"
#include "common/pcx_format.h"
#include "common/platform.h"
#include "common/run_inputs.h"
#include "common/words.h"

namespace corvanta {
namespace {

using namespace pcx_format;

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
// the picture is larger than the canvas. `consumed` counts the file's bytes up to
// the end of the last token decoded, header included.
PcxResult classify(const PcxHeader& header, bool complete, std::size_t consumed, std::size_t size,
                   std::uint8_t byte_before_palette) {
    if (header.kind != PcxResult::ok) return header.kind;
    const std::size_t data_end = pixel_data_end(size, byte_before_palette);
    if (!complete || consumed > data_end) return PcxResult::truncated;
    if (data_end == size) return PcxResult::no_palette;
    if (header.width > canvas_width || header.height > canvas_height) return PcxResult::too_large;
    return PcxResult::ok;
}

// Skipping over pixel data that nothing keeps: only the number of pixels it puts
// matters. Eight bytes are counted at a time, without following the tokens one
// by one: a table gives, for the bytes of 192 and more in the block (and whether
// the block begins with the value of a run byte that ended the block before),
// which of them are run bytes, how many single pixels the block holds, and
// whether its last byte is a run byte whose value begins the next block.
struct SkipBlock {
    Word run_bytes = 0;  // 0xFF in the bytes that are run bytes
    std::uint8_t single_pixels = 0;
    bool value_follows = false;
};

constexpr std::array<SkipBlock, 512> make_skip_table() {
    std::array<SkipBlock, 512> table{};
    for (unsigned index = 0; index < table.size(); ++index) {
        SkipBlock block;
        bool value_next = index >= 256;
        for (unsigned k = 0; k < word_bytes; ++k) {
            if (value_next) {
                value_next = false;
            } else if ((index >> k) & 1) {
                block.run_bytes |= Word{0xFF} << (8 * k);
                value_next = true;
            } else {
                ++block.single_pixels;
            }
        }
        block.value_follows = value_next;
        table[index] = block;
    }
    return table;
}
constexpr std::array<SkipBlock, 512> skip_table = make_skip_table();

// Bit k set for each byte k (in memory order) of a little-endian word that has
// its top bit set in `flags` (a word of top bits only).
constexpr unsigned gather_flags(Word flags) {
    return static_cast<unsigned>(((flags >> 7) * 0x0102040810204080u) >> 56);
}
static_assert(gather_flags(0x0000000000000080u) == 0x01);
static_assert(gather_flags(0x8000000000000080u) == 0x81);
static_assert(gather_flags(0x0080008000800080u) == 0x55);
static_assert(gather_flags(top_bits) == 0xFF);

// A word's bytes added in pairs: four 16-bit sums. For counts of at most 63 a
// lane holds at most 126, so the lanes of several words can be added up before
// lane_sum adds the four lanes.
constexpr Word byte_pairs(Word bytes) {
    return (bytes & 0x00FF00FF00FF00FFu) + ((bytes >> 8) & 0x00FF00FF00FF00FFu);
}
constexpr unsigned lane_sum(Word lanes) { return static_cast<unsigned>((lanes * 0x0001000100010001u) >> 48); }
static_assert(lane_sum(byte_pairs(0x3F3F3F3F3F3F3F3Fu) * 4) == 4 * 8 * 63);

#if defined(__SSE2__)
// Where the processor has SSE2, pixel data is counted through sixty-four bytes at
// a time, about three times faster than with the table: the run bytes of a block
// are found for all of its bytes at once from where the bytes of 192 and more
// stand (a bit mask, bit k for byte k), and the counts of the run bytes are added
// in the vector registers.
constexpr std::size_t vector_bytes = 16;
constexpr std::size_t mask_block_bytes = 64;
constexpr std::uint64_t even_positions = 0x5555555555555555u;

struct MaskBlock {
    __m128i vectors[mask_block_bytes / vector_bytes];
    std::uint64_t from_192 = 0;  // the bytes of 192 and more
};

MaskBlock load_mask_block(std::span<const std::uint8_t> data, std::size_t at) {
    const __m128i top_two = _mm_set1_epi8(static_cast<char>(run_flag));
    MaskBlock block;
    for (std::size_t k = 0; k < std::size(block.vectors); ++k) {
        block.vectors[k] =
            _mm_loadu_si128(reinterpret_cast<const __m128i*>(data.subspan(at + k * vector_bytes, vector_bytes).data()));
        const auto flags = static_cast<std::uint32_t>(
            _mm_movemask_epi8(_mm_cmpeq_epi8(_mm_and_si128(block.vectors[k], top_two), top_two)));
        block.from_192 |= std::uint64_t{flags} << (k * vector_bytes);
    }
    return block;
}

// The run bytes among `from_192`, the bytes of 192 and more of a block whose
// first byte begins a token. A byte below 192 always ends a token, so every
// unbroken sequence of bytes of 192 and more begins with a run byte and goes on
// value, run byte, value...: its run bytes stand at the positions of the same
// parity as its first. Adding the first bit of each sequence that begins at an
// even position clears that sequence (the carry runs through it and stops
// behind it), which sets those sequences apart from the ones beginning at odd
// positions.
constexpr std::uint64_t run_bytes_in(std::uint64_t from_192) {
    const std::uint64_t firsts = from_192 & ~(from_192 << 1);
    const std::uint64_t kept = from_192 + (firsts & even_positions);
    const std::uint64_t even_sequences = from_192 & ~kept;
    const std::uint64_t odd_sequences = from_192 & kept;
    return (even_sequences & even_positions) | (odd_sequences & ~even_positions);
}
static_assert(run_bytes_in(0b0111) == 0b0101);       // run byte, value, run byte
static_assert(run_bytes_in(0b1110) == 0b1010);       // the same, one byte later
static_assert(run_bytes_in(0b1101'1011) == 0b0100'1001);
static_assert(run_bytes_in(~std::uint64_t{0}) == even_positions);

// Bytes of one vector as 0xFF where their bit in `bits` (the low sixteen) is set.
__m128i bytes_of_bits(std::uint64_t bits) {
    const __m128i bit_of_byte = _mm_set_epi8(-128, 64, 32, 16, 8, 4, 2, 1, -128, 64, 32, 16, 8, 4, 2, 1);
    __m128i spread = _mm_cvtsi32_si128(static_cast<int>(bits & 0xFFFF));
    spread = _mm_unpacklo_epi8(spread, spread);    // each of the two bytes twice
    spread = _mm_unpacklo_epi16(spread, spread);   // four times
    spread = _mm_unpacklo_epi32(spread, spread);   // eight times: the low byte in bytes 0-7
    return _mm_cmpeq_epi8(_mm_and_si128(spread, bit_of_byte), bit_of_byte);
}

// The sum of the counts of the run bytes `runs` of `block`.
std::size_t run_counts(const MaskBlock& block, std::uint64_t runs) {
    const __m128i counts = _mm_set1_epi8(static_cast<char>(run_count_mask));
    __m128i sums = _mm_setzero_si128();
    for (std::size_t k = 0; k < std::size(block.vectors); ++k) {
        const __m128i kept = _mm_and_si128(_mm_and_si128(block.vectors[k], counts), bytes_of_bits(runs >> (k * vector_bytes)));
        sums = _mm_add_epi64(sums, _mm_sad_epu8(kept, _mm_setzero_si128()));
    }
    return static_cast<std::size_t>(_mm_cvtsi128_si64(sums)) +
           static_cast<std::size_t>(_mm_cvtsi128_si64(_mm_unpackhi_epi64(sums, sums)));
}
#endif

struct SkipResult {
    std::size_t position;  // the first byte not skipped: a token begins there
    std::size_t pixel;     // the pixel that token begins at
};

// Skips whole tokens from data[position] (which begins at `pixel`, before
// `target`) on, as long as they end at or before pixel `target`; stops early when
// eight bytes are no longer left, or fewer pixels than eight before the target
// (the last tokens are cheaper decoded one by one than counted in a block that
// most likely overshoots: a picture puts about one pixel per byte). Only on
// little-endian hosts, where the table's byte order holds; elsewhere it skips
// nothing and the tokens are decoded instead.
SkipResult skip_pixels(std::span<const std::uint8_t> data, std::size_t position, std::size_t pixel,
                       std::size_t target) {
    if constexpr (std::endian::native != std::endian::little) return {position, pixel};
    constexpr Word counts = byte_ones * run_count_mask;
    constexpr std::size_t group_bytes = 4 * word_bytes;
    // Whether a step of `bytes` bytes is worth trying.
    auto room_for = [&](std::size_t bytes) { return position + bytes <= data.size() && target - pixel >= bytes; };
    unsigned value_next = 0;
#if defined(__SSE2__)
    // Sixty-four bytes at a time while they stay short of the target...
    while (room_for(mask_block_bytes)) {
        const MaskBlock block = load_mask_block(data, position);
        // A first byte that is the value of the block before's last is no run byte.
        const std::uint64_t runs = run_bytes_in(block.from_192 & ~std::uint64_t{value_next});
        const std::uint64_t values = (runs << 1) | value_next;
        const std::size_t pixels = mask_block_bytes - count_ones(runs | values) + run_counts(block, runs);
        if (pixel + pixels > target) break;
        pixel += pixels;
        position += mask_block_bytes;
        value_next = static_cast<unsigned>(runs >> (mask_block_bytes - 1));
    }
#endif
    // Four words at a time while they stay short of the target...
    while (room_for(group_bytes)) {
        unsigned next = value_next;
        std::size_t single_pixels = 0;
        Word run_lanes = 0;
        for (std::size_t k = 0; k < group_bytes; k += word_bytes) {
            const Word word = load_word(data, position + k);
            const SkipBlock& block = skip_table[gather_flags(bytes_from_192(word)) | (next << 8)];
            single_pixels += block.single_pixels;
            run_lanes += byte_pairs(word & block.run_bytes & counts);
            next = block.value_follows ? 1 : 0;
        }
        const std::size_t pixels = single_pixels + lane_sum(run_lanes);
        if (pixel + pixels > target) break;
        pixel += pixels;
        position += group_bytes;
        value_next = next;
    }
    // ...then one at a time.
    while (room_for(word_bytes)) {
        const Word word = load_word(data, position);
        const SkipBlock& block = skip_table[gather_flags(bytes_from_192(word)) | (value_next << 8)];
        const std::size_t pixels = block.single_pixels + lane_sum(byte_pairs(word & block.run_bytes & counts));
        if (pixel + pixels > target) break;
        pixel += pixels;
        position += word_bytes;
        value_next = block.value_follows ? 1 : 0;
    }
    if (value_next) {
        // The last block skipped ended with a run byte: its token begins there.
        --position;
        pixel -= data[position] & run_count_mask;
    }
    return {position, pixel};
}

// Decodes the pixel data as it comes, in pieces of any size, into rows of the
// canvas, until the picture or the canvas's 200 rows are complete. The same rules
// a byte and a pixel at a time: reference_decode in
// tests/common/reference_decoding_test.cc, which this decoder is tested against.
//
// A run may carry over from one encoded row into the next; the row limit is
// tested only before a byte is fetched, so a run that completes the last row still
// puts all of its pixels (into the rows below, within the canvas). Padding bytes
// past the width are dropped, and so are columns beyond the canvas.
//
// Each row is collected in a row buffer and goes into the canvas in one copy when
// it is complete. A stretch of single pixels is taken a word at a time, one load
// both finding the next run byte and storing the pixels before it; a run is
// stored a word at a time. Those stores may reach up to a word past the end of
// the stretch or run, never past the row buffer (which has a word of room behind
// its last column), and whatever lands past the stretch is written again before
// the row is complete.
class PixelDecoder {
public:
    // Only the rows and columns of `area` reach the canvas: the pixel data before
    // its first row and right of its last column is skipped over, and decoding
    // ends with its last row.
    PixelDecoder(const PcxHeader& header, Canvas* canvas, const CanvasArea& area)
        : canvas_(canvas),
          top_(std::clamp(area.top, 0, canvas_height)),
          bottom_(std::clamp(area.top + std::max(area.height, 0), top_, canvas_height)),
          left_(static_cast<std::size_t>(std::clamp(area.left, 0, canvas_width))),
          rows_(header.width > 0 && header.height > 0 ? std::min({header.height, canvas_height, bottom_}) : 0),
          kept_(static_cast<std::size_t>(
              std::clamp(std::min(header.width, area.left + std::max(area.width, 0)), 0, canvas_width))),
          row_length_(static_cast<std::size_t>(std::max(header.bytes_per_line, 1))) {}

    bool complete() const { return y_ >= rows_; }
    // Bytes of pixel data taken so far, up to the end of the last token decoded.
    std::size_t consumed() const { return consumed_; }

    // Decodes the next piece of the data.
    void feed(std::span<const std::uint8_t> data) {
        std::size_t start = 0;
        if (pending_run_ && !data.empty()) {
            // A run byte ended the previous piece: this piece begins with its value.
            put_run(data[0], *pending_run_);
            pending_run_.reset();
            start = 1;
        }
        // The steps work on local copies: the row buffer's byte stores could
        // otherwise alias the members and force them to be read again.
        const Limits limits = this->limits();
        Cursor at{start, x_, static_cast<std::size_t>(y_)};
        while (at.i < data.size() && at.y < limits.rows) {
            if ((at.y < limits.skipped_rows || at.x >= limits.kept) && !skip_to_area(data, at, limits)) continue;
            decode_open_tokens(data, at, limits);
            if (at.i == data.size()) break;
            decode_token(data, at, limits);
        }
        x_ = at.x;
        y_ = static_cast<int>(at.y);
        consumed_ += at.i;
    }

    // The data has ended: a run byte without its value puts zeros, and the row
    // begun is completed with zeros.
    void finish() {
        if (pending_run_) put_run(0, *pending_run_);
        pending_run_.reset();
        if (!complete() && x_ > 0) put_run(0, row_length_ - x_);
    }

private:
    // Where feed stands: the next byte of the piece, and the column (below
    // row_length at the top of its loop) and row it goes to.
    struct Cursor {
        std::size_t i;
        std::size_t x;
        std::size_t y;
    };
    // The members that feed's steps read, as locals.
    struct Limits {
        std::size_t kept;
        std::size_t row_length;
        // Below this column a token can neither complete the row nor reach beyond
        // the kept columns.
        std::size_t open_columns;
        std::size_t rows;
        std::size_t skipped_rows;  // rows before the area
    };
    Limits limits() const {
        return {kept_, row_length_, std::min(kept_, row_length_), static_cast<std::size_t>(rows_),
                static_cast<std::size_t>(std::min(top_, rows_))};
    }

    // Up to the area's first row, or past its last column, nothing is kept:
    // skips whole tokens up to there. Returns whether a token follows at once
    // within the picture and this piece; otherwise feed's loop looks again.
    [[gnu::always_inline]] bool skip_to_area(std::span<const std::uint8_t> data, Cursor& at, const Limits& limits) {
        const std::size_t pixel = at.y * limits.row_length + at.x;
        const bool before_area = at.y < limits.skipped_rows;
        const std::size_t target = before_area ? limits.skipped_rows * limits.row_length
                                               : pixel - at.x + limits.row_length;
        const SkipResult skip = skip_pixels(data, at.i, pixel, target);
        at.i = skip.position;
        if (before_area) {
            at.y = skip.pixel / limits.row_length;
            at.x = skip.pixel % limits.row_length;
            if (at.y >= limits.rows) return false;  // the picture ended before the area began
        } else {
            at.x += skip.pixel - pixel;
            if (at.x == limits.row_length) {
                complete_row(at);
                return false;
            }
        }
        return at.i < data.size();
    }

    // The common tokens, in the open part of a row with a word of data ahead: a
    // stretch of up to eight single pixels, or a run.
    [[gnu::always_inline]] void decode_open_tokens(std::span<const std::uint8_t> data, Cursor& at,
                                                   const Limits& limits) {
        while (at.i + word_bytes <= data.size()) {
            const std::uint8_t b = data[at.i];
            if (b < run_flag) {
                if (at.x + word_bytes >= limits.open_columns) break;
                const Word word = load_word(data, at.i);
                store_word(row_, at.x, word);
                const std::size_t n = first_flagged_byte(bytes_from_192(word));
                at.i += n;
                at.x += n;
            } else {
                const std::size_t count = b & run_count_mask;
                if (at.x + count >= limits.open_columns) break;
                fill(at.x, count, data[at.i + 1]);
                at.i += 2;
                at.x += count;
            }
        }
    }

    // Any other token, with at least its first byte in this piece. A run byte that
    // ends the piece waits for its value; a run that completes the row has
    // completed it (and any rows after) itself.
    [[gnu::always_inline]] void decode_token(std::span<const std::uint8_t> data, Cursor& at, const Limits& limits) {
        const std::uint8_t b = data[at.i];
        if (b < run_flag) {
            copy_stretch(data, at, limits);
        } else if (at.i + 1 == data.size()) {
            pending_run_ = b & run_count_mask;
            ++at.i;
            return;
        } else if (!put_run_token(b & run_count_mask, data[at.i + 1], at, limits)) {
            return;
        }
        if (at.x == limits.row_length) complete_row(at);
    }

    // Single pixels up to the next run byte, the end of the row or the end of the
    // piece, eight at a time while eight are left.
    [[gnu::always_inline]] void copy_stretch(std::span<const std::uint8_t> data, Cursor& at, const Limits& limits) {
        const std::span<const std::uint8_t> input =
            data.subspan(at.i, std::min(data.size() - at.i, limits.row_length - at.x));
        std::size_t n = 0;
        for (; n + word_bytes <= input.size(); n += word_bytes) {
            const Word word = load_word(input, n);
            if (at.x + n < limits.kept) store_word(row_, at.x + n, word);
            const Word runs = bytes_from_192(word);
            if (runs != 0) {
                n += first_flagged_byte(runs);
                break;
            }
        }
        if (n + word_bytes > input.size()) {
            for (; n < input.size() && input[n] < run_flag; ++n) {
                if (at.x + n < limits.kept) row_[at.x + n] = input[n];
            }
        }
        at.i += n;
        at.x += n;
    }

    // A run token of `count` pixels of `value`, both of its bytes in this piece.
    // Returns false when the run completed the row (and went on into the next).
    [[gnu::always_inline]] bool put_run_token(std::size_t count, std::uint8_t value, Cursor& at, const Limits& limits) {
        at.i += 2;
        if (count >= limits.row_length - at.x) {
            // The run completes the row, and may go on into the next ones.
            x_ = at.x;
            y_ = static_cast<int>(at.y);
            put_run(value, count);
            at.x = x_;
            at.y = static_cast<std::size_t>(y_);
            return false;
        }
        if (at.x < limits.kept) fill(at.x, std::min(count, limits.kept - at.x), value);
        at.x += count;
        return true;
    }

    // Copies row `at.y` into the canvas and starts the next one.
    void complete_row(Cursor& at) {
        copy_row(static_cast<int>(at.y));
        at.x = 0;
        ++at.y;
    }

    // Copies the row buffer into row y of the canvas, when the area keeps it.
    void copy_row(int y) {
        if (canvas_ && y >= top_ && y < bottom_ && left_ < kept_) {
            const auto row = std::span<std::uint8_t>(*canvas_).subspan(static_cast<std::size_t>(y) * canvas_width);
            std::copy(row_.begin() + static_cast<std::ptrdiff_t>(left_), row_.begin() + static_cast<std::ptrdiff_t>(kept_),
                      row.begin() + static_cast<std::ptrdiff_t>(left_));
        }
    }

    // Puts `count` pixels of `value` from `column` (below kept_) on, all of them
    // below kept_. A count of 0 stores a word all the same, over columns that are
    // written again later. Every store ends within the row buffer: `column` is
    // below kept_, at most 320.
    void fill(std::size_t column, std::size_t count, std::uint8_t value) {
        const Word pattern = byte_ones * value;
        store_word(row_, column, pattern);
        for (std::size_t i = word_bytes; i < count; i += word_bytes) store_word(row_, column + i, pattern);
    }

    // A run of any length from the current column (x_, y_), completing rows as it
    // goes.
    void put_run(std::uint8_t value, std::size_t count) {
        while (count > 0 && y_ < canvas_height) {
            const std::size_t take = std::min(count, row_length_ - x_);
            if (x_ < kept_) fill(x_, std::min(take, kept_ - x_), value);
            x_ += take;
            count -= take;
            if (x_ == row_length_) {
                copy_row(y_);
                x_ = 0;
                ++y_;
            }
        }
    }

    Canvas* canvas_;
    const int top_;             // the area's rows
    const int bottom_;
    const std::size_t left_;    // its first column
    const int rows_;            // rows to decode
    const std::size_t kept_;    // columns decoded into the row buffer
    const std::size_t row_length_;  // bytes of one encoded row
    std::size_t x_ = 0;
    int y_ = 0;
    std::optional<std::size_t> pending_run_;  // count of a run byte whose value has not come yet
    std::size_t consumed_ = 0;
    std::array<std::uint8_t, canvas_width + word_bytes> row_{};
};

// Reads up to out.size() bytes from `offset` on; a read error ends the data as
// the end of the file does.
std::size_t read_at(int fd, std::span<std::uint8_t> out, std::size_t offset) {
    std::size_t done = 0;
    while (done < out.size()) {
        const std::ptrdiff_t got = platform::read_at(fd, out.subspan(done), offset + done);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) break;
        done += static_cast<std::size_t>(got);
    }
    return done;
}

// Pixel data from the file read a block at a time, for when the whole-file buffer
// cannot be had.
// Returns whether the picture was complete and how many bytes of pixel data it took.
std::pair<bool, std::size_t> decode_pixels_from_file(int fd, const PcxHeader& header, Canvas* canvas,
                                                     const CanvasArea& area) {
    PixelDecoder decoder(header, canvas, area);
    std::uint8_t block[4096];
    std::size_t offset = header_bytes;
    std::size_t got;
    while (!decoder.complete() && (got = read_at(fd, block, offset)) > 0) {
        decoder.feed(std::span<const std::uint8_t>(block, got));
        offset += got;
    }
    const bool complete = decoder.complete();
    decoder.finish();
    return {complete, decoder.consumed()};
}

void convert_palette(std::span<const std::uint8_t> colours, Palette& palette) {
    for (std::size_t i = 0; i < palette_bytes; ++i) palette[i] = static_cast<std::uint8_t>(colours[i] >> 2);
}

// decode_pcx on a canvas that is already clear, keeping `area`.
PcxResult decode_into_clear_canvas(std::span<const std::uint8_t> file, Canvas* canvas, Palette* palette,
                                   const CanvasArea& area) {
    const PcxHeader header = parse_header(file.first(std::min(file.size(), header_bytes)));
    PixelDecoder decoder(header, canvas, area);
    if (file.size() > header_bytes) decoder.feed(file.subspan(header_bytes));
    const bool complete = decoder.complete();
    decoder.finish();
    if (palette && file.size() >= header_bytes + palette_bytes) {
        convert_palette(file.last(palette_bytes), *palette);
    }
    const std::uint8_t byte_before_palette = file.size() > palette_bytes ? file[file.size() - palette_bytes - 1] : 0;
    return classify(header, complete, header_bytes + decoder.consumed(), file.size(), byte_before_palette);
}

}  // namespace

std::unique_ptr<std::uint8_t[]> default_pcx_buffer_allocator(std::size_t size) {
    return std::unique_ptr<std::uint8_t[]>(new (std::nothrow) std::uint8_t[size == 0 ? 1 : size]);
}

PcxResult decode_pcx(std::span<const std::uint8_t> file, Canvas* canvas, Palette* palette) {
    return decode_pcx_area(file, canvas, palette, CanvasArea{});
}

PcxResult decode_pcx_area(std::span<const std::uint8_t> file, Canvas* canvas, Palette* palette,
                          const CanvasArea& area) {
    if (canvas) clear_area(*canvas, area);
    return decode_into_clear_canvas(file, canvas, palette, area);
}

PcxResult load_pcx(const std::string& path, Canvas* canvas, Palette* palette, PcxBufferAllocator allocate) {
    return load_pcx_area(path, canvas, palette, CanvasArea{}, allocate);
}

PcxResult load_pcx_area(const std::string& path, Canvas* canvas, Palette* palette, const CanvasArea& area,
                        PcxBufferAllocator allocate) {
    const int fd = platform::open_for_reading(path);
    if (fd < 0) {
        if (canvas) clear_area(*canvas, area);
        return PcxResult::cannot_open;
    }
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    note_input(fd, path);
    return load_open_pcx_area(fd, canvas, palette, area, allocate);
}

PcxResult load_open_pcx_area(int fd, Canvas* canvas, Palette* palette, const CanvasArea& area,
                             PcxBufferAllocator allocate) {
    if (canvas) clear_area(*canvas, area);
    // A directory opens here but is no picture (and has no usable length).
    struct stat info;
    const bool known = ::fstat(fd, &info) == 0;
    if (known && S_ISDIR(info.st_mode)) {
        errno = EISDIR;
        return PcxResult::cannot_open;
    }

    // The length as seeking to the end tells it (a regular file's size says the
    // same without the call): 0 for what cannot seek.
    const off_t length = known && S_ISREG(info.st_mode) ? info.st_size : ::lseek(fd, 0, SEEK_END);
    const auto size = static_cast<std::size_t>(std::max<off_t>(length, 0));

    if (auto buffer = allocate(size)) {
        const std::size_t got = read_at(fd, std::span<std::uint8_t>(buffer.get(), size), 0);
        return decode_into_clear_canvas(std::span<const std::uint8_t>(buffer.get(), got), canvas, palette, area);
    }

    // Not enough memory for the whole file: decode straight from the file.
    std::uint8_t header_bytes_read[header_bytes] = {};
    const std::size_t header_got = read_at(fd, header_bytes_read, 0);
    const PcxHeader header = parse_header(std::span<const std::uint8_t>(header_bytes_read, header_got));
    const auto [complete, consumed] = decode_pixels_from_file(fd, header, canvas, area);
    if (palette && size >= header_bytes + palette_bytes) {
        std::uint8_t colours[palette_bytes];
        if (read_at(fd, colours, size - palette_bytes) == palette_bytes) convert_palette(colours, *palette);
    }
    std::uint8_t byte_before_palette = 0;
    if (size > palette_bytes) read_at(fd, std::span<std::uint8_t>(&byte_before_palette, 1), size - palette_bytes - 1);
    return classify(header, complete, header_bytes + consumed, size, byte_before_palette);
}

// The photo compiler keeps a 140 x 80 area of each picture: clearing only that,
// not the whole 64,000-byte canvas, is most of the work a picture costs beyond
// decoding.
void clear_area(Canvas& canvas, const CanvasArea& area) {
    const int top = std::clamp(area.top, 0, canvas_height);
    const int bottom = std::clamp(area.top + std::max(area.height, 0), top, canvas_height);
    const int left = std::clamp(area.left, 0, canvas_width);
    const int right = std::clamp(area.left + std::max(area.width, 0), left, canvas_width);
    const auto pixels = std::span<std::uint8_t>(canvas);
    for (int y = top; y < bottom; ++y) {
        const auto row = pixels.subspan(static_cast<std::size_t>(y) * canvas_width, canvas_width);
        std::fill(row.begin() + left, row.begin() + right, std::uint8_t{0});
    }
}

}  // namespace corvanta
