// Printing through the print-command template. Reads the session profile ("SPR=" entries), the
// printer name of session_settings, and sets Z$. Programs are started from an argument vector and
// waited for; no template reaches a shell.
#include "kernel/printing.h"

#include "kernel/command_queue.h"
#include "kernel/file_areas.h"
#include "kernel/file_units.h"
#include "kernel/messages.h"
#include "kernel/output_line.h"
#include "kernel/print_file.h"
#include "kernel/substitution.h"
#include "platform/system.h"
#include "records/session_records.h"

namespace kav {
namespace {

constexpr int SCREEN_ONLY = 2;
constexpr int SHOWN_AND_PRINTED = 6;
constexpr std::size_t VALUE_LENGTH = 67;   // columns 14-80 of a profile record
constexpr std::size_t PRINTER_LENGTH = 8;  // columns 5-12
constexpr std::size_t DEVICE_LENGTH = 4;
constexpr std::string_view PRINT_ERROR = "<print error>";

// The template of the current printer into value; false when none applies. An entry named
// "DEFAULT " serves the default printer (a blank printer name); with the default printer, the
// first entry of another name ends the search.
bool find_print_template(std::string& value) {
  std::string printer = fixed(session_settings.printer_name.view(), PRINTER_LENGTH);
  bool default_printer = trimmed(printer).empty();
  std::string v, record;
  for (int next = 0; find_profile_entry(next, "SPR=", v, record) == 0; next = 1) {
    std::string name =
        fixed(record.size() > 4 ? std::string_view(record).substr(4) : std::string_view(), PRINTER_LENGTH);
    bool taken = false;
    if (name == "DEFAULT ") {
      taken = default_printer;
    } else {
      if (default_printer) return false;
      taken = name == printer;
    }
    if (taken) {
      value = fixed(v, VALUE_LENGTH);
      return true;
    }
  }
  return false;
}

// The end of a failed print: the file stays, the user is told, Z$ says so. Returns 1. A scratch
// file the system made to print from (an image, a review's W PRINT) is never named to the user.
int not_printed(std::string& message, const std::string& name) {
  message.clear();
  if (!is_scratch_name(name)) {
    message = "File " + name + " not printed.";
    put_text(SCREEN_ONLY, message);
  }
  set_result_string(PRINT_ERROR);
  return 1;
}

// The print spooler for device; 0 sent, 1 not.
int spool(int mode, int unit, const std::string& name, std::string_view device, std::string& message) {
  int status = print_hook(mode, unit, name, device);
  if (status < 0) write_message(210, "System interface error.");
  if (status != 0) return not_printed(message, name);
  message = "File sent to printer.";
  return 0;
}

// "&N&": the message of the template, or the standard one.
void no_printer(const std::string& value, const std::string& name, std::string& message) {
  std::string_view rest = trimmed(std::string_view(value).substr(3));
  if (rest.empty()) {
    message = "File " + name + " not printed (no printer).";
    return;
  }
  std::string text = value;
  std::size_t p = text.find("&F&");
  if (p != std::string::npos) text.replace(p, 3, name);
  message = std::string(trimmed(std::string_view(text).substr(3)));
}

// A program named by the template, started with the file name as one argument.
int run_print_program(const std::string& value, const std::string& name, int unit, std::string& message) {
  bool keep = value.find("&K&") != std::string::npos;
  std::string_view tag = keep ? "&K&" : "&F&";
  std::vector<std::string> arguments = print_command_arguments(value, tag, system_file_path(name));
  if (arguments.empty()) {
    message = "<998> (SPR tag error) Please contact KAV Administrator";
    write_message(998, "(SPR tag error) Please contact KAV Administrator");
    set_result_string(PRINT_ERROR);
    return 1;
  }
  int status = platform::start_process(arguments, true);
  if (status < 0) write_message(210, "System interface error.");
  if (status != 0) return not_printed(message, name);
  if (keep) {
    message = "File " + name + " printed and kept.";
    return 0;
  }
  int iostat = 0;
  if (open_file_checked(unit, name, 2, 1, iostat) != 0) {
    write_file_error(iostat, "PF");
    set_result_string(PRINT_ERROR);
    return 1;
  }
  close_unit(unit, false);
  message = "File sent to printer " + fixed(session_settings.printer_name.view(), PRINTER_LENGTH);
  return 0;
}

}  // namespace

std::vector<std::string> print_command_arguments(std::string_view value, std::string_view tag,
                                                 std::string_view file) {
  std::size_t p = value.find(tag);
  if (tag.empty() || p == std::string_view::npos || p == 0) return {};
  std::vector<std::string> words;
  std::string word;
  bool in_word = false;
  bool quoted = false;
  for (std::size_t i = 0; i < value.size();) {
    if (i == p) {
      word += file;
      in_word = true;
      i += tag.size();
      continue;
    }
    char c = value[i++];
    if (c == '"') {
      quoted = !quoted;
      in_word = true;
    } else if (c == ' ' && !quoted) {
      if (in_word) words.push_back(word);
      word.clear();
      in_word = false;
    } else {
      word.push_back(c);
      in_word = true;
    }
  }
  if (in_word) words.push_back(word);
  return words;
}

int print_hook(int, int, std::string_view file, std::string_view device) {
  return platform::print_file(system_file_path(file),
                              device.substr(0, std::min(device.size(), DEVICE_LENGTH)));
}

int send_print_file_to_printer(int mode, int unit, int auxiliary_unit, int show, std::string& message) {
  message.clear();
  write_print_file_frame("PFE=", unit, auxiliary_unit);
  std::string name(trimmed(unit_file_name(unit)));
  close_unit(unit);
  if (unit == file_units[UE_PRINT_FILE]) reset_print_file_flags();
  std::string value;
  int status = 0;
  if (!find_print_template(value) || trimmed(value).empty()) {
    status = spool(mode, unit, name, session_settings.printer_name.view(), message);
  } else if (value.compare(0, 3, "&E&") == 0) {
    std::string_view command = trimmed(std::string_view(value).substr(3));
    if (!command.empty() && push_command(command) != 0) {
      set_result_string(PRINT_ERROR);
      return 1;
    }
  } else if (value.compare(0, 3, "&N&") == 0) {
    no_printer(value, name, message);
  } else if (value.compare(0, 3, "&P&") == 0) {
    status = spool(mode, unit, name, std::string_view(value).substr(3, DEVICE_LENGTH), message);
  } else {
    status = run_print_program(value, name, unit, message);
  }
  if (status != 0) return 1;
  set_result_string(name);
  if (show != 0 && !trimmed(message).empty() && put_text(SHOWN_AND_PRINTED, trimmed(message)) != 0) {
    set_result_string(PRINT_ERROR);
    return 1;
  }
  return 0;
}

}  // namespace kav
