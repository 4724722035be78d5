// The Windows side of common/platform.h. Paths are UTF-8 in the programs and
// go to Windows' wide-character functions, so that any file name works whatever
// the console's code page. Windows has no directory descriptors: a Directory is
// its path, and names in it are that path and the name.
#include <windows.h>

#include <io.h>
#include <unistd.h>
#include <share.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <cwchar>
#include <string>

#include "common/platform.h"

namespace corvanta::platform {

std::wstring wide(const std::string& text) {
    if (text.empty()) return {};
    const int size = ::MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    std::wstring result(static_cast<std::size_t>(size), L'\0');
    ::MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), result.data(), size);
    return result;
}

namespace {

std::string narrow(const std::wstring& text) {
    if (text.empty()) return {};
    const int size = ::WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0,
                                           nullptr, nullptr);
    std::string result(static_cast<std::size_t>(size), '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), result.data(), size, nullptr,
                          nullptr);
    return result;
}

// The current directory as the system has it (UTF-16).
std::wstring current_wide_directory() {
    const DWORD size = ::GetCurrentDirectoryW(0, nullptr);
    std::wstring path(size, L'\0');
    path.resize(::GetCurrentDirectoryW(size, path.data()));
    return path;
}

std::string join(const std::string& directory, const std::string& name) {
    if (directory.empty()) return name;
    const char last = directory.back();
    if (last == '/' || last == '\\' || last == ':') return directory + name;
    return directory + "\\" + name;
}

// errno for the Windows error `error`, as the C library maps the common ones.
int errno_of(DWORD error) {
    switch (error) {
        case ERROR_FILE_NOT_FOUND:
        case ERROR_PATH_NOT_FOUND:
        case ERROR_INVALID_DRIVE:
        case ERROR_BAD_NETPATH:
        case ERROR_BAD_NET_NAME:
            return ENOENT;
        case ERROR_FILE_EXISTS:
        case ERROR_ALREADY_EXISTS:
            return EEXIST;
        case ERROR_ACCESS_DENIED:
        case ERROR_SHARING_VIOLATION:
        case ERROR_LOCK_VIOLATION:
        case ERROR_WRITE_PROTECT:
            return EACCES;
        case ERROR_DISK_FULL:
        case ERROR_HANDLE_DISK_FULL:
            return ENOSPC;
        case ERROR_NOT_ENOUGH_MEMORY:
        case ERROR_OUTOFMEMORY:
            return ENOMEM;
        case ERROR_DIRECTORY:
            return ENOTDIR;
        case ERROR_DIR_NOT_EMPTY:
            return ENOTEMPTY;
        case ERROR_FILENAME_EXCED_RANGE:
            return ENAMETOOLONG;
        case ERROR_NOT_SAME_DEVICE:
            return EXDEV;
        case ERROR_BROKEN_PIPE:
        case ERROR_NO_DATA:
            return EPIPE;
        default:
            return EINVAL;
    }
}

