// BT: bibliography files written as leveled text (column 1 a level digit, the text behind it).
// References are read as groups (their lines and the blank, command and comment lines after
// them) and copied, selected, stripped of their levels or produced as a formatted bibliography.
#include <algorithm>
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "kernel/messages.h"
#include "kernel/option_queries.h"
#include "kernel/options.h"
#include "kernel/output_line.h"
#include "kernel/utilities.h"
#include "records/option_table.h"
#include "records/text.h"
#include "toolbox/tool_files.h"
#include "toolbox/tools/tool_common.h"
#include "toolbox/tools/tool_text.h"
#include "toolbox/tools/tools.h"

namespace kav {

namespace {

constexpr std::size_t GROUP_LIMIT = 14812;
constexpr std::size_t TEXT_WIDTH = 80;

const std::array<LabelledLine, 13> BT_HELP{{
    {"Syntax : BT", 0, ""},
    {"          BT in out ", 0, ""},
    {" Fspecs   in(c1,c2,r1,r2) out", 0, ""},
    {" Purpose  Bibliography tools", 0, ""},
    {" Options  SELECT  select only bibliographic entries, i.e.", 0, ""},
    {"", 19, "numeric levels"},
    {" Processing options:", 0, ""},
    {"  default  copy of input (as is)", 0, ""},
    {"  NOLEVEL  same, but without levels", 0, ""},
    {"  REFERENCE copy only references (no formatter", 0, ""},
    {"", 13, "commands or blank lines)"},
    {"  PRODUCE  produce bibliography", 0, ""},
    {"  IF \"str\"", 0, ""},
}};

struct GroupLine {
  char level = ' ';          // the first byte of column 1, compared with the level digits
  std::string level_column;  // column 1 whole, as it is written back
  std::string text;          // columns 2-81
  int length = 0;
  int flag = 1;  // 1 reference line, -1 separator line, 0 dropped
};

struct Run {
  int mode = 1;
  bool select = false;
  bool with_if = false;
  std::string search;
  int out_slot = 0;
  std::int64_t processed = 0;
  std::int64_t selected = 0;
};

int write_line(int slot, std::string_view text) {
  set_output_record(text);
  return write_tool_record(slot);
}

int write_produced(const Run& run, const std::vector<GroupLine>& group) {
  if (write_line(run.out_slot, ".tp 6") != 0 || write_line(run.out_slot, ".p -5") != 0) return 1;
  bool level_six = false;
  for (const GroupLine& line : group) {
    if (line.flag == 0) continue;
    std::string text = line.text.substr(0, static_cast<std::size_t>(std::max(line.length, 0)));
    std::string out;
    switch (line.level) {
      case '1':
        out = upper_copy(text) + ",";
        break;
      case '2':
        out = "\x05" + text + ",\x06";
        level_six = true;
        break;
      case '3':
        out = "\"" + text + "\",";
        break;
      case '4':
        out = text + ",";
        break;
      case '5':
        out = "\x05in: \x06" + text;
        break;
      case '6':
        if (!level_six) continue;
        out = text;
        break;
      default:
        put_text(2, "Not recognized:" + line.level_column + std::string(trimmed(line.text)));
        continue;
    }
    if (write_line(run.out_slot, out) != 0) return 1;
  }
  return 0;
}

int handle_group(Run& run, std::vector<GroupLine>& group) {
  run.processed += 1;
  if (run.select) {
    for (GroupLine& line : group)
      if (!starts_number(line.level)) line.flag = 0;
  }
  if (run.with_if) {
    bool found = false;
    for (const GroupLine& line : group) {
      if (line.flag != 1) continue;
      if (find_in_reference_line(1, line.text, run.search, std::max(line.length, 1),
                                 static_cast<int>(run.search.size())) != 0) {
        found = true;
        break;
      }
    }
    if (!found) return 0;
    run.selected += 1;
  }
  if (run.mode == 4) return write_produced(run, group);
  for (const GroupLine& line : group) {
    if (line.flag == 0 || (run.mode == 2 && line.flag != 1)) continue;
    std::string out = run.mode == 2 ? line.text : line.level_column + line.text;
    if (write_line(run.out_slot, out) != 0) return 1;
  }
  if (run.mode == 2 || run.mode == 3) return write_line(run.out_slot, "");
  return 0;
}

}  // namespace

bool is_command_line(std::string_view line) {
  return !line.empty() && (line[0] == '.' || line[0] == ':');
}

int find_in_reference_line(int mode, std::string_view text, std::string_view string, int text_length,
                           int string_length) {
  std::string hay(text.substr(0, static_cast<std::size_t>(std::max(0, text_length))));
  hay.resize(static_cast<std::size_t>(std::max(0, text_length)), ' ');
  if (mode == 1) hay = upper_copy(hay);
  std::string_view needle = string.substr(0, static_cast<std::size_t>(std::max(0, string_length)));
  if (needle.empty()) return 1;
  std::size_t at = hay.find(needle);
  return at == std::string::npos ? 0 : static_cast<int>(at) + 1;
}

int tool_bt(int& help, int& announce, int& result) {
  if (help != 0) {
    write_help_lines(BT_HELP);
    return 1;
  }
  if (announce != 0) put_text(2, "Bibliography tools");
  write_tool_title("BT biblio tools");
  int in_slot = 0;
  std::string name;
  if (get_input_file(in_slot, name) != 0) return 1;
  if (get_output_file(result, name) != 0) return 1;
  Run run;
  run.out_slot = result;
  run.select = keyword_given("SEL", 3) != 0;
  if (keyword_given("IF", 2) != 0) {
    run.with_if = true;
    run.search = std::string(option_table.quoted_text.view().substr(
        0, static_cast<std::size_t>(std::clamp(option_table.quoted_count, 0, 60))));
  }
  if (keyword_given("NOLE", 4) != 0) {
    run.mode = 2;
  } else if (keyword_given("REFE", 4) != 0) {
    run.mode = 3;
  } else if (keyword_given("PROD", 4) != 0) {
    run.mode = 4;
  }
  if (announce != 0) {
    static constexpr std::array<std::string_view, 4> NAMES{"copy of input", "copy as is, no levels",
                                                           "reference only", "produce bibliography"};
    put_text(2, NAMES[static_cast<std::size_t>(run.mode - 1)]);
  }
  std::vector<GroupLine> group;
  bool after_separator = false;
  for (;;) {
    int status = read_tool_record(in_slot);
    if (status > 1) return 1;
    if (status == 1) break;
    const std::string& record = tool_records.input;
    GroupLine line;
    line.level = record.empty() ? ' ' : record[0];
    line.level_column = record.empty() ? std::string(" ") : std::string(character_at(record, 1));
    line.text = std::string(
        whole_characters(record, line.level_column.size() + 1, line.level_column.size() + TEXT_WIDTH));
    line.text.resize(line.text.size() + TEXT_WIDTH - std::min(TEXT_WIDTH, line.text.size()), ' ');
    int length = static_cast<int>(trimmed(record).size());
    bool separator = length == 0 || is_command_line(record);
    if (separator) {
      line.flag = -1;
      line.length = length;
    } else {
      line.length = length - 1;
      if (after_separator && !group.empty()) {
        if (handle_group(run, group) != 0) return 1;
        group.clear();
      }
    }
    after_separator = separator;
    if (group.size() >= GROUP_LIMIT) {
      write_message(0, "Limits exceeded");
      return 1;
    }
    group.push_back(std::move(line));
  }
  if (!group.empty() && handle_group(run, group) != 0) return 1;
  if (run.with_if && put_int(2, 6, run.selected, 1, "References selected=") != 0) return 1;
  put_int(2, 6, run.processed, 1, "References processed=");
  return 0;
}

}  // namespace kav
