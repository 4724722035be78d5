/* The I/O floor of a compiler run: the least any program doing the same file work
 * must do, and nothing more. It reads every input file whole, then writes the
 * output's bytes in one write to a temporary file beside the target, flushes it
 * to disk, renames it over the target and flushes the directory, as the compilers
 * commit their output.
 *
 *   io_floor OUTPUT BYTES INPUT...
 *
 * It is written in C so that no language runtime starts up beyond the C library
 * the compilers load too, and one buffer serves every file: each input is read
 * into it and the output is written from it (what it holds does not matter for
 * the time, only how many bytes are written).
 */
#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

static void die(const char* action, const char* path) {
    fprintf(stderr, "io_floor: cannot %s '%s': %s\n", action, path, strerror(errno));
    exit(1);
}

static unsigned char* buffer;
static size_t capacity;

/* Makes the buffer hold at least `size` bytes; it only ever grows. */
static void reserve(size_t size, const char* path) {
    if (size <= capacity) return;
    free(buffer);
    buffer = malloc(size);
    if (!buffer) die("allocate memory for", path);
    capacity = size;
}

/* Reads `size` bytes from `fd` into the buffer, or writes that many of it to
 * `fd`, in as many calls as it takes. */
static void transfer(int fd, size_t size, int writing, const char* path) {
    size_t done = 0;
    while (done < size) {
        const ssize_t n = writing ? write(fd, buffer + done, size - done) : read(fd, buffer + done, size - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) die(writing ? "write" : "read", path);
        done += (size_t)n;
    }
}

static void read_whole(const char* path) {
    const int fd = open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0) die("open", path);
    struct stat info;
    if (fstat(fd, &info) != 0) die("stat", path);
    const size_t size = (size_t)info.st_size;
    reserve(size, path);
    transfer(fd, size, 0, path);
    close(fd);
}

int main(int argc, char** argv) {
    if (argc < 3) {
        fprintf(stderr, "usage: io_floor OUTPUT BYTES INPUT...\n");
        return 2;
    }
    const char* output = argv[1];
    const size_t size = (size_t)strtoull(argv[2], NULL, 10);

    for (int i = 3; i < argc; ++i) read_whole(argv[i]);
    reserve(size, output);

    /* The temporary file and the directory: beside the target. */
    char directory[4096];
    char temp[4096 + 16];
    const char* slash = strrchr(output, '/');
    if (!slash) {
        strcpy(directory, ".");
    } else {
        const size_t length = slash == output ? 1 : (size_t)(slash - output);
        if (length >= sizeof directory) {
            errno = ENAMETOOLONG;
            die("use", output);
        }
        memcpy(directory, output, length);
        directory[length] = '\0';
    }
    snprintf(temp, sizeof temp, "%s/.io_floor.tmp-XXXXXX", directory);

    const int fd = mkstemp(temp);
    if (fd < 0) die("create", temp);
    transfer(fd, size, 1, temp);
    if (fsync(fd) != 0) die("sync", temp);
    if (close(fd) != 0) die("close", temp);
    if (rename(temp, output) != 0) die("rename", temp);
    const int dir = open(directory, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        fsync(dir);
        close(dir);
    }
    return 0;
}
