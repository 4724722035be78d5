// The tournament compiler on a full-size tournament: 199 enemies with every pilot
// keyword and three quotes each, every page text of three languages, and three
// 320 x 200 pictures.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "common/console.h"
#include "enemies/compiler.h"
#include "enemies/enemies.h"
#include "tests/support/test_support.h"

namespace {

using namespace corvanta;
using namespace corvanta::enemies;

// Indexed by the language loop in tournament_script, in step with pictures.
const char* const languages[] = {"ENGLISH", "GERMAN", "FRENCH"};
// Each entry becomes the TOURNAMENT PIC of the language with the same index, as a path under
// CORVANTA_TEST_DATA; the first and third entries name the same file.
const char* const pictures[] = {"pcx/magick_320x200_scene.pcx", "pcx/netpbm_320x200_portrait_lower_left.pcx",
                                "pcx/magick_320x200_scene.pcx"};

// Builds the script in three parts: the tournament header; per language its name, picture,
// description and ending pages; then the enemies, written once under ENGLISH.
std::string tournament_script() {
    std::string s = "TOURNAMENT NUMBER=9\nREGISTRATION FEE=1000\nASSUMED INITIAL VALUE=50000\n"
                    "WINNINGS MULTIPLIER=1.5\nENEMY PICS=bench\nTOURNAMENT END=BENCH END\n";
    for (int language = 0; language < 3; ++language) {
        s += std::string("LANGUAGE=") + languages[language] + "\nTOURNAMENT NAME=Benchmark Cup " +
             std::to_string(language) + "\nTOURNAMENT PIC=" + CORVANTA_TEST_DATA + "/" + pictures[language] +
             "\nBEGIN DESCRIPTION\nA long tournament.\nWith many enemies.\nEND DESCRIPTION\n";
        // Robots 0 to 10 inclusive with pages 1 to 10 each: 110 PAGE lines per language, 330
        // across the three.
        for (int robot = 0; robot <= 10; ++robot) {
            s += "ENDING ROBOT=" + std::to_string(robot) + "\n";
            for (int page = 1; page <= 10; ++page) {
                s += "PAGE" + std::to_string(page) + "=Ending of robot " + std::to_string(robot) + ", page " +
                     std::to_string(page) + ", told at some length so that the text is not trivial.\n";
            }
        }
    }
    // The enemies follow the last language block, so LANGUAGE is set back to ENGLISH before them.
    s += "LANGUAGE=ENGLISH\nMONEY UPGRADE=100\nMONEY DOWNGRADE PER RANK=5\n";
    // n runs from 0 to 198, giving 199 enemies. v is n % 8 (n = 13 gives 5), so the six robot
    // powers cycle through 0 to 7, and the robot name cycles through the first 11 of robot_names
    // by n % 11.
    for (int n = 0; n <= 198; ++n) {
        const std::string v = std::to_string(n % 8);
        const std::string& robot = testing::robot_names()[static_cast<std::size_t>(n % 11)];
        s += "ENEMY=" + std::to_string(n) + "\nNAME=Pilot " + std::to_string(n) + "\nPHOTO=" + std::to_string(n) +
             "\nROBOT=" + robot + "\nARM POWER=" + v + "\nLEG POWER=" + v + "\nARM SPEED=" + v +
             "\nLEG SPEED=" + v + "\nARMOR=" + v + "\nSTUN RESISTANCE=" + v +
             "\nPOWER=50\nSPEED=40\nENDURANCE=60\nOFFENSE=20\nDEFENSE=30\nMONEY=5000\nWINNINGS=2500\n"
             "WINS=10\nLOSSES=3\nCOLOR 1=10\nCOLOR 2=20\nCOLOR 3=30\nLEARNING=0.25\nFORGET=0.125\n"
             "AP THROW=10\nAP SPECIAL=20\nAP JUMP=30\nAP LOW=40\nAP MIDDLE=50\nAP HIGH=60\nJUMP PREF=5\n"
             "MOVE FORWARD PREF=6\nMOVE BACK PREF=7\nATTITUDE NORMAL=50\nATTITUDE HYPER=20\nATTITUDE JUMP=10\n"
             "ATTITUDE DEF=30\nATTITUDE SNIPER=40\nENHANCEMENT 3=1\nREQUIRED RANK=2\nREQUIRED ENEMY=" +
             std::to_string(n) + "\nENGLISH QUOTE=You will not leave this arena in one piece.\n"
             "GERMAN QUOTE=Du verlaesst diese Arena nicht in einem Stueck.\n"
             "FRENCH QUOTE=Vous ne quitterez pas cette arene en un seul morceau.\n";
    }
    return s;
}

class Workspace {
public:
    // Both files are written once, when the workspace is built before the timed loop, so their
    // creation is not part of the measured time.
    Workspace() {
        testing::write_file(dir_.path() / "english.dat", testing::language_file());
        testing::write_file(dir_.path() / "tournament.txt", tournament_script());
    }
    std::string file(const char* name) const { return dir_.file(name); }

private:
    testing::TempDir dir_;
};

void BM_CompileTournamentInMemory(benchmark::State& state) {
    Workspace workspace;
    CompileOptions options;
    options.script_path = workspace.file("tournament.txt");
    options.language_file = workspace.file("english.dat");
    std::size_t bytes = 0;
    for (auto _ : state) {
        // A fresh string and console each iteration keep printed text from piling up across
        // iterations.
        std::string printed;
        Console console(printed);
        const OutputImage image = compile_tournament(options, console);
        // Only the last iteration's image size survives, reported as file_bytes after the loop.
        bytes = image.size();
        benchmark::DoNotOptimize(image.bytes().data());
    }
    state.counters["file_bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_CompileTournamentInMemory)->Unit(benchmark::kMillisecond);

// The whole run, the commit of the file to disk (one write, then a flush) included.
void BM_RunToDisk(benchmark::State& state) {
    Workspace workspace;
    // The script in, tournament.trn out, both in the workspace folder, so each iteration replaces
    // the previous output file.
    const std::vector<std::string> args{workspace.file("tournament.txt"), workspace.file("tournament.trn")};
    RunSettings settings;
    settings.language_file = workspace.file("english.dat");
    for (auto _ : state) {
        std::string printed;
        Console console(printed);
        // Passing the result to DoNotOptimize keeps the whole run from being treated as unused
        // work.
        benchmark::DoNotOptimize(run_with_settings(args, console, settings));
    }
}
BENCHMARK(BM_RunToDisk)->Unit(benchmark::kMillisecond);

}  // namespace
