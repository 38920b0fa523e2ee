// The system data file: record lengths of the binary form, failing writes that keep earlier blocks
// and protection, the document copy, compact documents, appending reads with documents, map lines,
// AUTOEXECUTE macros, GET's link file, the old layout, and files cut at every byte.
#include "datafiles/system_file.h"

#include <sys/resource.h>
#include <unistd.h>

#include <cmath>
#include <csignal>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "datafiles/system_file_format.h"
#include "interpreter/interpret.h"
#include "kernel/file_areas.h"
#include "kernel/file_units.h"
#include "kernel/macro_file.h"
#include "kernel/map_work_file.h"
#include "kernel/work_area.h"
#include "platform/system.h"
#include "records/macro_state.h"
#include "records/session_records.h"
#include "support/session_fixture.h"

namespace kav {
namespace {

namespace fs = std::filesystem;

const char* const DATA = "(A4,2F8.2)\nc001    1.50    2.00\nc002    3.25    4.00\nc003    5.00    6.50\n";

// A text-form header record: "(A8,I4,I5,I4,A48,I3:i3)" with the fields given.
std::string header(const std::string& tag, int f2, int f3, int f4, const std::string& text, int kind = -1,
                   int f7 = -1) {
  char counts[32];
  std::snprintf(counts, sizeof counts, "%4d%5d%4d", f2, f3, f4);
  std::string r = fixed(tag, 8) + counts + fixed(text, 48);
  if (kind >= 0) {
    std::snprintf(counts, sizeof counts, "%3d", kind);
    r += counts;
  }
  if (f7 >= 0) {
    std::snprintf(counts, sizeof counts, "%3d", f7);
    r += counts;
  }
  return r;
}

// The start of a text block of 3 cases (casids c001..c003) up to its defaults record.
std::vector<std::string> block_head(int level = 1) {
  return {header("KAV$FILS", 0, 8, 2, "", 0, level),
          header("V", 3, 2, 3, "variable            *01:01:2020 at 10:00", 5, 0),
          header("FORMFMT", 0, 0, 0, "(A8,I4,I5,I4,A48,I3:i3)", 14, 0),
          header("dflt", 1, 0, 0, "case", 3, 0),
          "c001c002c003",
          header("Default", 0, 0, 0, "default (median)", 7)};
}

std::vector<std::string> variable(const std::string& label, const std::string& values) {
  return {header(label, 1, 3, 0, "", 8), values};
}

std::vector<std::string> block_end() {
  return {header("KAV$KAV$", 0, 0, 0, "#")};
}

void append(std::vector<std::string>& to, const std::vector<std::string>& lines) {
  to.insert(to.end(), lines.begin(), lines.end());
}

// Unformatted records as the binary form frames them.
std::string frames(const std::vector<std::string>& records) {
  std::string bytes;
  for (const std::string& r : records) {
    std::uint32_t n = static_cast<std::uint32_t>(r.size());
    char len[4];
    std::memcpy(len, &n, 4);
    bytes.append(len, 4);
    bytes += r;
    bytes.append(len, 4);
  }
  return bytes;
}

std::string int_bytes(std::int32_t v) {
  std::string s(4, '\0');
  std::memcpy(s.data(), &v, 4);
  return s;
}

std::string real_bytes(float v) {
  std::string s(4, '\0');
  std::memcpy(s.data(), &v, 4);
  return s;
}

std::string binary_header(const std::string& tag, int f2, int f3, int f4, const std::string& text, int kind,
                          int words = 0) {
  std::string r =
      fixed(tag, 8) + int_bytes(f2) + int_bytes(f3) + int_bytes(f4) + fixed(text, 48) + int_bytes(kind);
  for (int k = 0; k < words; ++k) r += int_bytes(k == 0 && tag == "KAV$FILB" ? 1 : 0);
  return r;
}

// A binary block of one variable V00001 = 1, 2, 3 (summaries 2, 1, 3) up to its end record.
std::vector<std::string> binary_block() {
  std::vector<std::string> r;
  std::string head = binary_header("KAV$FILB", 0, 8, 2, "", 0, 2);
  r.push_back(head);
  r.push_back(head);
  r.push_back(binary_header("V", 3, 1, 3, "variable            *01:01:2020 at 10:00", 5, 1));
  r.push_back(binary_header("dflt", 1, 0, 0, "case", 3, 1));
  r.push_back("c001c002c003");
  r.push_back(binary_header("Default", 0, 0, 0, "default (median)", 7));
  r.push_back(binary_header("V00001", 1, 3, 0, "", 0, 2));
  r.push_back(real_bytes(1) + real_bytes(2) + real_bytes(3) + real_bytes(2) + real_bytes(1) + real_bytes(3));
  r.push_back(binary_header("KAV$KAV$", 0, 0, 0, "#", 0, 1));
  return r;
}

class SystemFileTest : public testing::SessionTest {
 protected:
  void SetUp() override {
    SessionTest::SetUp();
    previous_dir_ = fs::current_path();
    char pattern[] = "/tmp/kav-sysfile-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir_ = pattern;
    fs::current_path(dir_);
  }
  void TearDown() override {
    session_settings.screen[SCR_INTERACTION] = 0;
    testing::reset_to_stored(map_work_state);
    SessionTest::TearDown();
    platform::remove_scratch_directory();
    fs::current_path(previous_dir_);
    fs::remove_all(dir_);
  }

