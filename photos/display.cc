#include "photos/display.h"

#include "photos/preview.h"

namespace corvanta::photos {

void Display::set_video_mode() { canvas_.fill(0); }

void Display::show(int photo_number, const SourcePicture& source) const {
    if (previews_) previews_->add_screen(photo_number, canvas_, palette_, source);
}

}  // namespace corvanta::photos
