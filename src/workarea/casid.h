// CASID (cmd_casid in workarea_commands.h) and what MAP shares with it: the 4-character value
// field of casids and map symbols, and the reader of the casid/map library named by the
// profile entry "MAP=".
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "records/text.h"

namespace kav {

// value written right-justified into a field of width characters: with decimals when they fit,
// fewer decimals (mode 0 and 3) when that makes it fit, else an exponent form "m+e" (mode 0) or
// asterisks (modes 2 and 3). Mode 3 writes whole numbers only.
std::string format_value_field(float value, int mode, int decimals, int width);

// One item of the casid/map library.
struct LibraryItem {
  Text<4> id;            // the casid kind the item stands for
  std::int32_t n = 0;    // its number of casids
  std::int32_t map = 0;  // 0 when the item has no map
  Text<48> descriptor;
  Text<20> name;  // the case naming word
};

// Opens the library of the "MAP=" profile entry on unit and reads its header and item records
// up to the end record "//  ". 0 done; 1 after "<37> Error on Casid/Map library" (unit closed);
// 2 when the profile names no library (nothing written, nothing opened).
int open_casid_library(int unit, std::vector<LibraryItem>& items);
// With the unit after the end record: reads the casid record of item k (1-based) into casids
// (its n casids, at most 3000) passing over the earlier ones. 0, or an I/O status.
int read_library_casids(int unit, int k, const LibraryItem& item, std::vector<Text<4>>& casids);

}  // namespace kav
