#include "common/run_inputs.h"

#include <vector>

#include "common/error.h"

namespace corvanta {

namespace {

struct Input {
    std::uint64_t device;
    std::uint64_t file;
    std::string path;
};

std::vector<Input>& inputs() {
    static std::vector<Input> known;
    return known;
}

void note(const platform::FileIdentity& info, const std::string& path) {
    // Only regular files can be replaced by an output; a FIFO or device read as an
    // input is written to in place and cannot be lost.
    if (!info.regular) return;
    for (const Input& input : inputs()) {
        if (input.device == info.device && input.file == info.file) return;
    }
    inputs().push_back({info.device, info.file, path});
}

}  // namespace

void note_input(int fd, const std::string& path) {
    platform::FileIdentity info;
    if (platform::identify(fd, info)) note(info, path);
}

void note_input(const std::string& path) {
    platform::FileIdentity info;
    if (platform::identify(path, info)) note(info, path);
}

void forget_inputs() { inputs().clear(); }

void refuse_input_as_output(const std::string& shown, const platform::FileIdentity& target) {
    if (!target.regular) return;
    for (const Input& input : inputs()) {
        if (input.device != target.device || input.file != target.file) continue;
        if (input.path == shown) fail_with_error("", format("'%s' is an input of this run; nothing was written", shown.c_str()));
        fail_with_error("", format("'%s' is the input '%s' of this run; nothing was written", shown.c_str(),
                                   input.path.c_str()));
    }
}

}  // namespace corvanta
