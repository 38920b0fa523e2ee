// REVERT (mode 1) switches the protection of variables; CENTER (mode 2) shows and sets the
// centre (reference) values of variables and the name of the kind of centres in force, which
// directory entry 102 carries as its label and descriptor.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "kernel/fetch.h"
#include "kernel/help_display.h"
#include "kernel/messages.h"
#include "kernel/option_queries.h"
#include "kernel/output_line.h"
#include "kernel/results.h"
#include "kernel/work_area.h"
#include "records/command_state.h"
#include "records/option_table.h"
#include "records/scratch.h"
#include "records/session_records.h"
#include "records/variable_list.h"
#include "records/work_area.h"
#include "workarea/weight_code.h"
#include "workarea/workarea_commands.h"

namespace kav {

namespace {

// Works on the variables of current_vlist in two ways: it flips the sign of a directory length,
// which is how protection is stored, or it reads and changes centre values. cmd_revert_center
// answers help and refuses an empty WA before it hands over to revert or centre. centre picks one
// branch from the options given and clears those options once the branch has run. A nonzero status
// passed up means that the command did not finish.
constexpr int OUT = 1;
constexpr int SCREEN = 2;
constexpr int NOTES = 6;
constexpr int CENTRE_NAME_ENTRY = 102;

constexpr std::array<std::string_view, 1> REVERT_HELP{" REVERT <vlist>   : Reverts protection flag"};
constexpr std::array<std::string_view, 15> CENTER_HELP{
    " CENTER [INFO]       Displays the current center type (*)",
    " CENTER vlist        Displays the centers for vlist",
    " CENTER \"nam\"        Change center name/descriptor",
    " CENTER v1 STORE     Stores v1 into centers",
    " CENTER v1 SET=val   Sets center for v1 to val",
    " CENTER LOAD         Loads all centers into a variable",
    "",
    " Each variable has a center (or reference value), i.e. some",
    " meaningful overall (typical value). Defaults to medians.",
    "",
    " Related commands: PERCENT, DISPLAY CENTER, Z[] reference",
    "                   in expressions.",
    "",
    " (*) This is an overall WA attribute, i.e. might not apply",
    "     to all variables in the WA.",
};

int listed(int i) {
  return current_vlist.variables[static_cast<std::size_t>(i)];
}

float centre_of(int v) {
  float minimum = 0.0f;
  float maximum = 0.0f;
  float centre = 0.0f;
  get_var_summary(v, minimum, maximum, centre);
  return centre;
}

int revert() {
  for (int i = 1; i <= current_vlist.count; ++i) {
    const int v = listed(i);
    // Numbers outside the directory are passed over without a message, before they can be used as
    // an index.
    if (v < 1 || v > NVAR) continue;
    const std::int32_t length = work_area.directory[v].length;
    std::string_view text = " does not exist. ";
    if (length != 0) {
      // A length of 30 becomes -30 and is reported as protected; a second REVERT brings back 30.
      // Length 0 has no sign to flip, so such a variable keeps the "does not exist" text.
      set_var_entry(v, -length, 0, 0, 2);
      text = -length < 0 ? " is protected." : " is unprotected.";
    }
    if (show_item_line("V#", v, 0, text) != 0) return 1;
  }
  refresh_wa_summary();
  show_wa_status();
  return 0;
}

// Packs the centres of the existing variables without gaps: if only variables 1 and 3 exist, they
// fill y[1] and y[2] and k is 2. centre_store deals values out by the same test and in the same
// order.
int centre_load() {
  std::array<float, MCAS + 1>& y = scratch_vectors.work1;
  int k = 0;
  for (int v = 1; v <= NVAR; ++v) {
    int length = 0;
    if (var_exists_with_length(v, length)) y[static_cast<std::size_t>(++k)] = centre_of(v);
  }
  int target = 0;
  const std::string label(work_area.labels[CENTRE_NAME_ENTRY].view());
  const std::string descriptor(work_area.descriptors[CENTRE_NAME_ENTRY].view());
  if (store_result(target, y, k, descriptor, label, 1, 0, 1) != 0) return 1;
  work_area.result_ints[1] = target;
  return 0;
}

void centre_name() {
  const std::string text(option_table.quoted_text.view().substr(
      0, static_cast<std::size_t>(std::max(0, std::min<int>(option_table.quoted_count, 60)))));
  // p is the length of the label part, its closing blank included. "Mean of group" gives p = 5,
  // label "Mean " and descriptor "of group". Without a blank in the first seven columns the cut
  // falls after column 8, so "Geometric mean" splits into "Geometri" and "c mean".
  std::size_t p = text.find(' ');
  p = (p == std::string::npos || p + 1 > 7) ? 8 : p + 1;
  set_var_label_descriptor(CENTRE_NAME_ENTRY, text.substr(0, std::min(p, text.size())),
                           p < text.size() ? text.substr(p, 48) : std::string());
}

int centre_set() {
  if (current_vlist.count > 1 && put_text(NOTES, ">>> Center stored only for first variable in vlist") != 0)
    return 1;
  const int v = listed(1);
  int length = 0;
  if (check_var_exists(length, v, 1) != 0) return 1;
  set_var_centre(v, named_value(letter_slot('S')));
  return put_text(NOTES, "Center set.");
}

int centre_store() {
  const int v1 = listed(1);
  int total = 0;
  int n = 0;
  if (fetch_selected_values(total, n, v1) != 0) return 1;
  int used = 0;
  // Value i goes to the i-th existing variable, not to variable number i: with variables 1, 2 and
  // 5, the third value becomes the centre of 5. Variables left over when the values run out keep
  // their centres.
  for (int v = 1; v <= NVAR && used < n; ++v) {
    int length = 0;
    if (var_exists_with_length(v, length))
      set_var_centre(v, scratch_vectors.analysis_values[static_cast<std::size_t>(++used)]);
  }
  if (used < n && put_text(NOTES, ">>> Less variables than centers. Excess ignored.") != 0) return 1;
  // The source variable's label and descriptor become the name of the kind of centres, which
  // CENTER INFO then shows.
  set_var_label_descriptor(CENTRE_NAME_ENTRY, work_area.labels[static_cast<std::size_t>(v1)].view(),
                           work_area.descriptors[static_cast<std::size_t>(v1)].view());
  return put_text(SCREEN, "Centers stored.");
}

int centre_display() {
  if (put_text(-OUT, "Center (reference) values...") != 0) return 1;
  for (int i = 1; i <= current_vlist.count; ++i) {
    const int v = listed(i);
    int length = 0;
    if (check_var_exists(length, v, 1) != 0) return 1;
    if (item_text(-OUT, -15, v) != 0 || put_real(OUT, 1, centre_of(v), 1, " =") != 0) return 1;
  }
  return 0;
}

int centre_info() {
  if (put_text(-OUT, "Center (reference) value is: ") != 0 || item_text(-OUT, 10, CENTRE_NAME_ENTRY) != 0)
    return 1;
  return item_text(OUT, 11, CENTRE_NAME_ENTRY);
}

int centre() {
  int status = 0;
  // The order of the tests matters: SET= and STORE come with a variable list too, so the plain
  // list, which means display, is tested after them.
  if (keyword_given("LOA", 3) == 1) {
    status = centre_load();
  } else if (option_table.quoted_count > 0) {
    centre_name();
  } else if (named_value_given(letter_slot('S')) != 0) {
    status = centre_set();
  } else if (keyword_given("STO", 3) == 1) {
    status = centre_store();
  } else if (global_option_flag(FLAG_VLIST_GIVEN) != 0) {
    status = centre_display();
  } else {
    status = centre_info();
  }
  // Done on failure as well, and only after the branches, which still read the quoted text and the
  // SET= value.
  reset_command_options();
  return status;
}

}  // namespace

int cmd_revert_center(int mode) {
  // The two help arrays differ in length and so in type; turning both into spans gives the
  // conditional one common type.
  if (session_switches.help_request() != 0)
    return answer_help_request(mode == 1 ? std::span<const std::string_view>(REVERT_HELP)
                                         : std::span<const std::string_view>(CENTER_HELP));
  if (session_switches.switches[SW_WA_HAS_DATA] == 0) {
    write_message(15, "WA empty, no data.");
    return 1;
  }
  return mode == 1 ? revert() : centre();
}

}  // namespace kav
