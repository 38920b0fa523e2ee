// The text formatter's self-contained routines: the fill buffer that fills running text
// into lines of a page width and right-justifies them, and the line converters of the markup
// output (MML text and table lines).
#pragma once

#include <array>
#include <functional>
#include <string>
#include <string_view>

#include "records/text.h"

namespace kav {

// Receives one finished line; 0, or 1 when it could not be written.
using FillSink = std::function<int(std::string_view)>;

// Running text collected in a buffer of 260 columns. pending is 0 when the buffer is empty,
// otherwise the column after the text (its length plus one). Lines longer than the width are cut
// off and written as they fill up; the last line of a paragraph waits for flush.
class TextFiller {
 public:
  static constexpr int BUFFER = 260;

  void reset(int width, bool no_justify);
  // Appends one input line (one blank after the pending text; what does not fit is dropped) and
  // writes the lines that are full. 0, or 1 when a write failed.
  int add_line(std::string_view line, const FillSink& sink);
  // Writes the pending text unjustified and empties the buffer; 0 or 1.
  int flush(const FillSink& sink);
  // A new paragraph: its first justified line gives its surplus blanks to the right.
  void new_paragraph() { alternation_ = 0; }
  void set_no_justify(bool on) { no_justify_ = on; }
  int pending() const { return pending_; }

 private:
  int break_lines(const FillSink& sink);
  int justify(int length, int blank_count, const FillSink& sink);
  void squeeze();

  // Columns of the pending text, a character each.
  std::array<CharacterCell, BUFFER + 2> buffer_{};
  std::array<int, BUFFER + 2> blanks_{};
  std::array<CharacterCell, BUFFER + 2> line_{};
  int width_ = 70;
  int pending_ = 0;
  int alternation_ = 0;
  bool no_justify_ = false;
};

// An MML text line: each "<", ">" and backslash gets a backslash before it.
std::string mml_text_line(std::string_view text);
// An MML table line: a blank becomes "<s>", "<", ">" and backslash get a backslash, the tab
// character becomes "\t", and "<par>" ends the line; an empty text gives "<HardSpace><par>".
std::string mml_table_line(std::string_view text, char tab);
// The MML file's opening lines for the input file name, the font size and the page orientation.
std::array<std::string, 16> mml_prologue(std::string_view input_name, int font_size, bool landscape);

}  // namespace kav
