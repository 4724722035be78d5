/*
 * Runs the photo compiler from start to finish. It takes the script from text or from a path,
 * clears a screen that may feed a preview collector, and has PhotoScript fill the photo table from
 * the script. It then writes that table into the in-memory PhotoFile image that the caller
 * receives.
 */
#include "photos/compiler.h"

#include <cerrno>
#include <cstring>

#include "common/error.h"
#include "common/script_reader.h"
#include "photos/display.h"
#include "photos/messages.h"
#include "photos/photo_script.h"

namespace corvanta::photos {

CompiledPhotos compile_photos(const CompileOptions& options, Diagnostics& diagnostics) {
    ScriptReader script;
    if (options.script_text) {
        script.open_text(*options.script_text);
    } else if (!script.open(options.script_path)) {
        // errno is saved straight away so that building the message cannot change the reason that
        // gets reported.
        const int reason = errno;
        fail_with_error(std::string(messages::script_not_found),
                        format("cannot open script '%s': %s", options.script_path.c_str(), std::strerror(reason)));
    }

    CompiledPhotos compiled;
    // The collector belongs to the returned result, so the display's raw pointer to it stays valid
    // for as long as the display is used.
    if (options.previews) compiled.previews = std::make_unique<PreviewCollector>();
    auto display = std::make_unique<Display>(compiled.previews.get());
    display->set_video_mode();
    auto photo_script = std::make_unique<PhotoScript>(*display, diagnostics, options.base_directory, options.dither);
    photo_script->compile(script);

    compiled.photo_count = photo_script->photo_count();
    compiled.photos = std::move(photo_script->photos());
    write_photo_file(compiled.image, compiled.photos, compiled.photo_count);
    return compiled;
}

}  // namespace corvanta::photos
