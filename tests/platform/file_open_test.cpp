// The one open routine says what a name is and never waits; the signal cleanup removes the
// temporary names a command noted and gives changed files their permission bits back.
#include "platform/file_open.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/file_replacement.h"
#include "platform/system.h"

namespace kav::platform {
namespace {

namespace fs = std::filesystem;

class FileOpenTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "kav-open-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir_ = pattern + "/";
  }
  void TearDown() override {
    fs::remove_all(dir_);
    remove_scratch_directory();
  }
  std::string at(const std::string& name) const { return dir_ + name; }
  std::string dir_;
};

// A socket's node, bound by a socket that is closed at once: the node stays.
void make_socket(const std::string& path) {
  int s = socket(AF_UNIX, SOCK_STREAM, 0);
  ASSERT_GE(s, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  ASSERT_LT(path.size(), sizeof address.sun_path);
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  ASSERT_EQ(bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  close(s);
}

// The status of an open of path with flags: 0 when it opened (the descriptor is checked to wait
// as any descriptor does, and closed).
int open_status(const std::string& path, int flags) {
  int error = 0;
  int fd = open_file(path, flags, 0666, error);
  if (fd < 0) {
    EXPECT_NE(error, 0);
    return error;
  }
  EXPECT_EQ(fcntl(fd, F_GETFL) & O_NONBLOCK, 0) << path;
  close(fd);
  return 0;
}

TEST_F(FileOpenTest, EveryKindOfNameIsSaidForWhatItIs) {
  std::ofstream(at("plain")) << "text\n";
  fs::create_directory(at("folder"));
  ASSERT_EQ(mkfifo(at("pipe").c_str(), 0600), 0);
  make_socket(at("socket"));
  fs::create_symlink("/dev/null", at("device"));
  struct Row {
    const char* name;
    int read;   // the status of an open to read
    int write;  // of an open to write, and of one to read and write
  };
  const std::vector<Row> rows{
      {"plain", 0, 0},
      {"folder", EISDIR, EISDIR},
      {"pipe", OPEN_NAMED_PIPE, OPEN_PIPE_WITHOUT_READER},
      {"socket", OPEN_SOCKET, OPEN_SOCKET},
      {"device", OPEN_DEVICE, 0},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    EXPECT_EQ(open_status(at(r.name), O_RDONLY), r.read);
    EXPECT_EQ(open_status(at(r.name), O_WRONLY), r.write);
    EXPECT_EQ(open_status(at(r.name), O_RDWR), r.write);
  }
  EXPECT_EQ(open_status(at("none"), O_RDONLY), ENOENT);
  EXPECT_EQ(file_open_status_text(OPEN_PIPE_WITHOUT_READER), "Is a named pipe that no process reads");
  EXPECT_EQ(not_a_file_kind(at("socket")), "a socket");
  EXPECT_EQ(not_a_file_kind(at("plain")), "");
}

// A named pipe that a process reads is written, also when it was asked for reading and writing
// (the program is then not its own reader).
TEST_F(FileOpenTest, ANamedPipeThatAProcessReadsIsWritten) {
  ASSERT_EQ(mkfifo(at("pipe").c_str(), 0600), 0);
  int reader = open(at("pipe").c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  for (int flags : {O_WRONLY, O_RDWR}) {
    int error = 0;
    int fd = open_file(at("pipe"), flags, 0666, error);
    ASSERT_GE(fd, 0) << error;
    EXPECT_EQ(fcntl(fd, F_GETFL) & O_ACCMODE, O_WRONLY);
    EXPECT_EQ(write(fd, "x\n", 2), 2);
    close(fd);
    char got[8] = {};
    EXPECT_EQ(read(reader, got, sizeof got), 2);
  }
  close(reader);
}

TEST_F(FileOpenTest, ContentIsReadAndAppendedThroughTheOpenRoutine) {
  EXPECT_EQ(append_to_file(at("a.txt"), "one\n"), 0);
  EXPECT_EQ(append_to_file(at("a.txt"), "two\n"), 0);
  std::string content;
  EXPECT_EQ(read_file_content(at("a.txt"), content), 0);
  EXPECT_EQ(content, "one\ntwo\n");
  ASSERT_EQ(mkfifo(at("pipe").c_str(), 0600), 0);
  EXPECT_EQ(read_file_content(at("pipe"), content), OPEN_NAMED_PIPE);
  EXPECT_EQ(append_to_file(at("pipe"), "x"), OPEN_PIPE_WITHOUT_READER);
  fs::create_symlink("/dev/full", at("full"));
  EXPECT_EQ(append_to_file(at("full"), "x"), ENOSPC);
}

// Two holders of a folder's lock exclude each other: the second is told before it waits, and
// gets the lock once the first lets it go.
TEST_F(FileOpenTest, AFoldersLockExcludesAnotherHolder) {
  int error = 0;
  int held = lock_folder(dir_, nullptr, error);
  ASSERT_GE(held, 0) << error;
  int told[2];
  ASSERT_EQ(pipe(told), 0);
  pid_t pid = fork();
  if (pid == 0) {
    close(held);  // the parent's lock, which a descriptor of the child would keep
    int e = 0;
    int fd = lock_folder(
        dir_, [&] { (void)!::write(told[1], "w", 1); }, e);
    _exit(fd >= 0 ? 0 : 2);
  }
  close(told[1]);
  char c = 0;
  ASSERT_EQ(read(told[0], &c, 1), 1) << "the second holder was not told to wait";
  close(told[0]);
  unlock_folder(held);
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  EXPECT_TRUE(fs::exists(at(std::string(FOLDER_LOCK_NAME))));
}

// A wait for a folder's lock ends as a prompt does: on SIGINT (let in even where the caller blocks
// it; the request stays pending and ends nothing), and on the end of input typed at the terminal
// of standard input; a line typed ahead is left for the next prompt and the wait goes on until
// the other holder lets the lock go.
TEST_F(FileOpenTest, AWaitForAFoldersLockEndsAsAPromptDoes) {
  enum Stop { interrupt, interrupt_blocked, end_typed, line_typed_ahead };
  struct Row {
    const char* name;
    Stop stop;
    int exit_code;  // the child's: 0 stopped as expected, 5 lock taken with the line still there
  };
  const Row rows[] = {
      {"SIGINT", interrupt, 0},
      {"SIGINT blocked by the caller", interrupt_blocked, 0},
      {"Ctrl-D at the terminal", end_typed, 0},
      {"a line typed ahead", line_typed_ahead, 5},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    int error = 0;
    int held = lock_folder(dir_, nullptr, error);
    ASSERT_GE(held, 0) << error;
    int master = posix_openpt(O_RDWR | O_NOCTTY);
    ASSERT_GE(master, 0);
    ASSERT_EQ(grantpt(master), 0);
    ASSERT_EQ(unlockpt(master), 0);
    std::string slave_name = ptsname(master);
    int told[2];
    ASSERT_EQ(pipe(told), 0);
    pid_t pid = fork();
    if (pid == 0) {
      close(held);
      close(told[0]);
      int slave = open(slave_name.c_str(), O_RDWR);
      if (slave < 0 || dup2(slave, STDIN_FILENO) < 0) _exit(9);
      signal(SIGINT, SIG_DFL);  // (a test run from a shell's background job starts with it ignored)
      handle_interrupts();
      if (row.stop == interrupt_blocked) {
        sigset_t block;
        sigemptyset(&block);
        sigaddset(&block, SIGINT);
        sigprocmask(SIG_BLOCK, &block, nullptr);
      }
      int e = 0;
      int fd = lock_folder(
          dir_, [&] { (void)!::write(told[1], "w", 1); }, e, true);
      if (row.stop == line_typed_ahead) {
        char line[8] = {};
        _exit(fd >= 0 && read(STDIN_FILENO, line, sizeof line) == 4 && std::strncmp(line, "abc\n", 4) == 0
                  ? 5
                  : 6);
      }
      if (fd >= 0) _exit(3);
      if (row.stop == end_typed) _exit(e == ECANCELED && !interrupt_pending() ? 0 : 4);
      _exit(e == EINTR && interrupt_pending() ? 0 : 4);
    }
    close(told[1]);
    char c = 0;
    ASSERT_EQ(read(told[0], &c, 1), 1) << "the second holder was not told to wait";
    close(told[0]);
    usleep(100000);
    if (row.stop == end_typed) (void)!::write(master, "\004", 1);
    if (row.stop == line_typed_ahead) (void)!::write(master, "abc\n", 4);
    if (row.stop == interrupt || row.stop == interrupt_blocked) kill(pid, SIGINT);
    // The wait goes on (a line typed ahead) until the lock is let go; else it has ended by now.
    int status = 0;
    pid_t done = 0;
    for (int k = 0; k < 100 && done == 0; ++k) {
      usleep(50000);
      done = waitpid(pid, &status, WNOHANG);
      if (row.stop == line_typed_ahead) {
        EXPECT_EQ(done, 0) << "the wait ended on a line typed ahead";
        break;
      }
    }
    unlock_folder(held);
    if (done == 0) {
      for (int k = 0; k < 100 && done == 0; ++k) {
        usleep(50000);
        done = waitpid(pid, &status, WNOHANG);
      }
    }
    if (done == 0) {
      kill(pid, SIGKILL);
      waitpid(pid, &status, 0);
      ADD_FAILURE() << "the wait did not end";
    } else {
      EXPECT_TRUE(WIFEXITED(status)) << "ended by signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
      if (WIFEXITED(status)) {
        EXPECT_EQ(WEXITSTATUS(status), row.exit_code);
      }
    }
    close(master);
  }
}

// A signal that ends the program removes the temporary names noted (a replaced WA written under
// "~NAME" before it is renamed into place) and gives a file whose mode was changed its bits back,
// but not a file whose mode was changed back already.
TEST_F(FileOpenTest, ASignalRemovesNotedNamesAndGivesModesBack) {
  for (int signal_number : {SIGQUIT, SIGUSR1, SIGTERM}) {
    SCOPED_TRACE(signal_number);
    for (const char* name : {"BIG.KB", "OTHER.KB"}) {
      fs::remove(at(name));
      std::ofstream(at(name)) << "wa\n";
      ASSERT_EQ(chmod(at(name).c_str(), 0444), 0);
    }
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    pid_t pid = fork();
    if (pid == 0) {
      remove_scratch_directory_on_signals();
      std::ofstream(at("~BIG.KB")) << "new\n";
      if (note_temporary_name(at("~BIG.KB")) < 0 || change_mode_for_a_while(at("BIG.KB"), 0644) != 0 ||
          change_mode_for_a_while(at("OTHER.KB"), 0644) != 0 ||
          change_mode_for_a_while(at("OTHER.KB"), 0444) != 0)
        _exit(3);
      char c = 'r';
      if (::write(ready[1], &c, 1) != 1) _exit(4);
      for (;;) pause();
    }
    close(ready[1]);
    char c = 0;
    ASSERT_EQ(read(ready[0], &c, 1), 1);
    close(ready[0]);
    EXPECT_EQ(fs::status(at("BIG.KB")).permissions() & fs::perms::all, fs::perms(0644));
    // Changed back by the program: from then on its mode is nobody's business but the user's.
    ASSERT_EQ(chmod(at("OTHER.KB").c_str(), 0600), 0);
    kill(pid, signal_number);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFSIGNALED(status));
    EXPECT_FALSE(fs::exists(at("~BIG.KB")));
    EXPECT_EQ(fs::status(at("BIG.KB")).permissions() & fs::perms::all, fs::perms(0444));
    EXPECT_EQ(fs::status(at("OTHER.KB")).permissions() & fs::perms::all, fs::perms(0600));
  }
}

}  // namespace
}  // namespace kav::platform
