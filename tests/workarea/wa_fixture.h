// A session whose WA is filled through the records: variables with values, labels and
// descriptors, casids and a GVAR; commands run through the interpreter as typed lines.
#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "interpreter/command_loop.h"
#include "interpreter/interpret.h"
#include "kernel/results.h"
#include "kernel/work_area.h"
#include "language/variable_list.h"
#include "records/case_selection.h"
#include "records/session_records.h"
#include "support/session_fixture.h"

namespace kav::testing {

class WaTest : public SessionTest {
 protected:
  void SetUp() override {
    SessionTest::SetUp();
    // Commands come from a file: nothing is asked, missing values are refused.
    session_settings.screen[SCR_INTERACTION] = 1;
    session_settings.screen[SCR_STATUS_BAR] = 1;  // shown when a test turns interaction on
  }

  // Variable v := values, type 1, with its label and descriptor; the WA totals refreshed.
  static void fill(int v, const std::vector<float>& values, const std::string& label = "",
                   const std::string& descriptor = "") {
    WorkArea& wa = writable_work_area();
    for (std::size_t i = 0; i < values.size(); ++i) wa.x(v, static_cast<int>(i) + 1) = values[i];
    set_var_entry(v, static_cast<std::int32_t>(values.size()), 1, 0, 0);
    if (!label.empty()) wa.labels[static_cast<std::size_t>(v)] = label;
    wa.descriptors[static_cast<std::size_t>(v)] = descriptor;
    update_var_summary(v, 0);
    refresh_wa_summary();
  }
  static void casids(const std::vector<std::string>& ids) {
    for (std::size_t i = 0; i < ids.size(); ++i) writable_work_area().casids[i + 1] = ids[i];
  }
  static void gvar(const std::vector<std::int32_t>& groups, const std::string& description = "old gvar") {
    WorkArea& wa = writable_work_area();
    for (std::size_t i = 0; i < groups.size(); ++i) wa.gvar_groups[i + 1] = groups[i];
    wa.gvar_length = static_cast<std::int32_t>(groups.size());
    wa.group_label_count = 0;
    wa.gvar_description = description;
  }
  static std::vector<std::int32_t> gvar_groups() {
    const WorkArea& wa = work_area;
    return std::vector<std::int32_t>(wa.gvar_groups.begin() + 1, wa.gvar_groups.begin() + 1 + wa.gvar_length);
  }
  static std::vector<float> values(int v) {
    int n = std::abs(work_area.directory[v].length);
    std::vector<float> out;
    for (int c = 1; c <= n; ++c) out.push_back(work_area.x(v, c));
    return out;
  }

  static int run(const std::string& line) {
    command_line.text = line;
    return interpret_command_line();
  }
  // Runs a line and returns its status; output and messages of earlier lines are dropped.
  int go(const std::string& line) {
    io->output.clear();
    io->messages.clear();
    return run(line);
  }

  // The current variable list, entries 1..count, and a way to set it.
  static std::vector<std::int32_t> list() {
    return std::vector<std::int32_t>(current_vlist.variables.begin() + 1,
                                     current_vlist.variables.begin() + 1 + current_vlist.count);
  }
  static void set_list(const std::vector<std::int32_t>& l) {
    current_vlist.count = static_cast<std::int32_t>(l.size());
    for (std::size_t k = 0; k < l.size(); ++k) current_vlist.variables[k + 1] = l[k];
  }

  // The case list in force, entries 1..count.
  static std::vector<std::int32_t> selected() {
    const CaseSelection& cs = case_selection;
    return std::vector<std::int32_t>(cs.selected_cases.begin() + 1,
                                     cs.selected_cases.begin() + 1 + cs.selected_count);
  }
  static bool selection_off() {
    const CaseSelection& cs = case_selection;
    return cs.selection_in_force == 0 && cs.missval_active == 0 && cs.selected_count == MCAS &&
           cs.selection_basis_length == MCAS;
  }

  bool message_seen(const std::string& text) const { return seen(io->messages, text); }
  bool output_seen(const std::string& text) const { return seen(io->output, text); }
  std::string last_message() const { return io->messages.empty() ? std::string() : io->messages.back(); }

 private:
  static bool seen(const std::vector<std::string>& lines, const std::string& text) {
    for (const auto& line : lines)
      if (line.find(text) != std::string::npos) return true;
    return false;
  }
};

// The 6-case WA of the selection tests: variable 1 = 10, 30, 10, 20, 30, 10 with casids
// AB01, AB02, CD01, CD02, EF01, EF02.
class SixCases : public WaTest {
 protected:
  void SetUp() override {
    WaTest::SetUp();
    fill(1, {10, 30, 10, 20, 30, 10}, "SCORE", "test scores");
    casids({"AB01", "AB02", "CD01", "CD02", "EF01", "EF02"});
  }
};

}  // namespace kav::testing
