/*
 * Defines the photos program and its compile command, which run_program calls once the command
 * line has been parsed. The command takes a script and an output path, compiles the script into a
 * photo image and, when --preview gives a directory, also builds preview PNGs. Nothing reaches
 * disk until the end: the output is committed first, then the staged previews. Warnings under
 * --strict stop the run before either commit.
 */
#include "photos/photos.h"

#include <cerrno>
#include <cstring>
#include <optional>

#include "common/diagnostics.h"
#include "common/error.h"
#include "common/file_set.h"
#include "common/compiler_command.h"
#include "common/output_file.h"
#include "photos/compiler.h"
#include "photos/keyword_reference.h"
#include "photos/messages.h"

namespace corvanta::photos {

namespace {

// One option beyond the common ones, as name, value name and help text; its value is read back
// below with command_line.value("preview").
constexpr auto options = compiler_options(std::array<OptionSpec, 1>{{
    {"preview", "DIR", "also write PNG previews and a contact sheet into DIR"},
}});

// These notes are printed after the usage text and the option list when --help is asked for, as
// the cli tests show for a program's notes function.
std::string help_notes() {
    return
        "\nWith --preview DIR (created with its parents when missing), every photo a\n"
        "FILENAME line makes is drawn as the game will show it, in the colours its record\n"
        "stores (0 to 47; pixels in any other colour hatched), beside the picture with\n"
        "its photo area outlined, as DIR/photo-NNN.png (NNN the photo number;\n"
        "photo-NNN-2.png, photo-NNN-3.png, ... for further pictures of the same photo),\n"
        "and a contact sheet of all photos as DIR/photos.png. Classic messages go to\n"
        "standard output; diagnostics go to standard error.\n\n" +
        picture_formats_help("FILENAME", "to 47 colours (1 to 47) chosen for its photo area");
}

int compile_command(const CommandLine& command_line, Console& console) {
    if (answered_without_compiling(command_line, console, messages::usage, keyword_reference)) return exit_ok;
    const std::vector<std::string>& files = command_line.operands();
    // Only two operands are taken (script and output), so a third is a usage error naming it, with
    // exit_usage and no output file.
    if (files.size() > 2) fail_usage(format("unexpected argument '%s'", files[2].c_str()));
    const std::string& script_path = files[0];
    const std::string& output_path = files[1];
    const std::optional<std::string> preview_directory = command_line.value("preview");
    // The parser accepts "--preview=" with an empty value, so an empty directory name is caught
    // here as a usage error.
    if (preview_directory && preview_directory->empty()) fail_usage("option '--preview' needs a directory name");
    Diagnostics diagnostics(console, "photos", script_path);

    OutputFile output;
    // Opening the output before compiling means a path that cannot be created fails the run with
    // the classic message before any script line is read.
    open_output(output, output_path, messages::cannot_create_output);
    CompileOptions compile_options;
    compile_options.script_path = script_path;
    compile_options.previews = preview_directory.has_value();
    // Dithering is on unless --no-dither is given.
    compile_options.dither = !command_line.has("no-dither");
    const CompiledPhotos compiled = compile_photos(compile_options, diagnostics);
    // This runs before any commit, so under --strict a run with warnings writes neither the output
    // nor previews.
    if (command_line.has("strict")) fail_if_warned(diagnostics, output_path);

    // The previews are written first but given their names only after the
    // PhotoFile: a run that fails leaves neither.
    std::optional<FileSet> previews;
    if (compiled.previews) {
        previews.emplace(*preview_directory, "preview directory");
        compiled.previews->stage(*previews, compiled.photos, compiled.photo_count);
    }
    // Only now does the output file take its bytes.
    output.commit(compiled.image.bytes());
    if (previews) previews->commit();
    return exit_ok;
}

}  // namespace

// Fields in order: name, usage, options, help notes, the message printed when memory runs out, and
// the command.
const Program program{"photos", messages::usage, options, help_notes, messages::out_of_memory, compile_command};

int run(const std::vector<std::string>& args, Console& console) { return run_program(program, args, console); }

}  // namespace corvanta::photos
