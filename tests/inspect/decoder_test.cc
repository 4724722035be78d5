// The decoders on files the compilers made: every part read back, every offset
// named, and every damaged variant refused with one line naming its offset.
#include <gtest/gtest.h>

#include "common/bytes.h"
#include "enemies/language_file.h"
#include "inspect/decoded.h"
#include "inspect/pilot_view.h"
#include "tests/inspect/inspect_fixture.h"

namespace corvanta::inspect::testing {
namespace {

// Reads the text as a C string up to the first zero byte, so the array is expected to hold a zero.
std::string text_of(const std::array<std::uint8_t, tournament_end_text_bytes>& bytes) {
    return std::string(reinterpret_cast<const char*>(bytes.data()));
}

TEST_F(InspectTest, TournamentReadsBackPartByPart) {
    const Bytes bytes = rich_tournament();
    const DecodedTournament t = decode_tournament(bytes);
    EXPECT_EQ(t.header.enemy_count, 2);
    EXPECT_EQ(t.header.tournament_number, 12);
    EXPECT_EQ(t.header.registration_fee, 750);
    EXPECT_EQ(t.header.assumed_initial_value, 42000);
    EXPECT_EQ(t.header.winnings_multiplier, 1.75f);
    EXPECT_EQ(text_of(t.header.end_text), "GOLDEN");
    ASSERT_EQ(t.header.gaps.size(), 4u);
    // In a compiled file the header gaps between known fields are all zero. A failure message
    // gives the gap's offset.
    for (const RawBytes& gap : t.header.gaps) EXPECT_TRUE(gap.all_zero()) << gap.offset;
    // Two enemies use three slots: slots 0 and 1 start the two blocks, and slot n + 1 is where
    // enemy n's block ends, as the damaged-file messages show.
    EXPECT_EQ(t.used_slots, 3);
    EXPECT_TRUE(t.unused_slots_zero());

    ASSERT_EQ(t.enemies.size(), 2u);
    // The first block starts at 1100. That is right after a 300-byte header and a table of 200
    // four-byte slots: 300 + 200 x 4. Each block ends where the next begins, and the last one ends
    // at the picture section.
    EXPECT_EQ(t.enemies[0].start, 1100u);
    EXPECT_EQ(t.enemies[0].end, t.enemies[1].start);
    EXPECT_EQ(t.enemies[1].end, t.sections.pictures);
    const enemies::PilotRecord goldie = t.enemies[0].record();
    EXPECT_EQ(goldie.name(), "Goldie");
    EXPECT_EQ(goldie.get(enemies::pilot_field::robot), 3u);  // Mantis
    EXPECT_EQ(goldie.get(enemies::pilot_field::arm_power), 3u);
    EXPECT_EQ(goldie.get_signed(enemies::pilot_field::offense), -4);
    EXPECT_EQ(t.enemies[0].quotes[0], "Shiny.");
    // Quote slots are optional: slot 1 is absent, while slots 0 and 2 hold text.
    EXPECT_FALSE(t.enemies[0].quotes[1]);
    EXPECT_EQ(t.enemies[0].quotes[2], "Brillant.");
    // The second enemy's ROBOT is -1 and is read back through get_signed.
    EXPECT_EQ(t.enemies[1].record().get_signed(enemies::pilot_field::robot), -1);

    const StoredSprite& title = t.pictures[0];
    EXPECT_EQ(title.offset, t.sections.pictures);
    EXPECT_EQ(title.x, 10);
    EXPECT_EQ(title.y, 20);
    EXPECT_EQ(title.width, 3);
    EXPECT_EQ(title.height, 2);
    EXPECT_EQ(title.data.size(), title.size);
    // Only language 0 has a title picture; every other language stores a picture of size 0.
    for (int language = 1; language < tournament_languages; ++language) {
        EXPECT_EQ(t.pictures[static_cast<std::size_t>(language)].size, 0) << language;
    }
    // Colour 128 + i of the picture: components (128 + i + 4 c) / 4.
    for (std::size_t i = 0; i < 40; ++i) {
        // Worked example: colour 128 (i = 0) gives components 128/4, 132/4 and 136/4, that is 32,
        // 33 and 34. Colour 167 (i = 39) gives 41, 42 and 43 after integer division.
        for (std::size_t c = 0; c < 3; ++c) EXPECT_EQ(t.palette[3 * i + c], (128 + i + 4 * c) / 4) << i << " " << c;
    }
    EXPECT_EQ(t.enemy_pics, "golden");
    EXPECT_EQ(t.names[0], "Golden Cup");
    EXPECT_EQ(t.names[1], "Goldener Pokal");
    EXPECT_EQ(t.names[2], "");
    EXPECT_EQ(t.descriptions[0], "First line.\nSecond line.");
    // page(language, set, page) counts pages from 1. Language 0 has no page 3 in set 3, so that
    // call returns nothing.
    EXPECT_EQ(t.page(0, 2, 3), "Robot two, page three.");
    EXPECT_FALSE(t.page(0, 3, 3));
    // Language 1 holds the same first page in every page set.
    for (int page_set = 0; page_set < tournament_page_sets; ++page_set) EXPECT_EQ(t.page(1, page_set, 1), "Seite eins");
    // The header's page-text offset must agree with where decoding found the section, and the page
    // texts run to the last byte of the file.
    EXPECT_EQ(t.header.page_text_offset, t.sections.page_texts);
    EXPECT_EQ(t.sections.end, bytes.size());
    EXPECT_EQ(t.file_size, bytes.size());
}

TEST_F(InspectTest, TournamentOffsetsAreNamedByField) {
    const Bytes bytes = rich_tournament();
    const DecodedTournament t = decode_tournament(bytes);
    const std::size_t e0 = t.enemies[0].start;
    const std::size_t e1 = t.enemies[1].start;
    // The quotes of a block follow its fixed-size pilot record.
    const std::size_t quotes = e0 + enemies::pilot_record_bytes;
    const std::size_t pictures = t.sections.pictures;
    // Page 3 of set 2 in language 0 is string 22 of the section; every earlier one is absent.
    const std::size_t page = t.sections.page_texts + 2 * 22;
    // field_at must name each offset exactly. Gaps are named by their byte range, and record bytes
    // by keyword and offset in the record. A byte shared by two keyword fields, as at record
    // offsets 28 and 29, names both. "Shiny." with its zero takes 7 bytes after its length, and
    // absent quote 1 takes only its 2-byte length.
    const struct {
        std::size_t offset;
        const char* name;
    } cases[] = {
        {0, "header: enemy count"},
        {3, "header gap 2..3"},
        {8, "header: tournament end text"},
        {21, "header gap 21"},
        {29, "header gap 26..29"},
        {41, "header: tournament number"},
        {299, "header gap 42..299"},
        {300, "offset table slot 0"},
        {311, "offset table slot 2"},
        {312, "offset table slot 3 (unused)"},
        {1099, "offset table slot 199 (unused)"},
        {e0, "enemy 0 record: first field (offset 0)"},
        {e0 + 4, "enemy 0 record: NAME (offset 4)"},
        {e0 + 28, "enemy 0 record: ARM POWER, LEG POWER (offset 28)"},
        {e0 + 29, "enemy 0 record: LEG POWER, ARM SPEED (offset 29)"},
        {e0 + 47, "enemy 0 record: reserved (offset 47)"},
        {e0 + 120, "enemy 0 record: quote slot 2 (offset 120)"},
        {e0 + 159, "enemy 0 record: NO MOVEMENT (offset 159)"},
        {e0 + 262, "enemy 0 record: robot value (offset 262)"},
        {e0 + 424, "enemy 0 record: photo marker (offset 424)"},
        {e0 + 427, "enemy 0 record: PHOTO (offset 427)"},
        {quotes, "enemy 0 quote 0 length"},
        {quotes + 2, "enemy 0 quote 0 text"},
        {quotes + 2 + 7, "enemy 0 quote 1 length"},
        {quotes + 2 + 7 + 2, "enemy 0 quote 2 length"},
        {e1 + 184, "enemy 1 record: REQUIRED ENEMY (offset 184)"},
        {pictures, "picture language 0 header"},
        {pictures + 12, "picture language 0 data"},
        {pictures + 12 + t.pictures[0].size, "picture language 1 header"},
        {t.sections.palette, "palette section (colour 128)"},
        {t.sections.palette + 119, "palette section (colour 167)"},
        {t.sections.enemy_pics, "enemy pictures name length"},
        {t.sections.enemy_pics + 2, "enemy pictures name text"},
        {t.sections.names, "name language 0 length"},
        {t.sections.names + 2 + 11, "description language 0 length"},
        {page, "page text language 0 set 2 page 3 length"},
        {page + 2, "page text language 0 set 2 page 3 text"},
        {bytes.size() - 1, "page text language 9 set 10 page 10 length"},
        {bytes.size(), "past the end of the file"},
    };
    // The offset is printed on failure because most expected offsets are computed.
    for (const auto& c : cases) EXPECT_EQ(field_at(t, c.offset), c.name) << "offset " << c.offset;
}

TEST_F(InspectTest, PhotoFileReadsBackAndNamesItsOffsets) {
    const Bytes bytes = photo_file();
    const DecodedPhotoFile p = decode_photo_file(bytes);
    ASSERT_EQ(p.count, 3);
    EXPECT_TRUE(p.reserved.all_zero());
    ASSERT_EQ(p.photos.size(), 3u);
    // Three 4-byte table entries after the 200-byte header end at 212, which is where photo 0
    // begins.
    EXPECT_EQ(p.offsets[0], 212u);
    for (std::size_t n = 0; n < 3; ++n) {
        EXPECT_EQ(p.photos[n].offset, p.offsets[n]);
        // Every photo record begins with the marker byte 1.
        EXPECT_EQ(p.photos[n].marker, 1);
    }
    EXPECT_EQ(p.photos[0].sex_word, 1);
    EXPECT_EQ(p.photos[2].sex_word, 0);
    ASSERT_TRUE(p.photos[0].sprite);
    EXPECT_EQ(p.photos[0].sprite->x, 20);
    EXPECT_EQ(p.photos[0].sprite->y, 150);
    EXPECT_EQ(p.photos[0].sprite->width, 6);
    EXPECT_EQ(p.photos[0].sprite->height, 3);
    // Photo 1's sprite flag is clear, so it has no decoded sprite.
    EXPECT_FALSE(p.photos[1].sprite);
    EXPECT_EQ(p.photos[1].has_sprite, 0);
    // The first 48 colours of the ramp palette, as 6-bit components.
    for (std::size_t i = 0; i < 144; ++i) EXPECT_EQ(p.photos[0].palette[i], i / 4) << i;
    EXPECT_EQ(p.records_end, bytes.size());

    // Inside a record the marker is at +0, the sex field at +1, the palette at +3, the sprite flag
    // at +147, the sprite header at +148 and the sprite data at +160. Photo 0 at 212 shows this
    // layout. second + 147 checks the flag of a record that has no sprite.
    const std::size_t second = p.offsets[1];
    const struct {
        std::size_t offset;
        const char* name;
    } cases[] = {
        {0, "header: photo count"},
        {4, "header: reserved bytes 4..199"},
        {200, "offset table entry 0"},
        {211, "offset table entry 2"},
        {212, "photo 0 marker"},
        {213, "photo 0 sex"},
        {215, "photo 0 palette (colour 0)"},
        {215 + 143, "photo 0 palette (colour 47)"},
        {359, "photo 0 sprite flag"},
        {360, "photo 0 sprite header"},
        {372, "photo 0 sprite data"},
        {second + 147, "photo 1 sprite flag"},
        {bytes.size(), "past the end of the file"},
    };
    for (const auto& c : cases) EXPECT_EQ(field_at(p, c.offset), c.name) << "offset " << c.offset;
}

TEST_F(InspectTest, LanguageFileReadsBackItsTextsUnscrambled) {
    // The last text ends in a byte above 127, which must come back unchanged from the unscrambled
    // text.
    const Bytes bytes = enemies::build_language_file({"One", "", "Three \xE9"});
    const DecodedLanguageFile l = decode_language_file(bytes);
    ASSERT_EQ(l.texts.size(), 3u);
    // The index has one entry more than there are texts. Its entries are 36 bytes, and the first
    // holds 4 x 36 = 144, where the index ends and text 1 begins.
    EXPECT_EQ(l.index.size(), 4u);
    EXPECT_EQ(l.texts[0].text(), "One");
    EXPECT_EQ(l.texts[1].text(), "");
    EXPECT_EQ(l.texts[2].text(), "Three \xE9");
    for (const auto& text : l.texts) EXPECT_EQ(text.last_byte(), 0);
    EXPECT_EQ(l.texts_end, bytes.size());
    EXPECT_EQ(field_at(l, 0), "index entry 0 offset");
    // Entry 1 covers bytes 36 to 71: a 4-byte offset, then unused bytes, so byte 40 lies in the
    // unused part.
    EXPECT_EQ(field_at(l, 40), "index entry 1 unused bytes");
    EXPECT_EQ(field_at(l, 144), "text 1");
    // Text 1 holds "One" and its zero last byte at 144 to 147, so text 2 begins at 148.
    EXPECT_EQ(field_at(l, 148), "text 2");
    EXPECT_EQ(field_at(l, bytes.size()), "past the end of the file");
}

TEST_F(InspectTest, TypesAreRecognisedByStructure) {
    const Bytes tournament = rich_tournament();
    const Bytes photos = photo_file();
    const Bytes language = corvanta::testing::language_file();
    EXPECT_EQ(detect_file_type(tournament), FileType::tournament);
    EXPECT_EQ(detect_file_type(photos), FileType::photos);
    EXPECT_EQ(detect_file_type(language), FileType::language);
    // No photos: the 200-byte header alone.
    EXPECT_EQ(detect_file_type(Bytes(200, 0)), FileType::photos);
    EXPECT_EQ(detect_file_type(Bytes()), std::nullopt);
    // Filler bytes and plain text fit no structure, so detection names no type.
    EXPECT_EQ(detect_file_type(Bytes(5000, 0xAB)), std::nullopt);
    Bytes text(3000, 'x');
    EXPECT_EQ(detect_file_type(text), std::nullopt);
    // A damaged tournament is still most likely a tournament.
    Bytes cut = tournament;
    cut.resize(cut.size() - 1);
    // Detection accepts only a whole valid file. guess_file_type still names the type a damaged
    // file resembles.
    EXPECT_EQ(detect_file_type(cut), std::nullopt);
    EXPECT_EQ(guess_file_type(cut), FileType::tournament);
}

// What the summary and a decompiler build on: the keyword fields that differ from
// the state an enemy starts in, and the record bytes no keyword explains.
TEST_F(InspectTest, EnemiesAreReadAgainstTheStateTheyStartedIn) {
    const DecodedTournament t = decode_tournament(rich_tournament());
    std::vector<std::string> changed;
    // changed_keyword_fields compares a record with starting_record for the enemy's position. It
    // yields each keyword field whose value differs, in the order listed here.
    for (const KeywordField& f : changed_keyword_fields(t.enemies[1].record(), enemies::starting_record(1))) {
        changed.push_back(std::string(f.keyword->text) + "=" + std::to_string(f.value));
    }
    // SECRET clears the movement flag that the reset state sets.
    EXPECT_EQ(changed, (std::vector<std::string>{"NO MOVEMENT=0", "SECRET=1", "REQUIRED ENEMY=1", "WINNINGS=300",
                                                 "ROBOT=-1"}));
    // The same record read as the first enemy (constructed state: movement flag
    // clear, first field and photo marker 1) differs in other fields.
    changed.clear();
    // Against enemy 0's starting state, NO MOVEMENT no longer differs, so it drops out of the
    // list.
    for (const KeywordField& f : changed_keyword_fields(t.enemies[1].record(), enemies::starting_record(0))) {
        changed.push_back(std::string(f.keyword->text));
    }
    EXPECT_EQ(changed, (std::vector<std::string>{"SECRET", "REQUIRED ENEMY", "WINNINGS", "ROBOT"}));

    // A compiled file leaves no record byte unexplained for either enemy.
    for (std::size_t n = 0; n < 2; ++n) EXPECT_EQ(unexplained_record_bytes(t.enemies[n], n), std::vector<std::size_t>{});
    DecodedEnemy odd = t.enemies[0];
    odd.image[47] = 1;    // a reserved byte
    odd.image[116] = 9;   // quote slot 1 filled, though the enemy has no German quote
    odd.image[260] += 1;  // a robot value the valuation would not store
    odd.image[44] = 7;    // COLOR 1: a keyword field, explained
    // Offsets come back in ascending order. Offset 44 is missing because its value is explained by
    // the COLOR keyword field.
    EXPECT_EQ(unexplained_record_bytes(odd, 0), (std::vector<std::size_t>{47, 116, 260}));
    // As a later enemy its first field and photo marker are unexplained too.
    EXPECT_EQ(unexplained_record_bytes(odd, 1), (std::vector<std::size_t>{0, 47, 116, 260, 424}));
}

// ---------------------------------------------------------------------------
// Damaged files: one line on standard error, exit status 1, nothing on standard
// output.

struct DamagedCase {
    std::string name;
    Bytes bytes;
    // Extra options given to inspect, such as a forced --type.
    std::vector<std::string> options;
    std::string expected;  // standard error after "inspect: error: FILE: "
};

// Returns a copy of the bytes with a little-endian 32-bit value written at offset "at". The good
// file passed in stays unchanged for the next case.
Bytes put32(Bytes bytes, std::size_t at, std::uint32_t value) {
    put_le(std::span<std::uint8_t>(bytes).subspan(at), value, 4);
    return bytes;
}
// The same, for a 16-bit value.
Bytes put16(Bytes bytes, std::size_t at, std::uint16_t value) {
    put_le(std::span<std::uint8_t>(bytes).subspan(at), value, 2);
    return bytes;
}
// Copies the first "size" bytes; size must not exceed the length of the input.
Bytes cut_at(const Bytes& bytes, std::size_t size) { return Bytes(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(size)); }

// A refusal is exit status 1, nothing on standard output, and one error line giving the file's
// path, then the expected reason.
void expect_refused(const ProgramResult& result, const DamagedCase& c, const std::string& file) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.output, "");
    EXPECT_EQ(result.errors, "inspect: error: " + file + ": " + c.expected + "\n");
}

