/*
 * Implements the shared test helpers: marker substitution, temporary directories, whole-file reads
 * and writes, and running programs with their output captured. On POSIX, run_command goes through
 * popen and run_executable forks with two pipes read through poll. On Windows both go through
 * run_process, which gives the child inheritable capture files; for a host program that Wine
 * starts without a process handle, it watches the output for a status marker. The rest builds PCX
 * pictures, palettes and language files with known contents.
 */
#include "tests/support/test_support.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <chrono>
#include <random>
#include <stdexcept>
#include <thread>

#include "enemies/language_file.h"
#include "common/pcx_writer.h"
#include "common/platform.h"

namespace corvanta::testing {

std::string console_text(std::string_view text) {
#ifdef _WIN32
    std::string lines;
    for (const char c : text) {
        // Each LF gets a CR in front of it, so "a\nb" becomes "a\r\nb".
        if (c == '\n') lines += '\r';
        lines += c;
    }
    return lines;
#else
    return std::string(text);
#endif
}

std::string with_directory(std::string text, std::string_view marker, const std::string& directory) {
    // Appending an empty name leaves the directory with one trailing separator, such as "/tmp/t/".
    const std::string separated = (std::filesystem::path(directory) / "").string();
    for (auto at = text.find(marker); at != std::string::npos; at = text.find(marker, at)) {
        // A marker followed by '/' swallows that slash too. With "$D" and "/tmp/t", the text
        // "$D/x" becomes "/tmp/t/x", using the system's own separator in place of the slash.
        const bool slash = at + marker.size() < text.size() && text[at + marker.size()] == '/';
        const std::string& by = slash ? separated : directory;
        text.replace(at, marker.size() + (slash ? 1 : 0), by);
        // The search resumes after the inserted text, so a directory that itself contains the
        // marker is not replaced again.
        at += by.size();
    }
    return text;
}

TempDir::TempDir(const std::filesystem::path& parent) {
    // Seeded once per process and shared by every TempDir.
    static std::mt19937 random{std::random_device{}()};
    for (int attempt = 0; attempt < 100; ++attempt) {
        const auto candidate = parent / ("corvanta-test-" + std::to_string(random()));
        std::error_code error;
        // create_directory returns false without an error when the name already exists, which
        // moves on to another random name. Any real error throws at once.
        if (std::filesystem::create_directory(candidate, error)) {
            path_ = candidate;
            return;
        }
        if (error) throw std::runtime_error("cannot make a temporary directory: " + error.message());
    }
    // Reached only when all 100 random names already existed.
    throw std::runtime_error("cannot make a temporary directory");
}

TempDir::~TempDir() {
    std::error_code ignored;
    // Errors are dropped here because a destructor must not throw.
    std::filesystem::remove_all(path_, ignored);
}

std::string TempDir::file(std::string_view name) const { return (path_ / name).string(); }

std::filesystem::path memory_temp_directory() {
#ifndef _WIN32
    const std::filesystem::path memory = "/dev/shm";
    std::error_code error;
    // /dev/shm is chosen only when it is a directory this process may create files in, which needs
    // both write and search permission.
    if (std::filesystem::is_directory(memory, error) && access(memory.c_str(), W_OK | X_OK) == 0) return memory;
#endif
    return std::filesystem::temp_directory_path();
}

std::vector<std::uint8_t> read_file(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + path.string());
    // Reads every byte up to end of file; an empty file gives an empty vector.
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string read_text_file(const std::filesystem::path& path) {
    auto bytes = read_file(path);
    return {bytes.begin(), bytes.end()};
}

void write_file(const std::filesystem::path& path, std::string_view contents) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(contents.data(), static_cast<std::streamsize>(contents.size()));
    // Checking after the write catches a file that would not open as well as a failed write.
    if (!out) throw std::runtime_error("cannot write " + path.string());
}

void write_file(const std::filesystem::path& path, const std::vector<std::uint8_t>& contents) {
    write_file(path, std::string_view(reinterpret_cast<const char*>(contents.data()), contents.size()));
}

