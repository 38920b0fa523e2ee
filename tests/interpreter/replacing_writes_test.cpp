// Every command that replaces a file keeps what the file was: a table of the commands that write
// a file (a tool's output, TED's W, *WRITE, PUT, the print file kept under a name, a spreadsheet)
// times the files in the way (modes 600 and 755, a link, a file with two hard links, /dev/null,
// /dev/full, a directory).
#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "interpreter/command_loop.h"
#include "platform/system.h"
#include "support/session_fixture.h"

namespace kav {
namespace {

namespace fs = std::filesystem;
using platform::Answer;

constexpr const char* OLD = "old text\n";

// A command that writes the file named: its lines, with NAME standing for the file's name, the
// line whose status is the command's, and the ending it puts on a name ("" when it takes the name
// as given).
struct Route {
  const char* what;
  std::vector<std::string> lines;
  const char* key;
  const char* ending;
  bool replaces_files;     // false: an existing file is refused ("Already exists.")
  bool status_on_failure;  // a failed write is status 1
  bool status_on_refusal;  // a directory in the way is status 1 (not asked for again)
  const char* failure;     // the message of a write that failed
  const char* refusal;     // the message of a directory in the way
};

class ReplacingWritesTest : public testing::ScratchDirectoryTest {
 protected:
  void SetUp() override {
    ScratchDirectoryTest::SetUp();
    // At the keyboard, so that the questions about existing files are asked and answered.
    session_settings.screen[SCR_INTERACTION] = -1;
    std::ofstream("in.txt") << "first\nsecond\n";
    ASSERT_EQ(type({"GENERATE 1 N=3"}), 0);
  }
  void TearDown() override {
    ScratchDirectoryTest::TearDown();
    platform::remove_scratch_directory();
  }
  // Types the lines as the command loop reads them; every question is answered Yes. The status of
  // the line that starts with key (of the last line when key is empty).
  int type(const std::vector<std::string>& lines, std::string_view key = {}) {
    io->input.assign(lines.begin(), lines.end());
    io->answers.assign(20, Answer::yes);
    int status = 0;
    for (int guard = 0; guard < 50 && !io->input.empty(); ++guard) {
      int end = 0;
      if (read_command_line(end) != 0) break;
      bool counts = key.empty() || command_line.text.view().substr(0, key.size()) == key;
      int s = interpret_command_line();
      if (counts) status = s;
    }
    io->input.clear();
    io->answers.clear();
    return status;
  }
  int run(const Route& route, const std::string& name);
};

std::string read_text(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

struct stat status_of(const std::string& path) {
  struct stat st {};
  EXPECT_EQ(lstat(path.c_str(), &st), 0) << path;
  return st;
}

std::vector<std::string> with_name(const Route& route, const std::string& name) {
  std::vector<std::string> lines;
  for (std::string line : route.lines) {
    std::size_t at = line.find("NAME");
    if (at != std::string::npos) line.replace(at, 4, name);
    lines.push_back(line);
  }
  return lines;
}

int ReplacingWritesTest::run(const Route& route, const std::string& name) {
  return type(with_name(route, name), route.key);
}

constexpr const char* NO_SPACE = "No space left on device";
constexpr const char* IS_DIRECTORY = "Is a directory";

const std::vector<Route>& routes() {
  static const std::vector<Route> table = {
      // A tool asks again for an output name that cannot be used.
      {"tool output", {"TO CP in.txt NAME"}, "TO", "", true, true, false, NO_SPACE, IS_DIRECTORY},
      {"TED W",
       {"TED \"t.txt\" NEW", "alpha", "//", "W \"NAME\"", "Q"},
       "W",
       "",
       true,
       true,
       true,
       NO_SPACE,
       IS_DIRECTORY},
      {"*WRITE", {"*WRITE 1 \"NAME\" D=1"}, "*WRITE", "", true, true, true, NO_SPACE, IS_DIRECTORY},
      {"PUT", {"PUT \"NAME\"", ""}, "PUT", ".KB", true, true, true, NO_SPACE, IS_DIRECTORY},
      // The print file under a name that cannot be taken keeps its own name (the rename is
      // reported and asked again), so the command itself ends normally.
      {"print file",
       {"PRINT ALL", "LIST 1", "PRINT KEEP \"NAME\""},
       "PRINT KEEP",
       "",
       true,
       false,
       false,
       "Cannot rename.",
       "Cannot rename."},
      {"spreadsheet",
       {"*WRITE 1 SPREADSHEET \"NAME\""},
       "*WRITE",
       ".WK1",
       false,
       true,
       true,
       NO_SPACE,
       "Already exists."},
  };
  return table;
}

// What the route did to the file name: replaced it (its text changed), or refused it because the
// route never replaces a file (the old text stays). Either way it keeps what the file was.
void expect_replaced_or_refused(const Route& route, const std::string& name, int status, bool seen_refusal) {
  if (route.replaces_files) {
    EXPECT_EQ(status, 0);
    EXPECT_NE(read_text(name), OLD);
  } else {
    EXPECT_TRUE(seen_refusal);
    EXPECT_EQ(read_text(name), OLD);
  }
}

TEST_F(ReplacingWritesTest, ARegularFileKeepsItsPermissions) {
  for (const Route& route : routes()) {
    for (mode_t mode : {mode_t{0600}, mode_t{0755}}) {
      SCOPED_TRACE(std::string(route.what) + " mode " + std::to_string(mode));
      std::string base = "target" + std::to_string(mode);
      std::string name = base + route.ending;
      std::ofstream(name) << OLD;
      ASSERT_EQ(chmod(name.c_str(), mode), 0);
      io->messages.clear();
      int status = run(route, base);
      expect_replaced_or_refused(route, name, status, seen("Already exists"));
      EXPECT_EQ(status_of(name).st_mode & 07777, mode);
      EXPECT_EQ(status_of(name).st_nlink, 1u);
    }
  }
}

TEST_F(ReplacingWritesTest, ALinkStaysALinkAndItsTargetIsReplaced) {
  for (const Route& route : routes()) {
    SCOPED_TRACE(route.what);
    std::string link = std::string("link") + route.ending;
    std::ofstream("real.txt") << OLD;
    ASSERT_EQ(chmod("real.txt", 0640), 0);
    fs::create_symlink("real.txt", link);
    io->messages.clear();
    int status = run(route, "link");
    expect_replaced_or_refused(route, "real.txt", status, seen("Already exists"));
    EXPECT_TRUE(S_ISLNK(status_of(link).st_mode));
    EXPECT_EQ(status_of("real.txt").st_mode & 07777, 0640u);
    fs::remove(link);
    fs::remove("real.txt");
  }
}

TEST_F(ReplacingWritesTest, BothHardLinksSeeTheNewText) {
  for (const Route& route : routes()) {
    SCOPED_TRACE(route.what);
    std::string name = std::string("first") + route.ending;
    std::ofstream(name) << OLD;
    fs::create_hard_link(name, "second");
    io->messages.clear();
    int status = run(route, "first");
    expect_replaced_or_refused(route, name, status, seen("Already exists"));
    EXPECT_EQ(read_text("second"), read_text(name));
    EXPECT_EQ(status_of("second").st_nlink, 2u);
    fs::remove(name);
    fs::remove("second");
  }
}

// A device is named as it is; for a command that puts an ending on the name, through a link.
std::string device_name(const Route& route, const char* device, const char* link) {
  if (route.ending[0] == '\0') return device;
  fs::create_symlink(device, std::string(link) + route.ending);
  return link;
}

TEST_F(ReplacingWritesTest, DevNullIsAcceptedAndDevFullIsAFileError) {
  for (const Route& route : routes()) {
    SCOPED_TRACE(route.what);
    EXPECT_EQ(run(route, device_name(route, "/dev/null", "null")), 0);
    EXPECT_TRUE(S_ISCHR(status_of("/dev/null").st_mode));
    io->messages.clear();
    io->output.clear();
    int status = run(route, device_name(route, "/dev/full", "full"));
    if (route.status_on_failure) {
      EXPECT_EQ(status, 1);
    }
    EXPECT_TRUE(seen(route.failure));
    // Nothing was overwritten: the note comes only once the new content is in place.
    EXPECT_FALSE(seen("File overwritten."));
    EXPECT_TRUE(S_ISCHR(status_of("/dev/full").st_mode));
  }
}

TEST_F(ReplacingWritesTest, ADirectoryInTheWayIsRefused) {
  for (const Route& route : routes()) {
    SCOPED_TRACE(route.what);
    std::string name = std::string("dir") + route.ending;
    fs::create_directory(name);
    std::ofstream(name + "/inside.txt") << OLD;
    io->messages.clear();
    io->output.clear();
    int status = run(route, "dir");
    if (route.status_on_refusal) {
      EXPECT_EQ(status, 1);
    }
    EXPECT_TRUE(seen(route.refusal));
    EXPECT_FALSE(seen("File overwritten."));
    EXPECT_TRUE(fs::is_directory(name));
    EXPECT_EQ(read_text(name + "/inside.txt"), OLD);
    EXPECT_EQ(std::distance(fs::directory_iterator(name), fs::directory_iterator()), 1);
    fs::remove_all(name);
  }
}

// An ordinary user (nobody) for the cases about permissions, where the tests run as root.
constexpr uid_t ORDINARY_USER = 65534;
constexpr gid_t ORDINARY_GROUP = 65534;

// Permissions are the file system's: as an ordinary user, a file he may not write (his own of
// mode 444, root's of mode 644 in a folder he may write) is not replaced but refused with the
// system's reason (as a name in the way is: a tool asks again, the print file keeps its name); a
// file he may write in a folder he may not (root's 755) is written in place.
TEST_F(ReplacingWritesTest, AnOrdinaryUserReplacesOnlyWhatHeMayWrite) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to run a case as another user";
  ASSERT_EQ(chmod(".", 0777), 0);
  fs::create_directory("locked");
  ASSERT_EQ(chmod("locked", 0755), 0);
  struct Case {
    const char* name;
    mode_t mode;
    bool own;       // the ordinary user's own file, else root's
    bool replaced;  // else refused with "Permission denied"
  };
  const Case cases[] = {
      {"mine", 0444, true, false}, {"roots", 0644, false, false}, {"locked/open", 0666, false, true}};
  for (const Route& route : routes()) {
    if (!route.replaces_files) continue;
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(route.what) + " " + c.name);
      std::string name = std::string(c.name) + route.ending;
      std::ofstream(name) << OLD;
      ASSERT_EQ(chmod(name.c_str(), c.mode), 0);
      if (c.own) {
        ASSERT_EQ(chown(name.c_str(), ORDINARY_USER, ORDINARY_GROUP), 0);
      }
      ino_t inode = status_of(name).st_ino;
      pid_t pid = fork();
      if (pid == 0) {
        if (setgroups(0, nullptr) != 0 || setresgid(ORDINARY_GROUP, ORDINARY_GROUP, ORDINARY_GROUP) != 0 ||
            setresuid(ORDINARY_USER, ORDINARY_USER, ORDINARY_USER) != 0)
          _exit(255);
        // The session's scratch directory is root's: the user's session makes its own.
        platform::remove_scratch_directory();
        io->messages.clear();
        io->output.clear();
        int status = run(route, c.name);
        // The system's reason; the print file keeps its own name and says why.
        bool refused = seen("Permission denied") || seen(route.refusal);
        platform::remove_scratch_directory();
        _exit(status + (refused ? 2 : 0));
      }
      int result = 0;
      ASSERT_EQ(waitpid(pid, &result, 0), pid);
      ASSERT_TRUE(WIFEXITED(result));
      int code = WEXITSTATUS(result);
      ASSERT_NE(code, 255) << "could not become the ordinary user";
      bool refused = (code & 2) != 0;
      if (c.replaced) {
        EXPECT_EQ(code, 0);
        EXPECT_NE(read_text(name), OLD);
        EXPECT_EQ(status_of(name).st_ino, inode);
      } else {
        EXPECT_TRUE(refused);
        if (route.status_on_refusal) {
          EXPECT_EQ(code & 1, 1);
        }
        EXPECT_EQ(read_text(name), OLD);
      }
      EXPECT_EQ(status_of(name).st_mode & 07777, c.mode);
      fs::remove(name);
    }
  }
  EXPECT_TRUE(fs::is_empty("locked"));
}

}  // namespace
}  // namespace kav
