// Simple expressions ("s-expressions"): one operand, or two joined by one of + - * / %, where an
// operand is a number, a letter variable, a result variable $0..$9, a named $-reference to a fact
// of the work area, or a case identifier in quotes. Used wherever a single number is expected.
#pragma once

#include <string_view>

namespace kav {

constexpr int EXPRESSION_LENGTH = 40;  // longer expression texts are cut
constexpr int OPERAND_LENGTH = 20;     // one operand; a left operand with its operator as well

// Evaluates text into value (written only on success). empty_rule: 1 keep value, 2 lower data
// limit, 3 upper data limit, 4 replacement value; others make an empty text an error. range_check
// 1 applies the data range setting; casid_mode 0 lets an operand be a case identifier. On an
// error the user may correct the text when prompting is possible. Status 0 or 1.
int evaluate_value_list(std::string_view text, float& value, int empty_rule, int range_check, int casid_mode);
// Value of one operand. Status 0 or 1 (message written).
int evaluate_value_item(int casid_mode, std::string_view item, float& value);
// A named $-reference; text without the leading "$". Status 0 or 1.
int evaluate_dollar_reference(float& value, std::string_view text);
// The letter or result variable that text begins with: 0 found, 1 not a letter variable or not
// defined (message only with quiet 0), 2 error reported.
int letter_variable_value(float& value, std::string_view text, int quiet);
// Letter variable letter (1..26) := value as a plain value (kind 0, end 1.0E10, step 0). With
// skip_options 0 the command's VAR and AUTO keywords would turn it into a sequence; those forms
// are not built yet: they answer "not available yet" and leave the letter undefined. Status 0,
// or 1 (the letter is then undefined; a letter outside 1..26 changes nothing).
int set_letter_variable(int skip_options, int letter, float value);
// A decimal number: sign, digits with an optional point, optional exponent (E or D). Status 0,
// or 1 with report non-zero after "<4> Badly formed number:" or, for a number beyond the REAL
// range, "<53> Number out of range:".
int parse_number(std::string_view text, float& value, int report);
// var# of the variable labelled label (with or without single quotes). Status 0, or 1 (message
// 23 with quiet 0).
int find_var_by_quoted_label(int& var, std::string_view label, int quiet);
// n := 1..26 for A..Z; any other character: message 7, status 1. A byte taken from a text
// goes through the form below, which can show a character of more than one byte whole.
int letter_index(char c, int& n);
// The same for the byte at i (from 0) of text, upper-cased unless upper is false; the message
// shows the whole character found there.
int letter_index(std::string_view text, std::size_t i, int& n, bool upper = true);
char index_letter(int n);
// 1..5 for + - * / %, else 0.
int operator_index(char c);

}  // namespace kav
