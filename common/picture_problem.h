// What a user is told about a picture that could not be used as drawn.
#pragma once

#include <string>
#include <string_view>

#include "common/pcx.h"
#include "common/picture.h"

namespace corvanta {

// One diagnostic text for a load's result, or "" when it is ok. `error_number` is
// errno as the failed open left it; `when_missing` says what the program does
// without the picture ("the ENGLISH tournament picture is left empty").
std::string picture_problem(PcxResult result, std::string_view path, int error_number,
                            std::string_view when_missing);

// The same for any picture load: a PCX's result as above, a PNG's own problem in
// its own words.
std::string picture_problem(const PictureLoad& load, std::string_view path, std::string_view when_missing);

}  // namespace corvanta
