// The reference of every photo script keyword that --keywords prints.
#pragma once

#include <string>

namespace corvanta::photos {

// The whole reference as printed, line ends included.
std::string keyword_reference();

}  // namespace corvanta::photos