// A file cut anywhere is never taken for another type (nor for a whole one of its
// own): it is refused as a damaged file of the type it was cut from.
TEST_F(InspectTest, CutFilesAreNeverTakenForAnotherType) {
    // A tournament compiled with no enemies, so cuts are also checked on a file with no enemy
    // blocks.
    enemies::CompileOptions no_enemies;
    no_enemies.script_path = "t.txt";
    no_enemies.script_text = "TOURNAMENT NAME=Empty\nPAGE1=Nobody\nENEMY=0\n";
    no_enemies.language_file = path("english.dat");
    no_enemies.no_enemies = true;
    std::string printed;
    // The compiler's messages are collected in "printed" and are not checked.
    Console console(printed);
    const struct {
        const char* name;
        Bytes file;
        FileType type;
        std::size_t guessed_from;  // shorter cuts may fit another type's first bytes
        std::size_t step = 1;      // every step-th length
    } files[] = {
        {"tournament", rich_tournament(), FileType::tournament, 8},
        {"tournament without enemies", enemies::compile_tournament(no_enemies, console).bytes(), FileType::tournament,
         8},
        {"golden tournament", read_file(corvanta::testing::test_data("enemies/golden/expected.trn")),
         FileType::tournament, 8, 61},
        {"photos", photo_file(), FileType::photos, 8},
        {"language", enemies::build_language_file({"One", "Two", "Three"}), FileType::language, 40},
    };
    // Every prefix shorter than the whole file, starting from length 0, must fail detection. From
    // guessed_from onwards it must still be guessed as the type it was cut from. The golden file
    // is cut only at every 61st length.
    for (const auto& f : files) {
        ASSERT_EQ(detect_file_type(f.file), f.type) << f.name;
        for (std::size_t length = 0; length < f.file.size(); length += f.step) {
            const Bytes cut = cut_at(f.file, length);
            ASSERT_EQ(detect_file_type(cut), std::nullopt) << f.name << " cut at " << length;
            if (length >= f.guessed_from) {
                ASSERT_EQ(guess_file_type(cut), f.type) << f.name << " cut at " << length;
            }
        }
    }
}

