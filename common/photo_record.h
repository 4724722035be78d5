// One pilot photograph: an owned Sprite or none, 48 palette colours, a marker byte
// and a 16-bit word with the photo number (bits 0-9) and the sex (bits 10-11).
#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "common/output_image.h"
#include "common/record_layout.h"
#include "common/sprite.h"

namespace corvanta {

inline constexpr std::size_t photo_palette_bytes = 144;  // 48 colours

// The serialised record: these fields, then the stored Sprite when has_sprite is 1.
struct PhotoRecordFields {
    std::uint8_t marker = 0;
    std::uint16_t sex_word = 0;  // the sex, 0 to 3, in a 16-bit field
    std::array<std::uint8_t, photo_palette_bytes> palette{};
    std::uint8_t has_sprite = 0;
};
using PhotoRecordLayout = RecordLayout<&PhotoRecordFields::marker, &PhotoRecordFields::sex_word,
                                       &PhotoRecordFields::palette, &PhotoRecordFields::has_sprite>;
inline constexpr std::size_t photo_record_base_bytes = PhotoRecordLayout::bytes;  // without the sprite
inline constexpr std::size_t photo_record_sex_offset = PhotoRecordLayout::offset_of<&PhotoRecordFields::sex_word>();
inline constexpr std::size_t photo_record_palette_offset = PhotoRecordLayout::offset_of<&PhotoRecordFields::palette>();
inline constexpr std::size_t photo_record_has_sprite_offset =
    PhotoRecordLayout::offset_of<&PhotoRecordFields::has_sprite>();
static_assert(photo_record_sex_offset == 1 && photo_record_palette_offset == 3);
static_assert(photo_record_has_sprite_offset + 1 == photo_record_base_bytes, "the sprite record follows has_sprite");
inline constexpr std::uint8_t photo_has_no_sprite = 0;
inline constexpr std::uint8_t photo_has_sprite = 1;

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

    // Appends the serialised record (marker 1, the sex as its 16-bit field) and then
    // the stored Sprite when there is one. Sets the marker to 1.
    void write(OutputImage& out);
};

}  // namespace corvanta
