#include "common/output_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>
#ifdef _WIN32
#include <windows.h>
#else
#include <signal.h>
#include <sys/resource.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#endif

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "common/base_directory.h"
#include "common/error.h"
#include "common/platform.h"
#include "tests/support/test_support.h"

namespace corvanta {
namespace {

namespace fs = std::filesystem;
using testing::read_file;
using testing::TempDir;
using testing::write_file;
using Bytes = std::vector<std::uint8_t>;

// The names in a directory: shows any temporary file left behind.
std::set<std::string> entries(const fs::path& dir) {
    std::set<std::string> names;
    for (const auto& e : fs::directory_iterator(dir)) names.insert(e.path().filename().string());
    return names;
}

// Runs `write` as the main of a program named "tool" and returns what it printed
// on standard error: "" when it went well. A failure must print nothing on
// standard output and end the run with exit_failure.
std::string write_errors(const std::function<void()>& write) {
    const ProgramResult result = testing::run_as_program("tool", [&](Console&) {
        write();
        return exit_ok;
    });
    EXPECT_EQ(result.output, "");
    EXPECT_EQ(result.status, result.errors.empty() ? exit_ok : exit_failure);
    return result.errors;
}

#ifndef _WIN32
mode_t mode_of(const std::string& path) {
    struct stat st;
    if (::stat(path.c_str(), &st) != 0) return 0;
    return st.st_mode & 07777;
}
#endif

const Bytes old_contents = {'o', 'l', 'd', '\n'};
const Bytes new_contents = {'n', 'e', 'w', 0, 1, 2, 3};

TEST(OutputFile, NewFileAppearsOnlyOnCommit) {
    TempDir dir;
    const std::string path = dir.file("out.bin");
    {
        OutputFile file;
        ASSERT_TRUE(file.open(path));
        EXPECT_FALSE(fs::exists(path)) << "nothing appears under the target's name before the commit";
        file.commit(new_contents);
        EXPECT_EQ(read_file(path), new_contents);
    }
    EXPECT_EQ(entries(dir.path()), std::set<std::string>{"out.bin"});

    {
        OutputFile file;
        ASSERT_TRUE(file.open(dir.file("never.bin")));
    }
    EXPECT_EQ(entries(dir.path()), std::set<std::string>{"out.bin"}) << "no commit: no file, no temporary file";

    write_file_atomically(dir.file("empty.bin"), {});
    EXPECT_TRUE(read_file(dir.file("empty.bin")).empty());
    EXPECT_EQ(entries(dir.path()), (std::set<std::string>{"out.bin", "empty.bin"}));
}

TEST(OutputFile, ExistingFileIsReplacedOnlyOnCommit) {
    TempDir dir;
    const std::string path = dir.file("out.bin");
    write_file(path, Bytes(5000, 'x'));
    {
        OutputFile file;
        ASSERT_TRUE(file.open(path));
        // A failed run: the object goes away without a commit.
    }
    EXPECT_EQ(read_file(path), Bytes(5000, 'x'));
    EXPECT_EQ(entries(dir.path()), std::set<std::string>{"out.bin"});

    // A shorter image replaces a longer file whole: nothing of the old one remains.
    EXPECT_EQ(write_errors([&] { write_file_atomically(path, new_contents); }), "");
    EXPECT_EQ(read_file(path), new_contents);
    EXPECT_EQ(entries(dir.path()), std::set<std::string>{"out.bin"});
}

TEST(OutputFile, OpenFailsWhereNoFileCanBeCreated) {
    TempDir dir;
    write_file(dir.file("plain"), old_contents);
    fs::create_directory(dir.file("folder"));
    struct Case {
        const char* name;
        std::string path;
        int error;
    };
    const Case cases[] = {
        {"missing directory", dir.file("missing/out.bin"), ENOENT},
        {"a parent that is a regular file", dir.file("plain/out.bin"), ENOTDIR},
        {"the target is a directory", dir.file("folder"), EISDIR},
        {"a path ending in a slash", dir.file("folder") + "/", EISDIR},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        OutputFile file;
        errno = 0;
        EXPECT_FALSE(file.open(c.path));
        EXPECT_EQ(errno, c.error);
        EXPECT_EQ(write_errors([&] { write_file_atomically(c.path, new_contents); }),
                  "tool: error: cannot write '" + c.path + "': " + std::strerror(c.error) + "\n");
    }
    EXPECT_EQ(entries(dir.path()), (std::set<std::string>{"plain", "folder"}));
    EXPECT_TRUE(fs::is_empty(dir.file("folder")));
    EXPECT_EQ(read_file(dir.file("plain")), old_contents);
}

// The rename at the end fails when the target became a non-empty directory while
// the run went on: the error names the target and the temporary file goes.
TEST(OutputFile, FailedRenameIsReportedAndLeavesNoTemporaryFile) {
    TempDir dir;
    const std::string path = dir.file("out.bin");
    OutputFile file;
    ASSERT_TRUE(file.open(path));
    fs::create_directory(path);
    write_file(dir.file("out.bin/inside"), old_contents);
    const std::string errors = write_errors([&] { file.commit(new_contents); });
    EXPECT_TRUE(errors.starts_with("tool: error: cannot write '" + path + "': ")) << errors;
    EXPECT_EQ(entries(dir.path()), std::set<std::string>{"out.bin"});
    EXPECT_EQ(read_file(dir.file("out.bin/inside")), old_contents);
}

#ifndef _WIN32
// In a child process limited to 1000-byte files (with SIGXFSZ ignored, so that the
// write fails with EFBIG instead of killing it), commits a larger image to
// `path` from `cwd` and sends back the error line.
std::string commit_under_file_size_limit(const std::string& cwd, const std::string& path, std::size_t bytes) {
    int pipe_fds[2];
    if (::pipe(pipe_fds) != 0) return "pipe failed";
    const pid_t child = ::fork();
    if (child < 0) return "fork failed";
    if (child == 0) {
        ::close(pipe_fds[0]);
        std::string message = "no error";
        const rlimit limit{1000, 1000};
        if (::chdir(cwd.c_str()) != 0 || ::signal(SIGXFSZ, SIG_IGN) == SIG_ERR ||
            ::setrlimit(RLIMIT_FSIZE, &limit) != 0) {
            message = "child set-up failed";
        } else {
            const std::string errors = write_errors([&] { write_file_atomically(path, Bytes(bytes, 'n')); });
            if (!errors.empty()) message = errors;
        }
        const ssize_t ignored = ::write(pipe_fds[1], message.data(), message.size());
        (void)ignored;
        ::_exit(0);
    }
    ::close(pipe_fds[1]);
    std::string message;
    char buffer[256];
    ssize_t n;
    while ((n = ::read(pipe_fds[0], buffer, sizeof buffer)) > 0) message.append(buffer, static_cast<std::size_t>(n));
    ::close(pipe_fds[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) message += " (child did not exit normally)";
    return message;
}
#endif

TEST(OutputFile, FailedWriteNamesTheFileAsGivenAndKeepsTheOldOne) {
#ifdef _WIN32
    GTEST_SKIP() << "POSIX only: a file size limit (setrlimit) in a child process (fork)";
#else
    TempDir dir;
    fs::create_directory(dir.file("sub"));
    write_file(dir.file("sub/out.bin"), old_contents);
    EXPECT_EQ(commit_under_file_size_limit(dir.path().string(), "sub/../sub/out.bin", 5000),
              "tool: error: cannot write 'sub/../sub/out.bin': File too large\n");
    EXPECT_EQ(read_file(dir.file("sub/out.bin")), old_contents);
    EXPECT_EQ(entries(dir.file("sub")), std::set<std::string>{"out.bin"});

    // A new file does not appear either, and within the limit the commit works.
    EXPECT_EQ(commit_under_file_size_limit(dir.path().string(), "new.bin", 1001),
              "tool: error: cannot write 'new.bin': File too large\n");
    EXPECT_EQ(commit_under_file_size_limit(dir.path().string(), "new.bin", 1000), "no error");
    EXPECT_EQ(entries(dir.path()), (std::set<std::string>{"sub", "new.bin"}));
    EXPECT_EQ(read_file(dir.file("new.bin")), Bytes(1000, 'n'));
#endif
}

TEST(OutputFile, ReplacedFileKeepsItsModeAndNewFileFollowsTheUmask) {
#ifdef _WIN32
    GTEST_SKIP() << "POSIX only: permission bits and the umask";
#else
    TempDir dir;
    for (const mode_t mode : {0600, 0640, 0755, 0444}) {
        SCOPED_TRACE(mode);
        const std::string path = dir.file("kept-" + std::to_string(mode));
        write_file(path, old_contents);
        ASSERT_EQ(::chmod(path.c_str(), mode), 0);
        write_file_atomically(path, new_contents);
        EXPECT_EQ(read_file(path), new_contents);
        EXPECT_EQ(mode_of(path), mode);
    }
    for (const mode_t mask : {022, 077}) {
        SCOPED_TRACE(mask);
        const mode_t previous = ::umask(mask);
        const std::string path = dir.file("new-" + std::to_string(mask));
        write_file_atomically(path, new_contents);
        ::umask(previous);
        EXPECT_EQ(mode_of(path), 0666 & ~mask);
    }
#endif
}

// A link to the output keeps pointing at it: the file it names gets the new bytes.
TEST(OutputFile, SymbolicLinkKeepsPointingAtTheReplacedFile) {
#ifdef _WIN32
    GTEST_SKIP() << "POSIX only: symbolic links need rights ordinary Windows users lack";
#else
    TempDir dir;
    fs::create_directory(dir.path() / "real");
    write_file(dir.path() / "real" / "out.bin", std::string("old"));
    fs::create_symlink("real/out.bin", dir.path() / "link.bin");
    const Bytes bytes = {1, 2, 3};
    write_file_atomically(dir.file("link.bin"), bytes);
    EXPECT_TRUE(fs::is_symlink(dir.path() / "link.bin"));
    EXPECT_EQ(read_file(dir.path() / "real" / "out.bin"), bytes);
    EXPECT_EQ(entries(dir.path() / "real"), std::set<std::string>{"out.bin"});
#endif
}

// A name of 255 bytes, the most a directory entry takes, is a legal target: the
// temporary file beside it must not need a longer name.
TEST(OutputFile, LongestNameWorks) {
    TempDir dir;
    const std::string name(255, 'n');
    write_file_atomically(dir.file(name), new_contents);
    EXPECT_EQ(read_file(dir.file(name)), new_contents);
    write_file_atomically(dir.file(name), old_contents);
    EXPECT_EQ(read_file(dir.file(name)), old_contents);
    EXPECT_EQ(entries(dir.path()), std::set<std::string>{name});

    OutputFile too_long;
    errno = 0;
    EXPECT_FALSE(too_long.open(dir.file(name + "n")));
    EXPECT_EQ(errno, ENAMETOOLONG);
}

// A FIFO is written into, never replaced: the reader gets the image, and the FIFO
// stays where it was with nothing beside it.
TEST(OutputFile, FifoIsWrittenInPlace) {
#ifdef _WIN32
    GTEST_SKIP() << "POSIX only: FIFOs";
#else
    TempDir dir;
    const std::string path = dir.file("pipe");
    ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
    const Bytes image(100000, 'f');  // more than a pipe holds at once
    for (int round = 0; round < 2; ++round) {
        Bytes received;
        std::thread reader([&] { received = read_file(path); });
        write_file_atomically(path, image);
        reader.join();
        EXPECT_EQ(received, image);
        struct stat st;
        ASSERT_EQ(::stat(path.c_str(), &st), 0);
        EXPECT_TRUE(S_ISFIFO(st.st_mode));
        EXPECT_EQ(entries(dir.path()), std::set<std::string>{"pipe"});
    }

    // The reader goes away before the image is written: a failed write, reported,
    // rather than the end of the program by SIGPIPE.
    OutputFile file;
    std::thread leaving_reader([&] { ::close(::open(path.c_str(), O_RDONLY)); });
    ASSERT_TRUE(file.open(path));
    leaving_reader.join();
    EXPECT_EQ(write_errors([&] { file.commit(image); }), "tool: error: cannot write '" + path + "': Broken pipe\n");
    EXPECT_EQ(entries(dir.path()), std::set<std::string>{"pipe"});
#endif
}

// A device is written into, never replaced. The node is made here, with the null
// device's numbers, which needs root; elsewhere the case is skipped.
TEST(OutputFile, CharacterDeviceIsWrittenInPlace) {
#ifdef _WIN32
    GTEST_SKIP() << "POSIX only: device nodes";
#else
    TempDir dir;
    const std::string path = dir.file("null");
    const dev_t null_device = makedev(1, 3);
    if (::mknod(path.c_str(), S_IFCHR | 0666, null_device) != 0) GTEST_SKIP() << "cannot make a device node here";
    const int probe = ::open(path.c_str(), O_WRONLY);
    if (probe < 0) GTEST_SKIP() << "device nodes cannot be opened here";
    ::close(probe);

    write_file_atomically(path, new_contents);
    {
        OutputFile file;
        ASSERT_TRUE(file.open(path));
        // Nothing is created beside it while a run goes on.
        EXPECT_EQ(entries(dir.path()), std::set<std::string>{"null"});
        file.commit(new_contents);
    }
    struct stat st;
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    EXPECT_TRUE(S_ISCHR(st.st_mode));
    EXPECT_EQ(st.st_rdev, null_device);
    EXPECT_EQ(entries(dir.path()), std::set<std::string>{"null"});
#endif
}

#ifdef _WIN32
// A target another program holds open without letting others delete it cannot
// be replaced on Windows: the commit reports it, the file keeps its bytes, and
// no temporary file is left. Once it is closed the commit works.
TEST(OutputFile, TargetOpenInAnotherProgramIsAnErrorAndKeepsItsBytes) {
    TempDir dir;
    const std::string path = dir.file("out.bin");
    write_file(path, old_contents);
    const HANDLE held = ::CreateFileW(fs::path(path).wstring().c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                      OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    const std::string errors = write_errors([&] { write_file_atomically(path, new_contents); });
    ::CloseHandle(held);
    EXPECT_EQ(errors, "tool: error: cannot write '" + path + "': " + std::strerror(EACCES) + "\n");
    EXPECT_EQ(read_file(path), old_contents);
    EXPECT_EQ(entries(dir.path()), std::set<std::string>{"out.bin"});

    write_file_atomically(path, new_contents);
    EXPECT_EQ(read_file(path), new_contents);
}
#endif

}  // namespace
}  // namespace corvanta

// Paths are taken apart as text, never through a conversion that could change
// their letters: a name a script gives is found against the base directory
// unless it starts from a root, and inspect names a decompiled project's output
// after the input's last part.
TEST(Paths, AreResolvedAndNamedAsTheSystemWritesThem) {
    struct Case {
        std::string base, path, resolved, name;
    };
    std::vector<Case> cases = {
        {"", "face.pcx", "face.pcx", "face.pcx"},
        {"mod", "face.pcx", "mod/face.pcx", "face.pcx"},
        {"mod/", "pics/face.pcx", "mod/pics/face.pcx", "face.pcx"},
        {"mod", "/abs/face.pcx", "/abs/face.pcx", "face.pcx"},
        {"Projekt-\xC3\xB6", "english.dat", "Projekt-\xC3\xB6/english.dat", "english.dat"},
        {"mod", "", "", ""},
    };
#ifdef _WIN32
    cases.push_back({"mod", "C:\\pics\\face.pcx", "C:\\pics\\face.pcx", "face.pcx"});
    cases.push_back({"mod", "\\pics\\face.pcx", "\\pics\\face.pcx", "face.pcx"});
    cases.push_back({"mod\\", "pics\\face.pcx", "mod\\pics\\face.pcx", "face.pcx"});
    cases.push_back({"mod", "D:face.pcx", "D:face.pcx", "face.pcx"});
#else
    cases.push_back({"mod", "pics\\face.pcx", "mod/pics\\face.pcx", "pics\\face.pcx"});
#endif
    for (const Case& c : cases) {
        EXPECT_EQ(corvanta::resolve_against(c.base, c.path), c.resolved) << c.base << " + " << c.path;
        EXPECT_EQ(corvanta::platform::file_name(c.path), c.name) << c.path;
    }
}
