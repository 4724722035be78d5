// Picture previews: every screen a FILENAME line shows, as the game shows it, and
// a contact sheet of every photo's final sprite.
//
// Files, in the preview directory:
//   photo-NNN.png     photo NNN (three digits) as a preview (common/preview_drawing.h):
//                     the sprite the record stores (its whole stream) where it was
//                     cut from the 320 x 200 screen, in the colours the record
//                     stores (0 to 47 of the palette; any other colour hatched),
//                     beside the picture the line named, in its own colours, with
//                     the photo area outlined
//   photo-NNN-2.png   the second picture shown for the same photo number in one
//                     run, then photo-NNN-3.png, ...
//   photos.png        the contact sheet (RGB): one labelled cell per photo
//                     0 .. count - 1, each sprite in its record's colours
//
// Everything is built in memory during the run; nothing reaches the disk until
// write() is called at the end of a successful run.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "common/canvas.h"
#include "common/contact_sheet.h"
#include "common/file_set.h"
#include "common/preview_drawing.h"
#include "common/sprite.h"
#include "photos/photo_file.h"

namespace corvanta::photos {

struct PreviewFile {
    std::string name;
    std::vector<std::uint8_t> png;
};

// Contact sheet layout (common/contact_sheet.h): cells of cell_width x
// cell_height in up to contact_sheet_columns columns, labelled with the photo
// number.
inline constexpr int contact_sheet_columns = sheet_columns;
inline constexpr int cell_width = 150;
inline constexpr int cell_height = 100;
inline constexpr int cell_border = sheet_cell_border;
inline constexpr int cell_label_height = sheet_label_height;
inline constexpr int cell_picture_width = cell_width - cell_border;
inline constexpr int cell_picture_height = cell_height - cell_border - cell_label_height;

// Where the top-left pixel of a sprite of width x height pixels is drawn for photo
// `index` on the contact sheet: centred in the cell's picture area.
SheetPoint contact_sheet_sprite_origin(int index, int width, int height);

class PreviewCollector {
public:
    PreviewCollector();

    // The colours a photo record stores: 0 to 47 of its palette.
    static StoredColours stored_colours(const Palette& palette) { return {0, 47, palette}; }

    // Takes photo `photo_number` (0-199) as its record stores it, `sprite` just
    // cut (its position that of the cut) and colours 0 to 47 of `palette`, and
    // the picture it was made from: encodes them as the next photo-NNN PNG and
    // remembers the colours for the contact sheet.
    void add_photo(int photo_number, const Sprite& sprite, const Palette& palette, const SourcePicture& source);

    const std::vector<PreviewFile>& screens() const { return screens_; }

    // The contact sheet of photos 0 .. count - 1: each photo's sprite (its whole
    // stream), labelled with
    // its number, in the colours its record stores; photos without a sprite get an
    // empty cell.
    std::vector<std::uint8_t> contact_sheet(const PhotoTable& photos, int count) const;

    // Writes every screen and the contact sheet "photos.png" into `set` to their
    // temporary places; the caller commits the set after the PhotoFile. Throws
    // FatalError naming the file and the reason when that fails.
    void stage(FileSet& set, const PhotoTable& photos, int count);

private:
    std::vector<PreviewFile> screens_;
    std::vector<std::uint8_t> sheet_;
    std::array<int, max_photos> shown_count_{};  // screens shown so far, per photo number
    std::vector<Palette> palettes_;              // last palette shown, per photo number
};

}  // namespace corvanta::photos
