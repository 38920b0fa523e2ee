// The shared output line: every result, table, plot, message and prompt is composed here piece
// by piece and emitted on a numbered channel (kernel/channels.h).
//
// Channel argument n of every put operation: n > 0 appends and emits the line on channel n;
// n <= 0 only appends. A piece that does not fit emits the line on |n| first. Every put returns
// 0, or 1 when an emit failed or the user stopped the output; the caller then returns 1 too.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>

#include "records/limits.h"
#include "records/text.h"

namespace kav {

constexpr int WORK_FIELD = 40;  // widest formatted number field
// The composed line holds OUTPUT_LENGTH columns; a column is a character, and a UTF-8 character
// takes up to four bytes.
constexpr std::size_t OUTPUT_BYTES = 4 * OUTPUT_LENGTH;

struct NumberFormats {
  std::array<Text<12>, 8> real_format{};     // [1..7] REAL formats; [0] the OUT format text
  std::array<Text<8>, 8> int_format{};       // [1..7] INTEGER formats
  std::array<std::int32_t, 9> real_width{};  // [1..7]; [8] width of the last automatic REAL put
  std::array<std::int32_t, 9> int_width{};   // [1..7]; [8] width of the last automatic INTEGER put
  std::int32_t out_word = 0;                 // kept beside the OUT format text by OUT
};

struct OutputLine {
  Text<OUTPUT_BYTES> line_text;       // the line being composed
  std::int32_t next_column = 1;       // column (character) where the next piece starts
  std::int32_t line_width = 129;      // last column a piece may occupy
  std::int32_t left_margin = 1;       // column where a new line starts
  std::int32_t id_item_kinds = 1210;  // 100 x case kind + variable kind for listings
  std::int32_t saved_column = 1;      // column remembered by set_column
  std::int32_t pending_channel = 0;   // channel of the last piece appended to the line being composed
  Text<70> saved_status_text;         // last text shown in the status bar
  std::int32_t saved_status_length = 0;
  char message_mode_letter = ' ';                        // SET EMESSAGE: blank, "B" or "O"
  std::array<std::int32_t, 4> random_seeds{0, 1, 1, 1};  // [1..3] seeds of uniform_random
  NumberFormats formats;
};

extern OutputLine output_line;

// Appending text.
int put_text(int n, std::string_view text);
int put_text_repeated(int n, std::string_view text, int count);
int put_trimmed_text(int n, std::string_view text);
int put_char_after_text(int n, char c);
int put_symbols(int n, int k, int count);

// Lists: each item is one piece, so that a list longer than the line goes on over the next lines
// (from the left margin) and every item appears whole and once. put_list_items appends the items
// on channel -|n|; n > 0 then emits the last line. put_composed_item composes one item with the
// put operations on a line of its own (compose gets the channel to use, a discarding one) and
// appends the result as one piece, leaving the line being built as it was; status 1 of compose
// stops with 1.
int put_list_items(int n, std::span<const std::string> items);
int put_composed_item(int n, const std::function<int(int)>& compose);
// The text that compose puts on a line of its own (compose gets the channel to use, a discarding
// one), taken back; the line being built is left as it was. status := compose's status.
std::string composed_apart(const std::function<int(int)>& compose, int& status);

// Appending numbers. put_int: code 1..7 table, 8 automatic; |mode| 2 blanks a zero, > 2 adds
// the item of kind |mode| - 2; the sign of mode places text after (< 0) or before (> 0) the field.
int put_int(int n, int code, std::int64_t value, int mode, std::string_view text);
// put_real: codes 1..7 table, 8 automatic with the display decimals, 9 with at least 2, 10 with
// |d|, 11 and above truncate to an integer when d = 0; the sign of d places text as for put_int.
int put_real(int n, int code, float value, int d, std::string_view text);

// Work-area item texts (kinds 1..4 naming words, 5.. labels, casids ...; negative = fixed length).
int item_text(int n, int kind, int i);
void put_caption_item(std::string_view caption, int i);
int write_item_line(std::string_view text1, std::int64_t value, int kind, std::string_view text2);
int show_item_line(std::string_view text1, std::int64_t value, int kind, std::string_view text2);

// Line control. The first columns of the line being composed (its bytes up to that column).
std::string_view composed_columns(int columns);
// text := the line from column col on, cut or padded to length bytes; old_column := one past the
// composed part's last byte (the column itself when the line is ASCII). The line is cleared.
void take_line_text(std::string& text, std::size_t length, int& old_column, int col);
void set_column(int col);
void set_line_width(int kind);
int get_line_metric(int kind, int code);
void define_number_format(int kind, std::string_view format, int width);

// Start-up values of the number-format table (mcas sets the width of the case-number format).
void set_default_number_formats(int mcas);

// text without its trailing blanks, as a string.
std::string trimmed_copy(std::string_view s);

// The one rule for a number shown in a field: every display, table and listing formats its
// numbers here (put_int and put_real too), so that a number is never lost to its field.
//  1. The value is formatted with the parenthesised format text; a field that holds it gives the
//     first width characters of the formatted text, padded with blanks to width (as stored widths
//     and format texts of the number-format table are used).
//  2. A field shows at most FLOAT_DIGITS (9) significant digits before the decimal point (from the
//     first digit to the last one that is not zero: 10000000000.00 shows one): more are digits
//     that no single-precision value holds. Integers of the system (integer set, below 9e15) are
//     exact and keep all their digits.
//  3. A value its field cannot hold (the field would be asterisks, or show more whole digits than
//     rule 2 allows) is widened: an I item becomes the narrowest integer, an F (or G in its fixed
//     form) item the narrowest field of the same decimals ("0.50", never ".50"), right-justified in
//     width columns or as wide as it needs.
//  4. A value whose widened field would break rule 2 takes the display format of very big numbers
//     (code 6, SET FORMAT VBIG, initially G15.4: 0.1000E+31), or G15.4 when that format is no
//     exponent form or cannot hold it; right-justified in width columns or wider.
//  5. Infinity and NaN are no numbers of the system: they are said as "Overflow", "-Overflow"
//     and "Undefined" (right-justified), never Inf or NaN; commands say in their own words where a
//     result leaves the range of single precision before it reaches a field.
//  6. An invalid format text, or a value that does not suit its item, gives "!!!!!" and blanks.
// The result has at least width characters; only rules 3 to 5 make it wider.
std::string format_field(std::string_view format_text, double value, bool integer, int width);

// The one rule for a number written to a file that another program reads (the package exports):
// value with d decimals (0 to 9) when that form is the value whole: the F field of width columns
// (or as wide as the number needs) holds it, it has at most FLOAT_DIGITS whole digits, and a
// value that is not zero is not written as zero; otherwise the exponent form with the fewest
// significant digits that read back as the same single-precision value ("0.34028235E+39",
// "0.1E-29"), which every reading program accepts. Right-justified in width columns (0: no
// padding); -0 keeps its sign. Infinity and NaN, which no work-area value holds, are written
// as Fortran writes them.
std::string written_number(float value, int d, int width);
// The float a written number reads back as, raising no floating-point flag of the command.
float read_back_number(const std::string& text);

}  // namespace kav
