/*
 * Compiles a photo script line by line into photo records. Each line is matched against the
 * keyword table and every matching handler runs. PHOTO NUMBER makes a fresh record current, and
 * SEX, FILENAME, X and Y act on that record through current_photo. FILENAME loads the picture onto
 * the shared display canvas, masked to the photo area, reduces true-colour pictures, cuts the
 * sprite and copies the palette into the record. The current number, photo path, palette and a
 * remembered mistyped number line carry over from line to line; gaps in the numbering are reported
 * after the last line.
 */
#include "photos/photo_script.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <memory>
#include <new>
#include <vector>

#include "common/base_directory.h"
#include "common/error.h"
#include "common/colour_reduction.h"
#include "common/line_checks.h"
#include "common/picture.h"
#include "photos/messages.h"
#include "photos/photo_colours.h"
#include "common/picture_problem.h"

namespace corvanta::photos {

// A line that begins with several keywords runs their handlers in this order, and the keyword
// reference prints its rows in this order too. Integer rows carry limits and SEX carries its
// words.
constexpr PhotoScript::Keyword PhotoScript::rows[] = {
    {"PHOTO NUMBER", &PhotoScript::photo_number, ValueKind::integer,
     "starts that photo afresh and makes it the current photo", &photo_number_limits},
    {"PHOTO PATH", &PhotoScript::photo_path, ValueKind::text,
     "the directory put in front of every later FILENAME (with its own trailing separator)"},
    {"SEX", &PhotoScript::sex, ValueKind::word, "the current photo's sex", nullptr, sex_words},
    {"FILENAME", &PhotoScript::filename, ValueKind::text,
     "the current photo's picture: its photo area (columns 0-139 of rows 120-199) and first 48 colours"},
    {"X", &PhotoScript::move_left, ValueKind::integer, "moves the current photo's picture that many pixels left",
     &move_limits},
    {"Y", &PhotoScript::move_up, ValueKind::integer, "moves the current photo's picture that many pixels up",
     &move_limits},
};
// Checked at compile time, so a table the dispatch cannot index fails the build rather than a run.
static_assert(valid_keyword_table(PhotoScript::rows), "a keyword the dispatch cannot index");
const std::span<const PhotoScript::Keyword> PhotoScript::keywords{rows};

namespace {

// The keyword texts, for suggestions.
const std::vector<std::string_view>& keyword_words() {
    // Built once, on first use, from the table itself, so suggestions always name the keywords the
    // dispatch uses.
    static const std::vector<std::string_view> words = [] {
        std::vector<std::string_view> all;
        for (const PhotoScript::Keyword& keyword : PhotoScript::keywords) all.push_back(keyword.text);
        return all;
    }();
    return words;
}

// "1 to 3 and 5"
std::string number_list(const std::vector<int>& numbers) {
    std::vector<std::string> parts;
    // Collapses runs of three or more consecutive numbers into "a to b". For example {1,2,3,5,6}
    // gives "1 to 3", "5" and "6", joined as "1 to 3, 5 and 6".
    for (std::size_t i = 0; i < numbers.size();) {
        std::size_t j = i;
        while (j + 1 < numbers.size() && numbers[j + 1] == numbers[j] + 1) ++j;
        // Two consecutive numbers stay separate, because j >= i + 2 needs a run of at least three.
        if (j >= i + 2) {
            parts.push_back(std::to_string(numbers[i]) + " to " + std::to_string(numbers[j]));
            i = j + 1;
        } else {
            parts.push_back(std::to_string(numbers[i++]));
        }
    }
    std::string text;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        // The last separator is " and " and the others are ", "; a single part gets no separator.
        if (i > 0) text += i + 1 == parts.size() ? " and " : ", ";
        text += parts[i];
    }
    return text;
}

}  // namespace

void PhotoScript::compile(ScriptReader& script) {
    // Built once from the static table and shared by every compile.
    static const KeywordDispatch<Keyword> dispatch(keywords);
    while (script.next_line()) {
        check_read(script, diagnostics_);
        const KeywordMatches<Keyword> rows = dispatch.matches(script.line(), script.equals_position());
        // Every handler has run before the line itself is checked.
        for (const Keyword* row : rows) (this->*row->handler)(script);
        // When keywords match, the line is checked against the longest of them; when none match,
        // it is treated as an unknown line.
        if (rows.longest) {
            check_keyword_line(script, *rows.longest);
        } else {
            check_unknown_line(script);
        }
    }
    // Runs after the last line, when photo_count_ can no longer change.
    report_missing_photos();
}

