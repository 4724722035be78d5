// Files a script names (pictures, the language file) are found relative to a base
// directory when one is given, so that a project can be compiled in-process from
// anywhere without changing the working directory.
#pragma once

#include <string>

#include "common/output_file.h"
#include "common/platform.h"

namespace corvanta {

// `path` as it stands when `base_directory` is empty or `path` is absolute (or
// empty), else `base_directory`/`path`.
inline std::string resolve_against(const std::string& base_directory, const std::string& path) {
    if (base_directory.empty() || path.empty() || platform::is_absolute(path)) return path;
    return join_path(base_directory, path);
}

}  // namespace corvanta
