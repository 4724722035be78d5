/*
 * Builds the preview images in memory. picture_loaded keeps, for each language, a copy of the
 * picture a TOURNAMENT PIC line loaded, replacing any earlier one. finish then draws each such
 * language's stored sprite on a fresh canvas, pairs it with that source in one preview, and adds
 * each drawn sprite to a contact sheet. stage hands the results to a FileSet, so the order of
 * calls is picture_loaded, then finish, then stage or files.
 */
#include "enemies/preview.h"

#include <cctype>

#include "common/contact_sheet.h"
#include "common/error.h"
#include "enemies/keywords.h"

namespace corvanta::enemies {

namespace {

constexpr const char* contact_sheet_name = "pictures.png";
constexpr int languages = static_cast<int>(language_words.size());

// The colours the file stores for the tournament pictures: its palette section.
StoredColours stored_colours(const Tournament& tournament) {
    // The range is 128 to 167 (128 + 40 - 1), the palette section the file stores. Any other
    // colour the sprite uses has no stored value.
    return {static_cast<int>(tournament_layout::palette_first_colour),
            static_cast<int>(tournament_layout::palette_first_colour + tournament_layout::palette_colours - 1),
            tournament.palette};
}

std::string lower_case(std::string_view word) {
    std::string lower(word);
    // The cast to unsigned char keeps std::tolower defined for bytes above 127. For example,
    // "ENGLISH" becomes "english".
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return lower;
}

std::vector<std::uint8_t> checked(std::vector<std::uint8_t> png, const std::string& name) {
    // An empty PNG counts as a failed encoding and is reported under the file's name.
    if (png.empty()) fail_with_error("", format("cannot encode preview '%s'", name.c_str()));
    return png;
}

}  // namespace

void TournamentPreviews::picture_loaded(int language, const PictureLoad& load, const Canvas& canvas,
                                        const Palette& palette) {
    // Languages outside the known words are ignored, so no source is kept for them.
    if (language < 0 || language >= languages) return;
    // A true-colour load keeps its own picture. Otherwise the canvas is read through the palette
    // as both stand now, which is why this runs before the pixels are taken over.
    sources_[static_cast<std::size_t>(language)] = std::make_unique<SourcePicture>(
        load.true_colour ? source_picture(load.picture) : source_picture(canvas, palette));
}

void TournamentPreviews::finish(const Tournament& tournament) {
    // Clearing first means a repeated finish replaces the files instead of adding duplicates.
    files_.clear();
    const StoredColours stored = stored_colours(tournament);
    ContactSheet sheet(languages, canvas_width + 1, canvas_height + 1, languages);
    for (int language = 0; language < languages; ++language) {
        const auto slot = static_cast<std::size_t>(language);
        // A language without a picture line gets no preview file and no contact-sheet cell.
        if (!sources_[slot]) continue;
        const Sprite& sprite = tournament.pictures[slot];
        const auto screen = std::make_unique<Canvas>();
        // Without sprite data the screen stays blank, and the preview shows an empty canvas beside
        // the source.
        if (sprite.has_data()) {
            draw_sprite(sprite.data(), sprite.x, sprite.y, sprite.width, sprite.height, *screen);
            sheet.draw_stream(language, sprite.data(), sprite.width, sprite.height, stored);
        }
        const std::string name = "picture-" + lower_case(language_words[slot]) + ".png";
        files_.push_back({name, checked(preview_png(*screen, stored, *sources_[slot], CanvasArea{}), name)});
    }
    // The contact sheet is written even when no language loaded a picture.
    files_.push_back({contact_sheet_name, checked(sheet.png(), contact_sheet_name)});
}

void TournamentPreviews::stage(FileSet& set) const {
    std::vector<FileSet::File> files;
    // Each entry points at the PNG bytes held in files_ rather than copying them.
    for (const File& file : files_) files.push_back({file.name, &file.png});
    set.stage(files, FileSet::Existing::replace);
}

}  // namespace corvanta::enemies
