/*
 * Checks the pilot valuation. In each table case a fresh PilotRecord is filled by a setup
 * function. pilot_worth and stored_robot_value are then compared with fixed numbers, and
 * store_robot_value must write that same value into the record's robot_value field. The summary
 * tests print a pilot as one text line and parse it back with read_pilot_summary_line. The parsed
 * fields must equal the printed ones, and lines that are not summaries must be refused.
 */
#include "enemies/valuation.h"

#include <gtest/gtest.h>

#include <functional>

namespace corvanta::enemies {
namespace {

// Sets one level on all six level fields. The cases use it with 9 and with 31 and expect the same
// numbers both times, so a level above 9 is valued as 9.
void all_levels(PilotRecord& record, std::uint32_t level) {
    for (const auto* field : {&pilot_field::arm_speed, &pilot_field::arm_power, &pilot_field::leg_speed,
                              &pilot_field::leg_power, &pilot_field::armor, &pilot_field::stun_resistance}) {
        record.set(*field, level);
    }
}

TEST(ValuationTest, WorthAndStoredRobotValue) {
    struct Case {
        const char* name;
        std::function<void(PilotRecord&)> setup;
        std::int32_t robot_value;
        std::int32_t worth;
    };
    // With no field set the sum is 20000. The stored value is 20000 x 85 / 100 = 17000 and the
    // worth is 20000 / 380 = 52 after integer division. Cases that set only offense, defense,
    // money or robot 10 keep 17000, so those fields move the worth alone. Robot 0xFF also keeps
    // 17000 but gives a worth of 0.
    const Case cases[] = {
        {"no keywords", [](PilotRecord&) {}, 17000, 52},
        {"random robot", [](PilotRecord& r) { r.set(pilot_field::robot, 0xFF); }, 17000, 0},
        // 20000 + 380 x 2 x 11 = 28360, stored as 85 %, worth 28360 / 380.
        {"arm power 3", [](PilotRecord& r) { r.set(pilot_field::arm_power, 3); }, 24106, 74},
        {"arm power 3, robot 10",
         [](PilotRecord& r) {
             r.set(pilot_field::arm_power, 3);
             r.set(pilot_field::robot, 10);
         },
         24106, 74},
        {"armor 1 weighs 5", [](PilotRecord& r) { r.set(pilot_field::armor, 1); }, (20000 + 380 * 5) * 85 / 100,
         (20000 + 380 * 5) / 380},
        {"stun resistance 2 weighs 3", [](PilotRecord& r) { r.set(pilot_field::stun_resistance, 2); },
         (20000 + 380 * 3 * 4) * 85 / 100, (20000 + 380 * 3 * 4) / 380},
        // (20000 + 380 x 316 x 16) x 85 / 100
        {"all levels 9", [](PilotRecord& r) { all_levels(r, 9); }, 1650088, 5108},
        {"levels above 9 count as 9", [](PilotRecord& r) { all_levels(r, 31); }, 1650088, 5108},
        {"offense -3", [](PilotRecord& r) { r.set(pilot_field::offense, static_cast<std::uint32_t>(-3)); }, 17000,
         51},
        {"offense 3", [](PilotRecord& r) { r.set(pilot_field::offense, 3); }, 17000, 53},
        {"defense -5", [](PilotRecord& r) { r.set(pilot_field::defense, static_cast<std::uint32_t>(-5)); }, 17000,
         50},
        {"money -20000 leaves the pilot terms",
         [](PilotRecord& r) {
             // Money is added to the 20000 before the division, as the money 1000 case shows:
             // 21000 / 380 = 55. Here the sum becomes 0, so the worth of 27 rests on the power,
             // endurance and speed set below.
             r.set(pilot_field::money, static_cast<std::uint32_t>(-20000));
             r.set(pilot_field::power, 2);
             r.set(pilot_field::endurance, 3);
             r.set(pilot_field::speed, 4);
         },
         17000, 27},
        {"money 1000", [](PilotRecord& r) { r.set(pilot_field::money, 1000); }, 17000, 55},
        {"money near the top wraps",
         [](PilotRecord& r) { r.set(pilot_field::money, 0x7FFFFFFFu); },
         17000, static_cast<std::int32_t>(static_cast<std::uint32_t>(0x7FFFFFFF) + 20000u) / 380},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PilotRecord record;
        c.setup(record);
        EXPECT_EQ(pilot_worth(record), c.worth);
        EXPECT_EQ(stored_robot_value(record), c.robot_value);
        store_robot_value(record);
        // The stored value is read back as signed so that it compares with the int32 expectations.
        EXPECT_EQ(record.get_signed(pilot_field::robot_value), c.robot_value);
    }
}

TEST(ValuationTest, SummaryLine) {
    PilotRecord record;
    // The name and the robot text hold printf-style sequences, and the expected line shows them
    // unchanged.
    record.set_name("Gorath %s");
    // The winnings hold the bit pattern of -5 and must be printed as signed.
    record.set(pilot_field::winnings, static_cast<std::uint32_t>(-5));
    // An empty record is worth 52, as in the table; two spaces separate the worth from "winnings".
    EXPECT_EQ(pilot_summary_line(record, 3, "MANTIS %i"), "Gorath %s rank 3 robot MANTIS %i worth:52  winnings -5\n");
    PilotRecord unnamed;
    // With no name the line starts with " rank", and the empty robot text leaves two spaces after
    // "robot".
    EXPECT_EQ(pilot_summary_line(unnamed, -1, ""), " rank -1 robot  worth:52  winnings 0\n");
}

// A summary line reads back into the fields it was made of, whatever words of
// the line the name holds; other lines of standard output are no summary.
TEST(ValuationTest, SummaryLineReadsBack) {
    struct Case {
        const char* name;
        std::int16_t rank;
        const char* robot;
        std::int32_t winnings;
    };
    // The names hold words of the summary line itself (rank, robot, worth:, winnin). One case has
    // an empty name and an empty robot, and one has the largest int32 winnings. The reader must
    // recover each field in spite of them.
    const Case cases[] = {
        {"Rusty Calloway", 0, "BULWARK", 1500},
        {"A rank 1 robot B", 5, "RANDOM", -5},
        {"x worth:3  winnin", -1, "", 0},
        {"", 199, "MANTIS-X ROBOT 2", 2147483647},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PilotRecord record;
        record.set_name(c.name);
        record.set(pilot_field::winnings, static_cast<std::uint32_t>(c.winnings));
        const auto read = read_pilot_summary_line(pilot_summary_line(record, c.rank, c.robot));
        ASSERT_TRUE(read);
        // The expected worth is computed again by pilot_worth, so the number in the line must
        // match the record it came from.
        EXPECT_EQ(*read, (PilotSummary{std::string(record.name()), c.rank, c.robot, pilot_worth(record), c.winnings}));
    }
    // A summary that sits inside other text, or a rank spelled as a word, must not be read as a
    // summary.
    for (const char* other : {"", "Script file not found.\n", "WARNING:  Unknown command X in line 6\n",
                              "WARNING:  Unknown command A rank 1 robot B worth:2  winnings 3 in line 6\n",
                              "A rank one robot B worth:2  winnings 3\n"}) {
        EXPECT_FALSE(read_pilot_summary_line(other)) << other;
    }
}

}  // namespace
}  // namespace corvanta::enemies
