#include "platform/system.h"

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <strings.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <set>

#include "platform/clock.h"
#include "platform/file_open.h"
#include "platform/file_replacement.h"
#include "platform/text_watch.h"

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

// What the handler needs for the listing's last line (note_listing_for_signals), noted beforehand;
// the descriptor is set last and taken first.
volatile sig_atomic_t listing_descriptor = -1;
char listing_lead[64];
char listing_tail[64];
char listing_fixed_moment[20];  // the moment of the fixed test clock, or empty
long long listing_utc_offset = 0;

void copy_noted_text(char (&to)[64], std::string_view text) {
  std::size_t n = std::min(text.size(), sizeof to - 1);
  std::memcpy(to, text.data(), n);
  to[n] = '\0';
}

// Appends the zero-terminated text to the line a signal handler builds.
void append_text(char* line, std::size_t& length, std::size_t capacity, const char* text) {
  while (*text != '\0' && length < capacity) line[length++] = *text++;
}

// The signals whose default action ends the process and that end a session the same way: the
// session's files are removed first, then the signal takes its default action, so that the exit
// status says which one it was. SIGINT (handled by note_interrupt) and SIGXFSZ (a file-size limit
// makes the write fail, as a full device does) are taken apart; the faults a program causes itself
// (SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGTRAP, SIGSYS) keep their own handling.
struct EndingSignal {
  int number;
  const char* name;
};
constexpr EndingSignal ENDING_SIGNALS[] = {
    {SIGTERM, "SIGTERM"},     {SIGHUP, "SIGHUP"},   {SIGPIPE, "SIGPIPE"}, {SIGQUIT, "SIGQUIT"},
    {SIGXCPU, "SIGXCPU"},     {SIGALRM, "SIGALRM"}, {SIGUSR1, "SIGUSR1"}, {SIGUSR2, "SIGUSR2"},
    {SIGVTALRM, "SIGVTALRM"}, {SIGPROF, "SIGPROF"}, {SIGIO, "SIGIO"},     {SIGPWR, "SIGPWR"},
    {SIGSTKFLT, "SIGSTKFLT"},
};

// Calls take for every signal that ends the session through end_on_signal: the table and the
// real-time signals the C library leaves to programs.
template <typename Take>
void for_each_ending_signal(Take take) {
  for (const EndingSignal& s : ENDING_SIGNALS) take(s.number);
  for (int n = SIGRTMIN; n <= SIGRTMAX; ++n) take(n);
}

// The name of a signal into out (zero-terminated, room for 16), with system calls only.
void signal_name(int signal_number, char (&out)[16]) {
  const char* name = nullptr;
  if (signal_number == SIGINT) name = "SIGINT";
  if (signal_number == SIGXFSZ) name = "SIGXFSZ";
  for (const EndingSignal& s : ENDING_SIGNALS)
    if (s.number == signal_number) name = s.name;
  std::size_t length = 0;
  if (name != nullptr) {
    while (name[length] != '\0' && length + 1 < sizeof out) {
      out[length] = name[length];
      ++length;
    }
  } else {
    // A real-time signal, named as the shell names it: SIGRTMIN+n in the lower half of the
    // range, SIGRTMAX-n in the upper (SIGRTMIN and SIGRTMAX at its ends).
    const int from_min = signal_number - SIGRTMIN;
    const int to_max = SIGRTMAX - signal_number;
    const bool lower = from_min <= (SIGRTMAX - SIGRTMIN) / 2;
    int n = lower ? from_min : to_max;
    const char* lead = lower ? (n == 0 ? "SIGRTMIN" : "SIGRTMIN+") : (n == 0 ? "SIGRTMAX" : "SIGRTMAX-");
    while (lead[length] != '\0') {
      out[length] = lead[length];
      ++length;
    }
    if (n < 0 || n > 99) n = 99;
    if (n != 0) {
      if (n >= 10) out[length++] = static_cast<char>('0' + n / 10);
      out[length++] = static_cast<char>('0' + n % 10);
    }
  }
  out[length] = '\0';
}

