// The data editor's value transformations: RECODE, PUT, COPY, SORT, CREATE, MOVE, REORDER and
// CONSTRUCT. Except SORT and CREATE they read their sources from the save area (the WA as it was
// when EDIT was entered or last saved) and write into the WA.
#include <algorithm>
#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "kernel/messages.h"
#include "kernel/option_queries.h"
#include "kernel/options.h"
#include "kernel/output_line.h"
#include "kernel/results.h"
#include "kernel/statistics.h"
#include "kernel/utilities.h"
#include "kernel/work_area.h"
#include "language/parser.h"
#include "language/variable_list.h"
#include "records/command_state.h"
#include "records/editor_state.h"
#include "records/session_records.h"
#include "records/variable_list.h"
#include "workarea/correlation_helpers.h"
#include "workarea/edit.h"

namespace kav {

namespace {

constexpr int MAX_ROW_KEY = NVAR;  // CONSTRUCT: a row key above NVAR is refused
constexpr int MAX_ROW_VAR_LENGTH = 100;

// A condition on a saved criterion value: G greater, L less, E equal within the fuzz, N not.
struct Condition {
  // The letter is held as its place in the alphabet: 5 is E, 7 is G, 12 is L, 14 is N.
  // read_condition lets only these four through, so the default branch of holds() stands for N.
  int letter = 0;
  float crit = 0.0f;

