// Standard output of a run. The programs print through a Console so that tests can
// run a whole compile in-process and read back exactly what a user would see.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>

namespace corvanta {

class Console {
public:
    // Writes to a stdio stream (the programs' stdout).
    explicit Console(std::FILE* stream) : stream_(stream) {}
    // Collects everything into `captured` (tests).
    explicit Console(std::string& captured) : captured_(&captured) {}

    void print(std::string_view text) {
        if (captured_) {
            captured_->append(text);
        } else if (!text.empty()) {
            std::fwrite(text.data(), 1, text.size(), stream_);
        }
    }
    void flush() {
        if (stream_) std::fflush(stream_);
    }

private:
    std::FILE* stream_ = nullptr;
    std::string* captured_ = nullptr;
};

}  // namespace corvanta
