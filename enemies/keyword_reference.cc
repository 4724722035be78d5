#include "enemies/keyword_reference.h"

namespace corvanta::enemies {

// Placeholder until the reference is generated from the keyword table.
std::string keyword_reference() { return "enemies: keyword reference not yet available\n"; }

}  // namespace corvanta::enemies
