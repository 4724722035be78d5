/*
 * Implements the platform.h functions with POSIX system calls, most returning 0 or errno, or a
 * descriptor or -1 with errno left as the call set it. A Directory keeps an open descriptor and
 * resolves every name against it with the *at calls, so open must succeed before the other members
 * are used, and a rename syncs the directory afterwards. on_termination stores a cleanup pointer
 * that the signal handler calls before it restores the default action and raises the signal again.
 * remove_directory_and_files and remove_file use only system calls, so that cleanup can call them
 * from the handler.
 */
#include <dirent.h>
#include <signal.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <new>

#include "common/platform.h"

namespace corvanta::platform {

int open_for_reading(const std::string& path) { return ::open(path.c_str(), O_RDONLY | open_flags); }

// O_NOCTTY keeps a terminal opened here from becoming the controlling terminal; without O_CREAT or
// O_TRUNC the file must exist and keeps its contents.
int open_for_writing(const std::string& path) { return ::open(path.c_str(), O_WRONLY | O_NOCTTY | open_flags); }

int look_at(const std::string& path, struct stat& info) { return ::stat(path.c_str(), &info) == 0 ? 0 : errno; }

// access checks against the real user and group IDs and sets errno when it refuses.
bool may_write(const std::string& path) { return ::access(path.c_str(), W_OK) == 0; }

std::ptrdiff_t read_at(int fd, std::span<std::uint8_t> out, std::uint64_t offset) {
    // pread leaves the file offset where it was, so reads at different offsets need no seek in
    // between.
    return ::pread(fd, out.data(), out.size(), static_cast<off_t>(offset));
}

namespace {

// Device and inode together name one file, so two hard links or a path and its symbolic link give
// equal identities.
void identity_of(const struct stat& info, FileIdentity& identity) {
    identity.device = static_cast<std::uint64_t>(info.st_dev);
    identity.file = static_cast<std::uint64_t>(info.st_ino);
    identity.regular = S_ISREG(info.st_mode);
}

}  // namespace

bool identify(int fd, FileIdentity& identity) {
    struct stat info;
    if (::fstat(fd, &info) != 0) return false;
    identity_of(info, identity);
    return true;
}

bool identify(const std::string& path, FileIdentity& identity) {
    struct stat info;
    if (::stat(path.c_str(), &info) != 0) return false;
    identity_of(info, identity);
    return true;
}

int write_all(int fd, std::span<const std::uint8_t> bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return errno;
        if (n == 0) return ENOSPC;  // no progress: treat as a full disk
        done += static_cast<std::size_t>(n);
    }
    return 0;
}

int sync_file(int fd) {
    if (::fsync(fd) != 0 && errno != EINVAL && errno != EROFS) return errno;
    return 0;
}

int make_one_directory(const std::string& path) {
    // The mode is reduced by the umask: with umask 022 the directory gets 0755.
    if (::mkdir(path.c_str(), 0777) == 0) return 0;
    int error = errno;
#ifdef __EMSCRIPTEN__
    // emscripten's file system refuses "." and ".." with EINVAL where POSIX
    // systems say they exist.
    struct stat info;
    if (error == EINVAL && ::stat(path.c_str(), &info) == 0) error = EEXIST;
#endif
    return error;
}

std::string link_target(const std::string& path) {
    struct stat link;
    // lstat does not follow the link; a failed lstat or a non-link gives back the path unchanged.
    if (::lstat(path.c_str(), &link) != 0 || !S_ISLNK(link.st_mode)) return path;
    std::string target = path;
    // realpath resolves every link in the chain; for a dangling link it fails and the link's own
    // path is returned.
    if (char* resolved = ::realpath(path.c_str(), nullptr)) {
        target = resolved;
        std::free(resolved);
    }
    return target;
}

void keep_owner(int fd, const struct stat& original) {
    // Only the owner may change; without the right to, the file stays the run's own.
    [[maybe_unused]] const int ignored = ::fchown(fd, original.st_uid, original.st_gid);
    // After the owner: a change of owner can clear set-user-ID bits.
    ::fchmod(fd, original.st_mode & 07777);
}

int Directory::open(const std::string& path) {
    close();
    // The old descriptor is closed first, so a failed open leaves the object closed with an empty
    // path; O_DIRECTORY makes a non-directory fail with ENOTDIR.
    fd_ = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | open_flags);
    if (fd_ < 0) return errno;
    path_ = path;
    open_ = true;
    return 0;
}

void Directory::close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    open_ = false;
    path_.clear();
}

bool Directory::is_open() const { return open_; }

