#include "inspect/inspect.h"

#include <filesystem>
#include <getopt.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

#include "common/error.h"
#include "inspect/decompile.h"
#include "inspect/pictures.h"
#include "inspect/summary.h"

namespace corvanta::inspect {

namespace {

constexpr const char* help_text =
    "Usage: inspect [OPTION]... FILE\n"
    "Look into a TournamentFile, PhotoFile or language file: print a summary of\n"
    "what it holds, print it as JSON, draw its pictures, or turn it back into a\n"
    "project that rebuilds it byte for byte.\n"
    "\n"
    "  --json                print the contents as JSON instead of the summary\n"
    "  --png DIR             draw every stored picture into DIR as an 8-bit indexed\n"
    "                        PNG in its stored colours, with a contact sheet\n"
    "  --decompile DIR       write a project that rebuilds FILE into DIR\n"
    "  --language-file PATH  the language file whose texts 32 to 42 name the robots\n"
    "                        (for --decompile, and shown in the summary)\n"
    "  --type TYPE           read FILE as TYPE: tournament, photos or language\n"
    "  -h, --help            show this help and exit\n"
    "      --version         show the version and exit\n"
    "\n"
    "Without --type, the type is found from the file's structure, trying in turn:\n"
    "  tournament  the enemy count at offset 0 is 0 to 199, offset-table slot 0\n"
    "              (offset 300) holds 1100, and the whole file decodes as one;\n"
    "  photos      the photo count at offset 0 is 0 to 200, the offset table at\n"
    "              offset 200 fits the file, its first entry is 200 + 4 x count,\n"
    "              and the whole file decodes as one;\n"
    "  language    the first index entry points just past an index of 36-byte\n"
    "              entries whose offsets never go back, and the texts decode.\n"
    "\n"
    "The summary shows each enemy's fields that differ from a fresh pilot by\n"
    "keyword, with the value as stored. Texts in --json take every byte as the\n"
    "character of the same number (ISO 8859-1), so no byte is lost.\n"
    "A damaged file is refused with one line naming the first inconsistency and\n"
    "its offset. Exit status: 0 on success, 1 for a file that cannot be read or\n"
    "is damaged, 2 for a wrong command line.\n";

// Files these tools write stay far below this; anything larger is refused before
// it is read into memory.
constexpr long max_file_bytes = 256L * 1024 * 1024;

enum class Mode { summary, json, png, decompile };

struct Options {
    Mode mode = Mode::summary;
    bool mode_given = false;
    std::string directory;  // --png, --decompile
    std::optional<FileType> type;
    std::optional<std::string> language_file;
    std::string path;
};

[[noreturn]] void usage_error(const std::string& text) {
    fail("", "inspect: error: " + text + "; see 'inspect --help'\n", exit_usage);
}

[[noreturn]] void file_error(const std::string& text) { fail("", "inspect: error: " + text + "\n", exit_failure); }

enum OptionId { option_json = 256, option_png, option_decompile, option_language_file, option_type, option_version };

void set_mode(Options& options, Mode mode, const char* directory) {
    if (options.mode_given) usage_error("--json, --png and --decompile cannot be combined");
    options.mode = mode;
    options.mode_given = true;
    if (directory) {
        options.directory = directory;
        if (options.directory.empty()) usage_error("the directory must not be empty");
    }
}

// Parses the command line; returns nullopt when --help or --version was answered.
std::optional<Options> parse_options(const std::vector<std::string>& args, Console& console) {
    static const option long_options[] = {
        {"json", no_argument, nullptr, option_json},
        {"png", required_argument, nullptr, option_png},
        {"decompile", required_argument, nullptr, option_decompile},
        {"language-file", required_argument, nullptr, option_language_file},
        {"type", required_argument, nullptr, option_type},
        {"help", no_argument, nullptr, 'h'},
        {"version", no_argument, nullptr, option_version},
        {nullptr, 0, nullptr, 0},
    };
    std::vector<std::string> storage{"inspect"};
    storage.insert(storage.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& arg : storage) argv.push_back(arg.data());
    argv.push_back(nullptr);

    Options options;
    optind = 0;  // a fresh scan on every call (tests run the program in-process)
    opterr = 0;  // the messages are ours
    int id;
    while ((id = getopt_long(static_cast<int>(storage.size()), argv.data(), ":h", long_options, nullptr)) != -1) {
        switch (id) {
            case option_json: set_mode(options, Mode::json, nullptr); break;
            case option_png: set_mode(options, Mode::png, optarg); break;
            case option_decompile: set_mode(options, Mode::decompile, optarg); break;
            case option_language_file: options.language_file = optarg; break;
            case option_type:
                options.type = file_type_from_name(optarg);
                if (!options.type) usage_error(format("unknown type '%s' (tournament, photos or language)", optarg));
                break;
            case 'h': console.print(help_text); return std::nullopt;
            case option_version: console.print("inspect " CORVANTA_VERSION "\n"); return std::nullopt;
            case ':': usage_error(format("option '%s' needs a value", argv[static_cast<std::size_t>(optind - 1)]));
            default: {
                const std::string option = optopt ? format("-%c", optopt) : std::string(argv[static_cast<std::size_t>(optind - 1)]);
                usage_error(format("unknown option '%s'", option.c_str()));
            }
        }
    }
    const int files = static_cast<int>(storage.size()) - optind;
    if (files == 0) usage_error("no file given");
    if (files > 1) usage_error("one file at a time");
    options.path = argv[static_cast<std::size_t>(optind)];
    return options;
}

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};

std::vector<std::uint8_t> read_input(const std::string& path) {
    std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "rb"));
    if (!file) file_error(format("cannot read '%s': %s", path.c_str(), std::strerror(errno)));
    std::vector<std::uint8_t> bytes;
    std::uint8_t buffer[65536];
    std::size_t got;
    while ((got = std::fread(buffer, 1, sizeof buffer, file.get())) > 0) {
        bytes.insert(bytes.end(), buffer, buffer + got);
        if (bytes.size() > static_cast<std::size_t>(max_file_bytes)) {
            file_error(format("'%s' is larger than %ld bytes; no file of these tools is", path.c_str(), max_file_bytes));
        }
    }
    if (std::ferror(file.get())) file_error(format("cannot read '%s': %s", path.c_str(), std::strerror(errno)));
    return bytes;
}