void copy_tree(const std::filesystem::path& from, const std::filesystem::path& to) {
    std::filesystem::create_directories(to);
    for (const auto& entry : std::filesystem::recursive_directory_iterator(from)) {
        // Each entry keeps its path relative to `from`, so from/a/b lands at to/a/b.
        const auto target = to / std::filesystem::relative(entry.path(), from);
        if (entry.is_directory()) {
            std::filesystem::create_directories(target);
        } else {
            // Anything that is not a directory is copied as a file, replacing whatever is already
            // at the target.
            std::filesystem::copy_file(entry.path(), target, std::filesystem::copy_options::overwrite_existing);
        }
    }
}

std::string test_data(std::string_view relative) {
    // CORVANTA_TEST_DATA is a build-time macro naming the data directory. `relative` is joined to
    // it with a forward slash.
    return std::string(CORVANTA_TEST_DATA) + "/" + std::string(relative);
}

ProgramResult run_as_program(std::string_view program, const std::function<int(Console&)>& body) {
    // The lambda drops the parsed command line and hands `body` only the console. run_captured
    // then runs the program with no arguments.
    const Program runner{program, "", {}, nullptr, "", [&](const CommandLine&, Console& console) { return body(console); }};
    return run_captured(runner, {});
}

std::string shell_quote(std::string_view text) {
    std::string quoted = "'";
    for (char c : text) {
        // A quote cannot appear inside single quotes, so it closes the quoting, adds an escaped
        // quote and reopens. For example, it's becomes 'it'\''s'.
        if (c == '\'') quoted += "'\\''";
        else quoted += c;
    }
    return quoted + "'";
}

std::string program_command(const std::string& exe) {
    const char* wrapper = std::getenv("CORVANTA_TEST_WRAPPER");
    // The wrapper is left unquoted so it can carry its own arguments; only the program path is
    // quoted.
    std::string command = wrapper && *wrapper ? std::string(wrapper) + " " : std::string();
    return command + shell_quote(exe);
}

#ifdef _WIN32

