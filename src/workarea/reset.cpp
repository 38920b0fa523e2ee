// The work-area reset and ERASE. The reset is the start of every WA's life: session start-up,
// the system data file, raw data and spreadsheet readers, and ERASE call it.
#include "workarea/reset.h"

#include <array>
#include <cstdio>
#include <string>

#include "interpreter/parser.h"
#include "interpreter/session_records.h"
#include "kernel/case_selection.h"
#include "kernel/channels.h"
#include "kernel/file_areas.h"
#include "kernel/file_units.h"
#include "kernel/help_display.h"
#include "kernel/messages.h"
#include "kernel/output_line.h"
#include "kernel/prompts.h"
#include "kernel/results.h"
#include "kernel/work_area.h"
#include "workarea/tie.h"

namespace kav {

namespace {

// Puts the shared work_area and its session switches into the empty state, and wraps that in a
// command with guards in front. cmd_erase makes its refusals before it calls reset_work_area, so a
// refused ERASE leaves the data as it was. The reset frees the directory entries but leaves the
// values alone, which is why the command handles ZERO itself afterwards.
constexpr std::array<std::string_view, 1> ERASE_HELP{" ERASE   [ZERO] (erases whole WA)"};
constexpr int NAMING_WORD_LENGTH = 20;

// Naming words 1 and 2 from the NRC= record of the session profile; unchanged without one.
void restore_naming_words() {
  std::string value;
  std::string record;
  if (find_profile_entry(0, "NRC=", value, record) != 0) return;
  // Brought to 44 columns so that both slices exist even for a short record: word 1 starts at
  // offset 4, after "NRC=", and word 2 at offset 24.
  std::string padded = fixed(record, 4 + 2 * NAMING_WORD_LENGTH);
  work_area.column_name = std::string_view(padded).substr(4, NAMING_WORD_LENGTH);
  work_area.row_name = std::string_view(padded).substr(4 + NAMING_WORD_LENGTH, NAMING_WORD_LENGTH);
}

}  // namespace

void reset_work_area(int keep_naming, int clear_link, int relabel) {
  WorkArea& wa = work_area;
  wa.gvar_description.clear();
  tie_description.clear();
  session_switches.switches[SW_WA_HAS_DATA] = 0;
  wa.casid_state[1] = "none";
  wa.casid_state[2] = "dflt";
  wa.casid_state[3].clear();
  clear_case_selection();
  session_settings.document_status = 0;
  wa.gvar_groups.fill(0);
  wa.gvar_length = 0;
  wa.group_label_count = 0;
  if (keep_naming == 0) restore_naming_words();
  for (int v = 1; v <= NVAR; ++v) set_var_entry(v, 0, 0, 0, 0);
  if (relabel != 0) {
    char label[16];
    for (int v = 1; v <= NVAR; ++v) {
      std::snprintf(label, sizeof label, "V%05d", v);
      wa.labels[static_cast<std::size_t>(v)] = label;
      wa.descriptors[static_cast<std::size_t>(v)].clear();
    }
    for (int c = 1; c <= MCAS; ++c) wa.casids[static_cast<std::size_t>(c)] = std::to_string(c);
  }
  // Entry NVAR + 1 describes the WA as a whole: SORT and TRANSPOSE read its tie as the rectangular
  // flag and its length as the number of variables.
  wa.directory[NVAR + 1] = DirectoryEntry{};
  wa.labels[NVAR + 1] = "Noname";
  wa.descriptors[NVAR + 1].clear();
  wa.labels[NDIR] = "Default";
  wa.descriptors[NDIR] = "default (median)";
  if (clear_link != 0) session_switches.switches[SW_DOC_LINKS] = 0;
  session_switches.switches[SW_WA_CHANGED] = 0;
  session_settings.wa_modified = 0;
}

int cmd_erase() {
  if (session_switches.help_request() != 0) {
    return answer_help_request(ERASE_HELP);
  }
  // A blank here makes the WA protection switch the guard; any other character puts a confirmation
  // dialog in its place.
  char secure = session_settings.switch_words[8].at(1);
  if (secure == ' ') {
    if (session_switches.switches[SW_WA_PROTECTED] != 0) {
      write_message(31, "WA protected, not done.");
      return 1;
    }
  } else {
    int answer = 0;
    confirm_dialog(answer, "Confirm that you want to erase all data in the WA.", 1, "", "", "");
    if (answer != CONFIRM_YES) return 1;
  }
  // A negative length marks a protected variable, and one is enough to refuse under either guard.
  // The test has to precede the reset, which overwrites the lengths.
  for (int v = 1; v <= NVAR; ++v) {
    if (work_area.directory[v].length < 0) {
      write_message(21, "WA contains protected variables.");
      return 1;
    }
  }
  reset_work_area(0, 1, 1);
  if (put_text(7, ">>> WA erased.") != 0) return 1;
  session_switches.switches[SW_WA_HAS_DATA] = 0;
  if (keyword_given("ZERO", 4) == 1) work_area.values.fill(0.0f);
  refresh_wa_summary();
  show_wa_status();
  return 0;
}

}  // namespace kav
