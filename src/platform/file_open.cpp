#include "platform/file_open.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/file_replacement.h"
#include "platform/system.h"
#include "platform/text_watch.h"

namespace kav::platform {
namespace {

std::string_view kind_of(mode_t mode) {
  if (S_ISREG(mode)) return {};
  if (S_ISDIR(mode)) return "a folder";
  if (S_ISFIFO(mode)) return "a named pipe";
  if (S_ISSOCK(mode)) return "a socket";
  if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
  return "a special file";
}

// The writing end of a named pipe that pipe_reader_status opened; -1 when none.
int held_pipe = -1;

// How long a session waiting for a folder's lock waits between two tries.
constexpr int LOCK_RETRY_MILLISECONDS = 50;

}  // namespace

void release_held_pipe() {
  if (held_pipe >= 0) close(held_pipe);
  held_pipe = -1;
}

int pipe_reader_status(const std::string& path) {
  struct stat st {};
  if (stat(path.c_str(), &st) != 0 || !S_ISFIFO(st.st_mode)) return 0;
  int fd = ::open(path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) return errno == ENXIO ? OPEN_PIPE_WITHOUT_READER : 0;
  release_held_pipe();
  held_pipe = fd;
  return 0;
}

int open_file(const std::string& path, int flags, mode_t mode, int& error) {
  if ((flags & O_ACCMODE) != O_RDONLY) check_whole_text(path, "the name of a file written");
  error = 0;
  int access = flags & O_ACCMODE;
  struct stat before {};
  // A named pipe opened for reading and writing would be its own reader: another process must
  // read what is written, so it is opened for writing alone, which finds out whether one does.
  if (access == O_RDWR && stat(path.c_str(), &before) == 0 && S_ISFIFO(before.st_mode)) access = O_WRONLY;
  const int open_flags = (flags & ~O_ACCMODE) | access | O_NONBLOCK | O_CLOEXEC | O_NOCTTY;
  errno = 0;
  int fd = ::open(path.c_str(), open_flags, mode);
  if (fd < 0) {
    error = errno != 0 ? errno : EIO;
    struct stat st {};
    if (error == ENXIO && stat(path.c_str(), &st) == 0) {
      if (S_ISSOCK(st.st_mode)) error = OPEN_SOCKET;
      if (S_ISFIFO(st.st_mode)) error = OPEN_PIPE_WITHOUT_READER;
    }
    return -1;
  }
  struct stat st {};
  int refused = 0;
  if (fstat(fd, &st) != 0) {
    refused = errno != 0 ? errno : EIO;
  } else if (S_ISDIR(st.st_mode)) {
    refused = EISDIR;
  } else if (S_ISSOCK(st.st_mode)) {
    refused = OPEN_SOCKET;
  } else if (access == O_RDONLY && S_ISFIFO(st.st_mode)) {
    refused = OPEN_NAMED_PIPE;
  } else if (access == O_RDONLY && !S_ISREG(st.st_mode)) {
    refused = OPEN_DEVICE;
  }
  if (refused == 0) {
    // From here on reads and writes wait as they do on any file.
    int status = fcntl(fd, F_GETFL);
    if (status < 0 || fcntl(fd, F_SETFL, status & ~O_NONBLOCK) != 0) refused = errno != 0 ? errno : EIO;
  }
  if (refused != 0) {
    close(fd);
    error = refused;
    return -1;
  }
  // The pipe's reader now has this end: the one held since the question can go.
  if (access != O_RDONLY && S_ISFIFO(st.st_mode)) release_held_pipe();
  return fd;
}

int read_file_content(const std::string& path, std::string& content) {
  content.clear();
  int error = 0;
  int fd = open_file(path, O_RDONLY, 0, error);
  if (fd < 0) return error;
  char buffer[65536];
  for (;;) {
    errno = 0;
    ssize_t n = read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      error = errno != 0 ? errno : EIO;
      break;
    }
    if (n == 0) break;
    content.append(buffer, static_cast<std::size_t>(n));
  }
  close(fd);
  if (error != 0) content.clear();
  return error;
}

