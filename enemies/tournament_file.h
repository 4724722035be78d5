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
inline constexpr std::size_t enemy_count_offset = 0;
inline constexpr std::size_t page_text_offset_offset = 4;
inline constexpr std::size_t end_text_offset = 8;
inline constexpr std::size_t end_text_header_bytes = 13;
inline constexpr std::size_t winnings_multiplier_offset = 22;
inline constexpr std::size_t registration_fee_offset = 30;
inline constexpr std::size_t assumed_initial_value_offset = 34;
inline constexpr std::size_t tournament_number_offset = 38;
inline constexpr std::size_t offset_table_offset = 300;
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
