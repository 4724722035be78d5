// The PhotoFile: the number of photos, a table with the file offset of every
// photo, and one serialised PhotoRecord per photo number, in number order.
//
//   offset 0    count (32-bit)
//   offset 4    reserved up to offset 200, left 0
//   offset 200  count offsets (32-bit each): where the record of photo n starts
//   then        the records of photos 0 .. count - 1, back to back
#pragma once

#include <array>
#include <cstddef>
#include <memory>

#include "common/output_image.h"
#include "common/photo_record.h"

namespace corvanta::photos {

// Photo numbers run from 0 to max_photos - 1; slot n of a PhotoTable holds photo n.
inline constexpr int max_photos = 200;
using PhotoTable = std::array<std::unique_ptr<PhotoRecord>, max_photos>;

inline constexpr std::size_t photo_file_count_offset = 0;
inline constexpr std::size_t photo_file_count_bytes = 4;
inline constexpr std::size_t photo_file_table_offset = 200;
inline constexpr std::size_t photo_file_entry_bytes = 4;
// The bytes between the count and the table, which the writer leaves 0.
inline constexpr std::size_t photo_file_reserved_offset = photo_file_count_offset + photo_file_count_bytes;
inline constexpr std::size_t photo_file_reserved_bytes = photo_file_table_offset - photo_file_reserved_offset;

// Writes the whole PhotoFile for photos 0 .. count - 1 of `photos` into `out`,
// which must be empty. A slot without a record is written as an empty record
// (no sprite, palette 0, male: 148 bytes). Marks every record as written.
void write_photo_file(OutputImage& out, PhotoTable& photos, int count);

}  // namespace corvanta::photos
