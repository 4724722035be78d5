// What the programs need of the operating system beyond standard C++, as small
// functions that mean the same on every system: common/platform_posix.cc (Linux
// and other POSIX systems) and common/platform_windows.cc (64-bit Windows). The
// logic that uses them (safe output files, file sets, reading inputs) is written
// once, against this header.
#pragma once

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/types.h>

#include <cstddef>
#include <cstdio>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace corvanta::platform {

#ifdef _WIN32
// Binary data (no line end translation), and descriptors that programs the run
// starts do not inherit.
inline constexpr int open_flags = O_BINARY | O_NOINHERIT;
using mode_type = int;
#else
// Descriptors that programs the run starts do not inherit.
inline constexpr int open_flags = O_CLOEXEC;
using mode_type = mode_t;
#endif

// The characters that end a directory's name in a path.
// Whether a path may start with a drive ("C:").
#ifdef _WIN32
inline constexpr const char* path_separators = "/\\";
inline constexpr bool drive_letters = true;
#else
inline constexpr const char* path_separators = "/";
inline constexpr bool drive_letters = false;
#endif

// Whether `path` names its place from a root rather than from the current
// directory: "/..." everywhere; on Windows also "\\...", "C:..." and "\\server\...".
inline bool is_absolute(std::string_view path) {
    if (!path.empty() && std::string_view(path_separators).find(path[0]) != std::string_view::npos) return true;
    return drive_letters && path.size() >= 2 && path[1] == ':';
}

// The last part of `path`: what follows its last separator (or drive).
inline std::string_view file_name(std::string_view path) {
    std::size_t start = path.find_last_of(path_separators);
    start = start == std::string_view::npos ? 0 : start + 1;
    if (drive_letters && start == 0 && path.size() >= 2 && path[1] == ':') start = 2;
    return path.substr(start);
}

// The current directory (UTF-8); empty when the system cannot tell it.
std::string current_directory();

#ifdef _WIN32
// UTF-8 as the UTF-16 the system's wide functions take (std::filesystem would
// take the bytes in the C library's code page).
std::wstring wide(const std::string& text);
#endif

// Opens `path` for reading (binary, not inherited). A descriptor, or -1 with
// errno. A directory may open (POSIX) or fail with EISDIR (Windows).
int open_for_reading(const std::string& path);
// The same as a stdio stream ("rb"), or null with errno.
std::FILE* open_stream_for_reading(const std::string& path);
// Reads the whole file `path` into `bytes`. Returns 0 or errno (EISDIR for a
// directory on every system).
int read_file(const std::string& path, std::vector<std::uint8_t>& bytes);

// Opens an existing `path` for writing as it is (a device, a FIFO). A
// descriptor, or -1 with errno.
int open_for_writing(const std::string& path);

// What `path` is (links followed): 0 and `info`, or errno.
int look_at(const std::string& path, struct stat& info);

// Whether the user may write to the existing file `path`; errno says why not.
bool may_write(const std::string& path);

// Reads up to out.size() bytes at `offset` without moving the file position
// where the system can (on Windows the position moves). Returns the count read,
// or -1 with errno.
std::ptrdiff_t read_at(int fd, std::span<std::uint8_t> out, std::uint64_t offset);

// Which file a name or a descriptor is, so that one file under two names is
// seen as one. `regular` is false for a directory, device, FIFO, ...
struct FileIdentity {
    std::uint64_t device = 0;
    std::uint64_t file = 0;
    bool regular = false;
};
bool identify(int fd, FileIdentity& identity);
bool identify(const std::string& path, FileIdentity& identity);

// Writes all of `bytes` to `fd`. Returns 0 or errno (ENOSPC when a write makes no
// progress). A FIFO whose reader has gone gives EPIPE, never a signal.
int write_all(int fd, std::span<const std::uint8_t> bytes);

// Flushes a written file to the disk. Returns 0 or errno; a file that cannot be
// flushed (a device, a read-only file system) is no error.
int sync_file(int fd);

// Makes one directory level; returns 0 or errno.
int make_one_directory(const std::string& path);

// What a symbolic link `path` points to, as an absolute path; `path` itself
// when it is no link (or the system has none for ordinary users).
std::string link_target(const std::string& path);

// Gives the written file `fd` the owner, group and permissions of `original`
// where the process may (Windows: the file keeps the permissions it inherits).
void keep_owner(int fd, const struct stat& original);

// A directory that files are made, looked at, renamed and removed in. Where the
// system allows, it is held open, so that the names stay in the directory that
// was checked even if its path is renamed meanwhile.
class Directory {
public:
    Directory() = default;
    Directory(const Directory&) = delete;
    Directory& operator=(const Directory&) = delete;
    ~Directory() { close(); }

