// True-colour pictures reduced to the few palette colours an output stores, with
// libimagequant.
//
// The pictures given are reduced together, to one set of colours chosen for all
// of them. A pixel whose alpha is below 128 is transparent and becomes 0; every
// other pixel becomes one of `colours` colours numbered from `first_colour` on,
// whose 6-bit values (libimagequant's choice, with the two low bits of each
// 8-bit component known to be dropped) go into the palette. Dithering is
// Floyd-Steinberg at full strength, or none.
//
// The result is the same bytes on every run and machine: libimagequant runs on
// one thread here (its parallel loops add in an order that depends on the
// number of threads). The library is loaded when it is first needed.
#pragma once

#include <span>
#include <string>

#include "common/canvas.h"
#include "common/pcx.h"
#include "common/picture.h"

namespace corvanta {

struct ReductionSettings {
    int first_colour = 1;
    int colours = 47;
    bool dither = true;
};

// libimagequant's quality figure (0 to 100, higher is closer to the source)
// below which a reduction is said to lose much: a smooth portrait in 47 colours
// rates about 30 to 50, noise and many small areas of distinct colours under 20.
inline constexpr int poor_reduction_quality = 20;

struct ReductionResult {
    bool ok = false;      // false: libimagequant could not be loaded; canvases and palette untouched
    std::string problem;  // then: why, in a few words
    int quality = 100;    // libimagequant's figure for the remapped pictures
};

// Reduces pictures[i] into canvases[i] (pictures stand at (0, 0)): only `area`
// of each canvas is written, the rest is left as it is. Sets palette colours
// first_colour .. first_colour + colours - 1 (those not used to 0). Throws
// std::bad_alloc when memory runs out.
ReductionResult reduce_colours(std::span<const TrueColourPicture* const> pictures, std::span<Canvas* const> canvases,
                               const CanvasArea& area, const ReductionSettings& settings, Palette& palette);

}  // namespace corvanta