int Directory::create_file(const std::string& name, mode_type mode) const {
    // O_EXCL with O_CREAT fails with EEXIST for any existing name, including a dangling symbolic
    // link.
    return ::openat(fd_, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | open_flags, mode);
}

int Directory::create_unnamed_file(mode_type mode) const {
#ifdef O_TMPFILE
    // /proc/self/fd/N names an open file; linkat gives an unnamed file a name through it.
    static const bool can_name = ::access("/proc/self/fd", X_OK) == 0;
    if (can_name) {
        // The file gets no directory entry and vanishes on close unless name_unnamed_file links it
        // in.
        const int fd = ::openat(fd_, ".", O_TMPFILE | O_WRONLY | open_flags, mode);
        if (fd >= 0) return fd;
        // A file system without unnamed files says so in one of these ways.
        if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) return -1;
    }
#else
    (void)mode;
#endif
    errno = EOPNOTSUPP;
    return -1;
}

int Directory::name_unnamed_file(int fd, const std::string& name) const {
    // For descriptor 7 this is "/proc/self/fd/7"; AT_SYMLINK_FOLLOW links the file that entry
    // points to, not the entry itself. linkat does not replace, so a taken name gives EEXIST.
    const std::string proc_path = "/proc/self/fd/" + std::to_string(fd);
    return ::linkat(AT_FDCWD, proc_path.c_str(), fd_, name.c_str(), AT_SYMLINK_FOLLOW) == 0 ? 0 : errno;
}

int Directory::look_at(const std::string& name, struct stat& info, bool follow_links, bool* is_link) const {
    // With follow_links true, stat reports the target, so is_link can only come out true when
    // follow_links is false.
    if (::fstatat(fd_, name.c_str(), &info, follow_links ? 0 : AT_SYMLINK_NOFOLLOW) != 0) return errno;
    if (is_link) *is_link = S_ISLNK(info.st_mode);
    return 0;
}

bool Directory::identify(const std::string& name, FileIdentity& identity) const {
    struct stat info;
    if (::fstatat(fd_, name.c_str(), &info, 0) != 0) return false;
    identity_of(info, identity);
    return true;
}

int Directory::rename(const std::string& from, const std::string& to) const {
    // renameat replaces the target in one step; the sync afterwards makes the new entry durable.
    if (::renameat(fd_, from.c_str(), fd_, to.c_str()) != 0) return errno;
    sync();
    return 0;
}

// POSIX rename replaces a file however other programs hold it open.
int Directory::may_replace(const std::string&) const { return 0; }

// Flag 0 removes only non-directories; the result is ignored.
void Directory::remove(const std::string& name) const { ::unlinkat(fd_, name.c_str(), 0); }

bool Directory::has_entries() const {
    // A fresh descriptor, because fdopendir takes ownership and closedir closes it; fd_ stays open
    // and keeps its position.
    const int fd = ::openat(fd_, ".", O_RDONLY | O_DIRECTORY | open_flags);
    if (fd < 0) return false;
    DIR* listing = ::fdopendir(fd);
    if (!listing) {
        ::close(fd);
        return false;
    }
    bool found = false;
    while (const dirent* entry = ::readdir(listing)) {
        const std::string_view name = entry->d_name;
        if (name != "." && name != "..") {
            found = true;
            break;
        }
    }
    ::closedir(listing);
    return found;
}

void Directory::sync() const { ::fsync(fd_); }

void remove_file(const char* path) { ::unlink(path); }

int rename_directory(const std::string& from, const std::string& to) {
    return ::rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
}

namespace {

// Reads directory entries into `buffer` as getdents64 lays them out. The system
// call directly, as a signal handler may; emscripten, which delivers no signals,
// has it as a function of its C library.
long read_directory_entries(int fd, char* buffer, std::size_t size) {
#ifdef __EMSCRIPTEN__
    return ::getdents(fd, reinterpret_cast<struct dirent*>(buffer), size);
#else
    return ::syscall(SYS_getdents64, fd, buffer, size);
#endif
}

}  // namespace

