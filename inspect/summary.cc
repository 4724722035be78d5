/*
 * Renders decoded tournament, photo and language files both as readable text and as JSON. For a
 * tournament, visit_tournament builds each enemy's EnemyView and each language's LanguageView
 * once. It passes them, along with the header and the shared sections, to either TournamentSummary
 * (appends text) or TournamentJson (fills a JSON object), so both outputs show the same parts in
 * the same order. Photo and language files are rendered directly. Shared helpers escape text,
 * convert Latin-1 bytes to UTF-8 and lay out palettes.
 */
#include "inspect/summary.h"

#include <algorithm>
#include <array>

#include "common/error.h"
#include "enemies/tournament_file.h"
#include "enemies/valuation.h"
#include "inspect/pilot_view.h"
#include "inspect/script_text.h"

namespace corvanta::inspect {

namespace layout = enemies::tournament_layout;
using nlohmann::json;

namespace {

constexpr int robot_name_first_text = enemies::robot_name_text;
using enemies::random_robot;
using enemies::robot_count;
// One byte each for red, green and blue.
constexpr std::size_t colour_bytes = 3;

// A text on one line between double quotes: quotes, backslashes, line ends and
// bytes outside printable ASCII are escaped.
std::string escaped(std::string_view text) {
    std::string out = "\"";
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        switch (c) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            default:
                // Remaining control bytes, DEL and bytes from 0x80 up become two uppercase hex
                // digits, e.g. byte 0xE9 becomes \xE9.
                if (byte < 0x20 || byte >= 0x7F) out += format("\\x%02X", byte);
                else out += c;
        }
    }
    return out + "\"";
}

// An absent text prints as the bare word absent, while an empty one prints as "", so the two stay
// distinct.
std::string escaped_or_absent(const CountedText& text) { return text ? escaped(std::string_view(*text)) : std::string("absent"); }

// Every byte as the character of the same number, encoded in UTF-8.
std::string latin1_to_utf8(std::string_view bytes) {
    std::string out;
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        // Bytes below 0x80 are already UTF-8. Higher bytes need a two-byte sequence, whose lead
        // byte is 0xC2 or 0xC3 since byte >> 6 is 2 or 3: 0xE9 becomes 0xC3 0xA9.
        if (byte < 0x80) {
            out += c;
        } else {
            out += static_cast<char>(0xC0 | (byte >> 6));
            out += static_cast<char>(0x80 | (byte & 0x3F));
        }
    }
    return out;
}

// An absent text becomes JSON null, which keeps it apart from an empty string.
json text_json(const CountedText& text) { return text ? json(latin1_to_utf8(*text)) : json(nullptr); }

