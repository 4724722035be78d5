#include "inspect/decompile.h"

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "common/bytes.h"
#include "common/diagnostics.h"
#include "common/error.h"
#include "common/output_file.h"
#include "enemies/compiler.h"
#include "photos/compiler.h"
#include "inspect/photo_project.h"
#include "inspect/project.h"
#include "inspect/tournament_project.h"

namespace corvanta::inspect {

namespace {

void write_project(const Project& project, const std::string& directory) {
    std::error_code error;
    std::filesystem::create_directories(directory, error);
    if (error) {
        fail_with_error("", format("cannot create directory '%s': %s", directory.c_str(), error.message().c_str()));
    }
    const auto in_directory = [&](const std::string& name) { return (std::filesystem::path(directory) / name).string(); };
    write_file_atomically(in_directory(project.script_name), corvanta::as_bytes(project.script));
    for (const ProjectFile& file : project.files) write_file_atomically(in_directory(file.name), file.bytes);
}

// Bytes that differ, counting every byte only one of the two files has.
struct Difference {
    std::size_t count = 0;
    std::size_t first = 0;
};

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
        fail_with_error("", "--decompile takes a tournament file or a photo file, not a language file", exit_usage);
    }
    const std::string output_name = options.output_name.empty() ? "OUTPUT" : options.output_name;
    Project project;
    std::optional<DecodedTournament> tournament;
    std::optional<DecodedPhotoFile> photo_file;
    if (type == FileType::tournament) {
        tournament = decode_tournament(file);
        project = tournament_project(*tournament, {output_name, options.language_file});
    } else {
        photo_file = decode_photo_file(file);
        project = photo_project(*photo_file, output_name);
    }
    write_project(project, options.directory);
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