bool identify_handle(HANDLE handle, FileIdentity& identity) {
    BY_HANDLE_FILE_INFORMATION info;
    if (handle == INVALID_HANDLE_VALUE) return false;
    if (::GetFileType(handle) != FILE_TYPE_DISK || !::GetFileInformationByHandle(handle, &info)) {
        identity = FileIdentity{};
        return true;
    }
    identity.device = info.dwVolumeSerialNumber;
    identity.file = (static_cast<std::uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow;
    identity.regular = (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
    return true;
}

// Whether a name in `path` is longer than the 255 characters a file system
// takes; Windows says only that such a file is not found.
bool has_too_long_name(const std::wstring& path) {
    std::size_t length = 0;
    for (const wchar_t c : path) {
        length = c == L'/' || c == L'\\' ? 0 : length + 1;
        if (length > 255) return true;
    }
    return false;
}

// The reason `error` (from making or finding `path`) as POSIX gives it: below
// a parent that is a file, Windows says that the path is not found or exists,
// POSIX that the parent is not a directory.
int posix_reason(const std::wstring& path, int error) {
    if (error != ENOENT && error != EEXIST) return error;
    for (auto at = path.find_last_of(L"/\\"); at != std::wstring::npos && at > 0;
         at = path.find_last_of(L"/\\", at - 1)) {
        const DWORD attributes = ::GetFileAttributesW(path.substr(0, at).c_str());
        if (attributes != INVALID_FILE_ATTRIBUTES) return (attributes & FILE_ATTRIBUTE_DIRECTORY) ? error : ENOTDIR;
    }
    return error;
}

int stat_path(const std::string& path, struct stat& info) {
    struct _stat64 wide_info;
    const std::wstring name = wide(path);
    if (::_wstat64(name.c_str(), &wide_info) != 0) {
        return errno == ENOENT && has_too_long_name(name) ? ENAMETOOLONG : posix_reason(name, errno);
    }
    info = {};
    info.st_mode = wide_info.st_mode;
    info.st_size = static_cast<decltype(info.st_size)>(wide_info.st_size);
    info.st_mtime = static_cast<decltype(info.st_mtime)>(wide_info.st_mtime);
    return 0;
}

}  // namespace

int open_for_reading(const std::string& path) {
    const std::wstring name = wide(path);
    const int fd = ::_wopen(name.c_str(), O_RDONLY | open_flags);
    if (fd >= 0) return fd;
    // Windows refuses to open a directory as a file, with the error of a file
    // the user may not read; a name no Windows file can have (a tab, a '?')
    // is an invalid argument there. Both said as POSIX says them.
    if (errno == EACCES) {
        const DWORD attributes = ::GetFileAttributesW(name.c_str());
        if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY)) errno = EISDIR;
    } else if (errno == EINVAL) {
        errno = ENOENT;
    } else {
        errno = posix_reason(name, errno);
    }
    return fd;
}

int open_for_writing(const std::string& path) { return ::_wopen(wide(path).c_str(), O_WRONLY | open_flags); }

int look_at(const std::string& path, struct stat& info) { return stat_path(path, info); }

bool may_write(const std::string& path) { return ::_waccess(wide(path).c_str(), 2) == 0; }

std::ptrdiff_t read_at(int fd, std::span<std::uint8_t> out, std::uint64_t offset) {
    if (::_lseeki64(fd, static_cast<__int64>(offset), SEEK_SET) < 0) return -1;
    return ::_read(fd, out.data(), static_cast<unsigned>(std::min<std::size_t>(out.size(), 1u << 30)));
}

bool identify(int fd, FileIdentity& identity) {
    return identify_handle(reinterpret_cast<HANDLE>(::_get_osfhandle(fd)), identity);
}

bool identify(const std::string& path, FileIdentity& identity) {
    // Opened for nothing but its identity: no reading, any sharing, a directory too.
    const HANDLE handle = ::CreateFileW(wide(path).c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                        nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (handle == INVALID_HANDLE_VALUE) return false;
    const bool known = identify_handle(handle, identity);
    ::CloseHandle(handle);
    return known;
}

int write_all(int fd, std::span<const std::uint8_t> bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const auto chunk = static_cast<unsigned>(std::min<std::size_t>(bytes.size() - done, 1u << 30));
        const int n = ::_write(fd, bytes.data() + done, chunk);
        if (n < 0) return errno;
        if (n == 0) return ENOSPC;  // no progress: treat as a full disk
        done += static_cast<std::size_t>(n);
    }
    return 0;
}

int sync_file(int fd) {
    const HANDLE handle = reinterpret_cast<HANDLE>(::_get_osfhandle(fd));
    if (handle == INVALID_HANDLE_VALUE) return EBADF;
    if (::GetFileType(handle) != FILE_TYPE_DISK) return 0;
    if (!::FlushFileBuffers(handle)) {
        const DWORD error = ::GetLastError();
        // A file on a medium that cannot be flushed.
        if (error == ERROR_INVALID_FUNCTION || error == ERROR_WRITE_PROTECT) return 0;
        return errno_of(error);
    }
    return 0;
}

