#include "photos/keyword_reference.h"

namespace corvanta::photos {

// Placeholder until the reference is generated from the keyword table.
std::string keyword_reference() { return "photos: keyword reference not yet available\n"; }

}  // namespace corvanta::photos
