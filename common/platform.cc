// The parts of the system layer that are the same on every system, built on the
// system-specific functions of platform_posix.cc and platform_windows.cc.
#include "common/platform.h"

#include <cerrno>
#include <cstdio>

#if defined(_WIN32)
#include <io.h>
#else
#include <unistd.h>
#endif

namespace corvanta::platform {

std::FILE* open_stream_for_reading(const std::string& path) {
    const int fd = open_for_reading(path);
    if (fd < 0) return nullptr;
    std::FILE* stream = ::fdopen(fd, "rb");
    if (!stream) {
        const int error = errno;
        ::close(fd);
        errno = error;
    }
    return stream;
}

int read_file(const std::string& path, std::vector<std::uint8_t>& bytes) {
    bytes.clear();
    const int fd = open_for_reading(path);
    if (fd < 0) return errno;
    std::uint8_t chunk[65536];
    int error = 0;
    for (;;) {
        const auto got = ::read(fd, chunk, sizeof chunk);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) error = errno;
        if (got <= 0) break;
        bytes.insert(bytes.end(), chunk, chunk + got);
    }
    ::close(fd);
    return error;
}

}  // namespace corvanta::platform
