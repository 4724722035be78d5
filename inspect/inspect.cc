#include "inspect/inspect.h"


#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

#include "common/cli.h"
#include "common/error.h"
#include "common/platform.h"
#include "common/run_inputs.h"
#include "inspect/decompile.h"
#include "inspect/pictures.h"
#include "inspect/summary.h"

namespace corvanta::inspect {

namespace {

constexpr std::string_view usage_text =
    "Usage: inspect [OPTION]... FILE\n"
    "Look into a TournamentFile, PhotoFile or language file: print a summary of\n"
    "what it holds, print it as JSON, draw its pictures, or turn it back into a\n"
    "project that rebuilds it byte for byte.\n"
    "\n";

constexpr OptionSpec option_specs[] = {
    {"json", "", "print the contents as JSON instead of the summary"},
    {"png", "DIR", "draw every stored picture into DIR as an 8-bit indexed PNG in its stored colours, with a "
                   "contact sheet"},
    {"decompile", "DIR", "write a project that rebuilds FILE into DIR (a new or empty directory)"},
    {"force", "", "with --decompile: write into a DIR that is not empty, replacing the project's own files"},
    {"picture-format", "FORMAT", "with --decompile: write the project's pictures as png (8-bit indexed PNG, the "
                                 "default) or pcx"},
    {"language-file", "PATH", "the language file whose texts 32 to 42 name the robots (for --decompile, and shown "
                              "in the summary)"},
    {"type", "TYPE", "read FILE as TYPE: tournament, photos or language"},
};

constexpr std::string_view help_notes_text =
    "\n"
    "Without --type, the type is found from the file's structure, trying in turn:\n"
    "  tournament  the enemy count at offset 0 is 0 to 199, the page-text offset\n"
    "              at offset 4 lies beyond 1100, offset-table slot 0 (offset 300)\n"
    "              holds 1100;\n"
    "  photos      the photo count at offset 0 is 0 to 200, bytes 4 to 199 are 0,\n"
    "              the first entry of the offset table at offset 200 is\n"
    "              200 + 4 x count;\n"
    "  language    the first index entry points just past an index of 36-byte\n"
    "              entries whose offsets never go back;\n"
    "and the whole file must decode as that type, ending with its last record, as\n"
    "the programs write it. A file that does not is refused as a damaged file of\n"
    "the first type whose header fits, naming its first inconsistency.\n"
    "\n"
    "The summary shows each enemy's fields that differ from a fresh pilot as the\n"
    "script lines that store them, with the stored number beside a value where the\n"
    "two differ; --json keeps the stored values. Texts in --json take every byte\n"
    "as the character of the same number (ISO 8859-1), so no byte is lost.\n"
    "A damaged file is refused with one line naming the first inconsistency and\n"
    "its offset. Exit status: 0 on success, 1 for a file that cannot be read or\n"
    "is damaged, 2 for a wrong command line.\n";

// Files these tools write stay far below this; anything larger is refused before
// it is read into memory.
constexpr long max_file_bytes = 256L * 1024 * 1024;

enum class Mode { summary, json, png, decompile };

struct Options {
    Mode mode = Mode::summary;
    std::string directory;  // --png, --decompile
    std::optional<FileType> type;
    std::optional<std::string> language_file;
    PictureFormat picture_format = PictureFormat::png;
    std::string path;
};

// Ends the run through fail_with_error with its default exit status, for file problems as opposed
// to command-line ones.
[[noreturn]] void file_error(const std::string& text) { fail_with_error("", text); }

Options read_options(const CommandLine& command_line) {
    Options options;
    // Each mode option seen is counted; more than one is refused below, so the last one assigned
    // never silently wins.
    int modes = 0;
    for (const auto& [name, mode] : {std::pair{"json", Mode::json}, std::pair{"png", Mode::png},
                                     std::pair{"decompile", Mode::decompile}}) {
        if (!command_line.has(name)) continue;
        ++modes;
        options.mode = mode;
        // --json takes no directory, so any value it has is ignored; for the other two an empty
        // value is refused.
        if (const auto directory = command_line.value(name); directory && mode != Mode::json) {
            if (directory->empty()) fail_usage("the directory must not be empty");
            options.directory = *directory;
        }
    }
    if (modes > 1) fail_usage("--json, --png and --decompile cannot be combined");
    if (const auto name = command_line.value("picture-format")) {
        // Checked after the mode loop, so the order of options on the command line does not
        // matter.
        if (options.mode != Mode::decompile) fail_usage("--picture-format goes with --decompile");
        const auto picture_format = picture_format_from_name(*name);
        if (!picture_format) fail_usage(format("unknown picture format '%s' (png or pcx)", name->c_str()));
        options.picture_format = *picture_format;
    }
    options.language_file = command_line.value("language-file");
    if (const auto type = command_line.value("type")) {
        options.type = file_type_from_name(*type);
        if (!options.type) fail_usage(format("unknown type '%s' (tournament, photos or language)", type->c_str()));
    }
    const auto& files = command_line.operands();
    // Exactly one operand is accepted.
    if (files.empty()) fail_usage("no file given");
    if (files.size() > 1) fail_usage("one file at a time");
    options.path = files.front();
    return options;
}

// Lets the unique_ptr close the stream on every way out of read_input, including the non-returning
// file_error calls.
struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};

std::vector<std::uint8_t> read_input(const std::string& path) {
    std::unique_ptr<std::FILE, FileCloser> file(platform::open_stream_for_reading(path));
    // errno still holds the cause left by the failed open.
    if (!file) file_error(format("cannot read '%s': %s", path.c_str(), std::strerror(errno)));
    note_input(::fileno(file.get()), path);
    std::vector<std::uint8_t> bytes;
    std::vector<std::uint8_t> buffer(65536);
    std::size_t got;
    // Reads in 64 KiB chunks and checks the size after each one, so an oversized file is refused
    // after at most one chunk past max_file_bytes rather than being read whole.
    while ((got = std::fread(buffer.data(), 1, buffer.size(), file.get())) > 0) {
        bytes.insert(bytes.end(), buffer.begin(), buffer.begin() + static_cast<std::ptrdiff_t>(got));
        if (bytes.size() > static_cast<std::size_t>(max_file_bytes)) {
            file_error(format("'%s' is larger than %ld bytes; no file of these tools is", path.c_str(), max_file_bytes));
        }
    }
    // fread returning 0 means either end of file or an error; ferror tells them apart.
    if (std::ferror(file.get())) file_error(format("cannot read '%s': %s", path.c_str(), std::strerror(errno)));
    return bytes;
}

std::string_view type_title(FileType type) {
    switch (type) {
        case FileType::tournament: return "TournamentFile";
        case FileType::photos: return "PhotoFile";
        case FileType::language: return "language file";
    }
    // Reached only for a value outside the enum's three cases.
    return "";
}

// Runs `decode`; a DecodeError becomes one line naming the file.
template <typename Decode>
auto decode_as(Decode decode, std::span<const std::uint8_t> bytes, FileType type, const std::string& path) {
    try {
        return decode(bytes);
    } catch (const DecodeError& error) {
        const std::string_view title = type_title(type);
        file_error(format("%s: damaged %.*s at offset %zu: %s", path.c_str(), static_cast<int>(title.size()),
                          title.data(), error.offset(), error.reason().c_str()));
    }
}

// The language file is read and decoded only when --language-file was given, and only its robot
// names are kept; a damaged one is refused as a language file under its own path.
SummaryOptions summary_options(const Options& options) {
    SummaryOptions summary;
    if (!options.language_file) return summary;
    const auto bytes = read_input(*options.language_file);
    auto names = [](std::span<const std::uint8_t> file) { return robot_names(decode_language_file(file)); };
    summary.robot_names = decode_as(names, bytes, FileType::language, *options.language_file);
    return summary;
}

void print_warnings(Console& console, const std::vector<std::string>& warnings) {
    for (const auto& warning : warnings) console.print_error(warning + "\n");
}

// if constexpr picks the calls that exist for each decoded type: only a tournament summary or JSON
// takes the summary options, and a language file cannot be drawn.
template <typename Decoded>
int show(const Decoded& decoded, const Options& options, const SummaryOptions& summary, Console& console) {
    switch (options.mode) {
        case Mode::json:
            if constexpr (std::is_same_v<Decoded, DecodedTournament>) console.print(to_json(decoded, summary).dump(2) + "\n");
            else console.print(to_json(decoded).dump(2) + "\n");
            break;
        case Mode::png:
            if constexpr (std::is_same_v<Decoded, DecodedLanguageFile>) {
                file_error(options.path + ": a language file holds no pictures");
            } else {
                const DrawnPictures drawn = draw_pictures(decoded);
                print_warnings(console, drawn.warnings);
                write_pictures(options.directory, drawn.files);
            }
            break;
        default:
            if constexpr (std::is_same_v<Decoded, DecodedTournament>) console.print(summarize(decoded, summary));
            else console.print(summarize(decoded));
            break;
    }
    // Every failure in this function leaves through file_error, so a return always means success.
    return exit_ok;
}

}  // namespace

