/*
 * Turns section header records into text lines or binary bytes and back, and handles the file-name
 * endings, run-time value formats and closing records that go with the two forms. Both encodings
 * carry the same fields in the same order, so a change to one field has to be made in the writing
 * and the reading function of each form. The text side goes through a Format, the binary side
 * through fixed offsets. SystemFileInput feeds either side from a unit and keeps the raw I/O
 * status that the record-source interface reduces to three codes.
 */
#include "datafiles/system_file_format.h"

#include <algorithm>
#include <array>
#include <optional>
#include <vector>

#include "kernel/binary_records.h"
#include "kernel/file_areas.h"
#include "kernel/file_units.h"
#include "kernel/utilities.h"

namespace kav {

namespace {

constexpr std::size_t HEADER_BYTES_6 = 72;

// Position (from 0) of ending in the last path component of name, ignoring case; npos when absent.
std::size_t find_ending(std::string_view name, std::string_view ending) {
  std::size_t slash = name.find_last_of('/');
  std::size_t from = slash == std::string_view::npos ? 0 : slash + 1;
  std::string upper = upper_copy(name);
  // The search starts after the last slash, so an ending inside a folder name does not count; the
  // first match in the component wins.
  std::size_t at = upper.find(ending, from);
  return at;
}

const Format& standard_output_format() {
  static const Format format = *Format::parse(HEADER_RECORD_FORMAT, FormatDirection::output);
  return format;
}

}  // namespace

void system_file_ending(int mode, int form, std::string& name, int& position, int& found_form) {
  std::string_view text_ending = standard_file_ending(1);
  std::string_view binary_ending = standard_file_ending(2);
  std::string_view chosen = form == 1 ? text_ending : binary_ending;
  std::size_t length = trimmed_length(name);
  // Trailing blanks go in every mode, even when no ending is found afterwards.
  name.resize(length);
  if (mode == 1) {
    name += chosen;
    position = static_cast<int>(name.size());
    return;
  }
  std::string_view ending = chosen;
  std::size_t at = std::string::npos;
  if (mode == -1) {
    // Only this mode writes found_form; in the others the caller's value stays.
    found_form = 0;
    at = find_ending(name, text_ending);
    if (at != std::string::npos) {
      found_form = 1;
      ending = text_ending;
    } else {
      at = find_ending(name, binary_ending);
      if (at != std::string::npos) {
        found_form = 2;
        ending = binary_ending;
      }
    }
  } else {
    at = find_ending(name, chosen);
  }
  if (at == std::string::npos) {
    position = static_cast<int>(length);
    return;
  }
  position = static_cast<int>(at);
  // With endings .KS and .KB, "dir.kb/run.ksx" in mode -1 gives position 10, found_form 1 and the
  // name "dir.kb/run.ks".
  name.resize(at + ending.size());
}

std::string header_line(const SystemFileRecord& record, int fields, std::string_view format_text) {
  // Declared outside the branch because format points into it until the line is written.
  std::optional<Format> own;
  const Format* format = &standard_output_format();
  if (!format_text.empty() && trimmed(format_text) != HEADER_RECORD_FORMAT) {
    own = Format::parse(format_text, FormatDirection::output);
    if (!own) return {};
    format = &*own;
  }
  std::array<FormatValue, 7> values{
      FormatValue::of_text(record.tag.view()),  FormatValue::of_integer(record.field2),
      FormatValue::of_integer(record.field3),   FormatValue::of_integer(record.field4),
      FormatValue::of_text(record.text.view()), FormatValue::of_integer(record.kind),
      FormatValue::of_integer(record.field7),
  };
  std::vector<std::string> records;
  std::size_t n = static_cast<std::size_t>(fields < 1 ? 1 : fields > 7 ? 7 : fields);
  // A format that spreads the values over several records is refused, as a header must be one
  // line.
  if (!write_records(*format, {values.data(), n}, records) || records.size() != 1) return {};
  return records[0];
}

std::string header_bytes(const SystemFileRecord& record, int fields) {
  std::string r;
  r.reserve(80);
  append_text(r, record.tag.view(), 8);
  append_int32(r, record.field2);
  append_int32(r, record.field3);
  append_int32(r, record.field4);
  append_text(r, record.text.view(), 48);
  append_int32(r, record.kind);
  // The first six fields are written whatever fields says: 8 + 3*4 + 48 + 4 = 72 bytes.
  if (fields >= 7) append_int32(r, record.field7);
  if (fields >= 8) append_int32(r, record.field8);
  return r;
}

bool decode_header_bytes(std::string_view bytes, SystemFileRecord& record) {
  if (bytes.size() < HEADER_BYTES_6) return false;
  std::size_t at = 0;
  std::string_view tag, text;
  take_text(bytes, at, 8, tag);
  take_int32(bytes, at, record.field2);
  take_int32(bytes, at, record.field3);
  take_int32(bytes, at, record.field4);
  take_text(bytes, at, 48, text);
  take_int32(bytes, at, record.kind);
  // Cleared first, so a 72-byte record does not keep the seventh field of an earlier header.
  record.field7 = 0;
  take_int32(bytes, at, record.field7);
  record.tag = tag;
  record.text = text;
  return true;
}

ReadResult read_header_line(const Format& format, RecordSource& source, SystemFileRecord& record,
                            int fields) {
  std::array<char, 8> tag;
  std::array<char, 48> text;
  record.field7 = 0;
  std::array<FormatTarget, 7> targets{
      FormatTarget::of_text(tag.data(), tag.size()),   FormatTarget::of_integer(record.field2),
      FormatTarget::of_integer(record.field3),         FormatTarget::of_integer(record.field4),
      FormatTarget::of_text(text.data(), text.size()), FormatTarget::of_integer(record.kind),
      FormatTarget::of_integer(record.field7),
  };
  // The targets point at these arrays, so blanks put in now remain wherever the read stores
  // nothing.
  tag.fill(' ');
  text.fill(' ');
  std::size_t n = fields >= 7 ? 7 : 6;
  ReadResult r = read_values(format, source, {targets.data(), n});
  // Copied even when the read failed, so callers must check the result before using the record.
  record.tag = std::string_view(tag.data(), tag.size());
  record.text = std::string_view(text.data(), text.size());
  return r;
}

int multi_value_lines(int m, int c) {
  if (m <= 0 || c <= 0) return 0;
  return (m + c - 1) / c;
}

std::string multi_value_format(int m, int c, std::string_view item) {
  // For m = 25, c = 10 and F8.2 there are 3 lines, so k = 2 and the result is
  // "(2(10F8.2:/),10F8.2)". For m = 5, k is held at 1, since a repeat count of 0 is not valid; the
  // colon ends the format once the items run out, so no extra line is started.
  int k = std::max(multi_value_lines(m, c) - 1, 1);
  std::string per_line = std::to_string(c) + std::string(item);
  return "(" + std::to_string(k) + "(" + per_line + ":/)," + per_line + ")";
}

bool is_closing_record(bool text, std::string_view record) {
  if (record.substr(0, std::min(record.size(), END_TAG.size())) != END_TAG) return false;
  if (text) return trimmed(record) == END_TAG;
  return record.size() >= CLOSING_RECORD_LENGTH;
}

int SystemFileInput::read(std::string_view& record) {
  status_ = read_record(unit_, buffer_);
  if (status_ == 0) {
    // The view points into buffer_, which the next read overwrites; on failure record is left as
    // it was.
    record = buffer_;
    ++records_;
  }
  return status_;
}

int SystemFileInput::next_record(std::string_view& record) {
  int s = read(record);
  // End of file becomes 1 and any other failure 2; status() still gives the I/O code, which the
  // reader uses to tell a failed read from bad content.
  return s == 0 ? 0 : s == -1 ? 1 : 2;
}

}  // namespace kav
