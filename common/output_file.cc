#include "common/output_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string_view>

#include "common/error.h"

namespace corvanta {
namespace {

std::string directory_of(const std::string& path) {
    const auto slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

std::string base_name_of(const std::string& path) {
    const auto slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

[[noreturn]] void fail_write(const std::string& path, int error) {
    fail(format("cannot write '%s': %s\n", path.c_str(), std::strerror(error)));
}

}  // namespace

OutputFile::~OutputFile() { discard(); }

bool OutputFile::open(const std::string& path) {
    discard();
    path_ = path;
    target_path_ = path;
    if (path.empty() || path.back() == '/') {
        errno = EISDIR;
        return false;
    }
    struct stat target;
    const bool exists = ::stat(path.c_str(), &target) == 0;
    if (exists && S_ISDIR(target.st_mode)) {
        errno = EISDIR;
        return false;
    }
    // A file the user may not write to is not replaced either.
    if (exists && ::access(path.c_str(), W_OK) != 0) return false;
    // A symbolic link keeps pointing at the file: the file it names is replaced.
    struct stat link;
    if (exists && ::lstat(path.c_str(), &link) == 0 && S_ISLNK(link.st_mode)) {
        if (char* resolved = ::realpath(path.c_str(), nullptr)) {
            target_path_ = resolved;
            std::free(resolved);
        }
    }
    std::string pattern = directory_of(target_path_) + "/." + base_name_of(target_path_) + ".tmp-XXXXXX";
    const int fd = mkstemp(pattern.data());
    if (fd < 0) return false;
    fd_ = fd;
    temp_path_ = pattern;

    // A replaced file keeps its permissions; a new one is readable and writable by
    // its owner, as the umask allows.
    mode_t mode = 0666;
    if (exists && S_ISREG(target.st_mode)) {
        mode = target.st_mode & 07777;
    } else {
        const mode_t mask = ::umask(0);
        ::umask(mask);
        mode &= ~mask;
    }
    ::fchmod(fd_, mode);
    return true;
}

void OutputFile::commit(std::span<const std::uint8_t> bytes) {
    if (fd_ < 0) fail_write(path_, EBADF);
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
    if (::fsync(fd_) != 0 && errno != EINVAL && errno != EROFS) {
        const int error = errno;
        discard();
        fail_write(path_, error);
    }
    const int fd = fd_;
    fd_ = -1;
    if (::close(fd) != 0) {
        const int error = errno;
        discard();
        fail_write(path_, error);
    }
    if (::rename(temp_path_.c_str(), target_path_.c_str()) != 0) {
        const int error = errno;
        discard();
        fail_write(path_, error);
    }
    temp_path_.clear();
    // Make the rename itself durable; a directory that cannot be synced is no error.
    const int directory = ::open(directory_of(target_path_).c_str(), O_RDONLY | O_DIRECTORY);
    if (directory >= 0) {
        ::fsync(directory);
        ::close(directory);
    }
}

void OutputFile::discard() {
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
    if (!temp_path_.empty()) {
        ::unlink(temp_path_.c_str());
        temp_path_.clear();
    }
}

void write_file_atomically(const std::string& path, std::span<const std::uint8_t> bytes) {
    OutputFile file;
    if (!file.open(path)) fail_write(path, errno);
    file.commit(bytes);
}

int make_directory(const std::string& directory) {
    if (::mkdir(directory.c_str(), 0777) == 0) return 0;
    const int reason = errno;
    std::error_code ignored;
    if (reason == EEXIST && std::filesystem::is_directory(directory, ignored)) return 0;
    return reason;
}

std::string join_path(const std::string& directory, const std::string& name) {
    if (directory.empty() || directory.back() == '/') return directory + name;
    return directory + "/" + name;
}

}  // namespace corvanta
