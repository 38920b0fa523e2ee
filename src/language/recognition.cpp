/*
 * Turns the start of a command line into a group and code. command_word cuts out the upper-case
 * word, and find_command_code tries it against the line macros, then the packed tables in order,
 * then the toolbox prefixes. The first hit wins, so a macro name hides a built-in command, and
 * table order decides between overlapping words: SETL gets 106 before the three-letter SET (801)
 * is tried.
 */
#include "language/recognition.h"

#include <string>

#include "kernel/messages.h"
#include "kernel/utilities.h"
#include "records/macro_state.h"

namespace kav {

// Search order: help and information, analyses, print and selection, multivariate, macros,
// settings, files, statements.
const KeywordTable KEYWORD_TABLES[8] = {
    {"MANEXPEXAINFTARVIEAPRTUTHEL!!!EDI", 3, 12, 1200},
    {"PLOTBOXPSTEMCOMPLABEHISTSMOOREEXPI  ROOTBERTLISTREVECOUNPCTCCHECTABLAGGRCENTGENEREARMARCCODE"
     "DLINQSUMSUMMSHOWLOWECMPTMAP LINECASIDELEPACKNORMSTANTRAC!SOR!SWIDISPADDVDICHMATCGVARMEMBBIVA"
     "RESH!48 !49 TIE KEEPCTRACUTOCOMBWEIGCOPYDCOPPERCMAKESWAPMIN MAX MOVEREPV",
     4, 1, 0},
    {"PRINP   LASTTEXTPUSHSETLANALMISSASSOSELEBASSADDFBREAPROFREGRFREQTRANXTABGSUMGANAMEDPSELM", 4, 5, 100},
    {"HIERCLUSSCORTSCAVHIEANACDISTCFIXCFITDIAGCANOMDS CORRFACTC1  C2  CONFROTAMATRMDIATREERESDMINIDISC", 4, 6,
     200},
    {"DEFMDELMERROMACRSTACSKIPFMG RUN RAWIPARSINPULOADVIF EXECLOOPLEAVCYCL&END&ELSMMG &LOORAWO", 4, 4, 400},
    {"SETASSSTAVARDESDS QUISTOGLO", 3, 8, 800},
    {"PUTDRODEDREPGETAPPDICDIR*RE*WRDOCNEWERASEAEXTRENTEDDWBENV", 3, 10, 1000},
    {"OUTELSLETCALIF ENDANDOR REMBUTEXCINC", 3, 13, 1300},
};

namespace {
// Position 23 (MINI) of the table with base 200; inserting a word before it there shifts this
// number.
constexpr int MINISSA_CODE = 223;
constexpr int TOOLBOX_CODE = 1101;
}  // namespace

// Compares whole slots only, so a match can't straddle two words. On a miss code and group stay as
// they were.
bool search_keyword_table(std::string_view word, const KeywordTable& table, int& code, int& group) {
  std::string w = fixed(word, 4);
  std::string_view head = std::string_view(w).substr(0, static_cast<std::size_t>(table.width));
  std::size_t n = table.words.size() / static_cast<std::size_t>(table.width);
  for (std::size_t i = 0; i < n; ++i) {
    if (table.words.substr(i * static_cast<std::size_t>(table.width),
                           static_cast<std::size_t>(table.width)) == head) {
      // CLUS has i = 1 in the table with base 200, hence code 202.
      code = table.base + static_cast<int>(i) + 1;
      group = table.group;
      return true;
    }
  }
  return false;
}

int find_command_code(std::string_view word, int& group, int& code) {
  code = 0;
  std::string w = fixed(word, 4);
  // While an expansion runs, macro names are skipped and the word can only mean a built-in
  // command.
  if (line_macro_table.any_defined != 0 && line_macro_table.expansion_running == 0) {
    for (int i = 1; i <= NLMAC; ++i) {
      if (line_macro_table.names[static_cast<std::size_t>(i)] == w) {
        // show_line_macro_definition subtracts the 500 again to find the slot.
        code = 500 + i;
        group = 2;
        return 0;
      }
    }
  }
  for (const KeywordTable& table : KEYWORD_TABLES) {
    if (search_keyword_table(w, table, code, group)) {
      if (table.group == 6 && code == MINISSA_CODE) group = 7;
      return 0;
    }
  }
  // Reached only after every table has missed, so a table word starting with TO would take
  // precedence.
  if (w.compare(0, 2, "TO") == 0 || w[0] == ')') {
    group = 11;
    code = TOOLBOX_CODE;
    return 0;
  }
  write_message(1, "Unknown command " + fixed_columns(word, 4));
  // group is left unset here; callers must check the status first.
  code = -1;
  return 1;
}

std::string command_word(std::string_view line) {
  std::string w;
  // Four characters: the lookup takes the four bytes of the keyword slot (never a split
  // character), a message shows the word as it was typed.
  const std::size_t end = character_prefix_length(line, 4);
  // A line that starts with a blank gives an empty word.
  for (std::size_t i = 0; i < end && line[i] != ' '; ++i) w.push_back(upper_char(line[i]));
  return fixed_columns(w, 4);
}

}  // namespace kav
