// The file joining tools: CO concatenates files, CB and PP put two files side by side (CB into a
// file, PP as output lines) or alternate their records, DD drops records that repeat the one
// before.
#include <algorithm>
#include <array>
#include <span>
#include <string>
#include <string_view>

#include "kernel/channels.h"
#include "kernel/messages.h"
#include "kernel/option_queries.h"
#include "kernel/output_line.h"
#include "kernel/prompts.h"
#include "records/session_records.h"
#include "toolbox/tool_files.h"
#include "toolbox/tools/tool_text.h"
#include "toolbox/tools/tools.h"

namespace kav {

namespace {

// Copies, joins or thins out records for three tools whose entry points share one pattern: a
// nonzero help prints the help text and returns 1, otherwise the file names are resolved to slots
// and a record loop runs. The records travel through the shared tool_records buffers:
// read_tool_record fills input, read_second_record fills second, and write_tool_record sends
// output to a slot. A buffer must therefore be used or copied before the next read into it. Read
// status 0 means a record, 1 the end of the file, and other values stop the tool with 1.
constexpr std::array<std::string_view, 7> CO_HELP{
    "",
    "  Syntax:  COncatenate ",
    "           CO in1 out [in2..] ",
    "  Fspec:   in1(c1,c2,r1,r2) in2(c1,c2,r1,r2) out",
    "  Purpose: Concatenate one or more files into out",
    "           If in2 is not specified CO is a simple copy",
    "  Options: REJECT  reject blank (empty) lines",
};
constexpr std::array<std::string_view, 12> CB_HELP{
    "",
    " Syntax :   CB",
    "            CB in1 out in2 ",
    " Fspecs :   in1(c1,c2,r1,r2) in2(c1,c2,r1,r2) out(c1,c2,r1,r2)",
    " Purpose:   Combines each record of in1 with in2, to form a",
    "            single record in out (concatenation)",
    "            e.g. the 1st record of in11 and in2 is concatenated",
    "            and form the first record of out.",
    " Options:   INTERLEAVE Write alternatively records from in1",
    "                and in2 to out.",
    " Note:      Terminates when the first of the in files",
    "            terminates (eof or end=spec).",
};
constexpr std::array<std::string_view, 9> PP_HELP{
    " Syntax:      PP",
    "              PP in1 in2",
    " Fspecs       in1(c1,c2,r1,r2) in2(c1,c2,r1,r2)",
    " Purpose      Parallel print/displaye of two files",
    " Options      INTERLEAVE output lines",
    "              NODISPLAY no display, PF only",
    " The PP tool divides the screen into two halves for each",
    " file (unless the INTERLEAVE option is used). Lines not",
    " fitting on half a screen are truncated to the right.",
};
constexpr std::array<std::string_view, 7> DD_HELP{
    "",
    " Syntax : DD",
    "          DD in out ",
    " Fspecs   in(c1,c2,r1,r2) out",
    " Purpose  delete duplicate records from a file",
    " Options  (cstart,cenn): check for equality in",
    "          specified fields only",
};

}  // namespace

// The output slot is obtained first and stays open while the inputs are read one after another
// through the single variable slot. The outer loop runs once per input file, the inner one once
// per record.
int tool_co(int& help, int& announce, int& result) {
  if (help != 0) {
    write_tool_help(CO_HELP);
    return 1;
  }
  if (announce != 0) put_text(2, "File concatenation");
  write_tool_title("File concatenation");
  int present = 0;
  int iostat = 0;
  std::string out_name;
  std::string name;
  if (get_tool_file_name(1, 0, 0, 1, "*Enter output file:", present, out_name, result, -1, 1, iostat) != 0)
    return 1;
  bool no_words = tool_file_table.word_count == 0;
  if (no_words) {
    put_text(2, "Enter a file each time you are asked for.");
    put_text(2, "Terminate with a blank line.");
  }
  int slot = 0;
  if (get_tool_file_name(2, 4, 1, 1, "*Enter input file:", present, name, slot, -2, 1, iostat) != 0) return 1;
  bool reject = keyword_given("REJ", 3) != 0;
  int files = 0;
  std::int64_t total = 0;
  // The first input file is already open here, so the body runs before another name is asked for,
  // and files counts it as 1.
  for (;;) {
    files += 1;
    std::int64_t records = 0;
    std::int64_t rejected = 0;
    for (;;) {
      // The end of one input leaves the inner loop and goes on to the next file, while a read
      // error ends the whole tool.
      int status = read_tool_record(slot);
      if (status == 1) break;
      if (status != 0) return 1;
      // A rejected record is counted apart and stays out of the totals: a file of 10 records with
      // 3 blank ones reports 7 records and 3 rejected, and adds 7 to total.
      if (reject && trimmed_length(tool_records.input) == 0) {
        rejected += 1;
        continue;
      }
      tool_records.output = tool_records.input;
      if (write_tool_record(result) != 0) return 1;
      records += 1;
    }
    if (announce != 0) {
      put_int(0, 8, files, 1, "File#:");
      put_int(0, 8, records, 1, ", #records ");
      if (rejected > 0) put_int(0, 8, rejected, 1, ", rec. rejected");
      emit_line(1);
    }
    total += records;
    close_file_slot(slot);
    // The finished slot is closed before this call fills the same variable again. A missing name
    // is the normal end of the list here and shows as present 0.
    if (get_tool_file_name(0, 4, 1, 0, "*Enter input file:", present, name, slot, -2, 1, iostat) != 0)
      return 1;
    if (present == 0) break;
  }
  if (announce == 0) return 0;
  // The text of each call goes in front of its number, so the pieces run on as one sentence: the
  // output name, the file count, the record total.
  put_text(0, "Created " + out_name);
  put_int(0, 8, files, 1, " from ");
  put_int(0, 8, total, 1, " files; total ");
  put_text(2, " records.");
  put_text(2, "Done.");
  return 0;
}

// Mode 0 is CB and writes records to the slot in result; mode 1 is PP, which leaves result at 0
// and prints lines instead. Both stop at the end of the shorter file: with 5 and 3 records CB
// writes 3 joined records, or 6 with INTERLEAVE, and the fourth record of the first file is read
// but not used.
int tool_cb(int mode, int& help, int& announce, int& result) {
  if (help != 0) {
    write_tool_help(mode == 0 ? std::span<const std::string_view>(CB_HELP)
                              : std::span<const std::string_view>(PP_HELP));
    return 1;
  }
  std::string_view title = mode == 0 ? "File combination" : "Parallel print";
  if (announce != 0) put_text(2, title);
  write_tool_title(title);
  bool interleave = keyword_given("INT", 3) != 0;
  result = 0;
  int present = 0;
  int iostat = 0;
  std::string name;
  int first = 0;
  int second = 0;
  if (get_tool_file_name(2, 4, 1, 1, "*Enter 1st infile:", present, name, first, -2, 1, iostat) != 0)
    return 1;
  if (mode == 0 &&
      get_tool_file_name(1, 4, 1, 1, "*Enter output file:", present, name, result, -1, 1, iostat) != 0)
    return 1;
  if (get_tool_file_name(0, 4, 1, 1, "*Enter 2nd infile:", present, name, second, -2, 1, iostat) != 0)
    return 1;
  // NODISPLAY matters to PP alone; CB does not use the channel for its records.
  int channel = mode == 1 && keyword_given("NOD", 3) != 0 ? 3 : 1;
  int screen = session_settings.screen[SCR_WIDTH];
  int w1 = window_width(first);
  int w2 = window_width(second);
  // Widths matter only side by side, since INTERLEAVE gives each record a line of its own.
  if (!interleave) {
    // Windows of 200 and 100 columns need 300, so an output window of 264 brings up the question.
    // The answer is preset to No, and anything but Yes stops before a record is written.
    if (mode == 0 && window_width(result) < w1 + w2) {
      put_text(7, ">>> Combined output record too long");
      int answer = CONFIRM_NO;
      confirm_dialog(answer, "Combined output record too long. Truncate it?", 1,
                     "Yes means output record will be truncated (max. rec. length)", "No  stop now", "",
                     "Truncate");
      if (answer != CONFIRM_YES) return 1;
    }
    // The 3 is the separator " | ". On a screen of 80, windows of 20 and 70 need 93 columns, so
    // both become 38, the narrow one too, and the line takes 79.
    if (mode == 1 && screen < w1 + w2 + 3) {
      put_text(2, "Records truncated");
      w1 = w2 = (screen - 3) / 2;
    }
  }
  for (;;) {
    int status = read_tool_record(first);
    if (status == 1) return 0;
    if (status != 0) return 1;
    status = read_second_record(second);
    if (status == 1) return 0;
    if (status != 0) return 1;
    std::string_view a = tool_records.input;
    std::string_view b = tool_records.second;
    if (!interleave) {
      // Widths are columns: characters.
      std::string line = fixed_columns(a, static_cast<std::size_t>(w1));
      if (mode == 0) {
        line += column_range(b, 1, static_cast<std::size_t>(w2));
        set_output_record(line);
        if (write_tool_record(result) != 0) return 1;
      } else {
        line += " | ";
        line += trimmed(column_range(b, 1, static_cast<std::size_t>(w2)));
        if (put_text(channel, line) != 0) return 1;
      }
    } else if (mode == 0) {
      set_output_record(a);
      if (write_tool_record(result) != 0) return 1;
      set_output_record(b);
      if (write_tool_record(result) != 0) return 1;
    } else {
      // Interleaved lines stop one column short of the screen, 79 on a screen of 80, and the width
      // stays at least 1 for a tiny or zero setting.
      std::size_t width = static_cast<std::size_t>(std::max(1, screen - 1));
      if (put_text(channel, trimmed(column_range(a, 1, width))) != 0) return 1;
      if (put_text(channel, trimmed(column_range(b, 1, width))) != 0) return 1;
    }
  }
}

// Compares a record with the last one written, so equal records that are not neighbours both stay:
// A A B A gives A B A, 4 lines in and 3 out. With a column range, records that differ outside it
// count as equal and the first of them is kept.
int tool_dd(int& help, int& announce, int& result) {
  if (help != 0) {
    write_tool_help(DD_HELP);
    return 1;
  }
  if (announce != 0) put_text(2, "Delete_Duplicates");
  write_tool_title("DD Delete_Duplicates");
  const ToolFileTable& t = tool_file_table;
  // The two bounds default independently, so giving just the first compares from there to the end
  // of the record.
  int cstart = t.spec_given[0] != 0 ? t.spec_value[0] : 1;
  int cend = t.spec_given[1] != 0 ? t.spec_value[1] : TOOL_RECORD_LENGTH;
  if (cstart < 1 || cstart > TOOL_RECORD_LENGTH || cend < 1 || cend > TOOL_RECORD_LENGTH) {
    write_message(5, "cstart and cend must lie in 1..264");
    return 1;
  }
  // Equal bounds are allowed and compare a single column.
  if (cend < cstart) {
    write_message(5, "cenn<cstart");
    return 1;
  }
  int present = 0;
  int iostat = 0;
  std::string name;
  int input = 0;
  if (get_tool_file_name(2, 4, 1, 1, "*Enter input file:", present, name, input, -2, 1, iostat) != 0)
    return 1;
  if (get_tool_file_name(1, 0, 0, 1, "*Enter output file:", present, name, result, -1, 1, iostat) != 0)
    return 1;
  std::int64_t lines_in = 0;
  std::int64_t lines_out = 0;
  const auto from = static_cast<std::size_t>(cstart);
  const auto to = static_cast<std::size_t>(cend);
  // The first record has no predecessor and is written unconditionally. An empty input skips the
  // block and reports 0 lines in and out.
  int status = read_tool_record(input);
  if (status == 2) return 1;
  if (status == 0) {
    tool_records.output = tool_records.input;
    if (write_tool_record(result) != 0) return 1;
    lines_in = lines_out = 1;
    // A copy is needed because later records overwrite the buffers. The rest of the same file is
    // read into second, not input.
    std::string last = tool_records.input;
    for (;;) {
      status = read_second_record(input);
      if (status == 1) break;
      if (status != 0) return 1;
      lines_in += 1;
      // A duplicate leaves last as it is, so a long run is measured against its first record.
      if (column_range(tool_records.second, from, to) == column_range(last, from, to)) continue;
      tool_records.output = tool_records.second;
      if (write_tool_record(result) != 0) return 1;
      lines_out += 1;
      last = tool_records.second;
    }
  }
  put_int(0, 6, lines_in, 1, "Lines input=");
  put_int(2, 6, lines_out, 1, ", lines output=");
  return 0;
}

}  // namespace kav
