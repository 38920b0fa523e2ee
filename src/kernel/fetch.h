// Fetching analysis data under the case selection: the values of one variable, of up to six
// variables of one length, or only the case list of a variable list. A fetch checks the work
// area and the variables, refuses a case list made for variables of another length (message 18),
// applies the MISSVAL filter, and writes the note on how many cases the analysis uses (channel 1;
// none while `suppress_case_note` is set or informational messages are off).
//
// Destinations are work space: `scratch_vectors.analysis_values` (element i = value at the i-th
// case in use) and `scratch_buffer.matrix(j, i)` (variable j of the list, i-th case in use).
// Every routine returns 0 when done, 1 when it stopped with its message written.
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "records/limits.h"
#include "records/variable_list.h"

namespace kav {

constexpr int MAX_MATRIX_VARIABLES = 6;  // variables of one matrix fetch

// Values of var# v for the cases in use into analysis_values[1..count]; total := |length| of v.
int fetch_selected_values(int& total, int& count, int v);

// fetch_selected_values without the note on the cases used.
int fetch_values_without_note(int& total, int& count, int v);

// Values of vars[1..nv] (slot 0 unused; 1 <= nv <= 6, one common length) into
// scratch_buffer.matrix(j, i), j = 1..nv, i = 1..count. A non-zero check first holds the current
// variable list to exactly nv variables (check_list_count).
int fetch_selected_matrix(int& total, int& count, int nv, std::span<const std::int32_t> vars, int check);

// Checks the variables of vlist and fixes the cases in use for them in case_selection (the first
// count entries of selected_cases); copies no values. code 9 allows the ALLVARS expansion: with
// ALLVARS ON and no list typed, vlist becomes every vector variable of a rectangular WA.
int check_analysis_variables(VariableList& vlist, int& count, int& total, int code);

// All |length| values of v in case order into vector[1..count], no selection. 1 after message 23.
int copy_var_values(int v, std::array<float, MCAS + 1>& vector, int& count);

// vector[i] := value of v at case selected_cases[i], i = 1..n; no checks of the variable, no
// messages. n is held to 0..MCAS, and a case number outside 1..MCAS reads as 0.
void copy_selected_case_values(int v, int n, std::array<float, MCAS + 1>& vector);

// True when x[0..n-1] are all finite numbers (no NaN, no infinity).
bool all_finite(const float* x, int n);
// "<error> label(v#) holds values that are not finite numbers." Status 1: the analysis of v stops.
int refuse_non_finite(int v);

}  // namespace kav
