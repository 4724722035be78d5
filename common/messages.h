// Classic texts both programs print: kept byte for byte as modders know them
// from the original tools, odd spellings, spacing and missing line ends included.
// Tests assert them.
#pragma once

#include <string_view>

namespace corvanta::messages {

// The pixel data of a picture cannot be allocated while it is cut (no line end).
inline constexpr std::string_view sprite_out_of_memory = "RAN OUT OF MEMORY!!!!!!!!!!!!";

}  // namespace corvanta::messages
