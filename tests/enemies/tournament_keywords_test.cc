// Tournament-wide keywords: languages, names, descriptions, ending pages, pictures,
// and the warnings for texts that do not fit.
#include <gtest/gtest.h>

#include "enemies/compiler.h"
#include "tests/enemies/enemies_fixture.h"

namespace corvanta::enemies::testing {
namespace {

class TournamentKeywordsTest : public EnemiesTest {
protected:
    // Compiles and expects success with no console output, so any warning fails the test.
    DecodedTournament compile_ok(const std::string& script) {
        const auto result = compile(script);
        EXPECT_EQ(result.status, 0) << result.output;
        EXPECT_EQ(result.output, "");
        auto file = result.decoded();
        return file;
    }

    // A 320 x 200 picture: the pixels of the cutting example (box 10..13 x 20..22)
    // and a palette whose colours 128 and 167 are known.
    std::string example_picture(const std::string& name) {
        // The non-zero pixels span x 10 to 13 and y 20 to 22, which gives the 4 x 3 sprite at (10,
        // 20) checked below.
        std::vector<std::uint8_t> pixels(320 * 200, 0);
        auto at = [&](int x, int y) -> std::uint8_t& { return pixels[static_cast<std::size_t>(y * 320 + x)]; };
        at(10, 20) = 5;
        at(11, 20) = 6;
        at(13, 20) = 7;
        at(12, 21) = 8;
        at(10, 22) = 255;
        at(11, 22) = 9;
        // 768 bytes, three per colour for 256 colours. Only colours 128 to 167 are copied into the
        // 120-byte tournament palette, so the marks at 127 and 168 must not appear.
        std::vector<std::uint8_t> palette(768, 0);
        palette[128 * 3 + 0] = 4;
        palette[128 * 3 + 1] = 8;
        palette[128 * 3 + 2] = 255;
        palette[167 * 3 + 0] = 252;
        palette[167 * 3 + 2] = 3;
        palette[127 * 3] = 200;  // outside the section
        palette[168 * 3] = 200;  // outside the section
        corvanta::testing::write_file(path(name), corvanta::testing::encode_pcx(320, 200, pixels, palette));
        return path(name);
    }

