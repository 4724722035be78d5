// One enemy pilot as the fixed 428-byte image the game reads, plus the quote
// texts that follow the image in the tournament file.
//
// Every keyword writes straight into the image through a PilotField: a field of
// `width` bits at bit `position` of the little-endian unit of `unit_bytes` bytes
// at `offset`. Setting a field keeps only the low `width` bits of the value and
// leaves the rest of its unit alone.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "common/output_image.h"

namespace corvanta::enemies {

inline constexpr std::size_t pilot_record_bytes = 428;
inline constexpr int quote_slot_count = 10;

struct PilotField {
    std::size_t offset;
    std::size_t unit_bytes;
    unsigned position;
    unsigned width;
    bool is_signed = false;  // two's complement over its width
};

namespace pilot_field {
inline constexpr PilotField first_field{0, 4, 0, 32};
inline constexpr std::size_t name_offset = 4;
inline constexpr std::size_t name_bytes = 17;  // 16 characters and the terminating zero
inline constexpr std::size_t name_max_chars = name_bytes - 1;
inline constexpr PilotField wins{22, 2, 0, 16};
inline constexpr PilotField losses{24, 2, 0, 16};
inline constexpr PilotField robot{27, 1, 0, 8, true};  // signed: 0 to 10, or -1 for a random robot
inline constexpr PilotField arm_power{28, 2, 0, 5};
inline constexpr PilotField leg_power{28, 2, 5, 5};
inline constexpr PilotField arm_speed{28, 2, 10, 5};
inline constexpr PilotField leg_speed{30, 2, 0, 5};
inline constexpr PilotField armor{30, 2, 5, 5};
inline constexpr PilotField stun_resistance{30, 2, 10, 5};
inline constexpr PilotField speed{32, 2, 0, 7};
inline constexpr PilotField power{32, 2, 7, 7};
inline constexpr PilotField endurance{34, 2, 0, 7};
inline constexpr PilotField offense{36, 2, 0, 16, true};  // signed
inline constexpr PilotField defense{38, 2, 0, 16, true};  // signed
inline constexpr PilotField money{40, 4, 0, 32, true};    // signed
inline constexpr PilotField color_1{44, 1, 0, 8};
inline constexpr PilotField color_2{45, 1, 0, 8};
inline constexpr PilotField color_3{46, 1, 0, 8};
inline constexpr std::size_t quote_slots_offset = 112;  // slot i at 112 + 4 i, 32-bit each
inline constexpr std::size_t quote_slot_bytes = 4;
inline constexpr PilotField forced_arena{154, 1, 1, 6};
inline constexpr PilotField movement_flag{159, 1, 0, 1};
inline constexpr std::size_t enhancements_offset = 166;  // enhancement n at 165 + n
inline constexpr int enhancement_count = 11;
inline constexpr PilotField enhancement(int n) {
    return {enhancements_offset + static_cast<std::size_t>(n - 1), 1, 0, 8};
}
inline constexpr PilotField enhancement_1 = enhancement(1);
inline constexpr PilotField enhancement_2 = enhancement(2);
inline constexpr PilotField enhancement_3 = enhancement(3);
inline constexpr PilotField enhancement_4 = enhancement(4);
inline constexpr PilotField enhancement_5 = enhancement(5);
inline constexpr PilotField enhancement_6 = enhancement(6);
inline constexpr PilotField enhancement_7 = enhancement(7);
inline constexpr PilotField enhancement_8 = enhancement(8);
inline constexpr PilotField enhancement_9 = enhancement(9);
inline constexpr PilotField enhancement_10 = enhancement(10);
inline constexpr PilotField enhancement_11 = enhancement(11);
inline constexpr PilotField secret_flag{178, 1, 1, 1};
inline constexpr PilotField only_once_flag{178, 1, 3, 1};
inline constexpr PilotField required_rank{180, 1, 0, 8};
inline constexpr PilotField required_max_rank{181, 1, 0, 8};
inline constexpr PilotField required_fighter{182, 2, 0, 5};
inline constexpr PilotField required_enemy{184, 2, 0, 8};  // enemy number plus one, 0 = none
inline constexpr PilotField required_difficulty{184, 2, 8, 4};
inline constexpr PilotField required_vitality{186, 2, 0, 7};
inline constexpr PilotField required_accuracy{186, 2, 7, 7};
inline constexpr PilotField required_average_damage{188, 1, 0, 7};
inline constexpr PilotField required_scrap_flag{188, 1, 7, 1};
inline constexpr PilotField required_destroy_flag{189, 1, 0, 1};
inline constexpr PilotField attitude_normal{190, 2, 4, 7};
inline constexpr PilotField attitude_hyper{192, 2, 0, 7};
inline constexpr PilotField attitude_jump{192, 2, 7, 7};
inline constexpr PilotField attitude_def{194, 2, 0, 7};
inline constexpr PilotField attitude_sniper{194, 2, 7, 7};
inline constexpr PilotField ap_throw{202, 2, 0, 16};
inline constexpr PilotField ap_special{204, 2, 0, 16};
inline constexpr PilotField ap_jump{206, 2, 0, 16};
inline constexpr PilotField ap_low{208, 2, 0, 16};
inline constexpr PilotField ap_high{210, 2, 0, 16};
inline constexpr PilotField ap_middle{212, 2, 0, 16};
inline constexpr PilotField jump_pref{214, 2, 0, 16};
inline constexpr PilotField move_forward_pref{216, 2, 0, 16};
inline constexpr PilotField move_back_pref{218, 2, 0, 16};
inline constexpr PilotField learning{224, 4, 0, 32};  // single precision
inline constexpr PilotField forget{228, 4, 0, 32};    // single precision
inline constexpr PilotField auxiliary_ownership{246, 2, 0, 16};
inline constexpr PilotField winnings{256, 4, 0, 32, true};    // signed
inline constexpr PilotField robot_value{260, 4, 0, 32, true};  // signed
inline constexpr PilotField auxiliary_slot{272, 4, 0, 32};
// The last 152 bytes hold the in-memory image of a PhotoRecord: the place of its
// sprite reference (always 0 here), its 48-colour palette, its marker, a zero
// byte and its photo word (photo number in bits 0-9, sex in bits 10-11).
inline constexpr std::size_t photo_offset = 276;
inline constexpr std::size_t photo_image_bytes = 152;
inline constexpr PilotField photo_sprite_reference{photo_offset, 4, 0, 32};
inline constexpr std::size_t photo_palette_offset = photo_offset + 4;
inline constexpr std::size_t photo_palette_bytes = 144;
inline constexpr std::size_t photo_marker_offset = photo_palette_offset + photo_palette_bytes;
inline constexpr PilotField photo_marker{photo_marker_offset, 1, 0, 8};
inline constexpr PilotField photo_number{photo_marker_offset + 2, 2, 0, 10};
inline constexpr PilotField photo_sex{photo_marker_offset + 2, 2, 10, 2};

static_assert(photo_offset + photo_image_bytes == pilot_record_bytes, "the photo image ends the record");
static_assert(photo_number.offset + photo_number.unit_bytes == pilot_record_bytes, "the photo word is last");
static_assert(robot_value.offset + robot_value.unit_bytes <= auxiliary_slot.offset);
static_assert(auxiliary_slot.offset + auxiliary_slot.unit_bytes == photo_offset);
static_assert(quote_slots_offset + quote_slot_bytes * quote_slot_count == 152, "ten quote slots end at 152");
static_assert(enhancements_offset + enhancement_count == 177, "enhancements 1 to 11 at 166..176");
}  // namespace pilot_field

class PilotRecord {
public:
    using Image = std::array<std::uint8_t, pilot_record_bytes>;

