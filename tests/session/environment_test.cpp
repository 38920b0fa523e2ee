/*
 * Feeds lines of the ENVIRONMENT command to the command routine and checks what it leaves in the
 * shared session records: return code, messages, queued lines and settings. A restart is tested in
 * two halves. The typed request only queues two lines in the command history; the second of them,
 * run here as a command of its own, puts settings and string variables back. The tests change
 * global records directly before a call, so the order of those assignments and the call matters.
 */
#include "session/environment.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "interpreter/command_loop.h"
#include "kernel/options.h"
#include "kernel/output_line.h"
#include "language/parser.h"
#include "records/macro_state.h"
#include "records/option_table.h"
#include "support/session_fixture.h"

namespace kav {
namespace {

class EnvironmentTest : public testing::SessionTest {
 protected:
  // Sets the line as the command line, scans its first word and parses the rest only when the scan
  // leaves end at 0. A tail that does not parse gives -1, which differs from the 0 and 1 the tests
  // expect of the command, so it cannot pass for a refusal.
  int run(const std::string& line) {
    command_line.text = line;
    reset_command_options();
    int position = 1;
    int end = 0;
    next_token(command_line.text.view(), position, end);
    if (end == 0 && parse_command_tail(position, end) != 0) return -1;
    return cmd_environment();
  }
  // Reads the k-th line after history_index, counting from 1 and wrapping round the ring: with
  // history_index at HISTORY_SLOTS - 1, queued(1) reads slot 0. It does not look at queued_count,
  // so check that first.
  static std::string queued(int k) {
    return std::string(
        command_history.lines[static_cast<std::size_t>((command_history.history_index + k) % HISTORY_SLOTS)]
            .trimmed());
  }
};

TEST_F(EnvironmentTest, RequiresAnOption) {
  EXPECT_EQ(run("ENVIRONMENT"), 1);
  EXPECT_EQ(io->messages.back(), "<5> ENVIRONMENT requires an option.");
  EXPECT_EQ(command_history.queued_count, 0);
}

// The order counts: the line that quits must come before the one that starts again. The second
// text is the line the later tests pass to run().
TEST_F(EnvironmentTest, RestartQueuesQuitAndRestart) {
  EXPECT_EQ(run("ENVIRONMENT RESTART"), 0);
  ASSERT_EQ(command_history.queued_count, 2);
  EXPECT_EQ(queued(1), "QUIT NWWW");
  EXPECT_EQ(queued(2), "ENV NWWW \".\"");
}

// A missing profile still returns 0, and its text goes to the output, not to the messages.
TEST_F(EnvironmentTest, MissingProfileChangesNothing) {
  EXPECT_EQ(run("ENVIRONMENT \"/nonexistent/profile.kav\""), 0);
  EXPECT_EQ(io->output.back(), "No such profile:/nonexistent/profile.kav");
  EXPECT_EQ(command_history.queued_count, 0);
}

// The interaction setting goes back to 0 before command_file_mode is set, so the second refusal
// can only come from the command file. The final count covers both calls.
TEST_F(EnvironmentTest, RefusedInBatchAndCommandFiles) {
  session_settings.screen[SCR_INTERACTION] = 2;
  EXPECT_EQ(run("ENVIRONMENT RESTART"), 1);
  session_settings.screen[SCR_INTERACTION] = 0;
  macro_execution_state.command_file_mode = 1;
  EXPECT_EQ(run("ENVIRONMENT RESTART"), 1);
  macro_execution_state.command_file_mode = 0;
  EXPECT_EQ(command_history.queued_count, 0);
}

// "OFF" differs from the start value "ON", so a reset despite the refusal would show.
TEST_F(EnvironmentTest, RestartLineItselfIsRefusedInBatch) {
  session_settings.screen[SCR_INTERACTION] = 2;
  session_settings.switch_words[1] = "OFF";
  EXPECT_EQ(run("ENV NWWW \".\""), 1);
  EXPECT_EQ(io->messages.back(), "<5> ENVIRONMENT is not possible in batch mode or in a command file.");
  EXPECT_TRUE(session_settings.switch_words[1] == "OFF");  // no new session
}

TEST_F(EnvironmentTest, RestartLineStartsTheSessionAgain) {
  session_settings.switch_words[1] = "OFF";
  EXPECT_EQ(run("ENV NWWW \".\""), 0);
  EXPECT_TRUE(session_settings.switch_words[1] == "ON");
}

// A restart is a new session: every setting is back at its start value, whichever command or
// profile record changed it.
TEST_F(EnvironmentTest, RestartPutsEverySettingBackAtItsStartValue) {
  SessionSettings& st = session_settings;
  Text<12>& sc = special_characters.chars;
  // Both functions work on the live records through references, so at_start sees what the restart
  // left there.
  struct Setting {
    const char* name;
    std::function<void()> change;
    std::function<bool()> at_start;
  };
  // A new row needs a changed value unlike its start value, or it passes without any reset. The
  // plot size packs its parts in one number: 38 * 1000000 + 19 * 1000 + 20 = 38019020.
  const Setting settings[] = {
      {"inner fence", [&] { st.inner_fence_factor = 2.0f; }, [&] { return st.inner_fence_factor == 1.0f; }},
      {"outer fence", [&] { st.outer_fence_factor = 3.0f; }, [&] { return st.outer_fence_factor == 1.5f; }},
      {"REP", [&] { st.replacement_value = -5.0f; }, [&] { return st.replacement_value == -1.0f; }},
      {"DECIMALS", [&] { st.number_decimals = 4; }, [&] { return st.number_decimals == 2; }},
      {"number width", [&] { st.number_width = 12; }, [&] { return st.number_width == 8; }},
      {"YVAR", [&] { st.y_variable = 1; }, [&] { return st.y_variable == 0; }},
      {"POWER", [&] { st.distance_power = 303; }, [&] { return st.distance_power == 202; }},
      {"HELP level", [&] { st.help_settings = 31; }, [&] { return st.help_settings == 20; }},
      {"FUZZ", [&] { st.fuzz = 0.5f; }, [&] { return st.fuzz == 0.01f; }},
      {"CRANGE", [&] { st.crange_on = 1; }, [&] { return st.crange_on == 0; }},
      {"print query", [&] { st.print_query_letter = 'Y'; }, [&] { return st.print_query_letter == ' '; }},
      {"PRINTER", [&] { st.printer_name = "LASER"; }, [&] { return st.printer_name.is_blank(); }},
      {"CSCALE", [&] { st.cscale_set = 1; }, [&] { return st.cscale_set == 0; }},
      {"LIMIT", [&] { st.limit_on = 1; }, [&] { return st.limit_on == 0; }},
      {"screen lines", [&] { st.screen[SCR_LINES] = 40; }, [&] { return st.screen[SCR_LINES] == 24; }},
      {"screen width", [&] { st.screen[SCR_WIDTH] = 80; }, [&] { return st.screen[SCR_WIDTH] == 129; }},
      {"print lines", [&] { st.screen[SCR_PRINT_LINES] = 70; },
       [&] { return st.screen[SCR_PRINT_LINES] == 50; }},
      {"print width", [&] { st.screen[SCR_PRINT_WIDTH] = 80; },
       [&] { return st.screen[SCR_PRINT_WIDTH] == 130; }},
      // 24 lines, width 129: Y = 19, X = 38.
      {"plot size", [&] { st.plot_size = 50020020; }, [&] { return st.plot_size == 38019020; }},
      {"form feed", [&] { st.form_feed_char = '1'; }, [&] { return st.form_feed_char == '\f'; }},
      {"system prefix", [&] { st.system_call_prefix = '%'; }, [&] { return st.system_call_prefix == '$'; }},
      {"CLED delimiter", [&] { sc.at(4) = '^'; }, [&] { return sc.at(4) == '@'; }},
      {"comment", [&] { sc.at(3) = '*'; },
       [&] { return sc.at(3) == '!' && line_macro_table.names[1] == "!"; }},
      {"command separator", [&] { sc.at(9) = '|'; }, [&] { return sc.at(9) == ';'; }},
      {"field separator", [&] { sc.at(10) = ','; }, [&] { return sc.at(10) == '\t'; }},
      {"QUOTE", [&] { sc.at(11) = '"'; }, [&] { return sc.at(11) == '\''; }},
      {"SEPARATOR", [&] { sc.at(12) = ';'; }, [&] { return sc.at(12) == ','; }},
      {"ATOM", [&] { numeric_constants.atom = 0.5f; }, [&] { return numeric_constants.atom == 0.001f; }},
      {"FORMAT", [&] { output_line.formats.real_format[1] = "(F9.4)"; },
       [&] { return output_line.formats.real_format[1] == "(F8.2)"; }},
  };
  // All settings are changed before the single restart, so none is checked against an otherwise
  // untouched session.
  for (const Setting& s : settings) s.change();
  EXPECT_EQ(run("ENV NWWW \".\""), 0);
  for (const Setting& s : settings) EXPECT_TRUE(s.at_start()) << s.name;
}

// Z$ and A$ to F$ hold nothing of the session before: STATUS DATE leaves the date in Z$, and the
// profiles of the new session would read a carried Z$ as the program's argument text.
TEST_F(EnvironmentTest, RestartBlanksEveryStringVariable) {
  for (auto& s : string_variables.values) s = "29.12.2026";
  EXPECT_EQ(run("ENV NWWW \".\""), 0);
  for (std::size_t k = 0; k < string_variables.values.size(); ++k)
    EXPECT_TRUE(string_variables.values[k].is_blank()) << "string variable " << k;
}

}  // namespace
}  // namespace kav
