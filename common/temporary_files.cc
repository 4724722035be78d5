/*
 * Creates temporary files and directories under random names, moves them into place by rename, and
 * removes them when discarded. While a name exists on disk it is registered in a fixed table of
 * atomic slots, so that the termination handler installed by install_temporary_cleanup can delete
 * it. TemporaryName owns one slot. TemporaryFile first asks for an unnamed file and falls back to
 * a random ".tmp-" name; an unnamed file gets a name only when it is set aside. TemporaryDirectory
 * makes a single directory, then renames or removes it.
 */
#include "common/temporary_files.h"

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

// Each slot's pointer is loaded once. Its first byte chooses whether the path after it is removed
// as a directory with its files or as a single file.
void remove_held_names() {
    for (int slot = name_slots; slot-- > 0;) {
        const char* held = held_names[slot].load();
        if (!held) continue;
        if (held[0] == 'd') {
            platform::remove_directory_and_files(held + 1);
        } else {
            platform::remove_file(held + 1);
        }
    }
}

std::mt19937& random_source() {
    // Seeded once from random_device, on first use.
    static std::mt19937 source{std::random_device{}()};
    return source;
}

constexpr int name_attempts = 1000;

std::string join(const std::string& directory, const std::string& name) {
    if (directory.empty() || directory.back() == '/') return directory + name;
    return directory + "/" + name;
}

}  // namespace

void install_temporary_cleanup() { platform::on_termination(remove_held_names); }

void TemporaryName::hold(const std::string& path, Kind kind) {
    release();
    // Two bytes more than the path: one for the kind letter and one for the terminating zero.
    const std::size_t size = path.size() + 2;
    char* text = static_cast<char*>(std::malloc(size));
    if (!text) return;  // not removed by a signal; the run goes on
    text[0] = kind == Kind::directory ? 'd' : 'f';
    std::memcpy(text + 1, path.c_str(), path.size() + 1);
    // compare_exchange claims the first null slot. When all 4096 slots are taken, the text is
    // freed and the name stays unheld.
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
    // sizeof letters counts the terminating zero, so the highest index is sizeof - 2: 62
    // characters, indexes 0 to 61.
    std::uniform_int_distribution<int> pick(0, sizeof letters - 2);
    std::string name = ".tmp-";
    for (int i = 0; i < 6; ++i) name += letters[pick(random_source())];
    return name;
}

int TemporaryFile::create(const platform::Directory& directory, platform::mode_type mode) {
    discard();
    directory_ = &directory;
    fd_ = directory.create_unnamed_file(mode);
    if (fd_ >= 0) return 0;
    // Only EOPNOTSUPP falls back to named files; any other failure is returned as it is.
    if (errno != EOPNOTSUPP) return errno;
    for (int attempt = 0; attempt < name_attempts; ++attempt) {
        const std::string name = temporary_file_name();
        // Held before it exists, so that no moment is left where it exists unheld.
        held_.hold(join(directory.path(), name), TemporaryName::Kind::file);
        fd_ = directory.create_file(name, mode);
        if (fd_ >= 0) {
            name_ = name;
            return 0;
        }
        held_.release();
        // A name that is already taken leads to another try; after 1000 collisions the result is
        // EEXIST.
        if (errno != EEXIST) return errno;
    }
    return EEXIST;
}

void TemporaryFile::keep_owner(const struct stat& original) {
    if (fd_ >= 0) platform::keep_owner(fd_, original);
}

int TemporaryFile::write_and_sync(std::span<const std::uint8_t> bytes) {
    if (const int error = platform::write_all(fd_, bytes)) return error;
    return platform::sync_file(fd_);
}

int TemporaryFile::name_it() {
    for (int attempt = 0; attempt < name_attempts; ++attempt) {
        const std::string name = temporary_file_name();
        held_.hold(join(directory_->path(), name), TemporaryName::Kind::file);
        const int error = directory_->name_unnamed_file(fd_, name);
        if (error == 0) {
            name_ = name;
            return 0;
        }
        held_.release();
        if (error != EEXIST) return error;
    }
    return EEXIST;
}

int TemporaryFile::set_aside() {
    // If the file was already set aside, a kept name means success; having neither a descriptor
    // nor a name is EBADF.
    if (fd_ < 0) return name_.empty() ? EBADF : 0;
    int error = name_.empty() ? name_it() : 0;
    // A close error is kept only when naming succeeded. The descriptor is dropped either way, and
    // any failure discards the named file.
    if (::close(fd_) != 0 && error == 0) error = errno;
    fd_ = -1;
    if (error != 0) discard();
    return error;
}

int TemporaryFile::commit(const std::string& name) {
    if (const int error = set_aside()) return error;
    // The rename is durable when it returns.
    if (const int error = directory_->rename(name_, name)) {
        discard();
        return error;
    }
    // The name is cleared before the slot is released, so that a later discard does not remove the
    // file now standing under its final name.
    name_.clear();
    held_.release();
    return 0;
}

void TemporaryFile::discard() {
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
    if (!name_.empty()) {
        directory_->remove(name_);
        name_.clear();
    }
    held_.release();
}

int TemporaryDirectory::create(const std::string& parent) {
    discard();
    for (int attempt = 0; attempt < name_attempts; ++attempt) {
        const std::string path = join(parent, temporary_file_name());
        held_.hold(path, TemporaryName::Kind::directory);
        const int error = platform::make_one_directory(path);
        if (error == 0) {
            path_ = path;
            return 0;
        }
        held_.release();
        if (error != EEXIST) return error;
    }
    return EEXIST;
}

int TemporaryDirectory::commit(const std::string& target) {
    if (const int error = platform::rename_directory(path_, target)) {
        discard();
        return error;
    }
    // The path is cleared so that a later discard leaves the renamed directory in place.
    path_.clear();
    held_.release();
    return 0;
}

void TemporaryDirectory::discard() {
    if (!path_.empty()) {
        platform::remove_directory_and_files(path_.c_str());
        path_.clear();
    }
    held_.release();
}

}  // namespace corvanta
