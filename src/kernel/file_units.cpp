#include "kernel/file_units.h"

#include <fcntl.h>
#include <stdio_ext.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "kernel/channels.h"
#include "kernel/messages.h"
#include "kernel/output_line.h"
#include "kernel/prompts.h"
#include "platform/clock.h"
#include "platform/file_open.h"
#include "platform/file_replacement.h"
#include "platform/platform.h"
#include "platform/system.h"
#include "records/command_state.h"
#include "records/option_table.h"
#include "records/session_records.h"
#include "records/text_watch.h"

namespace kav {
namespace {

struct UnitFile {
  std::FILE* file = nullptr;
  std::string path;                 // the file on disk
  std::string name;                 // the name as given (shown by unit_file_name)
  bool formatted = true;            // text records, else length-framed blocks
  bool scratch = false;             // removed when the unit is closed
  bool last_read = false;           // the last operation was a read (a write must reposition first)
  bool deferred_flush = false;      // records stay in the stream's buffer until a flush is needed
  std::unique_ptr<char[]> block;    // the stream's buffer of a unit opened for reading only
  bool past_start = false;          // a text record was read since the file was opened or rewound
  bool commit_on_close = false;     // a staged file: close_unit with keep puts it in place
  std::string committed{};          // the file a commit put in place, which continue_unit_file goes on
  bool announce_overwrite = false;  // "File overwritten." once the replacement is in place
  // A connection kept open between commands (open_file_kept): the records of each command go to
  // a copy beside the file, which takes its place when the command ends (commit_kept_units).
  bool kept = false;
  bool step_written = false;  // records (or a cut) went to the copy since the last commit
  int step_error = 0;         // the status of a write of the step that failed: the step is dropped
  std::string kept_target{};  // the file replaced, links followed
  int committed_fd = -1;      // the content put in place last (-1 before the first commit)
  long committed_position = 0;
  // While active: the records go to the replacement's temporary file, which takes the place of
  // path (the file named, links followed) when it is committed.
  platform::FileReplacement replacement{};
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

// Buffer of a unit opened for reading only: a data file is read in blocks of this size.
constexpr std::size_t READ_BLOCK = 1u << 18;

// A piece of a text line as fgets leaves it in a buffer that holds newlines wherever fgets did not
// write. The piece ends at the first newline: either the line's own, followed by fgets's NUL,
// or one of the buffer's, after that NUL. So a NUL inside the line is kept as any other byte.
class LineChunks {
 public:
  static constexpr std::size_t SIZE = 1u << 16;

  LineChunks() : buffer_(new char[SIZE]) { std::memset(buffer_.get(), '\n', SIZE); }

  // The next piece of the line (at most SIZE - 2 bytes, with the line's newline when it ends in
  // it); false at the end of the file or on an error (as fgets).
  bool next(std::FILE* f, std::string_view& piece) {
    std::memset(buffer_.get(), '\n', written_);
    written_ = 0;
    char* b = buffer_.get();
    if (std::fgets(b, static_cast<int>(SIZE - 1), f) == nullptr) return false;
    const std::size_t at = static_cast<std::size_t>(static_cast<char*>(std::memchr(b, '\n', SIZE)) - b);
    const bool own = at + 1 < SIZE - 1 && b[at + 1] == '\0';
    const std::size_t length = own ? at + 1 : at - 1;
    written_ = length + 1;
    piece = std::string_view(b, length);
    return true;
  }

