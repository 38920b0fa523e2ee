// HIERARCHY, VHIERARCHY and TREE through the command interpreter: the tree mark, the stores
// and the refusals. x = 0, 1, 5, 6 with casids A B C D merges C & D, A & B, then A & C (Ward,
// checked with R's hclust); the drawing places C D A B (by hand from the walk).
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "interpreter/interpret.h"
#include "kernel/option_queries.h"
#include "kernel/results.h"
#include "kernel/work_area.h"
#include "records/case_selection.h"
#include "records/command_state.h"
#include "records/hierarchy_tree.h"
#include "records/matrix_area.h"
#include "records/session_records.h"
#include "records/work_area.h"
#include "support/session_fixture.h"

namespace kav {
namespace {

class TreeTest : public testing::SessionTest {
 protected:
  void SetUp() override {
    SessionTest::SetUp();
    session_settings.screen[SCR_INTERACTION] = 2;  // batch: nothing is asked
  }
  void TearDown() override {
    reset_command_options();
    SessionTest::TearDown();
  }
  static void make_var(int v, const std::vector<float>& values, const std::vector<std::string>& casids) {
    for (std::size_t c = 1; c <= values.size(); ++c) {
      writable_work_area().x(v, static_cast<int>(c)) = values[c - 1];
      if (!casids.empty()) writable_work_area().casids[c] = casids[c - 1];
    }
    set_var_entry(v, static_cast<int>(values.size()), 1, 0, 0);
    update_var_summary(v, 0);
    refresh_wa_summary();
  }
  void load_x() { make_var(1, {0, 1, 5, 6}, {"A", "B", "C", "D"}); }
  int run(std::string_view line) {
    command_line.text = line;
    io->output.clear();
    io->messages.clear();
    return interpret_command_line();
  }
  bool said(std::string_view text) const {
    for (const std::string& l : io->output)
      if (l.find(text) != std::string::npos) return true;
    for (const std::string& l : io->messages)
      if (l.find(text) != std::string::npos) return true;
    return false;
  }
  std::string line_starting(std::string_view start) const {
    for (const std::string& l : io->output)
      if (l.rfind(start, 0) == 0) return l;
    return {};
  }
};

TEST_F(TreeTest, TreeOnlyRightAfterAClustering) {
  load_x();
  run("HIERARCHY 1 NOTREE");
  EXPECT_EQ(hierarchy_tree.mark, 1);
  run("TREE TID");
  EXPECT_EQ(work_area.result_ints[1], 2);  // $0: the var# of "Tree"
  const std::vector<float> order{3, 4, 1, 2};
  for (int c = 1; c <= 4; ++c) EXPECT_EQ(work_area.x(2, c), order[static_cast<std::size_t>(c - 1)]) << c;
  run("TREE TID");  // the variable labelled "Tree" is used again
  EXPECT_EQ(work_area.result_ints[1], 2);
  run("COUNT");
  run("TREE DETAIL");
  EXPECT_TRUE(said("TREE only valid after HIER/VHIER command"));
  EXPECT_EQ(hierarchy_tree.mark, 0);
  run("TREE DETAIL");  // the refusal does not make the tree valid again
  EXPECT_TRUE(said("TREE only valid after HIER/VHIER command"));
  // A HIERARCHY that fails leaves no tree for the TREE that follows.
  make_var(1, {0}, {"A"});
  run("HIERARCHY 1");
  EXPECT_TRUE(said("At least two objects needed."));
  run("TREE DETAIL");
  EXPECT_TRUE(said("TREE only valid after HIER/VHIER command"));
}

// A tree pass that stops before it draws (START= out of range) must not leave the drawing of
// the previous tree of as many objects (rows B C A D) for TID to read.
TEST_F(TreeTest, NewTreeForgetsTheOldDrawing) {
  make_var(1, {0, 10, 11, 30}, {"A", "B", "C", "D"});
  run("HIERARCHY 1");
  EXPECT_EQ(tree_display_state.row_object[1], 2);
  load_x();
  run("HIERARCHY 1 START=9");
  EXPECT_TRUE(said("start 9 not in range 1 to 3"));
  run("TREE TID");
  const std::vector<float> order{3, 4, 1, 2};
  for (int c = 1; c <= 4; ++c) EXPECT_EQ(work_area.x(2, c), order[static_cast<std::size_t>(c - 1)]) << c;
}

// The lines typed at "*Tree:" are commands of their own. With one free location TID stores the
// tree order there; FUS then finds no room and stores nothing, which leaves the TID before it
// done; a range refused and corrected (T=0, then 4) stores as the correction says. In the test
// build the work-area watch checks each line.
TEST_F(TreeTest, InspectionLinesStoreOnTheirOwn) {
  load_x();
  run("HIERARCHY 1 NOTREE");
  for (int v = 3; v <= NVAR; ++v) make_var(v, {1, 2, 3, 4}, {});
  session_settings.screen[SCR_INTERACTION] = -1;  // prompting: the inspection mode asks
  io->input = {"TID", "FUS", "Q"};
  interpreter_state.flags[FLAG_OPTIONS_GIVEN] = 0;  // as the command loop reads a line
  EXPECT_EQ(run("TREE"), 0);
  EXPECT_EQ(work_area.labels[2], "Tree");
  const std::vector<float> order{3, 4, 1, 2};
  for (int c = 1; c <= 4; ++c) EXPECT_EQ(work_area.x(2, c), order[static_cast<std::size_t>(c - 1)]) << c;
  EXPECT_EQ(work_area.result_ints[1], 2);
  EXPECT_TRUE(said("WA full. No free locations."));
  for (int v = 3; v <= NVAR; ++v) EXPECT_NE(work_area.labels[static_cast<std::size_t>(v)], "Flevel") << v;
  for (int v = 3; v <= NVAR; ++v) EXPECT_EQ(work_area.directory[v].length, 4) << v;
  // Var# 4 freed; T=0 is out of range, corrected to 4 at the question.
  set_var_entry(4, 0, 0, 0, 0);
  refresh_wa_summary();
  io->input = {"T=0", "4", "Q"};
  interpreter_state.flags[FLAG_OPTIONS_GIVEN] = 0;
  EXPECT_EQ(run("TREE"), 0);
  EXPECT_TRUE(said("TID=var# 0 not in range 1 to 100"));
  for (int c = 1; c <= 4; ++c) EXPECT_EQ(work_area.x(4, c), order[static_cast<std::size_t>(c - 1)]) << c;
}

TEST_F(TreeTest, CutIntoGroupsAndTheSelection) {
  load_x();
  run("HIERARCHY 1 NCUT=2 NOTREE");
  EXPECT_EQ(work_area.gvar_length, 4);
  const std::vector<int> groups{1, 1, 2, 2};  // R: cutree(hclust(dist(x)^2, "ward.D"), 2)
  for (int c = 1; c <= 4; ++c)
    EXPECT_EQ(work_area.gvar_groups[static_cast<std::size_t>(c)], groups[static_cast<std::size_t>(c - 1)]);
  // Under a selection of cases 2..4 the GVAR of the selected cases would land on cases 1..3.
  run("INCLUDE #1>0");
  writable_work_area().gvar_length = 0;
  run("HIERARCHY 1 NCUT=2 NOTREE");
  EXPECT_TRUE(said("STOREGVAR not available with active SELECTION."));
  EXPECT_EQ(work_area.gvar_length, 0);
  run("HIERARCHY 1 NCUT=2 TESTONLY SHOW NOTREE");  // B with C & D: sizes 1 and 2
  EXPECT_TRUE(said("Group sizes :    2    1") || said("Group sizes :    1    2"));
  run("HIERARCHY 1 NCUT=2 VAR=9 NOTREE");
  EXPECT_EQ(work_area.directory.entries[9].length, 3);
  EXPECT_EQ(work_area.result_ints[3], 9);  // $2 the var# asked for
}

TEST_F(TreeTest, ConfigurationHeadingIsOneLine) {
  c2_config.points = 150;
  c2_config.dimensions = 2;
  c2_config.kind = 101;
  c2_config.title = "scores";
  for (int p = 1; p <= 150; ++p) {
    c2_config.at(p, 1) = static_cast<float>(p % 7);
    c2_config.at(p, 2) = static_cast<float>(p % 11);
  }
  run("HIERARCHY C2 MEAN NOTREE");
  EXPECT_EQ(line_starting("Hierarchical clustering."),
            "Hierarchical clustering. 2 dimensions from C2:scoresMinimal mean within group deviations.  150 "
            "objects classified.");
  EXPECT_EQ(hierarchy_tree.object_count, 150);
}

TEST_F(TreeTest, SingleCharacterStyle) {
  load_x();
  character_tables.plot_symbols.at(50) = 'l';
  run("HIERARCHY 1");
  // 119 columns of one character: level 2 (coefficient 1) in column 3, level 3 in column 119;
  // the joint "+" that a stroke follows becomes "-".
  EXPECT_EQ(line_starting("B "), "B    |--+");
  EXPECT_EQ(line_starting("D "), "D    |+" + std::string(117, ' ') + "|");
  EXPECT_EQ(line_starting("A "), "A    |" + std::string(118, '-') + "+");
}

TEST_F(TreeTest, VariableTiesFromTheMatrix) {
  make_var(1, {1, 2, 3}, {});
  make_var(2, {2, 1, 4}, {});
  make_var(3, {9, 7, 5}, {});
  matrix_area.order = 3;
  matrix_area.type = 'D';
  for (int i = 1; i <= 3; ++i) matrix_area.row_labels[static_cast<std::size_t>(i)] = get_var_label(i);
  matrix_area.row_labels[3] = Text<8>("NOSUCH");
  matrix_area.at(2, 1) = matrix_area.at(1, 2) = 1;
  matrix_area.at(3, 1) = matrix_area.at(1, 3) = 3;
  matrix_area.at(3, 2) = matrix_area.at(2, 3) = 2;
  run("VHIERARCHY NOCOMPUTE NCUT=2 MIN_MEMB=1 NOTREE");
  EXPECT_TRUE(said("Variable ties stored."));
  EXPECT_TRUE(said(">>>NOSUCH   not in WA"));
  EXPECT_EQ(work_area.directory.entries[1].tie, 1);
  EXPECT_EQ(work_area.directory.entries[2].tie, 1);
  EXPECT_EQ(work_area.directory.entries[3].tie, 0);
  // Similarities of unknown sense are refused.
  matrix_area.type = 'X';
  run("VHIERARCHY NOCOMPUTE");
  EXPECT_TRUE(said("DIS/SIMILARITIES option required."));
}

}  // namespace
}  // namespace kav
