// What the tests of the file readers share: a session in a fresh temporary directory, files
// written there, commands run through the interpreter, and searches of what was written.
#pragma once

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "interpreter/interpret.h"
#include "kernel/file_units.h"
#include "records/session_records.h"
#include "support/session_fixture.h"

namespace kav::testing {

class FileReadTest : public SessionTest {
 protected:
  void SetUp() override {
    SessionTest::SetUp();
    previous_dir_ = std::filesystem::current_path();
    char pattern[] = "/tmp/kav-read-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir_ = pattern;
    std::filesystem::current_path(dir_);
  }
  void TearDown() override {
    close_unit(file_units[UE_RAWIN]);
    session_settings.screen[SCR_INTERACTION] = 0;
    std::filesystem::current_path(previous_dir_);
    std::filesystem::remove_all(dir_);
    SessionTest::TearDown();
  }
  static void write_file(const std::string& name, const std::string& content) {
    std::ofstream(name, std::ios::binary) << content;
  }
  static int run(const std::string& line) {
    command_line.text = line;
    return interpret_command_line();
  }
  static void batch() { session_settings.screen[SCR_INTERACTION] = 2; }
  bool seen(const std::string& text) const { return message_seen(text) || output_seen(text); }
  static int length(int v) { return work_area.directory[v].length; }

 private:
  std::filesystem::path previous_dir_;
  std::filesystem::path dir_;
};

}  // namespace kav::testing