std::string_view until_zero(std::span<const std::uint8_t> bytes) {
    const std::string_view all(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    // Without a zero, find gives npos and substr keeps every byte.
    return all.substr(0, all.find('\0'));
}

std::string language_heading(int language) {
    const std::string_view label = language_label(language);
    // Slots with an empty label, such as 8 and 9 or any number outside the table, show only the
    // number.
    return label.empty() ? format("language %d", language)
                         : format("language %d (%.*s)", language, static_cast<int>(label.size()), label.data());
}

std::string robot_text(int robot, const SummaryOptions& options) {
    // The random marker is checked before the name lookup. Any other number outside the name list,
    // negative ones included, shows as a bare number.
    if (robot == random_robot) return "random";
    std::string text = format("%d", robot);
    if (options.robot_names && robot >= 0 && robot < static_cast<int>(options.robot_names->size())) {
        text += " (" + latin1_to_utf8((*options.robot_names)[static_cast<std::size_t>(robot)]) + ")";
    }
    return text;
}

// A real value in the shortest form that reads back to the same bits; a NaN,
// which no decimal gives, by its bits.
std::string real_value_text(float value, std::uint32_t bits) {
    if (const auto text = real_text(value)) return *text;
    // real_text fails only for a NaN, so the bits, as eight hex digits, are the only way to tell
    // NaNs apart.
    return format("NaN (bits %08X)", bits);
}

// The field as the script line that stores it ("REQUIRED ENEMY=0", "LEARNING=0.2",
// "SECRET", "ROBOT=RANDOM"), with the stored number beside it where the two differ.
// A robot is named when the robot names are known.
std::string script_line_text(const KeywordField& f, const SummaryOptions& options) {
    const std::string keyword(f.keyword->text);
    // The cases are tried in order: real field, robot word, flag, then plain integer. A robot
    // number that is neither random nor a known name falls through to the integer form, e.g.
    // "ROBOT=5".
    if (f.is_real) return keyword + "=" + real_value_text(f.real, f.stored);
    if (f.keyword->value == enemies::ValueKind::word) {
        const auto robot = static_cast<int>(f.value);
        const auto& names = options.robot_names;
        if (robot == random_robot) {
            return keyword + "=" + std::string(enemies::random_robot_word) + format(" (stored %d)", robot);
        }
        if (names && robot >= 0 && robot < static_cast<int>(names->size())) {
            return keyword + "=" + latin1_to_utf8((*names)[static_cast<std::size_t>(robot)]) +
                   format(" (stored %d)", robot);
        }
    }
    if (f.keyword->value == enemies::ValueKind::none) {
        // The field is listed only because it differs from a fresh pilot's. A flag still equal to
        // what its line stores prints as the bare keyword; any other stored value cannot come from
        // the line, so both numbers are shown.
        const std::uint32_t line_stores = flag_line_value(*f.keyword);
        if (f.stored == line_stores) return keyword;
        return format("%s=%u (stored; the line stores %u)", keyword.c_str(), f.stored, line_stores);
    }
    std::string text = keyword + format("=%lld", static_cast<long long>(f.script));
    // A keyword with a bias shows both numbers, e.g. a stored 1 for "REQUIRED ENEMY" prints
    // "REQUIRED ENEMY=0 (stored 1)".
    if (f.script != f.value) text += format(" (stored %lld)", static_cast<long long>(f.value));
    return text;
}

json field_value_json(const KeywordField& f) {
    // A real is widened to double for JSON. Any other field gives its signed reading, not the raw
    // bits.
    return f.is_real ? json(static_cast<double>(f.real)) : json(f.value);
}

std::string offsets_text(const std::vector<std::size_t>& offsets) {
    std::string text;
    for (std::size_t i = 0; i < offsets.size(); ++i) text += (i ? ", " : "") + format("%zu", offsets[i]);
    return text;
}

std::string sprite_text(const StoredSprite& sprite) {
    return format("box %d x %d at (%d, %d), %u bytes of pixel data", sprite.width, sprite.height, sprite.x, sprite.y,
                  sprite.size);
}

json sprite_json(const StoredSprite& sprite) {
    // Besides the offset, every header field is added under its name from sprite_header_names,
    // indexed by the field number that visit passes in.
    json header = {{"offset", sprite.offset}};
    SpriteHeaderLayout::visit(static_cast<const SpriteHeader&>(sprite), [&](std::size_t field, const auto& value) {
        header[std::string(sprite_header_names[field])] = value;
    });
    return header;
}

bool has_picture(const StoredSprite& sprite) {
    // A header whose fields are all zero counts as no picture.
    return sprite.size != 0 || sprite.x != 0 || sprite.y != 0 || sprite.width != 0 || sprite.height != 0;
}

json colours_json(std::span<const std::uint8_t> palette) {
    json colours = json::array();
    // Stops at the last complete triple, so one or two trailing bytes are dropped.
    for (std::size_t at = 0; at + colour_bytes <= palette.size(); at += colour_bytes) {
        colours.push_back({palette[at], palette[at + 1], palette[at + 2]});
    }
    return colours;
}

// Colours numbered from `first`, `per_line` to a line: "  128: 63 0 0   129: ...".
std::string colours_text(std::span<const std::uint8_t> palette, std::size_t first, std::size_t per_line) {
    std::string text;
    const std::size_t colours = palette.size() / colour_bytes;
    for (std::size_t i = 0; i < colours; ++i) {
        // Each line starts with two spaces and colours are separated by three. With per_line 5 and
        // 7 colours, the first line holds colours 0 to 4 and the second holds 5 and 6.
        text += (i % per_line == 0 ? "  " : "   ") +
                format("%3zu: %2u %2u %2u", first + i, palette[colour_bytes * i], palette[colour_bytes * i + 1],
                       palette[colour_bytes * i + 2]);
        // The last colour ends its line even when the line is short.
        if (i % per_line == per_line - 1 || i + 1 == colours) text += "\n";
    }
    return text;
}

// Everything the two visitors need about one enemy, computed once: the record, the fields that
// differ from starting_record for this enemy number, and the unexplained byte offsets. `enemy`
// refers into the decoded file, so a view must not outlive it.
struct EnemyView {
    std::size_t number;
    const DecodedEnemy& enemy;
    enemies::PilotRecord record;
    std::vector<KeywordField> fields;
    std::vector<std::size_t> other_bytes;

    EnemyView(std::size_t n, const DecodedEnemy& e)
        : number(n),
          enemy(e),
          record(e.record()),
          fields(changed_keyword_fields(record, enemies::starting_record(static_cast<int>(n)))),
          other_bytes(unexplained_record_bytes(e, n)) {}

    std::string name() const { return std::string(record.name()); }
    int robot() const { return record.get_signed(enemies::pilot_field::robot); }
    int worth() const { return enemies::pilot_worth(record); }
    std::int32_t robot_value() const { return record.get_signed(enemies::pilot_field::robot_value); }
};

// `text` refers into the decoded file.
struct PageView {
    int page_set;
    int page;
    const std::string& text;
};

// One language slot: its texts, picture and the pages present, set by set.
struct LanguageView {
    int number;
    const CountedText& name;
    const CountedText& description;
    const StoredSprite& picture;
    std::vector<PageView> pages;

    LanguageView(const DecodedTournament& file, int language)
        : number(language),
          name(file.names[static_cast<std::size_t>(language)]),
          description(file.descriptions[static_cast<std::size_t>(language)]),
          picture(file.pictures[static_cast<std::size_t>(language)]) {
        // Pages are gathered set by set, pages 1 upward, keeping only those present. pages_text
        // relies on this grouping by set.
        for (int page_set = 0; page_set < tournament_page_sets; ++page_set) {
            for (int page = 1; page <= tournament_pages_per_set; ++page) {
                const CountedText& text = file.page(language, page_set, page);
                if (text) pages.push_back({page_set, page, *text});
            }
        }
    }

    // Without name, description, picture or pages.
    bool empty() const {
        // An absent text and an empty text both count as empty.
        auto empty = [](const CountedText& text) { return !text || text->empty(); };
        return empty(name) && empty(description) && !has_picture(picture) && pages.empty();
    }
};

// The parts of a decoded tournament in the order both the summary and the JSON
// show them; visit_tournament computes each part once and hands it to both.
class TournamentVisitor {
public:
    virtual ~TournamentVisitor() = default;
    // The header, the offset table and where the sections begin.
    virtual void layout(const DecodedTournament& file) = 0;
    virtual void enemy(const EnemyView& enemy) = 0;
    // The enemy pictures name and the palette section.
    virtual void shared(const DecodedTournament& file) = 0;
    virtual void language(const LanguageView& language) = 0;
};

// The order of calls is required. layout sets up what the later calls use: TournamentSummary's
// no_enemies_ flag, and the "enemies" and "languages" arrays that TournamentJson pushes into.
void visit_tournament(const DecodedTournament& file, TournamentVisitor& visitor) {
    visitor.layout(file);
    for (std::size_t n = 0; n < file.enemies.size(); ++n) visitor.enemy(EnemyView(n, file.enemies[n]));
    visitor.shared(file);
    for (int language = 0; language < tournament_languages; ++language) visitor.language(LanguageView(file, language));
}

std::vector<std::string> nonzero_gaps(const TournamentHeader& header) {
    std::vector<std::string> gaps;
    for (const RawBytes& gap : header.gaps) {
        // The range is inclusive: a 4-byte gap at offset 12 reads "12..15".
        if (!gap.all_zero()) gaps.push_back(format("%zu..%zu", gap.offset, gap.offset + gap.bytes.size() - 1));
    }
    return gaps;
}

}  // namespace

