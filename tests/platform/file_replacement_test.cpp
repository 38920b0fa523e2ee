// Replacing a file keeps what the file was: its permission bits (and owner), the link that names
// it, its other hard links, a device; a directory or a link that cannot be followed is refused.
#include "platform/file_replacement.h"

#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "platform/system.h"

namespace kav::platform {
namespace {

namespace fs = std::filesystem;

std::string read_text(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

void write_text(const std::string& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

struct stat status_of(const std::string& path) {
  struct stat st {};
  EXPECT_EQ(lstat(path.c_str(), &st), 0) << path;
  return st;
}

class FileReplacementTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "kav-replace-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir_ = pattern + "/";
  }
  void TearDown() override {
    fs::remove_all(dir_);
    remove_scratch_directory();
  }
  std::string at(const std::string& name) const { return dir_ + name; }
  // Names in the directory other than the ones the test made: a temporary file left behind.
  int entries() const {
    int n = 0;
    for ([[maybe_unused]] const auto& e : fs::directory_iterator(dir_)) ++n;
    return n;
  }

  std::string dir_;
};

// The two ways of replacing: writing the content through a replacement, and putting a finished
// file in the target's place (the print file's rename).
using Replace =
    std::function<int(const std::string& dir, const std::string& target, const std::string& text)>;

int by_writing(const std::string&, const std::string& target, const std::string& text) {
  return replace_file_contents(target, text);
}

int by_moving(const std::string& dir, const std::string& target, const std::string& text) {
  std::string finished = dir + "finished.tmp";
  write_text(finished, text);
  int error = replace_with_file(finished, target);
  // The finished file is gone only when it took the target's place.
  EXPECT_EQ(fs::exists(finished), error != 0) << target;
  if (error != 0) fs::remove(finished);
  return error;
}

struct Route {
  const char* name;
  Replace replace;
};

const Route ROUTES[] = {{"written", by_writing}, {"moved", by_moving}};

TEST_F(FileReplacementTest, TheReplacedFileKeepsWhatItWas) {
  for (const Route& route : ROUTES) {
    SCOPED_TRACE(route.name);
    struct Case {
      const char* name;
      mode_t mode;
    };
    for (Case c : {Case{"private.txt", 0600}, Case{"script.sh", 0755}, Case{"group.txt", 0640},
                   Case{"readonly.txt", 0444}, Case{"setgid.sh", 02755}}) {
      std::string path = at(c.name);
      write_text(path, "old text, longer than the new\n");
      ASSERT_EQ(chmod(path.c_str(), c.mode), 0);
      EXPECT_EQ(route.replace(dir_, path, "new\n"), 0) << c.name;
      EXPECT_EQ(read_text(path), "new\n") << c.name;
      EXPECT_EQ(status_of(path).st_mode & 07777, c.mode) << c.name;
      fs::remove(path);
    }
    EXPECT_EQ(entries(), 0) << "a temporary file was left";
  }
}

TEST_F(FileReplacementTest, ALinkIsFollowedAndStaysALink) {
  for (const Route& route : ROUTES) {
    SCOPED_TRACE(route.name);
    fs::create_directory(at("sub"));
    write_text(at("sub/real.txt"), "old\n");
    ASSERT_EQ(chmod(at("sub/real.txt").c_str(), 0600), 0);
    // A relative link, and a link to that link: both lead to sub/real.txt.
    fs::create_symlink("sub/real.txt", at("link.txt"));
    fs::create_symlink("link.txt", at("link2.txt"));
    EXPECT_EQ(route.replace(dir_, at("link2.txt"), "new\n"), 0);
    EXPECT_TRUE(S_ISLNK(status_of(at("link.txt")).st_mode));
    EXPECT_TRUE(S_ISLNK(status_of(at("link2.txt")).st_mode));
    EXPECT_EQ(fs::read_symlink(at("link.txt")), "sub/real.txt");
    EXPECT_EQ(read_text(at("sub/real.txt")), "new\n");
    EXPECT_EQ(status_of(at("sub/real.txt")).st_mode & 07777, 0600u);
    // A link to a name not yet taken makes that file, as a new one.
    fs::create_symlink("sub/made.txt", at("dangling.txt"));
    EXPECT_EQ(route.replace(dir_, at("dangling.txt"), "made\n"), 0);
    EXPECT_TRUE(S_ISLNK(status_of(at("dangling.txt")).st_mode));
    EXPECT_EQ(read_text(at("sub/made.txt")), "made\n");
    EXPECT_EQ(status_of(at("sub/made.txt")).st_mode & 0777, new_file_mode());
    EXPECT_EQ(entries(), 4);
    fs::remove_all(at("sub"));
    for (const char* name : {"link.txt", "link2.txt", "dangling.txt"}) fs::remove(at(name));
  }
}

TEST_F(FileReplacementTest, AllHardLinksSeeTheNewText) {
  for (const Route& route : ROUTES) {
    SCOPED_TRACE(route.name);
    write_text(at("a.txt"), "old text, longer than the new\n");
    ASSERT_EQ(chmod(at("a.txt").c_str(), 0640), 0);
    fs::create_hard_link(at("a.txt"), at("b.txt"));
    ino_t inode = status_of(at("a.txt")).st_ino;
    EXPECT_EQ(route.replace(dir_, at("a.txt"), "new\n"), 0);
    EXPECT_EQ(read_text(at("a.txt")), "new\n");
    EXPECT_EQ(read_text(at("b.txt")), "new\n");
    EXPECT_EQ(status_of(at("a.txt")).st_ino, inode);
    EXPECT_EQ(status_of(at("b.txt")).st_nlink, 2u);
    EXPECT_EQ(status_of(at("a.txt")).st_mode & 07777, 0640u);
    EXPECT_EQ(entries(), 2);
    fs::remove(at("a.txt"));
    fs::remove(at("b.txt"));
  }
}

TEST_F(FileReplacementTest, DevicesAreWrittenInPlace) {
  for (const Route& route : ROUTES) {
    SCOPED_TRACE(route.name);
    EXPECT_EQ(route.replace(dir_, "/dev/null", "new\n"), 0);
    EXPECT_TRUE(S_ISCHR(status_of("/dev/null").st_mode));
    // A full device refuses the content: the error, never success. Through a link just as well.
    EXPECT_EQ(route.replace(dir_, "/dev/full", "new\n"), ENOSPC);
    fs::create_symlink("/dev/full", at("full.txt"));
    EXPECT_EQ(route.replace(dir_, at("full.txt"), "new\n"), ENOSPC);
    EXPECT_TRUE(S_ISLNK(status_of(at("full.txt")).st_mode));
    EXPECT_TRUE(S_ISCHR(status_of("/dev/full").st_mode));
    fs::remove(at("full.txt"));
    EXPECT_EQ(entries(), 0);
  }
}

TEST_F(FileReplacementTest, AFifoGetsTheContentInPlace) {
  for (const Route& route : ROUTES) {
    SCOPED_TRACE(route.name);
    ASSERT_EQ(mkfifo(at("pipe").c_str(), 0600), 0);
    // A process reads the pipe (its end is open before the write, which is refused otherwise);
    // the content fits the pipe's buffer.
    int reader = open(at("pipe").c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    EXPECT_EQ(route.replace(dir_, at("pipe"), "through the pipe\n"), 0);
    std::string got;
    char buffer[256];
    for (ssize_t n = 0; (n = read(reader, buffer, sizeof buffer)) > 0;)
      got.append(buffer, static_cast<std::size_t>(n));
    close(reader);
    EXPECT_EQ(got, "through the pipe\n");
    EXPECT_TRUE(S_ISFIFO(status_of(at("pipe")).st_mode));
    fs::remove(at("pipe"));
  }
}

TEST_F(FileReplacementTest, ADirectoryOrALinkThatLeadsNowhereIsRefused) {
  fs::create_directory(at("dir"));
  write_text(at("dir/inside.txt"), "kept\n");
  fs::create_symlink("dir", at("to-dir"));
  fs::create_symlink("loop1", at("loop2"));
  fs::create_symlink("loop2", at("loop1"));
  fs::create_symlink("missing/file.txt", at("no-directory"));
  struct Case {
    const char* name;
    int error;
  };
  for (const Route& route : ROUTES) {
    SCOPED_TRACE(route.name);
    for (Case c :
         {Case{"dir", EISDIR}, Case{"to-dir", EISDIR}, Case{"loop1", ELOOP}, Case{"no-directory", ENOENT}}) {
      EXPECT_EQ(route.replace(dir_, at(c.name), "new\n"), c.error) << c.name;
    }
    EXPECT_TRUE(fs::is_directory(at("dir")));
    EXPECT_EQ(read_text(at("dir/inside.txt")), "kept\n");
    EXPECT_TRUE(S_ISLNK(status_of(at("to-dir")).st_mode));
    EXPECT_FALSE(fs::exists(at("missing")));
    EXPECT_EQ(entries(), 5);
  }
}

// A file put in the place of a name that already leads to it (itself, or another of its hard
// links) stays as it is: no name is lost.
TEST_F(FileReplacementTest, AFileMovedOverItselfStays) {
  write_text(at("a.txt"), "text\n");
  fs::create_hard_link(at("a.txt"), at("b.txt"));
  fs::create_symlink("a.txt", at("link.txt"));
  for (const char* to : {"a.txt", "b.txt", "link.txt"})
    EXPECT_EQ(replace_with_file(at("a.txt"), at(to)), 0) << to;
  EXPECT_EQ(read_text(at("a.txt")), "text\n");
  EXPECT_EQ(read_text(at("b.txt")), "text\n");
  EXPECT_EQ(status_of(at("a.txt")).st_nlink, 2u);
}

TEST_F(FileReplacementTest, ANewFileGetsTheStartUmasksMode) {
  mode_t mask = umask(0);
  umask(mask);
  EXPECT_EQ(new_file_mode(), 0666 & ~mask);
  EXPECT_EQ(replace_file_contents(at("new.txt"), "new\n"), 0);
  EXPECT_EQ(status_of(at("new.txt")).st_mode & 07777, new_file_mode());
}

TEST_F(FileReplacementTest, AnAbandonedReplacementLeavesTheTargetAsItWas) {
  write_text(at("kept.txt"), "old\n");
  fs::create_hard_link(at("kept.txt"), at("other.txt"));
  write_text(at("single.txt"), "old\n");
  for (const char* name : {"kept.txt", "single.txt", "new.txt"}) {
    FileReplacement replacement;
    ASSERT_EQ(replacement.begin(at(name)), 0) << name;
    EXPECT_EQ(replacement.write("new\n"), 0);
  }  // the replacements end unfinished
  EXPECT_EQ(read_text(at("kept.txt")), "old\n");
  EXPECT_EQ(read_text(at("single.txt")), "old\n");
  EXPECT_FALSE(fs::exists(at("new.txt")));
  EXPECT_EQ(entries(), 3);
}

// Needs root: only root may give a file to another user.
TEST_F(FileReplacementTest, TheOwnerAndGroupAreKeptWhereTheProcessMaySetThem) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to make a file of another owner";
  for (const Route& route : ROUTES) {
    SCOPED_TRACE(route.name);
    write_text(at("theirs.txt"), "old\n");
    ASSERT_EQ(chown(at("theirs.txt").c_str(), 12345, 23456), 0);
    ASSERT_EQ(chmod(at("theirs.txt").c_str(), 04750), 0);
    EXPECT_EQ(route.replace(dir_, at("theirs.txt"), "new\n"), 0);
    struct stat st = status_of(at("theirs.txt"));
    EXPECT_EQ(st.st_uid, 12345u);
    EXPECT_EQ(st.st_gid, 23456u);
    EXPECT_EQ(st.st_mode & 07777, 04750u);
    EXPECT_EQ(read_text(at("theirs.txt")), "new\n");
    fs::remove(at("theirs.txt"));
  }
}

// An ordinary user (nobody) for the cases about permissions, where the tests run as root.
constexpr uid_t ORDINARY_USER = 65534;
constexpr gid_t ORDINARY_GROUP = 65534;

// Runs replace as an ordinary user in a child process of root: the result it returns (an errno),
// or -1 when the child could not become that user.
int as_ordinary_user(const std::function<int()>& replace) {
  pid_t pid = fork();
  if (pid == 0) {
    if (setgroups(0, nullptr) != 0 || setresgid(ORDINARY_GROUP, ORDINARY_GROUP, ORDINARY_GROUP) != 0 ||
        setresuid(ORDINARY_USER, ORDINARY_USER, ORDINARY_USER) != 0)
      _exit(255);
    int result = replace();
    remove_scratch_directory();
    _exit(result);
  }
  int status = 0;
  if (pid < 0 || waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status) == 255 ? -1 : WEXITSTATUS(status);
}

// Root may write every file: as root, the case runs as an ordinary user.
TEST_F(FileReplacementTest, ALinkedFileTheUserMayNotWriteIsRefused) {
  ASSERT_EQ(chmod(dir_.c_str(), 0777), 0);
  write_text(at("a.txt"), "old\n");
  fs::create_hard_link(at("a.txt"), at("b.txt"));
  ASSERT_EQ(chmod(at("a.txt").c_str(), 0444), 0);
  for (const Route& route : ROUTES) {
    auto replace = [&] { return route.replace(dir_, at("a.txt"), "new\n"); };
    EXPECT_EQ(geteuid() == 0 ? as_ordinary_user(replace) : replace(), EACCES) << route.name;
  }
  EXPECT_EQ(read_text(at("b.txt")), "old\n");
}

// Permissions are the file system's: a file the user may not write is not replaced, though the
// folder would allow the rename; a file the user may write is, also in a folder the user may
// not write (in place then).
TEST_F(FileReplacementTest, AnOrdinaryUserReplacesWhatTheFileSystemLetsHimWrite) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to make the files of another owner";
  ASSERT_EQ(chmod(dir_.c_str(), 0777), 0);
  fs::create_directory(at("locked"));
  ASSERT_EQ(chmod(at("locked").c_str(), 0755), 0);
  struct Case {
    const char* name;
    mode_t mode;
    bool own;  // the ordinary user's own file, else root's
    int error;
    const char* after;
  };
  const Case cases[] = {
      {"mine-444.txt", 0444, true, EACCES, "old\n"},    {"mine-644.txt", 0644, true, 0, "new\n"},
      {"root-644.txt", 0644, false, EACCES, "old\n"},   {"root-666.txt", 0666, false, 0, "new\n"},
      {"locked/root-666.txt", 0666, false, 0, "new\n"}, {"locked/root-644.txt", 0644, false, EACCES, "old\n"},
  };
  for (const Route& route : ROUTES) {
    SCOPED_TRACE(route.name);
    for (const Case& c : cases) {
      std::string path = at(c.name);
      write_text(path, "old\n");
      ASSERT_EQ(chmod(path.c_str(), c.mode), 0);
      if (c.own) {
        ASSERT_EQ(chown(path.c_str(), ORDINARY_USER, ORDINARY_GROUP), 0);
      }
      ino_t inode = status_of(path).st_ino;
      // The moved route's finished file lies in the folder the user may write.
      EXPECT_EQ(as_ordinary_user([&] { return route.replace(dir_, path, "new\n"); }), c.error) << c.name;
      EXPECT_EQ(read_text(path), c.after) << c.name;
      EXPECT_EQ(status_of(path).st_mode & 07777, c.mode) << c.name;
      // Written in place in the locked folder: the same file.
      if (std::string(c.name).rfind("locked/", 0) == 0) {
        EXPECT_EQ(status_of(path).st_ino, inode) << c.name;
      }
      fs::remove(path);
    }
    EXPECT_EQ(entries(), 1) << "a temporary file was left";
    EXPECT_TRUE(fs::is_empty(at("locked")));
  }
  // A new file cannot be made in the locked folder.
  EXPECT_EQ(as_ordinary_user([&] { return replace_file_contents(at("locked/new.txt"), "new\n"); }), EACCES);
  EXPECT_FALSE(fs::exists(at("locked/new.txt")));
}

// The temporary file of a replacement going on is removed by the handler of a signal that ends
// the program.
TEST_F(FileReplacementTest, ASignalThatEndsTheProgramLeavesNoTemporaryFile) {
  write_text(at("big.txt"), "old\n");
  for (int signal_number : {SIGTERM, SIGHUP, SIGPIPE}) {
    SCOPED_TRACE(signal_number);
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    pid_t pid = fork();
    if (pid == 0) {
      remove_scratch_directory_on_signals();
      FileReplacement first;
      FileReplacement second;
      if (first.begin(at("big.txt")) != 0 || first.write("partial") != 0 || second.begin(at("new.txt")) != 0)
        _exit(3);
      char c = 'r';
      if (::write(ready[1], &c, 1) != 1) _exit(4);
      for (;;) pause();
    }
    close(ready[1]);
    char c = 0;
    ASSERT_EQ(read(ready[0], &c, 1), 1);
    close(ready[0]);
    EXPECT_EQ(entries(), 3) << "two temporary files beside big.txt";
    kill(pid, signal_number);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(entries(), 1);
    EXPECT_EQ(read_text(at("big.txt")), "old\n");
  }
}

// Files replaced as a set are put in place together. When one of them cannot be renamed into
// place (here a target that became a folder after its replacement began), every file of the set
// keeps its old content and no new target is left; otherwise all of them take the new content.
TEST_F(FileReplacementTest, ASetOfFilesIsPutInPlaceAllOrNone) {
  struct Case {
    const char* name;
    bool second_refused;
  };
  for (const Case& c : {Case{"all", false}, Case{"none", true}}) {
    SCOPED_TRACE(c.name);
    write_text(at("one.DAD"), "old data\n");
    fs::remove_all(at("two.LAD"));
    FileReplacement one;
    FileReplacement two;
    ASSERT_EQ(one.begin(at("one.DAD")), 0);
    ASSERT_EQ(two.begin(at("two.LAD")), 0);
    ASSERT_EQ(one.write("new data\n"), 0);
    ASSERT_EQ(two.write("new dictionary\n"), 0);
    // A folder that is not empty cannot be renamed over.
    if (c.second_refused) fs::create_directories(at("two.LAD/inside"));
    const int error = FileReplacement::finish_together({&one, &two});
    EXPECT_EQ(error != 0, c.second_refused);
    EXPECT_EQ(read_text(at("one.DAD")), c.second_refused ? "old data\n" : "new data\n");
    if (!c.second_refused) {
      EXPECT_EQ(read_text(at("two.LAD")), "new dictionary\n");
    }
    EXPECT_FALSE(one.active());
    EXPECT_FALSE(two.active());
    // one.DAD and two.LAD alone: no temporary or second name is left.
    EXPECT_EQ(entries(), 2);
    fs::remove_all(at("two.LAD"));
    fs::remove(at("one.DAD"));
  }
}

// A protection set for good is not noted as a change for a while: a signal that ends the program
// leaves it, however many files were protected; a change for a while is still given back, and
// once the list of such changes is full a further one is refused and not made.
TEST_F(FileReplacementTest, AProtectionSetForGoodOutlivesAnEndingSignal) {
  constexpr int protected_files = 154;
  for (int k = 0; k < protected_files; ++k) {
    write_text(at("B" + std::to_string(k)), "wa\n");
    ASSERT_EQ(chmod(at("B" + std::to_string(k)).c_str(), 0644), 0);
  }
  write_text(at("T"), "wa\n");
  ASSERT_EQ(chmod(at("T").c_str(), 0444), 0);
  int ready[2];
  ASSERT_EQ(pipe(ready), 0);
  pid_t pid = fork();
  if (pid == 0) {
    remove_scratch_directory_on_signals();
    for (int k = 0; k < protected_files; ++k)
      if (change_mode(at("B" + std::to_string(k)), 0444) != 0) _exit(3);
    if (change_mode_for_a_while(at("T"), 0644) != 0) _exit(4);
    char c = 'r';
    if (::write(ready[1], &c, 1) != 1) _exit(5);
    for (;;) pause();
  }
  close(ready[1]);
  char c = 0;
  ASSERT_EQ(read(ready[0], &c, 1), 1);
  close(ready[0]);
  kill(pid, SIGHUP);
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  EXPECT_TRUE(WIFSIGNALED(status));
  for (int k = 0; k < protected_files; ++k)
    EXPECT_EQ(status_of(at("B" + std::to_string(k))).st_mode & 07777, 0444u) << "B" << k;
  EXPECT_EQ(status_of(at("T")).st_mode & 07777, 0444u);

  // The list of changes for a while is full: the next change is refused and the file keeps its bits.
  pid = fork();
  if (pid == 0) {
    for (int k = 0; k < 64; ++k)
      if (change_mode_for_a_while(at("B" + std::to_string(k)), 0644) != 0) _exit(3);
    if (change_mode_for_a_while(at("T"), 0644) != EMFILE) _exit(4);
    struct stat st {};
    if (stat(at("T").c_str(), &st) != 0 || (st.st_mode & 07777) != 0444) _exit(5);
    // Set for good, the first one's slot is free again.
    if (change_mode(at("B0"), 0444) != 0 || change_mode_for_a_while(at("T"), 0644) != 0) _exit(6);
    if (give_mode_back(at("T")) != 0 || stat(at("T").c_str(), &st) != 0 || (st.st_mode & 07777) != 0444)
      _exit(7);
    _exit(0);
  }
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

// The temporaries that a killed process of the program left are removed by the next replacement in
// their folder; a live process's temporary, names of another pattern and a folder are kept.
TEST_F(FileReplacementTest, TemporariesOfAKilledProgramAreRemoved) {
  pid_t dead = fork();
  if (dead == 0) _exit(0);
  int status = 0;
  ASSERT_EQ(waitpid(dead, &status, 0), dead);
  const std::string gone = ".kav-" + std::to_string(dead) + "-a1B2c3";
  const std::string live = ".kav-" + std::to_string(getppid()) + "-a1B2c3";
  const std::vector<std::string> kept_names{live, ".kav-x1y2z3", ".kav-" + std::to_string(dead) + "-a1B2c3d",
                                            ".kav-" + std::to_string(dead) + "-a1.2c3", "mine.txt"};
  write_text(at(gone), "left by a killed session\n");
  for (const std::string& name : kept_names) write_text(at(name), "kept\n");
  const std::string folder_name = ".kav-" + std::to_string(dead) + "-zzzzzz";
  fs::create_directory(at(folder_name));
  EXPECT_EQ(replace_file_contents(at("out.txt"), "new\n"), 0);
  EXPECT_FALSE(fs::exists(at(gone)));
  for (const std::string& name : kept_names) EXPECT_TRUE(fs::exists(at(name))) << name;
  EXPECT_TRUE(fs::is_directory(at(folder_name)));
  EXPECT_EQ(read_text(at("out.txt")), "new\n");
}

}  // namespace
}  // namespace kav::platform
