/*
 * Draws each stored picture of a tournament or photo file as its own indexed PNG, and all of them
 * on one contact sheet. draw decodes a sprite's stream into its box plus one column and row, drops
 * those two when empty, and cuts oversized boxes with a warning. encode and contact_sheet turn
 * drawings into PNG bytes and end the run with an error when encoding fails; write_pictures writes
 * the collected files as one set.
 */
#include "inspect/pictures.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <optional>

#include "common/contact_sheet.h"
#include "common/error.h"
#include "common/file_set.h"
#include "common/png_encode.h"
#include "common/sprite.h"
#include "enemies/tournament_file.h"

namespace corvanta::inspect {

namespace layout = enemies::tournament_layout;

namespace {

constexpr std::uint8_t grey = 128;
constexpr std::size_t colour_bytes = 3;
constexpr int tournament_sheet_columns = 5;  // pictures up to screen size: two rows of five

using RgbPalette = std::array<std::uint8_t, palette_bytes>;

// 256 grey colours with `stored` (6-bit components) from colour `first` on.
RgbPalette picture_palette(std::span<const std::uint8_t> stored, std::size_t first) {
    RgbPalette rgb;
    rgb.fill(grey);
    // Stored 6-bit components go from colour `first` on, converted to 8 bits; with first 128 the
    // first component lands at byte 384, and the loop stops at the palette's end.
    for (std::size_t i = 0; i < stored.size() && first * colour_bytes + i < rgb.size(); ++i) {
        rgb[first * colour_bytes + i] = component_to_rgb8(stored[i]);
    }
    return rgb;
}

struct Drawing {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels;
};

bool column_empty(const Drawing& d, int x) {
    for (int y = 0; y < d.height; ++y) {
        if (d.pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(d.width) + static_cast<std::size_t>(x)]) {
            return false;
        }
    }
    return true;
}

// The sprite drawn from its stream, or nothing for a sprite without a box.
std::optional<Drawing> draw(const StoredSprite& sprite, const std::string& what, std::vector<std::string>& warnings) {
    // A box of zero or negative size, or an empty stream, gives no picture, no file and no sheet
    // cell.
    if (sprite.width <= 0 || sprite.height <= 0 || sprite.data.empty()) return std::nullopt;
    if (sprite.width + 1 > max_picture_width || sprite.height + 1 > max_picture_height) {
        warnings.push_back(format("inspect: warning: %s has a box of %d x %d; it is drawn cut to %d x %d", what.c_str(),
                                  sprite.width, sprite.height, max_picture_width, max_picture_height));
    }
    Drawing d;
    // The stream is decoded one pixel wider and taller than the box, clamped to the maximum
    // picture size.
    d.width = std::min(sprite.width + 1, max_picture_width);
    d.height = std::min(sprite.height + 1, max_picture_height);
    d.pixels = decode_sprite_stream(sprite.data, d.width, d.height);
    // Keep the extra row and column only where the stream drew into them.
    const auto row_start = d.pixels.begin() + static_cast<std::ptrdiff_t>(d.height - 1) * d.width;
    const bool last_row_empty = std::all_of(row_start, d.pixels.end(), [](std::uint8_t v) { return v == 0; });
    const bool last_column_empty = column_empty(d, d.width - 1);
    // The extra column and row go only when empty, never below 1 pixel: a 10 x 5 box decodes to 11
    // x 6 and becomes 10 x 5 when the stream drew nothing there, or 11 x 5 when it drew only in
    // the extra column.
    const int width = last_column_empty && d.width > 1 ? d.width - 1 : d.width;
    const int height = last_row_empty && d.height > 1 ? d.height - 1 : d.height;
    if (width != d.width || height != d.height) {
        // Each kept row is copied out of the wider decoded buffer, cut to the new width.
        std::vector<std::uint8_t> cut(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
        for (int y = 0; y < height; ++y) {
            std::copy_n(d.pixels.begin() + static_cast<std::ptrdiff_t>(y) * d.width, width,
                        cut.begin() + static_cast<std::ptrdiff_t>(y) * width);
        }
        d = {width, height, std::move(cut)};
    }
    return d;
}

struct SheetEntry {
    int index;
    // Points into the decoded file, which must outlive the sheet built from these entries.
    const StoredSprite* sprite;
    RgbPalette palette;
};

std::vector<std::uint8_t> encode(const Drawing& d, const RgbPalette& palette, const std::string& name) {
    std::vector<std::uint8_t> png = encode_indexed_png(d.width, d.height, d.pixels, palette);
    if (png.empty()) fail_with_error("", format("cannot encode '%s'", name.c_str()));
    return png;
}

PictureFile contact_sheet(const std::string& name, int cells, int columns, const std::vector<SheetEntry>& entries) {
    // Every cell is as large as the largest box plus one, clamped as in draw; with no entries the
    // cells are 1 x 1.
    int width = 1, height = 1;
    for (const SheetEntry& e : entries) {
        width = std::max(width, std::min(e.sprite->width + 1, max_picture_width));
        height = std::max(height, std::min(e.sprite->height + 1, max_picture_height));
    }
    ContactSheet sheet(cells, width, height, columns);
    // Each entry draws into cell `index`, so the others keep their places when a picture is
    // skipped.
    for (const SheetEntry& e : entries) sheet.draw_stream(e.index, e.sprite->data, e.sprite->width, e.sprite->height, e.palette);
    std::vector<std::uint8_t> png = sheet.png();
    if (png.empty()) fail_with_error("", format("cannot encode '%s'", name.c_str()));
    return {name, std::move(png)};
}

}  // namespace

DrawnPictures draw_pictures(const DecodedTournament& file) {
    DrawnPictures drawn;
    // All languages share one palette, built from the file's stored colours.
    const RgbPalette palette = picture_palette(file.palette, layout::palette_first_colour);
    std::vector<SheetEntry> entries;
    for (int language = 0; language < tournament_languages; ++language) {
        const StoredSprite& picture = file.pictures[static_cast<std::size_t>(language)];
        const auto d = draw(picture, format("the picture of language %d", language), drawn.warnings);
        if (!d) continue;
        const std::string name = format("picture-%d.png", language);
        drawn.files.push_back({name, encode(*d, palette, name)});
        entries.push_back({language, &picture, palette});
    }
    drawn.files.push_back(contact_sheet("pictures.png", tournament_languages, tournament_sheet_columns, entries));
    return drawn;
}

DrawnPictures draw_pictures(const DecodedPhotoFile& file) {
    DrawnPictures drawn;
    std::vector<SheetEntry> entries;
    for (std::size_t n = 0; n < file.photos.size(); ++n) {
        const DecodedPhoto& photo = file.photos[n];
        if (!photo.sprite) continue;
        const auto d = draw(*photo.sprite, format("photo %zu", n), drawn.warnings);
        if (!d) continue;
        // Each photo uses its own stored colours, from index 0.
        const RgbPalette palette = picture_palette(photo.palette, 0);
        const std::string name = format("photo-%03zu.png", n);
        drawn.files.push_back({name, encode(*d, palette, name)});
        entries.push_back({static_cast<int>(n), &*photo.sprite, palette});
    }
    // The sheet has file.count cells, indexed by photo number.
    drawn.files.push_back(contact_sheet("photos.png", file.count, sheet_columns, entries));
    return drawn;
}

void write_pictures(const std::string& directory, const std::vector<PictureFile>& files) {
    std::vector<FileSet::File> set_files;
    // The set holds pointers to the PNG bytes in `files`, which must stay alive until commit.
    for (const PictureFile& file : files) set_files.push_back({file.name, &file.png});
    FileSet set(directory);
    // Everything is staged first, replacing files already there, and then committed together.
    set.stage(set_files, FileSet::Existing::replace);
    set.commit();
}

}  // namespace corvanta::inspect
