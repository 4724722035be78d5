#include "photos/photo_file.h"

#include <cstdint>
#include <span>
#include <vector>

#include "common/bytes.h"

namespace corvanta::photos {

namespace {

// Appends the record of photo n; a number the script never defined gets an empty one.
void write_record(OutputImage& out, PhotoTable& photos, int n) {
    std::unique_ptr<PhotoRecord>& record = photos[static_cast<std::size_t>(n)];
    if (record) {
        record->write(out);
    } else {
        PhotoRecord empty;
        empty.write(out);
    }
}

}  // namespace

void write_photo_file(OutputImage& out, PhotoTable& photos, int count) {
    const std::size_t table_bytes = photo_file_entry_bytes * static_cast<std::size_t>(count);
    std::vector<std::uint8_t> table(table_bytes);

    // The file's length is known before it is written.
    std::size_t file_bytes = photo_file_table_offset + table_bytes;
    for (int n = 0; n < count; ++n) {
        const PhotoRecord* record = photos[static_cast<std::size_t>(n)].get();
        file_bytes += photo_record_base_bytes;
        if (record && record->sprite) file_bytes += sprite_header_bytes + record->sprite->data().size();
    }
    out.reserve(file_bytes);

    // The records go straight to their place behind the table (the bytes before
    // them are 0 until the header and the table are written), each one's offset
    // noted as it is written...
    out.seek(photo_file_table_offset + table_bytes);
    for (int n = 0; n < count; ++n) {
        const std::size_t entry = photo_file_entry_bytes * static_cast<std::size_t>(n);
        put_le(std::span<std::uint8_t>(table).subspan(entry), static_cast<std::uint32_t>(out.tell()),
               photo_file_entry_bytes);
        write_record(out, photos, n);
    }

    out.seek(photo_file_count_offset);
    out.write_le(static_cast<std::uint32_t>(count), photo_file_count_bytes);

    // ...then the table goes in front of them, as one write: with no photos that
    // empty write ends the file right there.
    out.seek(photo_file_table_offset);
    out.write(table);
}

}  // namespace corvanta::photos
