/*
 * Turns the command line into a compile: the operands name the script, the TournamentFile and an
 * optional NO_ENEMIES word, and the options choose the language file, dithering, previews and the
 * strict rule. compile_command opens the output, builds the whole file in memory with
 * compile_tournament, applies --strict, and only then commits the file and, after it, the
 * previews. run hands the arguments to run_program with the program defined here;
 * run_with_settings puts a language file in front of them.
 */
#include "enemies/enemies.h"

#include <array>
#include <optional>

#include "common/diagnostics.h"
#include "common/error.h"
#include "common/file_set.h"
#include "common/compiler_command.h"
#include "common/output_file.h"
#include "enemies/compiler.h"
#include "enemies/keyword_reference.h"
#include "enemies/messages.h"

namespace corvanta::enemies {

namespace {

// The options only this program adds; compile_command reads them back by name through
// command_line.value.
constexpr auto options = compiler_options(std::array<OptionSpec, 2>{{
    {"language-file", "PATH", "read the robot names from PATH (default: ./english.dat)"},
    {"preview", "DIR", "also write PNG previews and a contact sheet into DIR"},
}});

// The text that follows the option list in the help: the NO_ENEMIES rule, where messages go, the
// preview files, and the picture formats with the colour rule for TOURNAMENT PIC.
std::string help_notes() {
    return
        "\nThe third argument NO_ENEMIES (or any leading part of it) stops reading at the\n"
        "first ENEMY= line. Classic messages go to standard output; diagnostics go to\n"
        "standard error as SCRIPT:LINE: warning: TEXT.\n\n"
        "With --preview DIR (created with its parents when missing), each language's\n"
        "tournament picture is written as DIR/picture-LANGUAGE.png (picture-english.png,\n"
        "...): the picture the file stores, in the colours it stores (128 to 167;\n"
        "pixels in any other colour hatched), beside the picture the script named; and\n"
        "a contact sheet of all of them as DIR/pictures.png. They are written only\n"
        "when the TournamentFile is.\n\n" +
        picture_formats_help("TOURNAMENT PIC", "to one set of 40 colours (128 to 167) shared by all languages and "
                                               "chosen for all such pictures of the script together");
}

// Matched case-sensitively as a prefix: "NO" and "NO_EN" switch the rule on, while "no_enemies"
// and "NO_ENEMIES2" do not.
constexpr std::string_view no_enemies_word = "NO_ENEMIES";

// The third argument switches the rule on when it is a leading part of the word,
// the empty text included.
bool is_no_enemies_argument(std::string_view argument) { return no_enemies_word.starts_with(argument); }

int compile_command(const CommandLine& command_line, Console& console) {
    // When answered_without_compiling has answered the request (it is given the usage text and the
    // keyword reference), the run ends with success before any file is opened.
    if (answered_without_compiling(command_line, console, messages::usage, keyword_reference)) return exit_ok;
    const std::vector<std::string>& files = command_line.operands();

    CompileOptions options;
    options.script_path = files[0];
    options.language_file = command_line.value("language-file").value_or(default_language_file);
    options.dither = !command_line.has("no-dither");
    Diagnostics diagnostics(console, "enemies", options.script_path);
    // Arguments beyond the two files have no effect, except a NO_ENEMIES third;
    // one that looks like a mistake is pointed out.
    if (files.size() > 2) {
        // A third argument that is no such prefix, say "ENEMIES", leaves the rule off and only
        // draws a warning.
        options.no_enemies = is_no_enemies_argument(files[2]);
        if (!options.no_enemies) {
            diagnostics.program_warning(
                format("third argument '%s' is not NO_ENEMIES (or a leading part of it); ignored", files[2].c_str()));
        }
    }
    for (std::size_t i = 3; i < files.size(); ++i) {
        diagnostics.program_warning(format("extra argument '%s' ignored", files[i].c_str()));
    }

    const std::optional<std::string> preview_directory = command_line.value("preview");
    if (preview_directory && preview_directory->empty()) fail_usage("option '--preview' needs a directory name");
    std::optional<TournamentPreviews> previews;
    // options.previews points into this local optional, which outlives compile_tournament; without
    // --preview it stays null.
    if (preview_directory) options.previews = &previews.emplace();

    const std::string& output_path = files[1];
    OutputFile output;
    open_output(output, output_path, messages::cannot_create_output);
    const OutputImage image = compile_tournament(options, diagnostics);
    // With --strict, a run that drew any warning goes through fail_if_warned before either the
    // file or the previews are committed.
    if (command_line.has("strict")) fail_if_warned(diagnostics, output_path);
    // The previews are written first but given their names only after the
    // TournamentFile: a run that fails leaves neither.
    std::optional<FileSet> preview_set;
    if (previews) {
        preview_set.emplace(*preview_directory, "preview directory");
        previews->stage(*preview_set);
    }
    output.commit(image.bytes());
    if (preview_set) preview_set->commit();
    return exit_ok;
}

}  // namespace

// The program's name, usage text, options, help notes, out-of-memory message and compile step, as
// run_program uses them.
const Program program{"enemies", messages::usage, options, help_notes, messages::out_of_memory, compile_command};

int run(const std::vector<std::string>& args, Console& console) { return run_program(program, args, console); }

int run_with_settings(const std::vector<std::string>& args, Console& console, const RunSettings& settings) {
    // Options may stand anywhere, and a --language-file among `args` comes later
    // and wins.
    std::vector<std::string> with_settings{"--language-file", settings.language_file};
    // Settings naming a.dat with args holding "--language-file b.dat" give b.dat, the later of the
    // two.
    with_settings.insert(with_settings.end(), args.begin(), args.end());
    return run(with_settings, console);
}

}  // namespace corvanta::enemies
