// What an enemy is worth: the value of its robot with the upgrades it carries
// (stored in the record) and the pilot's worth printed in the summary line.
#pragma once

#include <cstdint>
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

}  // namespace corvanta::enemies
