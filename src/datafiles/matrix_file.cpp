// *READ MATRIX: the header record (tag, layout, type, label flag, order, title), the format of
// the value records, the label block and the rows below the diagonal, read into a copy of MATRIX
// that replaces it only when the file was read to its end.
#include "datafiles/matrix_file.h"

#include <array>
#include <cmath>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "datafiles/read_common.h"
#include "kernel/file_units.h"
#include "kernel/help_display.h"
#include "kernel/messages.h"
#include "kernel/number_format.h"
#include "kernel/option_queries.h"
#include "kernel/output_line.h"
#include "kernel/results.h"
#include "kernel/utilities.h"
#include "records/matrix_area.h"
#include "records/option_table.h"
#include "records/session_records.h"
#include "records/text.h"

namespace kav {

namespace {

// Reads the file in a fixed order, as each part depends on the one before: the header gives the
// order n and the label flag, the next record the format, then come the labels if flagged, and
// last the rows that the format decodes. All work is done in a heap copy of matrix_area, and every
// failure returns 1 before the copy is assigned back. MatrixRead holds the unit and closes it on
// whichever way the function is left.
constexpr std::array<std::string_view, 9> MATRIX_HELP{
    " Reads an external file and stores it into MATRIX.",
    "",
    " *READ MATRIX [\"file\"] [NOSYMMETRIZE]",
    "",
    " Default file name is \"MATRIX\"",
    "",
    " The matrix file has a special matrix format: For more",
    " information see HELP \"FMT:MATRIX\".",
    "",
};

// Ten labels of 8 columns fill the 80 columns of a record.
constexpr std::size_t LABELS_PER_RECORD = 10;

struct MatrixRead {
  int unit = 0;
  std::string name;
  ~MatrixRead() { close_unit(unit); }

