// Simple correspondence analysis of a table of counts (cases by variables) and what its
// sub-commands need of the last computation.
#pragma once

#include <array>
#include <cstdint>

#include "records/limits.h"
#include "records/matrix_area.h"

namespace kav {

// The last ANACOR computation, read by the sub-commands that follow it.
struct AnacorState {
  std::int32_t case_count = 0;                        // n, rows of the table
  std::int32_t variable_count = 0;                    // p, the analysed variables (C1 points 1..p)
  std::int32_t variable_length = 0;                   // common length of the analysed variables
  std::array<float, MCAS + 1> row_mass{};             // [1..n]
  std::array<float, MATRIX_ORDER + 1> column_mass{};  // [1..p]
  std::array<float, MCAS + 1> row_distance2{};        // [1..n]
  std::array<float, MATRIX_ORDER + 1> column_distance2{};
  std::array<float, MATRIX_ORDER + 1> eigenvalue{};  // [1..p-1], the non-trivial ones, descending
  std::array<std::int32_t, MCAS + 1> cases{};        // [1..n] the case numbers of the table rows
  bool scores_suppressed = false;                    // NOSCORE: C2 was not written
  bool subset_analysed = false;                      // fewer variables than the WA holds
  bool c1_replaced = false;                          // C1 no longer holds the solution
  bool c2_replaced = false;
  bool solved = false;  // the last computation ran to its end
};

extern AnacorState anacor_state;

// The computation on the current list and selection. Status 0 or 1.
int compute_anacor_solution(bool& scores_suppressed, bool& subset_analysed);
// Mode 0: the syntax and the sub-commands; other modes the sub-commands only (help output).
int show_anacor_syntax(int mode);
// A line of sub-command mode. Status 0 or 1.
int run_anacor_subcommand();

}  // namespace kav
