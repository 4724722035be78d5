#include "common/run_inputs.h"

#include <vector>

#include "common/error.h"

namespace corvanta {

namespace {

struct Input {
    dev_t device;
    ino_t inode;
    std::string path;
};

std::vector<Input>& inputs() {
    static std::vector<Input> known;
    return known;
}

void note(const struct stat& info, const std::string& path) {
    // Only regular files can be replaced by an output; a FIFO or device read as an
    // input is written to in place and cannot be lost.
    if (!S_ISREG(info.st_mode)) return;
    for (const Input& input : inputs()) {
        if (input.device == info.st_dev && input.inode == info.st_ino) return;
    }
    inputs().push_back({info.st_dev, info.st_ino, path});
}

}  // namespace

void note_input(int fd, const std::string& path) {
    struct stat info;
    if (::fstat(fd, &info) == 0) note(info, path);
}

void note_input(const std::string& path) {
    struct stat info;
    if (::stat(path.c_str(), &info) == 0) note(info, path);
}

void forget_inputs() { inputs().clear(); }

void refuse_input_as_output(const std::string& shown, const struct stat& target) {
    if (!S_ISREG(target.st_mode)) return;
    for (const Input& input : inputs()) {
        if (input.device != target.st_dev || input.inode != target.st_ino) continue;
        if (input.path == shown) fail_with_error("", format("'%s' is an input of this run; nothing was written", shown.c_str()));
        fail_with_error("", format("'%s' is the input '%s' of this run; nothing was written", shown.c_str(),
                                   input.path.c_str()));
    }
}

}  // namespace corvanta
