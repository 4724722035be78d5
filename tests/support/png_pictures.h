// PNG pictures for tests, benchmarks and the examples: PCX pictures converted to
// indexed PNG with the project's own writer, and a generated true-colour
// portrait.
#pragma once

#include <cstdint>
#include <vector>

namespace corvanta::testing {

// The indexed PNG that a PCX file is, pixel for pixel and colour for colour: the
// picture as the PCX loader reads it (its size from the header, at most
// 320 x 200) with the 6-bit palette written as 8-bit components (times 4), so
// that reading it back divides them to the same values.
std::vector<std::uint8_t> pcx_as_png(const std::vector<std::uint8_t>& pcx_file);

// A 320 x 200 RGBA portrait made from integer arithmetic alone (the same bytes
// everywhere): a head and shoulders over a gradient in the photo area (columns
// 0-139 of rows 120-199), transparent everywhere else. `shade` varies the
// colours (0, 1, 2, ...).
std::vector<std::uint8_t> gradient_portrait_rgba(int shade = 0);
std::vector<std::uint8_t> gradient_portrait_png(int shade = 0);

// A true-colour PNG of any of libpng's simplified formats (PNG_FORMAT_...).
std::vector<std::uint8_t> encode_true_colour_png(int width, int height, unsigned format, const void* pixels);

}  // namespace corvanta::testing
