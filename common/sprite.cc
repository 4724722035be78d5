#include "common/sprite.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "common/bytes.h"
#include "common/error.h"
#include "common/messages.h"
#include "common/words.h"

namespace corvanta {
namespace {

enum Opcode : std::uint16_t { position_word = 0, run_word = 1, row_word = 2, end_word = 3 };

constexpr bool is_opaque(std::uint8_t v) { return v != 0 && v != 255; }

// Rows are scanned eight pixels at a time: a word of pixels flagged where a
// pixel is opaque.
constexpr Word opaque_bytes(Word pixels) { return nonzero_bytes(pixels) & nonzero_bytes(~pixels); }

#if defined(__SSE2__)
// Where the processor has them, sixteen pixels are classed at a time: bit i of the
// mask is set when pixel i is opaque. The word-at-a-time loops below then only
// see the last few pixels of a row.
constexpr std::size_t block_bytes = 16;
constexpr std::uint32_t all_pixels = 0xFFFF;

std::uint32_t opaque_mask(std::span<const std::uint8_t> pixels, std::size_t at) {
    const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(pixels.subspan(at, block_bytes).data()));
    const __m128i clear =
        _mm_or_si128(_mm_cmpeq_epi8(block, _mm_setzero_si128()), _mm_cmpeq_epi8(block, _mm_set1_epi8(-1)));
    return ~static_cast<std::uint32_t>(_mm_movemask_epi8(clear)) & all_pixels;
}
#endif

// The first pixel from `from` on that is opaque (or, with `opaque` false,
// transparent); pixels.size() when there is none.
std::size_t find_pixel(std::span<const std::uint8_t> pixels, std::size_t from, bool opaque) {
    std::size_t p = from;
#if defined(__SSE2__)
    const std::uint32_t block_flip = opaque ? 0 : all_pixels;
    for (; p + block_bytes <= pixels.size(); p += block_bytes) {
        const std::uint32_t found = opaque_mask(pixels, p) ^ block_flip;
        if (found != 0) return p + static_cast<std::size_t>(std::countr_zero(found));
    }
#endif
    const Word flip = opaque ? 0 : top_bits;
    for (; p + word_bytes <= pixels.size(); p += word_bytes) {
        const Word word = load_word(pixels, p);
        if (opaque && word == 0) continue;  // background, the most common word by far
        const Word found = opaque_bytes(word) ^ flip;
        if (found != 0) return p + first_flagged_byte(found);
    }
    for (; p < pixels.size(); ++p) {
        if (is_opaque(pixels[p]) == opaque) return p;
    }
    return pixels.size();
}

// The last opaque pixel; pixels.size() when there is none.
std::size_t find_last_opaque(std::span<const std::uint8_t> pixels) {
    std::size_t end = pixels.size();
#if defined(__SSE2__)
    for (; end >= block_bytes; end -= block_bytes) {
        const std::uint32_t found = opaque_mask(pixels, end - block_bytes);
        if (found != 0) return end - block_bytes + static_cast<std::size_t>(std::bit_width(found)) - 1;
    }
#endif
    for (; end >= word_bytes; end -= word_bytes) {
        const Word word = load_word(pixels, end - word_bytes);
        if (word == 0) continue;
        const Word found = opaque_bytes(word);
        if (found != 0) return end - word_bytes + last_flagged_byte(found);
    }
    while (end > 0) {
        if (is_opaque(pixels[--end])) return end;
    }
    return pixels.size();
}

// Most of a canvas is background: a whole row of zeros is recognised in one
// comparison instead of pixel by pixel.
bool all_zero(std::span<const std::uint8_t> pixels) {
    static constexpr std::uint8_t zeros[canvas_width] = {};
    return pixels.empty() || (pixels.size() <= canvas_width && std::memcmp(pixels.data(), zeros, pixels.size()) == 0);
}

// Columns first..last (inclusive, canvas columns, possibly outside it) of
// canvas row y, cut to the canvas: the pixels and the column the first stands in.
struct RowSpan {
    std::span<const std::uint8_t> pixels;
    int first_column = 0;
};
RowSpan row_span(const Canvas& canvas, int y, int first, int last) {
    if (y < 0 || y >= canvas_height) return {};
    const int left = std::max(first, 0);
    const int right = std::min(last, canvas_width - 1);
    if (left > right) return {};
    const auto row = std::span<const std::uint8_t>(canvas).subspan(static_cast<std::size_t>(y) * canvas_width);
    return {row.subspan(static_cast<std::size_t>(left), static_cast<std::size_t>(right - left + 1)), left};
}

// Counts the stream's bytes and, when given a buffer, writes them into it (never
// past its capacity).
class StreamWriter {
public:
    StreamWriter(std::uint8_t* out, std::size_t capacity) : out_(out), capacity_(out ? capacity : 0) {}

