// A picture cut out of a canvas: the smallest box that holds its opaque pixels,
// stored as a run-length stream of 16-bit control words and pixel bytes.
//
// Pixel classes: 0 is the background, 255 is transparent (never encoded, but it
// counts as "something found" when a cut decides whether the area is empty), and
// 1 to 254 are opaque.
//
// Stream: little-endian words, value * 4 + opcode, with opcode
//   0 position word  column (from the sprite's left edge) where the next run starts
//   1 run word       n pixels follow, left to right
//   2 row word       the runs that follow belong to this row (from the top edge)
//   3 end word       always the word 7; the stream ends
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "common/canvas.h"
#include "common/output_image.h"
#include "common/record_layout.h"

namespace corvanta {

// The stored record's header; the stream of `size` bytes follows it.
struct SpriteHeader {
    std::uint16_t size = 0;
    std::int16_t x = 0;
    std::int16_t y = 0;
    std::int16_t width = 0;
    std::int16_t height = 0;
    std::uint8_t reserved = 0;
    std::uint8_t data_not_owned = 0;
};
using SpriteHeaderLayout = RecordLayout<&SpriteHeader::size, &SpriteHeader::x, &SpriteHeader::y, &SpriteHeader::width,
                                        &SpriteHeader::height, &SpriteHeader::reserved, &SpriteHeader::data_not_owned>;
// The fields' names, in the same order (the keys the inspector's JSON uses).
inline constexpr std::array<std::string_view, SpriteHeaderLayout::fields> sprite_header_names{
    "size", "x", "y", "width", "height", "reserved", "data_not_owned"};
inline constexpr std::size_t sprite_header_bytes = SpriteHeaderLayout::bytes;
static_assert(sprite_header_bytes == 12);
inline constexpr std::size_t max_sprite_stream_bytes = 65535;

class Sprite : public SpriteHeader {
public:
    // Searches columns x0 .. x0 + w - 1 and rows y0 .. y0 + h - 1 of `canvas` for
    // the box of opaque pixels and encodes it; the old data is released first.
    // x and y come out relative to (x0, y0). A stream that does not fit the 16-bit
    // size field is a fatal error naming `picture_name`.
    void cut(const Canvas& canvas, int x0, int y0, int w, int h, std::string_view picture_name);

    // Walks rows 0..h and columns 0..w (one more of each than the box) from (x, y)
    // and returns the stream's length; with `out` it also writes the stream there.
    static std::uint32_t encode(const Canvas& canvas, int x, int y, int w, int h,
                                std::uint8_t* out);

    // Appends the stored record: the header, then the stream as one write (an
    // empty one when size is 0).
    void write(OutputImage& out) const;

    // Frees the pixel data; the sprite then has no data and size 0.
    void release();

    bool has_data() const { return has_data_; }
    const std::vector<std::uint8_t>& data() const { return data_; }

private:
    std::vector<std::uint8_t> data_;
    bool has_data_ = false;
};

// Draws a stream back into a width x height picture (0 where nothing is drawn).
// Pixels outside the picture are dropped. Used for previews and tests.
std::vector<std::uint8_t> decode_sprite_stream(const std::vector<std::uint8_t>& stream,
                                               int width, int height);

}  // namespace corvanta
