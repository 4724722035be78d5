/*
 * Defines the table the tournament compiler dispatches on: one Keyword row per script keyword,
 * with its text, handler, value kind, record field and a phrase for what it sets, plus limits, a
 * length or accepted words where the field alone does not give them. Row builders pair a pilot
 * field or page number with the templated handler for it, so a row and the handler it calls cannot
 * disagree. Row order is the order in which handlers run when several keywords begin one line, and
 * also the order of the generated reference. The table is checked at compile time, exposed as
 * keyword_table and indexed once into the dispatch that keyword_dispatch returns.
 */
#include "enemies/keywords.h"

namespace corvanta::enemies {

namespace field = pilot_field;
using namespace pilot_keywords;
using namespace tournament_keywords;

namespace {

// The common rows name their record field once: the handler that stores into it
// comes with it.
template <const PilotField& f>
constexpr Keyword integer_row(std::string_view text, std::string_view sets) {
    // The handler is store_integer<f>, instantiated on the same field the row records, so the
    // field the reference describes and the one the line writes are one; limits stay null, and
    // integer_limits then takes the range from the field's width and sign.
    return {text, store_integer<f>, ValueKind::integer, &f, sets};
}
// Real rows keep the value in single precision, so a value such as 0.1 is stored as the nearest
// float, not exactly.
template <const PilotField& f>
constexpr Keyword real_row(std::string_view text, std::string_view sets) {
    // ValueKind::real makes the reference say "a number (single precision)" for every such row.
    return {text, store_single<f>, ValueKind::real, &f, sets};
}
// Flag rows read nothing: set_flag<f> writes 1 into f, so a line such as "REQUIRED SCRAP=0" still
// sets the flag.
template <const PilotField& f>
constexpr Keyword flag_row(std::string_view text, std::string_view sets) {
    // ValueKind::none makes the reference report that a given value is ignored.
    return {text, set_flag<f>, ValueKind::none, &f, sets};
}
// Page rows store into no record field: the handler receives n and fills page n of the current
// ending robot in the current language.
template <int n>
constexpr Keyword page_row(std::string_view text, std::string_view sets) {
    // Designated initialisers leave field, limits, max_chars and words at their defaults; page = n
    // marks the row as a page line, 0 meaning none.
    return {.text = text, .handler = page_line<n>, .value = ValueKind::text, .sets = sets, .page = n};
}
// Like page_row, but the handler is all_page_line<n>, which fills page n of every ending robot.
template <int n>
constexpr Keyword all_page_row(std::string_view text, std::string_view sets) {
    // Apart from the handler, every_set is the only member that tells these rows from the
    // single-robot page rows.
    return {.text = text, .handler = all_page_line<n>, .value = ValueKind::text, .sets = sets, .page = n,
            .every_set = true};
}
// Quote rows write a slot of the pilot's quotes through set_quote rather than a field: slot 0
// English, 1 German, 2 French, as their descriptions in the table say.
template <int slot>
constexpr Keyword quote_row(std::string_view text, std::string_view sets) {
    // The field is null and max_chars 0, so the reference lists the value as "any text".
    return {text, quote<slot>, ValueKind::text, nullptr, sets};
}

// Dispatch order: every row whose keyword begins the line runs, top to bottom.
// Each row: keyword, handler, what it reads, the record field it stores into, what
// it sets; then, where the field alone does not say it, the integers it takes, the
// longest text it keeps or the words it accepts.
constexpr auto rows = std::to_array<Keyword>({
    {"ENEMY=", enemy, ValueKind::integer, nullptr,
     "starts the next enemy: enemies are numbered 0, 1, 2, ... in script order", &enemy_number_limits},
    {"TOURNAMENT NUMBER", tournament_number, ValueKind::integer, nullptr, "the tournament's number"},
    real_row<field::learning>("LEARNING", "how fast the pilot learns"),
    real_row<field::forget>("FORGET", "how fast the pilot forgets"),
    integer_row<field::ap_throw>("AP THROW", "attack preference for throws"),
    integer_row<field::ap_special>("AP SPECIAL", "attack preference for special attacks"),
    integer_row<field::ap_jump>("AP JUMP", "attack preference for jumping attacks"),
    integer_row<field::ap_low>("AP LOW", "attack preference for low attacks"),
    integer_row<field::ap_middle>("AP MIDDLE", "attack preference for middle attacks"),
    integer_row<field::ap_high>("AP HIGH", "attack preference for high attacks"),
    integer_row<field::jump_pref>("JUMP PREF", "preference for jumping"),
    integer_row<field::move_forward_pref>("MOVE FORWARD PREF", "preference for moving forward"),
    integer_row<field::move_back_pref>("MOVE BACK PREF", "preference for moving back"),
    integer_row<field::attitude_normal>("ATTITUDE NORMAL", "weight of the normal attitude"),
    integer_row<field::attitude_hyper>("ATTITUDE HYPER", "weight of the hyper attitude"),
    integer_row<field::attitude_jump>("ATTITUDE JUMP", "weight of the jumping attitude"),
    integer_row<field::attitude_def>("ATTITUDE DEF", "weight of the defensive attitude"),
    integer_row<field::attitude_sniper>("ATTITUDE SNIPER", "weight of the sniper attitude"),
    {"ENEMY PICS", enemy_pics, ValueKind::text, nullptr,
     "name of the tournament's enemy pictures", nullptr, enemy_pics_bytes - 1},
    {"ENDING ROBOT", ending_robot, ValueKind::integer, nullptr,
     "the robot whose ending pages the PAGE lines fill", &ending_robot_limits},
    {"DIFFICULTY MULTIPLIER", difficulty_multiplier, ValueKind::none, nullptr,
     "nothing: accepted, and left out of the file"},
    {"LANGUAGE", language, ValueKind::word, nullptr,
     "the language that names, pictures, descriptions and pages go to; a new description starts", nullptr, 0,
     language_words},
    page_row<1>("PAGE1", "ending page 1 of the ending robot, in the current language"),
    page_row<2>("PAGE2", "ending page 2 of the ending robot, in the current language"),
    page_row<3>("PAGE3", "ending page 3 of the ending robot, in the current language"),
    page_row<4>("PAGE4", "ending page 4 of the ending robot, in the current language"),
    page_row<5>("PAGE5", "ending page 5 of the ending robot, in the current language"),
    page_row<6>("PAGE6", "ending page 6 of the ending robot, in the current language"),
    page_row<7>("PAGE7", "ending page 7 of the ending robot, in the current language"),
    page_row<8>("PAGE8", "ending page 8 of the ending robot, in the current language"),
    page_row<9>("PAGE9", "ending page 9 of the ending robot, in the current language"),
    page_row<10>("PAGE10", "ending page 10 of the ending robot, in the current language"),
    all_page_row<1>("ALL PAGE1", "ending page 1 of every ending robot, in the current language"),
    all_page_row<2>("ALL PAGE2", "ending page 2 of every ending robot, in the current language"),
    all_page_row<3>("ALL PAGE3", "ending page 3 of every ending robot, in the current language"),
    all_page_row<4>("ALL PAGE4", "ending page 4 of every ending robot, in the current language"),
    all_page_row<5>("ALL PAGE5", "ending page 5 of every ending robot, in the current language"),
    all_page_row<6>("ALL PAGE6", "ending page 6 of every ending robot, in the current language"),
    all_page_row<7>("ALL PAGE7", "ending page 7 of every ending robot, in the current language"),
    all_page_row<8>("ALL PAGE8", "ending page 8 of every ending robot, in the current language"),
    all_page_row<9>("ALL PAGE9", "ending page 9 of every ending robot, in the current language"),
    all_page_row<10>("ALL PAGE10", "ending page 10 of every ending robot, in the current language"),
    {"TOURNAMENT PIC", tournament_pic, ValueKind::text, nullptr,
     "the current language's tournament picture (a PCX file) and the tournament palette"},
    {"TOURNAMENT END", tournament_end, ValueKind::text, nullptr,
     "the tournament's end text", nullptr, end_text_bytes - 1},
    quote_row<0>("ENGLISH QUOTE", "the pilot's English quote"),
    quote_row<0>(quote_keywords[0], "the pilot's English quote"),
    quote_row<1>(quote_keywords[1], "the pilot's German quote"),
    quote_row<2>(quote_keywords[2], "the pilot's French quote"),
    {"NO MOVEMENT", no_movement, ValueKind::none, &field::movement_flag, "the pilot does not move"},
    integer_row<field::enhancement_1>("ENHANCEMENT 1", "level of enhancement 1"),
    integer_row<field::enhancement_2>("ENHANCEMENT 2", "level of enhancement 2"),
    integer_row<field::enhancement_3>("ENHANCEMENT 3", "level of enhancement 3"),
    integer_row<field::enhancement_4>("ENHANCEMENT 4", "level of enhancement 4"),
    integer_row<field::enhancement_5>("ENHANCEMENT 5", "level of enhancement 5"),
    integer_row<field::enhancement_6>("ENHANCEMENT 6", "level of enhancement 6"),
    integer_row<field::enhancement_7>("ENHANCEMENT 7", "level of enhancement 7"),
    integer_row<field::enhancement_8>("ENHANCEMENT 8", "level of enhancement 8"),
    integer_row<field::enhancement_9>("ENHANCEMENT 9", "level of enhancement 9"),
    integer_row<field::enhancement_10>("ENHANCEMENT 10", "level of enhancement 10"),
    integer_row<field::enhancement_11>("ENHANCEMENT 11", "level of enhancement 11"),
    {"SECRET", secret, ValueKind::none, &field::secret_flag, "the pilot is secret (and does not move)"},
    {"REQUIRED ENEMY", required_enemy, ValueKind::integer, &field::required_enemy,
     "the enemy to beat before this one (-1: none)", &required_enemy_limits},
    integer_row<field::required_difficulty>("REQUIRED DIFFICULTY", "the difficulty required to fight the pilot"),
    integer_row<field::required_rank>("REQUIRED RANK", "the lowest rank that may fight the pilot"),
    flag_row<field::only_once_flag>("ONLY FIGHT ONCE", "the pilot can be fought only once"),
    integer_row<field::required_vitality>("REQUIRED VITALITY", "the vitality required to fight the pilot"),
    integer_row<field::required_fighter>("REQUIRED FIGHTER", "the fighter required to fight the pilot"),
    integer_row<field::required_accuracy>("REQUIRED ACCURACY", "the accuracy required to fight the pilot"),
    integer_row<field::required_average_damage>("REQUIRED AVERAGE DAMAGE", "the average damage required to fight the pilot"),
    integer_row<field::required_max_rank>("REQUIRED MAX RANK", "the highest rank that may fight the pilot"),
    flag_row<field::required_scrap_flag>("REQUIRED SCRAP", "the required-scrap flag"),
    flag_row<field::required_destroy_flag>("REQUIRED DESTROY", "the required-destroy flag"),
    integer_row<field::forced_arena>("FORCE ARENA", "the arena the pilot is fought in"),
    integer_row<field::winnings>("WINNINGS", "the pilot's winnings"),
    {"WINNINGS MULTIPLIER", winnings_multiplier, ValueKind::real, nullptr,
     "the tournament's winnings multiplier (the line sets WINNINGS too)"},
    {"ASSUMED INITIAL VALUE", assumed_initial_value, ValueKind::integer, nullptr,
     "the robot value the tournament assumes at its start"},
    {"REGISTRATION FEE", registration_fee, ValueKind::integer, nullptr, "the tournament's registration fee"},
    {"TOURNAMENT NAME", tournament_name, ValueKind::text, nullptr,
     "the tournament's name in the current language", nullptr, tournament_name_bytes - 1},
    {"NAME", name, ValueKind::text, nullptr, "the pilot's name", nullptr, pilot_field::name_max_chars},
    integer_row<field::photo_number>("PHOTO", "the number of the pilot's photo in the photo file"),
    {"OFFENSE ADDITION", offense_addition, ValueKind::integer, nullptr,
     "a number added to every later OFFENSE (the line sets OFFENSE too)", &addition_limits},
    {"DEFENSE ADDITION", defense_addition, ValueKind::integer, nullptr,
     "a number added to every later DEFENSE (the line sets DEFENSE too)", &addition_limits},
    {"OFFENSE", offense, ValueKind::integer, &field::offense, "the pilot's offense, plus the offense addition"},
    {"DEFENSE", defense, ValueKind::integer, &field::defense, "the pilot's defense, plus the defense addition"},
    integer_row<field::wins>("WINS", "the pilot's wins"),
    integer_row<field::losses>("LOSSES", "the pilot's losses"),
    integer_row<field::arm_power>("ARM POWER", "the robot's arm power level"),
    integer_row<field::leg_power>("LEG POWER", "the robot's leg power level"),
    integer_row<field::arm_speed>("ARM SPEED", "the robot's arm speed level"),
    integer_row<field::leg_speed>("LEG SPEED", "the robot's leg speed level"),
    integer_row<field::armor>("ARMOR", "the robot's armor level"),
    integer_row<field::stun_resistance>("STUN RESISTANCE", "the robot's stun resistance level"),
    integer_row<field::power>("POWER", "the pilot's power"),
    integer_row<field::speed>("SPEED", "the pilot's speed"),
    integer_row<field::endurance>("ENDURANCE", "the pilot's endurance"),
    {"MONEY", money, ValueKind::integer, &field::money,
     "the pilot's money, plus MONEY UPGRADE, less the enemy number times MONEY DOWNGRADE PER RANK"},
    {"MONEY UPGRADE", money_upgrade, ValueKind::integer, nullptr,
     "money added to every later MONEY (the line sets MONEY too)"},
    {"MONEY DOWNGRADE PER RANK", money_downgrade_per_rank, ValueKind::integer, nullptr,
     "money taken off every later MONEY per enemy number (the line sets MONEY too)"},
    integer_row<field::color_1>("COLOR 1", "the robot's colour 1"),
    integer_row<field::color_2>("COLOR 2", "the robot's colour 2"),
    integer_row<field::color_3>("COLOR 3", "the robot's colour 3"),
    {"ROBOT", robot, ValueKind::word, &field::robot, "the pilot's robot", nullptr, 0, robot_words},
});
// Checked at compile time: valid_keyword_table must accept the rows or the build stops with this
// message, so a row the dispatch cannot index never reaches a run.
static_assert(valid_keyword_table(rows), "a keyword the dispatch cannot index");

}  // namespace

// A view over rows in their order, which the dispatch and the generated reference follow. Order
// decides which handler runs first when keywords share a start: "OFFENSE ADDITION=5" runs
// offense_addition and then offense; "MONEY UPGRADE=5" runs money before money_upgrade, since
// MONEY stands above it; "ENHANCEMENT 10=3" also stores 3 through ENHANCEMENT 1; "WINNINGS
// MULTIPLIER=2" also stores 2 into WINNINGS. "ENEMY=" keeps its "=", so an "ENEMY PICS" line does
// not start a new enemy.
const std::span<const Keyword> keyword_table{rows};

// Built on the first call and kept for the program's life; C++ initialises the function-local
// static once even when calls race, and every later call returns the same dispatch.
const KeywordDispatch<Keyword>& keyword_dispatch() {
    static const KeywordDispatch<Keyword> dispatch(keyword_table);
    return dispatch;
}

}  // namespace corvanta::enemies
