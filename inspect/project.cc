#include "inspect/project.h"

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

}  // namespace corvanta::inspect
