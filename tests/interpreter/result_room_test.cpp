// Every command that stores several result variables finds room for all of them before it stores
// the first: on a WA one location short it stores nothing ("WA full. No free locations."), with
// just enough room it stores them all.
#include <string>
#include <vector>

#include "interpreter/interpret.h"
#include "platform/system.h"
#include "records/session_records.h"
#include "records/work_area.h"
#include "support/session_fixture.h"

namespace kav {
namespace {

struct MultiStore {
  const char* what;
  std::vector<std::string> setup;  // run on a fresh WA of 20 cases in variables 1 to 6
  std::string command;
  int stores;  // variables the command stores in free locations
};

const std::vector<MultiStore>& multi_stores() {
  static const std::vector<MultiStore> table = {
      {"LINE residuals and fits", {}, "LINE 1,2 LSQ RESIDUAL FITTED", 2},
      {"LOWESS smooth and residuals", {}, "LOWESS 1,2 F=0.9 NOROBUST NOPLOT RESID", 2},
      {"SMOOTH smooth and rough", {}, "SMOOTH 1 \"3R\" NOPLOT ROUGH", 2},
      {"SUMMARY COMPLETE", {}, "SUMMARY 4 COMPLETE", 3},
      {"REGRESS residuals, fits and coefficients", {}, "REGRESS 1 Y=2 RESIDUALS FITTED BCOEFFS", 3},
      {"CODE cut points and codes", {}, "CODE 1 VAR SAVE", 2},
      {"MEDPOLISH effects and residuals", {}, "MEDPOLISH 1 TABLE=(4,5) ROWEFFECTS COLEFFECTS RESID", 3},
      {"STANDARDIZE into new variables", {}, "STANDARDIZE 1,2 NEW", 2},
      {"DICHOTOMIZE dummies", {"GENERATE 7 INDEX N=3"}, "DICHOTOMIZE 7", 3},
      {"MAKE variables", {"GENERATE 7 INDEX N=12"}, "MAKE FROM=7 NCAS=4", 3},
      {"GVAR GINFO ids and counts", {"GENERATE 7 INDEX N=3", "GVAR 7 STORE ASIS"}, "GVAR GINFO N", 2},
      {"MATRIX LOAD rows", {"ERASE", "GENERATE 1-3 RANDOM NORMAL N=3", "MATRIX 1-3 STORE"}, "MATRIX LOAD", 3},
      {"FACTOR variable scores", {"FACTOR 1-5 N=3 GABRIEL"}, "FACTOR VSCORES", 3},
      {"CANON scores", {}, "CANON 1-3&4-6 FACT=2 SCORES", 4},
      {"ANACOR vectors",
       {"GENERATE 1-6 POISSON PARAMETER=5 N=20"},
       "ANACOR 1-4 N=2 NOSCORE VDIST2 VWEIGHTS",
       2},
      {"HIERARCHY tree order and fusion levels", {"HIERARCHY 1 NOTREE"}, "HIERARCHY TID FUSION NOTREE", 2},
      // The groups go to the var# named, which needs no free location.
      {"HIERARCHY groups, order and fusion levels",
       {"HIERARCHY 1 NOTREE"},
       "HIERARCHY N=2 VAR=90 TID FUSION NOTREE",
       2},
  };
  return table;
}

class ResultRoomTest : public testing::ScratchDirectoryTest {
 protected:
  void TearDown() override {
    ScratchDirectoryTest::TearDown();
    platform::remove_scratch_directory();
  }
  // Occupies free locations from the top with variables of 20 cases until free of them are left.
  static void leave_free(int free) {
    int now = 0;
    for (int v = 1; v <= NVAR; ++v) now += work_area.directory[v].length == 0 ? 1 : 0;
    for (int v = NVAR; v >= 1 && now > free; --v) {
      if (work_area.directory[v].length != 0) continue;
      work_area.directory[v].length = 20;
      work_area.directory[v].type_code = 1;
      --now;
    }
  }
  static int used() {
    int n = 0;
    for (int v = 1; v <= NVAR; ++v) n += work_area.directory[v].length != 0 ? 1 : 0;
    return n;
  }
};

TEST_F(ResultRoomTest, SeveralStoresFindRoomForAllFirst) {
  for (const MultiStore& m : multi_stores()) {
    for (int room : {m.stores - 1, m.stores}) {
      SCOPED_TRACE(std::string(m.what) + ", room for " + std::to_string(room));
      ASSERT_EQ(run("ERASE"), 0);
      ASSERT_EQ(run("GENERATE 1-6 RANDOM NORMAL N=20"), 0);
      for (const std::string& line : m.setup) ASSERT_EQ(run(line), 0) << line;
      leave_free(room);
      const int before = used();
      io->messages.clear();
      const int status = run(m.command);
      if (room < m.stores) {
        EXPECT_EQ(status, 1);
        EXPECT_TRUE(message_seen("WA full. No free locations."));
        EXPECT_EQ(used(), before);
      } else {
        EXPECT_EQ(status, 0);
        EXPECT_EQ(used(), before + m.stores);
      }
    }
  }
}

}  // namespace
}  // namespace kav
