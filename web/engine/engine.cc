#include "web/engine/engine.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <string_view>
#include <system_error>

#include <fcntl.h>
#include <unistd.h>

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

// A file's bytes, `size` of them, read with plain read calls: the in-memory file
// system copies each call's bytes once, where a stream would go through its
// buffer in small pieces.
std::string read_file(const fs::path& path, std::size_t size) {
    std::string bytes(size, '\0');
    const int fd = ::open(path.c_str(), O_RDONLY);
    if (fd < 0) return {};
    std::size_t done = 0;
    while (done < size) {
        const ssize_t got = ::read(fd, bytes.data() + done, size - done);
        if (got <= 0) break;
        done += static_cast<std::size_t>(got);
    }
    ::close(fd);
    bytes.resize(done);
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
// names; 0 or errno. One write call for the whole file: the in-memory file
// system then takes the bytes with a single copy instead of growing the file
// piece by piece as a stream's buffer empties.
// `folders` holds the folders made so far, each made (and looked up along its
// path) only once however many files it holds.
int place_file(const fs::path& path, const std::string& bytes, std::set<fs::path>& folders) {
    if (!folders.contains(path.parent_path())) {
        std::error_code error;
        fs::create_directories(path.parent_path(), error);
        if (error) return error.value();
        folders.insert(path.parent_path());
    }
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0) return errno != 0 ? errno : EIO;
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t wrote = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (wrote <= 0) {
            const int failure = wrote < 0 && errno != 0 ? errno : EIO;
            ::close(fd);
            return failure;
        }
        done += static_cast<std::size_t>(wrote);
    }
    if (::close(fd) != 0) return errno != 0 ? errno : EIO;
    return 0;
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
    std::set<fs::path> folders{scratch};
    for (const File& file : files) {
        errno = 0;
        if (const int error = place_file(scratch / file.name, file.bytes, folders)) {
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
        const auto size = static_cast<std::size_t>(entry.file_size());
        auto original = given.find(name);
        // A given file of another size has changed without a look at its bytes.
        if (original != given.end() && original->second->size() != size) original = given.end();
        std::string bytes = read_file(entry.path(), size);
        if (original != given.end() && *original->second == bytes) continue;
        result.files.push_back({name, std::move(bytes)});
    }
    std::sort(result.files.begin(), result.files.end(),
              [](const File& a, const File& b) { return a.name < b.name; });
    return result;
}

}  // namespace corvanta::web
