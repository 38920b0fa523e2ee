// The print-file blocks of PF, read straight from a unit: a block longer than the lines kept in
// memory, the cut at 132 columns, and the open print file after a failed output. Every expected
// file worked out by hand from the block rules.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "kernel/file_units.h"
#include "support/session_fixture.h"
#include "toolbox/tool_files.h"
#include "toolbox/tools/tools.h"

namespace kav {
namespace {

namespace fs = std::filesystem;

const std::string ECHO = std::string(20, ' ') + ">>>";

class PrintFileBlocks : public testing::SessionTest {
 protected:
  void SetUp() override {
    SessionTest::SetUp();
    dir_ = fs::temp_directory_path() / ("kav_pf_blocks_" + std::to_string(::getpid()));
    fs::create_directories(dir_);
    init_tool_file_table();  // the scratch file of a long block takes a tool slot
  }
  void TearDown() override {
    close_unit(IN_UNIT);
    close_unit(OUT_UNIT);
    close_tool_files(0, 0);
    SessionTest::TearDown();
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }
  std::string path(const char* name) const { return (dir_ / name).string(); }

  static constexpr int IN_UNIT = 61;
  static constexpr int OUT_UNIT = 62;
  fs::path dir_;
};

std::vector<std::string> read_lines(const std::string& path) {
  std::vector<std::string> lines;
  std::ifstream in(path);
  std::string line;
  while (std::getline(in, line)) lines.push_back(line);
  return lines;
}

TEST_F(PrintFileBlocks, ABlockBeyondTheLinesInMemoryComesOutWholeAndInOrder) {
  std::vector<std::string> input{" prologue", ECHO + "LIST A"};
  for (int k = 0; k < 9095; ++k) input.push_back(" line " + std::to_string(k) + "   ");
  input.push_back(ECHO + "NEXT");
  input.push_back(" two");
  input.push_back(ECHO + "LAST");
  input.push_back(" after the last echo");
  testing::write_lines(path("p.kpf"), input);
  ASSERT_EQ(open_unit(IN_UNIT, path("p.kpf"), OpenMode::read), 0);
  ASSERT_EQ(open_unit(OUT_UNIT, path("o.txt"), OpenMode::replace), 0);
  ASSERT_EQ(prepare_print_file(IN_UNIT, OUT_UNIT), 0);
  close_unit(OUT_UNIT);
  std::vector<std::string> expected{".ET NEXT"};
  for (int k = 0; k < 9095; ++k) expected.push_back(" line " + std::to_string(k));
  expected.push_back(".ET LAST");
  expected.push_back(" two");
  EXPECT_EQ(read_lines(path("o.txt")), expected);
}

TEST_F(PrintFileBlocks, LinesAndHeadingsAreCutAt132Columns) {
  std::string long_echo = ECHO + std::string(120, 'e');  // 143 characters
  testing::write_lines(path("p.kpf"), {ECHO + "A", " " + std::string(140, 'z'), long_echo});
  ASSERT_EQ(open_unit(IN_UNIT, path("p.kpf"), OpenMode::read), 0);
  ASSERT_EQ(open_unit(OUT_UNIT, path("o.txt"), OpenMode::replace), 0);
  ASSERT_EQ(prepare_print_file(IN_UNIT, OUT_UNIT), 0);
  close_unit(OUT_UNIT);
  // Columns 24-132 of the echo are 109 characters; the line keeps its first 132.
  EXPECT_EQ(read_lines(path("o.txt")),
            (std::vector<std::string>{".ET " + std::string(109, 'e'), " " + std::string(131, 'z')}));
}

TEST_F(PrintFileBlocks, AnOpenPrintFileIsWrittenOnAtItsEndAfterAFailedOutput) {
  if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
  int iostat = 0;
  ASSERT_EQ(open_file_checked(IN_UNIT, path("p.kpf"), 1, 1, iostat), 0);
  // Output enough to pass the stream's buffer, so that the failing write shows while reading.
  std::vector<std::string> records{" prologue", ECHO + "A"};
  for (int k = 0; k < 2000; ++k)
    records.push_back(" output line " + std::to_string(k) + std::string(30, '.'));
  records.push_back(ECHO + "B");  // the block goes out here, with records still to read
  for (int k = 0; k < 500; ++k) records.push_back(" later line " + std::to_string(k));
  records.push_back(ECHO + "C");
  for (const std::string& r : records) ASSERT_EQ(write_record(IN_UNIT, r), 0);
  ASSERT_EQ(open_unit(OUT_UNIT, "/dev/full", OpenMode::replace), 0);
  EXPECT_EQ(prepare_print_file(IN_UNIT, OUT_UNIT), 1);
  ASSERT_EQ(write_record(IN_UNIT, " printed later"), 0);
  close_unit(IN_UNIT);
  std::vector<std::string> expected = records;
  expected.push_back(" printed later");
  EXPECT_EQ(read_lines(path("p.kpf")), expected);
}

}  // namespace
}  // namespace kav
