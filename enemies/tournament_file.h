// The tournament as a whole and the file the game reads it from.
//
// File layout (little-endian):
//   0     header: enemy count, page-text offset, tournament end text, winnings
//         multiplier, registration fee, assumed initial value, tournament number
//   300   offset table: 200 slots of 32 bits; slot n is where enemy block n begins,
//         slot n + 1 where it ends
//   1100  enemy blocks: the scrambled pilot record and its ten quotes each
//   then  ten tournament pictures, 40 palette colours, the enemy pictures name, the
//         name and description of each language, and the page-text section (1100
//         counted strings: language, page set, page)
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "common/canvas.h"
#include "common/output_image.h"
#include "common/sprite.h"
#include "enemies/pilot_record.h"

namespace corvanta::enemies {

namespace tournament_layout {
// A header field: where it begins, how many bytes it takes, what it is called.
struct HeaderField {
    std::size_t offset;
    std::size_t bytes;
    std::string_view name;

    constexpr std::size_t end() const { return offset + bytes; }
};
inline constexpr HeaderField enemy_count{0, 2, "enemy count"};
inline constexpr HeaderField page_text_offset{4, 4, "page-text offset"};
inline constexpr HeaderField end_text{8, 13, "tournament end text"};  // the start of the 16-byte buffer
inline constexpr HeaderField winnings_multiplier{22, 4, "winnings multiplier"};  // single precision
inline constexpr HeaderField registration_fee{30, 4, "registration fee"};
inline constexpr HeaderField assumed_initial_value{34, 4, "assumed initial value"};
inline constexpr HeaderField tournament_number{38, 4, "tournament number"};
inline constexpr std::array header_fields{enemy_count,         page_text_offset, end_text,
                                          winnings_multiplier, registration_fee, assumed_initial_value,
                                          tournament_number};
inline constexpr std::size_t offset_table_offset = 300;

// The header bytes between the fields and up to the offset table, which the
// writer leaves 0.
struct HeaderGap {
    std::size_t offset;
    std::size_t bytes;
};
inline constexpr std::size_t header_gap_count = [] {
    std::size_t count = 0;
    for (std::size_t i = 0; i < header_fields.size(); ++i) {
        const std::size_t next = i + 1 < header_fields.size() ? header_fields[i + 1].offset : offset_table_offset;
        count += header_fields[i].end() < next ? 1 : 0;
    }
    return count;
}();
inline constexpr std::array<HeaderGap, header_gap_count> header_gaps = [] {
    std::array<HeaderGap, header_gap_count> gaps{};
    std::size_t n = 0;
    for (std::size_t i = 0; i < header_fields.size(); ++i) {
        const std::size_t next = i + 1 < header_fields.size() ? header_fields[i + 1].offset : offset_table_offset;
        if (header_fields[i].end() < next) gaps[n++] = {header_fields[i].end(), next - header_fields[i].end()};
    }
    return gaps;
}();
static_assert(header_fields.front().offset == 0, "the header begins the file");
static_assert([] {
    for (std::size_t i = 0; i + 1 < header_fields.size(); ++i) {
        if (header_fields[i].end() > header_fields[i + 1].offset) return false;
    }
    return header_fields.back().end() <= offset_table_offset;
}(), "header fields in file order, without overlaps, before the offset table");
inline constexpr std::size_t offset_slot_bytes = 4;
inline constexpr int offset_slots = 200;
inline constexpr std::size_t first_block_offset = 1100;
inline constexpr std::size_t palette_colour_bytes = 3;  // red, green, blue
inline constexpr std::size_t palette_first_colour = 128;
inline constexpr std::size_t palette_colours = 40;
inline constexpr std::size_t palette_section_bytes = palette_colours * palette_colour_bytes;

inline constexpr std::size_t offset_slot(int n) {
    return offset_table_offset + offset_slot_bytes * static_cast<std::size_t>(n);
}
}  // namespace tournament_layout

inline constexpr int language_slots = 10;
inline constexpr int page_sets = 11;  // one per ending robot 0 to 10
inline constexpr int pages_per_set = 10;
inline constexpr int max_enemy_number = tournament_layout::offset_slots - 2;  // block n uses slots n and n + 1

inline constexpr std::size_t end_text_bytes = 16;
inline constexpr std::size_t enemy_pics_bytes = 16;
inline constexpr std::size_t tournament_name_bytes = 31;
inline constexpr std::size_t description_bytes = 2000;

template <std::size_t N>
using TextBuffer = std::array<std::uint8_t, N>;

// The settings that describe the tournament rather than one enemy.
struct Tournament {
    std::int32_t number = 0;
    std::int32_t assumed_initial_value = 0;
    std::int32_t registration_fee = 0;
    float winnings_multiplier = 0.0f;
    TextBuffer<end_text_bytes> end_text{};
    TextBuffer<enemy_pics_bytes> enemy_pics{};
    std::int32_t money_upgrade = 0;
    std::int32_t money_downgrade_per_rank = 0;
    std::uint8_t current_language = 0;
    std::int16_t ending_robot = 0;
    std::array<TextBuffer<tournament_name_bytes>, language_slots> names{};
    std::array<TextBuffer<description_bytes>, language_slots> descriptions{};
    bool description_mode = false;
    std::int16_t description_position = 0;  // shared by all languages
    std::array<std::optional<std::string>, language_slots * page_sets * pages_per_set> page_texts;
    std::array<Sprite, language_slots> pictures;
    Palette palette{};

    std::optional<std::string>& page_text(int language, int page_set, int page) {
        return page_texts[static_cast<std::size_t>(language * page_sets * pages_per_set + page_set * pages_per_set +
                                                   (page - 1))];
    }
};

// Copies `text` and its terminating zero to the start of `buffer`; what lies
// behind the zero stays. The caller makes sure it fits.
void copy_text(std::span<std::uint8_t> buffer, std::string_view text);
// The text at the start of `buffer`, up to its first zero.
std::string_view buffer_text(std::span<const std::uint8_t> buffer);

// Writes enemy block n where slot n points (slot 0 is set to the first block's
// offset when n is 0) and sets slot n + 1 to the block's end.
void write_enemy_block(OutputImage& out, const PilotRecord& record, int n);

// Writes the trailing sections and then the header. The sections begin where slot
// `enemy_count` points; when no enemy block was written they begin at the first
// block's offset, which slot 0 then holds.
void finish_tournament_file(OutputImage& out, const Tournament& tournament, std::int16_t enemy_count,
                            bool blocks_written);

}  // namespace corvanta::enemies
