// TED's line buffer and editing state, the line primitives (look up, insert, delete) and the
// parsing of line numbers, line ranges and column limits that TED commands take.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kav {

constexpr int TED_MAX_LINES = 9230;
constexpr int TED_SLOT_WIDTH = 130;
constexpr int TED_MAX_TYPED_NUMBER = 9999;

// The texts of slots 1..9230, empty until written. They are made at the first use of a slot, so
// that a session without TED carries no strings.
class TedSlots {
 public:
  std::string& operator[](std::size_t slot) {
    if (texts_.empty()) texts_.resize(TED_MAX_LINES + 1);
    return texts_[slot];
  }
  // Every slot's text (none before the first use).
  const std::vector<std::string>& all() const { return texts_; }

 private:
  std::vector<std::string> texts_;
};

// The arrays have no initialiser: the one buffer lives in static storage, which starts as zeros,
// so that a session without TED never writes their pages.
struct TedBuffer {
  int line_count = 0;
  int free_count = 0;
  int current_line = 0;
  std::array<int, TED_MAX_LINES + 1> line_numbers;  // positions 1..line_count
  std::array<int, TED_MAX_LINES + 1> line_slots;
  std::array<int, TED_MAX_LINES + 1> free_slots;
  TedSlots text_slots;  // slots 1..9230, 130 characters each
};

struct TedState {
  int start_in_input = 0;
  int line_length = 130;
  int text_type = 0;
  int file_unit = 0;
  int modified = 0;
  int read_only = 0;
  int renumber_on_entry = 0;
  int take_over_input = 0;
  int formatted = 1;
  int source_kind = 0;  // 1 macro/profile, 2 print image, 3 file, 5 notebook, 6..9 WA texts
  std::string source_name;
  std::string title;
  char page_marker = '<';
  int window_left = 1;
  int window_right = 70;
};

extern TedBuffer ted_buffer;
extern TedState ted_state;

// The text of slot padded or cut to 130 characters.
std::string ted_blank_line();
// Empties the buffer (all slots blank and free).
void ted_clear_buffer();
// Numbers slots 1..line_count 10, 20, ... and stacks the others as free (blank).
void ted_number_loaded_lines();
// Slot of the line numbered number among the first count lines (position out), 0 when none.
int ted_lookup_line(int number, int& position, int count);
// Makes sure a line numbered current_line exists; slot out. 0, or 1 after message 111.
int ted_insert_line(int& slot);
// Deletes the line numbered current_line (its slot goes back blank to the free stack); 1 when
// there was none.
int ted_delete_line();
// Line text (130 columns) of position.
std::string& ted_line_text(int position);
// The line numbered from column 1 of text: number and the position (from 1) of its text. 0, or
// 1 after "<4> Line number error".
int ted_parse_line_number(std::string_view text, int& number, int& position);
// Line range at column position (from 1) of text; mode 0 positions, 1 first position and raw
// second number, 2 and 3 raw numbers. 0 or 1 (message written).
int ted_parse_line_range(std::string_view text, int& position, int mode, int& first, int& last);
// Column limits at position (which holds "("); mode 1 accepts "(c1)". 0 or 1 (message written).
int ted_parse_column_limits(std::string_view text, int& position, int mode, int& c1, int& c2);
// "00010 text" for the window columns (or c1..c2) of position; 0 or 1 when output was stopped.
int ted_show_line(int position, int c1, int c2);
// Stores one text line as variable v's descriptor (kind 8), label (9) or label and descriptor
// (6), as the W command and the outside editor's read-back do. False after "Line v is empty
// (blank labels not permitted)." for a blank label line (the label then becomes "?????" when
// blank_label is set, else it stays).
bool ted_store_label_line(int kind, int v, std::string_view text, bool blank_label);
// text without trailing blanks; text padded or cut to n bytes (a cut keeps whole characters).
std::string ted_rtrim(std::string_view text);
std::string ted_fit(std::string text, std::size_t n);
// The columns of a line: its characters, one column each (a byte that starts no character is a
// column of its own), padded with blank columns to at least n. Commands that address columns
// work on these, so that no column splits a character.
std::vector<std::string> ted_columns(std::string_view text, std::size_t n = 0);
// The text of columns from..to-1 (from 0, clipped).
std::string ted_joined(const std::vector<std::string>& columns, std::size_t from = 0,
                       std::size_t to = static_cast<std::size_t>(-1));
// Columns 1..L of the line at position, cut to its L bytes at a whole character; the line's text
// set to text there (padded, or cut at a whole character) with the slot's columns behind kept.
std::string ted_body(int position);
void ted_set_body(int position, std::string_view text);
// A line on TED's window; 0 or 1 when output was stopped.
int ted_window(std::string_view text);
// The quoted string of the command line without trailing blanks (empty when none was given).
std::string ted_quoted_name();
// Writes lines as file name in place of its old contents, as formatted text lines or unformatted
// records, through a file beside it that is renamed over it when complete; with ask an existing
// file is confirmed first. 0, or an I/O status (IOSTAT_CANCELLED when the user refused).
int ted_write_lines(const std::string& name, const std::vector<std::string>& lines, bool formatted, bool ask);
// Applies one correction line to line (columns 1..80 rebuilt, a column a character). 0, or 1
// after a message.
int ted_apply_correction(std::string& line, std::string_view correction);

}  // namespace kav
