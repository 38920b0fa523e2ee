// The work area: the one data set of the session, with its variable directory, casids, result
// variables and the GVAR part. Reset by `reset_work_area`, filled by the data-management and file
// commands, read by every analysis (values under the case selection come through the fetch).
// Below the record: the elementary directory, label and casid operations and the var# checks.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "kernel/limits.h"
#include "kernel/text.h"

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
  std::array<float, 6> result_reals{};           // [1..5] = $5..$9
  std::array<std::int32_t, 6> result_ints{};     // [1..5] = $0..$4
  std::int32_t stack_source = -1;                // result variable that STACK collects; negative = off
  std::int32_t stack_target = 0;                 // var# receiving the stacked values
  std::int32_t stack_next_case = 0;              // next case of the target to fill
  std::array<float, NVAR * MCAS> values{};       // the data matrix, var# varying fastest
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
};

extern WorkArea work_area;

// Type digit of a type code: the last decimal digit of its absolute value.
int type_digit(std::int32_t type_code);

// True when v holds values (length not 0) and its type suits t: t = 0 any type, t = -1 any
// vector type (digit 1..5), otherwise exactly digit t. False for v outside 1..102.
bool var_has_type(int v, int t);
// k = 1 type digit, 2 |length|, 4 class (|type code| / 1000), any other k the tie number.
int get_var_attribute(int v, int k);
// Raw attribute word k (1..6) of entry v; for k = 4..6 the bits of the float. 0 out of range.
std::int32_t get_dir_word(int v, int k);
// length := |length| of v; true when it is not 0 and the type digit is not 0.
bool var_exists_with_length(int v, int& length);
// k = 0: length := a, type code := b, tie := c; k = 1..6: attribute k := a (raw). Marks the WA
// modified. Nothing happens for v outside 1..102.
void set_var_entry(int v, std::int32_t a, std::int32_t b, std::int32_t c, int k);
// For v in 1..102: length with its sign, type digit, tie; otherwise only length := 0.
void get_var_info(int v, int& length, int& type, int& tie);
void get_var_summary(int v, float& minimum, float& maximum, float& median);
void set_var_summary(int v, float minimum, float maximum, float median);
Text<4> get_casid(int c);
Text<8> get_var_label(int v);
Text<8> get_var_label_descriptor(int v, Text<48>& descriptor);
// Descriptor of the first variable 1..100 labelled label (v := its number); blank and v = 0 when none.
Text<48> lookup_label_descriptor(std::string_view label, int& v);
// First case 1..3000 whose casid equals casid (upper-cased both when fold is non-zero); case := it
// or 0; group := its GVAR group when a GVAR covers it, else 0. Returns the case.
int find_case_by_casid(std::string_view casid, int& found_case, int& group, int fold);
// First variable 1..100 whose 8-character label equals label (upper-cased both when fold is
// non-zero); 0 when none.
int find_var_by_label(std::string_view label, int fold);
// 0 when v exists with a valid type (length := |length|); otherwise 1, and with report = 1
// message 23 ("does not exist." or "has wrong type.").
int check_var_exists(int& length, int v, int report);
// Whether results may be stored into v: false after message 65 when v is out of range,
// protected, or in use under SECURE MAX; an overwrite is warned about unless quiet is 1.
bool check_var_writable(int v, int quiet);

}  // namespace kav
