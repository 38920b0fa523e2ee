// CD and CF: questionnaires written in the query language QL. The script is compiled into
// records, then run as a dialogue: once per named document into a document file (CD), or once
// into a plain file (CF).
#include <algorithm>
#include <array>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "kernel/channels.h"
#include "kernel/command_lines.h"
#include "kernel/messages.h"
#include "kernel/number_format.h"
#include "kernel/options.h"
#include "kernel/output_line.h"
#include "kernel/prompts.h"
#include "kernel/simple_expressions.h"
#include "kernel/utilities.h"
#include "records/session_records.h"
#include "toolbox/tool_files.h"
#include "toolbox/tools/tools.h"

namespace kav {

namespace {

constexpr std::array<std::string_view, 11> CD_HELP_1{
    " CD       create_document",
    "",
    " Syntax:  CD in out",
    "          in  contains the script file",
    "          out is an KAV doc/info file",
    " Purpose: create structured document files",
    "",
    " Files  : in out",
    " Remark : this tool is under active development",
    "          some features are tentative",
    " Note   : The script file uses the KAV Query language QL",
};
constexpr std::array<std::string_view, 12> CD_HELP_2{
    "          a short explanation follows",
    "",
    " Summary of the QL commands:",
    " ! <txt>  comment            D <txt> display on screen",
    " C <txt>  <txt> --> buffer   W [<txt>] output buffer",
    " Q <txt>  query --> buffer   QP<txt> Q and put to buffer",
    " Q{P}(n)  n is the length of the string put to the buffer",
    " QL{(n)}  query optional lines (n) is upper limit",
    " QR{(n)}  query for (n) required lines (default 1)",
    " Ll<txt>  define new doc level <l> (text is used as descr.)",
    "          Ll may be followed by any other valid command",
    " Sl<txt>  screen function  l=blank (MORE? pause) l=E erase",
};
constexpr std::array<std::string_view, 12> CD_HELP_3{
    "          and put <txt> to status line",
    "",
    " If{(n)}<crit> conditional execution of a block (if <crit>",
    "          is found in doc.label; n is the position in label)",
    " IA{(n) <crit>  same but for supplied answer on ASK",
    " ASK <text> get answer from user, <text> used in query, result",
    "          is in answer",
    " END      terminates an if block",
    " ELSE     alternative in if",
    " RESTART  restart script",
    " NODE txt define a node",
    " JN  txt  jump to node",
};
constexpr std::array<std::string_view, 8> CF_HELP{
    " CF     : create file using a script",
    "",
    " Syntax : CF",
    "          CF in out",
    "",
    " --> same as CD, except that a single document is created",
    "     and there are no levels and no header",
    "",
};

constexpr int LEVEL = 1, WRITE = 2, DISPLAY = 3, CONSTANT = 4, QUERY = 5, SCREEN = 6, IF = 7, END = 8,
              END_DOCUMENT = 9, ASK = 10, ELSE = 11, RESTART = 12, NODE = 13, JUMP = 14;
constexpr std::size_t BUFFER_COLUMNS = 79;
constexpr std::size_t SCRIPT_COLUMNS = 80;  // a script line: what stands beyond is not read

void write_lines(std::span<const std::string_view> lines) {
  for (std::string_view line : lines) put_text(20, line.empty() ? std::string_view(" ") : line);
}

std::string_view rtrim(std::string_view text) {
  return text.substr(0, trimmed_length(text));
}

// The QL words that may follow a level command on its line.
bool is_command_word(std::string_view word) {
  static constexpr std::array<std::string_view, 22> WORDS{
      "D",  "C",   "W",    "Q",   "QP", "QL",      "QR",   "S",  "SE", "I", "IF",
      "IA", "ASK", "ELSE", "END", "/",  "RESTART", "NODE", "JN", "!",  "N", "J"};
  std::string upper = upper_copy(word);
  return std::find(WORDS.begin(), WORDS.end(), upper) != WORDS.end();
}

struct Compiler {
  int mode = 1;
  int out_slot = 0;
  std::vector<QlRecord> records;
  char level = ' ';
  int depth = 0;
  int nodes = 0;
  int errors = 0;
  int line_number = 0;
  bool any_level = false;
  std::string line;
};

void syntax_error(Compiler& c, std::string_view text) {
  c.errors += 1;
  put_text(8, ">>> " + std::string(text));
  put_int(8, 8, c.line_number, 1, " > Syntax error on line#");
  put_text(8, " >" + std::string(rtrim(c.line)));
  put_text(8, "--> Syntax scan continues.");
}

void add(Compiler& c, int op, int a1, int a2, int a3, int a4, std::string_view text) {
  c.records.push_back({op, a1, a2, a3, a4, c.level, fixed(text, 80)});
}

int write_output(int slot, std::string_view text) {
  tool_records.output = fixed(text, TOOL_RECORD_LENGTH);
  return write_tool_record(slot);
}

// One command (the part of a line from its word on).
void compile_command(Compiler& c, std::string_view command) {
  std::size_t start = command.find_first_not_of(' ');
  if (start == std::string_view::npos) return;
  command.remove_prefix(start);
  if (command[0] == get_special_character(3)) return;
  std::size_t word_end = command.find_first_of(" (");
  std::string word(command.substr(0, word_end));
  std::string upper = upper_copy(word);
  char first = upper[0];
  char second = upper.size() > 1 ? upper[1] : ' ';
  float number = 0.0f;
  bool has_number = false;
  std::size_t position = word_end == std::string_view::npos ? command.size() : word_end;
  if (position < command.size() && command[position] == '(') {
    int error = 0;
    int pos = static_cast<int>(position);
    parse_number_field(command, number, pos, error);
    if (error > 0) {
      syntax_error(c, "Qx(n) bad number field");
      return;
    }
    has_number = true;
    position = static_cast<std::size_t>(pos);
  }
  std::string_view rest = position < command.size() ? command.substr(position) : std::string_view();
  std::size_t text_start = rest.find_first_not_of(' ');
  std::string text(text_start == std::string_view::npos ? std::string_view()
                                                        : rtrim(rest.substr(text_start)));
  auto n = static_cast<int>(number);
  auto length = static_cast<int>(text.size());
  switch (first) {
    case 'L': {
      // "Ll": the level character follows the letter; the rest is the level's text, or a command.
      c.level = word.size() > 1 ? word[1] : ' ';
      std::string level_text = text;
      std::size_t cut = text.find_first_of(" (");
      bool command_follows = !text.empty() && is_command_word(text.substr(0, cut));
      if (command_follows) level_text.clear();
      add(c, LEVEL, static_cast<int>(level_text.size()), 0, 0, 0, level_text);
      c.any_level = true;
      if (c.mode == 1) {
        std::string explanation = std::string(1, c.level) + " " + std::string(1, c.level) + " : " +
                                  (level_text.empty() ? std::string("<doc missing>") : level_text);
        write_output(c.out_slot, explanation);
      }
      if (command_follows) compile_command(c, text);
      return;
    }
    case 'W':
      if (!text.empty()) add(c, CONSTANT, length, 0, 0, 0, text);
      add(c, WRITE, 0, 0, 0, 0, "");
      return;
    case 'S':
      add(c, SCREEN, second == 'E' ? 1 : 0, length, 0, 0, text);
      return;
    case 'R':
      add(c, RESTART, 0, 0, 0, 0, "");
      return;
    case 'D':
      add(c, DISPLAY, std::max(1, length), 0, 0, 0, text);
      return;
    case 'C':
      add(c, CONSTANT, std::max(1, length), 0, 0, 0, text);
      return;
    case '/':
      add(c, END_DOCUMENT, 0, 0, 0, 0, "");
      return;
    case 'A':
      add(c, ASK, std::max(1, length), 0, 0, 0, text);
      return;
    case 'N': {
      c.nodes += 1;
      std::string node = text.empty() ? "Node:" + std::to_string(c.nodes) : text;
      add(c, NODE, c.nodes, static_cast<int>(node.size()), 0, 0, node);
      return;
    }
    case 'J': {
      std::string prompt = "*" + (text.empty() ? std::string("Jump to which node?:") : text);
      add(c, JUMP, 0, static_cast<int>(prompt.size()), 0, 0, prompt);
      return;
    }
    case 'I': {
      if (text.empty()) {
        syntax_error(c, "No criterion on if");
        return;
      }
      std::string criterion = upper_copy(text.substr(0, 8));
      c.depth += 1;
      add(c, IF, static_cast<int>(criterion.size()), has_number ? n : 1, c.depth, second == 'A' ? 2 : 1,
          criterion);
      return;
    }
    case 'E':
      if (second == 'L') {
        if (c.depth <= 0) {
          syntax_error(c, "ELSE without if");
          return;
        }
        add(c, ELSE, 0, 0, c.depth, 0, "");
      } else if (second == 'N') {
        if (c.depth <= 0) {
          syntax_error(c, "ELSE or END expected");
          return;
        }
        add(c, END, 0, 0, c.depth, 0, "");
        c.depth -= 1;
      } else {
        syntax_error(c, "ELSE or END expected");
      }
      return;
    case 'Q': {
      int kind = second == ' ' ? 0 : second == 'P' ? 3 : second == 'L' ? 1 : second == 'R' ? 2 : -1;
      if (kind < 0) {
        const std::string shown(character_holding(upper, 1));  // the option letter, whole
        syntax_error(c, "Q" + shown + "  bad option :" + shown);
        return;
      }
      std::string prompt;
      if (kind == 0 || kind == 3) {
        prompt = "*" + text + ":";
      } else {
        if (length >= 10) {
          add(c, DISPLAY, length, 0, 0, 0, text);
          prompt = "*t:";
        } else if (length > 0) {
          prompt = "* ]" + text + ":";
        } else {
          prompt = "*:";
        }
        prompt[1] = kind == 1 ? 'o' : 'r';
        n = kind == 1 ? std::max(0, n) : std::max(1, has_number ? n : 1);
      }
      if (kind == 0 || kind == 3) n = std::max(0, n);
      add(c, QUERY, kind, n, static_cast<int>(prompt.size()), 0, prompt);
      return;
    }
    default:
      syntax_error(c, "No such command");
  }
}

// The run of the compiled records.
struct Run {
  int mode = 1;
  int out_slot = 0;
  bool verbose = true;
  std::string name = std::string(8, ' ');
  std::string answer = std::string(8, ' ');
  std::string buffer;
};

int emit_buffer(Run& r, char level) {
  std::string line = r.mode == 1 ? std::string(1, level) + fixed(r.buffer, BUFFER_COLUMNS) : r.buffer;
  r.buffer.clear();
  return write_output(r.out_slot, line);
}

int append_buffer(Run& r, std::string_view text, char level) {
  if (r.buffer.size() + text.size() > BUFFER_COLUMNS) {
    if (emit_buffer(r, level) != 0) return 1;
  }
  r.buffer += text.substr(0, BUFFER_COLUMNS);
  return 0;
}

// True when the user confirms the stop; when nobody can answer (a command file, the end of
// input, a batch job's answer that is neither Yes nor No), the run stops.
bool stop_confirmed() {
  if (!is_interactive() && !answers_from_job()) return true;
  const platform::Answer answer =
      ask_question("ok to stop", "Confirm you wish to abort document query", "", "");
  return answer == platform::Answer::yes ||
         (answer == platform::Answer::cancel && (answers_from_job() || !dialog_possible()));
}

}  // namespace

int parse_number_field(std::string_view line, float& value, int& position, int& error_flag) {
  value = 0.0f;
  error_flag = 0;
  auto p = static_cast<std::size_t>(position);
  if (p >= line.size() || line[p] != '(') return 0;
  std::size_t close = line.find(')', p);
  if (close == std::string_view::npos || close == p + 1) {
    error_flag = 1;
    return 1;
  }
  if (evaluate_value_list(line.substr(p + 1, close - p - 1), value, 0, 0, 1) != 0) {
    error_flag = 2;
    return 1;
  }
  position = static_cast<int>(close) + 1;
  return 0;
}

int compile_ql_script(int mode, int in_slot, int out_slot, std::vector<QlRecord>& records, int& errors) {
  Compiler c;
  c.mode = mode;
  c.out_slot = out_slot;
  errors = 0;
  std::string record;
  auto read = [&]() {
    int status = read_tool_record(in_slot);
    if (status == 0) {
      c.line_number += 1;
      // A tab outside quotes parts the words of a script line as a blank does.
      blank_tabs_outside_quotes(tool_records.input);
      c.line = tool_records.input.substr(0, SCRIPT_COLUMNS);
      // Text past the 80 columns is not read: that is an error of the script, never dropped unsaid.
      if (const int column = overlong_line_column(tool_records.input, LineKind::text, SCRIPT_COLUMNS);
          column != 0)
        syntax_error(c, "Line too long: text in column " + std::to_string(column) + " (80 bytes at most)");
    }
    return status;
  };
  int status = read();
  if (status == 2) return 1;
  if (status == 1) c.line = std::string(SCRIPT_COLUMNS, ' ');
  if (c.line.compare(0, 8, "$$SCHEMA") != 0) {
    put_text(8, std::string(utf8_prefix(c.line, 8)) + " incorrect header for script");
    return 1;
  }
  if (c.line[8] != ' ') {
    put_text(8, "Incorrect version");
    return 1;
  }
  if (c.line[9] != 'F') {
    put_text(8, "cannot process this form yet");
    return 1;
  }
  for (;;) {
    status = read();
    if (status == 2) return 1;
    if (status == 1 || c.line[0] == '/') break;
    if (c.line[0] == get_special_character(3)) continue;
    if (c.line[0] == 'D') {
      put_trimmed_text(2, c.line.substr(2, 78));
      continue;
    }
    put_text(8, std::string("command ") + c.line[0] + " ignored (init section)");
  }
  std::string stamp(date_time_text(1).view());
  if (mode == 1) {
    char marker = get_special_character(1);
    put_text(2, "Enter header (diplayed), terminate with //");
    if (write_output(out_slot, "$$KAVDOC " + fixed(std::string(1, marker), 4) + "CD" + stamp) != 0) return 1;
    int lines = 0;
    for (;;) {
      std::string answer;
      // A line past its 80 columns is refused, not cut; in a job that fails the tool.
      if (const int status = prompt_bounded_line("*hdr:", answer, SCRIPT_COLUMNS, LineKind::text);
          status != 0) {
        if (status == 2) return 1;
        break;
      }
      if (!answer.empty() && answer[0] == '?') {
        put_text(2, "Enter header information: this is a text displayed");
        put_text(2, "on the screen when DOC HEADER is used");
        continue;
      }
      if (write_output(out_slot, answer) != 0) return 1;
      lines += 1;
    }
    if (lines == 0 && write_output(out_slot, " ") != 0) return 1;
    if (write_output(out_slot, std::string(1, marker) + "$$SCHEMA  created: " + stamp) != 0) return 1;
    if (write_output(out_slot, "   document structure explanation ") != 0) return 1;
  }
  if (status == 0) {
    for (;;) {
      status = read();
      if (status == 2) return 1;
      if (status == 1) break;
      compile_command(c, rtrim(c.line));
    }
  }
  if (c.depth > 0) {
    c.errors += 1;
    put_text(8, "If(s) without matching END");
  }
  errors = c.errors;
  if (errors == 0 && mode == 1 && !c.any_level && write_output(out_slot, " <No structure specified>") != 0)
    return 1;
  records = std::move(c.records);
  return 0;
}

int substitute_ql_flags(std::string_view name, std::string_view answer, std::string_view text,
                        std::string& result) {
  result.clear();
  std::size_t i = 0;
  while (i < text.size()) {
    if (text.compare(i, 2, "$$") != 0) {
      result += text[i++];
      continue;
    }
    char flag = i + 2 < text.size() ? upper_char(text[i + 2]) : ' ';
    if (flag == 'L') {
      result += rtrim(name);
      i += 3;
    } else if (flag == 'A') {
      result += rtrim(answer);
      i += 3;
    } else if (flag == '\'' && text.find('\'', i + 3) != std::string_view::npos) {
      std::size_t close = text.find('\'', i + 3);
      float value = 0.0f;
      if (evaluate_value_list(text.substr(i + 3, close - i - 3), value, 0, 0, 1) != 0) {
        put_text(2, ">>> Bad $$ flag ?" + std::string(text.substr(i)));
        result += text.substr(i);
        return 1;
      }
      const std::string field = format_field("(G12.5)", value, false, 12);
      result += trimmed(std::string_view(field).substr(
          field.find_first_not_of(' ') == std::string::npos ? 0 : field.find_first_not_of(' ')));
      i = close + 1;
    } else {
      put_text(2, ">>> Bad $$ flag ?" + std::string(text.substr(i)));
      result += text.substr(i);
      return 1;
    }
  }
  return 0;
}

// 0 with the answer; 1 cancelled; 2 the document ends (/T).
int read_query_answer(bool& verbose, std::string_view prompt, std::string& answer, std::size_t length) {
  for (;;) {
    if (prompt_input(prompt, answer, length) != 0) return 1;
    if (!answer.empty() && answer[0] == '?') {
      static constexpr std::array<std::string_view, 8> HELP{" Enter the requested text or ",
                                                            "",
                                                            "    a blank line to terminate the query",
                                                            "    /T   to terminate the current document",
                                                            "    /N   set non-verbous mode",
                                                            "    /V   set verbous mode",
                                                            "    /    enters a blank line",
                                                            "    //   to cancel"};
      write_lines(HELP);
      continue;
    }
    if (answer.empty() || answer[0] != '/') return 0;
    char c = answer.size() > 1 ? upper_char(answer[1]) : ' ';
    if (c == ' ') {
      answer = " ";
      return 0;
    }
    if (c == 'T') return 2;
    if (c == 'N' || c == 'V') {
      verbose = c == 'V';
      continue;
    }
    put_text(8, "Not a valid subcommand");
  }
}

namespace {

// What became of a question: an answer, or the question is left (cancelled, the query goes on),
// or the document ends (/T), or the whole query stops (cancelled and the stop confirmed).
enum class Asked { answer, question_left, document_ends, query_stops };

// Reads one answer of at most length columns to prompt; answered is set when one was read.
Asked ask(Run& r, std::string_view prompt, std::string& answer, std::size_t length, bool& answered) {
  int status = read_query_answer(r.verbose, prompt, answer, length);
  if (status == 0) answered = true;
  if (status == 2) return Asked::document_ends;
  if (status == 1) return stop_confirmed() ? Asked::query_stops : Asked::question_left;
  return Asked::answer;
}

// Runs the records once; 0 the document ended, 1 the whole query stops.
int run_records(Run& r, const std::vector<QlRecord>& records) {
  std::size_t pc = 0;
  bool answered = false;  // an answer was read since the last start
  r.buffer.clear();
  r.answer = std::string(8, ' ');
  auto skip_to = [&](auto match) {
    while (pc < records.size()) {
      const QlRecord& x = records[pc++];
      if (match(x)) return true;
    }
    return false;
  };
  while (pc < records.size()) {
    const QlRecord& q = records[pc++];
    std::string text = std::string(rtrim(q.text));
    std::string shown;
    switch (q.op) {
      case LEVEL:
        put_text(5, "CD " + std::string(rtrim(r.name)) + ":" + text);
        break;
      case WRITE:
        if (emit_buffer(r, q.level) != 0 && stop_confirmed()) return 1;
        break;
      case DISPLAY:
        substitute_ql_flags(r.name, r.answer, text, shown);
        if (put_text(2, shown.empty() ? std::string(" ") : shown) != 0 && stop_confirmed()) return 1;
        break;
      case CONSTANT:
        if (append_buffer(r, q.text.substr(0, static_cast<std::size_t>(std::max(1, q.a1))), q.level) != 0 &&
            stop_confirmed())
          return 1;
        break;
      case QUERY: {
        int kind = q.a1;
        int n = q.a2;
        std::string prompt = q.text.substr(0, static_cast<std::size_t>(q.a3));
        if (kind == 0 || kind == 3) {
          if (kind == 3 && append_buffer(r, prompt.substr(1, prompt.size() - 2), q.level) != 0) return 1;
          for (;;) {
            std::string answer;
            const Asked asked = ask(r, prompt, answer, BUFFER_COLUMNS, answered);
            if (asked == Asked::document_ends) return 0;
            if (asked == Asked::query_stops) return 1;
            if (asked == Asked::question_left) break;
            if (trimmed_length(answer) == 0) answer = "<?>";
            answer.resize(trimmed_length(answer));
            // n counts characters, as the answer's columns do.
            if (n > 0 && character_count(answer) > static_cast<std::size_t>(n)) {
              const std::size_t cut = character_prefix_length(answer, static_cast<std::size_t>(n));
              int yes = CONFIRM_NO;
              confirm_dialog(yes, "ok to truncate to:" + answer.substr(0, cut), 1,
                             " Confirm that it is ok to truncate.", "", "");
              if (yes != CONFIRM_YES) continue;
              answer.resize(cut);
            }
            if (append_buffer(r, answer, q.level) != 0 && stop_confirmed()) return 1;
            break;
          }
          break;
        }
        if (r.verbose) {
          if (kind == 1 && n > 0) {
            put_int(0, 6, n, 1, "Up to ");
            put_text(2, " optional lines");
          } else if (kind == 1) {
            put_text(2, "Any number of optional lines");
          } else {
            put_int(0, 6, n, 1, " ");
            put_text(2, " lines required");
          }
        }
        int given = 0;
        for (;;) {
          std::string answer;
          const Asked asked = ask(r, prompt, answer, BUFFER_COLUMNS, answered);
          if (asked == Asked::document_ends) return 0;
          if (asked == Asked::query_stops) return 1;
          if (asked == Asked::question_left) break;
          if (trimmed_length(answer) == 0 && answer != " ") {
            if (kind == 1 || given >= n) break;
            put_int(0, 6, n - given, 1, " ");
            put_text(2, " more lines required");
            continue;
          }
          std::string line = r.mode == 1 ? std::string(1, q.level) + answer : answer;
          if (write_output(r.out_slot, line) != 0 && stop_confirmed()) return 1;
          given += 1;
          if (n > 0 && given >= n) break;
        }
        break;
      }
      case SCREEN:
        substitute_ql_flags(r.name, r.answer, text, shown);
        if (q.a1 == 0) {
          if (page_pause(0) != 0 && stop_confirmed()) return 1;
        } else if (!shown.empty()) {
          put_text(5, shown);
        }
        break;
      case IF: {
        std::string criterion;
        substitute_ql_flags(r.name, r.answer, q.text.substr(0, static_cast<std::size_t>(q.a1)), criterion);
        const std::string& subject = q.a4 == 2 ? r.answer : r.name;
        auto from = static_cast<std::size_t>(std::clamp(q.a2, 1, 8) - 1);
        std::string part = fixed(subject.substr(from), criterion.size());
        if (part != fixed(criterion, criterion.size())) {
          int depth = q.a3;
          skip_to([&](const QlRecord& x) { return (x.op == ELSE || x.op == END) && x.a3 == depth; });
        }
        break;
      }
      case ELSE: {
        int depth = q.a3;
        skip_to([&](const QlRecord& x) { return x.op == END && x.a3 == depth; });
        break;
      }
      case END:
        break;
      case END_DOCUMENT:
        return 0;
      case ASK: {
        substitute_ql_flags(r.name, r.answer, text, shown);
        std::string prompt = ("*" + shown + ":").substr(0, 79);
        if (prompt.size() > 60) prompt[0] = ' ';
        std::string answer;
        const Asked asked = ask(r, prompt, answer, 8, answered);
        if (asked == Asked::document_ends) return 0;
        if (asked == Asked::query_stops) return 1;
        if (asked == Asked::question_left) break;
        r.answer = upper_copy(fixed(answer, 8));
        break;
      }
      case RESTART:
        // A start again without any answer in between would never end.
        if (!answered) return 0;
        answered = false;
        pc = 0;
        break;
      case NODE: {
        put_text(2, " ");
        put_text(2, text);
        put_text(2, " ");
        std::string answer;
        if (prompt_input("*<return> to continue, skip otherwise:", answer, 8) != 0) {
          if (stop_confirmed()) return 1;
          break;
        }
        r.answer = fixed(answer, 8);
        answered = true;
        if (trimmed_length(answer) != 0 && !skip_to([](const QlRecord& x) { return x.op == NODE; })) return 0;
        break;
      }
      case JUMP: {
        int target = 0;
        for (;;) {
          std::string answer;
          if (prompt_input(text, answer, 8) != 0) {
            if (stop_confirmed()) return 1;
            target = 0;
            break;
          }
          r.answer = fixed(answer, 8);
          answered = true;
          float value = 0.0f;
          std::string_view t = trimmed(answer);
          bool digits = !t.empty() && t.find_first_not_of("+-0123456789") == std::string_view::npos;
          if (digits && evaluate_value_list(t, value, 0, 0, 1) == 0) {
            target = static_cast<int>(value);
            break;
          }
          put_text(8, "Number required");
          if (!may_ask_again()) return 1;
        }
        if (target <= 0) {
          put_text(2, " ");
          put_text(2, text);
          put_text(2, " ");
          break;
        }
        int met = 0;
        if (!skip_to([&](const QlRecord& x) { return x.op == NODE && ++met == target; })) return 0;
        const QlRecord& node = records[pc - 1];
        put_text(2, " ");
        put_text(2, std::string(rtrim(node.text)));
        put_text(2, " ");
        break;
      }
      default:
        put_text(2, "Bad command number");
        return 1;
    }
  }
  return 0;
}

}  // namespace

int run_document_query(int mode, int out_slot, const std::vector<QlRecord>& records, char marker) {
  Run r;
  r.mode = mode;
  r.out_slot = out_slot;
  // A stopped run keeps its finished work: CF the lines written, CD the documents finished (the
  // file is cut back to the end of the last one).
  keep_output_on_stop(out_slot);
  if (mode == 2) return run_records(r, records);
  long finished = file_slot_position(out_slot);
  std::int64_t documents = 0;
  std::int64_t whole = 0;  // the documents finished, which end at finished
  // Before its first document is finished the file holds only its head: a stop then keeps
  // nothing, and an older file of that name stays as it was.
  auto stop = [&]() {
    if (whole == 0 || finished < 0 || cut_file_slot(out_slot, finished) != 0) discard_file_slot(out_slot);
    return 1;
  };
  put_text(2, "Now enter as many items as you desire");
  put_text(2, "Terminate with <return> on document name");
  for (;;) {
    put_text(5, "Get a new document");
    finished = file_slot_position(out_slot);
    whole = documents;
    std::string name;
    if (prompt_input("*Document name: ", name, 8) != 0) return stop();
    if (!name.empty() && name[0] == '?') {
      put_text(2, "Each document has a name (max 8 chars)");
      continue;
    }
    if (trimmed_length(name) == 0) {
      const platform::Answer answer =
          ask_question("OK to stop", "  Confirm that you wish to terminate document query", "", "");
      if (answer != platform::Answer::yes) {
        // A batch job's No takes the next document from the job; a cancel there stops.
        if (answer == platform::Answer::cancel && !may_ask_again()) return stop();
        continue;
      }
      put_int(2, 8, documents, 1, "Documents created:");
      return 0;
    }
    std::string label;
    for (;;) {
      if (prompt_input("*Document label: ", label, 80) != 0) return stop();
      if (label.empty() || label[0] != '?') break;
      put_text(2, "enter a short descriptor for your document");
    }
    r.name = fixed(name, 8);
    if (write_output(out_slot, std::string(column_range(std::string(1, marker) + r.name + label, 1, 80))) !=
        0)
      return stop();
    documents += 1;
    if (run_records(r, records) != 0) return stop();
  }
}

int tool_cd(int mode, int& help, int& announce, int& result) {
  if (help != 0) {
    if (mode == 2) {
      write_lines(CF_HELP);
      return 1;
    }
    write_lines(CD_HELP_1);
    if (page_pause(0) != 0) return 1;
    write_lines(CD_HELP_2);
    if (page_pause(0) != 0) return 1;
    write_lines(CD_HELP_3);
    return 1;
  }
  if (announce != 0)
    put_text(2, mode == 1 ? "Create documents using a script" : "create a file using a script");
  write_tool_title(mode == 1 ? "Create a doc file using a script" : "Create a file using a script");
  int present = 0;
  int iostat = 0;
  int in_slot = 0;
  std::string name;
  if (get_tool_file_name(2, 4, 1, 1, "*File containing script:", present, name, in_slot, -2, 1, iostat) != 0)
    return 1;
  if (get_tool_file_name(1, 4, 1, 1, "*Output file:", present, name, result, -1, 1, iostat) != 0) return 1;
  std::vector<QlRecord> records;
  int errors = 0;
  if (compile_ql_script(mode, in_slot, result, records, errors) != 0) {
    discard_file_slot(result);
    return 1;
  }
  if (errors > 0) {
    // Nothing was made of the script: a failed tool, so that a job does not go on as if it ran.
    put_text(8, ">>> schema not processed due to errors");
    discard_file_slot(result);
    return 1;
  }
  if (run_document_query(mode, result, records, get_special_character(1)) != 0) return 1;
  put_text(2, "Done.");
  return 0;
}

}  // namespace kav
