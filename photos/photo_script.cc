#include "photos/photo_script.h"

#include <algorithm>
#include <cstdint>
#include <new>

#include "common/error.h"
#include "common/pcx.h"

namespace corvanta::photos {

// Dispatch order: every keyword a line begins with runs, top to bottom.
const PhotoScript::Keyword PhotoScript::keywords[] = {
    {"PHOTO NUMBER", &PhotoScript::photo_number},
    {"PHOTO PATH", &PhotoScript::photo_path},
    {"SEX", &PhotoScript::sex},
    {"FILENAME", &PhotoScript::filename},
    {"X", &PhotoScript::move_left},
    {"Y", &PhotoScript::move_up},
};

void PhotoScript::compile(ScriptReader& script) {
    while (script.next_line()) {
        for (const Keyword& keyword : keywords) {
            if (keyword_matches(script.line(), keyword.word)) (this->*keyword.handler)(script);
        }
    }
}

PhotoRecord* PhotoScript::current_photo() {
    if (current_number_ < 0) return nullptr;
    return photos_[static_cast<std::size_t>(current_number_)].get();
}

void PhotoScript::photo_number(const ScriptReader& script) {
    const std::int32_t number = script.integer_value();
    if (number < 0 || number >= max_photos) {
        fail(format("ERROR:   Photo number %i out of range\n", number));
    }
    // A photo number given again starts that photo afresh; the old record is dropped.
    std::unique_ptr<PhotoRecord> record;
    try {
        record = std::make_unique<PhotoRecord>();
    } catch (const std::bad_alloc&) {
        fail("ERROR CREATING PHOTO");
    }
    record->set_photo_number(static_cast<std::uint32_t>(number));
    photos_[static_cast<std::size_t>(number)] = std::move(record);
    current_number_ = number;
    photo_count_ = std::max(photo_count_, number + 1);
}

void PhotoScript::photo_path(const ScriptReader& script) { photo_path_ = script.value_text(); }

void PhotoScript::sex(const ScriptReader& script) {
    PhotoRecord* photo = current_photo();
    if (!photo) return;
    const std::string value = script.value_text();
    if (keyword_matches(value, "MALE")) photo->set_sex(Sex::male);
    if (keyword_matches(value, "FEMALE")) photo->set_sex(Sex::female);
}

void PhotoScript::filename(const ScriptReader& script) {
    PhotoRecord* photo = current_photo();
    if (!photo) return;
    photo->release_sprite();
    try {
        photo->sprite = std::make_unique<Sprite>();
    } catch (const std::bad_alloc&) {
        fail("Ran out of memory.\n");
    }

    // The photo path carries its own separator: the name is glued on as it stands.
    const std::string picture_path = photo_path_ + script.value_text();
    // The picture is loaded masked to the photo area: everything else on the
    // screen is 0. A picture that cannot be opened leaves the screen clear and
    // the palette of the picture before; the photo then gets an empty sprite.
    load_pcx_area(picture_path, &display_.canvas(), &palette_, photo_area);
    display_.load_palette(palette_);
    display_.show(current_number_);

    photo->sprite->cut(display_.canvas(), 0, 0, photo_cut_width, photo_cut_height, picture_path);
    std::copy_n(palette_.begin(), photo->palette.size(), photo->palette.begin());
}

namespace {

// coordinate - amount in 16-bit arithmetic, wrapping around.
std::int16_t minus_wrapping(std::int16_t coordinate, std::int32_t amount) {
    return static_cast<std::int16_t>(static_cast<std::uint32_t>(coordinate) - static_cast<std::uint32_t>(amount));
}

}  // namespace

// Any line beginning with X or Y moves the sprite, by the value of that line or,
// without "=", of the last line that had one. Before FILENAME there is no sprite.
void PhotoScript::move_left(const ScriptReader& script) {
    PhotoRecord* photo = current_photo();
    if (photo && photo->sprite) photo->sprite->x = minus_wrapping(photo->sprite->x, script.integer_value());
}

void PhotoScript::move_up(const ScriptReader& script) {
    PhotoRecord* photo = current_photo();
    if (photo && photo->sprite) photo->sprite->y = minus_wrapping(photo->sprite->y, script.integer_value());
}

}  // namespace corvanta::photos
