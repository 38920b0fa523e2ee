#include "kernel/file_units.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <map>
#include <vector>

#include "kernel/channels.h"
#include "kernel/output_line.h"
#include "kernel/prompts.h"
#include "platform/clock.h"
#include "platform/platform.h"
#include "platform/system.h"
#include "records/command_state.h"
#include "records/session_records.h"

namespace kav {
namespace {

struct UnitFile {
  std::FILE* file = nullptr;
  std::string path;        // the file on disk
  std::string name;        // the name as given (shown by unit_file_name)
  bool formatted = true;   // text records, else length-framed blocks
  bool scratch = false;    // removed when the unit is closed
  bool last_read = false;  // the last operation was a read (a write must reposition first)
};

std::map<int, UnitFile>& units() {
  static std::map<int, UnitFile> table;
  return table;
}

constexpr int CONSOLE_UNIT = 5;
constexpr int SCREEN_UNIT = 6;
// Largest unformatted record accepted on reading; a longer length word marks a damaged file.
constexpr std::uint32_t MAX_BLOCK = 1u << 24;
constexpr std::string_view SCRATCH_PREFIX = "K&A&V&S.";

int error_status() {
  return errno != 0 ? errno : IOSTAT_FAILED;
}

int attach(int unit, const std::string& path, std::string_view name, const char* how, bool formatted,
           bool scratch) {
  close_unit(unit);
  errno = 0;
  std::FILE* f = std::fopen(path.c_str(), how);
  if (f == nullptr) return error_status();
  units()[unit] = UnitFile{f, path, std::string(name), formatted, scratch, false};
  return 0;
}

// An unnamed file in the private scratch directory, gone when it is closed.
int attach_scratch(int unit, bool formatted) {
  close_unit(unit);
  const std::string& dir = platform::scratch_directory();
  if (dir.empty()) return IOSTAT_FAILED;
  std::string pattern = dir + "unit-XXXXXX";
  std::string buffer = pattern;
  int fd = mkstemp(buffer.data());
  if (fd < 0) return error_status();
  std::FILE* f = fdopen(fd, "w+b");
  if (f == nullptr) {
    int status = error_status();
    ::close(fd);
    std::remove(buffer.c_str());
    return status;
  }
  units()[unit] = UnitFile{f, buffer, std::string(), formatted, true, false};
  return 0;
}

UnitFile* find(int unit) {
  auto it = units().find(unit);
  return it == units().end() ? nullptr : &it->second;
}

// Switching from reading to writing needs a positioning call on a C stream.
void prepare_write(UnitFile& u) {
  if (u.last_read) std::fseek(u.file, 0, SEEK_CUR);
  u.last_read = false;
}

void prepare_read(UnitFile& u) {
  if (!u.last_read) std::fflush(u.file);
  u.last_read = true;
}

bool path_exists(const std::string& path) {
  struct stat st {};
  return stat(path.c_str(), &st) == 0;
}

// A new file that exists already: announced and, unless SET OVERWRITE lets commands replace
// files without asking, confirmed. 0 to go on (replacing := true when the file exists); 1 when
// refused (iostat 9999) or when the note could not be written.
int confirm_replacing(const std::string& given, const std::string& path, bool& replacing, int& iostat) {
  replacing = path_exists(path);
  if (!replacing) return 0;
  if (put_text(2, "already exists:" + given) != 0) return 1;
  if (session_settings.switch_words[8].at(2) != 'O') {
    bool yes = false;
    if (is_interactive()) {
      yes = platform::backend().ask_yes_no(
                "The file specified already exists.\nYes overwrites it (deleting current contents).\n"
                "No cancels the current operation.",
                "File exists. Overwrite it?") == platform::Answer::yes;
    }
    if (!yes) {
      iostat = IOSTAT_CANCELLED;
      return 1;
    }
  }
  return put_text(6, "File overwritten.") != 0 ? 1 : 0;
}

}  // namespace

std::string system_file_path(std::string_view name) {
  std::string n(trimmed(name));
  if (n.compare(0, SCRATCH_PREFIX.size(), SCRATCH_PREFIX) == 0 && n.find('/') == std::string::npos &&
      n.find('\\') == std::string::npos) {
    const std::string& dir = platform::scratch_directory();
    if (!dir.empty()) return dir + n;
  }
  return platform::resolve_path(n);
}

bool is_screen_unit(int unit) {
  return unit == SCREEN_UNIT && units().count(unit) == 0;
}

int open_unit(int unit, const std::string& path, OpenMode mode) {
  switch (mode) {
    case OpenMode::read:
      return attach(unit, system_file_path(path), path, "r", true, false);
    case OpenMode::write_new:
    case OpenMode::replace:
      return attach(unit, system_file_path(path), path, "w+", true, false);
    case OpenMode::append:
      return attach(unit, system_file_path(path), path, "a+", true, false);
    case OpenMode::scratch:
      return attach_scratch(unit, true);
  }
  return IOSTAT_FAILED;
}

int open_file_checked(int unit, std::string_view name, int status, int form, int& iostat) {
  int s = status < 0 ? -status : status;
  iostat = 0;
  bool append = false;
  if (s == 6) {
    append = true;
    s = 2;
  }
  bool formatted = (form % 2) != 0;
  std::string given(trimmed(name));
  std::string path = system_file_path(given);
  if (s == 1) {
    bool replacing = false;
    if (confirm_replacing(given, path, replacing, iostat) != 0) return 1;
    if (replacing) s = 3;
  }
  const char* update = formatted ? "r+" : "r+b";
  const char* read_only = formatted ? "r" : "rb";
  const char* create = formatted ? "w+" : "w+b";
  switch (s) {
    case 4:
      iostat = attach_scratch(unit, formatted);
      break;
    case 5:
      iostat = attach(unit, path, given, read_only, formatted, false);
      break;
    case 1:
      iostat = attach(unit, path, given, formatted ? "wx+" : "wx+b", formatted, false);
      break;
    case 2:
      iostat = attach(unit, path, given, update, formatted, false);
      if (iostat == EACCES || iostat == EROFS)
        iostat = attach(unit, path, given, read_only, formatted, false);
      break;
    case 3:
      iostat = attach(unit, path, given, create, formatted, false);
      break;
    default:
      iostat = IOSTAT_FAILED;
      break;
  }
  if (iostat == 0 && append) {
    UnitFile* u = find(unit);
    if (u != nullptr && std::fseek(u->file, 0, SEEK_END) != 0) iostat = error_status();
  }
  return iostat > 0 ? 1 : 0;
}

int write_text_file(std::string_view name, const std::vector<std::string>& lines, int& iostat) {
  iostat = 0;
  std::string given(trimmed(name));
  std::string path = system_file_path(given);
  bool replacing = false;
  if (given.empty()) {
    iostat = ENOENT;
    return 1;
  }
  if (confirm_replacing(given, path, replacing, iostat) != 0) return 1;
  std::string content;
  for (const std::string& line : lines) {
    content += line;
    content += '\n';
  }
  iostat = platform::replace_file_contents(path, content);
  return iostat != 0 ? 1 : 0;
}

int write_record(int unit, std::string_view record) {
  if (is_screen_unit(unit)) {
    platform::backend().write_output(record);
    return 0;
  }
  UnitFile* u = find(unit);
  if (u == nullptr) return EBADF;
  prepare_write(*u);
  errno = 0;
  std::FILE* f = u->file;
  if (u->formatted) {
    if (std::fwrite(record.data(), 1, record.size(), f) != record.size() || std::fputc('\n', f) == EOF ||
        std::fflush(f) != 0)
      return error_status();
    return 0;
  }
  std::uint32_t n = static_cast<std::uint32_t>(record.size());
  unsigned char frame[4] = {static_cast<unsigned char>(n), static_cast<unsigned char>(n >> 8),
                            static_cast<unsigned char>(n >> 16), static_cast<unsigned char>(n >> 24)};
  if (std::fwrite(frame, 1, 4, f) != 4 || std::fwrite(record.data(), 1, record.size(), f) != record.size() ||
      std::fwrite(frame, 1, 4, f) != 4 || std::fflush(f) != 0)
    return error_status();
  return 0;
}

int read_record(int unit, std::string& record) {
  record.clear();
  if (unit == CONSOLE_UNIT && units().count(unit) == 0) {
    auto line = platform::backend().read_line("");
    if (!line) return -1;
    record = std::move(*line);
    return 0;
  }
  UnitFile* u = find(unit);
  if (u == nullptr) return EBADF;
  prepare_read(*u);
  std::FILE* f = u->file;
  if (!u->formatted) {
    unsigned char frame[4];
    std::size_t got = std::fread(frame, 1, 4, f);
    if (got == 0) return std::ferror(f) ? IOSTAT_FAILED : -1;
    if (got != 4) return IOSTAT_FAILED;
    std::uint32_t n =
        frame[0] | (frame[1] << 8) | (frame[2] << 16) | (static_cast<std::uint32_t>(frame[3]) << 24);
    if (n > MAX_BLOCK) return IOSTAT_FAILED;
    record.resize(n);
    unsigned char tail[4];
    if (std::fread(record.data(), 1, n, f) != n || std::fread(tail, 1, 4, f) != 4 ||
        std::equal(frame, frame + 4, tail) == false) {
      record.clear();
      return IOSTAT_FAILED;
    }
    return 0;
  }
  int c;
  bool any = false;
  while ((c = std::fgetc(f)) != EOF) {
    any = true;
    if (c == '\n') break;
    record.push_back(static_cast<char>(c));
  }
  if (!any) return std::ferror(f) ? IOSTAT_FAILED : -1;
  if (!record.empty() && record.back() == '\r') record.pop_back();
  return 0;
}

int close_unit(int unit, bool keep) {
  auto it = units().find(unit);
  if (it == units().end()) return 0;
  int status = std::fclose(it->second.file) == 0 ? 0 : IOSTAT_FAILED;
  if (!keep || it->second.scratch) std::remove(it->second.path.c_str());
  units().erase(it);
  return status;
}

void close_unit(int unit, int code, int& iostat) {
  iostat = close_unit(unit, code != 2);
}

void end_file(int unit) {
  UnitFile* u = find(unit);
  if (u == nullptr) return;
  std::fflush(u->file);
  long at = std::ftell(u->file);
  if (at >= 0 && ftruncate(fileno(u->file), static_cast<off_t>(at)) != 0) {
    // The mark could not be set; the file keeps its records and is still rewound.
  }
  rewind_unit(unit);
}

int rewind_unit(int unit) {
  UnitFile* u = find(unit);
  if (u == nullptr) return EBADF;
  std::fflush(u->file);
  errno = 0;
  if (std::fseek(u->file, 0, SEEK_SET) != 0) return error_status();
  std::clearerr(u->file);
  u->last_read = false;
  return 0;
}

bool unit_is_open(int unit) {
  return is_screen_unit(unit) || units().count(unit) != 0;
}

bool is_formatted_unit(int unit) {
  UnitFile* u = find(unit);
  return u == nullptr ? is_screen_unit(unit) : u->formatted;
}

std::string unit_file_name(int unit) {
  UnitFile* u = find(unit);
  if (u == nullptr) return std::string();
  return u->name.empty() ? u->path : u->name;
}

void close_all_units() {
  while (!units().empty()) close_unit(units().begin()->first);
}

bool file_exists(const std::string& path) {
  if (trimmed(path).empty()) return false;
  struct stat st {};
  std::string p = system_file_path(path);
  return stat(p.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::string date_time_stamp() {
  platform::DateTime t = platform::now();
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%02d%02d%04d%02d%02d%02d", t.day % 100, t.month % 100, t.year % 10000,
                t.hour % 100, t.minute % 100, t.second % 100);
  return buffer;
}

bool change_directory(std::string_view dir) {
  std::string d(trimmed(dir));
  for (char& c : d)
    if (c == '\\') c = '/';
  return platform::change_directory(d);
}

std::string program_directory() {
  std::string path = platform::program_path();
  std::size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(0, slash + 1);
}

int free_disk_space() {
  return -2;
}

int dos_shell() {
  if (session_switches.help_request() != 0) {
    put_text(2, "Excute a DOS command.");
    return 1;
  }
  std::string rest(trimmed(command_line.text.columns(2, 80)));
  if (rest.empty()) {
    put_text(2, "Type EXIT to return to KAV.");
    // An interactive shell needs someone at the terminal; from a file it would read the commands.
    if (is_interactive()) {
      std::string shell = platform::environment_value("SHELL");
      platform::start_process({shell.empty() ? "/bin/sh" : shell}, true);
    }
  } else {
    platform::run_shell_command(rest);
    if (is_interactive()) {
      std::string answer;
      if (prompt_input("*<Return> to resume KAV.", answer, 2) != 0) return 0;
    }
  }
  redisplay_status_text();
  return 0;
}

}  // namespace kav