std::string_view language_label(int language) {
    static constexpr std::array<std::string_view, tournament_languages> labels{
        "English", "German", "French", "Spanish", "Mexican", "Italian", "Polish", "Russian", "", ""};
    return language >= 0 && language < tournament_languages ? labels[static_cast<std::size_t>(language)] : "";
}

std::vector<std::string> robot_names(const DecodedLanguageFile& file) {
    // Texts are numbered from 1, so robot r is text robot_name_first_text + r, stored at index
    // robot_name_first_text + r - 1. The last robot's index is below this size exactly when the
    // check passes.
    if (file.texts.size() < static_cast<std::size_t>(robot_name_first_text + robot_count - 1)) {
        throw DecodeError(0, format("the language file holds %zu texts; robot names are texts %d to %d",
                                    file.texts.size(), robot_name_first_text, robot_name_first_text + robot_count - 1));
    }
    std::vector<std::string> names;
    for (int robot = 0; robot < robot_count; ++robot) {
        const std::string_view text = file.texts[static_cast<std::size_t>(robot_name_first_text + robot - 1)].text();
        // A name ends at its first zero byte, or runs to the end of the text if it has none.
        names.emplace_back(text.substr(0, text.find('\0')));
    }
    return names;
}

// ---------------------------------------------------------------------------
// TournamentFile

