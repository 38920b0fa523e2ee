// The data editor's case operations: ICAS, DCAS, DGROUP and AGROUP (typed or from a file of
// values), and the casewise data entry of NEW and APPEND. Act on the current variable in ONE
// mode and on every variable in ALL mode; casids and group numbers move by the casid switches of
// editor_state.
#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "kernel/file_units.h"
#include "kernel/messages.h"
#include "kernel/number_format.h"
#include "kernel/option_queries.h"
#include "kernel/options.h"
#include "kernel/output_line.h"
#include "kernel/prompts.h"
#include "kernel/results.h"
#include "kernel/utilities.h"
#include "kernel/work_area.h"
#include "records/editor_state.h"
#include "records/option_table.h"
#include "records/session_records.h"
#include "records/variable_list.h"
#include "workarea/edit.h"

namespace kav {

namespace {

constexpr int VARIABLE_WORD = 1;  // naming word kinds of item_text
constexpr int CASE_WORD = 2;
constexpr int MAX_GROUP = 3000;
constexpr std::string_view REMOVED_CASID = "****";
constexpr std::string_view DEFAULT_ADDFILE = "ADDFILE";

// The variables a case operation acts on: every variable in ALL mode, the current one in ONE mode.
std::vector<int> operated_variables() {
  std::vector<int> vars;
  if (editor_state.all_mode == 1) {
    for (int v = 1; v <= NVAR; ++v) vars.push_back(v);
  } else {
    vars.push_back(editor_state.current_var);
  }
  return vars;
}

// Removes the cases listed (ascending, distinct) from v in one pass, as deleting them one by one
// from the highest down does: a case beyond v's length leaves v unchanged.
void delete_cases(int v, std::span<const int> cases) {
  const int n = edit_length(v);
  if (n == 0) return;
  WorkArea& wa = writable_work_area();
  int kept = 0;
  std::size_t next = 0;
  int removed = 0;
  for (int c = 1; c <= n; ++c) {
    while (next < cases.size() && cases[next] < c) ++next;
    if (next < cases.size() && cases[next] == c) {
      ++removed;
      continue;
    }
    wa.x(v, ++kept) = wa.x(v, c);
  }
  if (removed == 0) return;
  if (kept == 0) {
    put_text(EDIT_SCREEN, ">>> No cases left. Deleted.");
    set_var_entry(v, 0, 0, 0, 0);
    return;
  }
  set_var_entry(v, kept, 0, 0, 2);
  update_var_summary(v, 0);
  edit_stamp(v, "*d*");
}

// The casid and group side of removing the listed cases (ascending, distinct): over the cases up
// to the current variable's old length (or the GVAR length when that is larger) the later casids
// and group numbers move down; the positions left at the end get the casid "****" and group 0.
void delete_casids(std::span<const int> cases, int old_length) {
  WorkArea& wa = writable_work_area();
  const int range = std::min(std::max(old_length, wa.gvar_length), MCAS);
  int kept = 0;
  std::size_t next = 0;
  int in_gvar = 0;
  for (int c : cases)
    if (c <= wa.gvar_length) ++in_gvar;
  for (int c = 1; c <= range; ++c) {
    while (next < cases.size() && cases[next] < c) ++next;
    if (next < cases.size() && cases[next] == c) continue;
    ++kept;
    wa.casids[static_cast<std::size_t>(kept)] = wa.casids[static_cast<std::size_t>(c)];
    wa.gvar_groups[static_cast<std::size_t>(kept)] = wa.gvar_groups[static_cast<std::size_t>(c)];
  }
  for (int c = kept + 1; c <= range; ++c) {
    wa.casids[static_cast<std::size_t>(c)] = REMOVED_CASID;
    wa.gvar_groups[static_cast<std::size_t>(c)] = 0;
  }
  wa.gvar_length -= in_gvar;
}

// Inserts one case after position at (0: at the end) of v with a value asked for. 1 when at lies
// beyond v, when v is full, or when no value was given; v then stays as it was.
int insert_case(int v, int at) {
  const int n = edit_length(v);
  if (n == 0) return 0;
  const int a = at == 0 ? n : at;
  if (a > n) {
    write_message(5, "A is larger than N of cases.");
    return 1;
  }
  if (n + 1 > MCAS) {
    write_message(19, "MCAS exceeded.");
    return 1;
  }
  float value = 0.0f;
  std::string prompt = "Enter value for var#:" + work_area.labels[static_cast<std::size_t>(v)].str();
  if (get_real_option(0, OPTION_REQUIRED, 0, 0.0f, 0.0f, 0.0f, prompt, value) != 0) return 1;
  WorkArea& wa = writable_work_area();
  for (int c = n; c >= a + 1; --c) wa.x(v, c + 1) = wa.x(v, c);
  wa.x(v, a + 1) = value;
  set_var_entry(v, n + 1, 0, 0, 2);
  edit_stamp(v, "*i*");
  return update_var_summary(v, 0);
}

// The casid and group side of an insertion (count 1 after at) or of appended cases (at 0).
int insert_casids(int v, int at, int count, int group) {
  std::vector<Text<4>> ids(static_cast<std::size_t>(count) + 1);
  if (prompt_case_ids(count, ids) != 0) return 1;
  WorkArea& wa = writable_work_area();
  const int n = edit_length(v);
  if (at == 0) {
    for (int j = std::max(n - count + 1, 1), k = std::max(count - n, 0) + 1; j <= n; ++j, ++k) {
      wa.casids[static_cast<std::size_t>(j)] = ids[static_cast<std::size_t>(k)];
      wa.gvar_groups[static_cast<std::size_t>(j)] = group;
    }
  } else if (at < MCAS) {
    for (int c = std::min(n, MCAS); c >= at + 2; --c) {
      wa.casids[static_cast<std::size_t>(c)] = wa.casids[static_cast<std::size_t>(c - 1)];
      wa.gvar_groups[static_cast<std::size_t>(c)] = wa.gvar_groups[static_cast<std::size_t>(c - 1)];
    }
    wa.casids[static_cast<std::size_t>(at + 1)] = ids[1];
    wa.gvar_groups[static_cast<std::size_t>(at + 1)] = group;
  }
  if (wa.gvar_length != 0) wa.gvar_length = n;
  return 0;
}

// n values typed for each operated variable, appended to it.
int add_typed(int n) {
  std::vector<float> values(static_cast<std::size_t>(MCAS) + 1);
  for (int w : operated_variables()) {
    const int length = edit_length(w);
    if (length == 0) continue;
    if (length + n > MCAS) {
      write_message(19, "MCAS exceeded.");
      return 1;
    }
    if (put_int(-EDIT_SCREEN, 8, n, 1, "Enter ") != 0 ||
        put_int(-EDIT_SCREEN, 8, w, 1, " values for v#") != 0 ||
        put_text(EDIT_SCREEN, " " + work_area.labels[static_cast<std::size_t>(w)].shown()) != 0)
      return 1;
    int got = n;
    if (prompt_value_list(std::span<float>(values.data(), static_cast<std::size_t>(n) + 1), n, got, 0, 0,
                          0) != 0)
      return 1;
    for (int k = 1; k <= n; ++k) writable_work_area().x(w, length + k) = values[static_cast<std::size_t>(k)];
    set_var_entry(w, length + n, 0, 0, 2);
    if (update_var_summary(w, 0) != 0) return 1;
  }
  return 0;
}

// The lines of a file of values, or an I/O status.
int read_value_file(const std::string& name, std::vector<std::string>& lines) {
  const int unit = file_units[UE_GENERAL_INPUT];
  int iostat = 0;
  if (open_file_checked(unit, name, 2, 1, iostat) != 0) return iostat != 0 ? iostat : IOSTAT_FAILED;
  std::string record;
  int status = 0;
  while ((status = read_record(unit, record)) == 0) lines.push_back(record);
  close_unit(unit);
  return status > 0 ? status : 0;
}

// AGROUP FILE: record 1 the format, then the n values of each variable in turn.
int add_from_file(int n) {
  const std::string name = option_table.quoted_length > 0
                               ? std::string(option_table.quoted_text.view().substr(
                                     0, static_cast<std::size_t>(option_table.quoted_length)))
                               : std::string(DEFAULT_ADDFILE);
  std::vector<std::string> lines;
  int status = read_value_file(name, lines);
  if (status == 0 && lines.empty()) status = -1;
  if (status != 0) {
    write_file_error(status, name);
    return 1;
  }
  std::string format_error;
  std::optional<Format> format =
      Format::parse(fixed(lines[0], LINE_LENGTH), FormatDirection::input, &format_error);
  const int length = edit_length(editor_state.current_var);
  if (length + n > MCAS) {
    write_message(19, "MCAS exceeded.");
    return 1;
  }
  if (!format) {
    // What is wrong with the file, not a system error.
    write_message(799, "Bad format in record 1: " + format_error);
    write_file_error(IOSTAT_CANCELLED, name);
    return 1;
  }
  std::vector<std::string_view> records(lines.begin() + 1, lines.end());
  LineRecords source(records);
  std::vector<float> values(static_cast<std::size_t>(n));
  std::vector<FormatTarget> targets;
  for (float& x : values) targets.push_back(FormatTarget::of_real(x));
  int filled = 0;
  for (int w = 1; w <= NVAR && edit_length(w) != 0; ++w) {
    ReadResult r = read_values(*format, source, targets);
    if (r.status == ReadResult::Status::error) {
      write_message(799,
                    std::string(read_error_text(r.error)) + ", column " + std::to_string(r.column) + ".");
      write_file_error(IOSTAT_CANCELLED, name);
      return 1;
    }
    if (r.status == ReadResult::Status::end_of_file) {
      write_message(62, "Warning end of file found.");
      break;
    }
    for (int k = 1; k <= n; ++k)
      writable_work_area().x(w, length + k) = values[static_cast<std::size_t>(k - 1)];
    set_var_entry(w, length + n, 0, 0, 2);
    if (update_var_summary(w, 0) != 0) return 1;
    ++filled;
  }
  if (put_int(-EDIT_SCREEN, 8, filled, 1, "Added: ") != 0 || item_text(-EDIT_SCREEN, VARIABLE_WORD, 1) != 0 ||
      put_int(-EDIT_SCREEN, 8, n, 1, ", ") != 0 || item_text(EDIT_SCREEN, CASE_WORD, 1) != 0)
    return 1;
  return 0;
}

// The values of cases first .. first + n - 1 of the listed variables, one case at a time.
int case_entry(const VariableList& list, int first, int n) {
  const int nv = list.count;
  if (put_int(-EDIT_SCREEN, 8, nv, 1, "Enter ") != 0 || put_text(EDIT_SCREEN, " values for each case") != 0)
    return 1;
  std::vector<float> values(static_cast<std::size_t>(nv) + 1);
  for (int c = first; c <= first + n - 1 && c <= MCAS; ++c) {
    if (put_text(EDIT_SCREEN, "Case:" + std::string(work_area.casids[static_cast<std::size_t>(c)].shown())) !=
        0)
      return 1;
    int got = nv;
    if (prompt_value_list(values, nv, got, 0, 0, 0) != 0) return 1;
    for (int k = 1; k <= nv; ++k) {
      const int v = list.variables[static_cast<std::size_t>(k)];
      if (v >= 1 && v <= NVAR) writable_work_area().x(v, c) = values[static_cast<std::size_t>(k)];
    }
  }
  return 0;
}

// NEW and APPEND step 5.
void finish_entry(const VariableList& list) {
  refresh_wa_summary();
  editor_state.current_var = list.variables[1];
  session_switches.switches[SW_WA_HAS_DATA] = 1;
  session_switches.switches[SW_WA_PROTECTED] = 1;
}

bool listed_vars_valid(const VariableList& list) {
  if (list.count < 1) {
    write_message(3, "Variable list is empty (none specified or all wrong types.)");
    return false;
  }
  return true;
}

}  // namespace

int edit_icas() {
  const EditorState& es = editor_state;
  int at = 0;
  if (get_int_option(letter_slot('A'), OPTION_DEFAULT, 1, 0, 0, MCAS - 1, "AT= ", at) != 0) return 1;
  if (es.casid_only == 0) {
    for (int v : operated_variables()) {
      if (insert_case(v, at) != 0) return 1;
    }
  }
  if (es.casid_modify == 1) return insert_casids(es.current_var, at, 1, 0);
  return 0;
}

int edit_dcas() {
  const EditorState& es = editor_state;
  int n = 0;
  if (check_var_exists(n, es.current_var, 1) != 0) return 1;
  int at = 0;
  if (get_int_option(letter_slot('A'), OPTION_REQUIRED, 1, 0, 1, n, "AT (position)=", at) != 0) return 1;
  const std::array<int, 1> cases{at};
  if (es.casid_only == 0) {
    for (int v : operated_variables()) delete_cases(v, cases);
  }
  if (es.casid_modify == 1) delete_casids(cases, n);
  return 0;
}

int edit_dgroup() {
  const EditorState& es = editor_state;
  if (!check_gvar_stored()) return 1;
  int g = 0;
  if (get_int_option(letter_slot('G'), OPTION_DEFAULT, 1, 0, 1, MAX_GROUP, "grp=", g) != 0) return 1;
  std::vector<int> cases;
  for (int c = 1; c <= work_area.gvar_length; ++c) {
    if (work_area.gvar_groups[static_cast<std::size_t>(c)] == g) cases.push_back(c);
  }
  if (cases.empty()) return 0;
  const int old_length = edit_length(es.current_var);
  for (int v : operated_variables()) delete_cases(v, cases);
  if (es.casid_modify == 1) delete_casids(cases, old_length);
  return 0;
}

int edit_agroup() {
  const EditorState& es = editor_state;
  int n = 0;
  int g = 0;
  if (get_int_option(letter_slot('N'), OPTION_REQUIRED, 1, 0, 1, MCAS, "N of cases=", n) != 0 ||
      get_int_option(letter_slot('G'), OPTION_DEFAULT, 1, 0, 1, MAX_GROUP, "GRP=", g) != 0)
    return 1;
  if (es.casid_only == 0) {
    const int status = keyword_given("FILE", 4) == 1 ? add_from_file(n) : add_typed(n);
    if (status != 0) return 1;
  }
  if (es.casid_modify == 1) return insert_casids(es.current_var, 0, n, g);
  return 0;
}

int edit_new() {
  const VariableList list = current_vlist;
  if (!listed_vars_valid(list)) return 1;
  for (int k = 1; k <= list.count; ++k) {
    if (!check_var_writable(list.variables[static_cast<std::size_t>(k)], 0)) return 1;
  }
  int n = 0;
  const int common = get_session_value(6, 0);
  if (named_value_given(letter_slot('N')) != 0) {
    if (get_int_option(letter_slot('N'), OPTION_REQUIRED, 1, 0, 1, MCAS, "N", n) != 0) return 1;
  } else if (common != 0) {
    n = std::min(common, MCAS);
  } else if (get_int_option(0, OPTION_REQUIRED, 1, 0, 1, MCAS, "N_of_cases=", n) != 0) {
    return 1;
  }
  if (case_entry(list, 1, n) != 0) return 1;
  for (int k = 1; k <= list.count; ++k) {
    const int v = list.variables[static_cast<std::size_t>(k)];
    set_var_entry(v, -n, 1, 0, 0);
    if (update_var_summary(v, 0) != 0) return 1;
    Text<48> descriptor = work_area.descriptors[static_cast<std::size_t>(v)];
    Text<8> label = work_area.labels[static_cast<std::size_t>(v)];
    if (prompt_label_descriptor(descriptor, label) != 0) return 1;
    set_var_label_descriptor(v, label.view(), descriptor.view());
  }
  finish_entry(list);
  return 0;
}

int edit_append() {
  const VariableList list = current_vlist;
  if (!listed_vars_valid(list)) return 1;
  int m = 0;
  if (check_var_exists(m, list.variables[1], 1) != 0) return 1;
  for (int k = 2; k <= list.count; ++k) {
    const int v = list.variables[static_cast<std::size_t>(k)];
    int length = 0;
    if (check_var_exists(length, v, 1) != 0) return 1;
    if (length != m) {
      write_message(18, "Var#" + std::to_string(v) + " has different length");
      return 1;
    }
  }
  int n = 0;
  if (get_int_option(letter_slot('N'), OPTION_REQUIRED, 1, 0, 1, MCAS - m, "N=", n) != 0) return 1;
  if (case_entry(list, m + 1, n) != 0) return 1;
  for (int k = 1; k <= list.count; ++k) {
    const int v = list.variables[static_cast<std::size_t>(k)];
    set_var_entry(v, -(m + n), 0, 0, 2);
    if (update_var_summary(v, 0) != 0) return 1;
  }
  finish_entry(list);
  return 0;
}

}  // namespace kav
