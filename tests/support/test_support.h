// Helpers shared by the test binaries.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace corvanta::testing {

// A fresh directory under the system's temporary directory, removed with its
// contents when the object goes away.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& path() const { return path_; }
    // path() / name, as a string.
    std::string file(std::string_view name) const;

private:
    std::filesystem::path path_;
};

std::vector<std::uint8_t> read_file(const std::filesystem::path& path);
std::string read_text_file(const std::filesystem::path& path);
void write_file(const std::filesystem::path& path, std::string_view contents);
void write_file(const std::filesystem::path& path, const std::vector<std::uint8_t>& contents);

// Path of a file below tests/data.
std::string test_data(std::string_view relative);

// Runs a command line through the shell with the working directory `cwd`;
// returns the exit status (128 + the signal's number when a signal ended it) and
// standard output, and standard error when it is captured; otherwise standard
// error goes where the test's own goes.
struct CommandResult {
    int status = -1;
    std::string output;
    std::string errors;
};
enum class StandardError { passed_through, captured };
CommandResult run_command(const std::string& command, const std::filesystem::path& cwd,
                          StandardError errors = StandardError::passed_through);

// Runs a program directly (no shell) with the working directory `cwd` and its
// address space limited to `address_space_bytes` (RLIMIT_AS), capturing standard
// output and standard error; status as run_command gives it.
CommandResult run_limited(const std::vector<std::string>& argv, const std::filesystem::path& cwd,
                          std::uint64_t address_space_bytes);

// Quotes a text for the shell.
std::string shell_quote(std::string_view text);

// The start of a command line that runs a built program (CORVANTA_ENEMIES_EXE,
// CORVANTA_PHOTOS_EXE): the quoted path, behind the wrapper given in the
// environment variable CORVANTA_TEST_WRAPPER (for example a valgrind command line).
std::string program_command(const std::string& exe);

}  // namespace corvanta::testing

namespace corvanta::testing {

// A minimal 8-bit, one-plane, run-length encoded PCX file of `width` x `height`
// pixels (row-major indices) with a 256-colour palette of 8-bit components (768
// bytes; zeros when empty). Rows are padded to `bytes_per_line` (0: the width).
std::vector<std::uint8_t> encode_pcx(int width, int height, const std::vector<std::uint8_t>& pixels,
                                     const std::vector<std::uint8_t>& palette = {},
                                     int bytes_per_line = 0);

}  // namespace corvanta::testing
