// Runs the decompiler in-process and compiles projects the way the rebuild line
// in their scripts says.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "common/cli.h"
#include "common/console.h"
#include "common/error.h"
#include "inspect/decompile.h"
#include "inspect/photo_project.h"
#include "inspect/tournament_project.h"
#include "tests/support/test_support.h"

namespace corvanta::inspect::testing {

using Bytes = std::vector<std::uint8_t>;

// Runs the decompiler as `inspect --decompile` does; a fatal error comes out as
// the program prints it.
inline ProgramResult run_decompile(const Bytes& file, FileType type, const std::string& directory,
                                  const std::optional<std::string>& language_file = std::nullopt,
                                  PictureFormat picture_format = PictureFormat::png) {
    return corvanta::testing::run_as_program("inspect", [&](Console& console) {
        return decompile(file, type, {directory, language_file, "rebuilt.bin", false, picture_format}, console);
    });
}

// Both formats a project's pictures may take, with the extension their files get.
struct PictureFormatCase {
    PictureFormat format;
    const char* extension;
};
inline constexpr PictureFormatCase picture_formats[] = {{PictureFormat::png, ".png"}, {PictureFormat::pcx, ".pcx"}};

// Compiles `script` with pictures and english.dat taken from `directory`; a
// script whose first line asks for the "NO_ENEMIES" rule gets it.
inline Bytes compile_in(FileType type, const std::string& directory, const std::string& script) {
    const bool no_enemies = script.substr(0, script.find('\n')).ends_with(" NO_ENEMIES");
    return rebuild_project(type, directory, script, no_enemies);
}

// Compiles the decompiled project in `directory` as its rebuild line says.
inline Bytes compile_project(FileType type, const std::string& directory) {
    const std::string name = type == FileType::tournament ? tournament_script_name : photo_script_name;
    return compile_in(type, directory, corvanta::testing::read_text_file(directory + "/" + name));
}

}  // namespace corvanta::inspect::testing
