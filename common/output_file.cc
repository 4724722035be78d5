#include "common/output_file.h"

#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "common/error.h"
#include "common/platform.h"
#include "common/run_inputs.h"

namespace corvanta {
namespace {

std::size_t last_separator(const std::string& path) { return path.find_last_of(platform::path_separators); }

// "C:" on Windows.
bool is_drive(const std::string& path) { return platform::drive_letters && path.size() == 2 && path[1] == ':'; }

}  // namespace

std::string directory_of(const std::string& path) {
    const auto slash = last_separator(path);
    if (slash == std::string::npos) return ".";
    // A root ("/", "C:\\") keeps its separator.
    if (slash == 0 || is_drive(path.substr(0, slash))) return path.substr(0, slash + 1);
    return path.substr(0, slash);
}

namespace {

[[noreturn]] void fail_write(const std::string& path, int error) {
    fail_with_error("", format("cannot write '%s': %s", path.c_str(), std::strerror(error)));
}

}  // namespace

OutputFile::~OutputFile() { discard(); }

bool OutputFile::open(const std::string& path) {
    discard();
    path_ = path;
    if (path.empty()) {
        errno = ENOENT;  // as opening "" says
        return false;
    }
    if (last_separator(path) == path.size() - 1) {
        errno = EISDIR;
        return false;
    }
    struct stat target;
    const int looked = platform::look_at(path, target);
    const bool exists = looked == 0;
    // Only a missing file is made; any other reason (a name too long, a parent that
    // is no directory, ...) is known now and need not wait for the rename.
    if (!exists && looked != ENOENT) {
        errno = looked;
        return false;
    }
    if (exists && S_ISDIR(target.st_mode)) {
        errno = EISDIR;
        return false;
    }
    if (exists && !S_ISREG(target.st_mode)) {
        // A FIFO blocks here until a reader opens it, as any writer to it does.
        const int fd = platform::open_for_writing(path);
        if (fd < 0) return false;
        platform::FileIdentity opened;
        if (platform::identify(fd, opened) && !opened.regular) {
            fd_ = fd;
            return true;
        }
        // Replaced by a regular file since it was looked at: that one is replaced
        // the safe way, not written over.
        ::close(fd);
    }
    // A file the user may not write to is not replaced either.
    if (exists && !platform::may_write(path)) return false;
    // A symbolic link keeps pointing at the file: the file it names is replaced.
    const std::string target_path = exists ? platform::link_target(path) : path;
    if (const int error = directory_.open(directory_of(target_path))) {
        errno = error;
        return false;
    }
    const auto slash = last_separator(target_path);
    target_name_ = slash == std::string::npos ? target_path : target_path.substr(slash + 1);

    // A new file is readable and writable by its owner, as the umask allows; a
    // replaced one keeps its permissions, owner and group.
    if (const int error = temporary_.create(directory_, 0666)) {
        discard();
        errno = error;
        return false;
    }
    if (exists) temporary_.keep_owner(target);
    return true;
}

void OutputFile::write_in_place(std::span<const std::uint8_t> bytes) {
    const platform::BrokenPipeIgnored broken_pipe_ignored;
    if (const int error = platform::write_all(fd_, bytes)) {
        discard();
        fail_write(path_, error);
    }
    const int fd = fd_;
    fd_ = -1;
    if (::close(fd) != 0) fail_write(path_, errno);
}

void OutputFile::commit(std::span<const std::uint8_t> bytes) {
    if (fd_ >= 0) return write_in_place(bytes);
    if (!directory_.is_open()) fail_write(path_, EBADF);
    // The inputs are all read by now; the target is looked at as it is now.
    platform::FileIdentity target;
    if (directory_.identify(target_name_, target)) refuse_input_as_output(path_, target);
    int error = temporary_.write_and_sync(bytes);
    if (error == 0) error = temporary_.commit(target_name_);
    discard();
    if (error != 0) fail_write(path_, error);
}

void OutputFile::discard() {
    temporary_.discard();
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
    directory_.close();
}

void write_file_atomically(const std::string& path, std::span<const std::uint8_t> bytes) {
    OutputFile file;
    if (!file.open(path)) fail_write(path, errno);
    file.commit(bytes);
}

int make_directory(const std::string& directory) {
    // Each parent in turn; one that exists already is fine when it is a directory,
    // and one that is not shows as the failure of the next level.
    std::size_t end = 0;
    do {
        end = directory.find_first_of(platform::path_separators, end + 1);
        const std::string path = directory.substr(0, end);
        // An empty name between two separators, and a drive ("C:"), are no level.
        if (path.empty() || last_separator(path) == path.size() - 1 || is_drive(path)) continue;
        const int reason = platform::make_one_directory(path);
        if (reason == 0) continue;
        struct stat info;
        if (reason == EEXIST && (end != std::string::npos || (platform::look_at(path, info) == 0 && S_ISDIR(info.st_mode)))) {
            continue;
        }
        return reason;
    } while (end != std::string::npos);
    return 0;
}

std::string join_path(const std::string& directory, const std::string& name) {
    if (directory.empty() || last_separator(directory) == directory.size() - 1) return directory + name;
    return directory + "/" + name;
}

}  // namespace corvanta
