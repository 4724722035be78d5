// One pilot photograph: an owned Sprite or none, 48 palette colours, a marker byte
// and a 16-bit word with the photo number (bits 0-9) and the sex (bits 10-11).
#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "common/output_image.h"
#include "common/sprite.h"

namespace corvanta {

inline constexpr std::size_t photo_palette_bytes = 144;    // 48 colours
inline constexpr std::size_t photo_record_base_bytes = 148;  // serialised, without the sprite

// The serialised record: marker (1 byte), sex (16-bit), palette, has_sprite (1
// byte), then the stored Sprite when has_sprite is 1.
inline constexpr std::size_t photo_record_sex_offset = 1;
inline constexpr std::size_t photo_record_palette_offset = 3;
inline constexpr std::size_t photo_record_has_sprite_offset = photo_record_palette_offset + photo_palette_bytes;
static_assert(photo_record_has_sprite_offset + 1 == photo_record_base_bytes, "the sprite record follows has_sprite");

enum class Sex : std::uint8_t { male = 0, female = 1 };

class PhotoRecord {
public:
    std::unique_ptr<Sprite> sprite;
    std::array<std::uint8_t, photo_palette_bytes> palette{};
    std::uint8_t marker = 1;
    std::uint16_t photo_word = 0;

    unsigned photo_number() const;
    void set_photo_number(std::uint32_t number);  // low 10 bits
    unsigned sex() const;                          // bits 10-11
    void set_sex(Sex sex);

    void release_sprite() { sprite.reset(); }

    // Appends the serialised record: marker 1, sex (16-bit), palette, has_sprite,
    // then the stored Sprite when there is one. Sets the marker to 1.
    void write(OutputImage& out);
};

}  // namespace corvanta
