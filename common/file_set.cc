#include "common/file_set.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <optional>

#include "common/error.h"
#include "common/output_file.h"
#include "common/run_inputs.h"

namespace corvanta {

namespace {

[[noreturn]] void fail_write(const std::string& path, int error) {
    fail_with_error("", format("cannot write '%s': %s", path.c_str(), std::strerror(error)));
}


// DIR without the slashes that may end it ("/" stays).
std::string without_trailing_slashes(std::string path) {
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    return path;
}

std::string parent_of(const std::string& path) {
    const auto slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

// Sets of more files than this name each temporary file once it is written and
// close it, leaving descriptors for the rest of the run.
constexpr std::size_t max_open_files = 256;

bool has_entries(int directory) {
    const int fd = ::openat(directory, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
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

}  // namespace

FileSet::FileSet(std::string directory, std::string kind)
    : directory_(without_trailing_slashes(std::move(directory))), kind_(std::move(kind)) {}

void FileSet::fail_directory(int error) const {
    fail_with_error("", format("cannot create %s '%s': %s", kind_.c_str(), directory_.c_str(), std::strerror(error)));
}

FileSet::~FileSet() {
    files_.clear();
    temporary_directory_.discard();
    if (directory_fd_ >= 0) ::close(directory_fd_);
}

std::string FileSet::path_of(const std::string& name) const { return join_path(directory_, name); }

void FileSet::stage(const std::vector<File>& files, Existing existing, const std::string& refusal_hint) {
    struct stat info;
    const bool exists = ::stat(directory_.c_str(), &info) == 0;
    if (!exists && errno != ENOENT) fail_directory(errno);
    if (exists && !S_ISDIR(info.st_mode)) fail_directory(EEXIST);

    if (!exists) {
        // Parents that are missing are made now; DIR itself appears whole at the commit.
        const std::string parent = parent_of(directory_);
        if (const int error = make_directory(parent)) fail_directory(error);
        if (const int error = temporary_directory_.create(parent)) fail_directory(error);
        directory_fd_ = ::open(temporary_directory_.path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (directory_fd_ < 0) fail_directory(errno);
        for (const File& file : files) {
            const int fd = ::openat(directory_fd_, file.name.c_str(),
                                    O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
            if (fd < 0) fail_write(path_of(file.name), errno);
            std::size_t done = 0;
            int error = 0;
            while (error == 0 && done < file.bytes->size()) {
                const ssize_t n = ::write(fd, file.bytes->data() + done, file.bytes->size() - done);
                if (n < 0 && errno == EINTR) continue;
                if (n <= 0) error = n < 0 ? errno : ENOSPC;
                else done += static_cast<std::size_t>(n);
            }
            if (error == 0 && ::fsync(fd) != 0 && errno != EINVAL && errno != EROFS) error = errno;
            if (::close(fd) != 0 && error == 0) error = errno;
            if (error != 0) fail_write(path_of(file.name), error);
            names_.push_back(file.name);
        }
        return;
    }

    directory_fd_ = ::open(directory_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (directory_fd_ < 0) fail_directory(errno);
    if (existing == Existing::refuse_if_any && has_entries(directory_fd_)) {
        fail_with_error("", format("'%s' is not empty%s", directory_.c_str(), refusal_hint.c_str()));
    }
    // Every name is looked at before anything is written, so that a set that
    // cannot be whole writes nothing.
    std::vector<std::optional<struct stat>> found;
    for (const File& file : files) {
        struct stat entry;
        if (::fstatat(directory_fd_, file.name.c_str(), &entry, AT_SYMLINK_NOFOLLOW) != 0) {
            if (errno != ENOENT) fail_write(path_of(file.name), errno);
            found.emplace_back();
            continue;
        }
        const std::string path = path_of(file.name);
        if (S_ISLNK(entry.st_mode)) {
            fail_with_error("", format("'%s' is a symbolic link; nothing was written", path.c_str()));
        }
        if (S_ISDIR(entry.st_mode)) fail_write(path, EISDIR);
        if (!S_ISREG(entry.st_mode)) {
            fail_with_error("", format("'%s' is not a regular file; nothing was written", path.c_str()));
        }
        refuse_input_as_output(path, entry);
        found.push_back(entry);
    }
    for (std::size_t i = 0; i < files.size(); ++i) {
        const File& file = files[i];
        auto temporary = std::make_unique<TemporaryFile>();
        int error = temporary->create(directory_fd_, directory_, 0666);
        if (error == 0 && found[i]) temporary->keep_owner(found[i]->st_uid, found[i]->st_gid, found[i]->st_mode & 07777);
        if (error == 0) error = temporary->write_and_sync(*file.bytes);
        // Unnamed files stay so until the commit while descriptors are plenty.
        if (error == 0 && files.size() > max_open_files) error = temporary->set_aside();
        if (error != 0) fail_write(path_of(file.name), error);
        files_.push_back(std::move(temporary));
        names_.push_back(file.name);
        if (found[i]) replaced_.push_back(path_of(file.name));
    }
}

std::vector<std::string> FileSet::commit() {
    if (files_.empty() && !temporary_directory_.path().empty()) {
        ::fsync(directory_fd_);
        if (const int error = temporary_directory_.commit(directory_)) fail_directory(error);
        return {};
    }
    for (std::size_t i = 0; i < files_.size(); ++i) {
        if (const int error = files_[i]->commit(names_[i])) fail_write(path_of(names_[i]), error);
    }
    files_.clear();
    return replaced_;
}

}  // namespace corvanta
