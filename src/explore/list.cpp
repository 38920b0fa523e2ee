// LIST (mode 0) and the plain listing that SHOW hands over (mode 1): one line per case with the
// case number, casid, group and one column per variable, in numeric, integer, rounded, coded bar
// or SHOW CODED layout, with case sorts by keys, variable orders, flagging, blanking and one
// variable spread over group columns; also the obsolete TOPV and TOPC listings. The stream and
// transposed coded listings are in list_coded.cpp.
// Reads current_vlist, option_table, case_selection, the GVAR, matrix_area, c1_config and c2_config;
// writes index_buffer (the case order), listing_count, the key table in tem2 and, with ORDER, the
// current variable list.
#include "explore/list.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "explore/explore_commands.h"
#include "kernel/channels.h"
#include "kernel/command_queue.h"
#include "kernel/fetch.h"
#include "kernel/help_display.h"
#include "kernel/limit_side.h"
#include "kernel/messages.h"
#include "kernel/option_queries.h"
#include "kernel/options.h"
#include "kernel/output_line.h"
#include "kernel/results.h"
#include "kernel/statistics.h"
#include "kernel/substitution.h"
#include "kernel/utilities.h"
#include "kernel/work_area.h"
#include "records/case_selection.h"
#include "records/command_state.h"
#include "records/matrix_area.h"
#include "records/option_table.h"
#include "records/scratch.h"
#include "records/session_records.h"
#include "records/text.h"
#include "records/variable_list.h"

namespace kav {
namespace {

constexpr std::array<std::string_view, 17> HELP_CODED{
    " Numerical and coded lists",
    "",
    "   LIST vlist <options>",
    "   LIST vlist <code-options> <options>",
    "",
    " <options>  [START=cas#] [END=cas#] [NODISPLAY]",
    "            [SORT [KEYS=(k1,..,k8) | ALL | CASID | GVAR | C2] [ASC | DESC]]",
    "            keys: var#, -1 casid, 0 GVAR, 0.d dimension d of C2",
    "            [ORDER | ORDER=cas# | ORDER=0.d] [TIE | MATRIX | C1]",
    "",
    " <code-options>  (one character per case, one line per variable)",
    "            REFERENCE [MEAN | MEDIAN | R=val] [FUZZ=f]",
    "            DISTRIBUTIONAL [SIMPLE]",
    "            BINS [EXACT | READ | FRACTILE | GLOBAL] [\"symbols\"]",
    "            MARK [M=val | IF=val | IF>val | IF<val | IF~val] [FUZZ=f]",
    "            ASIS | DICHOTOMY [\"symbols\"] [WidthCasid=c]",
    "",
};
constexpr std::array<std::string_view, 15> HELP_NUMERICAL{
    " Numerical lists (default)",
    "",
    " Format:    [Width=w] [DEC=d] [FIX | NOFIX | EXPONENTIAL]",
    "            [INTEGER | ROUNDED] [ZERO]",
    " Special:   [BYGVAR] (first variable, one column per group)",
    " Flagging:  [FLAG_OUTSIDE [IFENCES | OFENCES | HINGES] [GLOBAL]",
    "              [\"lohi\"]]  (default flags === and &&&)",
    " Blanking:  [BLANK | BLANK=fuzz] [IF=val | IF>val | IF<val | IF~val]",
    "            [FUZZ=f]",
    "",
    " Coded lists (bars of +/- around the center of each variable)",
    "   LIST vlist CODED [MEAN] [U=unit] [GLOBAL] [LONG]",
    "            one symbol for each 1/unit of a midspread (std-dev",
    "            with MEAN) away from the median (mean)",
    "",
};
constexpr std::array<std::string_view, 12> HELP_OTHER{
    " Other command formats",
    "",
    "   LIST vlist STREAM [Decimals=d] [Width=w] [Items_per_line=i]",
    "                     [\"separator\"] [START=cas#] [END=cas#]",
    "   LIST vlist CASE=cas#",
    "   LIST v BYGVAR [<options>]",
    "",
    "==> LIST TOPV/TOPC are obsolete. See SHOW TOP/BOTTOM.",
    "",
    " See also SHOW (conditional lists)",
    "",
    "",
};

// Channels.
constexpr int OUT = 1;         // window and print output
constexpr int SCREEN = 2;      // window only
constexpr int PRINT_ONLY = 3;  // print output only
constexpr int ORDINARY = 6;    // the ordinary output channel
constexpr int COMPOSE = 9;     // composes a text that is taken back

// Item kinds of item_text.
constexpr int ITEM_VARIABLE_WORD = 1;
constexpr int ITEM_CASE_WORD = 2;

// Layout kinds.
constexpr int LAYOUT_NUMERIC = 0;
constexpr int LAYOUT_CODED = -1;
constexpr int LAYOUT_SHOW_CODED = -2;

constexpr int MAX_CASE_KEYS = 100;  // key columns of a case sort (the table fills tem2)
constexpr int MAX_KEY_VALUES = 8;   // values of KEYS=
constexpr int CASID_KEYS = 4;       // a casid sorts on its four character codes
constexpr int CODED_BAR = 8;        // width of a coded bar
constexpr int VBIG_FORMAT = 6;      // format code of the display format of very big numbers
constexpr int SHOW_CODED_CLASSES = 7;
constexpr int FLAG_TEXT_LENGTH = 6;
constexpr int MAX_FIXED_WIDTH = 20;
constexpr int MAX_DECIMALS = 9;
constexpr double INTEGER_EDIT_LIMIT = 9.0e18;  // whole numbers that the I edit writes (64-bit)
constexpr float FLAT_SPREAD = 0.01f;           // spread of a coded bar when a variable has none
constexpr float DEFAULT_UNIT = 2.0f;
constexpr int TOPV_NAME_LENGTH = 8;
constexpr int TOPC_NAME_LENGTH = 4;
constexpr int TOPV_HEAD = 4;  // casid before ":"
constexpr int TOPC_HEAD = 8;  // label before ":"

// Blanking rules.
enum Blanking { BLANK_NONE, BLANK_NEAR, BLANK_ABOVE, BLANK_BELOW, BLANK_AWAY };

// One shown column: the value field and the label field that ends with it.
struct Column {
  int variable = 0;                          // var# shown (BYGVAR: the one variable)
  int group = 0;                             // BYGVAR: the group whose cases the column takes
  int field_start = 1;                       // first line column of the value field
  int field_width = 0;                       // width of the value field
  int label_width = 0;                       // the label field ends where the value field ends
  std::string format;                        // format text of the values (numeric layouts)
  float low = 0.0f;                          // flag limits; CODED: center
  float high = 0.0f;                         // CODED: spread
  std::array<float, FENCE_VALUES> fences{};  // SHOW CODED: hinges and fences
};

// Everything one listing needs, fixed before the first line.
struct Listing {
  int mode = 0;         // 0 LIST, 1 SHOW's listing
  bool display = true;  // window output
  int channel = OUT;    // listing channel
  int width = 0;        // line width of the listing
  int first = 1;        // positions of the case order list shown
  int last = 0;
  int layout = LAYOUT_NUMERIC;   // LAYOUT_* kind
  bool integer_display = false;  // no decimals, no point
  bool rounded = false;          // values rounded half away from zero first
  bool zeros_shown = false;      // ZERO: a value showing as 0 is not blanked
  int decimals = 2;
  bool fixed = false;  // Width= or FIX: fields of one width
  char edit = 'F';     // F, G (NOFIX) or E (EXPONENTIAL)
  int fixed_width = 5;
  bool flagging = false;
  std::string low_flag = "===";
  std::string high_flag = "&&&";
  Blanking blanking = BLANK_NONE;
  float blank_value = 0.0f;
  float blank_fuzz = 0.0f;
  float unit = DEFAULT_UNIT;  // CODED
  bool mean_bars = false;     // CODED MEAN: mean and standard deviation
  char above = '+';
  char below = '-';
  char far = '$';
  std::vector<std::string> classes;  // SHOW CODED: the seven class symbols, a character each
  int coded_width = 5;               // SHOW CODED column width
  bool bygvar = false;
  bool gvar = false;    // a GVAR is stored: the group number follows the casid
  int digits = 4;       // width of the case-number field
  int value_start = 0;  // first line column of the value columns
  int line_end = 0;     // last line column of the last column
  std::vector<Column> columns;
};

int descending_order() {
  int descending = session_settings.switch_words[2].at(4) == 'D' ? 1 : 0;
  if (keyword_given("ASC", 3) == 1) descending = 0;
  if (keyword_given("DES", 3) == 1) descending = 1;
  return descending;
}

// The display text of an item, as item_text composes it.
std::string item_string(int kind, int i) {
  item_text(-COMPOSE, kind, i);
  std::string text;
  int next = 1;
  take_line_text(text, OUTPUT_LENGTH, next, 1);
  text.resize(static_cast<std::size_t>(std::clamp(next - 1, 0, static_cast<int>(OUTPUT_LENGTH))));
  return text;
}

// Writes text into line from column (from 1); what falls beyond the line is dropped.
// Writes text into line from column on; columns count characters, so that a UTF-8 casid or label
// leaves the columns after it where an ASCII one does.
void place(std::string& line, int column, std::string_view text) {
  if (column >= 1) put_at_column(line, static_cast<std::size_t>(column), text);
}

float key_at(const float* keys, int leading, int row, int key) {
  return keys[static_cast<std::size_t>(key - 1) * static_cast<std::size_t>(leading) +
              static_cast<std::size_t>(row - 1)];
}

float& key_cell(int leading, int row, int key) {
  return tem2.reals[static_cast<std::size_t>(key - 1) * static_cast<std::size_t>(leading) +
                    static_cast<std::size_t>(row - 1)];
}

float c1_coordinate(int point, int dimension) {
  return c1_config.at(point, dimension);
}

float c2_coordinate(int point, int dimension) {
  return c2_config.at(point, dimension);
}

int selected_case(int position) {
  return case_selection.selected_cases[static_cast<std::size_t>(position)];
}

int group_of_case(int c) {
  return c >= 1 && c <= std::min(work_area.gvar_length, MCAS)
             ? work_area.gvar_groups[static_cast<std::size_t>(c)]
             : 0;
}

// ---- Case order -------------------------------------------------------------------------------

// C2 dimension d as a case key: C2 stored, points that match the m cases, d among its dimensions.
int check_c2_dimension(int d, int m) {
  if (!check_wa_content(3, 1, 0)) return 1;
  if ((std::abs(c2_config.kind) / 100) % 10 != 1 &&
      put_text(SCREEN, ">>> Beware C2 might contain data not related to cases") != 0)
    return 1;
  if (c2_config.points != m) {
    write_message(76, "C2/variables length mismatch");
    return 1;
  }
  if (d < 1 || d > std::min(c2_config.dimensions, MXFAC)) {
    write_message(32, "C2 Dimension does not exist");
    return 1;
  }
  return 0;
}

// Appends key columns for the n selected cases to the case key table; count grows by the columns.
class CaseKeys {
 public:
  explicit CaseKeys(int n) : n_(n) {}
  int count() const { return count_; }

