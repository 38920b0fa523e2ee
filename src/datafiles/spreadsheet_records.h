// Worksheet files (WKS, WK1, WRK): the record framing (code and body length, 16-bit low byte
// first), the reader's cell cursor that walks the records and delivers one cell at a time, the
// writer's record primitives, the column letters of a cell, and the parsers of cell ranges in the
// spreadsheet manner (A10..F30).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "records/text.h"

namespace kav {

// Record codes.
constexpr int SHEET_BOF = 0x00;
constexpr int SHEET_EOF = 0x01;
constexpr int SHEET_RANGE = 0x06;
constexpr int SHEET_NAME = 0x0B;
constexpr int SHEET_INTEGER = 0x0D;
constexpr int SHEET_NUMBER = 0x0E;
constexpr int SHEET_LABEL = 0x0F;
constexpr int SHEET_FORMULA = 0x10;
constexpr int SHEET_NO_FORMULA = -999;  // formula code under NOFORMULA: no record has it

// BOF versions of the file kinds.
constexpr int VERSION_WKS = 0x0404;
constexpr int VERSION_WK1 = 0x0406;
constexpr int VERSION_WRK = 0x0405;

constexpr std::size_t SHEET_LABEL_LENGTH = 48;  // text of a label cell
constexpr int SHEET_OPEN_END = 32767;           // an end of a selection left open

// The reader's state: the open worksheet (its bytes and the position of the next record), the
// sheet's overall range, the selection and the cell last delivered.
struct SpreadsheetCursor {
  std::vector<unsigned char> bytes;  // the whole file
  std::size_t position = 0;          // of the next record header
  bool open = false;
  // start row, start column, end row, end column
  int sheet_start_row = 0, sheet_start_col = 0, sheet_end_row = 0, sheet_end_col = 0;
  int formula_code = SHEET_FORMULA;
  int sel_start_row = 0, sel_start_col = 0, sel_end_row = SHEET_OPEN_END, sel_end_col = SHEET_OPEN_END;
  float value = 0.0f;  // of the delivered number cell
  float miss = 0.0f;   // replaces NA and ERR
  int na_count = 0;    // NA/ERR values replaced in this read
  bool label = false;  // the delivered cell is a label
  bool selection_active = false;
  bool trace = false;  // SET DEBUG: the records are traced
  bool alpha_convert = false;
  Text<SHEET_LABEL_LENGTH> label_text;  // of the delivered label, leading blanks removed
};

extern SpreadsheetCursor spreadsheet_cursor;

// Loads the file at path as the open worksheet (position 0); 0 or the errno of the failure.
int open_worksheet(const std::string& path);
void close_worksheet();

// Reads records until a cell can be delivered: row and col receive its place (from 0), the cursor
// its value or label. 0 a cell, 1 the end (EOF record, or a cell below the selection), 2 a failure
// already reported. The BOF record must have been passed.
int spreadsheet_scan_ranges(int& row, int& col);
// Scans until a cell of a row other than row0 is delivered; 1 and 2 as above.
int skip_rest_of_row(int row0, int& row, int& col);

// Letters of column col (from 0) as two characters: "A " .. "Z ", "AA" .. "ZZ" (0..701).
std::string cell_column_letters(int col);
// Column letters and row + 1, the letters without a trailing blank ("A1", "AB12").
std::string cell_name(int col, int row);

// Writer primitives: each appends one record's bytes to out.
std::string put_int16_le(int value);
void append_record_header(std::string& out, int code, int length);
// LABEL record of text without trailing blanks (1 to 48 characters): prefix "'" and a NUL.
void write_label_cell(std::string& out, int col, int row, std::string_view text);
// NAME record naming the column range (col, row) .. (col, row + nrows - 1); name 1..15 characters.
void write_range_name(std::string& out, int col, int row, int nrows, std::string_view name);
void write_number_cell(std::string& out, int format, int col, int row, double value);
void write_integer_cell(std::string& out, int format, int col, int row, int value);

// A range such as A10..F30 (also with "-" or ":" and "$" signs, in any case) into 0-based rows and
// columns. The text is changed in place (blanks and "$" removed, upper case). 0, or 1 after the
// message.
int parse_cell_range(std::string& text, int& start_row, int& start_col, int& end_row, int& end_col);
// One reference such as F30 into its row and column, from 1. 0, or 1 after the message.
int parse_cell_ref(std::string_view text, int& row, int& col);

}  // namespace kav
