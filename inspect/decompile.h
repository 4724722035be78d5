// inspect --decompile: turns a decoded file back into a project (a script, its
// pictures and what else it needs) that the compilers rebuild byte for byte.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "common/console.h"
#include "inspect/decoded.h"

namespace corvanta::inspect {

struct DecompileOptions {
    std::string directory;                     // where the project is written
    std::optional<std::string> language_file;  // robot names for "ROBOT" lines
};

// Writes the project for `file` of type `type` into options.directory; returns the
// exit status or throws FatalError.
int decompile(std::span<const std::uint8_t> file, FileType type, const DecompileOptions& options, Console& console);

}  // namespace corvanta::inspect
