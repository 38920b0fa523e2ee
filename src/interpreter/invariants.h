// Consistency checks of the shared records, run after every command in the test build so that a
// command that corrupts a record is caught close to where it happens.
#pragma once

#include <string>

namespace kav {

// Empty when the records are consistent, else a description of the first fault found.
std::string check_record_invariants();
// Sweeps every text the session keeps (labels, descriptors, casids, group names, string variables,
// the special characters and the character tables, line macros and the current macro's lines,
// the command history, the matrix and configuration labels, the document being edited, TED's
// lines) for whole UTF-8 characters; the test and fuzz builds abort on a split one. The kept
// bytes may be written in place (a text's at() or data()), so only a sweep after the command
// sees them all.
void sweep_kept_texts();

}  // namespace kav
