// The objects of the proximity commands (DISTANCE, ASSOCIATION, BASSOCIATION): the listed
// variables over the selected cases, or with CASEWISE the selected cases over the listed
// variables, gathered once as rows of the large scratch area, and the new MATRIX they make.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "records/text.h"

namespace kav {

struct ProximityObjects {
  int count = 0;       // objects (rows)
  int attributes = 0;  // values per object, the cases behind the MATRIX
};

// Refreshes the WA summary, checks the current list (ALLVARS sensitive) and gathers the rows.
// CASEWISE writes "Computations done casewise" and refuses more than 100 cases (message 17).
// Values that are not finite numbers are refused. Status 0 or 1 after the message; the MATRIX is
// not touched.
int gather_proximity_objects(bool casewise, ProximityObjects& objects);

// The values of object i (1..count), attributes of them.
std::span<const float> proximity_row(int i, int attributes);

// The label of object i: the variable's label, or the casid followed by four blanks.
Text<8> proximity_label(int i);

// Stores the coefficients (i, j) of the new matrix, gathered by the command through
// set_new_proximity, into the MATRIX area with the labels of the objects, kind, title and type.
void set_new_proximity(int i, int j, float value);
void store_proximity_matrix(const ProximityObjects& objects, std::int32_t kind, std::string_view title,
                            char type);

}  // namespace kav
