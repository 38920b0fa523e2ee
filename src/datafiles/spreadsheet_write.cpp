// *WRITE SPREADSHEET: the listed variables of the selected cases as a new worksheet, with a row of
// labels (or labels and descriptors), a row of descriptors, a column of casids and a named range
// per variable. The file is assembled in memory and put in place whole.
#include <array>
#include <cmath>
#include <string>
#include <string_view>

#include "datafiles/spreadsheet.h"
#include "datafiles/spreadsheet_records.h"
#include "kernel/channels.h"
#include "kernel/fetch.h"
#include "kernel/file_units.h"
#include "kernel/help_display.h"
#include "kernel/messages.h"
#include "kernel/option_queries.h"
#include "kernel/output_line.h"
#include "kernel/utilities.h"
#include "kernel/work_area.h"
#include "platform/system.h"
#include "records/case_selection.h"
#include "records/option_table.h"
#include "records/session_records.h"
#include "records/variable_list.h"
#include "records/work_area.h"

namespace kav {

namespace {

// Builds a complete worksheet in one string and writes it to disk in a single step at the end.
// Before that it answers a help request, checks the variables, settles name and version, and
// refuses a target that exists. The options then fix the first column and first data row, and the
// range, label, name and cell records all use these same positions. An interrupted message or
// refused check returns 1 before anything reaches the disk.
constexpr int GENERAL_FORMAT = 0x71;
constexpr int INTEGER_LIMIT = 32767;

constexpr std::array<std::string_view, 10> HELP_1{
    " *WRITE [vlist] SPREADSHEET [\"fname\"] [<type>] [<opt>]",
    "  <type> LOTUS    (.wks files)",
    "         LOT2     (.wk1 files, default)",
    "         SYMPHONY (.wrk files)",
    "         may also be specified as extension to fname",
    "",
    "  Command is ALLVARS and case selection sensitive",
    "",
    "",
    "",
};
constexpr std::array<std::string_view, 7> HELP_2{
    "  <opt> GENERAL    Use general format",
    "        LABDES     Write row with combined labels and descriptors",
    "        DESCRIPTOR Write descriptors as separate row",
    "        NOLABEL    Do not write variable labels",
    "        NOCASID    Do not write case identifiers",
    "        NAMES      Write labels as names to the spreadsheet",
    "",
};

bool given(std::string_view letters) {
  return keyword_given(letters, static_cast<int>(letters.size())) == 1;
}

// The name and the BOF version: from the extension in the name, else from the type keyword
// (appended). 0, or 1 when the output was interrupted.
int name_and_kind(std::string& name, int& version) {
  // Without a quoted name the default applies at once and the type keywords are not consulted.
  if (option_table.quoted_count == 0) {
    name = "vivorir.wk1";
    version = VERSION_WK1;
    return 0;
  }
  name = std::string(option_table.quoted_text.trimmed());
  std::size_t slash = name.find_last_of("/\\");
  // Only the part after the last slash is searched, so a dot in a folder name does not pass for an
  // extension. Upper case makes ".wk1" and ".WK1" equal.
  std::string base = upper_copy(slash == std::string::npos ? name : name.substr(slash + 1));
  if (base.find(".WKS") != std::string::npos) {
    version = VERSION_WKS;
  } else if (base.find(".WK1") != std::string::npos) {
    version = VERSION_WK1;
  } else if (base.find(".WRK") != std::string::npos) {
    version = VERSION_WRK;
  } else if (base.find('.') != std::string::npos) {
    // With any other dot in the name, the name is kept as typed and the type keywords are ignored.
    version = VERSION_WKS;
    write_message(809, "Unknown extension used. Beware!");
    if (put_text(2, "Your spreadsheet program might reject it") != 0) return 1;
  } else if (given("LOT2")) {
    version = VERSION_WK1;
    name += ".WK1";
  } else if (given("LOTU")) {
    version = VERSION_WKS;
    name += ".WKS";
  } else if (given("SYM")) {
    version = VERSION_WRK;
    name += ".WRK";
  } else {
    version = VERSION_WK1;
    name += ".WK1";
  }
  return 0;
}

}  // namespace

int spreadsheet_write() {
  if (session_switches.help_request() != 0) {
    if (show_command_help() == 1) return 1;
    if (write_help_lines(HELP_1) != 0 || page_pause(0) != 0) return 1;
    // Help ends with 1 like a refusal, because no spreadsheet was written.
    write_help_lines(HELP_2);
    return 1;
  }
  int nc = 0;
  int total = 0;
  if (check_analysis_variables(current_vlist, nc, total, 9) != 0) return 1;
  const int nv = current_vlist.count;
  std::string name;
  int version = VERSION_WK1;
  if (name_and_kind(name, version) != 0) return 1;
  const std::string path = system_file_path(name);
  // An existing file is never replaced here, and a directory of that name is refused with the same
  // message.
  if (file_exists(path) || platform::is_directory(path)) {
    write_message(37, "Already exists. File " + name);
    return 1;
  }
  const bool no_label = given("NOL");
  const bool descriptor_row = given("DES");
  const bool casids = !given("NOC");
  const bool labdes = given("LABD");
  const bool names = given("NAM");
  const bool general = given("GEN");
  const int first_col = casids ? 1 : 0;
  // Row 0 stays reserved for labels even under NOLABEL, so the data start at row 1, or at row 2
  // below a descriptor row.
  const int first_data_row = descriptor_row ? 2 : 1;
  const int last_row = first_data_row + nc - 1;
  const int decimals = session_settings.number_decimals;
  // The format byte is the number of decimals unless GENERAL is given. The test for 0 decimals in
  // the cell loop uses the setting itself, so GENERAL does not affect the choice of record.
  const int format = general ? GENERAL_FORMAT : decimals;

  std::string out;
  append_record_header(out, SHEET_BOF, 2);
  out += put_int16_le(version);
  append_record_header(out, SHEET_RANGE, 8);
  out += put_int16_le(0);
  out += put_int16_le(0);
  // The end column and row are inclusive. With casids, a descriptor row, 3 variables and 10 cases,
  // the range runs from 0, 0 to column 3, row 11.
  out += put_int16_le(first_col + nv - 1);
  out += put_int16_le(last_row);
  // The list is used from index 1 to nv, hence the loops from 1 and the i - 1 in the column
  // numbers.
  auto var = [](int i) { return current_vlist.variables[static_cast<std::size_t>(i)]; };
  if (!no_label) {
    if (labdes && put_text(1, "First row: Label + Descriptor") != 0) return 1;
    if (casids) write_label_cell(out, 0, 0, "CASID");
    for (int i = 1; i <= nv; ++i) {
      const int v = var(i);
      std::string text(work_area.labels[static_cast<std::size_t>(v)].view());
      // Label and descriptor are joined without a separator, and write_label_cell then cuts the
      // text to the label limit.
      if (labdes) text += work_area.descriptors[static_cast<std::size_t>(v)].view();
      write_label_cell(out, first_col + i - 1, 0, text);
    }
  }
  if (descriptor_row) {
    if (put_text(1, "Write a row of descriptors.") != 0) return 1;
    if (casids) write_label_cell(out, 0, 1, "Case identifiers");
    for (int i = 1; i <= nv; ++i)
      write_label_cell(out, first_col + i - 1, 1,
                       work_area.descriptors[static_cast<std::size_t>(var(i))].view());
  }
  if (names) {
    // The names cover only the nc data rows, not the label or descriptor rows above them.
    if (put_text(1, "Each variable (data column) defined as name.") != 0) return 1;
    for (int i = 1; i <= nv; ++i)
      write_range_name(out, first_col + i - 1, first_data_row, nc,
                       work_area.labels[static_cast<std::size_t>(var(i))].view());
  }
  bool as_real = false;
  for (int k = 1; k <= nc; ++k) {
    // k is the place among the selected cases and sets the row; c is the case's own number in the
    // work area and finds its data.
    const int c = case_selection.selected_cases[static_cast<std::size_t>(k)];
    const int row = first_data_row + k - 1;
    if (casids) write_label_cell(out, 0, row, work_area.casids[static_cast<std::size_t>(c)].view());
    for (int i = 1; i <= nv; ++i) {
      const float x = work_area.x(var(i), c);
      const int col = first_col + i - 1;
      if (decimals == 0 && std::fabs(x) > INTEGER_LIMIT) as_real = true;
      // An integer record holds 16 bits, so only whole values up to 32767 in size go there: 1200
      // does, while 2.5 and 40000 become number records. -32768 is also written as a number,
      // because the test is on the absolute value.
      if (decimals == 0 && std::fabs(x) <= INTEGER_LIMIT && x == std::trunc(x)) {
        write_integer_cell(out, format, col, row, static_cast<int>(x));
      } else {
        write_number_cell(out, format, col, row, static_cast<double>(x));
      }
    }
  }
  // The reader takes this record as the regular end; without it, a scan reports a damaged file.
  append_record_header(out, SHEET_EOF, 0);
  int error = write_named_binary_file(path, out);
  if (error != 0) {
    write_file_error(error, "spreadsheet file");
    return 1;
  }
  put_int(-1, 8, nv, 1, "Wrote ");
  put_int(-1, 8, nc, 1, " variables and ");
  put_text(1, " cases to spreadsheet file:" + name);
  // The size is that of the assembled string, headers and the end record included.
  put_int(-1, 8, static_cast<std::int64_t>(out.size()), 1, "(Size=");
  put_text(1, " bytes)");
  if (as_real) put_text(1, "Some integer values were written as real numbers(>32767)");
  return 0;
}

}  // namespace kav
