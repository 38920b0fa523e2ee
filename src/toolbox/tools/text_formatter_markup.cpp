// The text formatter's MML lines: text lines and table lines with their markup characters
// escaped, and the file's opening definitions of fonts, paragraph styles and page size.
#include <cstdio>
#include <string>
#include <string_view>

#include "records/text.h"
#include "toolbox/tools/text_formatter.h"

namespace kav {

namespace {

// Turns text into lines of MML markup. Both line converters trim their input and pass over it
// once, putting a backslash before each character that is_mml_special reports. The table converter
// relies on the macro "s" that mml_prologue defines, so the prologue's lines have to stand before
// table lines in the file. Nothing is kept between calls.
bool is_mml_special(char c) {
  return c == '<' || c == '>' || c == '\\';
}

// Pads to three columns: 9 gives "  9" and 12 gives " 12". A longer number is written in full.
std::string right_aligned(int value) {
  char text[16];
  std::snprintf(text, sizeof text, "%3d", value);
  return text;
}

}  // namespace

std::string mml_text_line(std::string_view text) {
  std::string_view part = trimmed(text);
  std::string line;
  line.reserve(part.size() + 8);
  for (char c : part) {
    if (is_mml_special(c)) line += '\\';
    line += c;
  }
  return line;
}

std::string mml_table_line(std::string_view text, char tab) {
  std::string_view part = trimmed(text);
  // Tested after trimming, so a text of blanks alone also gives the placeholder.
  if (part.empty()) return "<HardSpace><par>";
  std::string line;
  // Room for the longest result: three characters for each blank as "<s>", and five for "<par>".
  line.reserve(part.size() * 3 + 5);
  for (char c : part) {
    if (c == ' ') {
      // This test comes first, so a blank stays "<s>" even when tab is a blank too.
      line += "<s>";
    } else if (c == tab) {
      line += "\\t";
    } else {
      if (is_mml_special(c)) line += '\\';
      line += c;
    }
  }
  line += "<par>";
  return line;
}

std::array<std::string, 16> mml_prologue(std::string_view input_name, int font_size, bool landscape) {
  const std::string fs = right_aligned(font_size);
  // Headings, EC and item1 get five points more space before than after: size 12 gives " 17" and "
  // 12".
  const std::string fs5 = right_aligned(font_size + 5);
  std::string name(trimmed(input_name));
  if (name.empty()) name = " ";
  const std::string heading_tail = " pt> <SpaceAfter " + fs + " pt> >";
  return {
      "<MML file written by KAV tool TF. Input file was:" + name + "> <Units cm>",
      "<!DefineMacro s \"<Character \\x20 >\">",
      "<!DefineFont cs <Family Courier> <pts " + fs + "> <bold> <noitalic>>",
      "<!DefineFont ts <Family Times> <pts " + fs + "> <nobold> <noitalic>>",
      "<!DefineFont tsb <Family Times> <pts " + fs + "> <bold> <noitalic>>",
      "<!DefineFont tsbi <Family Times> <pts " + fs + "> <bold> <italic>>",
      "<!DefinePar output <cs> <Alignment l><LeftIndent 0.00<FirstIndent 0.00><Hyphenate No> <ColumnTop No>>",
      "<!DefinePar Normal <ts> <Alignment lr><LeftIndent 0.00> <FirstIndent 0.25>",
      "<SpaceBefore " + fs + "pt> <SpaceAfter " + fs + " pt> <Hyphenate Yes> <ColumnTop No>>",
      "<!DefinePar HL <tsb> <LeftIndent 0.00><Hyphenate No> <Alignment l><SpaceBefore " + fs5 + heading_tail,
      "<!DefinePar HR <tsb> <LeftIndent 0.00><Hyphenate No> <Alignment r> <SpaceBefore " + fs5 + heading_tail,
      "<!DefinePar HC <tsb> <LeftIndent 0.00><Hyphenate No> <Alignment c><SpaceBefore " + fs5 + heading_tail,
      "<!DefinePar EC <cs> <LeftIndent 0.75><FirstIndent 0.75><Hyphenate No> <Alignment l><SpaceBefore " +
          fs5 + heading_tail,
      "<!DefinePar item1 <ts> <LeftIndent 0.75><FirstIndent 0.75><Hyphenate yes> <Alignment "
      "lr><SpaceBefore " +
          fs5 + heading_tail,
      landscape ? "<PageHeight 21><PageWidth 29.7>" : "<PageWidth 21><PageHeight 29.7>",
      "<Normal>",
  };
}

}  // namespace kav
