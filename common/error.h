// The one error path of every program: a fatal condition throws FatalError, and
// run_program (common/cli.h) prints it and returns its status.
#pragma once

#include <stdexcept>
#include <string>
#include <utility>

namespace corvanta {

inline constexpr int exit_ok = 0;
inline constexpr int exit_failure = 1;
inline constexpr int exit_usage = 2;

class FatalError : public std::runtime_error {
public:
    explicit FatalError(std::string message, int status = exit_failure)
        : std::runtime_error(message), message_(std::move(message)), status_(status) {}
    // `detail`: a complete diagnostic line for standard error (its own line end
    // included) that says more than the classic message can.
    FatalError(std::string message, std::string detail, int status)
        : std::runtime_error(message), message_(std::move(message)), detail_(std::move(detail)), status_(status) {}

    // A failure reported on standard error as "PROGRAM: error: TEXT", for code
    // that does not know which program it runs in (output files, pictures).
    static FatalError program_error(std::string message, std::string text, int status = exit_failure) {
        FatalError error(std::move(message), status);
        error.error_text_ = std::move(text);
        return error;
    }

    // Printed unchanged on standard output: no prefix, no line end added.
    const std::string& message() const { return message_; }
    // Printed on standard error after the message; may be empty.
    const std::string& detail() const { return detail_; }
    // Printed on standard error as the line "PROGRAM: error: TEXT"; may be empty.
    const std::string& error_text() const { return error_text_; }
    int status() const { return status_; }

private:
    std::string message_;
    std::string detail_;
    std::string error_text_;
    int status_;
};

[[noreturn]] inline void fail(std::string message, int status = exit_failure) {
    throw FatalError(std::move(message), status);
}
// A classic message on standard output with a diagnostic line on standard error.
[[noreturn]] inline void fail(std::string message, std::string detail, int status = exit_failure) {
    throw FatalError(std::move(message), std::move(detail), status);
}

// A classic message (may be empty) on standard output, and "PROGRAM: error: TEXT"
// on standard error.
[[noreturn]] inline void fail_with_error(std::string message, std::string text, int status = exit_failure) {
    throw FatalError::program_error(std::move(message), std::move(text), status);
}
// A classic out-of-memory message, with "PROGRAM: error: out of memory".
[[noreturn]] inline void fail_out_of_memory(std::string message) { fail_with_error(std::move(message), "out of memory"); }

// printf-style formatting for the programs' own fixed message formats. Texts from
// scripts are only ever passed as arguments, never as the format.
std::string format(const char* fmt, ...) __attribute__((format(printf, 1, 2)));

}  // namespace corvanta
