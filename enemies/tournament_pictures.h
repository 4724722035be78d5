// The colours of the tournament pictures over a whole script. The file stores one
// palette section, colours 128 to 167, for the pictures of all languages:
//   - an indexed picture (PCX or indexed PNG) brings its own palette, and the
//     section is that of the last picture loaded;
//   - true-colour PNG pictures wait for the end of the script and are then
//     reduced together to one set of 40 colours at 128 to 167, chosen for all of
//     them (transparent pixels become 0); their sprites are cut then, and the
//     section is theirs when the last picture loaded was one of them.
// A script that mixes the two kinds is told that all but the last picture's kind
// will be shown in colours that are not their own.
#pragma once

#include <array>
#include <string>

#include "common/diagnostics.h"
#include "common/picture.h"
#include "enemies/tournament_file.h"

namespace corvanta::enemies {

class TournamentPictures {
public:
    // TOURNAMENT PIC at editor line `line` loaded `load` from `path` for `language`.
    // A true-colour picture's pixels are taken over.
    void loaded(int language, PictureLoad& load, int line, const std::string& path);

    // At the end of the script: reduces the true-colour pictures, cuts their
    // sprites, sets the palette section and says what was lost.
    void finish(Tournament& tournament, Diagnostics& diagnostics, bool dither);

private:
    enum class Kind : std::uint8_t { none, indexed, true_colour };
    std::array<Kind, language_slots> kinds_{};
    std::array<TrueColourPicture, language_slots> pictures_;
    std::array<int, language_slots> lines_{};
    std::array<std::string, language_slots> paths_;
    int last_line_ = 0;                // the last picture loaded that could be read
    std::string last_path_;
    bool last_true_colour_ = false;
};

}  // namespace corvanta::enemies
