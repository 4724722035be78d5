/*
 * Packs the photo number into bits 0-9 and the sex into bits 10-11 of photo_word through get_bits
 * and set_bits. It serialises the record as PhotoRecordLayout fields, followed by the Sprite when
 * one is held.
 */
#include "common/photo_record.h"

#include <algorithm>

#include "common/bytes.h"

namespace corvanta {
namespace {

constexpr unsigned photo_number_bit = 0;
constexpr unsigned photo_number_width = 10;
constexpr unsigned sex_bit = 10;
constexpr unsigned sex_width = 2;

}  // namespace

unsigned PhotoRecord::photo_number() const { return get_bits(photo_word, photo_number_bit, photo_number_width); }

void PhotoRecord::set_photo_number(std::uint32_t number) {
    photo_word = static_cast<std::uint16_t>(set_bits(photo_word, photo_number_bit, photo_number_width, number));
}

unsigned PhotoRecord::sex() const { return get_bits(photo_word, sex_bit, sex_width); }

void PhotoRecord::set_sex(Sex sex) {
    photo_word = static_cast<std::uint16_t>(
        set_bits(photo_word, sex_bit, sex_width, static_cast<std::uint32_t>(sex)));
}

void PhotoRecord::write(OutputImage& out) {
    // The written record always carries marker 1, whatever the field held before.
    marker = 1;
    PhotoRecordLayout::write(out, PhotoRecordFields{marker, static_cast<std::uint16_t>(sex()), palette,
                                                    sprite ? photo_has_sprite : photo_has_no_sprite});
    if (sprite) sprite->write(out);
}

}  // namespace corvanta
