// The number-format engine: parenthesised Fortran format texts such as "(F8.2)", "(I5)",
// "(G15.4)" or "(A4,2F8.2)", used to write every number the system shows and to read the
// records of raw data files.
//
// Items of a format text (letters in either case, blanks ignored outside quoted texts, commas
// between items optional):
//   Iw Iw.m         integer, at least m digits; on input only in the direction input_integers
//   Fw.d            fixed point; on input d digits are implied decimals when the field has no "."
//   Ew.d Ew.dEe     exponent form 0.ddddE+xx; on input like F
//   Gw.d Gw.dEe     F or E form by magnitude (integers as Iw, texts as Aw); on input like F
//   A Aw            text
//   nX TRn          move n columns right;  Tn to column n;  TLn n columns left (not before column 1)
//   /               next record (a repeat count r/ gives r of them)
//   :               end here when no values are left
//   '..' ".."       quoted literal, a doubled quote stands for itself   (output only)
//   r(...)          a group repeated r times; groups nest
// On output w = 0 gives the narrowest field (I0, F0.d, E0.d, G0.d); on input it is refused.
// Rounding is to nearest on the exact binary value, ties to even (0.125 in F5.2 is " 0.12").
// G chooses between the F and E forms by bounds computed in double precision, as gfortran does
// (0.995 in G10.2 gives "   1.0    "). A value too wide for its field fills it with asterisks.
// Not supported: scale factors (kP), Hollerith (nH), D, ES, EN, L, B, O, Z, BN, BZ, S, SP, SS and
// G0 without d; text after the closing parenthesis makes a format invalid.
//
// Format reversion: when the format ends and values remain, the record ends and the format starts
// again at the last group at the top level (at its repeat count), or at the beginning when there
// is none. Output ends at the first data item (or ":") that finds no value left.
//
// Input: blanks inside a numeric field are ignored, an all-blank field reads 0, a comma ends a
// numeric field early, columns beyond the end of a record read as blanks. "Inf", "Infinity" and
// "NaN" are read as such, and a number beyond the range of REAL reads as an infinity (as the
// Fortran run-time library does); a field that holds anything else is a read error.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace kav {

constexpr int FORMAT_MAX_WIDTH = 256;                  // largest w, d, m, e and column count of an item
constexpr int FORMAT_MAX_DEPTH = 32;                   // deepest nesting of groups
constexpr std::int64_t FORMAT_MAX_REPEAT = 1000000;    // largest repeat count
constexpr std::int64_t FORMAT_MAX_EXPANDED = 1000000;  // item uses in one pass, repeats multiplied out
constexpr std::size_t FORMAT_MAX_OUTPUT = 1u << 24;    // characters one write may produce

// input refuses I items (raw data holds REAL values); input_integers reads them into INTEGER
// targets (the header records of the system's own files).
enum class FormatDirection { output, input, input_integers };

enum class FormatCode : std::uint8_t {
  integer,      // Iw.m
  fixed,        // Fw.d
  exponent,     // Ew.dEe
  general,      // Gw.dEe
  text,         // Aw
  skip,         // nX or TRn
  tab,          // Tn
  tab_left,     // TLn
  new_record,   // /
  colon,        // :
  literal,      // '..' or ".."
  group_open,   // r(
  group_close,  // )
};

struct FormatItem {
  FormatCode code = FormatCode::colon;
  char quote = 0;              // literal: its quote character
  std::int32_t repeat = 1;     // repeat count of a data item, "/" or group
  std::int32_t width = 0;      // w; -1 for A without width; column count n of X, T, TL, TR
  std::int32_t digits = -1;    // d of F, E, G; m of Iw.m; -1 when not given
  std::int32_t exponent = -1;  // e of Ew.dEe, Gw.dEe; -1 when not given
  std::int32_t offset = 0;     // literal: first character in the format text; group: index of its partner
  std::int32_t length = 0;     // literal: characters in the format text (doubled quotes counted twice)
};

// A parsed format text. Literals refer into the copy of the text kept here.
class Format {
 public:
  // Parses text; nullopt when it is not a valid format for direction, with the reason in *error.
  static std::optional<Format> parse(std::string_view text, FormatDirection direction,
                                     std::string* error = nullptr);

  std::span<const FormatItem> items() const { return items_; }
  std::string_view text() const { return text_; }
  int reversion() const { return reversion_; }  // item where format reversion starts
  bool reversion_has_data() const { return reversion_has_data_; }

 private:
  std::string text_;
  std::vector<FormatItem> items_;  // without the outer parentheses
  int reversion_ = 0;
  bool reversion_has_data_ = false;
};

// One value to write: an integer, a real or a text.
struct FormatValue {
  enum class Kind { integer, real, text };
  Kind kind = Kind::real;
  std::int64_t integer = 0;
  double real = 0.0;
  std::string_view text;

  static FormatValue of_integer(std::int64_t v) { return {Kind::integer, v, 0.0, {}}; }
  static FormatValue of_real(double v) { return {Kind::real, 0, v, {}}; }
  static FormatValue of_text(std::string_view v) { return {Kind::text, 0, 0.0, v}; }
};

