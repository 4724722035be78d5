/*
 * Reads back the tournament, photo and language files byte for byte into the decoded structures,
 * and tells the three types apart. Every read goes through FileReader, a cursor over the whole
 * file that checks each read against the file's end and against an optional inner limit, and
 * throws DecodeError naming the field being read. decode_tournament runs header, enemy blocks and
 * trailing sections in that order, because the blocks need the offset table and the sections begin
 * at the slot that used_slots selects. guess_file_type only checks header bytes; detect_file_type
 * also decodes the whole file with any trailing bytes refused, and moves on to the next type on
 * DecodeError.
 */
#include <algorithm>
#include <cstring>

#include "common/bytes.h"
#include "common/photo_record.h"
#include "common/sprite.h"
#include "enemies/tournament_file.h"
#include "inspect/decoded.h"

namespace corvanta::inspect {

namespace layout = enemies::tournament_layout;

namespace {

// Reads the file front to back through the shared bounded reader and turns every
// read that would leave the file into a DecodeError naming what was being read.
class FileReader {
public:
    explicit FileReader(std::span<const std::uint8_t> file) : file_(file), in_(file) {}

    std::size_t position() const { return in_.position(); }
    std::size_t size() const { return file_.size(); }

    // Moves to `position`, which must lie within the file (its end included).
    void seek(std::size_t position, std::size_t named_at, std::string_view what) {
        // A position equal to the size is allowed, so seeking to the end succeeds and the next
        // read fails in need() instead. named_at is the offset the error blames: the field that
        // held the pointer, not the place it points to.
        if (position > file_.size()) {
            throw DecodeError(named_at, format("%.*s points to %zu, past the end of the file (%zu bytes)",
                                               static_cast<int>(what.size()), what.data(), position, file_.size()));
        }
        in_.seek(position);
    }

    // The file's end is checked first and blamed at the file's size; the inner limit is checked
    // second and blamed at the current position. Example: with a limit of 500 and the cursor at
    // 498, a 4-byte read reaches 502 and fails at 498.
    void need(std::size_t bytes, std::string_view what) {
        if (in_.remaining() < bytes) {
            throw DecodeError(file_.size(), format("the file ends inside %.*s (%zu bytes needed at offset %zu, %zu left)",
                                                   static_cast<int>(what.size()), what.data(), bytes,
                                                   in_.position(), in_.remaining()));
        }
        if (limit_ && in_.position() + bytes > *limit_) {
            throw DecodeError(in_.position(), format("%.*s (%zu bytes at offset %zu) runs past %s at %zu",
                                                     static_cast<int>(what.size()), what.data(), bytes,
                                                     in_.position(), limit_what_.c_str(), *limit_));
        }
    }

    // Reads up to `end` only (a part whose end another field gives), until
    // end_limit(); `what` names that end in messages.
    void limit(std::size_t end, std::string what) {
        // Only one limit is held at a time; a second call replaces the first.
        limit_ = end;
        limit_what_ = std::move(what);
    }
    void end_limit() { limit_.reset(); }

    std::uint8_t u8(std::string_view what) {
        need(1, what);
        return in_.u8();
    }
    std::uint16_t u16(std::string_view what) {
        need(2, what);
        return in_.u16();
    }
    std::uint32_t u32(std::string_view what) {
        need(4, what);
        return in_.u32();
    }
    void bytes(std::span<std::uint8_t> out, std::string_view what) {
        need(out.size(), what);
        in_.bytes(out);
    }
    std::vector<std::uint8_t> bytes(std::size_t count, std::string_view what) {
        need(count, what);
        std::vector<std::uint8_t> out(count);
        in_.bytes(out);
        return out;
    }

    // A tournament header field, where the layout puts it.
    std::uint32_t header_field(const enemies::tournament_layout::HeaderField& field) {
        // Each field is sought by its absolute offset, so the header reads do not depend on where
        // the cursor was left; errors here blame offset 0.
        seek(field.offset, 0, "");
        return get_le(bytes(field.bytes, "the " + std::string(field.name)), field.bytes);
    }

    // Reads the fields of a record layout, each one refused like any other read
    // when it would leave the file.
    auto fields(std::string what) {
        // The callable captures `this` and a copy of `what`, so it must not outlive the reader; a
        // record layout's read calls it once per field.
        return [this, what = std::move(what)](std::span<std::uint8_t> out) { bytes(out, what); };
    }

