// Help display for commands. Reads help_settings (level x 10 + mode), help_word and the HLP file
// area; writes on channel 20, which follows the help destination (screen or print file).
#include "kernel/help_display.h"

#include <string>

#include "kernel/file_areas.h"
#include "kernel/file_units.h"
#include "kernel/output_line.h"
#include "kernel/text_formatter.h"
#include "kernel/utilities.h"
#include "records/command_state.h"
#include "records/session_records.h"

namespace kav {
namespace {

constexpr int HELP_CHANNEL = 20;
constexpr int RAISE_HELP_WINDOW = 80;
constexpr int OPEN_OLD_SHARED = 5;  // open status: old file, shared reading
constexpr int FORMATTED = 1;
constexpr int LOCALIZED_HELP = 3;  // kind of language variant that help files have

// Section marker of a help file by help level: 1 advanced, 2 the whole file, others beginner.
std::string_view section_marker(int level) {
  if (level == 1) return ".$A";
  if (level == 2) return "   ";
  return ".$I";
}

}  // namespace

int show_command_help() {
  int flag = 0;
  show_command_context(RAISE_HELP_WINDOW, flag);
  int mode = session_settings.help_settings % 10;
  if (mode == 0) return 0;
  std::string path = area_file_path(command_line.help_word.trimmed(), AREA_HLP, "HLP", "");
  bool exists = file_exists(path);
  find_localized_file(LOCALIZED_HELP, path, exists);
  if (!exists) return 0;
  int unit = file_units[UE_GENERAL_INPUT];
  int iostat = 0;
  if (open_file_checked(unit, path, OPEN_OLD_SHARED, FORMATTED, iostat) != 0) return 1;
  std::string_view marker = section_marker((session_settings.help_settings / 10) % 10);
  // A section ends where the next one begins; the whole-file level has no start marker and so
  // shows every section.
  std::string_view end_marker = trimmed(marker).empty() ? std::string_view() : std::string_view(".$");
  std::string line;
  int status = format_text_file(unit, HELP_CHANNEL, marker, end_marker, FORMAT_ONE_SECTION, line);
  if (status != 0) {
    close_unit(unit);
    return 0;
  }
  return mode == 1 ? 1 : 0;
}

void show_command_context(int mode, int& flag) {
  flag = 0;
  if (mode == RAISE_HELP_WINDOW) {
    bring_help_window_to_front(0);
    return;
  }
  if (mode != 1 || session_switches.help_request() != 0) return;
  std::string text = "[" + std::string(command_line.text.trimmed()) + "]";
  if (put_text(2, text) != 0) flag = -1;
}

std::string fill_special_characters(std::string_view line) {
  struct Place {
    std::string_view mark;
    std::string character;
  };
  const Place places[] = {{"{#}", std::string(1, get_special_character(1))},
                          {"{\\}", std::string(1, get_special_character(2))},
                          {"{@}", std::string(1, get_special_character(4))},
                          {"{//}", get_cancel_signal()}};
  std::string out;
  out.reserve(line.size());
  std::size_t k = 0;
  while (k < line.size()) {
    bool put = false;
    if (line[k] == '{') {
      for (const Place& p : places) {
        if (line.substr(k, p.mark.size()) == p.mark) {
          out += p.character;
          k += p.mark.size();
          put = true;
          break;
        }
      }
    }
    if (!put) out.push_back(line[k++]);
  }
  return out;
}

int write_help_lines(std::span<const std::string_view> lines) {
  for (std::string_view line : lines) {
    if (put_text(HELP_CHANNEL, fill_special_characters(line)) != 0) return 1;
  }
  return 0;
}

int answer_help_request(std::span<const std::string_view> lines) {
  if (show_command_help() == 0) write_help_lines(lines);
  return 1;
}

}  // namespace kav
