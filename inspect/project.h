// A decompiled project: the script, the files it names, and what it cannot say.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/canvas.h"
#include "common/picture.h"

namespace corvanta::inspect {

struct ProjectFile {
    std::string name;  // relative to the project's directory
    std::vector<std::uint8_t> bytes;
};

// A project's pictures are indexed PNG (the default) or PCX (PictureFormat,
// common/picture.h): both load back to the same canvas and palette, so either
// rebuilds the file.
// "png" or "pcx"; nothing for another name.
std::optional<PictureFormat> picture_format_from_name(std::string_view name);

// The picture `stem` + ".png" or ".pcx": the whole canvas, with a palette that
// loads back as `palette` (6-bit components).
ProjectFile project_picture(const std::string& stem, const Canvas& canvas, const Palette& palette,
                            PictureFormat format);

struct Project {
    std::string script_name;  // "tournament.txt" or "photos.txt"
    std::string script;
    std::vector<ProjectFile> files;  // pictures, the language file
    // The tournament can only come from the "NO_ENEMIES" rule (its enemy count is 0).
    bool no_enemies = false;
    // What no project can reproduce, one message each (field or byte range first);
    // the project is then the closest there is.
    std::vector<std::string> problems;
};

// The first line of a script: a comment holding the command that rebuilds the
// file from the project's directory, e.g.
// "// rebuild: enemies tournament.txt out.trn NO_ENEMIES". `output_name` is the
// rebuilt file's name, quoted for the shell where it needs it.
std::string rebuild_comment(const std::string& program, const std::string& script_name,
                            const std::string& output_name, bool no_enemies);

}  // namespace corvanta::inspect