// dd:mm:yyyy at hh:mm into out (19 characters).
void fields_text(int day, int month, int year, int hour, int minute, char* out) {
  auto two = [](int value, char* at) {
    at[0] = static_cast<char>('0' + value / 10 % 10);
    at[1] = static_cast<char>('0' + value % 10);
  };
  two(day, out);
  out[2] = ':';
  two(month, out + 3);
  out[5] = ':';
  two(year / 100, out + 6);
  two(year, out + 8);
  std::memcpy(out + 10, " at ", 4);
  two(hour, out + 14);
  out[16] = ':';
  two(minute, out + 17);
}

// Writes the listing's last line with system calls only, once.
void write_listing_line_in_handler(int signal_number) {
  int descriptor = listing_descriptor;
  if (descriptor < 0) return;
  listing_descriptor = -1;
  char line[192];
  std::size_t length = 0;
  constexpr std::size_t room = sizeof line - 1;
  append_text(line, length, room, listing_lead);
  char name[16];
  signal_name(signal_number, name);
  append_text(line, length, room, name);
  append_text(line, length, room, listing_tail);
  if (listing_fixed_moment[0] != '\0') {
    append_text(line, length, room, listing_fixed_moment);
  } else {
    struct timespec now {};
    clock_gettime(CLOCK_REALTIME, &now);
    char moment[20];
    moment_text(static_cast<long long>(now.tv_sec) + listing_utc_offset, moment);
    moment[19] = '\0';
    append_text(line, length, room, moment);
  }
  line[length++] = '\n';
  ssize_t written = write(descriptor, line, length);
  static_cast<void>(written);
}

extern "C" void end_on_signal(int signal_number) {
  end_program_on_signal(signal_number);
}

// SIGXFSZ: a write past the file-size limit then fails ("File too large") and the program's own
// error path reports it. Sent by another process, the signal ends the session as the others do.
extern "C" void note_file_size_signal(int signal_number, siginfo_t* info, void*) {
  int saved = errno;
  if (info != nullptr && info->si_code == SI_USER && info->si_pid != getpid())
    end_program_on_signal(signal_number);
  errno = saved;
}

// Every ending signal and SIGINT and SIGXFSZ, blocked while a handler runs.
sigset_t handler_mask() {
  sigset_t mask;
  sigemptyset(&mask);
  add_ending_signals(mask);
  return mask;
}

// SIGINT: a request to stop that the interpreter takes at its next safe point, or the end of an
// unattended run. Only flags and system calls here.
volatile sig_atomic_t interrupt_flag = 0;
volatile sig_atomic_t interrupt_ends = 0;
volatile sig_atomic_t interrupt_waiting = 0;
std::atomic<long long> interrupt_time{0};  // milliseconds of the monotonic clock
static_assert(std::atomic<long long>::is_always_lock_free);

constexpr long long SECOND_INTERRUPT_WINDOW = 1000;
constexpr char STOP_NOTICE[] = "\n>>> Stopping the command. Ctrl-C again within a second ends KAV.\n";

