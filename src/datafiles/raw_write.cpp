// *WRITE: the help screens, CLOSE, the naming of the file with the export profile entries, the
// RAWOUT connection (OPEN, LEAVEOPEN, the file written beside its name until it is complete),
// TEXT, the variables and cases, the verification, the dispatch to the writers and the end of
// the command.
#include "datafiles/raw_write.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "kernel/channels.h"
#include "kernel/fetch.h"
#include "kernel/file_areas.h"
#include "kernel/file_units.h"
#include "kernel/help_display.h"
#include "kernel/messages.h"
#include "kernel/option_queries.h"
#include "kernel/options.h"
#include "kernel/output_line.h"
#include "kernel/prompts.h"
#include "kernel/substitution.h"
#include "kernel/utilities.h"
#include "kernel/work_area.h"
#include "platform/system.h"
#include "records/case_selection.h"
#include "records/option_table.h"
#include "records/session_records.h"
#include "records/variable_list.h"
#include "records/work_area.h"

namespace kav {

RawWriteState raw_write_state;

namespace {

constexpr int DEFAULT_RECORD_LENGTH = 80;
constexpr std::size_t TEXT_ANSWER_LENGTH = 80;
constexpr int ITEM_VARIABLES = 1;
constexpr int ITEM_LABEL_NUMBER = 14;
constexpr double SPREAD_TOLERANCE = 1.0e-5;
constexpr double CONSTANT_TOLERANCE = 0.001;

constexpr std::string_view SYNTAX_LINE = " *WRITE [vlist] <how> [\"name\"] [LEAVEOPEN] [NOVERIF|VERIFALL]";

constexpr std::array<std::string_view, 17> HELP_SCREEN_1{
    " Writes a rawdata file (formatted file, ASCII export)",
    "",
    SYNTAX_LINE,
    "",
    " Formatted raw data (default):",
    "    [TRANSPOSED {NOLABEL}] [NOCASID] [SPACE]",
    "    [D=ndecimals] [RECLEN=rec.leng]",
    "    Advanced options: [FORMAT_WRITE] [CKFM] | [USER_FORMAT]",
    "",
    " Delimited files",
    "    | DELIMITED [TRANSPOSE {FULL}]  <opt> <delim>",
    "    | DELIMITED [LABEL] [DESCRIPTOR] [CASID] <opt> <delim>",
    "    | DELIMITED SET <opt> <delim>",
    "",
    " <delim> [QUOTE | DQUOTE | CSPACE]",
    "         [SPACE] [BLANKLINE | A$]",
    "   <opt> [STREAM] [Decimals=ndec] [NOCASID] [RECLEN=rlen]",
};

constexpr std::array<std::string_view, 26> HELP_SCREEN_2{
    "",
    " Export to other packages ",
    SYNTAX_LINE,
    "",
    " <how> | SPSS [PC | COMPATIBLE | NOPROFILE]",
    "       |      [NOCOMDELIMIT] [NOMODLAB] [DECIMALS=nd]",
    "       | SAS [NOMODLAB] [DECIMALS=nd]",
    "       | SPLUS or NEWS [DECIMALS=nd] [MATRIX] [NFIRST]",
    "       | XLISPSTAT [DECIMALS=nd] [NODETAILS]",
    "       | SPREADSHEET see ?*WRITE SPREADSHEET",
    "       | SPADN [DECIMALS=nd]",
    "       | JMP     <oopt>      | DATADESK <oopt>",
    "       | VISTA   <oopt>      | ARC or RCODE <oopt>",
    "        <oopt> [DECIMALS] [RECLEN=rlen]",
    " SPSS   Writes SPSS instructions to recreate data set.",
    " SAS    Writes a full SAS DATA step.",
    " SPLUS  Read with source(\"name\") or restore(\"name\").",
    " XLISP  Load \"name\" to create data and descriptive vectors",
    " VISTA  Create a VISTA data object",
    " ARC    Writes a data file for Arc (also RCODE)",
    " SPADN  Writes DAD and LAD files for SPAD.N",
    " JMP    Writes a JMP text file with headers",
    " DATADESK Writes a text file for DataDesk",
    " Note:  The macro library may offer other export procedures.",
    "",
    "",
};

constexpr std::array<std::string_view, 13> HELP_SCREEN_3{
    "",
    " The *WRITE command is ALLVARS and selection sensitive.",
    " If no file name is given on the command line, RAWOUT is used",
    "    as a default (see SET RAWOUT).",
    " With the exception of the export to other packages",
    "    options a GVAR is not written to the output file.",
    "",
    " (*) Other (advanced/special) command forms:",
    " *WRITE TEXT : Write any text to the rawout (you will be asked",
    "         to enter the text). Usually used with the LEAVEOPEN",
    "         option.",
    " *WRITE OPEN | CLOSE : Obsolete for SET RAWOUT OPEN/CLOSE",
    "",
};

// A form's keywords (first letters), default extension and profile key.
struct FormEntry {
  WriteForm form;
  std::string_view keyword;
  std::string_view second_keyword;
  std::string_view extension;
  std::string_view profile_key;
};

// In the order of the tests; the first hit wins.
constexpr std::array<FormEntry, 9> FORMS{{
    {WriteForm::spss, "SPSS", "", "SPS", "XSP"},
    {WriteForm::spadn, "SPAD", "", "LAD", "XSN"},
    {WriteForm::xlispstat, "XLIS", "LISP", "LSP", "XLS"},
    {WriteForm::vista, "VIST", "", "LSP", "XVS"},
    {WriteForm::arc, "RCOD", "ARC", "LSP", "XRC"},
    {WriteForm::splus, "SPLU", "NEWS", "s", "XSL"},
    {WriteForm::sas, "SAS", "", "SAS", "XSA"},
    {WriteForm::jmp, "JMP", "", "TXT", "XJM"},
    {WriteForm::datadesk, "DATA", "", "TXT", "XDD"},
}};

int rawout_unit() {
  return get_session_value(2, UE_RAWOUT);
}

int& rawout_open() {
  return session_switches.switches[SW_RAWOUT_OPEN];
}

const FormEntry* form_entry(WriteForm form) {
  for (const FormEntry& e : FORMS)
    if (e.form == form) return &e;
  return nullptr;
}

// The form the keywords name. DELIMITED comes first: its DATA keyword names a section there.
WriteForm chosen_form() {
  if (write_keyword("DEL")) return WriteForm::delimited;
  for (const FormEntry& e : FORMS) {
    if (write_keyword(e.keyword) || (!e.second_keyword.empty() && write_keyword(e.second_keyword)))
      return e.form;
  }
  return WriteForm::formatted;
}

bool builds_records(WriteForm form) {
  return form == WriteForm::formatted || form == WriteForm::spss || form == WriteForm::sas;
}

bool package_form(WriteForm form) {
  switch (form) {
    case WriteForm::spadn:
    case WriteForm::xlispstat:
    case WriteForm::vista:
    case WriteForm::arc:
    case WriteForm::splus:
    case WriteForm::jmp:
    case WriteForm::datadesk:
      return true;
    default:
      return false;
  }
}

int show_write_help() {
  if (show_command_help() == 1) return 1;
  if (write_help_lines(HELP_SCREEN_1) != 0 || page_pause(0) != 0) return 1;
  if (write_help_lines(HELP_SCREEN_2) != 0 || page_pause(0) != 0) return 1;
  if (write_help_lines(HELP_SCREEN_3) == 0) page_pause(0);
  return 1;
}

int close_rawout() {
  int unit = rawout_unit();
  if (rawout_open() == 0) {
    put_text(2, ">>> RAWOUT not open.");
    return 0;
  }
  int iostat = close_unit(unit, true);
  rawout_open() = 0;
  if (iostat != 0) {
    write_file_error(iostat, raw_write_state.file_name);
    return 1;
  }
  put_text(7, ">>> RAWOUT closed.");
  return 0;
}

// Position (from 1) of the extension separator in the last part of name; 0 when none.
std::size_t extension_separator_position(std::string_view name, char separator) {
  std::size_t slash = name.find_last_of("/\\");
  std::size_t from = slash == std::string_view::npos ? 0 : slash + 1;
  std::size_t at = name.find(separator, from);
  return at == std::string_view::npos ? 0 : at + 1;
}

// Step 6: the file name, the default extension and the export profile entry. 0, or 1 after the
// message.
int name_file(WriteForm form, char separator) {
  RawWriteState& st = raw_write_state;
  st.file_name = option_table.quoted_count != 0 ? std::string(option_table.quoted_text.trimmed()) : "RAWOUT";
  if (st.file_name.empty()) {
    write_message(176, "File name error.");
    return 1;
  }
  st.default_extension.clear();
  st.profile_key.clear();
  st.profile_flag = ' ';
  st.extension_position = 0;
  const FormEntry* e = form_entry(form);
  if (e == nullptr) return 0;
  st.default_extension = e->extension;
  st.profile_key = e->profile_key;
  st.jmp_form = form == WriteForm::jmp ? 1 : 0;
  st.datadesk_form = form == WriteForm::datadesk ? 1 : 0;
  st.vista_form = form == WriteForm::vista ? 1 : 0;
  st.arc_form = form == WriteForm::arc ? 1 : 0;
  std::size_t at = extension_separator_position(st.file_name, separator);
  if (form == WriteForm::spadn && at != 0) {
    put_text(2, "Specify a name without extension. *WRITE SPAD will add automatically");
    put_text(2, "the LAD and DAD extensions.");
    write_message(176, "File name error.");
    return 1;
  }
  std::string value;
  std::string record;
  if (find_profile_entry(0, st.profile_key + "=", value, record) == 0) {
    auto column_text = [&](std::size_t from, std::size_t to) {
      if (record.size() < from) return std::string();
      return std::string(trimmed(std::string_view(record).substr(from - 1, to - from + 1)));
    };
    std::string extension = column_text(5, 12);
    while (!extension.empty() && extension.front() == ' ') extension.erase(0, 1);
    if (!extension.empty()) st.default_extension = extension;
    if (record.size() >= 13) st.profile_flag = record[12];
    std::string prefix = column_text(14, record.size());
    if (!prefix.empty()) st.file_name = prefix + st.file_name;
  }
  if (at == 0) {
    st.extension_position = static_cast<std::int32_t>(st.file_name.size()) + 1;
    st.file_name += separator;
    st.file_name += st.default_extension;
  }
  return 0;
}

// Step 9: typed lines into RAWOUT until the cancel signal. 0, or 1 after a write error.
int copy_typed_text() {
  std::string signal = get_cancel_signal();
  if (put_text(2, "Enter any text, terminate with " + signal) != 0) return 1;
  for (;;) {
    std::string answer;
    // The cancel signal (or the end of the input) ends the text; what was typed stays.
    if (prompt_input("*text:", answer, TEXT_ANSWER_LENGTH) != 0) return 0;
    if (!answer.empty() && answer[0] == '?') {
      put_text(-16, "Type in any text, commands, numbers etc. you want to appear in");
      put_text(16, " the RAWOUT file " + raw_write_state.file_name);
      put_text(16, "Terminate by typing in a " + signal + " right at the beginning of a line.");
      continue;
    }
    if (write_rawout_line(trimmed(answer)) != 0) return 1;
  }
}

// Minimum and maximum of each listed variable: the directory summary or, with VERIFALL, the
// selected cases; the field widths also cover every selected value, so that a summary that lags
// behind the data cannot make a field too narrow. 1 after the message when a value is not a finite
// number.
int settle_ranges(bool all_cases, std::array<float, NVAR + 1>& lo, std::array<float, NVAR + 1>& hi) {
  RawWriteState& st = raw_write_state;
  for (int i = 1; i <= st.nv; ++i) {
    int v = current_vlist.variables[static_cast<std::size_t>(i)];
    float mn = 0.0f;
    float mx = 0.0f;
    float median = 0.0f;
    get_var_summary(v, mn, mx, median);
    float smin = 0.0f;
    float smax = 0.0f;
    for (int k = 1; k <= st.nc; ++k) {
      float x = work_area.x(v, case_selection.selected_cases[static_cast<std::size_t>(k)]);
      if (!std::isfinite(x)) return refuse_non_finite(v);
      if (k == 1 || x < smin) smin = x;
      if (k == 1 || x > smax) smax = x;
    }
    if (all_cases && st.nc > 0) {
      mn = smin;
      mx = smax;
    }
    lo[static_cast<std::size_t>(i)] = mn;
    hi[static_cast<std::size_t>(i)] = mx;
    if (st.nc > 0) {
      mn = std::min(mn, smin);
      mx = std::max(mx, smax);
    }
    st.minima[static_cast<std::size_t>(i)] = std::isfinite(mn) ? mn : smin;
    st.maxima[static_cast<std::size_t>(i)] = std::isfinite(mx) ? mx : smax;
  }
  return 0;
}

// Step 11: the variables that d decimals would write as constants. 0, or 1 when interrupted.
int check_constants(const std::array<float, NVAR + 1>& lo, const std::array<float, NVAR + 1>& hi) {
  const RawWriteState& st = raw_write_state;
  double scale = std::pow(10.0, st.decimals);
  bool first = true;
  for (int i = 1; i <= st.nv; ++i) {
    double mn = lo[static_cast<std::size_t>(i)];
    double mx = hi[static_cast<std::size_t>(i)];
    if (std::fabs(mx - mn) < SPREAD_TOLERANCE || std::fabs(scale * mx - scale * mn) >= CONSTANT_TOLERANCE)
      continue;
    if (first) {
      first = false;
      if (put_int(-2, 8, st.decimals, 1, ">>> With ") != 0 || put_text(-2, " decimals the following") != 0 ||
          item_text(-2, ITEM_VARIABLES, 1) != 0 || put_text(2, " will be written as constants.") != 0 ||
          put_text(2, "Increase DECIMALS= if not intended.") != 0)
        return 1;
    }
    if (item_text(-2, ITEM_LABEL_NUMBER, current_vlist.variables[static_cast<std::size_t>(i)]) != 0) return 1;
  }
  return end_pending_line(2);
}

// Whether x written with d decimals reads back other than held: a package export writes a value
// that its decimals cannot hold whole in the exponent form, which holds it (written_number).
bool written_rounded(float x, int d, bool package) {
  if (package) {
    return read_back_number(written_number(x, d, 0)) != x;
  }
  const double scale = std::pow(10.0, d);
  return static_cast<float>(std::nearbyint(static_cast<double>(x) * scale) / scale) != x;
}

// How a form writes its values with d decimals: fixed decimals (the typed format's and the
// column layouts'), the exports' rule (written_number), or DELIMITED's: the rounded whole number
// at no decimals, the exports' rule with decimals.
enum class WrittenAs { fixed, package, delimited };

// The values of the listed variables and cases that d decimals write other than they are held.
int rounded_value_count(int d, WrittenAs form) {
  const bool package = form == WrittenAs::package || (form == WrittenAs::delimited && d > 0);
  const RawWriteState& st = raw_write_state;
  int count = 0;
  for (int i = 1; i <= st.nv; ++i) {
    int v = current_vlist.variables[static_cast<std::size_t>(i)];
    for (int k = 1; k <= st.nc; ++k) {
      float x = work_area.x(v, case_selection.selected_cases[static_cast<std::size_t>(k)]);
      if (written_rounded(x, d, package)) ++count;
    }
  }
  return count;
}

// After the values are written: when the decimals rounded values the data held, one line says how
// many, and the DECIMALS= that writes them all as they are (or that 9, the most, still rounds).
// Every form that writes the values with the command's decimals comes here once its file is
// written.
int note_rounded_values(WrittenAs form) {
  const RawWriteState& st = raw_write_state;
  int count = rounded_value_count(st.decimals, form);
  if (count == 0) return 0;
  int enough = st.decimals + 1;
  while (enough <= 9 && rounded_value_count(enough, form) != 0) ++enough;
  std::string advice = enough <= 9 ? "; DECIMALS=" + std::to_string(enough) + " writes them as held."
                                   : "; DECIMALS=9, the most, still rounds some.";
  return put_text(2, ">>> " + std::to_string(count) + (count == 1 ? " value" : " values") +
                         " written rounded to " + std::to_string(st.decimals) + " decimals" + advice);
}

int spss_kind() {
  const RawWriteState& st = raw_write_state;
  bool profile = st.profile_flag != ' ' && !write_keyword("NOP");
  if (!profile) {
    if (write_keyword("PC")) return 3;
    if (write_keyword("COM")) return 4;
    return 2;
  }
  if (st.profile_flag == 'P') return 3;
  if (st.profile_flag == 'O') return 4;
  return 2;
}

// The error exit: a file this command connected is closed and removed (kept with SET DEBUG); a
// connection made before the command stays. Always 1.
int error_exit() {
  RawWriteState& st = raw_write_state;
  if (st.connected_here != 0) {
    bool debug = session_switches.switches[SW_DEBUG] != 0;
    put_text(2, debug ? "Debug mode: File in error kept." : "File not created.");
    close_unit(rawout_unit(), debug);
    rawout_open() = 0;
    st.connected_here = 0;
  }
  return 1;
}

bool stays_connected() {
  return session_settings.rawout_record_length < 0 || write_keyword("LEA");
}

// Step 16: Z$, and the connection kept or closed. 0, or 1 when the file could not be put in place.
int complete() {
  RawWriteState& st = raw_write_state;
  if (put_written_file_in_place() != 0) return 1;
  set_result_string(st.file_name);
  if (stays_connected()) put_text(2, "RAWOUT file remains connected...");
  return 0;
}

// Steps 4 to 9: the file named and connected. 0 go on with the data, 1 stopped, 2 done (OPEN or TEXT).
int connect_rawout(WriteForm form, char separator) {
  RawWriteState& st = raw_write_state;
  int unit = rawout_unit();
  bool quoted = get_session_flag(2, 0);
  if (quoted && rawout_open() != 0) {
    int iostat = close_unit(unit, true);
    rawout_open() = 0;
    if (iostat != 0) write_file_error(iostat, unit_file_name(unit));
    if (put_text(2, ">>> RAWOUT: Previous file connection replaced.") != 0) return 1;
  }
  if (rawout_open() != 0) {
    st.file_name = unit_file_name(unit);
    if (put_text(6, "RAWOUT: Output continues to file " + st.file_name) != 0) return 1;
    if (named_value_given(letter_slot('R')) != 0 &&
        put_text(8, ">>> RECLEN= ignored with already connected file.") != 0)
      return 1;
  } else {
    if (name_file(form, separator) != 0) return 1;
    bool open_now = form != WriteForm::delimited || write_keyword("OP");
    if (open_now) {
      int length = DEFAULT_RECORD_LENGTH;
      if (get_int_option(letter_slot('R'), OPTION_DEFAULT, 1, DEFAULT_RECORD_LENGTH, MIN_RECORD_LENGTH,
                         MAX_RECORD_LENGTH, "Record length=", length) != 0)
        return 1;
      session_settings.rawout_record_length = length;
      if (open_file_kept(unit, st.file_name, st.iostat) != 0) {
        write_file_error(st.iostat, st.file_name);
        return 1;
      }
      st.connected_here = 1;
      rawout_open() = 1;
    }
  }
  if (write_keyword("OP")) {
    put_text(7, ">>> RAWOUT opened.");
    return 2;
  }
  if (write_keyword("TEX")) {
    if (copy_typed_text() != 0) return error_exit();
    return complete() != 0 ? 1 : 2;
  }
  return 0;
}

// The write-error exit of the package forms: "File write error." and the error exit.
int write_error_exit() {
  set_line_width(1);
  put_text(2, "File write error.");
  return error_exit();
}

// Step 15 for the package forms, and the completion.
int write_package(WriteForm form, char separator) {
  RawWriteState& st = raw_write_state;
  int s = 0;
  switch (form) {
    case WriteForm::splus:
      s = write_splus_file();
      break;
    case WriteForm::xlispstat:
    case WriteForm::vista:
    case WriteForm::arc:
      s = write_lisp_file(form);
      break;
    case WriteForm::jmp:
    case WriteForm::datadesk:
      s = write_jmp_file(form);
      break;
    default: {
      std::vector<std::string> dictionary;
      std::vector<std::string> data;
      if (write_spadn_files(dictionary, data) != 0) return write_error_exit();
      std::string stem =
          st.file_name.substr(0, static_cast<std::size_t>(std::max(st.extension_position - 1, 0)));
      std::string data_name = stem + separator + "DAD";
      for (const std::string& l : dictionary)
        if (write_rawout_line(l) != 0) return write_error_exit();
      // The data and the dictionary are one set: both are put in place, or neither.
      int iostat = 0;
      if (put_in_place_with_text_file(rawout_unit(), data_name, data, iostat) != 0) {
        if (iostat != IOSTAT_CANCELLED) write_file_error(iostat, data_name);
        return error_exit();
      }
      if (put_written_file_in_place() != 0 ||
          put_text(1, ">>> SPAD-data/dict written to :" + stem + separator + "DAD/" + separator + "LAD.") !=
              0 ||
          complete() != 0)
        return error_exit();
      set_result_string(data_name);
      return 0;
    }
  }
  if (s != 0) return write_error_exit();
  return complete();
}

}  // namespace

bool write_keyword(std::string_view letters) {
  return keyword_given(letters, static_cast<int>(letters.size())) == 1;
}

int put_written_file_in_place() {
  RawWriteState& st = raw_write_state;
  const int unit = rawout_unit();
  if (rawout_open() == 0) return 0;
  if (stays_connected()) {
    // What the command wrote is in place before it is said to be written.
    int iostat = flush_unit(unit);
    if (iostat == 0) iostat = commit_kept_unit(unit);
    if (iostat != 0) {
      write_file_error(iostat, st.file_name);
      return 1;
    }
    return 0;
  }
  const int iostat = close_unit(unit, true);
  rawout_open() = 0;
  st.connected_here = 0;
  if (iostat != 0) {
    write_file_error(iostat, st.file_name);
    return 1;
  }
  return 0;
}

int write_rawout_line(std::string_view line) {
  RawWriteState& st = raw_write_state;
  st.iostat = write_record(rawout_unit(), line);
  if (st.iostat == 0) return 0;
  write_file_error(st.iostat, st.file_name);
  return 1;
}

int cmd_write() {
  RawWriteState& st = raw_write_state;
  if (session_switches.help_request() != 0) return show_write_help();
  char separator = get_special_character(13);
  st.connected_here = 0;
  if (write_keyword("CLO")) return close_rawout();
  st.check_format = write_keyword("CKFM") ? 1 : 0;
  st.jmp_form = st.datadesk_form = st.vista_form = st.arc_form = 0;
  WriteForm form = chosen_form();
  st.delimited = form == WriteForm::delimited ? 1 : 0;
  if (!builds_records(form)) st.check_format = 0;
  bool transposed = write_keyword("TRA");
  if (form == WriteForm::spss && transposed) {
    write_message(5, "TRANSPOSE and SPSS are mutually exclusive.");
    return 1;
  }
  if (form == WriteForm::spadn && rawout_open() != 0 && !get_session_flag(2, 0)) {
    // The data file is named from the dictionary's name, which a connected RAWOUT does not give.
    put_text(2, "Specify a name without extension. *WRITE SPAD will add automatically");
    put_text(2, "the LAD and DAD extensions.");
    write_message(176, "File name error.");
    return 1;
  }
  if (st.check_format == 0) {
    int s = connect_rawout(form, separator);
    if (s == 1) return 1;
    if (s == 2) return 0;
  }
  int total = 0;
  if (check_analysis_variables(current_vlist, st.nc, total, 9) != 0) return error_exit();
  st.nv = current_vlist.count;
  if (get_int_option(letter_slot('D'), OPTION_DEFAULT, 1, get_session_value(7, 0), 0, 9,
                     "Decimals=", st.decimals) != 0)
    return error_exit();
  std::array<float, NVAR + 1> lo{};
  std::array<float, NVAR + 1> hi{};
  if (settle_ranges(write_keyword("VER"), lo, hi) != 0) return error_exit();
  st.verified = write_keyword("NOV") ? 0 : 1;
  if (st.verified != 0 && check_constants(lo, hi) != 0) return error_exit();
  st.not_transposed = transposed ? 0 : 1;
  st.omit_first_column = write_keyword("NOCA") || write_keyword("NOL") ? 1 : 0;
  if (form == WriteForm::delimited) {
    if (write_delimited(rawout_unit(), st.nc, st.nv, st.file_name, st.omit_first_column, st.not_transposed,
                        session_settings.rawout_record_length) != 0) {
      st.connected_here = 0;
      return 1;
    }
    // LABEL, DESCRIPTOR and CASID write those lines alone, unless DATA (or SET) asks for the values.
    bool values = write_keyword("DAT") || write_keyword("SET") ||
                  !(write_keyword("LAB") || write_keyword("DES") || write_keyword("CAS"));
    int status = complete();
    if (status == 0 && values) note_rounded_values(WrittenAs::delimited);
    return status;
  }
  if (package_form(form)) {
    if (write_package(form, separator) != 0) return 1;
    note_rounded_values(WrittenAs::package);
    return 0;
  }
  st.spss_kind = form == WriteForm::spss ? spss_kind() : 0;
  if (write_formatted(form) != 0) return error_exit();
  if (st.check_format != 0) return 0;
  // A typed format writes the decimals it names.
  int status = complete();
  if (status == 0 && !write_keyword("USE")) note_rounded_values(WrittenAs::fixed);
  return status;
}

}  // namespace kav
