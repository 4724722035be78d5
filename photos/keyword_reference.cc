/*
 * Builds the Markdown keyword reference: a fixed introduction, a table head, then one row per
 * entry of PhotoScript::keywords. Each row's value column comes from that keyword's value kind.
 */
#include "photos/keyword_reference.h"

#include "photos/photo_script.h"

namespace corvanta::photos {

namespace {

constexpr const char* introduction =
    "# photos: photo script keywords\n"
    "\n"
    "One command per line: a keyword, \"=\" and a value. A line runs every keyword it begins with\n"
    "(same case), in the order of this table; a line that begins with none is ignored. The value is\n"
    "everything after the line's first \"=\"; a line without \"=\" takes the value of the last line that\n"
    "had one. `SEX`, `FILENAME`, `X` and `Y` act on the photo of the last `PHOTO NUMBER` line.\n"
    "\n";

// Integer keywords print the range from their limits and word keywords list their words;
// ValueKind::none leaves the switch and reaches the final return.
std::string takes(const PhotoScript::Keyword& keyword) {
    switch (keyword.value) {
        case ValueKind::integer:
            return range_text(*keyword.limits);
        case ValueKind::word:
            return words_text(keyword.words);
        case ValueKind::text:
            return "any text";
        case ValueKind::real:
            return "a number";
        case ValueKind::none:
            break;
    }
    return "no value; one given is ignored";
}

}  // namespace

std::string keyword_reference() {
    std::string text = introduction;
    text += reference_table_head();
    // Rows come out in table order, which the introduction names as the order in which a line runs
    // its keywords.
    for (const PhotoScript::Keyword& keyword : PhotoScript::keywords) {
        text += reference_row(keyword.text, keyword.value, takes(keyword), keyword.sets);
    }
    return text;
}

}  // namespace corvanta::photos
