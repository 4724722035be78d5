#include "inspect/picture_synthesis.h"

#include <algorithm>
#include <memory>

#include "common/error.h"
#include "photos/photo_script.h"

namespace corvanta::inspect {

namespace {

// The width and height a cut records when it met no pixel from 1 to 254.
constexpr int empty_box = 1 - 5000;
// Where a cut that met only transparent 255s puts its sprite.
constexpr int transparent_only_position = 5000;
constexpr std::uint8_t opaque = 1;
constexpr std::uint8_t transparent = 255;

std::uint8_t& pixel(Canvas& canvas, int x, int y) {
    return canvas[static_cast<std::size_t>(y) * canvas_width + static_cast<std::size_t>(x)];
}

bool inside_canvas(int x, int y) { return x >= 0 && x < canvas_width && y >= 0 && y < canvas_height; }

bool never_cut(const StoredSprite& sprite) {
    return sprite.size == 0 && sprite.x == 0 && sprite.y == 0 && sprite.width == 0 && sprite.height == 0;
}

bool transparent_only_cut(const StoredSprite& sprite) {
    static const std::vector<std::uint8_t> end_word_only{0x07, 0x00};
    return sprite.data == end_word_only && sprite.width == empty_box && sprite.height == empty_box;
}

bool same_sprite(const Sprite& cut, const StoredSprite& stored) {
    return cut.size == stored.size && cut.x == stored.x && cut.y == stored.y && cut.width == stored.width &&
           cut.height == stored.height && cut.reserved == stored.reserved &&
           cut.data_not_owned == stored.data_not_owned && cut.data() == stored.data;
}

// The stream's pixels over the box and the column and row that the encoder walks
// beyond it, as width + 1 by height + 1 palette indices (0 where nothing is drawn).
std::vector<std::uint8_t> stream_pixels(const StoredSprite& sprite) {
    return decode_sprite_stream(sprite.data, sprite.width + 1, sprite.height + 1);
}

// Canvases live in steps.pictures (on the heap), never on the stack: each is
// 64,000 bytes. A new one is blank.
Canvas& new_picture(PictureSteps& steps) { return steps.pictures.emplace_back(); }

// Draws the stream into a blank canvas with the box's top left corner at (left, top).
void draw_stream(const StoredSprite& sprite, int left, int top, Canvas& canvas) {
    const auto pixels = stream_pixels(sprite);
    const int columns = sprite.width + 1;
    for (int row = 0; row <= sprite.height; ++row) {
        for (int column = 0; column < columns; ++column) {
            const std::uint8_t value = pixels[static_cast<std::size_t>(row * columns + column)];
            if (value != 0 && inside_canvas(left + column, top + row)) pixel(canvas, left + column, top + row) = value;
        }
    }
}

std::string box_text(const StoredSprite& sprite) {
    return format("%i x %i at (%i, %i)", sprite.width, sprite.height, sprite.x, sprite.y);
}

// Checks the steps against the stored sprite; `cut` makes the sprite they give.
template <typename Cut>
void check_steps(PictureSteps& steps, const StoredSprite& sprite, Cut cut) {
    if (!steps.problem.empty()) return;
    try {
        if (same_sprite(cut(), sprite)) return;
    } catch (const FatalError&) {
        // A stream too long for the size field: no picture gives it either.
    }
    steps.problem = "no picture gives its pixel data (" + std::to_string(sprite.size) + " bytes, box " +
                    box_text(sprite) + ")";
}

// Flag bytes and box sizes that no cut produces; the empty string when none.
std::string header_problem(const StoredSprite& sprite) {
    if (sprite.reserved != 0 || sprite.data_not_owned != 0) {
        return format("flag bytes %u and %u, but a cut always leaves 0 there", sprite.reserved, sprite.data_not_owned);
    }
    if (sprite.size == 0 && (sprite.width != empty_box || sprite.height != empty_box)) {
        return format("no pixel data but a box of %i x %i; an empty cut always records %i x %i", sprite.width,
                      sprite.height, empty_box, empty_box);
    }
    return {};
}

}  // namespace

Sprite cut_tournament_pictures(const std::vector<Canvas>& pictures) {
    Sprite sprite;
    for (const Canvas& picture : pictures) sprite.cut(picture, 0, 0, canvas_width, canvas_height, "picture");
    return sprite;
}

Sprite cut_photo_picture(const Canvas& picture, std::int16_t move_x, std::int16_t move_y) {
    const auto canvas = std::make_unique<Canvas>(picture);
    for (int y = 0; y < canvas_height; ++y) {
        for (int x = 0; x < canvas_width; ++x) {
            if (y < photos::photo_area_top || x >= photos::photo_area_width) pixel(*canvas, x, y) = 0;
        }
    }
    Sprite sprite;
    sprite.cut(*canvas, 0, 0, photos::photo_cut_width, photos::photo_cut_height, "photo");
    sprite.x = static_cast<std::int16_t>(sprite.x - move_x);
    sprite.y = static_cast<std::int16_t>(sprite.y - move_y);
    return sprite;
}

PictureSteps tournament_picture_steps(const StoredSprite& sprite) {
    PictureSteps steps;
    if (never_cut(sprite)) {
        // Only its flag bytes can be wrong.
        if (sprite.reserved != 0 || sprite.data_not_owned != 0) steps.problem = header_problem(sprite);
        return steps;
    }
    steps.problem = header_problem(sprite);
    if (sprite.size == 0) {
        // An empty cut keeps the position of the picture cut before it.
        if (sprite.x == 0 && sprite.y == 0) {
            new_picture(steps);
        } else if (inside_canvas(sprite.x, sprite.y)) {
            pixel(new_picture(steps), sprite.x, sprite.y) = opaque;
            new_picture(steps);
        } else if (sprite.x == transparent_only_position && sprite.y == transparent_only_position) {
            pixel(new_picture(steps), 0, 0) = transparent;
            new_picture(steps);
        } else {
            new_picture(steps);
            if (steps.problem.empty()) {
                steps.problem = format("empty at (%i, %i), but an empty cut keeps the position of the picture cut "
                                       "before it, which lies in the canvas or at (5000, 5000)",
                                       sprite.x, sprite.y);
            }
        }
    } else if (transparent_only_cut(sprite)) {
        pixel(new_picture(steps), 0, 0) = transparent;
    } else if (sprite.width < 1 || sprite.height < 1 || sprite.width > canvas_width || sprite.height > canvas_height) {
        new_picture(steps);
        if (steps.problem.empty()) steps.problem = "a box of " + box_text(sprite) + ", which does not fit the canvas";
    } else {
        draw_stream(sprite, sprite.x, sprite.y, new_picture(steps));
    }
    check_steps(steps, sprite, [&] { return cut_tournament_pictures(steps.pictures); });
    return steps;
}

PictureSteps photo_picture_steps(const StoredSprite& sprite) {
    PictureSteps steps;
    steps.problem = header_problem(sprite);
    // The position the cut gives; the "X=" and "Y=" lines take it to the stored one.
    int cut_x = 0;
    int cut_y = 0;
    if (sprite.size == 0) {
        new_picture(steps);
    } else if (transparent_only_cut(sprite)) {
        pixel(new_picture(steps), 0, photos::photo_area_top) = transparent;
        cut_x = cut_y = transparent_only_position;
    } else if (sprite.width < 1 || sprite.height < 1 || sprite.width > photos::photo_area_width ||
               sprite.height > photos::photo_cut_height - photos::photo_area_top) {
        new_picture(steps);
        if (steps.problem.empty()) steps.problem = "a box of " + box_text(sprite) + ", which does not fit the photo area";
    } else {
        // Row `height` of the stream is the row below the box: canvas row 199 when the
        // box ends with row 198, the last row the cut searches. Its pixels may reach
        // the column right of the box, which must then lie inside the photo area.
        const auto pixels = stream_pixels(sprite);
        const int columns = sprite.width + 1;
        const auto below = std::span(pixels).subspan(static_cast<std::size_t>(sprite.height * columns));
        const bool uses_row_below = std::any_of(below.begin(), below.end(), [](std::uint8_t v) { return v != 0; });
        const bool uses_column_right = below.back() != 0;
        const int right_limit = photos::photo_area_width - (uses_column_right ? 1 : 0);
        cut_x = sprite.x >= 0 && sprite.x + sprite.width <= right_limit ? sprite.x : 0;
        if (uses_row_below) {
            cut_y = photos::photo_cut_height - sprite.height;
        } else {
            const bool fits = sprite.y >= photos::photo_area_top && sprite.y + sprite.height <= photos::photo_cut_height;
            cut_y = fits ? sprite.y : photos::photo_area_top;
        }
        draw_stream(sprite, cut_x, cut_y, new_picture(steps));
    }
    steps.move_x = static_cast<std::int16_t>(cut_x - sprite.x);
    steps.move_y = static_cast<std::int16_t>(cut_y - sprite.y);
    check_steps(steps, sprite, [&] { return cut_photo_picture(steps.pictures.front(), steps.move_x, steps.move_y); });
    return steps;
}

}  // namespace corvanta::inspect
