// Safe replacement of an output file. The file is reserved when a run starts (a
// temporary file is created beside the target, which tells early whether the
// target's directory can take it) and committed at the end of a successful run:
// the whole image is written in one go, flushed to disk and renamed over the
// target. A run that fails never commits, and the destructor removes the
// temporary file, so an existing target stays byte for byte as it was and no new
// or partial file appears. The temporary file has no name where the file system
// allows it and is removed by a signal that ends the program otherwise
// (temporary_files.h). A replaced file keeps its mode, and its owner and group
// where the process may set them. A target that is one of the run's inputs
// (run_inputs.h) is refused at the commit, and nothing is written.
//
// A target that exists and is no regular file (a character device such as the
// null device, a FIFO) cannot be replaced and must not be: it is opened at the
// start and the image is written into it at the commit, as it stands.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "common/platform.h"
#include "common/temporary_files.h"

namespace corvanta {

class OutputFile {
public:
    OutputFile() = default;
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;
    ~OutputFile();

    // Creates the temporary file beside `path` (beside the file it names, when it
    // is a symbolic link), or opens a target that is no regular file for writing.
    // Returns false when that is not possible (missing directory, a parent that is
    // not a directory, a directory as target, an existing file the user may not
    // write, ...); errno then holds the reason.
    bool open(const std::string& path);

    // Writes `bytes` to the temporary file, flushes it and renames it over the
    // target (or writes them into a target that is no regular file). Throws
    // FatalError with the error text "cannot write '<path>': <reason>" on
    // failure, naming the target as the user gave it, or the one of
    // refuse_input_as_output; the temporary file is removed then.
    void commit(std::span<const std::uint8_t> bytes);

    const std::string& path() const { return path_; }

private:
    void discard();
    void write_in_place(std::span<const std::uint8_t> bytes);

    std::string path_;         // as the user gave it, for messages
    std::string target_name_;  // the name replaced in directory_ (a link's target)
    platform::Directory directory_;  // the directory of the file that is replaced
    TemporaryFile temporary_;
    int fd_ = -1;              // a target that is no regular file, written to as it is
};

// Writes a whole file the same safe way in one call (open, then commit); an
// open failure is reported like a failed write.
void write_file_atomically(const std::string& path, std::span<const std::uint8_t> bytes);

// Creates `directory` with every missing parent (as mkdir -p does), unless a
// directory of that name exists already. Returns 0, or the errno value that says
// why it could not be made.
int make_directory(const std::string& directory);

// The directory part of `path` ("." when it has none; a root stays one).
std::string directory_of(const std::string& path);

// `directory` / `name`, with one slash between them.
std::string join_path(const std::string& directory, const std::string& name);

}  // namespace corvanta