    // The constructed state: all zero except the first field and the photograph's
    // marker, both 1.
    PilotRecord();
    // A record holding `image` as it is, without quote texts (a record read back
    // from a file).
    explicit PilotRecord(const Image& image) : image_(image) {}

    std::uint32_t get(const PilotField& field) const;
    // Signed reading of a field (two's complement over its width).
    std::int32_t get_signed(const PilotField& field) const;
    void set(const PilotField& field, std::uint32_t value);

    // Copies `text` and its terminating zero to the name field; the caller makes
    // sure it fits. Bytes behind the zero keep what they held.
    void set_name(std::string_view text);
    // The name up to its terminating zero.
    std::string_view name() const;

    // The quote of language `slot` (0 to 9); the image's slot says whether one is set.
    void set_quote(int slot, std::string_view text);
    const std::optional<std::string>& quote(int slot) const { return quotes_[static_cast<std::size_t>(slot)]; }

    // The reset state: all zero, then the movement flag set.
    void reset();

    const Image& image() const { return image_; }

private:
    Image image_{};
    std::array<std::optional<std::string>, quote_slot_count> quotes_;
};

// The record enemy n starts from: the constructed one for the first enemy (the
// lines before "ENEMY=0" fill it as well), the reset one for every later enemy.
PilotRecord starting_record(int enemy);

// XORs each byte with a counter that starts at the block's length modulo 256 and
// grows by one per byte (wrapping). Its own inverse.
void scramble_block(std::span<std::uint8_t> block);

// The stored form: the scrambled image, then the ten quotes as counted strings
// (absent ones as length 0).
void write_pilot_record(OutputImage& out, const PilotRecord& record);

}  // namespace corvanta::enemies
