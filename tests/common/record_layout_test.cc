#include "common/record_layout.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

namespace corvanta {
namespace {

using Bytes = std::vector<std::uint8_t>;

struct Sample {
    std::uint8_t flag = 0;
    std::int16_t position = 0;
    std::array<std::uint8_t, 3> colour{};
    std::uint32_t size = 0;
};
using SampleLayout = RecordLayout<&Sample::flag, &Sample::position, &Sample::colour, &Sample::size>;

static_assert(SampleLayout::bytes == 10);
static_assert(SampleLayout::offset_of<&Sample::flag>() == 0);
static_assert(SampleLayout::offset_of<&Sample::position>() == 1);
static_assert(SampleLayout::offset_of<&Sample::colour>() == 3);
static_assert(SampleLayout::offset_of<&Sample::size>() == 6);

// Fields in list order, little-endian in their own size, a negative number as its
// two's complement; reading gives back the same record.
TEST(RecordLayout, WritesAndReadsTheFieldsInListOrder) {
    const Sample sample{0xA5, -2, {1, 2, 3}, 0x01020304};
    OutputImage image;
    SampleLayout::write(image, sample);
    const Bytes expected{0xA5, 0xFE, 0xFF, 1, 2, 3, 0x04, 0x03, 0x02, 0x01};
    EXPECT_EQ(image.bytes(), expected);

    Sample read;
    std::size_t at = 0;
    SampleLayout::read(read, [&](std::span<std::uint8_t> out) {
        std::copy_n(expected.begin() + static_cast<std::ptrdiff_t>(at), out.size(), out.begin());
        at += out.size();
    });
    EXPECT_EQ(at, expected.size());
    EXPECT_EQ(read.flag, 0xA5);
    EXPECT_EQ(read.position, -2);
    EXPECT_EQ(read.colour, (std::array<std::uint8_t, 3>{1, 2, 3}));
    EXPECT_EQ(read.size, 0x01020304u);
}

// A read refused part of the way keeps the fields read before it and stops there.
TEST(RecordLayout, ARefusedReadStopsAtItsField) {
    Sample read;
    int calls = 0;
    EXPECT_THROW(SampleLayout::read(read,
                                    [&](std::span<std::uint8_t> out) {
                                        if (++calls == 3) throw std::runtime_error("cut");
                                        std::fill(out.begin(), out.end(), std::uint8_t{7});
                                    }),
                 std::runtime_error);
    EXPECT_EQ(calls, 3);
    EXPECT_EQ(read.flag, 7);
    EXPECT_EQ(read.position, 0x0707);
    EXPECT_EQ(read.size, 0u);
}

}  // namespace
}  // namespace corvanta
