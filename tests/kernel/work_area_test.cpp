// The variable directory operations, label and casid lookups, the var# checks and the labels and
// casids that a work-area reset gives.
#include "kernel/work_area.h"

#include <string_view>
#include <type_traits>

#include "kernel/work_area_reset.h"
#include "support/session_fixture.h"

namespace kav {
namespace {

// The fixture gives each test a fresh session. The tests write directory entries or records, call
// the kernel functions on them, and read the outcome from return values, output arguments and the
// lines captured in io.
class WorkAreaTest : public testing::SessionTest {};

// Every command sees the work area and the tie description read-only, so that a write outside
// their writers does not compile; the writers' handles reach the very same records.
static_assert(std::is_const_v<std::remove_reference_t<decltype(work_area)>>);
static_assert(std::is_const_v<std::remove_reference_t<decltype(tie_description)>>);

// Addresses are compared rather than contents, so a handle onto a copy would fail. The write to
// x(3, 7) then has to show through the read-only name.
TEST_F(WorkAreaTest, WritableHandlesReachTheRecordsCommandsRead) {
  EXPECT_EQ(&writable_work_area(), &work_area);
  EXPECT_EQ(&writable_tie_description(), &tie_description);
  writable_work_area().x(3, 7) = 2.5f;
  EXPECT_EQ(work_area.x(3, 7), 2.5f);
}

TEST_F(WorkAreaTest, TypeRules) {
  set_var_entry(1, 5, 2, 0, 0);       // integer variable
  set_var_entry(2, -5, 1, 0, 0);      // protected
  // Protection is the sign of the length: get_var_info hands back -5 as stored, while
  // get_var_attribute(2, 2) gives the 5 cases without the sign.
  set_var_entry(3, 5, 0, 0, 0);       // wrong type
  // The type word packs the row count above the type: 12006 is 12 * 1000 + 6. Attribute 1 gives
  // the 6, attribute 4 the 12, and the stored length 36 / 12 rows gives 3 columns.
  set_var_entry(4, 36, 12006, 0, 0);  // table of 12 rows, 3 columns
  set_var_entry(5, 4, -3, 0, 0);      // nominal with a document
  EXPECT_TRUE(var_has_type(1, 0));
  EXPECT_TRUE(var_has_type(2, 0));
  // Type 0 in the query asks only for an occupied slot, so even the variable of wrong type passes.
  // The query -1 is narrower: it takes the integer variable and refuses the table.
  EXPECT_TRUE(var_has_type(3, 0));
  EXPECT_FALSE(var_has_type(6, 0));  // free slot
  EXPECT_TRUE(var_has_type(1, -1));
  EXPECT_FALSE(var_has_type(4, -1));
  EXPECT_TRUE(var_has_type(4, 6));
  // The stored type is -3, yet the query for 3 matches: the sign that marks a document does not
  // count.
  EXPECT_TRUE(var_has_type(5, 3));
  EXPECT_EQ(get_var_attribute(4, 1), 6);
  EXPECT_EQ(get_var_attribute(4, 4), 12);
  EXPECT_EQ(get_var_attribute(4, 2) / get_var_attribute(4, 4), 3);
  EXPECT_EQ(get_var_attribute(2, 2), 5);
  int length = 0;
  int type = -9;
  int tie = -9;
  get_var_info(2, length, type, tie);
  EXPECT_EQ(length, -5);
  // A var# outside the directory, 0 here and 103 below, sets the length to 0 and leaves the type
  // as the call before it left it.
  get_var_info(0, length, type, tie);
  EXPECT_EQ(length, 0);
  EXPECT_EQ(type, 1);  // untouched
  get_var_info(103, length, type, tie);
  EXPECT_EQ(length, 0);
  EXPECT_EQ(session_settings.wa_modified, 1);
}

TEST_F(WorkAreaTest, RawWordsAndSummaries) {
  set_var_summary(7, -1.5f, 9.0f, 2.0f);
  float mn = 0, mx = 0, md = 0;
  get_var_summary(7, mn, mx, md);
  EXPECT_EQ(mn, -1.5f);
  EXPECT_EQ(mx, 9.0f);
  EXPECT_EQ(md, 2.0f);
  // The third summary value is read back as a raw word, so the test pins the bit pattern and not
  // just the float.
  EXPECT_EQ(get_dir_word(7, 4), 0x40000000);  // 2.0f: sign 0, exponent 128, mantissa 0
  // With 6 as the last argument the second one is not a length: its bits land in the maximum,
  // replacing the 9.0f set above.
  set_var_entry(7, 0x3f800000, 0, 0, 6);      // 1.0f written raw
  EXPECT_EQ(work_area.directory[7].maximum, 1.0f);
}

TEST_F(WorkAreaTest, CheckVarExistsMessages) {
  set_var_entry(5, 5, 0, 0, 0);
  int length = -1;
  // A variable of wrong type fails the check, but its length of 5 is still handed back.
  EXPECT_EQ(check_var_exists(length, 5, 1), 1);
  EXPECT_EQ(length, 5);
  EXPECT_EQ(check_var_exists(length, 7, 1), 1);
  // The last argument 0 keeps the failure silent, so three failing calls leave two messages.
  EXPECT_EQ(check_var_exists(length, 7, 0), 1);
  ASSERT_EQ(io->messages.size(), 2u);
  EXPECT_EQ(io->messages[0], "<23> variable 5 has wrong type.");
  EXPECT_EQ(io->messages[1], "<23> variable 7 does not exist.");
  // A protected variable exists like another, and the length comes back without its sign, 3 for
  // -3.
  set_var_entry(8, -3, 1, 0, 0);
  EXPECT_EQ(check_var_exists(length, 8, 1), 0);
  EXPECT_EQ(length, 3);
}

TEST_F(WorkAreaTest, LookupsByLabelAndCasid) {
  writable_work_area().labels[3] = "AGE";
  // The label stands twice on purpose: the search must return the lower var#, 3 and not 9. The
  // casid "ZZ" at cases 60 and 70 does the same for cases.
  writable_work_area().labels[9] = "AGE";
  writable_work_area().descriptors[3] = "years";
  EXPECT_EQ(find_var_by_label("AGE", 0), 3);
  EXPECT_EQ(find_var_by_label("age", 0), 0);
  EXPECT_EQ(find_var_by_label("age", 1), 3);
  int v = -1;
  EXPECT_EQ(lookup_label_descriptor("AGE", v), "years");
  EXPECT_EQ(v, 3);
  EXPECT_TRUE(lookup_label_descriptor("NONE", v).is_blank());
  EXPECT_EQ(v, 0);
  writable_work_area().casids[40] = "XY";
  writable_work_area().casids[60] = "ZZ";
  writable_work_area().casids[70] = "ZZ";
  // A group counts only up to gvar_length. Case 60 has group 3 stored but lies past 50, so 0 is
  // reported; case 40 lies within and gives 2.
  writable_work_area().gvar_length = 50;
  writable_work_area().gvar_groups[40] = 2;
  writable_work_area().gvar_groups[60] = 3;
  int found = 0;
  int group = -1;
  EXPECT_EQ(find_case_by_casid("ZZ", found, group, 0), 60);
  EXPECT_EQ(group, 0);  // past the GVAR's 50 cases
  EXPECT_EQ(find_case_by_casid("xy", found, group, 1), 40);
  EXPECT_EQ(group, 2);
  EXPECT_EQ(find_case_by_casid("xy", found, group, 0), 0);
}

TEST_F(WorkAreaTest, WritableChecks) {
  set_var_entry(3, 5, 1, 0, 0);
  set_var_entry(4, -5, 1, 0, 0);
  // Each of the three refusals leaves one message, in call order, so messages[0] belongs to var# 0
  // and messages[2] to the protected variable 4.
  EXPECT_FALSE(check_var_writable(0, 0));
  EXPECT_FALSE(check_var_writable(101, 0));
  EXPECT_FALSE(check_var_writable(4, 0));
  EXPECT_TRUE(check_var_writable(10, 0));
  // Variable 3 is in use, but the second argument 1 suppresses the overwrite warning; the check
  // that output is empty relies on this call coming before the one with 0.
  EXPECT_TRUE(check_var_writable(3, 1));
  ASSERT_EQ(io->messages.size(), 3u);
  EXPECT_EQ(io->messages[0].substr(0, 9), "<65> var#");
  EXPECT_NE(io->messages[0].find(" out of range, copy not done/incomplete."), std::string::npos);
  EXPECT_EQ(io->messages[2].substr(0, 19), "<65> Protected var#");
  EXPECT_TRUE(io->output.empty());
  EXPECT_TRUE(check_var_writable(3, 0));  // SECURE off: only a warning
  ASSERT_EQ(io->output.size(), 1u);
  EXPECT_EQ(io->output[0].substr(0, 17), ">>> Warning: var#");
  session_settings.switch_words[8] = "O";
  EXPECT_TRUE(check_var_writable(3, 1));
  // "M" refuses to overwrite a variable in use even where the second argument silences the
  // warning; "O" just above lets the same call pass.
  session_settings.switch_words[8] = "M";
  EXPECT_FALSE(check_var_writable(3, 1));
  EXPECT_EQ(io->messages.back().substr(0, 35), "<65> Security: Can't overwrite var#");
}

// A relabelling reset writes "V" and five digits as each label, the case number as each casid
// (left-aligned, blank-padded to 4) and blank descriptors, over whatever was there.
TEST_F(WorkAreaTest, ResetGivesDefaultLabelsAndCasids) {
  for (int v = 1; v <= NVAR; ++v) {
    writable_work_area().labels[static_cast<std::size_t>(v)] = "Q";
    writable_work_area().descriptors[static_cast<std::size_t>(v)] = "old text";
  }
  for (int c = 1; c <= MCAS; ++c) writable_work_area().casids[static_cast<std::size_t>(c)] = "XXXX";
  reset_work_area(1, 1, 1);
  struct Label {
    int v;
    std::string_view label;
  };
  // The numbers sit where the digit count changes, 9 to 10 and 99 to 100, where zero padding could
  // slip. view() includes the trailing blanks, so the full width of 8 is compared.
  for (const Label& t : {Label{1, "V00001  "}, Label{9, "V00009  "}, Label{10, "V00010  "},
                         Label{42, "V00042  "}, Label{99, "V00099  "}, Label{100, "V00100  "}}) {
    EXPECT_EQ(work_area.labels[static_cast<std::size_t>(t.v)].view(), t.label) << t.v;
    EXPECT_TRUE(work_area.descriptors[static_cast<std::size_t>(t.v)].is_blank()) << t.v;
  }
  struct Casid {
    int c;
    std::string_view casid;
  };
  // 1000 and 3000 fill all four columns and leave no blank; the shorter numbers must have replaced
  // every X of the old casid.
  for (const Casid& t : {Casid{1, "1   "}, Casid{9, "9   "}, Casid{10, "10  "}, Casid{99, "99  "},
                         Casid{100, "100 "}, Casid{999, "999 "}, Casid{1000, "1000"}, Casid{3000, "3000"}})
    EXPECT_EQ(work_area.casids[static_cast<std::size_t>(t.c)].view(), t.casid) << t.c;
}

}  // namespace
}  // namespace kav
