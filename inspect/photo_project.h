// The photo script and pictures that rebuild a photo file: one "PHOTO NUMBER" line
// per photo, its sex, and for a photo with a sprite a picture whose photo area
// cuts to it, followed by the "X=" and "Y=" lines that move it where it was stored.
#pragma once

#include <string>

#include "inspect/decoded.h"
#include "inspect/project.h"

namespace corvanta::inspect {

inline constexpr const char* photo_script_name = "photos.txt";

Project photo_project(const DecodedPhotoFile& file, const std::string& output_name,
                      PictureFormat picture_format = PictureFormat::png);

}  // namespace corvanta::inspect
