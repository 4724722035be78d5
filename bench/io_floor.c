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
 *
 * Built with DECODE_PNG (as png_floor) it also decodes every input, read whole,
 * as a PNG with libpng's own reader (pixels of 1, 2 or 4 bits unpacked to a byte
 * each, as the compilers read indexed pictures) into a second buffer: the floor
 * of a run whose pictures are PNG files.
 */
#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#ifdef DECODE_PNG
#include <png.h>
#include <setjmp.h>
#endif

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

#ifdef DECODE_PNG
/* The PNG file in the buffer, read by libpng as it asks. */
struct source {
    size_t size;
    size_t position;
};

static void read_from_buffer(png_structp png, png_bytep out, png_size_t length) {
    struct source* source = png_get_io_ptr(png);
    if (length > source->size - source->position) png_error(png, "the file ends early");
    memcpy(out, buffer + source->position, length);
    source->position += length;
}

static unsigned char* pixels;
static size_t pixels_capacity;
static png_bytep* rows;
static size_t rows_capacity;

/* Decodes the `size` bytes in the buffer as a PNG (a script names only pictures
 * that load). Everything libpng needs across its longjmp is static. */
static void decode_png(size_t size, const char* path) {
    static struct source source;
    static png_structp png;
    static png_infop info;
    source.size = size;
    source.position = 0;
    png = png_create_read_struct(PNG_LIBPNG_VER_STRING, NULL, NULL, NULL);
    info = png ? png_create_info_struct(png) : NULL;
    if (!info) die("decode", path);
    if (setjmp(png_jmpbuf(png))) {
        errno = EINVAL;
        die("decode", path);
    }
    png_set_read_fn(png, &source, read_from_buffer);
    png_read_info(png, info);
    if (png_get_bit_depth(png, info) < 8) png_set_packing(png);
    png_set_interlace_handling(png);
    png_read_update_info(png, info);
    const size_t height = png_get_image_height(png, info);
    const size_t row_bytes = png_get_rowbytes(png, info);
    if (row_bytes * height > pixels_capacity) {
        free(pixels);
        pixels = malloc(row_bytes * height);
        if (!pixels) die("allocate memory for", path);
        pixels_capacity = row_bytes * height;
    }
    if (height > rows_capacity) {
        free(rows);
        rows = malloc(height * sizeof *rows);
        if (!rows) die("allocate memory for", path);
        rows_capacity = height;
    }
    for (size_t y = 0; y < height; ++y) rows[y] = pixels + y * row_bytes;
    png_read_image(png, rows);
    png_read_end(png, NULL);
    png_destroy_read_struct(&png, &info, NULL);
}
#endif

static void read_whole(const char* path) {
    const int fd = open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0) die("open", path);
    struct stat info;
    if (fstat(fd, &info) != 0) die("stat", path);
    const size_t size = (size_t)info.st_size;
    reserve(size, path);
    transfer(fd, size, 0, path);
    close(fd);
#ifdef DECODE_PNG
    /* The script is an input too; only the pictures are decoded. */
    static const unsigned char signature[8] = {137, 80, 78, 71, 13, 10, 26, 10};
    if (size >= 8 && memcmp(buffer, signature, 8) == 0) decode_png(size, path);
#endif
}

int main(int argc, char** argv) {
    if (argc < 3) {
        fprintf(stderr, "usage: %s OUTPUT BYTES INPUT...\n", argv[0]);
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
