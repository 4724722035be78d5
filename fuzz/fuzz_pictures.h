// Pictures for the fuzz targets that run whole scripts: a temporary directory with a
// few small PCX and PNG files that scripts can name, made the working directory.
#pragma once

namespace corvanta::fuzzing {

// Creates the directory with a.pcx (a 320 x 200 picture with a portrait in the
// photo area), b.pcx (a small picture in the top-left corner), c.pcx (a truncated
// file), d.png (a.pcx as an indexed PNG), e.png (a true-colour portrait, which
// the compilers reduce) and english.dat (robot names "ALPHA" ... for robots 0 to
// 10), then changes into it. The directory is removed when the process ends.
void enter_picture_directory();

}  // namespace corvanta::fuzzing
