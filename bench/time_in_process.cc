// Times a compiler run in-process, as the WebAssembly engine runs it: the median
// wall time of RUNS runs (after WARMUP unmeasured runs) of PROGRAM with ARGS in
// the current directory, in milliseconds, on one line. bench/run sets it against
// bench/web_time.js on the same workload, with the same warm-up.
//   time_in_process WARMUP RUNS PROGRAM ARGS...   (PROGRAM: enemies or photos)
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "common/cli.h"
#include "enemies/enemies.h"
#include "photos/photos.h"

int main(int argc, char** argv) {
    if (argc < 4) {
        std::fprintf(stderr, "usage: time_in_process WARMUP RUNS PROGRAM ARGS...\n");
        return 2;
    }
    const int warmup = std::max(1, std::atoi(argv[1]));
    const int runs = std::max(1, std::atoi(argv[2]));
    const std::string name = argv[3];
    const corvanta::Program& program = name == "photos" ? corvanta::photos::program : corvanta::enemies::program;
    const std::vector<std::string> args(argv + 4, argv + argc);

    std::vector<double> times;
    for (int run = 0; run < warmup + runs; ++run) {
        const auto start = std::chrono::steady_clock::now();
        const corvanta::ProgramResult result = corvanta::run_captured(program, args);
        const std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - start;
        if (result.status != 0) {
            std::fprintf(stderr, "time_in_process: %s failed (%d): %s", name.c_str(), result.status,
                         result.errors.c_str());
            return 1;
        }
        if (run >= warmup) times.push_back(took.count());
    }
    std::nth_element(times.begin(), times.begin() + times.size() / 2, times.end());
    std::printf("%.3f\n", times[times.size() / 2]);
    return 0;
}