namespace {

// Appends the readable summary to out_. Languages with nothing in them are only collected by
// number and listed at the end by text().
class TournamentSummary : public TournamentVisitor {
public:
    explicit TournamentSummary(const SummaryOptions& options) : options_(options) {}

    void layout(const DecodedTournament& file) override {
        const TournamentHeader& h = file.header;
        // Assigning rather than appending starts a fresh summary each time layout runs.
        out_ = format("TournamentFile, %zu bytes\n", file.file_size);
        const auto gaps = nonzero_gaps(h);
        std::string gap_text;
        for (const auto& gap : gaps) gap_text += (gap_text.empty() ? "not zero at " : ", ") + gap;
        out_ += "header:\n";
        out_ += format("  enemy count            %d\n", h.enemy_count);
        out_ += format("  page-text offset       %u\n", h.page_text_offset);
        out_ += "  tournament end text    " + escaped(until_zero(h.end_text)) + "\n";
        out_ += "  winnings multiplier    " + real_value_text(h.winnings_multiplier, h.winnings_multiplier_bits) + "\n";
        out_ += format("  registration fee       %d\n", h.registration_fee);
        out_ += format("  assumed initial value  %d\n", h.assumed_initial_value);
        out_ += format("  tournament number      %d\n", h.tournament_number);
        out_ += "  header gaps            " + (gaps.empty() ? std::string("zero") : gap_text) + "\n";
        out_ += format("  unused offset slots    %s\n", file.unused_slots_zero() ? "zero" : "not zero");
        out_ += "sections:\n";
        out_ += format("  enemy blocks           %zu\n", file.sections.enemy_blocks);
        out_ += format("  pictures               %zu\n", file.sections.pictures);
        out_ += format("  palette                %zu\n", file.sections.palette);
        out_ += format("  enemy pictures name    %zu\n", file.sections.enemy_pics);
        out_ += format("  names and descriptions %zu\n", file.sections.names);
        out_ += format("  page texts             %zu\n", file.sections.page_texts);
        out_ += format("  end of file            %zu\n", file.sections.end);
        // shared() reports this after the (absent) enemy entries, since the enemy calls come in
        // between.
        no_enemies_ = file.enemies.empty();
    }