    void word(std::uint32_t value, Opcode opcode) {
        const auto w = static_cast<std::uint16_t>(value * 4 + opcode);
        if (length_ + 2 <= capacity_) put_le(std::span<std::uint8_t>(out_ + length_, 2), w, 2);
        length_ += 2;
    }
    void pixels(std::span<const std::uint8_t> run) {
        if (length_ + run.size() <= capacity_) std::memcpy(out_ + length_, run.data(), run.size());
        length_ += static_cast<std::uint32_t>(run.size());
    }
    std::uint32_t length() const { return length_; }

private:
    std::uint8_t* out_;
    std::size_t capacity_;
    std::uint32_t length_ = 0;
};

// The stream for the walk of Sprite::encode. Each row is scanned as a span of
// the canvas: where its opaque runs begin and end is found a word at a time, and
// each run's pixels go out in one copy.
void encode_stream(const Canvas& canvas, int x, int y, int w, int h, StreamWriter& stream) {
    for (int r = 0; r <= h; ++r) {
        // Positions outside the canvas are transparent: the span leaves them out.
        const RowSpan row = row_span(canvas, y + r, x, x + w);
        std::size_t start = find_pixel(row.pixels, 0, true);
        if (start == row.pixels.size()) continue;
        stream.word(static_cast<std::uint32_t>(r), row_word);
        const auto offset = static_cast<std::uint32_t>(row.first_column - x);  // column of pixels[0] in the walk
        while (start < row.pixels.size()) {
            const std::size_t end = find_pixel(row.pixels, start, false);
            // Every run but one that starts the row at its first column follows a
            // transparent pixel, and so is placed by a position word.
            const auto column = offset + static_cast<std::uint32_t>(start);
            if (column > 0) stream.word(column, position_word);
            stream.word(static_cast<std::uint32_t>(end - start), run_word);
            stream.pixels(row.pixels.subspan(start, end - start));
            start = find_pixel(row.pixels, end, true);
        }
    }
    stream.word(1, end_word);
}

// An upper bound of the stream's length for a walk of w + 1 columns and h + 1
// rows: per row its row word and, at worst, a run of one pixel with its position
// and run words in every other column; then the end word.
std::size_t stream_bound(int w, int h) {
    if (w < 0 || h < 0) return 2;
    const auto columns = static_cast<std::size_t>(w) + 1;
    const auto rows = static_cast<std::size_t>(h) + 1;
    return rows * (2 + 5 * ((columns + 1) / 2)) + 2;
}

// Where the search for the box's top-left corner starts: beyond any offset a
// search can reach, so that the first opaque pixel always replaces it. A search
// that meets none keeps it, and the sprite stores what follows from it: a width
// and height of 0 - 5000 + 1 and, when a 255 was met, x and y of 5000. The
// files the game reads were written that way, so the value stays.
constexpr int unfound_corner = 5000;

}  // namespace

std::uint32_t Sprite::encode(const Canvas& canvas, int x, int y, int w, int h, std::uint8_t* out) {
    // Without a buffer only the length is wanted; a caller's buffer holds the whole stream.
    StreamWriter stream(out, out ? stream_bound(w, h) : 0);
    encode_stream(canvas, x, y, w, h, stream);
    return stream.length();
}

