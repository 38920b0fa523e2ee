// Assignment of the letter variables A to Z. Writes letter_variables; reads the options of the
// current command.
#include "expressions/expressions_commands.h"
#include "kernel/pending_command.h"
#include "language/parser.h"
#include "records/macro_state.h"
#include "records/session_records.h"

namespace kav {

int set_letter_variable(int flag, int letter, float value) {
  if (letter < 1 || letter > 26) return 1;
  LetterVariable& l = letter_variables.letters[static_cast<std::size_t>(letter)];
  l.defined = 1;
  l.end = numeric_constants.unbounded;
  l.step = 0.0f;
  l.kind = 0.0f;
  l.value = value;
  if (flag != 0) return 0;
  // Value sequences over a variable (VAR) and counters (AUTO) come with the macro run time.
  if (keyword_given("VAR", 3) == 1 || keyword_given("AUTO", 4) == 1) {
    l.defined = 0;
    return pending_command("letter sequence");
  }
  return 0;
}

}  // namespace kav
