// The Plot Inspect sub-command reader (the rest of a split line, the replay queue or the "**pi:"
// prompt; comments, help lines, ">" print lines, letter assignments, line macros, Q and H) and the
// help pages of the PI sub-commands.
#include <algorithm>
#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "kernel/channels.h"
#include "kernel/command_queue.h"
#include "kernel/help_display.h"
#include "kernel/input_end.h"
#include "kernel/line_correction.h"
#include "kernel/messages.h"
#include "kernel/option_queries.h"
#include "kernel/options.h"
#include "kernel/output_line.h"
#include "kernel/prompts.h"
#include "kernel/results.h"
#include "kernel/simple_expressions.h"
#include "kernel/substitution.h"
#include "kernel/utilities.h"
#include "language/parser.h"
#include "plots/plot_inspect.h"
#include "records/command_state.h"
#include "records/macro_state.h"
#include "records/option_table.h"
#include "records/session_records.h"

namespace kav {

// Set to 1 only by a Q or QU line with a further keyword that begins with SE. A Q without one, or
// a blank line, sets it to 0, and other lines leave it as it was, so it is meaningful only after a
// line that ended with result 1.
int pi_leave_selects = 0;

namespace {

constexpr std::size_t LINE = 80;

// The settable syntax characters as the command interpreter reads them (position 3 the comment
// character, 9 the command separator).
char syntax_character(int k) {
  return special_characters.chars.at(static_cast<std::size_t>(k));
}

std::size_t at(int i) {
  return static_cast<std::size_t>(i);
}

// The index moves first, so history_index names the newest line; the ":" correction in
// read_pi_subcommand relies on that. history_slot turns the running index into a place in the
// table.
void add_to_history(std::string_view line) {
  command_history.history_index += 1;
  command_history.lines[at(history_slot(command_history.history_index))] = line;
}

// The line macro whose name is the first word of line (4 characters), or 0.
int macro_of(std::string_view word) {
  if (line_macro_table.any_defined == 0) return 0;
  // The word is cut or padded to four characters and put in upper case, so "ab" is looked up as
  // "AB  " and "abcdef" finds a macro named ABCD.
  std::string name(word.substr(0, std::min<std::size_t>(4, word.size())));
  name = upper_copy(name);
  name.resize(4, ' ');
  // A blank name would otherwise match a table entry of four blanks.
  if (trimmed(name).empty()) return 0;
  // Entries count from 1, which leaves 0 free to mean "no macro"; of two entries with the same
  // name the lower one wins.
  for (int k = 1; k <= NLMAC; ++k)
    if (upper_copy(line_macro_table.names[at(k)].view()) == name) return k;
  return 0;
}

// The word ends at a blank, comma, equals sign or semicolon, so "  ab=3" gives "ab". A line of
// blanks gives an empty string, which macro_of answers with 0.
std::string first_word(std::string_view line) {
  std::size_t b = line.find_first_not_of(' ');
  if (b == std::string_view::npos) return "";
  std::size_t e = line.find_first_of(" ,=;", b);
  return std::string(line.substr(b, e == std::string_view::npos ? std::string_view::npos : e - b));
}

// Parses line into the option table; 0, or 1 after the parser's message.
int parse_line(std::string_view line) {
  // The reset comes first so that options of the previous sub-command do not mix with those of
  // this line.
  reset_command_options();
  command_line.text = line;
  int position = 1;
  int end = 0;
  return parse_command_tail(position, end);
}

int letter_assignment(std::string_view line) {
  reset_command_options();
  command_line.text = line;
  int position = 1;
  int end = 0;
  Text<8> token;
  int letter = 0;
  float value = 0.0f;
  // The first token yields both the letter and its value. The tail is parsed only while end is
  // still 0, and the variable is set last, so a line that fails to parse leaves the letter
  // unchanged.
  if (classify_option_token(position, end, token, letter, value) != 0) return 1;
  if (end == 0 && parse_command_tail(position, end) != 0) return 1;
  if (letter < 1 || letter > 26) {
    write_message(7, "Found " + std::string(character_holding(line, 0)) + " instead of letter A..Z.");
    return 1;
  }
  return set_letter_variable(0, letter, value);
}

// The "**pi:" prompt, shown as it stands also at the keyboard (where prompt_input would take a
// leading "**" as a prompt not to show).
int ask_pi_line(std::string& line) {
  // The prompt goes straight to ask_input_line only when input comes from the command unit,
  // interaction is not switched off and no macro supplies the answers; otherwise prompt_input
  // handles it.
  const bool keyboard = file_units[UE_COMMAND_INPUT] == session_switches.command_input_unit &&
                        session_settings.screen[SCR_INTERACTION] == 0 && !answers_from_macro();
  if (!keyboard) return prompt_input("**pi:", line, LINE, 0, true);
  for (;;) {
    if (ask_input_line("**pi:", line) != 0) {
      if (!platform::backend().can_ask()) take_input_end(InputReader::prompt, "**pi:");
      return 1;
    }
    // Status 2 means the answer was used up here and the prompt is shown again. Other values go
    // back to the caller, where a nonzero one ends the reading.
    const int status = accept_answer(line, LINE);
    if (status != 2) return status;
  }
}

}  // namespace

// The return value is always 0; the outcome is in the references. result 0 leaves a parsed
// sub-command in option_table for the caller, 1 leaves PI, and 2 means the line is finished here,
// with failed set to 1 on an error. read_again 1 asks for another line.
int handle_pi_line(std::string line, int& result, int& failed, int& read_again) {
  read_again = 0;
  bool expanded = false;
  for (;;) {
    // The cut comes before the search for the separator, so text past column 80 is lost and never
    // becomes a split remainder. Macro text is cut in the same way.
    if (line.size() > LINE) line.resize(LINE);
    // The position counts from 1. With ";" as the separator, "DR;VL" gives p = 3: the remainder
    // starts at offset 3 with "VL", and the line is shortened to 2 characters, "DR".
    const int p = find_char_outside_quotes(line, syntax_character(9));
    if (p > 0) {
      command_line.split_remainder = line.substr(at(p));
      interpreter_state.flags[FLAG_SPLIT_PENDING] = 1;
      line.resize(at(p - 1));
    } else if (!expanded) {
      // Skipped after a macro expansion: the rest of the typed line may still be pending from the
      // first pass, and clearing the flag would drop it.
      interpreter_state.flags[FLAG_SPLIT_PENDING] = 0;
    }
    result = 0;
    failed = 0;
    // This test also guarantees that line[0] exists below. An empty part before a separator counts
    // as a blank line too and leaves PI.
    if (trimmed(line).empty()) {
      result = 1;
      pi_leave_selects = 0;
      return 0;
    }
    const char first = line[0];
    // The line was split before this test, so only the part up to the separator is a comment; what
    // follows it is read next as a sub-command.
    if (first == syntax_character(3)) {
      read_again = 1;
      return 0;
    }
    if (first == '?') {
      // The text after "?" is parsed as a line of its own, since show_pi_help picks its page from
      // the keywords in option_table.
      if (parse_line(line.substr(1)) != 0 || show_pi_help() != 0) {
        failed = 1;
        result = 2;
        return 0;
      }
      read_again = 1;
      return 0;
    }
    if (first == '>') {
      command_line.text = line;
      // ">>" pauses instead of printing, and a single ">" prints the rest of the line without
      // outer blanks. Result 2 keeps the caller from running it as a sub-command.
      if (line.size() > 1 && line[1] == '>')
        page_pause(static_cast<int>(trimmed(line).size()));
      else
        put_text(1, trimmed(line.substr(1)));
      result = 2;
      return 0;
    }
    // Only an equals sign in the second column makes an assignment, as in "A=3"; it is caught
    // before parse_line and the macro lookup.
    if (line.size() > 1 && line[1] == '=') {
      if (letter_assignment(line) != 0) failed = 1;
      result = 2;
      return 0;
    }
    if (parse_line(line) != 0) {
      failed = 1;
      result = 2;
      return 0;
    }
    // The sub-command's two letters (whole characters: the field cuts a longer word).
    plot_inspect().session.subcommand = option_table.keywords[1].view();
    const std::string word = plot_inspect().session.subcommand.str();
    // A macro whose text begins with its own name is expanded once per line.
    const int macro = expanded ? 0 : macro_of(first_word(line));
    // The lookup comes before Q and H, so a macro with such a name takes precedence. Its text goes
    // through the whole loop again and may itself be a comment, an assignment or a split line.
    if (macro != 0) {
      line = std::string(line_macro_table.definitions[at(macro)].view());
      expanded = true;
      continue;
    }
    if (word == "Q " || word == "QU") {
      pi_leave_selects = 0;
      // Keyword 1 is the sub-command itself, so the search for SE starts at 2; "QU SELECT" sets
      // the flag.
      for (int k = 2; k <= MAX_KEYWORDS; ++k)
        if (option_table.keywords[at(k)].view().substr(0, 2) == "SE") pi_leave_selects = 1;
      result = 1;
      return 0;
    }
    if (word == "H " || word == "HE") {
      show_pi_help();
      read_again = 1;
      return 0;
    }
    return 0;
  }
}

// Sources are tried in order: the pending rest of a split line, the replay queue, then the prompt.
// A return of 1 means that the prompt or the line correction gave no line, and the caller should
// not act on result.
int read_pi_subcommand(int& result, int& failed) {
  for (;;) {
    // Each line is a sub-command of its own, whether typed, replayed or the rest of a split line.
    begin_sub_command();
    std::string line;
    if (interpreter_state.flags[FLAG_SPLIT_PENDING] == 1) {
      line = std::string(command_line.split_remainder.view());
      // Cleared before the rest is handled, because handle_pi_line sets it again if that rest
      // holds another separator. "A;B;C" is thus worked off one part at a time.
      interpreter_state.flags[FLAG_SPLIT_PENDING] = 0;
    } else if (command_history.queued_count > 0) {
      // A replayed line is already in the history, so the index just steps onto it and nothing is
      // added.
      command_history.history_index += 1;
      command_history.queued_count -= 1;
      line = std::string(command_history.lines[at(history_slot(command_history.history_index))].view());
      if (substitute_strings(line) != 0) {
        result = 2;
        failed = 1;
        return 0;
      }
    } else {
      if (ask_pi_line(line) != 0) return 1;
      // history_index has not moved yet, so the slot holds the previous line, and the ":" answer
      // itself never enters the history.
      if (!line.empty() && line[0] == ':') {
        // Line correction of the last line typed.
        std::string corrected(command_history.lines[at(history_slot(command_history.history_index))].view());
        std::string answer;
        if (line_correction_edit(corrected, answer, LINE, LINE) != 0) return 1;
        // A correction that leaves nothing asks again; passed on, the blank line would leave PI.
        if (trimmed(corrected).empty()) continue;
        line = corrected;
      }
      // The line is stored before it is split, so one history entry keeps all its parts and
      // replays them together.
      add_to_history(line);
    }
    int read_again = 0;
    handle_pi_line(line, result, failed, read_again);
    if (read_again == 0) return 0;
  }
}

// ---- help pages

namespace {

struct HelpLine {
  std::string_view text;
  std::string_view second;
};

constexpr std::array<HelpLine, 14> PAGE1{{
    {" Plot Inspect lets you have a closer look at a specific plot.", ""},
    {" PI commands follow a simplified KAV syntax: one or two letter", ""},
    {" commands, no variable lists, one or two letter options.", ""},
    {"", ""},
    {" PI (Plot_inspect) commands", ""},
    {"", ""},
    {" <return> or Quit", "Leave PI and return to KAV "},
    {" ?/HElp", "Help on PI commands"},
    {" HElp Print", "Help on printing from PI"},
    {" HElp Symbols", "Explains some symbols used below"},
    {" INfo/STatus", "Working status information"},
    {"", ""},
    {" The PRINT option is common to all commands.", ""},
    {"", ""},
}};

constexpr std::array<HelpLine, 17> PAGE2{{
    {" PI (Plot_inspect) commands", ""},
    {"", ""},
    {" ADdscale", "Add a legend scale (IDentify)"},
    {" ALine [A=v][B=v][\"s\"]", "Add a line (ticks)"},
    {" AXis | [NO[X|Y][FRAME] | BOX | BA{X|Y}]", "Change axis type"},
    {" DCases [case]", "Display cases (wildcards)"},
    {" DIagnostic SUMDIFF", "Diagnostic"},
    {" DRaw", "Same as P command"},
    {" IDentify | [ALL] |  [COLUMN=col] [ROW=row]", "Identify "},
    {"          | QUAD= 1|2|3|4", "  observations"},
    {"          | [ROW] [COLUMN] WithCase=cas#", ""},
    {"          | Neighbours_of=cas# [PROX=(xpos,ypos)]", ""},
    {" LINE, LOWESS", "Line and Lowess commands "},
    {" MArk=c# [\"s\"]", "Mark specified case"},
    {" P [<vspec>] [<vspec>]", "Plot, see <vspec>"},
    {" POint [X=v] [Y=v] [\"s\"]", "Mark specified coodinates"},
    {" PRINT", "Write current plot to open PF"},
}};

constexpr std::array<HelpLine, 18> PAGE3{{
    {"", ""},
    {" QUit [SELECT]", "Leave PI"},
    {" REverse", "Reverse plot (x <-> y)"},
    {" SAve <vspec>", "Save specified vspec to WA."},
    {" SEt SILENT | PRINT | SYM=(s,e)", "Set switches."},
    {" SIze [XUNITS=x] [YUnits=Y] [FULL | SYMBWID=n]", "Change plot/symbol size"},
    {" SLimit [GLOBAL] |NOUT |NOFAR |PERCENT", "Set plotting "},
    {"        | LIMIT[=(x1,x2,y1,y2)]", " limits"},
    {" TRace  | [MEDIAN*] | [X=val] [Y=val] [POSIT]", "Add a"},
    {"        | THROUGH=cas#", "  crosstrace"},
    {" TYpe <symb> [FULL | SYMWID=c] [POS=cpos]", "Select plot symbol type"},
    {" VL", "Variable list"},
    {" WIndow | [ALL*] | HINGES | IFENCES | OFENCES", "Plot specified"},
    {"        | LAST | Q=1|2|3|4 | Around=c# [PROX=(x,y)]", "window"},
    {"        | WINDOW=(x1,x2,y1,y2))", ""},
    {"        | Corners=(cas#,cas#) | CORNER=cas#", ""},
    {" X/Y <nvar>", "Set X or Y to a new variable "},
    {" XTransform,YTransform <t>", "Transform X or Y"},
}};

constexpr std::array<std::string_view, 17> PRINT_PAGE{
    " Printing from within PI",
    "",
    " By default no PI command writes output to the PrintFile, even",
    " while in PRINT ALL mode, you will need to take care explictely",
    " of this. There are several ways:",
    "",
    " - You can add the PRINT option to all commands to write its",
    "   output to the PrintFile.",
    " - The PI command PRINT writes the current plot to the PF.",
    " - If you enter PI with PI PRINT everything is written to",
    "   the PrintFile (\"PRINT ALL\")",
    " - SET PRINT (PI command) toggles between the two printing",
    "   modes",
    "",
    " Note that you need an open PrintFile to use these features;",
    " PI cannot open a PrintFile.",
    "",
};

constexpr std::array<std::string_view, 18> SYMBOLS_PAGE{
    " Defined symbols used with syntax explanations:",
    "",
    " X or Y <nvar> Defines a new X or Y variable:",
    "   VAR=var# | SEQUENCE | C1dim=d# | K2dim=d# | RESID | FIT",
    " Plot markers: <symb>:",
    "  [DOTS] | CASID | NUMBER | GVAR{=v#} | THIRD=v# <copt> [NOSYM]",
    "   <copt> BINS | [FRAC] | EXACT | READ [\"symbols\"",
    "          DISTRIBUTIONAL [SIMPLE] [\"symbols\"]",
    "          ASIS [\"symbols\"] | DICHOTOMY [\"symbols\"]",
    "          REFERENCE{=value} [\"Symbols\"] [FUZZ=val]",
    "          MARK|=val | IF>val |IF=val| IF<val | IF~val",
    "          [\"symbols\"] [FUZZ=val]",
    " Reference to PI specific (internal) variables: <vspec>:",
    "    X | Y | XT | YT | R{esid} | F{it} | S{eq} | X<t> | Y<t>",
    "       Synonyms: D{ep} (for X), I{ndep} for Y, E{stim} for F",
    " Reference to transformations: <t>",
    "    UP | DO | RS | RE | RR | LO | SR | RA | SQ | CU | ?",
    "",
};

template <std::size_t N>
int write_page(const std::array<HelpLine, N>& page, std::size_t column) {
  std::vector<std::string> lines;
  for (const HelpLine& h : page) {
    std::string line(h.text);
    if (!h.second.empty()) {
      // The text is padded so that the second part starts in the given column: with column 30 the
      // 12 characters of " INfo/STatus" grow to 29. A text longer than column - 1 loses its tail
      // to the second part.
      if (line.size() < column - 1) line.resize(column - 1, ' ');
      line.replace(column - 1, std::string::npos, h.second);
    }
    lines.push_back(line);
  }
  // The views are made only after all lines are in place, because a growing vector moves its
  // strings and could leave earlier views dangling.
  std::vector<std::string_view> views(lines.begin(), lines.end());
  return write_help_lines(views);
}

}  // namespace

// Needs the line parsed beforehand, as a keyword P or S selects a single page. Without either the
// three command pages follow each other, and a nonzero answer from a page or pause stops the rest.
int show_pi_help() {
  if (show_command_help() == 1) return 1;
  if (keyword_given("P", 1) == 1) {
    write_help_lines(PRINT_PAGE);
    return 0;
  }
  if (keyword_given("S", 1) == 1) {
    write_help_lines(SYMBOLS_PAGE);
    return 0;
  }
  if (write_page(PAGE1, 30) != 0) return 1;
  if (page_pause(0) != 0) return 1;
  if (write_page(PAGE2, 50) != 0) return 1;
  if (page_pause(0) != 0) return 1;
  return write_page(PAGE3, 50);
}

}  // namespace kav
