// *WRITE for other packages: the package names, texts escaped in S and Lisp strings, the SPAD.N
// dictionary (categories, code names, field widths, the refusals) and the JMP header.
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "datafiles/raw_write.h"
#include "interpreter/interpret.h"
#include "kernel/file_units.h"
#include "records/session_records.h"
#include "records/work_area.h"
#include "support/session_fixture.h"

namespace kav {
namespace {

namespace fs = std::filesystem;

TEST(PackageNames, LettersAndDigitsInLowerCase) {
  const std::pair<const char*, const char*> cases[] = {
      {"Age-2", "age2"}, {"1st", "v1st"},          {"%Pop", "vpop"},         {"", "v"},
      {"A B", "ab"},     {"ABCDEFGH", "abcdefgh"}, {"9ABCDEFG", "v9abcdef"}, {"%%%", "v"},
  };
  for (auto [label, name] : cases) {
    Text<LABEL_LENGTH> made;
    make_package_name(label, made);
    EXPECT_EQ(made.trimmed(), name) << label;
  }
}

class PackageWriteTest : public testing::ScratchDirectoryTest {
 protected:
  // Cases from the lines "casid v1 v2 ..." (free field).
  void read_cases(const std::vector<std::string>& rows, int vars) {
    std::ofstream out("d.txt");
    for (const std::string& r : rows) out << r << "\n";
    out.close();
    ASSERT_EQ(run("*READ RAW \"d.txt\" FREEFIELD CASID VARS=" + std::to_string(vars)), 0);
  }
};

TEST_F(PackageWriteTest, QuotesAndBackslashesAreEscapedInSAndLisp) {
  read_cases({"c001 1 2", "c002 3 4"}, 2);
  writable_work_area().casids[1] = "a\"b";
  writable_work_area().descriptors[1] = "he said \") and \\x";
  ASSERT_EQ(run("*WRITE 1 2 SPLUS \"q\""), 0);
  auto s = lines_of("q.s");
  std::string all;
  for (const std::string& l : s) all += l + "\n";
  // Read back with R: noname.descriptor[1] is the descriptor as typed, rownames(noname)[1] a"b.
  EXPECT_NE(all.find("\nnoname.descriptor<-c(\"he said \\\") and \\\\x\",\" \")\n"), std::string::npos)
      << all;
  EXPECT_NE(all.find("row.names = c(\"a\\\"b \","), std::string::npos) << all;
  ASSERT_EQ(run("*WRITE 1 2 XLISPSTAT \"q\""), 0);
  auto l = lines_of("q.LSP");
  ASSERT_GE(l.size(), 13u);
  EXPECT_EQ(l[10], "(DEF noname.desc (QUOTE (\"he said \\\") and \\\\x\" \" \" )))");
  EXPECT_EQ(l[12], "(DEF noname.casid (QUOTE (\"a\\\"b\" \"c002\" )))");
  // One variable: the vector form, named after the variable.
  ASSERT_EQ(run("*WRITE 2 SPLUS \"v\" D=0"), 0);
  EXPECT_EQ(lines_of("v.s"), std::vector<std::string>{"\"v00002\" = c( 2,4)"});
  ASSERT_EQ(run("*WRITE 2 SPLUS \"m\" MATRIX NFIRST"), 0);
  EXPECT_EQ(lines_of("m.s").at(0), "v00002<-");
}

TEST_F(PackageWriteTest, XlispWithoutDetailsAndArcWithAGvar) {
  read_cases({"c001 1 10 1", "c002 2 20 2", "c003 3 30 1"}, 3);
  ASSERT_EQ(run("*WRITE 1 2 XLISPSTAT \"n\" NODETAILS D=0"), 0);
  auto n = lines_of("n.LSP");
  ASSERT_EQ(n.size(), 5u);
  EXPECT_EQ(n[3], "(DEF noname (QUOTE (( 1 2 3)( 10 20 30))))");
  EXPECT_EQ(n[4], "(princ \"noname Data matrix.\") (terpri)");
  ASSERT_EQ(run("GVAR 3 STORE"), 0);
  ASSERT_EQ(run("*WRITE 1 2 ARC \"a\" D=0"), 0);
  auto a = lines_of("a.LSP");
  ASSERT_GE(a.size(), 11u);
  EXPECT_EQ(a[9].substr(0, 6), "Col 3 ");
  EXPECT_EQ(a[10].substr(0, 6), "Col 4 ");
}

TEST_F(PackageWriteTest, SpadCategoriesAndCodeNames) {
  std::vector<std::string> rows;
  for (int k = 0; k < 13; ++k)
    rows.push_back("c" + std::to_string(100 + k) + " " + std::to_string(k) + " " + std::to_string(k % 3) +
                   " " + (k == 0 ? "123456.789" : "1"));
  read_cases(rows, 3);
  writable_work_area().labels[1] = "SEX";
  writable_work_area().labels[2] = "AB";
  writable_work_area().directory[1].type_code = 3;
  writable_work_area().directory[2].type_code = 4;
  ASSERT_EQ(run("*WRITE 1 2 3 SPADN \"s\" D=9"), 0);
  auto lad = lines_of("s.LAD");
  // SEX: codes 0..12 give 12 categories SE01..SE12 (code 0 has no line); AB: 0..2 give AB1, AB2.
  ASSERT_EQ(lad.size(), 1u + 12u + 1u + 2u + 2u);
  EXPECT_EQ(lad[0].substr(0, 9), "  12 SEX ");
  EXPECT_EQ(lad[1], "SE01 SE01 SEX");
  EXPECT_EQ(lad[12], "SE12 SE12 SEX");
  EXPECT_EQ(lad[13].substr(0, 8), "   2 AB ");
  EXPECT_EQ(lad[14], "AB1  AB1  AB");
  // Maximum 123456.789 with 9 decimals: the decimals drop to 5 for a width of 12.
  EXPECT_EQ(lad[16].substr(65), "0 0  12 5");
  EXPECT_EQ(lad[16].substr(0, 13), "   1 V00003  ");
  EXPECT_EQ(work_area.result_ints[3], 2);
  auto dad = lines_of("s.DAD");
  ASSERT_EQ(dad.size(), 13u);
  EXPECT_EQ(dad[1], "'c101'  1.000000000 1.000000000 1.000000000");
  EXPECT_EQ(dad[0].substr(0, 22), "'c100'  0.000000000 0.");

  // Codes 1, 2, 4 are refused: no file of either kind.
  writable_work_area().x(2, 1) = 4.0f;
  writable_work_area().x(2, 2) = 1.0f;
  writable_work_area().x(2, 3) = 2.0f;
  for (int c = 4; c <= 13; ++c) writable_work_area().x(2, c) = 1.0f;
  EXPECT_EQ(run("*WRITE 2 SPADN \"bad\""), 1);
  EXPECT_TRUE(seen("<177> (SPAD) should be consecutive integers starting with 1."));
  EXPECT_TRUE(seen("File not created."));
  EXPECT_FALSE(fs::exists("bad.LAD"));
  EXPECT_FALSE(fs::exists("bad.DAD"));
  // A variable of 1000 categories has no code names.
  std::vector<std::string> many;
  for (int k = 1; k <= 1000; ++k) many.push_back("c" + std::to_string(k) + " " + std::to_string(k));
  read_cases(many, 1);
  writable_work_area().directory[1].type_code = 3;
  EXPECT_EQ(run("*WRITE 1 SPADN \"big\""), 1);
  EXPECT_TRUE(seen("<177> (SPAD) at most 999 categories."));
  // A connected RAWOUT gives no name for the data file.
  ASSERT_EQ(run("SET RAWOUT \"raw.txt\""), 0);
  EXPECT_EQ(run("*WRITE 1 SPADN"), 1);
  EXPECT_TRUE(seen("<176> File name error."));
}

TEST_F(PackageWriteTest, JmpHeaderAndSeparator) {
  read_cases({"c001 1.5 2", "c002 3 4"}, 2);
  writable_work_area().descriptors[1] = "Weight";
  writable_work_area().labels[2] = "%Pop";
  special_characters.chars.at(10) = ';';
  ASSERT_EQ(run("*WRITE 1 2 JMP \"j\" D=1"), 0);
  auto j = lines_of("j.TXT");
  const std::vector<std::string> head{"Header Begin", "TableName=\"noname\"", "NRows=2", "NColumns=3"};
  ASSERT_GE(j.size(), 25u);
  EXPECT_EQ(std::vector<std::string>(j.begin(), j.begin() + 4), head);
  EXPECT_EQ(j[11], "Label=\"V00001\"");
  EXPECT_EQ(j[15], "Notes=\"Weight\"");
  EXPECT_EQ(j[18], "Label=\"%Pop\"");  // the label as it is, with no Notes line after it
  EXPECT_EQ(j[22], "End");
  EXPECT_EQ(j[23], "End");
  EXPECT_EQ(j[24].substr(0, 5), "c001;");
}

}  // namespace
}  // namespace kav
