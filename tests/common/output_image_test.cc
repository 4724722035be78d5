/*
 * Checks the little-endian and bit-field helpers, the bounds-tolerant ByteReader, and the seekable
 * OutputImage together with write_counted_string. Each test builds small byte vectors, calls a
 * helper and compares whole buffers, so bytes outside the intended field are checked as well. The
 * OutputImage tests rely on a cursor that seek sets and that each write or read moves on. A write
 * past the end grows the image with zeros, and an empty write ends the image at the cursor.
 */
#include "common/output_image.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/bytes.h"

namespace corvanta {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Each case writes into a 6-byte buffer pre-filled with 0xEE, so any write past the field's width
// shows up as a changed byte.
TEST(Bytes, PutAndGetLittleEndianFields) {
    struct Case {
        std::uint32_t value;
        std::size_t width;
        Bytes bytes;
    };
    const Case cases[] = {
        {0x12345678, 4, {0x78, 0x56, 0x34, 0x12}},
        {0x12345678, 3, {0x78, 0x56, 0x34}},
        {0x12345678, 2, {0x78, 0x56}},
        {0x12345678, 1, {0x78}},
        {0xFFFFEC79, 2, {0x79, 0xEC}},  // -4999 as a 16-bit field
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.width);
        Bytes out(6, 0xEE);
        put_le(out, c.value, c.width);
        Bytes expected = c.bytes;
        expected.resize(6, 0xEE);
        EXPECT_EQ(out, expected) << "nothing beyond the field is touched";
        // The mask keeps the low 8*width bits, and width 4 is special-cased because 1u << 32 is
        // undefined; for 0xFFFFEC79 at width 2 the mask 0xFFFF leaves 0xEC79.
        EXPECT_EQ(get_le(c.bytes, c.width), c.value & (c.width == 4 ? 0xFFFFFFFFu : (1u << (8 * c.width)) - 1));
    }
    // Too short a span: put stops at its end, get reads the missing bytes as 0.
    Bytes two = {0xEE, 0xEE};
    // first(1) gives a one-byte view of two, so only the low byte 0x34 may be written and the
    // second 0xEE must survive.
    put_le(std::span<std::uint8_t>(two).first(1), 0x1234, 2);
    EXPECT_EQ(two, (Bytes{0x34, 0xEE}));
    // Two bytes read as a 4-byte field: bytes 2 and 3 count as 0, giving 0x1234.
    EXPECT_EQ(get_le(Bytes{0x34, 0x12}, 4), 0x1234u);
    EXPECT_EQ(get_le(Bytes{}, 2), 0u);
    // float_bits gives the IEEE 754 bit pattern: 1.0f has a biased exponent of 127 and a zero
    // mantissa, which is 0x3F800000.
    EXPECT_EQ(float_bits(1.0f), 0x3F800000u);
}

TEST(Bytes, SetBitsChangesOnlyItsField) {
    // Two 5-bit fields side by side, as the arm and leg power of a pilot.
    std::uint32_t unit = 0;
    unit = set_bits(unit, 0, 5, 31);
    unit = set_bits(unit, 5, 5, 0);
    EXPECT_EQ(get_bits(unit, 0, 5), 31u);
    EXPECT_EQ(get_bits(unit, 5, 5), 0u);
    // 40 is 0b101000, and keeping its low 5 bits leaves 0b01000, which is 8, in bits 5 to 9
    // without disturbing bits 0 to 4.
    unit = set_bits(unit, 5, 5, 40);  // too wide: cut to 5 bits (8), the neighbours stay
    EXPECT_EQ(get_bits(unit, 5, 5), 8u);
    EXPECT_EQ(get_bits(unit, 0, 5), 31u);
    EXPECT_EQ(get_bits(unit, 10, 22), 0u);

    // Clearing bits 10 and 11 (0xC00) from all ones gives 0xFFFFF3FF.
    EXPECT_EQ(set_bits(0xFFFFFFFF, 10, 2, 0), 0xFFFFF3FFu);
    // A width of 32 covers the whole word, so the result is just the value.
    EXPECT_EQ(set_bits(0xFFFFFFFF, 0, 32, 5), 5u);
    EXPECT_EQ(set_bits(0, 31, 1, 1), 0x80000000u);
    EXPECT_EQ(get_bits(0x80000000, 31, 1), 1u);
    EXPECT_EQ(get_bits(0xDEADBEEF, 0, 32), 0xDEADBEEFu);
}

TEST(Bytes, ByteReaderGivesZeroPastTheEndAndSaysSo) {
    const Bytes data = {0x01, 0x02, 0x03, 0x04, 0x05};
    ByteReader reader(data);
    // u16 reads two bytes little-endian and advances by 2: 01 02 gives 0x0201 and leaves 3 of 5
    // bytes.
    EXPECT_EQ(reader.u16(), 0x0201);
    EXPECT_FALSE(reader.overran());
    EXPECT_EQ(reader.remaining(), 3u);
    EXPECT_EQ(reader.u16(), 0x0403);
    EXPECT_FALSE(reader.at_end());
    // Only 0x05 is left, so the three missing bytes read as 0, overran becomes true and
    // remaining() then reports 0.
    EXPECT_EQ(reader.u32(), 0x05u) << "a field cut by the end reads its missing bytes as 0";
    EXPECT_TRUE(reader.overran());
    EXPECT_TRUE(reader.at_end());
    EXPECT_EQ(reader.remaining(), 0u);
    EXPECT_EQ(reader.u8(), 0);

    // Reading exactly all five bytes reaches the end without setting overran, which is what
    // separates at_end from overran.
    ByteReader exact(data);
    Bytes all(5);
    exact.bytes(all);
    EXPECT_EQ(all, data);
    EXPECT_TRUE(exact.at_end());
    EXPECT_FALSE(exact.overran()) << "reading up to the end is no overrun";

    ByteReader beyond(data);
    // Seeking past the end is allowed; the next read replaces the 0xEE bytes with zeros and sets
    // overran.
    beyond.seek(100);
    Bytes out(3, 0xEE);
    beyond.bytes(out);
    EXPECT_EQ(out, Bytes(3, 0));
    EXPECT_TRUE(beyond.overran());

    // A default-constructed reader holds no data, so its first read overruns.
    ByteReader empty;
    EXPECT_EQ(empty.u8(), 0);
    EXPECT_TRUE(empty.overran());
}

