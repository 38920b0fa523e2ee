// The toolbox's file layer and driver: index specifications, the file-part splitter, word-wrapped
// output, and whole-or-nothing output files when a write fails.
#include <sys/resource.h>

#include <array>
#include <csignal>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "interpreter/interpret.h"
#include "kernel/simple_expressions.h"
#include "records/command_state.h"
#include "support/session_fixture.h"
#include "toolbox/tool_files.h"
#include "toolbox/toolbox_commands.h"

namespace kav {
namespace {

namespace fs = std::filesystem;

// Runs each test in an empty directory of its own, made the current one, so that plain names such
// as in.txt resolve there and files() sees everything a tool leaves behind. The process id in the
// name keeps test programs running side by side apart.
class ToolboxTest : public testing::SessionTest {
 protected:
  void SetUp() override {
    SessionTest::SetUp();
    dir_ = fs::temp_directory_path() / ("kav_toolbox_" + std::to_string(::getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    saved_ = fs::current_path();
    fs::current_path(dir_);
    init_tool_file_table();
  }
  // The order matters: tool files are closed before their directory goes, and the old current
  // directory is restored before the removal. Otherwise the process would stand in a deleted
  // directory and the next SetUp could not read its current path.
  void TearDown() override {
    close_tool_files(0, 0);
    SessionTest::TearDown();
    fs::current_path(saved_);
    fs::remove_all(dir_);
  }
  // Directory iteration has no fixed order, so the names are sorted to compare with a literal
  // list.
  std::vector<std::string> files() const {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir_)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }
  // Looks in both the output lines and the messages, so a test need not know which of the two a
  // text went to.
  bool output_has(const std::string& text) const {
    for (const std::string& l : io->output)
      if (l.find(text) != std::string::npos) return true;
    for (const std::string& l : io->messages)
      if (l.find(text) != std::string::npos) return true;
    return false;
  }
  fs::path dir_;
  fs::path saved_;
};

struct SpecCase {
  const char* text;
  int status;
  std::array<int, 4> given;
  std::array<std::int32_t, 4> values;  // checked where given
};

TEST_F(ToolboxTest, IndexSpecifications) {
  set_letter_variable(0, 1, 7.9f);  // A = 7.9, truncated to 7
  // Blanks, commas and colons all separate values. An empty position keeps its place with given 0,
  // so "(,A)" fills only the second value.
  const SpecCase cases[] = {
      {"(,,1,100)", 0, {0, 0, 1, 1}, {0, 0, 1, 100}},
      {"(5,20)", 0, {1, 1, 0, 0}, {5, 20, 0, 0}},
      {"(1 2:3,4)", 0, {1, 1, 1, 1}, {1, 2, 3, 4}},
      {"(A,12)", 0, {1, 1, 0, 0}, {7, 12, 0, 0}},
      {"(,A)", 0, {0, 1, 0, 0}, {0, 7, 0, 0}},
      {"(123456789)", 0, {1, 0, 0, 0}, {123456789, 0, 0, 0}},
      {"(1234567890)", 1, {0, 0, 0, 0}, {}},  // ten digits
      {"(1,Q)", 1, {1, 0, 0, 0}, {1}},        // Q is not defined
      {"(1x,2)", 1, {0, 0, 0, 0}, {}},
      {"(1,2,3,4,5)", 0, {1, 1, 1, 1}, {1, 2, 3, 4}},  // the fifth is dropped
  };
  for (const SpecCase& c : cases) {
    std::array<std::int32_t, 4> values{};
    std::array<int, 4> given{};
    io->output.clear();
    EXPECT_EQ(parse_tool_index_spec(c.text, values, given, 4), c.status) << c.text;
    // A refused specification is judged by its message alone; the given and values of its row are
    // not compared.
    if (c.status != 0) {
      EXPECT_TRUE(output_has(std::string(">>> Invalid index ") + c.text)) << c.text;
      continue;
    }
    for (int k = 0; k < 4; ++k) {
      EXPECT_EQ(given[k], c.given[k]) << c.text << " value " << k;
      if (c.given[k] != 0) {
        EXPECT_EQ(values[k], c.values[k]) << c.text << " value " << k;
      }
    }
  }
  std::array<std::int32_t, 4> values{};
  std::array<int, 4> given{};
  io->output.clear();
  // With room for two values the third is dropped with a notice, yet the status stays 0.
  EXPECT_EQ(parse_tool_index_spec("(1,2,3)", values, given, 2), 0);
  EXPECT_TRUE(output_has(">>> remaining () specs ignored."));
  EXPECT_EQ(given[2], 0);
}

TEST_F(ToolboxTest, FilePartWords) {
  struct WordCase {
    const char* line;
    std::vector<std::string> words;
  };
  const WordCase cases[] = {
      {"CO a b c d e f", {"a", "b", "c", "d", "e"}},
      {"CO 'my file.txt' out", {"my file.txt", "out"}},
      {"CO a,b  c(1,2)", {"a,b", "c(1,2)"}},
      {"CO x", {"x"}},
  };
  for (const WordCase& c : cases) {
    // The whole line must be stored first, because the splitter records word positions in the
    // command line, not in the part passed to it. The 3 passed along is the number of characters
    // cut off in front, here "CO ".
    command_line.text = c.line;
    std::string part = command_line.text.str().substr(3);
    ASSERT_EQ(read_quoted_tool_string(part, 3), 0) << c.line;
    ASSERT_EQ(tool_file_table.word_count, static_cast<int>(c.words.size())) << c.line;
    for (std::size_t i = 0; i < c.words.size(); ++i) {
      // The recorded bounds exclude the quotes, so 'my file.txt' reads back as one word with its
      // blank inside.
      EXPECT_EQ(command_line.text.columns(static_cast<std::size_t>(tool_file_table.word_start[i]),
                                          static_cast<std::size_t>(tool_file_table.word_end[i])),
                c.words[i])
          << c.line;
    }
  }
  io->output.clear();
  command_line.text = "CO 'open";
  EXPECT_EQ(read_quoted_tool_string(command_line.text.str().substr(3), 3), 1);
  EXPECT_TRUE(output_has(">>> Unclosed '"));
}

TEST_F(ToolboxTest, WordWrapAtSeventy) {
  int slot = 0;
  int unit = 0;
  // The output has to land on the screen slot, since the lines are read back from io->output.
  ASSERT_EQ(assign_special_slot(0, slot, unit, 1, -1), 0);
  ASSERT_EQ(slot, SCREEN_SLOT);
  set_output_record_width(70);
  tool_records.output.assign(TOOL_RECORD_LENGTH, ' ');
  io->output.clear();
  const std::string word(100, 'w');
  ASSERT_EQ(append_to_output_record(0, slot, 1, "short"), 0);
  // A first argument of 0 leaves the text pending and 1 completes the record. The 100-character
  // word does not fit behind "short", so "short" is written by itself; the word is then cut, and
  // its other 33 characters do not appear on a further line.
  ASSERT_EQ(append_to_output_record(1, slot, 1, word), 0);
  ASSERT_EQ(append_to_output_record(0, slot, 1, "abc "), 0);
  ASSERT_EQ(append_to_output_record(1, slot, 1, "def"), 0);
  std::vector<std::string> lines;
  for (const std::string& l : io->output)
    if (!trimmed(l).empty()) lines.push_back(std::string(trimmed(l)));
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0], "short");
  EXPECT_EQ(lines[1], std::string(67, 'w') + ">");  // 67 characters and ">"
  EXPECT_EQ(lines[2], "abcdef");                    // trimmed texts join without the blank
}

TEST_F(ToolboxTest, ColumnAndRecordWindows) {
  testing::write_lines(dir_ / "in.txt",
                       {"1234567890abcdefghij", "second record", "third", "fourth", "fifth"});
  command_line.text = "TOOL CO in.txt(5,12,2,4) out.txt";
  EXPECT_EQ(interpret_command_line(), 0);
  // The window is columns 5 to 12 of records 2 to 4. "second record" gives "nd recor", "third"
  // only its fifth letter and "fourth" its last two; short records are not filled up with blanks.
  EXPECT_EQ(testing::read_text(dir_ / "out.txt"), "nd recor\nd\nth\n");
  EXPECT_EQ(files(), (std::vector<std::string>{"in.txt", "out.txt"}));
}

TEST_F(ToolboxTest, WriteFailureKeepsTheOldFileWhole) {
  std::vector<std::string> lines;
  // Makes nearly 300,000 bytes of input, far beyond the 20,000-byte limit set below, so that
  // copying fails partway. It is written before the limit is lowered, which would stop this file
  // as well.
  for (int i = 0; i < 3000; ++i) lines.push_back(std::to_string(i) + std::string(95, 'x'));
  testing::write_lines(dir_ / "in.txt", lines);
  testing::write_lines(dir_ / "out.txt", {"old line 1", "old line 2"});
  const std::string before = testing::read_text(dir_ / "out.txt");
  for (const char* tool : {"TOOL CO in.txt out.txt", "TOOL DD in.txt out.txt", "TOOL SO in.txt(1,10) out.txt",
                           "TOOL CP in.txt out.txt \\ INSERT NUMBER"}) {
    io->answers.push_back(platform::Answer::yes);  // replace the existing out.txt
    struct rlimit saved {};
    getrlimit(RLIMIT_FSIZE, &saved);
    struct rlimit small = saved;
    // Only the soft limit is lowered; with the hard one untouched, the process may raise it again
    // afterwards.
    small.rlim_cur = 20000;
    // By default this signal ends the process when a file outgrows the limit. Ignored, the write
    // returns an error instead, which the tool can report.
    std::signal(SIGXFSZ, SIG_IGN);
    setrlimit(RLIMIT_FSIZE, &small);
    command_line.text = tool;
    interpret_command_line();
    // The limit holds for every file the process writes, so it is lifted before anything is
    // checked or reported.
    setrlimit(RLIMIT_FSIZE, &saved);
    EXPECT_EQ(testing::read_text(dir_ / "out.txt"), before) << tool;
    // The list of names also shows that no partly written work file stays behind.
    EXPECT_EQ(files(), (std::vector<std::string>{"in.txt", "out.txt"})) << tool;
    EXPECT_TRUE(output_has("output file.")) << tool;
    // Without clearing, the error message of one tool would satisfy the check for the next.
    io->output.clear();
    io->messages.clear();
  }
}

TEST_F(ToolboxTest, DeclinedCombinationWritesNoFile) {
  testing::write_lines(dir_ / "x.txt", {"x1", "x2"});
  testing::write_lines(dir_ / "y.txt", {"y1"});
  io->answers.push_back(platform::Answer::no);
  command_line.text = "TOOL CB x.txt c.txt y.txt";
  interpret_command_line();
  EXPECT_EQ(files(), (std::vector<std::string>{"x.txt", "y.txt"}));
  io->answers.push_back(platform::Answer::yes);
  command_line.text = "TOOL CB x.txt c.txt y.txt";
  // y.txt has a single record, and the combined file ends with it: x2 is not written.
  interpret_command_line();
  // Yes: each record holds only the first input, the second starts after column 264.
  EXPECT_EQ(testing::read_text(dir_ / "c.txt"), "x1\n");
}

}  // namespace
}  // namespace kav
