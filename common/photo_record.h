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
inline constexpr std::size_t photo_image_bytes = 152;      // in-memory image inside a pilot record
inline constexpr std::size_t photo_record_base_bytes = 148;  // serialised, without the sprite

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

    // The 152-byte image: 4 zero bytes where the sprite reference sits, palette,
    // marker, a zero byte, photo_word.
    std::array<std::uint8_t, photo_image_bytes> image() const;
};

}  // namespace corvanta
