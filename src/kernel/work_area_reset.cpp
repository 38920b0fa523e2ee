/*
 * Puts the work area back to its empty state: no data, no GVAR, no case selection, and editor
 * values at their start. The three arguments decide whether naming words are kept, document links
 * dropped, and default labels and casids written anew. Entries are emptied through set_var_entry,
 * which marks the work area modified, so the flags for changes are cleared only after that.
 */
#include "kernel/work_area_reset.h"

#include <charconv>
#include <string>

#include "kernel/file_areas.h"
#include "kernel/results.h"
#include "kernel/utilities.h"
#include "kernel/work_area.h"
#include "records/case_selection.h"
#include "records/editor_state.h"
#include "records/session_records.h"
#include "records/work_area.h"

namespace kav {

namespace {

constexpr int NAMING_WORD_LENGTH = 20;
constexpr int LABEL_DIGITS = 5;  // V00001 ..
static_assert(NVAR < 100000 && MCAS < 10000, "default labels and casids hold the numbers");

// Naming words 1 and 2 from the NRC= record of the session profile; unchanged without one.
void restore_naming_words() {
  std::string value;
  std::string record;
  if (find_profile_entry(0, "NRC=", value, record) != 0) return;
  // Padding to 44 characters keeps both substr calls in range for a short record: "NRC=" takes
  // 0..3, the column name 4..23, the row name 24..43.
  std::string padded = fixed(record, 4 + 2 * NAMING_WORD_LENGTH);
  writable_work_area().column_name = std::string_view(padded).substr(4, NAMING_WORD_LENGTH);
  writable_work_area().row_name = std::string_view(padded).substr(4 + NAMING_WORD_LENGTH, NAMING_WORD_LENGTH);
}

}  // namespace

void reset_work_area(int keep_naming, int clear_link, int relabel) {
  WorkArea& wa = writable_work_area();
  wa.gvar_description.clear();
  writable_tie_description().clear();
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
  // Empties length, type code and tie only; the old minimum, maximum and median stay behind a
  // length of 0.
  for (int v = 1; v <= NVAR; ++v) set_var_entry(v, 0, 0, 0, 0);
  if (relabel != 0) {
    // Written digit by digit: this runs at every start and every read of a data file.
    for (int v = 1; v <= NVAR; ++v) {
      Text<8>& label = wa.labels[static_cast<std::size_t>(v)];
      label.clear();
      label.at(1) = 'V';
      // Fills from the last digit backwards: v = 42 puts 2 at position 6, 4 at 5 and zeros at 4 to
      // 2, giving V00042.
      for (int k = LABEL_DIGITS, n = v; k >= 1; --k, n /= 10)
        label.at(1 + k) = static_cast<char>('0' + n % 10);
      wa.descriptors[static_cast<std::size_t>(v)].clear();
    }
    for (int c = 1; c <= MCAS; ++c) {
      Text<4>& casid = wa.casids[static_cast<std::size_t>(c)];
      casid.clear();
      // to_chars writes neither padding nor a terminator, so the clear before it supplies the
      // blanks after a short number.
      std::to_chars(casid.data(), casid.data() + CASID_LENGTH, c);
    }
  }
  wa.directory[NVAR + 1] = DirectoryEntry{};
  wa.labels[NVAR + 1] = "Noname";
  wa.descriptors[NVAR + 1].clear();
  // Only the texts of this entry are set; its directory numbers are left alone.
  wa.labels[NDIR] = "Default";
  wa.descriptors[NDIR] = "default (median)";
  if (clear_link != 0) session_switches.switches[SW_DOC_LINKS] = 0;
  session_switches.switches[SW_WA_CHANGED] = 0;
  // Must follow the set_var_entry loop, which sets this flag for each variable.
  session_settings.wa_modified = 0;
  editor_state.current_case = 1;
  editor_state.locate_value = 0.0f;
  editor_state.correction_value = 0.0f;
}

}  // namespace kav
