// *READ SPREADSHEET EXTRACT (one row or column as a new variable), PEEK (the sheet's range and its
// first cells) and the selection of a part of the sheet before an ordinary read.
#include <algorithm>
#include <array>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "datafiles/spreadsheet.h"
#include "datafiles/spreadsheet_records.h"
#include "kernel/messages.h"
#include "kernel/option_queries.h"
#include "kernel/options.h"
#include "kernel/output_line.h"
#include "kernel/prompts.h"
#include "kernel/results.h"
#include "records/limits.h"
#include "records/session_records.h"
#include "records/work_area.h"

namespace kav {

namespace {

constexpr std::size_t RANGE_ANSWER_LENGTH = 48;
constexpr int DEFAULT_PEEK_CELLS = 10;
// Compared with end row minus start row, so rows 3 to 6 (difference 3) bring the warning and rows
// 3 to 7 do not. It only warns; the command goes on.
constexpr int SHORT_RANGE = 4;

constexpr std::array<std::string_view, 5> RANGE_HELP{
    " Enter a spreadsheet range in the usual form, e.g.",
    " A1..M26.",
    " Only the specified range will be read, i.e. the range",
    " should include the full data matrix you want the command",
    " to read, including labels, descriptors and casids.",
};

// For an end of file where a cell is still needed: writes the reason, then takes the common
// failure path, so callers can return its result directly.
int premature_end() {
  write_message(805, "Premature end of file encountered.");
  return spreadsheet_failure();
}

}  // namespace

// Takes the cells of one row or column as the scan delivers them, fills gaps with missing values
// and stores the result as a variable. The first text found becomes its label, the second its
// descriptor.
int spreadsheet_extract() {
  SpreadsheetCursor& sc = spreadsheet_cursor;
  spreadsheet_read_state.phase = "extract";
  // The cursor is shared between commands, so an earlier selection is cleared before the first
  // scan.
  sc.sel_start_row = sc.sel_start_col = 0;
  sc.sel_end_row = sc.sel_end_col = SHEET_OPEN_END;
  sc.selection_active = false;
  int missing = 0;
  int row = 0;
  int col = 0;
  // This scan must come first: the checks of ROW= and COL= below use the sheet's range, and the
  // cell it delivers is the first one the loop handles.
  int s = spreadsheet_scan_ranges(row, col);
  if (s == 2) return spreadsheet_failure();
  if (s == 1) return premature_end();
  std::array<float, 3> limits{};
  int limit_count = 0;
  const bool by_row = named_value_given(letter_slot('R')) != 0;
  std::string descriptor;
  int wanted = 0;
  if (by_row) {
    // LIMIT runs along the extracted line: columns for ROW=, rows for COL=. Values are counted
    // from 1 in the array, and an omitted end stays open.
    if (get_value_list(letter_slot('L'), -1, "LIMIT=(stcol,endcol)", limits, 2, limit_count) != 0)
      return spreadsheet_failure();
    if (limit_count > 0) {
      sc.sel_start_col = truncate_to_int(limits[1]);
      if (limit_count > 1) sc.sel_end_col = truncate_to_int(limits[2]);
      sc.selection_active = true;
    }
    if (check_int_range(wanted, named_value(letter_slot('R')), sc.sheet_start_row, sc.sheet_end_row,
                        "Row=row#") != 0)
      return spreadsheet_failure();
    char digits[16];
    std::snprintf(digits, sizeof digits, "%4d", wanted);
    descriptor = std::string("spreadsheet extract row#") + digits;
  } else if (named_value_given(letter_slot('C')) != 0) {
    if (get_value_list(letter_slot('L'), -1, "LIMIT=(srow,endrow)", limits, 2, limit_count) != 0)
      return spreadsheet_failure();
    if (limit_count > 0) {
      sc.sel_start_row = truncate_to_int(limits[1]);
      if (limit_count > 1) sc.sel_end_row = truncate_to_int(limits[2]);
      sc.selection_active = true;
      if (sc.sel_end_row - sc.sel_start_row < SHORT_RANGE)
        write_message(810, "endrow-start row is less than 4.");
    }
    if (check_int_range(wanted, named_value(letter_slot('C')), sc.sheet_start_col, sc.sheet_end_col,
                        "Column=col#") != 0)
      return spreadsheet_failure();
    descriptor = "spreadsheet extract column " + std::string(trimmed(cell_column_letters(wanted)));
  } else {
    write_message(3, "EXTRACT requires COL= or ROW=");
    close_worksheet();
    return 1;
  }
  // Element 0 is a filler, since the data count from 1; hence the size less 1 wherever cells are
  // counted.
  std::vector<float> values(1, 0.0f);
  std::vector<std::string> texts;
  int text_count = 0;
  // Row or column of the last cell taken: an empty cell between two taken ones is a missing value.
  int last = -1;
  bool first = true;
  auto inside = [&]() {
    if (!sc.selection_active) return true;
    return row >= sc.sel_start_row && row <= sc.sel_end_row && col >= sc.sel_start_col &&
           col <= sc.sel_end_col;
  };
  bool full = false;
  while (s == 0 && !full) {
    bool mine = by_row ? row == wanted : col == wanted;
    if (mine && inside()) {
      const int at = by_row ? col : row;
      // Starts just before the first cell taken, so empty cells ahead of it are not counted as
      // missing.
      if (first) last = at - 1;
      first = false;
      if (sc.label) {
        if (text_count >= MCAS) {
          full = true;
        } else {
          // Only two texts are kept, for label and descriptor, but text_count goes on for the
          // message about a line with labels only.
          if (texts.size() < 2) texts.emplace_back(sc.label_text.trimmed());
          ++text_count;
          last = at;
        }
      } else {
        // Numbers in columns 3 and 6 give a gap of 6 - 3 - 1 = 2, so two missing values go between
        // them. A cell that comes out of order gives a negative difference, taken as 0.
        int gap = std::max(0, at - last - 1);
        // Counts the gap together with the new value, so either both fit within MCAS or neither is
        // added.
        if (static_cast<int>(values.size()) - 1 + gap + 1 > MCAS) {
          full = true;
        } else {
          for (int k = 0; k < gap; ++k) values.push_back(sc.miss);
          missing += gap;
          values.push_back(sc.value);
          last = at;
        }
      }
      // s is still 0 here, so the cells taken so far are stored below as a partial extract.
      if (full) {
        write_message(804, "Too many cells. Partial extract.");
        break;
      }
    }
    s = spreadsheet_scan_ranges(row, col);
  }
  // A read error drops everything collected, while status 1 is the normal end of the sheet.
  if (s == 2) return spreadsheet_failure();
  const int n = static_cast<int>(values.size()) - 1;
  if (n == 0) {
    write_message(811, "No data in this row/column.");
    if (text_count == 0) {
      put_text(1, ">>> row/column is empty");
    } else {
      put_int(1, 8, text_count, 1, "Row contains only labels #=");
    }
    // Closes the worksheet itself instead of calling spreadsheet_failure, as the message above
    // already tells the user why.
    close_worksheet();
    return 1;
  }
  std::string label =
      texts.empty() ? std::string() : texts[0].substr(0, std::min<std::size_t>(texts[0].size(), 8));
  // With fewer than two texts the descriptor made from the row or column number stays.
  if (texts.size() >= 2) descriptor = texts[1];
  int v = 0;
  if (store_result(v, values, n, descriptor, label, 1, 0, 1) != 0) return spreadsheet_failure();
  work_area.result_ints[1] = n;
  work_area.result_ints[3] = sc.na_count;
  work_area.result_ints[4] = missing;
  work_area.result_ints[5] = v;
  session_switches.switches[SW_WA_HAS_DATA] = 1;
  refresh_wa_summary();
  close_worksheet();
  return 0;
}

// Shows the sheet's range and its first cells in file order without storing data; only result_ints
// is set, columns before rows.
int spreadsheet_peek() {
  SpreadsheetCursor& sc = spreadsheet_cursor;
  spreadsheet_read_state.phase = "Peeking...";
  int row = 0;
  int col = 0;
  int s = spreadsheet_scan_ranges(row, col);
  if (s == 2) return spreadsheet_failure();
  if (s == 1) return premature_end();
  put_text(1, "Range is :" + cell_name(sc.sheet_start_col, sc.sheet_start_row) + ".." +
                  cell_name(sc.sheet_end_col, sc.sheet_end_row));
  if (sc.sheet_end_col - sc.sheet_start_col > NVAR) {
    put_int(-1, 8, NVAR, 1, "Warning: only ");
    put_text(1, " data columns (variables) can be read");
  }
  if (sc.sheet_end_row - sc.sheet_start_row > MCAS) {
    put_int(-1, 8, MCAS, 1, "Warning: only ");
    put_text(1, " data rows (cases) can be read.");
  }
  int n = DEFAULT_PEEK_CELLS;
  if (named_value_given(letter_slot('P')) != 0) n = truncate_to_int(named_value(letter_slot('P')));
  // The first cell has already been read, so at least that one is shown even for a zero or
  // negative count.
  n = std::max(n, 1);
  for (int k = 1; k <= n; ++k) {
    put_text(-1, cell_name(col, row) + ":");
    if (sc.label) {
      put_text(1, sc.label_text.trimmed());
    } else {
      put_real(1, 8, sc.value, 0, "");
    }
    // Leaves before another scan, otherwise a sheet with exactly n cells would end in
    // premature_end after all were shown.
    if (k == n) break;
    s = spreadsheet_scan_ranges(row, col);
    if (s == 2) return spreadsheet_failure();
    if (s == 1) return premature_end();
  }
  work_area.result_ints[1] = sc.sheet_start_col;
  work_area.result_ints[2] = sc.sheet_end_col;
  work_area.result_ints[3] = sc.sheet_start_row;
  work_area.result_ints[4] = sc.sheet_end_row;
  close_worksheet();
  return 0;
}

// The first source present wins: the text after the file name, RANGE without a value (which
// prompts), RANGE= with numbers, then LIMIT=.
int spreadsheet_select_range(std::string range_text) {
  SpreadsheetCursor& sc = spreadsheet_cursor;
  spreadsheet_read_state.phase = "Specify a range to read.";
  int sr = 0;
  int scol = 0;
  int er = 0;
  int ec = 0;
  if (!range_text.empty()) {
    if (parse_cell_range(range_text, sr, scol, er, ec) != 0) return spreadsheet_failure();
  } else if (keyword_given("RAN", 3) == 1 && named_value_given(letter_slot('R')) == 0) {
    for (;;) {
      std::string answer;
      if (prompt_input("*Enter range to read:", answer, RANGE_ANSWER_LENGTH) != 0)
        return spreadsheet_failure();
      // A question mark shows the help and asks again without consulting may_ask_again, which
      // decides only after a blank or unreadable answer.
      if (!answer.empty() && answer[0] == '?') {
        for (std::string_view l : RANGE_HELP) put_text(2, l);
        continue;
      }
      if (!trimmed(answer).empty() && parse_cell_range(answer, sr, scol, er, ec) == 0) break;
      if (!may_ask_again()) return spreadsheet_failure();
    }
  } else if (named_value_given(letter_slot('R')) != 0) {
    std::array<float, 5> v{};
    int count = 0;
    if (get_value_list(letter_slot('R'), 1, "RANGE=(scol,srow,endcol,endrow)", v, 4, count) != 0)
      return spreadsheet_failure();
    // The numbers given count from 1 and the selection from 0: RANGE=(2,3) gives start column 1
    // and start row 2, with both ends open.
    scol = truncate_to_int(v[1]) - 1;
    sr = count > 1 ? truncate_to_int(v[2]) - 1 : 0;
    ec = count > 2 ? truncate_to_int(v[3]) - 1 : SHEET_OPEN_END;
    er = count > 3 ? truncate_to_int(v[4]) - 1 : SHEET_OPEN_END;
    if (er - sr < SHORT_RANGE) write_message(810, "endrow-start row is less than 4. Use EXTRACT");
  } else {
    std::array<float, 5> v{};
    int count = 0;
    if (get_value_list(letter_slot('L'), 1, "LIMITS=(srow,endrow,stcol,endcol)", v, 4, count) != 0)
      return spreadsheet_failure();
    // Here rows come before columns, the reverse of RANGE=. With only the first value given, the
    // selection runs from that row to the open end over all columns.
    sr = truncate_to_int(v[1]);
    er = count > 1 ? truncate_to_int(v[2]) : SHEET_OPEN_END;
    scol = count > 2 ? truncate_to_int(v[3]) : 0;
    ec = count > 3 ? truncate_to_int(v[4]) : SHEET_OPEN_END;
    if (er - sr < SHORT_RANGE) write_message(810, "End row - start row is less than 4. Use EXTRACT.");
  }
  // The bounds are gathered in locals and copied only now, so a failed or cancelled entry leaves
  // the cursor's selection as it was.
  sc.sel_start_row = sr;
  sc.sel_start_col = scol;
  sc.sel_end_row = er;
  sc.sel_end_col = ec;
  sc.selection_active = true;
  return 0;
}

}  // namespace kav