    // A 2 x 1 picture of two pixels of colour 1, whose palette is all 40 (10 in six bits).
    std::string small_picture(const std::string& name) {
        corvanta::testing::write_file(path(name),
                                      corvanta::testing::encode_pcx(2, 1, {1, 1}, std::vector<std::uint8_t>(768, 40)));
        return path(name);
    }
};

TEST_F(TournamentKeywordsTest, LanguageSelectsTheSlots) {
    struct Case {
        const char* value;
        int language;
    };
    // GERMANY selects German just as GERMAN does. Lower-case german, SPANISH and the empty value
    // name no language, so they leave the default, language 0.
    const Case cases[] = {{"GERMAN", 1}, {"FRENCH", 2}, {"ENGLISH", 0}, {"GERMANY", 1},
                          {"german", 0}, {"SPANISH", 0}, {"", 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        const auto file = compile_ok(std::string("LANGUAGE=") + c.value + "\nTOURNAMENT NAME=Cup\n");
        for (int language = 0; language < 10; ++language) {
            // Every other language still gets an empty name rather than an absent one.
            EXPECT_EQ(file.names[static_cast<std::size_t>(language)], language == c.language ? "Cup" : "");
        }
    }
    // A value that names no language keeps the one selected before.
    const auto file = compile_ok("LANGUAGE=FRENCH\nLANGUAGE=KLINGON\nTOURNAMENT NAME=Coupe\nENEMY PICS=pics\n");
    EXPECT_EQ(file.names[2], "Coupe");
    EXPECT_EQ(file.enemy_pics, "pics");
}

TEST_F(TournamentKeywordsTest, DescriptionBlocks) {
    struct Case {
        const char* name;
        const char* script;
        std::string english;
        std::string german;
    };
    // Lines between BEGIN DESCRIPTION and END DESCRIPTION are taken as text, including keywords,
    // comment lines and a second BEGIN, and the line feed before END is dropped. Without LANGUAGE
    // a second block leaves the first text as it was. After LANGUAGE a block overwrites from the
    // start, unless it is empty.
    const Case cases[] = {
        {"three lines", "BEGIN DESCRIPTION\nline one\nline two\nline three\nEND DESCRIPTION\n",
         "line one\nline two\nline three", ""},
        {"keywords inside are text",
         "BEGIN DESCRIPTION\nENEMY=0\nNAME=x\nBEGIN DESCRIPTION\n/ not a comment\n\nEND DESCRIPTION\n",
         "ENEMY=0\nNAME=x\nBEGIN DESCRIPTION\n/ not a comment\n", ""},
        {"second block without LANGUAGE stays behind the first",
         "BEGIN DESCRIPTION\nfirst\nEND DESCRIPTION\nBEGIN DESCRIPTION\nsecond\nEND DESCRIPTION\n", "first", ""},
        {"after LANGUAGE a block overwrites from the start",
         "BEGIN DESCRIPTION\nlong first text\nEND DESCRIPTION\nLANGUAGE=ENGLISH\nBEGIN DESCRIPTION\nnew\nEND "
         "DESCRIPTION\n",
         "new", ""},
        {"empty block after LANGUAGE keeps the text",
         "BEGIN DESCRIPTION\nkept\nEND DESCRIPTION\nLANGUAGE=ENGLISH\nBEGIN DESCRIPTION\nEND DESCRIPTION\n", "kept",
         ""},
        {"per language",
         "BEGIN DESCRIPTION\nhello\nEND DESCRIPTION\nLANGUAGE=GERMAN\nBEGIN DESCRIPTION\nhallo\nwelt\nEND "
         "DESCRIPTION\n",
         "hello", "hallo\nwelt"},
        {"script ending inside a block keeps the last line feed", "BEGIN DESCRIPTION\na\nb\n", "a\nb\n", ""},
        // Nothing ends the text after the last line feed: it runs on into what an
        // earlier, longer block left in the buffer.
        {"a block left open runs on into an older, longer text",
         "BEGIN DESCRIPTION\nlong first text\nEND DESCRIPTION\nLANGUAGE=ENGLISH\nBEGIN DESCRIPTION\nnew\n",
         "new\n first text", ""},
        {"text on the BEGIN and END lines is not captured",
         "BEGIN DESCRIPTIONS follow\nbody\nEND DESCRIPTION here\n", "body", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto file = compile_ok(c.script);
        EXPECT_EQ(file.descriptions[0], c.english);
        EXPECT_EQ(file.descriptions[1], c.german);
        // Description lines add no enemy: the file still counts its single added enemy, and no
        // block is written.
        EXPECT_EQ(file.header.enemy_count, 1);
        EXPECT_TRUE(file.enemies.empty() || file.slots[1] == 0);
    }
}

TEST_F(TournamentKeywordsTest, DescriptionKeepsAtMost1999Bytes) {
    const std::string line(99, 'd');  // 100 bytes with its line feed
    std::string body;
    // Twenty such lines make 2000 bytes, one more than the 1999 that are kept.
    for (int i = 0; i < 20; ++i) body += line + "\n";
    const std::string script = "BEGIN DESCRIPTION\n" + body + "one more\n";

    const auto closed = compile(script + "END DESCRIPTION\n");
    ASSERT_EQ(closed.status, 0);
    // Line 21 (the twentieth of text) has room for 98 characters and its line feed;
    // line 22 has no room left at all.
    EXPECT_EQ(closed.output,
              "WARNING:  Text too long in line 21, cut to 98 characters \n"
              "WARNING:  Text too long in line 22, cut to 0 characters \n");
    // The END line drops the last line feed, leaving 19 * 100 + 98 = 1998 bytes. Left open, the
    // line feed stays and the text is 1999 bytes.
    std::string expected;
    for (int i = 0; i < 19; ++i) expected += line + "\n";
    expected += line.substr(0, 98);
    EXPECT_EQ(closed.decoded().descriptions[0], expected);

    const auto open = compile(script);  // no END DESCRIPTION: the last line feed stays
    EXPECT_EQ(open.status, 0);
    const auto file = open.decoded();
    EXPECT_EQ(file.descriptions[0], expected + "\n");
    EXPECT_EQ(file.descriptions[0]->size(), 1999u);
}

TEST_F(TournamentKeywordsTest, PagesOfTheEndingRobotAndOfAllRobots) {
    // ENDING ROBOT picks the page set that PAGEn writes, and ALL PAGEn writes its page in all 11
    // sets. LANGUAGE moves both to its language, which is how cinq lands in French set 10.
    const auto file = compile_ok(
        "ENDING ROBOT=3\nPAGE2=two\nPAGE10=ten\nALL PAGE8=eight\nLANGUAGE=FRENCH\nENDING ROBOT=10\nPAGE5=cinq\n");
    for (int set = 0; set < 11; ++set) {
        SCOPED_TRACE(set);
        EXPECT_EQ(file.page(0, set, 8), "eight");
        for (int page : {1, 2, 10}) {
            if (set == 3) {
                // PAGE10 fills page 1 as well as page 10, so page 1 of set 3 reads ten.
                EXPECT_EQ(file.page(0, set, page), page == 2 ? "two" : "ten");
            } else {
                EXPECT_FALSE(file.page(0, set, page));
            }
        }
        EXPECT_EQ(file.page(2, set, 5), set == 10 ? std::optional<std::string>("cinq") : std::nullopt);
    }
    int present = 0;
    for (const auto& text : file.page_texts) present += text ? 1 : 0;
    // two, ten twice, eight in 11 sets, and cinq: 15 texts.
    EXPECT_EQ(present, 3 + 11 + 1);

    // ALL PAGE2 replaces the earlier PAGE2 of set 3, and ALL PAGE10 also fills page 1 of every
    // set.
    const auto replaced = compile_ok("ENDING ROBOT=3\nPAGE2=old\nALL PAGE2=new\nALL PAGE10=last\n");
    for (int set = 0; set < 11; ++set) {
        EXPECT_EQ(replaced.page(0, set, 2), "new");
        EXPECT_EQ(replaced.page(0, set, 1), "last");
        EXPECT_EQ(replaced.page(0, set, 10), "last");
    }
}

TEST_F(TournamentKeywordsTest, PageOutsideTheEndingRobotsEndsTheRun) {
    for (const char* robot : {"11", "-1"}) {
        SCOPED_TRACE(robot);
        const auto result = compile(std::string("ENEMY=0\nENDING ROBOT=") + robot + "\nALL PAGE1=fine\nPAGE1=text\n");
        EXPECT_EQ(result.status, 1);
        EXPECT_EQ(result.output, std::string("ERROR:   Ending robot ") + robot + " out of range in line 4\n");
        EXPECT_FALSE(result.file_written);
    }
}

TEST_F(TournamentKeywordsTest, TextsLongerThanTheirBuffersAreCut) {
    struct Case {
        const char* keyword;
        std::size_t limit;
    };
    for (const Case& c : {Case{"NAME", 16}, Case{"TOURNAMENT NAME", 30}, Case{"ENEMY PICS", 15},
                          Case{"TOURNAMENT END", 15}}) {
        SCOPED_TRACE(c.keyword);
        std::string text;
        for (std::size_t i = 0; i <= c.limit; ++i) text += static_cast<char>('a' + i % 26);
        const auto fits = compile(std::string("ENEMY=0\n") + c.keyword + "=" + text.substr(0, c.limit) + "\n");
        EXPECT_EQ(fits.output.find("WARNING"), std::string::npos);
        const auto result = compile(std::string("ENEMY=0\n") + c.keyword + "=" + text + "\n");
        ASSERT_EQ(result.status, 0);
        EXPECT_TRUE(result.output.starts_with("WARNING:  Text too long in line 2, cut to " + std::to_string(c.limit) +
                                              " characters \n"))
            << result.output;
        EXPECT_EQ(result.file, fits.file);
    }
}

TEST_F(TournamentKeywordsTest, TournamentPictureAndPalette) {
    const auto picture = example_picture("title.pcx");
    const auto file = compile_ok("LANGUAGE=GERMAN\nTOURNAMENT PIC=" + picture + "\n");
    // Under LANGUAGE=GERMAN the picture goes to slot 1, German's slot.
    const auto& sprite = file.pictures[1];
    EXPECT_EQ(sprite.x, 10);
    EXPECT_EQ(sprite.y, 20);
    EXPECT_EQ(sprite.width, 4);
    EXPECT_EQ(sprite.height, 3);
    EXPECT_EQ(sprite.data, (std::vector<std::uint8_t>{0x02, 0x00, 0x09, 0x00, 0x05, 0x06, 0x0C, 0x00, 0x05,
                                                      0x00, 0x07, 0x06, 0x00, 0x08, 0x00, 0x05, 0x00, 0x08,
                                                      0x0A, 0x00, 0x04, 0x00, 0x05, 0x00, 0x09, 0x07, 0x00}));
    EXPECT_EQ(file.pictures[0].size, 0);
    // The palette keeps colours 128 to 167, shifted down to six bits. So 4, 8 and 255 become 1, 2
    // and 63 in bytes 0 to 2, and colour 167's 252 becomes 63 at byte (167 - 128) * 3 = 117, while
    // its 3 becomes 0.
    std::array<std::uint8_t, 120> palette{};
    palette[0] = 1;
    palette[1] = 2;
    palette[2] = 63;
    palette[117] = 63;
    EXPECT_EQ(file.palette, palette);
}

TEST_F(TournamentKeywordsTest, TheLastPictureLoadedGivesThePalette) {
    const auto big = example_picture("big.pcx");
    const auto small = small_picture("small.pcx");
    // Slot 0 takes big and then small, French takes big and German takes small, so small is the
    // last picture loaded.
    const auto file = compile_ok("TOURNAMENT PIC=" + big + "\nTOURNAMENT PIC=" + small +
                                 "\nLANGUAGE=FRENCH\nTOURNAMENT PIC=" + big + "\nLANGUAGE=GERMAN\nTOURNAMENT PIC=" +
                                 small + "\n");
    EXPECT_EQ(file.pictures[0].width, 2);  // replaced by the second picture
    EXPECT_EQ(file.pictures[0].data, (std::vector<std::uint8_t>{0x02, 0x00, 0x09, 0x00, 0x01, 0x01, 0x07, 0x00}));
    EXPECT_EQ(file.pictures[2].width, 4);
    EXPECT_EQ(file.pictures[1].width, 2);
    std::array<std::uint8_t, 120> all_ten;
    // small's palette entries of 40 become 10 after the shift to six bits, in all 120 bytes.
    all_ten.fill(10);
    EXPECT_EQ(file.palette, all_ten);
}

TEST_F(TournamentKeywordsTest, MissingPictureWarnsAndLeavesAnEmptyPicture) {
    const auto picture = example_picture("title.pcx");
    const auto result = compile("TOURNAMENT PIC=" + picture +
                                "\nLANGUAGE=FRENCH\nTOURNAMENT PIC=nowhere.pcx\nLANGUAGE=GERMAN\nTOURNAMENT PIC=" +
                                picture + "\nTOURNAMENT PIC=gone.pcx\n");
    ASSERT_EQ(result.status, 0);
    // Each missing file draws a warning naming its line, and the run still ends with status 0.
    EXPECT_EQ(result.output,
              "WARNING:  Picture file nowhere.pcx not found in line 3 \n"
              "WARNING:  Picture file gone.pcx not found in line 6 \n");
    const auto file = result.decoded();
    const auto& empty = file.pictures[2];
    EXPECT_EQ(empty.size, 0);
    EXPECT_EQ(empty.x, 0);
    EXPECT_EQ(empty.y, 0);
    // A missing file cut into a slot that was empty leaves size 0, position 0, and -4999 for width
    // and height.
    EXPECT_EQ(empty.width, -4999);
    EXPECT_EQ(empty.height, -4999);
    // An empty cut over an earlier picture keeps that picture's position.
    const auto& recut = file.pictures[1];
    EXPECT_EQ(recut.size, 0);
    EXPECT_EQ(recut.x, 10);
    EXPECT_EQ(recut.y, 20);
    EXPECT_EQ(recut.width, -4999);
    EXPECT_EQ(recut.height, -4999);
    EXPECT_EQ(file.pictures[0].width, 4);
    // gone.pcx did not load, so the palette still comes from title.pcx, with 255 shifted to 63.
    EXPECT_EQ(file.palette[2], 63);  // the palette of the picture loaded before
}

TEST_F(TournamentKeywordsTest, UnknownAndAcceptedLines) {
    const auto result = compile(
        "/ a comment=5\n\n   \t\nDIFFICULTY MULTIPLIER=2.5\nname=lower case\nBOGUS 100%s\nENEMY=0\nNAMEPLATE=x\n"
        "\xC8\xC9\n");
    ASSERT_EQ(result.status, 0);
    // Comment lines starting with /, blank and whitespace-only lines, and DIFFICULTY MULTIPLIER
    // pass silently. Lower-case name= is unknown, the text after BOGUS is printed as it stands,
    // NAMEPLATE=x acts as NAME=x, and the line of two bytes above 127 draws no warning.
    EXPECT_EQ(result.output,
              "WARNING:  Unknown command name=lower case in line 5 \n"
              "WARNING:  Unknown command BOGUS 100%s in line 6 \n"
              "x rank 1 robot  worth:52  winnings 0\n");
    EXPECT_EQ(result.file, compile("ENEMY=0\nNAME=x\n").file);
}

// With a base directory the script's relative picture names and the language file
// are read from there, whatever the working directory; absolute names stay as
// they are.
TEST_F(TournamentKeywordsTest, BaseDirectoryHoldsPicturesAndLanguageFile) {
    example_picture("relative.pcx");
    const std::string absolute = small_picture("absolute.pcx");
    CompileOptions options;
    options.script_text = "TOURNAMENT PIC=relative.pcx\nLANGUAGE=GERMAN\nTOURNAMENT PIC=" + absolute +
                          "\nENEMY=0\nROBOT=Kestrel\n";
    options.base_directory = dir_.path().string();
    std::string output;
    Console console(output);
    // compile_tournament is called directly with base_directory set, and its messages go into
    // output through the Console.
    const OutputImage image = compile_tournament(options, console);
    EXPECT_EQ(output, " rank 1 robot KESTREL worth:52  winnings 0\n");
    const auto file = decode_or_fail(image.bytes());
    // 27 bytes is the size of the sprite cut from the example picture, so relative.pcx was found
    // in the base directory.
    EXPECT_EQ(file.pictures[0].size, 27);
    EXPECT_EQ(file.pictures[1].width, 2);
    // Kestrel resolves to robot 1 through the language file read from the base directory.
    EXPECT_EQ(file.enemies[0].image[27], 1);
}

}  // namespace
}  // namespace corvanta::enemies::testing
