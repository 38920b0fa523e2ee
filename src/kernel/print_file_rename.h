// The print file's end: keeping it, optionally under a new name.
#pragma once

#include <string>

namespace kav {

// Closes the file on unit and keeps it: under the quoted string of the current command when one
// was given, else under a name the user types when someone can be asked (a blank answer or the
// cancel signal keeps the name). An existing file of the new name is replaced only after a
// question; without anyone to ask the file keeps its name. name := the final name; message :=
// "Print file kept as file " and that name.
void rename_print_file(int unit, std::string& name, std::string& message);

}  // namespace kav
