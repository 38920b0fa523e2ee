// Numbered messages and the file-error pair.
#include "kernel/messages.h"

#include "support/session_fixture.h"

namespace kav {
namespace {

class MessagesTest : public testing::SessionTest {};

TEST_F(MessagesTest, UnnumberedMessageIsRecordedAs9999) {
  write_message(0, "No table displayed.");
  ASSERT_EQ(io->messages.size(), 1u);
  EXPECT_EQ(io->messages[0], "<error> No table displayed.");
  EXPECT_EQ(interpreter_state.last_message_number, 9999);
  EXPECT_TRUE(io->output.empty());
}

TEST_F(MessagesTest, NumberTakesExactlyItsDigits) {
  write_message(1234, "text");
  EXPECT_EQ(io->messages.at(0), "<1234> text");
  EXPECT_EQ(interpreter_state.last_message_number, 1234);
}

TEST_F(MessagesTest, FileErrorWithoutStatusIsOneLine) {
  write_file_error(0, "RAWIN.");
  ASSERT_EQ(io->messages.size(), 1u);
  EXPECT_EQ(io->messages[0], "<37> Error on RAWIN.");
  EXPECT_EQ(interpreter_state.last_message_number, 37);
  io->messages.clear();
  write_file_error(9999, "x.dat   ");
  ASSERT_EQ(io->messages.size(), 1u);
  EXPECT_EQ(io->messages[0], "<37> Error on x.dat");
}

TEST_F(MessagesTest, FileErrorWithStatusWrites799First) {
  write_file_error(2, "data.txt");
  ASSERT_EQ(io->messages.size(), 2u);
  EXPECT_EQ(io->messages[0].substr(0, 6), "<799> ");
  EXPECT_LE(io->messages[0].size(), 6u + 64u);
  EXPECT_EQ(io->messages[1], "<37> Error on data.txt");
  EXPECT_EQ(interpreter_state.last_message_number, 799);
}

TEST_F(MessagesTest, Status9999HasNoDescription) {
  report_io_status(9999);
  EXPECT_TRUE(io->messages.empty());
}

TEST_F(MessagesTest, LongTextGoesOnTheNextLine) {
  write_message(5, std::string(140, 'm'));
  ASSERT_EQ(io->messages.size(), 2u);
  EXPECT_EQ(io->messages[0], "<5> ");
  EXPECT_EQ(io->messages[1].size(), 127u);
  EXPECT_EQ(io->messages[1].back(), '>');
}

}  // namespace
}  // namespace kav
