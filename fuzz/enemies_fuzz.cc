// Arbitrary bytes as a tournament script, run through the whole tournament compiler
// in memory: every keyword, the enemy sequence, pictures (a.pcx, b.pcx, c.pcx,
// d.png, e.png) and robot names from english.dat in the scratch directory.
#include <cstddef>
#include <cstdint>
#include <string>

#include "common/console.h"
#include "common/error.h"
#include "enemies/compiler.h"
#include "fuzz/fuzz_pictures.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    corvanta::fuzzing::enter_picture_directory();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    corvanta::enemies::CompileOptions options;
    options.script_text = std::string(reinterpret_cast<const char*>(data), size);
    options.no_enemies = size > 0 && data[0] == '!';
    std::string printed;
    corvanta::Console console(printed);
    try {
        const corvanta::OutputImage image = corvanta::enemies::compile_tournament(options, console);
        if (image.size() < 1100) __builtin_trap();
    } catch (const corvanta::FatalError&) {
        // Enemy numbers out of order, ending robots out of range, broken files.
    }
    return 0;
}
