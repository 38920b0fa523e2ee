// DEFMAC and DELMAC: the names of fixed slots, defining, deleting, and the line-macro files that
// DEFMAC &WRITE writes and DEFMAC &READ reads.
#include "expressions/line_macros.h"

#include <filesystem>
#include <string>
#include <vector>

#include "expressions/scratch_directory.h"
#include "interpreter/interpret.h"
#include "records/macro_state.h"
#include "workarea/wa_fixture.h"

namespace kav {
namespace {

using testing::ScratchDirectory;

using Lines = std::vector<std::string>;

// Macros are checked in two ways: through the lines that go() runs and directly in
// line_macro_table. Files are kept in a scratch directory that belongs to the test object, so
// tests do not see each other's files.
class LineMacroTest : public testing::WaTest {
 protected:
  std::string file(const std::string& name) const { return dir_.file(name); }
  std::string read_file(const std::string& name) const { return dir_.read_file(name); }
  void write_bytes(const std::string& name, const std::string& bytes) const { dir_.write_bytes(name, bytes); }
  // The name is returned with its padding to four characters. An empty slot reads "!   ", which is
  // how the tests recognise a deleted or unused macro.
  static std::string name(int slot) {
    return std::string(line_macro_table.names[static_cast<std::size_t>(slot)].view());
  }
  static std::string definition(int slot) {
    return std::string(line_macro_table.definitions[static_cast<std::size_t>(slot)].trimmed());
  }
  // Leaves out blank lines and lines that begin with '[', so that whole screens can be compared.
  // The blank test comes first because front() needs a line that is not empty.
  Lines screen() const {
    Lines s;
    for (const std::string& l : io->output)
      if (!trimmed(l).empty() && l.front() != '[') s.push_back(l);
    return s;
  }

