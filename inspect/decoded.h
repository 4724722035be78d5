// The files the two compilers write (and the game's language files), read back
// into their parts.
//
// A decoder follows the layout the writers use (enemies/tournament_file.h,
// enemies/pilot_record.h, photos/photo_file.h, common/photo_record.h,
// enemies/language_file.h) and keeps every byte it meets, so that a file can be
// summarised, drawn, or turned back into a project that rebuilds it byte for byte.
// Texts stay raw bytes: a stored text may hold any byte, only its last stored byte
// is the terminating zero.
//
// Decoding is bounded: every offset, count and length is checked against the file
// before it is used. A file that breaks its layout throws DecodeError naming the
// first inconsistency and the offset where it was found.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "common/error.h"
#include "common/photo_record.h"
#include "common/sprite.h"
#include "enemies/language_file.h"
#include "enemies/pilot_record.h"
#include "enemies/tournament_file.h"
#include "photos/photo_file.h"

namespace corvanta::inspect {

enum class FileType { tournament, photos, language };

// "tournament", "photos", "language": the names --type takes.
std::string_view file_type_name(FileType type);
std::optional<FileType> file_type_from_name(std::string_view name);

// Whether bytes may follow the last record. The writers never leave any, so a file
// is only recognised without them; a reading forced by the user keeps them.
enum class Tail { refused, kept };

// Recognises a file by its structure: the first type whose header checks (as
// guess_file_type) pass and as which the whole file decodes, with nothing behind
// its last record. nullopt when no type fits.
std::optional<FileType> detect_file_type(std::span<const std::uint8_t> file);
// The type a file, whole or damaged, was most likely meant to be: the first whose
// checks on the header bytes present pass, without decoding the rest:
//   tournament  the enemy count (offset 0, 16-bit) is 0 to 199, the page-text
//               offset (offset 4) lies beyond the first enemy block (1100), and
//               offset-table slot 0 (offset 300) holds 1100;
//   photos      the photo count (offset 0) is 0 to 200, the reserved bytes 4 to
//               199 are 0, and the offset table's first entry is 200 + 4 x count;
//   language    the first index entry points behind the index (a multiple of 36)
//               and the index offsets never decrease.
// A check on bytes the file does not hold passes; at least 8 bytes must be there.
std::optional<FileType> guess_file_type(std::span<const std::uint8_t> file);

// A file that breaks its layout. Its diagnostic reads
// "inspect: error: offset N: REASON".
class DecodeError : public FatalError {
public:
    DecodeError(std::size_t offset, std::string reason);
    std::size_t offset() const { return offset_; }
    const std::string& reason() const { return reason_; }

private:
    std::size_t offset_;
    std::string reason_;
};

// A bytes range of the file kept as it was found (gaps no writer fills).
struct RawBytes {
    std::size_t offset = 0;
    std::vector<std::uint8_t> bytes;

    bool all_zero() const;
};

// A stored Sprite record: its header, then `size` bytes of encoded stream.
struct StoredSprite : SpriteHeader {
    std::size_t offset = 0;          // where the record begins in the file
    std::vector<std::uint8_t> data;  // exactly `size` bytes

    std::size_t stored_bytes() const;  // 12 + size
};

// A counted string's text without its terminating zero, raw bytes; nullopt for an
// absent string (length 0).
using CountedText = std::optional<std::string>;

// ---------------------------------------------------------------------------
// TournamentFile

// The writer's counts and sizes (enemies/tournament_file.h), under the names the
// readers use.
inline constexpr int tournament_languages = enemies::language_slots;
inline constexpr int tournament_page_sets = enemies::page_sets;
inline constexpr int tournament_pages_per_set = enemies::pages_per_set;
inline constexpr int tournament_page_texts = tournament_languages * tournament_page_sets * tournament_pages_per_set;
inline constexpr int tournament_offset_slots = enemies::tournament_layout::offset_slots;
inline constexpr std::size_t tournament_palette_bytes = enemies::tournament_layout::palette_section_bytes;
inline constexpr std::size_t tournament_end_text_bytes = enemies::tournament_layout::end_text.bytes;

struct TournamentHeader {
    std::int16_t enemy_count = 0;         // offset 0
    std::uint32_t page_text_offset = 0;   // offset 4
    std::array<std::uint8_t, tournament_end_text_bytes> end_text{};  // offset 8, raw
    std::uint32_t winnings_multiplier_bits = 0;  // offset 22, single precision
    float winnings_multiplier = 0.0f;
    std::int32_t registration_fee = 0;       // offset 30
    std::int32_t assumed_initial_value = 0;  // offset 34
    std::int32_t tournament_number = 0;      // offset 38
    // The header bytes no writer fills (enemies::tournament_layout::header_gaps).
    std::vector<RawBytes> gaps;
};

struct DecodedEnemy {
    std::uint32_t start = 0;  // offset-table slot n
    std::uint32_t end = 0;    // offset-table slot n + 1
    enemies::PilotRecord::Image image{};  // unscrambled
    std::array<CountedText, enemies::quote_slot_count> quotes;

