// The letter variables A to Z: assignment with its value sequences (VAR, AUTO), and the STACK
// collector that appends a result variable after a command. Writes letter_variables and the
// STACK target; reads the options of the current command and the result variables.
#include "expressions/expressions_commands.h"
#include "kernel/option_queries.h"
#include "kernel/options.h"
#include "kernel/work_area.h"
#include "language/parser.h"
#include "records/macro_state.h"
#include "records/session_records.h"
#include "records/work_area.h"

namespace kav {

namespace {

constexpr float SEQUENCE_KIND = 1000.0f;  // a counter; 1000 + v runs over variable v

// LET letter = v VAR [Start=s] [End=e]: the letter delivers the values of variable v from case
// s to case e, one per use.
int attach_variable_sequence(LetterVariable& l, float value) {
  int v = 0;
  int length = 0;
  if (check_var_range(v, value, "var#") != 0 || check_var_exists(length, v, 1) != 0) return 1;
  int first = 1;
  if (get_int_option(letter_slot('S'), OPTION_DEFAULT, 1, 1, 1, length, "Start=", first) != 0) return 1;
  int last = length;
  if (get_int_option(letter_slot('E'), OPTION_DEFAULT, 1, length, first, length, "End=", last) != 0) return 1;
  l.kind = SEQUENCE_KIND + static_cast<float>(v);
  l.step = static_cast<float>(first);
  l.value = work_area.x(v, first);
  l.end = static_cast<float>(last);
  return 0;
}

}  // namespace

int set_letter_variable(int flag, int letter, float value) {
  if (letter < 1 || letter > 26) return 1;
  LetterVariable& l = letter_variables.letters[static_cast<std::size_t>(letter)];
  l.defined = 1;
  l.end = numeric_constants.unbounded;
  l.step = 0.0f;
  l.kind = 0.0f;
  l.value = value;
  if (flag != 0) return 0;
  if (keyword_given("VAR", 3) == 1) {
    if (attach_variable_sequence(l, value) == 0) return 0;
    l.defined = 0;
    return 1;
  }
  if (keyword_given("AUTO", 4) == 1) {
    l.kind = SEQUENCE_KIND;
    l.step = 1.0f;
    if (named_value_given(letter_slot('I')) != 0) l.step = named_value(letter_slot('I'));
    if (named_value_given(letter_slot('E')) != 0) l.end = named_value(letter_slot('E'));
  }
  return 0;
}

void collect_result_value() {
  WorkArea& wa = work_area;
  const int k = wa.stack_source;
  if (k < 0 || k > 9) return;
  const float value = k <= 4 ? static_cast<float>(wa.result_ints[static_cast<std::size_t>(k + 1)])
                             : wa.result_reals[static_cast<std::size_t>(k - 4)];
  if (wa.stack_target >= 1 && wa.stack_target <= NVAR && wa.stack_next_case >= 1 &&
      wa.stack_next_case <= MCAS)
    wa.x(wa.stack_target, wa.stack_next_case) = value;
  wa.stack_next_case += 1;
  if (wa.stack_next_case > MCAS) wa.stack_source = -2;
}

}  // namespace kav
