// Arbitrary bytes as a photo script, run through the whole photo compiler in
// memory. The pictures it can name (a.pcx, b.pcx, c.pcx, d.png, e.png) lie in a
// temporary directory that the target works in.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "common/console.h"
#include "common/diagnostics.h"
#include "common/error.h"
#include "fuzz/fuzz_pictures.h"
#include "photos/compiler.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    corvanta::fuzzing::enter_picture_directory();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    corvanta::photos::CompileOptions options;
    options.script_path = "fuzz.txt";
    options.script_text = std::string(reinterpret_cast<const char*>(data), size);
    std::string printed;
    corvanta::Console console(printed);
    corvanta::Diagnostics diagnostics(console, "photos", options.script_path);
    try {
        const corvanta::photos::CompiledPhotos compiled = corvanta::photos::compile_photos(options, diagnostics);
        if (compiled.image.size() < 200) __builtin_trap();
    } catch (const corvanta::FatalError&) {
        // Out-of-range photo numbers end the run with a message.
    }
    return 0;
}
