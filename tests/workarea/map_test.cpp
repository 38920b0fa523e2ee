// MAP: a library map found under the current casid kind, a failed MAP CREATE that keeps the old
// map, and the checks of the map file's "$N=" record.
#include "workarea/map.h"

#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "kernel/binary_records.h"
#include "kernel/map_work_file.h"
#include "workarea/wa_fixture.h"

namespace kav {
namespace {

class MapTest : public testing::WaTest {
 protected:
  void SetUp() override {
    WaTest::SetUp();
    session_settings.switch_words[6].at(3) = 'O';  // each line its own options
    dir_ = std::filesystem::temp_directory_path() / ("kav-map-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir_);
    fill(1, {1.5f, 2, 3});
    casids({"t1", "t2", "t3"});
  }
  void TearDown() override {
    WaTest::TearDown();
    std::filesystem::remove_all(dir_);
  }
  std::string path(const std::string& name) const { return (dir_ / name).string(); }
  static void frame(std::ofstream& out, const std::string& r) {
    std::string len;
    append_int32(len, static_cast<std::int32_t>(r.size()));
    out << len << r << len;
  }
  static std::string line_record(const std::string& tag, const std::string& text) {
    std::string r;
    append_text(r, tag, 4);
    append_text(r, text, 256);
    return r;
  }
  // A short-layout library: ZONE (no map) then TOWN with a map of one line.
  std::string library() {
    std::string file = path("lib.map");
    std::ofstream out(file, std::ios::binary);
    std::string h;
    append_text(h, "$MAPFIL$", 80);
    append_int32(h, 2);
    frame(out, h);
    for (const char* id : {"ZONE", "TOWN"}) {
      std::string r;
      append_text(r, "ITEM", 4);
      append_text(r, id, 4);
      append_int32(r, std::string(id) == "TOWN" ? 3 : 1);
      append_int32(r, std::string(id) == "TOWN" ? 1 : 0);
      append_text(r, std::string("map of ") + id, 48);
      append_text(r, "town", 10);
      frame(out, r);
    }
    frame(out, "//  ");
    frame(out, "CASIz1  ");
    frame(out, "CASIt1  t2  t3  ");
    frame(out, line_record("//", "//"));  // ZONE's empty map section
    frame(out, line_record("TOWN", "<[t1]|[t2]|[t3]>"));
    frame(out, line_record("//", "//"));
    return file;
  }
  std::string drawn() const {
    for (const std::string& l : io->output)
      if (l.find('<') != std::string::npos) return l;
    return "";
  }

  std::filesystem::path dir_;
  std::string profile_;
};

TEST_F(MapTest, LibraryMapOfTheCurrentKind) {
  profile_ = "MAP=" + library();
  testing::fill_session_profile({profile_.c_str()});
  EXPECT_EQ(run("MAP 1"), 1);  // the casids are of kind dflt: no map
  EXPECT_EQ(last_message(), "<56> No map for these casids:dflt");
  writable_work_area().casid_state[2] = "TOWN";
  ASSERT_EQ(go("MAP 1"), 0) << last_message();
  EXPECT_EQ(drawn(), "< 1.5|   2|   3> ");
  ASSERT_EQ(go("MAP ID"), 0) << last_message();
  EXPECT_EQ(drawn(), "<t1  |t2  |t3  > ");
  casids({"t1", "t2", "zz"});
  EXPECT_EQ(go("MAP 1"), 1);
  EXPECT_EQ(last_message(), "<56> Wrong casids/N of cases for this map");
  writable_work_area().casid_state[2] = "ZONE";  // an item without a map
  EXPECT_EQ(go("MAP 1"), 1);
  EXPECT_EQ(last_message(), "<56> No map for these casids:ZONE");
}

TEST_F(MapTest, FailedCreateKeepsTheOldMap) {
  testing::write_lines(dir_ / "a.map", {"[t1]"});
  ASSERT_EQ(run("MAP CREATE \"" + path("a.map") + "\" N=3"), 0) << last_message();
  EXPECT_EQ(work_area.casid_state[1].str(), "dflt");
  EXPECT_EQ(map_work_state.active_map, 1);
  testing::write_lines(dir_ / "b.map", {"$N=3"});  // no map lines
  EXPECT_EQ(go("MAP CREATE \"" + path("b.map") + "\""), 1);
  EXPECT_TRUE(message_seen("<37> Error on mapfile :" + path("b.map")));
  ASSERT_EQ(go("MAP ID"), 0) << last_message();
  EXPECT_TRUE(output_seen("t1   "));
}

TEST_F(MapTest, CaseCountOfTheFile) {
  for (const char* first : {"$N=3001", "$N=0"}) {
    testing::write_lines(dir_ / "n.map", {first, "[t1]"});
    EXPECT_EQ(go("MAP CREATE \"" + path("n.map") + "\""), 1) << first;
    EXPECT_TRUE(message_seen("N of cases in file")) << first;
  }
  // The file's count is an expression; the casids of cases 1..2 are the map's, so a variable of
  // 3 cases has a case that the map lacks.
  testing::write_lines(dir_ / "n.map", {"$N=1+1", "[t2][t1]"});
  ASSERT_EQ(go("MAP CREATE \"" + path("n.map") + "\""), 0) << last_message();
  EXPECT_EQ(go("MAP 1 INTEGER"), 1);
  EXPECT_EQ(last_message(), "<56> Wrong casids/N of cases for this map");
  fill(2, {5, 6});
  ASSERT_EQ(go("MAP 2 INTEGER"), 0) << last_message();
  EXPECT_TRUE(output_seen("   6   5 "));
}

}  // namespace
}  // namespace kav
