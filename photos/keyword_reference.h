// The reference of the photo script's keywords, generated from the keyword table
// the compiler dispatches on (`photos --keywords`, docs/keywords.md).
#pragma once

#include <string>

namespace corvanta::photos {

// Markdown: how lines are read, then one table row per keyword in dispatch order.
std::string keyword_reference();

}  // namespace corvanta::photos
