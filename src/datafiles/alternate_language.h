// Documentation of a loaded WA in another language: a label file beside the WA's data file
// renames and redescribes its variables and sets the GVAR texts, the naming words and the tie
// description. GET reads it when the entry serves the user's language by a label file.
#pragma once

#include <string_view>

namespace kav {

// Reads the label file of data_path for language on unit: label_file (in the data file's folder)
// when not blank, else the data file's base name with the extension "LB" and the language letter,
// or "LB" alone, in the CUR area. Problems are reported on channel 6 and leave the documentation
// as it was loaded (or, after a read error inside the file, as far as it was changed).
void read_alternate_language_file(int unit, std::string_view data_path, std::string_view label_file,
                                  char language);

}  // namespace kav
