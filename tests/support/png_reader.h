// PNG files read back with libpng, for checking what the programs draw.
#pragma once

#include <cstdint>
#include <vector>

namespace corvanta::testing {

struct DecodedPng {
    bool ok = false;  // false when libpng could not read the file
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    int bit_depth = 0;
    int colour_type = 0;                // PNG_COLOR_TYPE_...
    std::vector<std::uint8_t> pixels;   // one byte per sample, row by row
    std::vector<std::uint8_t> palette;  // red, green, blue per entry (indexed files)
};

DecodedPng decode_png(const std::vector<std::uint8_t>& file);

// A preview (common/preview_drawing.h) read back: its two panels as 320 x 200
// RGB pixels each. `ok` is false unless the file is an RGB PNG of a preview's size.
struct PreviewPanels {
    bool ok = false;
    std::vector<std::uint8_t> shown;   // the left panel: what the game shows
    std::vector<std::uint8_t> source;  // the right panel: the source picture
    DecodedPng png;                    // the whole file, margins and outline included
};

PreviewPanels decode_preview(const std::vector<std::uint8_t>& file);

}  // namespace corvanta::testing
