// The photo compiler's run: the screen, the script and the PhotoFile image, for
// the program, the decompiler's rebuild, the benchmarks and the fuzz target.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "common/diagnostics.h"
#include "common/output_image.h"
#include "photos/photo_file.h"
#include "photos/preview.h"

namespace corvanta::photos {

struct CompileOptions {
    std::string script_path;
    // The script itself, read in place of script_path when set (fuzzing, rebuilds).
    std::optional<std::string> script_text;
    // Relative picture paths are taken from this directory (empty: the working
    // directory).
    std::string base_directory;
    // Collect every screen shown for previews.
    bool previews = false;
    // Floyd-Steinberg dithering when true-colour pictures are reduced.
    bool dither = true;
};

struct CompiledPhotos {
    OutputImage image;  // the whole PhotoFile
    // The records the file was written from, and how many it holds: the contact
    // sheet draws them.
    PhotoTable photos;
    int photo_count = 0;
    // The screens shown, when the options asked for previews; null otherwise.
    std::unique_ptr<PreviewCollector> previews;
};

// Reads the script, draws and cuts every picture it names and builds the whole
// PhotoFile in memory. Throws FatalError for a script that cannot be opened and
// for every fatal condition.
CompiledPhotos compile_photos(const CompileOptions& options, Diagnostics& diagnostics);

}  // namespace corvanta::photos
