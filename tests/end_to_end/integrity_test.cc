// What the programs leave behind when the world around them goes wrong: closed
// standard descriptors, a reader that went away, a full standard output, a file
// size limit, signals at any moment, an output that names one of the run's own
// inputs, and a replaced file owned by someone else. Every case makes its own
// files in a temporary directory and checks the message, the exit status and
// the files left.
#include <gtest/gtest.h>
#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <cctype>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "common/png_encode.h"
#include "enemies/language_file.h"
#include "tests/support/test_support.h"

namespace corvanta::testing {
namespace {

namespace fs = std::filesystem;

// How the child's standard descriptors and limits are set up. Windows can start
// a program without standard handles; the rest is POSIX.
struct Conditions {
    bool close_output = false;       // descriptor 1 closed (Windows: no standard output)
    bool close_errors = false;       // descriptor 2 closed (Windows: no standard error)
    bool broken_pipe = false;        // standard output a pipe whose reader has gone
#ifndef _WIN32
    std::string output_at_limit;     // standard output this file, positioned at file_limit
    bool errors_at_limit = false;    // standard error that file instead
    rlim_t file_limit = RLIM_INFINITY;
    rlim_t stack_limit = RLIM_INFINITY;
    int signal = 0;                  // sent after signal_delay
    std::chrono::microseconds signal_delay{0};
#endif
};

std::string exe(const std::string& program) {
    if (program == "enemies") return CORVANTA_ENEMIES_EXE;
    if (program == "photos") return CORVANTA_PHOTOS_EXE;
    return CORVANTA_INSPECT_EXE;
}

// Runs one of the programs (argv[0] its name) in `cwd` under `setup`; the status
// is the exit status, or 128 + the signal that ended it.
CommandResult run(const std::vector<std::string>& argv, const fs::path& cwd, const Conditions& setup = {}) {
    std::vector<std::string> args = argv;
    args[0] = exe(argv[0]);
    ProgramSetup program;
    program.output_closed = setup.close_output;
    program.errors_closed = setup.close_errors;
    program.output_reader_gone = setup.broken_pipe;
#ifdef _WIN32
    return run_executable(args, cwd, program);
#else
    // In place of the reader's pipe: a file positioned at the size limit.
    int limit_file = -1;
    if (!setup.output_at_limit.empty()) {
        limit_file = ::open(setup.output_at_limit.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
        ::lseek(limit_file, static_cast<off_t>(setup.file_limit), SEEK_SET);
    }
    const int output = limit_file >= 0 && !setup.errors_at_limit ? limit_file : 1;
    const int errors = limit_file >= 0 && setup.errors_at_limit ? limit_file : 2;
    const rlimit file_limit{setup.file_limit, setup.file_limit};
    const rlimit stack_limit{setup.stack_limit, setup.stack_limit};
    program.in_child = [&] {
        // Limits only lowered, so that the tests also run where the caller lowered them.
        return ::dup2(output, 1) >= 0 && ::dup2(errors, 2) >= 0 &&
               (setup.file_limit == RLIM_INFINITY || ::setrlimit(RLIMIT_FSIZE, &file_limit) == 0) &&
               (setup.stack_limit == RLIM_INFINITY || ::setrlimit(RLIMIT_STACK, &stack_limit) == 0);
    };
    if (setup.signal != 0) {
        program.started = [&](int child) {
            std::this_thread::sleep_for(setup.signal_delay);
            ::kill(child, setup.signal);
        };
    }
    const CommandResult result = run_executable(args, cwd, program);
    if (limit_file >= 0) ::close(limit_file);
    return result;
#endif
}

// Names below `dir` (at any depth) of temporary files and directories.
std::vector<std::string> leftovers(const fs::path& dir) {
    std::vector<std::string> found;
    for (const auto& entry : fs::recursive_directory_iterator(dir)) {
        if (entry.path().filename().string().starts_with(".tmp-")) found.push_back(entry.path().string());
    }
    return found;
}

const std::string tournament_script = "TOURNAMENT PIC=title.pcx\nENEMY=0\nNAME=Ace\nROBOT=" + robot_names()[3] +
                                      "\nENEMY=1\nNAME=Brute\n";

// A picture of noise in `count` colours from `first` on (large outputs and PNGs:
// a sprite of noise hardly shrinks).
void save_noise(const fs::path& path, int first, int count) {
    Picture picture;
    std::minstd_rand noise(7);
    for (int y = 0; y < picture_height; ++y) {
        for (int x = 0; x < picture_width; ++x) {
            picture.set(x, y, static_cast<std::uint8_t>(first + static_cast<int>(noise() % static_cast<unsigned>(count))));
        }
    }
    picture.palette = ramp_palette();
    picture.save(path);
}

// A directory with a tournament script (whose picture of noise makes the output
// and its PNG about 64 KB), its picture, a language file and a photo script of
// `photos` photos that all show the same picture; each picture in the colours
// its file stores.
void make_project(const fs::path& dir, int photos = 3) {
    write_file(dir / "t.txt", tournament_script);
    save_noise(dir / "title.pcx", 128, 40);
    save_noise(dir / "face.pcx", 1, 47);
    write_file(dir / "english.dat", language_file());
    std::string script;
    for (int n = 0; n < photos; ++n) script += "PHOTO NUMBER=" + std::to_string(n) + "\nFILENAME=face.pcx\n";
    write_file(dir / "p.txt", script);
}

// The output a plain run writes, for comparing.
std::vector<std::uint8_t> reference_output(const std::vector<std::string>& argv, const std::string& output,
                                           int photos = 3) {
    TempDir dir;
    make_project(dir.path(), photos);
    const CommandResult result = run(argv, dir.path());
    EXPECT_EQ(result.status, 0) << result.errors;
    return read_file(dir.path() / output);
}

const std::string old_output = "an older output file";

// Descriptors 1 or 2 closed (on Windows: started without that standard handle):
// nothing meant for them reaches the output file.
TEST(StandardDescriptors, ClosedOnesNeverReceiveTheRunsTexts) {
    const std::vector<std::string> argv = {"enemies", "t.txt", "out.trn", "stray"};  // a warning on stderr
    const auto expected = reference_output(argv, "out.trn");
    for (const bool close_output : {true, false}) {
        SCOPED_TRACE(close_output ? "standard output closed" : "standard error closed");
        TempDir dir;
        make_project(dir.path());
        Conditions setup;
        setup.close_output = close_output;
        setup.close_errors = !close_output;
        const CommandResult result = run(argv, dir.path(), setup);
        EXPECT_EQ(result.status, 0) << result.output << result.errors;
        EXPECT_EQ(read_file(dir.path() / "out.trn"), expected);
        EXPECT_TRUE(leftovers(dir.path()).empty());
    }
}

// A reader that went away: the compile's output is committed, one line says that
// standard output failed, and the status is 1.
TEST(StandardDescriptors, BrokenPipeCommitsTheOutputAndFailsTheRun) {
    const std::vector<std::string> argv = {"enemies", "t.txt", "out.trn"};
    const auto expected = reference_output(argv, "out.trn");
    TempDir dir;
    make_project(dir.path());
    Conditions setup;
    setup.broken_pipe = true;
    const CommandResult result = run(argv, dir.path(), setup);
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.errors, "enemies: error: cannot write standard output: Broken pipe\n");
    EXPECT_EQ(read_file(dir.path() / "out.trn"), expected);
    EXPECT_TRUE(leftovers(dir.path()).empty());
}

// Standard output that cannot grow (a full device): every program's texts.
TEST(StandardDescriptors, WriteErrorsOnStandardOutputFailTheRun) {
#ifdef _WIN32
    GTEST_SKIP() << "POSIX only: a full device (/dev/full) and file size limits";
#else
    const std::vector<std::vector<std::string>> runs = {
        {"inspect", "--json", "out.trn"}, {"inspect", "out.trn"},  {"inspect", "--help"},
        {"enemies", "--keywords"},        {"photos", "--keywords"}, {"enemies", "t.txt", "again.trn"},
        {"enemies", "--quiet", "t.txt", "quiet.trn"},  // quiet silences warnings, not this
    };
    TempDir dir;
    make_project(dir.path());
    ASSERT_EQ(run({"enemies", "t.txt", "out.trn"}, dir.path()).status, 0);
    for (const auto& argv : runs) {
        SCOPED_TRACE(argv[0] + " " + argv[1]);
        Conditions setup;
        setup.output_at_limit = (dir.path() / "stdout").string();
        setup.file_limit = 1 << 20;  // far above every file of the run
        const CommandResult result = run(argv, dir.path(), setup);
        EXPECT_EQ(result.status, 1);
        EXPECT_EQ(result.errors, argv[0] + ": error: cannot write standard output: File too large\n");
    }

    // Standard error that cannot take a warning: the output is written, the status is 1.
    Conditions setup;
    setup.output_at_limit = (dir.path() / "stderr").string();
    setup.errors_at_limit = true;
    setup.file_limit = 1 << 20;
    const CommandResult result = run({"enemies", "t.txt", "warned.trn", "stray"}, dir.path(), setup);
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(read_file(dir.path() / "warned.trn"), read_file(dir.path() / "out.trn"));
#endif
}

// A file size limit: a message, status 1, the old file as it was, nothing left.
TEST(FileSizeLimit, EveryWriterFailsWithAMessage) {
#ifdef _WIN32
    GTEST_SKIP() << "POSIX only: file size limits (setrlimit)";
#else
    struct Case {
        std::vector<std::string> argv;
        std::string target;  // given an old content first ("" for none)
        rlim_t limit;
        std::string error;
    };
    const std::vector<Case> cases = {
        {{"enemies", "t.txt", "out.trn"}, "out.trn", 8192, "enemies: error: cannot write 'out.trn': File too large\n"},
        {{"photos", "p.txt", "out.dat"}, "out.dat", 8192, "photos: error: cannot write 'out.dat': File too large\n"},
        // The PhotoFile fits, the photo's preview (two panels in RGB) does not.
        {{"photos", "p.txt", "small.dat", "--preview", "previews"}, "", 12000,
         "photos: error: cannot write 'previews/photo-000.png': File too large\n"},
        {{"inspect", "--png", "pictures", "big.trn"}, "", 8192,
         "inspect: error: cannot write 'pictures/picture-0.png': File too large\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.argv[0] + " " + c.argv[1]);
        TempDir dir;
        make_project(dir.path());
        ASSERT_EQ(run({"enemies", "t.txt", "big.trn"}, dir.path()).status, 0);
        write_file(dir.path() / "p.txt", "PHOTO NUMBER=0\nFILENAME=face.pcx\n");
        if (!c.target.empty()) write_file(dir.path() / c.target, old_output);
        Conditions setup;
        setup.file_limit = c.limit;
        const CommandResult result = run(c.argv, dir.path(), setup);
        EXPECT_EQ(result.status, 1);
        EXPECT_EQ(result.errors, c.error);
        if (!c.target.empty()) {
            EXPECT_EQ(read_text_file(dir.path() / c.target), old_output);
        }
        EXPECT_FALSE(fs::exists(dir.path() / "small.dat"));
        EXPECT_FALSE(fs::exists(dir.path() / "previews"));
        EXPECT_FALSE(fs::exists(dir.path() / "pictures"));
        EXPECT_TRUE(leftovers(dir.path()).empty());
    }
#endif
}

// Signals at many moments of a large run: whatever the moment, no temporary
// file or directory is left, and the output and previews are either the old
// ones or the whole new ones. SIGKILL cannot be caught: it is sent to runs
// without previews, whose one output file is unnamed until its commit.
//
// Windows' Ctrl+C and Ctrl+Break, which the programs' console control handler
// answers the same way, have no such test: under Wine without a terminal, as
// the tests run, GenerateConsoleCtrlEvent fails (ERROR_INVALID_ACCESS) for a
// program started in a process group of its own (CREATE_NEW_PROCESS_GROUP), and
// with a terminal Ctrl+Break to that group fails too (ERROR_INVALID_HANDLE): no
// event reaches the program.
TEST(Signals, LeaveNothingBehindAtAnyMoment) {
#ifdef _WIN32
    GTEST_SKIP() << "POSIX only: signals (kill)";
#else
    constexpr int photos = 120;
    const std::vector<std::string> with_previews = {"photos", "p.txt", "out.dat", "--preview", "previews"};
    const auto expected = reference_output(with_previews, "out.dat", photos);
    const auto started = std::chrono::steady_clock::now();
    TempDir timing;
    make_project(timing.path(), photos);
    ASSERT_EQ(run(with_previews, timing.path()).status, 0);
    const auto duration = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - started);

    std::mt19937 random(15);
    const int signals[] = {SIGINT, SIGTERM, SIGHUP, SIGKILL};
    for (int attempt = 0; attempt < 24; ++attempt) {
        const int signal = signals[attempt % 4];
        Conditions setup;
        setup.signal = signal;
        setup.signal_delay = std::chrono::microseconds(random() % static_cast<unsigned>(duration.count() + 1));
        SCOPED_TRACE("signal " + std::to_string(signal) + " after " + std::to_string(setup.signal_delay.count()) + " us");
        TempDir dir(memory_temp_directory());
        make_project(dir.path(), photos);
        write_file(dir.path() / "out.dat", old_output);
        if (attempt % 2 == 1) fs::create_directory(dir.path() / "previews");  // a directory that exists
        const std::vector<std::string> argv =
            signal == SIGKILL ? std::vector<std::string>(with_previews.begin(), with_previews.begin() + 3) : with_previews;
        const CommandResult result = run(argv, dir.path(), setup);
        EXPECT_TRUE(result.status == 0 || result.status == 128 + signal) << result.status << " " << result.errors;
        EXPECT_EQ(leftovers(dir.path()), std::vector<std::string>{});
        const auto output = read_file(dir.path() / "out.dat");
        const bool old = output == std::vector<std::uint8_t>(old_output.begin(), old_output.end());
        EXPECT_TRUE(old || output == expected);
        if (result.status == 0) {
            EXPECT_FALSE(old);
        }
        // Previews come only with the output they belong to.
        if (old && fs::exists(dir.path() / "previews")) {
            EXPECT_TRUE(fs::is_empty(dir.path() / "previews"));
        }
    }
#endif
}

// An output that is one of the run's inputs.
struct InputAsOutput {
    std::vector<std::string> argv;
    std::string input;  // the file that must stay as it was
    std::string error;
};

// Runs each case in a project with a symbolic link "link.trn" (where the system
// lets users make one) and a hard link "hard.trn" to t.txt: one line, status 1,
// the input as it was.
void expect_refused(const std::vector<InputAsOutput>& cases) {
    for (const InputAsOutput& c : cases) {
        SCOPED_TRACE(c.argv[1] + " " + c.argv[2]);
        TempDir dir;
        make_project(dir.path());
#ifndef _WIN32
        fs::create_symlink("t.txt", dir.path() / "link.trn");
#endif
        fs::create_hard_link(dir.path() / "t.txt", dir.path() / "hard.trn");
        write_file(dir.path() / "title.png",
                   encode_indexed_png(picture_width, picture_height,
                                      std::vector<std::uint8_t>(Picture().pixels.size(), 5), ramp_palette()));
        write_file(dir.path() / "q.txt", "PHOTO NUMBER=0\nFILENAME=title.png\n");
        const auto before = read_file(dir.path() / c.input);
        const CommandResult result = run(c.argv, dir.path());
        EXPECT_EQ(result.status, 1);
        EXPECT_EQ(result.errors, c.error);
        EXPECT_EQ(read_file(dir.path() / c.input), before);
        EXPECT_TRUE(leftovers(dir.path()).empty());
    }
}

// An output that is one of the run's inputs, under its own name or another
// name (a hard link) is refused.
TEST(InputsAsOutputs, AreRefusedAndKept) {
    expect_refused({
        {{"enemies", "t.txt", "t.txt"}, "t.txt", "enemies: error: 't.txt' is an input of this run; nothing was written\n"},
        {{"enemies", "t.txt", "title.pcx"}, "title.pcx",
         "enemies: error: 'title.pcx' is an input of this run; nothing was written\n"},
        {{"enemies", "t.txt", "english.dat"}, "english.dat",
         "enemies: error: 'english.dat' is an input of this run; nothing was written\n"},
        {{"enemies", "t.txt", "hard.trn"}, "t.txt",
         "enemies: error: 'hard.trn' is the input 't.txt' of this run; nothing was written\n"},
        {{"photos", "p.txt", "p.txt"}, "p.txt", "photos: error: 'p.txt' is an input of this run; nothing was written\n"},
        {{"photos", "p.txt", "face.pcx"}, "face.pcx",
         "photos: error: 'face.pcx' is an input of this run; nothing was written\n"},
        {{"photos", "q.txt", "title.png"}, "title.png",
         "photos: error: 'title.png' is an input of this run; nothing was written\n"},
    });
}

// And so is one through a symbolic link.
TEST(InputsAsOutputs, AreRefusedThroughSymbolicLinks) {
    CORVANTA_POSIX_ONLY("symbolic links (ordinary users cannot make them on Windows)");
    expect_refused({
        {{"enemies", "t.txt", "link.trn"}, "t.txt",
         "enemies: error: 'link.trn' is the input 't.txt' of this run; nothing was written\n"},
    });
}

// Run as root, a replaced file keeps its owner, group and mode: the output file
// and a file of a set.
TEST(Ownership, ReplacedFileKeepsOwnerGroupAndMode) {
#ifdef _WIN32
    GTEST_SKIP() << "POSIX only: owners and groups (chown)";
#else
    if (::geteuid() != 0) GTEST_SKIP() << "only root may give a file to another user";
    TempDir dir;
    make_project(dir.path());
    ASSERT_EQ(run({"enemies", "t.txt", "big.trn"}, dir.path()).status, 0);
    fs::create_directory(dir.path() / "pictures");
    const std::vector<std::pair<std::vector<std::string>, fs::path>> runs = {
        {{"enemies", "t.txt", "out.trn"}, dir.path() / "out.trn"},
        {{"inspect", "--png", "pictures", "big.trn"}, dir.path() / "pictures" / "picture-0.png"},
    };
    for (const auto& [argv, target] : runs) {
        SCOPED_TRACE(argv[1]);
        write_file(target, old_output);
        ASSERT_EQ(::chown(target.c_str(), 4321, 4322), 0);
        ASSERT_EQ(::chmod(target.c_str(), 0640), 0);
        ASSERT_EQ(run(argv, dir.path()).status, 0);
        struct stat info;
        ASSERT_EQ(::stat(target.c_str(), &info), 0);
        EXPECT_EQ(info.st_uid, 4321u);
        EXPECT_EQ(info.st_gid, 4322u);
        EXPECT_EQ(info.st_mode & 07777, 0640u);
        EXPECT_NE(read_text_file(target), old_output);
    }
#endif
}

// What a set's directory may hold under the names the set writes: a link (to a
// file outside, which must stay as it was), a FIFO (no hang) or a directory.
// Each is an error naming it, status 1, and none of the set is written.
enum class Entry { link, fifo, directory };

void expect_entry_refused(Entry entry) {
    struct Case {
        std::vector<std::string> argv;  // the set goes into "set"
        std::string name;               // the entry made in "set"
    };
    const std::vector<Case> cases = {
        {{"inspect", "--decompile", "set", "--force", "big.trn"}, "tournament.txt"},
        {{"inspect", "--png", "set", "big.trn"}, "picture-0.png"},
        {{"photos", "p.txt", "out.dat", "--preview", "set"}, "photo-000.png"},
        {{"enemies", "t.txt", "out.trn", "--preview", "set"}, "picture-english.png"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.argv[1] + " " + c.name + " as entry " + std::to_string(static_cast<int>(entry)));
        TempDir dir;
        make_project(dir.path());
        ASSERT_EQ(run({"enemies", "t.txt", "big.trn"}, dir.path()).status, 0);
        fs::create_directory(dir.path() / "set");
        write_file(dir.path() / "elsewhere", old_output);
        const fs::path taken = dir.path() / "set" / c.name;
        std::string error;
        if (entry == Entry::link) {
            fs::create_symlink("../elsewhere", taken);
            error = "'set/" + c.name + "' is a symbolic link; nothing was written";
        } else if (entry == Entry::fifo) {
#ifndef _WIN32
            ASSERT_EQ(::mkfifo(taken.c_str(), 0644), 0);
#endif
            error = "'set/" + c.name + "' is not a regular file; nothing was written";
        } else {
            fs::create_directory(taken);
            error = "cannot write 'set/" + c.name + "': Is a directory";
        }
        const CommandResult result = run(c.argv, dir.path());
        EXPECT_EQ(result.status, 1);
        EXPECT_EQ(result.errors, c.argv[0] + ": error: " + error + "\n");
        EXPECT_EQ(read_text_file(dir.path() / "elsewhere"), old_output);
        std::vector<std::string> in_set;
        for (const auto& e : fs::directory_iterator(dir.path() / "set")) in_set.push_back(e.path().filename().string());
        EXPECT_EQ(in_set, std::vector<std::string>{c.name});
        EXPECT_FALSE(fs::exists(dir.path() / "out.dat"));
        EXPECT_FALSE(fs::exists(dir.path() / "out.trn"));
        EXPECT_TRUE(leftovers(dir.path()).empty());
    }
}

TEST(FileSets, NeverWriteThroughLinksOrIntoSpecialFiles) {
    CORVANTA_POSIX_ONLY("symbolic links and FIFOs");
    for (const Entry entry : {Entry::link, Entry::fifo}) expect_entry_refused(entry);
}

TEST(FileSets, NeverWriteOverADirectory) { expect_entry_refused(Entry::directory); }

// --decompile writes only into a new or empty directory; --force replaces the
// project's own files, says which, and keeps every other file.
TEST(FileSets, DecompileRefusesAProjectUnlessForced) {
    TempDir dir;
    make_project(dir.path());
    ASSERT_EQ(run({"enemies", "t.txt", "big.trn"}, dir.path()).status, 0);
    ASSERT_EQ(run({"inspect", "--decompile", "proj", "big.trn"}, dir.path()).status, 0);
    write_file(dir.path() / "proj" / "tournament.txt", "// my own script\n");
    write_file(dir.path() / "proj" / "notes.txt", "mine");

    const CommandResult refused = run({"inspect", "--decompile", "proj", "big.trn"}, dir.path());
    EXPECT_EQ(refused.status, 1);
    EXPECT_EQ(refused.output, "");
    EXPECT_EQ(refused.errors, "inspect: error: 'proj' is not empty; give --force to write the project into it\n");
    EXPECT_EQ(read_text_file(dir.path() / "proj" / "tournament.txt"), "// my own script\n");

    const CommandResult forced = run({"inspect", "--decompile", "proj", "--force", "big.trn"}, dir.path());
    EXPECT_EQ(forced.status, 0);
    EXPECT_EQ(forced.output, console_text("rebuild: identical\n"));
    EXPECT_EQ(forced.errors,
              "inspect: warning: --force replaced 'proj/tournament.txt', 'proj/picture_english.png', 'proj/english.dat'\n");
    EXPECT_EQ(read_text_file(dir.path() / "proj" / "notes.txt"), "mine");
    EXPECT_NE(read_text_file(dir.path() / "proj" / "tournament.txt"), "// my own script\n");

    // The file inspected is one the project would replace.
    fs::create_directory(dir.path() / "d");
    fs::copy_file(dir.path() / "big.trn", dir.path() / "d" / "tournament.txt");
    const auto before = read_file(dir.path() / "d" / "tournament.txt");
    const CommandResult over_input = run({"inspect", "--decompile", "d", "--force", "d/tournament.txt"}, dir.path());
    EXPECT_EQ(over_input.status, 1);
    EXPECT_EQ(over_input.errors, "inspect: error: 'd/tournament.txt' is an input of this run; nothing was written\n");
    EXPECT_EQ(read_file(dir.path() / "d" / "tournament.txt"), before);
    EXPECT_TRUE(leftovers(dir.path()).empty());
}

// A set that fails part way leaves none of its files: a new DIR does not appear,
// an existing one gets no new file, and the PhotoFile is not written either. A
// file size limit stops the second preview; Windows has none, and there the
// PhotoFile, written after the previews and before they take their names, is
// open in another program that does not let it be replaced.
TEST(FileSets, AreAllOrNothing) {
    for (const bool existing : {false, true}) {
        SCOPED_TRACE(existing ? "existing directory" : "new directory");
        TempDir dir;
        make_project(dir.path());
        if (existing) fs::create_directory(dir.path() / "set");
        Conditions setup;
        write_file(dir.path() / "p.txt", "PHOTO NUMBER=0\nFILENAME=face.pcx\nPHOTO NUMBER=1\n");
#ifdef _WIN32
        write_file(dir.path() / "out.dat", old_output);
        const HANDLE held = ::CreateFileW((dir.path() / "out.dat").wstring().c_str(), GENERIC_READ,
                                          FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
        ASSERT_NE(held, INVALID_HANDLE_VALUE);
#else
        setup.file_limit = 12000;  // the PhotoFile (11.7 KB) fits, a preview (12.5 KB) does not
#endif
        const CommandResult result = run({"photos", "p.txt", "out.dat", "--preview", "set"}, dir.path(), setup);
        EXPECT_EQ(result.status, 1);
        EXPECT_EQ(fs::exists(dir.path() / "set"), existing);
        if (existing) {
            EXPECT_TRUE(fs::is_empty(dir.path() / "set"));
        }
#ifdef _WIN32
        ::CloseHandle(held);
        EXPECT_EQ(read_text_file(dir.path() / "out.dat"), old_output);
#else
        EXPECT_FALSE(fs::exists(dir.path() / "out.dat"));
#endif
        EXPECT_TRUE(leftovers(dir.path()).empty());
    }
}

// A set written into a directory that holds an earlier one, while another
// program holds one of its files open (Windows): the run fails naming that file,
// and no file of the earlier set is replaced, whichever of them is held.
TEST(FileSets, HeldFileStopsTheWholeSetOnWindows) {
#ifndef _WIN32
    GTEST_SKIP() << "Windows only: elsewhere a file open in another program is replaced all the same";
#else
    for (const std::string held_name : {"photos.png", "photo-000.png", "photo-002.png"}) {
        SCOPED_TRACE(held_name);
        TempDir dir;
        make_project(dir.path());
        fs::create_directory(dir.path() / "set");
        for (const char* name : {"photos.png", "photo-000.png", "photo-001.png", "photo-002.png"}) {
            write_file(dir.path() / "set" / name, old_output);
        }
        const HANDLE held = ::CreateFileW((dir.path() / "set" / held_name).wstring().c_str(), GENERIC_READ,
                                          FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
        ASSERT_NE(held, INVALID_HANDLE_VALUE);
        const CommandResult result = run({"photos", "p.txt", "out.dat", "--preview", "set"}, dir.path());
        ::CloseHandle(held);
        EXPECT_EQ(result.status, 1);
        EXPECT_NE(result.errors.find(held_name), std::string::npos) << result.errors;
        for (const char* name : {"photos.png", "photo-000.png", "photo-001.png", "photo-002.png"}) {
            EXPECT_EQ(read_text_file(dir.path() / "set" / name), old_output) << name;
        }
        EXPECT_TRUE(leftovers(dir.path()).empty());
    }
#endif
}

// Every program runs with a 256 KB stack.
TEST(Stack, ProgramsRunWithASmallStack) {
#ifdef _WIN32
    GTEST_SKIP() << "POSIX only: stack size limits (setrlimit)";
#else
    TempDir dir;
    make_project(dir.path());
    Conditions setup;
    setup.stack_limit = 256 * 1024;
    const std::vector<std::vector<std::string>> runs = {
        {"enemies", "t.txt", "big.trn"},
        {"enemies", "t.txt", "out.trn", "--preview", "tournament-previews"},
        {"photos", "p.txt", "out.dat", "--preview", "previews"},
        {"inspect", "big.trn"},
        {"inspect", "--json", "big.trn"},
        {"inspect", "--png", "pictures", "big.trn"},
        {"inspect", "--decompile", "project", "big.trn"},
        {"inspect", "--decompile", "photo-project", "out.dat"},
    };
    for (const auto& argv : runs) {
        SCOPED_TRACE(argv[0] + " " + argv[1]);
        const CommandResult result = run(argv, dir.path(), setup);
        EXPECT_EQ(result.status, 0) << result.errors;
    }
#endif
}

// Address-space limits from the lowest a program starts under up to one that
// lets the run complete: every run ends with a message (out of memory) or
// succeeds, never by a signal, and leaves no temporary file.
TEST(AddressSpaceLimits, SetWritersFailWithAMessageNeverASignal) {
    CORVANTA_NEEDS_ADDRESS_SPACE_LIMITS();
#ifndef _WIN32
    TempDir dir;
    make_project(dir.path());
    ASSERT_EQ(run({"enemies", "t.txt", "big.trn"}, dir.path()).status, 0);
    const std::vector<std::vector<std::string>> runs = {
        {CORVANTA_INSPECT_EXE, "--decompile", "set", "big.trn"},
        {CORVANTA_INSPECT_EXE, "--png", "set", "big.trn"},
        {CORVANTA_PHOTOS_EXE, "p.txt", "out.dat", "--preview", "set"},
        {CORVANTA_ENEMIES_EXE, "t.txt", "out.dat", "--preview", "set"},
    };
    constexpr std::uint64_t kib = 1024;
    constexpr int loader_failed = 127;  // the dynamic loader could not map the program
    for (const auto& argv : runs) {
        SCOPED_TRACE(argv[1]);
        const auto attempt = [&](std::uint64_t limit_kib) {
            const CommandResult result = run_limited(argv, dir.path(), limit_kib * kib);
            fs::remove_all(dir.path() / "set");
            fs::remove(dir.path() / "out.dat");
            return result;
        };
        std::uint64_t low = 256, high = 1024 * 1024;
        ASSERT_EQ(attempt(high).status, 0);
        while (high - low > 1) {
            const std::uint64_t middle = (low + high) / 2;
            (attempt(middle).status == loader_failed ? low : high) = middle;
        }
        int reported = 0;
        for (std::uint64_t limit = high;; limit += 32) {
            ASSERT_LT(limit, high + 64 * 1024) << "no limit up to 64 MiB more lets the run complete";
            const CommandResult result = run_limited(argv, dir.path(), limit * kib);
            EXPECT_TRUE(leftovers(dir.path()).empty());
            fs::remove_all(dir.path() / "set");
            fs::remove(dir.path() / "out.dat");
            if (result.status == 0) break;
            if (result.status == loader_failed) continue;
            SCOPED_TRACE(limit);
            EXPECT_EQ(result.status, 1);
            // "PROGRAM: error: out of memory", or the rebuild of a project failing with
            // the compiler's classic out-of-memory text.
            std::string errors = result.errors;
            for (char& c : errors) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            EXPECT_NE(errors.find(": error: "), std::string::npos) << result.errors;
            EXPECT_NE(errors.find("out of memory"), std::string::npos) << result.errors;
            ++reported;
        }
        EXPECT_GT(reported, 0) << "no limit made the run fail";
    }
#endif
}

}  // namespace
}  // namespace corvanta::testing
