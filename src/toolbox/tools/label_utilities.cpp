// SS: a SPAD.N label file (variable labels and the code labels of categorical variables) becomes
// a label file for *READ LAB or SPSS VAR LABELS, VALUE LABELS and MISSING VALUES lines.
#include <array>
#include <string>
#include <string_view>

#include "kernel/messages.h"
#include "kernel/option_queries.h"
#include "kernel/output_line.h"
#include "kernel/utilities.h"
#include "records/work_area.h"
#include "toolbox/tool_files.h"
#include "toolbox/tools/tool_common.h"
#include "toolbox/tools/tools.h"

namespace kav {

namespace {

// Turns a label file into output lines in one pass. tool_ss settles the mode from the keywords,
// opens the input and then the output, and hands over to convert, which reads a variable record,
// then the code records that belong to it, and writes through write_line. The Labels struct
// carries the options, the counters and the last line written through these steps. The counters
// reach work_area only after convert has succeeded.
constexpr std::array<std::string_view, 14> SS_HELP{
    "",
    "  Syntax:  SSUtil",
    "           SS in1 out",
    "  Fspec:   in1(c1,c2,r1,r2) out",
    "  Purpose: Statistic Software helper utilities",
    "  Options: SPADLAB KAV convert SPAD.N Label files to",
    "             an file suitable to be read by *READ LAB",
    "               VNAM: Create Vnn type variable names",
    "           SPADLAB SPSS convert SPAD.N Label files to",
    "             SPSS VAR/VALUE Labels.",
    "               LMISS: Last code is MISSING",
    "               SSNAM: Add SPAD short labels to SPSS",
    "                      value labels.",
    "",
};

// State of one conversion. Mode 0 means that no usable option was given, and tool_ss stops on it
// before opening files.
struct Labels {
  int mode = 0;  // 1 KAV label file, 2 SPSS lines
  bool vnam = false, lmiss = false, ssnam = false;
  int out_slot = 0;
  int variables = 0, categorical = 0, continuous = 0;
  // Kept at full length, even when the written record was cut, for the report in spad_error.
  std::string last_line;
};

// Columns 1-4 as a whole number the way a 4-column integer field reads (blanks ignored, a blank
// field is 0); false when they do not form one.
bool read_count(std::string_view record, int& k) {
  std::string digits;
  for (char c : record.substr(0, 4))
    if (c != ' ') digits += c;
  std::size_t i = 0;
  bool negative = false;
  if (i < digits.size() && (digits[i] == '+' || digits[i] == '-')) negative = digits[i++] == '-';
  // A sign without digits is refused, whereas an empty field passes with i still 0 and gives 0. As
  // blanks are dropped first, "- 12" reads as -12.
  if (i == digits.size() && i > 0) return false;
  // At most four characters take part, so the value cannot pass 9999 and the int cannot overflow.
  int value = 0;
  for (; i < digits.size(); ++i) {
    if (digits[i] < '0' || digits[i] > '9') return false;
    value = 10 * value + (digits[i] - '0');
  }
  k = negative ? -value : value;
  return true;
}

// The offset counts from 0, so 5 and 60 mean columns 6 to 65. A record too short to reach it, or a
// blank field, gives one blank, which keeps the quoted labels from being empty.
std::string label_text(std::string_view record, std::size_t from, std::size_t length) {
  std::string s(record.size() > from ? record.substr(from, length) : std::string_view());
  s.resize(trimmed_length(s));
  if (s.empty()) s = " ";
  return s;
}

// The buffer is blanked to the full record length first, so nothing of a longer earlier line
// remains; text beyond that length is cut.
int write_line(Labels& l, const std::string& line) {
  tool_records.output.assign(TOOL_RECORD_LENGTH, ' ');
  tool_records.output.replace(0, std::min<std::size_t>(line.size(), TOOL_RECORD_LENGTH),
                              line.substr(0, TOOL_RECORD_LENGTH));
  l.last_line = line;
  return write_tool_record(l.out_slot);
}

// Returns 1 in every case, so that callers can report and leave in one statement.
int spad_error(const Labels& l, std::string_view text) {
  write_message(37, text);
  put_text(2, "Offending record was:");
  put_trimmed_text(2, tool_records.input);
  put_text(2, "Last variable processed was:");
  put_text(2, l.last_line.empty() ? std::string(" ") : l.last_line);
  // A label file cut short leaves no output file behind.
  discard_file_slot(l.out_slot);
  return 1;
}

// The next record of a variable's short name or codes; 1 after the report.
int next_code_record(const Labels& l, int in_slot) {
  int status = read_tool_record(in_slot);
  if (status == 0) return 0;
  // The end of the file is an error here because a variable record promises further records. In
  // convert it is the normal finish, between two variables.
  if (status == 1) return spad_error(l, "(SPAD) Error or EOF while skipping code labels.");
  return 1;
}

// A variable record holds a count in columns 1-4 and the label from column 6. A count of 3 is
// followed by 3 code records, a count below 2 by one record with the short name. Reading too few
// or too many of them would take a code record for the next variable.
int convert(Labels& l, int in_slot) {
  for (;;) {
    int status = read_tool_record(in_slot);
    if (status == 1) return 0;
    if (status != 0) return 1;
    int k = 0;
    if (!read_count(tool_records.input, k)) return spad_error(l, "(SPAD) Bad variable record.");
    l.variables += 1;
    // Copied now, because reading the following records replaces tool_records.input.
    std::string label = label_text(tool_records.input, 5, 60);
    std::string name;
    make_variable_name(l.variables, "V", name);
    // Blank, zero, negative and 1 all land here, and one more record is consumed for each.
    if (k < 2) {
      l.continuous += 1;
      if (next_code_record(l, in_slot) != 0) return 1;
      std::string line;
      if (l.mode == 2) {
        line = "VAR LABELS " + name + " \"" + label + "\".";
      } else {
        // The short name comes from the record just read, not from the variable record.
        line = (l.vnam ? name : std::string(utf8_prefix(tool_records.input, 4))) + "," + label;
      }
      if (write_line(l, line) != 0) return 1;
      continue;
    }
    l.categorical += 1;
    if (l.mode == 1) {
      if (write_line(l, l.vnam ? name + "," + label : label) != 0) return 1;
      // This format gets no code labels, but their records must still be read to reach the next
      // variable.
      for (int j = 1; j <= k; ++j)
        if (next_code_record(l, in_slot) != 0) return 1;
      continue;
    }
    if (write_line(l, "VAR LABELS " + name + " \"" + label + "\".") != 0) return 1;
    if (write_line(l, "VALUE LABELS " + name) != 0) return 1;
    // The value written is the position j, not something read from the record. With k = 3 the
    // values are 1, 2 and 3, and the last line alone gets the closing period.
    for (int j = 1; j <= k; ++j) {
      if (next_code_record(l, in_slot) != 0) return 1;
      std::string code = label_text(tool_records.input, 5, 20);
      if (l.ssnam) code = std::string(utf8_prefix(tool_records.input, 4)) + "-" + code;
      std::string number = std::to_string(j);
      // Right-aligns the value in four columns, so 7 becomes three blanks and a 7.
      if (number.size() < 4) number.insert(0, 4 - number.size(), ' ');
      std::string line = " " + number + " \"" + code + "\"" + (j == k ? "." : "");
      if (write_line(l, line) != 0) return 1;
    }
    // The last code is declared missing: for variable 3 with 5 codes the line names V3 and the
    // value 5.
    if (l.lmiss) {
      std::string number = std::to_string(k);
      if (number.size() < 4) number.insert(0, 4 - number.size(), ' ');
      if (write_line(l, "MISSING VALUES " + name + "(" + number + ").") != 0) return 1;
    }
  }
}

}  // namespace

int make_variable_name(int number, std::string_view prefix, std::string& name) {
  name = std::string(prefix) + (number >= 10000 ? std::string("??") : std::to_string(number));
  return static_cast<int>(trimmed_length(name));
}

int tool_ss(int& help, int& announce, int& result) {
  if (help != 0) {
    for (std::string_view line : SS_HELP) put_text(20, line.empty() ? std::string_view(" ") : line);
    return 1;
  }
  if (announce != 0) put_text(2, "StatUtilities");
  write_tool_title("StatUtilities");
  Labels l;
  if (keyword_given("SPA", 3) != 0) {
    // KAV is tested first and wins when both targets are given. VNAM is looked at only for KAV,
    // LMISS and SSNAM only for SPSS.
    if (keyword_given("KAV", 3) != 0) {
      l.mode = 1;
      put_text(2, "SPAD Labels --> KAV Labels.");
      l.vnam = keyword_given("VNA", 3) != 0;
    } else if (keyword_given("SPS", 3) != 0) {
      l.mode = 2;
      put_text(2, "SPAD Labels --> SPSS Labels.");
      l.lmiss = keyword_given("LMI", 3) != 0;
      l.ssnam = keyword_given("SSN", 3) != 0;
    }
  }
  if (l.mode == 0) {
    write_message(5, "Option is required.");
    return 1;
  }
  int in_slot = 0;
  std::string name;
  if (get_input_file(in_slot, name) != 0) return 1;
  if (get_output_file(result, name) != 0) return 1;
  l.out_slot = result;
  if (convert(l, in_slot) != 0) return 1;
  work_area.result_ints[1] = l.variables;
  work_area.result_ints[2] = l.categorical;
  work_area.result_ints[3] = l.continuous;
  put_int(2, 8, l.variables, 1, "Output contains labels for ");
  put_int(0, 8, l.categorical, 1, "(");
  put_int(0, 8, l.continuous, 1, " categorical, ");
  put_text(2, " continuous).");
  return 0;
}

}  // namespace kav
