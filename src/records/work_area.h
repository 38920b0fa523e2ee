// The work area: the one data set of the session, with its variable directory, casids, result
// variables and the GVAR part. Reset by `reset_work_area`, filled by the data-management and file
// commands, read by every analysis (values under the case selection come through the fetch).
#pragma once

#include <array>
#include <cstdint>

#include "records/limits.h"
#include "records/text.h"

namespace kav {

// One directory entry: six attribute words (1..3 integers, 4..6 single-precision values).
struct DirectoryEntry {
  std::int32_t type_code = 0;  // 1: last digit the type, / 1000 the class; negative = has a document
  std::int32_t length = 0;     // 2: number of values; 0 free slot; negative = protected
  std::int32_t tie = 0;        // 3: tie number, 0 = not tied (entry 101: rectangular flag)
  float median = 0.0f;         // 4: median (entry 101: the common length)
  float minimum = 0.0f;        // 5: minimum
  float maximum = 0.0f;        // 6: maximum
};

struct VariableDirectory {
  std::array<DirectoryEntry, NDIR + 1> entries{};  // [1..102]; 101 WA totals, 102 defaults
  DirectoryEntry& operator[](int v) { return entries[v]; }
  const DirectoryEntry& operator[](int v) const { return entries[v]; }
};

constexpr int GVAR_LABELS = 8;  // named groups of a GVAR

struct WorkArea {
  Text<20> column_name{"variable"};              // naming word for variables (set by SET ROWNAME)
  Text<20> row_name{"case"};                     // naming word for cases (set by SET COLNAME)
  Text<20> x_name{"independent"};                // naming word for independent variables (SET XNAME)
  Text<20> y_name{"dependent"};                  // naming word for dependent variables (SET YNAME)
  std::array<Text<8>, NDIR + 1> labels{};        // [1..102]; 101 WA name, 102 "Default"
  std::array<Text<48>, NDIR + 1> descriptors{};  // [1..102]
  std::array<Text<4>, MCAS + 1> casids{};        // [1..3000]
  // The status values $0..$9 that every command may set, also one that changes no data: they are
  // no values or attributes of the work area, and are written through its read-only view too.
  mutable std::array<float, 6> result_reals{};        // [1..5] = $5..$9
  mutable std::array<std::int32_t, 6> result_ints{};  // [1..5] = $0..$4
  std::int32_t stack_source = -1;                     // result variable that STACK collects; negative = off
  std::int32_t stack_target = 0;                      // var# receiving the stacked values
  std::int32_t stack_next_case = 0;                   // next case of the target to fill
  // The data matrix, var# varying fastest. It has no initialiser: the one work area lives in
  // static storage, which starts as zeros, and so start-up writes none of its pages.
  std::array<float, NVAR * MCAS> values;
  VariableDirectory directory;
  std::array<Text<4>, 4> casid_state{};  // [1..3] casid-state words ("none", "dflt", blank after a reset)

  // GVAR part.
  std::array<std::int32_t, MCAS + 1> gvar_groups{};     // [1..3000] group number of each case
  std::int32_t gvar_length = 0;                         // cases with a group number; 0 = no GVAR stored
  std::int32_t group_label_count = 0;                   // named groups, 0..8
  std::array<Text<8>, GVAR_LABELS + 1> group_labels{};  // [1..8]
  Text<48> gvar_description;                            // description of the stored GVAR

  // Value of variable v (1..100) at case c (1..3000).
  float& x(int v, int c) { return values[static_cast<std::size_t>(c - 1) * NVAR + (v - 1)]; }
  float x(int v, int c) const { return values[static_cast<std::size_t>(c - 1) * NVAR + (v - 1)]; }

  // Text of naming word k (1..4).
  Text<20>& naming_word(int k) { return k == 1 ? column_name : k == 2 ? row_name : k == 3 ? x_name : y_name; }
  const Text<20>& naming_word(int k) const {
    return k == 1 ? column_name : k == 2 ? row_name : k == 3 ? x_name : y_name;
  }
};

// The work area as every command sees it: read-only.
extern const WorkArea& work_area;

// Description of the ties set by TIE; blanked by the work-area reset. Read-only as above.
extern const Text<48>& tie_description;

// The same two for their writers: the result store, the reads, the commands that make or manage
// data, and the reset. Which objects of the program may call these is checked on the compiled
// objects' symbols (scripts/routes.table, class work-area-writes); everywhere else the work area
// is const, so that a write outside the writers does not compile.
WorkArea& writable_work_area();
Text<48>& writable_tie_description();

}  // namespace kav
