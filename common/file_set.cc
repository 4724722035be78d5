#include "common/file_set.h"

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
    while (path.size() > 1 && path.find_last_of(platform::path_separators) == path.size() - 1) path.pop_back();
    return path;
}

// Sets of more files than this name each temporary file once it is written and
// close it, leaving descriptors for the rest of the run.
constexpr std::size_t max_open_files = 256;

}  // namespace

FileSet::FileSet(std::string directory, std::string kind)
    : directory_(without_trailing_slashes(std::move(directory))), kind_(std::move(kind)) {}

void FileSet::fail_directory(int error) const {
    fail_with_error("", format("cannot create %s '%s': %s", kind_.c_str(), directory_.c_str(), std::strerror(error)));
}

FileSet::~FileSet() {
    files_.clear();
    temporary_directory_.discard();
}

std::string FileSet::path_of(const std::string& name) const { return join_path(directory_, name); }

void FileSet::stage(const std::vector<File>& files, Existing existing, const std::string& refusal_hint) {
    struct stat info;
    const int looked = platform::look_at(directory_, info);
    const bool exists = looked == 0;
    if (!exists && looked != ENOENT) fail_directory(looked);
    if (exists && !S_ISDIR(info.st_mode)) fail_directory(EEXIST);

    if (!exists) {
        // Parents that are missing are made now; DIR itself appears whole at the commit.
        const std::string parent = directory_of(directory_);
        if (const int error = make_directory(parent)) fail_directory(error);
        if (const int error = temporary_directory_.create(parent)) fail_directory(error);
        if (const int error = directory_handle_.open(temporary_directory_.path())) fail_directory(error);
        for (const File& file : files) {
            const int fd = directory_handle_.create_file(file.name, 0666);
            if (fd < 0) fail_write(path_of(file.name), errno);
            int error = platform::write_all(fd, *file.bytes);
            if (error == 0) error = platform::sync_file(fd);
            if (::close(fd) != 0 && error == 0) error = errno;
            if (error != 0) fail_write(path_of(file.name), error);
            names_.push_back(file.name);
        }
        return;
    }

    if (const int error = directory_handle_.open(directory_)) fail_directory(error);
    if (existing == Existing::refuse_if_any && directory_handle_.has_entries()) {
        fail_with_error("", format("'%s' is not empty%s", directory_.c_str(), refusal_hint.c_str()));
    }
    // Every name is looked at before anything is written, so that a set that
    // cannot be whole writes nothing.
    std::vector<std::optional<struct stat>> found;
    for (const File& file : files) {
        struct stat entry;
        bool is_link = false;
        if (const int error = directory_handle_.look_at(file.name, entry, false, &is_link)) {
            if (error != ENOENT) fail_write(path_of(file.name), error);
            found.emplace_back();
            continue;
        }
        const std::string path = path_of(file.name);
        if (is_link) {
            fail_with_error("", format("'%s' is a symbolic link; nothing was written", path.c_str()));
        }
        if (S_ISDIR(entry.st_mode)) fail_write(path, EISDIR);
        if (!S_ISREG(entry.st_mode)) {
            fail_with_error("", format("'%s' is not a regular file; nothing was written", path.c_str()));
        }
        platform::FileIdentity identity;
        if (directory_handle_.identify(file.name, identity)) refuse_input_as_output(path, identity);
        found.push_back(entry);
    }
    for (std::size_t i = 0; i < files.size(); ++i) {
        const File& file = files[i];
        auto temporary = std::make_unique<TemporaryFile>();
        int error = temporary->create(directory_handle_, 0666);
        if (error == 0 && found[i]) temporary->keep_owner(*found[i]);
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
        directory_handle_.sync();
        if (const int error = temporary_directory_.commit(directory_)) fail_directory(error);
        return {};
    }
    // Every file is asked first, so that one held open by another program
    // (Windows) stops the set before any file of it is replaced.
    for (const std::string& name : names_) {
        if (const int error = directory_handle_.may_replace(name)) fail_write(path_of(name), error);
    }
    for (std::size_t i = 0; i < files_.size(); ++i) {
        if (const int error = files_[i]->commit(names_[i])) fail_write(path_of(names_[i]), error);
    }
    files_.clear();
    return replaced_;
}

}  // namespace corvanta
