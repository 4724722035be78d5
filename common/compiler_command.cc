/*
 * Shared steps of the compilers' command handling: settling --quiet and --keywords and checking
 * the operands before a compile, opening the output early with a reason on failure, and building
 * the help paragraph about picture formats, wrapped to 80 columns.
 */
#include "common/compiler_command.h"

#include <cerrno>
#include <cstring>

#include "common/error.h"

namespace corvanta {

bool answered_without_compiling(const CommandLine& command_line, Console& console, std::string_view usage,
                                std::string (*reference)()) {
    // Quiet is set before anything else so that every diagnostic printed later in the run already
    // follows --quiet.
    console.set_quiet(command_line.has("quiet"));
    if (command_line.has("keywords")) {
        console.print(reference());
        return true;
    }
    if (command_line.operands().size() < 2) fail(std::string(usage), exit_usage);
    return false;
}

void open_output(OutputFile& output, const std::string& path, std::string_view cannot_create) {
    if (output.open(path)) return;
    // The error number is saved at once, before building the message can change errno.
    const int reason = errno;
    fail_with_error(std::string(cannot_create), format("cannot create '%s': %s", path.c_str(), std::strerror(reason)));
}

std::string picture_formats_help(std::string_view keyword, std::string_view reduction) {
    // Wrapped at 80 columns as the rest of --help is.
    const std::string text =
        "The picture a " + std::string(keyword) +
        " line names may be a 256-colour PCX or a PNG; the file's first bytes tell which. A PCX or an indexed "
        "(palette) PNG is taken as it stands: its colour numbers and palette. Any other PNG (grey, RGB, with or "
        "without alpha) is reduced " +
        std::string(reduction) +
        ", with Floyd-Steinberg dithering unless --no-dither is given; pixels with alpha below 128 become 0 "
        "(transparent).";
    std::string wrapped;
    std::string line;
    for (std::size_t at = 0; at < text.size();) {
        std::size_t end = text.find(' ', at);
        if (end == std::string::npos) end = text.size();
        const std::string word = text.substr(at, end - at);
        // A word starts a new line when adding it after a space would pass 80 columns: a
        // 75-character line and a 5-character word give 75 + 1 + 5 = 81, so the word moves down. A
        // word longer than 80 still gets a line of its own, because an empty line never breaks.
        if (!line.empty() && line.size() + 1 + word.size() > 80) {
            wrapped += line + "\n";
            line.clear();
        }
        line += (line.empty() ? "" : " ") + word;
        at = end + 1;
    }
    return wrapped + line + "\n";
}

}  // namespace corvanta
