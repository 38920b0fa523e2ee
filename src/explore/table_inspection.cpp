// The table inspection loop of BREAK and XTAB: "*Table:" reads ID (or I=(c,r)), SI, SE, DI, ?, Q;
// a cell's cases are shown, stored as TABINDX or made the case selection. Reads the prompt
// answers and the option table; writes a variable, $1 and the case selection.
#include "explore/table_inspection.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "explore/show.h"
#include "kernel/channels.h"
#include "kernel/help_display.h"
#include "kernel/messages.h"
#include "kernel/option_queries.h"
#include "kernel/options.h"
#include "kernel/output_line.h"
#include "kernel/prompts.h"
#include "kernel/results.h"
#include "kernel/simple_expressions.h"
#include "kernel/utilities.h"
#include "language/parser.h"
#include "records/command_state.h"
#include "records/option_table.h"
#include "records/work_area.h"

namespace kav {
namespace {

constexpr int OUT = 1;
constexpr int SCREEN = 2;
constexpr int STATUS_BAR = 5;
// The text "Cell [1234,56789]" has 17 characters and is kept as "Cell [1234,5678"; this short form
// goes into the heading of ID and into the titles given by SI and SE.
constexpr std::size_t CELL_TEXT = 15;
// The reference arrays have one slot more than this, because values are held from index 1 and slot
// 0 stays unused.
constexpr int MAX_REFERENCE = 3;

constexpr std::array<std::string_view, 8> INSPECT_HELP{
    " Table inspect module",
    "",
    " IDentify [col,row] Identify observations",
    " SElection          Observation in current cell are selected",
    "                    Leaves table inspect mode (back to KAV mode)",
    " SI                 Save selection index of current cell into a variable",
    " H/?                This help text",
    " Q                  Quit (same as blank line)",
};

// CANCELLED also covers a line the option parser refused. OTHER takes in SI, SE, DI, a line with
// I=(c,r) and unknown words, which inspect_table_cells tells apart by the word and the option
// table.
enum SubCommand : int { CANCELLED = -1, OTHER = 0, EMPTY = 1, HELP = 2, QUIT = 3, IDENTIFY = 4 };

// One line after the prompt; word := its first two characters upper-cased. Every line but ID
// is parsed as command options (the option table cleared first).
int read_table_subcommand(std::string_view prompt, std::string& word, std::string& line, int& code) {
  // The command line text is borrowed below to parse the answer, so the outer command's text is
  // kept here and put back before the normal return.
  const Text<80> saved = command_line.text;
  std::string answer;
  // Each answer is a command of its own, also one the prompt refuses or the end of the input.
  begin_sub_command();
  // word and line stay untouched on this exit; the caller starts them empty on each pass and
  // leaves its loop on CANCELLED.
  if (prompt_input(prompt, answer, LINE_LENGTH) != 0) {
    code = CANCELLED;
    return 0;
  }
  line = answer;
  std::string upper = std::string(trimmed(answer));
  const std::size_t first = upper.find_first_not_of(' ');
  upper = first == std::string::npos ? "" : upper.substr(first);
  // The cast to unsigned char is needed because toupper is undefined for negative values, which
  // bytes of UTF-8 text can be where char is signed.
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  // line keeps the case as typed but loses its leading blanks, so "  id 2,3" gives "id 2,3" and
  // the reference begins right after the second character. The case matters because labels are
  // compared exactly.
  line = upper.empty() ? "" : std::string(answer.substr(answer.find_first_not_of(' ')));
  // Padding to two characters lets a one-letter answer be tested as "Q " or "H ", so that "q"
  // quits but "qx" does not.
  word = fixed(utf8_prefix(upper, 2), 2);
  if (upper.empty()) {
    code = EMPTY;
  } else if (word == "ID") {
    code = IDENTIFY;
  } else if (upper[0] == '?' || word == "H " || word == "HE") {
    code = HELP;
  } else if (word == "QU" || word == "Q ") {
    code = QUIT;
  } else {
    code = OTHER;
  }
  // An ID line holds a bare reference and not option syntax, so it bypasses the parser and leaves
  // the option table as the previous answer set it. A line that the parser refuses becomes
  // CANCELLED and thereby ends the inspection.
  if (code != IDENTIFY && code != EMPTY) {
    reset_command_options();
    command_line.text = line;
    int position = 1;
    int end = 0;
    if (parse_command_tail(position, end) != 0) code = CANCELLED;
  }
  command_line.text = saved;
  return 0;
}

// The tokens of text, split at blanks and commas.
std::vector<std::string> tokens_of(std::string_view text) {
  std::vector<std::string> out;
  std::string token;
  for (const char c : text) {
    if (c == ' ' || c == ',') {
      // Runs of separators count as one, so "2, 3" and "2,,3" both give the tokens 2 and 3; a
      // missing part cannot be marked by a double comma.
      if (!token.empty()) out.push_back(token);
      token.clear();
    } else {
      token += c;
    }
  }
  if (!token.empty()) out.push_back(token);
  return out;
}

// Position (from 1) of code among codes, 0 when absent.
int find_code(std::span<const float> codes, float value) {
  // The fraction of the value is dropped before the search, so 2.7 finds code 2. With equal codes
  // the first one wins.
  const float code = std::trunc(value);
  for (std::size_t k = 0; k < codes.size(); ++k)
    if (codes[k] == code) return static_cast<int>(k) + 1;
  return 0;
}

// Going through an integer gives "3", where to_string on the float itself would give "3.000000".
std::string code_text(float code) {
  return std::to_string(static_cast<long long>(code));
}

// The cell of a reference: its number and text; 1 when the reference is bad or was cancelled.
int enter_table_cell_reference(const InspectedTable& t, std::string_view line, bool from_options, int& cell,
                               std::string& text) {
  std::array<float, MAX_REFERENCE + 1> values{};
  std::array<bool, MAX_REFERENCE + 1> is_label{};
  int count = 0;
  if (from_options) {
    if (get_value_list(letter_slot('I'), t.nv, "I=(cell.ref)", values, MAX_REFERENCE, count) != 0) return 1;
  } else {
    // substr throws when it starts beyond the end of the string, hence the length test; a bare
    // "ID" gives no tokens and leads to the prompt below.
    const std::vector<std::string> tokens = tokens_of(line.size() > 2 ? line.substr(2) : "");
    if (!tokens.empty()) {
      // Surplus tokens are ignored: with two variables "ID 2,3,4" reads 2 and 3. Too few tokens
      // leave count below nv and end in the message further down.
      const std::size_t wanted = std::min<std::size_t>(tokens.size(), static_cast<std::size_t>(t.nv));
      for (std::size_t k = 0; k < wanted; ++k) {
        const std::span<const Text<8>> labels = k == 0 ? t.column_labels : t.row_labels;
        const int n = k == 0 ? t.xdim : t.ydim;
        if (lookup_cell_reference(tokens[k], labels, n, values[k + 1]) != 0) return 1;
        // lookup_cell_reference returns a typed number as it is but a label as its position. The
        // flag keeps the two apart and uses the same starts_number test, so both agree on what was
        // typed.
        is_label[k + 1] = !starts_number(tokens[k][0]);
        ++count;
      }
    } else {
      constexpr std::array<std::string_view, 4> FORMS{"", "col", "col,row", "col,row,z"};
      if (put_text(SCREEN, "Enter cell reference " + std::string(FORMS[static_cast<std::size_t>(t.nv)])) != 0)
        return 1;
      count = t.nv;
      if (prompt_value_list(values, MAX_REFERENCE, count, 0, 0, 0) != 0) return 1;
    }
  }
  if (count < t.nv) {
    write_message(5, "Value list too short");
    return 1;
  }
  // A label stands for the code at its position.
  for (int k = 1; k <= std::min(t.nv, 2); ++k) {
    // With column codes 1, 2, 5 the label of the third column arrives as 3 and is replaced by 5.
    // find_code then leads back to position 3, while the cell text shows the code 5 as it would
    // for a typed number.
    const std::span<const float> codes = k == 1 ? t.column_codes : t.row_codes;
    const auto p = static_cast<std::size_t>(values[static_cast<std::size_t>(k)]);
    if (is_label[static_cast<std::size_t>(k)] && p >= 1 && p <= codes.size())
      values[static_cast<std::size_t>(k)] = codes[p - 1];
  }
  const int column = find_code(t.column_codes, values[1]);
  if (column == 0) {
    put_text(SCREEN, "(Column) No such cell.");
    return 1;
  }
  text = "Cell [" + code_text(std::trunc(values[1]));
  cell = column;
  if (t.nv >= 2) {
    const int row = find_code(t.row_codes, values[2]);
    if (row == 0) {
      put_text(SCREEN, "(Row) No such cell.");
      return 1;
    }
    // Cells are numbered down the columns: with ydim 3, column 2 and row 1 give (2 - 1) * 3 + 1 =
    // 4. The numbers in cell_of_case must follow the same order.
    cell = (column - 1) * t.ydim + row;
    text += "," + code_text(std::trunc(values[2]));
  }
  text = (text + "]").substr(0, CELL_TEXT);
  return 0;
}

// The current cell.
struct CurrentCell {
  bool valid = false;
  std::string text;
  // These index cell_of_case and wa_cases after subtracting 1; they are not WA case numbers. SI
  // stores them as they are, whereas ID and SE translate them through wa_cases.
  std::vector<std::int32_t> positions;  // analysed-case positions (from 1)
};

// ID: chooses the cell and writes its cases; interrupted output gives 1.
int identify(const InspectedTable& t, std::string_view line, bool from_options, CurrentCell& current) {
  int cell = 0;
  std::string text;
  // A bad or cancelled reference is no reason to leave the loop, and the cell chosen by an earlier
  // ID stays current.
  if (enter_table_cell_reference(t, line, from_options, cell, text) != 0) return 0;
  std::vector<std::int32_t> positions;
  for (std::size_t i = 0; i < t.cell_of_case.size(); ++i)
    if (t.cell_of_case[i] == cell) positions.push_back(static_cast<std::int32_t>(i) + 1);
  if (positions.empty()) {
    // An empty cell also drops the earlier choice, so SI and SE ask for a new ID instead of acting
    // on a cell the user has moved away from.
    current = CurrentCell{};
    return put_text(SCREEN, ">>> Cell is empty.");
  }
  current.valid = true;
  current.text = text;
  current.positions = positions;
  if (put_text(-SCREEN, text + ":") != 0) return 1;
  set_column(-3);
  int status = put_int(-SCREEN, 1, static_cast<std::int64_t>(positions.size()), -4, "");
  for (std::size_t k = 0; status == 0 && k < positions.size(); ++k) {
    const std::int32_t c = t.wa_cases[static_cast<std::size_t>(positions[k] - 1)];
    status = item_text(-SCREEN, -12, c) != 0 || put_text(-SCREEN, " ") != 0;
  }
  // This comes before the status test, so an interrupted list passes through it as well.
  set_column(-2);
  if (status != 0) return 1;
  return emit_line(OUT);
}

// SI: the positions of the cell's cases as variable TABINDX; $1 := its var#.
int store_cell_index(const CurrentCell& current) {
  const int k = static_cast<int>(current.positions.size());
  // The positions occupy slots 1 to k, hence the extra element. A float holds whole numbers
  // exactly up to 16777216.
  std::vector<float> values(static_cast<std::size_t>(k) + 1, 0.0f);
  for (int i = 1; i <= k; ++i)
    values[static_cast<std::size_t>(i)] = static_cast<float>(current.positions[i - 1]);
  int v = 0;
  // When the variable is not stored, $1 keeps its old value and the loop still goes on, because
  // the result is 0 either way.
  if (store_result(v, values, k, "Index table cell:" + current.text, "TABINDX", 1, 0, 1) != 0) return 0;
  work_area.result_ints[2] = v;  // $1
  return 0;
}

// SE: the cell's cases become the case selection.
int select_cell(const InspectedTable& t, const CurrentCell& current) {
  std::vector<std::int32_t> cases;
  // With wa_cases 4, 7, 9 and positions 1 and 3, cases 4 and 9 are selected, while SI would store
  // 1 and 3 for the same cell.
  for (const std::int32_t p : current.positions) cases.push_back(t.wa_cases[static_cast<std::size_t>(p - 1)]);
  if (select_case_list(cases, static_cast<int>(cases.size()), t.base_length, "Table cell:" + current.text,
                       "Old selection replaced.") != 0)
    return 1;
  return put_text(SCREEN, "Selection defined.");
}

int no_current_cell() {
  write_message(139, "No current cell selected. Do an ID first.");
  return 0;
}

}  // namespace

int lookup_cell_reference(std::string_view token, std::span<const Text<8>> labels, int count, float& value) {
  std::string t;
  for (const char c : token)
    if (c != ' ') t += c;
  if (!t.empty() && t.back() == ',') t.pop_back();
  // The number is not checked against the labels or any codes here; that is left to the caller. A
  // label that begins like a number therefore cannot be found by its name.
  if (!t.empty() && starts_number(t[0])) return parse_number(t, value, 1);
  const int n = std::min(count, static_cast<int>(labels.size()));
  for (int k = 0; k < n; ++k) {
    // The comparison is exact, upper and lower case included, and the first of several equal
    // labels is taken.
    if (trimmed(labels[static_cast<std::size_t>(k)].view()) == t) {
      value = static_cast<float>(k + 1);
      return 0;
    }
  }
  write_message(0, "Reference not found " + t);
  return 1;
}

int inspect_table_cells(const InspectedTable& table, bool& selected) {
  selected = false;
  // A copy is needed because read_table_subcommand clears and refills the global option table for
  // the answers it parses.
  const OptionTable command_options = option_table;
  put_text(STATUS_BAR, "Inspect " + table.word + ". Type ? for help.");
  CurrentCell current;
  int status = 0;
  for (;;) {
    std::string word;
    std::string line;
    int code = 0;
    read_table_subcommand("*Table:", word, line, code);
    if (code == EMPTY || code == QUIT || code == CANCELLED) break;
    if (code == HELP) {
      if (write_help_lines(INSPECT_HELP) != 0) {
        status = 1;
        break;
      }
      continue;
    }
    const bool reference_option = code == OTHER && (named_value_given(letter_slot('I')) != 0 ||
                                                    option_table.list_owner == letter_slot('I'));
    if (code == IDENTIFY || reference_option) {
      if (identify(table, line, reference_option, current) != 0) {
        status = 1;
        break;
      }
    } else if (word == "SI") {
      if (!current.valid)
        no_current_cell();
      else
        store_cell_index(current);
    } else if (word == "DI") {
      // Calling an empty std::function throws, so DI without a print routine does nothing and the
      // prompt returns.
      if (table.print_table && table.print_table() != 0) {
        status = 1;
        break;
      }
    } else if (word == "SE") {
      if (!current.valid) {
        no_current_cell();
        continue;
      }
      // SE ends the loop whether it succeeds or not, and selected becomes true just when
      // select_cell gave 0.
      status = select_cell(table, current);
      selected = status == 0;
      break;
    } else if (put_text(SCREEN, "Unknown command " + word) != 0) {
      status = 1;
      break;
    }
  }
  // The command's own options (GVAR and the rest) apply again after the loop.
  option_table = command_options;
  // This runs on each way out except a successful SE, interrupted output included.
  if (!selected) show_wa_status();
  return status;
}

}  // namespace kav
