// Consistency checks of the shared records, run after every command in the test build so that a
// command that corrupts a record is caught close to where it happens.
#pragma once

#include <string>

namespace kav {

// Empty when the records are consistent, else a description of the first fault found.
std::string check_record_invariants();
// Checks the stored texts of the records (labels, descriptors, casids, group names, string
// variables, line macros) for whole UTF-8 characters; the test build aborts on a split one.
void check_stored_texts();

}  // namespace kav
