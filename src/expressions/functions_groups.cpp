// Random and group expression functions: RAND, DRAW and ROLL on the kernel's uniform generator
// (a draw takes position floor(u * N) + 1, so every position is equally likely), and GRP, FDG,
// MKG, FRQ, MEM and GRM, which compare values as codes (truncated toward zero, in double). Reads
// GVAR of work_area (GRP); clears expression_source_length where the result no longer matches
// the operand case by case.
#include <algorithm>
#include <cmath>
#include <unordered_set>
#include <utility>
#include <vector>

#include "expressions/function_handlers.h"
#include "kernel/distributions.h"
#include "kernel/messages.h"
#include "kernel/results.h"
#include "kernel/statistics.h"
#include "records/work_area.h"

namespace kav {
namespace {

constexpr int DRAW = 104;

// Codes of level k with their positions (1-based), ascending by code and, within a code, by
// position. NaN codes match nothing and are left out.
std::vector<std::pair<double, int>> sorted_codes(int k) {
  const float* x = level_values(k);
  const int n = level_length(k);
  std::vector<std::pair<double, int>> codes;
  codes.reserve(static_cast<std::size_t>(std::max(n, 0)));
  for (int i = 0; i < n; ++i) {
    const double c = code_of(x[i]);
    if (!std::isnan(c)) codes.emplace_back(c, i + 1);
  }
  std::sort(codes.begin(), codes.end());
  return codes;
}

// The entries of codes whose code is c; a NaN code matches none.
std::pair<std::size_t, std::size_t> code_range(const std::vector<std::pair<double, int>>& codes, double c) {
  if (std::isnan(c)) return {0, 0};
  auto below = [](const std::pair<double, int>& e, double v) { return e.first < v; };
  auto above = [](double v, const std::pair<double, int>& e) { return v < e.first; };
  auto first = std::lower_bound(codes.begin(), codes.end(), c, below);
  auto last = std::upper_bound(first, codes.end(), c, above);
  return {static_cast<std::size_t>(first - codes.begin()), static_cast<std::size_t>(last - codes.begin())};
}

}  // namespace

int random_values(FunctionCall& call) {
  float* x = level_values(call.top);
  const int n = level_length(call.top);
  for (int i = 0; i < n; ++i) x[i] = uniform_random();
  return 0;
}

int draw_sample(FunctionCall& call) {
  if (!is_scalar(call.a)) return argument_error(SCALAR_EXPECTED);
  const double size = std::trunc(std::fabs(static_cast<double>(level_values(call.a)[0])));
  const bool vector = !is_scalar(call.b);
  const double population =
      vector ? level_length(call.b) : std::trunc(std::fabs(static_cast<double>(level_values(call.b)[0])));
  if (vector) expression_source_length = 0;
  if (!(size <= MCAS && size <= population)) {
    write_message(83, "DRAW/ROLL sample size too large");
    return 1;
  }
  const int m = static_cast<int>(size);
  const bool distinct = call.opcode == DRAW;
  const float* values = level_values(call.b);
  float* result = level_values(call.a);
  // Positions already drawn: marked up to MCAS positions, kept in a set beyond.
  const bool marked = population <= MCAS;
  std::vector<char> taken(marked ? static_cast<std::size_t>(population) + 1 : 0, 0);
  std::unordered_set<double> drawn;
  for (int i = 0; i < m; ++i) {
    double j = 0.0;
    for (;;) {
      j = std::min(std::floor(static_cast<double>(uniform_random()) * population) + 1.0, population);
      if (!distinct) break;
      if (marked ? taken[static_cast<std::size_t>(j)] == 0 : drawn.count(j) == 0) break;
    }
    if (distinct && marked) {
      taken[static_cast<std::size_t>(j)] = 1;
    } else if (distinct) {
      drawn.insert(j);
    }
    result[i] = vector ? values[static_cast<int>(j) - 1] : static_cast<float>(j);
  }
  level_length(call.a) = m;
  return 0;
}

// GRP(g): 1 for the listed cases whose GVAR group is trunc(g). A case past the stored GVAR is
// refused, never read.
int group_flag(FunctionCall& call) {
  if (!is_scalar(call.top)) return argument_error(SCALAR_EXPECTED);
  if (!check_gvar_stored()) return 1;
  const double g = code_of(level_values(call.top)[0]);
  const int covered = std::clamp(work_area.gvar_length, 0, MCAS);
  int m = expression_gathered_length;
  if (m == 0) m = std::min(expression_case_count, covered);
  if (m == 0) m = covered;
  m = std::clamp(m, 0, MCAS);
  float* x = level_values(call.top);
  for (int i = 1; i <= m; ++i) {
    const int c = expression_case_count != 0 ? expression_case_list[static_cast<std::size_t>(i)] : i;
    if (c < 1 || c > covered) {
      write_message(98, "GVAR and variable length mismatch.");
      return 1;
    }
    x[i - 1] = static_cast<double>(work_area.gvar_groups[static_cast<std::size_t>(c)]) == g ? 1.0f : 0.0f;
  }
  level_length(call.top) = m;
  return 0;
}

int distinct_codes(FunctionCall& call) {
  std::vector<std::pair<double, int>> codes = sorted_codes(call.top);
  float* x = level_values(call.top);
  int k = 0;
  for (std::size_t i = 0; i < codes.size(); ++i) {
    if (i == 0 || codes[i].first != codes[i - 1].first) x[k++] = static_cast<float>(codes[i].first);
  }
  level_length(call.top) = k;
  expression_source_length = 0;
  return 0;
}

int make_groups(FunctionCall& call) {
  const int n = level_length(call.a);
  if (n == 1) return argument_error(VECTOR_EXPECTED);
  expression_source_length = 0;
  const int nb = level_length(call.b);
  float* breaks = work_vector(1) + 1;
  copy_stack_vector(work_vector(1), call.b, nb);
  shell_sort_real(breaks, nb);
  float* x = level_values(call.a);
  for (int i = 0; i < n; ++i) {
    int j = 0;
    while (j < nb && !(breaks[j] > x[i])) ++j;
    x[i] = static_cast<float>(j + 1);
  }
  return 0;
}

int code_counts(FunctionCall& call) {
  std::vector<std::pair<double, int>> codes = sorted_codes(call.a);
  const float* v = level_values(call.b);
  const int nv = level_length(call.b);
  float* x = level_values(call.a);
  for (int j = 0; j < nv; ++j) {
    auto [first, last] = code_range(codes, code_of(v[j]));
    x[j] = static_cast<float>(last - first);
  }
  level_length(call.a) = nv;
  expression_source_length = 0;
  return 0;
}

int code_members(FunctionCall& call) {
  std::vector<std::pair<double, int>> codes = sorted_codes(call.a);
  const float* v = level_values(call.b);
  const int nv = level_length(call.b);
  float* x = level_values(call.a);
  int k = 0;
  for (int j = 0; j < nv; ++j) {
    auto [first, last] = code_range(codes, code_of(v[j]));
    if (last - first > static_cast<std::size_t>(MCAS - k)) {
      write_message(83, "MEM: result exceeds MCAS.");
      return 1;
    }
    for (std::size_t e = first; e < last; ++e) x[k++] = static_cast<float>(codes[e].second);
  }
  level_length(call.a) = k;
  expression_source_length = 0;
  return 0;
}

// GRM: each value gets the position in v of its code, the last one when v repeats it, else 0.
int code_positions(FunctionCall& call) {
  std::vector<std::pair<double, int>> codes = sorted_codes(call.b);
  float* x = level_values(call.a);
  const int n = level_length(call.a);
  for (int i = 0; i < n; ++i) {
    auto [first, last] = code_range(codes, code_of(x[i]));
    x[i] = first == last ? 0.0f : static_cast<float>(codes[last - 1].second);
  }
  return 0;
}

}  // namespace kav
