/*
 * Prices a pilot's robot from a per-robot base and level unit plus six weighted upgrade levels,
 * and derives the pilot's worth from that price, its money and its attributes. stored_robot_value
 * always prices with row 0, so store_robot_value and pilot_worth use the same number.
 * pilot_summary_line writes a pilot as one text line, and read_pilot_summary_line parses such a
 * line back by locating its fixed separators from the end.
 */
#include "enemies/valuation.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <string>


namespace corvanta::enemies {

namespace {

// base is the price with no upgrades; level_unit scales each upgrade's factor sum.
struct RobotPrice {
    std::int32_t base;
    std::int32_t level_unit;
};

// Indexed by robot number, 0 to robot_kinds - 1; price_robot clamps into this range.
constexpr std::array<RobotPrice, robot_kinds> robot_prices{{
    {20000, 380}, {36000, 400}, {26000, 350}, {28000, 400}, {29000, 500}, {32000, 330},
    {25000, 420}, {30000, 370}, {24000, 450}, {22000, 360}, {75000, 700},
}};

// Sum of the level factors 0, 1, 3, 7, 12, 18, 30, 50, 75, 120 up to each level.
constexpr std::array<std::int32_t, valued_levels> level_factor_sums{0, 1, 4, 11, 23, 41, 71, 121, 196, 316};

// weight multiplies the factor sum of the level read from the field level refers to.
struct WeightedUpgrade {
    const PilotField& level;
    std::int32_t weight;
};

const std::array<WeightedUpgrade, 6> weighted_upgrades{{
    {pilot_field::arm_speed, 2},
    {pilot_field::arm_power, 2},
    {pilot_field::leg_speed, 2},
    {pilot_field::leg_power, 2},
    {pilot_field::armor, 5},
    {pilot_field::stun_resistance, 3},
}};

constexpr std::int32_t value_percent = 85;  // the robot value is 85 % of its price
constexpr int random_robot_row = 0;
// pilot_worth divides the pilot's assets by this to turn them into worth points.
constexpr std::int32_t assets_per_worth_point = 380;

// Signed 32-bit addition that wraps like the file's two's complement fields.
std::int32_t wrapping_add(std::int32_t a, std::int32_t b) {
    // Adding as unsigned avoids signed overflow; converting back wraps, so 2147483647 + 1 gives
    // -2147483648.
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) + static_cast<std::uint32_t>(b));
}

// Appends `text` up to its first zero byte, as a C string of it reads.
void append_text(std::string& line, std::string_view text) { line.append(text.substr(0, text.find('\0'))); }

void append_number(std::string& line, std::int32_t value) {
    char digits[16];
    // 16 characters hold any int32 in decimal (at most 11 with the minus sign), so to_chars cannot
    // run out of room here.
    const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    line.append(digits, end);
}

}  // namespace

namespace {

std::int32_t price_robot(const PilotRecord& record, std::int32_t robot) {
    // A robot number outside 0 to 10 is clamped to the nearest row.
    const RobotPrice& price = robot_prices[static_cast<std::size_t>(std::clamp(robot, random_robot_row, robot_kinds - 1))];
    std::int32_t sum = 0;
    for (const auto& upgrade : weighted_upgrades) {
        // Levels above 9 are valued as 9.
        const auto level = std::min<std::uint32_t>(record.get(upgrade.level), valued_levels - 1);
        // For row 0 {20000, 380} with only armor at level 2: 380 * 5 * 4 = 7600, plus the base
        // gives 27600, and 85 % of that is 23460.
        sum += price.level_unit * upgrade.weight * level_factor_sums[level];
    }
    sum += price.base;
    // Integer division truncates, so the value can lose up to one unit.
    return sum * value_percent / 100;
}

}  // namespace

std::int32_t stored_robot_value(const PilotRecord& record) { return price_robot(record, random_robot_row); }

void store_robot_value(PilotRecord& record) {
    record.set(pilot_field::robot_value, static_cast<std::uint32_t>(stored_robot_value(record)));
}

