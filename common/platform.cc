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

}  // namespace corvanta::platform
