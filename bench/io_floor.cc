// The I/O floor of a compiler run: only what no compiler can avoid. It reads
// every input file whole, then writes the output's bytes once to a temporary file
// beside the target, flushes it to disk, renames it over the target and flushes
// the directory, as the compilers commit their output.
//
//   io_floor OUTPUT BYTES INPUT...
//
// The bytes written are zeros from freshly mapped memory, the cheapest buffer
// there is.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

[[noreturn]] void die(const char* action, const std::string& path) {
    std::fprintf(stderr, "io_floor: cannot %s '%s': %s\n", action, path.c_str(), std::strerror(errno));
    std::exit(1);
}

std::vector<unsigned char> read_whole(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY);
    if (fd < 0) die("open", path);
    struct stat info;
    if (::fstat(fd, &info) != 0) die("stat", path);
    std::vector<unsigned char> bytes(static_cast<std::size_t>(info.st_size));
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::read(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) die("read", path);
        done += static_cast<std::size_t>(n);
    }
    ::close(fd);
    return bytes;
}

std::string directory_of(const std::string& path) {
    const auto slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: io_floor OUTPUT BYTES INPUT...\n");
        return 2;
    }
    const std::string output = argv[1];
    const auto size = static_cast<std::size_t>(std::strtoull(argv[2], nullptr, 10));

    std::vector<std::vector<unsigned char>> inputs;
    for (int i = 3; i < argc; ++i) inputs.push_back(read_whole(argv[i]));
    auto* data = static_cast<unsigned char*>(std::calloc(size == 0 ? 1 : size, 1));
    if (!data) die("allocate memory for", output);

    std::string temp = directory_of(output) + "/.io_floor.tmp-XXXXXX";
    const int fd = ::mkstemp(temp.data());
    if (fd < 0) die("create", temp);
    std::size_t done = 0;
    while (done < size) {
        const ssize_t n = ::write(fd, data + done, size - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) die("write", temp);
        done += static_cast<std::size_t>(n);
    }
    if (::fsync(fd) != 0) die("sync", temp);
    if (::close(fd) != 0) die("close", temp);
    if (::rename(temp.c_str(), output.c_str()) != 0) die("rename", temp);
    const int directory = ::open(directory_of(output).c_str(), O_RDONLY | O_DIRECTORY);
    if (directory >= 0) {
        ::fsync(directory);
        ::close(directory);
    }
    std::free(data);
    return 0;
}
