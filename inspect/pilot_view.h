// An enemy's record read the way the script wrote it: the keyword fields that
// differ from the state the enemy started in, and the bytes no keyword explains.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "enemies/keywords.h"
#include "enemies/pilot_record.h"
#include "inspect/decoded.h"

namespace corvanta::inspect {

// One keyword-table row whose field holds something else than a fresh pilot's.
struct KeywordField {
    const enemies::Keyword* keyword;
    std::uint32_t stored;  // the field's bits
    std::int64_t value;    // stored, read as signed when the field is signed
    std::int64_t script;   // the integer a script line gives for it (script_value)
    bool is_real;          // a single-precision field: `real` holds its value
    float real;
};

// The number an integer keyword's line gives to store what `record` holds in the
// keyword's field: the field read as signed when it is, less the bias the keyword
// adds ("REQUIRED ENEMY" stores the enemy number plus one).
std::int64_t script_value(const enemies::Keyword& keyword, const enemies::PilotRecord& record);

// What a flag keyword's line stores in its field: 0 for "NO MOVEMENT", which
// clears the movement flag, 1 for the flags the others set.
std::uint32_t flag_line_value(const enemies::Keyword& keyword);

// Every keyword-table row with a record field, in table order, whose field differs
// between `record` and `fresh`.
std::vector<KeywordField> changed_keyword_fields(const enemies::PilotRecord& record,
                                                 const enemies::PilotRecord& fresh);

// Offsets of the record bytes that differ from what the compiler would have made
// of a fresh pilot with the same keyword fields, name and quotes: bits no keyword
// sets, quote slots that are not 1 for a quote and 0 for none, a robot value the
// valuation would not store.
std::vector<std::size_t> unexplained_record_bytes(const DecodedEnemy& enemy, std::size_t enemy_number);

}  // namespace corvanta::inspect
