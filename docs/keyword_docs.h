// docs/keywords.md: the keyword references of both programs, one section each.
#pragma once

#include <string>

#include "enemies/keyword_reference.h"
#include "photos/keyword_reference.h"

namespace corvanta {

inline std::string keyword_docs() { return enemies::keyword_reference() + "\n" + photos::keyword_reference(); }

}  // namespace corvanta
