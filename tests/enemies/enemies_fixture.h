// Runs the tournament compiler in-process on a script written into a fresh
// directory, with a language file of known robot names.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "common/bytes.h"
#include "common/console.h"
#include "common/error.h"
#include "enemies/enemies.h"
#include "enemies/language_file.h"
#include "inspect/decoded.h"
#include "tests/support/test_support.h"

namespace corvanta::enemies::testing {

using corvanta::testing::language_texts;
using corvanta::testing::robot_names;

using inspect::DecodedTournament;

// The tournament file decoded by inspect's decoder; a file that breaks its layout
// fails the test with the decoder's message and gives an empty result.
inline DecodedTournament decode_or_fail(const std::vector<std::uint8_t>& file) {
    try {
        return inspect::decode_tournament(file);
    } catch (const inspect::DecodeError& error) {
        ADD_FAILURE() << error.diagnostic("inspect");
        return {};
    }
}

// A field of an enemy's unscrambled record, read as an unsigned little-endian unit.
inline std::uint32_t image_field(const inspect::DecodedEnemy& enemy, std::size_t offset, std::size_t width) {
    return get_le(std::span<const std::uint8_t>(enemy.image).subspan(offset, width), width);
}

struct CompileResult {
    int status = -1;
    std::string output;
    bool file_written = false;
    std::vector<std::uint8_t> file;

    DecodedTournament decoded() const { return decode_or_fail(file); }
};

class EnemiesTest : public ::testing::Test {
protected:
    EnemiesTest() { corvanta::testing::write_file(language_path(), corvanta::testing::language_file()); }

    std::string language_path() const { return dir_.file("english.dat"); }
    std::string path(std::string_view name) const { return dir_.file(name); }
    std::string output_path() const { return dir_.file("out.trn"); }

    // Writes the script file and returns its path.
    std::string write_script(std::string_view script) {
        corvanta::testing::write_file(path("script.txt"), script);
        return path("script.txt");
    }

    // Runs `enemies <script> <output> [extra...]` on the given script text.
    CompileResult compile(std::string_view script, const std::vector<std::string>& extra = {}) {
        std::error_code ignored;
        std::filesystem::remove(output_path(), ignored);
        std::vector<std::string> args{write_script(script), output_path()};
        args.insert(args.end(), extra.begin(), extra.end());
        return run(args);
    }

    // Runs the program on `args`; the output file is read back from output_path().
    CompileResult run(const std::vector<std::string>& args) {
        CompileResult result;
        Console console(result.output);
        result.status = run_with_settings(args, console, RunSettings{language_path()});
        result.file_written = std::filesystem::exists(output_path());
        if (result.file_written) result.file = corvanta::testing::read_file(output_path());
        return result;
    }

    corvanta::testing::TempDir dir_;
};

}  // namespace corvanta::enemies::testing