    // A counted string: a 16-bit length, then that many bytes ending in a zero.
    CountedText counted(std::string_view what) {
        // The start is taken before the length is read, so a string without its zero is blamed
        // where it begins.
        const std::size_t at = position();
        const auto length = static_cast<std::uint16_t>(get_le(bytes(counted_length_bytes, what), counted_length_bytes));
        // An absent string consumes only its two length bytes. Example: length 3 with stored bytes
        // "ab\0" yields "ab".
        if (length == 0) return std::nullopt;
        const auto stored = bytes(length, what);
        if (stored.back() != 0) {
            throw DecodeError(at, format("%.*s (length %u) does not end with a zero byte",
                                         static_cast<int>(what.size()), what.data(), length));
        }
        return std::string(stored.begin(), stored.end() - 1);
    }

    // The data length comes from the header just read, so an oversized `size` fails in need()
    // before any allocation.
    StoredSprite sprite(const std::string& what) {
        StoredSprite sprite;
        sprite.offset = position();
        SpriteHeaderLayout::read(static_cast<SpriteHeader&>(sprite), fields(what + " header"));
        sprite.data = bytes(sprite.size, what + " data");
        return sprite;
    }

private:
    std::span<const std::uint8_t> file_;
    ByteReader in_;
    std::optional<std::size_t> limit_;
    std::string limit_what_;
};

std::string language_name(int language) { return format("language %d", language); }

// ---------------------------------------------------------------------------
// TournamentFile

static_assert(layout::offset_slot(layout::offset_slots) == layout::first_block_offset);

constexpr std::size_t quote_count = enemies::quote_slot_count;
// The smallest enemy block: the record and ten absent quotes.
constexpr std::size_t min_block_bytes = enemies::pilot_record_bytes + counted_length_bytes * quote_count;

void decode_header(FileReader& in, DecodedTournament& t) {
    // The offset table ends exactly at the first block offset (see the static_assert), so once
    // this check passes every header field and all 200 slots can be read.
    if (in.size() < layout::first_block_offset) {
        throw DecodeError(in.size(), format("the file ends inside the header and offset table (%zu bytes needed, %zu present)",
                                            layout::first_block_offset, in.size()));
    }
    TournamentHeader& h = t.header;
    h.enemy_count = static_cast<std::int16_t>(in.header_field(layout::enemy_count));
    h.page_text_offset = in.header_field(layout::page_text_offset);
    in.seek(layout::end_text.offset, 0, "");
    in.bytes(h.end_text, "the tournament end text");
    h.winnings_multiplier_bits = in.header_field(layout::winnings_multiplier);
    // The stored bits are kept beside the float, so the exact pattern survives even when the value
    // does not compare equal to itself (NaN).
    std::memcpy(&h.winnings_multiplier, &h.winnings_multiplier_bits, sizeof h.winnings_multiplier);
    h.registration_fee = static_cast<std::int32_t>(in.header_field(layout::registration_fee));
    h.assumed_initial_value = static_cast<std::int32_t>(in.header_field(layout::assumed_initial_value));
    h.tournament_number = static_cast<std::int32_t>(in.header_field(layout::tournament_number));
    for (const layout::HeaderGap& gap : layout::header_gaps) {
        in.seek(gap.offset, 0, "");
        h.gaps.push_back({gap.offset, in.bytes(gap.bytes, "a header gap")});
    }
    in.seek(layout::offset_table_offset, 0, "");
    for (auto& slot : t.slots) slot = in.u32("the offset table");

    // The count and slot 0 are validated only after the whole table is read; both checks blame the
    // header offset of the field concerned.
    if (h.enemy_count < 0 || h.enemy_count > enemies::max_enemy_number + 1) {
        throw DecodeError(layout::enemy_count.offset,
                          format("enemy count %d is outside 0 to %d", h.enemy_count, enemies::max_enemy_number + 1));
    }
    if (t.slots[0] != layout::first_block_offset) {
        throw DecodeError(layout::offset_slot(0), format("offset-table slot 0 holds %u, not %zu", t.slots[0],
                                                         layout::first_block_offset));
    }
}

void decode_enemies(FileReader& in, DecodedTournament& t) {
    const int count = t.header.enemy_count;
    // A script without any "ENEMY=" line still counts one enemy but writes no
    // block: slot 1 is never written and the sections begin where slot 0 points.
    const bool blocks_written = count > 0 && !(count == 1 && t.slots[1] == 0);
    // Example: a count of 3 uses slots 0 to 3 (four slots); a count of 1 with slot 1 holding 0
    // uses slot 0 alone.
    t.used_slots = blocks_written ? count + 1 : 1;
    if (!blocks_written) return;
    for (int n = 0; n < count; ++n) {
        DecodedEnemy enemy;
        enemy.start = t.slots[static_cast<std::size_t>(n)];
        enemy.end = t.slots[static_cast<std::size_t>(n + 1)];
        const std::size_t end_slot = layout::offset_slot(n + 1);
        // This also catches an end lying before the start. Since each start is slot 0 (the first
        // block offset) or the previous block's checked end, start ≤ end ≤ size holds before the
        // seek below.
        if (enemy.end < enemy.start + min_block_bytes) {
            throw DecodeError(end_slot, format("offset-table slot %d holds %u: enemy %d's block from %u would be "
                                               "shorter than %zu bytes",
                                               n + 1, enemy.end, n, enemy.start, min_block_bytes));
        }
        if (enemy.end > in.size()) {
            throw DecodeError(end_slot, format("offset-table slot %d points to %u, past the end of the file (%zu bytes)",
                                               n + 1, enemy.end, in.size()));
        }
        in.seek(enemy.start, layout::offset_slot(n), "");
        // Quotes are read under the block's end, so an overlong quote length is reported as
        // running past that slot's offset, not past the file.
        in.limit(enemy.end, format("the block's end (offset-table slot %d)", n + 1));
        in.bytes(enemy.image, format("enemy %d's record", n));
        // Applied in place to the stored bytes, this yields the unscrambled image the struct
        // keeps.
        enemies::scramble_block(enemy.image);
        for (std::size_t slot = 0; slot < quote_count; ++slot) {
            enemy.quotes[slot] = in.counted(format("enemy %d's quote %zu", n, slot));
        }
        in.end_limit();
        // The limit keeps the cursor at or before the end, so a mismatch means unread bytes are
        // left in the block, blamed where reading stopped.
        if (in.position() != enemy.end) {
            throw DecodeError(std::min(in.position(), static_cast<std::size_t>(enemy.end)),
                              format("enemy %d's block ends at %zu, but offset-table slot %d says %u", n,
                                     in.position(), n + 1, enemy.end));
        }
        t.enemies.push_back(std::move(enemy));
    }
}

void decode_sections(FileReader& in, DecodedTournament& t) {
    TournamentSections& s = t.sections;
    // With blocks written this is the slot after the last block (count 3: slot 3); otherwise it is
    // slot 0.
    const int start_slot = t.used_slots - 1;
    in.seek(t.slots[static_cast<std::size_t>(start_slot)], layout::offset_slot(start_slot),
            format("offset-table slot %d", start_slot));
    s.pictures = in.position();
    for (int language = 0; language < tournament_languages; ++language) {
        t.pictures[static_cast<std::size_t>(language)] = in.sprite("the picture of " + language_name(language));
    }
    s.palette = in.position();
    in.bytes(t.palette, "the palette section");
    s.enemy_pics = in.position();
    t.enemy_pics = in.counted("the enemy pictures name");
    s.names = in.position();
    for (int language = 0; language < tournament_languages; ++language) {
        t.names[static_cast<std::size_t>(language)] = in.counted("the name of " + language_name(language));
        t.descriptions[static_cast<std::size_t>(language)] = in.counted("the description of " + language_name(language));
    }
    s.page_texts = in.position();
    // The header's offset is compared only after the names are read, since the page texts begin
    // wherever the preceding counted strings happen to end.
    if (t.header.page_text_offset != s.page_texts) {
        throw DecodeError(layout::page_text_offset.offset,
                          format("the header's page-text offset is %u, but the page texts begin at %zu",
                                 t.header.page_text_offset, s.page_texts));
    }
    for (int i = 0; i < tournament_page_texts; ++i) {
        // Texts run language by language, then set by set, then page by page. Example with 10
        // pages and 11 sets: i = 123 gives language 123/110 = 1, set 12 % 11 = 1, page 3 + 1 = 4.
        const int language = i / (tournament_page_sets * tournament_pages_per_set);
        const int page_set = i / tournament_pages_per_set % tournament_page_sets;
        const int page = i % tournament_pages_per_set + 1;
        t.page_texts[static_cast<std::size_t>(i)] =
            in.counted(format("page text language %d set %d page %d", language, page_set, page));
    }
    s.end = in.position();
    // A tournament file always refuses trailing bytes; unlike the other two decoders it has no
    // Tail choice.
    if (s.end != in.size()) {
        throw DecodeError(s.end, format("%zu bytes follow the page-text section, which should end the file",
                                        in.size() - s.end));
    }
}

}  // namespace

// The program-name part is left empty and the message carries "offset N: REASON"; reason() keeps
// the text without the offset.
DecodeError::DecodeError(std::size_t offset, std::string reason)
    : FatalError(std::string(), Diagnostic::program_error, format("offset %zu: %s", offset, reason.c_str()), exit_failure),
      offset_(offset),
      reason_(std::move(reason)) {}

bool RawBytes::all_zero() const {
    return std::all_of(bytes.begin(), bytes.end(), [](std::uint8_t b) { return b == 0; });
}

std::size_t StoredSprite::stored_bytes() const { return sprite_header_bytes + size; }

enemies::PilotRecord DecodedEnemy::record() const { return enemies::PilotRecord(image); }

const CountedText& DecodedTournament::page(int language, int page_set, int page_number) const {
    // page_number is 1-based, which mirrors the index arithmetic in decode_sections; the arguments
    // are not range-checked.
    return page_texts[static_cast<std::size_t>(language * tournament_page_sets * tournament_pages_per_set +
                                               page_set * tournament_pages_per_set + page_number - 1)];
}

bool DecodedTournament::unused_slots_zero() const {
    // used_slots is at least 1 once decoded, so slot 0 is never tested here.
    return std::all_of(slots.begin() + used_slots, slots.end(), [](std::uint32_t slot) { return slot == 0; });
}

DecodedTournament decode_tournament(std::span<const std::uint8_t> file) {
    DecodedTournament t;
    t.file_size = file.size();
    FileReader in(file);
    decode_header(in, t);
    decode_enemies(in, t);
    decode_sections(in, t);
    return t;
}

// ---------------------------------------------------------------------------
// PhotoFile

namespace {

constexpr std::size_t photo_table_offset = photos::photo_file_table_offset;

DecodedPhoto decode_photo(FileReader& in, int n) {
    DecodedPhoto photo;
    photo.offset = in.position();
    const std::string what = format("photo %d", n);
    PhotoRecordLayout::read(static_cast<PhotoRecordFields&>(photo), in.fields(what));
    // Any flag other than 0 or 1 is refused, because the flag decides whether a sprite record
    // follows.
    if (photo.has_sprite != photo_has_no_sprite && photo.has_sprite != photo_has_sprite) {
        throw DecodeError(photo.offset + photo_record_has_sprite_offset,
                          format("photo %d's sprite flag is %u, not 0 or 1", n, photo.has_sprite));
    }
    if (photo.has_sprite == photo_has_sprite) photo.sprite = in.sprite(what + "'s sprite");
    return photo;
}

}  // namespace

std::size_t DecodedPhoto::stored_bytes() const {
    return photo_record_base_bytes + (sprite ? sprite->stored_bytes() : 0);
}

DecodedPhotoFile decode_photo_file(std::span<const std::uint8_t> file, Tail tail) {
    DecodedPhotoFile p;
    p.file_size = file.size();
    FileReader in(file);
    // The count and the reserved bytes all lie below the table offset, so this one check covers
    // both reads.
    if (file.size() < photo_table_offset) {
        throw DecodeError(file.size(), format("the file ends inside the photo file header (%zu bytes needed, %zu present)",
                                              photo_table_offset, file.size()));
    }
    p.count = static_cast<std::int32_t>(in.u32("the photo count"));
    // The count is read as a signed value, so a stored word of 2^31 or more shows up negative and
    // is refused.
    if (p.count < 0 || p.count > photo_file_max_photos) {
        throw DecodeError(0, format("photo count %d is outside 0 to %d", p.count, photo_file_max_photos));
    }
    p.reserved.offset = in.position();
    p.reserved.bytes = in.bytes(photo_file_reserved_bytes, "the reserved header bytes");
    // The whole table is read before any record, because each entry is compared with the position
    // where the previous record ended: records must follow one another with no gap. Example: count
    // 2 puts record 0 at 200 + 4 × 2 = 208.
    for (int n = 0; n < p.count; ++n) p.offsets.push_back(in.u32("the photo offset table"));
    for (int n = 0; n < p.count; ++n) {
        const std::size_t entry_at = photo_table_offset + photos::photo_file_entry_bytes * static_cast<std::size_t>(n);
        const std::uint32_t offset = p.offsets[static_cast<std::size_t>(n)];
        if (offset != in.position()) {
            throw DecodeError(entry_at, n == 0 ? format("offset-table entry 0 holds %u, but the records begin at %zu",
                                                        offset, in.position())
                                               : format("offset-table entry %d holds %u, but photo %d ends at %zu", n,
                                                        offset, n - 1, in.position()));
        }
        p.photos.push_back(decode_photo(in, n));
    }
    p.records_end = in.position();
    // With Tail::kept, records_end may fall short of the file size and the rest is left unread.
    if (tail == Tail::refused && p.records_end != file.size()) {
        throw DecodeError(p.records_end, format("%zu bytes follow the last record, which should end the file",
                                                file.size() - p.records_end));
    }
    return p;
}

// ---------------------------------------------------------------------------
// LanguageFile

std::string_view LanguageText::text() const {
    // The last stored byte is dropped whatever its value. Decoded texts always hold at least one
    // byte, since index offsets strictly increase.
    return std::string_view(unscrambled).substr(0, unscrambled.empty() ? 0 : unscrambled.size() - 1);
}

std::uint8_t LanguageText::last_byte() const {
    return unscrambled.empty() ? 0 : static_cast<std::uint8_t>(unscrambled.back());
}

DecodedLanguageFile decode_language_file(std::span<const std::uint8_t> file, Tail tail) {
    DecodedLanguageFile l;
    l.file_size = file.size();
    FileReader in(file);
    const std::uint32_t index_end = in.u32("the first index entry");
    // The first entry's offset is also where the index ends, so it gives the entry count. Example:
    // 108 with 36-byte entries means 3 entries and 2 texts.
    if (index_end % language_entry_bytes != 0 || index_end < language_entry_bytes) {
        throw DecodeError(0, format("the first index entry points to %u, which is not the end of an index of "
                                    "%zu-byte entries",
                                    index_end, language_entry_bytes));
    }
    if (index_end > file.size()) {
        throw DecodeError(0, format("the index would end at %u, past the end of the file (%zu bytes)", index_end,
                                    file.size()));
    }
    const std::size_t entries = index_end / language_entry_bytes;
    // Back to 0 so that the first entry, already read for its offset, is read again whole as entry
    // 0.
    in.seek(0, 0, "");
    for (std::size_t k = 0; k < entries; ++k) {
        LanguageIndexEntry entry;
        const std::size_t at = in.position();
        entry.offset = get_le(in.bytes(enemies::language_index_offset_bytes, "the index"),
                              enemies::language_index_offset_bytes);
        in.bytes(entry.rest, "the index");
        const std::uint32_t previous = k == 0 ? index_end : l.index.back().offset;
        // Entry 0 is never compared; every later offset must be strictly greater than the one
        // before, so no text is empty.
        if (k > 0 && entry.offset <= previous) {
            throw DecodeError(at, format("index entry %zu holds %u, not beyond entry %zu's %u: text %zu would be empty",
                                         k, entry.offset, k - 1, previous, k));
        }
        if (entry.offset > file.size()) {
            throw DecodeError(at, format("index entry %zu points to %u, past the end of the file (%zu bytes)", k,
                                         entry.offset, file.size()));
        }
        l.index.push_back(entry);
    }
    for (std::size_t k = 0; k + 1 < entries; ++k) {
        LanguageText text;
        text.offset = l.index[k].offset;
        // Both offsets are checked to lie within the file and increase, so this range is in
        // bounds.
        std::vector<std::uint8_t> stored(file.begin() + static_cast<std::ptrdiff_t>(l.index[k].offset),
                                         file.begin() + static_cast<std::ptrdiff_t>(l.index[k + 1].offset));
        enemies::scramble_block(stored);
        text.unscrambled.assign(stored.begin(), stored.end());
        l.texts.push_back(std::move(text));
    }
    // entries is at least 1 by the check above, so the index is not empty here.
    l.texts_end = l.index.back().offset;
    if (tail == Tail::refused && l.texts_end != file.size()) {
        throw DecodeError(l.texts_end, format("%zu bytes follow the last text, which should end the file",
                                              file.size() - l.texts_end));
    }
    return l;
}

// ---------------------------------------------------------------------------
// Types

std::string_view file_type_name(FileType type) {
    switch (type) {
        case FileType::tournament: return "tournament";
        case FileType::photos: return "photos";
        case FileType::language: return "language";
    }
    // Reached only for a value outside the three enumerators.
    return "";
}

std::optional<FileType> file_type_from_name(std::string_view name) {
    for (FileType type : {FileType::tournament, FileType::photos, FileType::language}) {
        if (file_type_name(type) == name) return type;
    }
    return std::nullopt;
}

namespace {

// The little-endian value of `bytes` bytes at `offset`, when the file holds them.
std::optional<std::uint32_t> value_at(std::span<const std::uint8_t> file, std::size_t offset, std::size_t bytes) {
    // nullopt when the file is too short, which the looks_like_* checks treat as passing.
    if (offset + bytes > file.size()) return std::nullopt;
    return get_le(file.subspan(offset), bytes);
}

// The smallest part of a file the checks below look at: the count and the word
// behind it, which tell a tournament's page-text offset from a PhotoFile's
// reserved zeros.
constexpr std::size_t header_bytes_needed = 8;

bool looks_like_tournament(std::span<const std::uint8_t> file) {
    const auto count =
        static_cast<std::int16_t>(*value_at(file, layout::enemy_count.offset, layout::enemy_count.bytes));
    const auto slot0 = value_at(file, layout::offset_slot(0), layout::offset_slot_bytes);
    return count >= 0 && count <= enemies::max_enemy_number + 1 &&
           *value_at(file, layout::page_text_offset.offset, layout::page_text_offset.bytes) >
               layout::first_block_offset &&
           (!slot0 || *slot0 == layout::first_block_offset);
}

bool looks_like_photo_file(std::span<const std::uint8_t> file) {
    const auto count = static_cast<std::int32_t>(
        *value_at(file, photos::photo_file_count_offset, photos::photo_file_count_bytes));
    if (count < 0 || count > photo_file_max_photos) return false;
    // The file holds at least 8 bytes, past the reserved offset, so subspan is valid; only the
    // reserved bytes present are checked.
    const auto reserved = file.subspan(photo_file_reserved_offset).first(
        std::min(photo_file_reserved_bytes, file.size() - photo_file_reserved_offset));
    const auto first_entry = value_at(file, photo_table_offset, photos::photo_file_entry_bytes);
    return std::all_of(reserved.begin(), reserved.end(), [](std::uint8_t b) { return b == 0; }) &&
           (count == 0 || !first_entry ||
            *first_entry == photo_table_offset + photos::photo_file_entry_bytes * static_cast<std::size_t>(count));
}

bool looks_like_language_file(std::span<const std::uint8_t> file) {
    const std::uint32_t index_end = *value_at(file, 0, enemies::language_index_offset_bytes);
    if (index_end % language_entry_bytes != 0 || index_end < language_entry_bytes) return false;
    std::uint32_t previous = 0;
    // Only the index entries present are read; offsets need only not decrease here, while the
    // decoder wants them strictly increasing.
    for (std::size_t at = 0; at < index_end; at += language_entry_bytes) {
        const auto offset = value_at(file, at, enemies::language_index_offset_bytes);
        if (!offset) break;
        if (*offset < previous) return false;
        previous = *offset;
    }
    return true;
}

bool looks_like(FileType type, std::span<const std::uint8_t> file) {
    // Below 8 bytes no type matches, which the dereferences in the checks rely on.
    if (file.size() < header_bytes_needed) return false;
    switch (type) {
        case FileType::tournament: return looks_like_tournament(file);
        case FileType::photos: return looks_like_photo_file(file);
        case FileType::language: return looks_like_language_file(file);
    }
    return false;
}

}  // namespace

std::optional<FileType> guess_file_type(std::span<const std::uint8_t> file) {
    // The order decides between types whose header checks all pass: tournament first, then photos,
    // then language.
    for (const FileType type : {FileType::tournament, FileType::photos, FileType::language}) {
        if (looks_like(type, file)) return type;
    }
    return std::nullopt;
}

std::optional<FileType> detect_file_type(std::span<const std::uint8_t> file) {
    for (const FileType type : {FileType::tournament, FileType::photos, FileType::language}) {
        if (!looks_like(type, file)) continue;
        // Only DecodeError is caught; any other exception escapes to the caller.
        try {
            switch (type) {
                case FileType::tournament: decode_tournament(file); break;
                case FileType::photos: decode_photo_file(file, Tail::refused); break;
                case FileType::language: decode_language_file(file, Tail::refused); break;
            }
            return type;
        } catch (const DecodeError&) {
        }
    }
    return std::nullopt;
}

}  // namespace corvanta::inspect
