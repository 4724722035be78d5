/*
 * Builds the preview images in memory. During compiling, add_photo encodes one PNG per picture
 * shown, drawn on a fresh screen beside its source picture, and records the palette last used for
 * that photo number. At the end, stage builds the contact sheet from the final records and those
 * palettes, and hands every image to a FileSet. The FileSet entries point at PNGs this object
 * owns, so they must outlive the set's commit.
 */
#include "photos/preview.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "common/contact_sheet.h"
#include "common/error.h"
#include "common/file_set.h"
#include "common/png_encode.h"
#include "common/sprite.h"
#include "photos/photo_script.h"

namespace corvanta::photos {

namespace {
constexpr const char* contact_sheet_name = "photos.png";
}  // namespace

SheetPoint contact_sheet_sprite_origin(int index, int width, int height) {
    return sheet_picture_origin(index, width, height, cell_picture_width, cell_picture_height, contact_sheet_columns);
}

PreviewCollector::PreviewCollector() : palettes_(max_photos) {}

void PreviewCollector::add_photo(int photo_number, const Sprite& sprite, const Palette& palette,
                                 const SourcePicture& source) {
    const std::size_t slot = static_cast<std::size_t>(photo_number);
    // Counts start at 0, so the first picture for photo 7 gives photo-007.png and the third gives
    // photo-007-3.png. The slot must lie in 0 to max_photos - 1.
    const int shown = ++shown_count_[slot];
    std::string name = shown == 1 ? format("photo-%03d.png", photo_number)
                                  : format("photo-%03d-%d.png", photo_number, shown);
    // A new blank canvas for each photo, so no earlier sprite shows on this screen.
    const auto screen = std::make_unique<Canvas>();
    // A sprite without data still yields a preview: an empty screen beside the source.
    if (sprite.has_data()) draw_sprite(sprite.data(), sprite.x, sprite.y, sprite.width, sprite.height, *screen);
    std::vector<std::uint8_t> png = preview_png(*screen, stored_colours(palette), source, photo_area);
    // An empty vector means encoding failed. The empty classic text leaves standard output alone
    // and the reason goes to standard error.
    if (png.empty()) fail_with_error("", format("cannot encode preview '%s'", name.c_str()));
    screens_.push_back({std::move(name), std::move(png)});
    // Later pictures for the same number overwrite this, so the contact sheet uses the palette of
    // the last one, which matches the record's final sprite.
    palettes_[slot] = palette;
}

std::vector<std::uint8_t> PreviewCollector::contact_sheet(const PhotoTable& photos, int count) const {
    ContactSheet sheet(count, cell_picture_width, cell_picture_height, contact_sheet_columns);
    // Numbers with no record or no sprite data are skipped and their cells stay empty.
    for (int index = 0; index < count; ++index) {
        const PhotoRecord* photo = photos[static_cast<std::size_t>(index)].get();
        if (!photo || !photo->sprite || !photo->sprite->has_data()) continue;
        const Sprite& sprite = *photo->sprite;
        sheet.draw_stream(index, sprite.data(), sprite.width, sprite.height,
                          stored_colours(palettes_[static_cast<std::size_t>(index)]));
    }
    std::vector<std::uint8_t> png = sheet.png();
    if (png.empty()) fail_with_error("", format("cannot encode preview '%s'", contact_sheet_name));
    return png;
}

void PreviewCollector::stage(FileSet& set, const PhotoTable& photos, int count) {
    // The sheet is held in a member because the file entries below refer to it by pointer, like
    // the entries for each screen's PNG.
    sheet_ = contact_sheet(photos, count);
    std::vector<FileSet::File> files;
    for (const PreviewFile& screen : screens_) files.push_back({screen.name, &screen.png});
    files.push_back({contact_sheet_name, &sheet_});
    // Files of the same names already in the directory are replaced.
    set.stage(files, FileSet::Existing::replace);
}

}  // namespace corvanta::photos
