// The alternate-language label file of a loaded WA: which file is read, which of its records
// change what, and the lines for a missing, bad or unreadable file.
#include "datafiles/alternate_language.h"

#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "kernel/file_units.h"
#include "kernel/results.h"
#include "records/session_records.h"
#include "records/work_area.h"
#include "support/session_fixture.h"

namespace kav {
namespace {

namespace fs = std::filesystem;

// A data record: marker and language, the key (8), the new label (8) and the text.
std::string rec(std::string_view head, std::string_view key, std::string_view label, std::string_view text) {
  // Builds fixed columns: two for the marker and language, eight for the key, eight for the label,
  // so the text starts at column 19. For example V1 and VOIX after "$F" give "$FV1      VOIX
  // Voix". Key and label must not exceed 8 bytes, because 8 - size() is unsigned and would wrap to
  // a huge blank count.
  std::string r(head);
  r += std::string(key) + std::string(8 - key.size(), ' ');
  r += std::string(label) + std::string(8 - label.size(), ' ');
  return r + std::string(text);
}

class AlternateLanguageTest : public testing::SessionTest {
 protected:
  void SetUp() override {
    SessionTest::SetUp();
    // The process id keeps test processes running at the same time out of each other's files;
    // clearing the folder first drops leftovers of an earlier process that had the same id.
    dir_ = fs::temp_directory_path() / ("kav_alb_" + std::to_string(getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_ / "data");
    environment_paths.paths[AREA_CUR] = (dir_ / "data").string() + "/";
    // Only entries 1 to 3 are in use, and the descriptor "as saved" shows later whether a record
    // touched them.
    for (int v = 1; v <= 3; ++v) {
      set_var_entry(v, 2, 1, 0, 0);
      set_var_label_descriptor(v, "V" + std::to_string(v), "as saved");
    }
    // A label left on a free entry.
    writable_work_area().labels[7] = "GHOST";
    writable_work_area().group_label_count = 2;
    writable_work_area().group_labels[1] = "One";
    writable_work_area().group_labels[2] = "Two";
  }
  void TearDown() override {
    SessionTest::TearDown();
    fs::remove_all(dir_);
  }
  // No test writes VOTES.KB itself. The path only supplies the folder and the stem from which the
  // label file name is formed.
  std::string data_path() const { return (dir_ / "data" / "VOTES.KB").string(); }
  void read(std::string_view label_file = "", char language = 'F') {
    read_alternate_language_file(file_units[UE_TEXT_SCRATCH], data_path(), label_file, language);
  }
  bool output_seen(const std::string& text) const {
    for (const std::string& l : io->output)
      if (l == text) return true;
    return false;
  }
  fs::path dir_;
};

TEST_F(AlternateLanguageTest, RecordsOfTheFileChangeTheDocumentation) {
  // The name is in lower case although the data path says VOTES.KB, so on a case-sensitive file
  // system the lookup has to match without regard to case.
  testing::write_lines(dir_ / "data" / "votes.lbf",
                       {"$$ALB", rec("$F", "V1", "VOIX", "Voix"), rec("$F", "V2", "", "Deux"),
                        rec("$F", "$GVAR", "", "Groupes"), rec("$F", "$GVARN", "       2", "Autres groupes"),
                        rec("$F", "$GVARN", "9", "Neuf"), rec("$F", "$GVARN", "x", "Rien"),
                        rec("$F", "$ROWNAM", "", "ligne/lignes"), rec("$F", "$YNAME", "", "y"),
                        rec("$F", "$TABLE", "", "la table"), rec("$F", "$OTHER", "", "nothing"),
                        rec("$F", "v3", "LOWER", "case differs"), rec("$F", "GHOST", "G", "a free entry"),
                        "$F", rec("#F", "V3", "HASH", "not the marker")});
  read();
  EXPECT_EQ(work_area.labels[1], "VOIX");
  EXPECT_EQ(work_area.descriptors[1], "Voix");
  // A blank label field keeps the old label while the text still replaces the descriptor.
  EXPECT_EQ(work_area.labels[2], "V2");
  EXPECT_EQ(work_area.descriptors[2], "Deux");
  // Two records aim at V3 and neither may apply: the key "v3" differs in case, and "#F" is not the
  // marker that goes with a plain $$ALB header.
  EXPECT_EQ(work_area.labels[3], "V3");
  EXPECT_EQ(work_area.descriptors[3], "as saved");
  EXPECT_EQ(work_area.labels[7], "GHOST");
  EXPECT_TRUE(work_area.descriptors[7].is_blank());
  EXPECT_EQ(work_area.gvar_description, "Groupes");
  EXPECT_EQ(work_area.group_labels[1], "One");
  // The group number is read from the key's label field, here right-justified. "Autres groupes" is
  // cut to the 8 bytes of a group label, and the records numbered 9 and x leave both existing
  // labels alone.
  EXPECT_EQ(work_area.group_labels[2], "Autres g");
  EXPECT_EQ(work_area.column_name, "ligne/lignes");
  EXPECT_EQ(work_area.y_name, "y");
  EXPECT_EQ(tie_description, "la table");
  EXPECT_TRUE(io->output.empty());
}

TEST_F(AlternateLanguageTest, TheFileIsChosenByEntryLanguageAndName) {
  testing::write_lines(dir_ / "data" / "VOTES.LB", {"$$ALB", rec("$ ", "V1", "PLAIN", "")});
  testing::write_lines(dir_ / "data" / "VOTES.LBG", {"$$ALB", rec("$G", "PLAIN", "GERMAN", "")});
  testing::write_lines(dir_ / "data" / "named.lab", {"$$ALB", rec("$F", "V2", "NAMED", "")});
  // No VOTES.LBF: VOTES.LB; then VOTES.LBG for G (which renames PLAIN); then the entry's own name.
  read("", 'F');
  EXPECT_EQ(work_area.labels[1], "PLAIN");
  // The order of the reads matters: the German record is keyed on PLAIN, a label that V1 has only
  // because the read before it renamed it.
  read("", 'G');
  EXPECT_EQ(work_area.labels[1], "GERMAN");
  // The blanks after the name imitate a padded record field and must be dropped before the file is
  // opened in the data folder.
  read("named.lab                   ", 'F');
  EXPECT_EQ(work_area.labels[2], "NAMED");
}

TEST_F(AlternateLanguageTest, ProblemsLeaveTheDocumentationAsLoaded) {
  struct Case {
    std::vector<std::string> lines;  // empty: no file at all
    std::string line;
  };
  const std::vector<Case> cases{
      {{}, ">>> No alternate language file.  Use default language."},
      {{"$$AL", rec("$F", "V1", "X", "x")}, "No or bad alternate language file.Use default language."},
      {{""}, "No or bad alternate language file.Use default language."},
  };
  for (const Case& c : cases) {
    // The file of the previous case has to go first, or the case without a file would find it.
    // Removing a file that does not exist is no error for fs::remove.
    fs::remove(dir_ / "data" / "VOTES.LBF");
    if (!c.lines.empty()) testing::write_lines(dir_ / "data" / "VOTES.LBF", c.lines);
    io->output.clear();
    read();
    EXPECT_TRUE(output_seen(c.line)) << c.line;
    // The second case carries a good V1 record under a bad header, so an unchanged label shows
    // that no record is applied once the header is refused.
    EXPECT_EQ(work_area.labels[1], "V1");
  }
  // An empty file has no header either.
  testing::write_lines(dir_ / "data" / "VOTES.LBF", {});
  io->output.clear();
  read();
  EXPECT_TRUE(output_seen("No or bad alternate language file.Use default language."));
}

TEST_F(AlternateLanguageTest, MultiLanguageFileTakesOnlyItsLanguageAndDlyKeepsLabels) {
  // Here the records start with "#" and the letter after it selects the language. V1 takes the
  // French text but not the label VOIX, and V2, which has only an English record, stays as saved.
  testing::write_lines(dir_ / "data" / "VOTES.LBF",
                       {"$$ALB#DLYM", rec("#E", "V1", "VOICES", "English"),
                        rec("#F", "V1", "VOIX", "Francais"), rec("#E", "V2", "TWO", "English two")});
  read();
  EXPECT_EQ(work_area.labels[1], "V1");
  EXPECT_EQ(work_area.descriptors[1], "Francais");
  EXPECT_EQ(work_area.descriptors[2], "as saved");
}

}  // namespace
}  // namespace kav