namespace {

// A file for a child's standard output or error, which the child inherits.
class CaptureFile {
public:
    // The handle is inheritable so the child can write to it. It is shared for reading and
    // deletion so that contents() and the destructor work even while a handle is open.
    CaptureFile() {
        static std::mt19937 random{std::random_device{}()};
        path_ = std::filesystem::temp_directory_path() / ("corvanta-capture-" + std::to_string(random()));
        SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
        handle_ = ::CreateFileW(path_.wstring().c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                &inherit, CREATE_ALWAYS, FILE_ATTRIBUTE_TEMPORARY, nullptr);
    }
    ~CaptureFile() {
        close();
        std::error_code ignored;
        std::filesystem::remove(path_, ignored);
    }
    CaptureFile(const CaptureFile&) = delete;
    CaptureFile& operator=(const CaptureFile&) = delete;
    HANDLE handle() const { return handle_; }
    // Calling close twice does nothing, because the handle is reset to INVALID_HANDLE_VALUE.
    void close() {
        if (handle_ != INVALID_HANDLE_VALUE) ::CloseHandle(handle_);
        handle_ = INVALID_HANDLE_VALUE;
    }
    std::string contents() const { return read_text_file(path_); }
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
    HANDLE handle_ = INVALID_HANDLE_VALUE;
};

// Runs `command_line` with standard output (and standard error, when
// `capture_errors`) going to files, and as `setup` says. `finished` tells from
// the output whether a child that Windows gives no handle for (a host program
// Wine starts) is done.
CommandResult run_process(std::wstring command_line, const std::filesystem::path& cwd, bool capture_errors,
                          const std::function<bool(const std::string&)>& finished, const ProgramSetup& setup = {}) {
    CommandResult result;
    CaptureFile output, errors;
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = ::GetStdHandle(STD_INPUT_HANDLE);
    // A pipe whose reading end is closed before the program starts.
    HANDLE reader_gone = nullptr;
    if (setup.output_reader_gone) {
        SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
        HANDLE reader = nullptr;
        // If the pipe cannot be made, the result keeps status -1 and nothing runs.
        if (!::CreatePipe(&reader, &reader_gone, &inherit, 0)) return result;
        ::CloseHandle(reader);
    }
    // Output choices take this precedence: closed, then the pipe without a reader, then the
    // capture file.
    startup.hStdOutput = setup.output_closed ? nullptr : reader_gone ? reader_gone : output.handle();
    startup.hStdError = setup.errors_closed    ? nullptr
                        : capture_errors       ? errors.handle()
                                               : ::GetStdHandle(STD_ERROR_HANDLE);
    PROCESS_INFORMATION process{};
    const std::wstring directory = cwd.wstring();
    const BOOL started = ::CreateProcessW(nullptr, command_line.data(), nullptr, nullptr, TRUE, 0, nullptr,
                                          directory.c_str(), &startup, &process);
    // The parent's copies of the capture handles are closed straight away, so only the child's
    // inherited handles stay open on the files.
    output.close();
    errors.close();
    if (reader_gone) ::CloseHandle(reader_gone);
    if (!started) return result;
    if (setup.started) setup.started(static_cast<int>(process.dwProcessId));
    // A Windows process is waited for and its exit code read. The output file is read only after
    // the process ends.
    if (process.hProcess) {
        ::WaitForSingleObject(process.hProcess, INFINITE);
        DWORD status = 0;
        if (::GetExitCodeProcess(process.hProcess, &status)) result.status = static_cast<int>(status);
        ::CloseHandle(process.hProcess);
        ::CloseHandle(process.hThread);
        result.output = output.contents();
    } else {
        // A host program started by Wine has no handle. The output file is reread every 5 ms until
        // `finished` accepts it, giving up after 10 minutes; status stays -1 for the caller to
        // set.
        const auto give_up = std::chrono::steady_clock::now() + std::chrono::minutes(10);
        while (!finished(result.output = output.contents()) && std::chrono::steady_clock::now() < give_up) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }
    if (capture_errors) result.errors = errors.contents();
    return result;
}

using platform::wide;

// The host's path of `path` where Wine runs the program (its shell knows only
// those), else `path` as it is.
std::string host_path(const std::filesystem::path& path) {
    using UnixName = char* (*)(const wchar_t*);
    // wine_get_unix_file_name exists only in Wine's kernel32, so it is looked up at run time.
    // Without it the path is returned unchanged.
    const auto unix_name = reinterpret_cast<UnixName>(
        reinterpret_cast<void*>(::GetProcAddress(::GetModuleHandleW(L"kernel32"), "wine_get_unix_file_name")));
    if (!unix_name) return path.string();
    char* name = unix_name(path.wstring().c_str());
    if (!name) return path.string();
    // The name comes from the process heap and is freed there once copied.
    std::string host = name;
    ::HeapFree(::GetProcessHeap(), 0, name);
    return host;
}

// Quotes an argument as Windows programs split their command line.
std::wstring windows_quote(const std::wstring& argument) {
    std::wstring quoted = L"\"";
    std::size_t backslashes = 0;
    for (const wchar_t c : argument) {
        if (c == L'\\') {
            ++backslashes;
            continue;
        }
        // Backslashes matter only before a quote: there they are doubled and one more escapes the
        // quote, so a\"b becomes "a\\\"b". Anywhere else they are written as they are.
        quoted.append(c == L'"' ? backslashes * 2 + 1 : backslashes, L'\\');
        backslashes = 0;
        quoted += c;
    }
    quoted.append(backslashes * 2, L'\\');
    return quoted + L"\"";
}

// The Windows path of the host's `path` where Wine runs the program, else
// `path` as it is.
std::wstring windows_path(const std::string& path) {
    using DosName = wchar_t* (*)(const char*);
    const auto dos_name = reinterpret_cast<DosName>(
        reinterpret_cast<void*>(::GetProcAddress(::GetModuleHandleW(L"kernel32"), "wine_get_dos_file_name")));
    // Only absolute host paths, those starting with '/', are converted; anything else is just
    // widened.
    if (!dos_name || path.empty() || path[0] != '/') return wide(path);
    wchar_t* name = dos_name(path.c_str());
    if (!name) return wide(path);
    std::wstring dos = name;
    ::HeapFree(::GetProcessHeap(), 0, name);
    return dos;
}

}  // namespace