int append_to_file(const std::string& path, std::string_view content) {
  check_whole_text(content, "a text file appended to", path);
  int error = 0;
  int fd = open_file(path, O_WRONLY | O_CREAT | O_APPEND, 0666, error);
  if (fd < 0) return error;
  for (std::size_t done = 0; done < content.size();) {
    errno = 0;
    ssize_t n = write(fd, content.data() + done, content.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      error = errno != 0 ? errno : EIO;
      break;
    }
    done += static_cast<std::size_t>(n);
  }
  if (close(fd) != 0 && error == 0) error = errno != 0 ? errno : EIO;
  return error;
}

int lock_folder(const std::string& folder, const std::function<void()>& before_waiting, int& error,
                bool watch_terminal) {
  error = 0;
  std::string dir = folder.empty() ? std::string("./") : folder;
  if (dir.back() != '/') dir.push_back('/');
  const std::string lock_path = dir + std::string(FOLDER_LOCK_NAME);
  // Every session locks the same object: the lock file, made by the first session that needs it
  // and readable by everyone, so that a folder its users may write but not read (mode 733) is
  // locked as any other.
  int fd = open_file(lock_path, O_RDONLY | O_CREAT | O_EXCL | O_NOFOLLOW, 0666, error);
  if (fd >= 0) {
    if (fchmod(fd, new_file_mode() | 0444) != 0) {
      // The lock file stays as the umask made it: sessions of other users may not read it.
    }
  } else if (error == EEXIST) {
    fd = open_file(lock_path, O_RDONLY | O_NOFOLLOW, 0, error);
  } else if (error == EACCES || error == EROFS || error == EPERM) {
    // No file can be made here (a folder written only where its files are): the folder itself.
    fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) error = 0;
  }
  if (fd < 0) {
    if (error == 0) error = EIO;
    return -1;
  }
  int locked = flock(fd, LOCK_EX | LOCK_NB);
  int why = locked != 0 ? errno : 0;
  if (why == EWOULDBLOCK) {
    if (before_waiting) before_waiting();
    // A lock has no wait that a key can end: it is tried again after each short wait that one can.
    while (why == EWOULDBLOCK || why == EINTR) {
      WaitEnd end = wait_unless_stopped(LOCK_RETRY_MILLISECONDS, watch_terminal);
      if (end != WaitEnd::time_passed) {
        close(fd);
        error = end == WaitEnd::interrupted ? EINTR : ECANCELED;
        return -1;
      }
      locked = flock(fd, LOCK_EX | LOCK_NB);
      why = locked != 0 ? errno : 0;
    }
  }
  if (locked != 0) {
    error = why != 0 ? why : EIO;
    close(fd);
    return -1;
  }
  return fd;
}

void unlock_folder(int descriptor) {
  if (descriptor >= 0) close(descriptor);
}

std::string_view file_open_status_text(int status) {
  switch (status) {
    case OPEN_NAMED_PIPE:
      return "Is a named pipe, not a file";
    case OPEN_PIPE_WITHOUT_READER:
      return "Is a named pipe that no process reads";
    case OPEN_SOCKET:
      return "Is a socket, not a file";
    case OPEN_DEVICE:
      return "Is a device, not a file";
    default:
      return {};
  }
}

std::string_view not_a_file_kind(const std::string& path) {
  struct stat st {};
  if (stat(path.c_str(), &st) != 0) return {};
  return kind_of(st.st_mode);
}

void* load_shared_object(std::string_view image, const std::string& name, std::string& reason) {
  // The loader takes the bytes already read from a file of their own in memory: the file on disk
  // is read once, and what is loaded is what was checked.
  const int fd = memfd_create("kav-module", MFD_CLOEXEC);
  if (fd < 0) {
    reason = name + ": " + std::strerror(errno);
    return nullptr;
  }
  for (std::size_t at = 0; at < image.size();) {
    const ssize_t n = ::write(fd, image.data() + at, image.size() - at);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      reason = name + ": " + std::strerror(n < 0 ? errno : EIO);
      ::close(fd);
      return nullptr;
    }
    at += static_cast<std::size_t>(n);
  }
  const std::string in_memory = "/proc/self/fd/" + std::to_string(fd);
  void* handle = dlopen(in_memory.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) {
    const char* why = dlerror();
    reason = name + ": " + (why != nullptr ? std::string(why) : std::string("cannot be loaded"));
  }
  ::close(fd);
  return handle;
}

}  // namespace kav::platform
