// The group-10 dispatcher: PUT DROP DED REPLACE GET APPEND DICT DIR *READ *WRITE DOC NEWVAR ERASE
// SEARCH EXTRACT RENAME TED DWB ENVIRONMENT (codes 1001..1019), the *READ and *WRITE choices and
// the steps after a read.
#include "interpreter/file_dispatch.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "datafiles/dictionary_file.h"
#include "datafiles/directory_commands.h"
#include "datafiles/matrix_file.h"
#include "datafiles/newvar.h"
#include "datafiles/raw_read.h"
#include "datafiles/raw_write.h"
#include "datafiles/read_common.h"
#include "datafiles/spreadsheet.h"
#include "datafiles/system_file.h"
#include "documents/documents_commands.h"
#include "interpreter/session_start.h"
#include "kernel/channels.h"
#include "kernel/file_units.h"
#include "kernel/help_display.h"
#include "kernel/option_queries.h"
#include "kernel/output_line.h"
#include "kernel/prompts.h"
#include "kernel/results.h"
#include "kernel/utilities.h"
#include "records/option_table.h"
#include "records/session_records.h"
#include "session/environment.h"
#include "session/profiles.h"
#include "workarea/erase.h"

namespace kav {

namespace {

constexpr int FIRST_CODE = 1001;
constexpr int LAST_CODE = 1019;
constexpr int SPREADSHEET_CAPABILITY = 6;

// *READ keywords; a choice is a position in this list.
constexpr std::array<std::string_view, 10> READ_KEYWORDS{"RAW ", "FOR ", "MATR", "DIC ", "LAB ",
                                                         "CAS ", "KAV ", "ASS ", "HELP", "?   "};
enum ReadChoice : int {
  RAW = 1,
  FOR = 2,
  MATR = 3,
  DIC = 4,
  LAB = 5,
  CAS = 6,
  KAV = 7,
  ASS = 8,
  SPREADSHEET = 11
};

// The dispatcher's own words, kept between calls.
struct FileDispatchState {
  Text<75> file_name;            // name buffer of the system data file reader and writer
  std::int32_t text_form = 0;    // 1 when the writer wrote the text form
  std::int32_t read_scope = 0;   // 1 when the reader read selectively or appended
  std::int32_t read_choice = 0;  // position of the chosen *READ keyword
  std::int32_t work_word = 0;    // third argument of read_raw_file
};
FileDispatchState file_dispatch_state;

bool spreadsheets_offered() {
  return system_capability(SPREADSHEET_CAPABILITY) != 0;
}

int dispatch_read(int previous_code) {
  FileDispatchState& st = file_dispatch_state;
  if (spreadsheets_offered() && keyword_given("SPR", 3) == 1) {
    st.read_choice = SPREADSHEET;
    return spreadsheet_read();
  }
  if (option_table.keywords[1].is_blank() && session_switches.help_request() != 0) {
    if (show_command_help() == 1) return 1;
    show_read_help();
    return 1;
  }
  int choice = 0;
  if (choose_keyword(1, choice, READ_KEYWORDS, "*") != 0) return 1;
  st.read_choice = choice;
  switch (choice) {
    case KAV:
      if (!check_wa_content(0, 0, 0)) return 1;
      return read_system_file(0, 0, 0, 0, st.file_name, " ", st.read_scope, 0, " ", " ", " ");
    case MATR:
      return read_matrix_file();
    case DIC:
    case LAB:
      return read_dictionary();
    case RAW:
    case FOR:
    case ASS:
      return read_raw_file(choice, previous_code, st.work_word);
    default:
      show_read_help();
      put_text(2, "Enter one of the *READ commands.");
      return 0;
  }
}

int dispatch_write(bool& system_file) {
  refresh_wa_summary();
  system_file = keyword_given("KAV", 4) == 1;
  if (system_file)
    return write_system_file(0, file_dispatch_state.file_name, file_dispatch_state.text_form, 0);
  if (spreadsheets_offered() && keyword_given("SPR", 3) == 1) return spreadsheet_write();
  return cmd_write();
}

// The routine of code d (1..19).
int run_command(int d, int previous_code, std::int32_t& input_mode, bool& system_file) {
  switch (d) {
    case 1:
    case 2:
    case 3:
    case 4:
      return cmd_put(d, profile_state.user_name.view());
    case 5:
    case 6:
    case 7:
      return cmd_get(d - 4);
    case 8:
      return cmd_dir();
    case 9:
      return dispatch_read(previous_code);
    case 10:
      return dispatch_write(system_file);
    case 12:
      return cmd_newvar();
    case 13:
      return cmd_erase();
    case 19:
      return cmd_environment();
    default:
      return cmd_doc(d, input_mode);
  }
}

}  // namespace

int dispatch_file_commands(int code, int previous_code, std::int32_t& input_mode) {
  int d = code - 1000;
  if (code < FIRST_CODE || code > LAST_CODE) return 1;
  int document_links = session_settings.document_status / 100;
  file_dispatch_state.read_choice = 0;
  bool system_file = false;
  int status = run_command(d, previous_code, input_mode, system_file);
  if (status == 1) return 1;
  if (d >= 5 && d <= 7) {
    int now = session_settings.document_status / 100;
    if (now != document_links && now >= 2 && cmd_doc(-1, input_mode) == 1) return 1;
  } else if (d == 10 && system_file) {
    session_switches.switches[SW_WA_PROTECTED] = 0;
  } else if (d == 9 && file_dispatch_state.read_choice != 0 && file_dispatch_state.read_choice != CAS &&
             (file_dispatch_state.read_choice <= ASS || file_dispatch_state.read_choice == SPREADSHEET)) {
    refresh_wa_summary();
    turn_selection_off();
  }
  reset_command_options();
  return 0;
}

}  // namespace kav
