/*
 * Finds what the game will not show of tournament pictures as they were drawn.
 * tournament_picture_problems checks one picture on its own: its colour 0, pixels outside the
 * stored colour range, and a picture left empty. TournamentColours::picture_line keeps each
 * language's picture and tracks which palette the file will store. report() compares each kept
 * picture's colours in that range with the stored palette and warns where the picture's pixels use
 * colours that differ.
 */
#include "enemies/picture_colours.h"

#include <algorithm>

namespace corvanta::enemies {
namespace {

namespace layout = tournament_layout;

// The stored range, first_stored to last_stored inclusive; stored_range() writes it as
// "first-last" for the messages.
constexpr int first_stored = static_cast<int>(layout::palette_first_colour);
constexpr int last_stored = first_stored + static_cast<int>(layout::palette_colours) - 1;
std::string stored_range() { return std::to_string(first_stored) + "-" + std::to_string(last_stored); }

// Gives the singular for a count of one, so messages read "1 pixel" but "3 pixels".
std::string pixels(int count) { return count == 1 ? "1 pixel" : std::to_string(count) + " pixels"; }

// Colours 128-167 of `palette`, as the palette section stores them.
std::array<std::uint8_t, layout::palette_section_bytes> stored_colours(const Palette& palette) {
    // Copies palette_section_bytes bytes starting at the first byte of the first stored colour.
    std::array<std::uint8_t, layout::palette_section_bytes> colours{};
    const std::size_t first = layout::palette_first_colour * layout::palette_colour_bytes;
    std::copy_n(palette.begin() + static_cast<std::ptrdiff_t>(first), colours.size(), colours.begin());
    return colours;
}

}  // namespace

std::vector<std::string> tournament_picture_problems(const Palette& palette, const ColourCensus& census,
                                                     const std::string& picture) {
    std::vector<std::string> problems;
    // colour_zero_problem returns an empty string when colour 0 gives no trouble.
    const std::string zero = colour_zero_problem(palette, census.colour(0), picture);
    if (!zero.empty()) problems.push_back(zero);
    const ColourCensus::Found unstored = census.opaque_outside(first_stored, last_stored);
    if (unstored.count > 0) {
        problems.push_back(picture + " draws " + pixels(unstored.count) + " in colours outside " + stored_range() + " " +
                           first_pixel(unstored, true) + ": the file stores only colours " + stored_range() +
                           " of the palette, so the game shows " + (unstored.count == 1 ? "that pixel" : "those pixels") +
                           " in colours of its own; draw the picture in colours " + stored_range() +
                           " (0 and 255 are transparent)");
    }
    // A picture already warned about for colour 0 is not also called empty, so only one of the two
    // warnings appears.
    if (census.in_range(1, 254).count == 0 && zero.empty()) {
        problems.push_back(picture + " has no pixel in colours 1-254, so it is empty: colours 0 and 255 are "
                                     "transparent; draw the picture in colours " + stored_range());
    }
    return problems;
}

void TournamentColours::picture_line(Diagnostics& diagnostics, int line, int language, std::string_view language_name,
                                     std::string_view name, bool read, const std::optional<PictureSize>& size,
                                     const Canvas& canvas, const Palette& palette) {
    // language indexes pictures_ and must be below language_slots.
    auto& slot = pictures_[static_cast<std::size_t>(language)];
    const auto colours = stored_colours(palette);
    // The stored palette is taken over by any picture that was read, or by a line whose palette
    // changed without one. A failed line that leaves the palette as it was does not move
    // palette_line_.
    if (read || colours != palette_colours_) {
        palette_line_ = line;
        palette_name_ = quoted(name);
        palette_colours_ = colours;
    }
    // A line that read no picture leaves its language without one, so report() skips it.
    if (!read) {
        slot.reset();
        return;
    }
    Loaded loaded{line, "the " + std::string(language_name) + " tournament picture " + picture_with_size(name, size),
                  colours,
                  ColourCensus(canvas, size ? covered_area(CanvasArea{}, *size) : CanvasArea{})};
    for (const std::string& problem : tournament_picture_problems(palette, *loaded.census, loaded.picture)) {
        diagnostics.warning(line, problem);
    }
    slot = std::move(loaded);
}

// The picture from palette_line_ is skipped because its colours are the ones the file stores.
void TournamentColours::report(Diagnostics& diagnostics, const Palette& stored) const {
    const auto colours = stored_colours(stored);
    for (const auto& picture : pictures_) {
        if (!picture || picture->line == palette_line_) continue;
        // The pixels in colours that the stored palette gives otherwise.
        ColourCensus::Found changed;
        int changed_at = 0;
        // Compares one colour at a time, palette_colour_bytes at a time, and counts only pixels in
        // colours that differ from the stored palette.
        for (int colour = first_stored; colour <= last_stored; ++colour) {
            const auto at = static_cast<std::size_t>(colour - first_stored) * layout::palette_colour_bytes;
            if (std::equal(colours.begin() + at, colours.begin() + at + layout::palette_colour_bytes,
                           picture->colours.begin() + at)) {
                continue;
            }
            const ColourCensus::Found found = picture->census->colour(colour);
            if (found.count == 0) continue;
            // Pixels are ordered row by row. Example: a colour first found at (5, 2) ranks as 2 *
            // canvas_width + 5, so another colour found at (0, 1) is earlier and becomes the
            // reported pixel. The counts of both are still summed.
            const int found_at = found.y * canvas_width + found.x;
            if (changed.count == 0 || found_at < changed_at) {
                changed_at = found_at;
                changed.x = found.x;
                changed.y = found.y;
                changed.colour = found.colour;
            }
            changed.count += found.count;
        }
        // A picture that draws no pixel in a differing colour gets no warning, even if its palette
        // differs.
        if (changed.count == 0) continue;
        diagnostics.warning(picture->line,
                            picture->picture + " will be shown in the colours of " + palette_name_ + " (line " +
                                std::to_string(palette_line_) + "), the picture loaded last: the file stores one set " +
                                "of colours " + stored_range() + " for all languages, and " + pixels(changed.count) +
                                " of this picture use colours that " + palette_name_ + " gives otherwise " +
                                first_pixel(changed, true) + "; give all tournament pictures the same colours " +
                                stored_range());
    }
}

}  // namespace corvanta::enemies
