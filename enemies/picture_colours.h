// What the game will not show of the tournament pictures as they were drawn. The
// file stores the pictures' pixels and one palette section, colours 128-167 of
// the picture loaded last, for all languages; colours 0 and 255 are transparent.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/canvas.h"
#include "common/diagnostics.h"
#include "common/picture_colours.h"
#include "enemies/tournament_file.h"

namespace corvanta::enemies {

// The warnings about one tournament picture, from the `census` of its pixels and
// its `palette`: pixels in colours the file does not store, pixels in a colour 0 that
// is not black, and a picture left empty. At most one of each. `picture` names it
// for the reader ("the ENGLISH tournament picture 'title.pcx' (320 x 200)").
std::vector<std::string> tournament_picture_problems(const Palette& palette, const ColourCensus& census,
                                                     const std::string& picture);

// The tournament pictures loaded so far, for what is said at the end: a picture
// that will be shown in the colours of another, loaded later.
class TournamentColours {
public:
    // TOURNAMENT PIC in `line` loaded `name` for `language` into `canvas`, and
    // `palette` is the tournament palette after it. `read`: the picture was read
    // (else the language is left without a picture, and the palette may or may not
    // have changed). Warns about a picture read, on its own.
    void picture_line(Diagnostics& diagnostics, int line, int language, std::string_view language_name,
                      std::string_view name, bool read, const std::optional<PictureSize>& size, const Canvas& canvas,
                      const Palette& palette);

    // At the end: every picture whose colours 128-167 differ from those the file
    // stores (the palette loaded last), where it uses them.
    void report(Diagnostics& diagnostics, const Palette& stored) const;

private:
    struct Loaded {
        int line = 0;
        std::string picture;  // "the ENGLISH tournament picture 'title.pcx'"
        std::array<std::uint8_t, tournament_layout::palette_section_bytes> colours{};  // its colours 128-167
        std::optional<ColourCensus> census;
    };
    std::array<std::optional<Loaded>, language_slots> pictures_;
    // The line and picture name whose palette the file stores (line 0: none yet),
    // and that palette's colours 128-167.
    int palette_line_ = 0;
    std::string palette_name_;
    std::array<std::uint8_t, tournament_layout::palette_section_bytes> palette_colours_{};
};

}  // namespace corvanta::enemies
