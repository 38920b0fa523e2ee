// The print file service. Reads and writes the print-file words of session_switches and
// session_settings (the QUERY letter, the printer name, the OUT destination), file_units entries
// 4 (image scratch) and 5 (print file), and reads the session profile.
#include "kernel/print_file.h"

#include <cstdio>
#include <string>

#include "kernel/channels.h"
#include "kernel/file_areas.h"
#include "kernel/file_units.h"
#include "kernel/messages.h"
#include "kernel/options.h"
#include "kernel/output_line.h"
#include "kernel/programs.h"
#include "kernel/prompts.h"
#include "kernel/text_formatter.h"
#include "kernel/utilities.h"
#include "platform/clock.h"
#include "platform/platform.h"
#include "platform/system.h"
#include "records/command_state.h"
#include "records/option_table.h"
#include "records/session_records.h"
#include "records/text.h"
#include "records/work_area.h"

namespace kav {
namespace {

constexpr int SCREEN_ONLY = 2;
constexpr int PRINT_ONLY = 3;
constexpr int HELP_WINDOW = 16;
constexpr std::size_t RECORD_COLUMNS = 80;      // profile records and frame-file lines
constexpr std::size_t PRINTER_NAME_LENGTH = 8;  // columns 5-12 of a profile record
constexpr int NAMES_PER_CYCLE = 10 * 60 * 60;   // Khmmss keeps one digit of the hour

// Columns from..to (from 1) of a record taken as padded with blanks to 80 columns.
std::string columns(std::string_view record, std::size_t from, std::size_t to) {
  std::string r = fixed(record, RECORD_COLUMNS);
  return r.substr(from - 1, to - from + 1);
}

// A print-file line: without trailing blanks, at least one character.
std::string print_line(std::string_view text) {
  std::string line(trimmed(text));
  if (line.empty()) line = " ";
  return line;
}

// True when a file or a directory of that name is there.
bool name_taken(const std::string& path) {
  return file_exists(path) || platform::is_directory(system_file_path(path));
}

// Whether someone can answer a question now.
bool can_ask() {
  return is_interactive() && platform::backend().can_ask();
}

// A Yes/No question with its text lines shown first; help answers ask again. false for No, for a
// cancel and when nobody can answer.
bool ask_yes(std::string_view lines, std::string_view question) {
  return can_ask() && ask_past_help(lines, question) == platform::Answer::yes;
}

// The profile entry of key for the current printer (columns 5-12 equal to the printer name, a
// blank name the default printer). 0 found, 1 none, 2 read error (reported).
int find_printer_entry(std::string_view key, std::string& record) {
  std::string printer = fixed(session_settings.printer_name.view(), PRINTER_NAME_LENGTH);
  std::string value;
  int status = find_profile_entry(0, key, value, record);
  while (status == 0 && columns(record, 5, 12) != printer) status = find_profile_entry(1, key, value, record);
  return status;
}

// A "$$S" line of a frame file: runs the command through the shell, when the file may run it.
// 1 when the command could not be started (reported).
int run_frame_command(const std::string& file, std::string_view command) {
  std::string_view c = trimmed(command);
  while (!c.empty() && c.front() == ' ') c.remove_prefix(1);
  if (c.empty() || !file_command_allowed(file, c)) return 0;
  int failed = 0;
  start_program(0, c, failed);
  if (failed == 0) return 0;
  write_message(210, "System interface error");
  return 1;
}

// Copies the frame file name onto output_unit.
int copy_frame_file(const std::string& name, int output_unit, int auxiliary_unit) {
  if (name.empty() || !file_exists(name)) return 0;
  int iostat = 0;
  if (open_file_checked(auxiliary_unit, name, 5, 1, iostat) != 0) {
    write_file_error(iostat, "PF Prologue/Epilogue");
    return 1;
  }
  std::string path = system_file_path(name);
  int result = 0;
  for (;;) {
    std::string line;
    int status = read_record(auxiliary_unit, line);
    if (status == -1) break;
    if (status > 0) {
      write_file_error(status, "PF Prologue/Epilogue");
      result = 1;
      break;
    }
    line.resize(utf8_cut_length(line, RECORD_COLUMNS));
    if (line.compare(0, 3, "$$D") == 0) {
      if (put_text(SCREEN_ONLY, print_line(line.substr(3))) != 0) {
        result = 1;
        break;
      }
    } else if (line.compare(0, 3, "$$S") == 0) {
      if (run_frame_command(path, line.substr(3)) != 0) {
        result = 1;
        break;
      }
    } else if ((status = write_record(output_unit, print_line(line))) != 0) {
      write_file_error(status, "Print file");
      result = 1;
      break;
    }
  }
  close_unit(auxiliary_unit);
  return result;
}

// The rename prompt: 0 with answer, 1 when the current name stays (cancel, empty answer).
int ask_new_name(const std::string& current, std::string& answer) {
  for (;;) {
    if (prompt_input("*Name for print file [" + current + "]* ?:", answer, LINE_LENGTH) != 0) return 1;
    std::string_view a = trimmed(answer);
    while (!a.empty() && a.front() == ' ') a.remove_prefix(1);
    if (a.empty()) return 1;
    if (a.front() != '?') {
      answer = std::string(a);
      return 0;
    }
    put_text(HELP_WINDOW, " Enter a new name for the print file.");
    put_text(HELP_WINDOW, " Hit <return> to accept the default name shown.");
    put_text(HELP_WINDOW, " ");
    put_text(HELP_WINDOW, " Beware: On some systems you cannot change devices.");
    put_text(HELP_WINDOW, " On a PC the new file MUST BE on the same drive.");
  }
}

}  // namespace

bool print_output_to_image() {
  return session_switches.print_file_active() != 0 &&
         session_switches.print_output_unit == file_units[UE_IMAGE_SCRATCH];
}

void reset_print_file_flags() {
  session_switches.print_file_open = 0;
  session_switches.print_file_active() = 0;
  if (session_settings.out_channel == 3) {
    session_settings.out_channel = 1;
    session_settings.out_width = session_settings.screen[SCR_WIDTH];
  }
}

bool is_echo_line(std::string_view line) {
  return column_range(line, 21, 23) == ">>>";
}

std::string echo_wa_name(std::string_view line) {
  return std::string(trimmed(column_range(line, 11, 18)));
}

std::string_view echo_command_columns(std::string_view line) {
  return column_range(line, 24, line.size());
}

std::string echo_command(std::string_view line) {
  return std::string(trimmed(echo_command_columns(line)));
}

void write_echo_line(int channel) {
  if (session_settings.switch_words[2].columns(1, 2) != "ON") return;
  put_text(-channel, "        [");
  put_text(-channel, work_area.labels[NDIR - 1].shown());
  put_text(-channel, "] ");
  put_text(-channel, ">>>");
  put_text(channel, command_line.text.trimmed());
}

void echo_command_line(int flag) {
  put_text(SCREEN_ONLY, " ");
  if (flag != 0) write_echo_line(PRINT_ONLY);
}

std::string default_print_file_name() {
  platform::DateTime t = platform::now();
  int start = (t.hour % 10) * 3600 + (t.minute % 60) * 60 + t.second % 60;
  std::string first;
  for (int k = 0; k < NAMES_PER_CYCLE; ++k) {
    int s = (start + k) % NAMES_PER_CYCLE;
    char name[16];
    std::snprintf(name, sizeof name, "K%d%02d%02d", s / 3600, s / 60 % 60, s % 60);
    std::string path = area_file_path(name, AREA_OUT, "kpf", "");
    if (k == 0) first = path;
    if (!name_taken(path)) return path;
  }
  return first;  // every name is taken: opening it asks before replacing
}

int write_print_file_frame(std::string_view key, int output_unit, int auxiliary_unit) {
  std::string record;
  int found = find_printer_entry(key, record);
  if (found != 0) return found == 2 ? 1 : 0;
  // A print file that was ended is rewound: the frame still goes after its last line.
  skip_to_end(output_unit);
  if (columns(record, 14, 14) == "@")
    return copy_frame_file(std::string(trimmed(columns(record, 15, RECORD_COLUMNS))), output_unit,
                           auxiliary_unit);
  int status = write_record(output_unit, print_line(columns(record, 15, RECORD_COLUMNS)));
  if (status == 0) return 0;
  write_file_error(status, "Print file");
  return 1;
}

int rename_print_file(int unit, std::string& name, std::string& message) {
  std::string current(trimmed(unit_file_name(unit)));
  close_unit(unit);
  name = current;
  std::string wanted;
  if (option_table.quoted_length > 0) {
    std::string quoted(option_table.quoted_text.trimmed());
    if (system_capability(1) == 0)
      put_text(SCREEN_ONLY, "This system cannot handle \"" + quoted + "\" option. Name not changed.");
    else
      wanted = quoted;
  }
  for (bool first = true;; first = false) {
    if (!first || wanted.empty()) {
      if (!is_interactive() || ask_new_name(current, wanted) != 0) break;
    }
    if (wanted == current) break;
    if (file_exists(wanted)) {
      put_text(SCREEN_ONLY, "File already exists.");
      if (!is_interactive()) break;
      // The existing file goes only when the rename replaces it, so a failed rename loses nothing.
      if (!ask_yes("The file already exists.?\nYes to delete the file.\nNo to type-in a different name.",
                   "Ok to delete file " + wanted))
        continue;
    }
    if (file_operation("RF", current, wanted) == 0) {
      name = wanted;
      break;
    }
    put_text(SCREEN_ONLY, "Cannot rename. Type ? for help.");
  }
  message = "Print file kept as file " + name;
  return 0;
}

int write_print_file_end_line(int unit) {
  int status = 0;
  for (int k = 0; k < 3 && status == 0; ++k) status = write_record(unit, " ");
  if (status == 0)
    status =
        write_record(unit, "! ++++++++++  End of KAV +++++++++" + std::string(date_time_text(1).trimmed()));
  return status;
}

void close_unwritable_print_file() {
  int unit = file_units[UE_PRINT_FILE];
  std::string name(trimmed(unit_file_name(unit)));
  // The flags first: nothing said below is written to the file again.
  reset_print_file_flags();
  close_unit(unit, true);
  put_text(SCREEN_ONLY, ">>> Print file " + name + " closed and kept: it cannot be written.");
}

int copy_image_to_print_file(int query_flag) {
  if (session_switches.print_file_open == 0 || !unit_is_open(file_units[UE_IMAGE_SCRATCH])) return 0;
  if (query_flag == 1) {
    bool yes = session_settings.print_query_letter == 'Y';
    if (can_ask())
      yes = ask_yes("Print query mode:\nYes to write current image to the PrintFile.\nNo otherwise.",
                    "PRINT image");
    if (!yes) return 0;
  }
  int status = copy_image_lines(file_units[UE_PRINT_FILE], "Print file");
  if (status == 2) close_unwritable_print_file();
  return status == 0 ? 0 : 1;
}

int copy_image_lines(int unit, std::string_view target) {
  int image = file_units[UE_IMAGE_SCRATCH];
  std::string line;
  int status = 0;
  // The lines go to the system together at the end: an image may hold many thousands.
  while ((status = read_record(image, line)) == 0) {
    int written = write_record(unit, print_line(line), false);
    if (written != 0) {
      write_file_error(written, target);
      return 2;
    }
  }
  if (status > 0) {
    write_file_error(status, "print scratch");
    return 1;
  }
  status = flush_unit(unit);
  if (status != 0) {
    write_file_error(status, target);
    return 2;
  }
  rewind_unit(image);
  return 0;
}

std::string print_banner_fragment() {
  return std::string(PRINT_BANNER[0].substr(5, 7));
}

}  // namespace kav
