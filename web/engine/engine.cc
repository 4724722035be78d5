#include "web/engine/engine.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <regex>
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
    std::ifstream stream(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>()};
}

// A fresh directory under `root` for one run.
fs::path make_scratch_directory(const std::string& root) {
    static unsigned long runs = 0;
    fs::create_directories(root);
    for (;;) {
        fs::path directory = fs::path(root) / ("run-" + std::to_string(++runs));
        if (fs::create_directory(directory)) return directory;
    }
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

}  // namespace

std::vector<Diagnostic> parse_diagnostics(const std::string& program, const std::string& errors) {
    // FILE may hold colons itself: the line number is the last ":DIGITS:" before
    // the severity.
    static const std::regex located(R"(^(.*):([0-9]+): (warning|error|note): (.*)$)");
    static const std::regex program_wide(R"(^([^:]*): (warning|error|note): (.*)$)");
    std::vector<Diagnostic> diagnostics;
    std::size_t start = 0;
    while (start < errors.size()) {
        std::size_t end = errors.find('\n', start);
        if (end == std::string::npos) end = errors.size();
        const std::string line = errors.substr(start, end - start);
        start = end + 1;
        std::smatch match;
        if (std::regex_match(line, match, located)) {
            diagnostics.push_back({match[1], std::stoi(match[2]), match[3], match[4]});
        } else if (std::regex_match(line, match, program_wide) && match[1] == program) {
            diagnostics.push_back({"", 0, match[2], match[3]});
        }
    }
    return diagnostics;
}

RunResult run(const std::string& program_name, const std::vector<std::string>& args, const std::vector<File>& files,
              const std::string& scratch_root) {
    const Program* program = find_program(program_name);
    if (!program) return refused("corvanta", "no program named '" + program_name + "'");
    for (const File& file : files) {
        if (!acceptable_name(file.name)) {
            return refused(program_name, "the file name '" + file.name + "' is not a relative name inside the project");
        }
    }

    const fs::path scratch = make_scratch_directory(scratch_root);
    std::map<std::string, const std::string*> given;
    for (const File& file : files) {
        const fs::path path = scratch / file.name;
        fs::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary).write(file.bytes.data(), static_cast<std::streamsize>(file.bytes.size()));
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

    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(scratch)) {
        if (!entry.is_regular_file()) continue;
        const std::string name = entry.path().lexically_relative(scratch).generic_string();
        std::string bytes = read_file(entry.path());
        const auto original = given.find(name);
        if (original != given.end() && *original->second == bytes) continue;
        result.files.push_back({name, std::move(bytes)});
    }
    std::sort(result.files.begin(), result.files.end(),
              [](const File& a, const File& b) { return a.name < b.name; });
    std::error_code ignored;
    fs::remove_all(scratch, ignored);
    return result;
}

}  // namespace corvanta::web
