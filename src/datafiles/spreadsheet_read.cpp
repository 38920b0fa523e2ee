// *READ SPREADSHEET: the file name (with a range after it), the BOF check, the layout of the first
// rows (labels, descriptors, casids), the numbering of the variables, the data rows, and the
// variables stored only once the whole sheet was read.
#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "datafiles/read_common.h"
#include "datafiles/spreadsheet.h"
#include "datafiles/spreadsheet_records.h"
#include "kernel/channels.h"
#include "kernel/file_units.h"
#include "kernel/help_display.h"
#include "kernel/messages.h"
#include "kernel/option_queries.h"
#include "kernel/options.h"
#include "kernel/output_line.h"
#include "kernel/results.h"
#include "kernel/work_area.h"
#include "kernel/work_area_reset.h"
#include "platform/system.h"
#include "records/limits.h"
#include "records/option_table.h"
#include "records/session_records.h"
#include "records/work_area.h"

namespace kav {

// Reads a worksheet file into the WA as cases and variables. spreadsheet_read checks the name and
// the first record, prepares the shared spreadsheet_cursor and passes EXTRACT and PEEK on;
// otherwise main_read takes cells in file order, derives the layout from up to three buffered rows
// and gathers the cases in a ReadPlan. store_sheet copies that plan to the WA after the last row,
// so a failure while reading leaves the old data in place. Cursor results are 0 for a cell, 1 for
// the end and 2 for a failure.
SpreadsheetReadState spreadsheet_read_state;

namespace {

constexpr std::size_t RANGE_TEXT_LENGTH = 48;
constexpr std::size_t WA_NAME_LENGTH = 8;
constexpr std::size_t LONG_NAME_LENGTH = 48;

// The count is part of the type: with fewer lines the array ends in empty entries, and with more
// it does not compile.
constexpr std::array<std::string_view, 12> HELP_1{
    " *READ SPREADSHEET \"fnam\" [APPEND{=var#}] [<opt>][<sel>]",
    "  <opt> NOFORMULA      Ignore formulae",
    "        MISS=val       Replace NA/ERR etc by val (default missing)",
    "        LEGENDFILE     Create a legend file for casids read (records",
    "                       long names, along with casids).",
    "        NOCHECK        Inhibit strict checking (useful with difficult",
    "                       spreadsheets). Use at your own risk and verify",
    "                       results carefully.",
    "        ALPHACONVERT   Attempt label/text conversion to numeric values",
    "                       if possible.",
    "        LOOKUP LEARN | ASK | ONLY  casids from a lookup file",
    "",
};
constexpr std::array<std::string_view, 12> HELP_2{
    "  <sel> \"fname(range)\"  The file name may be followed by a range (of",
    "                       the form: A10..F30) enclosed in parentheses.",
    "                       Leave out the $ of $A$10: $A$ means string A$.",
    "        RANGE=(sc,sr,ec,er) Specify a range. sc etc. must be numeric",
    "                       (sr,ec,er may be omitted)",
    "        RANGE          Ask the user to enter a range (e.g. A10..F30)",
    "        LIMIT=()       Obsolete. See manual.",
    " *READ SPREADSHEET EXTRACT \"fnam\" ROW=row# | COL=col#",
    "        [LIMIT=(scol,endcol) | LIMIT=(srow,endrow)]",
    " *READ SPREADSHEET PEEK{=cells} \"fnam\"",
    "",
    "",
};
constexpr std::array<std::string_view, 5> HELP_3{
    " - Default file name extension is .wk1",
    " - Default file name is ZEDEV.WK1",
    " - When the file contains a named range ZUDOZ only that range",
    "   is read.",
    "",
};

// The result is 1 on each path, also after the last page, so the command ends without reading a
// file.
int show_help() {
  if (show_command_help() == 1) return 1;
  if (write_help_lines(HELP_1) != 0 || page_pause(0) != 0) return 1;
  if (write_help_lines(HELP_2) != 0 || page_pause(0) != 0) return 1;
  write_help_lines(HELP_3);
  return 1;
}

// spreadsheet_failure prints this text after "Error during", so it has to be set before the first
// call of a step that can fail.
void set_phase(std::string_view text) {
  spreadsheet_read_state.phase = text;
}

// A cell as the cursor delivered it.
struct Cell {
  int row = 0;
  int col = 0;
  // Decides which field counts: text for a label, value for a number.
  bool label = false;
  float value = 0.0f;
  Text<SHEET_LABEL_LENGTH> text;
};

// The next cell into cell; the cursor's result.
int next_cell(Cell& cell) {
  int s = spreadsheet_scan_ranges(cell.row, cell.col);
  // On 1 or 2 the label flag, value and text of the previous cell stay in place, so callers must
  // test the result before they use the cell.
  if (s == 0) {
    cell.label = spreadsheet_cursor.label;
    cell.value = spreadsheet_cursor.value;
    cell.text = spreadsheet_cursor.label_text;
  }
  return s;
}

int skip_row(Cell& cell) {
  int s = skip_rest_of_row(cell.row, cell.row, cell.col);
  if (s == 0) {
    cell.label = spreadsheet_cursor.label;
    cell.value = spreadsheet_cursor.value;
    cell.text = spreadsheet_cursor.label_text;
  }
  return s;
}

// The cells of one of the first rows that the layout needs.
struct FirstRow {
  int row = -1;
  std::vector<Cell> labels;
  std::vector<Cell> numbers;
  // Tells a row that was there but had no cell worth keeping from a row the sheet never reached.
  bool collected = false;
};

// The row-number text of a long name: the row (from 0) in four columns, left-justified.
Text<LONG_NAME_LENGTH> row_number_text(int row) {
  std::string s = std::to_string(row);
  // The last four digits are kept: row 12345 gives "2345".
  if (s.size() > 4) s = s.substr(s.size() - 4);
  return Text<LONG_NAME_LENGTH>(s);
}

// One case as read: its long name and the values of the variables.
struct SheetCase {
  Text<LONG_NAME_LENGTH> long_name;
  Text<4> casid;
  // Parallel to ReadPlan::columns: values[k] belongs to columns[k] and ends up in var# targets[k].
  std::vector<float> values;
};

struct ReadPlan {
  bool append = false;
  bool legend = false;
  bool lookup = false;
  // A has a number in its first row, which is already data. B1 has a label row, a descriptor row
  // and then data. B2 has data right after the label row.
  int layout = 0;  // 1 A, 2 B1, 3 B2
  int casid_col = -1;
  // False under APPEND with layout B even when casid_col is set; the column is then merely left
  // out of the variables.
  bool casid_in_use = false;
  // Last column with a cell in the first row; cells further right are skipped in the rows after
  // it.
  int lastcol = 0;
  std::vector<int> columns;  // of the variables, left to right
  std::vector<int> targets;  // var# of each
  std::vector<Cell> label_row;
  std::vector<Cell> descriptor_row;
  std::vector<SheetCase> cases;
  std::vector<std::string> legend_lines;
  std::string legend_name;
  int missing = 0;
  bool columnwise = false;
};

// The values of a buffered row: number cells in variable columns, MISS for the others.
void buffered_case(ReadPlan& p, const FirstRow& r, Text<LONG_NAME_LENGTH> long_name) {
  SheetCase c;
  c.long_name = long_name;
  // All values start as MISS, so a label or an absent cell in a variable column needs no store,
  // only the count below.
  c.values.assign(p.columns.size(), spreadsheet_cursor.miss);
  for (std::size_t k = 0; k < p.columns.size(); ++k) {
    bool found = false;
    for (const Cell& n : r.numbers) {
      if (n.col == p.columns[k]) {
        c.values[k] = n.value;
        found = true;
        break;
      }
    }
    if (!found) ++p.missing;
  }
  p.cases.push_back(c);
}

// Long name of a buffered row: its first label cell when that lies in the casid column.
bool casid_label(const ReadPlan& p, const FirstRow& r, Text<LONG_NAME_LENGTH>& name) {
  // On false the name is not touched, and the fallback set by the caller remains.
  if (p.casid_col < 0 || r.labels.empty() || r.labels.front().col != p.casid_col) return false;
  name = r.labels.front().text;
  return true;
}

// Collects the first row, all of it: a sheet's columns beyond what the WA holds are named when
// the variables are counted. s is the cursor's result for cell. 0, or 1 after the failure path.
int collect_first_row(Cell& cell, int& s, FirstRow& r) {
  // The loop has to read one cell too far to see the row end, so on return cell is the first cell
  // of the next row if s is 0. An end of file is no failure here; main_read checks later whether a
  // data row was found.
  r.row = cell.row;
  r.collected = true;
  while (s == 0 && cell.row == r.row) {
    (cell.label ? r.labels : r.numbers).push_back(cell);
    s = next_cell(cell);
  }
  if (s == 2) return spreadsheet_failure();
  return 0;
}

// More variable columns than the WA holds: the first NVAR are read, and the warning names the
// columns left out.
void drop_extra_columns(ReadPlan& p) {
  if (static_cast<int>(p.columns.size()) <= NVAR) return;
  write_message(802, "WARNING: Too many columns.");
  put_int(-2, 8, NVAR, 1, "reading only ");
  put_text(2, " columns.");
  // Indexes start at 0, so index NVAR is the first column over the limit. Both ends are taken
  // before the resize removes them.
  const int first = p.columns[NVAR];
  const int last = p.columns.back();
  std::string dropped = std::string(trimmed(cell_column_letters(first)));
  if (last != first) dropped += " to " + std::string(trimmed(cell_column_letters(last)));
  put_text(2, std::string(last != first ? ">>> Columns " : ">>> Column ") + dropped + " not read.");
  p.columns.resize(NVAR);
}

// Rows 2 and 3 of layout B: up to lastcol, only the cells that can matter. 0, or 1 after failure.
int collect_later_row(Cell& cell, int& s, FirstRow& r, const FirstRow& first, int lastcol, bool keep_labels) {
  r.row = cell.row;
  r.collected = true;
  auto label_column = [&](int col) {
    return std::any_of(first.labels.begin(), first.labels.end(), [&](const Cell& c) { return c.col == col; });
  };
  while (s == 0 && cell.row == r.row) {
    if (cell.col > lastcol) {
      s = skip_row(cell);
      break;
    }
    if (cell.label) {
      // One label is enough to find the casid column. The further ones matter only in row 2, which
      // may turn out to hold descriptors.
      if (r.labels.empty() || keep_labels) r.labels.push_back(cell);
    } else if (label_column(cell.col)) {
      // Numbers count only under a label of the first row. One such number in row 2 makes that row
      // data and the layout B2.
      r.numbers.push_back(cell);
    }
    s = next_cell(cell);
  }
  if (s == 2) return spreadsheet_failure();
  return 0;
}

// Step 16: the var# of each variable; the overwrite questions. 0, or 1 after the failure path.
int number_variables(ReadPlan& p) {
  const int n = static_cast<int>(p.columns.size());
  p.targets.assign(static_cast<std::size_t>(n), 0);
  // The question is asked before the data rows are read, but the WA is reset only in store_sheet.
  if (!p.append) {
    if (confirm_overwrite_wa(1) != 0) return spreadsheet_failure();
    for (int k = 0; k < n; ++k) p.targets[static_cast<std::size_t>(k)] = k + 1;
    return 0;
  }
  if (named_value_given(letter_slot('A')) != 0) {
    int v = 0;
    if (check_int_range(v, named_value(letter_slot('A')), 1, NVAR, "APPEND=var#") != 0)
      return spreadsheet_failure();
    // The last var# is v + n - 1: three variables from 10 on take 10, 11 and 12.
    if (v + n - 1 > NVAR) {
      put_int(-8, 8, n, 1, "<37> cannot add ");
      put_int(-8, 8, v, 1, " Variables, starting at v#");
      finish_message(37);
      return spreadsheet_failure();
    }
    bool asked = false;
    for (int k = 0; k < n; ++k) {
      int target = v + k;
      int length = 0;
      // One question covers all targets from the first existing variable on; the check for writing
      // still runs for each of them.
      if (!asked && var_exists_with_length(target, length)) {
        asked = true;
        if (confirm_overwrite_wa(2) != 0) return spreadsheet_failure();
      }
      if (!check_var_writable(target, 0)) return spreadsheet_failure();
      p.targets[static_cast<std::size_t>(k)] = target;
    }
    return 0;
  }
  int v = 0;
  // Takes free var# in rising order, each search going on after the last one taken: with 1, 2 and
  // 4 in use, two new variables get 3 and 5. Free means length 0 and a type that is not reserved.
  for (int k = 0; k < n; ++k) {
    int next = -v;
    bool found = false;
    for (int t = v + 1; t <= NVAR; ++t) {
      int length = 0;
      int type = 0;
      int tie = 0;
      get_var_info(t, length, type, tie);
      if (length == 0 && work_area.directory[t].type_code != RESERVED_TYPE_CODE) {
        next = t;
        found = true;
        break;
      }
    }
    if (!found) {
      put_int(-8, 8, n, 1, "<37> cannot add ");
      put_text(-8, " Variables, not enough space in WA");
      finish_message(37);
      return spreadsheet_failure();
    }
    v = next;
    p.targets[static_cast<std::size_t>(k)] = v;
  }
  return 0;
}

// The casid of a finished row (lookup, or the first four characters of its long name) and its
// legend line. 0, or 1 after the failure path.
int finish_row(ReadPlan& p, SheetCase& c) {
  // APPEND leaves the casids of the WA as they are, so no row is looked up or asked for.
  if (p.append) return 0;
  bool found = false;
  if (p.lookup && casid_lookup_find(c.long_name.view(), found, c.casid) != 0) return spreadsheet_failure();
  // Reached without LOOKUP and for an ONLY miss: the long name "BOSTON" gives the casid "BOST".
  if (!found) c.casid = c.long_name.columns(1, 4);
  if (p.legend) p.legend_lines.push_back(std::string(c.casid.view()) + " " + std::string(c.long_name.view()));
  return 0;
}

// Step 19: the data rows from cell on. 0, or 1 after the failure path.
int read_rows(ReadPlan& p, Cell& cell, int& s) {
  const std::size_t n = p.columns.size();
  const float miss = spreadsheet_cursor.miss;
  while (s == 0) {
    // Tested with a further cell at hand, so a sheet of exactly MCAS rows brings no message. Past
    // the limit the cases read so far are still stored.
    if (static_cast<int>(p.cases.size()) >= MCAS) {
      put_int(-8, 8, MCAS, 1, "<804> Size limit. Only ");
      put_text(-8, " cases (rows) read.");
      finish_message(804);
      break;
    }
    const int r = cell.row;
    SheetCase c;
    c.long_name = p.casid_in_use ? Text<LONG_NAME_LENGTH>("????") : row_number_text(r);
    c.values.assign(n, miss);
    std::size_t i = 0;
    // Walks the cells and the variable columns together, with i as the next variable to fill. With
    // variables in B, C and D and cells in B and D, the second cell lies past C: C counts as
    // missing, i moves on without taking the cell, and the next round matches it with D.
    while (s == 0 && cell.row == r) {
      if (cell.col > p.lastcol) {
        s = skip_row(cell);
        break;
      }
      // Stands before the test of i against n, so that a casid column to the right of the last
      // variable can still be read.
      if (p.casid_in_use && cell.col == p.casid_col) {
        c.long_name = cell.label ? cell.text : row_number_text(r);
        s = next_cell(cell);
        continue;
      }
      if (i >= n) {
        s = skip_row(cell);
        break;
      }
      const int vc = p.columns[i];
      if (cell.col == vc) {
        if (cell.label) {
          ++p.missing;
        } else {
          c.values[i] = cell.value;
        }
        ++i;
        s = next_cell(cell);
        continue;
      }
      if (cell.col > vc) {
        ++p.missing;
        ++i;
        continue;
      }
      // A cell left of the awaited variable belongs to no variable and is passed over. The row
      // must go on after it; if the row or the file ends there, the whole read is given up.
      s = next_cell(cell);
      if (s == 2) break;
      if (s != 0 || cell.row != r) {
        write_message(807, "Irregular spreadsheet structure.");
        return spreadsheet_failure();
      }
    }
    if (s == 2) return spreadsheet_failure();
    // Counts the variables the row did not reach: with five variables and i at 3, two more are
    // missing.
    p.missing += static_cast<int>(n - i);
    // Row numbers should rise. A step back means that cells were stored by column, and the cell
    // then opens a new case although its row was met before; main_read warns about it at the end.
    if (s == 0 && cell.row < r) p.columnwise = true;
    // Has to run before the push, which copies c together with its casid.
    if (finish_row(p, c) != 0) return 1;
    p.cases.push_back(c);
  }
  return 0;
}

// Label (or descriptor) of the variable in column col, searched forward from from.
bool find_in_row(const std::vector<Cell>& row, std::size_t& from, int col, Text<SHEET_LABEL_LENGTH>& text) {
  // A miss leaves from where it was, so a variable without a descriptor does not hide the ones
  // after it. The forward search relies on cells and variables both running from left to right.
  for (std::size_t k = from; k < row.size(); ++k) {
    if (row[k].col == col) {
      text = row[k].text;
      from = k + 1;
      return true;
    }
  }
  return false;
}

// Steps 20 to 23: the WA filled from the rows read. 0, or 1 after the failure path.
int store_sheet(ReadPlan& p) {
  set_phase("adding labels/descriptors");
  const std::size_t n = p.columns.size();
  std::vector<Text<8>> labels(n);
  std::vector<Text<48>> descriptors(n);
  std::size_t label_from = 0;
  std::size_t descriptor_from = 0;
  for (std::size_t k = 0; k < n; ++k) {
    if (p.layout == 1) {
      // In layout A the first row was data, so the column letters serve as labels.
      labels[k] = trimmed(cell_column_letters(p.columns[k]));
      continue;
    }
    Text<SHEET_LABEL_LENGTH> text;
    if (!find_in_row(p.label_row, label_from, p.columns[k], text)) {
      write_message(807, "Irregular spreadsheet structure.");
      return spreadsheet_failure();
    }
    labels[k] = text.view();
    if (p.layout == 2 && find_in_row(p.descriptor_row, descriptor_from, p.columns[k], text))
      descriptors[k] = text.view();
  }
  if (p.legend) {
    std::string content;
    for (const std::string& l : p.legend_lines) content += std::string(trimmed(l)) + "\n";
    // The legend and the learned casids are written ahead of the WA reset, so that a failed write
    // leaves the WA as it was.
    int error = write_named_file(p.legend_name, content);
    if (error != 0) {
      write_file_error(error, "Casid legend output file.");
      close_worksheet();
      return 1;
    }
    note_file_overwritten(p.legend_name);
  }
  if (p.lookup && casid_lookup_store() != 0) return spreadsheet_failure();
  // Only now, with the whole sheet read, is the WA changed.
  if (!p.append) reset_work_area(0, 1, 1);
  const int nc = static_cast<int>(p.cases.size());
  for (std::size_t k = 0; k < n; ++k) {
    const int v = p.targets[k];
    // Runs to MCAS rather than nc, so that values of a longer variable stored here before do not
    // remain after the last case.
    for (int c = 1; c <= MCAS; ++c)
      writable_work_area().x(v, c) = c <= nc ? p.cases[static_cast<std::size_t>(c - 1)].values[k] : 0.0f;
    Text<48> descriptor = descriptors[k];
    // Layout B2 has no descriptor row, so the descriptor the WA now holds for this var# is handed
    // back unchanged.
    if (p.layout == 3) descriptor = work_area.descriptors[static_cast<std::size_t>(v)];
    set_var_label_descriptor(v, labels[k].view(), descriptor.view());
    set_var_entry(v, nc, 1, 0, 0);
    update_var_summary(v, 0);
  }
  if (!p.append)
    for (int c = 1; c <= nc; ++c) set_casid(c, p.cases[static_cast<std::size_t>(c - 1)].casid.view());
  return 0;
}

// Step 3: the name, and the range after it. 0, or 1 after message 819.
int split_file_name(std::string& name, std::string& range_text, bool& range_given) {
  range_given = false;
  if (option_table.quoted_count == 0) {
    name = "zedev.wk1";
    return 0;
  }
  std::string q(option_table.quoted_text.trimmed());
  // For "data(A1..C9)" p is 4: the name is "data", the range the 6 characters between the
  // brackets, and the extension rule at the end makes the name "data.wk1".
  std::size_t p = q.find('(');
  if (p != std::string::npos) {
    if (p == 0) {
      write_message(819, "Bad fname(range) specification.");
      return 1;
    }
    if (q.back() != ')') {
      write_message(819, "Bad file-name(range): closing ).");
      return 1;
    }
    name = q.substr(0, p);
    range_text = q.substr(p + 1, q.size() - p - 2);
    if (range_text.size() > RANGE_TEXT_LENGTH) range_text.resize(RANGE_TEXT_LENGTH);
    // A flag of its own is needed because "data()" gives a range whose text is empty.
    range_given = true;
  } else {
    name = q;
  }
  std::size_t slash = name.find_last_of("/\\");
  std::size_t base = slash == std::string::npos ? 0 : slash + 1;
  // The dot is looked for after the last slash only, so "my.dir/sheet" still gets the extension.
  if (name.find('.', base) == std::string::npos) name += ".wk1";
  return 0;
}

// The WA name of a sheet: the base name of the file, cut at its first ".", 8 characters.
std::string sheet_wa_name(const std::string& name) {
  std::size_t slash = name.find_last_of("/\\");
  std::string base = slash == std::string::npos ? name : name.substr(slash + 1);
  // For "dir/inventory.v2.wk1" the base becomes "inventory", and the cut to 8 characters gives
  // "inventor".
  base = base.substr(0, base.find('.'));
  return base.substr(0, WA_NAME_LENGTH);
}

// Steps 10 to 23.
int main_read(ReadPlan& p) {
  SpreadsheetCursor& sc = spreadsheet_cursor;
  const std::string& name = spreadsheet_read_state.file_name;
  p.legend = keyword_given("LEG", 3) == 1;
  p.lookup = keyword_given("LOO", 3) == 1;
  if (p.legend) {
    std::string base = sheet_wa_name(name);
    std::size_t slash = name.find_last_of("/\\");
    std::string file = slash == std::string::npos ? name : name.substr(slash + 1);
    // Drops the directory and replaces only the last extension: "dir/stock.v2.wk1" gives
    // "stock.v2.cid". The question about replacing the file comes now, before the rows are read;
    // store_sheet writes it.
    p.legend_name = file.substr(0, file.find_last_of('.')) + ".cid";
    int iostat = 0;
    if (platform::is_directory(system_file_path(p.legend_name)) ||
        confirm_file_replace(p.legend_name, iostat) != 0) {
      write_file_error(iostat, "Casid legend output file.");
      close_worksheet();
      return 1;
    }
  }
  if (p.lookup && casid_lookup() != 0) return spreadsheet_failure();
  set_phase("checking first item");
  Cell cell;
  int s = next_cell(cell);
  if (s == 2) return spreadsheet_failure();
  if (s == 1) {
    write_message(805, "Premature end of file encountered.");
    return spreadsheet_failure();
  }
  // spreadsheet_read set the sheet bounds to 0, so they can be compared only after the first cell
  // was fetched. NOCHECK turns the comparison off.
  if (sc.selection_active && keyword_given("NOC", 3) != 1) {
    std::string_view item;
    if (sc.sel_start_row < sc.sheet_start_row || sc.sel_start_row > sc.sheet_end_row) {
      item = "Start row";
    } else if (sc.sel_end_row < sc.sheet_start_row || sc.sel_end_row > sc.sheet_end_row) {
      item = "Ending row";
    } else if (sc.sel_start_col < sc.sheet_start_col || sc.sel_start_col > sc.sheet_end_col) {
      item = "Start col.";
    } else if (sc.sel_end_col < sc.sheet_start_col || sc.sel_end_col > sc.sheet_end_col) {
      item = "Ending col.";
    }
    if (!item.empty()) {
      write_message(814, std::string(item) + " not in spreadsheet (overall range).");
      close_worksheet();
      return 1;
    }
  }
  set_phase("Checking first (label) row");
  FirstRow r1;
  if (collect_first_row(cell, s, r1) != 0) return 1;
  int last_label = r1.labels.empty() ? -1 : r1.labels.back().col;
  int last_number = r1.numbers.empty() ? -1 : r1.numbers.back().col;
  p.lastcol = std::max(last_label, last_number);
  // A selected range may well be narrower than the sheet, so the warning is for whole sheets only.
  if (p.lastcol < sc.sheet_end_col && !sc.selection_active)
    write_message(803, "WARNING: First row shorter than spreadsheet.");
  FirstRow r2;
  FirstRow r3;
  // A single number is enough to make the first row data. Its number columns become the variables,
  // and the column of its first label, if there is one, holds the casids.
  if (!r1.numbers.empty()) {
    p.layout = 1;
    p.casid_col = r1.labels.empty() ? -1 : r1.labels.front().col;
    for (const Cell& c : r1.numbers) p.columns.push_back(c.col);
  } else {
    p.label_row = r1.labels;
    set_phase("Checking 2nd (descriptor) row");
    if (s == 0 && collect_later_row(cell, s, r2, r1, p.lastcol, true) != 0) return 1;
    set_phase("Checking 3rd (first data) row");
    if (s == 0 && collect_later_row(cell, s, r3, r1, p.lastcol, false) != 0) return 1;
    // Row 3 is collected before this choice; under B2 it is simply the second data row.
    p.layout = !r2.numbers.empty() ? 3 : 2;
    // The first data row shows where the casids are: with labels in A, B and C, and a first data
    // row with text in A and numbers in B and C, A is the casid column and B and C are the
    // variables.
    const FirstRow& casid_source = p.layout == 2 ? r3 : r2;
    p.casid_col = casid_source.labels.empty() ? -1 : casid_source.labels.front().col;
    for (const Cell& c : r1.labels)
      if (c.col != p.casid_col) p.columns.push_back(c.col);
    if (p.layout == 2) p.descriptor_row = r2.labels;
    // Only B1 can fail here, since B2 was chosen because of numbers found in row 2.
    bool data_row = p.layout == 3 ? r2.collected : r3.collected;
    if (!data_row) {
      write_message(805, "Premature end of file encountered.");
      return spreadsheet_failure();
    }
  }
  // A sheet or range without a variable column would leave an empty WA behind.
  if (p.columns.empty()) {
    write_message(818, "No variables (columns) to read.");
    return spreadsheet_failure();
  }
  // Must precede number_variables, which takes its count from the columns and checks it against
  // NVAR.
  drop_extra_columns(p);
  p.append = keyword_given("APP", 3) == 1 || named_value_given(letter_slot('A')) != 0;
  p.casid_in_use = p.casid_col >= 0 && !(p.append && p.layout != 1);
  if (number_variables(p) != 0) return 1;
  // Step 17: the buffered rows.
  auto buffered = [&](const FirstRow& r, Text<LONG_NAME_LENGTH> fallback) {
    Text<LONG_NAME_LENGTH> name_text = fallback;
    casid_label(p, r, name_text);
    buffered_case(p, r, name_text);
    return finish_row(p, p.cases.back());
  };
  // The cursor has already passed the buffered rows, so they become cases here, in sheet order,
  // before read_rows goes on with the cell at hand.
  if (p.layout == 1) {
    if (buffered(r1, row_number_text(r1.row)) != 0) return 1;
  } else if (p.layout == 2) {
    if (buffered(r3, Text<LONG_NAME_LENGTH>("1")) != 0) return 1;
  } else {
    if (buffered(r2, Text<LONG_NAME_LENGTH>("1")) != 0) return 1;
    if (r3.collected &&
        buffered(r3, p.casid_col >= 0 ? row_number_text(r3.row) : Text<LONG_NAME_LENGTH>("2")) != 0)
      return 1;
  }
  if (p.casid_in_use &&
      put_text(1, "CASID is column " + std::string(trimmed(cell_column_letters(p.casid_col)))) != 0)
    return spreadsheet_failure();
  set_phase("reading data");
  if (read_rows(p, cell, s) != 0) return 1;
  if (store_sheet(p) != 0) return 1;
  const int nc = static_cast<int>(p.cases.size());
  const int nv = static_cast<int>(p.columns.size());
  put_int(-1, 8, nc, 1, " ");
  put_int(-1, 8, nv, 1, " cases (rows), ");
  put_text(1, " variables (columns) read from " + name);
  if (p.append) put_text(1, "Appended to WA.");
  if (p.columnwise) {
    write_message(813, "WARNING: Some cells were stored columnwise");
    put_text(1, "  --> Please check results carefully.");
  }
  work_area.result_ints[1] = nc;
  work_area.result_ints[2] = nv;
  work_area.result_ints[3] = sc.na_count;
  work_area.result_ints[4] = p.missing;
  if (sc.na_count > 0) {
    put_int(-1, 8, sc.na_count, 1, ">>> ");
    put_text(1, " NA/ERR cells set to <missing>.");
  }
  if (p.missing > 0) {
    put_int(-1, 8, p.missing, 1, ">>> ");
    put_text(1, " missing cells set to <missing>");
  }
  close_worksheet();
  // The slot after the last variable describes the WA itself; APPEND rewrites it as well.
  writable_work_area().descriptors[NVAR + 1] = "read from spreadsheet " + name;
  writable_work_area().labels[NVAR + 1] = sheet_wa_name(name);
  session_switches.switches[SW_WA_HAS_DATA] = 1;
  refresh_wa_summary();
  show_wa_status();
  if (p.legend) put_text(1, "Casid legend file is " + p.legend_name);
  return 0;
}

}  // namespace

// Returns 1 in all cases, so a caller can end with its result. The worksheet is closed here and no
// cell can be read afterwards.
int spreadsheet_failure(int read_status) {
  if (read_status != 0) write_file_error(read_status, "Reading spreadsheet file.");
  write_message(806, "Error during " + std::string(spreadsheet_read_state.phase.trimmed()));
  close_worksheet();
  return 1;
}

int spreadsheet_read() {
  SpreadsheetCursor& sc = spreadsheet_cursor;
  SpreadsheetReadState& st = spreadsheet_read_state;
  if (session_switches.help_request() != 0) return show_help();
  sc.trace = session_switches.switches[SW_DEBUG] != 0;
  sc.alpha_convert = keyword_given("ALP", 3) == 1;
  close_worksheet();
  set_phase("Checking spreadsheet file");
  std::string range_text;
  bool range_given = false;
  if (split_file_name(st.file_name, range_text, range_given) != 0) return 1;
  const std::string& name = st.file_name;
  // Only the last character is tested. The name cannot be empty, as split_file_name gives a
  // default or adds an extension.
  if (name.back() == '3') {
    put_text(2, "Sorry. Cannot read .WK3 files.");
    put_text(2, "Save as .WK1 file in your spreadsheet");
    return 1;
  }
  const std::string path = system_file_path(name);
  if (!file_exists(path)) {
    if (!report_not_a_file(path, name)) write_message(37, name + " does not exist.");
    return 1;
  }
  int error = open_worksheet(path);
  if (error != 0) {
    write_file_error(error, " open " + name);
    return 1;
  }
  sc.miss = session_settings.replacement_value;
  if (named_value_given(letter_slot('M')) != 0) sc.miss = named_value(letter_slot('M'));
  sc.formula_code = keyword_given("NOF", 3) == 1 ? SHEET_NO_FORMULA : SHEET_FORMULA;
  // The cursor outlives the command, so selection, counts and bounds of an earlier read have to be
  // cleared before the first scan.
  sc.selection_active = false;
  sc.sel_start_row = sc.sel_start_col = 0;
  sc.sel_end_row = sc.sel_end_col = SHEET_OPEN_END;
  sc.na_count = 0;
  sc.sheet_start_row = sc.sheet_start_col = sc.sheet_end_row = sc.sheet_end_col = 0;
  // Four bytes of record header and at least two of content; this also keeps the size - 4 below
  // from wrapping around.
  if (sc.bytes.size() < 6) return spreadsheet_failure(-1);
  const unsigned char* h = sc.bytes.data();
  if ((h[0] | (h[1] << 8)) != SHEET_BOF) {
    write_message(801, name + " is not a spreadsheet file (unknown format).");
    return spreadsheet_failure();
  }
  // The length is stored low byte first: the bytes 2 and 0 give 2, and the scan then starts at
  // position 6, behind the first record.
  std::size_t length = static_cast<std::size_t>(h[2] | (h[3] << 8));
  if (length < 2) {
    write_file_error(0, "spreadsheet file.");
    return spreadsheet_failure();
  }
  if (sc.bytes.size() - 4 < length) return spreadsheet_failure(-1);
  sc.position = 4 + length;
  // EXTRACT and PEEK branch off with the cursor ready at the second record and do not use the
  // range options handled below.
  if (keyword_given("EXT", 3) == 1) return spreadsheet_extract();
  if (keyword_given("PEEK", 4) == 1 || named_value_given(letter_slot('P')) != 0) return spreadsheet_peek();
  if (range_given || named_value_given(letter_slot('R')) != 0 || keyword_given("RAN", 3) == 1 ||
      named_value_given(letter_slot('L')) != 0) {
    // A range after the name wins; an empty one is refused by the parser.
    std::string text = range_given ? (range_text.empty() ? std::string(" ") : range_text) : std::string();
    // An empty text says that no range followed the name; the single blank keeps "data()" apart
    // from that case.
    if (spreadsheet_select_range(text) != 0) return 1;
  }
  ReadPlan plan;
  return main_read(plan);
}

}  // namespace kav
