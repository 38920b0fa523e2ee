// ERASE: the whole work area back to its reset state.
#include "workarea/erase.h"

#include <array>
#include <cstdio>
#include <string>

#include "kernel/channels.h"
#include "kernel/file_areas.h"
#include "kernel/file_units.h"
#include "kernel/help_display.h"
#include "kernel/messages.h"
#include "kernel/option_queries.h"
#include "kernel/output_line.h"
#include "kernel/prompts.h"
#include "kernel/results.h"
#include "kernel/work_area.h"
#include "kernel/work_area_reset.h"
#include "records/case_selection.h"
#include "records/session_records.h"

namespace kav {

namespace {

// Clears the whole work area, provided nothing in it is protected. cmd_erase first passes a gate:
// the protection switch when the secure character is blank, a confirmation otherwise. It then
// looks for protected variables, and only after that resets the area and refreshes the summary and
// status.
constexpr std::array<std::string_view, 1> ERASE_HELP{" ERASE   [ZERO] (erases whole WA)"};

}  // namespace

int cmd_erase() {
  if (session_switches.help_request() != 0) {
    return answer_help_request(ERASE_HELP);
  }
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
  // A negative length marks a protected variable. The scan finishes before reset_work_area, so one
  // such variable refuses the command while the data is still intact.
  for (int v = 1; v <= NVAR; ++v) {
    if (work_area.directory[v].length < 0) {
      write_message(21, "WA contains protected variables.");
      return 1;
    }
  }
  reset_work_area(0, 1, 1);
  if (put_text(7, ">>> WA erased.") != 0) return 1;
  session_switches.switches[SW_WA_HAS_DATA] = 0;
  // ZERO overwrites the stored values themselves, in addition to the reset.
  if (keyword_given("ZERO", 4) == 1) writable_work_area().values.fill(0.0f);
  refresh_wa_summary();
  show_wa_status();
  return 0;
}

}  // namespace kav
