// Arbitrary bytes as a photo script, run through the whole photo compiler in
// memory. The pictures it can name (a.pcx, b.pcx, c.pcx) lie in a temporary
// directory that the target works in.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "common/error.h"
#include "common/output_image.h"
#include "common/script_reader.h"
#include "fuzz/fuzz_pictures.h"
#include "photos/display.h"
#include "photos/photo_file.h"
#include "photos/photo_script.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    corvanta::fuzzing::enter_picture_directory();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    corvanta::ScriptReader script;
    script.open_text(std::string_view(reinterpret_cast<const char*>(data), size));
    auto display = std::make_unique<corvanta::photos::Display>();
    display->set_video_mode();
    std::string printed;
    corvanta::Console console(printed);
    corvanta::Diagnostics diagnostics(console, "photos", "fuzz.txt");
    auto photo_script = std::make_unique<corvanta::photos::PhotoScript>(*display, diagnostics);
    try {
        photo_script->compile(script);
        corvanta::OutputImage image;
        corvanta::photos::write_photo_file(image, photo_script->photos(), photo_script->photo_count());
        if (image.size() < 200) __builtin_trap();
    } catch (const corvanta::FatalError&) {
        // Out-of-range photo numbers end the run with a message.
    }
    return 0;
}
