// The inline line-correction editor: a line shown, corrected in place through O[verlay],
// I[nsert], R[eplace] and D[elete] answers that stand under the columns they change, ended with the
// line-correction delimiter. CLED and DEFMAC &EDIT use it.
#include "kernel/line_correction.h"

#include <algorithm>

#include "kernel/output_line.h"
#include "kernel/prompts.h"
#include "kernel/utilities.h"
#include "records/session_records.h"

namespace kav {

namespace {

// The corrected line for one answer (command letter at answer column c, from 1); false when the
// letter is not a correction command.
bool apply_correction(std::string& line, const std::string& answer, std::size_t c, std::size_t line_length,
                      char letter) {
  char delimiter = special_characters.chars.at(4);
  std::size_t d = answer.find(delimiter, c);                     // 0-based: answer column d + 1
  std::size_t e = d == std::string::npos ? line_length : d - 1;  // last line column covered
  if (e < c) return true;
  // The correction string: answer columns c + 1 .. e + 1 stand under line columns c .. e.
  std::string text = answer.substr(std::min(c, answer.size()));
  text.resize(e - c + 1, ' ');
  std::string head = line.substr(0, c - 1);
  std::string tail = line.substr(std::min(e, line.size()));
  switch (letter) {
    case 'O':
      for (std::size_t k = 0; k < text.size(); ++k)
        if (text[k] == ' ') text[k] = c - 1 + k < line.size() ? line[c - 1 + k] : ' ';
      line = head + text + tail;
      break;
    case 'R':
      line = head + text + tail;
      break;
    case 'D':
      line = head + tail;
      break;
    case 'I':
      line = head + text + line.substr(c - 1);
      break;
    default:
      return false;
  }
  line.resize(line_length, ' ');
  return true;
}

}  // namespace

int line_correction_edit(std::string& line, std::string& answer, std::size_t line_length,
                         std::size_t answer_length) {
  line.resize(line_length, ' ');
  for (;;) {
    if (put_text(2, ":" + std::string(trimmed(line))) != 0) return 1;
    if (prompt_input("**", answer, answer_length) != 0) return 1;
    if (!answer.empty() && answer[0] == '?') {
      std::string delimiter(1, special_characters.chars.at(4));
      put_text(20, " Correction commands: O[verlay] I[nsert] R[eplace] or D[elete].");
      put_text(20, " Terminate correction string with a " + delimiter + ".");
      put_text(20, " Leave (and execute) with <return>");
      continue;
    }
    std::size_t first = answer.find_first_not_of(' ');
    if (first == std::string::npos) return 0;
    std::size_t c = first + 1;
    char letter = upper_char(answer[first]);
    if (c > line_length) continue;
    if (!apply_correction(line, answer, c, line_length, letter)) {
      if (put_text(2, std::string("Bad edit spec:") + letter) != 0) return 1;
    }
  }
}

}  // namespace kav
