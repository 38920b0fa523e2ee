// The elementary directory, label and casid operations of the work area and the var# checks.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "records/limits.h"
#include "records/text.h"
#include "records/work_area.h"

namespace kav {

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
