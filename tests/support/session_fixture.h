// A fresh session for unit tests: every session record back at its stored value, start values
// applied, the work area reset, and a scripted platform back end that captures the output text
// region, the message region and the status bar. Units a test opens are closed after it.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "interpreter/command_loop.h"
#include "interpreter/interpret.h"
#include "interpreter/session_start.h"
#include "kernel/file_units.h"
#include "kernel/input_end.h"
#include "kernel/option_queries.h"
#include "kernel/options.h"
#include "kernel/output_line.h"
#include "kernel/work_area.h"
#include "kernel/work_area_reset.h"
#include "language/parser.h"
#include "language/variable_list.h"
#include "platform/scripted.h"
#include "records/case_selection.h"
#include "records/document_state.h"
#include "records/editor_state.h"
#include "records/hierarchy_tree.h"
#include "records/macro_state.h"
#include "records/matrix_area.h"
#include "records/option_table.h"
#include "records/out_buffer.h"
#include "records/session_records.h"

namespace kav::testing {

// Writes lines to path, one a line with LF, creating its directory; returns the path.
inline std::string write_lines(const std::filesystem::path& path, const std::vector<std::string>& lines) {
  if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path());
  std::ofstream out(path);
  for (const std::string& l : lines) out << l << '\n';
  return path.string();
}

// Fills the command line with line and parses it as the interpreter does before it calls a
// command routine: the variable list when a number follows the command word, then the options.
inline void parse_command(std::string_view line) {
  command_line.text = line;
  command_line.help_word = line.substr(0, 4);
  reset_command_options();
  int position = 1;
  int end = 0;
  next_token(command_line.text.view(), position, end);
  if (end == 0 && starts_number(command_line.text.at(static_cast<std::size_t>(position))))
    parse_variable_list(0, position, end);
  if (end == 0) parse_command_tail(position, end);
}

// The whole text of a file (empty when it cannot be read).
inline std::string read_text(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// The session profile (file_units entry 3) holds these records, then the end record "//".
inline void fill_session_profile(std::initializer_list<const char*> records) {
  int iostat = 0;
  open_file_checked(file_units[UE_SESSION_PROFILE], "", 4, 2, iostat);
  for (const char* r : records) write_record(file_units[UE_SESSION_PROFILE], r);
  write_record(file_units[UE_SESSION_PROFILE], "//");
}

// Puts record back to the value it holds when the program starts. Built in place: some records
// (the work area above all) are too large for a temporary on the stack.
template <typename Record>
void reset_to_stored(Record& record) {
  std::destroy_at(&record);
  std::construct_at(&record);
}

// Every session record back at its stored value, as at the start of the program.
inline void reset_session_records() {
  reset_to_stored(session_switches);
  reset_to_stored(session_settings);
  reset_to_stored(file_units);
  reset_to_stored(environment_paths);
  reset_to_stored(special_characters);
  reset_to_stored(character_tables);
  reset_to_stored(numeric_constants);
  reset_to_stored(string_variables);
  reset_to_stored(out_buffer);
  reset_to_stored(viewer_programs);
  reset_to_stored(generator_state);
  reset_to_stored(command_line);
  reset_to_stored(command_history);
  reset_to_stored(interpreter_state);
  reset_to_stored(option_table);
  reset_to_stored(current_vlist);
  reset_to_stored(wa_limits);
  reset_to_stored(letter_variables);
  reset_to_stored(line_macro_table);
  reset_to_stored(macro_execution_state);
  reset_to_stored(macro_loop_levels);
  reset_to_stored(macro_scratch_file);
  reset_to_stored(case_selection);
  reset_to_stored(output_line);
  reset_to_stored(matrix_area);
  reset_to_stored(matrix_work);
  reset_to_stored(c1_config);
  reset_to_stored(c2_config);
  reset_to_stored(hierarchy_tree);
  reset_to_stored(tree_display_state);
  reset_to_stored(work_area);
  reset_to_stored(editor_state);
  reset_to_stored(doc_limit);
  reset_to_stored(document_edit_state);
}

class SessionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto backend = std::make_unique<platform::ScriptedBackend>();
    io = backend.get();
    previous_ = platform::set_backend(std::move(backend));
    // Back to the stored values, so that no test sees what an earlier one changed.
    reset_session_records();
    begin_session();
    install_upper_services();
    reset_input_end();
    init_character_tables(character_tables);
    apply_start_values();
    reset_work_area(1, 1, 1);
  }
  void TearDown() override {
    close_all_units();
    platform::set_backend(std::move(previous_));
  }

  // The composed output line up to the column before next_column.
  static std::string pending_line() {
    int n = output_line.next_column - 1;
    return n <= 0 ? std::string()
                  : std::string(output_line.line_text.columns(1, static_cast<std::size_t>(n)));
  }

  // True when one of lines holds text.
  static bool any_holds(const std::vector<std::string>& lines, const std::string& text) {
    for (const auto& m : lines)
      if (m.find(text) != std::string::npos) return true;
    return false;
  }
  // True when a message, or an output line, holds text.
  bool message_seen(const std::string& text) const { return any_holds(io->messages, text); }
  bool output_seen(const std::string& text) const { return any_holds(io->output, text); }

  platform::ScriptedBackend* io = nullptr;

 private:
  std::unique_ptr<platform::Backend> previous_;
};

// A session in a scratch directory of its own (/tmp/kav-test-XXXXXX), current while a test runs
// and removed afterwards, with nobody to answer questions (interaction off: an existing file is
// not replaced).
class ScratchDirectoryTest : public SessionTest {
 protected:
  void SetUp() override {
    SessionTest::SetUp();
    previous_dir_ = std::filesystem::current_path();
    char pattern[] = "/tmp/kav-test-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir_ = pattern;
    std::filesystem::current_path(dir_);
    session_settings.screen[SCR_INTERACTION] = 1;
  }
  void TearDown() override {
    close_all_units();
    std::filesystem::current_path(previous_dir_);
    std::filesystem::remove_all(dir_);
    SessionTest::TearDown();
  }
  // One command line with options of its own, also when the command repeats; its status.
  static int run(const std::string& line) {
    reset_command_options();
    command_line.text = line;
    return interpret_command_line();
  }
  static std::vector<std::string> lines_of(const std::string& name) {
    std::ifstream in(name);
    std::vector<std::string> lines;
    for (std::string l; std::getline(in, l);) lines.push_back(l);
    return lines;
  }
  // True when a message or an output line holds text.
  bool seen(const std::string& text) const { return message_seen(text) || output_seen(text); }
  const std::filesystem::path& dir() const { return dir_; }

 private:
  std::filesystem::path previous_dir_;
  std::filesystem::path dir_;
};

}  // namespace kav::testing
