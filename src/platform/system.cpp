#include "platform/system.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <strings.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>

#include "platform/file_replacement.h"

extern char** environ;

namespace kav::platform {
namespace {

std::vector<std::string>& arguments_store() {
  static std::vector<std::string> arguments;
  return arguments;
}

std::string& scratch_store() {
  static std::string dir;
  return dir;
}

// A copy of the scratch directory's path for the signal handler, which must not allocate.
char scratch_for_signals[PATH_MAX];
volatile sig_atomic_t scratch_for_signals_set = 0;

void note_scratch_for_signals(const std::string& dir) {
  scratch_for_signals_set = 0;
  if (dir.empty() || dir.size() >= sizeof scratch_for_signals) return;
  std::memcpy(scratch_for_signals, dir.c_str(), dir.size() + 1);
  scratch_for_signals_set = 1;
}

// Removes the scratch directory with system calls only (it holds plain files), as a signal
// handler may.
void remove_scratch_in_handler() {
  if (scratch_for_signals_set == 0) return;
  int fd = open(scratch_for_signals, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd >= 0) {
    alignas(8) char buffer[4096];
    for (;;) {
      long n = syscall(SYS_getdents64, fd, buffer, sizeof buffer);
      if (n <= 0) break;
      for (long at = 0; at < n;) {
        // The layout of a linux_dirent64 record: inode (8), offset (8), length (2), type (1), name.
        unsigned short length = 0;
        std::memcpy(&length, buffer + at + 16, sizeof length);
        const char* name = buffer + at + 19;
        if (std::strcmp(name, ".") != 0 && std::strcmp(name, "..") != 0 && unlinkat(fd, name, 0) != 0)
          unlinkat(fd, name, AT_REMOVEDIR);
        if (length == 0) break;
        at += length;
      }
    }
    close(fd);
  }
  rmdir(scratch_for_signals);
  scratch_for_signals_set = 0;
}

extern "C" void end_on_signal(int signal_number) {
  remove_temporaries_in_handler();
  remove_scratch_in_handler();
  struct sigaction fallback {};
  fallback.sa_handler = SIG_DFL;
  sigemptyset(&fallback.sa_mask);
  sigaction(signal_number, &fallback, nullptr);
  raise(signal_number);
}

// SIGINT: a request to stop that the interpreter takes at its next safe point, or the end of an
// unattended run. Only flags and system calls here.
volatile sig_atomic_t interrupt_flag = 0;
volatile sig_atomic_t interrupt_ends = 0;
volatile sig_atomic_t interrupt_waiting = 0;
std::atomic<long long> interrupt_time{0};  // milliseconds of the monotonic clock
static_assert(std::atomic<long long>::is_always_lock_free);

constexpr long long SECOND_INTERRUPT_WINDOW = 1000;

long long monotonic_milliseconds() {
  struct timespec now {};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<long long>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

extern "C" void note_interrupt(int) {
  int saved = errno;
  if (interrupt_ends != 0) {
    remove_temporaries_in_handler();
    remove_scratch_in_handler();
    _exit(1);
  }
  long long now = monotonic_milliseconds();
  // A second request within a second that nothing has taken yet: the work does not come to a
  // safe point, and the program ends as on SIGTERM.
  if (interrupt_flag != 0 && interrupt_waiting == 0 &&
      now - interrupt_time.load() < SECOND_INTERRUPT_WINDOW) {
    end_on_signal(SIGINT);
    errno = saved;
    return;
  }
  interrupt_time.store(now);
  interrupt_flag = 1;
  errno = saved;
}

bool run_failed = false;

std::set<std::string>& reported_files() {
  static std::set<std::string> files;
  return files;
}

constexpr std::string_view STANDARD_OUTPUT = "standard output";

// Waits for pid; its exit status, or -1.
int wait_for(pid_t pid) {
  int status = 0;
  while (waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) return -1;
  }
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  return -1;
}

int spawn(const std::vector<std::string>& arguments, bool wait) {
  if (arguments.empty() || arguments[0].empty()) return -1;
  std::vector<char*> argv;
  argv.reserve(arguments.size() + 1);
  for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  flush_standard_output();
  pid_t pid = 0;
  if (wait) {
    if (posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return -1;
    return wait_for(pid);
  }
  // A program that runs on its own is started from a short-lived intermediate process, so that it
  // is handed to init and never stays behind as a zombie of the session.
  pid_t middle = fork();
  if (middle < 0) return -1;
  if (middle == 0) {
    pid_t child = 0;
    _exit(posix_spawnp(&child, argv[0], nullptr, nullptr, argv.data(), environ) == 0 ? 0 : 127);
  }
  return wait_for(middle) == 0 ? 0 : -1;
}

}  // namespace

void set_program_arguments(int argc, char** argv) {
  std::vector<std::string> arguments;
  for (int i = 1; i < argc; ++i) arguments.emplace_back(argv[i]);
  set_program_arguments(std::move(arguments));
}

void set_program_arguments(std::vector<std::string> arguments) {
  arguments_store() = std::move(arguments);
}

const std::vector<std::string>& program_arguments() {
  return arguments_store();
}

std::string program_path() {
  char buffer[PATH_MAX];
  ssize_t n = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
  if (n <= 0) return {};
  return std::string(buffer, static_cast<std::size_t>(n));
}

std::string current_directory() {
  char buffer[PATH_MAX];
  if (getcwd(buffer, sizeof buffer) == nullptr) return {};
  std::string dir(buffer);
  if (dir.empty() || dir.back() != '/') dir.push_back('/');
  return dir;
}

bool change_directory(const std::string& dir) {
  return !dir.empty() && chdir(dir.c_str()) == 0;
}

bool create_directory(const std::string& dir) {
  if (dir.empty()) return false;
  if (mkdir(dir.c_str(), 0777) == 0) return true;
  return errno == EEXIST && is_directory(dir);
}

bool is_directory(const std::string& path) {
  struct stat st {};
  return !path.empty() && stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool copy_file(const std::string& from, const std::string& to) {
  struct stat st {};
  if (stat(from.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
  std::ifstream in(from, std::ios::binary);
  if (!in) return false;
  FileReplacement copy;
  if (copy.begin(to) != 0) return false;
  char buffer[65536];
  while (in) {
    in.read(buffer, sizeof buffer);
    if (copy.write(std::string_view(buffer, static_cast<std::size_t>(in.gcount()))) != 0) return false;
  }
  return !in.bad() && copy.finish() == 0;
}

int replace_file_contents(const std::string& path, std::string_view content) {
  FileReplacement replacement;
  int error = replacement.begin(path);
  if (error == 0) error = replacement.write(content);
  if (error == 0) error = replacement.finish();
  return error;
}

bool delete_file(const std::string& path) {
  return !path.empty() && unlink(path.c_str()) == 0;
}

std::string environment_value(const std::string& name) {
  if (name.empty()) return {};
  const char* value = std::getenv(name.c_str());
  return value != nullptr ? std::string(value) : std::string();
}

namespace {
bool process_starts_allowed = true;
}  // namespace

void allow_process_starts(bool allowed) {
  process_starts_allowed = allowed;
}

int run_shell_command(const std::string& command) {
  if (!process_starts_allowed) return -1;
  return spawn({"/bin/sh", "-c", command}, true);
}

int start_process(const std::vector<std::string>& arguments, bool wait) {
  if (!process_starts_allowed) return -1;
  return spawn(arguments, wait);
}

int print_file(const std::string& path, std::string_view device) {
  std::vector<std::string> arguments{"lp"};
  std::size_t end = device.find_last_not_of(' ');
  if (end != std::string_view::npos) {
    arguments.emplace_back("-d");
    arguments.emplace_back(device.substr(0, end + 1));
  }
  // "--" ends the options: a file whose name starts with "-" stays a file.
  arguments.emplace_back("--");
  arguments.push_back(path);
  return start_process(arguments, true);
}

std::string shell_quote(std::string_view text) {
  std::string quoted = "'";
  for (char c : text) {
    if (c == '\'')
      quoted += "'\\''";
    else
      quoted.push_back(c);
  }
  quoted.push_back('\'');
  return quoted;
}

const std::string& scratch_directory() {
  std::string& dir = scratch_store();
  if (!dir.empty() && is_directory(dir)) return dir;
  dir.clear();
  std::string base = environment_value("TMPDIR");
  if (base.empty() || !is_directory(base)) base = "/tmp";
  std::string pattern = base + "/kav-XXXXXX";
  std::vector<char> buffer(pattern.begin(), pattern.end());
  buffer.push_back('\0');
  if (mkdtemp(buffer.data()) != nullptr) {
    dir = buffer.data();
    dir.push_back('/');
  }
  note_scratch_for_signals(dir);
  return dir;
}

void remove_scratch_directory() {
  std::string& dir = scratch_store();
  note_scratch_for_signals(std::string());
  if (dir.empty()) return;
  std::error_code ec;
  std::filesystem::remove_all(dir, ec);
  dir.clear();
}

void remove_scratch_directory_on_signals() {
  for (int signal_number : {SIGPIPE, SIGTERM, SIGHUP}) {
    struct sigaction now {};
    if (sigaction(signal_number, nullptr, &now) != 0 || now.sa_handler == SIG_IGN) continue;
    struct sigaction handler {};
    handler.sa_handler = end_on_signal;
    sigemptyset(&handler.sa_mask);
    for (int other : {SIGPIPE, SIGTERM, SIGHUP}) sigaddset(&handler.sa_mask, other);
    sigaction(signal_number, &handler, nullptr);
  }
}

void handle_interrupts() {
  struct sigaction now {};
  if (sigaction(SIGINT, nullptr, &now) != 0 || now.sa_handler == SIG_IGN) return;
  struct sigaction handler {};
  handler.sa_handler = note_interrupt;
  sigemptyset(&handler.sa_mask);
  for (int other : {SIGPIPE, SIGTERM, SIGHUP}) sigaddset(&handler.sa_mask, other);
  // Reads and writes go on after the handler: the request is taken at a safe point.
  handler.sa_flags = SA_RESTART;
  sigaction(SIGINT, &handler, nullptr);
}

void set_interrupt_ends_run(bool ends) {
  interrupt_ends = ends ? 1 : 0;
}

bool interrupt_pending() {
  return interrupt_flag != 0;
}

bool take_interrupt() {
  if (interrupt_flag == 0) return false;
  interrupt_flag = 0;
  return true;
}

void note_waiting_for_input(bool waiting) {
  interrupt_waiting = waiting ? 1 : 0;
}

void mark_run_failed() {
  run_failed = true;
}

int exit_status() {
  return run_failed ? 1 : 0;
}

void report_write_failure(std::string_view file, int error) {
  mark_run_failed();
  if (!reported_files().insert(std::string(file)).second) return;
  std::string line =
      "kav: cannot write " + std::string(file) + ": " + std::strerror(error != 0 ? error : EIO);
  std::fprintf(stderr, "%s\n", line.c_str());
  std::fflush(stderr);
}

void write_standard_output(std::string_view text) {
  errno = 0;
  if (std::fwrite(text.data(), 1, text.size(), stdout) != text.size() || std::ferror(stdout))
    report_write_failure(STANDARD_OUTPUT, errno);
}

void flush_standard_output() {
  errno = 0;
  if (std::fflush(stdout) != 0 || std::ferror(stdout)) report_write_failure(STANDARD_OUTPUT, errno);
}

std::string resolve_path(std::string_view name) {
  std::string path(name);
  for (char& c : path)
    if (c == '\\') c = '/';
  if (path.empty()) return path;
  struct stat st {};
  if (stat(path.c_str(), &st) == 0) return path;
  std::size_t slash = path.find_last_of('/');
  std::string dir = slash == std::string::npos ? std::string(".") : path.substr(0, slash + 1);
  std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
  if (base.empty()) return path;
  // A directory that is not found as written is looked up the same way, component by component.
  if (slash != std::string::npos && slash > 0 && stat(dir.c_str(), &st) != 0) {
    dir = resolve_path(path.substr(0, slash)) + "/";
    path = dir + base;
  }
  DIR* d = opendir(dir.c_str());
  if (d == nullptr) return path;
  std::string found;
  while (dirent* entry = readdir(d)) {
    if (strcasecmp(entry->d_name, base.c_str()) == 0) {
      found = entry->d_name;
      break;
    }
  }
  closedir(d);
  if (found.empty()) return path;
  return slash == std::string::npos ? found : dir + found;
}

}  // namespace kav::platform
