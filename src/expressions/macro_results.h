// What the macro utility commands share: the INTEGER result variables by number, whether the
// command line held a quoted string, and Z$ as a result.
#pragma once

#include <cstddef>
#include <string_view>

#include "records/option_table.h"
#include "records/session_records.h"
#include "records/work_area.h"

namespace kav {

// Result variable $k (k = 0..4).
inline int& result_int(int k) {
  return work_area.result_ints[static_cast<std::size_t>(k) + 1];
}

// True when the command line held a quoted string (an empty one "" included).
inline bool quoted_string_given() {
  return option_table.quoted_count > 0 || option_table.quoted_length > 0;
}

// Z$ := text, cut to 80 characters or padded with blanks.
inline void set_result_string(std::string_view text) {
  string_variables.values[0] = text;
}

}  // namespace kav
