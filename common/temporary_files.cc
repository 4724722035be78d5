#include "common/temporary_files.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <random>

namespace corvanta {

namespace {

// The names held for the signal handler: each slot points to a copy of the path
// behind a kind letter ('f' or 'd'), or is null. A slot is filled only once its
// text is complete and emptied before the text is freed, so the handler never
// reads a text being made or gone.
constexpr int name_slots = 4096;
std::atomic<char*> held_names[name_slots];

// Removes the entries of the directory `path` (files only: the temporary
// directories hold nothing else) and then the directory, with system calls only,
// as a signal handler may. getdents64 is called directly for that reason.
void remove_directory_and_files(const char* path) {
    const int fd = ::open(path, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd >= 0) {
        alignas(8) char buffer[4096];
        bool removed = true;
        // Removing entries while reading them may skip some: read again until a
        // pass removes none.
        while (removed) {
            removed = false;
            ::lseek(fd, 0, SEEK_SET);
            long got;
            while ((got = ::syscall(SYS_getdents64, fd, buffer, sizeof buffer)) > 0) {
                for (long at = 0; at < got;) {
                    struct Entry {
                        std::uint64_t inode;
                        std::int64_t offset;
                        unsigned short length;
                        unsigned char type;
                        char name[1];
                    };
                    const auto* entry = reinterpret_cast<const Entry*>(buffer + at);
                    at += entry->length;
                    const char* name = entry->name;
                    if (name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0'))) continue;
                    if (::unlinkat(fd, name, 0) == 0) removed = true;
                }
            }
        }
        ::close(fd);
    }
    ::rmdir(path);
}

void remove_held_names() {
    for (int slot = name_slots; slot-- > 0;) {
        const char* held = held_names[slot].load();
        if (!held) continue;
        if (held[0] == 'd') {
            remove_directory_and_files(held + 1);
        } else {
            ::unlink(held + 1);
        }
    }
}

extern "C" void end_by_signal(int signal_number) {
    remove_held_names();
    // The signal is blocked while its handler runs: raised again with its default
    // action, it ends the program as soon as the handler returns, with the status
    // the caller expects from it.
    struct sigaction default_action {};
    default_action.sa_handler = SIG_DFL;
    ::sigaction(signal_number, &default_action, nullptr);
    ::raise(signal_number);
}

std::mt19937& random_source() {
    static std::mt19937 source{std::random_device{}()};
    return source;
}

constexpr int name_attempts = 1000;

// /proc/self/fd/N names an open file; linkat gives an unnamed file a name through it.
bool can_name_unnamed_files() {
    static const bool can = ::access("/proc/self/fd", X_OK) == 0;
    return can;
}

std::string join(const std::string& directory, const std::string& name) {
    if (directory.empty() || directory.back() == '/') return directory + name;
    return directory + "/" + name;
}

}  // namespace

void install_temporary_cleanup() {
    for (const int signal_number : {SIGINT, SIGTERM, SIGHUP}) {
        struct sigaction previous {};
        if (::sigaction(signal_number, nullptr, &previous) != 0 || previous.sa_handler == SIG_IGN) continue;
        struct sigaction cleanup {};
        cleanup.sa_handler = end_by_signal;
        sigfillset(&cleanup.sa_mask);  // one handler at a time
        ::sigaction(signal_number, &cleanup, nullptr);
    }
}

void TemporaryName::hold(const std::string& path, Kind kind) {
    release();
    const std::size_t size = path.size() + 2;
    char* text = static_cast<char*>(std::malloc(size));
    if (!text) return;  // not removed by a signal; the run goes on
    text[0] = kind == Kind::directory ? 'd' : 'f';
    std::memcpy(text + 1, path.c_str(), path.size() + 1);
    for (int slot = 0; slot < name_slots; ++slot) {
        char* empty = nullptr;
        if (held_names[slot].compare_exchange_strong(empty, text)) {
            slot_ = slot;
            return;
        }
    }
    std::free(text);
}

void TemporaryName::release() {
    if (slot_ < 0) return;
    char* text = held_names[slot_].exchange(nullptr);
    std::free(text);
    slot_ = -1;
}

std::string temporary_file_name() {
    static constexpr char letters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    std::uniform_int_distribution<int> pick(0, sizeof letters - 2);
    std::string name = ".tmp-";
    for (int i = 0; i < 6; ++i) name += letters[pick(random_source())];
    return name;
}

int TemporaryFile::create(int directory, const std::string& directory_path, mode_t mode) {
    discard();
    directory_ = directory;
    directory_path_ = directory_path;
    if (can_name_unnamed_files()) {
        fd_ = ::openat(directory, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, mode);
        if (fd_ >= 0) return 0;
        // A file system without unnamed files says so in one of these ways.
        if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) return errno;
    }
    for (int attempt = 0; attempt < name_attempts; ++attempt) {
        const std::string name = temporary_file_name();
        // Held before it exists, so that no moment is left where it exists unheld.
        held_.hold(join(directory_path, name), TemporaryName::Kind::file);
        fd_ = ::openat(directory, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
        if (fd_ >= 0) {
            name_ = name;
            return 0;
        }
        held_.release();
        if (errno != EEXIST) return errno;
    }
    return EEXIST;
}

void TemporaryFile::keep_owner(uid_t uid, gid_t gid, mode_t mode) {
    if (fd_ < 0) return;
    // Only the owner may change; without the right to, the file stays the run's own.
    [[maybe_unused]] const int ignored = ::fchown(fd_, uid, gid);
    ::fchmod(fd_, mode);
}

int TemporaryFile::write_and_sync(std::span<const std::uint8_t> bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd_, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return errno;
        if (n == 0) return ENOSPC;  // no progress: treat as a full disk
        done += static_cast<std::size_t>(n);
    }
    if (::fsync(fd_) != 0 && errno != EINVAL && errno != EROFS) return errno;
    return 0;
}

int TemporaryFile::name_it() {
    const std::string proc_path = "/proc/self/fd/" + std::to_string(fd_);
    for (int attempt = 0; attempt < name_attempts; ++attempt) {
        const std::string name = temporary_file_name();
        held_.hold(join(directory_path_, name), TemporaryName::Kind::file);
        if (::linkat(AT_FDCWD, proc_path.c_str(), directory_, name.c_str(), AT_SYMLINK_FOLLOW) == 0) {
            name_ = name;
            return 0;
        }
        held_.release();
        if (errno != EEXIST) return errno;
    }
    return EEXIST;
}

int TemporaryFile::set_aside() {
    if (fd_ < 0) return name_.empty() ? EBADF : 0;
    int error = name_.empty() ? name_it() : 0;
    if (::close(fd_) != 0 && error == 0) error = errno;
    fd_ = -1;
    if (error != 0) discard();
    return error;
}

int TemporaryFile::commit(const std::string& name) {
    if (const int error = set_aside()) return error;
    if (::renameat(directory_, name_.c_str(), directory_, name.c_str()) != 0) {
        const int error = errno;
        discard();
        return error;
    }
    name_.clear();
    held_.release();
    // Make the rename itself durable; a directory that cannot be synced is no error.
    ::fsync(directory_);
    return 0;
}

void TemporaryFile::discard() {
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
    if (!name_.empty()) {
        ::unlinkat(directory_, name_.c_str(), 0);
        name_.clear();
    }
    held_.release();
}

int TemporaryDirectory::create(const std::string& parent) {
    discard();
    for (int attempt = 0; attempt < name_attempts; ++attempt) {
        const std::string path = join(parent, temporary_file_name());
        held_.hold(path, TemporaryName::Kind::directory);
        if (::mkdir(path.c_str(), 0777) == 0) {
            path_ = path;
            return 0;
        }
        held_.release();
        if (errno != EEXIST) return errno;
    }
    return EEXIST;
}

int TemporaryDirectory::commit(const std::string& target) {
    if (::rename(path_.c_str(), target.c_str()) != 0) {
        const int error = errno;
        discard();
        return error;
    }
    path_.clear();
    held_.release();
    return 0;
}

void TemporaryDirectory::discard() {
    if (!path_.empty()) {
        remove_directory_and_files(path_.c_str());
        path_.clear();
    }
    held_.release();
}

}  // namespace corvanta