std::int32_t pilot_worth(const PilotRecord& record) {
    // Undoes the 85 % to get a price again; truncation can lose a unit, e.g. a price of 27601 is
    // stored as 23460 and comes back as 27600.
    std::int32_t assets = stored_robot_value(record) * 100 / value_percent;
    // When the record's robot field is negative, row 0's base price of 20000 is taken off.
    if (record.get_signed(pilot_field::robot) < 0) assets -= robot_prices[random_robot_row].base;
    // Money can be any signed value, so the sum wraps instead of overflowing.
    assets = wrapping_add(assets, record.get_signed(pilot_field::money));

    const auto power = static_cast<std::int32_t>(record.get(pilot_field::power));
    const auto endurance = static_cast<std::int32_t>(record.get(pilot_field::endurance));
    const auto speed = static_cast<std::int32_t>(record.get(pilot_field::speed));
    // The halvings and the asset division truncate toward zero, so an offense of -3 adds -1.
    return 3 * power + 3 * endurance + 3 * speed + record.get_signed(pilot_field::offense) / 2 +
           record.get_signed(pilot_field::defense) / 2 + assets / assets_per_worth_point;
}

std::string pilot_summary_line(const PilotRecord& record, std::int16_t rank, std::string_view robot_text) {
    // Built by appending rather than through printf: the line is printed for
    // every enemy, and formatting it was a noticeable part of a large run.
    std::string line;
    // 48 leaves room for the 32 fixed characters and 16 digits; longer numbers only make the
    // string grow.
    line.reserve(record.name().size() + robot_text.size() + 48);
    // Name and robot text stop at a first zero byte, so anything after it is not printed.
    append_text(line, record.name());
    line += " rank ";
    append_number(line, rank);
    line += " robot ";
    append_text(line, robot_text);
    line += " worth:";
    append_number(line, pilot_worth(record));
    line += "  winnings ";
    append_number(line, record.get_signed(pilot_field::winnings));
    line += '\n';
    return line;
}

namespace {

// The whole of `text` as a decimal number (a minus sign allowed).
std::optional<std::int64_t> whole_number(std::string_view text) {
    std::int64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // A trailing character, a value beyond int64 or empty text gives none.
    if (error != std::errc() || end != text.data() + text.size() || text.empty()) return std::nullopt;
    return value;
}

}  // namespace

std::optional<PilotSummary> read_pilot_summary_line(std::string_view line) {
    // Only one line feed is removed.
    if (line.ends_with('\n')) line.remove_suffix(1);
    constexpr std::string_view rank = " rank ", robot = " robot ", worth = " worth:", winnings = "  winnings ";
    // Each separator is searched for left of the next, from the end, so a name holding " rank " or
    // " worth:" still splits at the real ones; a missing winnings gives npos, substr(0, npos) is
    // then the whole line, and the check below refuses it.
    const std::size_t winnings_at = line.rfind(winnings);
    const std::size_t worth_at = line.substr(0, winnings_at).rfind(worth);
    const std::size_t rank_at = line.substr(0, worth_at).rfind(rank);
    if (winnings_at == std::string_view::npos || worth_at == std::string_view::npos ||
        rank_at == std::string_view::npos) {
        return std::nullopt;
    }
    const std::size_t numbers_at = rank_at + rank.size();
    // Searched forward from the rank number, which holds no spaces; it must lie before worth.
    const std::size_t robot_at = line.find(robot, numbers_at);
    if (robot_at == std::string_view::npos || robot_at > worth_at) return std::nullopt;
    const auto rank_value = whole_number(line.substr(numbers_at, robot_at - numbers_at));
    const auto worth_value =
        whole_number(line.substr(worth_at + worth.size(), winnings_at - worth_at - worth.size()));
    const auto winnings_value = whole_number(line.substr(winnings_at + winnings.size()));
    // Any field that is not a whole decimal number refuses the whole line.
    if (!rank_value || !worth_value || !winnings_value) return std::nullopt;
    // "MAX rank 3 robot ALPHA worth:120  winnings -5" gives name MAX, rank 3, robot ALPHA, worth
    // 120 and winnings -5.
    return PilotSummary{std::string(line.substr(0, rank_at)), *rank_value,
                        std::string(line.substr(robot_at + robot.size(), worth_at - robot_at - robot.size())),
                        *worth_value, *winnings_value};
}

}  // namespace corvanta::enemies
