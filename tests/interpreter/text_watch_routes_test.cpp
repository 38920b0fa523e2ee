// The watch over whole UTF-8 characters sits where the platform layer writes text and in the sweep
// of the kept texts after each command: a split character on any route stops the test build, also
// on the routes that write past the kernel's output routines and the texts written in place.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "documents/ted/ted_buffer.h"
#include "interpreter/invariants.h"
#include "kernel/binary_records.h"
#include "kernel/file_units.h"
#include "platform/platform.h"
#include "platform/system.h"
#include "records/document_state.h"
#include "records/macro_state.h"
#include "records/session_records.h"
#include "records/text_watch.h"

namespace kav {
namespace {

const std::string SPLIT = "ab\xE6\x97";  // the first two bytes of "日"

class TextWatchRoutesDeathTest : public ::testing::Test {
 protected:
  void SetUp() override {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
#ifndef KAV_TEXT_WATCH
    GTEST_SKIP() << "only the test and fuzz builds watch the texts";
#endif
    reset_text_watch();
    dir_ = std::filesystem::temp_directory_path() / ("kav_watch_routes_" + std::to_string(getpid()));
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override {
    std::error_code ignored;
    std::filesystem::remove_all(dir_, ignored);
    reset_text_watch();
  }
  std::string file(const char* name) const {
    return (dir_ / name).string();
  }

  std::filesystem::path dir_;
};

TEST_F(TextWatchRoutesDeathTest, PromptsQuestionsAndHelpBlocks) {
  platform::Backend& io = platform::backend();
  EXPECT_DEATH(platform::read_input_line(io, SPLIT), "split UTF-8 character in a prompt");
  EXPECT_DEATH(platform::ask_input_line_of(io, SPLIT), "split UTF-8 character in a prompt");
  EXPECT_DEATH(platform::ask_yes_no_question(io, "Title", SPLIT), "split UTF-8 character in a question");
  EXPECT_DEATH(io.message_box(SPLIT, "text"), "split UTF-8 character in a message box's title");
  EXPECT_DEATH(io.open_help_block(SPLIT), "split UTF-8 character in a help block's title");
  EXPECT_DEATH(io.write_help_block(SPLIT), "split UTF-8 character in a help block's line");
  EXPECT_DEATH(io.set_status(SPLIT), "split UTF-8 character in the status line");
}

TEST_F(TextWatchRoutesDeathTest, TextFilesOfEveryWriter) {
  int iostat = 0;
  EXPECT_DEATH(write_text_file(file("t.txt"), {"whole é", SPLIT}, iostat), "a text file written");
  EXPECT_DEATH(write_named_file(file("n.txt"), SPLIT + "\n"), "a text file written");
  EXPECT_DEATH(append_named_file(file("a.txt"), SPLIT + "\n"), "a text file appended to");
  EXPECT_DEATH(platform::replace_file_contents(file("r.txt"), SPLIT), "a text file written");
  EXPECT_DEATH(platform::write_standard_output(SPLIT + "\n"), "the standard output");
  // A binary file takes the split bytes (they are no text); its text fields are checked apart.
  EXPECT_EQ(write_named_binary_file(file("b.bin"), SPLIT), 0);
}

TEST_F(TextWatchRoutesDeathTest, ScreenUnitAndUnformattedRecords) {
  // Unit 6 is the screen unit.
  EXPECT_DEATH(write_record(6, SPLIT, true), "split UTF-8 character in a");
  std::string record;
  EXPECT_DEATH(append_text(record, SPLIT, 8), "a text field of a binary record");
  // A field too short for a whole character keeps the characters that fit.
  append_text(record, "abé", 3);
  EXPECT_EQ(record, "ab ");
}

// The kept texts written in place (a text's at() or data()) and those kept outside the Text
// fields: the sweep after the command finds them.
TEST_F(TextWatchRoutesDeathTest, KeptTextsAreSweptAfterTheCommand) {
  sweep_kept_texts();  // a session's texts at start are whole
  const auto stops = [](auto&& spoil, const char* what) {
    EXPECT_DEATH(
        {
          spoil();
          sweep_kept_texts();
        },
        what);
  };
  stops([] { special_characters.chars.at(11) = '\xC3'; }, "the special characters");
  stops([] { character_tables.plot_symbols.at(3) = '\xE6'; }, "the plot symbol table");
  stops(
      [] {
        macro_scratch_file.lines.push_back(Text<80>("x")), macro_scratch_file.lines.back().at(1) = '\xC3';
      },
      "a line of the current macro");
  stops([] { document_edit_state.new_text.push_back(SPLIT); }, "a document line");
  stops([] { ted_buffer.text_slots[1] = SPLIT; }, "a TED line");
  stops([] { string_variables.values[1].data()[0] = '\xC3'; }, "a string variable");
}

}  // namespace
}  // namespace kav
