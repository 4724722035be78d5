// Helpers shared by the tests, the benchmarks and the fuzz targets: temporary
// directories, whole-file reads and writes, running the built programs, a PCX
// writer with an in-memory picture, and language files with known robot names.
// The library has no test framework in it, so that all three can link it.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "common/cli.h"
#include "common/console.h"

// CORVANTA_SANITIZED: the build has AddressSanitizer, whose programs need more
// address space than any limit the tests set.
#if defined(__SANITIZE_ADDRESS__)
#define CORVANTA_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define CORVANTA_SANITIZED 1
#endif
#endif

// Skips a test that needs what only POSIX systems have (FIFOs, device nodes,
// address-space limits, signals, symbolic links for ordinary users, owners), on
// Windows, saying why.
#ifdef _WIN32
#define CORVANTA_POSIX_ONLY(reason) GTEST_SKIP() << "POSIX only: " << (reason)
#else
#define CORVANTA_POSIX_ONLY(reason) static_cast<void>(reason)
#endif

// Skips a test that limits the programs' address space where that cannot mean
// what the test means (see address_space_limits_unusable).
#define CORVANTA_NEEDS_ADDRESS_SPACE_LIMITS()                                                  \
    do {                                                                                       \
        if (const char* unusable = ::corvanta::testing::address_space_limits_unusable()) {   \
            GTEST_SKIP() << unusable;                                                          \
        }                                                                                      \
    } while (false)

namespace corvanta::testing {

// What a program prints on standard output as `text` reads in the test: a
// Windows program prints each line end as CR LF, as Windows programs do.
std::string console_text(std::string_view text);

// `text` with every `marker` (such as "$D") replaced by `directory`; a marker
// followed by a slash stands for the directory and the system's separator, as a
// path made from the directory and a name reads ("dir/name", "dir\\name").
std::string with_directory(std::string text, std::string_view marker, const std::string& directory);

// A fresh directory under `parent` (by default the system's temporary directory),
// removed with its contents when the object goes away.
class TempDir {
public:
    explicit TempDir(const std::filesystem::path& parent = std::filesystem::temp_directory_path());
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& path() const { return path_; }
    // path() / name, as a string.
    std::string file(std::string_view name) const;

private:
    std::filesystem::path path_;
};

// /dev/shm where the machine has it, else the system's temporary directory: a
// parent for tests that write many files through the safe output writer, which
// syncs every file to disk.
std::filesystem::path memory_temp_directory();

std::vector<std::uint8_t> read_file(const std::filesystem::path& path);
std::string read_text_file(const std::filesystem::path& path);
void write_file(const std::filesystem::path& path, std::string_view contents);
void write_file(const std::filesystem::path& path, const std::vector<std::uint8_t>& contents);

// Copies the folder `from` with everything in it into `to`, which is made when
// missing (std::filesystem::copy's recursive copy fails in mingw-w64's library
// under Wine).
void copy_tree(const std::filesystem::path& from, const std::filesystem::path& to);

// Path of a file below tests/data.
std::string test_data(std::string_view relative);

// Runs a command line through the shell (POSIX sh; on Windows the one named by
// CORVANTA_TEST_SHELL, by default /bin/sh, which Wine runs as the host's own)
// with the working directory `cwd`;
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

// How run_executable starts a program beyond its arguments and directory.
struct ProgramSetup {
    // Started without standard output or standard error (POSIX: descriptor 1 or 2
    // closed; Windows: no standard handle).
    bool output_closed = false;
    bool errors_closed = false;
    // Standard output a pipe whose reader has gone.
    bool output_reader_gone = false;
#ifndef _WIN32
    // Called in the child after fork, once its standard output and error go to
    // the reader and its directory is `cwd`, before the descriptors are closed
    // and the program is executed: only calls that are safe after fork. False
    // ends the child with status 126.
    std::function<bool()> in_child;
#endif
    // Called once the program runs, with its process id, before its output is
    // collected.
    std::function<void(int)> started;
};

// Runs a program directly (no shell; argv[0] is its path) with the working
// directory `cwd`, capturing standard output and standard error; status as
// run_command gives it.
CommandResult run_executable(const std::vector<std::string>& argv, const std::filesystem::path& cwd,
                             const ProgramSetup& setup = {});

// run_executable with the program's address space limited to
// `address_space_bytes` (RLIMIT_AS). POSIX only.
CommandResult run_limited(const std::vector<std::string>& argv, const std::filesystem::path& cwd,
                          std::uint64_t address_space_bytes);

// Why a test that limits the programs' address space cannot run here (no such
// limit on Windows, the sanitizers' needs, a wrapper the limit would apply to),
// or null when it can.
const char* address_space_limits_unusable();

// Runs `body` in-process as the main of a program named `program` (through
// run_program, with no arguments) and returns its status and what it printed: a
// fatal error comes out exactly as the program would print it.
ProgramResult run_as_program(std::string_view program, const std::function<int(Console&)>& body);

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

namespace corvanta::testing {

inline constexpr int picture_width = 320;
inline constexpr int picture_height = 200;

// A 320 x 200 picture of palette indices with an 8-bit palette (768 bytes).
struct Picture {
    std::vector<std::uint8_t> pixels = std::vector<std::uint8_t>(picture_width * picture_height, 0);
    std::vector<std::uint8_t> palette = std::vector<std::uint8_t>(768, 0);

    Picture& set(int x, int y, std::uint8_t value);
    Picture& fill(int x, int y, int width, int height, std::uint8_t value);
    std::vector<std::uint8_t> pcx() const;
    void save(const std::filesystem::path& path) const;
};

// Palettes whose every byte is different from the other's: byte i is i mod 256,
// or 255 - (i mod 256).
std::vector<std::uint8_t> ramp_palette(bool descending = false);

// Robot names 0 to 10 of the test language files.
const std::vector<std::string>& robot_names();
// Texts 1 to 42 of a language file: 31 menu texts, then `names` as texts 32 to 42
// (the robot names the tournament compiler looks up).
std::vector<std::string> language_texts(const std::vector<std::string>& names = robot_names());
// The bytes of that language file.
std::vector<std::uint8_t> language_file(const std::vector<std::string>& names = robot_names());

}  // namespace corvanta::testing
