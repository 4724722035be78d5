// Every mistake a script can make, end to end: the real programs run on a script
// with one mistake, and the case states the exact diagnostic lines on standard
// error, the exact classic text on standard output (which must stay as it always
// was), and a script without the mistake that gives the same output file (so the
// diagnostic's "stored 27" is what the file holds). Clean scripts, the examples
// first, draw nothing on standard error.
//
// Every case draws at least one diagnostic: under --strict each of them must fail
// (exit 1, no output file), which the disabled test at the end states.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "common/canvas.h"
#include "common/pcx.h"
#include "docs/keyword_docs.h"
#include "enemies/keywords.h"
#include "enemies/language_file.h"
#include "photos/photo_script.h"
#include "tests/support/test_support.h"

namespace corvanta::testing {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

// Runs the enemies and photos programs on scripts with one mistake each, in a temporary directory
// that prepare fills with a language file and PCX pictures, each beside a decoded_ twin holding
// what it decodes to. Every Case pins standard error, standard output and exit status. Through
// same_file_as, a corrected script must also write the same bytes in a second directory. The same
// cases also run under --strict. Further tests run the examples and a golden tournament, a script
// using every keyword, and the keyword reference. robot_names fill texts 32 to 42.
const std::vector<std::string> robot_names{"Bulwark", "Kestrel", "Ironclad", "Mantis",   "Harrow",  "Talon",
                                           "Quarry",  "Vortex",  "Lancer",   "Basilisk", "Colossus"};

// Texts 1 to 31 are numbered menu texts and 32 to 42 the robot names. Halving this file is what
// the unreadable-names case expects to end its index before text 32.
Bytes language_file() {
    std::vector<std::string> texts;
    for (int n = 1; n <= 31; ++n) texts.push_back("Menu text " + std::to_string(n));
    texts.insert(texts.end(), robot_names.begin(), robot_names.end());
    return enemies::build_language_file(texts);
}

// The palette of the test pictures: colour 0 black, every other colour its own.
Bytes test_palette() {
    // Each byte is i * 5 truncated to 8 bits, so neighbouring values differ and wrap: byte 60 gets
    // 300 - 256 = 44. The first three bytes, colour 0's red, green and blue, are then zeroed.
    Bytes palette(palette_bytes);
    for (std::size_t i = 0; i < palette.size(); ++i) palette[i] = static_cast<std::uint8_t>(i * 5);
    palette[0] = palette[1] = palette[2] = 0;
    return palette;
}

// A 320 x 200 picture with a 120 x 60 block at (10, 130) in colours from `first`
// to `last`, the rest colour 0.
Bytes block_picture(int first, int last, const Bytes& palette = test_palette()) {
    // The block covers columns 10-129 and rows 130-189, 120 × 60 = 7200 pixels. Its colour cycles
    // with x + y, so at (10, 130) it is first + 140 % (last - first + 1). That gives 1 + 140 % 47
    // = 47 for colours 1-47 and 40 + 140 % 60 = 60 for 40-99, the first pixels the diagnostics
    // name.
    std::vector<std::uint8_t> pixels(canvas_bytes, 0);
    for (int y = 130; y < 190; ++y) {
        for (int x = 10; x < 130; ++x) {
            pixels[static_cast<std::size_t>(y * canvas_width + x)] =
                static_cast<std::uint8_t>(first + (x + y) % (last - first + 1));
        }
    }
    return encode_pcx(canvas_width, canvas_height, pixels, palette);
}

// A good photo: its block lies in the photo area, in colours the record stores.
Bytes good_picture() { return block_picture(1, 47); }
// A good tournament picture: in the colours the tournament file stores.
Bytes good_title() { return block_picture(128, 167); }

// Takes the file by value, so the change works on a copy, and returns that copy. The original
// picture is left as built.
Bytes changed(Bytes file, const std::function<void(Bytes&)>& change) {
    change(file);
    return file;
}

// The pictures every case may name, each broken in one way.
struct NamedPicture {
    const char* name;
    Bytes bytes;
};
std::vector<NamedPicture> pictures() {
    // wide.pcx's pixels: 330 columns by 3 rows, all colour 140.
    std::vector<std::uint8_t> wide_pixels(330 * 3, 140);
    // Offsets follow the PCX layout. The last 768 bytes are the palette, with a one-byte marker
    // before them. Byte 3 is bits per pixel, and bytes 8-9 are the last column. white_zero sets
    // colour 0 to 255, 255, 255, reported as 63 of 63. title_other_colours flips the upper six
    // bits of colour 150's red. no_palette drops the marker and the palette.
    return {
        {"pic.pcx", good_picture()},
        {"title.pcx", good_title()},
        {"high_colours.pcx", block_picture(40, 99)},
        {"white_zero.pcx", changed(good_picture(), [](Bytes& f) { std::fill(f.end() - 768, f.end() - 765, 255); })},
        {"title_white_zero.pcx", changed(good_title(), [](Bytes& f) { std::fill(f.end() - 768, f.end() - 765, 255); })},
        {"title_other_colours.pcx", changed(good_title(), [](Bytes& f) { f[f.size() - 768 + 3 * 150] ^= 0xFC; })},
        {"portrait.pcx", encode_pcx(140, 80, Bytes(140 * 80, 9), test_palette())},
        {"transparent.pcx", encode_pcx(canvas_width, canvas_height, Bytes(canvas_bytes, 255), test_palette())},
        {"blank.pcx", encode_pcx(canvas_width, canvas_height, Bytes(canvas_bytes, 0))},
        {"notes.pcx", changed({}, [](Bytes& f) { f.assign({'n', 'o', 't', 'e', 's', '\n'}); })},
        {"cut.pcx", changed(good_title(), [](Bytes& f) { f.resize(f.size() / 3); })},
        {"four_bit.pcx", changed(good_picture(), [](Bytes& f) { f[3] = 4; })},
        {"no_palette.pcx", changed(good_picture(), [](Bytes& f) { f.resize(f.size() - 769); })},
        {"wide.pcx", encode_pcx(330, 3, wide_pixels, test_palette())},
        {"no_size.pcx", changed(good_picture(), [](Bytes& f) { f[8] = 0xFF, f[9] = 0xFF; })},
    };
}

// What a picture decodes to, as a good picture: the file a script without the
// broken picture names to get the same output.
Bytes decoded_again(const Bytes& file) {
    // Decodes the file as the programs read it and writes the result as an ordinary 320 × 200
    // picture, so decoded_cut.pcx gives the canvas and palette that cut.pcx decodes to.
    // decode_pcx's result is not checked, so broken files still yield whatever it filled in.
    Canvas canvas{};
    Palette palette{};
    decode_pcx(file, &canvas, &palette);
    Bytes colours(palette.begin(), palette.end());
    // The decoded palette is read here as 0-63 per channel, the scale the diagnostics quote as "of
    // 63". Shifting left by 2 turns 63 into 252 for encode_pcx.
    for (auto& c : colours) c = static_cast<std::uint8_t>(c << 2);
    return encode_pcx(canvas_width, canvas_height, Bytes(canvas.begin(), canvas.end()), colours);
}

// Every picture is written twice: under its own name and as decoded_ plus its name. A case's setup
// runs later and may overwrite any of them.
void prepare(const fs::path& dir) {
    write_file(dir / "english.dat", language_file());
    for (const auto& picture : pictures()) {
        write_file(dir / picture.name, picture.bytes);
        write_file(dir / ("decoded_" + std::string(picture.name)), decoded_again(picture.bytes));
    }
}

// status starts at -1, so an outcome that was never filled in cannot pass for success. file is
// filled only when file_written is true.
struct Outcome {
    int status = -1;
    std::string output;  // standard output
    std::string errors;  // standard error
    bool file_written = false;
    Bytes file;
};

// Runs `program [arguments] script.txt out.bin` in `dir` on `script`.
Outcome run(const std::string& program, const fs::path& dir, const std::string& script,
            const std::vector<std::string>& arguments = {}) {
    // Every run uses the fixed names script.txt and out.bin in dir, so the expected diagnostics
    // can quote "script.txt:".
    write_file(dir / "script.txt", script);
    std::error_code ignored;
    // Removing out.bin first keeps a file from an earlier run in the same directory from counting
    // as written. A missing file is not an error here.
    fs::remove(dir / "out.bin", ignored);
    std::string command = program_command(program == "enemies" ? CORVANTA_ENEMIES_EXE : CORVANTA_PHOTOS_EXE);
    for (const std::string& argument : arguments) {
        command += ' ';
        // Each extra argument is quoted for the shell on its own and placed before the script and
        // output names.
        command += shell_quote(argument);
    }
    // The shell sends standard error into stderr.txt in dir, and it is read back from there. So
    // that file is in the run directory after every run.
    command += " script.txt out.bin 2>stderr.txt";
    Outcome outcome;
    const CommandResult result = run_command(command, dir);
    outcome.status = result.status;
    outcome.output = result.output;
    outcome.errors = read_text_file(dir / "stderr.txt");
    outcome.file_written = fs::exists(dir / "out.bin");
    if (outcome.file_written) outcome.file = read_file(dir / "out.bin");
    return outcome;
}

// "$CWD" in an expected text stands for the directory the program runs in.
std::string with_directory(const std::string& text, const fs::path& dir) {
    // fs::canonical resolves symbolic links and dot parts, so $CWD becomes the resolved form of
    // the run directory.
    return corvanta::testing::with_directory(text, "$CWD", fs::canonical(dir).string());
}

// One script with one mistake. status is 1 where a line-level error stops the run. setup runs
// after prepare, so it can replace a prepared file.
struct Case {
    const char* name;
    const char* program;
    std::string script;
    std::string errors;         // exact standard error
    std::string output;         // exact standard output: the classic texts as they always were
    std::string same_file_as;   // a script without the mistake that writes the same file ("": none)
    int status = 0;
    std::function<void(const fs::path&)> setup = nullptr;  // after the usual files are in place
    // What the script without the mistake still says: a picture as empty as the
    // one that could not be read is told so.
    std::string same_file_errors = "";
};

// GoogleTest calls this to show a parameter, so failures name the case.
void PrintTo(const Case& c, std::ostream* out) { *out << c.name; }

// The summary line of a first enemy with nothing set but what the case sets.
std::string first_enemy_worth(int worth) { return " rank 1 robot  worth:" + std::to_string(worth) + "  winnings 0\n"; }
// The summary for an enemy with nothing set shows worth 52. Cases that change a value pass their
// own worth to first_enemy_worth.
const std::string first_enemy = first_enemy_worth(52);

// A count of 0 or less gives an empty string.
std::string repeated_lines(int count, const std::string& line) {
    std::string text;
    for (int i = 0; i < count; ++i) text += line;
    return text;
}

// The warning about a line that also ran a shorter keyword and left what it set.
std::string also_sets(int line, const std::string& shown, const std::string& shorter, const std::string& where) {
    // The text quotes the line as shown, the shorter keyword it ran and where that keyword's value
    // went. The examples test reuses it with the script name swapped.
    return "script.txt:" + std::to_string(line) + ": warning: " + shown + " also runs " + shorter +
           ", which begins it: " + where + " is set too, and no later line sets it again; give " + shorter +
           " a line of its own after this one\n";
}

// The warnings about a picture with nothing the game shows.
std::string empty_title(int line, const std::string& language, const std::string& name) {
    // Only the line, the language name and the file name vary. Every picture passed here is 320 ×
    // 200.
    return "script.txt:" + std::to_string(line) + ": warning: the " + language + " tournament picture '" + name +
           "' (320 x 200) has no pixel in colours 1-254, so it is empty: colours 0 and 255 are transparent; draw the "
           "picture in colours 128-167\n";
}
std::string empty_photo(int line, const std::string& name) {
    // Only the line and the file name vary. The photo number is always 0 in this text.
    return "script.txt:" + std::to_string(line) + ": warning: photo 0 is empty: its picture '" + name +
           "' (320 x 200) has nothing but the transparent colours 0 and 255 in the photo area (columns 0-139 of rows "
           "120-199), which is all a photo keeps of its picture; draw the portrait there in colours 1-47\n";
}

std::vector<Case> enemies_cases() {
    const std::string long_line(100, 'd');
    std::string overflowing = "BEGIN DESCRIPTION\n" + repeated_lines(25, long_line + "\n");
    std::string overflow_warnings = "WARNING:  Text too long in line 21, cut to 79 characters \n";
    for (int line = 22; line <= 26; ++line) {
        overflow_warnings += "WARNING:  Text too long in line " + std::to_string(line) + ", cut to 0 characters \n";
    }
    std::string many_enemies;
    std::string many_summaries;
    for (int n = 0; n <= 198; ++n) many_enemies += "ENEMY=" + std::to_string(n) + "\n";
    // The expected output holds 198 summary lines, ranks 0 to 197, before the classic error line.
    for (int n = 0; n < 198; ++n) many_summaries += " rank " + std::to_string(n) + " robot  worth:52  winnings 0\n";
    const std::string long_quote = "QUOTE=" + std::string(1100, 'q');

    // Fields: name, program, script, standard error, standard output, corrected script, status,
    // setup and what the corrected script still says. The corrected script pins each "stored"
    // value. For LEG POWER=70000 it is LEG POWER=16, so the two output files must match byte for
    // byte. An empty corrected script skips that comparison. Cases with status 1 leave it empty,
    // since no file is written.
    return {
        // Numbers.
        {"not_a_number", "enemies", "ENEMY=0\nLEG POWER=abc\n",
         "script.txt:2: warning: LEG POWER=abc is not a number; read as 0\n", first_enemy,
         "ENEMY=0\nLEG POWER=0\n"},
        {"too_large_for_its_field", "enemies", "ENEMY=0\nLEG POWER=70000\n",
         "script.txt:2: warning: LEG POWER=70000 does not fit (0 to 31); stored 16\n",
         first_enemy_worth(684), "ENEMY=0\nLEG POWER=16\n"},
        {"negative_where_unsigned", "enemies", "ENEMY=0\nLEG POWER=-5\n",
         "script.txt:2: warning: LEG POWER=-5 is negative, but it takes 0 to 31; stored 27\n", first_enemy_worth(684),
         "ENEMY=0\nLEG POWER=27\n"},
        {"photo_number_beyond_10_bits", "enemies", "ENEMY=0\nPHOTO=9999\n",
         "script.txt:2: warning: PHOTO=9999 does not fit (0 to 1023); stored 783\n", first_enemy,
         "ENEMY=0\nPHOTO=783\n"},
        {"not_a_whole_number", "enemies", "ENEMY=0\nARM POWER=2.5\n",
         "script.txt:2: warning: ARM POWER=2.5 is not a whole number; read as 2\n",
         first_enemy_worth(60), "ENEMY=0\nARM POWER=2\n"},
        {"no_value", "enemies", "ENEMY=0\nARMOR=\n", "script.txt:2: warning: ARMOR= has no value; read as 0\n",
         first_enemy, "ENEMY=0\nARMOR=0\n"},
        {"beyond_32_bits", "enemies", "ENEMY=0\nMONEY=99999999999\n",
         "script.txt:2: warning: MONEY=99999999999 does not fit (-2147483648 to 2147483647); stored 1215752191\n",
         first_enemy_worth(3199400), "ENEMY=0\nMONEY=1215752191\n"},
        {"signed_16_bits", "enemies", "ENEMY=0\nOFFENSE=40000\n",
         "script.txt:2: warning: OFFENSE=40000 does not fit (-32768 to 32767); stored -25536\n",
         first_enemy_worth(-12716),
         "ENEMY=0\nOFFENSE=-25536\n"},
        {"required_enemy_is_stored_plus_one", "enemies", "ENEMY=0\nREQUIRED ENEMY=300\n",
         "script.txt:2: warning: REQUIRED ENEMY=300 does not fit (-1 to 254); stored 44\n", first_enemy,
         "ENEMY=0\nREQUIRED ENEMY=44\n"},
        {"tournament_setting_in_its_c_type", "enemies", "REGISTRATION FEE=3000000000\n",
         "script.txt:1: warning: REGISTRATION FEE=3000000000 does not fit (-2147483648 to 2147483647); stored "
         "-1294967296\n",
         "", "REGISTRATION FEE=-1294967296\n"},
        {"real_not_a_number", "enemies", "ENEMY=0\nLEARNING=fast\n",
         "script.txt:2: warning: LEARNING=fast is not a number; read as 0\n", first_enemy, "ENEMY=0\nLEARNING=0\n"},
        {"real_with_trailing_text", "enemies", "ENEMY=0\nFORGET=0.5x\n",
         "script.txt:2: warning: FORGET=0.5x is not a number; read as 0.5\n", first_enemy, "ENEMY=0\nFORGET=0.5\n"},
        {"real_beyond_single_precision", "enemies", "WINNINGS MULTIPLIER=1e40\n",
         "script.txt:1: warning: WINNINGS MULTIPLIER=1e40 does not fit a single-precision number; stored inf\n",
         "", ""},

        // Lines that name their keyword or value wrongly.
        {"no_equals_takes_an_earlier_value", "enemies", "ENEMY=0\nARM POWER=5\nLEG POWER 1\n",
         "script.txt:3: warning: no \"=\" after LEG POWER: it took the value of line 2 instead\n",
         first_enemy_worth(216),
         "ENEMY=0\nARM POWER=5\nLEG POWER=5\n"},
        {"no_equals_and_no_earlier_value", "enemies", "NAME\nENEMY=0\n",
         "script.txt:1: warning: no \"=\" after NAME, and no line before set a value: it took an empty text\n",
         first_enemy, "NAME=\nENEMY=0\n"},
        {"no_equals_text_keeps_its_column", "enemies", "ENEMY=0\nNAME=Ann\nNAME Bobby\n",
         "script.txt:3: warning: no \"=\" after NAME: it took 'Bobby', the part of this line from where line 2's "
         "value began\n",
         "Bobby rank 1 robot  worth:52  winnings 0\n", "ENEMY=0\nNAME=Bobby\n"},
        {"keyword_runs_on", "enemies", "ENEMY=0\nATTITUDE DEFENSIVE=3\n",
         "script.txt:2: warning: 'ATTITUDE DEFENSIVE' is no keyword: the line ran ATTITUDE DEF, which it begins "
         "with\n",
         first_enemy, "ENEMY=0\nATTITUDE DEF=3\n"},
        {"misspelt_keyword", "enemies", "ENEMY=0\nARM POWR=3\n",
         "script.txt:2: warning: unknown keyword 'ARM POWR'; did you mean 'ARM POWER'?\n",
         "WARNING:  Unknown command ARM POWR=3 in line 2 \n" + first_enemy, "ENEMY=0\n"},
        {"keyword_in_small_letters", "enemies", "ENEMY=0\narm power=3\n",
         "script.txt:2: warning: unknown keyword 'arm power'; keywords are written in capitals: 'ARM POWER'\n",
         "WARNING:  Unknown command arm power=3 in line 2 \n" + first_enemy, "ENEMY=0\n"},
        {"indented_keyword", "enemies", "ENEMY=0\n  ARM POWER=3\n",
         "script.txt:2: warning: unknown keyword 'ARM POWER'; keywords must begin the line: 'ARM POWER'\n",
         "WARNING:  Unknown command   ARM POWER=3 in line 2 \n" + first_enemy, "ENEMY=0\n"},
        {"unknown_robot", "enemies", "ENEMY=0\nROBOT=Kestral\n",
         "script.txt:2: warning: ROBOT=Kestral names no robot; stored robot 0 (BULWARK); did you mean KESTREL? "
         "Robots: BULWARK, KESTREL, IRONCLAD, MANTIS, HARROW, TALON, QUARRY, VORTEX, LANCER, BASILISK, COLOSSUS "
         "or RANDOM\n",
         " rank 1 robot KESTRAL worth:52  winnings 0\n", "ENEMY=0\nROBOT=Bulwark\n"},
        {"robot_name_only_begins_the_value", "enemies", "ENEMY=0\nROBOT=Talonn\n",
         "script.txt:2: warning: ROBOT=Talonn names no robot as such: taken as TALON (robot 5), which begins it\n",
         " rank 1 robot TALONN worth:52  winnings 0\n", "ENEMY=0\nROBOT=TALON\n"},
        {"random_only_begins_the_value", "enemies", "ENEMY=0\nROBOT=randomly\n",
         "script.txt:2: warning: ROBOT=randomly names no robot as such: taken as RANDOM (a random robot), which "
         "begins it\n",
         " rank 1 robot RANDOMLY worth:0  winnings 0\n", "ENEMY=0\nROBOT=RANDOM\n"},

        // Lines that also run a shorter keyword and leave what it set.
        {"also_sets_a_field_of_the_enemy", "enemies", "ENEMY=0\nENHANCEMENT 10=2\nENEMY=1\nENHANCEMENT 10=2\n"
         "ENHANCEMENT 1=0\n",
         also_sets(2, "ENHANCEMENT 10=2", "ENHANCEMENT 1", "ENHANCEMENT 1 of enemy 0"),
         " rank 0 robot  worth:52  winnings 0\n rank 2 robot  worth:52  winnings 0\n",
         "ENEMY=0\nENHANCEMENT 10=2\nENHANCEMENT 1=2\nENEMY=1\nENHANCEMENT 10=2\nENHANCEMENT 1=0\n"},
        {"also_sets_only_the_last_line_told", "enemies", "ENEMY=0\nENHANCEMENT 10=2\nENHANCEMENT 11=3\n",
         also_sets(3, "ENHANCEMENT 11=3", "ENHANCEMENT 1", "ENHANCEMENT 1 of enemy 0"), first_enemy,
         "ENEMY=0\nENHANCEMENT 10=2\nENHANCEMENT 11=3\nENHANCEMENT 1=3\n"},
        {"also_sets_a_field_before_the_first_enemy", "enemies", "WINNINGS MULTIPLIER=1.5\nENEMY=0\n",
         also_sets(1, "WINNINGS MULTIPLIER=1.5", "WINNINGS", "WINNINGS of enemy 0"),
         " rank 1 robot  worth:52  winnings 1\n", "WINNINGS MULTIPLIER=1.5\nENEMY=0\nWINNINGS=1\n"},
        {"also_sets_a_page", "enemies", "ENDING ROBOT=2\nPAGE10=x\nPAGE1=y\nPAGE10=z\n",
         also_sets(4, "PAGE10=z", "PAGE1", "page 1 of ending robot 2 in ENGLISH"), "",
         "ENDING ROBOT=2\nPAGE10=z\nPAGE1=z\n"},
        {"also_sets_pages_partly_set_again", "enemies", "ALL PAGE10=x\nENDING ROBOT=3\nPAGE1=y\n",
         also_sets(1, "ALL PAGE10=x", "ALL PAGE1", "page 1 of ending robots 0, 1, 2, 4, 5, 6, 7, 8, 9 and 10 in ENGLISH"),
         "", "ALL PAGE10=x\nALL PAGE1=x\nENDING ROBOT=3\nPAGE1=y\n"},
        {"robot_names_unreadable", "enemies", "ENEMY=0\nROBOT=Kestrel\n",
         "script.txt:2: error: ROBOT=Kestrel: cannot read the robot names from 'english.dat': its index ends before "
         "text 32; it is not a language file in the game's layout\n",
         "ERROR: bad language file english.dat\n", "", 1, [](const fs::path& dir) {
             // Halving the file cuts its index short. Reading the robot names for ROBOT=Kestrel
             // then fails, and the run stops with status 1 and no output file.
             Bytes broken = language_file();
             broken.resize(broken.size() / 2);
             write_file(dir / "english.dat", broken);
         }},
        {"unknown_language", "enemies", "LANGUAGE=SPANISH\nTOURNAMENT NAME=Copa\n",
         "script.txt:1: warning: LANGUAGE=SPANISH names no language: the language stays ENGLISH; use ENGLISH, "
         "GERMAN or FRENCH, in capitals\n",
         "", "LANGUAGE=ENGLISH\nTOURNAMENT NAME=Copa\n"},
        {"language_in_small_letters", "enemies", "LANGUAGE=GERMAN\nLANGUAGE=french\nTOURNAMENT NAME=Pokal\n",
         "script.txt:2: warning: LANGUAGE=french names no language: the language stays GERMAN; use ENGLISH, "
         "GERMAN or FRENCH, in capitals\n",
         "", "LANGUAGE=GERMAN\nTOURNAMENT NAME=Pokal\n"},
        // Bytes that do not show are shown in what a diagnostic quotes.
        {"byte_order_mark", "enemies", "\xEF\xBB\xBFREGISTRATION FEE=100\nENEMY=0\n",
         "script.txt:1: warning: unknown keyword '<U+FEFF>REGISTRATION FEE'; the line begins with the byte-order mark "
         "<U+FEFF>, which hides the keyword REGISTRATION FEE; save the script without the mark\n",
         "WARNING:  Unknown command \xEF\xBB\xBFREGISTRATION FEE=100 in line 1 \n" + first_enemy, "ENEMY=0\n"},
        {"tab_in_keyword", "enemies", "ENEMY=0\nARM\tPOWER=3\n",
         "script.txt:2: warning: unknown keyword 'ARM\\tPOWER'; did you mean 'ARM POWER'?\n",
         "WARNING:  Unknown command ARM\tPOWER=3 in line 2 \n" + first_enemy, "ENEMY=0\n"},
        {"control_byte_in_value", "enemies", "ENEMY=0\nLEG POWER=\x01\x7f\n",
         "script.txt:2: warning: LEG POWER=\\x01\\x7F is not a number; read as 0\n", first_enemy,
         "ENEMY=0\nLEG POWER=0\n"},
        {"comment_with_equals", "enemies", "/ ARM POWER=3 was too strong\nENEMY=0\n",
         "script.txt:1: warning: comment line holds \"=\": it still sets the value that a later line without \"=\" "
         "reads\n",
         first_enemy, "ENEMY=0\n"},

        // The description block.
        {"description_never_closed", "enemies", "BEGIN DESCRIPTION\nThe cup.\nENEMY=0\nNAME=Lost\n",
         "script.txt:1: warning: description never closed: it swallowed the remaining 3 lines of the script as "
         "text, keywords included; add END DESCRIPTION after its last line\n",
         "", ""},
        {"description_end_removed", "enemies",
         "LANGUAGE=ENGLISH\nBEGIN DESCRIPTION\nEnglish text.\nLANGUAGE=GERMAN\nBEGIN DESCRIPTION\nDeutscher Text.\n"
         "END DESCRIPTION\nENEMY=0\n",
         "script.txt:2: warning: description not closed before the BEGIN DESCRIPTION in line 5: it swallowed 4 "
         "lines up to the END DESCRIPTION in line 7 as text, keywords included; add END DESCRIPTION before line 5\n",
         first_enemy, ""},
        {"description_overflowing_and_never_closed", "enemies", overflowing,
         "script.txt:1: warning: description never closed: it swallowed the remaining 25 lines of the script as "
         "text, keywords included (6 of them did not fit and were cut); add END DESCRIPTION after its last line\n",
         overflow_warnings, ""},

        // Pictures.
        {"missing_picture", "enemies", "TOURNAMENT PIC=missing.pcx\n",
         "script.txt:1: warning: cannot open picture 'missing.pcx': No such file or directory; the ENGLISH "
         "tournament picture is left empty (picture paths are relative to the current directory, $CWD)\n",
         "WARNING:  Picture file missing.pcx not found in line 1 \n", "TOURNAMENT PIC=blank.pcx\n", 0, nullptr,
         empty_title(1, "ENGLISH", "blank.pcx")},
        {"picture_is_a_directory", "enemies", "LANGUAGE=FRENCH\nTOURNAMENT PIC=.\n",
         "script.txt:2: warning: cannot open picture '.': Is a directory; the FRENCH tournament picture is left "
         "empty (picture paths are relative to the current directory, $CWD)\n",
         "WARNING:  Picture file . not found in line 2 \n", "LANGUAGE=FRENCH\nTOURNAMENT PIC=blank.pcx\n", 0,
         nullptr, empty_title(2, "FRENCH", "blank.pcx")},
        {"picture_not_pcx", "enemies", "TOURNAMENT PIC=notes.pcx\n",
         "script.txt:1: warning: 'notes.pcx' is no PCX picture; its bytes were decoded as one all the same\n", "",
         "TOURNAMENT PIC=decoded_notes.pcx\n", 0, nullptr, empty_title(1, "ENGLISH", "decoded_notes.pcx")},
        {"picture_cut_short", "enemies", "TOURNAMENT PIC=cut.pcx\n",
         "script.txt:1: warning: 'cut.pcx' ends before the picture is complete; the rest of the picture is not what "
         "was drawn\n",
         "", "TOURNAMENT PIC=decoded_cut.pcx\n", 0, nullptr,
         // The palette is what the last 768 bytes of the cut file hold.
         "script.txt:1: warning: the ENGLISH tournament picture 'decoded_cut.pcx' (320 x 200) gives colour 0 a "
         "colour that is not black (red 38, green 38, blue 38 of 63) and draws 62368 pixels in it (the first at (0, "
         "0)): colour 0 is transparent, so those pixels do not show; draw them in another colour, or make colour 0 "
         "black if they are background\n"},
        {"picture_larger_than_screen", "enemies", "TOURNAMENT PIC=wide.pcx\n",
         "script.txt:1: warning: 'wide.pcx' is larger than the 320 x 200 screen; only its top-left 320 x 200 pixels "
         "are used\n",
         "", "TOURNAMENT PIC=decoded_wide.pcx\n"},

        // Pictures the game will not show as drawn.
        {"picture_in_colours_not_stored", "enemies", "TOURNAMENT PIC=pic.pcx\n",
         "script.txt:1: warning: the ENGLISH tournament picture 'pic.pcx' (320 x 200) draws 7200 pixels in colours "
         "outside 128-167 (the first at (10, 130), colour 47): the file stores only colours 128-167 of the palette, "
         "so the game shows those pixels in colours of its own; draw the picture in colours 128-167 (0 and 255 are "
         "transparent)\n",
         "", ""},
        {"picture_colour_0_not_black", "enemies", "TOURNAMENT PIC=title_white_zero.pcx\n",
         "script.txt:1: warning: the ENGLISH tournament picture 'title_white_zero.pcx' (320 x 200) gives colour 0 a "
         "colour that is not black (red 63, green 63, blue 63 of 63) and draws 56800 pixels in it (the first at (0, "
         "0)): colour 0 is transparent, so those pixels do not show; draw them in another colour, or make colour 0 "
         "black if they are background\n",
         "", ""},
        {"picture_empty", "enemies", "TOURNAMENT PIC=blank.pcx\nLANGUAGE=GERMAN\nTOURNAMENT PIC=transparent.pcx\n",
         empty_title(1, "ENGLISH", "blank.pcx") + empty_title(3, "GERMAN", "transparent.pcx"), "", ""},
        // A picture replaced for its language, and one that cannot be opened, leave
        // the palette to the picture read last.
        {"pictures_in_other_colours", "enemies",
         "TOURNAMENT PIC=title_other_colours.pcx\nTOURNAMENT PIC=title.pcx\nLANGUAGE=GERMAN\n"
         "TOURNAMENT PIC=title_other_colours.pcx\nLANGUAGE=FRENCH\nTOURNAMENT PIC=missing.pcx\n",
         "script.txt:6: warning: cannot open picture 'missing.pcx': No such file or directory; the FRENCH "
         "tournament picture is left empty (picture paths are relative to the current directory, $CWD)\n"
         "script.txt:2: warning: the ENGLISH tournament picture 'title.pcx' (320 x 200) will be shown in the colours "
         "of 'title_other_colours.pcx' (line 4), the picture loaded last: the file stores one set of colours 128-167 "
         "for all languages, and 180 pixels of this picture use colours that 'title_other_colours.pcx' gives "
         "otherwise (the first at (12, 130), colour 150); give all tournament pictures the same colours 128-167\n",
         "WARNING:  Picture file missing.pcx not found in line 6 \n", ""},

        // How lines are read.
        {"last_line_without_line_end", "enemies", "ENEMY=0\nSECRET",
         "script.txt:2: warning: the last line has no line end, so its last character 'T' was dropped; end the "
         "file with a line break\n"
         "script.txt:2: warning: unknown keyword 'SECRE'; did you mean 'SECRET'?\n",
         "WARNING:  Unknown command SECRE in line 2 \n" + first_enemy, "ENEMY=0\n"},
        {"line_longer_than_one_read", "enemies", "ENEMY=0\n" + long_quote + "\nLEG POWER=abc\n",
         "script.txt:2: warning: line longer than 998 characters: it is read as several lines, each part losing "
         "its last character; break it up\n"
         "script.txt:3: warning: LEG POWER=abc is not a number; read as 0\n",
         "WARNING:  Unknown command " + std::string(107, 'q') + " in line 3 \n" + first_enemy,
         "ENEMY=0\nQUOTE=" + std::string(992, 'q') + "\nLEG POWER=0\n"},

        // Line-level errors: the classic message, and a line saying what was expected.
        {"enemy_number_not_a_number", "enemies", "ENEMY=0\nENEMY=1\nENEMY=2\nENEMY=abc\n",
         "script.txt:4: error: ENEMY=abc: expected enemy number 3 (enemies are numbered 0, 1, 2, ... in script "
         "order)\n",
         " rank 0 robot  worth:52  winnings 0\n rank 1 robot  worth:52  winnings 0\n"
         "ERROR:   Enemy number 0 out of order in line 4\n",
         "", 1},
        {"enemy_number_beyond_the_table", "enemies", many_enemies + "ENEMY=199\n",
         "script.txt:200: error: ENEMY=199: a tournament holds at most 199 enemies, numbered 0 to 198\n",
         many_summaries + "ERROR:   Enemy number 199 out of order in line 200\n", "", 1},
        {"ending_robot_out_of_range", "enemies", "ENDING ROBOT=11\nPAGE1=text\n",
         "script.txt:1: warning: ENDING ROBOT=11 does not fit (0 to 10); stored 11\n"
         "script.txt:2: error: PAGE1 needs an ending robot from 0 to 10, but ENDING ROBOT is 11\n",
         "ERROR:   Ending robot 11 out of range in line 2\n", "", 1},
    };
}

std::vector<Case> photos_cases() {
    // Photo scripts skip lines without a keyword, so most mistakes here are warnings with status
    // 0. Only a photo number beyond 199 ends the run with status 1. Where a photo's picture ends
    // up empty, the corrected script names an empty picture too, and same_file_errors holds the
    // empty-photo warning that still applies to it.
    return {
        {"unknown_keyword", "photos", "PHOTO NUMBER=0\nFILNAME=pic.pcx\n",
         "script.txt:2: warning: unknown keyword 'FILNAME'; line ignored; did you mean 'FILENAME'?\n", "",
         "PHOTO NUMBER=0\n"},
        {"keyword_in_small_letters", "photos", "PHOTO NUMBER=0\nfilename=pic.pcx\n",
         "script.txt:2: warning: unknown keyword 'filename'; line ignored; keywords are written in capitals: "
         "'FILENAME'\n",
         "", "PHOTO NUMBER=0\n"},
        {"no_keyword_near", "photos", "PHOTO NUMBER=0\nCOLOUR=3\n",
         "script.txt:2: warning: no keyword begins this line, so it is ignored; the keywords are PHOTO NUMBER, "
         "PHOTO PATH, SEX, FILENAME, X and Y\n",
         "", "PHOTO NUMBER=0\n"},
        {"keyword_runs_on", "photos", "PHOTO NUMBER=0\nFILENAME=pic.pcx\nXRAY=3\n",
         "script.txt:3: warning: 'XRAY' is no keyword: the line ran X, which it begins with\n", "",
         "PHOTO NUMBER=0\nFILENAME=pic.pcx\nX=3\n"},
        {"no_equals_takes_an_earlier_value", "photos", "PHOTO NUMBER=0\nFILENAME=pic.pcx\nX=4\nY\n",
         "script.txt:4: warning: no \"=\" after Y: it took the value of line 3 instead\n", "",
         "PHOTO NUMBER=0\nFILENAME=pic.pcx\nX=4\nY=4\n"},
        {"move_beyond_16_bits", "photos", "PHOTO NUMBER=0\nFILENAME=pic.pcx\nX=40000\n",
         "script.txt:3: warning: X=40000 does not fit (-32768 to 32767); taken as -25536\n", "",
         "PHOTO NUMBER=0\nFILENAME=pic.pcx\nX=-25536\n"},
        {"photo_number_not_a_number", "photos", "PHOTO NUMBER=abc\nSEX=FEMALE\n",
         "script.txt:1: warning: PHOTO NUMBER=abc is not a number; read as 0\n", "", "PHOTO NUMBER=0\nSEX=FEMALE\n"},
        {"photo_number_given_twice", "photos", "PHOTO NUMBER=0\nSEX=FEMALE\nPHOTO NUMBER=0\n",
         "script.txt:3: warning: photo 0 given again (first in line 1): it starts afresh, and what was set for it "
         "before is dropped\n",
         "", "PHOTO NUMBER=0\n"},
        {"unknown_sex", "photos", "PHOTO NUMBER=0\nSEX=FEMALE\nSEX=Male\n",
         "script.txt:3: warning: SEX=Male is neither MALE nor FEMALE (in capitals); the sex stays female\n", "",
         "PHOTO NUMBER=0\nSEX=FEMALE\n"},
        {"before_the_first_photo_number", "photos", "SEX=FEMALE\nPHOTO NUMBER=0\n",
         "script.txt:1: warning: SEX before the first PHOTO NUMBER line belongs to no photo; ignored\n", "",
         "PHOTO NUMBER=0\n"},
        {"first_photo_number_hidden_by_byte_order_mark", "photos",
         "\xEF\xBB\xBFPHOTO NUMBER=0\nFILENAME=pic.pcx\nX=2\n",
         "script.txt:1: warning: unknown keyword '<U+FEFF>PHOTO NUMBER'; line ignored; the line begins with the "
         "byte-order mark <U+FEFF>, which hides the keyword PHOTO NUMBER; save the script without the mark\n"
         "script.txt:2: warning: FILENAME, after line 1, which is no PHOTO NUMBER line, belongs to no photo; ignored\n"
         "script.txt:3: warning: X, after line 1, which is no PHOTO NUMBER line, belongs to no photo; ignored\n",
         "", "PHOTO PATH=pics/\n"},
        {"photo_number_misspelt_after_a_photo", "photos",
         "PHOTO NUMBER=0\nFILENAME=pic.pcx\nphoto number=1\nFILENAME=blank.pcx\nSEX=FEMALE\nPHOTO NUMBER=2\nSEX=FEMALE\n",
         "script.txt:3: warning: unknown keyword 'photo number'; line ignored; keywords are written in capitals: "
         "'PHOTO NUMBER'\n"
         "script.txt:4: warning: FILENAME acts on photo 0 of line 1: line 3 is no PHOTO NUMBER line, so no new photo "
         "began; the lines up to the next PHOTO NUMBER line act on photo 0 too\n" +
             empty_photo(4, "blank.pcx") +
             "script.txt:6: warning: PHOTO NUMBER=2 makes the file hold photos 0 to 2, but photo 1 is never given: "
             "an empty record is written for it\n",
         "", "PHOTO NUMBER=0\nFILENAME=blank.pcx\nSEX=FEMALE\nPHOTO NUMBER=1\nPHOTO NUMBER=2\nSEX=FEMALE\n", 0,
         nullptr, empty_photo(2, "blank.pcx")},
        {"move_before_the_picture", "photos", "PHOTO NUMBER=0\nX=3\nFILENAME=pic.pcx\n",
         "script.txt:2: warning: X before this photo's FILENAME line has no picture to move; ignored\n", "",
         "PHOTO NUMBER=0\nFILENAME=pic.pcx\n"},
        {"photo_numbers_left_out", "photos", "PHOTO NUMBER=0\nPHOTO NUMBER=4\nPHOTO NUMBER=2\n",
         "script.txt:2: warning: PHOTO NUMBER=4 makes the file hold photos 0 to 4, but photos 1 and 3 are never "
         "given: empty records are written for them\n",
         "", "PHOTO NUMBER=0\nPHOTO NUMBER=1\nPHOTO NUMBER=2\nPHOTO NUMBER=3\nPHOTO NUMBER=4\n"},
        {"comment_with_equals", "photos", "// X=-6 moves it right\nPHOTO NUMBER=0\n",
         "script.txt:1: warning: comment line holds \"=\": it still sets the value that a later line without \"=\" "
         "reads\n",
         "", "PHOTO NUMBER=0\n"},
        {"missing_picture", "photos", "PHOTO PATH=pics/\nPHOTO NUMBER=0\nFILENAME=ace.pcx\n",
         "script.txt:3: warning: cannot open picture 'pics/ace.pcx': No such file or directory; photo 0 gets an "
         "empty picture (picture paths are relative to the current directory, $CWD)\n",
         "", "PHOTO NUMBER=0\nFILENAME=blank.pcx\n", 0, nullptr, empty_photo(2, "blank.pcx")},
        {"picture_name_with_a_tab", "photos", "PHOTO NUMBER=0\nFILENAME=pic.pcx\t\n",
         "script.txt:2: warning: cannot open picture 'pic.pcx\\t': No such file or directory; photo 0 gets an "
         "empty picture (picture paths are relative to the current directory, $CWD)\n",
         "", "PHOTO NUMBER=0\nFILENAME=blank.pcx\n", 0, nullptr, empty_photo(2, "blank.pcx")},
        {"picture_not_256_colours", "photos", "PHOTO NUMBER=0\nFILENAME=four_bit.pcx\n",
         "script.txt:2: warning: 'four_bit.pcx' is not a 256-colour PCX picture (8 bits in one plane, run-length "
         "encoded); it was decoded as one all the same and will look wrong\n",
         "", "PHOTO NUMBER=0\nFILENAME=decoded_four_bit.pcx\n"},
        {"picture_without_palette", "photos", "PHOTO NUMBER=0\nFILENAME=no_palette.pcx\n",
         "script.txt:2: warning: 'no_palette.pcx' has no 256-colour palette at its end; its colours will be wrong\n",
         "", "PHOTO NUMBER=0\nFILENAME=decoded_no_palette.pcx\n", 0, nullptr,
         // The palette is what the last 768 bytes of the pixel data hold.
         "script.txt:2: warning: photo 0: picture 'decoded_no_palette.pcx' (320 x 200) gives colour 0 a colour that "
         "is not black (red 63, green 0, blue 0 of 63) and draws 4000 pixels in it (the first at (0, 120)): colour 0 "
         "is transparent, so those pixels do not show; draw them in another colour, or make colour 0 black if they "
         "are background\n"},
        {"picture_without_size", "photos", "PHOTO NUMBER=0\nFILENAME=no_size.pcx\n",
         "script.txt:2: warning: 'no_size.pcx' gives no picture size in its header (a width or height of 0 or "
         "less); the picture is empty\n",
         "", "PHOTO NUMBER=0\nFILENAME=decoded_no_size.pcx\n", 0, nullptr, empty_photo(2, "decoded_no_size.pcx")},
        {"photo_in_colours_not_stored", "photos", "PHOTO NUMBER=0\nFILENAME=high_colours.pcx\n",
         "script.txt:2: warning: photo 0: picture 'high_colours.pcx' (320 x 200) draws 6240 pixels of the photo in "
         "colours 48-254 (the first at (10, 130), colour 60): the record stores only colours 0-47 of the picture's "
         "palette, so the game shows those pixels in colours of its own; draw the portrait in colours 1-47\n",
         "", ""},
        {"photo_colour_0_not_black", "photos", "PHOTO NUMBER=0\nFILENAME=white_zero.pcx\n",
         "script.txt:2: warning: photo 0: picture 'white_zero.pcx' (320 x 200) gives colour 0 a colour that is not "
         "black (red 63, green 63, blue 63 of 63) and draws 4000 pixels in it (the first at (0, 120)): colour 0 is "
         "transparent, so those pixels do not show; draw them in another colour, or make colour 0 black if they are "
         "background\n",
         "", ""},
        {"portrait_saved_as_its_own_picture", "photos", "PHOTO NUMBER=0\nFILENAME=portrait.pcx\n",
         "script.txt:2: warning: photo 0 is empty: its picture 'portrait.pcx' (140 x 80) does not reach the photo "
         "area (columns 0-139 of rows 120-199), the bottom left of the 320 x 200 screen, which is all a photo keeps "
         "of its picture; put the portrait at the bottom left of a 320 x 200 picture\n",
         "", ""},
        {"photo_only_transparent", "photos", "PHOTO NUMBER=0\nFILENAME=transparent.pcx\n",
         empty_photo(2, "transparent.pcx"), "", ""},
        {"last_line_without_line_end", "photos", "PHOTO NUMBER=0\nSEX=FEMALE",
         "script.txt:2: warning: the last line has no line end, so its last character 'E' was dropped; end the "
         "file with a line break\n"
         "script.txt:2: warning: SEX=FEMAL is neither MALE nor FEMALE (in capitals); the sex stays male\n",
         "", "PHOTO NUMBER=0\n"},
        {"photo_number_out_of_range", "photos", "PHOTO NUMBER=0\nPHOTO NUMBER=200\n",
         "script.txt:2: error: PHOTO NUMBER=200 is out of range: photo numbers run from 0 to 199\n",
         "ERROR:   Photo number 200 out of range\n", "", 1},
    };
}

// Enemies cases come first, then photos cases. The order does not matter, since every instance
// runs in directories of its own.
std::vector<Case> all_cases() {
    std::vector<Case> cases = enemies_cases();
    // Each photos case is copied from the temporary vector that photos_cases returns.
    for (Case& c : photos_cases()) cases.push_back(c);
    return cases;
}

// Both TEST_P below run over every case from all_cases.
class Diagnostic : public ::testing::TestWithParam<Case> {};

TEST_P(Diagnostic, SaysWhatIsWrongAndLeavesOutputAndFileAsTheyWere) {
    const Case& c = GetParam();
    TempDir dir;
    // prepare runs before setup, so a setup such as the halved language file replaces a prepared
    // file.
    prepare(dir.path());
    if (c.setup) c.setup(dir.path());
    // No extra arguments: this is the plain run, without --strict.
    const Outcome outcome = run(c.program, dir.path(), c.script);
    // $CWD in the expected text is expanded for this run's directory only.
    EXPECT_EQ(outcome.errors, with_directory(c.errors, dir.path()));
    EXPECT_EQ(outcome.output, console_text(c.output));
    EXPECT_EQ(outcome.status, c.status);
    // A written file must go with status 0, and any other status must leave no file.
    EXPECT_EQ(outcome.file_written, c.status == 0);
    if (!c.same_file_as.empty()) {
        // The corrected script runs in a freshly prepared directory, so nothing the first run left
        // can feed it.
        TempDir clean_dir;
        prepare(clean_dir.path());
        const Outcome clean = run(c.program, clean_dir.path(), c.same_file_as);
        // The corrected script may print only the warnings that still apply to it, most often
        // none.
        EXPECT_EQ(clean.errors, c.same_file_errors) << "the script without the mistake draws nothing else";
        // EXPECT_TRUE on the comparison reports the streamed message on a mismatch, not both byte
        // vectors.
        EXPECT_TRUE(outcome.file == clean.file) << "the file is not that of the script without the mistake";
    }
}

// Instance names join program and case name, because both tables use names such as
// keyword_in_small_letters and no_equals_takes_an_earlier_value.
INSTANTIATE_TEST_SUITE_P(Scripts, Diagnostic, ::testing::ValuesIn(all_cases()),
                         [](const auto& info) { return std::string(info.param.program) + "_" + info.param.name; });

// Under --strict every case above fails: the classic output as before, exit 1,
// no output file.
TEST_P(Diagnostic, FailsUnderStrict) {
    const Case& c = GetParam();
    TempDir dir;
    prepare(dir.path());
    if (c.setup) c.setup(dir.path());
    // --strict comes first, since run puts every extra argument before script.txt and out.bin.
    const Outcome outcome = run(c.program, dir.path(), c.script, {"--strict"});
    // Every case draws at least one diagnostic, so under --strict each must exit 1 without writing
    // a file.
    EXPECT_EQ(outcome.status, 1);
    EXPECT_FALSE(outcome.file_written);
    // The classic output stays as it is; the diagnostics come first, then (for a
    // run that would have succeeded) the line saying why nothing was written.
    EXPECT_EQ(outcome.output, console_text(c.output));
    // The plain run's diagnostics, with $CWD expanded for this directory, must open standard
    // error.
    const std::string diagnostics = with_directory(c.errors, dir.path());
    // Only that beginning is pinned. A --strict run may add its own lines after it.
    EXPECT_EQ(outcome.errors.substr(0, diagnostics.size()), diagnostics);
    // Cases with status 1 already fail without --strict, so only the others need the --strict
    // line.
    if (c.status == 0) {
        EXPECT_NE(outcome.errors.find(std::string(c.program) + ": error: --strict: "), std::string::npos) << outcome.errors;
    }
}

// ---- Clean scripts draw nothing on standard error ----

// The golden tournament keeps, on purpose, every line that sets more than it
// names: each is told once, with the place it leaves changed. Its pictures are
// what an ordinary converter makes, in colours the file does not store; its
// output file is pinned as it is, so its pictures are told as they stand. The
// examples are clean.
TEST(CleanScripts, ExamplesAndTheGoldenTournamentDrawOnlyWhatTheyKeepOnPurpose) {
    // errors is the exact standard error expected, and "" for the two examples.
    struct Example {
        const char* program;
        std::string folder;
        const char* script;
        std::string errors;
    };
    // also_sets writes "script.txt". Replacing its first 10 characters, the length of
    // "script.txt", gives the golden script's name.
    auto also = [](int line, const std::string& shown, const std::string& shorter, const std::string& where) {
        std::string text = also_sets(line, shown, shorter, where);
        return text.replace(0, std::string("script.txt").size(), "tournament.txt");
    };
    // The golden tournament's warnings are expected in this order, which is not line order: colour
    // warnings first, then the lines that set more than they name, then the shared-palette
    // warning.
    const std::vector<Example> examples{
        {"enemies", test_data("../../examples/tournament"), "tournament.txt", ""},
        {"photos", test_data("../../examples/photos"), "photos.txt", ""},
        {"enemies", test_data("enemies/golden"), "tournament.txt",
         "tournament.txt:9: warning: the ENGLISH tournament picture 'scene.pcx' (320 x 200) draws 50007 pixels in "
         "colours outside 128-167 (the first at (262, 12), colour 230): the file stores only colours 128-167 of the "
         "palette, so the game shows those pixels in colours of its own; draw the picture in colours 128-167 (0 and "
         "255 are transparent)\n"
         "tournament.txt:21: warning: the GERMAN tournament picture 'portrait.pcx' (140 x 80) draws 3338 pixels in "
         "colours outside 128-167 (the first at (49, 17), colour 17): the file stores only colours 128-167 of the "
         "palette, so the game shows those pixels in colours of its own; draw the picture in colours 128-167 (0 and "
         "255 are transparent)\n" +
         also(32, "OFFENSE ADDITION=4", "OFFENSE", "OFFENSE of enemy 0") +
             also(41, "ENHANCEMENT 10=2", "ENHANCEMENT 1", "ENHANCEMENT 1 of enemy 1") +
             also(42, "WINNINGS MULTIPLIER=1.75", "WINNINGS", "WINNINGS of enemy 1") +
             also(17, "PAGE10=Robot two, page one and ten.", "PAGE1", "page 1 of ending robot 2 in ENGLISH") +
             also(22, "ALL PAGE10=Jeder Roboter, Seite eins und zehn.", "ALL PAGE1",
                  "page 1 of every ending robot in GERMAN") +
             "tournament.txt:9: warning: the ENGLISH tournament picture 'scene.pcx' (320 x 200) will be shown in the "
             "colours of 'portrait.pcx' (line 21), the picture loaded last: the file stores one set of colours "
             "128-167 for all languages, and 13251 pixels of this picture use colours that 'portrait.pcx' gives "
             "otherwise (the first at (0, 0), colour 128); give all tournament pictures the same colours 128-167\n"},
    };
    for (const Example& example : examples) {
        SCOPED_TRACE(example.folder);
        TempDir out;
        const std::string exe = std::string(example.program) == "enemies" ? CORVANTA_ENEMIES_EXE : CORVANTA_PHOTOS_EXE;
        // The program runs in the example folder, so relative picture paths resolve there. The
        // output goes to a shell-quoted path in a temporary folder, so the examples are never
        // written to.
        const CommandResult result =
            run_command(program_command(exe) + " " + example.script + " " + shell_quote(out.file("out.bin")),
                        example.folder, StandardError::captured);
        // Each example must complete. Only the golden tournament's kept warnings may appear on
        // standard error.
        EXPECT_EQ(result.status, 0);
        EXPECT_EQ(result.errors, example.errors);
    }
}

// Every keyword of both tables, each with a value it takes (the least and the
// greatest where it takes integers): nothing to say about any of them.
TEST(CleanScripts, EveryKeywordWithAGoodValueDrawsNoDiagnostic) {
    // A line runs the shorter keywords it begins with too; a clean script gives
    // each of them its own line after it.
    auto good_lines = [](const enemies::Keyword& keyword) {
        const std::string name(keyword.text);
        // Builds, for one keyword, lines with values it accepts, so that none of them draws a
        // warning.
        switch (keyword.value) {
            case ValueKind::none:
                return name + "\n";
            case ValueKind::integer: {
                // integer_limits gives the least and greatest values the keyword's field holds.
                // The greatest is written with blanks around "=" and after the value, and must
                // still read cleanly.
                const IntegerLimits limits = enemies::integer_limits(keyword);
                return name + "=" + std::to_string(limits.min) + "\n" + name + " = " + std::to_string(limits.max) +
                       " \n";
            }
            case ValueKind::real:
                // 1.5e2 checks an exponent, and -.25 a negative number without a leading digit.
                return name + "=1.5e2\n" + name + "=-.25\n";
            case ValueKind::text:
                // TOURNAMENT PIC needs a picture in colours 128-167, so it gets title.pcx. Any
                // other text keyword gets "Text".
                return name + "=" + (name == "TOURNAMENT PIC" ? "title.pcx" : "Text") + "\n";
            case ValueKind::word: {
                std::string lines;
                // Every word the keyword accepts gets its own line.
                for (const std::string_view word : keyword.words) lines += name + "=" + std::string(word) + "\n";
                return lines;
            }
        }
        // Reached only for a ValueKind the switch does not list.
        return std::string();
    };
    // The script starts with the good tournament picture, then one group of lines per table
    // keyword, in table order.
    std::string tournament = "TOURNAMENT PIC=title.pcx\n";
    int enemy = 0;
    for (const enemies::Keyword& keyword : enemies::keyword_table) {
        // Enemies must be numbered 0, 1, 2, ... in script order, so each ENEMY= entry gets the
        // next number instead of good_lines.
        if (keyword.text == "ENEMY=") {
            tournament += "ENEMY=" + std::to_string(enemy++) + "\n";
            continue;
        }
        tournament += good_lines(keyword);
        // matches lists the keywords a line with this keyword's text runs. Each one other than the
        // keyword itself gets its own lines after it, so no value it set is left behind to warn
        // about.
        for (const enemies::Keyword* shorter : enemies::keyword_dispatch().matches(keyword.text)) {
            if (shorter != &keyword) tournament += good_lines(*shorter);
        }
    }
    // Every robot name as written in the language file, then RANDOM in small letters.
    for (const std::string& robot : robot_names) tournament += "ROBOT=" + robot + "\n";
    // The description holds ARM POWER=99 as plain text, which must not run as a keyword.
    tournament += "ROBOT=random\nLANGUAGE=ENGLISH\nBEGIN DESCRIPTION\nText, ARM POWER=99 included.\nEND DESCRIPTION\n";
    // A comment, an empty line and a line of blanks, none of which may draw a diagnostic.
    tournament += "// A comment\n\n   \n";

    // A byte-order mark before a line that is no keyword line hides nothing.
    std::string photos = "\xEF\xBB\xBF" "A photo script saved with a byte-order mark\nPHOTO PATH=\n";
    for (const photos::PhotoScript::Keyword& keyword : photos::PhotoScript::keywords) {
        const std::string name(keyword.text);
        // PHOTO PATH was already given above.
        if (name == "PHOTO PATH") continue;
        if (name == "PHOTO NUMBER") {
            // The greatest number comes first, then photo 0 with its picture. The loop below gives
            // 1 to 198, so with 199 as the greatest, as the out-of-range case states, every number
            // up to it is given.
            photos += "PHOTO NUMBER=" + std::to_string(keyword.limits->max) + "\nPHOTO NUMBER=0\nFILENAME=pic.pcx\n";
        } else if (keyword.value == ValueKind::integer) {
            // Both ends of each integer keyword's range are given.
            photos += name + "=" + std::to_string(keyword.limits->min) + "\n" + name + "=" +
                      std::to_string(keyword.limits->max) + "\n";
        } else if (keyword.value == ValueKind::word) {
            for (const std::string_view word : keyword.words) photos += name + "=" + std::string(word) + "\n";
        } else {
            // Any other keyword gets pic.pcx, the picture whose block lies in the photo area in
            // colours 1-47.
            photos += name + "=pic.pcx\n";
        }
    }
    // Photos 1 to 198, so no number between 0 and the greatest is left out.
    for (int n = 1; n < 199; ++n) photos += "PHOTO NUMBER=" + std::to_string(n) + "\n";
    photos += "Any line without a keyword is a comment here.\n";

    // Both scripts run in one prepared directory. run removes out.bin before the second.
    TempDir dir;
    prepare(dir.path());
    const Outcome enemies_run = run("enemies", dir.path(), tournament);
    EXPECT_EQ(enemies_run.status, 0);
    // On failure the whole generated script is printed, to show which line drew the diagnostic.
    EXPECT_EQ(enemies_run.errors, "") << tournament;
    const Outcome photos_run = run("photos", dir.path(), photos);
    EXPECT_EQ(photos_run.status, 0);
    EXPECT_EQ(photos_run.errors, "") << photos;
}

// ---- The keyword reference ----

TEST(KeywordReference, DocsHoldWhatTheProgramsGenerate) {
    // The docs file must equal, as text, what keyword_docs() produces from the keyword tables.
    EXPECT_EQ(read_text_file(test_data("../../docs/keywords.md")), keyword_docs())
        << "docs/keywords.md is out of date: cmake --build build/default --target keyword_docs";
}

}  // namespace
}  // namespace corvanta::testing
