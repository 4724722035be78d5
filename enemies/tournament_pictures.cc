/*
 * Collects the TOURNAMENT PIC of each language slot as it is loaded and, at the end of the script,
 * turns the true-colour ones into sprites. loaded records per slot the picture's kind, its editor
 * line and path, and the pixels for true-colour pictures; it also remembers the last readable
 * picture. finish reduces all held true-colour pictures together into one shared palette range,
 * cuts one sprite per slot, and warns when the reduction fails or is poor, or when indexed and
 * true-colour pictures are mixed. finish relies on loaded having been called first for every
 * picture.
 */
#include "enemies/tournament_pictures.h"

#include <memory>
#include <vector>

#include "common/colour_reduction.h"

namespace corvanta::enemies {

void TournamentPictures::loaded(int language, PictureLoad& load, int line, const std::string& path) {
    const auto slot = static_cast<std::size_t>(language);
    // Languages outside the slot range are ignored; a negative language converts to a huge size_t
    // and is ignored too.
    if (slot >= kinds_.size()) return;
    // Drops the pixels of an earlier load for this language, so an unreadable or indexed reload
    // keeps none.
    pictures_[slot] = {};
    if (!load.usable()) {
        // An unreadable picture is left out of finish and does not change the last-picture fields.
        kinds_[slot] = Kind::none;
        return;
    }
    kinds_[slot] = load.true_colour ? Kind::true_colour : Kind::indexed;
    // Only true-colour pixels are kept, moved out of load.picture.
    if (load.true_colour) pictures_[slot] = std::move(load.picture);
    lines_[slot] = line;
    paths_[slot] = path;
    // The last readable picture decides whose palette the file keeps; finish names it in its
    // warning.
    last_line_ = line;
    last_path_ = path;
    last_true_colour_ = load.true_colour;
}

void TournamentPictures::finish(Tournament& tournament, Diagnostics& diagnostics, bool dither) {
    std::vector<std::size_t> slots;
    bool indexed = false;
    // Gathers the true-colour slots for reduction and notes whether any indexed picture is
    // present, for the mixing warning.
    for (std::size_t slot = 0; slot < kinds_.size(); ++slot) {
        if (kinds_[slot] == Kind::true_colour) slots.push_back(slot);
        if (kinds_[slot] == Kind::indexed) indexed = true;
    }
    if (slots.empty()) return;

    std::vector<const TrueColourPicture*> pictures;
    std::vector<std::unique_ptr<Canvas>> canvases;
    // canvases owns the canvases and targets points into them in the same order as slots, so
    // canvases[i] belongs to slots[i].
    std::vector<Canvas*> targets;
    for (const std::size_t slot : slots) {
        pictures.push_back(&pictures_[slot]);
        canvases.push_back(std::make_unique<Canvas>());
        targets.push_back(canvases.back().get());
    }
    // A copy: reduce_colours writes the shared colours into it, and the tournament's palette takes
    // it only after success and only when the last picture was true-colour.
    Palette palette = tournament.palette;
    const ReductionSettings settings{static_cast<int>(tournament_layout::palette_first_colour),
                                     static_cast<int>(tournament_layout::palette_colours), dither};
    const ReductionResult result = reduce_colours(pictures, targets, CanvasArea{}, settings, palette);
    if (!result.ok) {
        // On failure no true-colour slot gets a sprite, and the tournament palette is left as it
        // was.
        for (const std::size_t slot : slots) {
            diagnostics.warning(lines_[slot], corvanta::quoted(paths_[slot]) + " is a true-colour picture, but " +
                                                  result.problem + "; the tournament picture is left empty");
        }
        return;
    }
    for (std::size_t i = 0; i < slots.size(); ++i) {
        const std::size_t slot = slots[i];
        tournament.pictures[slot].cut(*canvases[i], 0, 0, canvas_width, canvas_height, paths_[slot]);
        // result.quality rates the one joint reduction, so a poor rating warns once for every
        // true-colour picture.
        if (result.quality < poor_reduction_quality) {
            diagnostics.warning(lines_[slot],
                                corvanta::quoted(paths_[slot]) + " loses much in its reduction to the 40 colours the tournament "
                                                       "pictures share (libimagequant rates it " +
                                    std::to_string(result.quality) + " of 100)");
        }
    }
    if (last_true_colour_) tournament.palette = palette;
    // Warned at the last picture's line; the text names the kind opposite to the last picture's as
    // the one shown in foreign colours.
    if (indexed) {
        diagnostics.warning(last_line_, "the file stores one set of colours for all tournament pictures, here those of " +
                                            corvanta::quoted(last_path_) + " (the last picture loaded); " +
                                            (last_true_colour_ ? "the indexed" : "the true-colour") +
                                            " pictures will be shown in colours that are not their own");
    }
}

}  // namespace corvanta::enemies
