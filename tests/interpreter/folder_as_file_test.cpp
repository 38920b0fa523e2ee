// Every command that reads a file named by the user says so when the name is a folder or a named
// pipe, instead of calling the file missing (or waiting on the pipe): the system file readers
// (with and without an ending), the spreadsheet, raw data, matrix, dictionary and label files, a
// macro file and a command file.
#include <sys/stat.h>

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

TEST_F(FolderAsFileTest, EveryReaderSaysWhatTheNameIs) {
  struct Reader {
    const char* line;    // FOLDER stands for the folder's name
    const char* folder;  // the name made, which the message shows
  };
  const std::vector<Reader> readers{
      {"*READ KAV \"FOLDER\"", "adir"},
      {"*READ KAV \"FOLDER\"", "bdir.KB"},
      {"GET \"FOLDER\"", "adir"},
      {"APPEND \"FOLDER\"", "adir"},
      {"*READ SPREADSHEET \"FOLDER\"", "sdir.wk1"},
      {"*READ RAW \"FOLDER\" VARS=1", "rdir"},
      {"*READ MATRIX \"FOLDER\"", "mdir"},
      {"*READ DICT \"FOLDER\"", "ddir"},
      {"LABEL MATCH \"FOLDER\"", "ldir"},
      {"MACRO \"FOLDER\"", "macdir"},
      {"\"FOLDER\"", "cdir"},
  };
  struct Kind {
    const char* what;  // the kind the message names
    void (*make)(const std::string& name);
    const char* suffix;  // added to each name, so that each kind has names of its own
  };
  const std::vector<Kind> kinds{
      {"a folder", [](const std::string& name) { fs::create_directories(name); }, ""},
      {"a named pipe",
       [](const std::string& name) {
         if (!fs::exists(name)) {
           ASSERT_EQ(mkfifo(name.c_str(), 0600), 0);
         }
       },
       "p"},
  };
  ASSERT_EQ(type("GENERATE 1 N=3"), 0);
  for (const Kind& k : kinds) {
    for (const Reader& r : readers) {
      SCOPED_TRACE(std::string(k.what) + ": " + r.line);
      // A name with an ending gets the kind's letter before it.
      std::string name = r.folder;
      std::size_t dot = name.find('.');
      name.insert(dot == std::string::npos ? name.size() : dot, k.suffix);
      k.make(name);
      std::string line = r.line;
      line.replace(line.find("FOLDER"), 6, name);
      io->messages.clear();
      EXPECT_EQ(type(line), 1);
      EXPECT_TRUE(message_seen("<37> " + name + " is " + k.what + ", not a file."));
      EXPECT_FALSE(seen("does not exist"));
      EXPECT_FALSE(seen("not found"));
    }
  }
}

}  // namespace
}  // namespace kav