void PhotoScript::check_keyword_line(const ScriptReader& script, const Keyword& keyword) {
    std::string problem = keyword_line_problem(script, keyword.text, keyword.value);
    // Range checks follow only a line that passed the general checks, and only for integer
    // keywords, each of which has limits in the table.
    if (problem.empty() && keyword.value == ValueKind::integer) {
        // Moves wrap around in 16 bits; a photo number out of range has stopped the run.
        problem = integer_problem(keyword.text, script.value_text(), script.integer_value(), *keyword.limits,
                                  "taken as");
    }
    if (!problem.empty()) warn(script, problem);
}

// Lines that begin with no keyword are ignored, so that any text can stand in a
// script. Only those holding "=" look like a keyword line gone wrong, and those
// whose keyword a byte-order mark hides.
void PhotoScript::check_unknown_line(const ScriptReader& script) {
    if (check_comment(script, diagnostics_)) return;
    const std::string_view line = script.line();
    // A byte-order mark in front of a keyword hides that keyword from the dispatch; such a line is
    // warned about even without "=".
    const bool marked = line.starts_with(byte_order_mark);
    const std::string_view without_mark = line.substr(marked ? byte_order_mark.size() : 0);
    const bool keyword_hidden = marked && std::any_of(keywords.begin(), keywords.end(), [&](const Keyword& keyword) {
                                    return keyword_matches(without_mark, keyword.text);
                                });
    // Other lines without "=" count as free text and pass silently.
    if (!script.line_sets_value() && !keyword_hidden) return;
    // Remembering a mistyped PHOTO NUMBER line lets the next SEX, FILENAME, X or Y line explain
    // that it still acts on the previous photo.
    if (closest_keyword(line_head(without_mark), keyword_words()) == "PHOTO NUMBER") {
        missed_number_line_ = script.editor_line();
    }
    const std::string hint = keyword_hint(line, keyword_words());
    if (!hint.empty()) {
        warn(script, "unknown keyword " + quoted(line_head(line)) + "; line ignored; " + hint);
    } else {
        warn(script, "no keyword begins this line, so it is ignored; the keywords are PHOTO NUMBER, PHOTO PATH, "
                     "SEX, FILENAME, X and Y");
    }
}

// Lists the numbers below photo_count_ that no PHOTO NUMBER line gave. For example, giving 0, 1
// and 4 makes the count 5 and reports "photos 2 and 3". The warning points at count_line_, the
// line that last raised the count.
void PhotoScript::report_missing_photos() {
    std::vector<int> missing;
    for (int n = 0; n < photo_count_; ++n) {
        if (!photos_[static_cast<std::size_t>(n)]) missing.push_back(n);
    }
    if (missing.empty()) return;
    const std::string last = std::to_string(photo_count_ - 1);
    const bool several = missing.size() > 1;
    diagnostics_.warning(count_line_, "PHOTO NUMBER=" + last + " makes the file hold photos 0 to " + last +
                                          ", but photo" + (several ? "s " : " ") + number_list(missing) +
                                          (several ? " are never given: empty records are written for them"
                                                   : " is never given: an empty record is written for it"));
}

// Returns null, after a warning, until a PHOTO NUMBER line has run. A remembered mistyped number
// line adds one warning and is then cleared; 0 in missed_number_line_ means there is none.
PhotoRecord* PhotoScript::current_photo(const ScriptReader& script, std::string_view keyword) {
    const std::string missed = std::to_string(missed_number_line_);
    if (current_number_ < 0) {
        warn(script, std::string(keyword) +
                         (missed_number_line_ == 0 ? " before the first PHOTO NUMBER line"
                                                   : ", after line " + missed + ", which is no PHOTO NUMBER line,") +
                         " belongs to no photo; ignored");
        return nullptr;
    }
    if (missed_number_line_ != 0) {
        const std::string photo = "photo " + std::to_string(current_number_);
        warn(script, std::string(keyword) + " acts on " + photo + " of line " +
                         std::to_string(number_line_[static_cast<std::size_t>(current_number_)]) + ": line " + missed +
                         " is no PHOTO NUMBER line, so no new photo began; the lines up to the next PHOTO NUMBER "
                         "line act on " + photo + " too");
        missed_number_line_ = 0;
    }
    // A record is always present here, because PHOTO NUMBER stores it before it makes the number
    // current.
    return photos_[static_cast<std::size_t>(current_number_)].get();
}

