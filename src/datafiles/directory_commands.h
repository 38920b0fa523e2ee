// The data directory commands: GET, APPEND and DICT load or list a saved WA found through the
// data directories (or read a system data file named on the command line when WA archives are
// off or EXTERNAL is given); PUT, DROP, REPLACE and DED change the user directory; DIR lists the
// directories.
#pragma once

#include <string_view>

namespace kav {

// code 1 GET, 2 APPEND, 3 DICT. 0 done, 1 stopped (error reported, prompt cancelled).
int cmd_get(int code);
// code 1 PUT, 2 DROP, 3 DED, 4 REPLACE; user_name goes into the closing record of a new or
// replaced entry ("?" when unknown). 0 when the directory was updated or the WA written to a
// file, 1 when the command stopped.
int cmd_put(int code, std::string_view user_name);
// DIR. 0 when the listing ended, 1 when it stopped (help, error, output interrupted).
int cmd_dir();

}  // namespace kav
