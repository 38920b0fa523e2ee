// *READ RAW beside the WA's cases (MATCHCASES by casid or key) and of chosen records (record
// numbers of a WA variable, RANDOM), with the report, the duplicate fill and the mends: keys
// below 1, unreadable records under REPLACE, fills only from matched cases, a WA that is not
// rectangular.
#include <set>
#include <string>

#include "datafiles/raw_read.h"
#include "file_read_fixture.h"
#include "kernel/results.h"
#include "records/work_area.h"

namespace kav {
namespace {

using testing::FileReadTest;

// The record files are built to differ from the WA: rec.txt is out of order, has c009, which the
// WA lacks, and has c001 twice. In hundred.txt record n holds 10 times n, so a value read tells
// which record it came from.
class MatchTest : public FileReadTest {
 protected:
  void SetUp() override {
    FileReadTest::SetUp();
    write_file("data.txt", "(A4,2F8.2)\nc001    1.50    2.00\nc002    3.25    4.00\nc003    5.00    6.50\n");
    write_file("rec.txt", "(A4,F4.0)\nc003  30\nc001  10\nc009  90\nc001  11\n");
    std::string hundred = "(F5.0)\n";
    // Each number is padded on the left to the five columns of F5.0: 10 gets three blanks, 1000
    // gets one.
    for (int i = 1; i <= 100; ++i)
      hundred += std::string(5 - std::to_string(10 * i).size(), ' ') + std::to_string(10 * i) + "\n";
    write_file("hundred.txt", hundred);
  }
  // Integer result $n is stored at index n + 1, so $0 is at index 1. The real results are indexed
  // apart: $5 is result_reals[1] and $6 is result_reals[2].
  static int dollar(int n) { return work_area.result_ints[static_cast<std::size_t>(n + 1)]; }
};

// The records go to cases by casid, not by position: c003 puts 30 in case 3 and c001 puts 10 in
// case 1. The second c001 finds its case taken, so its 11 is ignored, and case 2, which no record
// names, gets -1.
TEST_F(MatchTest, ByCasidWithReport) {
  ASSERT_EQ(run("*READ RAW \"data.txt\" VARS=2"), 0);
  ASSERT_EQ(run("*READ RAW \"rec.txt\" VARS=1 MATCHCASES"), 0);
  EXPECT_TRUE(seen("Matching casids"));
  EXPECT_TRUE(seen("MATCH report:"));
  EXPECT_TRUE(seen("- No match found for  case#3 c009 (ignored)"));
  EXPECT_TRUE(seen("- Duplicate for       case#1 c001 (ignored)"));
  EXPECT_TRUE(seen("+ No data input for case#2 c002 (set to missing)"));
  EXPECT_EQ(length(3), 3);
  EXPECT_FLOAT_EQ(work_area.x(3, 1), 10.0f);
  EXPECT_FLOAT_EQ(work_area.x(3, 2), -1.0f);
  EXPECT_FLOAT_EQ(work_area.x(3, 3), 30.0f);
  EXPECT_EQ(dollar(3), 1);
  EXPECT_EQ(dollar(4), 1);
  EXPECT_FLOAT_EQ(work_area.result_reals[2], 1.0f);  // $6: cases set to missing
}

// Here the WA, not the file, repeats a casid: c001 is case 1 and case 3. The record goes to case 1
// and its 10 is copied to case 3. With ONE there is no copy, so case 3 of the newly appended
// variable 4 is missing.
TEST_F(MatchTest, RepeatedWaCasidFilledUnlessOne) {
  write_file("dup.txt", "(A4,2F8.2)\nc001    1.50    2.00\nc002    3.25    4.00\nc001    5.00    6.50\n");
  ASSERT_EQ(run("*READ RAW \"dup.txt\" VARS=2"), 0);
  ASSERT_EQ(run("*READ RAW \"rec.txt\" VARS=1 MATCHCASES"), 0);
  EXPECT_TRUE(seen("+ Duplicate for input case#1 c001 (set to first)"));
  EXPECT_FLOAT_EQ(work_area.x(3, 3), 10.0f);
  EXPECT_FLOAT_EQ(work_area.result_reals[1], 1.0f);  // $5: cases filled
  ASSERT_EQ(run("*READ RAW \"rec.txt\" VARS=1 MATCHCASES ONE"), 0);
  EXPECT_FLOAT_EQ(work_area.x(4, 3), -1.0f);
}

// The WA repeats c001 again, but the file holds c002 only. Case 1 has no input to pass on, so case
// 3 is reported as missing, not as filled from the first.
TEST_F(MatchTest, FillCopiesOnlyFromAMatchedCase) {
  write_file("dup.txt", "(A4,2F8.2)\nc001    1.50    2.00\nc002    3.25    4.00\nc001    5.00    6.50\n");
  write_file("only2.txt", "(A4,F4.0)\nc002  20\n");
  ASSERT_EQ(run("*READ RAW \"dup.txt\" VARS=2"), 0);
  ASSERT_EQ(run("*READ RAW \"only2.txt\" VARS=1 MATCHCASES"), 0);
  EXPECT_FALSE(seen("set to first"));
  EXPECT_TRUE(seen("+ No data input for case#3 c001 (set to missing)"));
  EXPECT_FLOAT_EQ(work_area.x(3, 1), -1.0f);
  EXPECT_FLOAT_EQ(work_area.x(3, 3), -1.0f);
}

// NOREPORT drops the case lines and their heading only; the matching itself and its opening
// message stay the same.
TEST_F(MatchTest, NoReportKeepsTheReportOffTheScreen) {
  ASSERT_EQ(run("*READ RAW \"data.txt\" VARS=2"), 0);
  ASSERT_EQ(run("*READ RAW \"rec.txt\" VARS=1 MATCHCASES NOREPORT"), 0);
  EXPECT_TRUE(seen("Matching casids"));
  EXPECT_FALSE(seen("MATCH report:"));
  EXPECT_FALSE(seen("No match found"));
  EXPECT_FLOAT_EQ(work_area.x(3, 3), 30.0f);
}

TEST_F(MatchTest, NotRectangularWaTakesTheHighestMatchedCase) {
  ASSERT_EQ(run("*READ RAW \"data.txt\" VARS=2"), 0);
  // Variable 1 keeps three cases while variable 2 now has two, so the WA has no common case count.
  // The directory is changed directly, so the summary has to be refreshed before the next command.
  writable_work_area().directory[2].length = 2;
  refresh_wa_summary();
  ASSERT_EQ(run("*READ RAW \"rec.txt\" VARS=1 MATCHCASES"), 0);
  // The new variable's length comes from the highest case matched: c003 is case 3. Case 2 lies
  // below it without a record and is set to missing.
  EXPECT_EQ(length(3), 3);
  EXPECT_FLOAT_EQ(work_area.x(3, 3), 30.0f);
  EXPECT_FLOAT_EQ(work_area.x(3, 2), -1.0f);
}

TEST_F(MatchTest, ByKeyVariableAndItsDigits) {
  write_file("wa.txt", "(F5.0)\n  101\n  205\n  309\n");
  write_file("keys.txt", "(2F5.0)\n  309    3\n  101    1\n");
  ASSERT_EQ(run("*READ RAW \"wa.txt\" VARS=1"), 0);
  // Both values of each record are appended, the key as variable 2 and the other as variable 3,
  // which is why the checks look at variable 3.
  ASSERT_EQ(run("*READ RAW \"keys.txt\" VARS=2 MATCHCASES=(1,1)"), 0);
  EXPECT_TRUE(seen("Matching var#1 in WA with var#1 on file."));
  EXPECT_FLOAT_EQ(work_area.x(3, 1), 1.0f);
  EXPECT_FLOAT_EQ(work_area.x(3, 2), -1.0f);
  EXPECT_FLOAT_EQ(work_area.x(3, 3), 3.0f);
  // Hundreds digit only: 1, 2, 3 in the WA; the file's keys 3 and 1 as hundreds.
  write_file("digits.txt", "(2F5.0)\n  300    7\n  100    5\n");
  // Digit positions count from the right, so position 3 of 309 is 3 and matches the key 300. This
  // read appends variables 4 and 5.
  ASSERT_EQ(run("*READ RAW \"digits.txt\" VARS=2 MATCHCASES=(1,1,3,3)"), 0);
  EXPECT_FLOAT_EQ(work_area.x(5, 1), 5.0f);
  EXPECT_FLOAT_EQ(work_area.x(5, 3), 7.0f);
  batch();
  EXPECT_EQ(run("*READ RAW \"digits.txt\" VARS=2 MATCHCASES=(1,1,5,10)"), 1);
  EXPECT_TRUE(seen("<5> match= digit positions above 9"));
  // Here the digit range ends before it starts, from 3 to 2, which is refused with a message of
  // its own.
  EXPECT_EQ(run("*READ RAW \"digits.txt\" VARS=2 MATCHCASES=(1,1,3,2)"), 1);
  EXPECT_TRUE(seen("group= 3rd or 4th argument out of range"));
}

// With a single argument the WA variable holds record numbers instead of keys to compare. The
// records come in file order, not in key order: the keys 3, 1, -1, 3 give 10, 30, 30, so case 1 of
// the new variable does not belong to case 1 of the keys. A number asked for twice is stored
// twice.
TEST_F(MatchTest, RecordNumbersOfAWaVariable) {
  write_file("keys.txt", "(F5.0)\n    3\n    1\n   -1\n    3\n");
  ASSERT_EQ(run("*READ RAW \"keys.txt\" VARS=1"), 0);
  ASSERT_EQ(run("*READ RAW \"hundred.txt\" VARS=1 MATCHCASES=(1) APPEND"), 0);
  EXPECT_EQ(length(2), 3);
  EXPECT_FLOAT_EQ(work_area.x(2, 1), 10.0f);
  EXPECT_FLOAT_EQ(work_area.x(2, 2), 30.0f);
  EXPECT_FLOAT_EQ(work_area.x(2, 3), 30.0f);
  // The key -1 names no record: it counts as not read, and records 1 and 3 are read all the same.
  EXPECT_TRUE(seen(">>> 1 cases not read."));
  EXPECT_TRUE(seen("to satisfy (sequence) match request."));
}

TEST_F(MatchTest, RecordNumbersOutsideTheCaseRangeAreNotRead) {
  write_file("keys.txt", "(F5.0)\n    2\n    5\n    7\n");
  ASSERT_EQ(run("*READ RAW \"keys.txt\" VARS=1"), 0);
  // Record 2 lies before the range 4 to 100 and is counted as not read. It leaves no gap: records
  // 5 and 7 become cases 1 and 2.
  ASSERT_EQ(run("*READ RAW \"hundred.txt\" VARS=1 MATCHCASES=(1) APPEND CASE=(4,100)"), 0);
  EXPECT_EQ(length(2), 2);
  EXPECT_FLOAT_EQ(work_area.x(2, 1), 50.0f);
  EXPECT_FLOAT_EQ(work_area.x(2, 2), 70.0f);
  EXPECT_TRUE(seen(">>> 1 cases not read."));
}

// An unreadable record must still be counted. If it were not, the key 3 would pick the fourth
// record and store 40 in place of 30.
TEST_F(MatchTest, ReplacedRecordKeepsItsNumber) {
  write_file("keys.txt", "(F5.0)\n    1\n    2\n    3\n");
  write_file("bad.txt", "(F5.0)\n   10\n   xx\n   30\n   40\n");
  ASSERT_EQ(run("*READ RAW \"keys.txt\" VARS=1"), 0);
  ASSERT_EQ(run("*READ RAW \"bad.txt\" VARS=1 MATCHCASES=(1) APPEND REPLACE"), 0);
  EXPECT_EQ(length(2), 3);
  EXPECT_FLOAT_EQ(work_area.x(2, 1), 10.0f);
  EXPECT_EQ(work_area.casids[2], "erro");
  EXPECT_FLOAT_EQ(work_area.x(2, 2), -1.0f);
  EXPECT_FLOAT_EQ(work_area.x(2, 3), 30.0f);  // record 3, not record 4
}

TEST_F(MatchTest, RandomDrawsDistinctRecordsInOrder) {
  ASSERT_EQ(run("*READ RAW \"hundred.txt\" VARS=1 RANDOM NCASES=5 FROM=100"), 0);
  ASSERT_EQ(length(1), 5);
  std::set<float> values;
  for (int c = 1; c <= 5; ++c) {
    float v = work_area.x(1, c);
    values.insert(v);
    // Strictly rising values show both that the records come in file order and that none is drawn
    // twice.
    if (c > 1) {
      EXPECT_LT(work_area.x(1, c - 1), v);
    }
    EXPECT_GE(v, 10.0f);
    EXPECT_LE(v, 1000.0f);
  }
  EXPECT_EQ(values.size(), 5u);
  // Every record once: the draws without repetition exhaust the population.
  ASSERT_EQ(run("*READ RAW \"hundred.txt\" VARS=1 RANDOM NCASES=100 FROM=100"), 0);
  for (int c = 1; c <= 100; ++c) EXPECT_FLOAT_EQ(work_area.x(1, c), 10.0f * static_cast<float>(c));
}

TEST_F(MatchTest, RandomBeyondTheFileAndOutOfRange) {
  // The file has 100 records but the draws range up to 1000, so some of the 50 are practically
  // certain to lie beyond its end. That is only reported, and the command still returns 0.
  ASSERT_EQ(run("*READ RAW \"hundred.txt\" VARS=1 RANDOM NCASES=50 FROM=1000"), 0);
  EXPECT_TRUE(seen("cases not read."));
  EXPECT_TRUE(seen("Not enough cases (records) in file to random (sequence) match request."));
  EXPECT_TRUE(seen(" --> FROM=size too big."));
  batch();
  // More draws than the 3000 cases the WA can hold are refused outright, and RAWIN must not stay
  // open after it.
  EXPECT_EQ(run("*READ RAW \"hundred.txt\" VARS=1 RANDOM NCASES=4000 FROM=5000"), 1);
  EXPECT_TRUE(seen("not in range 1 to 3000"));
  EXPECT_EQ(session_switches.switches[SW_RAWIN_OPEN], 0);
}

// MATCHCASES without arguments compares casids, and the format (F5.0) supplies none, so the read
// fails before a variable 3 is made.
TEST_F(MatchTest, CasidsRequiredWithoutKey) {
  write_file("plain.txt", "(F5.0)\n    1\n");
  ASSERT_EQ(run("*READ RAW \"data.txt\" VARS=2"), 0);
  EXPECT_EQ(run("*READ RAW \"plain.txt\" VARS=1 MATCHCASES"), 1);
  EXPECT_TRUE(seen("<50> Need casids on file for MATCH"));
  EXPECT_EQ(length(3), 0);
}

}  // namespace
}  // namespace kav