    // The image as a record (quote texts not attached), for reading fields and
    // valuing the pilot.
    enemies::PilotRecord record() const;
};

// Where each part of the file begins, as found while reading it front to back.
struct TournamentSections {
    std::size_t enemy_blocks = 1100;
    std::size_t pictures = 0;
    std::size_t palette = 0;
    std::size_t enemy_pics = 0;
    std::size_t names = 0;  // the first tournament name; names and descriptions alternate
    std::size_t page_texts = 0;
    std::size_t end = 0;  // just past the last page text: the file's size
};

struct DecodedTournament {
    TournamentHeader header;
    std::array<std::uint32_t, tournament_offset_slots> slots{};  // all 200, used or not
    // Slots that describe enemy blocks or the start of the trailing sections:
    // 0 .. enemy count (0 alone when no block was written).
    int used_slots = 0;
    std::vector<DecodedEnemy> enemies;  // enemy count blocks, or none
    std::array<StoredSprite, tournament_languages> pictures;
    std::array<std::uint8_t, tournament_palette_bytes> palette{};  // colours 128 to 167
    CountedText enemy_pics;
    std::array<CountedText, tournament_languages> names;
    std::array<CountedText, tournament_languages> descriptions;
    // On the heap: 1,100 texts would make the whole record 46 KB, too much for
    // the stack that holds it while a file is decoded.
    std::vector<CountedText> page_texts = std::vector<CountedText>(tournament_page_texts);
    TournamentSections sections;
    std::size_t file_size = 0;

    // Page `page` (1 to 10) of page set `page_set` (0 to 10) in `language` (0 to 9).
    const CountedText& page(int language, int page_set, int page) const;
    // True when every offset-table slot beyond the used ones holds 0.
    bool unused_slots_zero() const;
};

DecodedTournament decode_tournament(std::span<const std::uint8_t> file);

// ---------------------------------------------------------------------------
// PhotoFile

// The writer's layout (photos/photo_file.h).
inline constexpr int photo_file_max_photos = photos::max_photos;
inline constexpr std::size_t photo_file_reserved_offset = photos::photo_file_reserved_offset;
inline constexpr std::size_t photo_file_reserved_bytes = photos::photo_file_reserved_bytes;

// The palette holds 48 colours of 6-bit components.
struct DecodedPhoto : PhotoRecordFields {
    std::size_t offset = 0;              // where the serialised record begins
    std::optional<StoredSprite> sprite;  // present when has_sprite is 1

    std::size_t stored_bytes() const;  // 148, or 148 + 12 + size
};

struct DecodedPhotoFile {
    std::int32_t count = 0;
    RawBytes reserved;                   // bytes 4..199
    std::vector<std::uint32_t> offsets;  // the offset table, count entries
    std::vector<DecodedPhoto> photos;    // photo n at offsets[n]
    std::size_t records_end = 0;         // just past the last record
    std::size_t file_size = 0;           // may exceed records_end (Tail::kept): an older file's tail
};

DecodedPhotoFile decode_photo_file(std::span<const std::uint8_t> file, Tail tail = Tail::kept);

// ---------------------------------------------------------------------------
// LanguageFile

inline constexpr std::size_t language_entry_bytes = enemies::language_index_entry_bytes;

struct LanguageIndexEntry {
    std::uint32_t offset = 0;
    // Not read by the game's reader.
    std::array<std::uint8_t, language_entry_bytes - enemies::language_index_offset_bytes> rest{};
};

struct LanguageText {
    std::size_t offset = 0;  // where its stored bytes begin
    // The stored bytes unscrambled, all of them: the text is every byte but the
    // last, which is normally its terminating zero.
    std::string unscrambled;

    std::string_view text() const;
    std::uint8_t last_byte() const;
};

struct DecodedLanguageFile {
    std::vector<LanguageIndexEntry> index;  // text count + 1 entries
    std::vector<LanguageText> texts;        // text n (from 1) at texts[n - 1]
    std::size_t texts_end = 0;              // the last index offset
    std::size_t file_size = 0;              // may exceed texts_end (Tail::kept)
};

DecodedLanguageFile decode_language_file(std::span<const std::uint8_t> file, Tail tail = Tail::kept);

// ---------------------------------------------------------------------------
// Naming offsets: the field or section a byte offset of the file falls in, e.g.
// "header gap 2..3", "enemy 3 record: ARM POWER, LEG POWER (offset 28)",
// "page text language 0 set 3 page 2", "past the end of the file".

std::string field_at(const DecodedTournament& file, std::size_t offset);
std::string field_at(const DecodedPhotoFile& file, std::size_t offset);
std::string field_at(const DecodedLanguageFile& file, std::size_t offset);

// The field of a pilot record at `offset` (0 to 427): the keywords whose field has
// bits in that byte ("ARM POWER, LEG POWER"), or the name of a field no keyword
// sets ("first field", "quote slot 2", "robot value", "photo marker", "reserved").
std::string pilot_field_at(std::size_t offset);

}  // namespace corvanta::inspect
