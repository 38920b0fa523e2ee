// Every command that stores result variables stores all of them or none: on a WA with room for
// one result fewer than it needs, and with no room at all, it stores nothing, leaves the WA as it
// was, says "WA full. No free locations." and fails; with just enough room it stores them all
// and says so. The table's commands are checked against the callers of the result stores in the
// sources: a source file that stores results with no row here fails the test.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "interpreter/interpret.h"
#include "platform/system.h"
#include "records/case_selection.h"
#include "records/command_state.h"
#include "records/session_records.h"
#include "records/work_area.h"
#include "support/session_fixture.h"

namespace kav {
namespace {

namespace fs = std::filesystem;

struct StoringCommand {
  const char* source;  // the file under src/ whose results the command stores
  const char* what;
  std::vector<std::string> setup;  // run on a fresh WA of 20 cases in variables 1 to 6
  std::string command;
  int stores;  // variables it stores in free locations; 0: only into var#s of its own
  int said;    // of them, those it announces with " copied into var#"
  std::vector<std::pair<std::string, std::string>> files = {};  // written into the folder first
  std::vector<std::string> input = {};  // the lines a command with a prompt of its own reads
  // The status of a refused store: 1, or -1 where the command's own prompt takes the refusal and
  // the command ends normally after it.
  int refused_status = 1;
};

// A file of a transcript's fixture folder.
std::string transcript_file(const std::string& transcript, const std::string& name) {
  std::ifstream in(fs::path(KAV_SOURCE_DIR) / "tests" / "transcripts" / (transcript + ".files") / name,
                   std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Twenty cases of two codes (1, 2 and 1, 2, 3 in turn), the case number, and the case number with
// one far-out value; read into variables 7 to 10.
std::string codes_file() {
  std::string text;
  for (int i = 0; i < 20; ++i)
    text += std::to_string(i % 2 + 1) + " " + std::to_string(i % 3 + 1) + " " + std::to_string(i + 1) + " " +
            std::to_string(i == 0 ? 100 : i + 1) + "\n";
  return text;
}
const std::string READ_CODES = "*READ RAW \"codes.txt\" VARS=4 APPEND FREEFIELD";

const std::vector<StoringCommand>& storing_commands() {
  const std::vector<std::pair<std::string, std::string>> codes{{"codes.txt", codes_file()}};
  static const std::vector<StoringCommand> table = {
      {"plots/line.cpp", "LINE residuals and fits", {}, "LINE 1,2 LSQ RESIDUAL FITTED", 2, 2},
      {"plots/lowess.cpp", "LOWESS smooth and residuals", {}, "LOWESS 1,2 F=0.9 NOROBUST NOPLOT RESID", 2, 2},
      {"plots/smooth.cpp", "SMOOTH smooth and rough", {}, "SMOOTH 1 \"3R\" NOPLOT ROUGH", 2, 2},
      {"plots/smooth.cpp", "SMOOTH offset smooth and rough", {}, "SMOOTH 1 \"4\" NOPLOT ROUGH", 2, 2},
      {"plots/regress.cpp",
       "REGRESS residuals, fits and coefficients",
       {},
       "REGRESS 1 Y=2 RESIDUALS FITTED BCOEFFS",
       3,
       3},
      {"plots/plot_inspect.cpp", "Plot Inspect SA", {"PLOT 1,2"}, "PI", 1, 1, {}, {"SA Y", ""}, -1},
      {"explore/summary.cpp", "SUMMARY COMPLETE", {}, "SUMMARY 4 COMPLETE", 3, 3},
      {"explore/summary.cpp", "SUMMARY letter values", {}, "SUMMARY 4 LV", 1, 1},
      {"explore/medpolish.cpp",
       "MEDPOLISH effects, residuals and comparison values",
       {},
       "MEDPOLISH 1 TABLE=(4,5) ROWEFFECTS COLEFFECTS RESID COMPVAL COPY",
       4,
       4},
      {"explore/display.cpp", "DISPLAY ASTAT and BSTAT", {}, "DISPLAY 1-5 MEAN ASTAT BSTAT", 2, 2},
      {"explore/histogram.cpp",
       "HISTOGRAM counts and boundaries",
       {},
       "HISTOGRAM 1 DETAILS=5 BARS NSAVE SAVE_BOUNDARIES",
       2,
       2},
      {"explore/rootogram.cpp",
       "ROOTOGRAM residuals and fits",
       {},
       "ROOTOGRAM 1 DETAILS=5 TDRRS RESID YHAT NOPLOT",
       3,
       3},
      {"explore/frequency.cpp",
       "FREQUENCY codes",
       {"GENERATE 7 INDEX N=20"},
       "FREQUENCY 7 VAR NOTABLE",
       1,
       1},
      {"explore/diagnostic.cpp", "DIAGNOSTIC COPY", {}, "DIAG 2 TRASH COPY PLOT=(30,8)", 1, 1},
      {"explore/traces_groups.cpp",
       "TRACES break codes into the var# named",
       {},
       "TRACES 1 BREAK=4 STOREGVAR=20",
       0,
       1},
      {"explore/break_cells.cpp",
       "XTAB counts and cell statistics",
       {READ_CODES},
       "XTAB 7,8 WITH=9 DIFF COPYTABLE",
       2,
       2,
       codes},
      {"explore/break_xtab.cpp", "XTAB COPYTABLE", {READ_CODES}, "XTAB 7,8 COPYTABLE", 1, 1, codes},
      {"explore/table_inspection.cpp",
       "XTAB INSPECT index",
       {READ_CODES},
       "XTAB 7,8 INSPECT",
       1,
       1,
       codes,
       {"ID 1,1", "SI", "XX"},
       -1},
      {"explore/show.cpp", "SHOW SAVINDEX", {READ_CODES}, "SHOW 10 FAR SAVINDEX", 1, 1, codes},
      {"explore/reexpress.cpp",
       "REEXPRESS into a new variable",
       {},
       "REEXPRESS 1",
       1,
       1,
       {},
       {"* 2", "AP NEW", "Q"},
       -1},
      {"workarea/code.cpp", "CODE cut points and codes", {}, "CODE 1 VAR SAVE", 2, 2},
      {"workarea/derive.cpp", "STANDARDIZE into new variables", {}, "STANDARDIZE 1,2 NEW", 2, 2},
      {"workarea/derive.cpp",
       "DICHOTOMIZE dummies of two variables",
       {READ_CODES},
       "DICHOTOMIZE 7,8",
       5,
       0,
       codes},
      {"workarea/derive.cpp", "ADDVARS", {}, "ADDVARS 1,2 NOLAB", 1, 1},
      {"workarea/make.cpp", "MAKE variables", {"GENERATE 7 INDEX N=12"}, "MAKE FROM=7 NCAS=4", 3, 3},
      {"workarea/make.cpp", "MAKE a table", {}, "MAKE 1,2 TABLE", 1, 1},
      {"workarea/gvar_groups.cpp",
       "GVAR GINFO ids and counts",
       {"GENERATE 7 INDEX N=3", "GVAR 7 STORE ASIS"},
       "GVAR GINFO N",
       2,
       2},
      {"workarea/gvar.cpp", "GVAR LOAD", {"GENERATE 7 INDEX N=20", "GVAR 7 STORE ASIS"}, "GVAR LOAD", 1, 1},
      {"workarea/percent.cpp", "PERCENT TABLE NEW", {}, "PERCENT 1,2,3 TABLE NEW", 3, 3},
      {"workarea/generate.cpp", "GENERATE", {}, "GENERATE INDEX N=5", 1, 0},
      {"workarea/generate.cpp", "GENERATE into the var#s named", {}, "GENERATE 7,8 INDEX N=5", 0, 0},
      {"workarea/weight_code.cpp", "WEIGHT BIWEIGHT", {}, "WEIGHT 1 BIWEIGHT", 1, 1},
      {"workarea/label.cpp", "LABEL EXTRACT", {}, "LABEL 1-3 EXTRACT NOLAB", 1, 1, {}, {"1", "2", "3"}},
      {"workarea/vars.cpp", "VARS into a variable", {}, "VARS 1-3 INTO", 1, 0},
      {"workarea/select.cpp", "SELMANAGER index", {"ANALYSE 1 START=2 END=5"}, "SELMANAGER", 1, 1},
      {"workarea/rearrange_count.cpp", "COUNT", {}, "COUNT 1,2,3 GREATER=0 NOLABEL_QUERY", 1, 1},
      {"workarea/check.cpp", "CHECK CODES", {"GENERATE 7 INDEX N=20"}, "CHECK 7 CODES", 1, 1},
      {"workarea/revert_center.cpp", "CENTER LOAD", {"CENTER 1-3 MEAN"}, "CENTER LOAD", 1, 1},
      {"workarea/tie.cpp", "TIE LOAD", {"TIE 1 2 \"the tie\""}, "TIE LOAD", 1, 1},
      {"workarea/aggregate.cpp",
       "AGGREGATE COUNT",
       {READ_CODES, "GVAR 8 STORE ASIS"},
       "AGGREGATE 1,2 MEAN COUNT",
       1,
       1,
       codes},
      {"workarea/match.cpp",
       "MATCH rewrites the variables it is given",
       {"GENERATE 7 INDEX N=20"},
       "MATCH 1,2 BY=7 SORT",
       0,
       0},
      {"cluster/tree.cpp",
       "HIERARCHY tree order and fusion levels",
       {"HIERARCHY 1 NOTREE"},
       "HIERARCHY TID FUSION NOTREE",
       2,
       2},
      {"cluster/tree.cpp",
       "HIERARCHY groups, order and fusion levels",
       {"HIERARCHY 1 NOTREE"},
       "HIERARCHY N=2 VAR=90 TID FUSION NOTREE",
       2,
       3},
      {"cluster/kmeans.cpp",
       "CLUSTER centroids",
       {},
       "CLUSTER 1-3 VARIABLEWISE INIT=(1,2) LOADCENTROID",
       2,
       2},
      {"cluster/kmeans.cpp", "CLUSTER group variable", {"CLUSTER 1 INIT=(1,3)"}, "CLUSTER GVAR", 1, 1},
      {"dimensional/matrix_command.cpp",
       "MATRIX LOAD rows",
       {"ERASE", "GENERATE 1-3 RANDOM NORMAL N=3", "MATRIX 1-3 STORE"},
       "MATRIX LOAD",
       3,
       0},
      {"dimensional/matrix_command.cpp",
       "MATRIX eigenvalues",
       {"MATRIX 1-3 CORRELATION"},
       "MATRIX EIGENANALYSIS EVALUES",
       1,
       1},
      {"dimensional/factor.cpp",
       "FACTOR variable scores",
       {"FACTOR 1-5 N=3 GABRIEL"},
       "FACTOR VSCORES",
       3,
       3},
      {"dimensional/canon.cpp", "CANON scores", {}, "CANON 1-3&4-6 FACT=2 SCORES", 4, 4},
      {"dimensional/anacor.cpp",
       "ANACOR vectors",
       {"GENERATE 1-6 POISSON PARAMETER=5 N=20"},
       "ANACOR 1-4 N=2 NOSCORE VDIST2 CDIST2 VWEIGHTS CWEIGHTS",
       4,
       4},
      {"dimensional/anacor_subcommands.cpp",
       "ANACOR contributions",
       {"GENERATE 1-6 POISSON PARAMETER=5 N=20", "ANACOR 1-4 N=2"},
       "ANACOR RELATIVE VCON COPY",
       2,
       2},
      {"dimensional/configuration_command.cpp", "C1 LOAD", {"FACTOR 1-5 N=2"}, "C1 LOAD", 2, 2},
      {"dimensional/resdif_command.cpp", "RESDIF SAVE", {"RESDIF 1-3&4-6 N=2"}, "RESDIF 1,2 SAVE", 2, 2},
      {"dimensional/resdif_command.cpp",
       "RESDIF SAVE CASES",
       {"RESDIF 1-3&4-6 N=2"},
       "RESDIF 1,2 SAVE CASES",
       2,
       2},
      {"dimensional/resdif_reports.cpp", "RESDIF eigenvalues", {}, "RESDIF 1-3&4-6 M2 MEAN N=2 EIGEN", 1, 1},
      {"dimensional/eigenvalue_report.cpp", "FACTOR eigenvalues", {}, "FACTOR 1-5 N=2 EIGEN", 1, 1},
      {"datafiles/raw_read.cpp",
       "raw read: sums, ids and counts of aggregates",
       {},
       "*READ RAW \"r10.txt\" VARS=2 APPEND AGGREGATE FREEFIELD",
       3,
       0,
       {{"r10.txt",
         "1,1\n1,2\n1,3\n1,4\n1,5\n1,6\n1,7\n2,8\n2,9\n2,10\n2,11\n2,12\n2,13\n2,14\n3,15\n3,16\n3,17\n3,18\n"
         "3,19\n3,20\n"}}},
      {"datafiles/raw_read.cpp",
       "raw read: the record numbers drawn",
       {},
       "*READ RAW \"r10.txt\" VARS=1 APPEND RANDOM NCASES=4 FROM=10 SAV FREEFIELD",
       2,
       1,
       {{"r10.txt", "1\n2\n3\n4\n5\n6\n7\n8\n9\n10\n11\n12\n13\n14\n15\n16\n17\n18\n19\n20\n"}}},
      {"datafiles/spreadsheet_extract.cpp",
       "spreadsheet column",
       {"*WRITE 1 2 SPREADSHEET \"t.wk1\""},
       "*READ SPREADSHEET EXTRACT \"t.wk1\" COL=1",
       1,
       1},
      {"documents/doc_extract.cpp",
       "EXTRACT from documents",
       {"*READ KAV \"docs\""},
       "EXTRACT 1-2 \"Weight:\"",
       1,
       1,
       {{"docs.KS", transcript_file("documents", "docs.KS")}}},
      {"expressions/record_parsing.cpp",
       "PARSE into a variable",
       {"SET Z$ \"'Rate' 'growth rate' 1 2 3\""},
       "PARSE LINE VARIABLE",
       1,
       1},
      {"expressions/macro_utilities.cpp", "LOAD INDEX", {"ANALYSE 1 START=2 END=5"}, "LOAD 1 INDEX", 1, 1},
      {"toolbox/tools/text_tools.cpp",
       "TT word counts",
       {"TO"},
       "TT cat.txt \\ LINES \"w.lst\" CVAR",
       1,
       1,
       {{"cat.txt", "the cat\na dog and a cat\n"}, {"w.lst", "cat\ndog\n"}},
       {},
       -1},
      {"toolbox/tools/usage_monitor.cpp",
       "UM session data",
       {"TO"},
       "UM log.txt \\ PROFILE Count=7 DATA",
       8,
       8,
       {{"log.txt", transcript_file("toolbox_rewrite", "log.txt")}},
       {},
       -1},
      {"toolbox/tools/grabber_tools.cpp",
       "DG grabbed values",
       {"TO"},
       "DG in.txt g.txt \\ SIL",
       2,
       2,
       {{"in.txt", transcript_file("toolbox_grab", "in.txt")},
        {"g.txt", transcript_file("toolbox_grab", "g.txt")}},
       {},
       -1},
      // Last: the variable typed in is protected, and so is the WA.
      {"datafiles/newvar.cpp", "NEWVAR", {}, "NEWVAR", 1, 0, {}, {"1, 2 3", "", ""}},
  };
  return table;
}

// The source files under src/ that call the result stores.
std::set<std::string> storing_sources() {
  const fs::path src = fs::path(KAV_SOURCE_DIR) / "src";
  const std::regex call(R"(\bstore_(results|result|case_result|result_at_cases)\s*\()");
  std::set<std::string> found;
  for (const auto& entry : fs::recursive_directory_iterator(src)) {
    if (entry.path().extension() != ".cpp") continue;
    const std::string name = fs::relative(entry.path(), src).generic_string();
    if (name == "kernel/results.cpp") continue;
    std::ifstream in(entry.path());
    std::stringstream text;
    text << in.rdbuf();
    const std::string body = text.str();
    if (std::regex_search(body, call)) found.insert(name);
  }
  return found;
}

class ResultRoomTest : public testing::ScratchDirectoryTest {
 protected:
  // As the command loop runs a line: no variable list given until the line names one.
  static int run(const std::string& line) {
    interpreter_state.flags[FLAG_VLIST_GIVEN] = 0;
    return ScratchDirectoryTest::run(line);
  }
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
      writable_work_area().directory[v].length = 20;
      writable_work_area().directory[v].type_code = 1;
      --now;
    }
  }
  static int used() {
    int n = 0;
    for (int v = 1; v <= NVAR; ++v) n += work_area.directory[v].length != 0 ? 1 : 0;
    return n;
  }
  static int copied_lines(const std::vector<std::string>& lines) {
    return static_cast<int>(std::count_if(lines.begin(), lines.end(), [](const std::string& l) {
      return l.find(" copied into var#") != std::string::npos;
    }));
  }
  int prepare(const StoringCommand& m) {
    interpreter_state.input_mode = 1;  // out of the toolbox a row before entered
    for (const auto& entry : fs::directory_iterator(fs::current_path())) fs::remove_all(entry.path());
    for (const auto& [name, content] : m.files) std::ofstream(name) << content;
    clear_case_selection();
    for (const char* line : {"ERASE", "GENERATE 1-6 RANDOM NORMAL N=20"})
      if (run(line) != 0) {
        ADD_FAILURE() << m.what << ": " << line << (io->messages.empty() ? "" : " " + io->messages.back());
        return 1;
      }
    for (const std::string& line : m.setup)
      if (run(line) != 0) {
        ADD_FAILURE() << m.what << ": setup " << line
                      << (io->messages.empty() ? "" : " " + io->messages.back());
        return 1;
      }
    return 0;
  }
};

// What a refused command must leave as it was.
struct WaPicture {
  std::vector<std::int32_t> lengths;
  std::vector<std::string> labels;
  std::vector<float> values;
  bool operator==(const WaPicture&) const = default;
};

WaPicture picture() {
  WaPicture p;
  for (int v = 1; v <= NVAR; ++v) {
    p.lengths.push_back(work_area.directory[v].length);
    p.labels.emplace_back(work_area.labels[static_cast<std::size_t>(v)].view());
    for (int c = 1; c <= 20; ++c) p.values.push_back(work_area.x(v, c));
  }
  return p;
}

TEST_F(ResultRoomTest, EveryStoringSourceHasARow) {
  std::set<std::string> rows;
  for (const StoringCommand& m : storing_commands()) rows.insert(m.source);
  for (const std::string& source : storing_sources())
    EXPECT_TRUE(rows.count(source) == 1) << source << " stores results but has no row in the table";
  EXPECT_FALSE(storing_sources().empty());
}

TEST_F(ResultRoomTest, AllResultsOrNone) {
  for (const StoringCommand& m : storing_commands()) {
    std::set<int> short_rooms;
    if (m.stores > 0) short_rooms = {m.stores - 1, 0};
    for (int room : short_rooms) {
      SCOPED_TRACE(std::string(m.what) + ", room for " + std::to_string(room));
      if (prepare(m) != 0) break;
      leave_free(room);
      const WaPicture before = picture();
      io->messages.clear();
      io->output.clear();
      io->input.assign(m.input.begin(), m.input.end());
      const int status = run(m.command);
      if (m.refused_status >= 0) {
        EXPECT_EQ(status, m.refused_status) << m.command;
      }
      EXPECT_TRUE(seen("WA full. No free locations.") || seen("Not enough space in WA")) << m.command;
      EXPECT_TRUE(picture() == before) << m.command;
      EXPECT_EQ(copied_lines(io->output), 0);
    }
    SCOPED_TRACE(std::string(m.what) + ", room for all");
    if (prepare(m) != 0) continue;
    leave_free(m.stores);
    const int before = used();
    io->output.clear();
    io->input.assign(m.input.begin(), m.input.end());
    EXPECT_EQ(run(m.command), 0) << m.command;
    EXPECT_EQ(used(), before + m.stores) << m.command;
    EXPECT_EQ(copied_lines(io->output), m.said) << m.command;
  }
}

// Each sub-command of a module is a command of its own: a second APPLY NEW in REEXPRESS that
// finds no room is refused alone (the test build stops only a command that stored part of its
// results).
TEST_F(ResultRoomTest, ASubCommandStoresOnItsOwn) {
  StoringCommand m{"explore/reexpress.cpp", "REEXPRESS twice", {}, "REEXPRESS 1", 1, 1};
  ASSERT_EQ(prepare(m), 0);
  leave_free(1);
  const int before = used();
  io->input = {"* 2", "AP NEW CONTINUE", "* 2", "AP NEW", "Q"};
  io->output.clear();
  EXPECT_EQ(run("REEXPRESS 1"), 1);  // the refused APPLY ends the module
  EXPECT_EQ(used(), before + 1);
  EXPECT_EQ(copied_lines(io->output), 1);
  EXPECT_TRUE(seen("WA full. No free locations."));
}

// A var# named for one result is not counted again as the free location of another: with only
// 7 and 8 free, the groups go to 7 and the tree order and fusion levels need two more.
TEST_F(ResultRoomTest, ANamedFreeVarIsNotCountedTwice) {
  ASSERT_EQ(run("GENERATE 1-6 RANDOM NORMAL N=20"), 0);
  ASSERT_EQ(run("HIERARCHY 1 NOTREE"), 0);
  for (int v = 9; v <= NVAR; ++v) {
    writable_work_area().directory[v].length = 20;
    writable_work_area().directory[v].type_code = 1;
  }
  const WaPicture before = picture();
  io->output.clear();
  EXPECT_EQ(run("HIERARCHY N=2 VAR=7 TID FUSION NOTREE"), 1);
  EXPECT_TRUE(seen("WA full. No free locations."));
  EXPECT_TRUE(picture() == before);
  EXPECT_EQ(copied_lines(io->output), 0);
  // With 10 free as well the three fit: the groups in 7, the others in 8 and 10.
  writable_work_area().directory[10].length = 0;
  writable_work_area().directory[10].type_code = 0;
  EXPECT_EQ(run("HIERARCHY N=2 VAR=7 TID FUSION NOTREE"), 0);
  EXPECT_EQ(work_area.labels[7], "GVAR");
  EXPECT_EQ(work_area.labels[8], "Tree");
  EXPECT_EQ(work_area.labels[10], "Flevel");
}

}  // namespace
}  // namespace kav
