// Start values of the session records.
#include "interpreter/session_start.h"

#include "kernel/work_area.h"
#include "language/variable_list.h"
#include "records/case_selection.h"
#include "records/macro_state.h"
#include "support/session_fixture.h"

namespace kav {
namespace {

// Checks the values that the session's global records hold before any command has run. Except for
// the welcome-line test, which calls start_session itself, the test bodies only read those
// records, so they depend on the fixture having put them in place. The plot-size test also calls
// compute_plot_sizes directly, to tie the stored sizes to their formula.
class SessionStartTest : public testing::SessionTest {};

// Rows are filled by position, so the field order must match the table: screen lines and width go
// in, the two packed sizes are expected out.
struct PlotSizes {
  int lines, width, standard, time;
};

// Y = min(L - 5, 21), X = min(W - 8, 2Y); sizes X*10^6 + Y*10^3 + 20 and 72*10^6 + Y*10^3.
constexpr PlotSizes SIZES[] = {
    {24, 129, 38019020, 72019000},
    {40, 60, 42021020, 72021000},
    {40, 40, 32021020, 72021000},
};

// For 24 lines by 129 columns, Y = min(19, 21) = 19 and X = min(121, 38) = 38, giving 38019020.
// The 40x40 row is the one where the width limits X: min(32, 42) = 32.
TEST_F(SessionStartTest, PlotSizes) {
  for (const PlotSizes& s : SIZES) {
    int standard = 0;
    int time = 0;
    compute_plot_sizes(s.lines, s.width, standard, time);
    EXPECT_EQ(standard, s.standard) << s.lines << "x" << s.width;
    EXPECT_EQ(time, s.time) << s.lines << "x" << s.width;
  }
  // The session's own sizes must equal the first row, whose width 129 is also the start value of
  // SCR_WIDTH.
  EXPECT_EQ(session_settings.plot_size, 38019020);
  EXPECT_EQ(session_settings.time_plot_size, 72019000);
}

TEST_F(SessionStartTest, WidthsAndSwitchWords) {
  EXPECT_EQ(session_settings.screen[SCR_PRINT_WIDTH], 130);
  EXPECT_EQ(session_settings.screen[SCR_WIDTH], 129);
  EXPECT_EQ(output_line.line_width, 129);
  EXPECT_EQ(session_settings.switch_words[1], "ON");
  EXPECT_EQ(session_settings.switch_words[4], "OF");
  EXPECT_EQ(session_settings.switch_words[5], "NEVE");  // capability digit 4 is 3
  EXPECT_EQ(session_settings.switch_words[6], "ONF");
  EXPECT_EQ(system_capability(4), 3);
  EXPECT_EQ(system_capability(1), 1);
}

TEST_F(SessionStartTest, StringVariablesBlankAndHistoryEmpty) {
  for (const auto& s : string_variables.values) EXPECT_TRUE(s.is_blank());
  for (const auto& line : command_history.lines) EXPECT_EQ(line, "!");
  EXPECT_EQ(command_history.history_index, 100);
  EXPECT_EQ(interpreter_state.last_code, 39);
  EXPECT_EQ(current_vlist.count, 1);
  EXPECT_EQ(line_macro_table.names[1], "!");
}

TEST_F(SessionStartTest, WorkAreaIsEmpty) {
  EXPECT_EQ(work_area.labels[1], "V00001");
  EXPECT_EQ(work_area.labels[100], "V00100");
  // Generated names stop at 100; the two entries after it have fixed names.
  EXPECT_EQ(work_area.labels[101], "Noname");
  EXPECT_EQ(work_area.labels[102], "Default");
  EXPECT_EQ(work_area.casids[1], "1");
  EXPECT_EQ(work_area.casids[3000], "3000");
  EXPECT_EQ(case_selection.selected_count, 3000);
  // Each selected position holds its own case number, counted from 1.
  EXPECT_EQ(case_selection.selected_cases[17], 17);
  EXPECT_EQ(work_area.naming_word(1), "variable");
}

// The table covers bytes 128 to 255 only, hence the subtraction in each index.
TEST_F(SessionStartTest, CodePage850Table) {
  EXPECT_EQ(character_tables.upper_half[225 - 128], 223);  // sharp s
  EXPECT_EQ(character_tables.upper_half[224 - 128], '?');
  EXPECT_EQ(character_tables.upper_half[255 - 128], ' ');
  EXPECT_EQ(character_tables.upper_half[130 - 128], 233);  // e acute
  EXPECT_EQ(character_tables.upper_half[159 - 128], 131);  // f with hook
  EXPECT_EQ(character_tables.upper_half[168 - 128], 191);  // inverted question mark
  EXPECT_EQ(character_tables.upper_half[253 - 128], 178);  // superscript two
}

TEST_F(SessionStartTest, WelcomeLineGoesToTheStatusBar) {
  start_session(" ");
  // Fatal on failure, because back() on an empty list is undefined.
  ASSERT_FALSE(io->status.empty());
  EXPECT_EQ(io->status.back(), "Welcome to KAV. * Type HELP for assistance.");
}

}  // namespace
}  // namespace kav
