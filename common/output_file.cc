#include "common/output_file.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string_view>

#include "common/error.h"
#include "common/run_inputs.h"

namespace corvanta {
namespace {

std::string directory_of(const std::string& path) {
    const auto slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

[[noreturn]] void fail_write(const std::string& path, int error) {
    fail_with_error("", format("cannot write '%s': %s", path.c_str(), std::strerror(error)));
}

// While writing into a FIFO whose reader has gone, the write fails with EPIPE and
// is reported; without this the signal would end the program first.
class IgnoreBrokenPipe {
public:
    IgnoreBrokenPipe() {
        struct sigaction ignore {};
        ignore.sa_handler = SIG_IGN;
        ::sigaction(SIGPIPE, &ignore, &previous_);
    }
    ~IgnoreBrokenPipe() { ::sigaction(SIGPIPE, &previous_, nullptr); }
    IgnoreBrokenPipe(const IgnoreBrokenPipe&) = delete;
    IgnoreBrokenPipe& operator=(const IgnoreBrokenPipe&) = delete;

private:
    struct sigaction previous_ {};
};

}  // namespace

OutputFile::~OutputFile() { discard(); }

bool OutputFile::open(const std::string& path) {
    discard();
    path_ = path;
    if (path.empty()) {
        errno = ENOENT;  // as opening "" says
        return false;
    }
    if (path.back() == '/') {
        errno = EISDIR;
        return false;
    }
    struct stat target;
    const bool exists = ::stat(path.c_str(), &target) == 0;
    // Only a missing file is made; any other reason (a name too long, a parent that
    // is no directory, ...) is known now and need not wait for the rename.
    if (!exists && errno != ENOENT) return false;
    if (exists && S_ISDIR(target.st_mode)) {
        errno = EISDIR;
        return false;
    }
    if (exists && !S_ISREG(target.st_mode)) {
        // A FIFO blocks here until a reader opens it, as any writer to it does.
        const int fd = ::open(path.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
        if (fd < 0) return false;
        if (::fstat(fd, &target) == 0 && !S_ISREG(target.st_mode)) {
            fd_ = fd;
            return true;
        }
        // Replaced by a regular file since it was looked at: that one is replaced
        // the safe way, not written over.
        ::close(fd);
    }
    // A file the user may not write to is not replaced either.
    if (exists && ::access(path.c_str(), W_OK) != 0) return false;
    // A symbolic link keeps pointing at the file: the file it names is replaced.
    std::string target_path = path;
    struct stat link;
    if (exists && ::lstat(path.c_str(), &link) == 0 && S_ISLNK(link.st_mode)) {
        if (char* resolved = ::realpath(path.c_str(), nullptr)) {
            target_path = resolved;
            std::free(resolved);
        }
    }
    const std::string directory = directory_of(target_path);
    directory_ = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (directory_ < 0) return false;
    target_name_ = target_path.substr(target_path.find_last_of('/') + 1);

    // A new file is readable and writable by its owner, as the umask allows; a
    // replaced one keeps its permissions, owner and group.
    if (const int error = temporary_.create(directory_, directory, 0666)) {
        discard();
        errno = error;
        return false;
    }
    if (exists) temporary_.keep_owner(target.st_uid, target.st_gid, target.st_mode & 07777);
    return true;
}

void OutputFile::write_in_place(std::span<const std::uint8_t> bytes) {
    const IgnoreBrokenPipe ignore_broken_pipe;
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd_, bytes.data() + done, bytes.size() - done);
        if (n <= 0) {
            if (n < 0 && errno == EINTR) continue;
            const int error = n < 0 ? errno : ENOSPC;  // no progress: treat as a full disk
            discard();
            fail_write(path_, error);
        }
        done += static_cast<std::size_t>(n);
    }
    const int fd = fd_;
    fd_ = -1;
    if (::close(fd) != 0) fail_write(path_, errno);
}

void OutputFile::commit(std::span<const std::uint8_t> bytes) {
    if (fd_ >= 0) return write_in_place(bytes);
    if (directory_ < 0) fail_write(path_, EBADF);
    // The inputs are all read by now; the target is looked at as it is now.
    struct stat target;
    if (::fstatat(directory_, target_name_.c_str(), &target, 0) == 0) refuse_input_as_output(path_, target);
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
    if (directory_ >= 0) {
        ::close(directory_);
        directory_ = -1;
    }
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
        end = directory.find('/', end + 1);
        const std::string path = directory.substr(0, end);
        if (path.empty() || path.back() == '/' || ::mkdir(path.c_str(), 0777) == 0) continue;
        const int reason = errno;
        std::error_code ignored;
        if (reason == EEXIST && (end != std::string::npos || std::filesystem::is_directory(path, ignored))) continue;
        return reason;
    } while (end != std::string::npos);
    return 0;
}

std::string join_path(const std::string& directory, const std::string& name) {
    if (directory.empty() || directory.back() == '/') return directory + name;
    return directory + "/" + name;
}

}  // namespace corvanta
