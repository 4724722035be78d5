#include "common/temporary_files.h"

#include <gtest/gtest.h>
#ifndef _WIN32
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "tests/support/test_support.h"

namespace corvanta {
namespace {

namespace fs = std::filesystem;
using testing::read_text_file;
using testing::TempDir;
using testing::write_file;

std::set<std::string> entries(const fs::path& dir) {
    std::set<std::string> names;
    for (const auto& e : fs::directory_iterator(dir)) names.insert(e.path().filename().string());
    return names;
}

std::span<const std::uint8_t> bytes_of(std::string_view text) {
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

// A committed file takes the place of what had its name: a symbolic link is
// replaced itself, and the file it pointed to stays as it was. One that is not
// committed leaves nothing.
TEST(TemporaryFile, CommitReplacesTheNameAndDiscardLeavesNothing) {
    TempDir dir;
    write_file(dir.path() / "elsewhere", "kept");
#ifdef _WIN32
    write_file(dir.path() / "out", "old");  // ordinary users make no symbolic links there
#else
    fs::create_symlink("elsewhere", dir.path() / "out");
#endif
    platform::Directory directory;
    ASSERT_EQ(directory.open(dir.path().string()), 0);
    {
        TemporaryFile file;
        ASSERT_EQ(file.create(directory, 0644), 0);
        ASSERT_EQ(file.write_and_sync(bytes_of("new")), 0);
        ASSERT_EQ(file.commit("out"), 0);
    }
    EXPECT_FALSE(fs::is_symlink(dir.path() / "out"));
    EXPECT_EQ(read_text_file(dir.path() / "out"), "new");
    EXPECT_EQ(read_text_file(dir.path() / "elsewhere"), "kept");
    {
        TemporaryFile file;
        ASSERT_EQ(file.create(directory, 0644), 0);
        ASSERT_EQ(file.write_and_sync(bytes_of("dropped")), 0);
        ASSERT_EQ(file.set_aside(), 0);  // named now
    }
    EXPECT_EQ(entries(dir.path()), (std::set<std::string>{"elsewhere", "out"}));
}

// The signal handler in a child process: held names (a file, and a directory
// with files in it) are removed, and the child ends by the signal. A signal
// ignored at start stays ignored and removes nothing.
TEST(TemporaryCleanup, SignalsRemoveHeldNamesAndEndTheProgramBySignal) {
#ifdef _WIN32
    GTEST_SKIP() << "POSIX only: signals in a child process (fork)";
#else
    for (const int signal_number : {SIGINT, SIGTERM, SIGHUP}) {
        for (const bool ignored : {false, true}) {
            SCOPED_TRACE(std::to_string(signal_number) + (ignored ? " ignored at start" : ""));
            TempDir dir;
            const std::string file = (dir.path() / ".tmp-file").string();
            const pid_t child = ::fork();
            if (child == 0) {
                if (ignored) ::signal(signal_number, SIG_IGN);
                install_temporary_cleanup();
                TemporaryName name;
                write_file(file, "temporary");
                name.hold(file, TemporaryName::Kind::file);
                TemporaryDirectory set;
                if (set.create(dir.path().string()) != 0) ::_exit(3);
                for (int n = 0; n < 300; ++n) write_file(set.path() + "/file-" + std::to_string(n), "x");
                ::raise(signal_number);
                ::_exit(0);
            }
            int status = 0;
            ASSERT_EQ(::waitpid(child, &status, 0), child);
            if (ignored) {
                EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
                EXPECT_EQ(entries(dir.path()).size(), 2u);  // the file and the directory
            } else {
                ASSERT_TRUE(WIFSIGNALED(status));
                EXPECT_EQ(WTERMSIG(status), signal_number);
                EXPECT_TRUE(entries(dir.path()).empty());
            }
        }
    }
#endif
}

}  // namespace
}  // namespace corvanta
