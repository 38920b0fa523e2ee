// BREAK and XTAB with WITH=v: a statistic of variable v over the cases of each cell (median,
// mean, midspread, SD, minimum, maximum, a count of values meeting a condition, or the
// difference of the cell median or mean from a reference), printed and kept with COPYTABLE.
// Reads option_table, case_selection, the WA and the fuzz setting; writes a table variable, $0.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "explore/break_xtab.h"
#include "explore/table_printer.h"
#include "kernel/analysis_checks.h"
#include "kernel/fetch.h"
#include "kernel/limit_side.h"
#include "kernel/messages.h"
#include "kernel/options.h"
#include "kernel/output_line.h"
#include "kernel/results.h"
#include "kernel/statistics.h"
#include "kernel/table_variable.h"
#include "kernel/utilities.h"
#include "kernel/work_area.h"
#include "language/parser.h"
#include "records/scratch.h"
#include "records/session_records.h"

namespace kav {
namespace {

constexpr int OUT = 1;
constexpr int SCREEN = 2;
constexpr int COMPOSE = 9;  // a channel that shows nothing: the title is composed on it

constexpr int SLOT_C = 3;
constexpr int SLOT_F = 6;
constexpr int SLOT_I = 9;
constexpr int SLOT_R = 18;

constexpr std::size_t TITLE_LENGTH = 80;
constexpr std::size_t TITLE_TEXT_LENGTH = 50;
constexpr std::size_t REFVAL_COLUMN = 32;
constexpr int ITEM_LABEL_DESCRIPTOR = 15;
constexpr std::string_view RELATIONS = "=><~";

enum class Statistic { median, mean, midspread, sd, minimum, maximum, count, reference };

struct CellStatistic {
  Statistic kind = Statistic::median;
  std::string name;            // in the title: "median", "mean", ...
  float overall = 0.0f;        // the statistic over all values (COUNT: the fuzz)
  bool differences = false;    // cells minus the overall value
  bool has_condition = false;  // COUNT with IF
  int relation = 0;            // 0 "=", 1 ">", 2 "<", 3 "~"
  float mark = 0.0f;           // the IF value
  float fuzz = 0.0f;
  bool of_means = false;          // reference differences of cell means
  bool directory_median = false;  // the reference is v's stored median
  float reference = 0.0f;
  std::string title_text;  // reference differences: what the title begins with
};

float median_of(std::vector<float>& x) {
  return quantile(x.data(), static_cast<int>(x.size()), 0.5f);
}

float midspread_of(std::vector<float>& x) {
  float lower = 0.0f;
  float upper = 0.0f;
  hinges(0, x.data(), static_cast<int>(x.size()), lower, upper);
  return upper - lower;
}

float mean_of(const std::vector<float>& x, float* sd = nullptr) {
  float s = 0.0f;
  const float mean = mean_and_sd(s, x.data(), static_cast<int>(x.size()));
  if (sd != nullptr) *sd = s;
  return mean;
}

// A value on the mark, or at the fuzz from it, is on the limit: it is not above or below the
// mark and lies within the fuzz.
bool meets_condition(const CellStatistic& s, float x) {
  if (std::isnan(x)) return false;
  if (!s.has_condition) return above_limit(x, s.fuzz);
  const double v = x;
  const double m = s.mark;
  const LimitSide distance = limit_side(std::fabs(v - m), s.fuzz, std::max(std::fabs(v), std::fabs(m)));
  switch (s.relation) {
    case 1:
      return above_limit(v, m);
    case 2:
      return below_limit(v, m);
    case 3:
      return distance == LimitSide::above;
    default:
      return distance != LimitSide::above;
  }
}

// The statistic of the values x of one cell (x is sorted on the way where the statistic sorts).
float statistic_of(const CellStatistic& s, std::vector<float>& x) {
  float spread = 0.0f;
  float low = 0.0f;
  float high = 0.0f;
  switch (s.kind) {
    case Statistic::mean:
      return mean_of(x);
    case Statistic::midspread:
      return midspread_of(x);
    case Statistic::sd:
      mean_of(x, &spread);
      return spread;
    case Statistic::minimum:
    case Statistic::maximum:
      vector_min_max(x.data(), static_cast<int>(x.size()), low, high);
      return s.kind == Statistic::minimum ? low : high;
    case Statistic::count:
      return static_cast<float>(
          std::count_if(x.begin(), x.end(), [&](float v) { return meets_condition(s, v); }));
    case Statistic::reference:
      return s.reference - (s.of_means ? mean_of(x) : median_of(x));
    default:
      return median_of(x);
  }
}

// The statistic, its name and the overall value from the options, over all values.
int choose_statistic(int v, const std::vector<float>& values, CellStatistic& s) {
  std::vector<float> all = values;
  const bool refval = keyword_given("REF", 3) == 1;
  if (refval || named_value_given(SLOT_R) != 0) {
    s.kind = Statistic::reference;
    s.of_means = keyword_given("MEA", 3) == 1;
    s.title_text = s.of_means ? "cell mean differences from" : "cell median differences from";
    if (named_value_given(SLOT_R) != 0) {
      if (get_real_option(SLOT_R, OPTION_UNCHANGED, 0, 0.0f, 0.0f, 0.0f, "Refval=", s.reference) != 0)
        return 1;
    } else {
      float low = 0.0f;
      float high = 0.0f;
      get_var_summary(v, low, high, s.reference);
      s.directory_median = true;
      std::string text = fixed(s.title_text, TITLE_TEXT_LENGTH);
      text.replace(REFVAL_COLUMN - 1, 6, "RefVal");
      s.title_text = text;
    }
  } else if (keyword_given("MEA", 3) == 1) {
    s.kind = Statistic::mean;
    s.name = "mean";
    s.overall = mean_of(all);
  } else if (keyword_given("MID", 3) == 1) {
    s.kind = Statistic::midspread;
    s.name = "midspread";
    s.overall = midspread_of(all);
  } else if (keyword_given("SD", 2) == 1) {
    s.kind = Statistic::sd;
    s.name = "Std.dev.";
    mean_of(all, &s.overall);
  } else if (keyword_given("MIN", 3) == 1 || keyword_given("MAX", 3) == 1) {
    float low = 0.0f;
    float high = 0.0f;
    vector_min_max(all.data(), static_cast<int>(all.size()), low, high);
    const bool minimum = keyword_given("MIN", 3) == 1;
    s.kind = minimum ? Statistic::minimum : Statistic::maximum;
    s.name = minimum ? "minimum" : "maximum";
    s.overall = minimum ? low : high;
  } else if (keyword_given("COU", 3) == 1) {
    s.kind = Statistic::count;
    s.fuzz = get_session_real(3, 0);
    if (get_real_option(SLOT_F, OPTION_UNCHANGED, 0, s.fuzz, 0.0f, 0.0f, "Fuzz=", s.fuzz) != 0) return 1;
    s.has_condition = named_value_given(SLOT_I) != 0;
    if (s.has_condition) {
      if (get_real_option(SLOT_I, OPTION_UNCHANGED, 0, 0.0f, 0.0f, 0.0f, "IF", s.mark) != 0) return 1;
      s.relation = std::clamp(named_value_relation(), 0, 3);
    } else {
      s.name = "count (> 0)";
      s.overall = s.fuzz;
    }
  } else {
    s.name = "median";
    s.overall = median_of(all);
  }
  if (keyword_given("DIF", 3) == 1) {
    if (s.kind == Statistic::count) {
      if (put_text(SCREEN, ">>> DIFFERENCE option ignored!") != 0) return 1;
    } else if (s.kind != Statistic::reference) {
      s.differences = true;
    }
  }
  return 0;
}

// The title of the table, composed on the silent channel and taken back.
std::string compose_title(const CellStatistic& s) {
  int status = 0;
  if (s.kind == Statistic::count && s.has_condition) {
    status = put_text(-COMPOSE, "Count (" + std::string(1, RELATIONS[static_cast<std::size_t>(s.relation)]));
    if (status == 0) status = put_real(-COMPOSE, 8, s.mark, 0, "");
    if (status == 0) status = put_text(-COMPOSE, " )");
  } else if (s.kind == Statistic::reference) {
    status = put_text(-COMPOSE, std::string(trimmed(s.title_text)) + " ");
    if (status == 0) status = put_real(-COMPOSE, 8, s.reference, 0, "");
  } else {
    const std::string head = s.differences ? "cell " + s.name + " differences from overall " + s.name + "="
                                           : "cell " + s.name + "s. Overall " + s.name + "=";
    status = put_text(-COMPOSE, head);
    if (status == 0) status = put_real(-COMPOSE, 8, s.overall, 0, "");
  }
  std::string title;
  int old_column = 0;
  take_line_text(title, TITLE_LENGTH, old_column, 1);
  return std::string(trimmed(title));
}

// COPYTABLE: the cells as a table variable ("XBREAK"), stored with results; $0 := its var#.
int copy_cells(const std::vector<float>& cells, int rows, const std::string& title,
               std::vector<ResultVariable>& results) {
  int v = 0;
  bool wanted = true;
  if (named_value_given(SLOT_C) != 0) {
    if (check_var_range(v, named_value(SLOT_C), "COPYTABLE=") != 0) return 1;
  } else if (keyword_given("COP", 3) != 1) {
    wanted = false;
  }
  if (wanted) {
    std::vector<float> values(cells.size() + 1);
    std::copy(cells.begin(), cells.end(), values.begin() + 1);
    results.push_back(result_variable(v, values, static_cast<int>(cells.size()), fixed(title, 48), "XBREAK",
                                      table_type_code(rows, TABLE_KIND_STATISTIC), 0, 1));
  }
  if (results.empty()) return 0;
  if (store_results(results) != 0) return 1;
  work_area.result_ints[1] = results.back().v;
  return 0;
}

}  // namespace

int compute_break_cells(int v, int rows, int columns, std::span<const std::int32_t> cell_numbers, int n,
                        std::vector<ResultVariable>& results) {
  int total = 0;
  int count = 0;
  if (fetch_values_without_note(total, count, v) != 0) return 1;
  if (count != n) {
    write_message(76, "Length error: Table n and WITHvar n disagree.");
    return 1;
  }
  std::vector<float> values(&scratch_vectors.analysis_values[1], &scratch_vectors.analysis_values[1] + n);
  if (!all_finite(values.data(), n)) return refuse_non_finite(v);
  CellStatistic s;
  if (choose_statistic(v, values, s) != 0) return 1;

  // The cases of each cell, cell by cell (a counting sort of the case order).
  const int cells = rows * columns;
  std::vector<int> start(static_cast<std::size_t>(cells) + 2, 0);
  for (int i = 0; i < n; ++i)
    ++start[static_cast<std::size_t>(cell_numbers[static_cast<std::size_t>(i)]) + 1];
  for (int c = 1; c <= cells + 1; ++c)
    start[static_cast<std::size_t>(c)] += start[static_cast<std::size_t>(c - 1)];
  std::vector<float> grouped(static_cast<std::size_t>(n));
  std::vector<int> next(start.begin(), start.end());
  for (int i = 0; i < n; ++i) {
    const auto c = static_cast<std::size_t>(cell_numbers[static_cast<std::size_t>(i)]);
    grouped[static_cast<std::size_t>(next[c]++)] = values[static_cast<std::size_t>(i)];
  }
  std::vector<float> cell_values(static_cast<std::size_t>(cells), 0.0f);
  std::vector<std::int32_t> empty(static_cast<std::size_t>(cells), 0);
  std::vector<float> work;
  for (int c = 1; c <= cells; ++c) {
    const auto uc = static_cast<std::size_t>(c);
    work.assign(grouped.begin() + start[uc], grouped.begin() + start[uc + 1]);
    if (work.empty())
      empty[uc - 1] = 1;
    else
      cell_values[uc - 1] = statistic_of(s, work);
    if (s.differences) cell_values[uc - 1] -= s.overall;
  }

  if (put_text(-OUT, "Cell contents based on ") != 0 || item_text(OUT, ITEM_LABEL_DESCRIPTOR, v) != 0)
    return 1;
  const std::string title = compose_title(s);
  if (print_plain_table(OUT, s.kind == Statistic::count, cell_values, rows, columns, title, empty) != 0)
    return 1;
  return copy_cells(cell_values, rows, title, results);
}

}  // namespace kav
