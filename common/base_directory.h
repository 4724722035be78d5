// Files a script names (pictures, the language file) are found relative to a base
// directory when one is given, so that a project can be compiled in-process from
// anywhere without changing the working directory.
#pragma once

#include <filesystem>
#include <string>

namespace corvanta {

// `path` as it stands when `base_directory` is empty or `path` is absolute (or
// empty), else `base_directory`/`path`.
inline std::string resolve_against(const std::string& base_directory, const std::string& path) {
    if (base_directory.empty() || path.empty() || std::filesystem::path(path).is_absolute()) return path;
    return (std::filesystem::path(base_directory) / path).string();
}

}  // namespace corvanta