CommandResult run_executable(const std::vector<std::string>& argv, const std::filesystem::path& cwd,
                             const ProgramSetup& setup) {
    // The program path is turned into a Windows path, and each argument is quoted so the child's
    // own command-line splitting gets it back intact.
    std::wstring command_line = windows_quote(windows_path(argv.at(0)));
    for (std::size_t i = 1; i < argv.size(); ++i) command_line += L" " + windows_quote(wide(argv[i]));
    // Standard error is captured. No `finished` test is given, since a program started this way is
    // expected to come with a process handle.
    return run_process(command_line, cwd, true, {}, setup);
}

CommandResult run_command(const std::string& command, const std::filesystem::path& cwd, StandardError errors) {
    const char* shell = std::getenv("CORVANTA_TEST_SHELL");
    const std::string sh = shell && *shell ? shell : "/bin/sh";
    // Wine starts the host's shell as a process of the host, which no Windows
    // handle stands for: the shell prints its exit status after a marker at the
    // end of standard output, which also tells that it is done.
    static const std::string marker = "\x1e" "corvanta-status:";
    // The braces group the subshell and the printf, so an appended 2> redirect covers both. The
    // newline separates them, so $? is the subshell's exit status.
    const std::string script = "{ ( " + command + " )\nprintf '" + marker + "%d\\n' $?; }";
    const auto finished = [](const std::string& output) {
        const auto at = output.rfind(marker);
        // The run counts as done once a marker has appeared and the output ends with the newline
        // that printf writes after the status.
        return at != std::string::npos && output.back() == '\n';
    };
    // Standard error goes to a file the shell names: Wine hands a host program
    // standard output, but not always standard error.
    CaptureFile errors_file;
    // Only the file's name is needed; the handle is closed so that the shell opens the file itself
    // through 2>.
    errors_file.close();
    const std::string redirected =
        errors == StandardError::captured ? script + " 2>" + shell_quote(host_path(errors_file.path())) : script;
    CommandResult result = run_process(windows_quote(wide(sh)) + L" -c " + windows_quote(wide(redirected)), cwd, false,
                                       finished);
    if (errors == StandardError::captured) result.errors = errors_file.contents();
    const auto at = result.output.rfind(marker);
    // Without a marker, status stays -1 and the output is kept whole.
    if (at == std::string::npos) return result;
    // The digits after the last marker are the status. Cutting the output at the marker leaves
    // only what the command printed.
    result.status = std::atoi(result.output.c_str() + at + marker.size());
    result.output.resize(at);
    return result;
}

CommandResult run_limited(const std::vector<std::string>&, const std::filesystem::path&, std::uint64_t) {
    throw std::logic_error("run_limited: Windows has no address-space limit; skip the test there");
}

#else

namespace {

int exit_status(int wait_status) {
    // A normal exit gives its code; a signal gives 128 plus its number, so SIGKILL (9) reads as
    // 137.
    return WIFEXITED(wait_status) ? WEXITSTATUS(wait_status) : 128 + WTERMSIG(wait_status);
}

}  // namespace

CommandResult run_command(const std::string& command, const std::filesystem::path& cwd, StandardError errors) {
    // The cd runs first in the same shell, and && skips the command if the cd fails.
    std::string full = "cd " + shell_quote(cwd.string()) + " && ";
    std::string errors_file;
    if (errors == StandardError::captured) {
        errors_file = (std::filesystem::temp_directory_path() / "corvanta-stderr-XXXXXX").string();
        // mkstemp replaces the trailing XXXXXX with a unique name and creates the file. The
        // descriptor is closed because the shell reopens the file by name.
        const int fd = mkstemp(errors_file.data());
        // If mkstemp fails, an empty result (status -1) is returned without running anything.
        if (fd < 0) return {};
        ::close(fd);
        // The parentheses make the redirect cover the whole command, not just its last part.
        full += "( " + command + " ) 2>" + shell_quote(errors_file);
    } else {
        full += command;
    }
    CommandResult result;
    FILE* pipe = popen(full.c_str(), "r");
    if (pipe) {
        char buffer[4096];
        std::size_t n;
        while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) result.output.append(buffer, n);
        // pclose gives the shell's wait status, which exit_status decodes. If popen fails, status
        // stays -1.
        result.status = exit_status(pclose(pipe));
    }
    if (!errors_file.empty()) {
        result.errors = read_text_file(errors_file);
        std::filesystem::remove(errors_file);
    }
    return result;
}