// A type forced by --type is taken as is. Otherwise a full detection is tried first, then a
// header-only guess, and only when both fail is the file refused as unknown.
FileType resolve_file_type(std::span<const std::uint8_t> file, std::optional<FileType> forced, const std::string& path) {
    if (forced) return *forced;
    if (const auto type = detect_file_type(file)) return *type;
    // A file whose header looks like one type but which does not decode is
    // reported as a damaged file of that type.
    if (const auto likely = guess_file_type(file)) return *likely;
    file_error(format("%s: not a TournamentFile, PhotoFile or language file (%zu bytes); see 'inspect --help' for how "
                      "types are recognised",
                      path.c_str(), file.size()));
}

namespace {

int inspect_command(const CommandLine& command_line, Console& console) {
    const Options options = read_options(command_line);
    const std::vector<std::uint8_t> bytes = read_input(options.path);
    const FileType type = resolve_file_type(bytes, options.type, options.path);
    // A recognised file must be whole as its writer makes it; a forced reading
    // keeps what follows the last record.
    const Tail tail = options.type ? Tail::kept : Tail::refused;
    const auto photo_file = [tail](std::span<const std::uint8_t> file) { return decode_photo_file(file, tail); };
    const auto language_file = [tail](std::span<const std::uint8_t> file) { return decode_language_file(file, tail); };

    if (options.mode == Mode::decompile) {
        // The decoder's verdict first, so that a damaged file is refused the same way
        // in every mode.
        switch (type) {
            case FileType::tournament: decode_as(decode_tournament, bytes, type, options.path); break;
            case FileType::photos: decode_as(photo_file, bytes, type, options.path); break;
            case FileType::language: decode_as(language_file, bytes, type, options.path); break;
        }
        // The input's file name becomes the rebuild command's output name in the script.
        const std::string output_name = std::string(platform::file_name(options.path));
        const DecompileOptions decompile_options{options.directory, options.language_file, output_name,
                                                 command_line.has("force"), options.picture_format};
        return decompile(bytes, type, decompile_options, console);
    }
    // Called for summary, JSON and PNG alike, so a given language file is read and checked even
    // when the mode does not use its names.
    const SummaryOptions summary = summary_options(options);
    switch (type) {
        case FileType::tournament:
            return show(decode_as(decode_tournament, bytes, type, options.path), options, summary, console);
        case FileType::photos: return show(decode_as(photo_file, bytes, type, options.path), options, summary, console);
        case FileType::language:
            return show(decode_as(language_file, bytes, type, options.path), options, summary, console);
    }
    // Unreachable for the three enum values; it keeps every path returning.
    return exit_failure;
}

}  // namespace

std::string help_notes() { return std::string(help_notes_text); }

// Binds the program name, usage text, options, help notes and command for run_program.
const Program program{"inspect", usage_text, option_specs, help_notes, "", inspect_command};

int run(const std::vector<std::string>& args, Console& console) { return run_program(program, args, console); }

}  // namespace corvanta::inspect
