/*
 * Checks what STATUS lines print and which result variables they fill. Each line goes to the
 * dispatcher under the STATUS code, and the tests then compare the captured output, the messages
 * and the work area's results. Some tests first write a result or a macro table entry directly, so
 * that the display has something known to show.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "interpreter/command_loop.h"
#include "kernel/work_area.h"
#include "records/macro_state.h"
#include "session/set_group.h"
#include "support/session_fixture.h"

namespace kav {
namespace {

class StatusTest : public testing::SessionTest {
 protected:
  int run(const std::string& line) {
    command_line.text = line;
    return dispatch_set_group(803);
  }
};

TEST_F(StatusTest, LimitsSetResultVariables) {
  EXPECT_EQ(run("STATUS LIMITS"), 0);
  // NVAR, MCAS, MXFAC, clusters, line macros
  const int expected[5] = {100, 3000, 8, 8, 10};
  // The first integer result is at index 1, hence k + 1.
  for (int k = 0; k < 5; ++k) EXPECT_EQ(work_area.result_ints[static_cast<std::size_t>(k + 1)], expected[k]);
  EXPECT_EQ(io->output.at(0), "Program limits (implementation constants)");
  EXPECT_EQ(io->output.at(1), "Number of variables     100");
}

TEST_F(StatusTest, TimeSetsDateAndTimeResults) {
  setenv("KAV_TEST_CLOCK", "2026-12-20 12:34:56", 1);
  EXPECT_EQ(run("STATUS TIME"), 0);
  unsetenv("KAV_TEST_CLOCK");
  // Day, month, year, hour, minute; day 20 cannot pass for a month, so a swapped order would fail.
  const int expected[5] = {20, 12, 2026, 12, 34};
  for (int k = 0; k < 5; ++k) EXPECT_EQ(work_area.result_ints[static_cast<std::size_t>(k + 1)], expected[k]);
  EXPECT_FLOAT_EQ(work_area.result_reals[1], 34.56f);  // minutes "." seconds
  EXPECT_TRUE(string_variables.values[0] == "20:12:2026 at 12:34");
}

TEST_F(StatusTest, ResultsMacrosAndUnknownItems) {
  work_area.result_ints[3] = 42;
  EXPECT_EQ(run("STATUS RESULT"), 0);
  // The shown number is two below the value's own, and one below the index: result_ints[3] appears
  // as $2.
  EXPECT_EQ(io->output.at(3), "$2 =           42 | $7 = 0.00");
  EXPECT_EQ(run("STATUS MACROS"), 0);
  EXPECT_EQ(io->output.back(), ">>> No defined abbreviations");
  // The macro is entered straight into the table, so the flag is set by hand as well.
  line_macro_table.any_defined = 1;
  line_macro_table.names[5] = "ABC";
  line_macro_table.definitions[5] = "BOXPLOT 1";
  EXPECT_EQ(run("STATUS MACROS"), 0);
  EXPECT_EQ(io->output.back(), "    5. ABC  : BOXPLOT 1");
  EXPECT_EQ(run("STATUS XYZZY"), 1);
  // The item name is cut to four characters, XYZZY to XYZZ.
  EXPECT_EQ(io->messages.back(), "<1> Unknown SET/STATUS option XYZZ");
}

TEST_F(StatusTest, GeneralDisplayAndSystem) {
  EXPECT_EQ(run("STATUS"), 0);
  EXPECT_EQ(io->output.at(0), "WA:Noname");
  EXPECT_EQ(run("STATUS SYSTEM FREE"), 1);
  EXPECT_EQ(io->messages.back(), "<1> Function not implemented yet.");
  // Besides status 1, the refused function leaves -2 in the first integer result.
  EXPECT_EQ(work_area.result_ints[1], -2);
}

}  // namespace
}  // namespace kav