std::string_view type_title(FileType type) {
    switch (type) {
        case FileType::tournament: return "TournamentFile";
        case FileType::photos: return "PhotoFile";
        case FileType::language: return "language file";
    }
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
    return exit_ok;
}

}  // namespace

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

int run(const std::vector<std::string>& args, Console& console) {
    const std::optional<Options> parsed = parse_options(args, console);
    if (!parsed) return exit_ok;
    const Options& options = *parsed;
    const std::vector<std::uint8_t> bytes = read_input(options.path);
    const FileType type = resolve_file_type(bytes, options.type, options.path);

    if (options.mode == Mode::decompile) {
        // The decoder's verdict first, so that a damaged file is refused the same way
        // in every mode.
        switch (type) {
            case FileType::tournament: decode_as(decode_tournament, bytes, type, options.path); break;
            case FileType::photos: decode_as(decode_photo_file, bytes, type, options.path); break;
            case FileType::language: decode_as(decode_language_file, bytes, type, options.path); break;
        }
        const std::string output_name = std::filesystem::path(options.path).filename().string();
        return decompile(bytes, type, DecompileOptions{options.directory, options.language_file, output_name}, console);
    }
    const SummaryOptions summary = summary_options(options);
    switch (type) {
        case FileType::tournament:
            return show(decode_as(decode_tournament, bytes, type, options.path), options, summary, console);
        case FileType::photos:
            return show(decode_as(decode_photo_file, bytes, type, options.path), options, summary, console);
        case FileType::language:
            return show(decode_as(decode_language_file, bytes, type, options.path), options, summary, console);
    }
    return exit_failure;
}

}  // namespace corvanta::inspect
