// The command-line parser and the option-table queries.
#include "language/parser.h"

#include <algorithm>
#include <cmath>

#include "kernel/channels.h"
#include "kernel/fetch.h"
#include "kernel/messages.h"
#include "kernel/options.h"
#include "kernel/output_line.h"
#include "kernel/prompts.h"
#include "kernel/results.h"
#include "kernel/simple_expressions.h"
#include "kernel/utilities.h"
#include "kernel/work_area.h"
#include "kernel/work_area_watch.h"
#include "language/variable_list.h"
#include "records/command_state.h"
#include "records/matrix_area.h"
#include "records/session_records.h"

namespace kav {

namespace {

// Columns in this parser count from 1, while string_view indexes count from 0: column p is index p
// - 1, and a column number used as an index gives the character after it.
constexpr int LAST_COLUMN = static_cast<int>(LINE_LENGTH);
constexpr std::size_t QUOTED_CAPACITY = 60;
constexpr std::size_t EXPRESSION_CAPACITY = 30;

std::string_view line_view() {
  return command_line.text.view();
}

// A column outside the line reads as a blank, so callers can look one character ahead without
// testing for the end of the line.
char column(int p) {
  return p >= 1 && p <= LAST_COLUMN ? command_line.text.at(static_cast<std::size_t>(p)) : ' ';
}

bool is_separator(char c) {
  return c == ' ' || c == ',';
}

std::int32_t& flag(int i) {
  return interpreter_state.flags[static_cast<std::size_t>(i)];
}

// Reads the value list that opens at column open; values go to the list fields. Status 0 or 1.
int read_value_list(int open, int& position, int& end, int letter, float& value) {
  // Set before any value is read, so after a failure list_owner names this letter and list_count
  // tells how many values were stored before the error.
  option_table.list_owner = letter;
  option_table.list_count = 0;
  std::string_view line = line_view();
  std::size_t from = static_cast<std::size_t>(open);  // index just after "("
  // A ")" followed by a blank is preferred, so one with something directly behind it counts as
  // part of the list; the plain ")" is the fallback when no such pair exists.
  std::size_t close = line.find(") ", from);
  if (close == std::string_view::npos) close = line.find(')', from);
  if (close == std::string_view::npos) {
    write_message(124, ") missing from list.");
    return 1;
  }
  std::string_view inside = line.substr(from, close - from);
  int count = 0;
  std::size_t start = 0;
  // Commas cut the list into chunks and blanks cut a chunk into values: "1 2,3" gives three
  // values. A chunk without a value, as in "1,,2" or "()", is refused.
  for (;;) {
    std::size_t comma = inside.find(',', start);
    std::string_view chunk =
        inside.substr(start, comma == std::string_view::npos ? inside.size() - start : comma - start);
    bool empty_chunk = true;
    std::size_t i = 0;
    while (i < chunk.size()) {
      while (i < chunk.size() && chunk[i] == ' ') ++i;
      if (i >= chunk.size()) break;
      std::size_t j = i;
      while (j < chunk.size() && chunk[j] != ' ') ++j;
      empty_chunk = false;
      if (count == MAX_LIST_VALUES) {
        write_message(124, "Too many values in list.");
        return 1;
      }
      float item = 0.0f;
      if (parse_number_or_name(chunk.substr(i, j - i), item) != 0) return 1;
      option_table.list_values[static_cast<std::size_t>(++count)] = item;
      option_table.list_count = count;
      i = j;
    }
    if (empty_chunk) {
      write_message(124, "Value missing in value list.");
      return 1;
    }
    if (comma == std::string_view::npos) break;
    start = comma + 1;
  }
  // At least one value exists here, since an empty chunk has already returned; the first one also
  // stands as the option's own value.
  value = option_table.list_values[1];
  position = static_cast<int>(close) + 1;  // the ")"
  next_token(line, position, end);
  return 0;
}

// The parenthesised expression whose "(" is at position. Status 0 or 1.
int scan_expression(int& position, int& end) {
  // Counts the inner parentheses still open, so that in "((A)=1)" the first ")" closes the inner
  // pair and the scan stops at the last one.
  int depth = 0;
  int close = 0;
  for (int p = position + 1; p <= LAST_COLUMN; ++p) {
    char c = column(p);
    if (c == '(') {
      ++depth;
    } else if (c == ')') {
      if (depth == 0) {
        close = p;
        break;
      }
      --depth;
    }
  }
  if (close == 0) {
    write_message(3, ") missing from log. expression");
    return 1;
  }
  // With "(" at column 3 and ")" at column 7, n is 3 and the length is stored as -3. An empty pair
  // gives 0 and leaves the stored expression and its length as they were.
  int n = close - position - 1;
  if (n > 0) {
    option_table.expression_text =
        line_view().substr(static_cast<std::size_t>(position), static_cast<std::size_t>(n));
    option_table.expression_length = -n;
  }
  position = close;
  next_token(line_view(), position, end);
  return 0;
}

// The option letter after "/" at byte 1 (from 0) of token; a message shows the character whole.
void global_option(std::string_view token) {
  // One character decides, in either case, so "/print" acts as "/P". A lone "/" gives a blank and
  // ends in the warning.
  const char c = token.size() > 1 ? token[1] : ' ';
  switch (upper_char(c)) {
    case 'P':
      flag(FLAG_PRINT_ON) = 0;
      break;
    case 'D':
      flag(FLAG_DISPLAY_ON) = 0;
      break;
    case 'S':
      flag(FLAG_STACK_RESULT) = 1;
      break;
    default: {
      // Parsing goes on: the message is a warning, not a failure of the command.
      const auto mark = failure_mark();
      write_message(5, "Bad global option " + std::string(character_holding(token, 1)));
      go_on_from(mark);
      break;
    }
  }
}

}  // namespace

// Starts with position on the opening quote and leaves it just behind the closing one. Two quotes
// in a row stand for one: "a""b" gives a"b with a count of 3. length leaves out trailing blanks,
// while count includes those typed before the closing quote.
void read_quoted_string(std::string_view line, int& position, std::string& text, int& length, int& count,
                        int& end, std::size_t capacity) {
  std::string whole;
  count = 0;
  const int last = static_cast<int>(std::min(line.size(), LINE_LENGTH));
  int p = position + 1;
  bool closed = false;
  while (p <= last) {
    char c = line[static_cast<std::size_t>(p - 1)];
    if (c == '"') {
      if (p + 1 <= last && line[static_cast<std::size_t>(p)] == '"') {
        p += 2;
      } else {
        ++p;
        closed = true;
        break;
      }
    } else {
      ++p;
    }
    ++count;
    whole.push_back(c);
  }
  // The kept string ends before a character that the capacity would split.
  text = fixed(whole, capacity);
  length = static_cast<int>(trimmed_length(text));
  // Without a closing quote the rest of the line was taken, padding included, so the count falls
  // back to the trimmed length and end stops the parsing.
  if (!closed) {
    end = 1;
    count = length;
  }
  // Reached by closed strings alone, as the trimmed length of an open one is within the capacity.
  // The notice is left out when the last byte that fits is a blank.
  if (static_cast<std::size_t>(count) > capacity) {
    if (capacity > 0 && whole[capacity - 1] != ' ') put_text(2, ">>> String truncated.");
    count = static_cast<int>(capacity);
  }
  position = p;
}

// A name behind the special character is cut to LABEL_LENGTH at a whole character and looked up,
// and the result is the variable's number as a float. Other text, the special character alone
// included, is evaluated as a value.
int parse_number_or_name(std::string_view text, float& value) {
  if (text.size() > 1 && text[0] == special_characters.chars.at(1)) {
    std::string name = fixed(utf8_prefix(text.substr(1), LABEL_LENGTH), LABEL_LENGTH);
    int v = find_var_by_label(name, 0);
    if (v == 0) {
      write_message(5, name + " not found.");
      return 1;
    }
    value = static_cast<float>(v);
    return 0;
  }
  return evaluate_value_list(text, value, 0, 0, 0);
}

// Sorts one token into three cases by letter: -1 for a word with "(" directly behind it, 0 for a
// keyword, above 0 for an option with "=". For -1 position is left on the "(", and the caller must
// run scan_expression to get past it; otherwise success moves position to the next token. A return
// of 1 leaves position where it was or inside a value list, so parsing cannot go on.
int classify_option_token(int& position, int& end, Text<8>& token, int& letter, float& value) {
  flag(FLAG_VALUE_OMITTED) = 0;
  letter = 0;
  token.clear();
  std::string_view line = line_view();
  int next = position;
  int next_end = end;
  next_token(line, next, next_end);
  if (next <= position) next = position + 1;  // always move on
  int stop = std::min(next, LAST_COLUMN + 1);
  std::string raw(
      line.substr(static_cast<std::size_t>(position - 1), static_cast<std::size_t>(stop - position)));
  while (!raw.empty() && is_separator(raw.back())) raw.pop_back();

  std::size_t eq = raw.find('=');
  std::size_t paren = raw.find('(');
  // The order of "(" and "=" decides: in "WORD(X=1)" the parenthesis comes first and opens an
  // expression, in "A=(1,2)" it comes second and opens a value list.
  if (paren != std::string::npos && (eq == std::string::npos || paren < eq)) {
    letter = -1;
    token = upper_copy(raw.substr(0, paren));  // the token cuts at a whole character
    position += static_cast<int>(paren);
    return 0;
  }
  if (!raw.empty() && upper_char(raw[0]) == 'I') {
    if (eq != std::string::npos) {
      option_table.relation = 0;
    } else {
      option_table.relation = 0;
      static constexpr std::string_view RELATIONS = "><~";
      // "I>5" is rewritten in the copy as "I=5" with relation 1; "<" gives 2, "~" gives 3 and a
      // plain "=" gives 0. From here on it is handled like any other option.
      for (std::size_t r = 0; r < RELATIONS.size(); ++r) {
        std::size_t at = raw.find(RELATIONS[r]);
        if (at != std::string::npos) {
          raw[at] = '=';
          eq = at;
          option_table.relation = static_cast<std::int32_t>(r) + 1;
          break;
        }
      }
    }
  }
  if (eq == std::string::npos) {
    token = upper_copy(raw);  // the token cuts at a whole character
    if (!raw.empty() && starts_number(raw[0])) {
      put_text(8, ">>>" + std::string(trimmed(line.substr(static_cast<std::size_t>(position - 1)))));
      write_message(4, "Numeric character not expected.");
      return 1;
    }
    position = next;
    end = next_end;
    return 0;
  }
  if (letter_index(raw, 0, letter) != 0) {
    letter = 0;
    return 1;
  }
  token = upper_copy(raw.substr(0, std::min(eq, raw.size())));  // the token cuts at a whole character
  std::string_view rest = std::string_view(raw).substr(eq + 1);
  // Column of the first character after "=": a token at column 10 with "=" at index 1 has its
  // value at column 12.
  int value_column = position + static_cast<int>(eq) + 1;
  char first = column(value_column);
  char substitution = special_characters.chars.at(7);
  // "A=" with nothing behind it, or with the substitution character alone, is accepted. The flag
  // tells the caller that no value was given, and value is left untouched.
  if (rest.empty() || first == ' ' || (first == substitution && column(value_column + 1) == ' ')) {
    flag(FLAG_VALUE_OMITTED) = 1;
    position = next;
    end = next_end;
    return 0;
  }
  // The list is read from the line and not from the copied token, which ends at the first blank
  // and may hold just part of "(1 2 3)".
  if (first == '(') return read_value_list(value_column, position, end, letter, value);
  if (parse_number_or_name(rest, value) != 0) return 1;
  position = next;
  end = next_end;
  return 0;
}

// Walks the line from position and hands each item to its reader, which moves position on and sets
// end when the line is used up. Results go to option_table as they are read, so those before an
// error stay there when 1 is returned.
int parse_command_tail(int& position, int& end) {
  flag(FLAG_OPTIONS_GIVEN) = 1;
  int count = 0;
  while (end == 0 && position <= LAST_COLUMN) {
    int before = position;
    char c = column(position);
    if (is_separator(c)) {
      next_token(line_view(), position, end);
    } else if (c == '"') {
      std::string text;
      int length = 0;
      int quoted = 0;
      const int opening = position;
      read_quoted_string(line_view(), position, text, length, quoted, end, QUOTED_CAPACITY);
      // The characters typed between the quotes ("" counts once): more than the field holds marks
      // the string as cut, so that a file name typed too long is refused, not cut.
      // A string left open runs to the end of what was typed, not over the blanks that pad the line.
      std::size_t typed = 0;
      const int typed_end = std::min(LAST_COLUMN, static_cast<int>(trimmed_length(line_view())));
      // Counted afresh because the count returned above is capped at the capacity. Sixty
      // characters leave quoted_cut at 0, sixty-one set it to 1.
      for (int p = opening + 1; p < position && p <= typed_end; ++p) {
        if (column(p) == '"' && (p + 1 >= position || column(p + 1) != '"')) break;
        if (column(p) == '"') ++p;
        ++typed;
      }
      option_table.quoted_cut = typed > QUOTED_CAPACITY ? 1 : 0;
      option_table.quoted_text = text;
      option_table.quoted_length = length;
      option_table.quoted_count = quoted;
      if (end == 0 && position <= LAST_COLUMN && column(position) == ' ')
        next_token(line_view(), position, end);
    } else if (c == '(') {
      // A "(" standing apart belongs to the last keyword read. count goes on rising past
      // MAX_KEYWORDS, so the index is held to the last keyword kept; before any keyword it is
      // element 1.
      int k = std::max(count, 1);
      option_table.expression_word =
          option_table.keywords[static_cast<std::size_t>(std::min(k, MAX_KEYWORDS))];
      if (scan_expression(position, end) != 0) return 1;
    } else {
      Text<8> token;
      int letter = 0;
      float value = 0.0f;
      if (classify_option_token(position, end, token, letter, value) != 0) return 1;
      if (letter == -1) {
        option_table.expression_word = token.view();  // cut to its 4 bytes at a whole character
        if (scan_expression(position, end) != 0) return 1;
      } else if (letter == 0 && token.at(1) == '/') {
        global_option(token.view());
      } else if (letter == 0) {
        if (!token.is_blank()) {
          ++count;
          if (count > MAX_KEYWORDS) {
            // The extra keywords are dropped and the command goes on: no failure of it.
            const auto mark = failure_mark();
            write_message(3, "Too many keywords, excess ignored.");
            go_on_from(mark);
          } else {
            option_table.keywords[static_cast<std::size_t>(count)] = token.view();
            if (count == 1) option_table.first_keyword = token;
          }
        }
      } else {
        // An omitted value stores 0 here; value_given tells it apart from a typed 0.
        option_table.value[static_cast<std::size_t>(letter)] = value;
        option_table.value_given[static_cast<std::size_t>(letter)] = flag(FLAG_VALUE_OMITTED) != 0 ? 0 : 1;
      }
    }
    // Guards against an endless loop when a reader succeeds without moving on.
    if (position <= before && end == 0) end = 1;  // no progress: nothing more to read
  }
  return 0;
}

// Fills values from element 1 and sets count. The forms are tried in order: a variable by number
// or label, GVAR, a dimension of a configuration, then a single value.
int evaluate_expression_operand(std::string_view text, std::array<float, MCAS + 1>& values, int& count) {
  count = 0;
  text = trimmed(text);
  if (text.empty()) {
    write_message(4, "No value or valid item.");
    return 1;
  }
  char reference = special_characters.chars.at(1);
  if (text[0] == reference) {
    float v = 0.0f;
    if (text.size() > 1 && starts_number(text[1])) {
      if (parse_number(text.substr(1), v, 1) != 0) return 1;
    } else if (parse_number_or_name(text, v) != 0) {
      return 1;
    }
    return copy_var_values(truncate_to_int(v), values, count);
  }
  if (upper_copy(text.substr(0, std::min<std::size_t>(text.size(), 4))) == "GVAR") {
    if (!check_gvar_stored()) return 1;
    count = std::min(work_area.gvar_length, MCAS);
    for (int c = 1; c <= count; ++c)
      values[static_cast<std::size_t>(c)] =
          static_cast<float>(work_area.gvar_groups[static_cast<std::size_t>(c)]);
    return 0;
  }
  char first = upper_char(text[0]);
  // "C2" reads dimension 2 of c1_config and "K2" dimension 2 of c2_config. Two characters
  // beginning with C or K do not fall through to the value reader: a bad digit or a dimension
  // beyond those stored fails.
  if (text.size() == 2 && (first == 'C' || first == 'K')) {
    if (text[1] < '1' || text[1] > '9') return 1;
    int d = text[1] - '0';
    bool c1 = first == 'C';
    if (!check_wa_content(c1 ? 2 : 3, 1, 0)) return 1;
    int points = c1 ? c1_config.points : c2_config.points;
    int dims = c1 ? c1_config.dimensions : c2_config.dimensions;
    if (d > std::min(dims, MXFAC)) return 1;
    points = std::min(points, c1 ? C1_POINTS : C2_POINTS);
    for (int p = 1; p <= points; ++p) {
      values[static_cast<std::size_t>(p)] = c1 ? c1_config.at(p, d) : c2_config.at(p, d);
    }
    count = points;
    return 0;
  }
  float v = 0.0f;
  if (evaluate_value_list(text, v, 0, 0, 0) != 0) return 1;
  values[1] = v;
  count = 1;
  return 0;
}

// Works on the text left by scan_expression. The result replaces the left operand, 1 where the
// relation holds and 0 where not; count stays 0 on failure.
int evaluate_split_expression(std::array<float, MCAS + 1>& left, std::array<float, MCAS + 1>& right,
                              int& count) {
  count = 0;
  std::string_view text = option_table.expression_text.view();
  static constexpr std::string_view OPERATORS = "=<>~";
  std::size_t at = std::string_view::npos;
  char op = ' ';
  // The operators are tried in the order of the list, so an "=" anywhere in the text splits it
  // before a "<" further left would.
  for (char c : OPERATORS) {
    at = text.find(c);
    if (at != std::string_view::npos) {
      op = c;
      break;
    }
  }
  int position = at == std::string_view::npos ? 0 : static_cast<int>(at) + 1;
  // Refuses a text with no operator, one that begins with it, and one whose operator stands at
  // column 30 or later.
  if (position <= 1 || position >= static_cast<int>(EXPRESSION_CAPACITY)) {
    write_message(27, "Bad logical expression");
    return 1;
  }
  int nl = 0;
  int nr = 0;
  if (evaluate_expression_operand(text.substr(0, at), left, nl) != 0) return 1;
  if (evaluate_expression_operand(text.substr(at + 1), right, nr) != 0) return 1;
  // A single value is repeated to the length of the other side: 20 values against 1 compare case
  // by case, 20 against 15 are a mismatch.
  if (nl == 1 && nr > 1) {
    std::fill(left.begin() + 2, left.begin() + nr + 1, left[1]);
    nl = nr;
  } else if (nr == 1 && nl > 1) {
    std::fill(right.begin() + 2, right.begin() + nl + 1, right[1]);
    nr = nl;
  }
  if (nl != nr) {
    write_message(76, "Length mismatch.");
    return 1;
  }
  // A negative tolerance is taken by its size.
  float t = std::fabs(session_settings.fuzz);
  // The tolerance serves "=" and "~"; "<" and ">" compare exactly. With a tolerance of 0.01, 2.005
  // equals 2. A NaN on either side fails the equality and so satisfies "~".
  for (int i = 1; i <= nl; ++i) {
    float l = left[static_cast<std::size_t>(i)];
    float r = right[static_cast<std::size_t>(i)];
    bool holds = false;
    switch (op) {
      case '<':
        holds = l < r;
        break;
      case '>':
        holds = l > r;
        break;
      case '=':
        holds = r - t <= l && l <= r + t;
        break;
      default:
        holds = !(r - t <= l && l <= r + t);
        break;
    }
    left[static_cast<std::size_t>(i)] = holds ? 1.0f : 0.0f;
  }
  count = nl;
  return 0;
}

}  // namespace kav
