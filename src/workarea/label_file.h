// LABEL MATCH: applies a label file (kernel/label_file_records.h) to the work area.
#pragma once

namespace kav {

// Reads the label file named by the current command's quoted string on unit and renames the
// matched variables, sets their descriptors and the GVAR, naming-word and table texts the file
// carries; EXACT matches labels as typed, otherwise upper-cased. 0 done, 1 after its message.
int label_file_read(int unit);

}  // namespace kav
