// An output file built in memory. It offers the file operations the compilers
// need (seek, write, read back, tell) and keeps one rule of the files they write:
// a write of zero bytes ends the file at the current position. Bytes that are
// never written read as 0. The finished image reaches the disk in one write
// through OutputFile (output_file.h).
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace corvanta {

class OutputImage {
public:
    // Makes room for an image of `size` bytes up front, so that one growing to
    // that size is never moved.
    void reserve(std::size_t size) { bytes_.reserve(size); }

    void seek(std::size_t position) { pos_ = position; }
    std::size_t tell() const { return pos_; }
    std::size_t size() const { return bytes_.size(); }

    // Writes at the current position and moves past what was written, growing the
    // image with zeros where the position lies beyond its end. An empty write
    // ends the image at the current position.
    void write(std::span<const std::uint8_t> data);
    void write_le(std::uint32_t value, std::size_t width);  // little-endian field
    void write_u8(std::uint8_t value) { write_le(value, 1); }
    void write_u16(std::uint16_t value) { write_le(value, 2); }
    void write_u32(std::uint32_t value) { write_le(value, 4); }

    // Reads a little-endian field at the current position and moves past it;
    // bytes beyond the end read as 0.
    std::uint32_t read_le(std::size_t width);
    std::uint32_t read_u32() { return read_le(4); }

    const std::vector<std::uint8_t>& bytes() const { return bytes_; }

private:
    std::vector<std::uint8_t> bytes_;
    std::size_t pos_ = 0;
};

// A text stored as a 16-bit length (its bytes plus the terminating zero, modulo
// 65536) and then that many bytes, the zero included. An absent text is length 0
// followed by an empty write, which ends the image at that point.
inline constexpr std::size_t counted_length_bytes = 2;
void write_counted_string(OutputImage& out, const std::optional<std::string_view>& text);

}  // namespace corvanta
