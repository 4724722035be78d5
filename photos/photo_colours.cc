/*
 * Works out which warnings a photo's loaded picture needs: pixels in colours the record does not
 * store, a colour 0 that is not black, or a photo left empty. The cheap checks on the cut sprite
 * and the canvas run first. Only when one of them finds something is the picture's size read. The
 * size then narrows the area checked for colour 0 and helps explain an empty photo.
 */
#include "photos/photo_colours.h"

#include "common/photo_record.h"
#include "photos/photo_script.h"

namespace corvanta::photos {
namespace {

// Index of the last colour a record stores, at three palette bytes per colour; with the 48 colours
// a photo keeps, 144 bytes give 47.
constexpr int last_stored_colour = static_cast<int>(photo_palette_bytes / 3) - 1;
std::string area_text() {
    return "the photo area (columns 0-" + std::to_string(photo_area_width - 1) + " of rows " +
           std::to_string(photo_area_top) + "-" + std::to_string(canvas_height - 1) + ")";
}

// Why nothing of the picture reached the photo, and what to do about it.
std::string empty_photo_problem(const Canvas& canvas, const CanvasArea& area, const std::optional<PictureSize>& size,
                                const std::string& picture, int number) {
    const std::string photo = "photo " + std::to_string(number) + " is empty: its picture " + picture;
    // The first explanation tried is a picture no taller than the area's top row, which never
    // reaches the photo area at all.
    if (size && size->height <= photo_area_top) {
        return photo + " does not reach " + area_text() + ", the bottom left of the " + std::to_string(canvas_width) +
               " x " + std::to_string(canvas_height) + " screen, which is all a photo keeps of its picture; put the "
               "portrait at the bottom left of a " + std::to_string(canvas_width) + " x " +
               std::to_string(canvas_height) + " picture";
    }
    // Next, a photo area with no pixel in colours 1-254 means the picture left only transparent
    // colours there.
    if (count_pixels(canvas, area, 1, 254).count == 0) {
        return photo + " has nothing but the transparent colours 0 and 255 in " + area_text() +
               ", which is all a photo keeps of its picture; draw the portrait there in colours 1-" +
               std::to_string(last_stored_colour);
    }
    // This is reached when opaque pixels lie in the area yet the cut stored none; the message puts
    // that down to the bottom row, which the cut leaves out.
    return photo + " has pixels in " + area_text() + " only in row " + std::to_string(canvas_height - 1) +
           ", which the cut leaves out; move the portrait up";
}

}  // namespace

std::vector<std::string> photo_picture_problems(const Canvas& canvas, const Palette& palette, const Sprite& cut,
                                                std::string_view name, const PictureSizeReader& read_size,
                                                int number) {
    // A stored box always holds an opaque pixel.
    const CanvasArea stored = stored_area(cut, 0, 0);
    // A zero-width stored box means the cut kept no opaque pixel, so there is no box to count
    // unstored colours in.
    const bool empty = stored.width == 0;
    // Colours from the first unstored index up to 254 are counted inside the stored box only; 255
    // is transparent like 0.
    const FoundPixels unstored = empty ? FoundPixels{} : count_pixels(canvas, stored, last_stored_colour + 1, 254);
    // Most pictures have nothing to tell: their size is not even looked up.
    if (unstored.count == 0 && !empty && is_black(palette, 0)) return {};

    std::vector<std::string> problems;
    const std::optional<PictureSize> size = read_size();
    const std::string picture = picture_with_size(name, size);
    // With a known size, colour 0 is counted only where the picture covers the photo area, so
    // clear screen outside a small picture is not counted.
    const CanvasArea area = size ? covered_area(photo_area, *size) : photo_area;
    const std::string zero = colour_zero_problem(palette, count_pixels(canvas, area, 0, 0),
                                                 "photo " + std::to_string(number) + ": picture " + picture);
    if (!zero.empty()) problems.push_back(zero);
    if (unstored.count > 0) {
        // Picks the singular or plural wording, for example "1 pixel" against "3 pixels".
        const bool one = unstored.count == 1;
        problems.push_back("photo " + std::to_string(number) + ": picture " + picture + " draws " +
                           (one ? "1 pixel" : std::to_string(unstored.count) + " pixels") + " of the photo in colours " +
                           std::to_string(last_stored_colour + 1) + "-254 " + first_pixel(unstored, true) +
                           ": the record stores only colours 0-" + std::to_string(last_stored_colour) +
                           " of the picture's palette, so the game shows " + (one ? "that pixel" : "those pixels") +
                           " in colours of its own; draw the portrait in colours 1-" +
                           std::to_string(last_stored_colour));
    }
    // An empty photo gets its own explanation only when no colour-0 warning was made.
    if (empty && zero.empty()) problems.push_back(empty_photo_problem(canvas, area, size, picture, number));
    return problems;
}

}  // namespace corvanta::photos
