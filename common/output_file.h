// Safe replacement of an output file. The file is reserved when a run starts (a
// temporary file is created beside the target, which tells early whether the
// target's directory can take it) and committed at the end of a successful run:
// the whole image is written in one go, flushed to disk and renamed over the
// target. A run that fails never commits, and the destructor removes the
// temporary file, so an existing target stays byte for byte as it was and no new
// or partial file appears.
#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace corvanta {

class OutputFile {
public:
    OutputFile() = default;
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;
    ~OutputFile();

    // Creates the temporary file beside `path` (beside the file it names, when it
    // is a symbolic link). Returns false when that is not possible (missing
    // directory, a parent that is not a directory, an existing file the user may
    // not write, ...); errno then holds the reason.
    bool open(const std::string& path);

    // Writes `bytes` to the temporary file, flushes it and renames it over the
    // target. Throws FatalError "cannot write '<path>': <reason>\n" on failure,
    // naming the target as the user gave it; the temporary file is removed then.
    void commit(std::span<const std::uint8_t> bytes);

    const std::string& path() const { return path_; }

private:
    void discard();

    std::string path_;         // as the user gave it, for messages
    std::string target_path_;  // the file that is replaced (a link's target)
    std::string temp_path_;
    int fd_ = -1;
};

// Writes a whole file the same safe way in one call (open, then commit); an
// open failure is reported like a failed write.
void write_file_atomically(const std::string& path, std::span<const std::uint8_t> bytes);

// Creates `directory` (one level) unless a directory of that name exists already.
// Returns 0, or the errno value that says why it could not be made.
int make_directory(const std::string& directory);

// `directory` / `name`, with one slash between them.
std::string join_path(const std::string& directory, const std::string& name);

}  // namespace corvanta
