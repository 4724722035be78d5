#include "inspect/project.h"

#include "common/error.h"
#include "common/pcx_writer.h"
#include "common/png_encode.h"

namespace corvanta::inspect {

namespace {

bool shell_safe(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '_' ||
           c == '-' || c == '/' || c == '+' || c == ',';
}

// The name as a shell word. A name with a line break or other control byte would
// break the comment line itself; it stands as OUTPUT instead.
std::string shell_word(const std::string& name) {
    if (name.empty()) return "OUTPUT";
    bool plain = true;
    for (const char c : name) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 32 || byte == 127) return "OUTPUT";
        plain = plain && shell_safe(c);
    }
    if (plain) return name;
    std::string quoted = "'";
    for (const char c : name) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

}  // namespace

std::string rebuild_comment(const std::string& program, const std::string& script_name,
                            const std::string& output_name, bool no_enemies) {
    // An output name that starts with '-' would be read as an option: "--" ends them.
    const std::string end_of_options = output_name.starts_with('-') ? "-- " : "";
    return "// rebuild: " + program + " " + end_of_options + script_name + " " + shell_word(output_name) +
           (no_enemies ? " NO_ENEMIES" : "");
}

std::optional<PictureFormat> picture_format_from_name(std::string_view name) {
    if (name == "png") return PictureFormat::png;
    if (name == "pcx") return PictureFormat::pcx;
    return std::nullopt;
}

ProjectFile project_picture(const std::string& stem, const Canvas& canvas, const Palette& palette,
                            PictureFormat format) {
    if (format == PictureFormat::pcx) return {stem + ".pcx", encode_canvas_pcx(canvas, palette)};
    ProjectFile picture{stem + ".png", encode_canvas_png(canvas, palette)};
    if (picture.bytes.empty()) fail_with_error("", "cannot encode '" + picture.name + "'");
    return picture;
}

}  // namespace corvanta::inspect