// With system calls only, as a signal handler may: getdents64 is called
// directly for that reason.
void remove_directory_and_files(const char* path) {
    // O_NOFOLLOW makes the open fail when path is a symbolic link, so no other directory is
    // emptied through it.
    const int fd = ::open(path, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd >= 0) {
        // Aligned for the 64-bit fields at the start of each entry.
        alignas(8) char buffer[4096];
        bool removed = true;
        // Removing entries while reading them may skip some: read again until a
        // pass removes none.
        while (removed) {
            removed = false;
            ::lseek(fd, 0, SEEK_SET);
            long got;
            while ((got = read_directory_entries(fd, buffer, sizeof buffer)) > 0) {
                for (long at = 0; at < got;) {
                    // The getdents64 record: inode, next offset, record length, type, then the
                    // NUL-terminated name.
                    struct Entry {
                        std::uint64_t inode;
                        std::int64_t offset;
                        unsigned short length;
                        unsigned char type;
                        char name[1];
                    };
                    const auto* entry = reinterpret_cast<const Entry*>(buffer + at);
                    // length is the whole record including padding, so at steps to the next
                    // record.
                    at += entry->length;
                    const char* name = entry->name;
                    if (name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0'))) continue;
                    // Flag 0 refuses subdirectories; they stay, and the final rmdir then fails
                    // because the directory is not empty.
                    if (::unlinkat(fd, name, 0) == 0) removed = true;
                }
            }
        }
        ::close(fd);
    }
    ::rmdir(path);
}

namespace {

// Set before any handler is installed, so a handler never sees a pointer that is about to change.
void (*termination_cleanup)() = nullptr;

extern "C" void end_by_signal(int signal_number) {
    if (termination_cleanup) termination_cleanup();
    // The signal is blocked while its handler runs: raised again with its default
    // action, it ends the program as soon as the handler returns, with the status
    // the caller expects from it.
    struct sigaction default_action {};
    default_action.sa_handler = SIG_DFL;
    ::sigaction(signal_number, &default_action, nullptr);
    ::raise(signal_number);
}

}  // namespace

void on_termination(void (*cleanup)()) {
    termination_cleanup = cleanup;
    for (const int signal_number : {SIGINT, SIGTERM, SIGHUP}) {
        struct sigaction previous {};
        // A signal ignored when the program starts, such as SIGHUP under nohup, stays ignored.
        if (::sigaction(signal_number, nullptr, &previous) != 0 || previous.sa_handler == SIG_IGN) continue;
        struct sigaction handler {};
        handler.sa_handler = end_by_signal;
        sigfillset(&handler.sa_mask);  // one handler at a time
        ::sigaction(signal_number, &handler, nullptr);
    }
}

int stream_write_error() { return errno; }

void ignore_write_signals() {
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    ::sigaction(SIGPIPE, &ignore, nullptr);
    ::sigaction(SIGXFSZ, &ignore, nullptr);
}

BrokenPipeIgnored::BrokenPipeIgnored() {
    using Action = struct sigaction;
    static_assert(sizeof(Action) <= sizeof previous_);
    // Placement new builds the sigaction inside previous_, which the static_assert shows is large
    // enough.
    auto* previous = new (previous_) Action{};
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    ::sigaction(SIGPIPE, &ignore, previous);
}

// Restores exactly the saved action, so nested objects undo their changes in reverse order.
BrokenPipeIgnored::~BrokenPipeIgnored() {
    ::sigaction(SIGPIPE, reinterpret_cast<const struct sigaction*>(previous_), nullptr);
}

bool open_standard_descriptors() {
    for (int fd = 0; fd <= 2; ++fd) {
        // Only EBADF means the descriptor is closed; an open one, or any other failure, is left as
        // it is.
        if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
        // open takes the lowest free number; with 0 and 2 open and 1 closed, it returns 1. Any
        // other number means it could not take fd's place.
        const int opened = ::open("/dev/null", fd == 0 ? O_RDONLY : O_WRONLY);
        if (opened == fd) continue;
        if (opened >= 0) ::close(opened);
        return false;
    }
    return true;
}

// POSIX writes no CR, so standard error already has LF line ends.
void plain_line_ends_on_standard_error() {}

std::string current_directory() {
    std::string path(256, '\0');
    // ERANGE means the buffer is too small: the size doubles, 256, 512, 1024, until the path fits.
    while (::getcwd(path.data(), path.size()) == nullptr) {
        if (errno != ERANGE) return {};
        path.resize(path.size() * 2);
    }
    // Cuts the string at getcwd's terminating NUL.
    path.resize(std::char_traits<char>::length(path.c_str()));
    return path;
}

WorkingDirectory::~WorkingDirectory() {
    // No start was recorded (enter never called, or "." failed to open), so there is nothing to
    // return to.
    if (start_ < 0) return;
    [[maybe_unused]] const int ignored = ::fchdir(start_);
    ::close(start_);
}

int WorkingDirectory::enter(const std::string& directory) {
    // Only the first enter records the start, so the destructor returns to where the first call
    // began.
    if (start_ < 0) start_ = ::open(".", O_RDONLY | O_DIRECTORY | open_flags);
    return ::chdir(directory.c_str()) == 0 ? 0 : errno;
}

}  // namespace corvanta::platform
