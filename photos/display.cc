/*
 * Clears the canvas when the mode is set and passes each shown photo to the preview collector, if
 * there is one.
 */
#include "photos/display.h"

#include "photos/preview.h"

namespace corvanta::photos {

void Display::set_video_mode() { canvas_.fill(0); }

void Display::show(int photo_number, const Sprite& sprite, const SourcePicture& source) const {
    if (previews_) previews_->add_photo(photo_number, sprite, palette_, source);
}

}  // namespace corvanta::photos
