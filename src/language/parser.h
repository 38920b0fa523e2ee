// The command-line parser: sorts the tokens after the command word and the variable list into the
// option table (keywords, named values by first letter, value lists, the quoted string, the
// parenthesised expression, global options /P /D /S). The queries over what it fills are in
// kernel/option_queries.h.
#pragma once

#include <array>
#include <span>
#include <string>
#include <string_view>

#include "kernel/option_queries.h"
#include "records/limits.h"
#include "records/option_table.h"
#include "records/text.h"

namespace kav {

// Parses command_line.text from column position (from 1) to its end. Status 0, or 1 after a
// syntax error.
int parse_command_tail(int& position, int& end);
// Reads one token: letter -1 a word followed by "(" (position left on it), 0 a keyword or global
// option (token holds it upper case), 1..26 a named value (value holds its single value).
int classify_option_token(int& position, int& end, Text<8>& token, int& letter, float& value);
// Reads the quoted string whose opening quote is at position; a doubled quote stands for one.
// text receives at most capacity characters; count counts them all (capacity after a cut).
void read_quoted_string(std::string_view line, int& position, std::string& text, int& length, int& count,
                        int& end, std::size_t capacity);
// "#label" is the number of that variable; anything else a simple expression. Status 0 or 1.
int parse_number_or_name(std::string_view text, float& value);
// The SPLIT expression of the option table on data vectors: left[1..count] := 1.0 / 0.0.
int evaluate_split_expression(std::array<float, MCAS + 1>& left, std::array<float, MCAS + 1>& right,
                              int& count);
// One operand of a SPLIT expression into values[1..count].
int evaluate_expression_operand(std::string_view text, std::array<float, MCAS + 1>& values, int& count);

}  // namespace kav
