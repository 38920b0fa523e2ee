// The inline line-correction editor: a line shown, corrected in place through O[verlay],
// I[nsert], R[eplace] and D[elete] answers that stand under the columns they change, ended with the
// line-correction delimiter. CLED and DEFMAC &EDIT use it.
#include "kernel/line_correction.h"

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "kernel/output_line.h"
#include "kernel/prompts.h"
#include "kernel/utilities.h"
#include "records/session_records.h"
#include "records/text.h"

namespace kav {

namespace {

// The characters of text, a whole UTF-8 sequence each: the columns of the line and the answer.
std::vector<std::string> columns_of(std::string_view text) {
  std::vector<std::string> columns;
  for (std::size_t i = 0; i < text.size();) {
    const std::size_t n = std::max<std::size_t>(character_length(text, i), 1);
    columns.emplace_back(text.substr(i, n));
    i += n;
  }
  return columns;
}

std::vector<std::string> slice(const std::vector<std::string>& columns, std::size_t from, std::size_t to) {
  from = std::min(from, columns.size());
  to = std::clamp(to, from, columns.size());
  return {columns.begin() + static_cast<std::ptrdiff_t>(from),
          columns.begin() + static_cast<std::ptrdiff_t>(to)};
}

// The corrected line for one answer (command letter at answer column c, from 1); false when the
// letter is not a correction command. Columns count characters.
bool apply_correction(std::vector<std::string>& line, const std::vector<std::string>& answer, std::size_t c,
                      std::size_t line_length, char letter) {
  const std::string delimiter(1, special_characters.chars.at(4));
  std::size_t d = std::string::npos;  // 0-based: answer column d + 1
  for (std::size_t k = c; k < answer.size() && d == std::string::npos; ++k)
    if (answer[k] == delimiter) d = k;
  std::size_t e = d == std::string::npos ? line_length : d - 1;  // last line column covered
  if (e < c) return true;
  // The correction string: answer columns c + 1 .. e + 1 stand under line columns c .. e.
  std::vector<std::string> text = slice(answer, c, answer.size());
  text.resize(e - c + 1, " ");
  const std::vector<std::string> head = slice(line, 0, c - 1);
  const std::vector<std::string> tail = slice(line, e, line.size());
  std::vector<std::string> next = head;
  switch (letter) {
    case 'O':
      for (std::size_t k = 0; k < text.size(); ++k)
        if (text[k] == " ") text[k] = c - 1 + k < line.size() ? line[c - 1 + k] : " ";
      next.insert(next.end(), text.begin(), text.end());
      next.insert(next.end(), tail.begin(), tail.end());
      break;
    case 'R':
      next.insert(next.end(), text.begin(), text.end());
      next.insert(next.end(), tail.begin(), tail.end());
      break;
    case 'D':
      next.insert(next.end(), tail.begin(), tail.end());
      break;
    case 'I': {
      const std::vector<std::string> rest = slice(line, c - 1, line.size());
      next.insert(next.end(), text.begin(), text.end());
      next.insert(next.end(), rest.begin(), rest.end());
      break;
    }
    default:
      return false;
  }
  next.resize(line_length, " ");
  line = std::move(next);
  return true;
}

std::string joined(const std::vector<std::string>& columns) {
  std::string text;
  for (const std::string& c : columns) text += c;
  return text;
}

}  // namespace

int line_correction_edit(std::string& line, std::string& answer, std::size_t line_length,
                         std::size_t answer_length) {
  // The line keeps its bytes (a cut takes whole characters); it is corrected by columns.
  line = fixed(line, line_length);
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
    const std::vector<std::string> typed = columns_of(answer);
    std::size_t first = 0;
    while (first < typed.size() && typed[first] == " ") ++first;
    if (first == typed.size()) return 0;
    std::size_t c = first + 1;
    if (c > line_length) continue;
    std::vector<std::string> columns = columns_of(line);
    const char letter = typed[first].size() == 1 ? upper_char(typed[first][0]) : ' ';
    if (!apply_correction(columns, typed, c, line_length, letter)) {
      if (put_text(
              2, "Bad edit spec:" + (typed[first].size() == 1 ? std::string(1, letter) : typed[first])) != 0)
        return 1;
      continue;
    }
    line = fixed(joined(columns), line_length);
  }
}

}  // namespace kav
