// Pictures that give back a stored sprite when a compiler cuts them.
//
// The tournament compiler cuts the whole canvas; an empty cut keeps the position
// of the picture cut before it for the same language. The photo compiler masks the
// canvas to the photo area (columns 0-139 of rows 120-199), searches columns 0-318
// and rows 0-198 but still encodes the row below the box, which may be row 199,
// and "X=" and "Y=" lines move the sprite afterwards.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "common/canvas.h"
#include "common/sprite.h"
#include "inspect/decoded.h"

namespace corvanta::inspect {

struct PictureSteps {
    // The pictures to load and cut, in order; the last one gives the sprite. A
    // tournament's empty sprite may need an earlier picture that sets the position
    // the empty cut keeps. Empty for a tournament picture that was never cut.
    std::vector<Canvas> pictures;
    // Photos: the values of the "X=" and "Y=" lines that follow the cut (0: no line).
    std::int16_t move_x = 0;
    std::int16_t move_y = 0;
    // Why no picture gives the sprite exactly (empty when the steps give it back);
    // the steps are then the closest there are.
    std::string problem;
};

// A tournament picture: "TOURNAMENT PIC" lines, cut from the whole canvas.
PictureSteps tournament_picture_steps(const StoredSprite& sprite);
// A photo: one "FILENAME" line, the photo area cut, then "X=" and "Y=" lines.
PictureSteps photo_picture_steps(const StoredSprite& sprite);

// What the compilers make of the steps, for checking them: the sprite the cuts
// leave (a tournament language's sprite starts empty; a photo gets a new one).
Sprite cut_tournament_pictures(const std::vector<Canvas>& pictures);
Sprite cut_photo_picture(const Canvas& picture, std::int16_t move_x, std::int16_t move_y);

}  // namespace corvanta::inspect
