#include "photos/photos.h"

#include <memory>
#include <optional>

#include "common/diagnostics.h"
#include "common/error.h"
#include "common/output_file.h"
#include "common/output_image.h"
#include "common/script_reader.h"
#include "photos/display.h"
#include "photos/photo_file.h"
#include "photos/photo_script.h"
#include "photos/preview.h"

namespace corvanta::photos {

namespace {

constexpr const char* usage_text =
    "Corvanta  Pilot photograph compiler V1.0\n"
    "Written for version 1.0 of Corvanta\n"
    "\n"
    "Usage:  CVA_PICS <SCRIPT FILE> <OUTPUT FILE>\n"
    "\n";

constexpr const char* options_text =
    "Options:\n"
    "  --preview DIR  also write every picture a FILENAME line shows, masked, as\n"
    "                 DIR/photo-NNN.png (NNN the photo number; photo-NNN-2.png,\n"
    "                 photo-NNN-3.png, ... for further pictures of the same photo)\n"
    "                 and a contact sheet of all photos as DIR/photos.png;\n"
    "                 DIR is created when missing\n"
    "  --help         show this text\n"
    "  --version      show the version\n";

constexpr const char* cannot_create_output = "Error creating enemy save file\n";
constexpr const char* script_not_found = "Script file not found.";

enum class Action { compile, help, version };

struct Options {
    Action action = Action::compile;
    std::string script_path;
    std::string output_path;
    std::optional<std::string> preview_directory;
};

// "--preview DIR" may stand anywhere; the first two other arguments are the
// script and the output file, and anything after them is ignored. "--help" and
// "--version" count in place of a file argument.
Options parse_arguments(const std::vector<std::string>& args) {
    Options options;
    std::vector<std::string> files;
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--preview") {
            if (i + 1 == args.size()) fail(usage_text, exit_usage);
            options.preview_directory = args[++i];
        } else if (files.size() < 2) {
            if (args[i] == "--help") options.action = Action::help;
            if (args[i] == "--version") options.action = Action::version;
            if (options.action != Action::compile) return options;
            files.push_back(args[i]);
        }
    }
    if (files.size() < 2) fail(usage_text, exit_usage);
    options.script_path = files[0];
    options.output_path = files[1];
    return options;
}

}  // namespace

int run(const std::vector<std::string>& args, Console& console) {
    const Options options = parse_arguments(args);
    if (options.action == Action::help) {
        console.print(usage_text);
        console.print(options_text);
        return exit_ok;
    }
    if (options.action == Action::version) {
        console.print("photos " CORVANTA_VERSION "\n");
        return exit_ok;
    }

    OutputFile output;
    if (!output.open(options.output_path)) fail(cannot_create_output);
    ScriptReader script;
    if (!script.open(options.script_path)) fail(script_not_found);

    std::unique_ptr<PreviewCollector> previews;
    if (options.preview_directory) previews = std::make_unique<PreviewCollector>();
    auto display = std::make_unique<Display>(previews.get());
    display->set_video_mode();

    Diagnostics diagnostics(console, "photos", options.script_path);
    auto photo_script = std::make_unique<PhotoScript>(*display, diagnostics);
    photo_script->compile(script);

    OutputImage image;
    write_photo_file(image, photo_script->photos(), photo_script->photo_count());
    // Previews go first: when one cannot be written the PhotoFile is not committed either.
    if (previews) previews->write(*options.preview_directory, photo_script->photos(), photo_script->photo_count());
    output.commit(image.bytes());
    return exit_ok;
}

}  // namespace corvanta::photos
