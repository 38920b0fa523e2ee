// Record conversions and source tools: CV splits long records into 80-column pairs and joins them
// again or turns a legacy DOC layout into formatter commands, BU shows the notice of the removed
// BUILD utility, RF answers with its help and checks, and FT converts Fortran sources to upper
// case or strips their comments and shows the storage figures.
#include <algorithm>
#include <array>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "kernel/channels.h"
#include "kernel/messages.h"
#include "kernel/option_queries.h"
#include "kernel/options.h"
#include "kernel/output_line.h"
#include "kernel/prompts.h"
#include "kernel/utilities.h"
#include "toolbox/tool_files.h"
#include "toolbox/tools/tool_common.h"
#include "toolbox/tools/tool_text.h"
#include "toolbox/tools/tools.h"

namespace kav {

namespace {

// Length in columns of a tool record; padding fills up to it, and a column range meant to reach
// the end of a record stops here.
constexpr std::size_t RECORD = TOOL_RECORD_LENGTH;

// Blank fill gives CV and FT STRIP a full-length record, so fixed ranges such as column 80 and a
// look at record[0] also work for short or empty input.
std::string padded(std::string text) {
  return fixed_columns(text, RECORD);
}

constexpr std::array<std::string_view, 4> CV_HELP{
    " CV ",
    " EN80  make records of 80 characters max",
    " DE80  restore full length",
    " DOC   convert legacy DOC pseudo-doc (for CV TEXT)",
};

constexpr std::array<std::string_view, 18> BU_NOTICE{
    " BUILD utility:",
    " This tool is now completely obsolete and should no longer",
    " be needed as it produces files in an obsolete format (no",
    " longer supported).",
    "",
    " If you used BUILD to convert old-style DATA files use",
    " an earlier release of KAV to do so.",
    " ***** The BUILD tool has been removed from KAV.",
    " If you learned to use KAV with its current data files this discussion",
    " does not provide any useful information and it is quite normal",
    " that you do not understand the problem....",
    "",
    " Users of the oldest data files: This discussion",
    " applies to an alternative form of system files, available for",
    " some time with the *READ DATA command, which has been",
    " superseded by the new raw data file format (fully documented",
    " files). So if you never have used BUILD in the past do not",
    " worry... this does not apply to you...",
};

constexpr std::array<std::string_view, 17> RF_HELP{
    " Syntax:   RF \\ RLONG | WLONG ",
    "           RF in out \\ RLONG | WLONG",
    "           RF in \\ CHECK",
    " Fspecs    in(c1,c2,r1,r2) out(c1,c2,r1,r2)",
    " Purpose:  Reformat: Convert files from/to a convenient",
    "           record length of 80 characters.",
    "           RLONG: Read long records, make short records.",
    "           WLONG: Write long records, read short records.",
    "           CHECK: Try to determine record length.",
    " Options:  IRECL=v  Input record length (specified only if",
    "                    you require fixed format).",
    "           ORECL=v  Output record length.",
    "           NREC=v   Number of input records for each output",
    "                    record.",
    "           ADDRID   Add record id (numbered 1,2...)",
    "           ID=(s,e) Id from input to repeat on each multiple",
    "                    record produced.",
};

// The help lines of FT.
constexpr std::array<LabelledLine, 16> FT_HELP{{
    {" Syntax:", 12, " FT"},
    {"", 12, " FT in out"},
    {" Fspecs:", 12, "in(c1,c2,r1,r2)"},
    {" Purpose:", 12, "Fortran tools."},
    {" Options:", 12, "UPPER Converts Fortran source code into upper"},
    {"", 14, "case form, except in quoted strings. Comment lines"},
    {"", 14, "are not treated unless COMCONVERT is specified."},
    {"", 14, "IMPORTANT: Treat only source code without errors and"},
    {"", 14, "do not use more than 19 continuation lines (standard)"},
    {"", 12, "STRIP removes all comment lines from the source file"},
    {"", 14, "except the special KAV directives (*$ sequence)."},
    {"", 12, "CONSTANTS Shows current KAV implementation constants."},
    {"", 12, "STORAGE   Shows storage required with diff. NVAR/MCAS"},
    {"", 14, "  [NVAR=new_nvar][MCAS=New_mcas][FACT=new_mxfac]"},
    {"", 14, "configurations."},
    {"", 12, " CONSTANTS and STORAGE are display options only."},
}};

// The conversions of CV over the input slot; 1 on a read or write error.
int convert_records(int mode, int input, int output) {
  // Looked up once for the whole run. EN80 writes this character as its mark and DE80 searches for
  // it, so a split file is joined again if both runs have the same character set.
  const char continuation = get_special_character(6);
  std::int64_t text_records = 0;
  std::int64_t commands = 0;
  bool held = false;  // DE80: a record waits for the one it continues with
  std::string first;
  for (;;) {
    // read_tool_record fills tool_records.input and answers 0 for a record, 1 at the end of the
    // file and another value on an error, so 1 is the normal way out of the loop.
    int status = read_tool_record(input);
    if (status == 1) break;
    if (status != 0) return 1;
    std::string record = padded(tool_records.input);
    // Trailing blanks do not count, so the padding cannot make a short record look long, and 0
    // stands for a blank record.
    std::size_t length = character_count(trimmed(record));
    if (mode == 1) {
      // A record of exactly 80 characters passes unchanged; splitting begins at 81.
      if (length <= 80) {
        set_output_record(record);
        if (write_tool_record(output) != 0) return 1;
        continue;
      }
      // The mark takes column 80, so 79 columns of text fit here and the second record starts with
      // column 80 of the input. A record of 100 characters gives 79 plus the mark, then the
      // remaining 21.
      set_output_record(std::string(column_range(record, 1, 79)) + continuation);
      if (write_tool_record(output) != 0) return 1;
      set_output_record(column_range(record, 80, RECORD));
      if (write_tool_record(output) != 0) return 1;
    } else if (mode == 2) {
      // Tested before the mark: the record after a marked one is appended whole, without a look at
      // its own column 80. Clearing the flag lets the following record be judged afresh.
      if (held) {
        held = false;
        // Taking columns 1 to 79 drops the mark, and the appended text begins in column 80 again,
        // where EN80 cut it.
        set_output_record(std::string(column_range(first, 1, 79)) + record);
        if (write_tool_record(output) != 0) return 1;
        continue;
      }
      if (column_range(record, 80, 80) == std::string_view(&continuation, 1)) {
        held = true;
        first = record;
        continue;
      }
      set_output_record(record);
      if (write_tool_record(output) != 0) return 1;
    } else {
      // DOC decides by the first column. A blank record becomes .SPACE, PAGE in column 1 becomes
      // .PAGE and counts as a command, and a line with one blank before Hello becomes Hello and
      // counts as text.
      if (length == 0) {
        set_output_record(".SPACE");
        commands += 1;
      } else if (record[0] != ' ') {
        set_output_record("." + record);
        commands += 1;
      } else {
        set_output_record(record.substr(1));
        text_records += 1;
      }
      if (write_tool_record(output) != 0) return 1;
    }
  }
  if (held) {
    // A last record that announced a continuation is kept as it stands.
    set_output_record(first);
    if (write_tool_record(output) != 0) return 1;
  }
  // DOC alone raises these counts, once per record, so their sum is the number of records written.
  if (mode == 3) {
    put_int(2, 6, text_records, 1, "Text records:");
    put_int(2, 6, commands, 1, "Formatter commands:");
  }
  return 0;
}

// FT UPPER: the lines of one statement upper-cased outside apostrophe-quoted text.
void convert_statement(std::vector<std::string>& lines) {
  // The state lives outside the loop over the lines, so a literal that runs on to a continuation
  // line stays protected. A doubled apostrophe inside a literal switches it twice and changes
  // nothing: in 'it''s' the letters keep their case.
  bool converting = true;
  for (std::string& line : lines) {
    for (char& c : line) {
      if (c == '\'') {
        converting = !converting;
      } else if (converting) {
        c = upper_char(c);
      }
    }
  }
}

// Hands back the status of write_tool_record; nonzero is a failure, which ft_upper turns into its
// own return of 1.
int write_text(std::string_view text, int output) {
  set_output_record(text);
  return write_tool_record(output);
}

// Looks at column 1 alone; an empty line is not a comment. Both FT conversions depend on this
// test.
bool is_comment(const std::string& line) {
  return !line.empty() && (line[0] == '*' || line[0] == 'c' || line[0] == 'C');
}

// Works statement by statement with one line of lookahead. A branch that uses up line must fetch
// the next one before it loops, and status tells whether line holds input still to be treated.
// Blank lines are not written.
int ft_upper(int input, int output, bool comments) {
  put_text(2, "Convert to upper case");
  if (comments) put_text(2, "Convert also comments");
  // Columns from 73 on and trailing blanks are cut off, so the size tests below measure real text.
  // On a nonzero status line keeps its former content and must not be used.
  auto next_line = [&](std::string& line) {
    int status = read_tool_record(input);
    if (status != 0) return status;
    line = std::string(trimmed(column_range(tool_records.input, 1, 72)));
    return 0;
  };
  std::string line;
  int status = next_line(line);
  while (status == 0) {
    if (is_comment(line)) {
      // Without COMCONVERT a comment keeps its case, though it too has been cut at column 72.
      if (comments) line = upper_copy(line);
      if (write_text(line, output) != 0) return 1;
      status = next_line(line);
      continue;
    }
    if (line.empty()) {
      status = next_line(line);
      continue;
    }
    // With five characters or fewer there is no column 6 to carry a continuation mark or code, so
    // the line goes out without case conversion.
    if (line.size() <= 5) {
      if (write_text(line, output) != 0) return 1;
      status = next_line(line);
      continue;
    }
    // The lines are collected before they are converted, as the quote state has to run through the
    // whole statement. If the input ends meanwhile, the lines gathered are still converted and
    // written, and then the outer loop stops.
    std::vector<std::string> statement{line};
    for (;;) {
      status = next_line(line);
      if (status != 0) break;
      // A comment line ends the statement: it is never a continuation line.
      if (line.size() > 5 && line[5] != ' ' && !is_comment(line)) {
        // Twenty lines are the first one plus 19 continuations, so the 20th continuation line
        // stops the tool. The statement being collected has not been written at that point.
        if (statement.size() == 20) {
          put_text(2, ">>> More than 19 continuation lines");
          // The tool ends here, yet what was written so far stays in the output file.
          keep_output_on_stop(output);
          return 1;
        }
        statement.push_back(line);
        continue;
      }
      // line now holds a line that does not continue this statement and status is 0, so the outer
      // loop takes it up without reading again.
      break;
    }
    convert_statement(statement);
    for (const std::string& l : statement) {
      if (write_text(l, output) != 0) return 1;
    }
  }
  // Status 1 is the end of the input; another value here is a read error and returns without the
  // closing message.
  if (status != 1) return 1;
  put_text(2, "Done.");
  return 0;
}

// Drops comment lines other than directives. The records kept are not cut at column 72, unlike in
// ft_upper. Records processed minus comments removed is the number written.
int ft_strip(int input, int output) {
  std::int64_t records = 0;
  std::int64_t removed = 0;
  std::int64_t kept = 0;
  for (;;) {
    int status = read_tool_record(input);
    if (status == 1) break;
    if (status != 0) return 1;
    records += 1;
    const std::string& record = tool_records.input;
    if (is_comment(record)) {
      bool directive =
          record[1] == '$' || record.compare(2, 3, "$$$") == 0 || record.compare(2, 3, "###") == 0;
      if (!directive) {
        removed += 1;
        continue;
      }
      // A directive is counted and then falls through to the write below like a line of code.
      kept += 1;
    }
    tool_records.output = padded(record);
    if (write_tool_record(output) != 0) return 1;
  }
  put_int(2, 6, records, 1, "Records processed =");
  put_int(2, 6, removed, 1, "Comments removed  =");
  if (kept > 0) put_int(2, 6, kept, 1, "Directives kept  =");
  put_text(2, "Done.");
  return 0;
}

// One line of a requested value and the current one: "NVAR=100 (100)".
void figure_line(std::string_view label, std::int64_t required, std::int64_t current) {
  // The pieces sent with -1 build up one line, which the closing parenthesis sent with 1
  // completes.
  put_text(-1, label);
  put_int(-1, 8, required, 0, "");
  put_text(-1, " (");
  put_int(-1, 8, current, 0, "");
  put_text(1, ")");
}

}  // namespace

// Returns 0 after a conversion and 1 after help, an unknown conversion, a refused file or an
// error. result takes the slot of the output file.
int tool_cv(int& help, int& announce, int& result) {
  if (help != 0) {
    write_help_lines(CV_HELP);
    return 1;
  }
  int mode = 0;
  // The order of the tests decides when several keywords are given: EN80 before DE80 before DOC.
  if (keyword_given("EN80", 4) != 0) {
    mode = 1;
  } else if (keyword_given("DE80", 4) != 0) {
    mode = 2;
  } else if (keyword_given("DOC", 3) != 0) {
    mode = 3;
  }
  write_tool_title("Convert");
  if (mode == 0) put_text(2, ">>> Unknown conversion");
  int input = 0;
  std::string name;
  if (get_input_file(input, name) != 0) return 1;
  if (get_output_file(result, name) != 0) return 1;
  // Without a conversion nothing is written: no empty file is left behind.
  if (mode == 0) return 1;
  if (convert_records(mode, input, result) != 0) return 1;
  if (announce != 0) put_text(2, "Done.");
  return 0;
}

// Returns 1, as the help paths of the other tools here do, and asks for no file.
int tool_bu() {
  write_help_lines(BU_NOTICE);
  return 1;
}

int tool_rf(int& help, int& announce, int& result) {
  if (help != 0) {
    // The closing line appears only if both the help and the pause answer 0.
    if (write_help_lines(RF_HELP) == 0 && page_pause(0) == 0) put_text(20, " ");
    return 1;
  }
  if (announce != 0) put_text(2, "File reformatter");
  write_tool_title("File reformatter");
  int record_length = 0;
  // Read before the keywords, so a refused value ends the tool before a file is asked for.
  if (get_int_option(letter_slot('R'), OPTION_UNCHANGED, 0, 0, 0, 0, "R", record_length) != 0) return 1;
  if (keyword_given("RLO", 3) != 0) {
    int input = 0;
    std::string name;
    if (get_input_file(input, name) == 0) get_output_file(result, name);
  } else if (keyword_given("WLO", 3) != 0) {
    int per_record = 0;
    get_int_option(letter_slot('N'), OPTION_REQUIRED, 0, 0, 0, 0, "NREC", per_record);
  } else if (keyword_given("CHE", 3) == 0) {
    write_message(5, "Unknown option. Use RLONG, WLONG, CHECK.");
  }
  return 1;
}

int tool_ft(int& help, int& announce, int& result) {
  if (help != 0) {
    if (write_help_lines(FT_HELP) == 0) put_text(20, " ");
    return 1;
  }
  if (announce != 0) put_text(2, "KAV Fortran tools");
  // STORAGE and CONSTANTS only display figures and return before the file prompts below. STORAGE
  // is tested first and wins when both are given.
  if (keyword_given("STO", 3) != 0) {
    int nvar = 0;
    int mcas = 0;
    int factors = 0;
    // The defaults equal the current values printed below, so without NVAR, MCAS and FACT those
    // three lines show the same number twice. The first refused value ends the tool.
    if (get_int_option(letter_slot('N'), OPTION_DEFAULT, 2, 100, 0, 0, "NVAR", nvar) != 0 ||
        get_int_option(letter_slot('M'), OPTION_DEFAULT, 2, 3000, 0, 0, "MCAS", mcas) != 0 ||
        get_int_option(letter_slot('F'), OPTION_DEFAULT, 2, 8, 0, 0, "FACT", factors) != 0)
      return 1;
    put_text(1, "KAV temp storage required for:");
    put_text(1, "Number in parentheses show current values.");
    figure_line("NVAR=", nvar, 100);
    figure_line("MCAS=", mcas, 3000);
    figure_line("MXFAC=", factors, 8);
    // Needs 300 per factor but has a floor: 8 factors come to 2400 and give 12000, while 50 give
    // 15000. The 64-bit constant 300LL keeps a large FACT from overflowing an int.
    std::int64_t grid = std::max<std::int64_t>(12000, 300LL * factors);
    std::int64_t tem = std::max<std::int64_t>(27000, 300LL * factors);
    figure_line("GRID common: ", grid, 12000);
    figure_line("TEM  common: ", tem, 36000);
    figure_line("TEM1 common: ", 18000, 18000);
    figure_line("TEM2 common: ", 300000, 300000);
    figure_line("MINISSA max: ", 100, 100);
    return 0;
  }
  if (keyword_given("CON", 3) != 0) {
    put_text(1, "Implementation constants:");
    // 100 and 3000 also stand in the STORAGE branch, as defaults and as current values; a change
    // has to reach all of these places.
    put_int(-1, 8, 100, 1, "NVAR=");
    put_int(-1, 8, 3000, 1, " MCAS=");
    put_text(1, " (see also storage)");
    return 0;
  }
  write_tool_title("Fortran tools");
  int input = 0;
  std::string name;
  if (get_input_file(input, name) != 0) return 1;
  if (get_output_file(result, name) != 0) return 1;
  int mode = 0;
  if (keyword_given("UPP", 3) != 0) {
    mode = 1;
  } else if (keyword_given("STR", 3) != 0) {
    mode = 2;
  }
  // Entered when neither UPPER nor STRIP was given. The files are already chosen at this point.
  while (mode == 0) {
    std::string answer;
    if (prompt_input("*U[ppercase],S[tripcomments, Q or ?", answer, 2) != 0) return 1;
    // An empty answer is read as a blank, which matches no command and so shows the choices.
    char c = upper_char(answer.empty() ? ' ' : answer[0]);
    if (c == 'Q') {
      put_text(2, "Done.");
      return 0;
    }
    if (c == 'U') {
      mode = 1;
    } else if (c == 'S') {
      mode = 2;
    } else {
      put_text(2, "U[ppercase] conversion (except in literals)");
      put_text(2, "S[trip] comments from file");
      // A question mark can be repeated freely; after another unknown answer may_ask_again decides
      // whether the prompt comes back.
      if (c != '?' && !may_ask_again()) return 1;
    }
  }
  // COMCONVERT matters to UPPER alone, so it is looked up just for that call.
  if (mode == 1) return ft_upper(input, result, keyword_given("COM", 3) != 0);
  return ft_strip(input, result);
}

}  // namespace kav