// Writes values through format (parsed for output) into records, one string per record (without
// trailing blanks that nothing wrote). false, with the reason in *error, when a value does not
// suit its item (a real with I, an integer with F or E, a number with A, a text with I, F, E),
// when E or G has d = 0 for a real, when the values left find no data item after reversion, or
// when the output exceeds FORMAT_MAX_OUTPUT.
bool write_records(const Format& format, std::span<const FormatValue> values,
                   std::vector<std::string>& records, std::string* error = nullptr);

// Formats one number (integer: value holds an integer) with format_text into field: the record
// that writing the single value produces, so "(2X,F8.2,'@')" gives the blanks, the number and
// the "@". false when the text is invalid, the value does not suit the item, or writing needs a
// second record. Allocates nothing for short texts beyond what field needs.
bool format_value(std::string_view format_text, double value, bool integer, std::string& field,
                  std::string* error = nullptr);

// Where one value read goes: a REAL (F, E, G items; with real null the value is checked and
// dropped), an INTEGER (I items: an optional sign and digits, blanks ignored, an all-blank field
// reads 0, anything else or a value outside the 32-bit range is a read error), or a text of
// text_length characters (A items; a field wider than the text keeps its rightmost characters, a
// narrower one is padded with blanks).
struct FormatTarget {
  float* real = nullptr;
  char* text = nullptr;
  std::size_t text_length = 0;
  std::int32_t* integer = nullptr;

  static FormatTarget of_real(float& v) { return {&v, nullptr, 0, nullptr}; }
  static FormatTarget of_text(char* p, std::size_t n) { return {nullptr, p, n, nullptr}; }
  static FormatTarget of_integer(std::int32_t& v) { return {nullptr, nullptr, 0, &v}; }
};

// Records for a read, one at a time.
class RecordSource {
 public:
  virtual ~RecordSource() = default;
  // 0: the next record is in record (valid until the next call); 1: end of file; 2: read error.
  virtual int next_record(std::string_view& record) = 0;
};

// The records of a list of lines.
class LineRecords : public RecordSource {
 public:
  explicit LineRecords(std::span<const std::string_view> lines) : lines_(lines) {}
  int next_record(std::string_view& record) override {
    if (next_ >= lines_.size()) return 1;
    record = lines_[next_++];
    return 0;
  }

 private:
  std::span<const std::string_view> lines_;
  std::size_t next_ = 0;
};

enum class ReadError {
  none,
  bad_number,       // a numeric field holds something that is not a number
  zero_repeat,      // free field: "0*"
  text_for_number,  // free field: a quoted text where a number was expected
  type_mismatch,    // an A item for a number, or a numeric item for a text
  open_quote,       // free field: a quoted text not closed on its record
  no_data_item,     // values are left but the reversion part of the format has no data item
  record_error,     // the record source reported an error
};

// A short text for error, for the read error report.
std::string_view read_error_text(ReadError error);

struct ReadResult {
  enum class Status { done, end_of_file, error };
  Status status = Status::done;
  ReadError error = ReadError::none;
  std::size_t item = 0;    // 1-based target being read when the read stopped (0 when done)
  std::size_t record = 0;  // 1-based record of this read at that moment
  std::size_t column = 0;  // 1-based column of the field in error
};

// One formatted read: takes the next record of source, then reads targets through format
// (parsed for input), taking further records at "/" and at format reversion. end_of_file when
// the source ends before the format is done with the targets (also at a "/" met after the last
// target, as Fortran does); the targets read before stay set.
ReadResult read_values(const Format& format, RecordSource& source, std::span<const FormatTarget> targets);

// Free-field (list-directed) reading of one case, fed record by record. Values are separated by
// commas, blanks or tabs; "r*value" repeats a value, "r*" and an empty place between commas are
// null values (the target keeps its value); texts may be quoted ('..' or "..", doubled quotes)
// or plain; a "/" ends the case's values. Values left on a record after the last target are
// ignored.
//
// With record_fields each record is a line of delimited fields, as spreadsheets and other
// programs export data: the delimiter is the comma, or the tab in a record that has tabs and no
// comma outside quotes (a tab is then no blank). A field holding nothing but blanks is an empty
// field, also before a record's first delimiter and after its last one; a record without
// delimiters has no empty fields, and a case whose values are not all on the record goes on with
// the next one.
struct FreeFieldState {
  bool record_fields = false;  // records are lines of delimited fields (set by the caller)
  std::size_t next = 0;        // targets taken so far (null values included)
  bool value_pending = false;  // a value was read and no comma has followed it yet
  ReadError error = ReadError::none;
  std::size_t column = 0;                  // 1-based column of the value in error
  std::vector<std::size_t> empty_targets;  // 0-based targets that empty places and the r nulls
                                           // of "r*" left as they were
};

// Occurrences of c outside '..' and ".." texts (of a format text or a free-field record).
int count_outside_quotes(std::string_view text, char c);

enum class FreeFieldStatus { need_more, done, error };

// Reads values from one record into targets, starting at state.next. need_more: the record ended
// first (give the next record with the same state); done: every target was taken or a "/" ended
// the values; error: state.error and state.column tell why and where.
FreeFieldStatus read_free_field(std::string_view record, FreeFieldState& state,
                                std::span<const FormatTarget> targets);

}  // namespace kav
