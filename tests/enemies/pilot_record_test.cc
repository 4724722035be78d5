/*
 * Checks PilotRecord, the 428-byte enemy image, together with the helpers that store it. A record
 * has two starting states, constructed and reset, and reads and writes named bit fields that each
 * sit inside a little-endian unit. scramble_block XORs a block with a counter that starts at the
 * block's length. write_pilot_record emits the scrambled image followed by ten counted quotes, and
 * the name setter overwrites only as many bytes as the new name and its zero need.
 */
#include "enemies/pilot_record.h"

#include <gtest/gtest.h>

#include <vector>

#include "common/bytes.h"

namespace corvanta::enemies {
namespace {

TEST(PilotRecordTest, StartingStates) {
    PilotRecord record;
    for (std::size_t i = 0; i < pilot_record_bytes; ++i) {
        const std::uint8_t expected = (i == 0 || i == 424) ? 1 : 0;
        EXPECT_EQ(record.image()[i], expected) << "constructed state, byte " << i;
    }
    // Reset is checked after a field was set, so it must clear fields that were set, and bytes 0
    // and 424, not only set byte 159.
    record.set(pilot_field::money, 1234);
    record.reset();
    for (std::size_t i = 0; i < pilot_record_bytes; ++i) {
        EXPECT_EQ(record.image()[i], i == 159 ? 1 : 0) << "reset state, byte " << i;
    }
}

// Every field a keyword sets: storing a value keeps its low bits and leaves every
// other bit of the unit (and every other byte) alone.
TEST(PilotRecordTest, FieldsKeepTheirWidthAndTheirNeighbours) {
    struct Case {
        const char* name;
        const PilotField& field;
        std::uint32_t expected_offset;
        unsigned expected_position;
        unsigned expected_width;
    };
    const Case cases[] = {
        {"wins", pilot_field::wins, 22, 0, 16},
        {"robot", pilot_field::robot, 27, 0, 8},
        {"arm power", pilot_field::arm_power, 28, 0, 5},
        {"leg power", pilot_field::leg_power, 28, 5, 5},
        {"arm speed", pilot_field::arm_speed, 28, 10, 5},
        {"leg speed", pilot_field::leg_speed, 30, 0, 5},
        {"armor", pilot_field::armor, 30, 5, 5},
        {"stun resistance", pilot_field::stun_resistance, 30, 10, 5},
        {"speed", pilot_field::speed, 32, 0, 7},
        {"power", pilot_field::power, 32, 7, 7},
        {"endurance", pilot_field::endurance, 34, 0, 7},
        {"forced arena", pilot_field::forced_arena, 154, 1, 6},
        {"enhancement 11", pilot_field::enhancement_11, 176, 0, 8},
        {"required fighter", pilot_field::required_fighter, 182, 0, 5},
        {"required enemy", pilot_field::required_enemy, 184, 0, 8},
        {"required difficulty", pilot_field::required_difficulty, 184, 8, 4},
        {"required vitality", pilot_field::required_vitality, 186, 0, 7},
        {"required accuracy", pilot_field::required_accuracy, 186, 7, 7},
        {"required average damage", pilot_field::required_average_damage, 188, 0, 7},
        {"required scrap", pilot_field::required_scrap_flag, 188, 7, 1},
        {"attitude normal", pilot_field::attitude_normal, 190, 4, 7},
        {"attitude jump", pilot_field::attitude_jump, 192, 7, 7},
        {"attitude sniper", pilot_field::attitude_sniper, 194, 7, 7},
        {"photo marker", pilot_field::photo_marker, 424, 0, 8},
        {"photo number", pilot_field::photo_number, 426, 0, 10},
        {"photo sex", pilot_field::photo_sex, 426, 10, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.field.offset, c.expected_offset);
        EXPECT_EQ(c.field.position, c.expected_position);
        EXPECT_EQ(c.field.width, c.expected_width);
        // A field covering every bit of the unit that holds c.field, used to fill and read the
        // whole unit around it.
        const PilotField whole_unit{c.field.offset, c.field.unit_bytes, 0, static_cast<unsigned>(8 * c.field.unit_bytes)};
        // The bits the field owns within its unit; for leg power, width 5 at position 5, this is
        // 0x3E0.
        const std::uint32_t field_mask = bit_mask(c.field.width) << c.field.position;

        PilotRecord record;
        record.set(whole_unit, 0xFFFFFFFFu);
        const auto before = record.image();
        record.set(c.field, 0);
        // Clearing the field must leave the rest of the unit all ones. For leg power in its
        // two-byte unit this reads 0xFFFF & ~0x3E0 = 0xFC1F.
        EXPECT_EQ(record.get(whole_unit), bit_mask(8 * static_cast<unsigned>(c.field.unit_bytes)) & ~field_mask);
        record.set(c.field, (1u << c.field.width) + 1);  // one bit too wide: cut to 1
        EXPECT_EQ(record.get(c.field), 1u);
        record.set(c.field, 0xFFFFFFFFu);  // -1 stores all ones of the field
        EXPECT_EQ(record.get(c.field), bit_mask(c.field.width));
        // The field ends all ones inside an all-ones unit, so the image must match the one taken
        // before any change. A stray write to another bit or byte shows up here.
        EXPECT_EQ(record.image(), before);
    }
}

TEST(PilotRecordTest, ArmPowerCutToFiveBits) {
    PilotRecord record;
    record.set(pilot_field::arm_power, 33);
    EXPECT_EQ(record.image()[28], 1);
    record.set(pilot_field::arm_power, 31);
    // Leg power shares arm power's unit at bits 5 to 9, so zeroing it must leave arm power at 31.
    record.set(pilot_field::leg_power, 0);
    EXPECT_EQ(record.get(pilot_field::arm_power), 31u);
    // Offense is a 16-bit field: -3 is stored as 0xFFFD, and get_signed sign-extends it back to
    // -3.
    record.set(pilot_field::offense, static_cast<std::uint32_t>(-3));
    EXPECT_EQ(record.get_signed(pilot_field::offense), -3);
    EXPECT_EQ(record.get(pilot_field::offense), 0xFFFDu);
}

TEST(PilotRecordTest, ScrambleCounterStartsAtTheLength) {
    std::vector<std::uint8_t> block(pilot_record_bytes, 0);
    scramble_block(block);
    EXPECT_EQ(block[0], 172);  // 428 mod 256
    // The counter for byte i is (428 + i) mod 256: 172 + 21 = 193, and byte 83 reaches 255 just
    // before the counter wraps.
    EXPECT_EQ(block[21], 193);
    EXPECT_EQ(block[83], 255);
    EXPECT_EQ(block[84], 0);  // the counter wraps
    // XOR with the same counters undoes itself, so a second pass restores the zeros.
    scramble_block(block);
    EXPECT_EQ(block, std::vector<std::uint8_t>(pilot_record_bytes, 0));

    std::vector<std::uint8_t> text{'a', 'b', 'c'};
    scramble_block(text);
    EXPECT_EQ(text, (std::vector<std::uint8_t>{'a' ^ 3, 'b' ^ 4, 'c' ^ 5}));

    std::vector<std::uint8_t> empty;
    scramble_block(empty);
    EXPECT_TRUE(empty.empty());
}

TEST(PilotRecordTest, StoredFormIsTheScrambledImageAndTenQuotes) {
    PilotRecord record;
    record.set_quote(0, "Hello");
    record.set_quote(2, "Salut");
    const auto image_before = record.image();
    OutputImage out;
    write_pilot_record(out, record);
    EXPECT_EQ(record.image(), image_before);

    const auto& bytes = out.bytes();
    // 428 image bytes, then ten quotes: a two-byte length plus Hello and its zero, 2 for empty
    // slot 1, the same 2 + 6 for Salut, and 2 for each of the seven empty slots, 464 bytes in all.
    ASSERT_EQ(bytes.size(), pilot_record_bytes + (2 + 6) + 2 + (2 + 6) + 7 * 2);
    std::vector<std::uint8_t> image(bytes.begin(), bytes.begin() + pilot_record_bytes);
    scramble_block(image);
    EXPECT_EQ(image[0], 1);
    // set_quote puts 1 in the four-byte word for its slot at 112 + 4 * slot. Slot 1 was never set
    // and stays 0.
    EXPECT_EQ(get_le(std::span<const std::uint8_t>(image).subspan(112, 4), 4), 1u);
    EXPECT_EQ(get_le(std::span<const std::uint8_t>(image).subspan(116, 4), 4), 0u);
    EXPECT_EQ(get_le(std::span<const std::uint8_t>(image).subspan(120, 4), 4), 1u);
    const std::vector<std::uint8_t> quotes(bytes.begin() + pilot_record_bytes, bytes.end());
    // A counted quote is a little-endian length that includes the closing zero (6 for Hello), then
    // the text and the zero. An absent quote is just a zero length.
    const std::vector<std::uint8_t> expected_quotes{6, 0, 'H', 'e', 'l', 'l', 'o', 0, 0, 0, 6, 0, 'S', 'a', 'l', 'u',
                                                    't', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    EXPECT_EQ(quotes, expected_quotes);
}

TEST(PilotRecordTest, NameKeepsBytesBehindItsZero) {
    PilotRecord record;
    record.set_name("Longername");
    record.set_name("Abc");
    EXPECT_EQ(record.name(), "Abc");
    // Abc and its zero overwrite bytes 4 to 7 only, so byte 8 still holds the fifth letter of
    // Longername.
    EXPECT_EQ(record.image()[4 + 3], 0);
    EXPECT_EQ(record.image()[4 + 4], 'e');
}

}  // namespace
}  // namespace corvanta::enemies