void Sprite::cut(const Canvas& canvas, int x0, int y0, int w, int h, std::string_view picture_name) {
    release();
    int min_x = unfound_corner, min_y = unfound_corner, max_x = 0, max_y = 0;
    bool found = false;
    if (w > 0 && h > 0) {
        // Positions outside the canvas read as 255: found, but never part of the box.
        const int top = std::max(y0, 0), bottom = std::min(y0 + h, canvas_height);
        found = x0 < 0 || y0 < 0 || x0 + w > canvas_width || y0 + h > canvas_height;
        for (int cy = top; cy < bottom; ++cy) {
            const RowSpan row = row_span(canvas, cy, x0, x0 + w - 1);
            if (all_zero(row.pixels)) continue;
            found = true;  // a 255 counts as found too
            const std::size_t first = find_pixel(row.pixels, 0, true);
            if (first == row.pixels.size()) continue;
            const std::size_t last = find_last_opaque(row.pixels);
            min_x = std::min(min_x, row.first_column + static_cast<int>(first) - x0);
            max_x = std::max(max_x, row.first_column + static_cast<int>(last) - x0);
            min_y = std::min(min_y, cy - y0);
            max_y = std::max(max_y, cy - y0);
        }
    }
    // The box is computed before the outcome is looked at: an area without an
    // opaque pixel gets 0 - unfound_corner + 1 for both sizes.
    width = static_cast<std::int16_t>(max_x - min_x + 1);
    height = static_cast<std::int16_t>(max_y - min_y + 1);
    if (!found) return;  // nothing at all: no data, x and y as they were

    // One pass writes the stream into a scratch buffer large enough for any
    // stream of the box; the data is then allocated at its exact length.
    // An area with only 255s walks no row from the unfound corner and stores the end word alone.
    const std::size_t bound = stream_bound(width, height);
    std::unique_ptr<std::uint8_t[]> scratch(new (std::nothrow) std::uint8_t[bound]);
    if (!scratch) fail_out_of_memory(std::string(messages::sprite_out_of_memory));
    StreamWriter stream(scratch.get(), bound);
    encode_stream(canvas, x0 + min_x, y0 + min_y, width, height, stream);
    const std::uint32_t length = stream.length();
    if (length > max_sprite_stream_bytes) {
        fail(format("ERROR:   Picture %.*s is too detailed: its pixel data takes %u bytes, at most %zu fit\n",
                    static_cast<int>(picture_name.size()), picture_name.data(), length,
                    max_sprite_stream_bytes));
    }
    try {
        data_.assign(scratch.get(), scratch.get() + length);
    } catch (const std::bad_alloc&) {
        fail_out_of_memory(std::string(messages::sprite_out_of_memory));
    }
    has_data_ = true;
    size = static_cast<std::uint16_t>(length);
    x = static_cast<std::int16_t>(min_x);
    y = static_cast<std::int16_t>(min_y);
}

void Sprite::write(OutputImage& out) const {
    SpriteHeaderLayout::write(out, static_cast<const SpriteHeader&>(*this));
    // Always a write of its own, also when empty: an empty one ends the file here.
    out.write(data_);
}

void Sprite::release() {
    data_.clear();
    data_.shrink_to_fit();
    has_data_ = false;
    size = 0;
}

std::vector<std::uint8_t> decode_sprite_stream(const std::vector<std::uint8_t>& stream, int width, int height) {
    const int w = std::max(width, 0);
    const int h = std::max(height, 0);
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(w) * static_cast<std::size_t>(h), 0);
    ByteReader reader(stream);
    int row = 0;
    int column = 0;
    while (!reader.at_end()) {
        const std::uint16_t word = reader.u16();
        const int value = word >> 2;
        switch (word & 3) {
            case position_word: column = value; break;
            case row_word: row = value; column = 0; break;
            case end_word: return pixels;
            case run_word:
                for (int n = 0; n < value; ++n, ++column) {
                    const std::uint8_t v = reader.u8();
                    if (column < w && row < h) {
                        pixels[static_cast<std::size_t>(row) * static_cast<std::size_t>(w) +
                               static_cast<std::size_t>(column)] = v;
                    }
                }
                break;
        }
    }
    return pixels;
}

}  // namespace corvanta
