// TY and VI show a file's records as output lines, all of them or those that pass a record
// filter; SN reads a file once and reports its records, their lengths and blank records.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>

#include "kernel/option_queries.h"
#include "kernel/options.h"
#include "kernel/output_line.h"
#include "records/session_records.h"
#include "records/work_area.h"
#include "toolbox/tool_files.h"
#include "toolbox/tools/record_filters.h"
#include "toolbox/tools/tool_text.h"
#include "toolbox/tools/tools.h"

namespace kav {

namespace {

constexpr std::array<std::string_view, 11> TY_HELP{
    "",
    "  Syntax:  TYPE ",
    "           TYPE in",
    "  Fspecs:  in(c1,c2,r1,r2)",
    "  Purpose: displays a file on the screen",
    "  Options: NODISPLAY only print file output",
    "           spec (c1,c2,r1,r2) in pipelines only",
    "           IF [NOT] | \"s\"  [NOWILD] [Col=c]",
    "                    | \"s\"  GT | LT  [Col=c]",
    "                    | \"s\" SOMEWHERE",
    "           [NOT] EACH=nr",
};

constexpr std::array<std::string_view, 18> SN_HELP{
    "",
    "  Syntax:  SNIFF ",
    "           SNIFF in",
    "  Fspecs:  in(c1,c2,r1,r2)",
    "  Options: DUMP{=nrec} dumps first and last nrec records",
    "             nrec defaults to 3",
    "           CHECK [GT=rlen1] [LE=rlen2] record length count:",
    "                [REPORT]",
    "             GT counts records exceeding rlen1 characters",
    "             LE counts records smaller than rlen1 characters",
    "             rlen1 defaults to 40, rlen2 to 80",
    "  Purpose: display information on a file, namely",
    "           number of records, min and max record length,",
    "           number of blank records",
    "  ResVars: $0 (number of records) $1 max record length",
    "           $2 min record length   $3 number of blank lines",
    "           $4 CHECK LE count      $5 CHECK GT count",
};

// The record up to its last non-blank, at least one character.
std::string_view shown_text(std::string_view record) {
  std::string_view text = trimmed(record);
  return text.empty() ? std::string_view(" ") : text;
}

constexpr int TAIL_RECORDS = 3;

}  // namespace

int tool_ty(int& help, int& announce, int& result, int& pipe) {
  if (help != 0) {
    write_tool_help(TY_HELP);
    return 1;
  }
  write_tool_title("TYPE");
  result = 0;
  std::string name;
  int input = 0;
  if (get_tool_input("*Enter file to TYpe:", name, input) != 0) return 1;
  if (pipe != 0) set_file_slot_limits(input);
  if (announce != 0) put_text(2, "Display of file:" + name);
  int channel = 1;
  if (keyword_given("NOD", 3) != 0) {
    if (session_switches.print_file_active() == 0) {
      put_text(2, ">>> print file not active");
      return 0;
    }
    channel = 3;
  }
  RecordFilter filter;
  filter.negate = keyword_given("NOT", 3) != 0;
  if (keyword_given("IF", 2) != 0) {
    const FilterTexts texts{"enter the string to be searched for",
                            "Empty string, use \"s\" for blank strings", "position"};
    if (read_string_filter(filter, texts) != 0) return 1;
  } else if (named_value_given(letter_slot('E')) != 0) {
    if (set_each_filter(filter, std::fabs(named_value(letter_slot('E'))), "EACH=nr") != 0) return 1;
  }
  std::int64_t read = 0;
  std::int64_t shown = 0;
  for (;;) {
    int status = read_tool_record(input);
    if (status == 1) break;
    if (status != 0) return 1;
    read += 1;
    if (filter.mode != 0) {
      bool selected = record_selected(filter, tool_records.input, read);
      if (filter.negate) selected = !selected;
      if (!selected) continue;
    }
    if (put_text(channel, shown_text(tool_records.input)) != 0) return 1;
    shown += 1;
  }
  if (shown > 0) return 0;
  put_int(0, 6, shown, 1, "Lines selected :");
  put_int(2, 6, read, 1, " Out of :");
  return 0;
}

int tool_sn(int& help, int& announce, int& result) {
  if (help != 0) {
    write_tool_help(SN_HELP);
    return 1;
  }
  if (announce != 0) put_text(2, " Sniffing file");
  write_tool_title("File sniff");
  bool dump = keyword_given("DUM", 3) != 0;
  int head = 3;
  if (named_value_given(letter_slot('D')) != 0) {
    dump = true;
    if (check_int_range(head, named_value(letter_slot('D')), 1, 100, "DUMP=lines") != 0) return 1;
  }
  result = 0;
  std::string name;
  int input = 0;
  if (get_tool_input("*Enter file to be sniffed:", name, input) != 0) return 1;
  bool report = keyword_given("REP", 3) != 0;
  bool short_test = false;
  bool long_test = false;
  int short_limit = 40;
  int long_limit = 80;
  if (keyword_given("CHE", 3) != 0) {
    if (named_value_given(letter_slot('G')) != 0) {
      long_test = true;
      if (check_int_range(long_limit, named_value(letter_slot('G')), 1, TOOL_RECORD_LENGTH, "GT=") != 0)
        return 1;
    }
    if (named_value_given(letter_slot('L')) != 0) {
      short_test = true;
      if (check_int_range(short_limit, named_value(letter_slot('L')), 1, TOOL_RECORD_LENGTH, "LE=") != 0)
        return 1;
    }
    if (!short_test && !long_test) short_test = long_test = true;
  }
  put_text(1, "Sniff report for file:" + name);
  std::int64_t records = 0, blank = 0, short_count = 0, long_count = 0;
  int longest = 0;
  int shortest = TOOL_RECORD_LENGTH;
  // The last records delivered, for the tail of DUMP.
  std::array<std::string, TAIL_RECORDS> tail;
  for (;;) {
    int status = read_tool_record(input);
    if (status == 1) break;
    if (status != 0) return 1;
    records += 1;
    std::string_view record = tool_records.input;
    // A record's length is its columns: characters.
    const std::string_view text = trimmed(record);
    auto length = static_cast<int>(character_count(text));
    if (dump) {
      if (records <= head && put_text(1, shown_text(record)) != 0) return 1;
      tail[static_cast<std::size_t>(records % TAIL_RECORDS)].assign(text);
    }
    longest = std::max(longest, length);
    shortest = std::min(shortest, length);
    if (length == 0) blank += 1;
    if (short_test && length <= short_limit) {
      short_count += 1;
      if (report && put_int(1, 6, records, 1, "Short line: #") != 0) return 1;
    }
    if (long_test && length > long_limit) {
      long_count += 1;
      if (report && put_int(1, 6, records, 1, "Long line: #") != 0) return 1;
    }
  }
  if (dump) {
    for (std::int64_t r = std::max<std::int64_t>(1, records - TAIL_RECORDS + 1); r <= records; ++r) {
      if (put_text(1, shown_text(tail[static_cast<std::size_t>(r % TAIL_RECORDS)])) != 0) return 1;
    }
  }
  work_area.result_ints[1] = static_cast<std::int32_t>(std::min<std::int64_t>(records, 2147483647));
  work_area.result_ints[2] = longest;
  work_area.result_ints[3] = shortest;
  work_area.result_ints[4] = static_cast<std::int32_t>(std::min<std::int64_t>(blank, 2147483647));
  work_area.result_ints[5] = static_cast<std::int32_t>(std::min<std::int64_t>(short_count, 2147483647));
  work_area.result_reals[1] = static_cast<float>(long_count);
  put_int(1, 6, records, 1, " Number of records :");
  put_int(1, 6, longest, 1, " Max record length :");
  put_int(1, 6, shortest, 1, " min record length :");
  put_int(1, 6, blank, 1, " Blank records     :");
  if (short_test) {
    put_int(0, 6, short_count, 1, " ");
    put_int(0, 6, short_limit, 1, " records are less than ");
    put_text(1, " characters long");
  }
  if (long_test) {
    put_int(0, 6, long_count, 1, " ");
    put_int(0, 6, long_limit, 1, " records are more than ");
    put_text(1, " characters long");
  }
  if (announce != 0) put_text(2, "done");
  return 0;
}

}  // namespace kav
