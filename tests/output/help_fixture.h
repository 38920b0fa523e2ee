// A session whose help area (HLP) and documentation area (DOC) are a directory of the test's
// own, with helpers to write the files there and to read what the session wrote.
#pragma once

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "kernel/file_units.h"
#include "records/session_records.h"
#include "support/session_fixture.h"

namespace kav::testing {

using Lines = std::vector<std::string>;

class HelpTest : public SessionTest {
 protected:
  void SetUp() override {
    SessionTest::SetUp();
    // One directory per test process: ctest runs the cases side by side.
    area_ = std::filesystem::path(::testing::TempDir()) / ("kav_help_" + std::to_string(::getpid()));
    std::filesystem::remove_all(area_);
    std::filesystem::create_directories(area_ / "glo");
    environment_paths.paths[AREA_HLP] = area_.string() + "/";
    environment_paths.paths[AREA_DOC] = area_.string() + "/";
    session_settings.screen[SCR_STATUS_BAR] = 1;
  }
  void TearDown() override {
    SessionTest::TearDown();
    std::filesystem::remove_all(area_);
  }

  // Writes text (bytes as given) to the file name of the help area.
  void write_file(const std::string& name, std::string_view text) {
    std::filesystem::path p = area_ / name;
    std::filesystem::create_directories(p.parent_path());
    std::ofstream out(p, std::ios::binary);
    out << text;
  }

  // The output lines with their trailing blanks removed.
  std::vector<std::string> output() const {
    std::vector<std::string> lines;
    for (const std::string& l : io->output) lines.emplace_back(trimmed(l));
    return lines;
  }

  // How many output lines equal line (trailing blanks ignored).
  int count_output(std::string_view line) const {
    int n = 0;
    for (const std::string& l : output())
      if (l == trimmed(line)) ++n;
    return n;
  }

  bool message_written(std::string_view text) const {
    for (const std::string& m : io->messages)
      if (m.find(text) != std::string::npos) return true;
    return false;
  }

  bool help_unit_closed() const { return !unit_is_open(file_units[UE_GENERAL_INPUT]); }

  std::filesystem::path area_;
};

}  // namespace kav::testing
