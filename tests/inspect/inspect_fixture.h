// Files for inspect's tests, made by the real compilers in-process: a tournament
// with something in every section, a photo file with sprites and without, and
// language files. Each test gets a fresh directory.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "common/cli.h"
#include "common/console.h"
#include "enemies/compiler.h"
#include "inspect/inspect.h"
#include "photos/photos.h"
#include "tests/support/test_support.h"

namespace corvanta::inspect::testing {

using corvanta::testing::Picture;
using corvanta::testing::read_file;
using corvanta::testing::TempDir;
using corvanta::testing::write_file;
using Bytes = std::vector<std::uint8_t>;

class InspectTest : public ::testing::Test {
protected:
    InspectTest() { write_file(path("english.dat"), corvanta::testing::language_file()); }

    std::string path(std::string_view name) const { return dir_.file(name); }

    // Picture of language 0: a 3 x 2 box at (10, 20) in colours 130 to 135, with a
    // palette whose colours 128 to 167 are (n / 4, n / 4 + 1, n / 4 + 2) * 4.
    void save_title_picture(const std::string& name) const {
        Picture picture;
        for (int colour = 0; colour < 256; ++colour) {
            for (int c = 0; c < 3; ++c) picture.palette[static_cast<std::size_t>(3 * colour + c)] = static_cast<std::uint8_t>(colour + 4 * c);
        }
        picture.set(10, 20, 130).set(11, 20, 131).set(12, 20, 132).set(10, 21, 133).set(12, 21, 135);
        picture.save(path(name));
    }

    // A tournament compiled from `script` with the test language file.
    Bytes compile_tournament(const std::string& script) const {
        enemies::CompileOptions options;
        options.script_path = "t.txt";
        options.script_text = script;
        options.language_file = path("english.dat");
        std::string printed;
        Console console(printed);
        return enemies::compile_tournament(options, console).bytes();
    }

    // A tournament with two enemies, quotes, a picture, names, a description and pages.
    Bytes rich_tournament() const {
        save_title_picture("title.pcx");
        return compile_tournament(
            "TOURNAMENT NUMBER=12\nREGISTRATION FEE=750\nASSUMED INITIAL VALUE=42000\nWINNINGS MULTIPLIER=1.75\n"
            "TOURNAMENT END=GOLDEN\nENEMY PICS=golden\nTOURNAMENT NAME=Golden Cup\nTOURNAMENT PIC=" +
            path("title.pcx") +
            "\nBEGIN DESCRIPTION\nFirst line.\nSecond line.\nEND DESCRIPTION\nENDING ROBOT=2\nPAGE3=Robot two, "
            "page three.\nLANGUAGE=GERMAN\nTOURNAMENT NAME=Goldener Pokal\nALL PAGE1=Seite eins\n"
            "ENEMY=0\nNAME=Goldie\nROBOT=Mantis\nARM POWER=3\nOFFENSE=-4\nLEARNING=0.25\nMONEY=1000\n"
            "QUOTE=Shiny.\nFRENCH QUOTE=Brillant.\n"
            "ENEMY=1\nNAME=Silverback\nROBOT=RANDOM\nSECRET\nREQUIRED ENEMY=0\nWINNINGS=300\n");
    }

    // A photo file of three photos: 0 female with a sprite, 1 without a picture,
    // 2 male with a sprite.
    Bytes photo_file() const {
        Picture face;
        face.palette = corvanta::testing::ramp_palette();
        face.fill(20, 150, 4, 3, 9).set(25, 151, 40);
        face.save(path("face.pcx"));
        Picture other;
        other.palette = corvanta::testing::ramp_palette(true);
        other.fill(50, 130, 2, 2, 200);
        other.save(path("other.pcx"));
        write_file(path("photos.txt"), "PHOTO NUMBER=0\nSEX=FEMALE\nFILENAME=" + path("face.pcx") +
                                           "\nPHOTO NUMBER=1\nPHOTO NUMBER=2\nSEX=MALE\nFILENAME=" + path("other.pcx") +
                                           "\n");
        const ProgramResult result = run_captured(photos::run, {path("photos.txt"), path("photos.dat")});
        EXPECT_EQ(result.status, 0) << result.output << result.errors;
        return read_file(path("photos.dat"));
    }

    // Writes `bytes` as `name` and runs inspect with `options` and that file last.
    ProgramResult inspect_bytes(const Bytes& bytes, const std::vector<std::string>& options = {},
                                const std::string& name = "file.bin") const {
        write_file(path(name), bytes);
        std::vector<std::string> args = options;
        args.push_back(path(name));
        return run_captured(run, args);
    }

    TempDir dir_;
};

}  // namespace corvanta::inspect::testing