long long monotonic_milliseconds() {
  struct timespec now {};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<long long>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

extern "C" void note_interrupt(int) {
  int saved = errno;
  if (interrupt_ends != 0) {
    clean_up_in_handler(SIGINT);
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
  // The first request while a command runs is said at once: the command stops at its next safe
  // point, and a second request ends the program.
  if (interrupt_flag == 0 && interrupt_waiting == 0) {
    ssize_t written = write(STDERR_FILENO, STOP_NOTICE, sizeof STOP_NOTICE - 1);
    static_cast<void>(written);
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
  int error = 0;
  int in = open_file(from, O_RDONLY, 0, error);
  if (in < 0) return false;
  FileReplacement copy;
  bool copied = copy.begin(to) == 0;
  char buffer[65536];
  while (copied) {
    ssize_t n = read(in, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      copied = n == 0;
      break;
    }
    copied = copy.write(std::string_view(buffer, static_cast<std::size_t>(n))) == 0;
  }
  close(in);
  return copied && copy.finish() == 0;
}

int replace_file_contents(const std::string& path, std::string_view content) {
  check_whole_text(content, "a text file written", path);
  return replace_file_bytes(path, content);
}

int replace_file_bytes(const std::string& path, std::string_view content) {
  FileReplacement replacement;
  int error = replacement.begin(path);
  if (error == 0) error = replacement.write(content);
  if (error == 0) error = replacement.finish();
  return error;
}

bool delete_file(const std::string& path) {
  return !path.empty() && unlink(path.c_str()) == 0;
}

int deletion_error(const std::string& path) {
  if (path.empty()) return ENOENT;
  std::size_t slash = path.find_last_of('/');
  std::string folder = slash == std::string::npos ? std::string(".") : path.substr(0, slash + 1);
  errno = 0;
  if (faccessat(AT_FDCWD, folder.c_str(), W_OK | X_OK, AT_EACCESS) != 0) return errno != 0 ? errno : EACCES;
  struct stat folder_status {};
  struct stat file_status {};
  if (lstat(path.c_str(), &file_status) != 0) return errno != 0 ? errno : ENOENT;
  if (stat(folder.c_str(), &folder_status) == 0 && (folder_status.st_mode & S_ISVTX) != 0) {
    uid_t me = geteuid();
    if (me != 0 && file_status.st_uid != me && folder_status.st_uid != me) return EPERM;
  }
  return 0;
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

void clean_up_in_handler(int signal_number) {
  write_listing_line_in_handler(signal_number);
  remove_temporaries_in_handler();
  remove_scratch_in_handler();
}

void end_program_on_signal(int signal_number) {
  clean_up_in_handler(signal_number);
  struct sigaction fallback {};
  fallback.sa_handler = SIG_DFL;
  sigemptyset(&fallback.sa_mask);
  sigaction(signal_number, &fallback, nullptr);
  sigset_t unblock;
  sigemptyset(&unblock);
  sigaddset(&unblock, signal_number);
  sigprocmask(SIG_UNBLOCK, &unblock, nullptr);
  raise(signal_number);
  // A signal whose default action does not end the process (not one of the table): end as it
  // would have.
  _exit(128 + signal_number);
}

void add_ending_signals(sigset_t& set) {
  sigaddset(&set, SIGINT);
  sigaddset(&set, SIGXFSZ);
  for_each_ending_signal([&](int n) { sigaddset(&set, n); });
}

void remove_scratch_directory_on_signals() {
  const sigset_t mask = handler_mask();
  for_each_ending_signal([&](int signal_number) {
    struct sigaction now {};
    if (sigaction(signal_number, nullptr, &now) != 0 || now.sa_handler == SIG_IGN) return;
    struct sigaction handler {};
    handler.sa_handler = end_on_signal;
    handler.sa_mask = mask;
    sigaction(signal_number, &handler, nullptr);
  });
  struct sigaction now {};
  if (sigaction(SIGXFSZ, nullptr, &now) == 0 && now.sa_handler != SIG_IGN) {
    struct sigaction handler {};
    handler.sa_sigaction = note_file_size_signal;
    handler.sa_mask = mask;
    handler.sa_flags = SA_SIGINFO | SA_RESTART;
    sigaction(SIGXFSZ, &handler, nullptr);
  }
}

void handle_interrupts() {
  struct sigaction now {};
  if (sigaction(SIGINT, nullptr, &now) != 0 || now.sa_handler == SIG_IGN) return;
  struct sigaction handler {};
  handler.sa_handler = note_interrupt;
  handler.sa_mask = handler_mask();
  sigdelset(&handler.sa_mask, SIGINT);
  // Reads and writes go on after the handler: the request is taken at a safe point.
  handler.sa_flags = SA_RESTART;
  sigaction(SIGINT, &handler, nullptr);
}

void note_listing_for_signals(int descriptor, std::string_view lead, std::string_view tail) {
  forget_listing_for_signals();
  if (descriptor < 0) return;
  int copy = fcntl(descriptor, F_DUPFD_CLOEXEC, 0);
  if (copy < 0) return;
  copy_noted_text(listing_lead, lead);
  copy_noted_text(listing_tail, tail);
  listing_fixed_moment[0] = '\0';
  if (clock_is_fixed()) {
    DateTime t = now();
    fields_text(t.day, t.month, t.year, t.hour, t.minute, listing_fixed_moment);
    listing_fixed_moment[19] = '\0';
  }
  std::time_t seconds = std::time(nullptr);
  std::tm local{};
  localtime_r(&seconds, &local);
  listing_utc_offset = local.tm_gmtoff;
  listing_descriptor = copy;
}

void forget_listing_for_signals() {
  int descriptor = listing_descriptor;
  listing_descriptor = -1;
  if (descriptor >= 0) ::close(descriptor);
}

void moment_text(long long local_seconds, char* out) {
  // The civil date of a day count (days from 1970-01-01), in 400-year eras of 146097 days that
  // start on 1 March.
  long long days = local_seconds / 86400;
  long long rest = local_seconds % 86400;
  if (rest < 0) {
    rest += 86400;
    days -= 1;
  }
  long long z = days + 719468;
  long long era = (z >= 0 ? z : z - 146096) / 146097;
  long long day_of_era = z - era * 146097;
  long long year_of_era = (day_of_era - day_of_era / 1460 + day_of_era / 36524 - day_of_era / 146096) / 365;
  long long day_of_year = day_of_era - (365 * year_of_era + year_of_era / 4 - year_of_era / 100);
  long long month_index = (5 * day_of_year + 2) / 153;
  int day = static_cast<int>(day_of_year - (153 * month_index + 2) / 5 + 1);
  int month = static_cast<int>(month_index < 10 ? month_index + 3 : month_index - 9);
  int year = static_cast<int>(year_of_era + era * 400 + (month <= 2 ? 1 : 0));
  fields_text(day, month, year, static_cast<int>(rest / 3600), static_cast<int>(rest / 60 % 60), out);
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

bool take_end_typed_ahead() {
  struct pollfd in {};
  in.fd = STDIN_FILENO;
  in.events = POLLIN;
  if (isatty(STDIN_FILENO) == 0 || poll(&in, 1, 0) != 1 || in.revents != POLLIN) return false;
  // A terminal that reads lines is readable with nothing to read at an end typed on an empty line.
  int count = -1;
  if (ioctl(STDIN_FILENO, FIONREAD, &count) != 0 || count != 0) return false;
  char c = 0;
  return read(STDIN_FILENO, &c, 1) == 0;
}

WaitEnd wait_unless_stopped(int milliseconds, bool watch_terminal) {
  const sig_atomic_t was_waiting = interrupt_waiting;
  interrupt_waiting = 1;
  // The request is tested with SIGINT blocked and the wait lets it in, so that one arriving in
  // between is not slept through.
  sigset_t block;
  sigset_t old;
  sigemptyset(&block);
  sigaddset(&block, SIGINT);
  pthread_sigmask(SIG_BLOCK, &block, &old);
  sigset_t during = old;
  sigdelset(&during, SIGINT);
  WaitEnd end = WaitEnd::time_passed;
  if (interrupt_pending()) {
    end = WaitEnd::interrupted;
  } else {
    const bool watch = watch_terminal && isatty(STDIN_FILENO) != 0;
    struct pollfd in {};
    in.fd = STDIN_FILENO;
    in.events = POLLIN;
    struct timespec span {};
    span.tv_sec = milliseconds / 1000;
    span.tv_nsec = static_cast<long>(milliseconds % 1000) * 1000000L;
    int ready = ppoll(watch ? &in : nullptr, watch ? 1 : 0, &span, &during);
    if (interrupt_pending()) {
      end = WaitEnd::interrupted;
    } else if (ready > 0 && (in.revents & POLLIN) != 0) {
      if (take_end_typed_ahead()) {
        end = WaitEnd::end_typed;
      } else {
        // A line typed ahead, or a terminal gone (its hangup ends the program): only time then.
        ppoll(nullptr, 0, &span, &during);
        if (interrupt_pending()) end = WaitEnd::interrupted;
      }
    }
  }
  pthread_sigmask(SIG_SETMASK, &old, nullptr);
  interrupt_waiting = was_waiting;
  return end;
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

bool write_failed(std::string_view file) {
  return reported_files().count(std::string(file)) != 0;
}

int write_text_line(std::FILE* f, std::string_view line, std::string_view name, bool flush) {
  check_whole_text(line, "a line written to", name);
  if (std::fwrite(line.data(), 1, line.size(), f) != line.size() || std::fputc('\n', f) == EOF ||
      (flush && std::fflush(f) != 0))
    return -1;
  return 0;
}

void write_standard_output(std::string_view text) {
  check_whole_text(text, "the standard output");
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
