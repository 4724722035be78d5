// The PCX layout as the decoder (pcx.cc) and the encoder (pcx_writer.cc) both use
// it: a 128-byte header of bytes and little-endian 16-bit fields, the rows
// run-length encoded, then a marker byte and a 256-colour palette.
#pragma once

#include <cstddef>
#include <cstdint>

namespace corvanta::pcx_format {

inline constexpr std::size_t header_bytes = 128;

// Header fields, by offset.
inline constexpr std::size_t manufacturer_offset = 0;   // pcx_mark
inline constexpr std::size_t version_offset = 1;
inline constexpr std::size_t encoding_offset = 2;       // run_length_encoding
inline constexpr std::size_t bits_per_pixel_offset = 3;
inline constexpr std::size_t xmin_offset = 4;           // 16-bit fields from here
inline constexpr std::size_t ymin_offset = 6;
inline constexpr std::size_t xmax_offset = 8;
inline constexpr std::size_t ymax_offset = 10;
inline constexpr std::size_t horizontal_dpi_offset = 12;
inline constexpr std::size_t vertical_dpi_offset = 14;
inline constexpr std::size_t planes_offset = 65;        // a byte
inline constexpr std::size_t bytes_per_line_offset = 66;
inline constexpr std::size_t palette_type_offset = 68;

inline constexpr std::uint8_t pcx_mark = 10;
inline constexpr std::uint8_t run_length_encoding = 1;

// A byte with both top bits set starts a run: its low six bits count the copies
// of the byte after it.
inline constexpr std::uint8_t run_flag = 0xC0;
inline constexpr std::uint8_t run_count_mask = 0x3F;

// Stands before a 256-colour palette at the end of the file.
inline constexpr std::uint8_t palette_marker = 12;

}  // namespace corvanta::pcx_format