CommandResult run_executable(const std::vector<std::string>& argv, const std::filesystem::path& cwd,
                             const ProgramSetup& setup) {
    CommandResult result;
    // Everything the child needs is made before the fork.
    std::vector<std::string> args = argv;
    std::vector<char*> pointers;
    for (std::string& arg : args) pointers.push_back(arg.data());
    pointers.push_back(nullptr);
    const std::string directory = cwd.string();
    int out[2], err[2];
    // O_CLOEXEC keeps the pipe ends out of the executed program. The dup2 copies onto 1 and 2 do
    // not carry the flag, so only those survive exec.
    if (::pipe2(out, O_CLOEXEC) != 0) return result;
    if (::pipe2(err, O_CLOEXEC) != 0) {
        ::close(out[0]);
        ::close(out[1]);
        return result;
    }
    // Once the read end is closed before fork, no process holds it, so the child's writes to
    // standard output fail with a broken pipe.
    if (setup.output_reader_gone) {
        ::close(out[0]);
        out[0] = -1;
    }
    const pid_t child = ::fork();
    if (child == 0) {
        // Status 126 marks a child that could not be set up, including one where in_child returned
        // false.
        if (::dup2(out[1], 1) < 0 || ::dup2(err[1], 2) < 0 || ::chdir(directory.c_str()) != 0 ||
            (setup.in_child && !setup.in_child())) {
            ::_exit(126);
        }
        // Closing after dup2 leaves the descriptor closed in the program, rather than pointing at
        // the test's own stream.
        if (setup.output_closed) ::close(1);
        if (setup.errors_closed) ::close(2);
        ::execv(pointers[0], pointers.data());
        ::_exit(127);
    }
    ::close(out[1]);
    ::close(err[1]);
    if (child > 0 && setup.started) setup.started(static_cast<int>(child));
    // Both pipes are read together so that a child filling one pipe cannot stall while the parent
    // waits on the other. The write ends are already closed in the parent, so each read end
    // reaches end of file once the child side closes it. Descriptors of -1 are ignored by poll.
    pollfd fds[2] = {{out[0], POLLIN, 0}, {err[0], POLLIN, 0}};
    std::string* targets[2] = {&result.output, &result.errors};
    // When the output reader is gone, only the error pipe counts as open.
    int open_streams = out[0] >= 0 ? 2 : 1;
    while (open_streams > 0 && ::poll(fds, 2, -1) > 0) {
        for (int i = 0; i < 2; ++i) {
            if (fds[i].fd < 0 || fds[i].revents == 0) continue;
            char buffer[4096];
            const ssize_t n = ::read(fds[i].fd, buffer, sizeof buffer);
            // A read of 0 (end of file, including after POLLHUP) or an error closes that stream
            // and takes it out of the poll set.
            if (n > 0) {
                targets[i]->append(buffer, static_cast<std::size_t>(n));
            } else {
                ::close(fds[i].fd);
                fds[i].fd = -1;
                --open_streams;
            }
        }
    }
    // Closes any stream still open when poll returned an error.
    for (const pollfd& fd : fds) {
        if (fd.fd >= 0) ::close(fd.fd);
    }
    int status = 0;
    // The wait happens only after both pipes close. A failed fork (child -1) leaves status -1, and
    // its pipes, already closed on the write side, end the loop at once.
    if (child > 0 && ::waitpid(child, &status, 0) == child) result.status = exit_status(status);
    return result;
}

