// BREAK (mode 1) and XTAB (mode 2): a table of counts of one or two variables (BREAK cuts them
// into intervals, XTAB takes their integer codes), with REST, DROP=, COPYTABLE, WITH= (see
// break_cells.cpp), the inspection and GVAR; given a table variable, its display.
// Reads current_vlist, option_table, case_selection and the WA; writes table variables, $0 and
// GVAR.
#include "explore/break_xtab.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "explore/table_inspection.h"
#include "explore/table_printer.h"
#include "kernel/analysis_checks.h"
#include "kernel/channels.h"
#include "kernel/fetch.h"
#include "kernel/help_display.h"
#include "kernel/limit_side.h"
#include "kernel/messages.h"
#include "kernel/options.h"
#include "kernel/output_line.h"
#include "kernel/prompts.h"
#include "kernel/results.h"
#include "kernel/statistics.h"
#include "kernel/table_variable.h"
#include "kernel/utilities.h"
#include "kernel/work_area.h"
#include "language/parser.h"
#include "language/variable_list.h"
#include "records/case_selection.h"
#include "records/command_state.h"
#include "records/scratch.h"
#include "records/session_records.h"
#include "records/work_area.h"

namespace kav {
namespace {

constexpr std::array<std::string_view, 14> BREAK_HELP{
    " Displays a break table produced from continous variables:",
    " each variable is broken into categories (default thirds)",
    "",
    " Display frequency counts",
    "   BREAK v1[,v2] <how> <opt>",
    "",
    " Display statistics on a third variable:",
    "   BREAK v1,v2 WITH=var3# [<stat>] [<how>][COPYTABLE{=var#}]",
    "",
    " Display a table variable:",
    "   BREAK t1",
    "",
    " <how>   [READ_CUT_POINTS | INTERVALS]",
    "         | TWO | [THREE] | FOUR | FIVE | {XD=xd} {YD=yd}",
};

constexpr std::array<std::string_view, 12> XTAB_HELP{
    " Displays frequency tables/crosstabs. Each variable is treated",
    " as an integer (categorical) variable (the fractional part is",
    " disregarded)",
    "",
    " Display frequency counts",
    "    XTAB v1[,v2] <opt>",
    "",
    " Display statistics on a third variable:",
    "    XTAB v1,v2 WITH=var# [<stat>] [COPYTABLE]",
    "",
    " Display a table variable:",
    "    XTAB t1",
};

constexpr std::array<std::string_view, 13> COMMON_HELP{
    " <opt>",
    "  REST     Display residual table expected-empirical frequency)",
    "  DROP=mf  Drop cells with counts less than mf (min-freq)",
    "  INSPECT  Enter Inspect module",
    "  IDENTIFY Same as inspect",
    "  GVAR [DOUBLE] [COLUMNWISE] copy cell references into GVAR",
    "  COPYTABLE{=v} Copy table as table variable into WA",
    "",
    " <stat>  | <stat1> [DIFFERENCES]",
    "         | COUNT [IF{=|>|<|~}val] [Fuzz=fuzz]",
    "         | REFVAL[=val] [MEDIAN | MEAN ]",
    " <stat1> | [MEDIAN] | MIDSPREAD | MEAN | SD | MIN | MAX",
    "",
};

// Channels.
constexpr int OUT = 1;
constexpr int SCREEN = 2;
constexpr int NOTE = 6;
constexpr int MESSAGE = 8;

// Named values by letter slot.
constexpr int SLOT_C = 3;
constexpr int SLOT_D = 4;
constexpr int SLOT_W = 23;
constexpr std::array<int, 4> DIMENSION_SLOTS{0, 24, 25, 26};  // X=, Y=, Z= of variables 1..3
constexpr std::array<std::string_view, 4> DIMENSION_NAMES{"", "Xdim=", "Ydim=", "Zdim="};

constexpr int MAX_VARIABLES = 3;
constexpr int MIN_INTERVALS = 2;
constexpr int MAX_INTERVALS = 20;
constexpr int DEFAULT_INTERVALS = 3;
constexpr int DOUBLE_LIMIT = 10;  // DOUBLE numbering needs both dimensions below it
constexpr std::size_t WORD_FIELD = 11;
constexpr std::size_t CODE_FIELD = 8;
constexpr int ITEM_LABEL_NUMBER = 14;
constexpr int ITEM_LABEL_DESCRIPTOR = 15;
constexpr int BREAK_MODE = 1;

// One command's table: the categories of each variable, the cell of each case, the cells.
struct CrossTable {
  int mode = BREAK_MODE;
  std::string word;                                              // "Crossbreak" or "Crosstab"
  int nv = 0;                                                    // variables used (1 or 2)
  std::array<int, MAX_VARIABLES + 1> vars{};                     // [1..nv] var#s
  int n = 0;                                                     // analysed cases
  int length = 0;                                                // length of the variables
  int xdim = 1;                                                  // categories of variable 1: the columns
  int ydim = 1;                                                  // categories of variable 2: the rows
  std::array<std::vector<float>, MAX_VARIABLES + 1> values;      // [j][i] case i of variable j
  std::array<std::vector<std::int32_t>, MAX_VARIABLES + 1> pos;  // [j][i] its category (from 1)
  std::array<std::vector<float>, MAX_VARIABLES + 1> codes;       // [j] category codes
  std::vector<std::int32_t> cell_of_case;                        // [i] cell number (from 1)
  std::vector<float> cells;                                      // counts, then as displayed
  std::vector<float> row_totals;
  std::vector<float> column_totals;
  std::vector<Text<8>> row_labels;
  std::vector<Text<8>> column_labels;
  bool differences = false;  // REST: cells are counts minus the expected count
};

int help(int mode) {
  if (show_command_help() != 0) return 1;
  const int status = mode == BREAK_MODE ? write_help_lines(BREAK_HELP) : write_help_lines(XTAB_HELP);
  if (status != 0 || page_pause(0) != 0) return 1;
  write_help_lines(COMMON_HELP);
  return 1;
}

// The print request of the count table (or of a table variable).
TablePrintRequest count_table_request(CrossTable& t) {
  TablePrintRequest r;
  r.integer_cells = true;
  r.row_margin = true;
  r.row_margin_header = "#";
  r.column_margin = t.nv == 2;
  r.column_margin_label = "#";
  r.default_labels = t.mode == BREAK_MODE;
  r.cells = t.cells;
  r.rows = t.ydim;
  r.columns = t.xdim;
  r.title = t.differences ? "differences" : "counts";
  r.row_labels = t.row_labels;
  r.column_labels = t.column_labels;
  r.row_margins = t.row_totals;
  r.column_margins = t.column_totals;
  r.overall = static_cast<float>(t.n);
  return r;
}

// "rows x columns table: label(v#) descriptor" and the cells of table variable v.
int show_table_variable(int v) {
  int total = 0;
  int n = 0;
  if (fetch_values_without_note(total, n, v) != 0) return 1;
  int rows = 0;
  int columns = 0;
  if (table_variable_shape(v, n, rows, columns) != 0) return 1;
  const float* values = &scratch_vectors.analysis_values[1];
  if (!all_finite(values, rows * columns)) return refuse_non_finite(v);
  const std::vector<float> cells(values, values + rows * columns);
  if (put_int(-OUT, 8, rows, 0, "") != 0 || put_int(-OUT, 8, columns, 1, " x ") != 0 ||
      put_text(-OUT, " table: ") != 0 || item_text(OUT, ITEM_LABEL_DESCRIPTOR, v) != 0)
    return 1;
  return print_plain_table(OUT, get_var_attribute(v, 1) == TABLE_KIND_COUNTS, cells, rows, columns, "");
}

// "Table variable found:label(v#)" in the message region; the command stops.
int refuse_table_variable(int v) {
  if (put_text(-MESSAGE, "Table variable found:") == 0 && item_text(-MESSAGE, ITEM_LABEL_NUMBER, v) == 0)
    emit_line(MESSAGE);
  record_message_number(0);
  return 1;
}

// True when every value of variable v is a whole number: a variable of another type that holds only
// whole numbers (codes read from a text file) makes the table an integer variable would.
bool holds_whole_numbers(int v) {
  int length = 0;
  if (!var_exists_with_length(v, length)) return true;
  for (int i = 1; i <= length; ++i) {
    const float x = work_area.x(v, i);
    if (std::isfinite(x) && x != std::trunc(x)) return false;
  }
  return true;
}

// The checks of the listed variables, their fetch and the title line.
int fetch_variables(CrossTable& t) {
  t.nv = current_vlist.count;
  if (t.nv > MAX_VARIABLES) {
    if (put_text(SCREEN, ">>> Only three variables taken.") != 0) return 1;
    t.nv = MAX_VARIABLES;
  }
  for (int j = 1; j <= t.nv; ++j) {
    const int v = current_vlist.variables[static_cast<std::size_t>(j)];
    t.vars[static_cast<std::size_t>(j)] = v;
    if (is_table_variable(v)) return refuse_table_variable(v);
    const int type = get_var_attribute(v, 1);
    if (t.mode != BREAK_MODE && var_has_type(v, 0) && (type < 2 || type > 5) && !holds_whole_numbers(v)) {
      if (put_text(-SCREEN, ">>> Warning: non integer variable:") != 0 ||
          item_text(SCREEN, ITEM_LABEL_NUMBER, v) != 0)
        return 1;
    }
  }
  int total = 0;
  if (fetch_selected_matrix(total, t.n, t.nv, t.vars, 0) != 0) return 1;
  t.length = total;
  for (int j = 1; j <= t.nv; ++j) {
    std::vector<float>& x = t.values[static_cast<std::size_t>(j)];
    x.resize(static_cast<std::size_t>(t.n));
    for (int i = 1; i <= t.n; ++i) x[static_cast<std::size_t>(i - 1)] = scratch_buffer.matrix(j, i);
    if (!all_finite(x.data(), t.n)) return refuse_non_finite(t.vars[static_cast<std::size_t>(j)]);
  }
  if (put_text(-OUT, t.word + " of ") != 0 || item_text(-OUT, ITEM_LABEL_NUMBER, t.vars[1]) != 0) return 1;
  if (t.nv >= 2 && (put_text(-OUT, "with ") != 0 || item_text(-OUT, ITEM_LABEL_NUMBER, t.vars[2]) != 0))
    return 1;
  if (t.nv == MAX_VARIABLES) {
    if (put_text(-SCREEN, " by ") == 0 && item_text(-SCREEN, ITEM_LABEL_NUMBER, t.vars[3]) == 0)
      put_text(SCREEN, "Can't handle 3rd variable yet.");
    return 1;
  }
  return emit_line(OUT);
}

// The cut points c(1..k-1) of variable j (values x) into cuts[1..k-1].
int choose_cut_points(const CrossTable& t, int j, int k, std::vector<float>& cuts) {
  const std::vector<float>& x = t.values[static_cast<std::size_t>(j)];
  const int v = t.vars[static_cast<std::size_t>(j)];
  cuts.assign(static_cast<std::size_t>(k), 0.0f);
  if (keyword_given("REA", 3) == 1) {
    float low = 0.0f;
    float high = 0.0f;
    float center = 0.0f;
    get_var_summary(v, low, high, center);
    if (put_text(-SCREEN, "User specified intervals, ") != 0 ||
        put_int(-SCREEN, 1, k - 1, 1, "enter ") != 0 || put_text(-SCREEN, " cutpoints for ") != 0 ||
        item_text(-SCREEN, ITEM_LABEL_NUMBER, v) != 0 || put_real(-SCREEN, 1, low, 1, " range :") != 0 ||
        put_real(SCREEN, 1, high, 1, " to ") != 0)
      return 1;
    int wanted = k - 1;
    return prompt_value_list(cuts, k - 1, wanted, 0, 0, 0);
  }
  if (keyword_given("INT", 3) == 1) {
    float low = 0.0f;
    float high = 0.0f;
    vector_min_max(x.data(), t.n, low, high);
    // The cut point c/k of the way over the range, in double from its ends.
    for (int c = 1; c < k; ++c)
      cuts[static_cast<std::size_t>(c)] =
          narrowed_real(((k - c) * static_cast<double>(low) + c * static_cast<double>(high)) / k);
    return 0;
  }
  std::vector<float> sorted = x;
  sort_values(sorted.data(), t.n);
  float p = 0.0f;
  const float step = 1.0f / static_cast<float>(k);
  for (int c = 1; c < k; ++c) {
    p += step;
    cuts[static_cast<std::size_t>(c)] = quantile_sorted(sorted.data(), t.n, p);
  }
  return 0;
}

// BREAK: the intervals of each variable and the category of each case.
int break_categories(CrossTable& t) {
  int k0 = DEFAULT_INTERVALS;
  if (keyword_given("TWO", 3) == 1)
    k0 = 2;
  else if (keyword_given("FOU", 3) == 1)
    k0 = 4;
  else if (keyword_given("FIV", 3) == 1)
    k0 = 5;
  if (keyword_given("REA", 3) != 1 && keyword_given("INT", 3) == 1 &&
      put_text(-OUT, "Intervals of equal width, ") != 0)
    return 1;
  std::vector<float> cuts;
  for (int j = 1; j <= t.nv; ++j) {
    int k = k0;
    const auto slot = DIMENSION_SLOTS[static_cast<std::size_t>(j)];
    if (get_int_option(slot, OPTION_UNCHANGED, 1, k, MIN_INTERVALS, MAX_INTERVALS,
                       DIMENSION_NAMES[static_cast<std::size_t>(j)], k) != 0)
      return 1;
    if (choose_cut_points(t, j, k, cuts) != 0) return 1;
    const std::vector<float>& x = t.values[static_cast<std::size_t>(j)];
    std::vector<std::int32_t>& pos = t.pos[static_cast<std::size_t>(j)];
    pos.resize(static_cast<std::size_t>(t.n));
    // A value on a cut point goes to the interval above it.
    double scale = 0.0;
    for (int c = 1; c < k; ++c)
      scale = std::max(scale, std::fabs(static_cast<double>(cuts[static_cast<std::size_t>(c)])));
    for (int i = 0; i < t.n; ++i)
      scale = std::max(scale, std::fabs(static_cast<double>(x[static_cast<std::size_t>(i)])));
    for (int i = 0; i < t.n; ++i) {
      int c = 1;
      while (c < k && !below_limit(x[static_cast<std::size_t>(i)], cuts[static_cast<std::size_t>(c)], scale))
        ++c;
      pos[static_cast<std::size_t>(i)] = c;
    }
    std::vector<float>& codes = t.codes[static_cast<std::size_t>(j)];
    codes.resize(static_cast<std::size_t>(k));
    for (int c = 1; c <= k; ++c) codes[static_cast<std::size_t>(c - 1)] = static_cast<float>(c);
  }
  return 0;
}

// Label of a code: the integer in 8 positions without leading blanks, or letter + position.
Text<8> code_label(float code, char letter, int position, bool& too_wide) {
  const std::string field =
      format_field("(I8)", static_cast<double>(code), true, static_cast<int>(CODE_FIELD));
  // A code the eight columns cannot hold as an integer (widened, or in the very-big format).
  if (trimmed_length(field) <= CODE_FIELD && field.find_first_of("!*Ee") == std::string::npos)
    return Text<8>(justify_text(3, field, CODE_FIELD));
  too_wide = true;
  return Text<8>(std::string(1, letter) + std::to_string(position));
}

// XTAB: the codes of each variable, the category of each case and the labels.
int xtab_categories(CrossTable& t) {
  int entries = 0;
  std::vector<std::int32_t> index(static_cast<std::size_t>(t.n));
  for (int j = 1; j <= t.nv; ++j) {
    std::vector<float>& codes = t.codes[static_cast<std::size_t>(j)];
    std::vector<std::int32_t>& pos = t.pos[static_cast<std::size_t>(j)];
    codes.resize(static_cast<std::size_t>(t.n));
    pos.resize(static_cast<std::size_t>(t.n));
    int count = 0;
    if (find_categories(t.values[static_cast<std::size_t>(j)].data(), t.n, MAX_TABLE_CATEGORIES, index.data(),
                        codes.data(), count, pos.data()) != 0)
      return 1;
    codes.resize(static_cast<std::size_t>(count));
    entries += count;
    if (entries > MAX_TABLE_CATEGORIES) {
      write_message(83, "Too many cells. MCAS reached.");
      return 1;
    }
  }
  return 0;
}

void label_categories(CrossTable& t, bool& too_wide) {
  t.column_labels.assign(static_cast<std::size_t>(t.xdim), Text<8>());
  t.row_labels.assign(static_cast<std::size_t>(t.ydim), Text<8>());
  if (t.mode == BREAK_MODE) return;
  for (int c = 1; c <= t.xdim; ++c)
    t.column_labels[static_cast<std::size_t>(c - 1)] =
        code_label(t.codes[1][static_cast<std::size_t>(c - 1)], 'C', c, too_wide);
  if (t.nv < 2) return;
  for (int r = 1; r <= t.ydim; ++r)
    t.row_labels[static_cast<std::size_t>(r - 1)] =
        code_label(t.codes[2][static_cast<std::size_t>(r - 1)], 'R', r, too_wide);
}

// The cell of each case, the counts and the totals.
void count_cells(CrossTable& t) {
  const auto cells = static_cast<std::size_t>(t.xdim * t.ydim);
  t.cell_of_case.resize(static_cast<std::size_t>(t.n));
  t.cells.assign(cells, 0.0f);
  std::vector<std::int32_t> counts(cells, 0);
  for (int i = 0; i < t.n; ++i) {
    const auto ui = static_cast<std::size_t>(i);
    const int x = t.pos[1][ui];
    const int y = t.nv >= 2 ? t.pos[2][ui] : 1;
    const int c = table_cell_index(y, x, t.ydim);
    t.cell_of_case[ui] = c;
    ++counts[static_cast<std::size_t>(c - 1)];
  }
  t.column_totals.assign(static_cast<std::size_t>(t.xdim), 0.0f);
  t.row_totals.assign(static_cast<std::size_t>(t.ydim), 0.0f);
  for (std::size_t k = 0; k < cells; ++k) {
    const int c = static_cast<int>(k) + 1;
    t.cells[k] = static_cast<float>(counts[k]);
    t.column_totals[static_cast<std::size_t>(table_column_of(c, t.ydim) - 1)] += t.cells[k];
    t.row_totals[static_cast<std::size_t>(table_row_of(c, t.ydim) - 1)] += t.cells[k];
  }
  if (t.nv < 2) t.row_totals[0] = static_cast<float>(t.n);
}

// REST and DROP=.
int adjust_cells(CrossTable& t) {
  if (keyword_given("RES", 3) == 1) {
    const double expected = std::round(static_cast<double>(t.n) / (static_cast<double>(t.xdim) * t.ydim));
    if (put_int(OUT, 1, static_cast<std::int64_t>(expected), 1,
                "Theoretical frequency (rounded) for each cell:") != 0)
      return 1;
    for (float& c : t.cells) c = static_cast<float>(c - expected);
    t.differences = true;
  }
  if (named_value_given(SLOT_D) != 0) {
    int drop = 0;
    if (get_int_option(SLOT_D, OPTION_UNCHANGED, 1, drop, 1, MCAS, "Drop=fmin", drop) != 0) return 1;
    for (float& c : t.cells)
      if (std::fabs(c) <= static_cast<float>(drop)) c = 0.0f;
  }
  return 0;
}

// COPYTABLE: the displayed cells as a table variable ("XTAB"), into results. 0, or 1 after a
// refused var#.
int table_result(const CrossTable& t, std::vector<ResultVariable>& results) {
  int v = 0;
  if (named_value_given(SLOT_C) != 0) {
    if (check_var_range(v, named_value(SLOT_C), "COPYTABLE=") != 0) return 1;
  } else if (keyword_given("COP", 3) != 1) {
    return 0;
  }
  const std::string descriptor = fixed(t.word, WORD_FIELD) + std::string(get_var_label(t.vars[1]).view()) +
                                 " & " + std::string(t.nv >= 2 ? get_var_label(t.vars[2]).view() : "");
  std::vector<float> values(t.cells.size() + 1);
  std::copy(t.cells.begin(), t.cells.end(), values.begin() + 1);
  results.push_back(result_variable(v, values, static_cast<int>(t.cells.size()), descriptor, "XTAB",
                                    table_type_code(t.ydim, TABLE_KIND_COUNTS), 0, 1));
  return 0;
}

// GVAR: the cell of each analysed case, numbered by the keywords, as the GVAR.
int store_cells_as_gvar(const CrossTable& t) {
  const CaseSelection& cs = case_selection;
  if (cs.selection_in_force != 0 || cs.missval_active != 0) {
    write_message(0, "STOREGVAR not available with active SELECTION.");
    return 1;
  }
  const bool columnwise = keyword_given("COL", 3) == 1;
  bool doubled = keyword_given("DOU", 3) == 1;
  if (doubled && t.nv == 2 && (t.xdim >= DOUBLE_LIMIT || t.ydim >= DOUBLE_LIMIT)) {
    if (put_text(SCREEN, ">>> DOUBLE ignored. One of the dimensions > 10") != 0) return 1;
    doubled = false;
  }
  std::vector<std::int32_t> groups(static_cast<std::size_t>(t.n) + 1, 0);
  for (int i = 0; i < t.n; ++i) {
    const auto ui = static_cast<std::size_t>(i);
    const int x = t.pos[1][ui];
    int g = x;
    if (t.nv == 2) {
      const int y = t.pos[2][ui];
      if (doubled)
        g = columnwise ? 10 * y + x : 10 * x + y;
      else
        g = columnwise ? (y - 1) * t.xdim + x : (x - 1) * t.ydim + y;
    }
    groups[ui + 1] = g;
  }
  const std::string description = fixed("From BREAK/XTAB:" + std::string(command_line.text.view()), 48);
  return store_gvar(groups, t.n, description);
}

// INSPECT or IDENTIFY: the inspection of the table just printed. selected := true when SE made
// a cell's cases the case selection (the command then ends).
int inspect(CrossTable& t, TablePrintRequest& request, bool& selected) {
  InspectedTable view;
  view.word = t.word;
  view.nv = t.nv;
  view.xdim = t.xdim;
  view.ydim = t.ydim;
  view.column_codes = t.codes[1];
  if (t.nv >= 2) view.row_codes = t.codes[2];
  view.column_labels = t.column_labels;
  view.row_labels = t.row_labels;
  view.cell_of_case = t.cell_of_case;
  const std::vector<std::int32_t> wa_cases(case_selection.selected_cases.begin() + 1,
                                           case_selection.selected_cases.begin() + 1 + t.n);
  view.wa_cases = wa_cases;
  view.base_length = t.length;
  view.print_table = [&request] { return print_two_way_table(request); };
  return inspect_table_cells(view, selected);
}

}  // namespace

int find_categories(const float* values, int n, int max, std::int32_t* index, float* categories, int& count,
                    std::int32_t* positions) {
  count = 0;
  if (n < 1) return 0;
  sort_index(0, n, n, values, 0, index);
  float last = 0.0f;
  for (int i = 0; i < n; ++i) {
    const int at = index[i] - 1;
    const float code = std::trunc(values[at]);
    if (count == 0 || code != last) {
      if (count == max) {
        write_message(17, "Too many categories.");
        return 1;
      }
      categories[count++] = code;
      last = code;
    }
    positions[at] = count;
  }
  return 0;
}

int cmd_break_xtab(int mode) {
  if (session_switches.help_request() != 0) return help(mode);
  if (current_vlist.count < 1) return list_is_empty();
  if (is_table_variable(current_vlist.variables[1])) return show_table_variable(current_vlist.variables[1]);
  CrossTable t;
  t.mode = mode;
  t.word = mode == BREAK_MODE ? "Crossbreak" : "Crosstab";
  if (fetch_variables(t) != 0) return 1;
  if ((mode == BREAK_MODE ? break_categories(t) : xtab_categories(t)) != 0) return 1;
  t.xdim = static_cast<int>(t.codes[1].size());
  t.ydim = t.nv >= 2 ? static_cast<int>(t.codes[2].size()) : 1;
  if (t.xdim * t.ydim > MAX_TABLE_CELLS) {
    write_message(83, "Too many cells. MCAS reached.");
    return 1;
  }
  bool too_wide = false;
  label_categories(t, too_wide);
  if (too_wide && put_text(NOTE, ">>> Rnn row/Cnn column headers indicate very large codes.") != 0) return 1;
  count_cells(t);
  if (adjust_cells(t) != 0) return 1;
  TablePrintRequest request = count_table_request(t);
  if (print_two_way_table(request) != 0) return 1;
  // The counts table is kept with the cells of WITH=, both or neither.
  std::vector<ResultVariable> results;
  if (table_result(t, results) != 0) return 1;
  if (named_value_given(SLOT_W) != 0) {
    int v = 0;
    int status = check_var_range(v, named_value(SLOT_W), "WITH=");
    if (status == 0) status = compute_break_cells(v, t.ydim, t.xdim, t.cell_of_case, t.n, results);
    reset_command_options();
    return status;
  }
  if (!results.empty()) {
    if (store_results(results) != 0) return 1;
    work_area.result_ints[1] = results.back().v;
  }
  keyword_given("STA", 3);
  if (keyword_given("INS", 3) == 1 || keyword_given("ID", 2) == 1) {
    bool selected = false;
    if (inspect(t, request, selected) != 0) return 1;
    if (selected) return 0;
    // The options' work after the inspection is the command's own again, not that of the
    // inspection's last line.
    begin_sub_command();
  }
  if (keyword_given("GV", 2) == 1) return store_cells_as_gvar(t);
  return 0;
}

}  // namespace kav
