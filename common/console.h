// What a run prints. The programs print through a Console so that tests can run a
// whole compile in-process and read back exactly what a user would see: the
// classic texts on standard output, diagnostics on standard error.
#pragma once

#include <cerrno>
#include <cstdio>
#include <string>
#include <string_view>

#include "common/platform.h"

namespace corvanta {

class Console {
public:
    // Writes to stdio streams (the programs' stdout and stderr).
    explicit Console(std::FILE* stream, std::FILE* error_stream = stderr)
        : stream_(stream), error_stream_(error_stream) {}
    // Collects standard output into `captured` and standard error into errors().
    explicit Console(std::string& captured) : captured_(&captured), captured_errors_(&own_errors_) {}
    // Collects both into the given strings (tests).
    Console(std::string& captured, std::string& captured_errors)
        : captured_(&captured), captured_errors_(&captured_errors) {}

    Console(const Console&) = delete;
    Console& operator=(const Console&) = delete;

    // Standard output: the classic texts, byte for byte.
    void print(std::string_view text) { emit(text, captured_, stream_); }
    // Standard error: one diagnostic line at a time. Dropped when quiet.
    void print_error(std::string_view text) {
        if (!quiet_) emit(text, captured_errors_, error_stream_);
    }

    // --quiet: nothing reaches standard error.
    void set_quiet(bool quiet) { quiet_ = quiet; }
    bool quiet() const { return quiet_; }

    // What was printed on standard error when collecting into the console itself.
    const std::string& errors() const { return own_errors_; }

    void flush() {
        if (stream_ && std::fflush(stream_) != 0) note_failure(output_failure_);
        if (error_stream_ && std::fflush(error_stream_) != 0) note_failure(error_failure_);
    }

    // The errno value of the first write to standard output (standard error) that
    // failed, such as a full device or a pipe whose reader has gone; 0 while none
    // did. The run goes on: what it writes to files does not depend on it.
    int output_failure() const { return output_failure_; }
    int error_failure() const { return error_failure_; }
    void set_output_failure(int error) { note_failure(output_failure_, error); }

private:
    void emit(std::string_view text, std::string* captured, std::FILE* stream) {
        if (captured) {
            captured->append(text);
        } else if (stream && !text.empty()) {
            if (std::fwrite(text.data(), 1, text.size(), stream) != text.size()) {
                note_failure(stream == stream_ ? output_failure_ : error_failure_);
            }
        }
    }
    static void note_failure(int& failure, int error = platform::stream_write_error()) {
        if (failure == 0) failure = error != 0 ? error : EIO;
    }

    std::FILE* stream_ = nullptr;
    std::FILE* error_stream_ = nullptr;
    std::string* captured_ = nullptr;
    std::string* captured_errors_ = nullptr;
    std::string own_errors_;
    bool quiet_ = false;
    int output_failure_ = 0;
    int error_failure_ = 0;
};

}  // namespace corvanta
