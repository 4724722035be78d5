#include "docs/picture_docs.h"

#include <array>
#include <cmath>

#include "common/canvas.h"

namespace corvanta::docs {
namespace {

using Rgb = std::array<std::uint8_t, 3>;

constexpr Rgb checker_light{255, 255, 255};
constexpr Rgb checker_dark{204, 204, 204};
constexpr Rgb masked_dark{64, 64, 64};
constexpr Rgb masked_light{100, 100, 100};
constexpr Rgb outline_good{40, 200, 60};
constexpr Rgb outline_bad{230, 40, 40};
constexpr Rgb unstored_grey{150, 150, 150};
constexpr Rgb gap_colour{255, 255, 255};

// The photo area: columns 0-139 of rows 120-199.
constexpr int area_width = 140;
constexpr int area_height = 80;
constexpr int area_top = canvas_height - area_height;

class Image {
public:
    Image(std::string name, int width, int height) : picture_{std::move(name), width, height, {}} {
        picture_.rgb.assign(static_cast<std::size_t>(width * height * 3), 255);
    }
    void set(int x, int y, Rgb colour) {
        if (x < 0 || y < 0 || x >= picture_.width || y >= picture_.height) return;
        const auto at = static_cast<std::size_t>((y * picture_.width + x) * 3);
        for (std::size_t i = 0; i < 3; ++i) picture_.rgb[at + i] = colour[i];
    }
    // What shows through a transparent pixel: the usual grey and white checkerboard.
    void transparent(int x, int y) { set(x, y, ((x / 4 + y / 4) % 2) ? checker_dark : checker_light); }
    // A part of the screen the photo does not keep: dark, hatched.
    void masked(int x, int y) { set(x, y, (x + y) % 6 == 0 ? masked_light : masked_dark); }
    void fill(int left, int top, int width, int height, Rgb colour) {
        for (int y = top; y < top + height; ++y) {
            for (int x = left; x < left + width; ++x) set(x, y, colour);
        }
    }
    // A one-pixel frame just outside the rectangle.
    void frame(int left, int top, int width, int height, Rgb colour) {
        for (int x = left - 1; x <= left + width; ++x) set(x, top - 1, colour), set(x, top + height, colour);
        for (int y = top - 1; y <= top + height; ++y) set(left - 1, y, colour), set(left + width, y, colour);
    }
    DocPicture take() { return std::move(picture_); }

private:
    DocPicture picture_;
};

// A 140 x 80 portrait in colours 1-47 on colour 0, the way a modder draws one.
enum PortraitColour : std::uint8_t {
    background = 0,
    shirt = 1,     // 1-10, dark to light
    skin = 11,     // 11-20, light to dark
    hair = 21,     // 21-24
    pupil = 27,
    eye_white = 28,
    mouth = 29,
};

bool inside_ellipse(double x, double y, double cx, double cy, double rx, double ry) {
    const double dx = (x - cx) / rx, dy = (y - cy) / ry;
    return dx * dx + dy * dy <= 1.0;
}

std::uint8_t portrait_pixel(int x, int y) {
    const double px = x + 0.5, py = y + 0.5;
    for (const double eye_x : {61.0, 79.0}) {
        if (inside_ellipse(px, py, eye_x, 36, 2, 2)) return pupil;
        if (inside_ellipse(px, py, eye_x, 36, 4.5, 3)) return eye_white;
    }
    if (py >= 51 && py < 53 && px >= 63 && px < 77) return mouth;
    if (inside_ellipse(px, py, 70, 38, 22, 27)) {
        if (py < 26 && inside_ellipse(px, py, 70, 34, 24, 29)) return static_cast<std::uint8_t>(hair + (x / 3) % 4);
        const double light = std::hypot(px - 62, py - 30) / 32;  // lit from the upper left
        return static_cast<std::uint8_t>(skin + std::min(9, static_cast<int>(light * 10)));
    }
    if (inside_ellipse(px, py, 70, 34, 24, 29) && py < 26) return static_cast<std::uint8_t>(hair + (x / 3) % 4);
    if (inside_ellipse(px, py, 70, 98, 62, 34)) return static_cast<std::uint8_t>(shirt + x * 10 / area_width);
    return background;
}

Rgb portrait_colour(std::uint8_t index) {
    const auto step = [](int from, int to, int i, int steps) {
        return static_cast<std::uint8_t>(from + (to - from) * i / (steps - 1));
    };
    if (index >= shirt && index < shirt + 10) {
        const int i = index - shirt;
        return {step(20, 90, i, 10), step(40, 130, i, 10), step(110, 220, i, 10)};
    }
    if (index >= skin && index < skin + 10) {
        const int i = index - skin;
        return {step(250, 170, i, 10), step(214, 118, i, 10), step(180, 88, i, 10)};
    }
    if (index >= hair && index < hair + 4) {
        const int i = index - hair;
        return {step(90, 60, i, 4), step(56, 36, i, 4), step(30, 20, i, 4)};
    }
    switch (index) {
        case pupil:
            return {30, 20, 20};
        case eye_white:
            return {245, 245, 240};
        case mouth:
            return {150, 40, 40};
        default:
            return {0, 0, 0};
    }
}

// The portrait drawn at (left, top) of `image`, with the eye whites in colour 0
// when `eyes_in_colour_zero`. Colour 0 shows as transparent, or `as_drawn` in
// the white a converter gave it.
void draw_portrait(Image& image, int left, int top, bool eyes_in_colour_zero = false, bool as_drawn = false) {
    for (int y = 0; y < area_height; ++y) {
        for (int x = 0; x < area_width; ++x) {
            std::uint8_t index = portrait_pixel(x, y);
            if (eyes_in_colour_zero && index == eye_white) index = background;
            if (index != background) {
                image.set(left + x, top + y, portrait_colour(index));
            } else if (as_drawn) {
                image.set(left + x, top + y, portrait_colour(eye_white));  // the converter's colour 0: white
            } else {
                image.transparent(left + x, top + y);
            }
        }
    }
}

// The 320 x 200 screen of a picture with the portrait at (portrait_x,
// portrait_y), as a photo keeps it: the photo area framed, everything else masked.
void draw_screen(Image& image, int left, int portrait_x, int portrait_y, Rgb frame) {
    for (int y = 0; y < canvas_height; ++y) {
        for (int x = 0; x < canvas_width; ++x) {
            if (x < area_width && y >= area_top) {
                image.transparent(left + x, y);
            } else {
                image.masked(left + x, y);
            }
        }
    }
    for (int y = 0; y < area_height; ++y) {
        for (int x = 0; x < area_width; ++x) {
            const int sx = portrait_x + x, sy = portrait_y + y;
            if (sx >= area_width || sy < area_top) continue;  // masked away
            const std::uint8_t index = portrait_pixel(x, y);
            if (index != background) image.set(left + sx, sy, portrait_colour(index));
        }
    }
    image.frame(left, area_top, area_width, area_height, frame);
}

DocPicture photo_area() {
    Image image("photo-area.png", canvas_width, canvas_height);
    draw_screen(image, 0, 0, area_top, outline_good);
    return image.take();
}

// A 140 x 80 portrait saved as its own picture stands at the top left, where
// nothing is kept; at the bottom left of a 320 x 200 picture it fills the photo.
DocPicture portrait_alone() {
    constexpr int gap = 10;
    Image image("portrait-alone.png", 2 * canvas_width + gap, canvas_height);
    draw_screen(image, 0, 0, 0, outline_bad);
    // What the portrait would have shown, drawn faintly over the masked corner.
    for (int y = 0; y < area_height; ++y) {
        for (int x = 0; x < area_width; ++x) {
            const std::uint8_t index = portrait_pixel(x, y);
            if (index == background) continue;
            const Rgb colour = portrait_colour(index);
            image.set(x, y, {static_cast<std::uint8_t>(colour[0] / 3 + 40), static_cast<std::uint8_t>(colour[1] / 3 + 40),
                             static_cast<std::uint8_t>(colour[2] / 3 + 40)});
        }
    }
    image.fill(canvas_width, 0, gap, canvas_height, gap_colour);
    draw_screen(image, canvas_width + gap, 0, area_top, outline_good);
    return image.take();
}

// Colour i of a rainbow of `count` colours.
Rgb rainbow(int i, int count) {
    const double hue = 6.0 * i / count;
    const int sector = static_cast<int>(hue);
    const auto up = static_cast<std::uint8_t>(255 * (hue - sector));
    const auto down = static_cast<std::uint8_t>(255 - up);
    switch (sector % 6) {
        case 0:
            return {255, up, 0};
        case 1:
            return {down, 255, 0};
        case 2:
            return {0, 255, up};
        case 3:
            return {0, down, 255};
        case 4:
            return {up, 0, 255};
        default:
            return {255, 0, down};
    }
}

// The 256 colours in 16 rows of 16: transparent ones as a checkerboard, the ones
// the file stores in colour, the others grey and struck through.
DocPicture colour_grid(std::string name, int first_stored, int last_stored) {
    constexpr int swatch = 12;
    constexpr int pitch = swatch + 2;
    Image image(std::move(name), 16 * pitch, 16 * pitch);
    for (int colour = 0; colour < 256; ++colour) {
        const int left = (colour % 16) * pitch + 1, top = (colour / 16) * pitch + 1;
        for (int y = 0; y < swatch; ++y) {
            for (int x = 0; x < swatch; ++x) {
                if (colour == 0 || colour == 255) {
                    image.set(left + x, top + y, ((x / 3 + y / 3) % 2) ? checker_dark : checker_light);
                } else if (colour >= first_stored && colour <= last_stored) {
                    image.set(left + x, top + y, rainbow(colour - first_stored, last_stored - first_stored + 1));
                } else {
                    image.set(left + x, top + y, (x == y || x == swatch - 1 - y) ? outline_bad : unstored_grey);
                }
            }
        }
    }
    return image.take();
}

// A portrait whose converter made colour 0 white and drew the eye whites in it:
// as drawn, and as the game shows it.
DocPicture colour_zero() {
    constexpr int gap = 10;
    Image image("colour-zero.png", 2 * area_width + gap, area_height);
    draw_portrait(image, 0, 0, true, true);
    image.fill(area_width, 0, gap, area_height, gap_colour);
    draw_portrait(image, area_width + gap, 0, true, false);
    return image.take();
}

}  // namespace

std::vector<DocPicture> picture_docs() {
    std::vector<DocPicture> pictures;
    pictures.push_back(photo_area());
    pictures.push_back(portrait_alone());
    pictures.push_back(colour_grid("photo-colours.png", 1, 47));
    pictures.push_back(colour_grid("tournament-colours.png", 128, 167));
    pictures.push_back(colour_zero());
    return pictures;
}

}  // namespace corvanta::docs