TEST_F(InspectTest, DamagedTournamentsAreRefusedNamingTheOffset) {
    const Bytes good = rich_tournament();
    const DecodedTournament t = decode_tournament(good);
    const TournamentSections& s = t.sections;
    const std::size_t end = good.size();
    // Slot n + 1 holds the end of enemy n's block, so slot 1 ends enemy 0's block and slot 2 ends
    // enemy 1's.
    const std::size_t slot1 = t.slots[1];
    const std::size_t slot2 = t.slots[2];
    const std::string d = "damaged TournamentFile at offset ";
    Bytes no_zero = good;
    // Offset enemy_pics + 2 + 6 is the byte after the six letters of "golden", which follow a
    // 2-byte length. The length of 7 counts this byte, which ought to be zero.
    no_zero[s.enemy_pics + 2 + 6] = 'X';  // "golden" ends with X instead of its zero
    // A 200-byte length for quote 0, written where the quotes begin, runs past enemy 0's block.
    // The message puts its text at start + 430, two bytes after the length.
    Bytes long_quote = put16(good, t.enemies[0].start + enemies::pilot_record_bytes, 200);
    Bytes longer = good;
    longer.push_back(0);

    // Cuts before 1100 are refused as a short header and offset table. Later cuts are refused by
    // the first slot pointing past the end: slot 1 at 304 until the file reaches enemy 0's block
    // end, then slot 2 at 308. The counts 0xFFFF and 0xFFFFFFFF appear as -1, while a slot value
    // is printed unsigned. For a cut, the offset is where reading stopped; for a bad field, it is
    // that field's offset.
    const std::vector<DamagedCase> cases = {
        {"truncated in the header", cut_at(good, 200), {"--type", "tournament"},
         d + "200: the file ends inside the header and offset table (1100 bytes needed, 200 present)"},
        {"cut inside the offset table", cut_at(good, 600), {},
         d + "600: the file ends inside the header and offset table (1100 bytes needed, 600 present)"},
        {"truncated at the first enemy block", cut_at(good, 1100), {},
         d + "304: offset-table slot 1 points to " + std::to_string(slot1) + ", past the end of the file (1100 bytes)"},
        {"truncated inside enemy 0's record", cut_at(good, 1200), {},
         d + "304: offset-table slot 1 points to " + std::to_string(slot1) + ", past the end of the file (1200 bytes)"},
        {"truncated at the second enemy block", cut_at(good, slot1), {},
         d + "308: offset-table slot 2 points to " + std::to_string(slot2) + ", past the end of the file (" +
             std::to_string(slot1) + " bytes)"},
        {"truncated at the pictures", cut_at(good, s.pictures), {},
         d + std::to_string(s.pictures) + ": the file ends inside the picture of language 0 header (2 bytes needed at offset " +
             std::to_string(s.pictures) + ", 0 left)"},
        {"truncated inside a picture's data", cut_at(good, s.pictures + 14), {},
         d + std::to_string(s.pictures + 14) + ": the file ends inside the picture of language 0 data (" +
             std::to_string(t.pictures[0].size) + " bytes needed at offset " + std::to_string(s.pictures + 12) + ", 2 left)"},
        {"truncated at the palette", cut_at(good, s.palette), {},
         d + std::to_string(s.palette) + ": the file ends inside the palette section (120 bytes needed at offset " +
             std::to_string(s.palette) + ", 0 left)"},
        {"truncated at the enemy pictures name", cut_at(good, s.enemy_pics), {},
         d + std::to_string(s.enemy_pics) + ": the file ends inside the enemy pictures name (2 bytes needed at offset " +
             std::to_string(s.enemy_pics) + ", 0 left)"},
        {"truncated at the names", cut_at(good, s.names), {},
         d + std::to_string(s.names) + ": the file ends inside the name of language 0 (2 bytes needed at offset " +
             std::to_string(s.names) + ", 0 left)"},
        {"truncated at the page texts", cut_at(good, s.page_texts), {},
         d + std::to_string(s.page_texts) +
             ": the file ends inside page text language 0 set 0 page 1 (2 bytes needed at offset " +
             std::to_string(s.page_texts) + ", 0 left)"},
        {"truncated in the last page text", cut_at(good, end - 1), {},
         d + std::to_string(end - 1) + ": the file ends inside page text language 9 set 10 page 10 (2 bytes needed at offset " +
             std::to_string(end - 2) + ", 1 left)"},
        {"bytes after the page texts", longer, {},
         d + std::to_string(end) + ": 1 bytes follow the page-text section, which should end the file"},
        {"slot 1 pointing outside the file", put32(good, 304, 0xFFFFFF00u), {},
         d + "304: offset-table slot 1 points to 4294967040, past the end of the file (" + std::to_string(end) + " bytes)"},
        {"slot 1 before its block's end", put32(good, 304, 1200), {},
         d + "304: offset-table slot 1 holds 1200: enemy 0's block from 1100 would be shorter than 448 bytes"},
        {"slot 0 not at the first block", put32(good, 300, 1104), {"--type", "tournament"},
         d + "300: offset-table slot 0 holds 1104, not 1100"},
        {"enemy count too large", put16(good, 0, 200), {"--type", "tournament"},
         d + "0: enemy count 200 is outside 0 to 199"},
        {"enemy count negative", put16(good, 0, 0xFFFF), {"--type", "tournament"},
         d + "0: enemy count -1 is outside 0 to 199"},
        {"page-text offset wrong", put32(good, 4, static_cast<std::uint32_t>(s.page_texts + 2)), {},
         d + "4: the header's page-text offset is " + std::to_string(s.page_texts + 2) + ", but the page texts begin at " +
             std::to_string(s.page_texts)},
        {"quote running past its block", long_quote, {},
         d + std::to_string(t.enemies[0].start + 430) + ": enemy 0's quote 0 (200 bytes at offset " +
             std::to_string(t.enemies[0].start + 430) + ") runs past the block's end (offset-table slot 1) at " +
             std::to_string(slot1)},
        {"quotes ending before the block does", put32(good, 304, static_cast<std::uint32_t>(slot1 + 1)), {},
         d + std::to_string(slot1) + ": enemy 0's block ends at " + std::to_string(slot1) +
             ", but offset-table slot 1 says " + std::to_string(slot1 + 1)},
        {"counted string without its zero", no_zero, {},
         d + std::to_string(s.enemy_pics) + ": the enemy pictures name (length 7) does not end with a zero byte"},
    };
    // Each case runs twice, as given and with --json added, and both runs must be refused with the
    // same line.
    for (const DamagedCase& c : cases) {
        const ProgramResult result = inspect_bytes(c.bytes, c.options, "damaged.trn");
        expect_refused(result, c, path("damaged.trn"));
        // The other modes refuse the file the same way.
        std::vector<std::string> json_options = c.options;
        json_options.push_back("--json");
        expect_refused(inspect_bytes(c.bytes, json_options, "damaged.trn"), c, path("damaged.trn"));
    }
}

