#include "platform/file_replacement.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <ctime>
#include <utility>
#include <vector>

#include "platform/file_open.h"
#include "platform/system.h"

namespace kav::platform {
namespace {

// Read while the program starts, before any thread exists: reading the umask means setting it.
mode_t umask_at_start() {
  mode_t mask = umask(0);
  umask(mask);
  return mask;
}
const mode_t start_umask = umask_at_start();

constexpr int MAX_LINK_HOPS = 40;

int error_or(int fallback) {
  return errno != 0 ? errno : fallback;
}

std::string directory_of(const std::string& path) {
  std::size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// The file that path names, symbolic links followed: resolved, its status in st and whether it
// exists. 0, or the errno why the target is refused.
int resolve_target(const std::string& path, std::string& resolved, struct stat& st, bool& exists) {
  if (path.empty()) return ENOENT;
  std::string p = path;
  for (int hop = 0; hop <= MAX_LINK_HOPS; ++hop) {
    errno = 0;
    if (lstat(p.c_str(), &st) != 0) {
      if (errno != ENOENT) return error_or(EIO);
      // A new file (also where a link points at a name not yet taken).
      exists = false;
      resolved = p;
      return 0;
    }
    if (!S_ISLNK(st.st_mode)) {
      exists = true;
      resolved = p;
      if (S_ISDIR(st.st_mode)) return EISDIR;
      if (S_ISSOCK(st.st_mode)) return OPEN_SOCKET;
      return 0;
    }
    std::array<char, PATH_MAX> link{};
    ssize_t n = readlink(p.c_str(), link.data(), link.size());
    if (n < 0) return error_or(EIO);
    if (static_cast<std::size_t>(n) >= link.size()) return ENAMETOOLONG;
    std::string next(link.data(), static_cast<std::size_t>(n));
    p = next[0] == '/' ? next : directory_of(p) + next;
  }
  return ELOOP;
}

// How the resolved target (status st) is replaced: 0 with in_place set, or EACCES when the user may
// not write it. A file the user may not write is never replaced, though a rename would only ask
// its folder. An existing file is written in place when it has further names, is no regular file
// or lies in a folder the user may not write (as cp or an editor would write it).
int how_replaced(const std::string& resolved, const struct stat& st, bool exists, bool& in_place) {
  in_place = false;
  if (!exists) return 0;
  errno = 0;
  if (faccessat(AT_FDCWD, resolved.c_str(), W_OK, AT_EACCESS) != 0) return error_or(EACCES);
  std::string folder = directory_of(resolved);
  if (folder.empty()) folder = ".";
  in_place = !S_ISREG(st.st_mode) || st.st_nlink > 1 ||
             faccessat(AT_FDCWD, folder.c_str(), W_OK | X_OK, AT_EACCESS) != 0;
  return 0;
}

int write_all(int fd, std::string_view piece) {
  for (std::size_t done = 0; done < piece.size();) {
    errno = 0;
    ssize_t n = ::write(fd, piece.data() + done, piece.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return error_or(EIO);
    done += static_cast<std::size_t>(n);
  }
  return 0;
}

// Hands every byte of the file open on from (read from its start) to put. 0 or an errno.
template <typename Put>
int copy_content(int from, Put put) {
  std::array<char, 65536> buffer{};
  for (off_t at = 0;;) {
    errno = 0;
    ssize_t n = pread(from, buffer.data(), buffer.size(), at);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return error_or(EIO);
    if (n == 0) return 0;
    if (int e = put(std::string_view(buffer.data(), static_cast<std::size_t>(n))); e != 0) return e;
    at += n;
  }
}

// The file open on fd is to take the place of target: it gets the permission bits of the file
// there (and its owner and group, as far as the process may set them), or those of a new file.
int take_attributes(int fd, const std::string& target) {
  struct stat old {};
  if (stat(target.c_str(), &old) != 0 || !S_ISREG(old.st_mode))
    return fchmod(fd, new_file_mode()) == 0 ? 0 : error_or(EIO);
  if (fchown(fd, old.st_uid, old.st_gid) != 0 && fchown(fd, static_cast<uid_t>(-1), old.st_gid) != 0) {
    // The process may not give the file away: it stays the process's own.
  }
  struct stat now {};
  if (fstat(fd, &now) != 0) return error_or(EIO);
  mode_t mode = old.st_mode & 07777;
  // Set-id bits only go with the owner and group they were set for.
  if (now.st_uid != old.st_uid) mode &= ~static_cast<mode_t>(S_ISUID);
  if (now.st_gid != old.st_gid) mode &= ~static_cast<mode_t>(S_ISGID);
  return fchmod(fd, mode) == 0 ? 0 : error_or(EIO);
}

// Opens the existing target that a replacement writes in place, through the one open routine (a
// named pipe nobody reads is refused at once). The descriptor, or -1 with error set.
int open_in_place(const std::string& target, int& error) {
  return open_file(target, O_WRONLY, 0666, error);
}

// Writes the whole content of the file open on from over the existing target open on out, in
// place, and closes out.
int write_in_place(int from, int out) {
  off_t written = 0;
  int error = copy_content(from, [&](std::string_view piece) {
    written += static_cast<off_t>(piece.size());
    return write_all(out, piece);
  });
  struct stat st {};
  if (error == 0 && fstat(out, &st) != 0) error = error_or(EIO);
  if (error == 0 && S_ISREG(st.st_mode)) {
    // The old content may be longer than the new.
    if (ftruncate(out, written) != 0 || fsync(out) != 0) error = error_or(EIO);
  }
  if (close(out) != 0 && error == 0) error = error_or(EIO);
  return error;
}

// The temporary files beside their targets, for a signal handler that ends the program: each one
// by the folder it lies in (open on a descriptor) and its name there. A slot is taken before its
// file is made and given back once the file is gone or renamed.
// The same list holds the names that a command makes for a while before it renames them into
// place (note_temporary_name), and the files whose permission bits the program changed for a while
// (change_mode), with the bits they had before: the handler removes the names and gives the files
// their bits back.
constexpr int MAX_TEMPORARIES = 64;
struct TemporarySlot {
  volatile sig_atomic_t used = 0;
  int folder = -1;
  std::array<char, NAME_MAX + 1> name{};
};
std::array<TemporarySlot, MAX_TEMPORARIES> temporaries{};
struct ModeSlot {
  volatile sig_atomic_t used = 0;
  int folder = -1;
  std::array<char, NAME_MAX + 1> name{};
  mode_t mode = 0;
  dev_t device = 0;  // the folder's identity
  ino_t inode = 0;
};
std::array<ModeSlot, MAX_TEMPORARIES> changed_modes{};

// The folder part of path (with its "/"; "." for none) and its last component.
void split_path(const std::string& path, std::string& folder, std::string& name) {
  std::size_t slash = path.find_last_of('/');
  folder = slash == std::string::npos ? std::string(".") : path.substr(0, slash + 1);
  name = slash == std::string::npos ? path : path.substr(slash + 1);
}

// The signals whose handlers end the program, blocked while a temporary file is made and noted.
class EndingSignalsBlocked {
 public:
  EndingSignalsBlocked() {
    sigset_t block;
    sigemptyset(&block);
    add_ending_signals(block);
    sigprocmask(SIG_BLOCK, &block, &before_);
  }
  ~EndingSignalsBlocked() { sigprocmask(SIG_SETMASK, &before_, nullptr); }
  EndingSignalsBlocked(const EndingSignalsBlocked&) = delete;
  EndingSignalsBlocked& operator=(const EndingSignalsBlocked&) = delete;

 private:
  sigset_t before_{};
};

// The names of temporary files: TEMPORARY_PREFIX, the process id of their owner, "-" and six
// letters or digits, so that a later session can tell the ones whose owner no longer runs.
constexpr std::string_view TEMPORARY_PREFIX = ".kav-";
constexpr std::size_t UNIQUE_LETTERS = 6;

std::string temporary_pattern() {
  return std::string(TEMPORARY_PREFIX) + std::to_string(getpid()) + "-" + std::string(UNIQUE_LETTERS, 'X');
}

// The owner's process id of a temporary name, or 0 when name is no temporary name.
pid_t temporary_owner(std::string_view name) {
  if (name.substr(0, TEMPORARY_PREFIX.size()) != TEMPORARY_PREFIX) return 0;
  name.remove_prefix(TEMPORARY_PREFIX.size());
  std::size_t dash = name.find('-');
  if (dash == 0 || dash == std::string_view::npos || dash > 9 || name.size() != dash + 1 + UNIQUE_LETTERS)
    return 0;
  long pid = 0;
  for (char c : name.substr(0, dash)) {
    if (c < '0' || c > '9') return 0;
    pid = pid * 10 + (c - '0');
  }
  for (char c : name.substr(dash + 1))
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'))) return 0;
  return static_cast<pid_t>(pid);
}

// Notes the last component of name (a temporary file in the folder open on t.folder) in t.
void note_in_slot(TemporarySlot& t, const std::string& name) {
  std::size_t slash = name.find_last_of('/');
  std::string_view last =
      slash == std::string::npos ? std::string_view(name) : std::string_view(name).substr(slash + 1);
  t.name.fill('\0');
  std::copy_n(last.begin(), std::min(last.size(), static_cast<std::size_t>(NAME_MAX)), t.name.begin());
  t.used = 1;
}

// The folders whose leftover temporaries this session has looked for: by name and identity (a
// folder made anew may get the inode of one removed).
struct SweptFolder {
  std::string name;
  dev_t device;
  ino_t inode;
};
std::vector<SweptFolder>& folders_swept() {
  static std::vector<SweptFolder> seen;
  return seen;
}

// Makes the temporary file of a target in folder (with its trailing "/"; empty for the current
// one) and notes it in a slot. The descriptor, or -1 with errno set; name and slot are set.
int make_temporary(const std::string& folder, std::string& name, int& slot) {
  remove_stale_temporaries(folder.empty() ? "." : folder);
  EndingSignalsBlocked blocked;
  slot = -1;
  for (int k = 0; k < MAX_TEMPORARIES && slot < 0; ++k)
    if (temporaries[static_cast<std::size_t>(k)].used == 0) slot = k;
  if (slot < 0) {
    errno = EMFILE;
    return -1;
  }
  TemporarySlot& t = temporaries[static_cast<std::size_t>(slot)];
  errno = 0;
  t.folder = open(folder.empty() ? "." : folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
  if (t.folder < 0) {
    slot = -1;
    return -1;
  }
  name = folder + temporary_pattern();
  int fd = mkostemp(name.data(), O_CLOEXEC);
  if (fd < 0) {
    int error = errno;
    close(t.folder);
    t.folder = -1;
    slot = -1;
    errno = error;
    return -1;
  }
  note_in_slot(t, name);
  return fd;
}

// A second name of the existing file target beside it, a temporary name noted in a slot (removed
// by an ending signal), which keeps the file while another takes its place. 0 or an errno.
int link_beside(const std::string& target, std::string& name, int& slot) {
  EndingSignalsBlocked blocked;
  slot = -1;
  for (int k = 0; k < MAX_TEMPORARIES && slot < 0; ++k)
    if (temporaries[static_cast<std::size_t>(k)].used == 0) slot = k;
  if (slot < 0) return EMFILE;
  const std::string folder = directory_of(target);
  TemporarySlot& t = temporaries[static_cast<std::size_t>(slot)];
  t.folder = open(folder.empty() ? "." : folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
  if (t.folder < 0) {
    slot = -1;
    return error_or(EIO);
  }
  static constexpr std::string_view letters = "abcdefghijklmnopqrstuvwxyz0123456789";
  unsigned seed = static_cast<unsigned>(getpid()) * 2654435761u ^ static_cast<unsigned>(time(nullptr));
  for (int attempt = 0; attempt < 100; ++attempt) {
    name = folder + std::string(TEMPORARY_PREFIX) + std::to_string(getpid()) + "-";
    for (std::size_t k = 0; k < UNIQUE_LETTERS; ++k) {
      seed = seed * 1103515245u + 12345u + static_cast<unsigned>(attempt);
      name += letters[(seed >> 16) % letters.size()];
    }
    errno = 0;
    if (link(target.c_str(), name.c_str()) == 0) {
      note_in_slot(t, name);
      return 0;
    }
    if (errno != EEXIST) break;
  }
  int error = error_or(EIO);
  close(t.folder);
  t.folder = -1;
  slot = -1;
  return error;
}

// Gives the slot back once its file is gone or renamed.
void release_temporary(int slot) {
  if (slot < 0) return;
  TemporarySlot& t = temporaries[static_cast<std::size_t>(slot)];
  t.used = 0;
  close(t.folder);
  t.folder = -1;
}

}  // namespace

int follow_links(const std::string& path, std::string& resolved) {
  struct stat st {};
  bool exists = false;
  return resolve_target(path, resolved, st, exists);
}

void remove_temporaries_in_handler() {
  for (TemporarySlot& t : temporaries)
    if (t.used != 0) {
      unlinkat(t.folder, t.name.data(), 0);
      t.used = 0;
    }
  for (ModeSlot& m : changed_modes)
    if (m.used != 0) {
      // Only the file whose bits were changed: a file put in its place since keeps its own.
      struct stat st {};
      if (fstatat(m.folder, m.name.data(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode))
        fchmodat(m.folder, m.name.data(), m.mode, 0);
      m.used = 0;
    }
}

int note_temporary_name(const std::string& path) {
  EndingSignalsBlocked blocked;
  std::string folder;
  std::string name;
  split_path(path, folder, name);
  if (name.empty() || name.size() > NAME_MAX) return -1;
  for (int k = 0; k < MAX_TEMPORARIES; ++k) {
    TemporarySlot& t = temporaries[static_cast<std::size_t>(k)];
    if (t.used != 0) continue;
    t.folder = open(folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (t.folder < 0) return -1;
    t.name.fill('\0');
    std::copy(name.begin(), name.end(), t.name.begin());
    t.used = 1;
    return k;
  }
  return -1;
}

void forget_temporary_name(int slot) {
  EndingSignalsBlocked blocked;
  if (slot < 0 || slot >= MAX_TEMPORARIES) return;
  release_temporary(slot);
}

namespace {

// The slot that notes the bits of name in folder (the folder's identity in place); nullptr when none.
ModeSlot* noted_mode(const struct stat& place, const std::string& name) {
  for (ModeSlot& m : changed_modes)
    if (m.used != 0 && m.device == place.st_dev && m.inode == place.st_ino &&
        name == std::string_view(m.name.data()))
      return &m;
  return nullptr;
}

void forget_mode(ModeSlot& m) {
  m.used = 0;
  close(m.folder);
  m.folder = -1;
}

// The file whose permission bits a change concerns: the file path names (links followed), its
// folder and name there, its status and its folder's identity.
struct ModePlace {
  std::string resolved;
  std::string folder;
  std::string name;
  struct stat st {};
  struct stat place {};
  // 0, or the errno why path names no file.
  int find(const std::string& path) {
    bool exists = false;
    if (int e = resolve_target(path, resolved, st, exists); e != 0) return e;
    if (!exists) return ENOENT;
    split_path(resolved, folder, name);
    if (stat(folder.c_str(), &place) != 0) return error_or(EIO);
    return 0;
  }
  // The slot that notes the bits of this file; nullptr when none.
  ModeSlot* noted() const { return noted_mode(place, name); }
  int set(mode_t mode) const {
    errno = 0;
    return chmod(resolved.c_str(), mode) == 0 ? 0 : error_or(EIO);
  }
};

}  // namespace

int change_mode(const std::string& path, mode_t mode) {
  EndingSignalsBlocked blocked;
  ModePlace file;
  if (int e = file.find(path); e != 0) return e;
  if (int e = file.set(mode); e != 0) return e;
  // Set for good: a change for a while that went before is no longer given back.
  if (ModeSlot* m = file.noted()) forget_mode(*m);
  return 0;
}

int change_mode_for_a_while(const std::string& path, mode_t mode) {
  EndingSignalsBlocked blocked;
  ModePlace file;
  if (int e = file.find(path); e != 0) return e;
  // A slot is a name in a folder: a file renamed into that name's place is the same entry.
  ModeSlot* noted = file.noted();
  if (noted == nullptr && (file.st.st_mode & 07777) != mode) {
    for (ModeSlot& m : changed_modes)
      if (m.used == 0 && noted == nullptr) noted = &m;
    // No change is made that could not be given back.
    if (noted == nullptr) return EMFILE;
    if (file.name.size() > NAME_MAX) return ENAMETOOLONG;
    noted->folder = open(file.folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (noted->folder < 0) return error_or(EIO);
    noted->name.fill('\0');
    std::copy(file.name.begin(), file.name.end(), noted->name.begin());
    noted->mode = file.st.st_mode & 07777;
    noted->device = file.place.st_dev;
    noted->inode = file.place.st_ino;
    noted->used = 1;
  } else if (noted != nullptr && noted->mode == mode) {
    // Back to what it was: nothing is left to restore.
    forget_mode(*noted);
  }
  return file.set(mode);
}

int give_mode_back(const std::string& path) {
  EndingSignalsBlocked blocked;
  ModePlace file;
  if (int e = file.find(path); e != 0) return e;
  ModeSlot* m = file.noted();
  if (m == nullptr) return 0;
  const mode_t mode = m->mode;
  forget_mode(*m);
  return file.set(mode);
}

mode_t new_file_mode() {
  return static_cast<mode_t>(0666 & ~start_umask);
}

FileReplacement::FileReplacement(FileReplacement&& other) noexcept
    : target_(std::move(other.target_)),
      temporary_(std::move(other.temporary_)),
      fd_(std::exchange(other.fd_, -1)),
      target_fd_(std::exchange(other.target_fd_, -1)),
      slot_(std::exchange(other.slot_, -1)),
      in_place_(other.in_place_),
      exists_(other.exists_) {
  other.temporary_.clear();
}

FileReplacement& FileReplacement::operator=(FileReplacement&& other) noexcept {
  if (this != &other) {
    abandon();
    target_ = std::move(other.target_);
    temporary_ = std::exchange(other.temporary_, std::string());
    fd_ = std::exchange(other.fd_, -1);
    target_fd_ = std::exchange(other.target_fd_, -1);
    slot_ = std::exchange(other.slot_, -1);
    in_place_ = other.in_place_;
    exists_ = other.exists_;
  }
  return *this;
}

FileReplacement::~FileReplacement() {
  abandon();
}

int FileReplacement::begin(const std::string& path) {
  abandon();
  std::string resolved;
  struct stat st {};
  bool exists = false;
  if (int e = resolve_target(path, resolved, st, exists); e != 0) return e;
  bool in_place = false;
  if (int e = how_replaced(resolved, st, exists, in_place); e != 0) return e;
  // A target written in place gets its content from an unnamed file in the session's scratch
  // directory; any other from a file of a unique name beside it, never an existing file or a
  // link someone placed there.
  std::string pattern;
  int slot = -1;
  int fd = -1;
  int target_fd = -1;
  if (in_place) {
    // The target is opened now, so that one that cannot be written is refused before any work.
    int error = 0;
    target_fd = open_in_place(resolved, error);
    if (target_fd < 0) return error;
  }
  errno = 0;
  if (in_place) {
    const std::string& scratch = scratch_directory();
    if (scratch.empty()) {
      close(target_fd);
      return EIO;
    }
    pattern = scratch + "replace-XXXXXX";
    fd = mkostemp(pattern.data(), O_CLOEXEC);
    if (fd >= 0) unlink(pattern.c_str());
    pattern.clear();
  } else {
    fd = make_temporary(directory_of(resolved), pattern, slot);
  }
  if (fd < 0) {
    int error = error_or(EIO);
    if (target_fd >= 0) close(target_fd);
    return error;
  }
  // The temporary file stays private (mkstemp's mode) until finish gives it its permissions.
  target_ = std::move(resolved);
  temporary_ = std::move(pattern);
  slot_ = slot;
  fd_ = fd;
  target_fd_ = target_fd;
  in_place_ = in_place;
  exists_ = exists;
  return 0;
}

int FileReplacement::write(std::string_view piece) {
  if (fd_ < 0) return EBADF;
  return write_all(fd_, piece);
}

int FileReplacement::finish() {
  if (fd_ < 0) return EBADF;
  int error = 0;
  if (in_place_) {
    error = write_in_place(fd_, std::exchange(target_fd_, -1));
  } else {
    error = take_attributes(fd_, target_);
    if (error == 0 && fsync(fd_) != 0) error = error_or(EIO);
    errno = 0;
    if (error == 0 && std::rename(temporary_.c_str(), target_.c_str()) != 0) error = error_or(EIO);
    if (error == 0) {
      temporary_.clear();
      release_temporary(std::exchange(slot_, -1));
    }
  }
  abandon();
  return error;
}

void FileReplacement::abandon() {
  if (fd_ >= 0) close(fd_);
  fd_ = -1;
  if (target_fd_ >= 0) close(target_fd_);
  target_fd_ = -1;
  if (!temporary_.empty()) unlink(temporary_.c_str());
  temporary_.clear();
  release_temporary(std::exchange(slot_, -1));
}

void remove_stale_temporaries(const std::string& folder) {
  struct stat place {};
  if (stat(folder.c_str(), &place) != 0) return;
  auto& seen = folders_swept();
  for (const SweptFolder& f : seen)
    if (f.device == place.st_dev && f.inode == place.st_ino && f.name == folder) return;
  seen.push_back(SweptFolder{folder, place.st_dev, place.st_ino});
  int descriptor = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (descriptor < 0) return;  // a folder that may be written but not read
  DIR* d = fdopendir(descriptor);
  if (d == nullptr) {
    close(descriptor);
    return;
  }
  std::vector<std::string> stale;
  while (const dirent* e = readdir(d)) {
    const pid_t owner = temporary_owner(e->d_name);
    if (owner <= 0 || owner == getpid()) continue;
    // Only a file whose owner is known to be gone: a process that runs, or may (another user's),
    // keeps its files.
    errno = 0;
    if (kill(owner, 0) == 0 || errno != ESRCH) continue;
    stale.emplace_back(e->d_name);
  }
  for (const std::string& name : stale) {
    struct stat st {};
    if (fstatat(dirfd(d), name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode) &&
        st.st_uid == geteuid())
      unlinkat(dirfd(d), name.c_str(), 0);
  }
  closedir(d);
}

int FileReplacement::finish_together(const std::vector<FileReplacement*>& parts) {
  int error = 0;
  for (FileReplacement* p : parts)
    if (p->fd_ < 0) error = EBADF;
  // Every content complete on disk with its permissions before any file is touched.
  for (FileReplacement* p : parts) {
    if (error != 0 || p->in_place_) continue;
    error = take_attributes(p->fd_, p->target_);
    if (error == 0 && fsync(p->fd_) != 0) error = error_or(EIO);
  }
  // The old files are kept under a second name until every new one is in place.
  struct Kept {
    std::string name;
    int slot = -1;
  };
  std::vector<Kept> kept(parts.size());
  for (std::size_t k = 0; k < parts.size() && error == 0; ++k) {
    FileReplacement* p = parts[k];
    if (p->in_place_ || !p->exists_) continue;
    error = link_beside(p->target_, kept[k].name, kept[k].slot);
  }
  std::size_t renamed = 0;
  for (; renamed < parts.size() && error == 0; ++renamed) {
    FileReplacement* p = parts[renamed];
    if (p->in_place_) continue;
    errno = 0;
    if (std::rename(p->temporary_.c_str(), p->target_.c_str()) != 0) {
      error = error_or(EIO);
      break;
    }
    p->temporary_.clear();
    release_temporary(std::exchange(p->slot_, -1));
  }
  // Files written in place take their content last: nothing could give them their old one back.
  for (FileReplacement* p : parts)
    if (error == 0 && p->in_place_) error = p->finish();
  if (error != 0) {
    // The files put in place go back to what they were.
    for (std::size_t k = 0; k < renamed; ++k) {
      FileReplacement* p = parts[k];
      if (p->in_place_) continue;
      if (!kept[k].name.empty()) {
        if (std::rename(kept[k].name.c_str(), p->target_.c_str()) == 0) kept[k].name.clear();
      } else {
        unlink(p->target_.c_str());
      }
    }
  }
  for (Kept& k : kept) {
    if (!k.name.empty()) unlink(k.name.c_str());
    if (k.slot >= 0) {
      EndingSignalsBlocked blocked;
      release_temporary(k.slot);
    }
  }
  for (FileReplacement* p : parts) p->abandon();
  return error;
}

int replace_with_file(const std::string& from, const std::string& to) {
  std::string resolved;
  struct stat st {};
  bool exists = false;
  if (int e = resolve_target(to, resolved, st, exists); e != 0) return e;
  errno = 0;
  int error = 0;
  int in = open_file(from, O_RDONLY | O_NOFOLLOW, 0, error);
  if (in < 0) return error;
  struct stat own {};
  if (exists && fstat(in, &own) == 0 && own.st_dev == st.st_dev && own.st_ino == st.st_ino) {
    // Both names lead to the same file: it is already in place.
    close(in);
    return 0;
  }
  bool in_place = false;
  error = how_replaced(resolved, st, exists, in_place);
  if (error == 0 && in_place) {
    int out = open_in_place(resolved, error);
    if (out >= 0) error = write_in_place(in, out);
  } else if (error == 0) {
    if (exists) error = take_attributes(in, resolved);
    errno = 0;
    if (error == 0 && std::rename(from.c_str(), resolved.c_str()) == 0) {
      close(in);
      return 0;
    }
    if (error == 0) error = error_or(EIO);
    if (error == EXDEV) {
      // Another file system: the content is copied as any replacement is written.
      FileReplacement copy;
      error = copy.begin(to);
      if (error == 0) error = copy_content(in, [&](std::string_view piece) { return copy.write(piece); });
      if (error == 0) error = copy.finish();
    }
  }
  close(in);
  if (error == 0) unlink(from.c_str());
  return error;
}

}  // namespace kav::platform
