// The parser of variable lists into the current list: numbers, ranges, open ranges, ties, labels
// with wild cards, letter and result variables, "+" / "-" and "&".
#pragma once

#include "records/variable_list.h"

namespace kav {

// List modes of check_variable_reference.
constexpr int VLIST_NEW = 0;
constexpr int VLIST_ADD = 1;
constexpr int VLIST_REMOVE = 2;

// Parses the list at column position (from 1) of command_line.text into current_vlist; mode not
// 0 forbids "#" references. position ends at the first token after the list. Status 0, or 1
// after a message (the list keeps what was taken before the error).
int parse_variable_list(int mode, int& position, int& end);
// Appends number (or, in list mode 2, removes every occurrence of it); low := the previous high,
// high := number. Status 0 or 1 (messages 2 and 3).
int check_variable_reference(int list_mode, int number, int& count, int& low, int& high);
// Reads a run of at most 9 characters up to a blank, comma, "-" or "&" as a number. Status 0 or 1.
int read_digits(int& value, int& position, int& end);

}  // namespace kav
