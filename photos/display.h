// The screen the photo compiler draws on. There is no video hardware here: the
// screen is an in-memory 320 x 200 canvas of palette indices together with the
// 256-colour palette it is shown in. Pictures are decoded, masked and cut on this
// canvas; "showing" the screen hands it to the preview collector when the user
// asked for previews, and does nothing otherwise.
#pragma once

#include "common/canvas.h"
#include "common/preview_drawing.h"
#include "common/sprite.h"

namespace corvanta::photos {

class PreviewCollector;

class Display {
public:
    // `previews` may be null: nothing is then shown anywhere.
    explicit Display(PreviewCollector* previews = nullptr) : previews_(previews) {}

    // Enters the 320 x 200, 256-colour graphics mode, which clears the screen.
    void set_video_mode();

    // Makes `palette` the colours the screen is shown in.
    void load_palette(const Palette& palette) { palette_ = palette; }

    // Whether showing the screen does anything (previews were asked for).
    bool previewing() const { return previews_ != nullptr; }

    // Shows photo `photo_number` as the game will: `sprite`, cut from the screen
    // as it stands, in the screen's colours, made from `source`.
    void show(int photo_number, const Sprite& sprite, const SourcePicture& source) const;

    Canvas& canvas() { return canvas_; }
    const Canvas& canvas() const { return canvas_; }
    const Palette& palette() const { return palette_; }

private:
    Canvas canvas_{};
    Palette palette_{};
    PreviewCollector* previews_;
};

}  // namespace corvanta::photos
