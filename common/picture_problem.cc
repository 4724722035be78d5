/*
 * Turns a picture load's result into one sentence for the reader, or an empty string when there is
 * nothing to say. The first overload maps each PcxResult to its message. The second sends a load
 * whose format is pcx to the first, with its saved errno, and builds PNG messages itself from the
 * load's size and libpng text.
 */
#include "common/picture_problem.h"

#include <cstring>
#include <system_error>

#include "common/diagnostics.h"
#include "common/platform.h"

namespace corvanta {

std::string picture_problem(PcxResult result, std::string_view path, int error_number,
                            std::string_view when_missing) {
    const std::string name = quoted(path);
    switch (result) {
        case PcxResult::ok:
            return {};
        // Only a picture that cannot be opened carries `when_missing`, because every other PCX
        // result still leaves a decoded picture on the canvas.
        case PcxResult::cannot_open: {
            std::string text = "cannot open picture " + name + ": " + std::strerror(error_number) + "; " +
                               std::string(when_missing);
            const std::string directory = platform::current_directory();
            // The directory hint is added only for a relative path, and only when the current
            // directory is known. An absolute path such as "/art/face.pcx" gets no hint.
            if (!platform::is_absolute(path) && !directory.empty()) {
                text += " (picture paths are relative to the current directory, " + directory + ")";
            }
            return text;
        }
        case PcxResult::not_pcx:
            return name + " is no PCX picture; its bytes were decoded as one all the same";
        case PcxResult::unsupported:
            return name + " is not a 256-colour PCX picture (8 bits in one plane, run-length encoded); "
                          "it was decoded as one all the same and will look wrong";
        case PcxResult::no_size:
            return name + " gives no picture size in its header (a width or height of 0 or less); "
                          "the picture is empty";
        case PcxResult::truncated:
            return name + " ends before the picture is complete; the rest of the picture is not what was drawn";
        case PcxResult::no_palette:
            return name + " has no 256-colour palette at its end; its colours will be wrong";
        case PcxResult::too_large:
            return name + " is larger than the 320 x 200 screen; only its top-left 320 x 200 pixels are used";
    }
    // A value outside the enumeration falls through to an empty message.
    return {};
}

std::string picture_problem(const PictureLoad& load, std::string_view path, std::string_view when_missing) {
    if (load.format == PictureFormat::pcx) return picture_problem(load.pcx, path, load.error_number, when_missing);
    const std::string name = quoted(path);
    // Every PNG problem ends with `when_missing`, since a PNG with any problem leaves the canvas
    // clear, as if it could not be opened.
    const std::string then = "; " + std::string(when_missing);
    switch (load.png) {
        case PngResult::ok:
            return {};
        case PngResult::too_large:
            return name + " is a PNG picture of " + std::to_string(load.width) + " x " + std::to_string(load.height) +
                   ", larger than the 320 x 200 screen, and is not read" + then;
        case PngResult::truncated:
            return name + " ends before its PNG picture is complete" + then;
        case PngResult::damaged:
            return name + " is a damaged PNG picture (libpng: " + load.detail + ")" + then;
        case PngResult::out_of_memory:
            return "no memory to read the PNG picture " + name + then;
    }
    return {};
}

}  // namespace corvanta