  static void write_file(const std::string& name, const std::string& content) {
    std::ofstream(name, std::ios::binary) << content;
  }
  static void write_text(const std::string& name, const std::vector<std::string>& lines) {
    std::string all;
    for (const std::string& l : lines) all += l + "\n";
    write_file(name, all);
  }
  static std::string read_file(const std::string& name) {
    std::ifstream in(name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  static std::vector<std::string> lines_of(const std::string& name) {
    std::vector<std::string> lines;
    std::ifstream in(name);
    for (std::string l; std::getline(in, l);) lines.push_back(l);
    return lines;
  }
  // The record lengths of an unformatted file.
  static std::vector<std::uint32_t> record_lengths(const std::string& name) {
    std::string bytes = read_file(name);
    std::vector<std::uint32_t> lengths;
    std::size_t at = 0;
    while (at + 4 <= bytes.size()) {
      std::uint32_t n = 0;
      std::memcpy(&n, bytes.data() + at, 4);
      lengths.push_back(n);
      at += 8 + n;
    }
    return lengths;
  }
  static int run(const std::string& line) {
    command_line.text = line;
    return interpret_command_line();
  }
  bool seen(const std::vector<std::string>& where, const std::string& text) const {
    for (const auto& m : where)
      if (m.find(text) != std::string::npos) return true;
    return false;
  }
  bool output_seen(const std::string& text) const { return seen(io->output, text); }
  bool message_seen(const std::string& text) const { return seen(io->messages, text); }
  static void load_data() {
    write_file("data.txt", DATA);
    ASSERT_EQ(run("*READ RAW \"data.txt\" VARS=2"), 0);
  }
  // Lines of the document scratch file the system keeps.
  static void write_document_scratch(const std::vector<std::string>& lines) {
    int unit = file_units[UE_GENERAL_INPUT];
    int number = 0;
    std::string name;
    ASSERT_EQ(open_scratch_file(-1, unit, number, 1, 'D', name), 0);
    end_file(unit);
    for (const std::string& l : lines) ASSERT_EQ(write_record(unit, l), 0);
    close_unit(unit);
  }
  // The map record and the logical lines (trimmed) of the map work file, up to its end record;
  // false when the file cannot be read so far.
  static bool map_work_lines(MapRecord& map, std::vector<std::string>& lines) {
    lines.clear();
    int unit = file_units[UE_TEXT_SCRATCH];
    bool ok = open_map_work_file(unit, false) == 0 && skip_map_record(unit) == 0 &&
              skip_map_record(unit) == 0 && read_map_record(unit, map) == 0;
    for (;;) {
      Text<4> tag;
      Text<MAP_LINE_LENGTH> line;
      ok = ok && read_map_line(unit, tag, line) == 0;
      if (!ok || tag == "//") break;
      lines.emplace_back(line.trimmed());
    }
    close_unit(unit);
    return ok;
  }
  static std::vector<std::string> document_scratch(char letter) {
    int unit = file_units[UE_GENERAL_INPUT];
    int number = 0;
    std::string name;
    std::vector<std::string> lines;
    if (open_scratch_file(-3, unit, number, 1, letter, name) != 0) return lines;
    for (std::string l; read_record(unit, l) == 0;) lines.push_back(l);
    close_unit(unit);
    return lines;
  }

 private:
  fs::path previous_dir_;
  fs::path dir_;
};

TEST_F(SystemFileTest, BinaryBlockRecordLengths) {
  load_data();
  ASSERT_EQ(run("*WRITE KAV \"bin\" NODESCRIPTOR"), 0);
  ASSERT_EQ(run("*WRITE KAV NODESCRIPTOR"), 0);
  ASSERT_EQ(run("*WRITE KAV CLOSE"), 0);
  // File header twice, V, casid header and casids, defaults, two variables with their six values,
  // end record, closing record.
  const std::vector<std::uint32_t> block{80, 80, 76, 76, 12, 72, 80, 24, 80, 24, 76, 88};
  std::vector<std::uint32_t> both = block;
  both.insert(both.end(), block.begin(), block.end());
  EXPECT_EQ(record_lengths("bin.KB"), both);
  // The values of V00001 follow its header: 1.5, 3.25, 5, then median 3.25, minimum 1.5, maximum 5.
  std::string bytes = read_file("bin.KB");
  std::size_t at = 0;
  for (int k = 0; k < 7; ++k) at += 8 + block[static_cast<std::size_t>(k)];
  float values[6];
  std::memcpy(values, bytes.data() + at + 4, sizeof values);
  const float expected[6] = {1.5f, 3.25f, 5.0f, 3.25f, 1.5f, 5.0f};
  for (int k = 0; k < 6; ++k) EXPECT_EQ(values[k], expected[k]) << k;
}

// A second block that cannot be written leaves the first one as it was, keeps the file and the
// protection of the variables; a successful write then releases the protection.
TEST_F(SystemFileTest, FailedSecondBlockKeepsFirstBlockAndProtection) {
  load_data();
  ASSERT_EQ(run("*WRITE KAV \"bin1\" NODESCRIPTOR"), 0);
  ASSERT_EQ(run("*WRITE KAV CLOSE"), 0);
  std::string first = read_file("bin1.KB");
  ASSERT_EQ(first.size(), 864u);
  ASSERT_EQ(run("*WRITE KAV \"bin\" NODESCRIPTOR"), 0);
  // The output stays open for further blocks and is in place with the block written.
  EXPECT_EQ(read_file("bin.KB"), first);
  writable_work_area().directory[1].length = -3;  // protected
  struct rlimit saved {};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
  struct rlimit small = saved;
  small.rlim_cur = first.size() + 100;  // the second block fails in its third record
  std::signal(SIGXFSZ, SIG_IGN);
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  int status = run("*WRITE KAV NODESCRIPTOR");
  setrlimit(RLIMIT_FSIZE, &saved);
  EXPECT_EQ(status, 1);
  EXPECT_TRUE(message_seen("<37> Error on bin.KB"));
  EXPECT_TRUE(output_seen(">>> WA not written. The file keeps the WAs written before."));
  EXPECT_EQ(read_file("bin.KB"), first);
  EXPECT_EQ(session_switches.switches[SW_KAVOUT_OPEN], 0);
  EXPECT_EQ(work_area.directory[1].length, -3);
  ASSERT_EQ(run("*WRITE KAV \"bin2\" NODESCRIPTOR"), 0);
  EXPECT_EQ(work_area.directory[1].length, 3);
  EXPECT_EQ(session_switches.switches[SW_WA_PROTECTED], 0);
}

// A new file that fails in its first block never replaces the file of that name.
TEST_F(SystemFileTest, FailedFirstBlockLeavesOldFile) {
  load_data();
  write_file("keep.KB", "old contents");
  session_settings.switch_words[8] = " O";  // overwrite without asking
  writable_work_area().directory[2].length = -3;
  struct rlimit saved {};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
  struct rlimit small = saved;
  small.rlim_cur = 300;
  std::signal(SIGXFSZ, SIG_IGN);
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  int status = run("*WRITE KAV \"keep\" NODESCRIPTOR");
  setrlimit(RLIMIT_FSIZE, &saved);
  EXPECT_EQ(status, 1);
  EXPECT_TRUE(output_seen(">>> Output file not created."));
  EXPECT_EQ(read_file("keep.KB"), "old contents");
  EXPECT_EQ(work_area.directory[2].length, -3);
  int files = 0;
  for (const auto& entry : fs::directory_iterator("."))
    files += entry.path().filename().string().rfind(".kav-", 0) == 0;
  EXPECT_EQ(files, 0);  // no temporary file left behind
}

// Cancelling the descriptor question of a second block keeps the first block.
TEST_F(SystemFileTest, CancelledDescriptorKeepsEarlierBlocks) {
  load_data();
  ASSERT_EQ(run("*WRITE KAV EXPORT \"one\" NODESCRIPTOR"), 0);
  ASSERT_EQ(run("*WRITE KAV CLOSE"), 0);
  std::string first = read_file("one.KS");
  ASSERT_FALSE(first.empty());
  ASSERT_EQ(run("*WRITE KAV EXPORT \"two\" NODESCRIPTOR"), 0);
  // The output stays open for further blocks and is in place with the block written.
  EXPECT_EQ(read_file("two.KS"), first);
  io->input.push_back("//");
  EXPECT_EQ(run("*WRITE KAV"), 1);
  EXPECT_TRUE(output_seen(">>> cancelled"));
  EXPECT_EQ(read_file("two.KS"), first);
  io->input.push_back("//");
  EXPECT_EQ(run("*WRITE KAV EXPORT \"none\""), 1);
  EXPECT_FALSE(fs::exists("none.KS"));
}

TEST_F(SystemFileTest, ValuesThatFitNoFieldAreRefused) {
  load_data();
  writable_work_area().x(2, 2) = std::nanf("");
  EXPECT_EQ(run("*WRITE KAV EXPORT \"nan\" NODESCRIPTOR"), 1);
  EXPECT_TRUE(message_seen("V00002 has a value that no field of the text form can hold. Not written."));
  EXPECT_FALSE(fs::exists("nan.KS"));
  // The binary form holds any REAL.
  EXPECT_EQ(run("*WRITE KAV \"nan\" NODESCRIPTOR"), 0);
  // D=0: the INTEGER range counts.
  writable_work_area().x(2, 2) = 3.0e9f;
  EXPECT_EQ(run("*WRITE KAV EXPORT \"big\" D=0 NODESCRIPTOR"), 1);
  writable_work_area().x(2, 2) = -12345.0f;
  EXPECT_EQ(run("*WRITE KAV EXPORT \"neg\" D=0 NODESCRIPTOR"), 0);
  EXPECT_TRUE(output_seen(">>> FieldLength=6 used (V00002 needs it)."));
}

// The writer keeps the documents of the variables it writes and every WA-level document, also
// one that follows the document of a variable that is not written.
TEST_F(SystemFileTest, DocumentCopyKeepsWaDocuments) {
  load_data();
  write_document_scratch({"#GONE     no such variable", " dropped line", "##NOTE", " note line", "#V00001",
                          " about V00001", "#V00002", " not documented"});
  session_settings.document_status = 1;
  writable_work_area().directory[1].type_code = -1;
  ASSERT_EQ(run("*WRITE KAV EXPORT \"docs\" NODESCRIPTOR"), 0);
  ASSERT_EQ(run("*WRITE KAV CLOSE"), 0);
  std::vector<std::string> lines = lines_of("docs.KS");
  ASSERT_GE(lines.size(), 6u);
  const std::vector<std::string> tail{"##NOTE", " note line", "#V00001", " about V00001", "KAV$KAV$"};
  EXPECT_EQ(std::vector<std::string>(lines.end() - 5, lines.end()), tail);
  EXPECT_TRUE(seen(lines, "$HASDOC    1    1   4(1(20I4:/),20I4)"));
}

// PUT's binary form: documents compact. Read back, the lines come back; a bad length record stops
// the read.
TEST_F(SystemFileTest, CompactDocumentsRoundTrip) {
  load_data();
  write_document_scratch({"#V00001", " first", "", "##NOTE", std::string(80, 'x')});
  session_settings.document_status = 1;
  writable_work_area().directory[1].type_code = -1;
  writable_work_area().directory[2].length = -3;
  Text<75> name("put");
  int text_form = -1;
  ASSERT_EQ(write_system_file(1, name, text_form, 1), 0);
  EXPECT_EQ(text_form, 0);
  EXPECT_EQ(name, "");  // the descriptor the block was written with
  // The block waits on KAVOUT for PUT to put it in place (with its directory).
  EXPECT_FALSE(fs::exists("put.KB"));
  ASSERT_EQ(commit_unit_file(file_units[UE_KAVOUT]), 0);
  close_unit(file_units[UE_KAVOUT]);
  session_switches.switches[SW_KAVOUT_OPEN] = 0;
  // PUT releases the protection itself, after its directory commit.
  EXPECT_EQ(work_area.directory[2].length, -3);
  release_written_variables();
  EXPECT_EQ(work_area.directory[2].length, 3);
  std::vector<std::uint32_t> lengths = record_lengths("put.KB");
  // End record, ".COMPACT", then length and text records (none for the empty line), -1, the
  // closing record.
  const std::vector<std::uint32_t> tail{76, 80, 4, 7, 4, 6, 4, 4, 6, 4, 80, 4, 88};
  ASSERT_GE(lengths.size(), tail.size());
  EXPECT_EQ(std::vector<std::uint32_t>(lengths.end() - static_cast<long>(tail.size()), lengths.end()), tail);

  ASSERT_EQ(run("ERASE"), 0);
  ASSERT_EQ(run("*READ KAV \"put\""), 0);
  EXPECT_TRUE(output_seen("Documents available."));
  EXPECT_LT(work_area.directory[1].type_code, 0);
  const std::vector<std::string> d{"#V00001", " first", " ", "##NOTE", std::string(80, 'x')};
  EXPECT_EQ(document_scratch('D'), d);
  const std::vector<std::string> t{"#V00001", "##NOTE"};
  EXPECT_EQ(document_scratch('T'), t);

  // A length record that promises more than the next record holds.
  std::vector<std::string> records = binary_block();
  records.push_back(fixed(".COMPACT", 80));
  records.push_back(int_bytes(7));
  records.push_back("#V001");
  write_file("badlen.KB", frames(records));
  EXPECT_EQ(run("*READ KAV \"badlen\""), 1);
  EXPECT_TRUE(message_seen("KAV system file has a bad structure. Cannot read."));
  // A length above 80 keeps 80 characters; an immediate end is a bad header.
  records = binary_block();
  records.push_back(fixed(".COMPACT", 80));
  records.push_back(int_bytes(100));
  records.push_back("#V00001  " + std::string(91, 'y'));
  records.push_back(int_bytes(-1));
  records.push_back(fixed("KAV$KAV$", 88));
  write_file("long.KB", frames(records));
  ASSERT_EQ(run("*READ KAV \"long\""), 0);
  EXPECT_EQ(document_scratch('D'), std::vector<std::string>{"#V00001  " + std::string(71, 'y')});
  records = binary_block();
  records.push_back(fixed(".COMPACT", 80));
  records.push_back(int_bytes(-1));
  records.push_back(fixed("KAV$KAV$", 88));
  write_file("nodoc.KB", frames(records));
  ASSERT_EQ(run("*READ KAV \"nodoc\""), 0);
  EXPECT_TRUE(message_seen("Document error (Bad header). Data read but no documentation."));
}

// An appending read: a document of a variable read now is kept even though the document index
// has already marked it; a document for a label the WA documents already is skipped.
TEST_F(SystemFileTest, AppendingReadWithDocuments) {
  std::vector<std::string> file = block_head();
  file.insert(file.begin() + 5, {header("$HASDOC", 1, 1, 4, "(1(20I4:/),20I4)", 13), "   2"});
  append(file, variable("A", "    1.00    2.00    3.00    2.00    1.00    3.00"));
  append(file, variable("B", "    4.00    5.00    6.00    5.00    4.00    6.00"));
  append(file, block_end());
  append(file, {"#A", " about A", "#B", " about B", "KAV$KAV$"});
  write_text("ab.KS", file);
  // Without documents the index marks nothing: no variable claims a document that is not there.
  ASSERT_EQ(run("*READ KAV \"ab\" NODOC"), 0);
  EXPECT_GT(work_area.directory[2].type_code, 0);
  EXPECT_EQ(session_settings.document_status, 0);
  ASSERT_EQ(run("*READ KAV \"ab\""), 0);
  EXPECT_LT(work_area.directory[1].type_code, 0);  // marked by its document
  EXPECT_LT(work_area.directory[2].type_code, 0);  // marked by the index
  ASSERT_EQ(run("*READ KAV \"ab\" APPEND"), 0);
  EXPECT_TRUE(output_seen(">>> Skipped duplicate document A"));
  EXPECT_TRUE(output_seen(">>> Skipped duplicate document B"));
  // A variable that the index marks as it is read is no duplicate of itself.
  std::vector<std::string> renamed = file;
  for (std::string& l : renamed) {
    if (l.rfind("A       ", 0) == 0) l.replace(0, 1, "C");
    if (l.rfind("B       ", 0) == 0) l.replace(0, 1, "D");
    if (l == "#A") l = "#C";
    if (l == "#B") l = "#D";
  }
  write_text("cd.KS", renamed);
  ASSERT_EQ(run("*READ KAV \"cd\" VARS=(2,2)"), 0);
  EXPECT_FALSE(output_seen(">>> Skipped duplicate document D"));
  EXPECT_LT(work_area.directory[5].type_code, 0);
  EXPECT_EQ(work_area.labels[5], "D");
  EXPECT_EQ(document_scratch('T'), (std::vector<std::string>{"#A", "#B", "#D"}));
}

// A second header for the same variable (files written before headers inside a document were
// refused can hold one): said in one line, and the variable keeps its first document only, so
// that every DOC command acts on the one it shows.
TEST_F(SystemFileTest, SecondDocumentHeaderForOneVariableIsDropped) {
  std::vector<std::string> file = block_head();
  append(file, variable("A", "    1.00    2.00    3.00    2.00    1.00    3.00"));
  append(file, variable("B", "    4.00    5.00    6.00    5.00    4.00    6.00"));
  append(file, block_end());
  append(file, {"#A", " about A", "#B", " Weight: 70", "#a       fake", " more", "#B", " again", "##NOTE",
                " note", "KAV$KAV$"});
  write_text("split2.KS", file);
  for (const char* read : {"*READ KAV \"split2\"", "*READ KAV \"split2\" VARS=(1,2)"}) {
    SCOPED_TRACE(read);
    ASSERT_EQ(run("ERASE"), 0);
    io->output.clear();
    ASSERT_EQ(run(read), 0);
    int said = 0;
    for (const std::string& line : io->output)
      said += line.find(">>> Skipped duplicate document") == 0 ? 1 : 0;
    EXPECT_EQ(said, 2);
    EXPECT_EQ(document_scratch('D'),
              (std::vector<std::string>{"#A", " about A", "#B", " Weight: 70", "##NOTE", " note"}));
    EXPECT_EQ(document_scratch('T'), (std::vector<std::string>{"#A", "#B", "##NOTE"}));
  }
}

// A read that fails before it stores a variable keeps the case selection, the macro and the
// ties as they were, and says nothing of them; the first variable stored turns the selection off.
TEST_F(SystemFileTest, FailedReadsKeepTheSelection) {
  load_data();
  ASSERT_EQ(define_macro({Text<80>("CALC 1")}), 0);
  ASSERT_EQ(run("*WRITE KAV \"whole\" MACRO NODESCRIPTOR"), 0);
  ASSERT_EQ(run("*WRITE KAV CLOSE"), 0);
  write_file("cut.KB", read_file("whole.KB").substr(0, 300));
  write_file("empty.KB", "");
  write_file("empty.KS", "");
  write_file("text.KB", "not a system file\n");
  // A text block whose macro section is followed by a broken section: the macro is not said.
  std::vector<std::string> broken = block_head();
  append(broken, {header("", 0, 0, 0, "", 2), "CALC 9", "//", "garbage that is no header"});
  write_text("broken.KS", broken);
  ASSERT_EQ(define_macro({Text<80>("CALC 2")}), 0);
  ASSERT_EQ(run("INCLUDE #1>2"), 0);
  ASSERT_EQ(case_selection.selection_in_force, 1);
  for (const char* read :
       {"GET \"cut.KB\"", "APPEND \"cut.KB\"", "*READ KAV \"cut.KB\"", "*READ KAV \"empty.KB\"",
        "*READ KAV \"empty.KS\"", "*READ KAV \"text.KB\"", "*READ KAV \"broken\""}) {
    SCOPED_TRACE(read);
    io->output.clear();
    EXPECT_EQ(run(read), 1);
    EXPECT_FALSE(output_seen("Selection turned off."));
    EXPECT_FALSE(output_seen("MACRO  defined"));
    EXPECT_EQ(case_selection.selection_in_force, 1);
    ASSERT_EQ(macro_scratch_file.lines.size(), 1u);
    EXPECT_EQ(macro_scratch_file.lines[0], "CALC 2");
  }
  io->output.clear();
  ASSERT_EQ(run("*READ KAV \"whole\""), 0);
  EXPECT_TRUE(output_seen(">>> Selection turned off."));
  EXPECT_TRUE(output_seen("MACRO  defined"));
  EXPECT_EQ(case_selection.selection_in_force, 0);
  EXPECT_EQ(macro_scratch_file.lines[0], "CALC 1");
}

// *WRITE KAV ... MACRO refused while a macro runs: the refusal leaves the open KAVOUT and the
// blocks written to it as they were.
TEST_F(SystemFileTest, MacroRefusedInsideAMacroLeavesKavoutOpen) {
  load_data();
  ASSERT_EQ(define_macro({Text<80>("CALC 1")}), 0);
  ASSERT_EQ(run("*WRITE KAV EXPORT \"kept\" NODESCRIPTOR"), 0);
  macro_execution_state.macro_running = 1;
  EXPECT_EQ(run("*WRITE KAV MACRO NODESCRIPTOR"), 1);
  EXPECT_TRUE(message_seen("<37> Cannot write macro from within macro"));
  macro_execution_state.macro_running = 0;
  EXPECT_EQ(session_switches.switches[SW_KAVOUT_OPEN], 1);
  ASSERT_EQ(run("*WRITE KAV NODESCRIPTOR"), 0);
  io->messages.clear();
  ASSERT_EQ(run("*WRITE KAV CLOSE"), 0);
  EXPECT_FALSE(message_seen("KAVOUT not open"));
  int blocks = 0;
  for (const std::string& line : lines_of("kept.KS")) blocks += line.rfind("KAV$FILS", 0) == 0 ? 1 : 0;
  EXPECT_EQ(blocks, 2);
}

// Map lines of 80 and 81 characters: one line, and 79 + "&" and 2 characters; the reader joins
// them into the logical lines of the map work file.
TEST_F(SystemFileTest, MapLinesSplitAndJoin) {
  std::vector<std::string> file = block_head();
  std::string eighty(80, 'e');
  std::string piece(79, 'f');
  append(file, {header("dflt", 3, 0, 0, "map", 1), eighty, piece + "&", "gg", "//"});
  append(file, variable("V00001", "    1.00    2.00    3.00    2.00    1.00    3.00"));
  append(file, block_end());
  append(file, {"KAV$KAV$"});
  write_text("map.KS", file);
  ASSERT_EQ(run("*READ KAV \"map\""), 0);
  EXPECT_TRUE(output_seen("Map stored is :dflt map"));
  EXPECT_EQ(map_work_state.active_map, 1);
  MapRecord map;
  std::vector<std::string> logical;
  ASSERT_TRUE(map_work_lines(map, logical));
  EXPECT_EQ(map.tag, "$MAP");
  EXPECT_EQ(map.field, 3);
  EXPECT_EQ(logical, (std::vector<std::string>{eighty, piece + "gg"}));
  ASSERT_EQ(run("*WRITE KAV EXPORT \"map2\" MAP NODESCRIPTOR"), 0);
  ASSERT_EQ(run("*WRITE KAV CLOSE"), 0);
  std::vector<std::string> lines = lines_of("map2.KS");
  auto at = std::find(lines.begin(), lines.end(), eighty);
  ASSERT_NE(at, lines.end());
  EXPECT_EQ(*(at + 1), piece + "&");
  EXPECT_EQ(trimmed(*(at + 2)), "gg");
  EXPECT_EQ(trimmed(*(at + 3)), "//");
  // A full read of a block without a map leaves no active map behind.
  ASSERT_EQ(run("*READ KAV \"map2\""), 0);
  EXPECT_EQ(map_work_state.active_map, 1);
  write_text("nomap.KS", [] {
    std::vector<std::string> f = block_head();
    append(f, variable("V00001", "    1.00    2.00    3.00    2.00    1.00    3.00"));
    append(f, block_end());
    append(f, {"KAV$KAV$"});
    return f;
  }());
  ASSERT_EQ(run("*READ KAV \"nomap\""), 0);
  EXPECT_EQ(map_work_state.active_map, 0);
}

// AUTOEXECUTE from a file outside the installation's areas: with nobody to ask the macro is
// defined and not started. The writer's AUTO puts 1 in field 4 of the MAC header.
TEST_F(SystemFileTest, AutoexecuteMacroInBatch) {
  std::vector<std::string> file = block_head();
  append(file, {header("", 0, 0, 1, "", 2), "BOXPLOT 1", "//"});
  append(file, variable("V00001", "    1.00    2.00    3.00    2.00    1.00    3.00"));
  append(file, block_end());
  append(file, {"KAV$KAV$"});
  write_text("auto.KS", file);
  session_settings.screen[SCR_INTERACTION] = 2;
  ASSERT_EQ(run("*READ KAV \"auto\""), 0);
  EXPECT_TRUE(output_seen(">>> Command from auto.KS skipped: MACRO (auto-execute)"));
  EXPECT_TRUE(output_seen("MACRO  defined"));
  EXPECT_EQ(macro_execution_state.macro_defined, 1);
  ASSERT_EQ(run("*WRITE KAV EXPORT \"auto2\" MACRO AUTO NODESCRIPTOR"), 0);
  ASSERT_EQ(run("*WRITE KAV CLOSE"), 0);
  std::vector<std::string> lines = lines_of("auto2.KS");
  EXPECT_TRUE(seen(lines, header("", 0, 0, 1, "", 2)));
  EXPECT_TRUE(seen(lines, "BOXPLOT 1"));
  // While a macro runs, a MAC section is not defined; a block asked to carry the running macro
  // is not written and the command fails.
  macro_execution_state.macro_mode = 1;
  ASSERT_EQ(run("*READ KAV \"auto\""), 0);
  EXPECT_TRUE(message_seen("<6> >>> (Macro definition) Cannot define macro from within macro."));
  EXPECT_EQ(run("*WRITE KAV EXPORT \"auto3\" MACRO NODESCRIPTOR"), 1);
  EXPECT_TRUE(message_seen("<37> Cannot write macro from within macro"));
  EXPECT_FALSE(std::filesystem::exists("auto3.KS"));
  macro_execution_state.macro_mode = 0;
}

// Whatever defined the current macro (MACRO, TED MACRO or a file's MAC section), *WRITE KAV
// MACRO saves its lines, and reading the block back makes them the current macro again.
TEST_F(SystemFileTest, MacroSavedHoweverDefined) {
  std::vector<std::string> file = block_head();
  append(file, variable("V00001", "    1.00    2.00    3.00    2.00    1.00    3.00"));
  append(file, block_end());
  append(file, {"KAV$KAV$"});
  write_text("plain.KS", file);
  ASSERT_EQ(run("*READ KAV \"plain\""), 0);
  ASSERT_EQ(define_macro({Text<80>("CALC 1+1"), Text<80>("CALC 2+3")}), 0);
  for (const char* form : {"EXPORT \"m2\"", "\"m3\""}) {
    SCOPED_TRACE(form);
    ASSERT_EQ(run(std::string("*WRITE KAV ") + form + " MACRO NODESCRIPTOR"), 0);
    EXPECT_TRUE(output_seen("MACRO saved"));
    EXPECT_FALSE(message_seen("<37> Error on macro file (macro not saved)"));
  }
  ASSERT_EQ(run("*WRITE KAV CLOSE"), 0);
  std::vector<std::string> lines = lines_of("m2.KS");
  auto at = std::find(lines.begin(), lines.end(), header("", 0, 0, 0, "", 2));
  ASSERT_NE(at, lines.end());
  ASSERT_GE(lines.end() - at, 4);
  EXPECT_EQ(trimmed(*(at + 1)), "CALC 1+1");
  EXPECT_EQ(trimmed(*(at + 2)), "CALC 2+3");
  EXPECT_EQ(trimmed(*(at + 3)), "//");
  for (const char* name : {"*READ KAV \"m2\"", "*READ KAV \"m3\""}) {
    SCOPED_TRACE(name);
    drop_macro();
    ASSERT_EQ(run(name), 0);
    EXPECT_EQ(macro_execution_state.macro_defined, 1);
    ASSERT_EQ(macro_scratch_file.lines.size(), 2u);
    EXPECT_EQ(macro_scratch_file.lines[0], "CALC 1+1");
    EXPECT_EQ(macro_scratch_file.lines[1], "CALC 2+3");
  }
}

// Every section of a block holding lines that look like a section end or a block start: labels,
// casids, group names, descriptors, macro, map and document lines. Each form writes two blocks;
// the second is read back whole.
TEST_F(SystemFileTest, LinesLikeSectionEndsReadBackWhole) {
  const std::vector<std::string> macro{"CALC 1", "//x", "//", "KAV$KAV$", "KAV$FILS   0    8   2", "CALC 2"};
  const std::vector<std::string> map_lines{
      "//", "// map", "KAV$KAV$", "ends in &", std::string(79, 'a') + "&", std::string(200, 'b') + "&"};
  const std::vector<std::string> documents{
      "#KAV$KAV$", " text",     "KAV$KAV$ tail", "//", "KAV$FILS   0    8   2      0  1",
      "KAV$FILB",  "#KAV$FILS", "KAV$KAV$"};
  auto prepare = [&] {
    load_data();
    writable_work_area().labels[1] = "KAV$KAV$";
    writable_work_area().labels[2] = "KAV$FILS";
    writable_work_area().descriptors[1] = "//";
    writable_work_area().descriptors[2] = "KAV$KAV$";
    writable_work_area().casids[1] = "KAV$";
    writable_work_area().casids[2] = "FILS";
    writable_work_area().casids[3] = "//";
    writable_work_area().gvar_length = 3;
    writable_work_area().gvar_groups[1] = 1;
    writable_work_area().gvar_groups[2] = 2;
    writable_work_area().gvar_groups[3] = 1;
    writable_work_area().gvar_description = "//";
    writable_work_area().group_labels[1] = "//";
    writable_work_area().group_labels[2] = "KAV$KAV$";
    writable_work_area().group_label_count = 2;
    std::vector<Text<80>> lines(macro.begin(), macro.end());
    ASSERT_EQ(define_macro(std::move(lines)), 0);
    int unit = file_units[UE_TEXT_SCRATCH];
    ASSERT_EQ(open_map_work_file(unit, true), 0);
    ASSERT_EQ(write_map_casid_record(unit, 3, "dflt", "case", ""), 0);
    ASSERT_EQ(write_map_casids(unit, &work_area.casids[1], 3), 0);
    ASSERT_EQ(write_map_record(unit, "mp", 3, "map"), 0);
    for (const std::string& l : map_lines) ASSERT_EQ(write_map_line(unit, "mp", l), 0);
    ASSERT_EQ(write_map_end(unit), 0);
    ASSERT_EQ(commit_unit_file(unit), 0);
    close_unit(unit);
    map_work_state.active_map = 1;
    write_document_scratch(documents);
    session_settings.document_status = 1;
    writable_work_area().directory[1].type_code = -1;
    writable_work_area().directory[2].type_code = -1;
  };
  struct Form {
    const char* name;
    const char* write;  // the options of *WRITE KAV; empty: PUT's compact binary form
    bool text;
  };
  for (const Form& f :
       {Form{"text", "EXPORT \"rt\"", true}, Form{"binary", "\"rt\"", false}, Form{"compact", "", false}}) {
    SCOPED_TRACE(f.name);
    ASSERT_EQ(run("ERASE"), 0);
    prepare();
    if (f.text) {
      // The text form's closing line itself cannot be a document line: refused, no file left.
      ASSERT_EQ(run(std::string("*WRITE KAV ") + f.write + " MACRO MAP NODESCRIPTOR"), 1);
      EXPECT_TRUE(message_seen("Document line KAV$KAV$ cannot be written to a text file."));
      EXPECT_FALSE(fs::exists("rt.KS"));
      write_document_scratch(std::vector<std::string>(documents.begin(), documents.end() - 1));
    }
    const bool compact = *f.write == '\0';
    if (compact) {
      // PUT's form: one block, without macro or map.
      Text<75> name("rt");
      int text_form = -1;
      ASSERT_EQ(write_system_file(1, name, text_form, 1), 0);
      release_written_variables();
      ASSERT_EQ(commit_unit_file(file_units[UE_KAVOUT]), 0);
      close_unit(file_units[UE_KAVOUT]);
      session_switches.switches[SW_KAVOUT_OPEN] = 0;
    } else {
      ASSERT_EQ(run(std::string("*WRITE KAV ") + f.write + " MACRO MAP NODESCRIPTOR"), 0);
      ASSERT_EQ(run("*WRITE KAV MACRO MAP NODESCRIPTOR"), 0);
      ASSERT_EQ(run("*WRITE KAV CLOSE"), 0);
    }
    ASSERT_EQ(run("ERASE"), 0);
    drop_macro();
    ASSERT_EQ(run(compact ? "*READ KAV \"rt\"" : "*READ KAV \"rt\" WA=2"), 0);
    EXPECT_EQ(work_area.labels[1], "KAV$KAV$");
    EXPECT_EQ(work_area.labels[2], "KAV$FILS");
    EXPECT_EQ(work_area.descriptors[1], "//");
    EXPECT_EQ(work_area.descriptors[2], "KAV$KAV$");
    EXPECT_EQ(work_area.x(2, 3), 6.5f);
    EXPECT_EQ(work_area.casids[1], "KAV$");
    EXPECT_EQ(work_area.casids[2], "FILS");
    EXPECT_EQ(work_area.casids[3], "//");
    EXPECT_EQ(work_area.gvar_length, 3);
    EXPECT_EQ(work_area.gvar_groups[2], 2);
    EXPECT_EQ(work_area.gvar_description, "//");
    EXPECT_EQ(work_area.group_labels[1], "//");
    EXPECT_EQ(work_area.group_labels[2], "KAV$KAV$");
    if (!compact) {
      EXPECT_EQ(std::vector<Text<80>>(macro_scratch_file.lines.begin(), macro_scratch_file.lines.end()),
                std::vector<Text<80>>(macro.begin(), macro.end()));
      EXPECT_EQ(map_work_state.active_map, 1);
      MapRecord map;
      std::vector<std::string> logical;
      ASSERT_TRUE(map_work_lines(map, logical));
      EXPECT_EQ(logical, map_lines);
    }
    std::vector<std::string> d = documents;
    if (f.text) d.pop_back();
    for (std::string& l : d)
      if (l.empty()) l = " ";
    EXPECT_EQ(document_scratch('D'), d);
    EXPECT_EQ(document_scratch('T'), (std::vector<std::string>{"#KAV$KAV$", "#KAV$FILS"}));
    EXPECT_LT(work_area.directory[1].type_code, 0);
    EXPECT_LT(work_area.directory[2].type_code, 0);
    fs::remove(f.text ? "rt.KS" : "rt.KB");
  }
}

// GET of an external file: the link file gets the WA record and the link lines; a WALINK section
// adds its lines; ZEDEV is closed at the end.
TEST_F(SystemFileTest, GetWritesTheLinkFile) {
  std::vector<std::string> file = block_head();
  file.insert(file.begin() + 3, {header("WALINK", 1, 0, 0, "", 12, 0), " DOC  archive.txt"});
  append(file, variable("V00001", "    1.00    2.00    3.00    2.00    1.00    3.00"));
  append(file, block_end());
  append(file, {"KAV$KAV$"});
  write_text("get.KS", file);
  option_table.quoted_text = "get";
  option_table.quoted_length = 3;
  Text<75> name;
  int scope = 0;
  std::vector<Text<80>> buffer{Text<80>("LDOC  other.txt"), Text<80>("xnot a link")};
  ASSERT_EQ(read_system_file(0, 1, 2, 0, name, " ", scope, 1, "ABCDEFGH", "12345678", "C", buffer), 0);
  EXPECT_EQ(session_switches.switches[SW_ZEDEV_OPEN], 0);
  EXPECT_EQ(session_settings.document_status, 200);
  int link = file_units[UE_LINK_FILE];
  ASSERT_EQ(rewind_unit(link), 0);
  std::vector<std::string> records;
  for (std::string r; read_record(link, r) == 0;) records.push_back(std::string(trimmed(r)));
  const std::vector<std::string> expected{"*WA DCABCDEFGH12345678", ":DOC  other.txt", ". DOC  archive.txt"};
  EXPECT_EQ(records, expected);
}

// The old layout: casid lines and GVAR lines right after the file header.
TEST_F(SystemFileTest, LevelZeroFile) {
  std::vector<std::string> file{header("KAV$FILS", 3, 8, 2, "old", 3, 0), "c001c002c003", "121",
                                header("Default", 0, 0, 0, "default (median)", 7)};
  append(file, variable("V00001", "    1.00    2.00    3.00    2.00    1.00    3.00"));
  append(file, block_end());
  append(file, {"KAV$KAV$"});
  write_text("old.KS", file);
  ASSERT_EQ(run("*READ KAV \"old\""), 0);
  EXPECT_EQ(work_area.casids[2], "c002");
  EXPECT_EQ(work_area.casid_state[2], "c003");  // the kind word is the casid of the last case
  EXPECT_EQ(work_area.gvar_length, 3);
  EXPECT_EQ(work_area.gvar_groups[2], 2);
  EXPECT_EQ(work_area.x(1, 3), 3.0f);
}

// A read that fails half-way keeps the variables stored so far, and every view of the WA shows
// them: its data switch, the directory with its totals (the status line), $0 and the casids.
TEST_F(SystemFileTest, ReadCutAfterTheSecondVariableKeepsTwo) {
  std::vector<std::string> file = block_head();
  append(file, variable("A", "    1.00    2.00    3.00    2.00    1.00    3.00"));
  append(file, variable("B", "    4.00    5.00    6.00    5.00    4.00    6.00"));
  append(file, {header("C", 1, 3, 0, "", 8)});
  write_text("cut.KS", file);
  EXPECT_EQ(run("*READ KAV \"cut\""), 1);
  EXPECT_TRUE(message_seen("KAV system file has a bad structure. Cannot read."));
  EXPECT_EQ(session_switches.switches[SW_WA_HAS_DATA], 1);
  EXPECT_EQ(work_area.directory[1].length, 3);
  EXPECT_EQ(work_area.directory[2].length, 3);
  EXPECT_EQ(work_area.directory[3].length, 0);
  EXPECT_EQ(work_area.directory[NDIR - 1].length, 2);  // the totals entry
  EXPECT_EQ(work_area.directory[2].median, 5.0f);
  EXPECT_EQ(work_area.directory[2].maximum, 6.0f);
  EXPECT_EQ(work_area.result_ints[1], 2);
  EXPECT_EQ(work_area.casids[3], "c003");
  EXPECT_EQ(work_area.directory[NDIR - 1].tie, 1);  // rectangular, as the status line shows
  ASSERT_EQ(run("DESCRIBE ALL"), 0);
  EXPECT_FALSE(message_seen("WA empty"));
}

// A text-form value line shorter than its values stops the read with the variable's label; the
// variables before it stay.
TEST_F(SystemFileTest, ShortValueLineIsReportedWithItsVariable) {
  for (const std::string& values : {std::string("    4.00    5.00    6.00"),
                                    std::string("    4.00    5.00    6.00    5.00    4.00    6")}) {
    SCOPED_TRACE(values);
    std::vector<std::string> file = block_head();
    append(file, variable("A", "    1.00    2.00    3.00    2.00    1.00    3.00"));
    append(file, variable("B", values));
    append(file, variable("C", "    7.00    8.00    9.00    8.00    7.00    9.00"));
    append(file, block_end());
    append(file, {"KAV$KAV$"});
    write_text("short.KS", file);
    EXPECT_EQ(run("*READ KAV \"short\""), 1);
    EXPECT_TRUE(message_seen("<37> Values of B cut short."));
    EXPECT_EQ(work_area.directory[1].length, 3);
    EXPECT_EQ(work_area.directory[2].length, 0);
    EXPECT_EQ(work_area.directory[3].length, 0);
  }
}

// A file cut at any byte: status 1 with the messages, no variable left with fewer values than its
// length, nothing read outside a buffer (the sanitizer build checks).
TEST_F(SystemFileTest, FilesCutAtEveryByte) {
  load_data();
  ASSERT_EQ(run("*WRITE KAV EXPORT \"whole\" NODESCRIPTOR"), 0);
  ASSERT_EQ(run("*WRITE KAV \"whole\" NODESCRIPTOR"), 0);
  ASSERT_EQ(run("*WRITE KAV CLOSE"), 0);
  for (const char* name : {"whole.KS", "whole.KB"}) {
    std::string bytes = read_file(name);
    std::string cut_name = std::string("cut") + (name[7] == 'S' ? ".KS" : ".KB");
    for (std::size_t n = 0; n + 1 < bytes.size(); ++n) {
      SCOPED_TRACE(std::string(name) + " cut at " + std::to_string(n));
      write_file(cut_name, bytes.substr(0, n));
      int status = run("*READ KAV \"" + cut_name + "\"");
      for (int v = 1; v <= NVAR; ++v) {
        int length = work_area.directory[v].length;
        ASSERT_TRUE(length == 0 || length == 3) << "variable " << v;
      }
      if (n + 9 < bytes.size()) {
        ASSERT_EQ(status, 1);
      }
    }
  }
}

// PUT's modes: an export (mode 3) and an external file (mode 2) close KAVOUT with their line; a
// directory entry's file (mode 1) that exists is deleted only after Yes, and the new one waits on
// KAVOUT to go in place with its entry; REPLACE's (mode 1 with the REPLACE flag) replaces the
// entry's file without a question, and only once it is put in place.
TEST_F(SystemFileTest, PutModes) {
  load_data();
  Text<75> name;
  int text_form = -1;
  ASSERT_EQ(write_system_file(3, name, text_form, 1), 0);
  EXPECT_EQ(text_form, 1);
  EXPECT_TRUE(output_seen("WA written to export file KAVOUT.KS"));
  EXPECT_EQ(session_switches.switches[SW_KAVOUT_OPEN], 0);
  ASSERT_EQ(write_system_file(2, name, text_form, 1), 0);
  EXPECT_EQ(text_form, 0);
  EXPECT_TRUE(output_seen("WA written to file KAVOUT.KB"));
  EXPECT_TRUE(fs::exists("KAVOUT.KS") && fs::exists("KAVOUT.KB"));

  write_file("entry.KB", "old");
  name = "entry";
  io->answers.push_back(platform::Answer::no);
  EXPECT_EQ(write_system_file(1, name, text_form, 0), 1);
  EXPECT_TRUE(output_seen("(PUT) File entry.KB exists, but it should not!"));
  EXPECT_EQ(read_file("entry.KB"), "old");
  name = "entry";
  io->answers.push_back(platform::Answer::yes);
  io->input.emplace_back("");  // the descriptor stays
  ASSERT_EQ(write_system_file(1, name, text_form, 0), 0);
  EXPECT_FALSE(fs::exists("entry.KB"));
  ASSERT_EQ(commit_unit_file(file_units[UE_KAVOUT]), 0);
  EXPECT_EQ(record_lengths("entry.KB").front(), 80u);
  close_unit(file_units[UE_KAVOUT]);
  session_switches.switches[SW_KAVOUT_OPEN] = 0;

  write_file("entry.KB", "old");
  io->clear_output();
  name = "entry";
  ASSERT_EQ(write_system_file(1, name, text_form, 1), 0);
  EXPECT_FALSE(output_seen("exists, but it should not!"));
  EXPECT_FALSE(output_seen("Overwrite it?"));
  EXPECT_EQ(read_file("entry.KB"), "old");
  close_unit(file_units[UE_KAVOUT], false);
  session_switches.switches[SW_KAVOUT_OPEN] = 0;
  EXPECT_EQ(read_file("entry.KB"), "old");
}

// A group number beyond the block's cases is refused: other commands count groups by number.
TEST_F(SystemFileTest, GroupNumbersBeyondTheCasesAreRefused) {
  for (const char* groups : {"   1   4   1", "   1  -1   1"}) {
    SCOPED_TRACE(groups);
    std::vector<std::string> file = block_head();
    file.insert(file.begin() + 5, {header("GVAR", 1, 3, 4, "groups", 4, 0), groups});
    append(file, variable("V00001", "    1.00    2.00    3.00    2.00    1.00    3.00"));
    append(file, block_end());
    append(file, {"KAV$KAV$"});
    write_text("g.KS", file);
    EXPECT_EQ(run("*READ KAV \"g\""), 1);
    EXPECT_TRUE(message_seen("<37> GVAR read error"));
    EXPECT_EQ(work_area.gvar_length, 0);
  }
}

// Endings: appended (mode 1), detected in either case in the last path component with whatever
// follows them cut off (mode -1), found (other modes).
TEST(SystemFileEnding, Modes) {
  struct Case {
    int mode;
    int form;
    const char* name;
    const char* result;
    int position;
    int found;
  };
  const Case cases[] = {
      {1, 1, "out  ", "out.KS", 6, -1},    {1, 2, "dir/out", "dir/out.KB", 10, -1},
      {-1, 0, "data.ks", "data.ks", 4, 1}, {-1, 0, "DATA.KB;1", "DATA.KB", 4, 2},
      {-1, 0, "plain", "plain", 5, 0},     {-1, 0, "my.ks/data", "my.ks/data", 10, 0},
      {0, 2, "x.KB", "x.KB", 1, -1},       {0, 2, "x.KS", "x.KS", 4, -1},
  };
  for (const Case& c : cases) {
    std::string name = c.name;
    int position = -7;
    int found = -1;
    system_file_ending(c.mode, c.form, name, position, found);
    EXPECT_EQ(name, c.result) << c.name;
    EXPECT_EQ(position, c.position) << c.name;
    EXPECT_EQ(found, c.found) << c.name;
  }
}

// A name that already ends in the form's ending gets no second one; the other form's ending is
// replaced.
TEST_F(SystemFileTest, NamesWithTheirEnding) {
  load_data();
  ASSERT_EQ(run("*WRITE KAV EXPORT \"a.KS\" NODESCRIPTOR"), 0);
  ASSERT_EQ(run("*WRITE KAV EXPORT \"b.kb\" NODESCRIPTOR"), 0);
  ASSERT_EQ(run("*WRITE KAV \"c.kb\" NODESCRIPTOR"), 0);
  ASSERT_EQ(run("*WRITE KAV CLOSE"), 0);
  EXPECT_TRUE(fs::exists("a.KS"));
  EXPECT_TRUE(fs::exists("b.KS"));
  EXPECT_TRUE(fs::exists("c.kb"));
  EXPECT_EQ(run("*READ KAV \"a.KS\""), 0);
  EXPECT_EQ(run("*READ KAV \"C\""), 0);  // found whatever the case
}

}  // namespace
}  // namespace kav
