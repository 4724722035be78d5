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

// Stores the value of the record's robot (a random robot is valued as robot 0)
// with its six upgrade levels at the robot value field.
void value_robot(PilotRecord& record);

// The pilot's worth. Stores the robot value computed with the price row of robot
// 0, whatever the robot; the robot number itself is left as it was.
std::int32_t pilot_worth(PilotRecord& record);

// "<name> rank <rank> robot <robot text> worth:<worth>  winnings <winnings>\n";
// computes the worth, so it also stores the robot value.
std::string pilot_summary_line(PilotRecord& record, std::int16_t rank, std::string_view robot_text);

}  // namespace corvanta::enemies
