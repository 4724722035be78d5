// Little-endian fields, bit fields and a bounded byte reader.
//
// Every binary format these tools read or write goes through these helpers:
// no decoder does pointer arithmetic of its own, and no struct is ever written
// raw, so the byte layout is the same on any host.
#pragma once

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <string_view>

namespace corvanta {

// Fields are at most 4 bytes wide; wider requests stop there.
// Stores the low `width` bytes of `value` at `out[0..width)`, least significant first.
// On a little-endian host a whole 16- or 32-bit field is one copy (the fields of
// every record pass through here, so this counts); the loops serve the rest.
inline void put_le(std::span<std::uint8_t> out, std::uint32_t value, std::size_t width) {
    const std::size_t count = std::min({width, std::size_t{4}, out.size()});
    if constexpr (std::endian::native == std::endian::little) {
        if (width >= 4 && out.size() >= 4) {
            std::memcpy(out.data(), &value, 4);
            return;
        }
        if (width == 2 && out.size() >= 2) {
            const auto half = static_cast<std::uint16_t>(value);
            std::memcpy(out.data(), &half, 2);
            return;
        }
    }
    for (std::size_t i = 0; i < count; ++i) out[i] = static_cast<std::uint8_t>(value >> (8 * i));
}

// Reads `width` bytes least significant first; bytes outside `in` read as 0.
inline std::uint32_t get_le(std::span<const std::uint8_t> in, std::size_t width) {
    const std::size_t count = std::min({width, std::size_t{4}, in.size()});
    if constexpr (std::endian::native == std::endian::little) {
        if (width >= 4 && in.size() >= 4) {
            std::uint32_t value;
            std::memcpy(&value, in.data(), 4);
            return value;
        }
        if (width == 2 && in.size() >= 2) {
            std::uint16_t half;
            std::memcpy(&half, in.data(), 2);
            return half;
        }
    }
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < count; ++i) value |= static_cast<std::uint32_t>(in[i]) << (8 * i);
    return value;
}

// The bit pattern of a single-precision number, for writing it as a 32-bit field.
inline std::uint32_t float_bits(float value) {
    std::uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

// A field of `width` bits at bit `position` of an unsigned unit (bit 0 is the least
// significant). get_bits reads it; set_bits stores the low `width` bits of `value`
// there and leaves every other bit of the unit as it was.
constexpr std::uint32_t bit_mask(unsigned width) {
    return width >= 32 ? 0xFFFFFFFFu : (1u << width) - 1u;
}
constexpr std::uint32_t get_bits(std::uint32_t unit, unsigned position, unsigned width) {
    return (unit >> position) & bit_mask(width);
}
constexpr std::uint32_t set_bits(std::uint32_t unit, unsigned position, unsigned width,
                                 std::uint32_t value) {
    const std::uint32_t mask = bit_mask(width) << position;
    return (unit & ~mask) | ((value << position) & mask);
}

// A bounded reader over bytes: every read checks what is left and gives 0 past the
// end (and remembers that it did), so a truncated file can never be read beyond.
class ByteReader {
public:
    ByteReader() = default;
    explicit ByteReader(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

    std::size_t position() const { return pos_; }
    std::size_t size() const { return bytes_.size(); }
    std::size_t remaining() const { return pos_ < bytes_.size() ? bytes_.size() - pos_ : 0; }
    bool at_end() const { return pos_ >= bytes_.size(); }
    // True once any read asked for a byte beyond the end.
    bool overran() const { return overran_; }

    void seek(std::size_t position) { pos_ = position; }

    std::uint8_t u8() {
        if (pos_ >= bytes_.size()) {
            overran_ = true;
            return 0;
        }
        return bytes_[pos_++];
    }
    std::uint16_t u16() { return static_cast<std::uint16_t>(le(2)); }
    std::uint32_t u32() { return le(4); }

    // Copies up to out.size() bytes; the part past the end is filled with 0.
    void bytes(std::span<std::uint8_t> out) {
        for (auto& b : out) b = u8();
    }

private:
    std::uint32_t le(std::size_t width) {
        std::uint32_t value = 0;
        for (std::size_t i = 0; i < width; ++i) value |= static_cast<std::uint32_t>(u8()) << (8 * i);
        return value;
    }

    std::span<const std::uint8_t> bytes_;
    std::size_t pos_ = 0;
    bool overran_ = false;
};

inline std::span<const std::uint8_t> as_bytes(std::string_view text) {
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

}  // namespace corvanta
