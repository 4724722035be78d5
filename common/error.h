// The one error path of every program: a fatal condition throws FatalError, and
// run_program (common/cli.h) prints it and returns its status.
//
// A fatal error carries the classic text for standard output (possibly empty)
// and at most one diagnostic line for standard error. The line is composed where
// the error arose when that place knows the script line it concerns
// ("SCRIPT:LINE: error: TEXT"); otherwise the error carries only TEXT and
// run_program composes "PROGRAM: error: TEXT", for code that does not know which
// program it runs in (output files, pictures, language files).
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>

namespace corvanta {

inline constexpr int exit_ok = 0;
inline constexpr int exit_failure = 1;
inline constexpr int exit_usage = 2;

class FatalError : public std::runtime_error {
public:
    // How the diagnostic came: none, a whole line, or the text of a program error.
    enum class Diagnostic { none, line, program_error };

    // A classic message alone.
    explicit FatalError(std::string message, int status = exit_failure)
        : FatalError(std::move(message), Diagnostic::none, {}, status) {}
    // A classic message with a diagnostic of the given kind.
    FatalError(std::string message, Diagnostic kind, std::string diagnostic, int status)
        : std::runtime_error(message),
          message_(std::move(message)),
          diagnostic_(std::move(diagnostic)),
          kind_(kind),
          status_(status) {}

    // Printed unchanged on standard output: no prefix, no line end added.
    const std::string& message() const { return message_; }
    // The diagnostic line for standard error, line end included, with `program`
    // naming a program error; empty when there is none.
    std::string diagnostic(std::string_view program) const;
    int status() const { return status_; }

private:
    std::string message_;
    std::string diagnostic_;
    Diagnostic kind_;
    int status_;
};

// A classic message on standard output and nothing on standard error.
[[noreturn]] inline void fail(std::string message, int status = exit_failure) {
    throw FatalError(std::move(message), status);
}
// A classic message on standard output with `line`, a diagnostic line composed by
// Diagnostics (line end included), on standard error.
[[noreturn]] inline void fail(std::string message, std::string line, int status = exit_failure) {
    throw FatalError(std::move(message), FatalError::Diagnostic::line, std::move(line), status);
}
// A classic message (may be empty) on standard output, and "PROGRAM: error: TEXT"
// on standard error.
[[noreturn]] inline void fail_with_error(std::string message, std::string text, int status = exit_failure) {
    throw FatalError(std::move(message), FatalError::Diagnostic::program_error, std::move(text), status);
}
// A classic out-of-memory message of its own, with "PROGRAM: error: out of memory",
// where the program's usual out-of-memory message (Program::out_of_memory) is not
// the one to print.
[[noreturn]] inline void fail_out_of_memory(std::string message) { fail_with_error(std::move(message), "out of memory"); }

// printf-style formatting for the programs' own fixed message formats. Texts from
// scripts are only ever passed as arguments, never as the format.
// (mingw-w64's printf is C99's, which its own format attribute names: plain
// printf there means the old system library's, which knows no %zu.)
#ifdef __MINGW_PRINTF_FORMAT
std::string format(const char* fmt, ...) __attribute__((format(__MINGW_PRINTF_FORMAT, 1, 2)));
#else
std::string format(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
#endif

}  // namespace corvanta