 private:
  std::unique_ptr<char[]> buffer_;
  std::size_t written_ = 0;  // bytes that fgets wrote last, the NUL included
};

// One text line of f into record, the newline and a trailing CR dropped; 0, -1 at the end of the
// file, or an I/O status. A line longer than MAX_TEXT_RECORD is passed over without being held
// (IOSTAT_RECORD_TOO_LONG): memory stays bounded whatever the file holds, and the next read
// starts at the next line.
int read_text_line(std::FILE* f, std::string& record) {
  thread_local LineChunks chunks;
  bool any = false;
  bool too_long = false;
  std::string_view piece;
  for (;;) {
    if (!chunks.next(f, piece)) {
      if (std::ferror(f)) return IOSTAT_FAILED;
      if (!any) return -1;
      break;
    }
    any = true;
    const bool ends = !piece.empty() && piece.back() == '\n';
    if (ends) piece.remove_suffix(1);
    if (!too_long) {
      // Room for the limit and a trailing CR.
      if (record.size() + piece.size() > MAX_TEXT_RECORD + 1) {
        too_long = true;
        std::string().swap(record);  // the memory is given back at once
      } else {
        record.append(piece);
      }
    }
    if (ends) break;
  }
  if (!record.empty() && record.back() == '\r') record.pop_back();
  if (too_long || record.size() > MAX_TEXT_RECORD) {
    std::string().swap(record);
    return IOSTAT_RECORD_TOO_LONG;
  }
  return 0;
}

// The file (its system path) whose replacement the user confirmed, to be announced as
// overwritten once its new content is in place; empty when none.
std::string& confirmed_overwrite() {
  static std::string path;
  return path;
}

// Whether the confirmed overwrite is that of path; it is taken either way.
bool take_confirmed_overwrite(const std::string& path) {
  std::string confirmed = std::exchange(confirmed_overwrite(), std::string());
  return !confirmed.empty() && confirmed == path;
}

int announce_overwrite() {
  return put_text(6, "File overwritten.") != 0 ? 1 : 0;
}

// Puts the replacement of u in place; 0 or an I/O status. A confirmed overwrite is announced then.
int finish_replacement(UnitFile& u) {
  const std::string target = u.replacement.target();
  int error = u.replacement.finish();
  // A device or a named pipe keeps no content that the new one replaced.
  struct stat st {};
  if (error == 0 && u.announce_overwrite && stat(target.c_str(), &st) == 0 && S_ISREG(st.st_mode))
    announce_overwrite();
  // A replacement that failed overwrote nothing: the next one that succeeds says it.
  if (error == 0) u.announce_overwrite = false;
  return error;
}

// A file named by a name the user typed between quotes that was longer than the quoted field:
// the name is refused with the limit, never read or written cut. The limit is said once for the
// command however many opens and checks meet the name. true when refused.
bool typed_name_too_long(std::string_view given) {
  OptionTable& t = option_table;
  const std::string_view cut = t.quoted_text.trimmed();
  if (t.quoted_cut == 0 || cut.empty() || given.find(cut) == std::string_view::npos) return false;
  if (t.quoted_cut == 1)
    put_text(2, ">>> A name typed between quotes holds at most " + std::to_string(t.quoted_text.capacity) +
                    " characters.");
  t.quoted_cut = 2;
  return true;
}

}  // namespace

bool refuse_long_name(std::string_view name, std::size_t limit) {
  if (character_count(trimmed(name)) <= limit) return false;
  put_text(2, ">>> A file name holds at most " + std::to_string(limit) + " characters.");
  return true;
}

bool quoted_name_too_long() {
  OptionTable& t = option_table;
  if (t.quoted_cut == 0 || t.quoted_text.trimmed().empty()) return false;
  return typed_name_too_long(t.quoted_text.trimmed());
}

namespace {

// The open(2) flags of an fopen mode ("r", "r+", "w+", "wx+", "a+", with or without "b").
int open_flags(const char* how) {
  const bool update = std::strchr(how, '+') != nullptr;
  const int access = update ? O_RDWR : (how[0] == 'r' ? O_RDONLY : O_WRONLY);
  if (how[0] == 'r') return access;
  if (how[0] == 'a') return access | O_CREAT | O_APPEND;
  return access | O_CREAT | (std::strchr(how, 'x') != nullptr ? O_EXCL : O_TRUNC);
}

// A stream over fd, which open_file opened with the flags of how: its mode follows what the
// descriptor allows (a named pipe is opened for writing alone).
std::FILE* stream_of(int fd, const char* how) {
  const int status = fcntl(fd, F_GETFL);
  const int access = status < 0 ? O_RDWR : status & O_ACCMODE;
  const bool append = how[0] == 'a';
  const char* mode = access == O_RDONLY   ? "r"
                     : access == O_WRONLY ? (append ? "a" : "w")
                                          : (append ? "a+" : "r+");
  return fdopen(fd, mode);
}

int attach(int unit, const std::string& path, std::string_view name, const char* how, bool formatted,
           bool scratch) {
  close_unit(unit);
  if (typed_name_too_long(name)) return ENAMETOOLONG;
  int error = 0;
  const int fd = platform::open_file(path, open_flags(how), 0666, error);
  if (fd < 0) return error;
  errno = 0;
  std::FILE* f = stream_of(fd, how);
  if (f == nullptr) {
    const int status = error_status();
    ::close(fd);
    return status;
  }
  std::unique_ptr<char[]> block;
  if (how[0] == 'r' && std::strchr(how, '+') == nullptr) {
    block.reset(new char[READ_BLOCK]);  // no need to clear it
    std::setvbuf(f, block.get(), _IOFBF, READ_BLOCK);
  }
  units()[unit] = UnitFile{f, path, std::string(name), formatted, scratch, false, false, std::move(block)};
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
    ::unlink(buffer.c_str());
    return status;
  }
  units()[unit] = UnitFile{f, buffer, std::string(), formatted, true, false, false, nullptr};
  return 0;
}

// A replacement of target begun on unit (see platform/file_replacement.h): the records go to a new
// file that takes target's place when the unit is committed, or with commit_on_close when it is
// closed and kept; closing it otherwise drops it, so that target stays as it was until then.
int attach_replacement(int unit, const std::string& target, std::string_view name, bool formatted,
                       bool commit_on_close, bool deferred_flush) {
  close_unit(unit);
  if (typed_name_too_long(name)) return ENAMETOOLONG;
  bool announce = take_confirmed_overwrite(target);
  platform::FileReplacement replacement{};
  if (int error = replacement.begin(target); error != 0) return error;
  errno = 0;
  // The stream gets a descriptor of its own: the replacement keeps its own until it is finished.
  int fd = fcntl(replacement.descriptor(), F_DUPFD_CLOEXEC, 0);
  std::FILE* f = fd < 0 ? nullptr : fdopen(fd, formatted ? "w+" : "w+b");
  if (f == nullptr) {
    int status = error_status();
    if (fd >= 0) ::close(fd);
    return status;
  }
  UnitFile u{f, replacement.target(), std::string(name), formatted, false, false, deferred_flush, nullptr};
  u.commit_on_close = commit_on_close;
  u.announce_overwrite = announce;
  u.replacement = std::move(replacement);
  units()[unit] = std::move(u);
  return 0;
}

UnitFile* find(int unit) {
  auto it = units().find(unit);
  return it == units().end() ? nullptr : &it->second;
}

// True when unit is connected to a regular file.
bool is_regular_unit(int unit) {
  UnitFile* u = find(unit);
  struct stat st {};
  return u != nullptr && fstat(fileno(u->file), &st) == 0 && S_ISREG(st.st_mode);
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

// Copies the first end bytes of the file open on from into the replacement next. 0 or a status.
int copy_into(int from, long end, platform::FileReplacement& next) {
  std::string buffer(1u << 16, '\0');
  for (long at = 0; at < end;) {
    const std::size_t want =
        static_cast<std::size_t>(std::min<long>(end - at, static_cast<long>(buffer.size())));
    ssize_t n = pread(from, buffer.data(), want, at);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return n == 0 ? IOSTAT_FAILED : error_status();
    if (int error = next.write(std::string_view(buffer.data(), static_cast<std::size_t>(n))); error != 0)
      return error;
    at += n;
  }
  return 0;
}

// A stream of its own over a copy of the descriptor fd, positioned at at; nullptr on failure.
std::FILE* stream_at(int fd, bool formatted, long at) {
  int own = fcntl(fd, F_DUPFD_CLOEXEC, 0);
  std::FILE* f = own < 0 ? nullptr : fdopen(own, formatted ? "r+" : "r+b");
  if (f == nullptr) {
    if (own >= 0) ::close(own);
    return nullptr;
  }
  if (std::fseek(f, at, SEEK_SET) != 0) {
    std::fclose(f);
    return nullptr;
  }
  return f;
}

// The step of a kept connection begins: the content put in place last is copied to a new file
// beside it, which takes the records until the command ends. 0 or a status.
int begin_kept_step(UnitFile& u) {
  if (u.replacement.active()) return 0;
  if (u.committed_fd < 0) return EBADF;
  errno = 0;
  if (std::fflush(u.file) != 0) return error_status();
  const long at = std::ftell(u.file);
  struct stat st {};
  if (at < 0 || fstat(u.committed_fd, &st) != 0) return error_status();
  platform::FileReplacement next{};
  if (int error = next.begin(u.kept_target); error != 0) return error;
  if (int error = copy_into(u.committed_fd, static_cast<long>(st.st_size), next); error != 0) return error;
  std::FILE* f = stream_at(next.descriptor(), u.formatted, at);
  if (f == nullptr) return error_status();
  std::fclose(u.file);
  u.file = f;
  u.last_read = false;
  u.replacement = std::move(next);
  return 0;
}

// The step of a kept connection is dropped: the unit holds again what was put in place last (or,
// before the first commit, a new empty copy). False when not even that could be had: the unit is
// then without a stream.
bool drop_kept_step(UnitFile& u) {
  u.replacement.abandon();
  __fpurge(u.file);
  std::fclose(u.file);
  u.file = nullptr;
  u.step_written = false;
  u.step_error = 0;
  u.last_read = false;
  if (u.committed_fd >= 0) {
    u.file = stream_at(u.committed_fd, u.formatted, u.committed_position);
    return u.file != nullptr;
  }
  platform::FileReplacement next{};
  if (next.begin(u.kept_target) != 0) return false;
  u.file = stream_at(next.descriptor(), u.formatted, 0);
  if (u.file == nullptr) return false;
  u.replacement = std::move(next);
  return true;
}

// Puts the step of a kept connection in place: 0, or the status of the failure, after which the
// step is dropped (the file stays as the last commit left it).
// "File overwritten." is due (announce) once the caller is done with u: saying it writes output,
// which may go to the unit itself.
int commit_kept_step(UnitFile& u, bool& lost, bool& announce) {
  lost = false;
  announce = false;
  if (!u.replacement.active()) return 0;
  errno = 0;
  int error = 0;
  if (u.step_error != 0) error = u.step_error;
  if (error == 0 && std::fflush(u.file) != 0) error = error_status();
  const long at = std::ftell(u.file);
  if (error == 0 && at < 0) error = error_status();
  const std::string target = u.replacement.target();
  if (error == 0) error = u.replacement.finish();
  if (error == 0) {
    struct stat st {};
    announce = u.announce_overwrite && stat(target.c_str(), &st) == 0 && S_ISREG(st.st_mode);
    u.announce_overwrite = false;
    if (u.committed_fd >= 0) ::close(u.committed_fd);
    u.committed_fd = fcntl(fileno(u.file), F_DUPFD_CLOEXEC, 0);
    u.committed_position = at;
    u.step_written = false;
    return 0;
  }
  lost = !drop_kept_step(u);
  return error;
}

// Closes a kept connection: with keep, the last step is put in place (a new file also when
// nothing was written to it; an existing one then stays as it was); without, the file that the
// connection put in place is removed. 0 or a status.
int close_kept(UnitFile& u, bool keep) {
  int status = 0;
  bool announce = false;
  if (keep && u.step_error != 0) {
    // The failed write was reported: the file keeps what the last commit put there.
  } else if (keep) {
    const bool made = u.committed_fd >= 0 || path_exists(u.kept_target);
    if (u.step_written || !made) {
      bool lost = false;
      u.step_written = true;
      status = commit_kept_step(u, lost, announce);
    }
  } else if (u.committed_fd >= 0) {
    struct stat placed {};
    struct stat own {};
    if (stat(u.kept_target.c_str(), &placed) == 0 && fstat(u.committed_fd, &own) == 0 &&
        placed.st_dev == own.st_dev && placed.st_ino == own.st_ino)
      ::unlink(u.kept_target.c_str());
  }
  u.replacement.abandon();
  if (u.file != nullptr && std::fclose(u.file) != 0 && status == 0) status = error_status();
  if (u.committed_fd >= 0) ::close(u.committed_fd);
  if (announce) announce_overwrite();
  return status;
}

// One record to the file of u; 0 or an I/O status.
int write_unit_record(UnitFile& u, std::string_view record, bool flush) {
  prepare_write(u);
  errno = 0;
  std::FILE* f = u.file;
  flush = flush && !u.deferred_flush;
  if (u.formatted) {
    if (platform::write_text_line(f, record, u.name, flush) != 0) return error_status();
    return 0;
  }
  std::uint32_t n = static_cast<std::uint32_t>(record.size());
  unsigned char frame[4] = {static_cast<unsigned char>(n), static_cast<unsigned char>(n >> 8),
                            static_cast<unsigned char>(n >> 16), static_cast<unsigned char>(n >> 24)};
  if (std::fwrite(frame, 1, 4, f) != 4 || std::fwrite(record.data(), 1, record.size(), f) != record.size() ||
      std::fwrite(frame, 1, 4, f) != 4 || (flush && std::fflush(f) != 0))
    return error_status();
  return 0;
}

}  // namespace

bool is_scratch_name(std::string_view name) {
  std::string_view n = trimmed(name);
  return n.substr(0, SCRATCH_PREFIX.size()) == SCRATCH_PREFIX && n.find('/') == std::string_view::npos &&
         n.find('\\') == std::string_view::npos;
}

std::string system_file_path(std::string_view name) {
  std::string n(trimmed(name));
  if (is_scratch_name(n)) {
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

int confirm_file_replace(std::string_view name, int& iostat) {
  iostat = 0;
  std::string given(trimmed(name));
  // A name typed too long is refused before anything is asked about the file of its cut name.
  if (typed_name_too_long(given)) {
    iostat = ENAMETOOLONG;
    return 1;
  }
  std::string path = system_file_path(given);
  if (!path_exists(path)) return 0;
  // A directory is never replaced, and a named pipe that no process reads is never written:
  // nothing to ask.
  if (platform::is_directory(path)) {
    iostat = EISDIR;
    return 1;
  }
  if (int status = platform::pipe_reader_status(path); status != 0) {
    iostat = status;
    return 1;
  }
  // Nor is a socket; a device or a named pipe that a process reads keeps no content that could be
  // overwritten: nothing to ask either.
  struct stat st {};
  if (stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
    if (S_ISSOCK(st.st_mode)) {
      iostat = platform::OPEN_SOCKET;
      return 1;
    }
    return 0;
  }
  if (put_text(2, "already exists:" + given) != 0) return 1;
  if (session_settings.switch_words[8].at(2) != 'O') {
    // The help lines show with the question; asking for them asks again.
    constexpr std::string_view help =
        "The file specified already exists.\nYes overwrites it (deleting current contents).\n"
        "No cancels the current operation.";
    const bool yes = (is_interactive() || answers_from_job()) &&
                     ask_past_help(help, "File exists. Overwrite it?") == platform::Answer::yes;
    if (!yes) {
      platform::release_held_pipe();
      iostat = IOSTAT_CANCELLED;
      return 1;
    }
  }
  // The overwrite is announced once the new content is in place.
  confirmed_overwrite() = path;
  return 0;
}

int open_file_checked(int unit, std::string_view name, int status, int form, int& iostat) {
  int s = status < 0 ? -status : status;
  iostat = 0;
  bool append = false;
  if (s == 6) {
    append = true;
    s = 2;
  }
  bool replacement = s == 7;
  if (replacement) s = 1;
  bool formatted = (form % 2) != 0;
  std::string given(trimmed(name));
  if (s != 4 && typed_name_too_long(given)) {
    iostat = ENAMETOOLONG;
    return 1;
  }
  std::string path = system_file_path(given);
  if (s == 1 && path_exists(path)) {
    if (confirm_file_replace(given, iostat) != 0) return 1;
    s = replacement ? 7 : 3;
  }
  // REPLACE empties the confirmed file once it has opened it: overwritten from then on.
  const bool announce = s == 3 && take_confirmed_overwrite(path);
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
    case 1: {
      // A new file is made exclusively, but where a symbolic link leads to a name not yet taken,
      // at the end of the link.
      std::string followed;
      iostat = platform::follow_links(path, followed);
      if (iostat == 0) iostat = attach(unit, followed, given, formatted ? "wx+" : "wx+b", formatted, false);
      break;
    }
    case 2:
      iostat = attach(unit, path, given, update, formatted, false);
      // OLD may be read only; a file opened to append to must take records.
      if (!append && (iostat == EACCES || iostat == EROFS))
        iostat = attach(unit, path, given, read_only, formatted, false);
      break;
    case 3:
      iostat = attach(unit, path, given, create, formatted, false);
      // A device or a FIFO keeps no content that the open replaced.
      if (iostat == 0 && announce && is_regular_unit(unit) && announce_overwrite() != 0) return 1;
      break;
    case 7:
      iostat = attach_replacement(unit, path, given, formatted, true, false);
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

int open_unit_provisional(int unit, std::string_view name, int form, int& iostat) {
  std::string given(trimmed(name));
  iostat = attach_replacement(unit, system_file_path(given), given, (form % 2) != 0, false, true);
  return iostat != 0 ? 1 : 0;
}

namespace {

// The typed name of a file to be written and its path: iostat ENAMETOOLONG for a name longer
// than its field, ENOENT for one that names no path (1 returned), else 0.
int name_to_write(std::string_view name, std::string& given, std::string& path, int& iostat) {
  iostat = 0;
  given = std::string(trimmed(name));
  if (typed_name_too_long(given)) {
    iostat = ENAMETOOLONG;
    return 1;
  }
  path = system_file_path(given);
  if (path.empty()) {
    iostat = ENOENT;
    return 1;
  }
  return 0;
}

}  // namespace

int open_file_staged(int unit, std::string_view name, int& iostat) {
  std::string given;
  std::string path;
  if (name_to_write(name, given, path, iostat) != 0) return 1;
  struct stat st {};
  if (stat(path.c_str(), &st) == 0) {
    if (S_ISDIR(st.st_mode)) {
      iostat = EISDIR;
      return 1;
    }
    if (confirm_file_replace(given, iostat) != 0) return 1;
  }
  // A failing write is reported by the write itself: records are not held back.
  iostat = attach_replacement(unit, path, given, true, true, false);
  return iostat != 0 ? 1 : 0;
}

int open_file_kept(int unit, std::string_view name, int& iostat) {
  std::string given;
  std::string path;
  if (name_to_write(name, given, path, iostat) != 0) return 1;
  if (path_exists(path) && confirm_file_replace(given, iostat) != 0) return 1;
  std::string followed;
  if ((iostat = platform::follow_links(path, followed)) != 0) return 1;
  struct stat st {};
  if (stat(followed.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
    // A device or a named pipe that a process reads keeps no content: the records go to it as
    // they are written.
    iostat = attach(unit, followed, given, "w", true, false);
    // Closing the unit never removes the device or the pipe.
    if (iostat == 0) find(unit)->path.clear();
    return iostat != 0 ? 1 : 0;
  }
  iostat = attach_replacement(unit, path, given, true, false, false);
  if (iostat != 0) return 1;
  UnitFile* u = find(unit);
  u->kept = true;
  u->kept_target = u->replacement.target();
  return 0;
}

int commit_kept_unit(int unit) {
  auto it = units().find(unit);
  if (it == units().end() || !it->second.kept || !it->second.step_written) return 0;
  bool lost = false;
  bool announce = false;
  int error = commit_kept_step(it->second, lost, announce);
  if (lost) {
    if (it->second.committed_fd >= 0) ::close(it->second.committed_fd);
    units().erase(it);
  }
  if (announce) announce_overwrite();
  return error;
}

int commit_unit_with_text_file(int unit, std::string_view name, const std::vector<std::string>& lines) {
  std::string given(trimmed(name));
  UnitFile* u = find(unit);
  if (u == nullptr) return EBADF;
  if (given.empty()) return ENOENT;
  platform::FileReplacement second{};
  int iostat = second.begin(system_file_path(given));
  for (const std::string& line : lines)
    if (iostat == 0) iostat = second.write(line + "\n");
  errno = 0;
  if (iostat == 0 && u->step_error != 0) iostat = u->step_error;
  if (iostat == 0 && std::fflush(u->file) != 0) iostat = error_status();
  const long at = std::ftell(u->file);
  bool announce = false;
  if (iostat == 0) {
    const std::string target = u->replacement.target();
    iostat = u->replacement.active() ? platform::FileReplacement::finish_together({&u->replacement, &second})
                                     : second.finish();
    struct stat st {};
    announce = iostat == 0 && u->announce_overwrite && stat(target.c_str(), &st) == 0 && S_ISREG(st.st_mode);
  }
  if (iostat != 0) {
    second.abandon();
    if (u->kept && !drop_kept_step(*u)) close_unit(unit, false);
    // A set that failed as it was put in place has ended, and its old file is back: a close
    // without keep must not remove it.
    if (!u->kept && !u->replacement.active()) u->path.clear();
    return iostat;
  }
  u->announce_overwrite = false;
  if (u->kept) {
    if (u->committed_fd >= 0) ::close(u->committed_fd);
    u->committed_fd = fcntl(fileno(u->file), F_DUPFD_CLOEXEC, 0);
    u->committed_position = at;
    u->step_written = false;
  } else {
    // In place: the close that follows has nothing left to put there or to remove.
    u->commit_on_close = false;
    u->path.clear();
  }
  if (announce) announce_overwrite();
  return 0;
}

int put_in_place_with_text_file(int unit, std::string_view name, const std::vector<std::string>& lines,
                                int& iostat) {
  iostat = 0;
  std::string given(trimmed(name));
  if (given.empty() || find(unit) == nullptr) {
    iostat = find(unit) == nullptr ? EBADF : ENOENT;
    return 1;
  }
  if (confirm_file_replace(given, iostat) != 0) return 1;
  if ((iostat = commit_unit_with_text_file(unit, given, lines)) != 0) return 1;
  note_file_overwritten(given);
  return 0;
}

int commit_kept_units() {
  int failed = 0;
  std::vector<int> pending;
  for (const auto& [unit, u] : units())
    if (u.kept && u.step_written) pending.push_back(unit);
  for (int unit : pending) {
    const UnitFile* u = find(unit);
    if (u == nullptr) continue;  // closed by output said meanwhile
    const std::string name = unit_file_name(unit);
    const bool reported = u->step_error != 0;
    int error = commit_kept_unit(unit);
    if (error == 0) continue;
    failed = 1;
    if (!reported) write_file_error(error, name);
    put_text(2, ">>> " + name + " keeps what it held before this command: its records are not written.");
  }
  return failed;
}

int commit_unit_file(int unit) {
  UnitFile* u = find(unit);
  if (u == nullptr) return EBADF;
  errno = 0;
  if (std::fflush(u->file) != 0) return error_status();
  if (!u->replacement.active()) return 0;
  std::string target = u->replacement.target();
  int error = finish_replacement(*u);
  if (error == 0) u->committed = std::move(target);
  // Nothing is left to remove when the replacement failed, and a file put in place is never
  // removed by a close that drops the unit's file.
  u->path.clear();
  return error;
}

int continue_unit_file(int unit) {
  UnitFile* u = find(unit);
  if (u == nullptr) return EBADF;
  errno = 0;
  if (std::fflush(u->file) != 0) return error_status();
  if (u->replacement.active() || u->committed.empty()) return 0;
  const long end = std::ftell(u->file);
  if (end < 0) return error_status();
  // The unit's descriptor holds the whole file so far: it was renamed into place, or it is the
  // scratch copy a file written in place was written from.
  platform::FileReplacement next{};
  if (int error = next.begin(u->committed); error != 0) return error;
  if (int error = copy_into(fileno(u->file), end, next); error != 0) return error;
  int fd = fcntl(next.descriptor(), F_DUPFD_CLOEXEC, 0);
  std::FILE* f = fd < 0 ? nullptr : fdopen(fd, u->formatted ? "r+" : "r+b");
  if (f == nullptr || std::fseek(f, 0, SEEK_END) != 0) {
    int status = error_status();
    if (f != nullptr)
      std::fclose(f);
    else if (fd >= 0)
      ::close(fd);
    return status;
  }
  std::fclose(u->file);
  u->file = f;
  u->last_read = false;
  u->path = next.target();
  u->replacement = std::move(next);
  u->commit_on_close = false;
  return 0;
}

bool unit_is_provisional(int unit) {
  UnitFile* u = find(unit);
  return u != nullptr && u->replacement.active();
}

long unit_position(int unit) {
  UnitFile* u = find(unit);
  if (u == nullptr || std::fflush(u->file) != 0) return -1;
  return std::ftell(u->file);
}

int truncate_unit(int unit, long position) {
  UnitFile* u = find(unit);
  if (u == nullptr) return EBADF;
  if (u->kept) {
    if (int error = begin_kept_step(*u); error != 0) return error;
    u->step_written = true;
  }
  errno = 0;
  // Records still in the buffer belong to what is cut off (a failed write may have left them).
  __fpurge(u->file);
  std::clearerr(u->file);
  if (position < 0 || ftruncate(fileno(u->file), static_cast<off_t>(position)) != 0 ||
      std::fseek(u->file, position, SEEK_SET) != 0)
    return error_status();
  u->last_read = false;
  return 0;
}

int read_named_file(std::string_view name, std::string& content) {
  if (typed_name_too_long(name)) return ENAMETOOLONG;
  return platform::read_file_content(system_file_path(name), content);
}

int write_named_file(std::string_view name, std::string_view content) {
  if (typed_name_too_long(name)) return ENAMETOOLONG;
  return platform::replace_file_contents(system_file_path(name), content);
}

int write_named_binary_file(std::string_view name, std::string_view content) {
  if (typed_name_too_long(name)) return ENAMETOOLONG;
  return platform::replace_file_bytes(system_file_path(name), content);
}

int append_named_file(std::string_view name, std::string_view content) {
  if (typed_name_too_long(name)) return ENAMETOOLONG;
  return platform::append_to_file(system_file_path(name), content);
}

int write_text_file(std::string_view name, const std::vector<std::string>& lines, int& iostat) {
  iostat = 0;
  std::string given(trimmed(name));
  if (given.empty()) {
    iostat = ENOENT;
    return 1;
  }
  if (typed_name_too_long(given)) {
    iostat = ENAMETOOLONG;
    return 1;
  }
  if (confirm_file_replace(given, iostat) != 0) return 1;
  std::string content;
  for (const std::string& line : lines) {
    content += line;
    content += '\n';
  }
  iostat = write_named_file(given, content);
  if (iostat != 0) return 1;
  note_file_overwritten(given);
  return 0;
}

void note_file_overwritten(std::string_view name) {
  const std::string path = system_file_path(name);
  struct stat st {};
  if (take_confirmed_overwrite(path) && stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode))
    announce_overwrite();
}

int write_record(int unit, std::string_view record, bool flush) {
  if (is_screen_unit(unit)) {
    platform::Backend& io = platform::backend();
    if (!io.write_screen_record(record)) io.write_output(record);
    return 0;
  }
  UnitFile* u = find(unit);
  if (u == nullptr) return EBADF;
  if (u->kept) {
    if (int error = begin_kept_step(*u); error != 0) return error;
    u->step_written = true;
  }
  const int status = write_unit_record(*u, record, flush);
  if (status != 0 && u->kept) u->step_error = status;
  return status;
}

int flush_unit(int unit) {
  if (is_screen_unit(unit)) return 0;
  UnitFile* u = find(unit);
  if (u == nullptr) return EBADF;
  errno = 0;
  return std::fflush(u->file) == 0 ? 0 : error_status();
}

int read_record(int unit, std::string& record) {
  record.clear();
  if (unit == CONSOLE_UNIT && units().count(unit) == 0) {
    return read_console_line(record);
  }
  UnitFile* u = find(unit);
  if (u == nullptr) return EBADF;
  prepare_read(*u);
  std::FILE* f = u->file;
  if (!u->formatted) {
    unsigned char frame[4];
    std::size_t got = std::fread(frame, 1, 4, f);
    if (got == 0) return std::ferror(f) ? error_status() : -1;
    if (got != 4) return std::ferror(f) ? error_status() : IOSTAT_CUT_RECORD;
    std::uint32_t n =
        frame[0] | (frame[1] << 8) | (frame[2] << 16) | (static_cast<std::uint32_t>(frame[3]) << 24);
    if (n > MAX_BLOCK) return IOSTAT_BAD_LENGTH;
    record.resize(n);
    unsigned char tail[4];
    if (std::fread(record.data(), 1, n, f) != n || std::fread(tail, 1, 4, f) != 4 ||
        std::equal(frame, frame + 4, tail) == false) {
      record.clear();
      return std::ferror(f) ? error_status() : IOSTAT_CUT_RECORD;
    }
    return 0;
  }
  const bool first = !u->past_start && std::ftell(f) == 0;
  u->past_start = true;
  const int status = read_text_line(f, record);
  if (status == 0 && first) {
    const std::size_t before = record.size();
    platform::drop_byte_order_mark(record);
    // A file of a byte-order mark alone holds no record: it is an empty file.
    if (record.empty() && before > 0 && std::feof(f)) return -1;
  }
  if (status == 0) note_input_text(record);
  return status;
}

int close_unit(int unit, bool keep) {
  auto it = units().find(unit);
  if (it == units().end()) return 0;
  UnitFile u = std::move(it->second);
  units().erase(it);
  if (u.kept) return close_kept(u, keep);
  // A close that deletes removes a regular file only, never a device or a named pipe written to.
  struct stat st {};
  if (fstat(fileno(u.file), &st) != 0 || !S_ISREG(st.st_mode)) u.path.clear();
  errno = 0;
  int status = std::fclose(u.file) == 0 ? 0 : error_status();
  if (u.replacement.active()) {
    // A staged file replaces its name only when it was written and closed completely.
    if (u.commit_on_close && keep && status == 0) return finish_replacement(u);
    u.replacement.abandon();
    return status;
  }
  if ((!keep || u.scratch) && !u.path.empty()) ::unlink(u.path.c_str());
  return status;
}

void close_unit(int unit, int code, int& iostat) {
  iostat = close_unit(unit, code != 2);
}

void end_file(int unit) {
  UnitFile* u = find(unit);
  if (u == nullptr) return;
  if (u->kept) {
    if (begin_kept_step(*u) != 0) return;
    u->step_written = true;
  }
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
  u->past_start = false;
  return 0;
}

int skip_to_end(int unit) {
  UnitFile* u = find(unit);
  if (u == nullptr) return EBADF;
  std::fflush(u->file);
  errno = 0;
  if (std::fseek(u->file, 0, SEEK_END) != 0) return error_status();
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

int unit_descriptor(int unit) {
  UnitFile* u = find(unit);
  return u == nullptr ? -1 : fileno(u->file);
}

void close_all_units() {
  while (!units().empty()) close_unit(units().begin()->first);
}

int remove_file(std::string_view name) {
  const std::string path = system_file_path(name);
  if (path.empty()) return ENOENT;
  errno = 0;
  if (platform::delete_file(path)) return 0;
  return error_status();
}

int write_access_error(std::string_view name) {
  int error = 0;
  const int fd = platform::open_file(system_file_path(name), O_WRONLY, 0, error);
  if (fd >= 0) ::close(fd);
  return error;
}

bool file_exists(const std::string& path) {
  if (trimmed(path).empty() || typed_name_too_long(path)) return false;
  struct stat st {};
  std::string p = system_file_path(path);
  return stat(p.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool report_not_a_file(const std::string& path, std::string_view shown) {
  if (trimmed(path).empty()) return false;
  if (typed_name_too_long(path)) return true;
  std::string_view what = platform::not_a_file_kind(system_file_path(path));
  if (what.empty()) return false;
  write_message(37, std::string(trimmed(shown)) + " is " + std::string(what) + ", not a file.");
  return true;
}

bool is_not_a_file_status(int iostat) {
  return iostat == EISDIR || !platform::file_open_status_text(iostat).empty();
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
      // Any line of the input resumes.
      if (prompt_input("*<Return> to resume KAV.", answer, MAX_TEXT_RECORD) != 0) return 0;
    }
  }
  redisplay_status_text();
  return 0;
}

}  // namespace kav