int make_one_directory(const std::string& path) {
    const std::wstring name = wide(path);
    if (::CreateDirectoryW(name.c_str(), nullptr)) return 0;
    return posix_reason(name, errno_of(::GetLastError()));
}

std::string link_target(const std::string& path) { return path; }

void keep_owner(int, const struct stat&) {}

int Directory::open(const std::string& path) {
    close();
    const DWORD attributes = ::GetFileAttributesW(wide(path).c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) return errno_of(::GetLastError());
    if ((attributes & FILE_ATTRIBUTE_DIRECTORY) == 0) return ENOTDIR;
    path_ = path;
    open_ = true;
    return 0;
}

void Directory::close() {
    path_.clear();
    open_ = false;
}

bool Directory::is_open() const { return open_; }

int Directory::create_file(const std::string& name, mode_type) const {
    // CREATE_NEW fails on any existing name, a link included. Shared for deleting,
    // so that the file can be renamed or removed by name while it is open.
    const HANDLE handle =
        ::CreateFileW(wide(join(path_, name)).c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr,
                      CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        errno = errno_of(::GetLastError());
        return -1;
    }
    const int fd = ::_open_osfhandle(reinterpret_cast<intptr_t>(handle), O_WRONLY | O_BINARY);
    if (fd < 0) {
        ::CloseHandle(handle);
        errno = EMFILE;
    }
    return fd;
}

int Directory::create_unnamed_file(mode_type) const {
    errno = EOPNOTSUPP;
    return -1;
}

int Directory::name_unnamed_file(int, const std::string&) const { return EOPNOTSUPP; }

