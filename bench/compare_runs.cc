// Times the compilers against a floor on the workloads of make_workloads.
//
//   compare_runs [--pairs N] [--warmup N] BIN_DIR IO_FLOOR ROOT ratio NAME=TARGET[@cpu]...
//   compare_runs [--pairs N] [--warmup N] BIN_DIR IO_FLOOR ROOT shape ITEM NAME...
//
// Each workload is run in its folder under ROOT as its workload.txt says, with
// the compiler from BIN_DIR, and so is the floor program: IO_FLOOR on the same
// inputs and the same output size, or the program and arguments the workload's
// "floor" and "floor-args" lines name (a bare name is looked for beside
// IO_FLOOR, then on the PATH). The two alternate run by run (which goes first
// changes from pair to pair) after a few warm-up runs of each.
//
// "ratio" prints, per workload, the median wall time of each and the median of
// the pairwise ratios product / floor, against the target given after "="; and
// the median processor time (user and system) of each, which the waits for the
// disk do not blur, with the median of their pairwise ratios. A target written
// NAME=TARGET@cpu holds for the processor times' ratio instead: for a floor that
// does not flush its output to disk as the compilers do.
// "shape" prints, per workload, the same medians and the processor time per ITEM
// beyond the first workload (the base, normally one of size 0):
// (t(N) - t(base)) / N, N being the number at the end of the workload's name.
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

[[noreturn]] void die(const std::string& message) {
    std::fprintf(stderr, "compare_runs: %s\n", message.c_str());
    std::exit(1);
}

struct Workload {
    std::string name;
    std::string directory;
    std::string program;
    std::vector<std::string> args;
    std::string output;
    std::vector<std::string> inputs;
    std::string floor;                    // empty: IO_FLOOR
    std::vector<std::string> floor_args;  // empty: OUTPUT BYTES INPUT...
};

Workload read_workload(const std::string& root, const std::string& name) {
    Workload workload;
    workload.name = name;
    workload.directory = root + "/" + name;
    std::ifstream in(workload.directory + "/workload.txt");
    if (!in) die("no workload " + workload.directory + "/workload.txt");
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream words(line);
        std::string key, word;
        words >> key;
        if (key == "program") words >> workload.program;
        if (key == "output") words >> workload.output;
        if (key == "input") words >> word, workload.inputs.push_back(word);
        if (key == "floor") words >> workload.floor;
        if (key == "args" || key == "floor-args") {
            while (words >> word) (key == "args" ? workload.args : workload.floor_args).push_back(word);
        }
    }
    if (workload.program.empty() || workload.output.empty()) die("incomplete workload " + name);
    return workload;
}

struct RunTime {
    double wall = 0;       // seconds from the start of the process to its end
    double processor = 0;  // seconds of user and system time
};

// Runs `argv` in `directory` with standard output thrown away.
RunTime run(const std::string& directory, const std::vector<std::string>& argv) {
    std::vector<char*> pointers;
    for (const std::string& arg : argv) pointers.push_back(const_cast<char*>(arg.c_str()));
    pointers.push_back(nullptr);
    const auto start = std::chrono::steady_clock::now();
    const pid_t pid = ::fork();
    if (pid < 0) die(std::string("cannot fork: ") + std::strerror(errno));
    if (pid == 0) {
        const int null = ::open("/dev/null", O_WRONLY);
        if (null >= 0) ::dup2(null, STDOUT_FILENO);
        if (::chdir(directory.c_str()) != 0) _exit(126);
        ::execvp(pointers[0], pointers.data());
        _exit(127);
    }
    int status = 0;
    struct rusage usage {};
    while (::wait4(pid, &status, 0, &usage) < 0) {
        if (errno != EINTR) die(std::string("cannot wait: ") + std::strerror(errno));
    }
    const auto end = std::chrono::steady_clock::now();
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        die("'" + argv[0] + "' failed in " + directory + " (status " + std::to_string(status) + ")");
    }
    auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) * 1e-6; };
    return {std::chrono::duration<double>(end - start).count(), seconds(usage.ru_utime) + seconds(usage.ru_stime)};
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

struct Timing {
    double product = 0;  // median wall seconds
    double floor = 0;
    double ratio = 0;  // median of the pairwise ratios of wall times
    double product_processor = 0;  // median processor seconds
    double floor_processor = 0;
    double processor_ratio = 0;  // median of the pairwise ratios of processor times
};

struct Settings {
    std::string bin;
    std::string io_floor;
    std::string root;
    int pairs = 21;
    int warmup = 3;
};

