// Names for byte offsets: which field or section of a decoded file an offset falls
// in. The pilot record's names come from the keyword table, so a keyword added
// there is named here without a change.
#include <array>
#include <string>
#include <vector>

#include "common/error.h"
#include "common/photo_record.h"
#include "common/sprite.h"
#include "enemies/keywords.h"
#include "enemies/tournament_file.h"
#include "inspect/decoded.h"

namespace corvanta::inspect {

namespace layout = enemies::tournament_layout;
namespace field = enemies::pilot_field;

namespace {

// Size of one pilot record; every offset below it has a name in the table built below.
constexpr std::size_t pilot_bytes = enemies::pilot_record_bytes;

// Pilot record bytes that no keyword-table row names.
struct NamedRange {
    std::size_t offset;
    std::size_t bytes;
    std::string_view name;
};
// Named only where no keyword or quote slot has already named the byte, so the keyword table's
// names always win.
constexpr std::array<NamedRange, 9> unkeyed_pilot_fields{{
    {field::first_field.offset, field::first_field.unit_bytes, "first field"},
    {field::name_offset, field::name_bytes, "NAME"},
    {field::auxiliary_ownership.offset, field::auxiliary_ownership.unit_bytes, "auxiliary ownership word"},
    {field::robot_value.offset, field::robot_value.unit_bytes, "robot value"},
    {field::auxiliary_slot.offset, field::auxiliary_slot.unit_bytes, "auxiliary slot"},
    {field::photo_sprite_reference.offset, field::photo_sprite_reference.unit_bytes, "photo sprite reference"},
    {field::photo_palette_offset, photo_palette_bytes, "photo palette"},
    {field::photo_marker_offset, 1, "photo marker"},
    {field::photo_marker_offset + 1, 1, "photo reserved byte"},
}};

using PilotNames = std::array<std::string, pilot_bytes>;

// Builds one name per pilot-record byte in this order: keywords, then quote slots, then the
// unkeyed ranges, and finally "reserved" for any byte still unnamed. Several keywords sharing a
// byte are joined with ", ".
PilotNames build_pilot_names() {
    PilotNames names;
    auto add = [&](std::size_t at, std::string_view name) {
        std::string& entry = names[at];
        // Skips a name already in the entry: as the whole entry, as its first item or as a later
        // item. Example: with entry "A, B", adding "B" finds ", B" and does nothing.
        if (entry == name || entry.find(std::string(name) + ",") == 0 ||
            entry.find(", " + std::string(name)) != std::string::npos) {
            return;
        }
        entry += entry.empty() ? std::string(name) : ", " + std::string(name);
    };
    // A keyword names every byte that holds at least one bit of its field.
    for (const enemies::Keyword& keyword : enemies::keyword_table) {
        if (!keyword.field) continue;
        const enemies::PilotField& f = *keyword.field;
        for (std::size_t byte = 0; byte < f.unit_bytes; ++byte) {
            // A byte is named when its bit range [low, low+8) overlaps the field's bits [position,
            // position+width). Example: position 10, width 4, two unit bytes; byte 0 (bits 0..7)
            // fails 10 < 8, byte 1 (bits 8..15) passes 10 < 16 and 8 < 14, so only offset+1 gets
            // the keyword.
            const unsigned low = static_cast<unsigned>(8 * byte);
            if (f.position < low + 8 && low < f.position + f.width) add(f.offset + byte, keyword.text);
        }
    }
    for (int slot = 0; slot < enemies::quote_slot_count; ++slot) {
        // Quote slots lie back to back, each quote_slot_bytes long, starting at
        // quote_slots_offset.
        const std::size_t at = field::quote_slots_offset + field::quote_slot_bytes * static_cast<std::size_t>(slot);
        for (std::size_t byte = 0; byte < field::quote_slot_bytes; ++byte) add(at + byte, format("quote slot %d", slot));
    }
    for (const NamedRange& range : unkeyed_pilot_fields) {
        for (std::size_t byte = 0; byte < range.bytes; ++byte) {
            if (names[range.offset + byte].empty()) add(range.offset + byte, range.name);
        }
    }
    for (auto& name : names) {
        if (name.empty()) name = "reserved";
    }
    return names;
}

// A counted string takes its length field plus, when the text is present, its characters and one
// more byte; an absent text takes only the length field. Example: "abc" takes counted_length_bytes
// + 4.
std::size_t counted_bytes(const CountedText& text) { return counted_length_bytes + (text ? text->size() + 1 : 0); }

// Walks a run of counted strings from `start`; when `offset` falls in string i,
// returns i and whether it lies in the length field.
struct CountedHit {
    int index = -1;
    bool in_length = false;
};
template <typename Texts>
CountedHit find_counted(const Texts& texts, std::size_t start, std::size_t offset, std::size_t* end = nullptr) {
    std::size_t at = start;
    for (std::size_t i = 0; i < texts.size(); ++i) {
        const std::size_t next = at + counted_bytes(texts[i]);
        if (offset >= at && offset < next) return {static_cast<int>(i), offset < at + counted_length_bytes};
        at = next;
    }
    if (end) *end = at;
    return {};
}

std::string counted_part(const std::string& name, bool in_length) {
    return name + (in_length ? " length" : " text");
}

std::string sprite_part(const StoredSprite& sprite, const std::string& name, std::size_t offset) {
    // Offsets in the first sprite_header_bytes of the stored sprite are its header, everything
    // after them its data.
    return name + (offset < sprite.offset + sprite_header_bytes ? " header" : " data");
}

// "header: enemy count", or "header gap 2..3" (a single byte: "header gap 21").
std::string header_part(std::size_t offset) {
    // Named header fields are tried before the gaps, so a byte in both is reported as the field.
    for (const layout::HeaderField& f : layout::header_fields) {
        if (offset >= f.offset && offset < f.end()) return "header: " + std::string(f.name);
    }
    for (const layout::HeaderGap& gap : layout::header_gaps) {
        if (offset < gap.offset || offset >= gap.offset + gap.bytes) continue;
        const std::size_t last = gap.offset + gap.bytes - 1;
        return gap.bytes == 1 ? format("header gap %zu", gap.offset) : format("header gap %zu..%zu", gap.offset, last);
    }
    return "header";
}

}  // namespace

std::string pilot_field_at(std::size_t offset) {
    // Built once, on the first call, and shared by every later call.
    static const PilotNames names = build_pilot_names();
    return offset < pilot_bytes ? names[offset] : std::string("past the record");
}

std::string field_at(const DecodedTournament& t, std::size_t offset) {
    if (offset >= t.file_size) return "past the end of the file";
    // The checks follow the file's order: header, offset table, enemy blocks, then the sections
    // recorded in `sections`.
    if (offset < layout::offset_table_offset) return header_part(offset);
    if (offset < layout::first_block_offset) {
        const int slot = static_cast<int>((offset - layout::offset_table_offset) / layout::offset_slot_bytes);
        // Example: an offset of offset_table_offset + 2 × offset_slot_bytes + 1 lies in slot 2;
        // slots at or past used_slots are flagged unused.
        return format("offset table slot %d%s", slot, slot >= t.used_slots ? " (unused)" : "");
    }
    for (std::size_t n = 0; n < t.enemies.size(); ++n) {
        const DecodedEnemy& enemy = t.enemies[n];
        if (offset < enemy.start || offset >= enemy.end) continue;
        const std::size_t in_block = offset - enemy.start;
        // An enemy block is its pilot record followed by its quotes; bytes after the last quote
        // are named only as the block.
        if (in_block < pilot_bytes) {
            return format("enemy %zu record: %s (offset %zu)", n, pilot_field_at(in_block).c_str(), in_block);
        }
        const CountedHit hit = find_counted(enemy.quotes, enemy.start + pilot_bytes, offset);
        if (hit.index >= 0) return counted_part(format("enemy %zu quote %d", n, hit.index), hit.in_length);
        return format("enemy %zu block", n);
    }
    const TournamentSections& s = t.sections;
    if (offset >= s.pictures && offset < s.palette) {
        for (int language = 0; language < tournament_languages; ++language) {
            const StoredSprite& picture = t.pictures[static_cast<std::size_t>(language)];
            if (offset >= picture.offset && offset < picture.offset + picture.stored_bytes()) {
                return sprite_part(picture, format("picture language %d", language), offset);
            }
        }
    }
    if (offset >= s.palette && offset < s.enemy_pics) {
        // Colour numbers start at palette_first_colour, not 0, and each colour takes
        // palette_colour_bytes.
        return format("palette section (colour %zu)",
                      layout::palette_first_colour + (offset - s.palette) / layout::palette_colour_bytes);
    }
    if (offset >= s.enemy_pics && offset < s.names) {
        return counted_part("enemy pictures name", offset < s.enemy_pics + counted_length_bytes);
    }
    if (offset >= s.names && offset < s.page_texts) {
        // Names and descriptions alternate per language (name 0, description 0, name 1, …), so the
        // running position advances past each one in turn.
        std::size_t at = s.names;
        for (int language = 0; language < tournament_languages; ++language) {
            const auto& name = t.names[static_cast<std::size_t>(language)];
            const auto& description = t.descriptions[static_cast<std::size_t>(language)];
            if (offset < at + counted_bytes(name)) {
                return counted_part(format("name language %d", language), offset < at + counted_length_bytes);
            }
            at += counted_bytes(name);
            if (offset < at + counted_bytes(description)) {
                return counted_part(format("description language %d", language), offset < at + counted_length_bytes);
            }
            at += counted_bytes(description);
        }
    }
    if (offset >= s.page_texts && offset < s.end) {
        const CountedHit hit = find_counted(t.page_texts, s.page_texts, offset);
        if (hit.index >= 0) {
            // Page texts are stored language by language, then set by set, with pages numbered
            // from 1. Were there 3 pages per set and 2 sets, index 7 would give language 7/6 = 1,
            // set 7/3 % 2 = 0, page 7 % 3 + 1 = 2.
            const int language = hit.index / (tournament_page_sets * tournament_pages_per_set);
            const int page_set = hit.index / tournament_pages_per_set % tournament_page_sets;
            const int page = hit.index % tournament_pages_per_set + 1;
            return counted_part(format("page text language %d set %d page %d", language, page_set, page), hit.in_length);
        }
    }
    // Reached for offsets between or outside every recorded range, including gaps between enemy
    // blocks.
    return "between sections";
}

std::string field_at(const DecodedPhotoFile& p, std::size_t offset) {
    // The offset table starts right after the reserved header bytes.
    constexpr std::size_t table = photo_file_reserved_offset + photo_file_reserved_bytes;
    if (offset >= p.file_size) return "past the end of the file";
    if (offset < photo_file_reserved_offset) return "header: photo count";
    if (offset < table) return "header: reserved bytes 4..199";
    // The table has one 4-byte entry per stored offset, so entry n spans table + 4n to table + 4n
    // + 3.
    if (offset < table + 4 * p.offsets.size()) return format("offset table entry %zu", (offset - table) / 4);
    for (std::size_t n = 0; n < p.photos.size(); ++n) {
        const DecodedPhoto& photo = p.photos[n];
        if (offset < photo.offset || offset >= photo.offset + photo.stored_bytes()) continue;
        const std::size_t in_record = offset - photo.offset;
        // A photo record is marker, sex, palette, sprite flag and then the sprite, in that order;
        // each test bounds the next field.
        if (in_record < photo_record_sex_offset) return format("photo %zu marker", n);
        if (in_record < photo_record_palette_offset) return format("photo %zu sex", n);
        if (in_record < photo_record_has_sprite_offset) {
            // Three bytes per palette colour, counted from the start of the palette.
            return format("photo %zu palette (colour %zu)", n, (in_record - photo_record_palette_offset) / 3);
        }
        if (in_record == photo_record_has_sprite_offset) return format("photo %zu sprite flag", n);
        return sprite_part(*photo.sprite, format("photo %zu sprite", n), offset);
    }
    return "after the last record";
}

std::string field_at(const DecodedLanguageFile& l, std::size_t offset) {
    if (offset >= l.file_size) return "past the end of the file";
    // The index is a run of language_entry_bytes entries; in each, the first
    // language_index_offset_bytes are the offset and the rest are unused.
    if (offset < l.index.size() * language_entry_bytes) {
        const std::size_t entry = offset / language_entry_bytes;
        const bool in_offset = offset % language_entry_bytes < enemies::language_index_offset_bytes;
        return format("index entry %zu %s", entry, in_offset ? "offset" : "unused bytes");
    }
    // Text k+1 runs from index entry k's offset up to entry k+1's; bytes from the last entry's
    // offset onward fall through to "after the last text".
    for (std::size_t k = 0; k + 1 < l.index.size(); ++k) {
        if (offset >= l.index[k].offset && offset < l.index[k + 1].offset) return format("text %zu", k + 1);
    }
    return "after the last text";
}

}  // namespace corvanta::inspect
