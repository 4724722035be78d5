#include "common/sprite.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "common/bytes.h"
#include "common/error.h"
#include "common/messages.h"

namespace corvanta {
namespace {

enum Opcode : std::uint16_t { position_word = 0, run_word = 1, row_word = 2, end_word = 3 };

constexpr bool is_opaque(std::uint8_t v) { return v != 0 && v != 255; }

// Most of a canvas is background: a whole row of zeros is recognised in one
// comparison instead of pixel by pixel.
bool all_zero(const std::uint8_t* first, std::size_t count) {
    static constexpr std::uint8_t zeros[canvas_width] = {};
    return count <= canvas_width && std::memcmp(first, zeros, count) == 0;
}

// Counts the stream's bytes and, when given a buffer, writes them into it.
class StreamWriter {
public:
    explicit StreamWriter(std::uint8_t* out) : out_(out) {}

    void word(std::uint32_t value, Opcode opcode) {
        const auto w = static_cast<std::uint16_t>(value * 4 + opcode);
        if (out_) put_le(std::span<std::uint8_t>(out_ + length_, 2), w, 2);
        length_ += 2;
    }
    void pixels(const std::uint8_t* first, std::size_t count) {
        if (out_) std::copy_n(first, count, out_ + length_);
        length_ += static_cast<std::uint32_t>(count);
    }
    std::uint32_t length() const { return length_; }

private:
    std::uint8_t* out_;
    std::uint32_t length_ = 0;
};

}  // namespace

std::uint32_t Sprite::encode(const Canvas& canvas, int x, int y, int w, int h, std::uint8_t* out) {
    StreamWriter stream(out);
    // The walk covers one column right of the box and one row below it: inside a
    // search area they hold nothing opaque, but where the search stopped short of
    // the canvas they carry whatever the canvas holds there.
    std::vector<std::uint8_t> row(w >= 0 ? static_cast<std::size_t>(w) + 1 : 0);
    for (int r = 0; r <= h; ++r) {
        const int cy = y + r;
        if (cy >= 0 && cy < canvas_height && x >= 0 && x + w < canvas_width &&
            all_zero(canvas.data() + static_cast<std::size_t>(cy) * canvas_width + x, static_cast<std::size_t>(w) + 1)) {
            continue;
        }
        bool any_opaque = false;
        for (int k = 0; k <= w; ++k) {
            const std::uint8_t v = canvas_pixel(canvas, x + k, y + r);
            row[static_cast<std::size_t>(k)] = v;
            any_opaque = any_opaque || is_opaque(v);
        }
        if (!any_opaque) continue;
        stream.word(static_cast<std::uint32_t>(r), row_word);
        int skip = 0;
        int run = 0;
        for (int k = 0; k <= w; ++k) {
            if (!is_opaque(row[static_cast<std::size_t>(k)])) {
                ++skip;
                if (run > 0) {
                    stream.word(static_cast<std::uint32_t>(run), run_word);
                    stream.pixels(&row[static_cast<std::size_t>(k - run)], static_cast<std::size_t>(run));
                    run = 0;
                }
            } else {
                ++run;
                if (skip > 0) {
                    stream.word(static_cast<std::uint32_t>(k), position_word);
                    skip = 0;
                }
            }
        }
        if (run > 0) {
            stream.word(static_cast<std::uint32_t>(run), run_word);
            stream.pixels(&row[static_cast<std::size_t>(w + 1 - run)], static_cast<std::size_t>(run));
        }
    }
    stream.word(1, end_word);
    return stream.length();
}

void Sprite::cut(const Canvas& canvas, int x0, int y0, int w, int h, std::string_view picture_name) {
    release();
    int min_x = 5000, min_y = 5000, max_x = 0, max_y = 0;
    bool found = false;
    if (w > 0 && h > 0) {
        // Positions outside the canvas read as 255: found, but never part of the box.
        const int left = std::max(x0, 0), right = std::min(x0 + w, canvas_width);
        const int top = std::max(y0, 0), bottom = std::min(y0 + h, canvas_height);
        found = left > x0 || top > y0 || right < x0 + w || bottom < y0 + h;
        for (int cy = top; cy < bottom; ++cy) {
            const std::uint8_t* row = canvas.data() + static_cast<std::size_t>(cy) * canvas_width;
            if (all_zero(row + left, static_cast<std::size_t>(right - left))) continue;
            int first = -1, last = -1;
            for (int cx = left; cx < right; ++cx) {
                const std::uint8_t v = row[cx];
                if (v == 0) continue;
                found = true;
                if (v == 255) continue;
                if (first < 0) first = cx;
                last = cx;
            }
            if (first < 0) continue;
            min_x = std::min(min_x, first - x0);
            max_x = std::max(max_x, last - x0);
            min_y = std::min(min_y, cy - y0);
            max_y = std::max(max_y, cy - y0);
        }
    }
    // The box is computed before the outcome is looked at: an area without an
    // opaque pixel gets 0 - 5000 + 1 for both sizes.
    width = static_cast<std::int16_t>(max_x - min_x + 1);
    height = static_cast<std::int16_t>(max_y - min_y + 1);
    if (!found) return;  // nothing at all: no data, x and y as they were

    // An area with only 255s walks no row from (5000, 5000) and stores the end word alone.
    const std::uint32_t length = encode(canvas, x0 + min_x, y0 + min_y, width, height, nullptr);
    if (length > max_sprite_stream_bytes) {
        fail(format("ERROR:   Picture %.*s is too detailed: its pixel data takes %u bytes, at most %zu fit\n",
                    static_cast<int>(picture_name.size()), picture_name.data(), length,
                    max_sprite_stream_bytes));
    }
    try {
        data_.assign(length, 0);
    } catch (const std::bad_alloc&) {
        fail_out_of_memory(std::string(messages::sprite_out_of_memory));
    }
    has_data_ = true;
    size = static_cast<std::uint16_t>(length);
    encode(canvas, x0 + min_x, y0 + min_y, width, height, data_.data());
    x = static_cast<std::int16_t>(min_x);
    y = static_cast<std::int16_t>(min_y);
}

void Sprite::write(OutputImage& out) const {
    out.write_u16(size);
    out.write_u16(static_cast<std::uint16_t>(x));
    out.write_u16(static_cast<std::uint16_t>(y));
    out.write_u16(static_cast<std::uint16_t>(width));
    out.write_u16(static_cast<std::uint16_t>(height));
    out.write_u8(reserved);
    out.write_u8(data_not_owned);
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
