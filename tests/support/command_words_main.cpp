// Lists the command words of the recognizer's keyword tables, one a line, and then the toolbox's
// tool codes, each as "TO " and its code: the words a test of every command must cover, taken
// from the program's own tables.
#include <cstdio>
#include <string>
#include <string_view>

#include "language/recognition.h"
#include "toolbox/toolbox_commands.h"

int main() {
  for (const kav::KeywordTable& table : kav::KEYWORD_TABLES) {
    const auto width = static_cast<std::size_t>(table.width);
    for (std::size_t i = 0; i < table.words.size(); i += width) {
      std::string_view word = table.words.substr(i, width);
      while (!word.empty() && word.back() == ' ') word.remove_suffix(1);
      while (!word.empty() && word.front() == ' ') word.remove_prefix(1);
      // "!..." slots are kept free.
      if (!word.empty() && word.front() != '!')
        std::printf("%.*s\n", static_cast<int>(word.size()), word.data());
    }
  }
  std::printf("TO\n");
  for (std::size_t i = 0; i + 1 < kav::TOOL_CODES.size(); i += 2) {
    std::string_view code = kav::TOOL_CODES.substr(i, 2);
    while (!code.empty() && code.back() == ' ') code.remove_suffix(1);
    std::printf("TO %.*s\n", static_cast<int>(code.size()), code.data());
  }
  return 0;
}
