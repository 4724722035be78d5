// Eight bytes at a time: a 64-bit word loaded from and stored into a byte array
// in memory order, and the bit tricks that test all of its bytes at once. The
// PCX decoder, the sprite encoder and the keyword index scan bytes this way.
//
// "Flags" are words that have at most the top bit of each byte set: byte k of
// the word (in memory order) is flagged when its top bit is.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>

namespace corvanta {

using Word = std::uint64_t;
inline constexpr std::size_t word_bytes = sizeof(Word);

inline constexpr Word top_bits = 0x8080808080808080u;   // the top bit of every byte
inline constexpr Word low_bits = 0x7F7F7F7F7F7F7F7Fu;   // the other seven bits of every byte
inline constexpr Word byte_ones = 0x0101010101010101u;  // times a byte value: that value in every byte

// The word_bytes bytes from bytes[at] on (which must lie within `bytes`).
inline Word load_word(std::span<const std::uint8_t> bytes, std::size_t at) {
    Word word;
    std::memcpy(&word, bytes.subspan(at, word_bytes).data(), word_bytes);
    return word;
}

// Stores `word` into the word_bytes bytes from bytes[at] on (which must lie
// within `bytes`).
inline void store_word(std::span<std::uint8_t> bytes, std::size_t at, Word word) {
    std::memcpy(bytes.subspan(at, word_bytes).data(), &word, word_bytes);
}

// Flags the bytes that are not 0.
constexpr Word nonzero_bytes(Word bytes) { return (((bytes & low_bits) + low_bits) | bytes) & top_bits; }
static_assert(nonzero_bytes(0x00FF000100800000u) == 0x0080008000800000u);

// Flags the bytes whose own top two bits are both set (values of 192 and more).
constexpr Word bytes_from_192(Word bytes) { return bytes & (bytes << 1) & top_bits; }
static_assert(bytes_from_192(0xC0BF80FFC1000000u) == 0x8000008080000000u);

// The index of the first (or last) flagged byte, in memory order; word_bytes from
// first_flagged_byte when nothing is flagged. last_flagged_byte needs a flag.
inline std::size_t first_flagged_byte(Word flags) {
    if constexpr (std::endian::native == std::endian::little) {
        return static_cast<std::size_t>(std::countr_zero(flags)) / 8;
    } else {
        return static_cast<std::size_t>(std::countl_zero(flags)) / 8;
    }
}
inline std::size_t last_flagged_byte(Word flags) {
    if constexpr (std::endian::native == std::endian::little) {
        return word_bytes - 1 - static_cast<std::size_t>(std::countl_zero(flags)) / 8;
    } else {
        return word_bytes - 1 - static_cast<std::size_t>(std::countr_zero(flags)) / 8;
    }
}

// The number of bits set in `bits`. std::popcount becomes a call into the
// compiler's support library where the processor baseline has no instruction for
// it (x86-64's has none), several times the cost of these few steps: pairs, then
// nibbles, then bytes are summed in place, and a multiplication adds the bytes.
constexpr unsigned count_ones(std::uint64_t bits) {
    bits -= (bits >> 1) & 0x5555555555555555u;
    bits = (bits & 0x3333333333333333u) + ((bits >> 2) & 0x3333333333333333u);
    bits = (bits + (bits >> 4)) & 0x0F0F0F0F0F0F0F0Fu;
    return static_cast<unsigned>((bits * byte_ones) >> 56);
}
static_assert(count_ones(0) == 0 && count_ones(~std::uint64_t{0}) == 64 && count_ones(0x8000000000000001u) == 2);
static_assert(count_ones(0x00FF00F00F0000A5u) == 20);

}  // namespace corvanta