TEST_F(InspectTest, DamagedPhotoAndLanguageFilesAreRefusedNamingTheOffset) {
    const Bytes photos = photo_file();
    const DecodedPhotoFile p = decode_photo_file(photos);
    // Language index entries are 36 bytes, so entries 2 and 3 begin at 72 and 108. Entry 0 puts
    // the index end at 144, so a cut at 100 leaves the index running past the file.
    const Bytes language = enemies::build_language_file({"One", "Two", "Three"});
    const std::string dp = "damaged PhotoFile at offset ";
    const std::string dl = "damaged language file at offset ";
    // Photo records are found through the offset table; p.offsets[1] is where photo 1 starts.
    const std::size_t second = p.offsets[1];
    // Three and two zero bytes after the last record. Without --type a recognised file must end
    // with its last record, so both files are refused.
    Bytes photos_and_more = photos;
    photos_and_more.insert(photos_and_more.end(), 3, 0);
    Bytes language_and_more = language;
    language_and_more.insert(language_and_more.end(), 2, 0);

    // The photo count is the first 4 bytes and must lie in 0 to 200. The table starts at 200 with
    // one 4-byte entry per photo, so a cut at 205 leaves 1 of the 4 bytes of entry 1 at 204. The
    // last photo's sprite data starts at its record offset + 160.
    const std::vector<DamagedCase> cases = {
        {"photo header cut", cut_at(photos, 100), {"--type", "photos"},
         dp + "100: the file ends inside the photo file header (200 bytes needed, 100 present)"},
        {"photo count too large", put32(photos, 0, 201), {"--type", "photos"}, dp + "0: photo count 201 is outside 0 to 200"},
        {"photo count negative", put32(photos, 0, 0xFFFFFFFFu), {"--type", "photos"},
         dp + "0: photo count -1 is outside 0 to 200"},
        {"photo table cut", cut_at(photos, 205), {"--type", "photos"},
         dp + "205: the file ends inside the photo offset table (4 bytes needed at offset 204, 1 left)"},
        {"photo record cut", cut_at(photos, photos.size() - 1), {},
         dp + std::to_string(photos.size() - 1) + ": the file ends inside photo 2's sprite data (" +
             std::to_string(p.photos[2].sprite->size) + " bytes needed at offset " +
             std::to_string(p.photos[2].offset + 160) + ", " + std::to_string(p.photos[2].sprite->size - 1) + " left)"},
        {"photo offset entry off by one", put32(photos, 204, static_cast<std::uint32_t>(second + 1)), {},
         dp + "204: offset-table entry 1 holds " + std::to_string(second + 1) + ", but photo 0 ends at " +
             std::to_string(second)},
        {"photo sprite flag 2",
         [&] {
             Bytes b = photos;
             // Offset second + 147 is photo 1's sprite flag, which accepts only 0 or 1.
             b[second + 147] = 2;
             return b;
         }(),
         {}, dp + std::to_string(second + 147) + ": photo 1's sprite flag is 2, not 0 or 1"},
        {"bytes after the last photo", photos_and_more, {},
         dp + std::to_string(photos.size()) + ": 3 bytes follow the last record, which should end the file"},
        {"bytes after the last text", language_and_more, {},
         dl + std::to_string(language.size()) + ": 2 bytes follow the last text, which should end the file"},
        {"language index not whole entries", put32(language, 0, 37), {"--type", "language"},
         dl + "0: the first index entry points to 37, which is not the end of an index of 36-byte entries"},
        {"language index going back", put32(language, 72, 140), {"--type", "language"},
         dl + "72: index entry 2 holds 140, not beyond entry 1's 148: text 2 would be empty"},
        {"language index past the end", put32(language, 108, 5000), {"--type", "language"},
         dl + "108: index entry 3 points to 5000, past the end of the file (" + std::to_string(language.size()) +
             " bytes)"},
        {"language index past the end of the file", cut_at(language, 100), {"--type", "language"},
         dl + "0: the index would end at 144, past the end of the file (100 bytes)"},
    };
    // These files are checked in the default output mode only.
    for (const DamagedCase& c : cases) {
        expect_refused(inspect_bytes(c.bytes, c.options, "damaged.dat"), c, path("damaged.dat"));
    }
}

TEST_F(InspectTest, FilesOfNoKnownTypeAreRefused) {
    // 3000 bytes of "x" fit no known type, so the message gives the size and points to --help
    // instead of naming an offset.
    const ProgramResult result = inspect_bytes(Bytes(3000, 'x'), {}, "notes.txt");
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.output, "");
    EXPECT_EQ(result.errors, "inspect: error: " + path("notes.txt") +
                                 ": not a TournamentFile, PhotoFile or language file (3000 bytes); see 'inspect --help' "
                                 "for how types are recognised\n");
}

}  // namespace
}  // namespace corvanta::inspect::testing
