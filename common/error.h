// The one error path of both programs: a fatal condition throws FatalError, and
// main prints its message exactly as given and exits with its status.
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

    // Printed unchanged on standard output: no prefix, no line end added.
    const std::string& message() const { return message_; }
    // Printed on standard error after the message; may be empty.
    const std::string& detail() const { return detail_; }
    int status() const { return status_; }

private:
    std::string message_;
    std::string detail_;
    int status_;
};

[[noreturn]] inline void fail(std::string message, int status = exit_failure) {
    throw FatalError(std::move(message), status);
}
// A classic message on standard output with a diagnostic line on standard error.
[[noreturn]] inline void fail(std::string message, std::string detail, int status = exit_failure) {
    throw FatalError(std::move(message), std::move(detail), status);
}

// printf-style formatting for the programs' own fixed message formats. Texts from
// scripts are only ever passed as arguments, never as the format.
std::string format(const char* fmt, ...) __attribute__((format(printf, 1, 2)));

}  // namespace corvanta
