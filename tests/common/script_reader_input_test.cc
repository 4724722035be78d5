// How the script reader takes in a whole script: one read of a file of known size,
// a growing buffer for input whose size is not known beforehand (a pipe).
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <thread>

#include "common/script_reader.h"
#include "tests/support/test_support.h"

namespace corvanta {
namespace {

// A script several times larger than the reader's first buffer for input of
// unknown size, with a carriage return and a Ctrl-Z near its end.
std::string long_script() {
    std::string script;
    for (int n = 0; script.size() < 300000; ++n) script += "LINE " + std::to_string(n) + "=" + std::to_string(n * 7) + "\n";
    return script + "LAST=1\r\nGONE\x1a" + "AFTER\n";
}

void expect_read_whole(ScriptReader& reader, const std::string& script) {
    int lines = 0;
    std::string last;
    while (reader.next_line()) {
        ++lines;
        last = reader.line();
    }
    // Every line feed ends a line, but the one after the Ctrl-Z; the text before
    // the Ctrl-Z is one more line.
    EXPECT_EQ(lines, static_cast<int>(std::count(script.begin(), script.end(), '\n')));
    EXPECT_EQ(last, "GON") << "the Ctrl-Z ends the input; the last read loses its last byte";
    EXPECT_EQ(reader.integer_value(), 1);
}

TEST(ScriptReaderInput, ReadsAFileOfKnownSizeWhole) {
    testing::TempDir dir;
    const std::string script = long_script();
    testing::write_file(dir.file("script.txt"), script);
    ScriptReader reader;
    ASSERT_TRUE(reader.open(dir.file("script.txt")));
    expect_read_whole(reader, script);
}

TEST(ScriptReaderInput, ReadsAPipeOfUnknownSizeWhole) {
#ifdef _WIN32
    GTEST_SKIP() << "POSIX only: FIFOs";
#else
    testing::TempDir dir;
    const std::string path = dir.file("script.fifo");
    ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
    const std::string script = long_script();
    std::thread writer([&] { std::ofstream(path, std::ios::binary) << script; });
    ScriptReader reader;
    const bool opened = reader.open(path);
    writer.join();
    ASSERT_TRUE(opened);
    expect_read_whole(reader, script);
#endif
}

}  // namespace
}  // namespace corvanta