CommandResult run_limited(const std::vector<std::string>& argv, const std::filesystem::path& cwd,
                          std::uint64_t address_space_bytes) {
    // Setting the soft and hard limits to the same value means the program cannot raise its own
    // limit.
    const rlimit limit{address_space_bytes, address_space_bytes};
    ProgramSetup setup;
    // Runs in the child after fork. The reference to `limit` stays valid there because the child
    // has its own copy of this frame.
    setup.in_child = [&limit] { return ::setrlimit(RLIMIT_AS, &limit) == 0; };
    return run_executable(argv, cwd, setup);
}

#endif  // _WIN32

const char* address_space_limits_unusable() {
#ifdef _WIN32
    return "POSIX only: address-space limits (setrlimit)";
#else
#ifdef CORVANTA_SANITIZED
    // In a sanitized build the function returns here, before the wrapper check.
    return "the sanitizers need more address space than any limit here";
#endif
    const char* wrapper = std::getenv("CORVANTA_TEST_WRAPPER");
    // With a wrapper, the limited process would be the wrapper rather than the program.
    if (wrapper && *wrapper) return "the limit would apply to the wrapper";
    return nullptr;
#endif
}

}  // namespace corvanta::testing

namespace corvanta::testing {

std::vector<std::uint8_t> encode_pcx(int width, int height, const std::vector<std::uint8_t>& pixels,
                                     const std::vector<std::uint8_t>& palette, int bytes_per_line) {
    // Forwards to the library encoder, with the defaults taken from the test header's declaration.
    return corvanta::encode_pcx(width, height, pixels, palette, bytes_per_line);
}

}  // namespace corvanta::testing

namespace corvanta::testing {

Picture& Picture::set(int x, int y, std::uint8_t value) {
    // Pixels are row-major with a fixed row length of picture_width, so (3, 2) is byte 643.
    pixels[static_cast<std::size_t>(y) * picture_width + static_cast<std::size_t>(x)] = value;
    return *this;
}

Picture& Picture::fill(int x, int y, int width, int height, std::uint8_t value) {
    // Covers columns x to x + width - 1 and rows y to y + height - 1; a zero or negative size sets
    // nothing.
    for (int row = y; row < y + height; ++row) {
        for (int column = x; column < x + width; ++column) set(column, row, value);
    }
    return *this;
}

// bytes_per_line keeps its default of 0, so rows are not padded beyond the width.
std::vector<std::uint8_t> Picture::pcx() const { return encode_pcx(picture_width, picture_height, pixels, palette); }

void Picture::save(const std::filesystem::path& path) const { write_file(path, pcx()); }

std::vector<std::uint8_t> ramp_palette(bool descending) {
    std::vector<std::uint8_t> palette(768);
    for (std::size_t i = 0; i < palette.size(); ++i) {
        // The ramp repeats every 256 bytes, so byte 300 is 44, or 211 when descending. Because 255
        // is odd, the two palettes never agree in any byte.
        const auto value = static_cast<std::uint8_t>(i & 0xFF);
        palette[i] = descending ? static_cast<std::uint8_t>(255 - value) : value;
    }
    return palette;
}

const std::vector<std::string>& robot_names() {
    // Built on the first call and kept: 11 names, at indices 0 to 10.
    static const std::vector<std::string> names{"Bulwark", "Kestrel", "Ironclad", "Mantis",   "Harrow",  "Talon",
                                                "Quarry",  "Vortex",  "Lancer",   "Basilisk", "Colossus"};
    return names;
}

std::vector<std::string> language_texts(const std::vector<std::string>& names) {
    std::vector<std::string> texts;
    // "Menu text 1" to "Menu text 31" fill texts 1 to 31, so the names start at text 32.
    for (int n = 1; n <= 31; ++n) texts.push_back("Menu text " + std::to_string(n));
    texts.insert(texts.end(), names.begin(), names.end());
    return texts;
}

std::vector<std::uint8_t> language_file(const std::vector<std::string>& names) {
    return enemies::build_language_file(language_texts(names));
}

}  // namespace corvanta::testing
