// Helpers for the photo compiler's tests: pictures drawn in memory and saved as
// PCX files, the expected PhotoFile built straight from its layout, and runs of
// the compiler in-process.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "common/canvas.h"
#include "common/cli.h"
#include "photos/photos.h"
#include "tests/support/test_support.h"

namespace corvanta::photos::testing {

using corvanta::testing::encode_pcx;
using corvanta::testing::write_file;

using corvanta::testing::Picture;
using corvanta::testing::ramp_palette;

// The first 48 colours of an 8-bit palette as a photo stores them (6-bit).
using PhotoPalette = std::array<std::uint8_t, 144>;
inline PhotoPalette photo_palette(const std::vector<std::uint8_t>& palette8) {
    PhotoPalette stored{};
    for (std::size_t i = 0; i < stored.size(); ++i) stored[i] = static_cast<std::uint8_t>(palette8[i] >> 2);
    return stored;
}

struct ExpectedSprite {
    std::int16_t x = 0;
    std::int16_t y = 0;
    std::int16_t width = 0;
    std::int16_t height = 0;
    std::vector<std::uint8_t> stream;
};

// The sprite of a picture with nothing opaque (or nothing at all) in its photo
// area: no pixel data; the box sizes come out as 0 - 5000 + 1.
inline ExpectedSprite empty_sprite() { return {0, 0, -4999, -4999, {}}; }

struct ExpectedPhoto {
    bool female = false;
    PhotoPalette palette{};
    std::optional<ExpectedSprite> sprite;
};

inline void append_le(std::vector<std::uint8_t>& out, std::uint32_t value, int width) {
    for (int i = 0; i < width; ++i) out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

inline std::vector<std::uint8_t> serialised_photo(const ExpectedPhoto& photo) {
    std::vector<std::uint8_t> out;
    out.push_back(1);
    append_le(out, photo.female ? 1 : 0, 2);
    out.insert(out.end(), photo.palette.begin(), photo.palette.end());
    out.push_back(photo.sprite ? 1 : 0);
    if (photo.sprite) {
        const ExpectedSprite& sprite = *photo.sprite;
        append_le(out, static_cast<std::uint32_t>(sprite.stream.size()), 2);
        append_le(out, static_cast<std::uint16_t>(sprite.x), 2);
        append_le(out, static_cast<std::uint16_t>(sprite.y), 2);
        append_le(out, static_cast<std::uint16_t>(sprite.width), 2);
        append_le(out, static_cast<std::uint16_t>(sprite.height), 2);
        out.push_back(0);
        out.push_back(0);
        out.insert(out.end(), sprite.stream.begin(), sprite.stream.end());
    }
    return out;
}

// The whole PhotoFile: count, 196 zero bytes, the offset table, the records.
inline std::vector<std::uint8_t> photo_file(const std::vector<ExpectedPhoto>& photos) {
    std::vector<std::vector<std::uint8_t>> records;
    for (const ExpectedPhoto& photo : photos) records.push_back(serialised_photo(photo));
    std::vector<std::uint8_t> out(200, 0);
    for (std::size_t i = 0; i < 4; ++i) out[i] = static_cast<std::uint8_t>(photos.size() >> (8 * i));
    std::uint32_t offset = static_cast<std::uint32_t>(200 + 4 * photos.size());
    for (const auto& record : records) {
        append_le(out, offset, 4);
        offset += static_cast<std::uint32_t>(record.size());
    }
    for (const auto& record : records) out.insert(out.end(), record.begin(), record.end());
    return out;
}

// Replaces every "$D" in `text` with `directory`.
inline std::string with_directory(const std::string& text, const std::string& directory) {
    return corvanta::testing::with_directory(text, "$D", directory);
}

inline ProgramResult run_photos(const std::vector<std::string>& args) { return run_captured(program, args); }

}  // namespace corvanta::photos::testing
