// The command-line parser: sorts the tokens after the command word and the variable list into the
// option table (keywords, named values by first letter, value lists, the quoted string, the
// parenthesised expression, global options /P /D /S), and the queries commands ask it.
#pragma once

#include <array>
#include <span>
#include <string>
#include <string_view>

#include "interpreter/option_table.h"
#include "kernel/limits.h"
#include "kernel/text.h"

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
// Clears the given flags, keywords, the quoted string, the expression length and the list owner.
void reset_command_options();
// Interpreter flag word i (1..10); 0 outside.
int global_option_flag(int i);
int named_value_relation();
// 1 when a keyword slot starts with the first min(n, 4) characters of word (marks it used).
int keyword_given(std::string_view word, int n);
// Position in list of the first given keyword found there; mode 1 asks when none is (status 1
// when cancelled).
int choose_keyword(int mode, int& position, std::span<const std::string_view> list, std::string_view title);
void match_keyword_in_set(std::span<const std::string_view> list, std::string_view word, int& position,
                          int& found);
// Value of slot i (1..26); -1 list owner, -2 list count, -3 relation.
float named_value(int i);
int named_value_given(int i);
// The values of the named value of letter into values[1..count]. minimum -1: optional. Status 0
// or 1 after message 5.
int get_value_list(int letter, int minimum, std::string_view name, std::span<float> values, int maximum,
                   int& count);
// Compares the current list's length with required; taken := what the command may use.
int check_list_count(int exact, int required, int& taken);
// The SPLIT expression of the option table on data vectors: left[1..count] := 1.0 / 0.0.
int evaluate_split_expression(std::array<float, MCAS + 1>& left, std::array<float, MCAS + 1>& right,
                              int& count);
// One operand of a SPLIT expression into values[1..count].
int evaluate_expression_operand(std::string_view text, std::array<float, MCAS + 1>& values, int& count);

}  // namespace kav
