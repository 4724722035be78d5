// enemies --preview DIR: the tournament pictures as the game shows them.
//
// Files, in the preview directory:
//   picture-LANGUAGE.png  for each language with a "TOURNAMENT PIC" line
//                         (picture-english.png, ...): a preview
//                         (common/preview_drawing.h) of the sprite the file
//                         stores for it, where it was cut, in the colours the
//                         file stores (128 to 167 of its palette section; any
//                         other colour hatched), beside the last picture the
//                         language loaded, in its own colours
//   pictures.png          a contact sheet (RGB) of every language's sprite in the
//                         stored colours, one labelled cell per language
//
// Everything is built in memory; the caller stages the files after the compile
// and gives them their names only after the TournamentFile.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "common/file_set.h"
#include "common/picture.h"
#include "common/preview_drawing.h"
#include "enemies/tournament_file.h"

namespace corvanta::enemies {

class TournamentPreviews {
public:
    // A "TOURNAMENT PIC" line for `language` loaded `load` (before its pixels are
    // taken over): the canvas and palette as the load left them.
    void picture_loaded(int language, const PictureLoad& load, const Canvas& canvas, const Palette& palette);

    // Draws the previews and the contact sheet of the finished tournament.
    void finish(const Tournament& tournament);

    // Writes the files into `set` to their temporary places (common/file_set.h).
    void stage(FileSet& set) const;

    struct File {
        std::string name;
        std::vector<std::uint8_t> png;
    };
    const std::vector<File>& files() const { return files_; }

private:
    std::array<std::unique_ptr<SourcePicture>, language_slots> sources_;
    std::vector<File> files_;
};

}  // namespace corvanta::enemies