    // Returns 0 or errno.
    int open(const std::string& path);
    void close();
    bool is_open() const;
    const std::string& path() const { return path_; }

    // Creates the new file `name` for writing with the permission bits `mode`,
    // never through a link. A descriptor, or -1 with errno (EEXIST when the name
    // is taken).
    int create_file(const std::string& name, mode_type mode) const;
    // Creates a file with no name yet (Linux's O_TMPFILE). A descriptor, or -1
    // with errno EOPNOTSUPP where the system or file system has none.
    int create_unnamed_file(mode_type mode) const;
    // Gives the unnamed file `fd` the new name `name`; 0 or errno.
    int name_unnamed_file(int fd, const std::string& name) const;

    // What `name` is: 0 and `info`, or errno. `follow_links` false looks at a
    // link itself. `is_link` tells whether `name` is a symbolic link.
    int look_at(const std::string& name, struct stat& info, bool follow_links, bool* is_link = nullptr) const;
    bool identify(const std::string& name, FileIdentity& identity) const;

    // Renames `from` to `to`, replacing what `to` names (a file, or a link itself),
    // in one step that is durable once it returns. 0 or errno; a target open in
    // another program (Windows) gives EACCES.
    int rename(const std::string& from, const std::string& to) const;
    // Whether a rename could replace `name` now: 0, or errno. Only Windows says
    // no (EACCES), for a file another program holds open without allowing that;
    // a set of files asks for each before it replaces any.
    int may_replace(const std::string& name) const;
    void remove(const std::string& name) const;
    bool has_entries() const;
    // Makes the renames and new files in the directory durable (where a
    // directory can be flushed; that it cannot is no error).
    void sync() const;

private:
    std::string path_;
    int fd_ = -1;
    bool open_ = false;
};

// Removes the file `path`. Safe in a signal handler (POSIX: a system call).
void remove_file(const char* path);

// Renames the directory `from` to `to`, which must not exist (POSIX: or be an
// empty directory). 0 or errno.
int rename_directory(const std::string& from, const std::string& to);

// Removes the files directly in the directory `path` and then the directory.
// Safe in a signal handler (POSIX: system calls only).
void remove_directory_and_files(const char* path);

// Calls `cleanup` when the user or the system ends the program (POSIX: SIGINT,
// SIGTERM, SIGHUP unless ignored at the start; Windows: Ctrl+C, Ctrl+Break, the
// console closed), then ends the program as it would have ended without it.
void on_termination(void (*cleanup)());

// A pipe whose reader has gone and a file grown to the size limit make writes
// fail with EPIPE and EFBIG instead of ending the program without a word.
void ignore_write_signals();

// The reason a write to a standard stream just failed, as errno names it on
// POSIX systems: EPIPE for a pipe whose reader has gone (Windows' C library
// calls that an invalid argument).
int stream_write_error();

// While it lives, a write to a FIFO whose reader has gone fails with EPIPE
// instead of ending the program (however the program was started).
class BrokenPipeIgnored {
public:
    BrokenPipeIgnored();
    ~BrokenPipeIgnored();
    BrokenPipeIgnored(const BrokenPipeIgnored&) = delete;
    BrokenPipeIgnored& operator=(const BrokenPipeIgnored&) = delete;

private:
    // The handling before (POSIX: a struct sigaction, kept here so that no
    // allocation can fail).
    alignas(16) unsigned char previous_[256];
};

// Descriptors 0, 1 and 2 that the caller left closed are opened on the null
// device, so that no file the run opens can take their numbers and receive what
// is meant for standard output or standard error. False when one cannot be.
bool open_standard_descriptors();

// Standard error carries its lines with LF line ends, as on every system
// (Windows would print CR LF in text mode); standard output keeps the line
// ends of the system, as its programs print them.
void plain_line_ends_on_standard_error();

// The working directory changed for a run and set back after it.
class WorkingDirectory {
public:
    WorkingDirectory() = default;
    WorkingDirectory(const WorkingDirectory&) = delete;
    WorkingDirectory& operator=(const WorkingDirectory&) = delete;
    ~WorkingDirectory();
    // Changes into `directory`; 0 or errno.
    int enter(const std::string& directory);

private:
    // Each system keeps what it needs to go back: a descriptor of the directory
    // (POSIX), or its path and whether it was left (Windows).
    [[maybe_unused]] int start_ = -1;
    std::string start_path_;
    [[maybe_unused]] bool changed_ = false;
};

}  // namespace corvanta::platform
