// The conversion of print-file lines into HTML, shared by PRINT HTML and the review's HTML style.
#pragma once

#include <array>
#include <string>
#include <string_view>

namespace kav {

// The state of the line conversion: mode 9 before the first line, 1 escaping only (a style of
// the profile), 2 escaping with the graph characters mapped, below 0 inside an $EHON block.
struct HtmlLineConversion {
  int mode = 9;
  bool ignore_style = false;     // IGNORE_STYLE: the profile's HFO= style is not used
  std::array<int, 128> table{};  // codes 128..255 after the graph-character mapping
};

// Converts line in place by the conversion mode (see HtmlLineConversion). Mode 9 initialises:
// with an "HFO=" profile entry (unless ignore_style) the mode becomes 1 and line := the entry's
// columns 5-80; otherwise the mode becomes 2 and the table is built from the "SYC=" entry
// ("Cannot find standard set. (SYC=)" when there is none).
void convert_line_for_html(std::string& line, HtmlLineConversion& conversion);

}  // namespace kav
