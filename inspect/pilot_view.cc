/*
 * Tells, for a pilot record, which bits the enemy script explains and what values its keyword
 * lines carry. keyword_bits builds a byte mask of every bit that a keyword-table field or the name
 * writes. unexplained_record_bytes compares a record with the starting record plus what the
 * compiler fills in, and lists the bytes differing outside that mask. changed_keyword_fields gives
 * the fields that differ from a fresh record, both as stored and as script values.
 */
#include "inspect/pilot_view.h"

#include <array>
#include <cstring>

#include "common/bytes.h"
#include "enemies/valuation.h"

namespace corvanta::inspect {

namespace field = enemies::pilot_field;

namespace {

using Mask = std::array<std::uint8_t, enemies::pilot_record_bytes>;

// The bits of the record that keyword-table rows and the name write.
Mask keyword_bits() {
    Mask mask{};
    for (const enemies::Keyword& keyword : enemies::keyword_table) {
        if (!keyword.field) continue;
        const enemies::PilotField& f = *keyword.field;
        // Byte k of the field gets bits 8k to 8k+7 of the shifted mask, so the low byte lands at
        // f.offset.
        const std::uint32_t bits = bit_mask(f.width) << f.position;
        for (std::size_t byte = 0; byte < f.unit_bytes; ++byte) {
            mask[f.offset + byte] |= static_cast<std::uint8_t>(bits >> (8 * byte));
        }
    }
    for (std::size_t byte = 0; byte < field::name_bytes; ++byte) mask[field::name_offset + byte] = 0xFF;
    return mask;
}

}  // namespace

std::int64_t script_value(const enemies::Keyword& keyword, const enemies::PilotRecord& record) {
    const enemies::PilotField& f = *keyword.field;
    // The script shows the stored value minus the keyword's bias: stored 105 with bias 100 gives
    // 5.
    const std::int64_t stored = f.is_signed ? record.get_signed(f) : static_cast<std::int64_t>(record.get(f));
    return stored - enemies::integer_limits(keyword).bias;
}

std::uint32_t flag_line_value(const enemies::Keyword& keyword) {
    return keyword.handler == enemies::pilot_keywords::no_movement ? 0 : 1;
}

std::vector<KeywordField> changed_keyword_fields(const enemies::PilotRecord& record,
                                                 const enemies::PilotRecord& fresh) {
    std::vector<KeywordField> changed;
    for (const enemies::Keyword& keyword : enemies::keyword_table) {
        if (!keyword.field) continue;
        const enemies::PilotField& f = *keyword.field;
        const std::uint32_t stored = record.get(f);
        // Only fields whose raw bits differ from the fresh record are listed, in keyword-table
        // order.
        if (stored == fresh.get(f)) continue;
        KeywordField entry{&keyword,
                           stored,
                           f.is_signed ? record.get_signed(f) : static_cast<std::int64_t>(stored),
                           script_value(keyword, record),
                           keyword.value == enemies::ValueKind::real,
                           0.0f};
        // A real field's stored bits are reinterpreted as a float, not converted.
        if (entry.is_real) std::memcpy(&entry.real, &stored, sizeof entry.real);
        changed.push_back(entry);
    }
    return changed;
}

std::vector<std::size_t> unexplained_record_bytes(const DecodedEnemy& enemy, std::size_t enemy_number) {
    static const Mask keyword_mask = keyword_bits();
    enemies::PilotRecord expected = enemies::starting_record(static_cast<int>(enemy_number));
    const enemies::PilotRecord record = enemy.record();
    // What the compiler itself puts in: the quote slots and the robot value.
    for (int slot = 0; slot < enemies::quote_slot_count; ++slot) {
        const enemies::PilotField quote_slot{field::quote_slots_offset + field::quote_slot_bytes * static_cast<std::size_t>(slot),
                                             field::quote_slot_bytes, 0, 32};
        // A quote slot is expected to hold 1 when the enemy has that quote, else 0.
        expected.set(quote_slot, enemy.quotes[static_cast<std::size_t>(slot)] ? 1 : 0);
    }
    // The robot value is worked out from the record itself, so it never counts as unexplained.
    expected.set(field::robot_value, static_cast<std::uint32_t>(enemies::stored_robot_value(record)));

    std::vector<std::size_t> offsets;
    for (std::size_t i = 0; i < enemies::pilot_record_bytes; ++i) {
        // A byte is listed once, however many of its unmasked bits differ.
        const auto differs = static_cast<std::uint8_t>((enemy.image[i] ^ expected.image()[i]) & ~keyword_mask[i]);
        if (differs != 0) offsets.push_back(i);
    }
    return offsets;
}

}  // namespace corvanta::inspect
