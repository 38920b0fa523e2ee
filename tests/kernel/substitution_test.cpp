// String substitution of $X$ references and the command log.
#include "kernel/substitution.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "support/session_fixture.h"

namespace kav {
namespace {

class SubstitutionTest : public testing::SessionTest {};

struct Case {
  const char* a;
  const char* b;
  const char* line;
  const char* expected;
};

// Expected lines worked out by hand from the replacement rule: the value enters without its
// trailing blanks and the rest of the line follows its last non-blank character.
constexpr Case CASES[] = {
    {"1 2", "", "VARS $A$ 3", "VARS 1 2 3"},
    {"", "", "LIST $A$ 3", "LIST 3"},
    {"X", "Y", "LIST $A$$B$ 9", "LIST XY 9"},
    {"$B$", "Y", "LIST $A$", "LIST $B$"},
    {"1", "", "PAY $$A$", "PAY $1"},
    {"1", "", "COST $A", "COST $A"},
    {"1", "", "COST $", "COST $"},
    {"7", "", "N $a$", "N 7"},
};

TEST_F(SubstitutionTest, ReplacesReferences) {
  for (const Case& c : CASES) {
    string_variables.values[1] = c.a;
    string_variables.values[2] = c.b;
    std::string line = c.line;
    EXPECT_EQ(substitute_strings(line), 0) << c.line;
    EXPECT_EQ(line, c.expected) << c.line;
  }
  EXPECT_TRUE(io->messages.empty());
}

TEST_F(SubstitutionTest, LowerCaseZSelectsResultString) {
  set_result_string("result");
  std::string line = "SHOW $z$";
  EXPECT_EQ(substitute_strings(line), 0);
  EXPECT_EQ(line, "SHOW result");
}

TEST_F(SubstitutionTest, TextBeyondEightyColumnsIsDropped) {
  string_variables.values[1] = std::string(70, 'v');
  std::string line = "X $A$ 123456789012345";
  EXPECT_EQ(substitute_strings(line), 0);
  // "X " (2) + 70 values = 72 columns, then " 123456789012345" cut at column 80.
  EXPECT_EQ(line, "X " + std::string(70, 'v') + " 1234567");
}

TEST_F(SubstitutionTest, BadSelectorsStopWithMessages) {
  std::string line = "A $$$ B";
  EXPECT_EQ(substitute_strings(line), 1);
  ASSERT_EQ(io->messages.size(), 2u);
  EXPECT_EQ(io->messages[0], "<7> Found $ instead of letter A..Z.");
  EXPECT_EQ(io->messages[1], "<125> String substitution error.");
  io->messages.clear();
  line = "A $G$ B";
  EXPECT_EQ(substitute_strings(line), 1);
  ASSERT_EQ(io->messages.size(), 1u);
  EXPECT_EQ(io->messages[0], "<125> String substitution error.");
}

TEST_F(SubstitutionTest, RawinAtEndStopsSilently) {
  std::string line = "X $<$";
  EXPECT_EQ(substitute_strings(line), 1);
  // No RAWIN file is connected: a read error, reported with the RAWIN name.
  ASSERT_FALSE(io->messages.empty());
  EXPECT_EQ(io->messages.back(), "<125> String substitution error.");
}

TEST_F(SubstitutionTest, ReferenceNeedsRoomForItsClosingDollar) {
  string_variables.values[1] = "v";
  // "$A" in columns 79-80: the closing "$" would lie beyond the line, so it stays as typed.
  std::string line = std::string(78, 'x') + "$A";
  EXPECT_EQ(substitute_strings(line), 0);
  EXPECT_EQ(line, std::string(78, 'x') + "$A");
  // "$A$" in columns 78-80 is a whole reference.
  line = std::string(77, 'x') + "$A$";
  EXPECT_EQ(substitute_strings(line), 0);
  EXPECT_EQ(line, std::string(77, 'x') + "v");
}

TEST_F(SubstitutionTest, RawinRecordsFeedZAndTheEndStopsWithoutAMessage) {
  const std::filesystem::path file =
      std::filesystem::temp_directory_path() / ("kav-rawin-" + std::to_string(getpid()) + ".txt");
  std::ofstream(file) << "first record\n";
  int iostat = 0;
  ASSERT_EQ(open_file_checked(file_units[UE_RAWIN], file.string(), 2, 1, iostat), 0);
  std::string line = "SHOW $<$ END";
  EXPECT_EQ(substitute_strings(line), 0);
  EXPECT_EQ(line, "SHOW first record END");
  EXPECT_EQ(get_string_variable(0), "first record");
  line = "SHOW $<$ END";
  EXPECT_EQ(substitute_strings(line), 1);
  EXPECT_TRUE(io->messages.empty());
  close_unit(file_units[UE_RAWIN]);
  std::filesystem::remove(file);
}

}  // namespace
}  // namespace kav
