// Routines of the layers above that commands below them call: the session's restart, the front
// end's Exit and the string-variable SET. The interpreter fills them in before the first command
// (install_upper_services); until then each answers "not available yet" with status 1.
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
};

extern UpperServices upper_services;

}  // namespace kav
