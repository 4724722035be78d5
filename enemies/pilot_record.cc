/*
 * Holds a pilot's fixed-size byte image, reads and writes bit fields in it, and writes the record
 * scrambled, followed by its quotes. Each PilotField gives a little-endian unit at an offset and a
 * bit range inside it, so get() and set() read the unit, pick or change the bits and, when
 * setting, write the unit back. Quote texts are kept beside the image, with a nonzero value in the
 * image marking each filled slot.
 */
#include "enemies/pilot_record.h"

#include <algorithm>

#include "common/bytes.h"
#include "common/photo_record.h"

namespace corvanta::enemies {

static_assert(pilot_field::photo_palette_bytes == photo_palette_bytes, "the photo image holds a PhotoRecord's palette");

namespace {

// What a filled quote slot holds in the image; a reader only tests it for zero.
constexpr std::uint32_t filled_quote_slot = 1;

// Each quote slot is a whole unit: bits 0 to 31 at the slot's offset.
PilotField quote_slot(int slot) {
    return {pilot_field::quote_slots_offset + pilot_field::quote_slot_bytes * static_cast<std::size_t>(slot),
            pilot_field::quote_slot_bytes, 0, 32};
}

}  // namespace

PilotRecord::PilotRecord() {
    set(pilot_field::first_field, 1);
    set(pilot_field::photo_marker, 1);  // a new PhotoRecord's marker
}

std::uint32_t PilotRecord::get(const PilotField& field) const {
    const auto unit = get_le(std::span<const std::uint8_t>(image_).subspan(field.offset, field.unit_bytes),
                             field.unit_bytes);
    return get_bits(unit, field.position, field.width);
}

std::int32_t PilotRecord::get_signed(const PilotField& field) const {
    const std::uint32_t value = get(field);
    // Sign-extends fields narrower than 32 bits whose top bit is set, so a 4-bit field holding 12
    // (binary 1100) reads as -4.
    if (field.width < 32 && (value >> (field.width - 1)) != 0) {
        return static_cast<std::int32_t>(value | ~bit_mask(field.width));
    }
    return static_cast<std::int32_t>(value);
}

// Read, change, write back: the other bits sharing the unit keep their values.
void PilotRecord::set(const PilotField& field, std::uint32_t value) {
    const auto unit_bytes = std::span<std::uint8_t>(image_).subspan(field.offset, field.unit_bytes);
    const auto unit = get_le(unit_bytes, field.unit_bytes);
    put_le(unit_bytes, set_bits(unit, field.position, field.width, value), field.unit_bytes);
}

void PilotRecord::set_name(std::string_view text) {
    const auto field = std::span<std::uint8_t>(image_).subspan(pilot_field::name_offset, pilot_field::name_bytes);
    // Cuts the name to name_max_chars and writes a zero after it, so the name field must be longer
    // than name_max_chars bytes.
    const std::size_t length = std::min(text.size(), pilot_field::name_max_chars);
    std::copy_n(text.begin(), length, field.begin());
    field[length] = 0;
}

std::string_view PilotRecord::name() const {
    const char* start = reinterpret_cast<const char*>(image_.data() + pilot_field::name_offset);
    const std::string_view field(start, pilot_field::name_bytes);
    // The name runs to the first zero byte, or fills the whole field when there is none.
    return field.substr(0, field.find('\0'));
}

void PilotRecord::set_quote(int slot, std::string_view text) {
    quotes_[static_cast<std::size_t>(slot)] = std::string(text);
    set(quote_slot(slot), filled_quote_slot);
}

// Zeroing the image also clears the two fields the constructor set to 1; the stored quotes are
// left as they are.
void PilotRecord::reset() {
    image_.fill(0);
    set(pilot_field::movement_flag, 1);
}

PilotRecord starting_record(int enemy) {
    PilotRecord record;
    // Enemy 0 keeps the constructor's fields, and every later enemy starts from the reset image.
    if (enemy > 0) record.reset();
    return record;
}

void scramble_block(std::span<std::uint8_t> block) {
    // The counter starts at the block length modulo 256, so a 3-byte block is XORed with 3, 4 and
    // 5; scrambling again with the same length restores it.
    auto counter = static_cast<std::uint8_t>(block.size());
    for (auto& byte : block) {
        byte ^= counter;
        ++counter;
    }
}

void write_pilot_record(OutputImage& out, const PilotRecord& record) {
    PilotRecord::Image scrambled = record.image();
    scramble_block(scrambled);
    out.write(scrambled);
    // Every slot is written, and an empty slot is written as a missing string so the quote count
    // stays fixed.
    for (int slot = 0; slot < quote_slot_count; ++slot) {
        const auto& quote = record.quote(slot);
        write_counted_string(out, quote ? std::optional<std::string_view>(*quote) : std::nullopt);
    }
}

}  // namespace corvanta::enemies