// Out-of-range numbers stop the run with both the classic message and an error tied to the line.
// Within range, a new record replaces any earlier one with the same number.
void PhotoScript::photo_number(const ScriptReader& script) {
    const std::int32_t number = script.integer_value();
    if (number < 0 || number >= max_photos) {
        fail(format("ERROR:   Photo number %i out of range\n", number),
             diagnostics_.line_text(script.editor_line(), "error",
                                    shown_value("PHOTO NUMBER", script.value_text()) +
                                        " is out of range: photo numbers run from 0 to " +
                                        std::to_string(max_photos - 1)));
    }
    // A photo number given again starts that photo afresh; the old record is dropped.
    std::unique_ptr<PhotoRecord> record;
    // An allocation failure is reported with the classic photo-creation message instead of
    // escaping as bad_alloc.
    try {
        record = std::make_unique<PhotoRecord>();
    } catch (const std::bad_alloc&) {
        fail_out_of_memory(std::string(messages::cannot_create_photo));
    }
    record->set_photo_number(static_cast<std::uint32_t>(number));
    int& first_line = number_line_[static_cast<std::size_t>(number)];
    // number_line_ holds 0 for a number never given, so a non-zero entry means this number is a
    // repeat.
    if (first_line != 0) {
        warn(script, "photo " + std::to_string(number) + " given again (first in line " + std::to_string(first_line) +
                         "): it starts afresh, and what was set for it before is dropped");
    }
    first_line = script.editor_line();
    photos_[static_cast<std::size_t>(number)] = std::move(record);
    current_number_ = number;
    // A real PHOTO NUMBER line clears any remembered mistyped one.
    missed_number_line_ = 0;
    // The file holds photos up to the highest number given; giving 7 after 3 makes the count 8,
    // and this line becomes count_line_.
    if (number >= photo_count_) {
        photo_count_ = number + 1;
        count_line_ = script.editor_line();
    }
}

// Only FILENAME lines after this one use the new path.
void PhotoScript::photo_path(const ScriptReader& script) { photo_path_ = script.value_text(); }

void PhotoScript::sex(const ScriptReader& script) {
    PhotoRecord* photo = current_photo(script, "SEX");
    if (!photo) return;
    const std::string value = script.value_text();
    const bool male = keyword_matches(value, sex_words[0]);
    const bool female = keyword_matches(value, sex_words[1]);
    if (male) photo->set_sex(Sex::male);
    if (female) photo->set_sex(Sex::female);
    // A value matching neither word leaves the sex as it was. Only a line with its own "=" warns,
    // since a line without one reuses an older value.
    if (!male && !female && script.line_sets_value()) {
        warn(script, shown_value("SEX", value) + " is neither MALE nor FEMALE (in capitals); the sex stays " +
                         (photo->sex() == static_cast<unsigned>(Sex::female) ? "female" : "male"));
    }
}

void PhotoScript::filename(const ScriptReader& script) {
    PhotoRecord* photo = current_photo(script, "FILENAME");
    if (!photo) return;
    // An empty sprite is in place before loading, so a picture that fails to load leaves the photo
    // with an empty sprite.
    photo->release_sprite();
    // Memory running out here ends the run with the program's own message.
    photo->sprite = std::make_unique<Sprite>();

    // The photo path carries its own separator: the name is glued on as it stands.
    const std::string picture_path = photo_path_ + script.value_text();
    // The picture is loaded masked to the photo area: everything else on the
    // screen is 0 (the screen starts clear, and nothing draws outside the area). A picture that cannot be opened leaves the screen clear and
    // the palette of the picture before; the photo then gets an empty sprite.
    const std::string resolved_path = resolve_against(base_directory_, picture_path);
    // The load uses the path resolved against the base directory, while messages name the path as
    // the script wrote it.
    PictureLoad load = load_picture(resolved_path, &display_.canvas(), &palette_, photo_area);
    // A line without "=" already drew its own diagnostic.
    if (!load.ok() && script.line_sets_value()) {
        warn(script, picture_problem(load, picture_path,
                                     "photo " + std::to_string(current_number_) + " gets an empty picture"));
    }
    // For a true-colour picture, palette_ is replaced by one chosen for the photo area, and the
    // display then takes that same palette.
    if (load.true_colour) reduce_photo(script, load.picture, picture_path);
    display_.load_palette(palette_);

    // The cut always starts at the screen origin with a fixed size, whatever size the picture has.
    photo->sprite->cut(display_.canvas(), 0, 0, photo_cut_width, photo_cut_height, picture_path);
    if (display_.previewing()) display_.show(current_number_, *photo->sprite, *preview_source(load, resolved_path));
    // The record takes only as many colours from the front of palette_ as its own palette holds,
    // which is why later colours trigger a warning.
    std::copy_n(palette_.begin(), photo->palette.size(), photo->palette.begin());
    // Skips the checks when nothing was read; the lambda puts off reading the size until
    // photo_picture_problems asks for it.
    if (!picture_was_read(load)) return;
    const auto size = [&load] { return picture_size(load); };
    for (const std::string& problem :
         photo_picture_problems(display_.canvas(), palette_, *photo->sprite, picture_path, size, current_number_)) {
        warn(script, problem);
    }
}

