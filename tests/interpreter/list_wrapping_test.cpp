// Lists longer than the output line, typed as command lines: group members of a tree cut, the
// cases SHOW names, DS's variables and the groups GSUMMARY skips go on over the next lines at
// the screen width (129) and at the print-file width (130: start-up lowers the stored 132 to the
// 130 columns of the output line), every item whole, once and in order.
//
// The two blocks of cases: C001..C060 with x = 1..60, y = 7c mod 13, and C061..C070 with
// x = 1061..1070, y = 500 + c mod 3. Every distance across the blocks exceeds every distance
// inside one, so a cut into two groups gives the blocks (R's cutree of hclust, complete and
// Ward, gives 60 and 10 members, cases 1..60 in the first group).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "interpreter/interpret.h"
#include "kernel/output_line.h"
#include "kernel/results.h"
#include "kernel/work_area.h"
#include "records/session_records.h"
#include "records/work_area.h"
#include "support/command_fixture.h"

namespace kav {
namespace {

std::string casid(int c) {
  char text[8];
  std::snprintf(text, sizeof text, "C%03d", c);
  return text;
}

std::vector<std::string> casids(int first, int last) {
  std::vector<std::string> out;
  for (int c = first; c <= last; ++c) out.push_back(casid(c));
  return out;
}

void make_var(int v, const std::vector<float>& values, std::string_view label) {
  for (std::size_t c = 1; c <= values.size(); ++c) {
    writable_work_area().x(v, static_cast<int>(c)) = values[c - 1];
    writable_work_area().casids[c] = casid(static_cast<int>(c));
  }
  set_var_entry(v, static_cast<int>(values.size()), 1, 0, 0);
  writable_work_area().labels[static_cast<std::size_t>(v)] = label;
  update_var_summary(v, 0);
  refresh_wa_summary();
}

void two_blocks() {
  std::vector<float> x;
  std::vector<float> y;
  for (int c = 1; c <= 70; ++c) {
    x.push_back(static_cast<float>(c <= 60 ? c : 1000 + c));
    y.push_back(static_cast<float>(c <= 60 ? 7 * c % 13 : 500 + c % 3));
  }
  make_var(1, x, "X");
  make_var(2, y, "Y");
}

// Twenty variables labelled VAR01..VAR20.
void twenty_variables() {
  for (int v = 1; v <= 20; ++v) {
    char label[8];
    std::snprintf(label, sizeof label, "VAR%02d", v);
    make_var(v, {1, 2, 3}, label);
  }
}

// 40 cases: case c alone in group c for c <= 20, the others in group 99; groups 1..8 carry the
// stored labels GR01..GR08.
void twenty_single_groups() {
  std::vector<float> x;
  std::vector<std::int32_t> groups(41, 0);
  for (int c = 1; c <= 40; ++c) {
    x.push_back(static_cast<float>(c));
    groups[static_cast<std::size_t>(c)] = c <= 20 ? c : 99;
  }
  make_var(1, x, "X");
  ASSERT_EQ(store_gvar(groups, 40, "single groups"), 0);
  writable_work_area().group_label_count = 8;
  for (int g = 1; g <= 8; ++g)
    writable_work_area().group_labels[static_cast<std::size_t>(g)] = "GR0" + std::to_string(g);
}

// SHOW LONG's item of case c with value x and no GVAR: casid, "[", a blank group field of 4,
// ",", x in number format 1 and "] ". The WA's values, 0 to 1070, make that format (F7.2).
std::string show_long_item(int c, float x) {
  char text[40];
  std::snprintf(text, sizeof text, "%s [    ,%7.2f] ", casid(c).c_str(), static_cast<double>(x));
  return text;
}

// DS's item: the label in 8, "(", the var# in (I4) and ") ".
std::string ds_item(int v) {
  char text[40];
  std::snprintf(text, sizeof text, "VAR%02d   (%4d) ", v, v);
  return text;
}

// GSUMMARY's skipped group g: its stored label or "Group " and g in two digits, "(", g in (I4),
// ")". The labels of four characters make some label end just short of the line width, where
// the number no longer fits.
std::string skipped_group(int g) {
  char text[40];
  if (g <= 8)
    std::snprintf(text, sizeof text, "GR0%d(%4d)", g, g);
  else
    std::snprintf(text, sizeof text, "Group %02d(%4d)", g, g);
  return text;
}

// Where the list starts: behind a prefix on its first line, on the line after a heading line, or
// with its first item at the start of a line.
enum class Head { prefix, heading, first_item };

struct ListCase {
  const char* name;
  std::function<void()> data;
  std::vector<std::string> before;  // command lines run first
  std::string command;
  Head kind;
  std::string head;   // the line where the list starts (or its heading) starts with it
  std::string after;  // the line after the list starts with it
  std::function<std::vector<std::string>()> items;
  bool ordered;  // false: members of a group, in the order the cut collects them
};

std::vector<std::string> first_block() {
  return casids(1, 60);
}

// SHOW 1 G=10: the casids of x > 10 by ascending x, each with its blank.
std::vector<std::string> cases_above_10() {
  std::vector<std::string> items = casids(11, 70);
  for (std::string& item : items) item += ' ';
  return items;
}

// SHOW 1 G=52 LONG: cases 53..70 by ascending x.
std::vector<std::string> long_items_above_52() {
  std::vector<std::string> items;
  for (int c = 53; c <= 70; ++c)
    items.push_back(show_long_item(c, static_cast<float>(c <= 60 ? c : 1000 + c)));
  return items;
}

std::vector<std::string> ds_items() {
  std::vector<std::string> items;
  for (int v = 1; v <= 20; ++v) items.push_back(ds_item(v));
  return items;
}

std::vector<std::string> skipped_groups() {
  std::vector<std::string> items;
  for (int g = 1; g <= 20; ++g) items.push_back(skipped_group(g));
  return items;
}

// clang-format off
const std::vector<ListCase>& list_cases() {
  static const std::vector<ListCase> cases = {
      {"VhierarchyGroupMembers", two_blocks, {}, "VHIERARCHY 1-2 CASEWISE COMPLETE NCUT=2 SHOW NOTREE",
       Head::prefix, "Group#   1:", "Group#   2:", first_block, false},
      {"HierarchyGroupMembers", two_blocks, {}, "HIERARCHY 1-2 NCUT=2 SHOW NOTREE",
       Head::prefix, "Group#   1:", "Group#   2:", first_block, false},
      {"TreeSmallGroup", two_blocks, {"HIERARCHY 1-2 NOTREE"}, "TREE NCUT=2 MIN_MEMB=61",
       Head::prefix, ">>> Small group: ", ">>> Small group: C061", first_block, false},
      {"ShowCases", two_blocks, {}, "SHOW 1 G=10",
       Head::heading, "The 60 cases shown", "", cases_above_10, true},
      {"ShowLongCases", two_blocks, {}, "SHOW 1 G=52 LONG",
       Head::heading, "The 18 cases shown", "", long_items_above_52, true},
      {"DsVariables", twenty_variables, {}, "DS 1-20",
       Head::first_item, "VAR01", "", ds_items, true},
      {"GsummarySkippedGroups", twenty_single_groups, {}, "GSUMMARY 1 N=2",
       Head::prefix, "Skip groups: (N <   2) :", "Group summaries", skipped_groups, true},
  };
  return cases;
}
// clang-format on

// Batch interaction: nothing is asked.
class ListCommandTest : public testing::AnalysisCommandTest {
 protected:
  int run(const std::string& line) {
    reset_command_options();
    command_line.text = line;
    io->output.clear();
    io->messages.clear();
    return interpret_command_line();
  }
  // The lines of the list: from the line that starts with head up to the line that starts with
  // after, or the next blank line when after is empty.
  std::vector<std::string> list_lines(const ListCase& c) const {
    std::vector<std::string> lines;
    bool on = false;
    for (const std::string& line : io->output) {
      if (!on) {
        if (line.rfind(c.head, 0) != 0) continue;
        on = true;
        if (c.kind != Head::heading) lines.push_back(line);
        continue;
      }
      if (c.after.empty() ? line.find_first_not_of(' ') == std::string::npos : line.rfind(c.after, 0) == 0)
        break;
      lines.push_back(line);
    }
    return lines;
  }
};

class ListWrappingTest : public ListCommandTest,
                         public ::testing::WithParamInterface<std::tuple<int, int>> {};

// Whole items, each once, in their order: every line is a run of the next items (the last item
// of the list may lose its trailing blanks).
void expect_whole_items_in_order(const std::vector<std::string>& lines,
                                 const std::vector<std::string>& items) {
  std::size_t next = 0;
  for (const std::string& line : lines) {
    std::string_view rest(line);
    while (!rest.empty()) {
      ASSERT_LT(next, items.size()) << "more than the items in: " << line;
      std::string_view item(items[next]);
      if (next + 1 == items.size()) item = item.substr(0, item.find_last_not_of(' ') + 1);
      ASSERT_EQ(rest.substr(0, item.size()), item) << "item " << next << " is not whole in: " << line;
      rest.remove_prefix(item.size());
      ++next;
      if (next == items.size()) rest.remove_prefix(std::min(rest.find_first_not_of(' '), rest.size()));
    }
  }
  EXPECT_EQ(next, items.size());
}

// Group members in the order of the cut: the labels of the lines, each once, are the group.
void expect_each_member_once(const std::vector<std::string>& lines, std::vector<std::string> members) {
  std::vector<std::string> seen;
  for (const std::string& line : lines) {
    std::size_t p = 0;
    while ((p = line.find_first_not_of(' ', p)) != std::string::npos) {
      const std::size_t end = line.find(' ', p);
      seen.push_back(line.substr(p, end == std::string::npos ? std::string::npos : end - p));
      p = end;
    }
  }
  std::sort(seen.begin(), seen.end());
  std::sort(members.begin(), members.end());
  EXPECT_EQ(seen, members);
}

TEST_P(ListWrappingTest, EveryItemAppearsWholeOnceAndInOrder) {
  const ListCase& c = list_cases()[static_cast<std::size_t>(std::get<0>(GetParam()))];
  const int width = std::get<1>(GetParam());
  session_settings.screen[SCR_WIDTH] = width;
  output_line.line_width = width;
  c.data();
  for (const std::string& line : c.before) ASSERT_EQ(run(line), 0) << line;
  ASSERT_EQ(run(c.command), 0) << c.command;
  const std::vector<std::string> lines = list_lines(c);
  ASSERT_GE(lines.size(), 2u) << c.name << ": the list should go on over a further line";
  EXPECT_LE(lines.size(), 3u) << c.name;
  for (const std::string& line : lines) {
    EXPECT_LE(static_cast<int>(line.size()), width) << line;
    EXPECT_NE(line.substr(0, line.find_last_not_of(' ') + 1).back(), '>') << line;
  }
  std::vector<std::string> list = lines;
  if (c.kind == Head::prefix) list.front().erase(0, c.head.size());
  if (c.ordered)
    expect_whole_items_in_order(list, c.items());
  else
    expect_each_member_once(list, c.items());
}

// Under NOALLOC a small group's line ends with " (-> group 0)" behind its last member, also when
// its members go on over further lines.
TEST_F(ListCommandTest, SmallGroupUnderNoallocEndsWithGroupZeroAfterItsMembers) {
  two_blocks();
  ASSERT_EQ(run("HIERARCHY 1-2 NOTREE"), 0);
  ASSERT_EQ(run("TREE NCUT=2 MIN_MEMB=61 NOALLOC TESTONLY"), 0);
  const ListCase c{
      "", two_blocks, {}, "", Head::prefix, ">>> Small group: ", ">>> Small group: C061", first_block, false};
  std::vector<std::string> lines = list_lines(c);
  ASSERT_EQ(lines.size(), 3u);
  const std::string tail = " (-> group 0)";
  ASSERT_GE(lines.back().size(), tail.size());
  EXPECT_EQ(lines.back().substr(lines.back().size() - tail.size()), tail);
  lines.back().resize(lines.back().size() - tail.size());
  lines.front().erase(0, c.head.size());
  expect_each_member_once(lines, first_block());
  // The second group, of ten members, fits on one line with its tail.
  EXPECT_TRUE(std::any_of(io->output.begin(), io->output.end(), [&](const std::string& l) {
    return l.rfind(">>> Small group: C061", 0) == 0 && l.size() >= tail.size() &&
           l.substr(l.size() - tail.size()) == tail;
  }));
  // Both groups went to group 0: no size is listed.
  EXPECT_TRUE(std::find(io->output.begin(), io->output.end(), "Group sizes :") != io->output.end());
}

// The 47 Swiss provinces of 1888 (R's swiss data: fertility, agriculture, examination,
// education, catholic, infant mortality), cases numbered 1..47 as casids.
constexpr float SWISS[47][6] = {
    {80.2f, 17.0f, 15.0f, 12.0f, 9.96f, 22.2f},  {83.1f, 45.1f, 6.0f, 9.0f, 84.84f, 22.2f},
    {92.5f, 39.7f, 5.0f, 5.0f, 93.4f, 20.2f},    {85.8f, 36.5f, 12.0f, 7.0f, 33.77f, 20.3f},
    {76.9f, 43.5f, 17.0f, 15.0f, 5.16f, 20.6f},  {76.1f, 35.3f, 9.0f, 7.0f, 90.57f, 26.6f},
    {83.8f, 70.2f, 16.0f, 7.0f, 92.85f, 23.6f},  {92.4f, 67.8f, 14.0f, 8.0f, 97.16f, 24.9f},
    {82.4f, 53.3f, 12.0f, 7.0f, 97.67f, 21.0f},  {82.9f, 45.2f, 16.0f, 13.0f, 91.38f, 24.4f},
    {87.1f, 64.5f, 14.0f, 6.0f, 98.61f, 24.5f},  {64.1f, 62.0f, 21.0f, 12.0f, 8.52f, 16.5f},
    {66.9f, 67.5f, 14.0f, 7.0f, 2.27f, 19.1f},   {68.9f, 60.7f, 19.0f, 12.0f, 4.43f, 22.7f},
    {61.7f, 69.3f, 22.0f, 5.0f, 2.82f, 18.7f},   {68.3f, 72.6f, 18.0f, 2.0f, 24.2f, 21.2f},
    {71.7f, 34.0f, 17.0f, 8.0f, 3.3f, 20.0f},    {55.7f, 19.4f, 26.0f, 28.0f, 12.11f, 20.2f},
    {54.3f, 15.2f, 31.0f, 20.0f, 2.15f, 10.8f},  {65.1f, 73.0f, 19.0f, 9.0f, 2.84f, 20.0f},
    {65.5f, 59.8f, 22.0f, 10.0f, 5.23f, 18.0f},  {65.0f, 55.1f, 14.0f, 3.0f, 4.52f, 22.4f},
    {56.6f, 50.9f, 22.0f, 12.0f, 15.14f, 16.7f}, {57.4f, 54.1f, 20.0f, 6.0f, 4.2f, 15.3f},
    {72.5f, 71.2f, 12.0f, 1.0f, 2.4f, 21.0f},    {74.2f, 58.1f, 14.0f, 8.0f, 5.23f, 23.8f},
    {72.0f, 63.5f, 6.0f, 3.0f, 2.56f, 18.0f},    {60.5f, 60.8f, 16.0f, 10.0f, 7.72f, 16.3f},
    {58.3f, 26.8f, 25.0f, 19.0f, 18.46f, 20.9f}, {65.4f, 49.5f, 15.0f, 8.0f, 6.1f, 22.5f},
    {75.5f, 85.9f, 3.0f, 2.0f, 99.71f, 15.1f},   {69.3f, 84.9f, 7.0f, 6.0f, 99.68f, 19.8f},
    {77.3f, 89.7f, 5.0f, 2.0f, 100.0f, 18.3f},   {70.5f, 78.2f, 12.0f, 6.0f, 98.96f, 19.4f},
    {79.4f, 64.9f, 7.0f, 3.0f, 98.22f, 20.2f},   {65.0f, 75.9f, 9.0f, 9.0f, 99.06f, 17.8f},
    {92.2f, 84.6f, 3.0f, 3.0f, 99.46f, 16.3f},   {79.3f, 63.1f, 13.0f, 13.0f, 96.83f, 18.1f},
    {70.4f, 38.4f, 26.0f, 12.0f, 5.62f, 20.3f},  {65.7f, 7.7f, 29.0f, 11.0f, 13.79f, 20.5f},
    {72.7f, 16.7f, 22.0f, 13.0f, 11.22f, 18.9f}, {64.4f, 17.6f, 35.0f, 32.0f, 16.92f, 23.0f},
    {77.6f, 37.6f, 15.0f, 7.0f, 4.97f, 20.0f},   {67.6f, 18.7f, 25.0f, 7.0f, 8.65f, 19.5f},
    {35.0f, 1.2f, 37.0f, 53.0f, 42.34f, 18.0f},  {44.7f, 46.6f, 16.0f, 29.0f, 50.43f, 18.2f},
    {42.8f, 27.7f, 22.0f, 29.0f, 58.33f, 19.3f}};

// VHIERARCHY CASEWISE COMPLETE NCUT=3 SHOW on the Swiss data lists every member of each group;
// R's cutree(hclust(dist(swiss), "complete"), 3) gives the groups of 28, 16 and 3 cases.
TEST_F(ListCommandTest, SwissCutListsEveryMemberOfEachGroup) {
  for (int v = 1; v <= 6; ++v) {
    std::vector<float> x;
    for (const auto& row : SWISS) x.push_back(row[v - 1]);
    make_var(v, x, "V" + std::to_string(v));
  }
  for (int c = 1; c <= 47; ++c) writable_work_area().casids[static_cast<std::size_t>(c)] = std::to_string(c);
  ASSERT_EQ(run("VHIERARCHY 1-6 CASEWISE COMPLETE NCUT=3 SHOW MIN_MEMB=1 NOTREE"), 0);
  const auto numbers = [](std::initializer_list<int> cases) {
    std::vector<std::string> out;
    for (int c : cases) out.push_back(std::to_string(c));
    return out;
  };
  const std::vector<std::vector<std::string>> groups = {
      numbers({1,  4,  5,  12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22,
               23, 24, 25, 26, 27, 28, 29, 30, 39, 40, 41, 42, 43, 44}),
      numbers({2, 3, 6, 7, 8, 9, 10, 11, 31, 32, 33, 34, 35, 36, 37, 38}), numbers({45, 46, 47})};
  const char* heads[] = {"Group#   1:", "Group#   2:", "Group#   3:", "Group sizes :"};
  for (std::size_t g = 0; g < groups.size(); ++g) {
    const ListCase c{"", {}, {}, "", Head::prefix, heads[g], heads[g + 1], {}, false};
    std::vector<std::string> lines = list_lines(c);
    ASSERT_FALSE(lines.empty()) << heads[g];
    for (const std::string& line : lines)
      EXPECT_NE(line.substr(0, line.find_last_not_of(' ') + 1).back(), '>');
    lines.front().erase(0, c.head.size());
    expect_each_member_once(lines, groups[g]);
  }
  EXPECT_TRUE(std::find(io->output.begin(), io->output.end(), "Group sizes :   28   16    3") !=
              io->output.end());
}

std::string case_name(const ::testing::TestParamInfo<std::tuple<int, int>>& info) {
  return std::string(list_cases()[static_cast<std::size_t>(std::get<0>(info.param))].name) + "At" +
         std::to_string(std::get<1>(info.param));
}

INSTANTIATE_TEST_SUITE_P(Writers, ListWrappingTest,
                         ::testing::Combine(::testing::Range(0, static_cast<int>(list_cases().size())),
                                            ::testing::Values(129, 130)),
                         case_name);

}  // namespace
}  // namespace kav
