#include "enemies/language_tool.h"

#include <fstream>
#include <iterator>

#include "common/error.h"
#include "common/output_file.h"
#include "enemies/language_file.h"

namespace corvanta::enemies {

namespace {

constexpr const char* tool_usage_text =
    "Corvanta  Language file maker V1.0\n\n"
    "Usage:  MAKE-LANGUAGE-FILE <TEXT LIST> <LANGUAGE FILE>\n"
    "Line n of the text list becomes text n of the language file.\n\n";

constexpr const char* tool_options_text =
    "Options:\n"
    "  --help         show this text\n"
    "  --version      show the version\n";

}  // namespace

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

int run_make_language_file(const std::vector<std::string>& args, Console& console) {
    if (!args.empty() && args[0] == "--help") {
        console.print(tool_usage_text);
        console.print(tool_options_text);
        return exit_ok;
    }
    if (!args.empty() && args[0] == "--version") {
        console.print("make-language-file " CORVANTA_VERSION "\n");
        return exit_ok;
    }
    if (args.size() != 2) fail(tool_usage_text, exit_usage);

    std::ifstream in(args[0], std::ios::binary);
    if (!in) fail(format("cannot read '%s'\n", args[0].c_str()));
    const std::string list{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    write_file_atomically(args[1], build_language_file(split_text_list(list)));
    return exit_ok;
}

}  // namespace corvanta::enemies
