// Arbitrary bytes through the programs that write sets of files: as a photo
// script run by `photos --preview`, and as the file `inspect --decompile --force`
// turns into a project, both into directories of the picture directory that the
// target works in, written again and again: a set must be written whole or refused
// with a message, and nothing else may happen.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>

#include "common/console.h"
#include "fuzz/fuzz_pictures.h"
#include "inspect/inspect.h"
#include "photos/photos.h"
#include "tests/support/test_support.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    corvanta::fuzzing::enter_picture_directory();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    corvanta::testing::write_file("fuzz.txt", bytes);
    std::string printed;
    corvanta::Console console(printed);
    const int photos = corvanta::photos::run({"fuzz.txt", "out.dat", "--preview", "previews"}, console);
    const int inspect = corvanta::inspect::run({"--decompile", "project", "--force", "fuzz.txt"}, console);
    if (photos < 0 || photos > 2 || inspect < 0 || inspect > 2) __builtin_trap();
    // No temporary file or directory outlives a run.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(".")) {
        if (entry.path().filename().string().starts_with(".tmp-")) __builtin_trap();
    }
    return 0;
}
