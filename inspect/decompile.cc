#include "inspect/decompile.h"

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "common/bytes.h"
#include "common/diagnostics.h"
#include "common/error.h"
#include "common/file_set.h"
#include "enemies/compiler.h"
#include "photos/compiler.h"
#include "inspect/photo_project.h"
#include "inspect/project.h"
#include "inspect/tournament_project.h"

namespace corvanta::inspect {

namespace {

// The whole project or nothing; a directory that holds anything is written into
// only with --force, and then only the project's own files are replaced.
void write_project(const Project& project, const DecompileOptions& options, Diagnostics& diagnostics) {
    const std::span<const std::uint8_t> script_bytes = corvanta::as_bytes(project.script);
    // FileSet::File holds a pointer to its bytes, so the script is copied into a vector that lives
    // until the end of the function, past commit; the project files point at bytes owned by
    // `project`, which outlives the call too.
    const std::vector<std::uint8_t> script(script_bytes.begin(), script_bytes.end());
    std::vector<FileSet::File> files{{project.script_name, &script}};
    for (const ProjectFile& file : project.files) files.push_back({file.name, &file.bytes});
    FileSet set(options.directory);
    // Without --force, any existing entry in the directory makes stage refuse; the trailing text
    // is appended to that refusal.
    set.stage(files, options.force ? FileSet::Existing::replace : FileSet::Existing::refuse_if_any,
              "; give --force to write the project into it");
    const std::vector<std::string> replaced = set.commit();
    // Nothing was overwritten, so there is nothing to warn about.
    if (replaced.empty()) return;
    std::string list;
    // Builds a quoted, comma-separated list: replaced paths a and b give 'a', 'b'.
    for (const std::string& path : replaced) list += (list.empty() ? "'" : ", '") + path + "'";
    diagnostics.program_warning("--force replaced " + list);
}

// Bytes that differ, counting every byte only one of the two files has.
struct Difference {
    std::size_t count = 0;
    std::size_t first = 0;
};

// Walks from the last index down to 0, so `first` ends as the lowest differing offset; `i-- > 0`
// also makes an empty pair of inputs run no iterations. Example: expected {1,2,3}, rebuilt
// {1,9,3,0} counts index 3 (only one side has it) and index 1, giving count 2, first 1. With count
// 0, first stays 0 and is not used.
Difference compare(std::span<const std::uint8_t> expected, std::span<const std::uint8_t> rebuilt) {
    Difference difference;
    const std::size_t longer = std::max(expected.size(), rebuilt.size());
    for (std::size_t i = longer; i-- > 0;) {
        const bool same = i < expected.size() && i < rebuilt.size() && expected[i] == rebuilt[i];
        if (same) continue;
        ++difference.count;
        difference.first = i;
    }
    return difference;
}

}  // namespace

std::vector<std::uint8_t> rebuild_project(FileType type, const std::string& directory, const std::string& script,
                                          bool no_enemies) {
    std::string output;
    std::string errors;
    // The compilers' output and error text go into these local strings and are dropped when the
    // function returns; only the bytes or a thrown FatalError leave it.
    Console console(output, errors);
    if (type == FileType::tournament) {
        enemies::CompileOptions options;
        options.script_path = tournament_script_name;
        options.script_text = script;
        options.no_enemies = no_enemies;
        options.base_directory = directory;
        return enemies::compile_tournament(options, console).bytes();
    }
    Diagnostics diagnostics(console, "photos", photo_script_name);
    photos::CompileOptions options;
    options.script_path = photo_script_name;
    options.script_text = script;
    options.base_directory = directory;
    return photos::compile_photos(options, diagnostics).image.bytes();
}

int decompile(std::span<const std::uint8_t> file, FileType type, const DecompileOptions& options, Console& console) {
    Diagnostics diagnostics(console, "inspect");
    if (type == FileType::language) {
        // A language file has no project form, so it is refused with the usage exit status before
        // anything is written.
        fail_with_error("", "--decompile takes a tournament file or a photo file, not a language file", exit_usage);
    }
    const std::string output_name = options.output_name.empty() ? "OUTPUT" : options.output_name;
    Project project;
    // Both decoded forms are kept optional so that the difference report can later pick the
    // matching field_at overload by which one is set.
    std::optional<DecodedTournament> tournament;
    std::optional<DecodedPhotoFile> photo_file;
    if (type == FileType::tournament) {
        tournament = decode_tournament(file);
        project = tournament_project(*tournament, {output_name, options.language_file, options.picture_format});
    } else {
        photo_file = decode_photo_file(file);
        project = photo_project(*photo_file, output_name, options.picture_format);
    }
    write_project(project, options, diagnostics);
    // Problems are reported after writing, since the project is still written as the closest there
    // is; any problem makes the exit status exit_failure even when the rebuild is identical.
    for (const std::string& problem : project.problems) diagnostics.program_error(problem);

    std::vector<std::uint8_t> rebuilt;
    try {
        rebuilt = rebuild_project(type, options.directory, project.script, project.no_enemies);
    } catch (const FatalError& error) {
        diagnostics.program_error("the project does not compile: " + error.message());
        return exit_failure;
    }
    const Difference difference = compare(file, rebuilt);
    if (difference.count == 0) {
        console.print("rebuild: identical\n");
        return project.problems.empty() ? exit_ok : exit_failure;
    }
    const std::string field = tournament ? field_at(*tournament, difference.first) : field_at(*photo_file, difference.first);
    console.print(format("rebuild: differs at %zu bytes, first at offset %zu (%s)\n", difference.count,
                         difference.first, field.c_str()));
    return exit_failure;
}

}  // namespace corvanta::inspect