    void enemy(const EnemyView& enemy) override {
        // The range is inclusive, hence end - 1.
        out_ += format("enemy %zu (%u..%u): ", enemy.number, enemy.enemy.start, enemy.enemy.end - 1) +
                escaped(std::string_view(enemy.name())) + ", robot " + robot_text(enemy.robot(), options_) +
                format(", worth %d, robot value %d\n", enemy.worth(), enemy.robot_value());
        for (const KeywordField& f : enemy.fields) out_ += "  " + script_line_text(f, options_) + "\n";
        for (int slot = 0; slot < enemies::quote_slot_count; ++slot) {
            const CountedText& quote = enemy.enemy.quotes[static_cast<std::size_t>(slot)];
            // A quote's slot number is used as its language number in the heading.
            if (quote) out_ += "  quote " + language_heading(slot) + ": " + escaped(std::string_view(*quote)) + "\n";
        }
        if (!enemy.other_bytes.empty()) {
            out_ += "  record bytes no keyword explains: " + offsets_text(enemy.other_bytes) + "\n";
        }
    }

    void shared(const DecodedTournament& file) override {
        if (no_enemies_) out_ += "no enemy blocks\n";
        out_ += "enemy pictures name: " + escaped_or_absent(file.enemy_pics) + "\n";
        out_ += format("palette (colours %zu to %zu, red green blue 0-63):\n", layout::palette_first_colour,
                       layout::palette_first_colour + layout::palette_colours - 1);
        // Five colours per line, numbered from the palette's first colour.
        out_ += colours_text(file.palette, layout::palette_first_colour, 5);
    }

    void language(const LanguageView& language) override {
        if (language.empty()) {
            empty_languages_ += format(" %d", language.number);
            return;
        }
        out_ += language_heading(language.number) + ":\n";
        out_ += "  name: " + escaped_or_absent(language.name) + "\n";
        out_ += "  description: " + escaped_or_absent(language.description) + "\n";
        out_ += "  picture: " + (has_picture(language.picture) ? sprite_text(language.picture) : std::string("none")) +
                "\n";
        out_ += "  pages: " + (language.pages.empty() ? std::string("none") : pages_text(language.pages)) + "\n";
    }

    std::string text() const {
        // A list of empty languages is added only if at least one language was empty.
        if (empty_languages_.empty()) return out_;
        return out_ + "languages without name, description, picture or pages:" + empty_languages_ + "\n";
    }

private:
    // "set 0: 1 2; set 3: 5"
    static std::string pages_text(const std::vector<PageView>& pages) {
        std::string text;
        for (std::size_t i = 0; i < pages.size(); ++i) {
            if (i == 0 || pages[i].page_set != pages[i - 1].page_set) {
                // A new "set N:" group opens whenever the set changes, and groups after the first
                // are separated by "; ".
                text += (i == 0 ? "" : "; ") + format("set %d:", pages[i].page_set);
            }
            text += format(" %d", pages[i].page);
        }
        return text;
    }

    const SummaryOptions& options_;
    std::string out_;
    std::string empty_languages_;
    bool no_enemies_ = false;
};

// Builds one JSON object for the tournament. Unlike the summary, it records every language, empty
// or not, along with every offset-table slot in use and every header gap whether zero or not.
class TournamentJson : public TournamentVisitor {
public:
    explicit TournamentJson(const SummaryOptions& options) : options_(options) {}

