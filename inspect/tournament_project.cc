#include "inspect/tournament_project.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <functional>
#include <optional>

#include "common/bytes.h"
#include "common/diagnostics.h"
#include "common/error.h"
#include "common/platform.h"
#include "common/run_inputs.h"
#include "common/script_reader.h"
#include "enemies/compiler.h"
#include "enemies/keywords.h"
#include "enemies/language_file.h"
#include "enemies/tournament_file.h"
#include "enemies/valuation.h"
#include "inspect/picture_synthesis.h"
#include "inspect/pilot_view.h"
#include "inspect/script_text.h"

namespace corvanta::inspect {

namespace {

namespace field = enemies::pilot_field;
using enemies::Keyword;
using enemies::PilotRecord;
using enemies::ValueKind;

// Only the languages a "LANGUAGE" line names can be selected.
using enemies::language_words;
constexpr int selectable_languages = static_cast<int>(language_words.size());

using enemies::random_robot;
using enemies::robot_count;
using enemies::robot_name_text;
constexpr const char* language_file_name = "english.dat";

// The longest texts the compiler's buffers take.
constexpr std::size_t end_text_max_chars = enemies::end_text_bytes - 1;
constexpr std::size_t enemy_pics_max_chars = enemies::enemy_pics_bytes - 1;
constexpr std::size_t tournament_name_max_chars = enemies::tournament_name_bytes - 1;
// A description's lines with their line feeds must leave room for the zero.
constexpr std::size_t description_max_chars = enemies::description_bytes - 2;
using enemies::begin_description;
using enemies::end_description;

constexpr int page_set_count = enemies::page_sets;
constexpr int page_count = enemies::pages_per_set;
constexpr int last_page = page_count;  // "PAGE10" begins with "PAGE1": it fills page 1 too

using RobotNames = std::array<std::string, robot_count>;

// At most 16 bytes in hexadecimal, then "...".
std::string hex_bytes(std::span<const std::uint8_t> bytes) {
    constexpr std::size_t shown = 16;
    std::string text;
    for (std::size_t i = 0; i < bytes.size() && i < shown; ++i) text += format("%s%02X", i ? " " : "", bytes[i]);
    if (bytes.size() > shown) text += " ...";
    return text;
}

std::string offset_range(std::size_t first, std::size_t last) {
    return first == last ? format("offset %zu", first) : format("offsets %zu..%zu", first, last);
}

// Capitals, as the "ROBOT" keyword compares them.
std::string capitals(std::string text) {
    to_upper_in_place(text);
    return text;
}

// The robot number a "ROBOT" line with `value` stores, as the keyword decides it.
int robot_of(const std::string& value, const RobotNames& names) {
    RobotNames capital_names;
    std::transform(names.begin(), names.end(), capital_names.begin(), capitals);
    return enemies::choose_robot(capitals(value), [&](int robot) -> std::string_view {
               return capital_names[static_cast<std::size_t>(robot)];
           }).robot;
}

// The lower-case language word names a language's pictures.
std::string picture_name(int language) {
    std::string name(language_words[static_cast<std::size_t>(language)]);
    std::transform(name.begin(), name.end(), name.begin(), [](char c) { return static_cast<char>(c - 'A' + 'a'); });
    return name;
}

RobotNames placeholder_robot_names() {
    RobotNames names;
    for (int robot = 0; robot < robot_count; ++robot) names[static_cast<std::size_t>(robot)] = format("ROBOT %02d", robot);
    return names;
}

// A language file with the placeholder names as texts 32 to 42; the texts before
// them are placeholders too.
std::vector<std::uint8_t> placeholder_language_file(const RobotNames& names) {
    std::vector<std::string> texts;
    for (int n = 1; n < robot_name_text; ++n) texts.push_back(format("TEXT %d", n));
    texts.insert(texts.end(), names.begin(), names.end());
    return enemies::build_language_file(texts);
}

std::vector<std::uint8_t> read_whole_file(const std::string& path) {
    std::vector<std::uint8_t> bytes;
    if (const int reason = platform::read_file(path, bytes)) {
        fail_with_error("", format("cannot read '%s': %s", path.c_str(), std::strerror(reason)));
    }
    note_input(path);
    return bytes;
}

RobotNames robot_names_from(const std::string& path) {
    RobotNames names;
    try {
        enemies::LanguageFile language(path);
        for (int robot = 0; robot < robot_count; ++robot) {
            names[static_cast<std::size_t>(robot)] = language.text(robot_name_text + robot);
        }
    } catch (const FatalError& error) {
        std::string reason = error.message();
        while (!reason.empty() && reason.back() == '\n') reason.pop_back();
        fail_with_error("", format("cannot read the robot names from '%s': %s", path.c_str(), reason.c_str()));
    }
    return names;
}

// The compiler's keyword handlers run on a state of their own: the record that an
// enemy's lines build, exactly as the compiler builds it.
class RecordSimulator {
public:
    RecordSimulator() : console_(output_, errors_), diagnostics_(console_, "inspect"), state_(options_, diagnostics_) {}

