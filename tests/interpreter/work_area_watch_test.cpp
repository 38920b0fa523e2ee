// The work-area watch of the test build catches each kind of breach a command can make, whatever
// route it took; and the commands that once made such breaches store all or nothing, by case.
#include "kernel/work_area_watch.h"

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "kernel/messages.h"
#include "kernel/results.h"
#include "records/case_selection.h"
#include "records/command_state.h"
#include "records/matrix_area.h"
#include "records/session_records.h"
#include "records/work_area.h"
#include "support/session_fixture.h"

namespace kav {
namespace {

class WorkAreaWatchTest : public testing::ScratchDirectoryTest {
 protected:
  // Six variables of twelve cases, the values of var# v at case c being 10 v + c.
  static void fill_twelve_cases() {
    for (int v = 1; v <= 6; ++v) {
      for (int c = 1; c <= 12; ++c) writable_work_area().x(v, c) = static_cast<float>(10 * v + c);
      writable_work_area().directory[v].length = 12;
      writable_work_area().directory[v].type_code = 1;
      update_var_summary(v, 0);
    }
    refresh_wa_summary();
  }
  // A planted command: word as its keyword, body its work, status its outcome. The breach the
  // watch finds (empty when none).
  static std::string planted(const std::string& word, const std::function<void()>& body, int status) {
    command_line.text = word + " planted";
    command_line.help_word = word;
    watch_work_area_before_command();
    body();
    return work_area_breach(status);
  }
  static void run_planted(const std::string& word, const std::function<void()>& body, int status) {
    command_line.text = word + " planted";
    command_line.help_word = word;
    watch_work_area_before_command();
    body();
    check_work_area_after_command(status);
  }
};

#ifdef KAV_CHECK_INVARIANTS

// Each rule catches a command built to break it; the sound twin of each passes.
TEST_F(WorkAreaWatchTest, EachRuleCatchesABrokenCommand) {
  struct Case {
    const char* what;
    std::function<void()> setup;
    std::function<void()> body;
    int status;
    const char* breach;  // start of the breach found; empty: none
  };
  constexpr float inf = std::numeric_limits<float>::infinity();
  const Case cases[] = {
      {"a failed command that stored one of its results", [] {},
       [] {
         int v = 0;
         const std::vector<float> x(13, 1.0f);
         store_result(v, x, 12, "part", "PART", 1, 0, 0);
       },
       1, "it failed, yet var# 7"},
      {"a failed command that stored nothing", [] {}, [] {}, 1, ""},
      {"a write into a protected variable", [] { writable_work_area().directory[2].length = -12; },
       [] { writable_work_area().x(2, 5) = 0.0f; }, 0, "protected var# 2"},
      {"a tie set on a protected variable", [] { writable_work_area().directory[2].length = -12; },
       [] { writable_work_area().directory[2].tie = 3; }, 0, "protected var# 2"},
      {"an extra case under SECURE MAX", [] { session_settings.switch_words[8] = "M"; },
       [] { writable_work_area().directory[3].length = 13; }, 0,
       "under SECURE MAX var# 3 went from 12 to 13"},
      {"a new variable under SECURE MAX", [] { session_settings.switch_words[8] = "M"; },
       [] {
         writable_work_area().directory[7].length = 12;
         writable_work_area().directory[7].type_code = 1;
       },
       0, ""},
      {"a sequence stored under a case filter",
       [] {
         writable_work_area().x(1, 3) = -99.0f;
         case_selection.missval_active = 1;
         case_selection.missval_value = -99.0f;
       },
       [] {
         int v = 0;
         const std::vector<float> x(12, 1.0f);
         store_result(v, x, 11, "scores", "SCORE", 1, 0, 0);
       },
       0, "the variables had one length, now they have"},
      {"an infinity stored", [] {}, [] { writable_work_area().x(4, 2) = inf; }, 0, "not finite: var# 4"},
      {"a NaN stored in a new case", [] {},
       [] {
         for (int v = 1; v <= 6; ++v) writable_work_area().directory[v].length = 13;
         writable_work_area().x(5, 13) = std::nanf("");
       },
       0, "not finite: var# 5"},
      {"an infinity the variable already held", [] { writable_work_area().x(4, 2) = inf; },
       [] { writable_work_area().x(4, 3) = 1.0f; }, 0, ""},
  };
  for (const Case& c : cases) {
    testing::reset_to_stored(work_area);
    testing::reset_to_stored(case_selection);
    session_settings.switch_words[8] = " ";
    fill_twelve_cases();
    c.setup();
    const std::string breach = planted("PLNT", c.body, c.status);
    if (std::string(c.breach).empty()) {
      EXPECT_EQ(breach, "") << c.what;
    } else {
      EXPECT_EQ(breach.rfind(c.breach, 0), 0u) << c.what << ": " << breach;
    }
  }
}

// The calculations keep their warning for what their expressions give: an infinity is no breach
// for LET, and is one for any other command.
TEST_F(WorkAreaWatchTest, CalculationsMayStoreInfinities) {
  fill_twelve_cases();
  const auto store_inf = [] { writable_work_area().x(1, 1) = std::numeric_limits<float>::infinity(); };
  EXPECT_EQ(planted("LET ", store_inf, 0), "");
  fill_twelve_cases();
  EXPECT_NE(planted("SUMM", store_inf, 0), "");
}

// What the watch finds stops the test build, with the command line and what changed.
TEST_F(WorkAreaWatchTest, ABreachStopsTheProgram) {
  fill_twelve_cases();
  writable_work_area().directory[2].length = -12;
  EXPECT_DEATH(run_planted(
                   "PLNT", [] { writable_work_area().x(2, 1) = 7.0f; }, 0),
               "the work area broken by \"PLNT planted\" \\(PLNT\\): protected var# 2");
  EXPECT_DEATH(run_planted(
                   "PLNT", [] { writable_work_area().directory[1].length = 0; }, 1),
               "it failed, yet var# 1");
}

// An exemption holds for every spelling of its command: NEWVAR is known by its first three
// letters (NEW, NEWVAR and NEW8 alike keep the variables they finished), a keyword of four is
// its command's alone (PI may change lengths, PIXX is no command of its own).
TEST_F(WorkAreaWatchTest, AnExemptionHoldsForEveryWordOfItsCommand) {
  const auto store_one = [] {
    int v = 0;
    const std::vector<float> x(13, 1.0f);
    store_result(v, x, 12, "typed", "TYPED", 1, 0, 0);
  };
  for (const char* word : {"NEW", "NEWV", "NEW8"}) {
    fill_twelve_cases();
    EXPECT_EQ(planted(word, store_one, 1), "") << word;
  }
  fill_twelve_cases();
  EXPECT_NE(planted("NEX8", store_one, 1), "");
  const auto lengthen = [] { writable_work_area().directory[2].length = 13; };
  fill_twelve_cases();
  EXPECT_EQ(planted("PI", lengthen, 0), "");
  fill_twelve_cases();
  EXPECT_NE(planted("PIXX", lengthen, 0), "");
}

// A step whose failure the command answers by going on (a corrected value, a default for a
// refused prompt) leaves a line that stores and ends well a sound one; without the going on, its
// message makes the line a failed one.
TEST_F(WorkAreaWatchTest, AMessageTheCommandGoesOnFromIsNoFailure) {
  const auto store_after = [](bool go_on) {
    return [go_on] {
      const auto mark = failure_mark();
      write_message(5, "Option value= required.");
      if (go_on) go_on_from(mark);
      int v = 0;
      const std::vector<float> x(13, 1.0f);
      store_result(v, x, 12, "default", "DFLT", 1, 0, 0);
    };
  };
  fill_twelve_cases();
  EXPECT_EQ(planted("PLNT", store_after(true), 0), "");
  fill_twelve_cases();
  const std::string breach = planted("PLNT", store_after(false), 0);
  EXPECT_EQ(breach.rfind("it failed, yet var# ", 0), 0u) << breach;
}

#endif

// What a failed command must leave as it was: every entry, label, descriptor, value of the first
// twenty cases and casid, and the case selection.
struct WorkAreaPicture {
  std::vector<std::int32_t> words;
  std::vector<std::string> texts;
  std::vector<float> values;
  int selection = 0;
  bool operator==(const WorkAreaPicture&) const = default;
};

WorkAreaPicture picture() {
  WorkAreaPicture p;
  for (int v = 1; v <= NVAR; ++v) {
    const DirectoryEntry& e = work_area.directory[v];
    p.words.insert(p.words.end(), {e.length, e.type_code, e.tie});
    p.texts.emplace_back(work_area.labels[static_cast<std::size_t>(v)].view());
    p.texts.emplace_back(work_area.descriptors[static_cast<std::size_t>(v)].view());
    for (int c = 1; c <= 20; ++c) p.values.push_back(work_area.x(v, c));
  }
  for (int c = 1; c <= 20; ++c) p.texts.emplace_back(work_area.casids[static_cast<std::size_t>(c)].view());
  p.selection = case_selection.selection_in_force;
  return p;
}

// Each command that once changed the work area before it failed now fails with the work area as
// it was: what it can refuse is checked before its first change, or its change is put back.
TEST_F(WorkAreaWatchTest, FailingCommandsLeaveTheWorkAreaAsItWas) {
  struct Case {
    const char* what;
    std::vector<std::string> setup;
    std::vector<std::string> input;  // the answers its prompts read
    std::string command;
    const char* message;
  };
  const Case cases[] = {
      {"NEWVAR whose center does not evaluate: the variable typed is not stored",
       {},
       {"1 2 3", "", "", "'zz'"},
       "NEWVAR CENTER",
       "zz"},
      {"EXTRACT NEWCASID with the casid columns out of range: no variable stored",
       {"*READ KAV \"docs\""},
       {},
       "EXTRACT 1-2 \"Weight:\" NEWCASID LABEL=(60)",
       "start_position= 60 not in range 1 to 56"},
      {"GENERATE into a protected variable only: the case selection stays",
       {"GENERATE 1-6 RANDOM NORMAL N=20", "ANALYSE 1 START=2 END=5"},
       {},
       "GENERATE 6 INDEX",
       "<65> Protected var#"},
  };
  for (const Case& c : cases) {
    reset_work_area(1, 1, 1);
    clear_case_selection();
    std::filesystem::copy_file(
        std::filesystem::path(KAV_SOURCE_DIR) / "tests" / "transcripts" / "documents.files" / "docs.KS",
        "docs.KS", std::filesystem::copy_options::overwrite_existing);
    for (const std::string& line : c.setup) ASSERT_EQ(run(line), 0) << c.what << ": " << line;
    writable_work_area().directory[6].length = -std::abs(work_area.directory[6].length);
    const WorkAreaPicture before = picture();
    io->messages.clear();
    io->output.clear();
    io->input.assign(c.input.begin(), c.input.end());
    EXPECT_EQ(run(c.command), 1) << c.what;
    EXPECT_TRUE(seen(c.message)) << c.what;
    EXPECT_TRUE(picture() == before) << c.what;
    EXPECT_FALSE(seen("copied into")) << c.what;
  }
}

// A command that goes on after a message the Part answers stores what it made: the label
// prompt refused in a job gives the missing value, a target GENERATE cannot write is skipped
// (in the test build the watch would stop a breach here).
TEST_F(WorkAreaWatchTest, CommandsThatGoOnAfterAMessageStore) {
  session_settings.screen[SCR_INTERACTION] = 2;  // batch: the value prompt cannot be asked
  ASSERT_EQ(run("GENERATE 1-6 RANDOM NORMAL N=20"), 0);
  io->input = {"ABC"};
  EXPECT_EQ(run("LABEL 1-3 EXTRACT NOLAB"), 0);
  EXPECT_TRUE(seen(">>> Missing value assigned for"));
  EXPECT_EQ(work_area.labels[7], "ABC");
  EXPECT_EQ(work_area.directory[7].length, 3);
  for (int c = 1; c <= 3; ++c) EXPECT_EQ(work_area.x(7, c), -1.0f) << c;
  writable_work_area().directory[8].length = -20;
  writable_work_area().directory[8].type_code = 1;
  io->messages.clear();
  EXPECT_EQ(run("GENERATE 8,9 INDEX N=20"), 0);
  EXPECT_TRUE(seen("<65> Protected var#"));
  EXPECT_EQ(work_area.directory[8].length, -20);
  EXPECT_EQ(work_area.directory[9].length, 20);
  EXPECT_EQ(work_area.x(9, 20), 20.0f);
}

// A number in a document that does not read leaves the missing value, and EXTRACT goes on to
// store: AGE's document holds (12), INCOME's the badly formed (4e+).
TEST_F(WorkAreaWatchTest, ExtractGoesOnPastANumberThatDoesNotRead) {
  std::ifstream fixture(std::filesystem::path(KAV_SOURCE_DIR) / "tests" / "transcripts" / "documents.files" /
                        "docs.KS");
  std::ofstream edited("docs3.KS");
  for (std::string line; std::getline(fixture, line);)
    edited << (line == " Age: 45" ? " Age (12)" : line == " Weight: 70" ? " Weight (4e+)" : line) << "\n";
  edited.close();
  ASSERT_EQ(run("*READ KAV \"docs3\""), 0);
  io->messages.clear();
  EXPECT_EQ(run("EXTRACT 1-2 PARENTHESIS"), 0);
  EXPECT_TRUE(seen("Badly formed number"));
  EXPECT_EQ(work_area.directory[5].length, 2);
  EXPECT_EQ(work_area.x(5, 1), 12.0f);
  EXPECT_EQ(work_area.x(5, 2), -1.0f);
}

// Each line of Plot Inspect is a sub-command of its own, also the rest of a split line: SA
// stores the shown Y values, and the unknown command after it on the same line fails alone.
TEST_F(WorkAreaWatchTest, PlotInspectJudgesEachPartOfASplitLine) {
  ASSERT_EQ(run("GENERATE 1-2 INDEX N=5"), 0);
  ASSERT_EQ(run("PLOT 1,2"), 0);
  io->input = {"SA Y;XX", ""};
  run("PI");
  EXPECT_TRUE(seen("No such inspect command"));
  EXPECT_EQ(work_area.directory[3].length, 5);
  EXPECT_EQ(work_area.x(3, 5), 5.0f);
}

// CLUSTER checks every place its centroids and partition go before it stores any of them.
TEST_F(WorkAreaWatchTest, ClusterStoresCentroidsAndPartitionAllOrNone) {
  struct Case {
    const char* what;
    int last_generated;  // variables 7 up to this one hold an index
    std::string setup;   // a further line run first, when not empty
    int protect;         // var# made protected, 0 none
    std::string command;
    const char* message;
  };
  const Case cases[] = {
      {"casewise, no room for the GVAR", 100, "", 0, "CLUSTER 1-3 INIT=(1,3) LOADCENTROID GVAR",
       "WA full. No free locations."},
      {"variablewise, room for the centroids alone", 98, "", 0,
       "CLUSTER 1-3 VARIABLEWISE INIT=(1,2) LOADCENTROID TIE", "WA full. No free locations."},
      {"variablewise, TIE= on a protected variable", 6, "", 4,
       "CLUSTER 1-3 VARIABLEWISE INIT=(1,2) LOADCENTROID TIE=4", "<65> Protected var#   4"},
      {"casewise into a protected variable", 6, "", 2, "CLUSTER 1-3 INIT=(1,3) LOADCENTROID",
       "<65> Protected var#   2"},
      {"casewise under SECURE MAX", 6, "SET SECURE ON MAX", 0, "CLUSTER 1-3 INIT=(1,3) LOADCENTROID",
       "<65> Security: Can't overwrite var#   1"},
      {"variablewise ties on a protected variable", 6, "", 3, "CLUSTER 1-3 VARIABLEWISE INIT=(1,2) STORE",
       "<65> Protected var#   3"},
  };
  for (const Case& c : cases) {
    reset_work_area(1, 1, 1);
    session_settings.switch_words[8] = " ";
    ASSERT_EQ(run("GENERATE 1-6 RANDOM NORMAL N=20"), 0);
    if (c.last_generated >= 7) {
      ASSERT_EQ(run("GENERATE 7-" + std::to_string(c.last_generated) + " INDEX N=20"), 0);
    }
    if (!c.setup.empty()) {
      ASSERT_EQ(run(c.setup), 0);
    }
    if (c.protect != 0) writable_work_area().directory[c.protect].length = -20;
    io->messages.clear();
    io->output.clear();
    EXPECT_EQ(run(c.command), 1) << c.what;
    EXPECT_TRUE(seen(c.message)) << c.what;
    EXPECT_FALSE(seen("Group centroids added")) << c.what;
    EXPECT_FALSE(seen("copied into")) << c.what;
    for (int v = 1; v <= 3; ++v) EXPECT_EQ(std::abs(work_area.directory[v].length), 20) << c.what;
    for (int v = 1; v <= 6; ++v) EXPECT_EQ(work_area.directory[v].tie, 0) << c.what;
    if (c.last_generated < NVAR) {
      EXPECT_EQ(work_area.directory[c.last_generated + 1].length, 0) << c.what;
    }
  }
}

// A command that overwrites data refuses a word it does not use, before it changes anything.
TEST_F(WorkAreaWatchTest, StandardizeRefusesAWordItDoesNotUse) {
  fill_twelve_cases();
  const float before = work_area.x(3, 4);
  EXPECT_EQ(run("STANDARDIZE carb"), 1);
  EXPECT_TRUE(seen("Not used by STANDARDIZE: carb. Command not done."));
  EXPECT_FALSE(seen("overwritten"));
  EXPECT_EQ(work_area.x(3, 4), before);
  EXPECT_EQ(run("STANDARDIZE 1 MEAN"), 0);
  EXPECT_NE(work_area.x(1, 4), 14.0f);
}

// Results of one value per analysed case go to their own cases under a case filter; the case left
// out holds the filter's value (-99), so that the filter leaves it out again.
TEST_F(WorkAreaWatchTest, PerCaseResultsKeepTheirCasesUnderAFilter) {
  ASSERT_EQ(run("GENERATE 1-6 RANDOM NORMAL N=12"), 0);
  writable_work_area().x(1, 3) = -99.0f;
  // Codes for DICHOTOMIZE in var# 5: c * c mod 7 (1 4 2 2 4 1 0 1 4 2 2 4), case 3 left out.
  for (int c = 1; c <= 12; ++c) writable_work_area().x(5, c) = static_cast<float>(c * c % 7);
  writable_work_area().x(5, 3) = -99.0f;
  ASSERT_EQ(run("MISSVAL EXCLUDE VALUE=-99"), 0);
  ASSERT_EQ(run("ADDVARS 1,2 NOLAB"), 0);
  const int v = work_area.result_ints[1];
  ASSERT_GT(v, 6);
  EXPECT_EQ(work_area.directory[v].length, 12);
  EXPECT_EQ(work_area.x(v, 3), -99.0f);
  for (int c : {1, 4, 12})
    EXPECT_EQ(work_area.x(v, c),
              static_cast<float>(static_cast<double>(work_area.x(1, c)) + work_area.x(2, c)))
        << c;
  const int first_free = v + 1;
  ASSERT_EQ(run("DICHOTOMIZE 5"), 0);
  for (int d = first_free; d < first_free + 4; ++d) {
    EXPECT_EQ(work_area.directory[d].length, 12) << d;
    EXPECT_EQ(work_area.x(d, 3), -99.0f) << d;
  }
  // The dummy of code 0 (the first) marks case 7 alone; code 2's marks cases 4, 10 and 11.
  EXPECT_EQ(work_area.x(first_free, 7), 1.0f);
  EXPECT_EQ(work_area.x(first_free, 4), 0.0f);
  EXPECT_EQ(work_area.x(first_free + 2, 4), 1.0f);
  EXPECT_EQ(work_area.x(first_free + 2, 12), 0.0f);
  // CANON's scores: twelve values, case 3 left out.
  ASSERT_EQ(run("CANON 1-3&4-6 FACT=2 SCORES"), 0);
  bool found = false;
  for (int s = 1; s <= NVAR; ++s) {
    if (!(work_area.labels[static_cast<std::size_t>(s)] == "cscol001")) continue;
    found = true;
    EXPECT_EQ(work_area.directory[s].length, 12);
    EXPECT_EQ(work_area.x(s, 3), -99.0f);
    EXPECT_NE(work_area.x(s, 4), -99.0f);
  }
  EXPECT_TRUE(found);
}

// A covariance beyond the range of REAL numbers (one column 3e19 times another) is refused with
// nothing stored, rather than shown as an overflowing determinant with zero eigenvalues.
TEST_F(WorkAreaWatchTest, DiscRefusesCovariancesOutOfRange) {
  fill_twelve_cases();
  for (int c = 1; c <= 12; ++c) {
    writable_work_area().x(3, c) = writable_work_area().x(1, c) * 3.0e19f;
    writable_work_area().gvar_groups[static_cast<std::size_t>(c)] = c <= 6 ? 1 : 2;
  }
  writable_work_area().gvar_length = 12;
  EXPECT_EQ(run("DISC 1-3"), 1);
  EXPECT_TRUE(seen("Covariances beyond the range of numbers: DISC not done."));
  EXPECT_EQ(c1_config.points, 0);
  EXPECT_EQ(c2_config.points, 0);
}

}  // namespace
}  // namespace kav
