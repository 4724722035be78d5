// The reference of every tournament script keyword that --keywords prints.
#pragma once

#include <string>

namespace corvanta::enemies {

// The whole reference as printed, line ends included.
std::string keyword_reference();

}  // namespace corvanta::enemies
