/*
 * Checks how PhotoRecord packs a photo number and a sex into photo_word, and how write serialises
 * the record into an OutputImage. The form built by record_without_sprite is a marker byte, the
 * sex as a 16-bit little-endian number, the palette and a has_sprite byte. When a sprite is
 * attached, a sprite header and its data stream follow, and has_sprite is 1. Writing sets the
 * marker to 1, and after release_sprite a write returns to the short form.
 */
#include "common/photo_record.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace corvanta {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Components cycle through 0..63, the six-bit range the palette holds.
std::array<std::uint8_t, photo_palette_bytes> test_palette() {
    std::array<std::uint8_t, photo_palette_bytes> palette;
    for (std::size_t i = 0; i < palette.size(); ++i) palette[i] = static_cast<std::uint8_t>(i % 64);
    return palette;
}

// Writes into a fresh image each time, so repeated calls do not depend on earlier writes.
Bytes written(PhotoRecord& record) {
    OutputImage image;
    record.write(image);
    return image.bytes();
}

// 01, the sex as a 16-bit number, the palette, has_sprite 00.
Bytes record_without_sprite(std::uint16_t sex, const std::array<std::uint8_t, photo_palette_bytes>& palette) {
    // 1 + 2 + palette + 1 bytes, which the next test requires to equal photo_record_base_bytes.
    Bytes bytes(3 + palette.size() + 1, 0x00);
    bytes[0] = 0x01;
    bytes[1] = static_cast<std::uint8_t>(sex);
    bytes[2] = static_cast<std::uint8_t>(sex >> 8);
    std::copy(palette.begin(), palette.end(), bytes.begin() + 3);
    return bytes;
}

TEST(PhotoRecord, NewRecordHasMarkerOneAndNoSprite) {
    PhotoRecord record;
    EXPECT_EQ(record.marker, 1);
    EXPECT_EQ(record.sprite, nullptr);
}

// The serialised form holds the sex, never the photo number.
TEST(PhotoRecord, WithoutSpriteIsStoredIn148Bytes) {
    struct Case {
        unsigned number;
        Sex sex;
        std::uint16_t stored_sex;
    };
    // Photo numbers 0, 5 and 1023 with both sexes: for a given sex the bytes are the same whatever
    // the number.
    const Case cases[] = {
        {0, Sex::male, 0},
        {1023, Sex::male, 0},
        {0, Sex::female, 1},
        {5, Sex::female, 1},
        {1023, Sex::female, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.number);
        PhotoRecord record;
        record.palette = test_palette();
        record.set_photo_number(c.number);
        record.set_sex(c.sex);
        const Bytes bytes = written(record);
        ASSERT_EQ(bytes.size(), photo_record_base_bytes);
        EXPECT_EQ(bytes, record_without_sprite(c.stored_sex, test_palette()));
    }
}

TEST(PhotoRecord, WriteStoresMarkerOneAndKeepsIt) {
    PhotoRecord record;
    // Starting at 0 shows that write itself sets the marker, both in the bytes and on the record.
    record.marker = 0;
    const Bytes first = written(record);
    EXPECT_EQ(first[0], 1);
    EXPECT_EQ(record.marker, 1);
    EXPECT_EQ(written(record), first) << "writing again gives the same bytes";
}

TEST(PhotoRecord, WithSpriteIsFollowedByTheSpriteRecord) {
    Canvas canvas{};
    canvas[20 * canvas_width + 10] = 5;
    canvas[20 * canvas_width + 11] = 6;
    PhotoRecord record;
    record.palette = test_palette();
    record.set_sex(Sex::female);
    record.sprite = std::make_unique<Sprite>();
    // Cutting the whole canvas finds the two pixels in row 20, columns 10 and 11; the stream is
    // checked first so that the record's bytes can be traced against it.
    record.sprite->cut(canvas, 0, 0, 320, 200, "face.pcx");
    const Bytes stream = {0x02, 0x00, 0x09, 0x00, 0x05, 0x06, 0x07, 0x00};
    ASSERT_EQ(record.sprite->data(), stream);

    const Bytes bytes = written(record);
    ASSERT_EQ(bytes.size(), photo_record_base_bytes + sprite_header_bytes + stream.size());
    Bytes expected = record_without_sprite(1, test_palette());
    expected.back() = 0x01;  // has_sprite
    // Little-endian 16-bit fields: 0x08 matches the 8-byte stream, and 0x0A and 0x14 are 10 and
    // 20, the column and row of the set pixels.
    const Bytes sprite_record = {0x08, 0x00, 0x0A, 0x00, 0x14, 0x00, 0x02, 0x00, 0x01, 0x00, 0x00, 0x00};
    expected.insert(expected.end(), sprite_record.begin(), sprite_record.end());
    expected.insert(expected.end(), stream.begin(), stream.end());
    EXPECT_EQ(bytes, expected);
    EXPECT_EQ(written(record), expected);

    record.release_sprite();
    EXPECT_EQ(written(record), record_without_sprite(1, test_palette()));
}

TEST(PhotoRecord, PhotoNumberAndSexKeepEachOthersBits) {
    PhotoRecord record;
    record.photo_word = 0xF000;  // bits these tools never set stay as they are
    record.set_sex(Sex::female);
    record.set_photo_number(0x7FF);  // only the low 10 bits are kept
    EXPECT_EQ(record.photo_number(), 0x3FFu);
    EXPECT_EQ(record.sex(), 1u);
    // 0xF000 is kept, female sets bit 10 and the number fills the low bits: 0xF000 | 0x400 | 0x3FF
    // = 0xF7FF.
    EXPECT_EQ(record.photo_word, 0xF7FF);

    record.set_photo_number(12);
    EXPECT_EQ(record.sex(), 1u);
    record.set_sex(Sex::male);
    EXPECT_EQ(record.photo_number(), 12u);
    // Male clears bit 10, leaving 0xF000 | 12 = 0xF00C.
    EXPECT_EQ(record.photo_word, 0xF00C);
}

}  // namespace
}  // namespace corvanta