 private:
  ScratchDirectory dir_;
};

// Slot 0 stands for an ordinary name without a fixed place, and status 1 for a name that must be
// refused.
struct NameCase {
  const char* name;
  int status;
  int slot;
};

TEST_F(LineMacroTest, FunctionKeyNamesTakeTheirSlot) {
  const std::vector<NameCase> cases = {
      {"FN1", 0, 1}, {"FN10", 0, 10}, {"FN07", 0, 7}, {"FN0", 0, 0},  {"FNX", 0, 0},
      {"FN", 0, 0},  {"FN5X", 0, 0},  {"FN-1", 0, 0}, {"FN12", 1, 0}, {"AB", 0, 0},
  };
  for (const NameCase& c : cases) {
    // Starts at -1, so that a 0 afterwards proves the call has set it.
    int slot = -1;
    EXPECT_EQ(check_macro_name(Text<4>(c.name), NLMAC, slot), c.status) << c.name;
    EXPECT_EQ(slot, c.slot) << c.name;
  }
  EXPECT_EQ(screen(), (Lines{">>> Invalid name FN12 <num> exceeds limits"}));
}

TEST_F(LineMacroTest, DefineOverwriteAndDelete) {
  ASSERT_EQ(go("DEFMAC SQ \"CALC 3*3\""), 0);
  EXPECT_EQ(name(1), "SQ  ");
  EXPECT_EQ(line_macro_table.any_defined, 1);
  ASSERT_EQ(go("DEFMAC FN3 \"CALC 3\""), 0);
  EXPECT_EQ(name(3), "FN3 ");
  ASSERT_EQ(go("DEFMAC TW \"CALC 2\""), 0);
  EXPECT_EQ(name(2), "TW  ");  // the first empty slot
  ASSERT_EQ(go("DEFMAC SQ \"CALC 4*4\""), 0);
  EXPECT_EQ(screen(), (Lines{">>> Macro SQ overwritten"}));
  EXPECT_EQ(definition(1), "CALC 4*4");
  ASSERT_EQ(go("DEFMAC FN3 \"CALC 33\""), 0);
  // Function key macros are replaced by slot, and the message names both the new macro and the one
  // that was in the slot.
  EXPECT_EQ(screen(), (Lines{"Macro FN3 overwrites macro FN3"}));
  ASSERT_EQ(go("SQ"), 0);
  EXPECT_EQ(screen(), (Lines{"16.00"}));
  // A definition longer than the 60 characters of the option table is read from the line itself.
  const std::string long_definition = "CALC " + std::string(60, '1');
  ASSERT_EQ(go("DEFMAC LONG \"" + long_definition + "\""), 0);
  // Slots 1 to 3 are taken by SQ, TW and FN3, which leaves slot 4.
  EXPECT_EQ(definition(4), long_definition);
  ASSERT_EQ(go("DELMAC SQ"), 0);
  EXPECT_EQ(name(1), "!   ");
  // The flag stays set as long as some macro remains; TW, FN3 and LONG are still defined.
  EXPECT_EQ(line_macro_table.any_defined, 1);
  EXPECT_EQ(go("DELMAC SQ"), 1);
  EXPECT_EQ(screen(), (Lines{">>> Macro SQ not found."}));
  EXPECT_EQ(go("SQ"), 1);  // no macro of that name any more: an unknown command
}

TEST_F(LineMacroTest, EscapedSubstitutionsWaitForTheMacroToRun) {
  ASSERT_EQ(go("DEFMAC SH \"CALC &Z$ & A&B$\""), 0);
  // An & that is closed by a $ turns into $, so &Z$ becomes $Z$. The & standing between blanks has
  // no name after it and stays, as does &Z without a closing $ below.
  EXPECT_EQ(definition(1), "CALC $Z$ & A$B$");
  ASSERT_EQ(go("DEFMAC ZZ \"CALC 1 &Z\""), 0);
  EXPECT_EQ(definition(2), "CALC 1 &Z");
}

TEST_F(LineMacroTest, RefusedDefinitions) {
  EXPECT_EQ(go("DEFMAC SQ \"\""), 1);
  EXPECT_EQ(io->messages, (Lines{"<5> Line macro is empty."}));
  EXPECT_EQ(go("DEFMAC \"CALC 1\""), 1);
  EXPECT_EQ(io->messages, (Lines{"<5> Macro should have a name."}));
  EXPECT_EQ(go("DEFMAC FN11 \"CALC 1\""), 1);
  // All ten slots must still be free here, so the loop also shows that the refused definitions
  // above took none.
  for (int k = 1; k <= NLMAC; ++k) ASSERT_EQ(go("DEFMAC M" + std::to_string(k) + " \"CALC 1\""), 0);
  EXPECT_EQ(go("DEFMAC M11 \"CALC 1\""), 1);
  EXPECT_EQ(io->messages, (Lines{"<100> No macro space left. Use DELMAC to delete."}));
  EXPECT_EQ(go("DEFMAC XX &EDIT"), 1);
  EXPECT_EQ(screen(), (Lines{">>> Macro XX not found"}));
}

TEST_F(LineMacroTest, ReadingAFileOfLineMacros) {
  testing::write_lines(file("macros.txt"), {"! a comment", "", " BP   BOXPLOT 1", "ab,PLOT 1", "FN3 CALC 3",
                                            "LONGNAME CALC 4", "LONE", "FN12 CALC 12", "BP CALC 5"});
  ASSERT_EQ(go("DEFMAC &READ \"" + file("macros.txt") + "\""), 0);
  // The comment line passes without a message, and each bad line costs only itself: the reading
  // goes on and the good macros are defined.
  EXPECT_EQ(screen(), (Lines{">>> Empty line skipped.", ">>> Long name truncated to 4 chars:LONGNAME",
                             ">>> Macro without definition skipped:LONE",
                             ">>> Invalid name FN12 <num> exceeds limits", ">>> duplicate macro BP ignored",
                             "New line macros defined. Read from file " + file("macros.txt")}));
  EXPECT_EQ(name(1), "BP  ");
  // For a repeated name the first line in the file wins, so BP does not become CALC 5.
  EXPECT_EQ(definition(1), "BOXPLOT 1");
  EXPECT_EQ(name(2), "AB, ");  // the separating comma belongs to the name field
  EXPECT_EQ(definition(2), "PLOT 1");
  EXPECT_EQ(name(3), "FN3 ");
  EXPECT_EQ(name(4), "LONG");
  EXPECT_EQ(definition(4), "CALC 4");
  EXPECT_EQ(name(5), "!   ");
  // An FN name goes to its slot even before an empty one; eleven ordinary names fill ten slots.
  Lines eleven = {"FN3 CALC 3"};
  for (int k = 1; k <= 11; ++k) eleven.push_back("M" + std::to_string(k) + " CALC " + std::to_string(k));
  testing::write_lines(file("eleven.txt"), eleven);
  // The whole table is replaced, not added to: M1 now sits where BP was.
  ASSERT_EQ(go("DEFMAC &F \"" + file("eleven.txt") + "\""), 0);
  EXPECT_EQ(name(3), "FN3 ");
  EXPECT_EQ(name(1), "M1  ");
  // M1 and M2 fill slots 1 and 2, then M3 skips the slot held by FN3. M9 therefore takes slot 10,
  // and M10 and M11 are left over.
  EXPECT_EQ(name(4), "M3  ");
  EXPECT_EQ(name(10), "M9  ");
  EXPECT_EQ(screen().front(), ">>> Too many macros, some not read.");
}

TEST_F(LineMacroTest, WrittenMacrosComeBackWhole) {
  // 79 characters: more than a typed DEFMAC line can quote, as typed at "*Definition?:".
  const std::string long_definition = "CALC " + std::string(72, '1') + "+1";
  ASSERT_EQ(go("DEFMAC FN2 \"CALC 2\""), 0);
  // Put straight into the table because the definition does not fit on a typed line.
  line_macro_table.names[1] = "LONG";
  line_macro_table.definitions[1] = long_definition;
  ASSERT_EQ(go("DEFMAC &WRITE \"" + file("lm.txt") + "\""), 0);
  EXPECT_EQ(screen(), (Lines{"Line macros written to file " + file("lm.txt")}));
  // A record is the name in four columns, a blank and the definition padded to 80 columns. Empty
  // slots are not written.
  EXPECT_EQ(read_file("lm.txt"),
            "LONG " + fixed(long_definition, 80) + "\nFN2  " + fixed("CALC 2", 80) + "\n");
  // Deleted first, so that the macro found afterwards can only have come from the file.
  ASSERT_EQ(go("DELMAC LONG"), 0);
  ASSERT_EQ(go("DEFMAC &READ \"" + file("lm.txt") + "\""), 0);
  EXPECT_EQ(name(1), "LONG");
  EXPECT_EQ(definition(1), long_definition);
  EXPECT_EQ(name(2), "FN2 ");
}

TEST_F(LineMacroTest, AFailedReadKeepsTheMacros) {
  ASSERT_EQ(go("DEFMAC SQ \"CALC 3*3\""), 0);
  EXPECT_EQ(go("DEFMAC &READ \"" + file("missing.txt") + "\""), 1);
  EXPECT_EQ(io->messages.back(), "<37> Error on " + file("missing.txt"));
  // A directory exists but cannot be read as text, so the failure may come only after opening. The
  // table must not be cleared before the reading has succeeded.
  std::filesystem::create_directories(file("adir"));
  EXPECT_EQ(go("DEFMAC &READ \"" + file("adir") + "\""), 1);
  EXPECT_EQ(name(1), "SQ  ");
  EXPECT_EQ(definition(1), "CALC 3*3");
}

TEST_F(LineMacroTest, AnExistingFileIsNotReplacedWithoutConsent) {
  testing::write_lines(file("lm.txt"), {"OLD CALC 1"});
  ASSERT_EQ(go("DEFMAC SQ \"CALC 3*3\""), 0);
  EXPECT_EQ(go("DEFMAC &WRITE \"" + file("lm.txt") + "\""), 1);  // nobody can say yes
  EXPECT_EQ(read_file("lm.txt"), "OLD CALC 1\n");
  // Column 2 of switch word 8 set to 'O' gives the consent in advance, so the same line now
  // replaces the file.
  session_settings.switch_words[8].at(2) = 'O';  // SET OVERWRITE ON
  ASSERT_EQ(go("DEFMAC &WRITE \"" + file("lm.txt") + "\""), 0);
  EXPECT_EQ(read_file("lm.txt"), "SQ   " + fixed("CALC 3*3", 80) + "\n");
  int files = 0;
  // The iteration order is unspecified, so the files are only counted, not compared by name.
  for (const auto& entry : std::filesystem::directory_iterator(file("")))
    files += entry.is_regular_file() ? 1 : 0;
  EXPECT_EQ(files, 1);  // no temporary file is left beside it
}

}  // namespace
}  // namespace kav
