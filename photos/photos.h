#pragma once

#include <string>
#include <vector>

#include "common/console.h"

namespace corvanta::photos {

// The whole program: arguments without the program name; returns the exit status
// or throws FatalError.
int run(const std::vector<std::string>& args, Console& console);

}  // namespace corvanta::photos
