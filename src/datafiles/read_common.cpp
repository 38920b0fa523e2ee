// The *READ help and the question asked before a reader overwrites data in the work area.
#include "datafiles/read_common.h"

#include <array>
#include <string_view>

#include "kernel/channels.h"
#include "kernel/file_units.h"
#include "kernel/output_line.h"
#include "kernel/prompts.h"
#include "kernel/results.h"
#include "kernel/utilities.h"
#include "records/session_records.h"

namespace kav {

namespace {

// The size must match the list: a larger number would print extra blank lines, a smaller one does
// not compile.
constexpr std::array<std::string_view, 17> READ_HELP{
    " *READ: reads data from an external file.",
    "   (Each option has its own specific help)",
    "",
    " RAW or FORMAT Reads raw data into the WA (e.g. ASCII",
    "               files produced by some other software)",
    " LAB or DICT   Reads in dictionnary information",
    " MATRIX        Read matrix material into MATRIX",
    " KAV           read an KAV archive written on a different computer",
    " SPREADSHEET   read Lotus spreadsheet",
    "",
    " NOTE: After reading data into the WA you will usually PUT",
    "    (save) it into an KAV archive for later retrieval with GET.",
    "    Use the NEWVAR command to read data from the keyboard.",
    "",
    " If you want to read in raw data, but are unsure on how",
    " to do it, try *READ [RAW] ASSISTED to do so.",
    "",
};

}  // namespace

void show_read_help() {
  int unit = get_session_value(3, 0);
  for (std::string_view line : READ_HELP) {
    // Only an open unit that is not the screen gets plain records; a closed one falls back to
    // write_output_line.
    if (is_screen_unit(unit) || !unit_is_open(unit))
      write_output_line(unit, line);
    else
      write_record(unit, line);
  }
}

int confirm_overwrite_wa(int mode) {
  // A blank switch means no question: the caller goes on as if the user had agreed.
  if (session_settings.switch_words[8].at(1) == ' ') return 0;
  int answer = 0;
  if (mode == 1)
    confirm_dialog(answer, "OK to overwrite current WA?", 1,
                   "Overwrite the contents of the current work area?",
                   "Yes deletes the current contents and overwrites them.", "");
  else
    confirm_dialog(answer, "OK to overwrite some variables?", 1,
                   "The operation would overwrite some variables in the WA.", "Yes means that you accept.",
                   "");
  // Any answer other than yes cancels, so a reader must call this before it changes the work area.
  if (answer == CONFIRM_YES) return 0;
  put_text(7, ">>> Command cancelled.");
  return 1;
}

// Strips the blanks, takes one optional sign and then digits only: "  -12 " gives -12, while "-"
// alone, "1 2" and "+ 5" return false.
bool integer_field(std::string_view field, std::int32_t& value) {
  std::string_view t = field;
  while (!t.empty() && t.front() == ' ') t.remove_prefix(1);
  while (!t.empty() && t.back() == ' ') t.remove_suffix(1);
  // Set before any test, so value is 0 for a blank field and also after a false return.
  value = 0;
  if (t.empty()) return true;
  bool negative = false;
  if (t.front() == '-' || t.front() == '+') {
    negative = t.front() == '-';
    t.remove_prefix(1);
    if (t.empty()) return false;
  }
  std::int64_t v = 0;
  for (char c : t) {
    if (c < '0' || c > '9') return false;
    v = v * 10 + (c - '0');
    // Tested after each digit, which keeps v far inside 64 bits however long the field is.
    if (v > 2147483647) return false;
  }
  value = static_cast<std::int32_t>(negative ? -v : v);
  return true;
}

}  // namespace kav
