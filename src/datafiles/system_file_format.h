// The system data file: saved work areas ("WA blocks", one after the other) in the text form, a
// formatted file of text lines tagged "KAV$FILS", or the binary form, unformatted records tagged
// "KAV$FILB". A block is a sequence of sections, each begun by one header record. This file holds
// the header record with its two encodings, the file-name endings of the two forms, the run-time
// formats of the multi-value lines and the record source the reader works on; the writer is
// system_file_writer.cpp, the reader system_file_reader.cpp and system_file_sections.cpp.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "kernel/number_format.h"
#include "records/text.h"

namespace kav {

constexpr std::string_view TEXT_FILE_TAG = "KAV$FILS";
constexpr std::string_view BINARY_FILE_TAG = "KAV$FILB";
constexpr std::string_view END_TAG = "KAV$KAV$";
constexpr std::string_view FORMFMT_TAG = "FORMFMT ";
constexpr std::string_view COMPACT_TAG = ".COMPACT";
constexpr std::string_view GVAR_TAG = "GVAR";
constexpr std::string_view DOCUMENT_INDEX_TAG = "$HASDOC";
constexpr std::string_view TABLE_TAG = "TABLE";
constexpr std::string_view TIE_DESCRIPTION_TAG = "table";
constexpr std::string_view SECTION_END_LINE = "//";
// The format of every header record of the text form (also stored in the FORMFMT section).
constexpr std::string_view HEADER_RECORD_FORMAT = "(A8,I4,I5,I4,A48,I3:i3)";
constexpr int FORMAT_LEVEL = 1;           // written into every file header
constexpr int NEWEST_READABLE_LEVEL = 2;  // a higher level is refused
constexpr std::size_t SYSTEM_LINE_LENGTH = 80;
constexpr std::size_t CLOSING_RECORD_LENGTH = 88;  // the binary form's last record
constexpr int CASIDS_PER_LINE = 20;
constexpr int GROUP_NAMES_PER_LINE = 10;
constexpr int MAX_FIELD_LENGTH = 20;  // FieldLength= of the values of the text form
constexpr int MAX_DECIMALS = 9;

// Section kinds: field 6 of a header record.
enum SectionKind : std::int32_t {
  KIND_OLD_VARIABLE = 0,  // a variable of a COMPATIBLE text file or of the binary form
  KIND_MAP = 1,
  KIND_MACRO = 2,
  KIND_CASIDS = 3,
  KIND_GVAR = 4,
  KIND_V = 5,
  KIND_DEFAULTS = 7,
  KIND_VARIABLE = 8,
  KIND_GROUP_NAMES = 10,
  KIND_TIE_DESCRIPTION = 11,
  KIND_WALINK = 12,
  KIND_DOCUMENT_INDEX = 13,
  KIND_FORMFMT = 14,
  KIND_TABLE = 15,
};

// The header record of a section (`SystemFileRecord`); what the counts mean depends on the kind.
struct SystemFileRecord {
  Text<8> tag;
  std::int32_t field2 = 0;  // first count
  std::int32_t field3 = 0;  // second count
  std::int32_t field4 = 0;  // third count
  Text<48> text;
  std::int32_t kind = 0;    // field 6
  std::int32_t field7 = 0;  // further integer (the format level of a file header)
  std::int32_t field8 = 0;  // binary form only, always 0
};

// The standard ending of a system data file name (".KS" for form 1, the text form; ".KB" for
// any other form). mode 1 appends the ending after the name's last non-blank; mode -1 detects an
// ending in either case in the name's last path component (text ending first), found_form 1 or
// 2, 0 when there is none; any other mode finds the chosen form's ending. position receives the
// length of the name before the ending (after it for mode 1); whatever follows a found ending is
// cut off.
void system_file_ending(int mode, int form, std::string& name, int& position, int& found_form);

// The header record as a line of the text form with its first fields (5: 69 characters, 6: 72,
// 7: 75), written through format_text (the standard record format when empty). Empty when the
// format cannot write it.
std::string header_line(const SystemFileRecord& record, int fields, std::string_view format_text = {});
// The header record as a record of the binary form with its first fields (6: 72 bytes, 7: 76,
// 8: 80).
std::string header_bytes(const SystemFileRecord& record, int fields);
// Reads the first six fields of a binary header record and the seventh when the record holds
// it (0 otherwise); false when the record is shorter than six fields.
bool decode_header_bytes(std::string_view bytes, SystemFileRecord& record);
// Reads the first fields (6 or 7) of a text header record through format (parsed with
// input_integers) from source; the read's result.
ReadResult read_header_line(const Format& format, RecordSource& source, SystemFileRecord& record, int fields);

// The closing record of a block: the text form's line "KAV$KAV$", the binary form's record of 88
// bytes. A document line that begins with the tag holds more than the tag in the text form and is
// a record of 80 bytes in the binary form.
bool is_closing_record(bool text, std::string_view record);

// Lines of m items with c per line (at least one item per line): ceil(m / c).
int multi_value_lines(int m, int c);
// The run-time format of m items item (an edit descriptor such as "F8.2") with c per line:
// "(k(c item:/),c item)" with k = max(lines - 1, 1).
std::string multi_value_format(int m, int c, std::string_view item);

// Records of an open system file for the reader: the records of a unit, also as the record
// source of a formatted read of the text form.
class SystemFileInput final : public RecordSource {
 public:
  explicit SystemFileInput(int unit) : unit_(unit) {}
  // 0 with record (valid until the next read), -1 at the end of the file, or an I/O status > 0.
  int read(std::string_view& record);
  int next_record(std::string_view& record) override;
  int status() const { return status_; }
  int unit() const { return unit_; }
  // The records read so far: in the text form, the number of the line last read.
  long records() const { return records_; }

 private:
  int unit_;
  std::string buffer_;
  int status_ = 0;
  long records_ = 0;
};

}  // namespace kav
