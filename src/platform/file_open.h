// Opening a file. Every file the program reads or writes is opened through open_file: the open
// never waits (a named pipe without a reader, a device that would block), and what was opened is
// checked before anything is read or written. A name given to read must be a regular file; a name
// given to write may also be a device (written as it is) or a named pipe that a process reads. A
// folder, a socket, a named pipe nobody reads, and (to read) a device or a named pipe, are refused
// with a status of their own, which file_open_status_text describes.
#pragma once

#include <sys/types.h>

#include <functional>
#include <string>
#include <string_view>

namespace kav::platform {

// Statuses of a refused open beyond the system's errno values (a folder is EISDIR).
constexpr int OPEN_NAMED_PIPE = 9993;           // a named pipe given as a file to read
constexpr int OPEN_PIPE_WITHOUT_READER = 9992;  // a named pipe given to write that nobody reads
constexpr int OPEN_SOCKET = 9991;               // a socket given as a file
constexpr int OPEN_DEVICE = 9990;               // a device given as a file to read

// Opens path with flags as for open(2) (O_CLOEXEC and O_NOCTTY are added; O_NONBLOCK is used for
// the open alone and cleared afterwards). The descriptor, or -1 with error set to the errno or to
// one of the statuses above.
int open_file(const std::string& path, int flags, mode_t mode, int& error);

// Whether a process reads the named pipe path, found out without waiting: 0 when one does (or
// path is no named pipe), OPEN_PIPE_WITHOUT_READER when none does. The end opened to find out is
// held until the pipe is opened for writing (open_file) or release_held_pipe(), so that its reader
// sees no end of its input in between.
int pipe_reader_status(const std::string& path);
void release_held_pipe();

// The whole content of the file path, read through open_file. 0, or the errno or status why not.
int read_file_content(const std::string& path, std::string& content);
// Appends content to the file path (made when it does not exist) through open_file. 0, or the
// errno or status why not.
int append_to_file(const std::string& path, std::string_view content);

// The lock file of a folder's updates (see lock_folder).
constexpr std::string_view FOLDER_LOCK_NAME = ".kav.lock";
// Takes the exclusive lock over updates of files in folder (with or without its trailing "/"),
// one that every session can take where it may write there: a lock on the folder's lock file,
// made readable by everyone when it is not there, or, where no file can be made in the folder, a
// lock on the folder itself. before_waiting is called once when another session holds the lock,
// before waiting for it. The wait ends as a prompt does (wait_unless_stopped, watch_terminal as
// there): error is then EINTR for a SIGINT, which stays pending, and ECANCELED for the end of
// input typed at the terminal. The descriptor that holds the lock (closing it releases the lock),
// or -1 with error set to the reason no lock could be taken.
int lock_folder(const std::string& folder, const std::function<void()>& before_waiting, int& error,
                bool watch_terminal = false);
void unlock_folder(int descriptor);

// Loads image, the bytes of a shared object read through read_file_content, with the system's
// loader (RTLD_NOW | RTLD_LOCAL), without reading any file again; name is the file it was read
// from, for the reason. The loader's handle, or null with reason set.
void* load_shared_object(std::string_view image, const std::string& name, std::string& reason);

// The text of a status above ("Is a named pipe, not a file"); empty for any other value.
std::string_view file_open_status_text(int status);

// What path names when it is no regular file: "a folder", "a named pipe", "a socket", "a device",
// "a special file"; empty for a regular file or a name that does not exist.
std::string_view not_a_file_kind(const std::string& path);

}  // namespace kav::platform
