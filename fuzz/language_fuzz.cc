// Arbitrary bytes as a language file: look up the robot names, as "ROBOT" does,
// and a few texts again through the cache.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "common/error.h"
#include "common/script_reader.h"
#include "enemies/language_file.h"
#include "fuzz/fuzz_pictures.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    corvanta::fuzzing::enter_picture_directory();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::FILE* file = std::fopen("fuzz.dat", "wb");
    if (!file) return 0;
    std::fwrite(data, 1, size, file);
    std::fclose(file);
    corvanta::enemies::LanguageFile language("fuzz.dat");
    try {
        for (int round = 0; round < 2; ++round) {
            for (int n = 32; n <= 42; ++n) {
                std::string& name = language.text(n);
                corvanta::to_upper_in_place(name);
            }
        }
        for (int n = 1; n <= 50; n += 7) language.text(n);
    } catch (const corvanta::FatalError&) {
        // A file that breaks the layout is reported.
    }
    return 0;
}
