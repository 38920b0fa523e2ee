// The expression compiler: resolves the "#name" references of an expression text and squeezes out
// its blanks, then scans it once into the postfix code of expression_code, emitting constants and
// operands directly and passing operators and functions through an operator stack with their
// precedences. Numbers, letters and "$" references become constants when compiled; variables,
// bracket references and strings are preloaded into the top levels of expression_stack.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "records/limits.h"
#include "records/text.h"

namespace kav {

using ExpressionText = Text<LINE_LENGTH>;

constexpr int FUNCTION_COUNT = 111;
constexpr int REFERENCE_NAME_LENGTH = 20;  // "#name" references and "$" references

// The three-letter names of the functions and output procedures; opcode = 20 + position.
extern const std::array<std::string_view, FUNCTION_COUNT> function_name_table;

// The var#s of the "#name" references of the expression being compiled, in order of appearance.
struct ReferenceList {
  std::array<std::int32_t, LINE_LENGTH + 1> variables{};  // [1..count]
  std::array<std::string, LINE_LENGTH + 1> names{};       // [1..count] each name as typed
  std::int32_t count = 0;
};
extern ReferenceList expression_references;

// Resolves each "#name" outside quotes into the reference list, leaving the marker (the comment
// character) in its place, then squeezes the text: blanks go except inside quotes, and the text
// ends at a control-parameter delimiter outside quotes. length := the characters kept. Status 0,
// or 1 after the message of a reference that does not resolve.
int prepare_expression_text(ExpressionText& text, int& new_name_flag, int& length);

// Compiles the prepared text (characters 1..length) into expression_code: length := the number of
// items, boundary := the next free preload level. Status 0, or 1 after its message.
int compile_expression(int& length, int& boundary, const ExpressionText& text);

// Appends one item to expression_code; count := its number. 1 after "<83> Expression too
// complex." when the code is full.
int emit_code_item(int& count, float value, std::int32_t kind, std::string_view token);

// Operator-stack step for an operator code (1..16), a function opcode, NEGATION, or -1 (flush).
int process_operator(int code, int& count, std::string_view token);
constexpr int NEGATION = 17;  // a unary minus: pops nothing when pushed, emits "-" when popped

// 20 + the position of the first three characters of name in function_name_table; 0 when absent.
int lookup_function_name(std::string_view name);

// Resolves one variable reference: a label (quotes allowed) or a simple expression rounded to a
// var#. mode 2 (expressions): the variable must exist ("<11> Incorrect var#" otherwise). mode 1
// (targets): an unknown label gives var 0 and new_name_flag 1; a var# must be writable. Status 0 or 1.
int parse_variable_reference(int mode, int& var, std::string_view text, int& new_name_flag);

// The character that stands for a resolved "#name" in a prepared text.
char reference_marker();

}  // namespace kav
