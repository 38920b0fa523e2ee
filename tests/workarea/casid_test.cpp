// CASID: the value field of casids and map symbols, the sets and edits that the table builds, the
// casid library read from a fixture written in the unformatted record framing, and RESET.
#include "workarea/casid.h"

#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "kernel/binary_records.h"
#include "kernel/file_units.h"
#include "kernel/map_work_file.h"
#include "records/matrix_area.h"
#include "workarea/wa_fixture.h"

namespace kav {
namespace {

struct FieldCase {
  float value;
  int mode;
  const char* expected;
};

// Worked out by hand from the rules: digits before the point k, sign and point columns s, the
// excess s + k + d - 4 taken from the decimals when it is at most d + 1.
constexpr FieldCase FIELDS[] = {
    {3.14159f, 0, "3.14"}, {-12.5f, 0, " -12"},   {999.7f, 0, " 999"}, {12345.0f, 0, " 1+4"},
    {12345.0f, 3, "****"}, {7.0f, 3, "   7"},     {1.5f, 0, " 1.5"},   {0.0f, 0, "   0"},
    {-0.0f, 3, "   0"},    {2.7f, 3, "   2"},     {-3.0f, 3, "  -3"},  {9999.0f, 3, "9999"},
    {-999.0f, 3, "-999"},  {-1234.0f, 0, " 1-3"}, {99.99f, 0, "  99"}, {8796093022208.0f, 0, " 8+*"},
    {12345.0f, 2, "****"},
};

TEST(FormatValueFieldTest, Cases) {
  for (const FieldCase& c : FIELDS)
    EXPECT_EQ(format_value_field(c.value, c.mode, 2, 4), c.expected) << c.value << " mode " << c.mode;
}

class CasidTest : public testing::WaTest {
 protected:
  void SetUp() override {
    WaTest::SetUp();
    dir_ = std::filesystem::temp_directory_path() / ("kav-casid-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override {
    WaTest::TearDown();
    std::filesystem::remove_all(dir_);
  }
  static std::string casid(int c) { return work_area.casids[static_cast<std::size_t>(c)].str(); }
  static std::string kind() { return work_area.casid_state[2].str(); }

  // A record in the unformatted framing: its length before and after it.
  static void frame(std::ofstream& out, const std::string& r) {
    std::string len;
    append_int32(len, static_cast<std::int32_t>(r.size()));
    out << len << r << len;
  }
  // A library in the long layout with items (id, n casids, map lines or none).
  struct Item {
    std::string id;
    std::vector<std::string> casids;
    std::vector<std::string> map;
    int n = -2;  // the count written in the directory; -2: the number of casids
  };
  std::string library(const std::vector<Item>& items, const std::string& header = "$MAPFI1$ test library",
                      int cut = 0) {
    std::string path = (dir_ / "lib.map").string();
    std::ofstream out(path, std::ios::binary);
    std::string h;
    append_text(h, header, 80);
    append_int32(h, static_cast<std::int32_t>(items.size()));
    frame(out, h);
    for (const Item& i : items) {
      std::string r;
      append_text(r, "ITEM", 4);
      append_text(r, i.id, 4);
      append_int32(r, static_cast<std::int32_t>(i.n != -2 ? i.n : static_cast<int>(i.casids.size())));
      append_int32(r, i.map.empty() ? 0 : 1);
      append_text(r, "casids of " + i.id, 48);
      append_text(r, "town", 20);
      append_text(r, "", 80);
      frame(out, r);
    }
    frame(out, fixed("//", 4));
    if (cut == 1) return path;  // cut short before the casid records
    for (const Item& i : items) {
      std::string r = "CASI";
      for (const std::string& c : i.casids) append_text(r, c, 4);
      if (cut == 2) r.resize(r.size() - 4);  // one casid fewer than the item's count
      frame(out, r);
    }
    for (const Item& i : items) {
      for (const std::string& line : i.map) {
        std::string r;
        append_text(r, i.id, 4);
        append_text(r, line, 256);
        frame(out, r);
      }
      std::string end;
      append_text(end, "//", 4);
      append_text(end, "//", 256);
      frame(out, end);
    }
    return path;
  }
  void use_library(const std::string& path) {
    profile_record_ = "MAP=" + path;
    testing::fill_session_profile({profile_record_.c_str()});
  }

  std::filesystem::path dir_;
  std::string profile_record_;
};

TEST_F(CasidTest, SetsFromTheTable) {
  fill(1, {2.7f, 1.2f, 2.1f});
  ASSERT_EQ(run("CASID"), 0);
  EXPECT_TRUE(output_seen("Casids are dflt"));
  EXPECT_FALSE(output_seen("Resetable"));
  ASSERT_EQ(go("CASID NUMBER"), 0);
  EXPECT_EQ(casid(1), "1   ");
  EXPECT_EQ(casid(3000), "3000");
  ASSERT_EQ(go("CASID NUMBER NOJUSTIFY"), 0);
  EXPECT_EQ(casid(1), "   1");
  ASSERT_EQ(go("CASID PERIOD \"xy\""), 0);
  EXPECT_EQ((std::vector<std::string>{casid(1), casid(2), casid(3), casid(4)}),
            (std::vector<std::string>{"x   ", "y   ", "x   ", "y   "}));
  EXPECT_EQ(kind(), "per ");
  ASSERT_EQ(go("CASID ALPHA"), 0);
  EXPECT_EQ(casid(26), "Z   ");
  EXPECT_EQ(casid(27), "a   ");
  EXPECT_EQ(casid(52), "z   ");
  EXPECT_EQ(casid(53), "x   ");  // beyond the 52 letters the old casids stay
  EXPECT_EQ(kind(), "ALPH");
  ASSERT_EQ(go("CASID 1 CODE ALPH"), 0);
  EXPECT_EQ(casid(1), "B   ");
  EXPECT_EQ(casid(2), "A   ");
  EXPECT_EQ(casid(3), "B   ");
  ASSERT_EQ(go("CASID \"ab\""), 0);  // the kind word only
  EXPECT_EQ(kind(), "ab  ");
  EXPECT_EQ(casid(1), "B   ");
}

TEST_F(CasidTest, EditsAndAdd) {
  fill(1, {1, 2, 3, 4, 5, 6});
  casids({"abcd", "abcd", "abcd", "abcd", "abcd", "abcd"});
  ASSERT_EQ(run("CASID ROTATE S=5 END=6"), 0);
  EXPECT_EQ(casid(4), "abcd");
  EXPECT_EQ(casid(5), "dabc");
  ASSERT_EQ(go("CASID RSHIFT END=1"), 0);
  EXPECT_EQ(casid(1), " abc");
  ASSERT_EQ(go("CASID LSHIFT S=2 END=2"), 0);
  EXPECT_EQ(casid(2), "bcd ");
  ASSERT_EQ(go("CASID NUMBER ADD P=3"), 0);
  EXPECT_EQ(casid(4), "ab4 ");  // the first two characters of "4   " from column 3
  EXPECT_EQ(kind(), "dflt");    // ADD keeps the words
  EXPECT_EQ(go("CASID ROTATE ADD"), 1);
  EXPECT_EQ(last_message(), "<5>  ADD invalid for this option");
}

TEST_F(CasidTest, MessagesWithoutChange) {
  fill(1, {1, 2});
  casids({"p", "q"});
  EXPECT_EQ(run("CASID RESET"), 1);
  EXPECT_EQ(last_message(), "<5> No casids on user file.");
  EXPECT_EQ(go("CASID PERIOD"), 1);
  ASSERT_EQ(go("CASID DEFINE x"), 0);
  EXPECT_TRUE(output_seen(">>> No library defined."));
  EXPECT_EQ(casid(1), "p   ");
  EXPECT_EQ(kind(), "dflt");
}

TEST_F(CasidTest, UnderASelectionOnlyTheSelectedCasesChange) {
  fill(1, {1, 2, 3, 4});
  casids({"a", "b", "c", "d"});
  case_selection.selection_in_force = 1;
  case_selection.selected_count = 2;
  case_selection.selected_cases[1] = 3;
  case_selection.selected_cases[2] = 1;
  ASSERT_EQ(run("CASID NUMBER"), 0);
  EXPECT_EQ(casid(3), "1   ");  // new casid i goes to the i-th selected case
  EXPECT_EQ(casid(1), "2   ");
  EXPECT_EQ(casid(2), "b   ");  // the rest keep theirs
  EXPECT_EQ(casid(4), "d   ");
}

TEST_F(CasidTest, ConfigurationAndMatrixLabels) {
  fill(1, {1, 2, 3});
  EXPECT_EQ(run("CASID CCASID"), 1);
  EXPECT_EQ(last_message(), "<15> No CCASIDS stored.");
  EXPECT_EQ(go("CASID CLABEL"), 1);
  EXPECT_EQ(last_message(), "<15> No CLABELS stored");
  c2_config.points = 2;
  config_case_labels[1] = "p1";
  config_case_labels[2] = "p2";
  ASSERT_EQ(go("CASID CCASID"), 0);
  EXPECT_EQ(casid(2), "p2  ");
  EXPECT_EQ(kind(), "CCAS");
  matrix_area.order = 2;
  matrix_area.row_labels[1] = "ROWLABEL";
  matrix_area.row_labels[2] = "R2";
  ASSERT_EQ(go("CASID CLABEL"), 0);
  EXPECT_EQ(casid(1), "ROWL");
  EXPECT_EQ(kind(), "CLAB");
  c2_config.points = 0;
  matrix_area.order = 0;
}

TEST_F(CasidTest, AlphaCodingStopsAt52Values) {
  std::vector<float> values;
  for (int i = 1; i <= 53; ++i) values.push_back(static_cast<float>(i));
  fill(1, values);
  casids({"keep"});
  EXPECT_EQ(run("CASID 1 CODE ALPH"), 1);
  EXPECT_EQ(last_message(), "<83> More than 52 values");
  EXPECT_EQ(casid(1), "keep");
}

TEST_F(CasidTest, LabelsCutWithoutSplittingACharacter) {
  fill(1, {1});
  writable_work_area().labels[1] =
      "ab\xC3\x84\xC3\x84";  // a, b and two 2-byte letters: the second does not fit
  ASSERT_EQ(run("CASID LABEL"), 0);
  EXPECT_EQ(casid(1), "ab\xC3\x84");
}

TEST_F(CasidTest, LibraryListAndDefine) {
  fill(1, {1, 2, 3});
  use_library(library({{"TOWN", {"t1", "t2", "t3"}, {"[t1] [t2]"}}, {"ZONE", {"z1", "z2"}, {}}}));
  ASSERT_EQ(run("CASID LIB"), 0) << last_message();
  EXPECT_TRUE(output_seen("id   #   map descriptor"));
  EXPECT_TRUE(output_seen("TOWN    3 yes  casids of TOWN"));
  EXPECT_TRUE(output_seen("ZONE    2 no   casids of ZONE"));
  ASSERT_EQ(go("CASID DEFINE ZONE"), 0) << last_message();
  EXPECT_EQ(casid(1), "z1  ");
  EXPECT_EQ(casid(2), "z2  ");
  EXPECT_EQ(kind(), "ZONE");
  EXPECT_EQ(work_area.row_name.trimmed(), "town");
  EXPECT_EQ(go("CASID DEFINE XXXX"), 1);
  EXPECT_EQ(last_message(), "<5> No such casids:XXXX");
}

TEST_F(CasidTest, BadLibraries) {
  fill(1, {1});
  casids({"keep"});
  use_library(library({{"TOWN", {"t1"}, {}}}, "NOT A LIBRARY"));
  EXPECT_EQ(run("CASID LIB"), 1);
  EXPECT_TRUE(message_seen("<37> Error on Casid/Map library"));
  use_library(library({{"TOWN", {"t1"}, {}}}, "$MAPFI1$", 1));
  EXPECT_EQ(go("CASID DEFINE TOWN"), 1);
  EXPECT_TRUE(message_seen("Casid/Map library"));
  use_library(library({{"TOWN", std::vector<std::string>(3001, "t"), {}}}));
  EXPECT_EQ(go("CASID DEFINE TOWN"), 1);
  EXPECT_EQ(last_message(), "<15> Too many casids for this WA Size (MCAS lim).");
  EXPECT_EQ(casid(1), "keep");
  EXPECT_EQ(kind(), "dflt");
  // A damaged item whose count is not above 0: refused as the library editor refuses it, by
  // CASID DEFINE and by MAP when it looks for the map of the WA's casids.
  for (int n : {-1, 0}) {
    SCOPED_TRACE(n);
    use_library(library({{"TOWN", {"t1"}, {"[t1]"}, n}}));
    io->messages.clear();
    EXPECT_EQ(go("CASID DEFINE TOWN"), 1);
    EXPECT_TRUE(message_seen("<17> Not enough space to process these casids/map"));
    EXPECT_EQ(casid(1), "keep");
    EXPECT_EQ(kind(), "dflt");
    writable_work_area().casid_state[2] = "TOWN";
    io->messages.clear();
    EXPECT_EQ(go("MAP 1"), 1);
    EXPECT_TRUE(message_seen("<17> Not enough space to process these casids/map"));
    writable_work_area().casid_state[2] = "dflt";
  }
}

// A damaged library says what is wrong with it: no system call failed.
TEST_F(CasidTest, DamagedLibrarySaysWhatIsWrong) {
  fill(1, {1, 2});
  casids({"keep"});
  use_library(library({{"TOWN", {"t1", "t2"}, {}}}, "$MAPFI1$ test library", 1));
  EXPECT_EQ(go("CASID DEFINE TOWN"), 1);
  EXPECT_TRUE(message_seen("<799> Damaged file: it ends before its last record."));
  use_library(library({{"TOWN", {"t1", "t2"}, {}}}, "$MAPFI1$ test library", 2));
  EXPECT_EQ(go("CASID DEFINE TOWN"), 1);
  EXPECT_TRUE(message_seen("<799> Damaged file: a record does not fit the layout."));
  EXPECT_FALSE(message_seen("Input/output error"));
  EXPECT_EQ(casid(1), "keep");
}

TEST_F(CasidTest, ResetFromTheMapWorkFile) {
  fill(1, {1, 2});
  const int unit = file_units[UE_REVIEW_SCRATCH];
  ASSERT_EQ(open_map_work_file(unit, true), 0);
  const Text<4> ids[2] = {"m1", "m2"};
  ASSERT_EQ(write_map_casid_record(unit, 2, "MAPK", "region", "ID"), 0);
  ASSERT_EQ(write_map_casids(unit, ids, 2), 0);
  ASSERT_EQ(commit_unit_file(unit), 0);
  close_unit(unit);
  writable_work_area().casid_state[1] = "MAPK";
  ASSERT_EQ(run("CASID"), 0);
  EXPECT_TRUE(output_seen("Resetable casids are MAPK"));
  ASSERT_EQ(go("CASID RESET"), 0) << last_message();
  EXPECT_EQ(casid(1), "m1  ");
  EXPECT_EQ(casid(2), "m2  ");
  EXPECT_EQ(kind(), "MAPK");
  EXPECT_EQ(work_area.casid_state[3].str(), "ID  ");
  EXPECT_EQ(work_area.row_name.trimmed(), "region");
}

}  // namespace
}  // namespace kav
