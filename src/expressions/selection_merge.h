// Merging the cases where a condition held into the case selection: INCLUDE, EXCLUDE, AND, OR,
// REMOVEIF, BUTNOT, ELSE and END, and the IF forms IF .. INCLUDE, IF .. EXCLUDE and IF .. DO.
#pragma once

#include <cstdint>
#include <string_view>

namespace kav {

// Statement codes of command group 13.
constexpr int CODE_CALCULATION = 1300;
constexpr int CODE_OUT = 1301;
constexpr int CODE_ELSE = 1302;
constexpr int CODE_LET = 1303;
constexpr int CODE_CALC = 1304;
constexpr int CODE_IF = 1305;
constexpr int CODE_END = 1306;
constexpr int CODE_AND = 1307;
constexpr int CODE_OR = 1308;
constexpr int CODE_REMOVEIF = 1309;
constexpr int CODE_BUTNOT = 1310;
constexpr int CODE_EXCLUDE = 1311;
constexpr int CODE_INCLUDE = 1312;

// Selection kinds of the IF forms.
constexpr int SELECT_EXCLUDE = 1;      // IF .. EXCLUDE: a new list of the cases where it did not hold
constexpr int SELECT_INCLUDE = 2;      // IF .. INCLUDE: a new list of the cases where it held
constexpr int SELECT_FOR_COMMAND = 3;  // IF .. DO: the cases where it held, for the next command

// END and ELSE work on the selection in force; every other code merges the true cases
// expression_case_list[1..expression_case_count] of a condition over expression_source_length
// cases, whose text is condition. Reports the new count, keeps the selection text, Z$, $0 and
// $1, and turns the selection off when it covers no case or all. Status 0, or 1 after a message.
int apply_case_selection(int code, std::string_view condition);

// list[1..count] := the numbers 1..n that were not among list[1..count], ascending; count := their
// number.
void complement_list(std::int32_t* list, std::int32_t& count, int n);

}  // namespace kav
