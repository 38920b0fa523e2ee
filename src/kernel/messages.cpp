/*
 * Composes message lines piece by piece on channel -8 and emits them on channel 8, keeping the
 * latest message number in the shared interpreter state. For a file error, the status is turned
 * into text and goes out through write_message as a line of its own, ahead of the line that names
 * the file.
 */
#include "kernel/messages.h"

#include <cstring>
#include <string>

#include "kernel/channels.h"
#include "kernel/file_units.h"
#include "kernel/output_line.h"
#include "kernel/work_area_watch.h"
#include "platform/file_open.h"
#include "records/command_state.h"

namespace kav {

namespace {
constexpr int UNNUMBERED = 9999;
}

// A nonzero number, 9999 included, also notes a failure; 0 just resets the stored number.
void record_message_number(int nn) {
  interpreter_state.last_message_number = nn;
  if (nn != 0) note_failure_message();
}

void write_message(int nn, std::string_view text) {
  int number = nn == 0 ? UNNUMBERED : nn;
  if (nn == 0) {
    put_text(-8, "<error> ");
  } else {
    put_int(-8, 8, nn, 1, "<");
    put_text(-8, "> ");
  }
  put_text(-8, text);
  record_message_number(number);
  emit_line(8);
}

void finish_message(int nn) {
  record_message_number(nn == 0 ? UNNUMBERED : nn);
  emit_line(8);
}

// The view points into a static string that the next call overwrites, so copy the text to keep it
// longer.
std::string_view io_status_text(int status) {
  static std::string text;
  if (status == -1) {
    text = "End of file.";
  } else if (status == IOSTAT_BAD_LENGTH) {
    text = "Damaged file: a record's length word is wrong.";
  } else if (status == IOSTAT_CUT_RECORD) {
    text = "Damaged file: a record is cut short.";
  } else if (status == IOSTAT_BAD_RECORD) {
    text = "Damaged file: a record does not fit the layout.";
  } else if (status == IOSTAT_FILE_ENDS) {
    text = "Damaged file: it ends before its last record.";
  } else if (status == IOSTAT_RECORD_TOO_LONG) {
    text = "Record longer than " + std::to_string(MAX_TEXT_RECORD) + " characters.";
  } else if (std::string_view refused = platform::file_open_status_text(status); !refused.empty()) {
    text = std::string(refused) + ".";
  } else {
    const char* description = std::strerror(status);
    text = description != nullptr ? description : "I/O error";
    text = "I/O status " + std::to_string(status) + ": " + text;
  }
  if (text.size() > 64) text.resize(64);
  return text;
}

void report_io_status(int status) {
  if (status == UNNUMBERED) return;
  write_message(799, io_status_text(status));
}

void write_file_error(int status, std::string_view name) {
  // Recorded before the status line is written: a reported status, say 2, then leaves 799 as the
  // last number, while status 0 or 9999 leaves 37.
  record_message_number(37);
  if (status != 0 && status != UNNUMBERED) report_io_status(status);
  std::string_view n = name.substr(0, std::min<std::size_t>(name.size(), 80));
  put_text(-8, "<37> Error on ");
  put_text(-8, trimmed(n));
  emit_line(8);
}

void write_unit_error(int status, int unit) {
  write_file_error(status, unit_file_name(unit));
}

int not_available_yet(std::string_view what) {
  // The joined string is a temporary that lives until write_message returns, so the view stays
  // valid throughout the call.
  write_message(0, std::string(trimmed(what)) + " is not available yet.");
  return 1;
}

}  // namespace kav