    // The state the compiler gives enemy n before its lines.
    void start(int enemy) {
        state_.record = enemies::starting_record(enemy);
        state_.current_enemy = static_cast<std::int16_t>(enemy);
    }

    // Runs every handler whose keyword begins `line`, in table order, as the
    // compiler does. Never given "ROBOT" or "ENEMY=" lines: those act through
    // files and the output, which the simulator does not have.
    void run(const std::string& line) {
        state_.reader.open_text(line + "\n");
        state_.reader.next_line();
        enemies::run_keywords(state_);
    }

    PilotRecord& record() { return state_.record; }

private:
    std::string output_;
    std::string errors_;
    Console console_;
    Diagnostics diagnostics_;
    enemies::CompileOptions options_;
    enemies::CompileState state_;
};

// The rows that set record fields, in the order an enemy's lines are written:
// photo and robot first, then table order, except that a row whose line also
// changes another row's field comes before that row, so that the other row's own
// line, written later, sets the field as the file has it. ("ENHANCEMENT 10" runs
// "ENHANCEMENT 1" too; "SECRET" clears the movement flag.) What a line changes is
// found by running it through the compiler's handlers.
std::vector<const Keyword*> ordered_pilot_rows() {
    std::vector<const Keyword*> field_rows;
    for (const Keyword& keyword : enemies::keyword_table) {
        if (keyword.field) field_rows.push_back(&keyword);
    }
    // changes[i][j]: the line of row i changes the field of row j.
    std::vector<std::vector<bool>> changes(field_rows.size(), std::vector<bool>(field_rows.size()));
    for (std::size_t i = 0; i < field_rows.size(); ++i) {
        const Keyword& row = *field_rows[i];
        if (row.value == ValueKind::word) continue;  // "ROBOT" reads the language file
        RecordSimulator simulator;
        simulator.start(1);  // the reset record: the movement flag set, every other field 0
        const PilotRecord before = simulator.record();
        simulator.run(std::string(row.text) + (row.value == ValueKind::none ? "" : "=1"));
        for (std::size_t j = 0; j < field_rows.size(); ++j) {
            const enemies::PilotField& f = *field_rows[j]->field;
            changes[i][j] = j != i && simulator.record().get(f) != before.get(f);
        }
    }
    const auto is_field_of = [](const enemies::PilotField& f) {
        return [&f](const Keyword* row) { return row->field == &f; };
    };
    std::vector<const Keyword*> rows;
    std::vector<bool> placed(field_rows.size());
    const std::function<void(std::size_t)> place = [&](std::size_t j) {
        if (placed[j]) return;
        placed[j] = true;
        for (std::size_t i = 0; i < field_rows.size(); ++i) {
            if (changes[i][j]) place(i);
        }
        rows.push_back(field_rows[j]);
    };
    for (const enemies::PilotField* first : {&field::photo_number, &field::robot}) {
        place(static_cast<std::size_t>(std::find_if(field_rows.begin(), field_rows.end(), is_field_of(*first)) -
                                       field_rows.begin()));
    }
    for (std::size_t j = 0; j < field_rows.size(); ++j) place(j);
    return rows;
}

const std::vector<const Keyword*>& pilot_rows() {
    static const std::vector<const Keyword*> rows = ordered_pilot_rows();
    return rows;
}

float float_of(std::uint32_t bits) {
    float value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

class TournamentWriter {
public:
    TournamentWriter(const DecodedTournament& file, const TournamentProjectOptions& options)
        : file_(file), options_(options) {}

    Project build() {
        project_.script_name = tournament_script_name;
        project_.no_enemies = file_.header.enemy_count == 0;
        line(rebuild_comment("enemies", tournament_script_name, options_.output_name, project_.no_enemies));
        check_layout();
        settings();
        make_palette();
        bool any_picture = false;
        for (int language = 0; language < selectable_languages; ++language) any_picture |= language_section(language);
        check_unselectable_languages();
        if (!any_picture && std::any_of(file_.palette.begin(), file_.palette.end(), [](std::uint8_t b) { return b; })) {
            problem("palette section: it holds colours, but only loading a tournament picture sets them, and the "
                    "file has no picture");
        }
        enemies();
        open_description_block();  // it swallows every line after it
        if (robot_names_used_) {
            project_.files.push_back({language_file_name, options_.language_file
                                                              ? read_whole_file(*options_.language_file)
                                                              : placeholder_language_file(robot_names())});
        }
        return std::move(project_);
    }

private:
    void line(const std::string& text) {
        project_.script += text;
        project_.script += '\n';
    }
    void problem(std::string text) { project_.problems.push_back(std::move(text)); }

    // A keyword line carrying `text` as its value. Bytes no line carries become '?'
    // and a text too long for one line is cut, each reported about `what`.
    std::string text_line(const std::string& keyword, std::string_view text, const std::string& what) {
        report_uncarried(what, text);
        std::string carried = carried_text(text);
        const std::size_t room = max_line_chars - keyword.size();
        if (carried.size() > room) {
            problem(format("%s: %zu characters, but at most %zu fit one script line after \"%s\"", what.c_str(),
                           carried.size(), room, keyword.c_str()));
            carried.resize(room);
        }
        return keyword + carried;
    }

    // Reports the first byte of `text` no line can carry (a line feed too unless
    // `line_feeds` may stand in it); true when there was one.
    bool report_uncarried(const std::string& what, std::string_view text, bool line_feeds = false) {
        for (std::size_t i = 0; i < text.size(); ++i) {
            if (line_can_carry(text[i]) || (line_feeds && text[i] == '\n')) continue;
            problem(format("%s: byte %zu of the text is %s, which no script line can carry", what.c_str(), i,
                           byte_name(text[i]).c_str()));
            return true;
        }
        return false;
    }

    // A text the compiler copies into a buffer: at most `max_chars` of it fit.
    std::string fitted(const std::string& text, std::size_t max_chars, const std::string& what) {
        if (text.size() <= max_chars) return text;
        problem(format("%s: %zu characters, but the compiler's buffer holds at most %zu", what.c_str(), text.size(),
                       max_chars));
        return text.substr(0, max_chars);
    }

    // A counted string that the compiler always writes, at least as its zero.
    std::string present_text(const CountedText& text, const std::string& what) {
        if (!text) {
            problem(what + ": absent, but the compiler always writes it (at least its terminating zero)");
            return {};
        }
        return *text;
    }

    void check_layout() {
        for (const RawBytes& gap : file_.header.gaps) {
            const auto set = std::find_if(gap.bytes.begin(), gap.bytes.end(), [](std::uint8_t b) { return b != 0; });
            if (set == gap.bytes.end()) continue;
            const std::size_t at = gap.offset + static_cast<std::size_t>(set - gap.bytes.begin());
            problem(format("%s: byte %zu holds %02X, but the compiler never writes there, so a file it makes holds 0",
                           field_at(file_, gap.offset).c_str(), at, *set));
        }
        if (!file_.unused_slots_zero()) {
            int first = tournament_offset_slots;
            int last = 0;
            for (int slot = file_.used_slots; slot < tournament_offset_slots; ++slot) {
                if (file_.slots[static_cast<std::size_t>(slot)] == 0) continue;
                first = std::min(first, slot);
                last = slot;
            }
            const std::string slots = first == last ? format("slot %d", first) : format("slots %d..%d", first, last);
            problem(format("offset table %s (unused): the compiler never writes slots above the enemy count, so a "
                           "file it makes holds 0 there",
                           slots.c_str()));
        }
    }

    void settings() {
        const TournamentHeader& header = file_.header;
        line("");
        if (header.tournament_number != 0) line(format("TOURNAMENT NUMBER=%d", header.tournament_number));
        if (header.registration_fee != 0) line(format("REGISTRATION FEE=%d", header.registration_fee));
        if (header.assumed_initial_value != 0) line(format("ASSUMED INITIAL VALUE=%d", header.assumed_initial_value));
        if (header.winnings_multiplier_bits != 0) {
            if (const auto value = real_text(header.winnings_multiplier)) {
                // The line also runs "WINNINGS" for the first enemy's record.
                multiplier_line_ = "WINNINGS MULTIPLIER=" + *value;
                line(*multiplier_line_);
            } else {
                problem("header: winnings multiplier: a NaN, which no decimal reads as");
            }
        }
        end_text();
        const std::string pics = fitted(present_text(file_.enemy_pics, "enemy pictures name"), enemy_pics_max_chars,
                                        "enemy pictures name");
        if (!pics.empty()) line(text_line("ENEMY PICS=", pics, "enemy pictures name"));
    }

    // The 13 header bytes are the start of a 16-byte buffer: bytes behind the zero
    // of the last text come from earlier, longer ones.
    void end_text() {
        const auto& bytes = file_.header.end_text;
        std::string text(bytes.begin(), bytes.end());
        std::replace(text.begin(), text.end(), '\0', '_');  // zeros end its texts; no line carries them
        report_uncarried("header: tournament end text", text);
        if (const auto texts = buffer_texts(bytes, end_text_max_chars)) {
            for (const std::string& text : *texts) line("TOURNAMENT END=" + carried_text(text));
        }
    }

    // Every picture carries the same palette: the file keeps the palette of the
    // last picture loaded, whichever that is. Colours the file does not keep get
    // a grey ramp so that the pictures can be looked at.
    void make_palette() {
        for (std::size_t colour = 0; colour < palette_.size() / 3; ++colour) {
            for (std::size_t component = 0; component < 3; ++component) {
                palette_[colour * 3 + component] = static_cast<std::uint8_t>(colour / 4);
            }
        }
        const std::size_t first = enemies::tournament_layout::palette_first_colour * 3;
        bool reported = false;
        for (std::size_t i = 0; i < file_.palette.size(); ++i) {
            const std::uint8_t value = file_.palette[i];
            if (value > 63 && !reported) {
                problem(format("%s: byte %zu holds %u, but a picture's palette loads as 0 to 63",
                               field_at(file_, file_.sections.palette + i).c_str(), file_.sections.palette + i, value));
                reported = true;
            }
            palette_[first + i] = std::min<std::uint8_t>(value, 63);
        }
    }

    // One language's name, pictures, description and pages; true when it loads a
    // picture.
    bool language_section(int language) {
        const auto slot = static_cast<std::size_t>(language);
        const std::string name_what = format("name language %d", language);
        const std::string name = fitted(present_text(file_.names[slot], name_what), tournament_name_max_chars, name_what);
        const PictureSteps steps = tournament_picture_steps(file_.pictures[slot]);
        if (!steps.problem.empty()) problem(format("picture language %d: %s", language, steps.problem.c_str()));
        const std::string description_what = format("description language %d", language);
        const std::string description = present_text(file_.descriptions[slot], description_what);
        bool any_page = false;
        for (int set = 0; set < page_set_count; ++set) {
            for (int page = 1; page <= page_count; ++page) any_page |= file_.page(language, set, page).has_value();
        }
        if (name.empty() && steps.pictures.empty() && description.empty() && !any_page) return false;

        line("");
        line("LANGUAGE=" + std::string(language_words[slot]));
        if (!name.empty()) line(text_line("TOURNAMENT NAME=", name, name_what));
        for (std::size_t i = 0; i < steps.pictures.size(); ++i) {
            const bool last = i + 1 == steps.pictures.size();
            const std::string stem = format("picture_%s%s", picture_name(language).c_str(), last ? "" : "_position");
            project_.files.push_back(project_picture(stem, steps.pictures[i], palette_, options_.picture_format));
            line("TOURNAMENT PIC=" + project_.files.back().name);
        }
        if (!description.empty()) {
            if (only_open_block_gives(description) && !open_description_ && !project_.no_enemies) {
                open_description_ = OpenDescription{language, description};
            } else {
                description_block(description, description_what);
            }
        }
        if (any_page) pages(language);
        return !steps.pictures.empty();
    }

    // A full buffer whose last byte is a line feed: only a block that the script's
    // end leaves open keeps the line feed after its last line.
    static bool only_open_block_gives(const std::string& text) {
        return text.size() == description_max_chars + 1 && text.back() == '\n';
    }

    // The block's lines joined by line feeds make the text; "END DESCRIPTION" turns
    // the line feed after the last line into its end.
    void description_block(std::string text, const std::string& what) {
        text = fitted(text, description_max_chars, what);
        report_uncarried(what, text, true);
        description_lines(text, what);
        line(std::string(end_description));
    }

    // The description that ends the script in a block never closed: every line
    // keeps its line feed, the last one included.
    void open_description_block() {
        if (!open_description_) return;
        const auto& [language, text] = *open_description_;
        const std::string what = format("description language %d", language);
        report_uncarried(what, text, true);
        line("");
        line("LANGUAGE=" + std::string(language_words[static_cast<std::size_t>(language)]));
        description_lines(text.substr(0, text.size() - 1), what);
    }

    void description_lines(const std::string& text, const std::string& what) {
        line(std::string(begin_description));
        std::size_t start = 0;
        int number = 1;
        while (true) {
            const std::size_t end = std::min(text.find('\n', start), text.size());
            std::string part = carried_text(std::string_view(text).substr(start, end - start));
            const std::string part_what = format("%s, line %d", what.c_str(), number);
            if (part.size() > max_line_chars) {
                problem(format("%s: %zu characters, but at most %zu fit one script line", part_what.c_str(),
                               part.size(), max_line_chars));
                part.resize(max_line_chars);
            }
            if (keyword_matches(part, end_description)) {
                problem(part_what + ": begins with \"END DESCRIPTION\", which ends the description instead");
                part[0] = '?';
            }
            line(part);
            if (end == text.size()) break;
            start = end + 1;
            ++number;
        }
    }

    // "ALL PAGEn" where page sets share a page, "PAGEn" for the rest; page 10
    // before page 1 in both, as a line that fills page 10 also fills page 1.
    void pages(int language) {
        using Page = std::optional<std::string>;
        std::array<std::array<Page, page_count + 1>, page_set_count> have{};  // [set][page], page from 1
        auto want = [&](int set, int page) -> Page {
            const CountedText& text = file_.page(language, set, page);
            if (!text) return std::nullopt;
            return carried_text(*text);
        };
        auto page_line = [&](const std::string& keyword, int set, int page) {
            return text_line(keyword, *file_.page(language, set, page),
                             format("page text language %d set %d page %d", language, set, page));
        };
        const std::array<int, page_count> order{last_page, 1, 2, 3, 4, 5, 6, 7, 8, 9};
        for (const int page : order) {
            // An "ALL PAGEn" line with the text most sets share, when every set has
            // the page and the line saves lines; the other sets get their own below.
            int common_set = -1;
            int common_count = 0;
            for (int set = 0; set < page_set_count; ++set) {
                if (!want(set, page)) {
                    common_count = 0;
                    break;
                }
                int count = 0;
                for (int other = 0; other < page_set_count; ++other) {
                    const bool missing = have[static_cast<std::size_t>(other)][static_cast<std::size_t>(page)] !=
                                         want(other, page);
                    count += missing && want(other, page) == want(set, page) ? 1 : 0;
                }
                if (count > common_count) {
                    common_set = set;
                    common_count = count;
                }
            }
            if (common_count < 2) continue;
            const Page common = want(common_set, page);
            line(page_line(format("ALL PAGE%d=", page), common_set, page));
            for (auto& set : have) {
                set[static_cast<std::size_t>(page)] = common;
                if (page == last_page) set[1] = common;
            }
        }
        for (int set = 0; set < page_set_count; ++set) {
            auto& pages_of_set = have[static_cast<std::size_t>(set)];
            for (const int page : order) {
                const Page wanted = want(set, page);
                if (!wanted || pages_of_set[static_cast<std::size_t>(page)] == wanted) continue;
                if (ending_robot_ != set) {
                    line(format("ENDING ROBOT=%d", set));
                    ending_robot_ = set;
                }
                line(page_line(format("PAGE%d=", page), set, page));
                pages_of_set[static_cast<std::size_t>(page)] = wanted;
                if (page == last_page) pages_of_set[1] = wanted;
            }
            if (!want(set, 1) && pages_of_set[1]) {
                problem(format("page text language %d set %d page 1: absent, but page 10 is set, and every line "
                               "that sets page 10 sets page 1 too",
                               language, set));
            }
        }
    }

    void check_unselectable_languages() {
        for (int language = selectable_languages; language < tournament_languages; ++language) {
            const auto slot = static_cast<std::size_t>(language);
            const StoredSprite& picture = file_.pictures[slot];
            if (picture.size != 0 || picture.x != 0 || picture.y != 0 || picture.width != 0 || picture.height != 0 ||
                picture.reserved != 0 || picture.data_not_owned != 0) {
                problem(format("picture language %d: only languages 0 to 2 can be selected, so it is never cut",
                               language));
            }
            if (!file_.names[slot] || !file_.names[slot]->empty()) {
                problem(format("name language %d: only languages 0 to 2 can be selected, so it stays empty", language));
            }
            if (!file_.descriptions[slot] || !file_.descriptions[slot]->empty()) {
                problem(format("description language %d: only languages 0 to 2 can be selected, so it stays empty",
                               language));
            }
            for (int set = 0; set < page_set_count; ++set) {
                for (int page = 1; page <= page_count; ++page) {
                    if (!file_.page(language, set, page)) continue;
                    problem(format("page text language %d set %d page %d: only languages 0 to 2 can be selected, so "
                                   "it stays absent",
                                   language, set, page));
                }
            }
        }
    }

    const RobotNames& robot_names() {
        if (!robot_names_) {
            robot_names_ = options_.language_file ? robot_names_from(*options_.language_file) : placeholder_robot_names();
        }
        return *robot_names_;
    }

    std::string robot_source() const {
        return options_.language_file ? "'" + *options_.language_file + "'" : std::string("the placeholder names");
    }

    void enemies() {
        if (project_.no_enemies) {
            // Reading stops at the first "ENEMY=" line, before anything is written.
            line("");
            line("ENEMY=0");
            return;
        }
        // A script without any "ENEMY=" line still counts one enemy.
        if (file_.enemies.empty()) return;
        for (std::size_t n = 0; n < file_.enemies.size(); ++n) enemy(static_cast<int>(n));
    }

    // The lines of enemy n, checked against the compiler's own handlers.
    void enemy(int n) {
        const DecodedEnemy& target = file_.enemies[static_cast<std::size_t>(n)];
        const PilotRecord want(target.image);
        std::array<bool, enemies::pilot_record_bytes> explained{};
        line("");
        line(format("ENEMY=%d", n));
        simulator_.start(n);
        // Fields a line changed through a shorter keyword it begins with
        // ("ENHANCEMENT 11=3" sets ENHANCEMENT 1 too). Such a field gets a line of
        // its own even where it already holds the file's value, so that the script
        // says what it sets and compiles without the compiler's warning about it.
        std::vector<const enemies::PilotField*> set_in_passing;
        auto run = [&](const std::string& text) {
            const PilotRecord before = simulator_.record();
            simulator_.run(text);
            const auto rows = enemies::keyword_dispatch().matches(text);
            for (std::size_t k = 0; k < rows.count; ++k) {
                const enemies::PilotField* f = rows.rows[k]->field;
                if (rows.rows[k] != rows.longest && f && before.get(*f) != simulator_.record().get(*f)) {
                    set_in_passing.push_back(f);
                }
            }
        };
        auto emit = [&](const std::string& text) {
            line(text);
            run(text);
        };
        // The multiplier's line stands before "ENEMY=0" and sets its WINNINGS.
        if (n == 0 && multiplier_line_) run(*multiplier_line_);
        // Whether the field must have its own line now; forgets it.
        auto was_set_in_passing = [&](const enemies::PilotField& f) {
            return std::erase(set_in_passing, &f) > 0;
        };

        name_lines(n, target, emit, explained);
        for (const Keyword* row : pilot_rows()) {
            const enemies::PilotField& f = *row->field;
            const PilotRecord& have = simulator_.record();
            switch (row->value) {
                case ValueKind::integer:
                    if (was_set_in_passing(f) || have.get(f) != want.get(f)) emit(format("%s=%lld", std::string(row->text).c_str(),
                                                                static_cast<long long>(script_value(*row, want))));
                    break;
                case ValueKind::real:
                    if (was_set_in_passing(f) || have.get(f) != want.get(f)) {
                        if (const auto value = real_text(float_of(want.get(f)))) {
                            emit(std::string(row->text) + "=" + *value);
                        }
                    }
                    break;
                case ValueKind::none:
                    // Flags: "NO MOVEMENT" clears one, the others set theirs.
                    if (flag_line_value(*row) == 0 ? have.get(f) > want.get(f) : have.get(f) < want.get(f)) {
                        emit(std::string(row->text));
                    }
                    break;
                case ValueKind::word:
                    robot_line(n, want, explained);
                    break;
                case ValueKind::text: break;
            }
        }
        quote_lines(n, target, emit, explained);
        enemies::store_robot_value(simulator_.record());
        compare_records(n, simulator_.record(), want, explained);
    }

    // A name keeps bytes of an earlier, longer name behind its zero.
    template <typename Emit>
    void name_lines(int n, const DecodedEnemy& target, Emit& emit,
                    std::array<bool, enemies::pilot_record_bytes>& explained) {
        std::array<std::uint8_t, field::name_bytes> bytes;
        std::copy_n(target.image.begin() + field::name_offset, bytes.size(), bytes.begin());
        std::string text(bytes.begin(), bytes.end());
        std::replace(text.begin(), text.end(), '\0', '_');  // zeros end its texts; no line carries them
        if (report_uncarried(format("enemy %d record: NAME (offsets %zu..%zu)", n, field::name_offset,
                                    field::name_offset + field::name_bytes - 1),
                             text)) {
            std::fill_n(explained.begin() + field::name_offset, field::name_bytes, true);
        }
        auto texts = buffer_texts(bytes, field::name_max_chars);
        if (!texts) {
            bytes.back() = 0;  // the closest: a name of 16 characters puts its zero there
            texts = buffer_texts(bytes, field::name_max_chars);
        }
        for (const std::string& text : *texts) emit("NAME=" + carried_text(text));
    }

    // "ROBOT" resolves names through the language file; the simulator does not run
    // it but stores what the keyword would.
    void robot_line(int n, const PilotRecord& want, std::array<bool, enemies::pilot_record_bytes>& explained) {
        const int robot = want.get_signed(field::robot);
        PilotRecord& have = simulator_.record();
        if (robot != random_robot && (robot < 0 || robot >= robot_count)) return;
        // The summary line names the robot of the last "ROBOT" line, of this enemy
        // or an earlier one: a robot the record holds already still gets its line
        // when that text would name another.
        const auto named = [this](int robot) {
            return robot == random_robot ? std::string(enemies::random_robot_word)
                                         : robot_names()[static_cast<std::size_t>(robot)];
        };
        if (robot == have.get_signed(field::robot) && robot_text_ == capitals(named(robot))) return;
        std::string value(enemies::random_robot_word);
        if (robot != random_robot) {
            robot_names_used_ = true;
            value = robot_names()[static_cast<std::size_t>(robot)];
            if (report_uncarried(format("enemy %d record: ROBOT (offset %zu): the name of robot %d in %s", n,
                                        field::robot.offset, robot, robot_source().c_str()),
                                 value)) {
                explained[field::robot.offset] = true;
                value = carried_text(value);
            }
        }
        line("ROBOT=" + value);
        robot_text_ = capitals(value);
        const int resolved = robot == random_robot ? random_robot : robot_of(value, robot_names());
        have.set(field::robot, static_cast<std::uint32_t>(resolved));
        if (resolved != robot && !explained[field::robot.offset]) {
            problem(format("enemy %d record: ROBOT (offset %zu): with the robot names of %s no \"ROBOT\" line "
                           "selects robot %d: its name \"%s\" selects %s",
                           n, field::robot.offset, robot_source().c_str(), robot, value.c_str(),
                           resolved == random_robot ? "a random robot" : format("robot %d", resolved).c_str()));
            explained[field::robot.offset] = true;
        }
    }

    template <typename Emit>
    void quote_lines(int n, const DecodedEnemy& target, Emit& emit,
                     std::array<bool, enemies::pilot_record_bytes>& explained) {
        const auto& keywords = enemies::quote_keywords;
        for (std::size_t slot = 0; slot < target.quotes.size(); ++slot) {
            const CountedText& quote = target.quotes[slot];
            if (!quote) continue;
            const std::string what = format("enemy %d quote %zu", n, slot);
            if (slot >= keywords.size()) {
                problem(what + ": only quotes 0 to 2 have a keyword, so it stays absent");
                const std::size_t at = field::quote_slots_offset + field::quote_slot_bytes * slot;
                std::fill_n(explained.begin() + static_cast<std::ptrdiff_t>(at), field::quote_slot_bytes, true);
                continue;
            }
            emit(text_line(std::string(keywords[slot]) + "=", *quote, what));
        }
    }

    // Why a script cannot give the file's bytes at offset `at` of a record, where
    // that is known; `want` is the file's record.
    static std::string field_hint(std::size_t at, const PilotRecord& want) {
        const auto within = [at](std::size_t offset, std::size_t bytes) { return at >= offset && at < offset + bytes; };
        const auto holds = [&](const enemies::PilotField& f) { return within(f.offset, f.unit_bytes); };
        if (holds(field::robot_value)) return "; the compiler computes it from the upgrade levels";
        if (holds(field::first_field) || holds(field::photo_marker)) {
            return "; the first enemy starts with 1 there and every later one with 0";
        }
        if (holds(field::movement_flag)) {
            return "; no keyword sets the movement flag: only enemies after the first start with it, and \"SECRET\" "
                   "clears it";
        }
        if (holds(field::robot)) {
            return format("; a \"ROBOT\" line stores 0 to %d, or %u for %s", robot_count - 1,
                          static_cast<std::uint8_t>(random_robot), std::string(enemies::random_robot_word).c_str());
        }
        for (const enemies::PilotField* real : {&field::learning, &field::forget}) {
            const float value = float_of(want.get(*real));
            if (holds(*real) && value != value) return "; it is a NaN, which no decimal reads as";
        }
        if (within(field::quote_slots_offset, field::quote_slot_bytes * enemies::quote_slot_count)) {
            return "; a quote line leaves 1 there, no quote leaves 0";
        }
        if (within(field::name_offset, field::name_bytes)) {
            return format("; a name keeps at most %zu characters before its zero", field::name_max_chars);
        }
        return "";
    }

    void compare_records(int n, const PilotRecord& have, const PilotRecord& want,
                         const std::array<bool, enemies::pilot_record_bytes>& explained) {
        const auto& built = have.image();
        const auto& stored = want.image();
        auto differs = [&](std::size_t at) { return built[at] != stored[at] && !explained[at]; };
        for (std::size_t at = 0; at < built.size();) {
            if (!differs(at)) {
                ++at;
                continue;
            }
            // One message for the differing bytes of one named field.
            const std::string name = pilot_field_at(at);
            std::size_t last = at;
            while (last + 1 < built.size() && pilot_field_at(last + 1) == name) ++last;
            while (!differs(last)) --last;
            const auto found = std::span(stored).subspan(at, last - at + 1);
            const auto given = std::span(built).subspan(at, last - at + 1);
            problem(format("enemy %d record: %s (%s): the file holds %s, a script gives %s%s", n, name.c_str(),
                           offset_range(at, last).c_str(), hex_bytes(found).c_str(), hex_bytes(given).c_str(),
                           field_hint(at, want).c_str()));
            at = last + 1;
        }
    }

    const DecodedTournament& file_;
    const TournamentProjectOptions& options_;
    Project project_;
    Palette palette_{};
    std::optional<std::string> multiplier_line_;
    std::string robot_text_;  // the value of the last "ROBOT" line, in capitals
    struct OpenDescription {
        int language;
        std::string text;
    };
    std::optional<OpenDescription> open_description_;
    int ending_robot_ = 0;
    std::optional<RobotNames> robot_names_;
    bool robot_names_used_ = false;
    RecordSimulator simulator_;
};

}  // namespace

Project tournament_project(const DecodedTournament& file, const TournamentProjectOptions& options) {
    return TournamentWriter(file, options).build();
}

}  // namespace corvanta::inspect
