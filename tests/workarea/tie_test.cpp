// TIE and TABLE: tying lists, the label mask, STORE, LOAD, SHOW, UNTIE, SET and the refusals
// that leave the ties as they were.
#include "workarea/tie.h"

#include <cstdint>
#include <string>
#include <vector>

#include "workarea/wa_fixture.h"

namespace kav {
namespace {

using Ties = std::vector<std::int32_t>;

// The tie numbers live in the directory of the work area, but their description is a separate
// record, so SetUp empties it as well. Otherwise a text left by STORE or SET in one test could
// show up in the next.
class TieTest : public testing::WaTest {
 protected:
  void SetUp() override {
    WaTest::SetUp();
    writable_tie_description().clear();
  }
  // Variables 1..labels.size() of three values each, with those labels.
  static void labelled(const std::vector<std::string>& labels) {
    // Variables count from 1 and the vector from 0, hence the + 1. The values play no part in the
    // masks, which read labels only.
    for (std::size_t i = 0; i < labels.size(); ++i) fill(static_cast<int>(i) + 1, {1, 2, 3}, labels[i]);
  }
  static Ties ties(int n) {
    Ties t;
    for (int v = 1; v <= n; ++v) t.push_back(work_area.directory[v].tie);
    return t;
  }
};

// The expected list holds one tie per label, in variable order, and count_line gives the number of
// different ties among them.
struct MaskCase {
  const char* line;
  std::vector<std::string> labels;
  Ties expected;
  const char* count_line;
};

class MaskTest : public TieTest, public ::testing::WithParamInterface<MaskCase> {};

// Ties are numbered in the order in which a new key turns up. With "AB" the labels QQ1, XY2, QQ3
// give the keys QQ, XY, QQ and so the ties 1, 2, 1.
TEST_P(MaskTest, KeysAtTheMaskPositions) {
  labelled(GetParam().labels);
  ASSERT_EQ(run(GetParam().line), 0);
  EXPECT_EQ(ties(static_cast<int>(GetParam().labels.size())), GetParam().expected);
  EXPECT_TRUE(output_seen(GetParam().count_line));
}

// Keys by hand: "X**" takes characters 2 and 3, "X*" character 2, "AB" characters 1 and 2,
// "A*B*" only the first run of "*" (character 2).
INSTANTIATE_TEST_SUITE_P(
    Masks, MaskTest,
    ::testing::Values(MaskCase{"TIE \"X**\"", {"AB1", "XB1", "YC7", "ZC7"}, {1, 1, 2, 2}, " 2 ties defined"},
                      MaskCase{"TIE \"X**\"", {"AB1", "AB2"}, {1, 2}, " 2 ties defined"},
                      MaskCase{"TIE \"X*\"", {"AB1", "AB2"}, {1, 1}, " 1 ties defined"},
                      MaskCase{"TIE \"AB\"", {"QQ1", "XY2", "QQ3"}, {1, 2, 1}, " 2 ties defined"},
                      MaskCase{"TIE \"A*B*\"", {"A1B1", "A1B2", "C2D1"}, {1, 1, 2}, " 2 ties defined"}));

TEST_F(TieTest, LongMaskIsCut) {
  // The labels differ only in their eighth character. A mask cut one character too short would see
  // the same key twice and give 1, 1.
  labelled({"ABCDEFG1", "ABCDEFG2"});
  ASSERT_EQ(run("TIE \"XXXXXXXXX\""), 0);
  EXPECT_TRUE(output_seen("\"spec\" exceeds 8 chars. Excess ignored."));
  EXPECT_EQ(ties(2), (Ties{1, 2}));  // all 8 characters compared
}

TEST_F(TieTest, TieListShowUntie) {
  labelled({"A", "B", "C", "D"});
  ASSERT_EQ(run("TIE 1,2 TIE=3"), 0);
  ASSERT_EQ(run("TIE 4 LIST=7"), 0);
  EXPECT_EQ(ties(4), (Ties{3, 3, 0, 7}));
  writable_work_area().directory[3].tie = 150;  // from STORE: not shown
  ASSERT_EQ(run("TIE SHOW"), 0);
  EXPECT_TRUE(output_seen("Show defined  variable groups (ties)"));
  EXPECT_TRUE(output_seen("Tie #3 : 1 2"));
  EXPECT_TRUE(output_seen("Tie #7 : 4"));
  EXPECT_FALSE(output_seen("Tie #150"));
  ASSERT_EQ(run("TIE 1 UNTIE"), 0);
  EXPECT_TRUE(output_seen("Variables untied."));
  // UNTIE clears only the variable it names: variable 2 keeps 3 although its partner has gone. Tie
  // 150 is still there too, since SHOW leaves it out of the listing without changing it.
  EXPECT_EQ(ties(4), (Ties{0, 3, 150, 7}));
  ASSERT_EQ(run("TIE 2 GROUP=5"), 0);
  EXPECT_EQ(ties(2), (Ties{0, 5}));
}

TEST_F(TieTest, StoreLoadSetAndDescription) {
  labelled({"A", "B", "C", "D"});
  // The source variable has three values, so STORE reaches variables 1 to 3 only. This tie on
  // variable 4 shows that it is not reset to 0.
  writable_work_area().directory[4].tie = 9;
  fill(1, {2, -3.7f, 0}, "A", "tie source");
  ASSERT_EQ(run("TIE 1 STORE"), 0);
  EXPECT_EQ(ties(4), (Ties{2, 3, 0, 9}));  // |x| truncated; the fourth keeps its tie
  EXPECT_TRUE(output_seen("Variable ties stored."));
  EXPECT_EQ(tie_description.trimmed(), "tie source");
  ASSERT_EQ(run("TIE SET \"by hand\""), 0);
  EXPECT_EQ(tie_description.trimmed(), "by hand");
  ASSERT_EQ(run("TIE"), 0);
  EXPECT_TRUE(output_seen("Ties are :by hand"));
  // LOAD is the reverse of STORE: it writes the ties of variables 1 to 4 as the values of the
  // first free variable, 5, and passes the tie description on as its descriptor.
  ASSERT_EQ(run("TIE LOAD"), 0);
  EXPECT_EQ(work_area.result_ints[1], 5);
  EXPECT_EQ(values(5), (std::vector<float>{2, 3, 0, 9}));
  EXPECT_EQ(work_area.labels[5], "tie");
  EXPECT_EQ(work_area.descriptors[5].trimmed(), "by hand");
}

TEST_F(TieTest, TableWarnsAndWorksAsTie) {
  labelled({"A", "B"});
  ASSERT_EQ(run("TABLE 1,2 TIE=4"), 0);
  EXPECT_TRUE(output_seen(">>> Get used to the TIE command. (TABLE is obsoelete)"));
  EXPECT_EQ(ties(2), (Ties{4, 4}));
}

TEST_F(TieTest, RefusalsLeaveTheTies) {
  labelled({"A", "B"});
  ASSERT_EQ(run("TIE 1,2 TIE=3"), 0);
  EXPECT_EQ(run("TIE 1 TIE=101"), 1);
  EXPECT_EQ(last_message(), "<5> Tie= 101 not in range 1 to 100");
  EXPECT_EQ(run("TIE 1,7 TIE=4"), 1);  // var# 7 is free
  EXPECT_NE(last_message().find("<23>"), std::string::npos) << last_message();
  // Variable 1 does exist, yet it keeps tie 3 instead of getting 4. The whole list is checked
  // before the first tie is written.
  EXPECT_EQ(ties(2), (Ties{3, 3}));
  EXPECT_EQ(work_area.directory[7].tie, 0);
  EXPECT_EQ(run("TIE 8 STORE"), 1);
  EXPECT_EQ(ties(2), (Ties{3, 3}));
}

TEST_F(TieTest, EmptyWa) {
  EXPECT_EQ(run("TIE SHOW"), 1);
  EXPECT_EQ(last_message(), "<15> WA empty. No data.");
}

TEST_F(TieTest, HelpOfTieAndTable) {
  // A help request returns 1 although the help was shown, so this 1 is no sign of a refusal.
  EXPECT_EQ(run("?TABLE"), 1);
  ASSERT_FALSE(io->output.empty());
  EXPECT_EQ(io->output.front(), " TABLE command user! Start using TIE instead of TABLES");
  bool layout = false;
  for (const auto& line : io->output) {
    EXPECT_LE(line.size(), 80u) << line;
    // The test with rfind at 0 picks the line that begins with this form. Position 24 counts from
    // 0, and layout stays false if no line fits, so a lost help line fails the test as well.
    if (line.rfind("     | vlist UNTIE", 0) == 0) layout = line.find("Unties variables in <vlist>") == 24;
  }
  EXPECT_TRUE(layout);  // form from column 6, explanation from column 25
}

}  // namespace
}  // namespace kav
