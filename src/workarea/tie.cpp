// TIE (mode 1) and TABLE (mode 0): show the ties, load them as a variable, store them from a
// variable, set the tie description, define ties from a label mask, untie or tie a list.
// Reads current_vlist, option_table and the WA; writes the tie numbers of the variable directory
// and the tie description; $0 (LOAD).
#include "workarea/tie.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "kernel/channels.h"
#include "kernel/fetch.h"
#include "kernel/help_display.h"
#include "kernel/messages.h"
#include "kernel/option_queries.h"
#include "kernel/options.h"
#include "kernel/output_line.h"
#include "kernel/results.h"
#include "kernel/work_area.h"
#include "language/variable_list.h"
#include "records/option_table.h"
#include "records/scratch.h"
#include "records/session_records.h"

namespace kav {

namespace {

constexpr std::array<std::string_view, 3> TABLE_HELP{
    " TABLE command user! Start using TIE instead of TABLES",
    " The TABLE command will be used for a different purpose",
    " in the next release of KAV!!!",
};

constexpr std::array<std::string_view, 13> TIE_HELP{
    " Manage variable ties (variable lists/groups/bundles)",
    " TIE | [SHOW]           Displays defined ties",
    "     | vlist TIE=t#     tie <vlist> to tie t#",
    "     | vlist LIST=t#    Same as TIE=t#",
    "     | vlist GROUP=t#   Same as TIE=t#",
    "     | \"mask\"           Define ties based on labels",
    "     |                  e.g. \"X**\" chars 2&3 of label define the ties",
    "     | vlist UNTIE      Unties variables in <vlist>",
    "     | SET \"name\"       Set tie descriptor",
    "     | v1 STORE         Store <v1> as ties",
    "     | LOAD             Load ties into the WA as variable.",
    "",
    " See also VARS/DESCRIBE (building variable lists)",
};

// Channels.
constexpr int OUT = 1;
constexpr int SCREEN = 2;

// Named values by letter slot.
constexpr int SLOT_G = 7;
constexpr int SLOT_L = 12;
constexpr int SLOT_T = 20;

constexpr int RANGE_LO_HI = 1;
constexpr int MAX_TIE = 100;      // largest tie number of TIE=, LIST= and GROUP=
constexpr int MASK_LENGTH = 8;    // characters of a label mask
constexpr int TIE_TYPE_CODE = 3;  // type code of the variable LOAD makes
constexpr int VARIABLE_WORD = 1;  // naming word of variables

bool word(std::string_view w) {
  return keyword_given(w, 3) == 1;
}

bool exists(int v) {
  return work_area.directory[v].length != 0;
}

int show_help(int mode) {
  if (show_command_help() != 0) return 1;
  if (mode == 0 && write_help_lines(TABLE_HELP) != 0) return 1;
  write_help_lines(TIE_HELP);
  return 1;
}

// DISPLAY or SHOW: one line per tie 1..NVAR that holds variables.
int show_ties() {
  if (put_text(-OUT, "Show defined ") != 0 || item_text(-OUT, VARIABLE_WORD, 0) != 0 ||
      put_text(OUT, " groups (ties)") != 0)
    return 1;
  const VariableDirectory& dir = work_area.directory;
  for (int t = 1; t <= NVAR; ++t) {
    bool any = false;
    for (int v = 1; v <= NVAR; ++v) {
      if (!exists(v) || dir[v].tie != t) continue;
      if (!any && (put_int(-OUT, 8, t, 1, "Tie #") != 0 || put_text(-OUT, " :") != 0)) return 1;
      any = true;
      if (put_int(-OUT, 8, v, 1, " ") != 0) return 1;
    }
    if (any && emit_line(OUT) != 0) return 1;
  }
  return 0;
}

// LOAD: the tie numbers of the existing variables as a new variable; $0 := its var#.
int load_ties() {
  std::array<float, MCAS + 1> values{};
  int n = 0;
  for (int v = 1; v <= NVAR; ++v) {
    if (exists(v)) values[static_cast<std::size_t>(++n)] = static_cast<float>(work_area.directory[v].tie);
  }
  int target = 0;
  if (store_result(target, values, n, tie_description.view(), "tie", TIE_TYPE_CODE, 0, 1) != 0) return 1;
  work_area.result_ints[1] = target;
  return 0;
}

// v STORE: the k-th existing variable gets the tie number |x(k)| of the k-th selected value.
int store_ties(int v) {
  int total = 0;
  int n = 0;
  if (fetch_selected_values(total, n, v) != 0) return 1;
  Text<48> descriptor;
  get_var_label_descriptor(v, descriptor);
  int k = 0;
  for (int u = 1; u <= NVAR && k < n; ++u) {
    if (!exists(u)) continue;
    ++k;
    float x = scratch_vectors.analysis_values[static_cast<std::size_t>(k)];
    set_var_entry(u, truncate_to_int(std::fabs(static_cast<double>(x))), 0, 0, 3);
  }
  if (put_text(OUT, "Variable ties stored.") != 0) return 1;
  writable_tie_description() = descriptor;
  return 0;
}

// The label characters at the key positions of the mask.
std::string key_of(int v, const std::vector<std::size_t>& positions) {
  std::string key;
  const Text<8>& label = work_area.labels[static_cast<std::size_t>(v)];
  for (std::size_t p : positions) key += character_cell(label.view(), p);
  return key;
}

// "mask": each different key of the labels opens the next tie.
int ties_from_mask() {
  std::string mask(
      option_table.quoted_text.view().substr(0, static_cast<std::size_t>(option_table.quoted_length)));
  // The mask's positions are the label's characters.
  if (character_count(mask) > static_cast<std::size_t>(MASK_LENGTH)) {
    if (put_text(SCREEN, "\"spec\" exceeds 8 chars. Excess ignored.") != 0) return 1;
    mask.resize(character_prefix_length(mask, static_cast<std::size_t>(MASK_LENGTH)));
  }
  std::vector<std::size_t> positions;
  const std::size_t count = character_count(mask);
  std::size_t star = 1;
  while (star <= count && character_at(mask, star) != "*") ++star;
  if (star <= count) {
    for (std::size_t p = star; p <= count && character_at(mask, p) == "*"; ++p) positions.push_back(p);
  } else {
    for (std::size_t p = 1; p <= character_count(trimmed(mask)); ++p) positions.push_back(p);
  }
  std::vector<std::string> keys;
  for (int v = 1; v <= NVAR; ++v) {
    if (!exists(v)) continue;
    std::string key = key_of(v, positions);
    auto found = std::find(keys.begin(), keys.end(), key);
    if (found == keys.end()) {
      keys.push_back(key);
      found = keys.end() - 1;
    }
    set_var_entry(v, static_cast<std::int32_t>(found - keys.begin()) + 1, 0, 0, 3);
  }
  if (put_text(-SCREEN, " ") != 0 || put_int(-SCREEN, 8, static_cast<std::int64_t>(keys.size()), 0, "") != 0)
    return 1;
  return put_text(SCREEN, " ties defined");
}

int untie_list() {
  for (int k = 1; k <= current_vlist.count; ++k) {
    int v = current_vlist.variables[static_cast<std::size_t>(k)];
    if (v >= 1 && v <= NVAR) set_var_entry(v, 0, 0, 0, 3);
  }
  return put_text(SCREEN, "Variables untied.");
}

// vlist TIE=t (LIST=t, GROUP=t): every listed variable must exist.
int tie_list(int slot, std::string_view name) {
  int t = 0;
  if (get_int_option(slot, OPTION_REQUIRED, RANGE_LO_HI, 0, 1, MAX_TIE, name, t) != 0) return 1;
  if (current_vlist.count < 1) {
    write_message(3, "Variable list is empty (none specified or all wrong types.)");
    return 1;
  }
  for (int k = 1; k <= current_vlist.count; ++k) {
    int length = 0;
    if (check_var_exists(length, current_vlist.variables[static_cast<std::size_t>(k)], 1) != 0) return 1;
  }
  for (int k = 1; k <= current_vlist.count; ++k)
    set_var_entry(current_vlist.variables[static_cast<std::size_t>(k)], t, 0, 0, 3);
  return 0;
}

int run_form() {
  if (word("DIS") || word("SHO")) return show_ties();
  if (word("LOA")) return load_ties();
  if (word("STO")) return store_ties(current_vlist.count >= 1 ? current_vlist.variables[1] : 0);
  const bool quoted = option_table.quoted_count > 0;
  if (quoted && word("SET")) {
    writable_tie_description() = option_table.quoted_text.view();
    return 0;
  }
  if (quoted) return ties_from_mask();
  if (word("UNT")) return untie_list();
  if (named_value_given(SLOT_L) != 0) return tie_list(SLOT_L, "List=");
  if (named_value_given(SLOT_T) != 0) return tie_list(SLOT_T, "Tie=");
  if (named_value_given(SLOT_G) != 0) return tie_list(SLOT_G, "Group=");
  return put_text(SCREEN, "Ties are :" + std::string(tie_description.trimmed()));
}

}  // namespace

int cmd_tie(int mode) {
  if (session_switches.help_request() != 0) return show_help(mode);
  if (mode == 0 && put_text(SCREEN, ">>> Get used to the TIE command. (TABLE is obsoelete)") != 0) return 1;
  if (!check_wa_content(0, 1, 1)) {
    write_message(15, "WA empty. No data.");
    return 1;
  }
  if (run_form() != 0) return 1;
  reset_command_options();
  return 0;
}

}  // namespace kav
