// A session for the table commands: variables filled through the records, command lines run
// through the interpreter as typed, and the captured output searched by its first words.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "interpreter/command_loop.h"
#include "interpreter/interpret.h"
#include "kernel/results.h"
#include "kernel/work_area.h"
#include "language/parser.h"
#include "records/case_selection.h"
#include "records/session_records.h"
#include "support/session_fixture.h"

namespace kav::testing {

class TableTest : public SessionTest {
 protected:
  void SetUp() override {
    SessionTest::SetUp();
    session_settings.screen[SCR_INTERACTION] = 1;  // nothing is asked: refused values stop
    session_settings.screen[SCR_WIDTH] = 129;
    session_settings.screen[SCR_PRINT_WIDTH] = 132;
    session_settings.switch_words[6].at(3) = 'O';  // options are not kept from the command before
    clear_case_selection();
  }
  void TearDown() override {
    clear_case_selection();
    reset_command_options();
    SessionTest::TearDown();
  }

  // Variable v := values with type code type, its label and casids C1, C2, ...
  static void fill(int v, const std::vector<float>& values, const std::string& label, std::int32_t type = 1) {
    for (std::size_t c = 1; c <= values.size(); ++c) {
      writable_work_area().x(v, static_cast<int>(c)) = values[c - 1];
      writable_work_area().casids[c] = "C" + std::to_string(c);
    }
    set_var_entry(v, static_cast<std::int32_t>(values.size()), type, 0, 0);
    writable_work_area().labels[static_cast<std::size_t>(v)] = label;
    writable_work_area().descriptors[static_cast<std::size_t>(v)] = "";
    update_var_summary(v, 0);
    refresh_wa_summary();
  }
  static std::vector<float> values(int v) {
    std::vector<float> out;
    for (int c = 1; c <= std::abs(work_area.directory[v].length); ++c) out.push_back(work_area.x(v, c));
    return out;
  }
  static std::vector<std::int32_t> gvar_groups() {
    const WorkArea& wa = work_area;
    return std::vector<std::int32_t>(wa.gvar_groups.begin() + 1, wa.gvar_groups.begin() + 1 + wa.gvar_length);
  }

  // Runs the line as typed; output and messages of earlier lines are dropped.
  int go(const std::string& line) {
    io->output.clear();
    io->messages.clear();
    command_line.text = line;
    return interpret_command_line();
  }

  // The output lines from the first one that begins with head up to the blank line that ends the
  // command's output (none when there is no such line).
  std::vector<std::string> from(const std::string& head) const {
    std::vector<std::string> lines;
    bool on = false;
    for (const std::string& line : io->output) {
      on = on || line.rfind(head, 0) == 0;
      if (on && line == " ") break;
      if (on) lines.push_back(line);
    }
    return lines;
  }
  // The count lines of from(head) that follow it.
  std::vector<std::string> lines_after(const std::string& head, std::size_t count) const {
    std::vector<std::string> all = from(head);
    std::vector<std::string> out;
    for (std::size_t k = 1; k <= count && k < all.size(); ++k) out.push_back(all[k]);
    return out;
  }
  std::string last_message() const { return io->messages.empty() ? std::string() : io->messages.back(); }
  bool output_seen(const std::string& text) const { return seen(io->output, text); }
  bool message_seen(const std::string& text) const { return seen(io->messages, text); }

 private:
  static bool seen(const std::vector<std::string>& lines, const std::string& text) {
    for (const std::string& line : lines)
      if (line.find(text) != std::string::npos) return true;
    return false;
  }
};

}  // namespace kav::testing
