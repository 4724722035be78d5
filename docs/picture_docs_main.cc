// Writes the example pictures of docs/pictures.md into the folder given.
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "common/png_encode.h"
#include "docs/picture_docs.h"

// Encodes each picture from picture_docs as PNG and writes it into the folder given as the only
// argument, under the picture's name. Returns 2 for a wrong argument count, 1 at the first file
// that cannot be written, otherwise 0.
int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: picture-docs FOLDER\n");
        return 2;
    }
    for (const corvanta::docs::DocPicture& picture : corvanta::docs::picture_docs()) {
        const std::vector<std::uint8_t> png = corvanta::encode_rgb_png(picture.width, picture.height, picture.rgb);
        const std::filesystem::path path = std::filesystem::path(argv[1]) / picture.name;
        std::ofstream file(path, std::ios::binary);
        file.write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
        // A failed open or write leaves the stream failed, so the flush reports it; an empty
        // encoding also counts as failure.
        if (png.empty() || !file.flush()) {
            std::fprintf(stderr, "picture-docs: cannot write '%s'\n", path.c_str());
            return 1;
        }
    }
    return 0;
}