    void layout(const DecodedTournament& file) override {
        const TournamentHeader& h = file.header;
        json gaps = json::array();
        for (const RawBytes& gap : h.gaps) {
            gaps.push_back({{"offset", gap.offset}, {"size", gap.bytes.size()}, {"zero", gap.all_zero()}});
        }
        json slots = json::array();
        // Only the first used_slots entries are listed; the others are summed up by
        // unused_slots_zero.
        for (int slot = 0; slot < file.used_slots; ++slot) slots.push_back(file.slots[static_cast<std::size_t>(slot)]);
        const TournamentSections& s = file.sections;
        out_ = {{"type", "tournament"},
                {"file_size", file.file_size},
                {"header",
                 {{"enemy_count", h.enemy_count},
                  {"page_text_offset", h.page_text_offset},
                  {"end_text", latin1_to_utf8(until_zero(h.end_text))},
                  {"end_text_bytes", h.end_text},
                  {"winnings_multiplier", static_cast<double>(h.winnings_multiplier)},
                  {"registration_fee", h.registration_fee},
                  {"assumed_initial_value", h.assumed_initial_value},
                  {"tournament_number", h.tournament_number},
                  {"gaps", gaps}}},
                {"offset_table", slots},
                {"unused_slots_zero", file.unused_slots_zero()},
                {"sections",
                 {{"enemy_blocks", s.enemy_blocks},
                  {"pictures", s.pictures},
                  {"palette", s.palette},
                  {"enemy_pics", s.enemy_pics},
                  {"names", s.names},
                  {"page_texts", s.page_texts},
                  {"end", s.end}}},
                {"enemies", json::array()},
                {"languages", json::array()}};
    }

    void enemy(const EnemyView& enemy) override {
        json fields = json::array();
        for (const KeywordField& f : enemy.fields) {
            fields.push_back({{"keyword", std::string(f.keyword->text)},
                              {"offset", f.keyword->field->offset},
                              {"value", field_value_json(f)},
                              {"script_line", script_line_text(f, options_)}});
        }
        json quotes = json::array();
        for (const CountedText& quote : enemy.enemy.quotes) quotes.push_back(text_json(quote));
        json entry = {{"number", enemy.number},
                      {"start", enemy.enemy.start},
                      {"end", enemy.enemy.end},
                      {"name", latin1_to_utf8(enemy.name())},
                      {"robot", enemy.robot()},
                      {"worth", enemy.worth()},
                      {"robot_value", enemy.robot_value()},
                      {"winnings", enemy.record.get_signed(enemies::pilot_field::winnings)},
                      {"fields", fields},
                      {"quotes", quotes},
                      {"unexplained_bytes", enemy.other_bytes}};
        const auto& names = options_.robot_names;
        // robot_name is added only when the robot number indexes the known names. Random and
        // unknown robots carry only the number.
        if (names && enemy.robot() >= 0 && enemy.robot() < static_cast<int>(names->size())) {
            entry["robot_name"] = latin1_to_utf8((*names)[static_cast<std::size_t>(enemy.robot())]);
        }
        out_["enemies"].push_back(entry);
    }

    void shared(const DecodedTournament& file) override {
        out_["enemy_pics"] = text_json(file.enemy_pics);
        out_["palette"] = {{"first_colour", layout::palette_first_colour}, {"colours", colours_json(file.palette)}};
    }

    void language(const LanguageView& language) override {
        json pages = json::array();
        for (const PageView& page : language.pages) {
            pages.push_back({{"set", page.page_set}, {"page", page.page}, {"text", text_json(page.text)}});
        }
        out_["languages"].push_back({{"language", language.number},
                                     {"name", text_json(language.name)},
                                     {"description", text_json(language.description)},
                                     {"picture", sprite_json(language.picture)},
                                     {"pages", pages}});
    }

    // Moves the object out, so it is meant to be called once, after visit_tournament.
    json take() { return std::move(out_); }

private:
    const SummaryOptions& options_;
    json out_;
};

}  // namespace

std::string summarize(const DecodedTournament& file, const SummaryOptions& options) {
    TournamentSummary summary(options);
    // The summary is complete only after visit_tournament has made every call.
    visit_tournament(file, summary);
    return summary.text();
}

json to_json(const DecodedTournament& file, const SummaryOptions& options) {
    TournamentJson builder(options);
    visit_tournament(file, builder);
    return builder.take();
}

// ---------------------------------------------------------------------------
// PhotoFile

namespace {

constexpr std::uint16_t female = 1;

// 0 reads as male and 1 as female. Any other word is shown as a number, so no stored value is
// hidden.
std::string sex_text(std::uint16_t sex_word) {
    if (sex_word == 0) return "male";
    if (sex_word == female) return "female";
    return format("sex %u", sex_word);
}

}  // namespace

