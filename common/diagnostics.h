// Diagnostics of a run: what a user should read beyond the classic texts.
//
// New diagnostics go to standard error, one line each, in the form compilers use:
//   FILE:LINE: warning: TEXT     FILE:LINE: error: TEXT     PROGRAM: error: TEXT
// FILE is the script as given on the command line, LINE the line as an editor
// counts it. The classic warnings stay on standard output, unchanged, and are
// counted with the new ones so that --strict can fail a run that drew any.
#pragma once

#include <string>
#include <string_view>

#include "common/console.h"

namespace corvanta {

// Script text as every diagnostic shows it, so that bytes that do not show on a
// terminal are seen: a tab as \t, the UTF-8 byte-order mark as <U+FEFF>, every
// other control byte as \xNN; all else as it stands. quoted() puts it between
// single quotes.
std::string visible(std::string_view text);
std::string quoted(std::string_view text);

// The UTF-8 byte-order mark some editors put at the start of a file.
inline constexpr std::string_view byte_order_mark = "\xEF\xBB\xBF";

// "WHERE: KIND: TEXT" and a line end: WHERE is "SCRIPT:LINE" or the program's name.
std::string diagnostic_line(std::string_view where, std::string_view kind, std::string_view text);

class Diagnostics {
public:
    Diagnostics(Console& console, std::string program, std::string script = {})
        : console_(console), program_(std::move(program)), script_(std::move(script)) {}

    Console& console() { return console_; }
    const std::string& program() const { return program_; }
    const std::string& script() const { return script_; }
    void set_script(std::string script) { script_ = std::move(script); }

    // SCRIPT:LINE: warning: TEXT
    void warning(int line, std::string_view text);
    // SCRIPT:LINE: error: TEXT
    void error(int line, std::string_view text);
    // PROGRAM: warning: TEXT (no line applies)
    void program_warning(std::string_view text);
    // PROGRAM: error: TEXT (no line applies)
    void program_error(std::string_view text);
    // A classic warning: printed on standard output exactly as given, counted like
    // any other warning.
    void classic_warning(std::string_view text);
    // SCRIPT:LINE: warning: TEXT, saying more about the problem of the classic
    // warning just given: one problem counts once.
    void classic_warning_detail(int line, std::string_view text);

    // Warnings (classic and new) and errors so far, counted also when quiet.
    int warning_count() const { return warnings_; }
    int error_count() const { return errors_; }

    // The line texts, without printing (for messages carried elsewhere).
    std::string line_text(int line, std::string_view kind, std::string_view text) const;
    std::string program_text(std::string_view kind, std::string_view text) const;

private:
    Console& console_;
    std::string program_;
    std::string script_;
    int warnings_ = 0;
    int errors_ = 0;
};

}  // namespace corvanta