  // G and L compare exactly, while E and N go through the tolerance. If the tolerance accepts
  // 5.001 as equal to a criterion of 5, both G and E hold for that value and N does not.
  bool holds(float s) const {
    const float fuzz = session_settings.fuzz;
    switch (letter) {
      case 7:
        return s > crit;
      case 12:
        return s < crit;
      case 5:
        return within_tolerance(s, crit, fuzz, false);
      default:
        return !within_tolerance(s, crit, fuzz, false);
    }
  }
};

// Columns count from 1 and the range includes both ends: column 10 with n = 3 gives columns 10 to
// 12. The upper-case copy lets keywords be typed in either case.
std::string word_at(int column, std::size_t n) {
  return upper_copy(
      command_line.text.columns(static_cast<std::size_t>(column), static_cast<std::size_t>(column) + n - 1));
}

int empty_current() {
  write_message(23, "empty var#" + std::to_string(editor_state.current_var));
  return 1;
}

// The first entry of a variable list at column.
int read_var(int& column, int& end_flag, int& v) {
  // The parse result lands in the shared current_vlist, so each call replaces the list before it.
  // COPY with a condition calls this twice, which is why the number is handed back in v at once.
  if (parse_variable_list(0, column, end_flag) != 0) return 1;
  if (current_vlist.count < 1) {
    write_message(3, "Variable list is empty (none specified or all wrong types.)");
    return 1;
  }
  // The list counts from 1. Further variables in the list are accepted but not used.
  v = current_vlist.variables[1];
  return 0;
}

// "IF var# condition" at column: the criterion variable and the condition.
int read_condition(int& column, int& end_flag, int& ifvar, Condition& condition) {
  // The blank is part of the match, so a longer word that merely begins with IF is refused.
  if (word_at(column, 3) != "IF ") {
    write_message(5, "IF required");
    return 1;
  }
  next_token(command_line.text.view(), column, end_flag);
  if (edit_at_end(column, end_flag)) {
    write_message(5, "Var# required after IF.");
    return 1;
  }
  if (read_var(column, end_flag, ifvar) != 0) return 1;
  Text<8> token;
  int letter = 0;
  float value = 0.0f;
  // The test for the end of the line comes first, so the token is classified only when there is
  // text left. A token with another letter gets the same message as a missing condition.
  if (edit_at_end(column, end_flag) || classify_option_token(column, end_flag, token, letter, value) != 0 ||
      (letter != 7 && letter != 12 && letter != 5 && letter != 14)) {
    write_message(5, "condition required");
    return 1;
  }
  condition = {letter, value};
  return 0;
}

// The end of RECODE, PUT and COPY: count line, length, stamp, summary.
int finish_replacement(int count, int n) {
  // The callers have already written the new values into the WA when they come here. A return of 1
  // therefore does not mean that the values are unchanged.
  const int v = editor_state.current_var;
  if (edit_count_line(count) != 0) return 1;
  // n comes from the caller: RECODE and PUT pass the length of the current variable, COPY with a
  // condition passes the length of its source.
  set_var_entry(v, n, 0, 0, 2);
  edit_stamp(v, "*r*");
  // The summary comes last, when both the values and the length are in place.
  return update_var_summary(v, 0);
}

// The test reads the saved value, so successive recodes do not chain before a save. With saved
// values 1 and 2, recoding 1 into 2 and then 2 into 3 gives 2 and 3, not 3 and 3.
int recode(float newval, float oldval) {
  const int v = editor_state.current_var;
  const int n = edit_length(v);
  if (n == 0) return empty_current();
  const float fuzz = session_settings.fuzz;
  int count = 0;
  for (int i = 1; i <= n; ++i) {
    const float s = edit_save_area.x(v, i);
    if (within_tolerance(s, oldval, fuzz, false)) {
      writable_work_area().x(v, i) = newval;
      ++count;
    }
  }
  return finish_replacement(count, n);
}

// The criterion is read from the save area, so ifvar may be the current variable itself without
// earlier edits changing which cases match. Cases that do not match keep what the WA holds now,
// including the result of earlier commands.
int put_if(const Condition& condition, int ifvar, float newval) {
  const int v = editor_state.current_var;
  const int n = edit_length(v);
  if (n == 0) return empty_current();
  if (edit_length(ifvar) == 0) {
    write_message(23, "criterion variable is empty");
    return 1;
  }
  int count = 0;
  for (int i = 1; i <= n; ++i) {
    if (condition.holds(edit_save_area.x(ifvar, i))) {
      writable_work_area().x(v, i) = newval;
      ++count;
    }
  }
  return finish_replacement(count, n);
}

int source_length(int src, int& n) {
  n = edit_length(src);
  if (n != 0) return 0;
  write_message(23, "Source variable is empty.");
  return 1;
}

// With src equal to the current variable, this puts its saved values back over the edits made
// since.
int copy_saved(int src) {
  const int v = editor_state.current_var;
  int n = 0;
  if (source_length(src, n) != 0) return 1;
  for (int i = 1; i <= n; ++i) writable_work_area().x(v, i) = edit_save_area.x(src, i);
  set_var_entry(v, 1, 0, 0, 1);
  set_var_entry(v, n, 0, 0, 2);
  edit_stamp(v, "*r*");
  return update_var_summary(v, 0);
}

// Values keep their case position and are not packed: if only case 5 matches, only case 5 is
// written. The current variable then takes the length of the source, whatever the number of
// matches.
int copy_if(const Condition& condition, int src, int ifvar) {
  const int v = editor_state.current_var;
  int n = 0;
  if (source_length(src, n) != 0) return 1;
  int count = 0;
  for (int i = 1; i <= n; ++i) {
    if (condition.holds(edit_save_area.x(ifvar, i))) {
      writable_work_area().x(v, i) = edit_save_area.x(src, i);
      ++count;
    }
  }
  return finish_replacement(count, n);
}

// Cases 1..n of every existing variable, the casids and the group numbers in the order of index.
void reorder_cases(int n, const std::vector<std::int32_t>& index) {
  // index[k] is the old case that moves to place k, so index[1..n] must hold each of 1..n once;
  // otherwise cases would be lost or doubled. With index 3, 1, 2 the old case 3 becomes case 1.
  WorkArea& wa = writable_work_area();
  // All moves read from copies, because writing case 1 in place would destroy values that a later
  // case still needs. The values lie case by case, NVAR to a case, so old case 3 starts at offset
  // 2 * NVAR.
  std::vector<float> rows(static_cast<std::size_t>(n) * NVAR);
  std::copy_n(wa.values.begin(), rows.size(), rows.begin());
  std::vector<int> existing;
  for (int v = 1; v <= NVAR; ++v) {
    int length = 0;
    if (var_exists_with_length(v, length)) existing.push_back(v);
  }
  for (int k = 1; k <= n; ++k) {
    const std::size_t from = static_cast<std::size_t>(index[static_cast<std::size_t>(k)] - 1) * NVAR;
    for (int v : existing) wa.x(v, k) = rows[from + static_cast<std::size_t>(v - 1)];
  }
  // Entry 0 of the casids and groups is skipped, so these copies count from 0 while the WA counts
  // from 1. That is why 1 is subtracted from the index below.
  std::vector<Text<4>> casids(wa.casids.begin() + 1, wa.casids.begin() + 1 + n);
  std::vector<std::int32_t> groups(wa.gvar_groups.begin() + 1, wa.gvar_groups.begin() + 1 + n);
  for (int k = 1; k <= n; ++k) {
    const auto from = static_cast<std::size_t>(index[static_cast<std::size_t>(k)] - 1);
    wa.casids[static_cast<std::size_t>(k)] = casids[from];
    wa.gvar_groups[static_cast<std::size_t>(k)] = groups[from];
  }
}

// The text index sort of casids 1..n into index[1..n].
void sort_casids(int n, int descending, std::vector<std::int32_t>& index) {
  // The casids are copied into the wider key type that sort_index_by_text takes; entry 0 stays
  // unused to keep the count from 1.
  std::vector<Text<SORT_KEY_LENGTH>> keys(static_cast<std::size_t>(n) + 1);
  for (int c = 1; c <= n; ++c)
    keys[static_cast<std::size_t>(c)] = work_area.casids[static_cast<std::size_t>(c)].view();
  sort_index_by_text(n, keys, descending, index);
}

// One REORDER target: t takes everything of the saved variable s.
void take_saved_variable(int t, int s) {
  // Reading from the save area lets sources and targets overlap. With A=1 and the list 2, 1,
  // variable 1 takes saved variable 2 and variable 2 still takes the old variable 1, so the two
  // are swapped.
  WorkArea& wa = writable_work_area();
  const EditSaveArea& sa = edit_save_area;
  wa.labels[static_cast<std::size_t>(t)] = sa.labels[static_cast<std::size_t>(s)];
  wa.descriptors[static_cast<std::size_t>(t)] = sa.descriptors[static_cast<std::size_t>(s)];
  wa.directory[t] = sa.directory[s];
  // All MCAS cases are copied whatever the length, so no value of the former variable t stays
  // behind.
  for (int c = 1; c <= MCAS; ++c) wa.x(t, c) = sa.x(s, c);
  session_settings.wa_modified = 1;
}

// One kind of CONSTRUCT key: the option that names its variable and the limits of that variable.
struct KeySource {
  char letter;                 // R= or C=
  std::string_view missing;    // message 5 when the option is not given
  std::string_view name;       // name of the var# in range messages
  int max_length;              // longest variable that may give the keys
  int limit;                   // largest key
  int message;                 // message number of a key above limit
  std::string_view too_large;  // and its text
};

// Entry i of the R= variable is the key of variable i, and entry j of the C= variable is the key
// of case j. The two kinds differ only in the limits and texts given here.
constexpr KeySource ROW_KEYS{'R', "Row= option required.", "Rvar", MAX_ROW_VAR_LENGTH, MAX_ROW_KEY,
                             10,  "row index gt NVAR"};
constexpr KeySource COLUMN_KEYS{
    'C', "parameter C= required (column var#)", "Cvar", MCAS, MCAS, 19, "column index gt MCAS"};

// The keys from the saved values of the variable the option names into keys[1..]; var := that
// var#, or 0 when the option is 0 (the caller fills the keys its own way). 1 after a message.
int construct_keys(const KeySource& source, std::span<std::int32_t> keys, int& var) {
  // The caller must pass zeroed keys with room for max_length + 1 entries. Entries beyond the
  // length of the variable are not written, and edit_construct takes a key of 0 as no selection.
  const int slot = letter_slot(source.letter);
  if (named_value_given(slot) == 0) {
    write_message(5, source.missing);
    return 1;
  }
  // The lower limit is 0, not 1, so that an explicit 0 can ask for the default keys while a
  // missing option is still refused.
  if (get_int_option(slot, OPTION_REQUIRED, 1, 0, 0, NVAR, source.name, var) != 0) return 1;
  if (var == 0) return 0;
  int length = 0;
  if (check_var_exists(length, var, 1) != 0) return 1;
  int n = 0;
  if (check_int_range(n, static_cast<float>(length), 1, source.max_length, "Ncas") != 0) return 1;
  for (int i = 1; i <= n; ++i) {
    const float x = edit_save_area.x(var, i);
    // The limit is tested before the fraction is cut off: with a limit of 50, a value of 50.5 is
    // refused although it would truncate to 50.
    if (x > static_cast<float>(source.limit)) {
      write_message(source.message, source.too_large);
      return 1;
    }
    keys[static_cast<std::size_t>(i)] = truncate_to_int(x);
  }
  return 0;
}

// Row keys: by default the saved tie numbers. Column keys: by default the group numbers.
int construct_all_keys(std::array<std::int32_t, NVAR + 1>& rows,
                       std::array<std::int32_t, MCAS + 1>& columns) {
  int var = 0;
  if (construct_keys(ROW_KEYS, rows, var) != 0) return 1;
  if (var == 0) {
    for (int i = 1; i <= NVAR; ++i) rows[static_cast<std::size_t>(i)] = edit_save_area.directory[i].tie;
  }
  if (construct_keys(COLUMN_KEYS, columns, var) != 0) return 1;
  if (var == 0) {
    // This check returns true on success, unlike the int functions around it, where nonzero means
    // failure.
    if (!check_gvar_stored()) return 1;
    // The groups come from the WA as it stands now, whereas the default row keys come from the
    // save area.
    for (int j = 1; j <= work_area.gvar_length; ++j)
      columns[static_cast<std::size_t>(j)] = work_area.gvar_groups[static_cast<std::size_t>(j)];
  }
  return 0;
}

}  // namespace

int edit_recode_command(int column, int end_flag) {
  float oldval = 0.0f;
  float newval = 0.0f;
  if (edit_read_value(oldval, column, end_flag) != 0) return 1;
  // Only three letters are compared, so INT and INTO are both accepted.
  if (edit_at_end(column, end_flag) || word_at(column, 3) != "INT") {
    write_message(5, "INTO required");
    return 1;
  }
  next_token(command_line.text.view(), column, end_flag);
  // When nothing follows INTO, column is set beyond the last column of the line, so the read of
  // the new value starts past the text.
  if (end_flag != 0) column = static_cast<int>(LINE_LENGTH) + 1;
  if (edit_read_value(newval, column, end_flag) != 0) return 1;
  // The new value goes first here although the command gives the old one first. Both are floats,
  // so a swap would compile without complaint.
  return recode(newval, oldval);
}

int edit_put_command(int column, int end_flag) {
  if (edit_at_end(column, end_flag)) {
    write_message(5, "PUT requires <newval>.");
    return 1;
  }
  float newval = 0.0f;
  if (edit_read_value(newval, column, end_flag) != 0) return 1;
  int ifvar = 0;
  Condition condition;
  // PUT has no unconditional form, whereas COPY takes the end of the line after its source as a
  // request to copy all cases.
  if (read_condition(column, end_flag, ifvar, condition) != 0) return 1;
  return put_if(condition, ifvar, newval);
}

int edit_copy_command(int column, int end_flag) {
  if (edit_at_end(column, end_flag)) {
    write_message(5, "COPY requires source var#.");
    return 1;
  }
  int src = 0;
  if (read_var(column, end_flag, src) != 0) return 1;
  if (edit_at_end(column, end_flag)) return copy_saved(src);
  int ifvar = 0;
  Condition condition;
  if (read_condition(column, end_flag, ifvar, condition) != 0) return 1;
  return copy_if(condition, src, ifvar);
}

// Sorting works on the current WA values, including unsaved edits. With all_mode 0 only the
// current variable is sorted; otherwise its n cases are moved as whole rows with their casids and
// groups.
int edit_sort() {
  const EditorState& es = editor_state;
  const int v = es.current_var;
  const int n = edit_length(v);
  const bool by_gvar = keyword_given("GVA", 3) == 1;
  const bool by_casid = keyword_given("CAS", 3) == 1;
  if (es.all_mode == 0) {
    if (put_text(EDIT_SCREEN, ">>> Casids not changed") != 0) return 1;
    if (by_gvar || by_casid) {
      write_message(5, "Options invalid for single variable sort.");
      return 1;
    }
    std::vector<float> column(static_cast<std::size_t>(n));
    // Only this column is rearranged, so its values no longer line up with the casids and the
    // other variables.
    for (int c = 1; c <= n; ++c) column[static_cast<std::size_t>(c - 1)] = work_area.x(v, c);
    shell_sort_real(column.data(), n);
    for (int c = 1; c <= n; ++c) writable_work_area().x(v, c) = column[static_cast<std::size_t>(c - 1)];
    return 0;
  }
  const int descending = keyword_given("DES", 3) == 1 ? 1 : 0;
  std::vector<std::int32_t> index(static_cast<std::size_t>(n) + 1);
  std::vector<float> keys(static_cast<std::size_t>(n));
  // GVAR is tested before CASID, so it wins when both are given; with neither, the current
  // variable supplies the keys.
  if (by_gvar) {
    if (work_area.gvar_length == 0) {
      write_message(57, "No GVAR stored.");
      return 1;
    }
    for (int c = 1; c <= n; ++c)
      keys[static_cast<std::size_t>(c - 1)] =
          static_cast<float>(work_area.gvar_groups[static_cast<std::size_t>(c)]);
    // The keys count from 0, but the result is stored from index[1] on, as reorder_cases expects.
    sort_index(0, n, n, keys.data(), descending, index.data() + 1);
    reorder_cases(n, index);
    return put_text(EDIT_SCREEN, "WA sorted on GVAR");
  }
  if (by_casid) {
    sort_casids(n, descending, index);
    reorder_cases(n, index);
    return put_text(EDIT_SCREEN, "WA sorted on CASID.");
  }
  for (int c = 1; c <= n; ++c) keys[static_cast<std::size_t>(c - 1)] = work_area.x(v, c);
  sort_index(0, n, n, keys.data(), descending, index.data() + 1);
  reorder_cases(n, index);
  return put_int(EDIT_OUT, 8, v, 1, "WA sorted on V#");
}

int edit_create() {
  int v = 0;
  int n = 0;
  float constant = 0.0f;
  // The conditions stop at the first failure, so nothing is written until V, N and C have all been
  // read. C may be left out and is then 0.
  if (get_int_option(letter_slot('V'), OPTION_REQUIRED, 1, 0, 1, NVAR, "Var# to create", v) != 0 ||
      get_int_option(letter_slot('N'), OPTION_REQUIRED, 1, 0, 1, MCAS, "N of Cases=", n) != 0 ||
      get_real_option(letter_slot('C'), OPTION_DEFAULT, 0, 0.0f, 0.0f, 0.0f, "Const", constant) != 0)
    return 1;
  for (int c = 1; c <= n; ++c) writable_work_area().x(v, c) = constant;
  writable_work_area().labels[static_cast<std::size_t>(v)] = "create";
  writable_work_area().descriptors[static_cast<std::size_t>(v)].clear();
  set_var_entry(v, n, 1, 0, 0);
  return update_var_summary(v, 0);
}

int edit_move() {
  WorkArea& wa = writable_work_area();
  const EditSaveArea& sa = edit_save_area;
  int form = 0;
  constexpr std::array<std::string_view, 4> FORMS{"DATA", "LABE", "DESC", "CASI"};
  // The search stops at the first keyword found in table order, so DATA wins over LABE when both
  // are given. The form is the table position plus 1.
  for (std::size_t k = 0; k < FORMS.size() && form == 0; ++k) {
    if (keyword_given(FORMS[k], 4) == 1) form = static_cast<int>(k) + 1;
  }
  if (form == 0) {
    write_message(5, "DATA,LABEL,DESC or CASID required.");
    return 1;
  }
  const int slot_i = letter_slot('I');
  const int slot_j = letter_slot('J');
  int i = 0;
  int j = 0;
  int k = 0;
  const int i_hi = form == 1 || form == 4 ? MCAS : NVAR;
  const int j_hi = form == 4 ? MCAS : NVAR;
  if (get_int_option(slot_i, OPTION_REQUIRED, 1, 0, 1, i_hi, "I= index ", i) != 0 ||
      get_int_option(slot_j, OPTION_REQUIRED, 1, 0, 1, j_hi, form == 4 ? "J= index " : "J= ", j) != 0)
    return 1;
  switch (form) {
    case 1:
      if (get_int_option(letter_slot('K'), OPTION_REQUIRED, 1, 0, 1, MCAS, "K= ", k) != 0) return 1;
      // DATA I=3 J=2 K=7 puts the saved case 7 of variable 2 into case 3 of the current variable.
      wa.x(editor_state.current_var, i) = sa.x(j, k);
      break;
    case 2:
      wa.labels[static_cast<std::size_t>(i)] = sa.labels[static_cast<std::size_t>(j)];
      break;
    case 3:
      wa.descriptors[static_cast<std::size_t>(i)] = sa.descriptors[static_cast<std::size_t>(j)];
      break;
    default:
      wa.casids[static_cast<std::size_t>(i)] = sa.casids[static_cast<std::size_t>(j)];
      break;
  }
  return 0;
}

int edit_reorder() {
  int a = 1;
  if (get_int_option(letter_slot('A'), OPTION_DEFAULT, 1, 1, 1, NVAR, "A= ", a) != 0) return 1;
  // The sources are in current_vlist, which must be filled before the call; the targets are
  // consecutive variables from A on.
  for (int k = 1; k <= current_vlist.count; ++k) {
    const int t = a + k - 1;
    // The limit is tested target by target, so earlier ones are already written when it is hit.
    // With A = NVAR - 1 and three sources, two are taken before the message.
    if (t > NVAR) {
      write_message(65, "NVAR reached, command not done or incomplete");
      return 1;
    }
    const int s = current_vlist.variables[static_cast<std::size_t>(k)];
    // A source outside 1..NVAR is skipped but still uses up its target: with A=1 and the list 5,
    // 0, 7, variable 2 is left as it was.
    if (s >= 1 && s <= NVAR) take_saved_variable(t, s);
  }
  return 0;
}

int edit_construct() {
  WorkArea& wa = writable_work_area();
  const EditSaveArea& sa = edit_save_area;
  // Both arrays start at zero, so variables and cases that get no key are passed over in the
  // search below.
  std::array<std::int32_t, NVAR + 1> row_keys{};
  std::array<std::int32_t, MCAS + 1> column_keys{};
  if (construct_all_keys(row_keys, column_keys) != 0) return 1;
  int row = 0;
  int col = 0;
  int target = editor_state.current_var;
  if (get_int_option(letter_slot('I'), OPTION_REQUIRED, 1, 0, 1, NVAR, "Row index I=", row) != 0 ||
      get_int_option(letter_slot('J'), OPTION_REQUIRED, 1, 0, 1, MCAS, "Col index J=", col) != 0 ||
      get_int_option(letter_slot('V'), OPTION_DEFAULT, 1, editor_state.current_var, 1, NVAR, "V=# ",
                     target) != 0)
    return 1;
  int count = 0;
  bool full = false;
  // Values are collected variable by variable and, within each, case by case. If variables 2 and 4
  // and cases 1 and 3 match, the result is 2/1, 2/3, 4/1, 4/3.
  for (int i = 1; i <= NVAR && !full; ++i) {
    if (row_keys[static_cast<std::size_t>(i)] == 0 || row_keys[static_cast<std::size_t>(i)] != row) continue;
    for (int j = 1; j <= MCAS; ++j) {
      const std::int32_t key = column_keys[static_cast<std::size_t>(j)];
      if (key != col || key == 0) continue;
      if (++count > MCAS) {
        write_message(19, "Variable to be constructed exceeds mcas");
        // The increment has already taken count to MCAS + 1, so it is set back to the number of
        // values stored. The break leaves only the inner loop; full ends the outer one.
        count = MCAS;
        full = true;
        break;
      }
      // The source is the saved value, so the target may itself be one of the selected variables.
      wa.x(target, count) = sa.x(i, j);
      // The new casid joins two characters of the casid and two of the label, which fills its four
      // columns: P1 and AG give P1AG. Casids are shared by all variables, so the first count of
      // them change for the whole WA.
      std::string id(sa.casids[static_cast<std::size_t>(j)].columns(1, 2));
      id += sa.labels[static_cast<std::size_t>(i)].columns(1, 2);
      wa.casids[static_cast<std::size_t>(count)] = id;
    }
  }
  // Without a match count is 0, and the target is entered with length 0 rather than refused.
  set_var_entry(target, count, 1, 0, 0);
  if (update_var_summary(target, 0) != 0) return 1;
  wa.labels[static_cast<std::size_t>(target)] = "CONSTR";
  wa.descriptors[static_cast<std::size_t>(target)] = "Variable built by CONSTRUCT";
  return put_int(-EDIT_SCREEN, 8, target, 1, "Constructed var#") != 0 ||
                 put_int(-EDIT_SCREEN, 8, count, 1, " contains ") != 0 || put_text(EDIT_SCREEN, " cases") != 0
             ? 1
             : 0;
}

}  // namespace kav
