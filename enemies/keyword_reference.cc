/*
 * Builds the Markdown keyword reference: the fixed introduction on how lines are read, the table
 * head, then one row per entry of keyword_table in dispatch order, each with a "takes" column
 * worked out from the row's value kind and limits.
 */
#include "enemies/keyword_reference.h"

#include "enemies/keywords.h"

namespace corvanta::enemies {

namespace {

constexpr const char* introduction =
    "# enemies: tournament script keywords\n"
    "\n"
    "One command per line: a keyword, or a keyword, \"=\" and a value. A line runs every keyword it\n"
    "begins with (same case), in the order of this table, so \"PAGE10=...\" runs `PAGE1` and `PAGE10`.\n"
    "The value is everything after the line's first \"=\"; a line without \"=\" takes the value of the\n"
    "last line that had one. An integer that does not fit keeps the low bits its field holds. Lines\n"
    "beginning with \"/\" are comments. Every line from `BEGIN DESCRIPTION` to `END DESCRIPTION` is\n"
    "the current language's description text, keywords included.\n"
    "\n";

// The "takes" column: integers show integer_limits (the row's own limits, else its field's width
// and sign, else signed 32-bit); a text row with max_chars 20 reads "up to 20 characters", one
// with 0 "any text".
std::string takes(const Keyword& keyword) {
    switch (keyword.value) {
        case ValueKind::none:
            return "no value; one given is ignored";
        case ValueKind::integer:
            return range_text(integer_limits(keyword));
        case ValueKind::real:
            return "a number (single precision)";
        case ValueKind::text:
            return keyword.max_chars ? "up to " + std::to_string(keyword.max_chars) + " characters" : "any text";
        case ValueKind::word: {
            std::string text = words_text(keyword.words);
            // The robot names come from the language file rather than the table.
            if (keyword.field == &pilot_field::robot) text += " or a robot's name (language texts 32 to 42)";
            return text;
        }
    }
    // Reached only for a ValueKind outside the cases above; the column is then empty.
    return {};
}

}  // namespace

std::string keyword_reference() {
    std::string text = introduction;
    text += reference_table_head();
    for (const Keyword& keyword : keyword_table) {
        text += reference_row(keyword.text, keyword.value, takes(keyword), keyword.sets);
    }
    return text;
}

}  // namespace corvanta::enemies
