#include "workarea/reset.h"

#include <cstdio>
#include <string>

#include "interpreter/session_records.h"
#include "kernel/case_selection.h"
#include "kernel/work_area.h"

namespace kav {

void reset_work_area(int keep_naming, int clear_link, int relabel) {
  WorkArea& wa = work_area;
  for (int v = 1; v <= NDIR - 1; ++v) wa.directory[v] = DirectoryEntry{};
  wa.labels[NDIR - 1] = "Noname";
  wa.descriptors[NDIR - 1].clear();
  wa.labels[NDIR] = "Default";
  wa.descriptors[NDIR] = "default (median)*";
  wa.gvar_groups.fill(0);
  wa.gvar_length = 0;
  wa.group_label_count = 0;
  wa.gvar_description.clear();
  clear_case_selection();
  session_switches.switches[SW_WA_HAS_DATA] = 0;
  session_switches.switches[SW_WA_CHANGED] = 0;
  session_settings.wa_modified = 0;
  wa.casid_state[1] = "none";
  wa.casid_state[2] = "dflt";
  wa.casid_state[3].clear();
  (void)keep_naming;  // the NRC= profile record arrives with the profiles
  if (clear_link != 0) session_switches.switches[SW_DOC_LINKS] = 0;
  if (relabel != 0) {
    char label[16];
    for (int v = 1; v <= NVAR; ++v) {
      std::snprintf(label, sizeof label, "V%05d", v);
      wa.labels[static_cast<std::size_t>(v)] = label;
      wa.descriptors[static_cast<std::size_t>(v)].clear();
    }
    for (int c = 1; c <= MCAS; ++c) wa.casids[static_cast<std::size_t>(c)] = std::to_string(c);
  }
}

}  // namespace kav
