// PR turns a file into a paginated print file, a header with the file name, date and page number
// on every page, and prints it through the print-command template, or keeps it (NOPRINT).
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

#include "kernel/channels.h"
#include "kernel/file_areas.h"
#include "kernel/file_units.h"
#include "kernel/messages.h"
#include "kernel/option_queries.h"
#include "kernel/options.h"
#include "kernel/output_line.h"
#include "kernel/print_file.h"
#include "kernel/printing.h"
#include "kernel/utilities.h"
#include "records/session_records.h"
#include "toolbox/tool_files.h"
#include "toolbox/tools/tool_text.h"
#include "toolbox/tools/tools.h"

namespace kav {

namespace {

constexpr std::array<std::string_view, 12> PR_HELP{
    "",
    "  Syntax:  PRINT ",
    "           PRINT in",
    "  Fspecs:  in(c1,c2,r1,r2)",
    "  Purpose: prepares and sends a file to the printer",
    "  Options: NOPRINT    do not send the file to printer",
    "                      but produce print file",
    "           NOPAGING   do not use page (=do not insert KAV FF",
    "                      (form feed) as defined by SET SPECIAL FF",
    "           NUMBERED   lines will be numbered",
    "           NOHEADER   no header line",
    "",
};

constexpr std::size_t HEADER_LENGTH = 90;
constexpr std::size_t HEADER_NAME = 60;

std::string padded(std::string_view text, std::size_t width) {
  std::string s(text.substr(0, std::min(text.size(), width)));
  s.resize(width, ' ');
  return s;
}

struct PrintJob {
  int unit = 0;
  std::string header;
  std::int64_t page = 1;
  bool control_column = false;

  int line(std::string_view text) const {
    int status = write_tool_line(unit, text, false);
    if (status != 0) write_file_error(status, " print file ");
    return status != 0 ? 1 : 0;
  }
  int header_lines() const {
    char number[32];
    std::snprintf(number, sizeof number, "%7lld", static_cast<long long>(page));
    if (line(std::string(trimmed(header + "Page " + number))) != 0) return 1;
    return line(control_column ? " " : "");
  }
};

}  // namespace

int tool_pr(int& help, int& announce, int& result, int& pipe) {
  if (help != 0) {
    if (write_tool_help(PR_HELP) == 0 &&
        put_text(20, " Current printer is " + padded(session_settings.printer_name.shown(), 8)) == 0)
      put_text(20, " See SET PRINTER for additional printer options");
    return 1;
  }
  write_tool_title("PRINT");
  result = 0;
  int iostat = 0;
  std::string name;
  int input = 0;
  if (get_tool_input("*Enter file to PRINT:", name, input) != 0) return 1;
  if (pipe != 0) set_file_slot_limits(input);
  if (announce != 0) put_text(2, "Print file:" + name);
  bool numbered = keyword_given("NUM", 3) != 0;
  bool header_wanted = keyword_given("NOH", 3) == 0;
  bool no_print = keyword_given("NOPR", 4) != 0;
  bool paging = keyword_given("NOPA", 4) == 0;
  if (keyword_given("NOFO", 4) != 0) paging = false;
  PrintJob job;
  job.header = padded(" File " + padded(name, HEADER_NAME) + ":" + std::string(date_time_text(1).view()),
                      HEADER_LENGTH);
  char page_break = get_special_character(11);
  if (paging) {
    job.control_column = page_break == '1';
    job.header[0] = page_break;
    if (!header_wanted) job.header.replace(1, std::string::npos, HEADER_LENGTH - 1, ' ');
  }
  std::int64_t per_page = session_settings.screen[SCR_PRINT_LINES] - 3;
  auto width = static_cast<std::size_t>(std::max(1, session_settings.screen[SCR_PRINT_WIDTH]));

  int slot = 0;
  int aux_slot = 0;
  int aux_unit = 0;
  if (allocate_file_slot(slot, job.unit) != 0) return 1;
  if (allocate_file_slot(aux_slot, aux_unit) != 0) return 1;
  std::string print_name;
  int number = 0;
  if (no_print) {
    // The file kept goes to the current directory under the name shown.
    open_scratch_file(2, job.unit, number, 1, ' ', print_name);
    if (open_file_staged(job.unit, "./" + print_name, iostat) != 0) {
      tool_file_table.slot_in_use[slot] = 0;
      if (iostat != IOSTAT_CANCELLED) write_file_error(iostat, " print file ");
      return 1;
    }
    tool_file_table.slot_staged[slot] = 1;
  } else {
    if (open_scratch_file(1, job.unit, number, 1, ' ', print_name) != 0) {
      tool_file_table.slot_in_use[slot] = 0;
      return 1;
    }
    tool_file_table.slot_scratch[slot] = 1;
  }
  if (write_print_file_frame("PFP=", job.unit, aux_unit) != 0) return 1;
  if (job.header_lines() != 0) return 1;
  std::int64_t count = 0;
  std::string text;
  for (;;) {
    int status = read_tool_record(input);
    if (status == 1) break;
    if (status != 0) return 1;
    count += 1;
    if (paging && per_page > 0 && count % per_page == 0) {
      job.page += 1;
      if (job.header_lines() != 0) return 1;
    }
    std::string_view record = trimmed(tool_records.input);
    if (record.empty()) record = " ";
    record = record.substr(0, std::min(record.size(), width));
    if (numbered) {
      char prefix[32];
      std::snprintf(prefix, sizeof prefix, " %6lld. ", static_cast<long long>(count));
      text = prefix;
      text += record;
    } else if (job.control_column) {
      text = " ";
      text += record;
    } else {
      text = record;
    }
    if (job.line(text) != 0) return 1;
  }
  put_int(0, 6, count, 1, "Lines ");
  if (job.page != 0) put_int(0, 6, job.page, 1, " Pages ");
  emit_line(1);
  if (no_print) {
    if (write_print_file_frame("PFE=", job.unit, aux_unit) != 0) return 1;
    int status = flush_unit(job.unit);
    if (status != 0) {
      write_file_error(status, " print file ");
      return 1;
    }
    close_file_slot(slot);
    put_text(2, "File " + print_name + " not printed");
    return 0;
  }
  std::string message;
  if (send_print_file_to_printer(0, job.unit, aux_unit, 0, message) != 0) {
    tool_file_table.slot_in_use[slot] = 0;
    return 1;
  }
  tool_file_table.slot_in_use[slot] = 0;
  std::string path = system_file_path(print_name);
  if (file_exists(path)) remove_file(path);
  put_text(2, "File printed on " + padded(session_settings.printer_name.shown(), 8));
  return 0;
}

}  // namespace kav
