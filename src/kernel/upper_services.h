// Routines that a command calls in a layer above it or in another family: the session's restart,
// the front end's Exit, the string-variable SET and the running macro's lines. The interpreter
// fills them in before the first command (install_upper_services); until then each answers "not
// available yet" with status 1.
#pragma once

#include <string_view>

namespace kav {

struct UpperServices {
  // Starts the session again with text as its argument line (ENVIRONMENT NOW). Status 0 or 1.
  int (*restart_session)(std::string_view text);
  // The front end's Exit: 0 the program may end, 1 the session goes on. may_go_on is true when
  // the user may take the Exit back.
  int (*exit_session)(bool may_go_on);
  // SET s$: sets string variable kind from column on of the command line. Status 0 or 1.
  int (*set_string_variable)(int& kind, int& column);
  // The next line of the running macro (level 1) or LOOP body (level 2) into the command line;
  // start 1 starts the macro. 1 when the macro or loop pass has ended.
  int (*next_macro_line)(int start, int level);
};

extern UpperServices upper_services;

}  // namespace kav
