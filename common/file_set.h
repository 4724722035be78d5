// A set of files a program names itself inside a directory the user gave (a
// decompiled project, the PNGs of --png, the previews of --preview): all of them
// or none.
//
// Every file is created inside DIR only, never through a symbolic link, a FIFO
// or a device found there: such an entry under one of the set's names is an
// error naming it, and nothing is written. A set for a DIR that does not exist
// is written into a temporary directory beside DIR and renamed into place whole;
// for an existing DIR each file is written to a temporary file there first, and
// the files are renamed over their names only once all were written. A file the
// set replaces keeps its mode, and its owner where the process may set it.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "common/platform.h"
#include "common/temporary_files.h"

namespace corvanta {

class FileSet {
public:
    // What the set may find in an existing DIR.
    enum class Existing {
        replace,          // files of the set's names are replaced
        refuse_if_any,    // DIR must be empty
    };

    // `kind` names DIR in the message when it cannot be made ("cannot create KIND
    // 'DIR': ...").
    explicit FileSet(std::string directory, std::string kind = "directory");
    ~FileSet();
    FileSet(const FileSet&) = delete;
    FileSet& operator=(const FileSet&) = delete;

    // Writes every file (name and bytes) to its temporary place. Throws
    // FatalError naming the file or DIR and the reason when that fails; nothing
    // is then left.
    struct File {
        std::string name;
        const std::vector<std::uint8_t>* bytes;
    };
    void stage(const std::vector<File>& files, Existing existing, const std::string& refusal_hint = {});

    // Moves the staged files into place. Returns the paths of the files that were
    // replaced, DIR/NAME in the order staged.
    std::vector<std::string> commit();

private:
    std::string path_of(const std::string& name) const;
    [[noreturn]] void fail_directory(int error) const;

    std::string directory_;
    std::string kind_;
    platform::Directory directory_handle_;  // DIR or the temporary directory
    TemporaryDirectory temporary_directory_;  // unused when DIR exists
    std::vector<std::string> names_;
    std::vector<std::unique_ptr<TemporaryFile>> files_;  // for an existing DIR
    std::vector<std::string> replaced_;
};

}  // namespace corvanta
