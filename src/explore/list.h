// LIST: the case listing (cmd_list, in explore_commands.h) and the routines its forms share: the
// listing's own index sort over a key table, the label lookup in the MATRIX labels, the coded bar
// of one value, and the stream and transposed coded listings it hands over to.
#pragma once

#include <cstdint>
#include <string>

namespace kav {

// Kinds of `list_coded`.
constexpr int LIST_REFERENCE = 1;
constexpr int LIST_DISTRIBUTIONAL = 2;
constexpr int LIST_BINS = 3;
constexpr int LIST_MARK = 4;
constexpr int LIST_ASIS = 5;
constexpr int LIST_DICHOTOMY = 6;

// Difference below which two keys count as equal and the next key decides.
constexpr float LIST_KEY_TIE = 1.0e-4f;

// Sorts index(1..n) (index[0] is entry 1) to 1..n in the order of the key rows: row r holds
// keys[(k - 1) * leading + (r - 1)] for key k = 1..key_count. Shell sort with the gaps n/2, n/4,
// .., 1 that steps back after each swap; a pair is swapped when the first key that differs by
// 1.0E-4 or more is greater in front (descending 0) or behind (descending 1), and stays when no
// key decides.
void sort_index_for_list(int n, int key_count, int leading, const float* keys, int descending,
                         std::int32_t* index);

// Position 1..n of the label of variable v among the first n MATRIX labels (which also label the
// points of C1), exact on 8 characters; 0 when it is not there.
int find_label_in_list(int v, int n);

// The 8-character bar of value: t(|value - center| x unit / spread) symbols (spread 0 counts as
// 0.01) standing at the right end, above when value >= center, else below; more than 8 steps
// make character 1 the far symbol.
void format_list_value(float center, float spread, float value, float unit, std::string& field, char above,
                       char below, char far);

// The stream listing of the current variable list over the n cases of the case order list
// (index_buffer), the field width and decimals defaulting to the given ones. 0 or 1.
int list_stream(int n, int default_width, int default_decimals, int display);

// The transposed coded listing of kind LIST_REFERENCE .. LIST_DICHOTOMY over the n cases of the
// case order list. 0 or 1.
int list_coded(int kind, int n, int display);

}  // namespace kav
