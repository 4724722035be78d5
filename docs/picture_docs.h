// The example pictures of docs/pictures.md, drawn here so that they show exactly
// the rules the compilers apply (the photo area, the colours each file stores,
// the transparent colours). A test checks that the PNG files in docs/pictures/
// hold these pixels.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace corvanta::docs {

// An RGB picture, 3 bytes per pixel, row by row.
struct DocPicture {
    std::string name;  // file name in docs/pictures/
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgb;
};

std::vector<DocPicture> picture_docs();

}  // namespace corvanta::docs