  int add_group() {
    if (!check_gvar_stored()) return 1;
    return add([](int c) { return static_cast<float>(group_of_case(c)); });
  }
  int add_c2(int d, int m) {
    if (check_c2_dimension(d, m) != 0) return 1;
    return add([d](int c) { return c <= C2_POINTS ? c2_coordinate(c, d) : 0.0f; });
  }
  int add_casid() {
    for (int k = 1; k <= CASID_KEYS; ++k) {
      if (add([k](int c) {
            return static_cast<float>(static_cast<unsigned char>(
                work_area.casids[static_cast<std::size_t>(c)].at(static_cast<std::size_t>(k))));
          }) != 0)
        return 1;
    }
    return 0;
  }
  int add_variable(int v) {
    return add([v](int c) { return work_area.x(v, c); });
  }
  int add_position() {
    if (count_ >= MAX_CASE_KEYS) return 0;
    ++count_;
    for (int i = 1; i <= n_; ++i) key_cell(MCAS, i, count_) = static_cast<float>(i);
    return 0;
  }

 private:
  template <typename Value>
  int add(Value value) {
    if (count_ >= MAX_CASE_KEYS) return 0;
    ++count_;
    for (int i = 1; i <= n_; ++i) key_cell(MCAS, i, count_) = value(selected_case(i));
    return 0;
  }
  int n_;
  int count_ = 0;
};

// One value of KEYS=: group (0), C2 dimension (0.d), casid (-1) or a var#.
int add_key_value(CaseKeys& keys, float k, int m) {
  const int t = truncate_to_int(k);
  if (t == 0) {
    const int d = truncate_to_int(10.0 * static_cast<double>(k));
    return d == 0 ? keys.add_group() : keys.add_c2(d, m);
  }
  if (t == -1) return keys.add_casid();
  int v = 0;
  if (check_var_range(v, k, "Key= ") != 0) return 1;
  int length = 0;
  if (check_var_exists(length, v, 1) != 0) return 1;
  return keys.add_variable(v);
}

int fill_case_keys(CaseKeys& keys, int m) {
  const int slot = letter_slot('K');
  if (named_value_given(slot) != 0 || option_table.list_owner == slot) {
    std::array<float, MAX_KEY_VALUES + 1> values{};
    int count = 0;
    if (get_value_list(slot, 1, "KEYS=", values, MAX_KEY_VALUES, count) != 0) return 1;
    const bool other =
        keyword_given("CASI", 4) == 1 || keyword_given("C2", 2) == 1 || keyword_given("GVAR", 4) == 1;
    if (other && put_text(SCREEN, "Keys= overrides CASID/GVAR/C2 specification") != 0) return 1;
    for (int k = 1; k <= count; ++k) {
      if (add_key_value(keys, values[static_cast<std::size_t>(k)], m) != 0) return 1;
    }
    return 0;
  }
  if (keyword_given("CASI", 4) == 1) {
    if (keys.add_casid() != 0) return 1;
    return keys.add_position();
  }
  if (keyword_given("C2", 2) == 1) return keys.add_c2(1, m);
  if (keyword_given("GVAR", 4) == 1) {
    if (keys.add_group() != 0) return 1;
    return keys.add_position();
  }
  if (keyword_given("ALL", 3) == 1) {
    for (int k = 1; k <= std::min(current_vlist.count, MAX_CASE_KEYS); ++k) {
      if (keys.add_variable(current_vlist.variables[static_cast<std::size_t>(k)]) != 0) return 1;
    }
    return 0;
  }
  return keys.add_variable(current_vlist.variables[1]);
}

// index(1..n): the selected cases in selection order, or sorted by the keys of SORT and KEYS=.
int build_case_order(int n, int m) {
  std::int32_t* order = &index_buffer.index[1];
  const int slot = letter_slot('K');
  const bool sorted =
      keyword_given("SOR", 3) == 1 || named_value_given(slot) != 0 || option_table.list_owner == slot;
  if (!sorted) {
    for (int i = 1; i <= n; ++i) order[i - 1] = selected_case(i);
    return 0;
  }
  const int descending = descending_order();
  CaseKeys keys(n);
  if (fill_case_keys(keys, m) != 0) return 1;
  sort_index_for_list(n, keys.count(), MCAS, tem2.reals.data(), descending, order);
  for (int i = 0; i < n; ++i) order[i] = selected_case(order[i]);
  return 0;
}

// ---- Variable order -----------------------------------------------------------------------------

// Variable key of the MATRIX or C1 label lookup: message 32 when v's label is not there.
int not_among_labels(int v, std::string_view after) {
  write_message(32,
                std::string(work_area.labels[static_cast<std::size_t>(v)].trimmed()) + std::string(after));
  return 1;
}

// One key per variable: |C1(point of its label, d)|.
int c1_keys(int d, int nv) {
  if (!check_wa_content(2, 1, 0)) return 1;
  if ((std::abs(c1_config.kind) / 100) % 10 != 2) {
    write_message(33, "C1 does not contain variable related data");
    return 1;
  }
  if (d < 1 || d > std::min(c1_config.dimensions, MXFAC)) {
    write_message(32, "C1 dimension does not exist.");
    return 1;
  }
  const int points = std::clamp(c1_config.points, 0, C1_POINTS);
  for (int k = 1; k <= nv; ++k) {
    const int v = current_vlist.variables[static_cast<std::size_t>(k)];
    const int j = find_label_in_list(v, points);
    if (j == 0) return not_among_labels(v, " not in C1");
    key_cell(NVAR, k, 1) = std::fabs(c1_coordinate(j, d));
  }
  return 0;
}

// One key per variable: |MATRIX(its row, the row of the first variable)|.
int matrix_keys(int nv) {
  if (!check_wa_content(1, 1, 0)) return 1;
  const int order = std::clamp(matrix_area.order, 0, MATRIX_ORDER);
  const int column = find_label_in_list(current_vlist.variables[1], order);
  if (column == 0) return not_among_labels(current_vlist.variables[1], "");
  for (int k = 1; k <= nv; ++k) {
    const int v = current_vlist.variables[static_cast<std::size_t>(k)];
    const int row = find_label_in_list(v, order);
    if (row == 0) return not_among_labels(v, "");
    key_cell(NVAR, k, 1) = std::fabs(matrix_area.at(row, column));
  }
  return 0;
}

// ORDER: the variables of the list reordered by keys; the list itself is rewritten.
int order_variables(int n, int m) {
  const int slot = letter_slot('O');
  if (keyword_given("ORD", 3) != 1 && named_value_given(slot) == 0) return 0;
  const int descending = descending_order();
  const int nv = std::clamp(current_vlist.count, 0, NVAR);
  int key_count = 1;
  if (named_value_given(slot) != 0) {
    const float o = named_value(slot);
    if (truncate_to_int(o) == 0) {
      if (c1_keys(truncate_to_int(10.0 * static_cast<double>(o)), nv) != 0) return 1;
    } else {
      int c = 0;
      if (check_int_range(c, o, 1, m, "ORDER_VARS_ON=#cas") != 0) return 1;
      for (int k = 1; k <= nv; ++k)
        key_cell(NVAR, k, 1) = work_area.x(current_vlist.variables[static_cast<std::size_t>(k)], c);
    }
  } else if (keyword_given("TIE", 3) == 1 || keyword_given("TABL", 4) == 1) {
    key_count = 2;
    for (int k = 1; k <= nv; ++k) {
      key_cell(NVAR, k, 1) =
          static_cast<float>(get_var_attribute(current_vlist.variables[static_cast<std::size_t>(k)], 3));
      key_cell(NVAR, k, 2) = static_cast<float>(k);
    }
  } else if (keyword_given("MAT", 3) == 1) {
    if (matrix_keys(nv) != 0) return 1;
  } else if (keyword_given("C1", 2) == 1) {
    if (c1_keys(1, nv) != 0) return 1;
  } else {
    key_count = n;
    for (int k = 1; k <= nv; ++k) {
      const int v = current_vlist.variables[static_cast<std::size_t>(k)];
      for (int i = 1; i <= n; ++i)
        key_cell(NVAR, k, i) = work_area.x(v, index_buffer.index[static_cast<std::size_t>(i)]);
    }
  }
  std::array<std::int32_t, NVAR + 1> order{};
  sort_index_for_list(nv, key_count, NVAR, tem2.reals.data(), descending, &order[1]);
  const VariableList before = current_vlist;
  for (int k = 1; k <= nv; ++k)
    current_vlist.variables[static_cast<std::size_t>(k)] =
        before.variables[static_cast<std::size_t>(order[static_cast<std::size_t>(k)])];
  return 0;
}

// ---- Obsolete top listings ------------------------------------------------------------------------

// LIST TOPV (each selected case: the labels of its largest variables) and TOPC (each variable:
// the casids of its largest cases) over the n selected cases.
int list_top(int n) {
  const bool by_variable = keyword_given("TOPV", 4) == 1;
  if (!by_variable && keyword_given("TOPC", 4) != 1) {
    put_text(SCREEN, ">>> Use SHOW command.");
    return 1;
  }
  const bool nodisplay = keyword_given("NOD", 3) == 1;
  const int channel = nodisplay ? PRINT_ONLY : OUT;
  set_line_width(nodisplay ? 2 : 1);
  const int nv = std::clamp(current_vlist.count, 0, NVAR);
  const int longest = by_variable ? TOPV_NAME_LENGTH : TOPC_NAME_LENGTH;
  int length = longest;
  if (get_int_option(letter_slot('L'), OPTION_DEFAULT, 1, longest, 1, longest, "LabLength=", length) != 0)
    return 1;
  const int head = by_variable ? TOPV_HEAD : TOPC_HEAD;
  const int most = std::max(by_variable ? nv : n, 1);
  const int fitting = (get_line_metric(4, 0) - (head + 2)) / (length + 2);
  int shown = std::clamp(fitting, 1, most);
  if (get_int_option(letter_slot('S'), OPTION_DEFAULT, 1, shown, 1, most, "Show=", shown) != 0) return 1;
  const int descending = keyword_given("ASC", 3) == 1 ? 0 : 1;
  if (put_int(-channel, 8, shown, 1, "Listing top ") != 0 ||
      item_text(channel, by_variable ? ITEM_VARIABLE_WORD : ITEM_CASE_WORD, shown == 1 ? 0 : 1) != 0)
    return 1;
  std::vector<float> keys(static_cast<std::size_t>(std::max(nv, n)) + 1);
  std::vector<std::int32_t> order(keys.size());
  const int lines = by_variable ? n : nv;
  for (int l = 1; l <= lines; ++l) {
    const int count = by_variable ? nv : n;
    for (int k = 1; k <= count; ++k) {
      keys[static_cast<std::size_t>(k)] =
          by_variable ? work_area.x(current_vlist.variables[static_cast<std::size_t>(k)], selected_case(l))
                      : work_area.x(current_vlist.variables[static_cast<std::size_t>(l)], selected_case(k));
    }
    sort_index(0, count, count, &keys[1], descending, &order[1]);
    const std::string head_text =
        by_variable
            ? std::string(work_area.casids[static_cast<std::size_t>(selected_case(l))].view())
            : std::string(
                  work_area
                      .labels[static_cast<std::size_t>(current_vlist.variables[static_cast<std::size_t>(l)])]
                      .view());
    // Texts in columns of their width in characters, so that a UTF-8 text keeps the line in step.
    if (put_text(-channel, fixed_columns(head_text, head_text.size()) + ":") != 0) return 1;
    for (int k = 1; k <= std::min(shown, count); ++k) {
      const int at = order[static_cast<std::size_t>(k)];
      const std::string name =
          by_variable ? std::string(work_area
                                        .labels[static_cast<std::size_t>(
                                            current_vlist.variables[static_cast<std::size_t>(at)])]
                                        .view())
                      : std::string(work_area.casids[static_cast<std::size_t>(selected_case(at))].view());
      if (put_text(-channel, fixed_columns(name, static_cast<std::size_t>(length)) + " ") != 0) return 1;
    }
    if (emit_line(channel) != 0) return 1;
  }
  return 0;
}

// ---- Layout -------------------------------------------------------------------------------------

// The values of variable v in the cases the column statistics are taken over: the selected
// cases (LIST) or the listed ones (SHOW), or with global all its values.
int column_values(const Listing& listing, int v, bool global, std::vector<float>& values) {
  values.clear();
  if (global) {
    int count = 0;
    if (copy_var_values(v, scratch_vectors.work3, count) != 0) return 1;
    values.assign(scratch_vectors.work3.begin() + 1, scratch_vectors.work3.begin() + 1 + count);
    return 0;
  }
  const int n = std::clamp(case_selection.listing_count, 0, MCAS);
  if (listing.mode == 0) {
    for (int i = 1; i <= n; ++i) values.push_back(work_area.x(v, selected_case(i)));
  } else {
    for (int i = 1; i <= n; ++i) {
      const int c = index_buffer.index[static_cast<std::size_t>(i)];
      values.push_back(c >= 1 && c <= MCAS ? work_area.x(v, c) : 0.0f);
    }
  }
  return 0;
}

// Channel and line width by display and print file.
void choose_channel(Listing& listing) {
  const bool print = session_switches.print_file_active() == 1;
  const int screen = session_settings.screen[SCR_WIDTH];
  const int printed = session_settings.screen[SCR_PRINT_WIDTH];
  if (!listing.display && print) {
    listing.channel = PRINT_ONLY;
    listing.width = printed;
  } else if (!print && listing.display) {
    listing.channel = SCREEN;
    listing.width = screen;
  } else {
    listing.channel = OUT;
    listing.width = std::min(screen, printed);
  }
  // The composed output line holds OUTPUT_LENGTH columns.
  listing.width = std::clamp(listing.width, 1, static_cast<int>(OUTPUT_LENGTH));
}

// The format options: integer display, decimals, fixed width and its edit letter, zeros.
int read_format_options(Listing& listing) {
  listing.rounded = keyword_given("ROUN", 4) == 1;
  listing.integer_display = keyword_given("INTE", 4) == 1 || listing.rounded;
  const int decimals_slot = letter_slot('D');
  if (get_int_option(decimals_slot, OPTION_DEFAULT, 1, session_settings.number_decimals, 0, MAX_DECIMALS,
                     "DEC=", listing.decimals) != 0)
    return 1;
  if (named_value_given(decimals_slot) != 0 && listing.decimals == 0) listing.integer_display = true;
  if (listing.integer_display) listing.decimals = 0;
  listing.zeros_shown = keyword_given("ZER", 3) == 1;
  const bool nofix = keyword_given("NOFI", 4) == 1;
  const bool exponential = keyword_given("EXPO", 4) == 1;
  listing.edit = exponential ? 'E' : nofix ? 'G' : 'F';
  listing.fixed =
      named_value_given(letter_slot('W')) != 0 || keyword_given("FIX", 3) == 1 || nofix || exponential;
  if (listing.fixed && get_int_option(letter_slot('W'), OPTION_DEFAULT, 1, session_settings.number_width, 1,
                                      MAX_FIXED_WIDTH, "Width=", listing.fixed_width) != 0)
    return 1;
  return 0;
}

// The flag limits (hinges or fences) of every column and the flag texts.
int prepare_flags(Listing& listing) {
  const bool hinges_only = keyword_given("HIN", 3) == 1;
  const bool outer = keyword_given("OFE", 3) == 1;
  const bool global = keyword_given("GLOB", 4) == 1;
  const int low_at = hinges_only ? LOWER_HINGE : outer ? LOWER_OUTER_FENCE : LOWER_INNER_FENCE;
  const int high_at = hinges_only ? UPPER_HINGE : outer ? UPPER_OUTER_FENCE : UPPER_INNER_FENCE;
  std::vector<float> values;
  std::array<float, FENCE_VALUES> f{};
  for (Column& column : listing.columns) {
    if (column_values(listing, column.variable, global, values) != 0) return 1;
    hinges_and_fences(0, values.data(), static_cast<int>(values.size()), f.data());
    column.low = f[static_cast<std::size_t>(low_at - 1)];
    column.high = f[static_cast<std::size_t>(high_at - 1)];
  }
  if (option_table.quoted_count > 0) {
    const auto given = static_cast<std::size_t>(std::clamp(option_table.quoted_count, 1, 60));
    // The flags split the quoted symbols by characters.
    const std::string text(option_table.quoted_text.view().substr(0, given));
    const std::size_t half = std::max<std::size_t>(character_count(text) / 2, 1);
    const std::size_t half_bytes = character_prefix_length(text, half);
    listing.low_flag =
        text.substr(0, character_prefix_length(text, std::min<std::size_t>(half, FLAG_TEXT_LENGTH)));
    const std::string rest = text.substr(half_bytes);
    listing.high_flag = rest.substr(0, character_prefix_length(rest, FLAG_TEXT_LENGTH));
  }
  const std::string_view what = hinges_only ? "hinges." : outer ? "outer fences. " : "inner fences. ";
  if (put_text(-listing.channel, "Flagging") != 0 || item_text(-listing.channel, ITEM_CASE_WORD, 0) != 0 ||
      put_text(-listing.channel, "s outside ") != 0 || put_text(listing.channel, what) != 0)
    return 1;
  listing.flagging = true;
  return 0;
}

void prepare_blanking(Listing& listing) {
  if (keyword_given("BLA", 3) != 1 && named_value_given(letter_slot('B')) == 0) return;
  const bool condition = named_value_given(letter_slot('I')) != 0;
  listing.blank_fuzz = get_session_real(3, 0);
  if (!condition && named_value_given(letter_slot('B')) != 0)
    listing.blank_fuzz = named_value(letter_slot('B'));
  if (named_value_given(letter_slot('F')) != 0) listing.blank_fuzz = named_value(letter_slot('F'));
  listing.blanking = BLANK_NEAR;
  if (!condition) return;
  listing.blank_value = named_value(letter_slot('I'));
  switch (named_value_relation()) {
    case 1:
      listing.blanking = BLANK_ABOVE;
      break;
    case 2:
      listing.blanking = BLANK_BELOW;
      break;
    case 3:
      listing.blanking = BLANK_AWAY;
      break;
    default:
      listing.blanking = BLANK_NEAR;
  }
}

bool is_blanked(const Listing& listing, float v) {
  const float x = listing.blank_value;
  const float f = listing.blank_fuzz;
  switch (listing.blanking) {
    case BLANK_NEAR:
      return x - f <= v && v <= x + f;
    case BLANK_ABOVE:
      return v > x;
    case BLANK_BELOW:
      return v < x;
    case BLANK_AWAY:
      return v < x - f || v > x + f;
    default:
      return false;
  }
}

// The columns of the numeric and integer layouts: automatic F fields per variable, or fields of
// one width with F, G or E editing.
void lay_out_numeric(Listing& listing, const std::vector<int>& variables, int room) {
  int cursor = listing.value_start;
  if (listing.fixed) {
    const int w = listing.fixed_width;
    const int fitting = std::max(room, 0) / (w + 1);
    const int count = std::min(fitting, static_cast<int>(variables.size()));
    const std::string format = listing.integer_display
                                   ? "(I" + std::to_string(w) + ")"
                                   : "(" + std::string(1, listing.edit) + std::to_string(w) + "." +
                                         std::to_string(listing.decimals) + ")";
    for (int k = 0; k < count; ++k) {
      Column column;
      column.variable = variables[static_cast<std::size_t>(k)];
      column.field_start = cursor + 1;
      column.field_width = w;
      column.label_width = w;
      column.format = format;
      listing.columns.push_back(column);
      cursor += w + 1;
    }
    return;
  }
  for (int v : variables) {
    float minimum = 0.0f;
    float maximum = 0.0f;
    float center = 0.0f;
    get_var_summary(v, minimum, maximum, center);
    // A tenfold range in double, held within REAL: a field wider than the display format of very
    // big numbers takes that width, and its very big values that format.
    constexpr double REAL_LIMIT = std::numeric_limits<float>::max();
    const double low = minimum >= 0.0f ? minimum : std::min(10.0 * minimum, -10.0);
    const double high = std::max(10.0 * maximum, 10.0);
    int w = 0;
    choose_number_format(0, static_cast<float>(std::max(low, -REAL_LIMIT)),
                         static_cast<float>(std::min(high, REAL_LIMIT)), listing.decimals, false, w);
    w = std::min(w, output_line.formats.real_width[VBIG_FORMAT] + 1);
    // A value that its field writes wider than the width (many decimals on large numbers) widens
    // the column, so that the heading stands over it: the ends of the range are the widest.
    if (!listing.integer_display) {
      const std::string format = "(F" + std::to_string(w) + "." + std::to_string(listing.decimals) + ")";
      for (const float end : {minimum, maximum}) {
        const std::size_t written = trimmed(format_field(format, end, false, w)).size();
        if (static_cast<int>(written) > w) w = static_cast<int>(written) + 1;
      }
    }
    Column column;
    column.variable = v;
    column.field_start = cursor;
    column.field_width = listing.integer_display ? w - 1 : w;
    column.label_width = column.field_width - 1;
    column.format = listing.integer_display
                        ? "(I" + std::to_string(column.field_width) + ")"
                        : "(F" + std::to_string(w) + "." + std::to_string(listing.decimals) + ")";
    if (column.field_width < 1 || cursor + column.field_width - 1 > listing.width) break;
    listing.columns.push_back(column);
    cursor += column.field_width;
  }
}

// CODED: bars of 8 characters with the center and spread of each column variable.
int lay_out_coded(Listing& listing, const std::vector<int>& variables, int room) {
  if (get_real_option(letter_slot('U'), OPTION_DEFAULT, 1, DEFAULT_UNIT, 0.1f, 1000.0f, "U=", listing.unit) !=
      0)
    return 1;
  listing.mean_bars = keyword_given("MEA", 3) == 1;
  const bool global = keyword_given("GLO", 3) == 1;
  listing.above = get_plot_symbol(37);
  listing.below = get_plot_symbol(35);
  listing.far = get_plot_symbol(43) == ' ' ? '$' : get_plot_symbol(43);
  if (global && put_text(PRINT_ONLY, "Global center/deviation") != 0) return 1;
  const int count = std::min(std::max(room, 0) / (CODED_BAR + 1), static_cast<int>(variables.size()));
  int cursor = listing.value_start;
  std::vector<float> values;
  for (int k = 0; k < count; ++k) {
    Column column;
    column.variable = variables[static_cast<std::size_t>(k)];
    column.field_start = cursor;
    column.field_width = CODED_BAR;
    column.label_width = CODED_BAR;
    if (column_values(listing, column.variable, global, values) != 0) return 1;
    const int n = static_cast<int>(values.size());
    if (listing.mean_bars) {
      float sd = 0.0f;
      column.low = mean_and_sd(sd, values.data(), n);
      column.high = sd;
    } else {
      column.low = quantile(values.data(), n, 0.5f);
      float lower = 0.0f;
      float upper = 0.0f;
      hinges(1, values.data(), n, lower, upper);
      column.high = upper - lower;
    }
    listing.columns.push_back(column);
    cursor += CODED_BAR + 1;
  }
  if (put_real(-OUT, 8, listing.unit, 1, "Units of 1/") != 0) return 1;
  return put_text(OUT, listing.mean_bars ? " std-dev" : " midspread");
}

// SHOW CODED: the first variable's values, then one class symbol per coded variable.
int lay_out_show_coded(Listing& listing, const std::vector<int>& variables, int room) {
  if (get_int_option(letter_slot('W'), OPTION_DEFAULT, 1, 5, 1, MAX_FIXED_WIDTH,
                     "Width=", listing.coded_width) != 0)
    return 1;
  listing.classes.clear();
  if (option_table.quoted_count > 0) {
    const std::string_view quoted = option_table.quoted_text.view();
    for (std::size_t k = 1; k <= SHOW_CODED_CLASSES; ++k)
      listing.classes.emplace_back(character_cell(quoted, k));
  } else {
    for (int k : {38, 39, 17}) listing.classes.emplace_back(1, get_plot_symbol(k));
    listing.classes.emplace_back(" ");
    for (int k : {40, 41, 42}) listing.classes.emplace_back(1, get_plot_symbol(k));
  }
  std::string legend = "legend for coded values: (HI far)";
  for (const std::string& c : listing.classes) legend += c + " ";
  legend += " (LO far)";
  if (put_trimmed_text(OUT, legend) != 0) return 1;
  const int w1 = output_line.formats.real_width[1];
  const int w = listing.coded_width;
  const int count = 1 + std::min((room - w1 - 1) / w, static_cast<int>(variables.size()) - 1);
  if (count <= 1) {
    write_message(83, "Only one variable for SHOW CODED.");
    return 1;
  }
  Column first;
  first.variable = variables[0];
  first.field_start = listing.value_start;
  first.field_width = w1;
  first.label_width = w1;
  first.format = std::string(output_line.formats.real_format[1].trimmed());
  listing.columns.push_back(first);
  int cursor = listing.value_start + w1 + 1;
  const int total = std::clamp(case_selection.listing_total, 0, MCAS);
  std::vector<float> values;
  for (int k = 1; k < count; ++k) {
    Column column;
    column.variable = variables[static_cast<std::size_t>(k)];
    column.field_start = cursor;
    column.field_width = std::max(w - 1, 1);
    column.label_width = column.field_width;
    values.clear();
    for (int i = 1; i <= total; ++i) values.push_back(work_area.x(column.variable, selected_case(i)));
    hinges_and_fences(0, values.data(), total, column.fences.data());
    listing.columns.push_back(column);
    cursor += w;
  }
  return 0;
}

// BYGVAR: the one variable's columns become group columns, "0" first, then the groups in order
// of first appearance as far as they fit.
int lay_out_groups(Listing& listing, int room) {
  std::array<std::int32_t, MCAS + 1> found{};
  int count = 0;
  if (list_groups(count, found) != 0) return 1;
  std::vector<int> numbers;
  for (int k = 1; k <= count; ++k) {
    if (found[static_cast<std::size_t>(k)] != 0) numbers.push_back(found[static_cast<std::size_t>(k)]);
  }
  const Column model = listing.columns.front();
  const int cell = listing.fixed ? model.field_width + 1 : model.field_width;
  const int fitting = std::max(room, 0) / (model.field_width + 1);
  const int shown = std::clamp(static_cast<int>(numbers.size()) + 1, 1, std::max(fitting, 1));
  listing.columns.clear();
  for (int k = 0; k < shown; ++k) {
    Column column = model;
    column.group = k == 0 ? 0 : numbers[static_cast<std::size_t>(k - 1)];
    column.field_start = model.field_start + k * cell;
    listing.columns.push_back(column);
  }
  if (shown < static_cast<int>(numbers.size()) + 1) {
    if (put_text(OUT, ">>> Not all groups shown:") != 0) return 1;
    if (put_text(listing.channel, ">>> (shown in group 0") != 0) return 1;
  }
  return 0;
}

// The label of a column into its label field of line 1; what does not fit into line 2.
void place_label(std::string& line1, std::string& line2, const Column& column, std::string_view label) {
  const int lw = std::max(column.label_width, 1);
  const int end = column.field_start + column.field_width - 1;
  const int start = end - lw + 1;
  const std::string full = fixed(label, LABEL_LENGTH);
  if (lw >= static_cast<int>(LABEL_LENGTH)) {
    place(line1, start, justify_columns(1, trimmed(full), static_cast<std::size_t>(lw)));
    return;
  }
  // The first lw characters on line 1, the rest on line 2.
  const std::size_t cut = character_prefix_length(full, static_cast<std::size_t>(lw));
  place(line1, start, justify_columns(1, trimmed(full.substr(0, cut)), static_cast<std::size_t>(lw)));
  const std::string rest = full.substr(cut);
  if (!trimmed(rest).empty()) place(line2, start, justify_columns(3, rest, static_cast<std::size_t>(lw)));
}

int write_headers(const Listing& listing) {
  std::string line1(static_cast<std::size_t>(listing.line_end), ' ');
  std::string line2 = line1;
  place(line1, 1, listing.bygvar ? std::string("Group#") : item_string(ITEM_CASE_WORD, 1));
  if (listing.gvar) place(line1, listing.digits + 8, "g#");
  for (const Column& column : listing.columns) {
    if (!listing.bygvar) {
      place_label(line1, line2, column, work_area.labels[static_cast<std::size_t>(column.variable)].view());
      continue;
    }
    const std::string number = column.group == 0 ? std::string("0")
                                                 : format_field(output_line.formats.int_format[1].view(),
                                                                column.group, true, listing.digits);
    const int lw = std::max(column.label_width, 1);
    place(line1, column.field_start + column.field_width - lw,
          justify_text(1, trimmed(justify_text(3, number, number.size())), static_cast<std::size_t>(lw)));
  }
  if (put_text(listing.channel, line1) != 0) return 1;
  return put_text(listing.channel, line2);
}

// ---- Lines ----------------------------------------------------------------------------------------

std::string blanks(int n) {
  return std::string(static_cast<std::size_t>(std::max(n, 0)), ' ');
}

std::string integer_field(const Listing& listing, const Column& column, float v) {
  if (!std::isfinite(v))
    return format_field("(F" + std::to_string(column.field_width) + ".0)", v, false, column.field_width);
  double x = v;
  if (listing.rounded) x = x >= 0.0 ? x + 0.5 : x - 0.5;
  const double k = std::trunc(x) + 0.0;  // no negative zero
  if (k == 0.0 && !listing.zeros_shown) return blanks(column.field_width);
  if (std::fabs(k) < INTEGER_EDIT_LIMIT) return format_field(column.format, k, true, column.field_width);
  // Past the integers the edit takes: the digits of a whole-number F edit, without its point.
  const int w = column.field_width;
  const std::string field = format_field("(F" + std::to_string(w + 1) + ".0)", k, false, w + 1);
  if (field.back() == '.') return field.substr(0, static_cast<std::size_t>(w));
  return format_field("(F" + std::to_string(w) + ".0)", k, false, w);
}

// The text of value v in a numeric or integer column: blanked, flagged or formatted.
std::string numeric_field(const Listing& listing, const Column& column, float v) {
  if (listing.blanking != BLANK_NONE && is_blanked(listing, v)) return blanks(column.field_width);
  if (listing.flagging && (v < column.low || v > column.high)) {
    const std::string& flag = v < column.low ? listing.low_flag : listing.high_flag;
    const int lw = std::clamp(column.label_width, 1, column.field_width);
    std::string field = blanks(column.field_width - lw);
    if (trimmed(flag).empty()) return blanks(column.field_width);
    return field + justify_columns(1, flag, static_cast<std::size_t>(lw));
  }
  if (listing.integer_display) return integer_field(listing, column, v);
  return format_field(column.format, v, false, column.field_width);
}

// The class symbol of SHOW CODED in a column of the coded width.
std::string class_field(const Listing& listing, const Column& column, float v) {
  const auto& f = column.fences;
  const double hs = hinge_scale(f[LOWER_HINGE - 1], f[UPPER_HINGE - 1]);
  int k = 4;
  if (above_limit(v, f[UPPER_OUTER_FENCE - 1], hs)) {
    k = 1;
  } else if (above_limit(v, f[UPPER_INNER_FENCE - 1], hs)) {
    k = 2;
  } else if (above_limit(v, f[UPPER_HINGE - 1], hs)) {
    k = 3;
  } else if (below_limit(v, f[LOWER_OUTER_FENCE - 1], hs)) {
    k = 7;
  } else if (below_limit(v, f[LOWER_INNER_FENCE - 1], hs)) {
    k = 6;
  } else if (below_limit(v, f[LOWER_HINGE - 1], hs)) {
    k = 5;
  }
  std::string field = blanks(column.field_width);
  const int at = listing.coded_width <= 2 ? 0 : listing.coded_width - 2;
  put_at_column(field, static_cast<std::size_t>(std::min(at, column.field_width - 1)) + 1,
                listing.classes[static_cast<std::size_t>(k - 1)]);
  return field;
}

std::string case_part(const Listing& listing, int c) {
  std::string part = blanks(listing.value_start - 1);
  place(part, 1,
        format_field(output_line.formats.int_format[1].view(), c, true, output_line.formats.int_width[1]));
  place(part, listing.digits + 2, work_area.casids[static_cast<std::size_t>(c)].view());
  if (listing.gvar) {
    const int g = group_of_case(c);
    if (g != 0)
      place(part, listing.digits + 7,
            format_field(output_line.formats.int_format[1].view(), g, true, listing.digits));
  }
  return part;
}

int write_data_lines(const Listing& listing) {
  std::string bar;
  for (int position = listing.first; position <= listing.last; ++position) {
    const int c = index_buffer.index[static_cast<std::size_t>(position)];
    if (c < 1 || c > MCAS) continue;
    std::string line = fixed_columns(case_part(listing, c), static_cast<std::size_t>(listing.line_end));
    bool ascii = all_ascii(line);
    // A listed value is always followed by a blank: a field that its column cannot hold (a
    // widened value) moves the fields after it to the right on its line.
    std::size_t previous_end = 0;  // last column of the previous value shown
    for (std::size_t k = 0; k < listing.columns.size(); ++k) {
      const Column& column = listing.columns[k];
      const float v = work_area.x(column.variable, c);
      std::string field;
      if (listing.bygvar) {
        const int g = group_of_case(c);
        const bool own = column.group == g;
        const bool fallback = k == 0 && std::none_of(listing.columns.begin(), listing.columns.end(),
                                                     [g](const Column& other) { return other.group == g; });
        if (!own && !fallback) continue;
        field = numeric_field(listing, column, v);
      } else if (listing.layout == LAYOUT_CODED) {
        format_list_value(column.low, column.high, v, listing.unit, bar, listing.above, listing.below,
                          listing.far);
        field = bar;
      } else if (listing.layout == LAYOUT_SHOW_CODED) {
        field = k == 0 ? format_field(column.format, v, false, column.field_width)
                       : class_field(listing, column, v);
      } else {
        field = numeric_field(listing, column, v);
      }
      if (column.field_start >= 1) {
        std::size_t start = static_cast<std::size_t>(column.field_start);
        const std::size_t lead = std::min(field.find_first_not_of(' '), field.size());
        const bool numbers = listing.layout != LAYOUT_CODED && listing.layout != LAYOUT_SHOW_CODED;
        if (numbers && lead < field.size() && previous_end > 0 && start + lead <= previous_end + 1)
          start = previous_end + 2 - lead;
        // A field past the line's end lengthens it, so that the value is shown whole.
        const std::size_t end = start + character_count(field) - 1;
        if (numbers && end > character_count(line)) line.append(end - character_count(line), ' ');
        if (numbers) {
          // Only the value is written: its leading blanks must not cover the value before it.
          if (lead < field.size()) {
            put_at_column(line, start + lead, std::string_view(field).substr(lead), ascii);
            previous_end = start + character_count(trimmed(field)) - 1;
          }
        } else {
          put_at_column(line, start, field, ascii);
        }
      }
    }
    if (page_break_if_needed(2) != 0) return 1;
    if (put_text(listing.channel, line) != 0) return 1;
  }
  return 0;
}

// LONG after a coded listing: the center and spread of each column.
int write_centers(const Listing& listing) {
  const std::string center_name = listing.mean_bars ? "mean      " : "median    ";
  const std::string spread_name = listing.mean_bars ? "std-dev   " : "midspread ";
  for (const Column& column : listing.columns) {
    if (put_text(-listing.channel, work_area.labels[static_cast<std::size_t>(column.variable)].shown()) !=
            0 ||
        put_real(-listing.channel, 1, column.low, 1, " : " + center_name) != 0 ||
        put_real(listing.channel, 1, column.high, 1, " ; " + spread_name) != 0)
      return 1;
  }
  return 0;
}

// Steps of the plain listing after the case order: channel, case part, columns, flags and
// blanks, headers, lines.
int write_listing(Listing& listing) {
  choose_channel(listing);
  listing.digits = output_line.formats.int_width[1];
  listing.gvar = work_area.gvar_length > 0;
  listing.value_start = listing.gvar ? 2 * listing.digits + 8 : listing.digits + 7;
  if (listing.mode == 0 && (item_text(-OUT, ITEM_VARIABLE_WORD, 0) != 0 || put_text(OUT, " listing") != 0))
    return 1;
  std::vector<int> variables;
  for (int k = 1; k <= std::clamp(current_vlist.count, 0, NVAR); ++k)
    variables.push_back(current_vlist.variables[static_cast<std::size_t>(k)]);
  if (variables.empty()) {
    write_message(3, "Variable list is empty (none specified or all wrong types.)");
    return 1;
  }
  const bool coded = keyword_given("COD", 3) == 1;
  listing.bygvar = keyword_given("BYG", 3) == 1;
  if (listing.bygvar) {
    if (variables.size() > 1 && put_text(SCREEN, ">>> BYGVAR: only first variable shown.") != 0) return 1;
    if (!check_gvar_stored()) return 1;
    variables.erase(variables.begin() + 1, variables.end());
  }
  if (read_format_options(listing) != 0) return 1;
  const int room = listing.width - listing.value_start;
  if (coded && listing.mode == 1) {
    listing.layout = LAYOUT_SHOW_CODED;
    listing.bygvar = false;
    if (lay_out_show_coded(listing, variables, room) != 0) return 1;
  } else if (coded) {
    listing.layout = LAYOUT_CODED;
    listing.bygvar = false;
    if (lay_out_coded(listing, variables, room) != 0) return 1;
  } else {
    lay_out_numeric(listing, variables, room);
    if (listing.bygvar && !listing.columns.empty() && lay_out_groups(listing, room) != 0) return 1;
    if (keyword_given("FLA", 3) == 1 && prepare_flags(listing) != 0) return 1;
    prepare_blanking(listing);
  }
  if (!listing.bygvar && listing.columns.size() < static_cast<std::size_t>(current_vlist.count)) {
    if (put_text(-ORDINARY, ">>>> Not all") != 0 || item_text(-ORDINARY, ITEM_VARIABLE_WORD, 1) != 0 ||
        put_text(ORDINARY, " shown.") != 0)
      return 1;
  }
  listing.line_end = listing.value_start - 1;
  if (!listing.columns.empty())
    listing.line_end = listing.columns.back().field_start + listing.columns.back().field_width - 1;
  output_line.line_width = std::max(session_settings.screen[SCR_PRINT_WIDTH], listing.line_end);
  if (listing.bygvar) {
    if (put_text(-listing.channel, "Columns are groups of ") != 0 ||
        put_text(listing.channel, work_area.gvar_description.shown()) != 0)
      return 1;
  }
  if (write_headers(listing) != 0) return 1;
  if (write_data_lines(listing) != 0) return 1;
  if (listing.layout == LAYOUT_CODED && keyword_given("LON", 3) == 1) return write_centers(listing);
  return 0;
}

// L= was LIST's option for the field width; only CODED still takes it (and ignores it).
int refuse_length_option() {
  if (named_value_given(letter_slot('L')) == 0 || keyword_given("COD", 3) == 1) return 0;
  write_message(5, "Use WIDTH= instead of LENGTH=.");
  return 1;
}

// Mode 0 up to the layout: checks, the case order, ORDER, the listing kinds and START and END.
// handed := 1 when a stream or coded listing has done the work.
int prepare_list(Listing& listing, int& handed) {
  handed = 0;
  if (session_switches.print_file_active() != 1 && !listing.display) {
    put_text(SCREEN, ">>> Nothing to do! (no print/no display).");
    handed = 1;
    return 0;
  }
  refresh_wa_summary();
  int n = 0;
  int m = 0;
  if (check_analysis_variables(current_vlist, n, m, 0) != 0) return 1;
  if (keyword_given("TOP", 3) == 1) {
    handed = 1;
    return list_top(n);
  }
  case_selection.listing_count = n;
  const int case_slot = letter_slot('C');
  if (named_value_given(case_slot) != 0) {
    int c = 0;
    if (get_int_option(case_slot, OPTION_REQUIRED, 1, 1, 1, m, "CASE=", c) != 0) return 1;
    for (int i = 1; i <= n; ++i) index_buffer.index[static_cast<std::size_t>(i)] = selected_case(i);
    const int p = std::clamp(case_index_in_selection(c), 1, MCAS);
    index_buffer.index[static_cast<std::size_t>(p)] = c;
    listing.first = listing.last = p;
    return refuse_length_option();
  }
  if (build_case_order(n, m) != 0) return 1;
  if (order_variables(n, m) != 0) return 1;
  int kind = 0;
  if (keyword_given("REF", 3) == 1 || keyword_given("DIFF", 4) == 1 ||
      named_value_given(letter_slot('R')) != 0) {
    kind = LIST_REFERENCE;
  } else if (keyword_given("STR", 3) == 1) {
    handed = 1;
    return list_stream(n, session_settings.number_width, session_settings.number_decimals,
                       listing.display ? 1 : 0);
  } else if (keyword_given("DIS", 3) == 1 || keyword_given("LOCA", 4) == 1) {
    kind = LIST_DISTRIBUTIONAL;
  } else if (keyword_given("MAR", 3) == 1 || named_value_given(letter_slot('M')) != 0) {
    kind = LIST_MARK;
  } else if (keyword_given("ASI", 3) == 1) {
    kind = LIST_ASIS;
  } else if (keyword_given("DIC", 3) == 1) {
    kind = LIST_DICHOTOMY;
  } else if (keyword_given("FLA", 3) == 1) {
    kind = 0;
  } else if (keyword_given("INTC", 4) == 1 || keyword_given("FRA", 3) == 1 || keyword_given("BIN", 3) == 1 ||
             option_table.quoted_count > 0) {
    kind = LIST_BINS;
  }
  if (kind != 0) {
    handed = 1;
    return list_coded(kind, n, listing.display ? 1 : 0);
  }
  if (get_int_option(letter_slot('E'), OPTION_DEFAULT, 1, n, 1, n, "END=", listing.last) != 0) return 1;
  if (get_int_option(letter_slot('S'), OPTION_DEFAULT, 1, 1, 1, listing.last, "START=", listing.first) != 0)
    return 1;
  return refuse_length_option();
}

int write_help() {
  if (show_command_help() != 0) return 1;
  if (write_help_lines(HELP_CODED) == 0 && page_pause(0) == 0 && write_help_lines(HELP_NUMERICAL) == 0 &&
      page_pause(0) == 0)
    write_help_lines(HELP_OTHER);
  return 1;
}

int run_list(int mode) {
  if (session_switches.help_request() != 0) return write_help();
  arm_listing_paging(1);
  Listing listing;
  listing.mode = mode;
  listing.display = keyword_given("NOD", 3) != 1 && (mode == 1 || global_option_flag(FLAG_DISPLAY_ON) != 0);
  if (mode == 1) {
    listing.first = 1;
    listing.last = std::clamp(case_selection.listing_count, 0, MCAS);
  } else {
    int handed = 0;
    if (prepare_list(listing, handed) != 0) return 1;
    if (handed != 0) return 0;
  }
  return write_listing(listing);
}

}  // namespace

void sort_index_for_list(int n, int key_count, int leading, const float* keys, int descending,
                         std::int32_t* index) {
  for (int i = 0; i < n; ++i) index[i] = i + 1;
  // Positions i and i + gap (from 1) hold rows index[i - 1] and index[i + gap - 1].
  auto in_order = [&](int front, int behind) {
    const int a = descending != 0 ? behind : front;
    const int b = descending != 0 ? front : behind;
    for (int k = 1; k <= key_count; ++k) {
      const float x = key_at(keys, leading, a, k);
      const float y = key_at(keys, leading, b, k);
      if (x > y) return false;
      if (!(std::fabs(x - y) < LIST_KEY_TIE)) return true;
    }
    return true;
  };
  for (int gap = n / 2; gap > 0; gap /= 2) {
    for (int j = 1; j <= n - gap; ++j) {
      for (int i = j; i >= 1; i -= gap) {
        std::int32_t& front = index[i - 1];
        std::int32_t& behind = index[i + gap - 1];
        if (in_order(front, behind)) break;
        std::swap(front, behind);
      }
    }
  }
}

int find_label_in_list(int v, int n) {
  if (v < 1 || v > NDIR) return 0;
  const Text<8>& label = work_area.labels[static_cast<std::size_t>(v)];
  for (int j = 1; j <= std::min(n, MATRIX_ORDER); ++j) {
    if (matrix_area.row_labels[static_cast<std::size_t>(j)].view() == label.view()) return j;
  }
  return 0;
}

void format_list_value(float center, float spread, float value, float unit, std::string& field, char above,
                       char below, char far) {
  field.assign(CODED_BAR, ' ');
  const double d = static_cast<double>(value) - center;
  const double s = spread == 0.0f ? FLAT_SPREAD : spread;
  const int steps = truncate_to_int(std::fabs(d) * unit / s);
  const int k = CODED_BAR - steps;
  for (int c = std::max(k + 1, 1); c <= CODED_BAR; ++c)
    field[static_cast<std::size_t>(c - 1)] = d >= 0.0 ? above : below;
  if (k < 0) field[0] = far;
}

int cmd_list(int mode) {
  const int status = run_list(mode);
  set_line_width(1);
  if (status == 0) reset_command_options();
  return status;
}

}  // namespace kav