std::unique_ptr<SourcePicture> PhotoScript::preview_source(const PictureLoad& load, const std::string& path) const {
    if (load.true_colour) return std::make_unique<SourcePicture>(source_picture(load.picture));
    // The screen holds the photo area only: the whole picture is read again, in
    // the colours it loads with (a picture that cannot be read shows blank).
    const auto canvas = std::make_unique<Canvas>();
    Palette palette = palette_;
    // A fresh canvas and a copy of palette_ keep the reload from touching the screen or the
    // palette the photo was cut with.
    if (load.usable()) load_picture(path, canvas.get(), &palette);
    return std::make_unique<SourcePicture>(source_picture(*canvas, palette));
}

void PhotoScript::reduce_photo(const ScriptReader& script, const TrueColourPicture& picture,
                               const std::string& picture_path) {
    // The record stores colours 0 to 47: 0 stays black (and transparent), the
    // other 47 are chosen for this picture's photo area.
    palette_.fill(0);
    const TrueColourPicture* pictures[] = {&picture};
    Canvas* canvases[] = {&display_.canvas()};
    // Colours are chosen from index 1 onward, 47 of them, so index 0 stays the transparent black.
    const ReductionResult result = reduce_colours(pictures, canvases, photo_area, {1, 47, dither_}, palette_);
    if (!result.ok) {
        warn(script, corvanta::quoted(picture_path) + " is a true-colour picture, but " + result.problem + "; photo " +
                         std::to_string(current_number_) + " gets an empty picture");
    } else if (result.quality < poor_reduction_quality) {
        warn(script, corvanta::quoted(picture_path) + " loses much in its reduction to the 47 colours a photo stores "
                                            "(libimagequant rates it " +
                         std::to_string(result.quality) + " of 100)");
    }
}

namespace {

// coordinate - amount in 16-bit arithmetic, wrapping around.
std::int16_t minus_wrapping(std::int16_t coordinate, std::int32_t amount) {
    // Subtracting as unsigned 32-bit values and truncating wraps without signed overflow; for
    // example, x 10 moved left by 30 gives -20, and x -32768 moved by 1 gives 32767.
    return static_cast<std::int16_t>(static_cast<std::uint32_t>(coordinate) - static_cast<std::uint32_t>(amount));
}

}  // namespace

// Any line beginning with X or Y moves the sprite, by the value of that line or,
// without "=", of the last line that had one. Before FILENAME there is no sprite.
void PhotoScript::move_left(const ScriptReader& script) {
    PhotoRecord* photo = current_photo(script, "X");
    // X subtracts from x, so a positive value moves the picture left; with no current photo,
    // current_photo has already warned.
    if (photo && !photo->sprite) warn(script, "X before this photo's FILENAME line has no picture to move; ignored");
    if (photo && photo->sprite) photo->sprite->x = minus_wrapping(photo->sprite->x, script.integer_value());
}

void PhotoScript::move_up(const ScriptReader& script) {
    PhotoRecord* photo = current_photo(script, "Y");
    if (photo && !photo->sprite) warn(script, "Y before this photo's FILENAME line has no picture to move; ignored");
    // Y subtracts from y in the same way, so a positive value moves the picture up.
    if (photo && photo->sprite) photo->sprite->y = minus_wrapping(photo->sprite->y, script.integer_value());
}

}  // namespace corvanta::photos
