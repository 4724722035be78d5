#include "photos/preview.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "common/error.h"
#include "common/output_file.h"
#include "common/sprite.h"
#include "photos/png_encode.h"

namespace corvanta::photos {

namespace {

constexpr int max_palette_component = 63;
constexpr const char* contact_sheet_name = "photos.png";

struct Rgb {
    std::uint8_t red, green, blue;
};
constexpr Rgb picture_background{96, 96, 104};
constexpr Rgb label_background{32, 32, 36};
constexpr Rgb label_ink{235, 235, 235};
constexpr Rgb border_colour{16, 16, 16};

// Digits 0-9 in a 3 x 5 bitmap font, one row of three bits per entry (bit 2 is
// the left column), drawn at twice their size.
constexpr int glyph_columns = 3;
constexpr int glyph_rows = 5;
constexpr int glyph_scale = 2;
constexpr int glyph_gap = 2;
constexpr std::uint8_t digit_font[10][glyph_rows] = {
    {7, 5, 5, 5, 7}, {2, 6, 2, 2, 7}, {7, 1, 7, 4, 7}, {7, 1, 7, 1, 7}, {5, 5, 7, 1, 1},
    {7, 4, 7, 1, 7}, {7, 4, 7, 5, 7}, {7, 1, 1, 1, 1}, {7, 5, 7, 5, 7}, {7, 5, 7, 1, 7},
};

// An RGB picture being drawn.
class RgbPicture {
public:
    RgbPicture(int width, int height)
        : width_(width), height_(height), pixels_(3 * static_cast<std::size_t>(width) * static_cast<std::size_t>(height)) {}

    void put(int x, int y, Rgb colour) {
        if (x < 0 || x >= width_ || y < 0 || y >= height_) return;
        const std::size_t at = 3 * (static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) + static_cast<std::size_t>(x));
        pixels_[at] = colour.red;
        pixels_[at + 1] = colour.green;
        pixels_[at + 2] = colour.blue;
    }
    void fill(int x, int y, int width, int height, Rgb colour) {
        for (int row = y; row < y + height; ++row) {
            for (int column = x; column < x + width; ++column) put(column, row, colour);
        }
    }

    int width() const { return width_; }
    int height() const { return height_; }
    const std::vector<std::uint8_t>& pixels() const { return pixels_; }

private:
    int width_;
    int height_;
    std::vector<std::uint8_t> pixels_;
};

void draw_number(RgbPicture& sheet, int x, int y, int number) {
    const std::string digits = format("%d", number);
    for (char digit : digits) {
        const std::uint8_t* glyph = digit_font[digit - '0'];
        for (int row = 0; row < glyph_rows; ++row) {
            for (int column = 0; column < glyph_columns; ++column) {
                if ((glyph[row] >> (glyph_columns - 1 - column)) & 1) {
                    sheet.fill(x + column * glyph_scale, y + row * glyph_scale, glyph_scale, glyph_scale, label_ink);
                }
            }
        }
        x += glyph_columns * glyph_scale + glyph_gap;
    }
}

int label_width(int number) {
    const int digits = static_cast<int>(format("%d", number).size());
    return digits * (glyph_columns * glyph_scale + glyph_gap) - glyph_gap;
}

void draw_sprite(RgbPicture& sheet, int index, const Sprite& sprite, const Palette& palette) {
    if (!sprite.has_data() || sprite.width <= 0 || sprite.height <= 0) return;
    // The stream may reach one column and one row past the box; draw all of it,
    // as far as the cell's picture area goes.
    const int width = std::min(sprite.width + 1, cell_picture_width);
    const int height = std::min(sprite.height + 1, cell_picture_height);
    const std::vector<std::uint8_t> pixels = decode_sprite_stream(sprite.data(), width, height);
    const std::array<std::uint8_t, palette_bytes> colours = palette_to_rgb8(palette);
    const SheetPoint origin = contact_sheet_sprite_origin(index, width, height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const std::uint8_t value = pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)];
            if (value == 0) continue;  // nothing drawn there
            const std::size_t at = 3 * static_cast<std::size_t>(value);
            sheet.put(origin.x + x, origin.y + y, Rgb{colours[at], colours[at + 1], colours[at + 2]});
        }
    }
}