  // The file-error message; status 1.
  int file_error(int status) const {
    write_file_error(status, name);
    return 1;
  }
};

// One text record padded to 80 columns. 0, -1 end of file, or the I/O status.
int read_text_record(int unit, Text<80>& record) {
  std::string buffer;
  int s = read_record(unit, buffer);
  // Cleared before the status is looked at, so a failed read leaves blanks and not the previous
  // record.
  record.clear();
  if (s == 0) record = std::string_view(buffer).substr(0, utf8_cut_length(buffer, 80));
  return s;
}

}  // namespace

int read_matrix_file() {
  if (session_switches.help_request() != 0) {
    if (show_command_help() == 1) return 1;
    write_help_lines(MATRIX_HELP);
    return 1;
  }
  MatrixRead r;
  r.name = "MATRIX";
  // The name service reports a file that is not there.
  get_session_name(5, 0, "matrix file", r.name, 60);
  if (!file_exists(r.name)) return 1;
  int iostat = 0;
  if (open_file_checked(file_units[UE_GENERAL_INPUT], r.name, 5, 1, iostat) != 0) return r.file_error(iostat);
  r.unit = file_units[UE_GENERAL_INPUT];
  auto m = std::make_unique<MatrixArea>(matrix_area);
  // The file holds only the values below the diagonal. Zeroing keeps values of the old MATRIX from
  // showing up on the diagonal, beyond order n or, with NOSYMMETRIZE, above the diagonal.
  m->values.fill(0.0f);
  Text<80> header;
  int s = read_text_record(r.unit, header);
  if (s == -1 || (s == 0 && header.columns(1, 6) != "MATRIX")) {
    write_message(88, "Bad matrix file");
    return 1;
  }
  if (s != 0) return r.file_error(s);
  // Columns 7 to 10. A header such as "MATRIXLHCODL  4Votes" gives specifier LHCO, type D, labels
  // present, order 4 and the title "Votes" from column 16.
  const std::string specifier(header.view().substr(6, 4));
  const char type = header.at(11);
  const bool labelled = header.at(12) == 'L';
  m->title = header.columns(16, 38);
  if (specifier != "LHCO") {
    write_message(88, "incorrect matrix specifier " + specifier);
    return 1;
  }
  std::int32_t n = 0;
  if (!integer_field(header.columns(13, 15), n)) return r.file_error(IOSTAT_FAILED);
  // The three-column field could hold up to 999; this limit protects the labels and values, which
  // are indexed with n below.
  if (n < 0 || n > MATRIX_ORDER) {
    write_message(88, "Matrix order must lie in 0..100.");
    return 1;
  }
  Text<80> format_text;
  s = read_text_record(r.unit, format_text);
  // The format record must be there even when n is below 2, though it is parsed only if there are
  // rows to read.
  if (s != 0) return r.file_error(s);
  put_text(2, "Matrix read: " + std::string(m->title.shown()));
  if (labelled) {
    Text<80> record;
    for (int i = 1; i <= n; ++i) {
      // For i = 11 this is 0 and the next record is read; for i = 12 it is 1, which selects
      // columns 9 to 16.
      std::size_t at = static_cast<std::size_t>(i - 1) % LABELS_PER_RECORD;
      if (at == 0 && (s = read_text_record(r.unit, record)) != 0) {
        write_message(88, "error while reading matrix labels");
        return r.file_error(s);
      }
      m->row_labels[static_cast<std::size_t>(i)] = whole_characters(record.view(), at * 8 + 1, at * 8 + 8);
    }
  } else {
    for (int i = 1; i <= n; ++i) {
      std::string label = std::to_string(i);
      // Gives V001, V010 or V100. The count of zeros cannot go below 0, as n was limited above.
      // Labels are indexed from 1, unlike the values, which start at 0.
      m->row_labels[static_cast<std::size_t>(i)] = "V" + std::string(3 - label.size(), '0') + label;
    }
  }
  std::string error;
  std::optional<Format> format;
  // A matrix of order 0 or 1 has no rows below the diagonal. The loop that uses *format starts at
  // row 2, so the format is always set there.
  if (n >= 2) {
    format = Format::parse(format_text.trimmed(), FormatDirection::input, &error);
    if (!format) {
      write_message(799, "Bad format: " + error);
      return r.file_error(0);
    }
  }
  UnitRecords source(r.unit);
  // The targets refer to elements of this vector, so it gets its full size once and is not resized
  // while rows are read.
  std::vector<float> row(static_cast<std::size_t>(std::max(n, 1)));
  std::vector<FormatTarget> targets;
  // Row i supplies i - 1 values: order 4 means rows of 1, 2 and 3 values, six in all.
  for (int i = 2; i <= n; ++i) {
    targets.clear();
    for (int j = 1; j < i; ++j)
      targets.push_back(FormatTarget::of_real(row[static_cast<std::size_t>(j - 1)]));
    ReadResult result = read_values(*format, source, targets);
    if (result.status == ReadResult::Status::end_of_file) {
      write_message(88, "Matrix has wrong number of rows");
      return r.file_error(-1);
    }
    if (result.status == ReadResult::Status::error) {
      if (result.error == ReadError::record_error) return r.file_error(source.status());
      write_message(
          799, std::string(read_error_text(result.error)) + " at column " + std::to_string(result.column));
      return r.file_error(0);
    }
    for (int j = 1; j < i; ++j) {
      float v = row[static_cast<std::size_t>(j - 1)];
      if (!std::isfinite(v)) {
        write_message(799, "Value of row " + std::to_string(i) + " is not a number within the range of REAL");
        return r.file_error(0);
      }
      // Stored row by row with a fixed row length of MATRIX_ORDER, whatever n is: row 3, column 2
      // goes to index 2 * MATRIX_ORDER + 1.
      m->values[static_cast<std::size_t>((i - 1) * MATRIX_ORDER + (j - 1))] = v;
    }
  }
  put_int(-2, 1, n, 1, " ");
  put_text(2, " variables read from file:" + r.name);
  m->order = n;
  m->cases = 0;
  m->kind = 0;
  // With any other letter the type of the previous MATRIX stays, since m began as its copy.
  if (type == 'D' || type == 'S') m->type = type;
  // Mirrors the lower half upwards, so that row 1, column 3 takes the value of row 3, column 1.
  // This has to wait until all rows are in.
  if (keyword_given("NOSY", 4) == 0) {
    for (int i = 1; i <= n; ++i)
      for (int j = i + 1; j <= n; ++j)
        m->values[static_cast<std::size_t>((i - 1) * MATRIX_ORDER + (j - 1))] =
            m->values[static_cast<std::size_t>((j - 1) * MATRIX_ORDER + (i - 1))];
  }
  matrix_area = *m;
  return 0;
}

}  // namespace kav