std::string summarize(const DecodedPhotoFile& file) {
    std::string out = format("PhotoFile, %zu bytes, %d photo%s\n", file.file_size, file.count, file.count == 1 ? "" : "s");
    out += format("  reserved bytes 4..199 %s\n", file.reserved.all_zero() ? "zero" : "not zero");
    // Bytes past the end of the last record are reported by count.
    if (file.file_size > file.records_end) {
        out += format("  %zu bytes after the last record\n", file.file_size - file.records_end);
    }
    for (std::size_t n = 0; n < file.photos.size(); ++n) {
        const DecodedPhoto& photo = file.photos[n];
        // The byte range is inclusive, hence stored_bytes() - 1.
        out += format("photo %zu (%zu..%zu): ", n, photo.offset, photo.offset + photo.stored_bytes() - 1) +
               sex_text(photo.sex_word) + ", " +
               (photo.sprite ? "sprite " + sprite_text(*photo.sprite) : std::string("no sprite"));
        // The marker is shown only when it differs from 1.
        if (photo.marker != 1) out += format(", marker %u", photo.marker);
        const bool black = std::all_of(photo.palette.begin(), photo.palette.end(), [](std::uint8_t v) { return v == 0; });
        // An all-black palette takes one line. Otherwise colours are listed six to a line,
        // numbered from 0.
        out += black ? std::string("\n  palette: all 0\n") : "\n  palette:\n" + colours_text(photo.palette, 0, 6);
    }
    return out;
}

json to_json(const DecodedPhotoFile& file) {
    json photos = json::array();
    for (std::size_t n = 0; n < file.photos.size(); ++n) {
        const DecodedPhoto& photo = file.photos[n];
        photos.push_back({{"number", n},
                          {"offset", photo.offset},
                          {"marker", photo.marker},
                          {"sex", photo.sex_word},
                          {"palette", colours_json(photo.palette)},
                          {"sprite", photo.sprite ? sprite_json(*photo.sprite) : json(nullptr)}});
    }
    return {{"type", "photos"},
            {"file_size", file.file_size},
            {"count", file.count},
            {"reserved_zero", file.reserved.all_zero()},
            {"offsets", file.offsets},
            {"records_end", file.records_end},
            {"photos", photos}};
}

// ---------------------------------------------------------------------------
// LanguageFile

std::string summarize(const DecodedLanguageFile& file) {
    std::string out = format("LanguageFile, %zu bytes, %zu text%s\n", file.file_size, file.texts.size(),
                             file.texts.size() == 1 ? "" : "s");
    // Trailing bytes that belong to no text are reported by count.
    if (file.file_size > file.texts_end) out += format("  %zu bytes after the last text\n", file.file_size - file.texts_end);
    for (std::size_t n = 0; n < file.texts.size(); ++n) {
        const LanguageText& text = file.texts[n];
        // Texts are shown numbered from 1, the same numbering robot_names uses.
        out += format("%4zu: ", n + 1) + escaped(text.text());
        // Only a nonzero final byte is flagged, since a text normally ends with a zero.
        if (text.last_byte() != 0) out += format(" (last byte 0x%02X, not 0)", text.last_byte());
        out += "\n";
    }
    return out;
}

json to_json(const DecodedLanguageFile& file) {
    json texts = json::array();
    for (std::size_t n = 0; n < file.texts.size(); ++n) {
        const LanguageText& text = file.texts[n];
        // The JSON numbers texts from 1 as the summary does, and gives each text's last byte
        // whether it is zero or not.
        texts.push_back({{"number", n + 1},
                         {"offset", text.offset},
                         {"text", latin1_to_utf8(text.text())},
                         {"last_byte", text.last_byte()}});
    }
    return {{"type", "language"},
            {"file_size", file.file_size},
            {"text_count", file.texts.size()},
            {"texts_end", file.texts_end},
            {"texts", texts}};
}

}  // namespace corvanta::inspect
