#include "web/engine/engine.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <string_view>
#include <system_error>

#include "common/cli.h"
#include "common/diagnostics.h"
#include "common/error.h"
#include "enemies/enemies.h"
#include "enemies/language_tool.h"
#include "inspect/inspect.h"
#include "photos/photos.h"

namespace corvanta::web {
namespace {

namespace fs = std::filesystem;

const Program* find_program(const std::string& name) {
    for (const Program* program :
         {&enemies::program, &photos::program, &inspect::program, &enemies::language_tool_program}) {
        if (program->name == name) return program;
    }
    return nullptr;
}

// A name the caller may give a file: relative, and staying inside the scratch
// directory.
bool acceptable_name(const std::string& name) {
    if (name.empty() || name.front() == '/') return false;
    const fs::path path(name);
    return std::none_of(path.begin(), path.end(), [](const fs::path& part) { return part == ".."; });
}

RunResult refused(const std::string& program, const std::string& text) {
    RunResult result;
    result.status = exit_usage;
    result.errors = diagnostic_line(program, "error", text);
    result.diagnostics = parse_diagnostics(program, result.errors);
    return result;
}

std::string read_file(const fs::path& path) {
    std::string bytes(static_cast<std::size_t>(fs::file_size(path)), '\0');
    std::ifstream(path, std::ios::binary).read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return bytes;
}

// The directory of one run, made empty for it and removed with all it holds
// when the run is over, however it ends. Every run has the same one, so that
// messages naming it read alike from run to run.
class ScratchDirectory {
public:
    explicit ScratchDirectory(const std::string& path) : path_(path) {
        std::error_code ignored;
        fs::remove_all(path_, ignored);
        fs::create_directories(path_);
    }
    ~ScratchDirectory() {
        std::error_code ignored;
        fs::remove_all(path_, ignored);
    }
    ScratchDirectory(const ScratchDirectory&) = delete;
    ScratchDirectory& operator=(const ScratchDirectory&) = delete;

    const fs::path& path() const { return path_; }

private:
    fs::path path_;
};

// Writes a given file into the scratch directory with the folders its name
// names; 0 or errno.
int place_file(const fs::path& path, const std::string& bytes) {
    std::error_code error;
    fs::create_directories(path.parent_path(), error);
    if (error) return error.value();
    std::ofstream stream(path, std::ios::binary);
    if (stream) stream.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (stream) stream.close();
    if (stream) return 0;
    return errno != 0 ? errno : EIO;
}

// Changes into a directory for the life of the object.
class InDirectory {
public:
    explicit InDirectory(const fs::path& directory) : previous_(fs::current_path()) { fs::current_path(directory); }
    ~InDirectory() {
        std::error_code ignored;
        fs::current_path(previous_, ignored);
    }
    InDirectory(const InDirectory&) = delete;
    InDirectory& operator=(const InDirectory&) = delete;

private:
    fs::path previous_;
};

// "SEVERITY: " at `at` in `line`: the length of the severity, or 0.
std::size_t severity_at(std::string_view line, std::size_t at) {
    for (std::string_view severity : {"warning", "error", "note"}) {
        if (line.substr(at).starts_with(severity) && line.substr(at + severity.size()).starts_with(": ")) {
            return severity.size();
        }
    }
    return 0;
}

// One line of standard error as a diagnostic: "FILE:LINE: SEVERITY: TEXT" (FILE
// may hold colons itself; the first ":DIGITS: SEVERITY: " ends it), or
// "PROGRAM: SEVERITY: TEXT". Other lines are none.
std::optional<Diagnostic> parse_diagnostic(const std::string& program, std::string_view line) {
    for (std::size_t colon = line.find(':'); colon != std::string_view::npos; colon = line.find(':', colon + 1)) {
        std::size_t digits = colon + 1;
        while (digits < line.size() && line[digits] >= '0' && line[digits] <= '9') ++digits;
        if (digits == colon + 1 || digits - colon > 10 || line.substr(digits, 2) != ": ") continue;
        if (const std::size_t severity = severity_at(line, digits + 2)) {
            const std::size_t text = digits + 2 + severity + 2;
            return Diagnostic{std::string(line.substr(0, colon)),
                              std::stoi(std::string(line.substr(colon + 1, digits - colon - 1))),
                              std::string(line.substr(digits + 2, severity)), std::string(line.substr(text))};
        }
    }
    if (line.starts_with(program) && line.substr(program.size()).starts_with(": ")) {
        const std::size_t at = program.size() + 2;
        if (const std::size_t severity = severity_at(line, at)) {
            return Diagnostic{"", 0, std::string(line.substr(at, severity)), std::string(line.substr(at + severity + 2))};
        }
    }
    return std::nullopt;
}

}  // namespace

std::vector<Diagnostic> parse_diagnostics(const std::string& program, const std::string& errors) {
    std::vector<Diagnostic> diagnostics;
    std::size_t start = 0;
    while (start < errors.size()) {
        std::size_t end = errors.find('\n', start);
        if (end == std::string::npos) end = errors.size();
        const std::string_view line(errors.data() + start, end - start);
        start = end + 1;
        if (auto diagnostic = parse_diagnostic(program, line)) diagnostics.push_back(std::move(*diagnostic));
    }
    return diagnostics;
}

RunResult run(const std::string& program_name, const std::vector<std::string>& args, const std::vector<File>& files,
              const std::string& scratch_path) {
    const Program* program = find_program(program_name);
    if (!program) return refused("corvanta", "no program named '" + program_name + "'");
    for (const File& file : files) {
        if (!acceptable_name(file.name)) {
            return refused(program_name, "the file name '" + file.name + "' is not a relative name inside the project");
        }
    }

    const ScratchDirectory scratch_directory(scratch_path);
    const fs::path& scratch = scratch_directory.path();
    std::map<std::string, const std::string*> given;
    for (const File& file : files) {
        errno = 0;
        if (const int error = place_file(scratch / file.name, file.bytes)) {
            return refused(program_name, "cannot place the file '" + file.name + "': " + std::strerror(error));
        }
        given[fs::path(file.name).lexically_normal().generic_string()] = &file.bytes;
    }

    RunResult result;
    {
        InDirectory in_scratch(scratch);
        const ProgramResult run = run_captured(*program, args);
        result.status = run.status;
        result.output = run.output;
        result.errors = run.errors;
    }
    result.diagnostics = parse_diagnostics(program_name, result.errors);
    if (program == &enemies::program) {
        for (std::size_t start = 0; start < result.output.size();) {
            const std::size_t end = std::min(result.output.find('\n', start), result.output.size());
            const std::string_view line = std::string_view(result.output).substr(start, end - start);
            if (auto row = enemies::read_pilot_summary_line(line)) result.enemies.push_back(std::move(*row));
            start = end + 1;
        }
    }

    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(scratch)) {
        if (!entry.is_regular_file()) continue;
        const std::string name = entry.path().lexically_relative(scratch).generic_string();
        const auto original = given.find(name);
        if (original != given.end() && original->second->size() == entry.file_size() &&
            *original->second == read_file(entry.path())) {
            continue;
        }
        std::string bytes = read_file(entry.path());
        result.files.push_back({name, std::move(bytes)});
    }
    std::sort(result.files.begin(), result.files.end(),
              [](const File& a, const File& b) { return a.name < b.name; });
    return result;
}

}  // namespace corvanta::web
