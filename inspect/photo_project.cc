/*
 * Builds the photo script and pictures that rebuild a decoded photo file, and lists where the file
 * differs from anything the compiler writes. Script lines go through `line` and differences
 * through `problem`, which records each one without stopping, so the project still holds the
 * closest script. For a photo with a sprite, photo_picture_steps gives the canvas to cut and the X
 * and Y moves. project_picture then turns that canvas into a project file, and the FILENAME line
 * uses its name.
 */
#include "inspect/photo_project.h"

#include <algorithm>

#include "common/error.h"
#include "common/photo_record.h"
#include "inspect/picture_synthesis.h"

namespace corvanta::inspect {

namespace {

constexpr std::uint8_t written_marker = 1;
constexpr std::uint16_t female = 1;
constexpr std::uint8_t max_component = 63;

// The picture's palette: the photo keeps its first 48 colours; the others get a
// grey ramp so that the picture can be looked at.
Palette picture_palette(const std::array<std::uint8_t, photo_palette_bytes>& kept) {
    Palette palette{};
    // Grey ramp for the colours the photo does not keep: each colour's three components are its
    // index divided by 4, so byte 300 (colour 100) gets 25 and colour 255 gets 63.
    for (std::size_t i = 0; i < palette.size(); ++i) palette[i] = static_cast<std::uint8_t>(i / 3 / 4);
    // The photo's own components overwrite the start of the ramp, clamped to 63 so that an
    // out-of-range byte still gives a loadable picture.
    for (std::size_t i = 0; i < kept.size(); ++i) palette[i] = std::min(kept[i], max_component);
    return palette;
}

}  // namespace

Project photo_project(const DecodedPhotoFile& file, const std::string& output_name, PictureFormat picture_format) {
    Project project;
    project.script_name = photo_script_name;
    auto line = [&](const std::string& text) {
        project.script += text;
        project.script += '\n';
    };
    auto problem = [&](std::string text) { project.problems.push_back(std::move(text)); };
    line(rebuild_comment("photos", photo_script_name, output_name, false));

    const auto& reserved = file.reserved.bytes;
    // Only the first nonzero reserved byte is reported: with the field at offset 10 and its byte 3
    // set, byte 13 is named.
    const auto set = std::find_if(reserved.begin(), reserved.end(), [](std::uint8_t b) { return b != 0; });
    if (set != reserved.end()) {
        problem(format("%s: byte %zu holds %02X, but the compiler never writes there, so a file it makes holds 0",
                       field_at(file, file.reserved.offset).c_str(),
                       file.reserved.offset + static_cast<std::size_t>(set - reserved.begin()), *set));
    }
    // The range is inclusive: records ending at 500 in a 510-byte file report 500..509.
    if (file.file_size > file.records_end) {
        problem(format("after the last record (offsets %zu..%zu): the compiler's file ends with the last record",
                       file.records_end, file.file_size - 1));
    }
    for (std::size_t n = 0; n < file.photos.size(); ++n) {
        const DecodedPhoto& photo = file.photos[n];
        const std::string what = format("photo %zu", n);
        line("");
        line(format("PHOTO NUMBER=%zu", n));
        if (photo.marker != written_marker) {
            problem(format("%s marker: holds %u, but the compiler always writes 1", what.c_str(), photo.marker));
        }
        // Sex 0 writes no line; a value other than 0 or 1 writes none either and is only reported.
        if (photo.sex_word == female) {
            line("SEX=FEMALE");
        } else if (photo.sex_word != 0) {
            problem(format("%s sex: holds %u, but \"SEX\" sets only 0 (MALE) or 1 (FEMALE)", what.c_str(),
                           photo.sex_word));
        }
        // Without a sprite there is no picture and no FILENAME line, so stored colours cannot be
        // rebuilt and are only reported.
        if (!photo.sprite) {
            if (std::any_of(photo.palette.begin(), photo.palette.end(), [](std::uint8_t b) { return b != 0; })) {
                problem(what + " palette: it holds colours, but the photo has no sprite; only \"FILENAME\" sets a "
                               "palette, and it always cuts a sprite");
            }
            continue;
        }
        const auto too_bright = std::find_if(photo.palette.begin(), photo.palette.end(),
                                             [](std::uint8_t b) { return b > max_component; });
        if (too_bright != photo.palette.end()) {
            const auto index = static_cast<std::size_t>(too_bright - photo.palette.begin());
            // The palette starts 3 bytes into the photo record: component index 7 is colour 2, at
            // byte offset + 10.
            problem(format("%s palette (colour %zu): byte %zu holds %u, but a picture's palette loads as 0 to 63",
                           what.c_str(), index / 3, photo.offset + 3 + index, *too_bright));
        }
        const PictureSteps steps = photo_picture_steps(*photo.sprite);
        // A problem is recorded, but the closest picture is still written, and only the first
        // picture of the steps is used.
        if (!steps.problem.empty()) problem(format("%s sprite: %s", what.c_str(), steps.problem.c_str()));
        project.files.push_back(project_picture(format("photo_%03zu", n), steps.pictures.front(),
                                                picture_palette(photo.palette), picture_format));
        line("FILENAME=" + project.files.back().name);
        // A move of 0 needs no line, matching PictureSteps, where 0 means no line.
        if (steps.move_x != 0) line(format("X=%d", steps.move_x));
        if (steps.move_y != 0) line(format("Y=%d", steps.move_y));
    }
    return project;
}

}  // namespace corvanta::inspect
