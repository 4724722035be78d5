// inspect FILE: a readable summary of a decoded file, and the same as JSON with
// stable keys (inspect --json FILE).
#pragma once

#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "inspect/decoded.h"

namespace corvanta::inspect {

struct SummaryOptions {
    // Robot names 0 to 10 (language texts 32 to 42), when a language file was given.
    std::optional<std::vector<std::string>> robot_names;
};

std::string summarize(const DecodedTournament& file, const SummaryOptions& options = {});
std::string summarize(const DecodedPhotoFile& file);
std::string summarize(const DecodedLanguageFile& file);

// Texts become JSON strings with every byte taken as the character of the same
// number (ISO 8859-1), so that no byte is lost whatever the text holds.
nlohmann::json to_json(const DecodedTournament& file, const SummaryOptions& options = {});
nlohmann::json to_json(const DecodedPhotoFile& file);
nlohmann::json to_json(const DecodedLanguageFile& file);

// The robot names of a decoded language file (texts 32 to 42); throws
// DecodeError when the file holds fewer texts.
std::vector<std::string> robot_names(const DecodedLanguageFile& file);

// "English", "German", "French", ... for language slots 0 to 9 ("" when unnamed).
std::string_view language_label(int language);

}  // namespace corvanta::inspect