Timing time_workload(const Settings& settings, const Workload& workload) {
    std::vector<std::string> product{settings.bin + "/" + workload.program};
    product.insert(product.end(), workload.args.begin(), workload.args.end());
    for (int i = 0; i < settings.warmup; ++i) run(workload.directory, product);

    struct stat info;
    const std::string output = workload.directory + "/" + workload.output;
    if (::stat(output.c_str(), &info) != 0) die("no output " + output);
    std::vector<std::string> floor{settings.io_floor};
    if (!workload.floor.empty()) {
        const std::filesystem::path beside = std::filesystem::path(settings.io_floor).parent_path() / workload.floor;
        floor = {workload.floor.find('/') == std::string::npos && std::filesystem::exists(beside) ? beside.string()
                                                                                                 : workload.floor};
    }
    if (workload.floor_args.empty()) {
        floor.insert(floor.end(), {"floor-" + workload.output, std::to_string(static_cast<long long>(info.st_size))});
        floor.insert(floor.end(), workload.inputs.begin(), workload.inputs.end());
    } else {
        floor.insert(floor.end(), workload.floor_args.begin(), workload.floor_args.end());
    }
    for (int i = 0; i < settings.warmup; ++i) run(workload.directory, floor);

    std::vector<double> products, floors, ratios, product_processors, floor_processors, processor_ratios;
    for (int i = 0; i < settings.pairs; ++i) {
        RunTime p, f;
        if (i % 2 == 0) {
            p = run(workload.directory, product);
            f = run(workload.directory, floor);
        } else {
            f = run(workload.directory, floor);
            p = run(workload.directory, product);
        }
        products.push_back(p.wall);
        floors.push_back(f.wall);
        ratios.push_back(p.wall / f.wall);
        product_processors.push_back(p.processor);
        floor_processors.push_back(f.processor);
        processor_ratios.push_back(f.processor > 0 ? p.processor / f.processor : 0);
    }
    std::remove((workload.directory + "/floor-" + workload.output).c_str());
    return {median(products),           median(floors),           median(ratios),
            median(product_processors), median(floor_processors), median(processor_ratios)};
}

int trailing_number(const std::string& name) {
    std::size_t start = name.size();
    while (start > 0 && name[start - 1] >= '0' && name[start - 1] <= '9') --start;
    return start < name.size() ? std::atoi(name.c_str() + start) : 0;
}

// Columns: wall times, their ratio and target, then processor times.
void print_header(const char* last, const std::string& extra = "") {
    std::printf("%-18s %10s %10s %14s %9s   %12s %12s %10s   %s\n", "workload", "product", "floor", "product/floor",
                last, "product cpu", "floor cpu", "cpu ratio", extra.c_str());
}
void print_timing(const std::string& name, const Timing& timing) {
    std::printf("%-18s %7.2f ms %7.2f ms %13.2fx", name.c_str(), timing.product * 1e3, timing.floor * 1e3,
                timing.ratio);
}
void print_processor(const Timing& timing) {
    std::printf("   %9.2f ms %9.2f ms %9.2fx", timing.product_processor * 1e3, timing.floor_processor * 1e3,
                timing.processor_ratio);
}

int ratio_table(const Settings& settings, const std::vector<std::string>& specs) {
    print_header("target");
    int missed = 0;
    for (const std::string& spec : specs) {
        const auto equals = spec.find('=');
        if (equals == std::string::npos) die("expected NAME=TARGET, got " + spec);
        const Workload workload = read_workload(settings.root, spec.substr(0, equals));
        const double target = std::atof(spec.c_str() + equals + 1);
        const bool on_processor = spec.ends_with("@cpu");
        const Timing timing = time_workload(settings, workload);
        const bool met = (on_processor ? timing.processor_ratio : timing.ratio) <= target;
        if (!met) ++missed;
        print_timing(workload.name, timing);
        std::printf(" %8.2fx", target);
        print_processor(timing);
        std::printf("%s%s\n", on_processor ? "  (target on the cpu ratio)" : "", met ? "" : "  (target missed)");
        std::fflush(stdout);
    }
    return missed;
}

int shape_table(const Settings& settings, const std::string& item, const std::vector<std::string>& names) {
    print_header("", "cpu ms per " + item + " over the base");
    double base = 0;
    for (std::size_t i = 0; i < names.size(); ++i) {
        const Workload workload = read_workload(settings.root, names[i]);
        const Timing timing = time_workload(settings, workload);
        const int items = trailing_number(workload.name);
        print_timing(workload.name, timing);
        std::printf(" %9s", "");
        print_processor(timing);
        if (i == 0) {
            base = timing.product_processor;
            std::printf("   (base)\n");
        } else {
            std::printf("   %.3f\n", items > 0 ? (timing.product_processor - base) * 1e3 / items : 0.0);
        }
        std::fflush(stdout);
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    Settings settings;
    std::vector<std::string> args(argv + 1, argv + argc);
    while (args.size() >= 2 && (args[0] == "--pairs" || args[0] == "--warmup")) {
        (args[0] == "--pairs" ? settings.pairs : settings.warmup) = std::atoi(args[1].c_str());
        args.erase(args.begin(), args.begin() + 2);
    }
    if (args.size() < 5 || settings.pairs < 1) {
        std::fprintf(stderr,
                     "usage: compare_runs [--pairs N] [--warmup N] BIN_DIR IO_FLOOR ROOT ratio NAME=TARGET[@cpu]...\n"
                     "       compare_runs [--pairs N] [--warmup N] BIN_DIR IO_FLOOR ROOT shape ITEM NAME...\n");
        return 2;
    }
    // The programs run in the workloads' folders: their paths must not be relative.
    settings.bin = std::filesystem::absolute(args[0]).string();
    settings.io_floor = std::filesystem::absolute(args[1]).string();
    settings.root = args[2];
    const std::string mode = args[3];
    if (mode == "ratio") {
        return ratio_table(settings, {args.begin() + 4, args.end()}) == 0 ? 0 : 3;
    }
    if (mode == "shape" && args.size() >= 6) return shape_table(settings, args[4], {args.begin() + 5, args.end()});
    die("unknown mode " + mode);
}
