/*
 * Implements make-language-file, which reads a text list and writes it as a language file.
 * make_language_file requires exactly two operands, reads the whole list, splits it into lines
 * with split_text_list and writes the bytes from build_language_file atomically.
 * run_make_language_file runs the same program through the shared runner.
 */
#include "enemies/language_tool.h"

#include <cerrno>
#include <cstring>

#include "common/error.h"
#include "common/output_file.h"
#include "common/platform.h"
#include "common/run_inputs.h"
#include "enemies/language_file.h"

namespace corvanta::enemies {

namespace {

constexpr std::string_view tool_usage_text =
    "Corvanta  Language file maker V1.0\n\n"
    "Usage:  MAKE-LANGUAGE-FILE <TEXT LIST> <LANGUAGE FILE>\n"
    "Line n of the text list becomes text n of the language file.\n\n";

}  // namespace

// Examples: "A\r\nB" gives {"A", "B"}, "A\n\n" gives {"A", ""} and an empty list gives no texts. A
// carriage return alone does not open a line, so "A\n\r" gives {"A"}.
std::vector<std::string> split_text_list(std::string_view list) {
    std::vector<std::string> texts;
    std::string current;
    bool open_line = false;
    for (char c : list) {
        if (c == '\r') continue;
        if (c == '\n') {
            texts.push_back(std::move(current));
            current.clear();
            open_line = false;
            continue;
        }
        current += c;
        open_line = true;
    }
    if (open_line) texts.push_back(std::move(current));
    return texts;
}

namespace {

int make_language_file(const CommandLine& command_line, Console&) {
    const std::vector<std::string>& files = command_line.operands();
    // Any other operand count prints the usage text and exits with the usage status.
    if (files.size() != 2) fail(std::string(tool_usage_text), exit_usage);

    std::vector<std::uint8_t> bytes;
    // read_file returns a nonzero errno value when it fails, and strerror turns that value into
    // the message.
    if (const int reason = platform::read_file(files[0], bytes)) {
        fail_with_error("", format("cannot read '%s': %s", files[0].c_str(), std::strerror(reason)));
    }
    note_input(files[0]);
    const std::string list(bytes.begin(), bytes.end());
    // Line i of the list, counted from 0, becomes text i + 1.
    write_file_atomically(files[1], build_language_file(split_text_list(list)));
    return exit_ok;
}

}  // namespace

const Program language_tool_program{"make-language-file", tool_usage_text, {}, nullptr, "", make_language_file};

int run_make_language_file(const std::vector<std::string>& args, Console& console) {
    return run_program(language_tool_program, args, console);
}

}  // namespace corvanta::enemies
