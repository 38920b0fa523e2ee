// Routing of emitted lines by channel and session state, and print-file write errors.
#include "kernel/channels.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "kernel/file_units.h"
#include "support/session_fixture.h"

namespace kav {
namespace {

// Each test sets up a session state, emits lines on a channel and checks where they arrive: window
// output, messages, status bar or the print file read back from disk. Text is gathered in one
// shared output line by put_text and sent off by emit_line, which picks the targets from the
// channel and the global switches and settings. Tests change those globals directly, so the state
// has to be set before the line is emitted. The last tests cover room in the line, numeric
// exceptions and page pauses.
constexpr int PRINT_UNIT = 10;

class ChannelsTest : public testing::SessionTest {
 protected:
  void SetUp() override {
    SessionTest::SetUp();
    path_ = std::filesystem::temp_directory_path() / ("kav_channels_" + std::to_string(::getpid()) + ".prt");
  }
  void TearDown() override {
    close_unit(PRINT_UNIT);
    std::filesystem::remove(path_);
    SessionTest::TearDown();
  }
  void open_print_file() {
    ASSERT_EQ(open_unit(PRINT_UNIT, path_.string(), OpenMode::replace), 0);
    // Opening the unit is not enough: the switches mark the print file as open and active, and
    // print_output_unit says where print lines go.
    session_switches.print_file_open = 1;
    session_switches.switches[SW_PRINT_FILE_ACTIVE] = 1;
    session_switches.print_output_unit = PRINT_UNIT;
  }
  std::string print_file() {
    std::ifstream in(path_);
    std::stringstream s;
    // For an empty file this sets the stream's fail bit, but str() still returns an empty string,
    // which is what the tests compare with.
    s << in.rdbuf();
    return s.str();
  }
  int emit(int channel, const std::string& text) {
    put_text(0, text);
    return emit_line(channel);
  }
  std::filesystem::path path_;
};

// The flags ask only whether something arrived at each target; a row with four times false, such
// as channel 9, demands that the line shows up nowhere.
struct Route {
  int channel;
  bool window;
  bool print;
  bool message;
  bool status;
};

// Where a line goes with the print file active, the status bar on and interaction ON.
constexpr Route ROUTES[] = {
    {0, true, true, false, false},   {1, true, true, false, false},    {2, true, false, false, false},
    {3, false, true, false, false},  {5, false, false, false, true},   {6, true, true, false, false},
    {7, true, true, false, false},   {8, false, false, true, false},   {9, false, false, false, false},
    {10, false, false, false, true}, {12, false, false, false, false}, {13, false, true, false, false},
    {14, true, true, false, false},  {15, true, true, false, false},   {16, true, false, false, false},
    {17, false, false, false, true}, {18, false, false, false, true},  {19, true, true, false, false},
    {25, true, true, false, false},
};

TEST_F(ChannelsTest, RoutingTable) {
  open_print_file();
  for (const Route& r : ROUTES) {
    io->output.clear();
    io->messages.clear();
    io->status.clear();
    // The print file keeps growing through the loop, so a new line is seen by its size, while the
    // io lists are cleared for each row.
    std::size_t before = print_file().size();
    ASSERT_EQ(emit(r.channel, "line"), 0) << r.channel;
    EXPECT_EQ(!io->output.empty(), r.window) << "channel " << r.channel;
    EXPECT_EQ(print_file().size() > before, r.print) << "channel " << r.channel;
    EXPECT_EQ(!io->messages.empty(), r.message) << "channel " << r.channel;
    EXPECT_EQ(!io->status.empty(), r.status) << "channel " << r.channel;
  }
}

TEST_F(ChannelsTest, DisplayOffAndPrintRecordsHaveALeadingBlank) {
  open_print_file();
  interpreter_state.display_on() = 0;
  emit(1, "abc");
  emit(2, "hidden");
  EXPECT_TRUE(io->output.empty());
  put_text(0, "");
  emit_line(3);
  // "abc" gets one leading blank, the channel 2 line leaves no trace, and the empty text is
  // written as one blank behind the leading one.
  EXPECT_EQ(print_file(), " abc\n  \n");
  EXPECT_TRUE(output_line.line_text.is_blank());
}

TEST_F(ChannelsTest, DumbTerminalStatusFallsBackToTheWindow) {
  session_settings.screen[SCR_STATUS_BAR] = 0;
  emit(10, "ten");
  emit(18, "eighteen");
  emit(-18, "minus");
  emit(5, "five");
  // Of four lines two arrive: channels 10 and 18 fall back to the window, -18 and 5 are dropped.
  ASSERT_EQ(io->output.size(), 2u);
  EXPECT_EQ(io->output[0], "ten");
  EXPECT_EQ(io->output[1], "eighteen");
  EXPECT_TRUE(io->status.empty());
}

TEST_F(ChannelsTest, StatusBarHiddenUnlessInteractionOn) {
  session_settings.screen[SCR_INTERACTION] = 2;
  emit(5, "five");
  emit(10, "ten");
  EXPECT_TRUE(io->status.empty());
  // Unlike the case without a status bar, channel 10 does not fall back to the window here.
  EXPECT_TRUE(io->output.empty());
}

TEST_F(ChannelsTest, WarningsOff) {
  open_print_file();
  session_settings.switch_words[4].at(1) = 'F';
  emit(6, "warning");
  EXPECT_TRUE(io->output.empty());
  EXPECT_EQ(print_file(), "");
}

TEST_F(ChannelsTest, QueryModeSendsChannelOneToTheImageAndThirteenToThePrintFile) {
  open_print_file();
  constexpr int IMAGE_UNIT = 25;
  auto image = std::filesystem::temp_directory_path() / ("kav_image_" + std::to_string(::getpid()));
  ASSERT_EQ(open_unit(IMAGE_UNIT, image.string(), OpenMode::replace), 0);
  // Only the print output is redirected; the print file stays open on its own unit, and channel 13
  // still goes there.
  session_switches.print_output_unit = IMAGE_UNIT;
  emit(1, "one");
  emit(13, "thirteen");
  EXPECT_EQ(print_file(), " thirteen\n");
  // The image is closed before it is read back, so its lines are in the file by then.
  close_unit(IMAGE_UNIT);
  std::ifstream in(image);
  std::string first;
  std::getline(in, first);
  EXPECT_EQ(first, " one");
  std::filesystem::remove(image);
}

TEST_F(ChannelsTest, ProgressChannelKeepsTheLine) {
  emit(4, "ab");
  // put_text on channel 4 shows the line at once, without emit_line. "ab" was not cleared, so the
  // second output is "abcd", not "cd".
  put_text(4, "cd");
  ASSERT_EQ(io->output.size(), 2u);
  EXPECT_EQ(io->output[1], "abcd");
}

// A print write that fails is reported once: the print file is closed and kept with a line that
// says so, and the line that failed and every later one still reach the window.
TEST_F(ChannelsTest, FailingPrintWriteClosesAndKeepsThePrintFile) {
  struct Case {
    int channel;
    bool image;  // the print output goes to the image scratch (REQUEST mode)
  };
  for (Case c : {Case{1, false}, Case{3, true}, Case{6, true}, Case{13, false}, Case{14, false}}) {
    SCOPED_TRACE(c.channel);
    io->output.clear();
    io->messages.clear();
    // Each round has to open the file and set the switches again, because the failure in the round
    // before turned them off.
    open_print_file();
    EXPECT_EQ(emit(13, "kept"), 0);
    // The image scratch is not connected; the print-file unit is the file on /dev/full.
    if (c.image) {
      session_switches.print_output_unit = 99;
    } else {
      close_unit(PRINT_UNIT);
      std::filesystem::remove(path_);
      // On Linux /dev/full can be opened but refuses every write for lack of space, so the failure
      // comes at the write and not at the open.
      std::filesystem::create_symlink("/dev/full", path_);
      ASSERT_EQ(open_unit(PRINT_UNIT, path_.string(), OpenMode::append), 0);
    }
    EXPECT_EQ(emit(c.channel, "shown"), 0);
    EXPECT_EQ(emit(c.channel, "later"), 0);
    // Two lines were emitted but only the first failure reports; by the second the print file is
    // closed.
    ASSERT_EQ(io->messages.size(), 2u);
    EXPECT_EQ(io->messages[0].substr(0, 6), "<799> ");
    EXPECT_EQ(io->messages[1], "<37> Error on PrintFile");
    std::vector<std::string> shown{">>> Print file " + path_.string() +
                                   " closed and kept: it cannot be written."};
    // Channels 3 and 13 go to the print file only, so their lines do not reach the window even
    // after the failure.
    if (c.channel != 3 && c.channel != 13) shown.insert(shown.end(), {"shown", "later"});
    EXPECT_EQ(io->output, shown);
    EXPECT_EQ(session_switches.print_file_open, 0);
    EXPECT_EQ(session_switches.switches[SW_PRINT_FILE_ACTIVE], 0);
    EXPECT_FALSE(unit_is_open(PRINT_UNIT));
    // symlink_status looks at the link itself, so this checks that path_ was kept, whatever it
    // points to.
    EXPECT_TRUE(std::filesystem::exists(std::filesystem::symlink_status(path_)));
    // Only here is path_ a regular file. Reading /dev/full gives zero bytes without end, so
    // print_file() would not return.
    if (c.image) {
      EXPECT_EQ(print_file(), " kept\n");
    }
    // This removes the link, not its target; otherwise the next round would open /dev/full again
    // instead of a new file.
    std::filesystem::remove(path_);
  }
}

TEST_F(ChannelsTest, EndPendingAndEnsureRoom) {
  EXPECT_EQ(end_pending_line(1), 0);
  EXPECT_TRUE(io->output.empty());
  output_line.next_column = 120;  // 10 columns left
  EXPECT_EQ(ensure_line_room(1, 10), 0);
  EXPECT_TRUE(io->output.empty());
  // The room is 130 less next_column: 120 leaves exactly the 10 asked for and the line stays, 121
  // leaves 9 and it is emitted.
  output_line.next_column = 121;  // 9 left
  ensure_line_room(1, 10);
  EXPECT_EQ(io->output.size(), 1u);
}

TEST_F(ChannelsTest, NumericExceptionIsReportedOnce) {
  // volatile keeps the compiler from working out the division beforehand, so it runs and raises
  // the floating-point flag.
  volatile double zero = 0.0;
  volatile double r = 1.0 / zero;
  (void)r;
  int word = 0;
  check_numeric_exceptions(word);
  EXPECT_EQ(word, -1);
  ASSERT_EQ(io->output.size(), 1u);
  EXPECT_EQ(io->output[0], "Watch-out : Numeric exception during last command.");
  word = 0;
  check_numeric_exceptions(word);
  // The first check must have cleared the flag, or word would be -1 again.
  EXPECT_EQ(word, 0);
}

TEST_F(ChannelsTest, PagePauseDoesNotWaitFromACommandFile) {
  session_switches.command_input_unit = 17;
  EXPECT_EQ(page_pause(0), 0);
  EXPECT_TRUE(io->prompts.empty());
}

TEST_F(ChannelsTest, PagePauseAnswers) {
  io->input = {"q"};
  EXPECT_EQ(page_pause(0), 1);
  io->input = {"/"};
  EXPECT_EQ(page_pause(0), 0);
  // "/" returns 0 like a plain continue but switches the display off; "q" is the answer that
  // returns 1.
  EXPECT_EQ(interpreter_state.display_on(), 0);
  ASSERT_FALSE(io->prompts.empty());
  EXPECT_EQ(io->prompts[0], "Press <return> to continue:");
}

// After SET PAGE NEVER no pause waits: the plain pause and a ">>" line's pause take no line; a
// ">>>" line still asks whether its command runs. The start value NEVE of a scrolling screen alone
// does not stop them.
TEST_F(ChannelsTest, SetPageNeverStopsEveryPause) {
  session_settings.switch_words[5] = "NEVE";
  io->input = {"q"};
  EXPECT_EQ(page_pause(0), 1);
  session_settings.pauses_off = 1;
  io->prompts.clear();
  // The same "q" that gave 1 above is offered again; a result of 0 shows that it was not taken.
  io->input = {"q"};
  EXPECT_EQ(page_pause(0), 0);
  command_line.text = ">>read on";
  EXPECT_EQ(page_pause(9), 0);
  EXPECT_TRUE(io->prompts.empty());
  command_line.text = ">>>LIST 1";
  io->input = {"/"};
  EXPECT_EQ(page_pause(9), 0);
  ASSERT_EQ(io->prompts.size(), 1u);
  EXPECT_EQ(io->prompts[0], "==> LIST 1");
  // The setting is global, so the test puts it back itself.
  session_settings.pauses_off = 0;
}

}  // namespace
}  // namespace kav
