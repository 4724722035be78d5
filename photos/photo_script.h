// The photo script: six keywords that build one PhotoRecord per photo number.
//
//   PHOTO NUMBER=n   starts photo n afresh (0 to 199) and makes it the current photo
//   PHOTO PATH=dir/  prefix glued in front of every later picture name
//   SEX=MALE|FEMALE  the current photo's sex
//   FILENAME=name    loads the picture, masks it to the photo area, shows it and
//                    cuts the current photo's sprite out of it
//   X=v, Y=v         move the current photo's sprite v pixels left / up
//
// A line runs every keyword it begins with (same case), in table order; a line
// that begins with none is ignored. Per-photo lines before the first
// PHOTO NUMBER line are ignored as well.
#pragma once

#include <array>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "common/canvas.h"
#include "common/pcx.h"
#include "common/picture.h"
#include "common/diagnostics.h"
#include "common/keyword_dispatch.h"
#include "common/keyword_values.h"
#include "common/script_reader.h"
#include "common/sprite.h"
#include "photos/display.h"
#include "photos/photo_file.h"

namespace corvanta::photos {

// The photo area of a picture: columns 0-139 of rows 120-199. Everything else is
// masked to 0 before the sprite is cut.
inline constexpr int photo_area_width = 140;
inline constexpr int photo_area_top = 120;
inline constexpr CanvasArea photo_area{0, photo_area_top, photo_area_width, canvas_height - photo_area_top};

// The cut searches columns 0-318 and rows 0-198: one column and one row short of
// the screen. A picture reaching row 198 still carries row 199 in its stream.
inline constexpr int photo_cut_width = canvas_width - 1;
inline constexpr int photo_cut_height = canvas_height - 1;

inline constexpr IntegerLimits photo_number_limits{0, max_photos - 1, 32, true};
// A move is subtracted from a 16-bit coordinate.
inline constexpr IntegerLimits move_limits = int16_limits;
inline constexpr std::array<std::string_view, 2> sex_words{"MALE", "FEMALE"};

class PhotoScript {
public:
    // Relative picture paths are read from `base_directory` (empty: the working
    // directory).
    // True-colour pictures are reduced with Floyd-Steinberg dithering when
    // `dither` is set.
    PhotoScript(Display& display, Diagnostics& diagnostics, std::string base_directory = {}, bool dither = true)
        : display_(display), diagnostics_(diagnostics), base_directory_(std::move(base_directory)), dither_(dither) {}

    // Reads the script to its end, running every line through the keyword table.
    void compile(ScriptReader& script);

    PhotoTable& photos() { return photos_; }
    // Highest photo number seen plus one: the number of records to write.
    int photo_count() const { return photo_count_; }

    using Handler = void (PhotoScript::*)(const ScriptReader& script);
    struct Keyword {
        std::string_view text;
        Handler handler;
        ValueKind value;
        std::string_view sets;                         // what the keyword sets, in a short phrase
        const IntegerLimits* limits = nullptr;         // integers: the values taken
        std::span<const std::string_view> words = {};  // words: the words the value may begin with
    };
    // Dispatch order: every keyword a line begins with runs, top to bottom.
    static const Keyword rows[];
    static const std::span<const Keyword> keywords;  // the rows

private:
    void photo_number(const ScriptReader& script);
    void photo_path(const ScriptReader& script);
    void sex(const ScriptReader& script);
    void filename(const ScriptReader& script);
    void move_left(const ScriptReader& script);
    void move_up(const ScriptReader& script);
    // Reduces a true-colour picture's photo area onto the canvas and the palette.
    void reduce_photo(const ScriptReader& script, const TrueColourPicture& picture, const std::string& picture_path);
    // The picture a FILENAME line loaded, whole and in its own colours, for the
    // preview beside what the record stores.
    std::unique_ptr<SourcePicture> preview_source(const PictureLoad& load, const std::string& path) const;

    // The record that per-photo lines act on, or null before the first PHOTO NUMBER
    // (which the line is then told). The first per-photo line after a line meant
    // as PHOTO NUMBER that was ignored is told which photo it acts on.
    PhotoRecord* current_photo(const ScriptReader& script, std::string_view keyword);

    // Diagnostics beyond what the handlers say: about the longest keyword a line
    // begins with, about a line that begins with none, and about photo numbers the
    // file holds but the script never gave.
    void check_keyword_line(const ScriptReader& script, const Keyword& keyword);
    void check_unknown_line(const ScriptReader& script);
    void report_missing_photos();
    void warn(const ScriptReader& script, std::string_view text) { diagnostics_.warning(script.editor_line(), text); }

    Display& display_;
    Diagnostics& diagnostics_;
    std::string base_directory_;
    bool dither_;
    PhotoTable photos_;
    int photo_count_ = 0;
    int count_line_ = 0;  // the PHOTO NUMBER line that set the photo count
    int current_number_ = -1;
    // An ignored line meant as PHOTO NUMBER since the current photo began (0: none).
    int missed_number_line_ = 0;
    std::array<int, max_photos> number_line_{};  // the line that gave each photo number (0: none)
    std::string photo_path_;
    Palette palette_{};  // palette of the last picture loaded
};

}  // namespace corvanta::photos
