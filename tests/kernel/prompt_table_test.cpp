// Every call of the prompt routines in the sources (the list in prompt_table.txt, which
// batch/prompt_table.sh keeps equal to the calls found there, prompts built at run time among
// them) keeps the answer rules with its own capacity: an answer past it is refused with the
// capacity named and asked again at the keyboard, one of the whole capacity is taken whole, a
// refused answer fails the command where nobody can answer again, tabs outside quotes are blanks,
// Ctrl-D at a terminal cancels the prompt (the session goes on), and the end of a job's input
// cancels it once: asked again, the run ends with the prompt named.
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "kernel/command_lines.h"
#include "kernel/file_units.h"
#include "kernel/input_end.h"
#include "kernel/prompts.h"
#include "support/session_fixture.h"

namespace kav {
namespace {

struct RunEnded : std::runtime_error {
  using std::runtime_error::runtime_error;
};

void end_by_throwing(std::string_view line) {
  throw RunEnded(std::string(line));
}

// One call site of the prompt routines, as the table lists it.
struct CallSite {
  std::string file;        // the source file that holds the call
  std::string routine;     // prompt_input, prompt_bounded_line or ask_padded
  std::string expression;  // the prompt as written
  std::string prompt;      // the text it asks: its literals, "x" for each part built at run time
  std::string capacity;    // as written
  std::size_t bytes = 0;   // its value; LINE_LENGTH where it is known only at run time
  bool run_time = false;   // the capacity is the caller's, known only at run time
  LineKind kind = LineKind::text;
};

// The text of the first string literal in part (C++ escapes taken out); false when it has none.
bool first_literal(std::string_view part, std::string& text) {
  std::size_t open = part.find('"');
  if (open == std::string_view::npos) return false;
  text.clear();
  for (std::size_t i = open + 1; i < part.size() && part[i] != '"'; ++i)
    text += part[i] == '\\' && i + 1 < part.size() ? part[++i] : part[i];
  return true;
}

// The prompt a call site asks: the parts of its expression parted by a "+" outside quotes and
// brackets, each its first literal or "x" (a name, a call, a number made at run time).
std::string prompt_of(std::string_view expression) {
  std::vector<std::string_view> parts;
  int depth = 0;
  bool quoted = false;
  std::size_t from = 0;
  for (std::size_t i = 0; i < expression.size(); ++i) {
    const char c = expression[i];
    if (quoted) {
      if (c == '\\')
        ++i;
      else if (c == '"')
        quoted = false;
    } else if (c == '"') {
      quoted = true;
    } else if (c == '(') {
      ++depth;
    } else if (c == ')') {
      --depth;
    } else if (c == '+' && depth == 0) {
      parts.push_back(expression.substr(from, i - from));
      from = i + 1;
    }
  }
  parts.push_back(expression.substr(from));
  std::string prompt;
  for (std::string_view part : parts) {
    std::string text;
    prompt += first_literal(part, text) ? text : std::string("x");
  }
  return prompt;
}

std::vector<CallSite> table_rows() {
  std::ifstream in(std::string(KAV_SOURCE_DIR) + "/tests/kernel/prompt_table.txt");
  std::vector<CallSite> rows;
  for (std::string line; std::getline(in, line);) {
    if (line.empty() || line[0] == '#') continue;
    std::vector<std::string> fields;
    for (std::size_t from = 0;;) {
      std::size_t tab = line.find('\t', from);
      fields.push_back(line.substr(from, tab == std::string::npos ? std::string::npos : tab - from));
      if (tab == std::string::npos) break;
      from = tab + 1;
    }
    if (fields.size() < 5)
      throw std::runtime_error("a row of the prompt table without its five fields: " + line);
    CallSite row;
    row.file = fields[0];
    row.routine = fields[1];
    row.expression = fields[2];
    row.prompt = prompt_of(fields[2]);
    row.capacity = fields[3];
    if (fields[4] != "?") {
      row.bytes = std::stoul(fields[4]);
    } else if (row.capacity == "MAX_TEXT_RECORD") {
      row.bytes = MAX_TEXT_RECORD;  // a header's constant of a product the list does not work out
    } else {
      row.bytes = LINE_LENGTH;
      row.run_time = true;
    }
    if (row.routine == "prompt_bounded_line")
      row.kind = fields.size() > 5 && fields[5] == "LineKind::command" ? LineKind::command : LineKind::text;
    rows.push_back(row);
  }
  return rows;
}

// Asks as the call site does: its routine with its capacity (ask_padded is prompt_input padded).
int ask(const CallSite& row, std::string& answer) {
  if (row.routine == "prompt_bounded_line")
    return prompt_bounded_line(row.prompt, answer, row.bytes, row.kind);
  return prompt_input(row.prompt, answer, row.bytes);
}

// The refusal of an answer one byte past the capacity.
std::string refusal(const CallSite& row) {
  const bool command = row.routine == "prompt_bounded_line" && row.kind == LineKind::command;
  return std::string(command ? "<26> Command line too long" : "<22> Input line too long") +
         ": text in column " + std::to_string(row.bytes + 1) + " (" + std::to_string(row.bytes) +
         " bytes at most).";
}

std::string named(const CallSite& row) {
  return row.file + ": " + row.routine + "(" + row.expression + ", " + row.capacity + ")";
}

class PromptTableTest : public testing::SessionTest {
 protected:
  void SetUp() override {
    SessionTest::SetUp();
    session_settings.screen[SCR_INTERACTION] = 0;
    set_run_ender(end_by_throwing);
  }
};

TEST_F(PromptTableTest, EveryRowOfTheTableNamesACallSite) {
  // The list itself is checked against the sources by batch/prompt_table.sh; here it must be read.
  const std::vector<CallSite> rows = table_rows();
  ASSERT_FALSE(rows.empty());
  for (const CallSite& row : rows) {
    EXPECT_TRUE(row.routine == "prompt_input" || row.routine == "prompt_bounded_line" ||
                row.routine == "ask_padded")
        << named(row);
    EXPECT_GT(row.bytes, 0u) << named(row);
    EXPECT_FALSE(row.prompt.empty()) << named(row);
    EXPECT_EQ(row.file.rfind("src/", 0), 0u) << named(row);
  }
  // Prompts built at run time are read as their literals with a stand-in for each part made then.
  EXPECT_EQ(prompt_of("\"*Enter id for \" + field + \":\""), "*Enter id for x:");
  EXPECT_EQ(prompt_of("std::string(\"*\") + letter + \"?:\""), "*x?:");
  EXPECT_EQ(prompt_of("\"*Enter value for \\\"\" + item + \"\\\": \""), "*Enter value for \"x\": ");
  EXPECT_EQ(prompt_of("e.existing ? \"*a:\" : \"*b:\""), "*a:");
  EXPECT_EQ(prompt_of("corr_prompt()"), "x");
}

// At the keyboard: one byte past the call site's capacity is refused with the capacity named and
// asked again; an answer of the whole capacity is taken whole, never cut; tabs outside quotes
// are blanks, inside them kept.
TEST_F(PromptTableTest, EveryCallSiteRefusesAnAnswerPastItsCapacityAndBlanksTabs) {
  for (const CallSite& row : table_rows()) {
    const std::string whole(row.bytes, 'x');
    io->input = {whole + "y", whole};
    io->messages.clear();
    std::string answer;
    ASSERT_EQ(ask(row, answer), 0) << named(row);
    EXPECT_TRUE(answer == whole) << named(row) << ": the answer of " << row.bytes << " bytes is cut";
    ASSERT_EQ(io->messages.size(), 1u) << named(row);
    EXPECT_EQ(io->messages[0], refusal(row)) << named(row);
    EXPECT_FALSE(take_refused_answer()) << named(row);
    // (the longest tabbed answer that fits)
    struct Tabbed {
      std::size_t bytes;
      const char* typed;
      const char* taken;
    };
    constexpr Tabbed TABBED[] = {
        {10, "a\tb \"c\td\"", "a b \"c\td\""}, {3, "a\tb", "a b"}, {2, "\tb", " b"}, {1, "\t", " "}};
    for (const Tabbed& t : TABBED) {
      if (row.bytes < t.bytes) continue;
      io->input = {t.typed};
      ASSERT_EQ(ask(row, answer), 0) << named(row);
      EXPECT_EQ(answer, t.taken) << named(row);
      break;
    }
  }
}

TEST_F(PromptTableTest, EveryCallSiteFailsTheCommandOnAnAnswerPastItsCapacityInAJob) {
  const std::string file = ::testing::TempDir() + "prompt_table_job.kav";
  for (const CallSite& row : table_rows()) {
    std::ofstream(file) << std::string(row.bytes + 1, 'x') << "\nnext\n";
    ASSERT_EQ(open_unit(41, file, OpenMode::read), 0);
    file_units[UE_COMMAND_INPUT] = 41;
    std::string answer;
    if (row.routine == "prompt_bounded_line") {
      // (its own refusal: the caller fails the command on 2)
      EXPECT_EQ(ask(row, answer), 2) << named(row);
    } else {
      EXPECT_EQ(ask(row, answer), 1) << named(row);
      EXPECT_TRUE(take_refused_answer()) << named(row);
    }
    close_unit(41);
    file_units[UE_COMMAND_INPUT] = session_switches.command_input_unit;
  }
}

TEST_F(PromptTableTest, CtrlDAtATerminalCancelsEveryPromptAndTheSessionGoesOn) {
  for (const CallSite& row : table_rows()) {
    io->input.clear();
    io->askable = true;  // a terminal: the end typed there only cancels
    std::string answer;
    EXPECT_EQ(ask(row, answer), 1) << named(row);
    EXPECT_EQ(ask(row, answer), 1) << named(row);  // asked again: no end of the run
  }
}

TEST_F(PromptTableTest, EveryPromptAskedAgainAfterTheEndOfTheInputEndsTheRun) {
  for (const CallSite& row : table_rows()) {
    reset_input_end();
    io->input.clear();
    io->askable = false;  // piped input that has ended
    std::string answer;
    EXPECT_EQ(ask(row, answer), 1) << named(row);
    std::string shown = row.prompt.substr(std::min(row.prompt.find_first_not_of('*'), row.prompt.size()));
    while (!shown.empty() && shown.back() == ' ') shown.pop_back();
    try {
      ask(row, answer);
      ADD_FAILURE() << named(row) << ": asked again after the end of the input";
    } catch (const RunEnded& e) {
      EXPECT_EQ(std::string(e.what()), input_end_line(shown, false)) << named(row);
    }
  }
}

// A job file's end: the same rule on the route of a batch job (the prompt reads a record).
TEST_F(PromptTableTest, TheEndOfAJobFileEndsTheRunAtTheSecondRequest) {
  const std::string file = ::testing::TempDir() + "prompt_table_end.kav";
  std::ofstream(file) << "";
  ASSERT_EQ(open_unit(41, file, OpenMode::read), 0);
  file_units[UE_COMMAND_INPUT] = 41;
  std::string answer;
  EXPECT_EQ(prompt_input("*Ready (Y/N)", answer, LINE_LENGTH), 1);
  EXPECT_THROW(prompt_input("*Ready (Y/N)", answer, LINE_LENGTH), RunEnded);
  close_unit(41);
  file_units[UE_COMMAND_INPUT] = session_switches.command_input_unit;
}

// Different prompts one after the other (a cancel leading to the next question) take the end,
// up to a bound; the same prompt asked again ends the run at once.
TEST_F(PromptTableTest, AChainOfPromptsTakesTheEndUpToABound) {
  io->input.clear();
  io->askable = false;
  std::string answer;
  int taken = 0;
  try {
    for (int k = 0; k < 20; ++k) {
      prompt_input("*question " + std::to_string(k) + ":", answer, LINE_LENGTH);
      ++taken;
    }
  } catch (const RunEnded& e) {
    EXPECT_EQ(std::string(e.what()), input_end_line("question 8:", false));
  }
  EXPECT_EQ(taken, 8);
}

}  // namespace
}  // namespace kav
