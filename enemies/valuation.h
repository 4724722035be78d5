// What an enemy is worth: the value of its robot with the upgrades it carries
// (stored in the record) and the pilot's worth printed in the summary line.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "enemies/pilot_record.h"

namespace corvanta::enemies {

inline constexpr int robot_kinds = 11;
inline constexpr int valued_levels = 10;  // levels 0 to 9; higher levels count as 9

// The robot value the tournament file carries for the record: priced with the row
// of robot 0, whatever the robot.
std::int32_t stored_robot_value(const PilotRecord& record);

// Puts stored_robot_value into the record's robot value field; the compiler does
// this before it writes each enemy.
void store_robot_value(PilotRecord& record);

// The pilot's worth: its stored robot value as a price, less the robot for a
// random robot, plus its money, turned into points, plus its own attributes.
std::int32_t pilot_worth(const PilotRecord& record);

// "<name> rank <rank> robot <robot text> worth:<worth>  winnings <winnings>\n".
std::string pilot_summary_line(const PilotRecord& record, std::int16_t rank, std::string_view robot_text);

// The fields of a summary line, for a table of the enemies.
struct PilotSummary {
    std::string name;
    std::int64_t rank = 0;
    std::string robot;
    std::int64_t worth = 0;
    std::int64_t winnings = 0;
    bool operator==(const PilotSummary&) const = default;
};

// Reads back a line pilot_summary_line made (its line feed may be left off);
// none for any other text. The name may hold any of the line's words; the robot
// text, in capitals, holds none of them, so they are found from the end.
std::optional<PilotSummary> read_pilot_summary_line(std::string_view line);

}  // namespace corvanta::enemies