TEST(OutputImage, WritesGrowTheImageWithZerosAndOverwriteInPlace) {
    OutputImage image;
    // Seeking to 4 in an empty image and writing two bytes zero-fills bytes 0 to 3 and leaves tell
    // at 6.
    image.seek(4);
    image.write_u16(0xBBAA);
    EXPECT_EQ(image.bytes(), (Bytes{0, 0, 0, 0, 0xAA, 0xBB}));
    EXPECT_EQ(image.tell(), 6u);
    image.seek(1);
    image.write_u8(7);
    EXPECT_EQ(image.bytes(), (Bytes{0, 7, 0, 0, 0xAA, 0xBB})) << "a write inside the image cuts nothing off";
    // A 4-byte write at 5 overwrites the 0xBB there and appends three bytes, so the size goes from
    // 6 to 9.
    image.seek(5);
    image.write_u32(0x44332211);
    EXPECT_EQ(image.bytes(), (Bytes{0, 7, 0, 0, 0xAA, 0x11, 0x22, 0x33, 0x44}));
    EXPECT_EQ(image.size(), 9u);
}

TEST(OutputImage, EmptyWriteEndsTheImageAtThePosition) {
    OutputImage image;
    image.write(Bytes{1, 2, 3, 4, 5, 6});
    image.seek(2);
    // Writing nothing at position 2 cuts the six-byte image down to two bytes.
    image.write({});
    EXPECT_EQ(image.bytes(), (Bytes{1, 2}));
    EXPECT_EQ(image.tell(), 2u);
    // Beyond the end it extends the image to the position, with zeros.
    image.seek(5);
    image.write({});
    EXPECT_EQ(image.bytes(), (Bytes{1, 2, 0, 0, 0}));
    image.seek(0);
    image.write({});
    EXPECT_TRUE(image.bytes().empty());
}

TEST(OutputImage, ReadsBackASlot) {
    OutputImage image;
    image.seek(8);
    // Writing at 8 in an empty image gives 12 bytes, the first 8 of them zero.
    image.write_u32(0xCAFEF00D);
    image.seek(8);
    EXPECT_EQ(image.read_u32(), 0xCAFEF00Du);
    EXPECT_EQ(image.tell(), 12u);
    image.seek(2);
    EXPECT_EQ(image.read_le(2), 0u) << "never-written bytes are 0";
    image.seek(10);
    // At 10 only bytes 10 and 11 (0xFE, 0xCA) exist; the upper two count as 0, giving 0xCAFE.
    EXPECT_EQ(image.read_le(4), 0xCAFEu) << "bytes beyond the end read as 0";
    EXPECT_EQ(image.size(), 12u) << "reading does not grow the image";
    image.seek(40);
    EXPECT_EQ(image.read_u32(), 0u);
}

TEST(OutputImage, CountedStrings) {
    struct Case {
        const char* name;
        std::optional<std::string> text;
        Bytes bytes;
    };
    const std::string long_text(65535, 'x');
    const std::string longer_text = "y" + std::string(65535, 'x');
    // The 16-bit length counts the text plus its zero. 65535 characters make 65536, which wraps to
    // 0, so nothing follows; 65536 characters make 65537, which wraps to 1, so only 'y' is
    // written.
    const Case cases[] = {
        {"absent: length 0, and the image ends there", std::nullopt, {0x00, 0x00}},
        {"empty: length 1 and its zero", std::string(), {0x01, 0x00, 0x00}},
        {"a text and its zero", std::string("AB"), {0x03, 0x00, 'A', 'B', 0x00}},
        {"65535 bytes: length 0 and an empty write", long_text, {0x00, 0x00}},
        {"65536 bytes: length 1 and its first byte", longer_text, {0x01, 0x00, 'y'}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        OutputImage image;
        // The string is written at 1 into eight 0xEE bytes, so byte 0 and any bytes after the
        // string show whether the write stayed in place.
        image.write(Bytes(8, 0xEE));
        image.seek(1);
        write_counted_string(image, c.text ? std::optional<std::string_view>(*c.text) : std::nullopt);
        Bytes expected(1 + c.bytes.size(), 0xEE);
        std::copy(c.bytes.begin(), c.bytes.end(), expected.begin() + 1);
        // Only a length of 0 makes an empty write, which ends the image.
        if (c.bytes.size() > 2) expected.resize(std::max<std::size_t>(expected.size(), 8), 0xEE);
        EXPECT_EQ(image.bytes(), expected);
        // The cursor ends just past the length field and whatever bytes followed it.
        EXPECT_EQ(image.tell(), 1 + c.bytes.size());
    }
}

}  // namespace
}  // namespace corvanta
