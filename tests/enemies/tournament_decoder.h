// Reads a tournament file back into its parts, so that tests can state what they
// expect field by field and a failure names the part that differs. It follows the
// layout on its own (header, offset table, enemy blocks through the table, the
// trailing sections in order) and records what does not fit instead of guessing.
#pragma once

#include <array>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "common/bytes.h"

namespace corvanta::enemies::testing {

// The size of one unscrambled pilot image; each enemy block starts with this many scrambled bytes.
inline constexpr std::size_t record_bytes = 428;

// One picture of the trailing section, as read: a two-byte data size, four signed two-byte values,
// two single bytes, then size bytes of data. An empty picture therefore takes 12 bytes.
struct DecodedSprite {
    std::uint16_t size = 0;
    std::int16_t x = 0;
    std::int16_t y = 0;
    std::int16_t width = 0;
    std::int16_t height = 0;
    std::uint8_t reserved = 0;
    std::uint8_t data_not_owned = 0;
    std::vector<std::uint8_t> data;
};

struct DecodedEnemy {
    std::array<std::uint8_t, record_bytes> image{};  // unscrambled
    std::array<std::optional<std::string>, 10> quotes;
    std::uint32_t start = 0;
    std::uint32_t end = 0;

    // Reads width bytes of the image at offset as one little-endian number.
    std::uint32_t u(std::size_t offset, std::size_t width) const {
        return get_le(std::span<const std::uint8_t>(image).subspan(offset, width), width);
    }
};

struct DecodedTournament {
    std::int16_t enemy_count = 0;
    std::uint32_t page_text_offset = 0;
    std::array<std::uint8_t, 13> end_text{};
    float winnings_multiplier = 0;
    std::int32_t registration_fee = 0;
    std::int32_t assumed_initial_value = 0;
    std::int32_t tournament_number = 0;
    // 200 four-byte block offsets starting at byte 300, ending at 1100, where the first block may
    // begin. Slot n + 1 is where block n ends.
    std::array<std::uint32_t, 200> slots{};
    std::vector<DecodedEnemy> enemies;
    std::uint32_t trailing_offset = 0;
    std::array<DecodedSprite, 10> pictures;
    std::array<std::uint8_t, 120> palette{};
    std::optional<std::string> enemy_pics;
    std::array<std::optional<std::string>, 10> names;
    std::array<std::optional<std::string>, 10> descriptions;
    std::uint32_t page_section_start = 0;  // where the section really began
    // 1100 entries: 10 languages of 11 page sets of 10 pages.
    std::array<std::optional<std::string>, 1100> page_texts;
    std::size_t file_size = 0;
    std::string problems;  // empty when the file read back cleanly

    const std::optional<std::string>& page(int language, int page_set, int page_number) const {
        // page_number counts from 1. Language 2, set 10, page 5 is entry 220 + 100 + 4 = 324.
        return page_texts[static_cast<std::size_t>(110 * language + 10 * page_set + page_number - 1)];
    }
};

// A counted string is a two-byte length that includes a closing zero. Length 0 is an absent text
// (nullopt) and length 1 an empty one, so Salut takes 2 + 6 bytes.
inline std::optional<std::string> read_counted(ByteReader& in, std::string& problems) {
    const std::uint16_t length = in.u16();
    if (length == 0) return std::nullopt;
    std::string text(length - 1u, '\0');
    for (auto& c : text) c = static_cast<char>(in.u8());
    if (in.u8() != 0) problems += "counted string without its zero; ";
    return text;
}

inline void unscramble(std::span<std::uint8_t> block) {
    // The counter starts at the size cut to eight bits and wraps, as in scramble_block, so
    // applying the same XOR undoes the scramble.
    auto counter = static_cast<std::uint8_t>(block.size());
    for (auto& b : block) b = static_cast<std::uint8_t>(b ^ counter++);
}

inline DecodedTournament decode_tournament(const std::vector<std::uint8_t>& file) {
    DecodedTournament t;
    t.file_size = file.size();
    ByteReader in(file);
    t.enemy_count = static_cast<std::int16_t>(in.u16());
    in.seek(4);
    t.page_text_offset = in.u32();
    in.seek(8);
    in.bytes(t.end_text);
    in.seek(22);
    const std::uint32_t multiplier_bits = in.u32();
    // The four bytes are the float's bit pattern, copied rather than converted.
    std::memcpy(&t.winnings_multiplier, &multiplier_bits, 4);
    in.seek(30);
    t.registration_fee = static_cast<std::int32_t>(in.u32());
    t.assumed_initial_value = static_cast<std::int32_t>(in.u32());
    t.tournament_number = static_cast<std::int32_t>(in.u32());
    in.seek(300);
    for (auto& slot : t.slots) slot = in.u32();

    // A negative count is read as no enemies. At most 199 blocks can be read, because block n
    // needs slot n + 1 for its end.
    const int count = t.enemy_count < 0 ? 0 : t.enemy_count;
    for (int n = 0; n < count && n < 199; ++n) {
        DecodedEnemy enemy;
        enemy.start = t.slots[static_cast<std::size_t>(n)];
        enemy.end = t.slots[static_cast<std::size_t>(n + 1)];
        // A tournament without enemy blocks still counts one enemy; its slot 1 is
        // never written and the sections begin where slot 0 points.
        if (n == 0 && enemy.end == 0) break;
        // A block must start at or past 1100, behind the header and table, and have a positive
        // length. The first bad block stops the walk.
        if (enemy.start < 1100 || enemy.end <= enemy.start) {
            t.problems += "enemy " + std::to_string(n) + " has no block; ";
            break;
        }
        in.seek(enemy.start);
        in.bytes(enemy.image);
        unscramble(enemy.image);
        // After the image come ten counted quotes, and together they must end exactly where the
        // next slot says.
        for (auto& quote : enemy.quotes) quote = read_counted(in, t.problems);
        if (in.position() != enemy.end) t.problems += "enemy " + std::to_string(n) + " does not end at its slot; ";
        t.enemies.push_back(std::move(enemy));
    }

    t.trailing_offset = t.enemies.empty() ? t.slots[0] : t.enemies.back().end;
    in.seek(t.trailing_offset);
    for (auto& picture : t.pictures) {
        picture.size = in.u16();
        picture.x = static_cast<std::int16_t>(in.u16());
        picture.y = static_cast<std::int16_t>(in.u16());
        picture.width = static_cast<std::int16_t>(in.u16());
        picture.height = static_cast<std::int16_t>(in.u16());
        picture.reserved = in.u8();
        picture.data_not_owned = in.u8();
        picture.data.resize(picture.size);
        in.bytes(picture.data);
    }
    in.bytes(t.palette);
    t.enemy_pics = read_counted(in, t.problems);
    // After the enemy pics text, a name and a description alternate for each language: 21 counted
    // texts in all.
    for (int language = 0; language < 10; ++language) {
        t.names[static_cast<std::size_t>(language)] = read_counted(in, t.problems);
        t.descriptions[static_cast<std::size_t>(language)] = read_counted(in, t.problems);
    }
    t.page_section_start = static_cast<std::uint32_t>(in.position());
    // The header's page-text offset must equal the position where the page texts really begin.
    if (t.page_section_start != t.page_text_offset) t.problems += "page-text offset is wrong; ";
    for (auto& text : t.page_texts) text = read_counted(in, t.problems);
    if (in.overran()) t.problems += "file is too short; ";
    if (in.position() != file.size()) t.problems += "bytes after the page texts; ";
    return t;
}

}  // namespace corvanta::enemies::testing
