// What the game will not show of a photo's picture as it was drawn. A photo keeps
// the photo area of its picture (columns 0-139 of rows 120-199) and the first 48
// colours of its palette; colour 0 (and 255) is transparent.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/canvas.h"
#include "common/picture_colours.h"
#include "common/sprite.h"

namespace corvanta::photos {

// The warnings about photo `number`'s picture `name`, after it was loaded masked
// to the photo area into `canvas` (with `palette`) and `cut` from it: pixels in
// colours the record does not store, pixels in a colour 0 that is not black, and
// a photo left empty. At most one of each. `read_size` is asked for the
// picture's size only when there is something to tell.
std::vector<std::string> photo_picture_problems(const Canvas& canvas, const Palette& palette, const Sprite& cut,
                                                std::string_view name, const PictureSizeReader& read_size,
                                                int number);

}  // namespace corvanta::photos
