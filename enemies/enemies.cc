#include "enemies/enemies.h"

#include <new>

#include "common/error.h"
#include "common/output_file.h"
#include "enemies/compiler.h"

namespace corvanta::enemies {

namespace {

constexpr const char* usage_text =
    "Corvanta  Tournament compiler V1.0\nWritten for version 1.0 of Corvanta\n\n"
    "Usage:  ENEMIES <SCRIPT FILE> <OUTPUT FILE> [NO_ENEMIES]\n\n";
constexpr std::string_view no_enemies_word = "NO_ENEMIES";

// The third argument switches the rule on when it is a leading part of the word,
// the empty text included.
bool is_no_enemies_argument(std::string_view argument) { return no_enemies_word.starts_with(argument); }

}  // namespace

int run(const std::vector<std::string>& args, Console& console) { return run_with_settings(args, console, {}); }

int run_with_settings(const std::vector<std::string>& args, Console& console, const RunSettings& settings) {
    if (!args.empty() && args[0] == "--help") {
        console.print(usage_text);
        return exit_ok;
    }
    if (!args.empty() && args[0] == "--version") {
        console.print("enemies " CORVANTA_VERSION "\n");
        return exit_ok;
    }
    if (args.size() < 2) fail(usage_text, exit_usage);

    CompileOptions options;
    options.script_path = args[0];
    options.no_enemies = args.size() > 2 && is_no_enemies_argument(args[2]);
    options.language_file = settings.language_file;

    OutputFile output;
    if (!output.open(args[1])) fail("Error creating enemy save file\n");
    try {
        const OutputImage image = compile_tournament(options, console);
        output.commit(image.bytes());
    } catch (const std::bad_alloc&) {
        fail("ERROR:   OUT OF MEMORY\n");
    }
    return exit_ok;
}

}  // namespace corvanta::enemies
