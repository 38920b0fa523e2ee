// Routines that a command calls in a layer above it or in another family: the session's restart,
// the front end's Exit, the string-variable SET, the running macro's lines and the print file's
// HTML document and review. The interpreter
// fills them in before the first command (install_upper_services); until then each answers "not
// available yet" with status 1.
#pragma once

#include <string>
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
  // The macro line supply: start 1 starts the current macro at loop level 1 (the macro of a file
  // or an archive item that runs at once); start 0 puts the next line of level 1 (the macro) or 2
  // (a LOOP) into the command line. 0 a line (or started), 1 none at this call.
  int (*next_macro_line)(int start, int level);
  // The HTML document from the print file (caller 1 PRINT, 2 QUIT); message := its result text.
  // Status 0 or 1.
  int (*print_file_html)(int caller, std::string& message);
  // The review of the print file. Status 0 or 1.
  int (*print_review)();
};

extern UpperServices upper_services;

}  // namespace kav