int Directory::look_at(const std::string& name, struct stat& info, bool follow_links, bool* is_link) const {
    const std::string path = join(path_, name);
    if (is_link) *is_link = false;
    if (!follow_links) {
        // A symbolic link or junction is a reparse point; it is reported as such
        // and not looked through.
        const DWORD attributes = ::GetFileAttributesW(wide(path).c_str());
        if (attributes == INVALID_FILE_ATTRIBUTES) return errno_of(::GetLastError());
        if ((attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) {
            if (is_link) *is_link = true;
            info = {};
            return 0;
        }
    }
    return stat_path(path, info);
}

bool Directory::identify(const std::string& name, FileIdentity& identity) const {
    return platform::identify(join(path_, name), identity);
}

int Directory::rename(const std::string& from, const std::string& to) const {
    // Replaces the target in one step and returns once the change is on the disk.
    // A target open in another program without delete sharing cannot be replaced:
    // ERROR_ACCESS_DENIED or ERROR_SHARING_VIOLATION, reported as EACCES.
    if (::MoveFileExW(wide(join(path_, from)).c_str(), wide(join(path_, to)).c_str(),
                      MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        return 0;
    }
    return errno_of(::GetLastError());
}

int Directory::may_replace(const std::string& name) const {
    // A rename over the file needs it opened for deletion, which fails where
    // another program opened it without delete sharing; so does this open.
    const HANDLE file = ::CreateFileW(wide(join(path_, name)).c_str(), DELETE,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                      FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        const DWORD error = ::GetLastError();
        return error == ERROR_FILE_NOT_FOUND ? 0 : errno_of(error);
    }
    ::CloseHandle(file);
    return 0;
}

void Directory::remove(const std::string& name) const { ::DeleteFileW(wide(join(path_, name)).c_str()); }

bool Directory::has_entries() const {
    WIN32_FIND_DATAW found;
    const HANDLE search = ::FindFirstFileW(wide(join(path_, "*")).c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return false;
    bool any = false;
    do {
        if (std::wcscmp(found.cFileName, L".") != 0 && std::wcscmp(found.cFileName, L"..") != 0) {
            any = true;
            break;
        }
    } while (::FindNextFileW(search, &found));
    ::FindClose(search);
    return any;
}

// Directories cannot be flushed on Windows; MOVEFILE_WRITE_THROUGH makes each
// rename durable instead.
void Directory::sync() const {}

void remove_file(const char* path) { ::DeleteFileW(wide(path).c_str()); }

int rename_directory(const std::string& from, const std::string& to) {
    if (::MoveFileExW(wide(from).c_str(), wide(to).c_str(), MOVEFILE_WRITE_THROUGH)) return 0;
    return errno_of(::GetLastError());
}

void remove_directory_and_files(const char* path) {
    const std::string directory = path;
    WIN32_FIND_DATAW found;
    const HANDLE search = ::FindFirstFileW(wide(join(directory, "*")).c_str(), &found);
    if (search != INVALID_HANDLE_VALUE) {
        do {
            if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) continue;
            ::DeleteFileW((wide(directory) + L"\\" + found.cFileName).c_str());
        } while (::FindNextFileW(search, &found));
        ::FindClose(search);
    }
    ::RemoveDirectoryW(wide(directory).c_str());
}

namespace {

void (*termination_cleanup)() = nullptr;

BOOL WINAPI end_by_console_event(DWORD event) {
    if (termination_cleanup) termination_cleanup();
    // Not handled: the next handler, Windows' own, ends the program as usual.
    (void)event;
    return FALSE;
}

}  // namespace

void on_termination(void (*cleanup)()) {
    termination_cleanup = cleanup;
    ::SetConsoleCtrlHandler(end_by_console_event, TRUE);
}

// A broken pipe is an error of the write on Windows, never a signal.
void ignore_write_signals() {}

int stream_write_error() {
    const int error = errno;
    if (error != EINVAL) return error;
    const DWORD reason = ::GetLastError();
    return reason == ERROR_NO_DATA || reason == ERROR_BROKEN_PIPE ? EPIPE : error;
}

BrokenPipeIgnored::BrokenPipeIgnored() {}
BrokenPipeIgnored::~BrokenPipeIgnored() {}

bool open_standard_descriptors() {
    std::FILE* const streams[3] = {stdin, stdout, stderr};
    for (int fd = 0; fd <= 2; ++fd) {
        // A program started without this standard handle has none behind the
        // descriptor (-1, or -2: not associated with a stream), and the C library
        // binds the stream to no descriptor: writes to either fail with EBADF.
        // The descriptor is opened on the null device and the stream bound to it
        // (freopen refuses a stream without a descriptor; msvcrt's FILE is open).
        const intptr_t handle = ::_get_osfhandle(fd);
        if (handle == -1 || handle == -2) {
            const int opened = ::_open("NUL", fd == 0 ? O_RDONLY : O_WRONLY);
            if (opened < 0) return false;
            if (opened != fd) {
                const bool moved = ::_dup2(opened, fd) == 0;
                ::_close(opened);
                if (!moved) return false;
            }
        }
        if (::_fileno(streams[fd]) != fd) streams[fd]->_file = fd;
    }
    return true;
}

void plain_line_ends_on_standard_error() {
    std::fflush(stderr);
    ::_setmode(::_fileno(stderr), O_BINARY);
}

std::string current_directory() { return narrow(current_wide_directory()); }

WorkingDirectory::~WorkingDirectory() {
    if (changed_) ::SetCurrentDirectoryW(wide(start_path_).c_str());
}

int WorkingDirectory::enter(const std::string& directory) {
    if (!changed_) {
        start_path_ = narrow(current_wide_directory());
        changed_ = true;
    }
    if (::SetCurrentDirectoryW(wide(directory).c_str())) return 0;
    return errno_of(::GetLastError());
}

}  // namespace corvanta::platform
