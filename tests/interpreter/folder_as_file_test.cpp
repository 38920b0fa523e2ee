// Every command that reads a file named by the user says so when the name is a folder, instead of
// calling the file missing: the system file readers (with and without an ending), the spreadsheet,
// raw data, matrix, dictionary and label files, a macro file and a command file.
#include <filesystem>
#include <string>
#include <vector>

#include "interpreter/command_loop.h"
#include "platform/system.h"
#include "support/session_fixture.h"

namespace kav {
namespace {

namespace fs = std::filesystem;

class FolderAsFileTest : public testing::ScratchDirectoryTest {
 protected:
  void TearDown() override {
    ScratchDirectoryTest::TearDown();
    platform::remove_scratch_directory();
  }
  // Types the line as the command loop reads it; its status.
  int type(const std::string& line) {
    io->input.assign({line});
    int end = 0;
    if (read_command_line(end) != 0) return -1;
    return interpret_command_line();
  }
};

TEST_F(FolderAsFileTest, EveryReaderSaysTheNameIsAFolder) {
  struct Reader {
    const char* line;    // FOLDER stands for the folder's name
    const char* folder;  // the folder made
    const char* shown;   // the name the message shows
  };
  const std::vector<Reader> readers{
      {"*READ KAV \"FOLDER\"", "adir", "adir"},
      {"*READ KAV \"FOLDER\"", "bdir.KB", "bdir.KB"},
      {"GET \"FOLDER\"", "adir", "adir"},
      {"APPEND \"FOLDER\"", "adir", "adir"},
      {"*READ SPREADSHEET \"FOLDER\"", "sdir.wk1", "sdir.wk1"},
      {"*READ RAW \"FOLDER\" VARS=1", "rdir", "rdir"},
      {"*READ MATRIX \"FOLDER\"", "mdir", "mdir"},
      {"*READ DICT \"FOLDER\"", "ddir", "ddir"},
      {"LABEL MATCH \"FOLDER\"", "ldir", "ldir"},
      {"MACRO \"FOLDER\"", "macdir", "macdir"},
      {"\"FOLDER\"", "cdir", "cdir"},
  };
  ASSERT_EQ(type("GENERATE 1 N=3"), 0);
  for (const Reader& r : readers) {
    SCOPED_TRACE(r.line);
    fs::create_directories(r.folder);
    std::string line = r.line;
    line.replace(line.find("FOLDER"), 6, r.folder);
    io->messages.clear();
    EXPECT_EQ(type(line), 1);
    EXPECT_TRUE(message_seen("<37> " + std::string(r.shown) + " is a folder, not a file."));
    EXPECT_FALSE(seen("does not exist"));
    EXPECT_FALSE(seen("not found"));
  }
}

}  // namespace
}  // namespace kav
