// Files and directories a run writes before it gives them their final names, and
// their removal when a signal ends the run.
//
// A TemporaryFile is unnamed where the file system allows it (Linux's O_TMPFILE):
// it has no name until it is committed, so even SIGKILL leaves nothing behind.
// Elsewhere (and on Windows) it has a name ".tmp-XXXXXX" beside its final place,
// registered until it is committed or removed; so is the short-lived name an
// unnamed file gets just before it is renamed into place, and a temporary
// directory. When SIGINT, SIGTERM or SIGHUP (Windows: Ctrl+C, Ctrl+Break, the
// console closed) ends a program, its handler removes every registered name (a
// directory with the files in it) and then ends the program as it would have
// ended without the handler.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "common/platform.h"

namespace corvanta {

// Installs the handler for SIGINT, SIGTERM and SIGHUP, except for a signal that
// was ignored when the program started (as nohup leaves SIGHUP), which stays
// ignored. Programs call it once at start; tests running in-process do not.
void install_temporary_cleanup();

// A name the signal handler removes while the object holds it.
class TemporaryName {
public:
    enum class Kind { file, directory };
    TemporaryName() = default;
    TemporaryName(const TemporaryName&) = delete;
    TemporaryName& operator=(const TemporaryName&) = delete;
    ~TemporaryName() { release(); }

    // Holds `path` (relative to the working directory, or absolute).
    void hold(const std::string& path, Kind kind);
    // Stops holding it (it was renamed into place or removed).
    void release();

private:
    int slot_ = -1;
};

// ".tmp-" and six random letters and digits.
std::string temporary_file_name();

class TemporaryFile {
public:
    TemporaryFile() = default;
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;
    ~TemporaryFile() { discard(); }

    // Creates the file in `directory` (which the object does not own and which
    // must stay open until commit) with the permission bits `mode`. Returns 0 or
    // the errno value that says why it could not be made.
    int create(const platform::Directory& directory, platform::mode_type mode);

    // Gives the file the owner, group and permissions of `original` where the
    // process may.
    void keep_owner(const struct stat& original);

    // Writes all of `bytes`, then flushes the file to disk. Returns 0 or errno.
    int write_and_sync(std::span<const std::uint8_t> bytes);

    // Gives an unnamed file its temporary name and closes the file, so that a set
    // of many files does not hold a descriptor for each until it is committed.
    // Returns 0 or errno; the file is removed on failure.
    int set_aside();

    // Renames the file to `name` in its directory, replacing what has that name
    // (a file or a link: the link itself, never what it points to). Returns 0 or
    // errno; the file is removed on failure.
    int commit(const std::string& name);

    // Removes the file when it was not committed.
    void discard();

    int fd() const { return fd_; }

private:
    int name_it();

    int fd_ = -1;
    const platform::Directory* directory_ = nullptr;
    std::string name_;  // empty while unnamed
    TemporaryName held_;
};

// A directory ".tmp-XXXXXX" made inside `parent`, removed with the files directly
// in it unless it was renamed into place.
class TemporaryDirectory {
public:
    TemporaryDirectory() = default;
    TemporaryDirectory(const TemporaryDirectory&) = delete;
    TemporaryDirectory& operator=(const TemporaryDirectory&) = delete;
    ~TemporaryDirectory() { discard(); }

    // Returns 0 or errno.
    int create(const std::string& parent);
    const std::string& path() const { return path_; }
    // Renames the directory to `target`, which must not exist or be an empty
    // directory. Returns 0 or errno; the directory is removed on failure.
    int commit(const std::string& target);
    void discard();

private:
    std::string path_;
    TemporaryName held_;
};

}  // namespace corvanta
