// The inspection of a BREAK or XTAB table (INSPECT, IDENTIFY): the user names a cell, sees its
// cases, stores their index or selects them.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>

#include "records/text.h"

namespace kav {

// What the inspection needs of the table just printed.
struct InspectedTable {
  std::string word;                            // "Crossbreak" or "Crosstab"
  int nv = 1;                                  // variables (1 or 2)
  int xdim = 1;                                // columns: categories of variable 1
  int ydim = 1;                                // rows: categories of variable 2
  std::span<const float> column_codes;         // [0..xdim-1]
  std::span<const float> row_codes;            // [0..ydim-1]
  std::span<const Text<8>> column_labels;      // [0..xdim-1]
  std::span<const Text<8>> row_labels;         // [0..ydim-1]
  std::span<const std::int32_t> cell_of_case;  // [i] cell number (from 1) of analysed case i + 1
  std::span<const std::int32_t> wa_cases;      // [i] WA case number of analysed case i + 1
  int base_length = 0;                         // length of the analysed variables
  std::function<int()> print_table;            // prints the table again (DI)
};

// The inspection loop. 0 when it was left (empty line, Q, cancel) with selected = false, or ended
// by SE with selected = true (the command then ends); 1 when output was interrupted.
int inspect_table_cells(const InspectedTable& table, bool& selected);

// One reference token as a number: blanks removed and one trailing comma dropped; a token that can
// begin a number is read as one, any other is looked for among labels[0..count-1] (its position
// from 1). 1 after "Reference not found " + token (message without number) or a bad number.
int lookup_cell_reference(std::string_view token, std::span<const Text<8>> labels, int count, float& value);

}  // namespace kav
