// PRINT (code 101) and the entry of the print commands PRINT, P, LAST and TEXT (codes 101..104):
// the print file's modes (ALL, REQUEST, QUERY, paused), opening it with its prologue, user header
// and banner, ending it (KEEP, DELETE, SEND, PRINT), RESTART and STATUS. Reads and writes the
// print-file words of session_switches and session_settings, the last command code and the HTML
// flag of interpreter_state, and Z$.
#include "output/print.h"

#include <array>
#include <string>
#include <string_view>

#include "kernel/channels.h"
#include "kernel/file_areas.h"
#include "kernel/file_units.h"
#include "kernel/help_display.h"
#include "kernel/messages.h"
#include "kernel/option_queries.h"
#include "kernel/options.h"
#include "kernel/output_line.h"
#include "kernel/print_file.h"
#include "kernel/printing.h"
#include "kernel/results.h"
#include "kernel/substitution.h"
#include "output/output_commands.h"
#include "records/command_state.h"
#include "records/macro_state.h"
#include "records/option_table.h"
#include "records/session_records.h"

namespace kav {
namespace {

constexpr std::array<std::string_view, 17> HELP_PAGE_1{
    " Perform print file (PF) related tasks.",
    "",
    " Print file modes (control what is written to the PF)",
    "  ALL      Keep output from ALL commands.",
    "  REQUEST  Keep the output only when requested explicitely,",
    "           using the PRINT or P command.",
    "  QUERY    Ask after each command",
    "",
    "  PRINT ALL [\"fn\"]           Activate PF in ALL mode",
    "  PRINT REQUEST [\"fn\"]       Activate PF in REQUEST mode",
    "    Use PRINT or P to write last image to print file",
    "  PRINT QUERY {NOdef} [\"fn\"] Activate PF in QUERY mode",
    "",
    " These commands open a print file and can also be used to",
    " switch from one mode to another or to reactivate a PF.",
    "",
    " See HELP PRINT for more information.",
};

constexpr std::array<std::string_view, 16> HELP_PAGE_2{
    "",
    " (control the Print File [PF])",
    "  PRINT SEND  [NEW]          Close and send to printer",
    "  PRINT PRINT                Send to printer, open new PF",
    "  PRINT PAUSE or OFF         Pause PF temporarily",
    "  PRINT DELETE or DROP [NEW] Close and delete current PF",
    "  PRINT KEEP | TERM | STOP [NEW] terminate and keep PF",
    " *PRINT KEEP \"file\"          Keep as \"file",
    "  PRINT HTML [<hopt>] [NEW]  Terminate and create HTML file",
    "  PRINT RESTART              Restart the print file",
    "  PRINT STATUS               Show current PF status",
    "",
    "  NEW    (option) opens a new print file after terminating the old",
    "  *)     Not available on all systems",
    "  <hopt> [\"nam\"] ][NODELETE_PF] [CUTOFF=min_lines_in_image]",
    "         [POPUP_TOC] [{NO}ADDLINKS] [IGNORE_STYLE] [BROWSE]",
};

constexpr std::array<std::string_view, 18> HELP_PAGE_3{
    "",
    " REVIEW the print file: select and format images.",
    "  PRINT REVIEW <opt>",
    "",
    " <opt>  [HISTORY_FILE]   Create a command history file",
    "        [DELETE_MODE]    Set DELETE as default mode",
    "        [LINEDISPLAY=n]  Number of lines shown on screen",
    "        [NOHEADER]       Remove the KAV header",
    "        [NODEL_INPUT_PF] Do not delete the original PF",
    "        [NEW]            Open a new PF when done",
    "        [<style]         Formatting style",
    " <style> | DEFAULT       Standard PF Format",
    "         | FORMAT        User defined tags",
    "         | [FORMAT] HTML Produce a HTML file",
    "         | FORMAT SPRINT Produce a simple SPRINT/SCRIPT file",
    "         | FORMAT TEX    Produce a simple TEX/LATEX file",
    "         | PRETTY        Pretty print (pages with title)",
};

// The short name in block letters; the version text follows the third line.
constexpr const auto& BANNER = PRINT_BANNER;

// Channels.
constexpr int SCREEN = 2;
constexpr int SHOWN_AND_PRINTED = 6;
constexpr int PRINT_FILE = 13;  // the print-file unit whenever a print file is open

constexpr std::size_t FORM_LETTERS = 3;  // the first word after PRINT counts by three characters

// The forms of PRINT, by their first word.
enum class Form { copy, all, request, query, send, print, pause, drop, keep, html, restart, status, review };

struct FormWord {
  std::string_view word;
  Form form;
};

constexpr std::array<FormWord, 16> FORM_WORDS{{
    {"ALL", Form::all},
    {"REQ", Form::request},
    {"QUE", Form::query},
    {"SEN", Form::send},
    {"PRI", Form::print},
    {"PAU", Form::pause},
    {"OFF", Form::pause},
    {"DEL", Form::drop},
    {"DRO", Form::drop},
    {"KEE", Form::keep},
    {"TER", Form::keep},
    {"STO", Form::keep},
    {"HTM", Form::html},
    {"RES", Form::restart},
    {"STA", Form::status},
    {"REV", Form::review},
}};

int print_unit() {
  return file_units[UE_PRINT_FILE];
}

int auxiliary_unit() {
  return file_units[UE_REVIEW_OUTPUT];
}

int show_help() {
  if (show_command_help() != 0) return 1;
  if (write_help_lines(HELP_PAGE_1) != 0 || page_pause(0) != 0) return 1;
  if (write_help_lines(HELP_PAGE_2) != 0 || page_pause(0) != 0) return 1;
  write_help_lines(HELP_PAGE_3);
  return 1;
}

// An open failure of the print file or the image scratch. Status 1.
int cannot_open(int iostat) {
  write_message(37, "Print file cannot be opened.");
  reset_print_file_flags();
  report_io_status(iostat);
  return 1;
}

// Characters of the version record's value before the platform name: the version code.
constexpr std::size_t VERSION_CODE_LENGTH = 4;

// The version text of the banner from the session profile's second "SYM=" record, whose value is
// the version code followed by the platform name: the platform name, two blanks, the code.
std::string version_text() {
  std::string value, record;
  int count = 0;
  for (int next = 0; count < 2 && find_profile_entry(next, "SYM=", value, record) == 0; next = 1) ++count;
  if (count < 2) return {};
  std::string v(trimmed(value));
  std::size_t code = std::min(v.size(), VERSION_CODE_LENGTH);
  return v.substr(code) + "  " + v.substr(0, code);
}

// The user's header (from a "USR=" profile entry) and the banner. 0, or 1 after a write error.
int write_print_file_header() {
  std::string value, record;
  if (find_profile_entry(0, "USR=", value, record) == 0) {
    std::string user(trimmed(fixed(record, 16).substr(4, 12)));
    for (const std::string& line :
         {std::string(" "), std::string(" ****"), " **** " + user, std::string(" ")}) {
      int status = write_record(print_unit(), line);
      if (status != 0) {
        write_file_error(status, "Print file");
        return 1;
      }
    }
  }
  if (emit_line(PRINT_FILE) != 0) return 1;
  for (std::size_t k = 0; k < BANNER.size(); ++k) {
    if (k == 2) {
      if (put_text(-PRINT_FILE, BANNER[k]) != 0 || put_trimmed_text(PRINT_FILE, version_text()) != 0)
        return 1;
    } else if (put_trimmed_text(PRINT_FILE, BANNER[k]) != 0) {
      return 1;
    }
  }
  if (emit_line(PRINT_FILE) != 0) return 1;
  return put_text(PRINT_FILE, "Print file started :" + std::string(date_time_text(1).trimmed()));
}

// A print file that receives copied images (REQUEST, QUERY) begins, as one written line by line
// does, with the echo line of the command that opened it: the file header ends there, so the
// first image copied is read back as an image and not as part of the header.
void write_opening_echo() {
  if (session_switches.print_output_unit != print_unit()) write_echo_line(PRINT_FILE);
}

// Opens a new print file: named by the quoted string (with use_quoted; without a directory in area
// OUT, extension "kpf"), else the default name. Status 0 or 1.
int open_new_print_file(bool use_quoted) {
  interpreter_state.html_print_file = keyword_given("HTM", 3) != 0 ? 1 : 0;
  std::string name;
  if (use_quoted && option_table.quoted_length > 0) {
    std::string quoted(option_table.quoted_text.trimmed());
    std::string directory, file, extension;
    split_file_name(quoted, directory, file, extension);
    name = directory.empty() ? area_file_path(quoted, AREA_OUT, "kpf", "") : quoted;
  } else {
    name = default_print_file_name();
  }
  int iostat = 0;
  if (open_file_kept(print_unit(), name, iostat) != 0) return cannot_open(iostat);
  std::string opened = "Print file opened";
  if (!session_settings.printer_name.is_blank())
    opened += " on " + std::string(session_settings.printer_name.trimmed());
  if (put_text(SCREEN, opened + ".") != 0) return 1;
  session_switches.print_file_active() = 1;
  session_switches.print_file_open = 1;
  write_print_file_frame("PFP=", print_unit(), auxiliary_unit());
  if (write_print_file_header() != 0) return 1;
  write_opening_echo();
  return 0;
}

// ALL, REQUEST and QUERY: the mode, and a print file when none is open (a paused one goes on).
int set_mode(Form form) {
  if (form == Form::all) {
    session_switches.print_output_unit = print_unit();
  } else {
    int iostat = 0;
    int image = file_units[UE_IMAGE_SCRATCH];
    if (open_file_checked(image, "", 4, 1, iostat) != 0) return cannot_open(iostat);
    session_switches.print_output_unit = image;
    session_settings.print_query_letter = ' ';
    if (form == Form::query) {
      bool no = keyword_given("NO", 2) != 0;
      session_settings.print_query_letter = no ? 'N' : 'Y';
      if (put_text(-SCREEN, "PRINT QUERY mode set, default ") != 0 ||
          put_text(SCREEN, no ? "No (do not PRINT)." : "Yes (PRINT).") != 0)
        return 1;
    }
  }
  if (session_switches.print_file_open == 0) return open_new_print_file(true);
  session_switches.print_file_active() = 1;
  return 0;
}

// KEEP, TERM, STOP: the epilogue, the file kept (under a new name when asked), then NEW.
int keep_print_file() {
  reset_print_file_flags();
  write_print_file_frame("PFE=", print_unit(), auxiliary_unit());
  std::string name, message;
  rename_print_file(print_unit(), name, message);
  set_result_string(name);
  if (put_text(SCREEN, "Print file terminated. Its name is " + name) != 0) return 1;
  // The quoted string named the kept file; a new one takes the default name.
  return keyword_given("NEW", 3) != 0 ? open_new_print_file(false) : 0;
}

// SEND and PRINT: the file printed, then a new one for PRINT or with NEW.
int send_print_file(Form form) {
  reset_print_file_flags();
  std::string message;
  if (send_print_file_to_printer(0, print_unit(), auxiliary_unit(), 1, message) != 0) return 1;
  if (form == Form::print || keyword_given("NEW", 3) != 0) return open_new_print_file(false);
  return 0;
}

int drop_print_file() {
  reset_print_file_flags();
  close_unit(print_unit(), false);
  if (put_text(SHOWN_AND_PRINTED, "Print file deleted.") != 0) return 1;
  return keyword_given("NEW", 3) != 0 ? open_new_print_file(false) : 0;
}

// RESTART: the file emptied and begun again with its prologue.
int restart_print_file() {
  rewind_unit(print_unit());
  end_file(print_unit());
  write_print_file_frame("PFP=", print_unit(), auxiliary_unit());
  if (put_text(SHOWN_AND_PRINTED, "Restart print file.") != 0) return 1;
  write_opening_echo();
  return 0;
}

int report_status() {
  std::string name(trimmed(unit_file_name(print_unit())));
  std::string line = "No print file active.";
  if (session_switches.print_file_open != 0) {
    line = "Print file " + name + "; status=";
    if (session_switches.print_file_active() == 0)
      line += "Paused (inactive).";
    else if (session_switches.print_output_unit == print_unit())
      line += "ALL";
    else if (session_settings.print_query_letter == 'Y')
      line += "QUERY (default=Yes).";
    else if (session_settings.print_query_letter == 'N')
      line += "QUERY (default=No).";
    else
      line += "REQUEST,";
  }
  set_result_string(name);
  return put_text(SCREEN, line);
}

bool needs_print_file(Form form) {
  return form != Form::copy && form != Form::all && form != Form::request && form != Form::query &&
         form != Form::status;
}

// The form's own work; status 0 goes on to the common end.
int run_form(Form form) {
  switch (form) {
    case Form::copy:
      return copy_image_to_print_file(0);
    case Form::all:
    case Form::request:
    case Form::query:
      return set_mode(form);
    case Form::pause:
      reset_print_file_flags();
      session_switches.print_file_open = 1;
      return put_text(SHOWN_AND_PRINTED, "Print file paused (inactive).");
    case Form::drop:
      return drop_print_file();
    case Form::keep:
      return keep_print_file();
    case Form::send:
    case Form::print:
      return send_print_file(form);
    case Form::restart:
      return restart_print_file();
    case Form::status:
      return report_status();
    case Form::html:
    case Form::review:
      break;
  }
  return 1;
}

}  // namespace

int finish_print_command() {
  show_wa_status();
  // The echo line closes an image in the print file; a print command's own line would land in the
  // image and be copied with it.
  echo_command_line(session_switches.print_output_unit == print_unit() ? 1 : 0);
  if (session_switches.print_output_unit == file_units[UE_IMAGE_SCRATCH])
    end_file(file_units[UE_IMAGE_SCRATCH]);
  return 0;
}

int cmd_print(int previous_code) {
  interpreter_state.last_code = previous_code;
  if (session_switches.help_request() != 0) return show_help();
  std::string word(option_table.first_keyword.trimmed().substr(
      0, std::min(option_table.first_keyword.trimmed_length(), FORM_LETTERS)));
  Form form = Form::copy;
  if (!word.empty()) {
    const FormWord* found = nullptr;
    for (const FormWord& f : FORM_WORDS)
      if (f.word == word) found = &f;
    if (found == nullptr) {
      write_message(5, "Unknown PRINT option " + word);
      return 1;
    }
    form = found->form;
  }
  if (needs_print_file(form) && session_switches.print_file_open == 0) {
    write_message(25, "No print file open.");
    return 1;
  }
  if (form == Form::copy && !(session_switches.print_file_open != 0 &&
                              session_switches.print_output_unit == file_units[UE_IMAGE_SCRATCH]))
    return put_text(SCREEN, ">>> Ignored. Not in PRINT REQUEST mode.");
  if (form == Form::html) {
    // The file is ended where it stands and becomes the document; NEW then opens the next one.
    reset_print_file_flags();
    end_file(print_unit());
    std::string message;
    int status = build_html_from_print_file(1, message);
    if (status != 0 && unit_is_open(print_unit())) {
      // Nothing was made of it (a cancelled name): the file stays, paused, and goes on at its end.
      skip_to_end(print_unit());
      session_switches.print_file_open = 1;
    }
    show_wa_status();
    if (status != 0) return 1;
    return keyword_given("NEW", 3) != 0 ? open_new_print_file(false) : 0;
  }
  if (form == Form::review) {
    if (start_print_review() != 0) return 1;
    return keyword_given("NEW", 3) != 0 ? open_new_print_file(false) : 0;
  }
  if (run_form(form) != 0) return 1;
  return finish_print_command();
}

int print_group_dispatch(int code, int previous_code) {
  if (macro_execution_state.command_file_mode == 3) {
    write_message(0, "Command not accepted in batch command file.");
    return 1;
  }
  switch (code) {
    case 101:
      return cmd_print(previous_code);
    case 102:
      return cmd_p();
    case 103:
      return cmd_last();
    default:
      return cmd_text();
  }
}

}  // namespace kav