std::string join_path(const std::string& directory, const std::string& name) {
    if (!directory.empty() && directory.back() == '/') return directory + name;
    return directory + "/" + name;
}

// Makes the directory with every missing parent, as mkdir -p does. A parent that
// exists but is no directory shows in the next step, which then fails.
void make_directories(const std::string& directory) {
    std::size_t end = 0;
    do {
        end = directory.find('/', end + 1);
        const std::string path = directory.substr(0, end);
        if (path.empty() || path.back() == '/' || ::mkdir(path.c_str(), 0777) == 0) continue;
        const int reason = errno;
        struct stat info;
        if (reason == EEXIST && (end != std::string::npos || (::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode)))) {
            continue;
        }
        fail_with_error("", format("cannot create preview directory '%s': %s", path.c_str(), std::strerror(reason)));
    } while (end != std::string::npos);
}

}  // namespace

std::array<std::uint8_t, palette_bytes> palette_to_rgb8(const Palette& palette) {
    std::array<std::uint8_t, palette_bytes> rgb{};
    for (std::size_t i = 0; i < palette.size(); ++i) {
        const int component = std::min<int>(palette[i], max_palette_component);
        rgb[i] = static_cast<std::uint8_t>(component * 255 / max_palette_component);
    }
    return rgb;
}

SheetPoint contact_sheet_sprite_origin(int index, int width, int height) {
    const int cell_x = (index % contact_sheet_columns) * cell_width;
    const int cell_y = (index / contact_sheet_columns) * cell_height;
    return {cell_x + (cell_picture_width - width) / 2, cell_y + (cell_picture_height - height) / 2};
}

PreviewCollector::PreviewCollector() : palettes_(max_photos) {}

void PreviewCollector::add_screen(int photo_number, const Canvas& canvas, const Palette& palette) {
    const std::size_t slot = static_cast<std::size_t>(photo_number);
    const int shown = ++shown_count_[slot];
    std::string name = shown == 1 ? format("photo-%03d.png", photo_number)
                                  : format("photo-%03d-%d.png", photo_number, shown);
    std::vector<std::uint8_t> png = encode_indexed_png(canvas_width, canvas_height, canvas, palette_to_rgb8(palette));
    if (png.empty()) fail_with_error("", format("cannot encode preview '%s'", name.c_str()));
    screens_.push_back({std::move(name), std::move(png)});
    palettes_[slot] = palette;
}

std::vector<std::uint8_t> PreviewCollector::contact_sheet(const PhotoTable& photos, int count) const {
    const int columns = std::clamp(count, 1, contact_sheet_columns);
    const int rows = std::max(1, (count + contact_sheet_columns - 1) / contact_sheet_columns);
    RgbPicture sheet(columns * cell_width, rows * cell_height);
    sheet.fill(0, 0, sheet.width(), sheet.height(), border_colour);

    for (int index = 0; index < count; ++index) {
        const int cell_x = (index % contact_sheet_columns) * cell_width;
        const int cell_y = (index / contact_sheet_columns) * cell_height;
        sheet.fill(cell_x, cell_y, cell_picture_width, cell_picture_height, picture_background);
        sheet.fill(cell_x, cell_y + cell_picture_height, cell_picture_width, cell_label_height, label_background);
        draw_number(sheet, cell_x + (cell_picture_width - label_width(index)) / 2,
                    cell_y + cell_picture_height + (cell_label_height - glyph_rows * glyph_scale) / 2, index);

        const PhotoRecord* photo = photos[static_cast<std::size_t>(index)].get();
        if (photo && photo->sprite) draw_sprite(sheet, index, *photo->sprite, palettes_[static_cast<std::size_t>(index)]);
    }

    std::vector<std::uint8_t> png = encode_rgb_png(sheet.width(), sheet.height(), sheet.pixels());
    if (png.empty()) fail_with_error("", format("cannot encode preview '%s'", contact_sheet_name));
    return png;
}

void PreviewCollector::write(const std::string& directory, const PhotoTable& photos, int count) const {
    const std::vector<std::uint8_t> sheet = contact_sheet(photos, count);
    make_directories(directory);
    for (const PreviewFile& screen : screens_) write_file_atomically(join_path(directory, screen.name), screen.png);
    write_file_atomically(join_path(directory, contact_sheet_name), sheet);
}

}  // namespace corvanta::photos
