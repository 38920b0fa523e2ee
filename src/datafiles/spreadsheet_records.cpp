// The worksheet record layer: the cell cursor (every record consumed by its own length, bodies
// shorter than their code needs refused), the writer's records, the column letters and the range
// parsers.
#include "datafiles/spreadsheet_records.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <iterator>
#include <limits>
#include <string>
#include <string_view>

#include "kernel/binary_records.h"
#include "kernel/file_units.h"
#include "kernel/messages.h"
#include "kernel/options.h"
#include "kernel/output_line.h"
#include "kernel/simple_expressions.h"
#include "kernel/utilities.h"

namespace kav {

// Converts between worksheet bytes and single cells, in both directions, around one shared cursor.
// On reading, open_worksheet loads the file into the cursor, spreadsheet_scan_ranges takes one
// record after another until a cell passes the selection, and skip_rest_of_row repeats that until
// the row changes. Opening and closing leave the selection, the missing value and the other
// switches alone, so they belong to the caller. On writing, the record functions only append to a
// string the caller owns, and the caller must keep the records in order. Typed ranges become
// coordinates from 0, the base the records use.
SpreadsheetCursor spreadsheet_cursor;

namespace {

constexpr std::uint64_t NA_PATTERN = 0xFFF0000000000000ULL;
constexpr std::uint64_t ERR_PATTERN = 0x7FF0000000000000ULL;
constexpr std::string_view FILE_TEXT = "spreadsheet file.";
constexpr int STATUS_END_OF_FILE = -1;

// Least body lengths of the records the cursor reads.
constexpr std::size_t RANGE_BODY = 8;
constexpr std::size_t NAME_BODY = 24;
constexpr std::size_t INTEGER_BODY = 7;
constexpr std::size_t NUMBER_BODY = 13;
constexpr std::size_t FORMULA_BODY = 15;
constexpr std::size_t LABEL_BODY = 5;
constexpr std::size_t NAME_FIELD = 16;
constexpr int MAX_COLUMN_LETTERS = 2;
constexpr std::size_t ROW_DIGITS = 5;
constexpr std::size_t REFERENCE_LENGTH = 10;
constexpr int LETTERS = 26;

// Both bytes are unsigned, so the result is 0..65535 and never negative.
int word_at(const unsigned char* p) {
  return p[0] | (p[1] << 8);
}

// A coordinate as the file holds it: a 16-bit two's-complement number.
int coordinate_at(const unsigned char* p) {
  // The narrowing to 16 bits brings back the sign: bytes FF FF give 65535 and then -1, the value
  // the empty-range test depends on.
  return static_cast<std::int16_t>(static_cast<std::uint16_t>(word_at(p)));
}

// The value of 8 bytes; NA and ERR (and values that are not REALs) become the MISS value.
float cell_value(const unsigned char* p) {
  SpreadsheetCursor& c = spreadsheet_cursor;
  std::uint64_t bits = 0;
  // Starts at the last byte because the file stores the lowest byte first. Shifting makes the
  // result independent of the machine's byte order: 00 00 00 00 00 00 F0 3F becomes
  // 0x3FF0000000000000, which is 1.0.
  for (int k = 7; k >= 0; --k) bits = (bits << 8) | p[k];
  double d = std::bit_cast<double>(bits);
  // The size test must come before the cast below, since converting a double beyond the range of
  // float is undefined.
  if (bits == NA_PATTERN || bits == ERR_PATTERN || !std::isfinite(d) ||
      std::fabs(d) > static_cast<double>(std::numeric_limits<float>::max())) {
    ++c.na_count;
    return c.miss;
  }
  return static_cast<float>(d);
}

int report_failure(int status) {
  // Any status but end of file is passed on as 0; the 2 returned is the scanner's code for a
  // failure already reported.
  write_file_error(status == STATUS_END_OF_FILE ? STATUS_END_OF_FILE : 0, FILE_TEXT);
  return 2;
}

}  // namespace

int open_worksheet(const std::string& path) {
  SpreadsheetCursor& c = spreadsheet_cursor;
  // Closing first means that a failed read leaves no earlier worksheet open.
  close_worksheet();
  std::string content;
  if (int error = read_named_file(path, content); error != 0) return error;
  c.bytes.assign(content.begin(), content.end());
  c.position = 0;
  c.open = true;
  return 0;
}

void close_worksheet() {
  SpreadsheetCursor& c = spreadsheet_cursor;
  c.bytes.clear();
  // clear() keeps the capacity, so this asks for the memory of the whole file to be given back.
  c.bytes.shrink_to_fit();
  c.position = 0;
  c.open = false;
}

int spreadsheet_scan_ranges(int& row, int& col) {
  SpreadsheetCursor& c = spreadsheet_cursor;
  for (;;) {
    const std::size_t size = c.bytes.size();
    // The first test protects the subtraction, which is unsigned and would wrap if the position
    // lay past the end.
    if (c.position >= size || size - c.position < 4) {
      write_message(812, " No EOF record. File probably damaged.");
      return report_failure(STATUS_END_OF_FILE);
    }
    const unsigned char* h = c.bytes.data() + c.position;
    const int code = word_at(h);
    const std::size_t length = static_cast<std::size_t>(word_at(h + 2));
    // The body must fit in what follows the 4 header bytes; one that ends exactly at the end of
    // the file is accepted.
    if (size - c.position - 4 < length) return report_failure(STATUS_END_OF_FILE);
    const unsigned char* b = h + 4;
    // Moves on before the body is examined, so every continue below goes to the next record. The
    // pointer b stays valid because the bytes themselves do not change.
    c.position += 4 + length;
    if (code == SHEET_EOF) return 1;
    if (code == SHEET_RANGE) {
      if (length < RANGE_BODY) return report_failure(0);
      c.sheet_start_col = coordinate_at(b);
      c.sheet_start_row = coordinate_at(b + 2);
      c.sheet_end_col = coordinate_at(b + 4);
      c.sheet_end_row = coordinate_at(b + 6);
      if (c.trace) {
        std::string trace = "RANGE";
        for (int k = 0; k < 4; ++k) trace += " " + std::to_string(coordinate_at(b + 2 * k));
        put_text(1, trace);
      }
      if (c.sheet_start_col == -1) {
        write_message(808, "No range in spreadsheet.");
        return 2;
      }
      put_text(1, "Spreadsheet range:" + cell_name(c.sheet_start_col, c.sheet_start_row) + ".." +
                      cell_name(c.sheet_end_col, c.sheet_end_row));
      continue;
    }
    if (code == SHEET_NAME) {
      if (length < NAME_BODY) return report_failure(0);
      std::string name(reinterpret_cast<const char*>(b), 5);
      // A match replaces the selection held in the cursor and switches filtering on for the cells
      // that follow this record.
      if (upper_copy(name) == "ZUDOZ") {
        c.sel_start_col = coordinate_at(b + NAME_FIELD);
        c.sel_start_row = coordinate_at(b + NAME_FIELD + 2);
        c.sel_end_col = coordinate_at(b + NAME_FIELD + 4);
        c.sel_end_row = coordinate_at(b + NAME_FIELD + 6);
        c.selection_active = true;
        put_text(1, "Read only range named ZUDOZ.");
      }
      continue;
    }
    c.label = false;
    if (code == SHEET_INTEGER) {
      // The 7 bytes are one format byte, column, row and value, the last three of 2 bytes each.
      if (length < INTEGER_BODY) return report_failure(0);
      col = coordinate_at(b + 1);
      row = coordinate_at(b + 3);
      c.value = static_cast<float>(coordinate_at(b + 5));
    } else if (code == SHEET_NUMBER) {
      if (length < NUMBER_BODY) return report_failure(0);
      col = coordinate_at(b + 1);
      row = coordinate_at(b + 3);
      c.value = cell_value(b + 5);
    } else if (code == c.formula_code) {
      // The length test comes first because the expression size is itself read from bytes 13 and
      // 14. Only the stored result is used; the expression is merely checked to fit.
      if (length < FORMULA_BODY || length - FORMULA_BODY < static_cast<std::size_t>(word_at(b + 13)))
        return report_failure(0);
      col = coordinate_at(b + 1);
      row = coordinate_at(b + 3);
      c.value = cell_value(b + 5);
    } else if (code == SHEET_LABEL) {
      if (length < LABEL_BODY) return report_failure(0);
      col = coordinate_at(b + 1);
      row = coordinate_at(b + 3);
      // The prefix character and the closing NUL are dropped: at most 47 characters remain. A NUL
      // inside ends the text.
      const std::size_t n = length - LABEL_BODY;
      // n counts prefix, text and NUL. A length of 13 gives n = 8 and last = 7, so k runs over the
      // 6 text characters 1..6. The test for n = 0 avoids an unsigned wrap.
      const std::size_t last = std::min(n > 0 ? n - 1 : 0, SHEET_LABEL_LENGTH);
      std::string text;
      for (std::size_t k = 1; k < last; ++k) {
        char ch = static_cast<char>(b[LABEL_BODY + k]);
        if (ch == '\0') break;
        text.push_back(ch);
      }
      std::size_t first = text.find_first_not_of(' ');
      // A label of blanks only is not delivered; the scan goes on as if the cell were empty.
      if (first == std::string::npos) continue;
      c.label_text = std::string_view(text).substr(first);
      c.label = true;
      if (c.alpha_convert && starts_number(c.label_text.at(1))) {
        float v = 0.0f;
        // The cell turns into a number only when parse_number returns 0; otherwise it stays a
        // label.
        if (parse_number(c.label_text.trimmed(), v, 0) == 0) {
          c.value = v;
          c.label = false;
        }
      }
    } else {
      if (c.trace) put_text(1, "skipping other");
      continue;
    }
    if (!c.selection_active) return 0;
    // Tested before the columns: the first cell below the selection ends the scan whatever its
    // column, so selected cells must not come after it in the file.
    if (row > c.sel_end_row) return 1;
    if (col < c.sel_start_col || row < c.sel_start_row || col > c.sel_end_col) continue;
    return 0;
  }
}

// The cell that ends the skipping has already been consumed, so the caller must use row, col and
// the cursor's value before scanning again.
int skip_rest_of_row(int row0, int& row, int& col) {
  for (;;) {
    int s = spreadsheet_scan_ranges(row, col);
    if (s != 0) return s;
    if (row != row0) return 0;
  }
}

std::string cell_column_letters(int col) {
  // 26 * 27 = 702 columns have a name: 26 with one letter and 676 with two.
  if (col < 0 || col >= LETTERS * (LETTERS + 1)) return "??";
  // Column 27 gives q = 1 and r = 1, thus "AB". The first letter is one below q because q = 0
  // means there is none.
  int q = col / LETTERS;
  int r = col - LETTERS * q;
  std::string s;
  if (q == 0) {
    s.push_back(static_cast<char>('A' + r));
    s.push_back(' ');
  } else {
    s.push_back(static_cast<char>('A' + q - 1));
    s.push_back(static_cast<char>('A' + r));
  }
  return s;
}

std::string cell_name(int col, int row) {
  return std::string(trimmed(cell_column_letters(col))) + std::to_string(row + 1);
}

// Meant for 0..65535: 300 splits into 1 and 44 and is written as 2C 01. Division rounds toward
// zero, so a negative value has to be masked by the caller first.
std::string put_int16_le(int value) {
  int high = value / 256;
  int low = value - 256 * high;
  std::string s;
  s.push_back(static_cast<char>(low & 0xFF));
  s.push_back(static_cast<char>(high & 0xFF));
  return s;
}

// The length must equal the bytes the caller appends next, since a reader finds the following
// record by it.
void append_record_header(std::string& out, int code, int length) {
  out += put_int16_le(code);
  out += put_int16_le(length);
}

void write_label_cell(std::string& out, int col, int row, std::string_view text) {
  std::string_view t = binary_text_field(trimmed(text), SHEET_LABEL_LENGTH);
  std::string body = t.empty() ? std::string(" ") : std::string(t);
  // The 2 extra bytes are the prefix and the NUL: "CASID" gives 5 + 5 + 2 = 12.
  append_record_header(out, SHEET_LABEL, static_cast<int>(LABEL_BODY + body.size() + 2));
  out.push_back(static_cast<char>(0x75));
  out += put_int16_le(col);
  out += put_int16_le(row);
  out.push_back('\'');
  out += body;
  out.push_back('\0');
}

void write_range_name(std::string& out, int col, int row, int nrows, std::string_view name) {
  std::string_view t = binary_text_field(trimmed(name), NAME_FIELD - 1);
  std::string field = t.empty() ? std::string(" ") : std::string(t);
  field.push_back('\0');
  // The NUL goes in before the padding, so it directly follows the name, and the cut to 15
  // characters above guarantees it a place within the 16.
  field.resize(NAME_FIELD, ' ');
  append_record_header(out, SHEET_NAME, static_cast<int>(NAME_BODY));
  out += field;
  out += put_int16_le(col);
  out += put_int16_le(row);
  out += put_int16_le(col);
  // The last row is inclusive: 10 rows from row 2 end at row 11.
  out += put_int16_le(row + nrows - 1);
}

void write_number_cell(std::string& out, int format, int col, int row, double value) {
  append_record_header(out, SHEET_NUMBER, static_cast<int>(NUMBER_BODY));
  out.push_back(static_cast<char>(format));
  out += put_int16_le(col);
  out += put_int16_le(row);
  auto bits = std::bit_cast<std::uint64_t>(value);
  // Lowest byte first, the order cell_value reads back.
  for (int k = 0; k < 8; ++k) out.push_back(static_cast<char>((bits >> (8 * k)) & 0xFFu));
}

void write_integer_cell(std::string& out, int format, int col, int row, int value) {
  append_record_header(out, SHEET_INTEGER, static_cast<int>(INTEGER_BODY));
  out.push_back(static_cast<char>(format));
  out += put_int16_le(col);
  out += put_int16_le(row);
  // The mask makes a negative value fit put_int16_le: -2 becomes 65534, written as FE FF.
  out += put_int16_le(value & 0xFFFF);
}

int parse_cell_ref(std::string_view text, int& row, int& col) {
  std::string_view t = trimmed(text);
  std::size_t digit = t.find_first_of("0123456789");
  if (digit == std::string_view::npos) {
    write_message(817, "No (valid) row reference found.");
    return 1;
  }
  std::string_view letters = t.substr(0, std::min<std::size_t>(digit, 5));
  // A reference without letters, such as "30", means the first column.
  col = 1;
  if (!letters.empty()) {
    int place = 1;
    int c = 0;
    // Goes from right to left with A = 1: "AB" is 2 + 26 * 1 = 28. Only capitals pass;
    // parse_cell_range has already raised the case.
    for (std::size_t k = letters.size(); k-- > 0;) {
      char ch = letters[k];
      if (ch < 'A' || ch > 'Z') {
        write_message(816, "Bad column reference " + std::string(character_holding(t, k)));
        return 1;
      }
      c += place * (ch - 'A' + 1);
      place *= LETTERS;
    }
    // Checked after the loop, so a wrong character is reported ahead of too many letters. The cut
    // to 5 letters keeps the sum within an int.
    if (letters.size() > MAX_COLUMN_LETTERS) {
      write_message(816, "Bad column reference " + std::string(letters));
      return 1;
    }
    col = c;
  }
  std::string digits(t.substr(digit, ROW_DIGITS));
  // The message shows the last character the digits' columns reach into whole.
  const std::string shown(t.substr(digit, character_prefix_length(t.substr(digit), character_count(digits))));
  int r = 0;
  for (char ch : digits) {
    if (ch < '0' || ch > '9') {
      write_message(816, "Bad row reference " + shown);
      return 1;
    }
    r = r * 10 + (ch - '0');
  }
  // Rows count from 1 here, so 0 is refused. On this failure col has already been set, while row
  // is untouched.
  if (r < 1 || r > SHEET_OPEN_END) {
    write_message(816, "Bad row reference " + digits);
    return 1;
  }
  row = r;
  return 0;
}

int parse_cell_range(std::string& text, int& start_row, int& start_col, int& end_row, int& end_col) {
  start_row = start_col = end_row = end_col = 1;
  std::string closed;
  for (char ch : text)
    if (ch != ' ' && ch != '$') closed.push_back(upper_char(ch));
  std::size_t width = text.size();
  text = closed;
  // Pads with blanks so that the text keeps its former width.
  if (text.size() < width) text.append(width - text.size(), ' ');
  std::size_t sep_length = 2;
  // The two dots are tried first, then "-", then ":", and the separator's length decides where the
  // second reference starts.
  std::size_t p = closed.find("..");
  if (p == std::string::npos) {
    sep_length = 1;
    p = closed.find('-');
    if (p == std::string::npos) p = closed.find(':');
  }
  if (p == std::string::npos || p == 0) {
    write_message(815, "No valid range specified.");
    return 1;
  }
  std::string first = closed.substr(0, std::min(p, REFERENCE_LENGTH));
  std::string second = closed.substr(p + sep_length, REFERENCE_LENGTH);
  if (parse_cell_ref(first, start_row, start_col) != 0) return 1;
  if (parse_cell_ref(second, end_row, end_col) != 0) return 1;
  // Reached only when both references are valid: "a$10..f30" gives rows 9 and 29, columns 0 and 5.
  // After a failure the results are not shifted to base 0.
  --start_row;
  --start_col;
  --end_row;
  --end_col;
  return 0;
}

}  // namespace kav
