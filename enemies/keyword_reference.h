// The reference of the tournament script's keywords, generated from the keyword
// table the compiler dispatches on (`enemies --keywords`, docs/keywords.md).
#pragma once

#include <string>

namespace corvanta::enemies {

// Markdown: how lines are read, then one table row per keyword in dispatch order.
std::string keyword_reference();

}  // namespace corvanta::enemies
