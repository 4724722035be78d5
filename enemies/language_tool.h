// make-language-file: turns a list of texts, one per line, into a language file
// whose text n is line n of the list.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "common/cli.h"
#include "common/console.h"

namespace corvanta::enemies {

// Splits a text list into its lines: line feeds end lines, carriage returns are
// dropped, and a final line feed does not start another text.
std::vector<std::string> split_text_list(std::string_view list);

// The program: its arguments are the text list and the language file to write.
extern const Program language_tool_program;

// Runs it on its arguments (without the program name); returns the exit status.
int run_make_language_file(const std::vector<std::string>& args, Console& console);

}  // namespace corvanta::enemies
