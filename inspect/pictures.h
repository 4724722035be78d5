// inspect --png DIR FILE: every picture stored in a file, drawn from its encoded
// stream as an 8-bit indexed PNG in the colours the file stores for it, and a
// contact sheet of all of them.
//
//   TournamentFile  picture-L.png for each language L with a picture; the palette
//                   holds the stored 40 colours at indices 128 to 167, grey
//                   elsewhere. Contact sheet: pictures.png, one cell per language.
//   PhotoFile       photo-NNN.png for each photo with a sprite; the palette holds
//                   its 48 colours at indices 0 to 47, grey elsewhere. Contact
//                   sheet: photos.png, one cell per photo.
//
// A picture is its box (width x height), and also the column right of it and the
// row below it when its stream draws there. Pixel 0 is the background.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "inspect/decoded.h"

namespace corvanta::inspect {

struct PictureFile {
    std::string name;
    std::vector<std::uint8_t> png;
};

struct DrawnPictures {
    std::vector<PictureFile> files;     // the pictures, then the contact sheet
    std::vector<std::string> warnings;  // one line each, without line end
};

// Pictures are drawn at most 321 x 201 pixels (the screen and the extra column and
// row a stream may carry); a larger box is cut, with a warning.
inline constexpr int max_picture_width = 321;
inline constexpr int max_picture_height = 201;

DrawnPictures draw_pictures(const DecodedTournament& file);
DrawnPictures draw_pictures(const DecodedPhotoFile& file);

// Writes every file into `directory` as one set (common/file_set.h), creating it
// with its parents when missing. Throws FatalError ("inspect: error: ...") when
// that fails; nothing is written then.
void write_pictures(const std::string& directory, const std::vector<PictureFile>& files);

}  // namespace corvanta::inspect
