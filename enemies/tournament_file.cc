/*
 * Writes the tournament file into an OutputImage. write_enemy_block is called once per enemy in
 * number order. It places each block where the offset table points and records the block's end in
 * the next slot, which is where the next block then starts. finish_tournament_file afterwards
 * appends the shared sections where the table says the blocks stop. It fills the header last,
 * because the page-text offset is known only after the sections are written.
 */
#include "enemies/tournament_file.h"

#include <algorithm>

#include "common/bytes.h"

namespace corvanta::enemies {

namespace layout = tournament_layout;

void copy_text(std::span<std::uint8_t> buffer, std::string_view text) {
    // The length is capped one short of the buffer so the terminating zero always fits.
    const std::size_t length = std::min(text.size(), buffer.size() - 1);
    std::copy_n(text.begin(), length, buffer.begin());
    buffer[length] = 0;
}

std::string_view buffer_text(std::span<const std::uint8_t> buffer) {
    const std::string_view all(reinterpret_cast<const char*>(buffer.data()), buffer.size());
    // With no zero in the buffer, find returns npos and the whole buffer is the text.
    return all.substr(0, all.find('\0'));
}

namespace {

void put_header_field(OutputImage& out, const layout::HeaderField& field, std::uint32_t value) {
    out.seek(field.offset);
    out.write_le(value, field.bytes);
}

}  // namespace

void write_enemy_block(OutputImage& out, const PilotRecord& record, int n) {
    out.seek(layout::offset_slot(n));
    // Slot n was filled as the previous block's end. Block 0 has no previous block, so it starts
    // at 1100. For example, if block 0 ends at 1700, slot 1 holds 1700 and block 1 starts there.
    std::uint32_t start = out.read_u32();
    if (n == 0) {
        start = layout::first_block_offset;
        out.seek(layout::offset_slot(0));
        out.write_u32(start);
    }
    out.seek(start);
    write_pilot_record(out, record);
    const auto end = static_cast<std::uint32_t>(out.tell());
    out.seek(layout::offset_slot(n + 1));
    out.write_u32(end);
}

void finish_tournament_file(OutputImage& out, const Tournament& tournament, std::int16_t enemy_count,
                            bool blocks_written) {
    std::uint32_t sections;
    if (blocks_written) {
        // The sections start at the offset that slot enemy_count holds.
        out.seek(layout::offset_slot(enemy_count));
        sections = out.read_u32();
    } else {
        sections = layout::first_block_offset;
        out.seek(layout::offset_slot(0));
        out.write_u32(sections);
    }
    out.seek(sections);

    for (const Sprite& picture : tournament.pictures) picture.write(out);
    // The slice starts at byte 384 (colour 128 times 3) and takes 120 bytes, which covers colours
    // 128 to 167.
    out.write(std::span<const std::uint8_t>(tournament.palette)
                  .subspan(layout::palette_first_colour * layout::palette_colour_bytes, layout::palette_section_bytes));
    write_counted_string(out, buffer_text(tournament.enemy_pics));
    for (int language = 0; language < language_slots; ++language) {
        write_counted_string(out, buffer_text(tournament.names[static_cast<std::size_t>(language)]));
        write_counted_string(out, buffer_text(tournament.descriptions[static_cast<std::size_t>(language)]));
    }
    // The offset is taken before the page texts so the header can point at their first counted
    // string.
    const auto page_text_offset = static_cast<std::uint32_t>(out.tell());
    for (const auto& text : tournament.page_texts) {
        write_counted_string(out, text ? std::optional<std::string_view>(*text) : std::nullopt);
    }

    // The header fields are written after the sections, moving back to their fixed offsets.
    put_header_field(out, layout::page_text_offset, page_text_offset);
    put_header_field(out, layout::enemy_count, static_cast<std::uint16_t>(enemy_count));
    out.seek(layout::end_text.offset);
    // Only the first 13 of the buffer's 16 bytes have a place in the header.
    out.write(std::span<const std::uint8_t>(tournament.end_text).first(layout::end_text.bytes));
    // The float's bit pattern is stored, not a rounded integer.
    put_header_field(out, layout::winnings_multiplier, float_bits(tournament.winnings_multiplier));
    put_header_field(out, layout::registration_fee, static_cast<std::uint32_t>(tournament.registration_fee));
    put_header_field(out, layout::assumed_initial_value, static_cast<std::uint32_t>(tournament.assumed_initial_value));
    put_header_field(out, layout::tournament_number, static_cast<std::uint32_t>(tournament.number));
}

}  // namespace corvanta::enemies
