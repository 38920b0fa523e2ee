// Replacing a file. Every output that takes the place of a file goes through here: the new
// content is written to a temporary file first and put in place only when it is complete, so that
// a half-written file is never seen and a failed write leaves the old file as it was. The file
// keeps what it was:
// - a regular file with one name is replaced by the temporary file beside it, which first takes
//   its permission bits (and its owner and group where the process may set them);
// - a symbolic link is followed when the replacement begins: the file it names is replaced and
//   the link stays a link;
// - a file with further hard links, one that is not a regular file (a device, a FIFO, a socket),
//   or one in a folder the user may not write is written in place once the content is complete,
//   so that every name sees it;
// - a file the user may not write is refused (EACCES), though a rename would only ask its folder;
// - a directory, or a link whose target cannot be found out, is refused and nothing changes.
// A new file gets new_file_mode(). No temporary file outlives a replacement, nor the program when
// a signal ends it (remove_temporaries_in_handler).
#pragma once

#include <sys/types.h>

#include <string>
#include <string_view>
#include <vector>

namespace kav::platform {

// Permission bits of a new file: 0666 less the umask the program started with. The umask is read
// once, before any thread runs; nothing sets it afterwards.
mode_t new_file_mode();

// One replacement of a file. begin, then write (or write through descriptor()), then finish; a
// replacement that is not finished is abandoned when it ends.
class FileReplacement {
 public:
  FileReplacement() = default;
  FileReplacement(FileReplacement&& other) noexcept;
  FileReplacement& operator=(FileReplacement&& other) noexcept;
  FileReplacement(const FileReplacement&) = delete;
  FileReplacement& operator=(const FileReplacement&) = delete;
  ~FileReplacement();

  // Starts replacing path (links followed). 0, or the errno why not: EISDIR for a directory, the
  // error of a link that cannot be followed, or of a temporary file that cannot be made.
  int begin(const std::string& path);
  // The temporary file, open for reading and writing; -1 when no replacement is going on.
  int descriptor() const { return fd_; }
  // Appends piece to the temporary file; 0 or an errno.
  int write(std::string_view piece);
  // Puts the complete content of the temporary file in place and ends the replacement. 0, or the
  // errno of the failure: the target then stays as it was, except that a target written in place
  // may hold part of the new content when the write into it failed ("No space left on device").
  int finish();
  // Ends the replacement without touching the target.
  void abandon();
  // Puts the complete contents of several replacements in place together, all or none: each is
  // on disk with its permissions before any target changes, every old file is kept under a
  // second name until the last rename is done, and a rename that fails puts the old files back
  // (new targets are removed). Targets written in place take their content last. Every part
  // has ended afterwards. 0 or the errno of the failure.
  static int finish_together(const std::vector<FileReplacement*>& parts);
  bool active() const { return fd_ >= 0; }
  // The file that is replaced: the name given with any symbolic links followed.
  const std::string& target() const { return target_; }
  // True when the target is written in place rather than renamed over.
  bool in_place() const { return in_place_; }

 private:
  std::string target_;
  std::string temporary_;  // the temporary's name beside the target; empty when it has none
  int fd_ = -1;
  int target_fd_ = -1;  // the target written in place, open from begin on; -1 when none
  int slot_ = -1;       // where a signal handler finds the temporary file; -1 when none
  bool in_place_ = false;
  bool exists_ = false;
};

// The file that path names, symbolic links followed, also where the last link leads to a name not
// yet taken (a new file is made there). 0 with resolved set, or the errno why the name cannot be
// followed (ELOOP, EISDIR for a directory, ...).
int follow_links(const std::string& path, std::string& resolved);

// Notes path as a temporary name of a command, which a signal that ends the program removes; the
// slot to forget it by once the name is renamed away or removed (-1 when it could not be noted).
int note_temporary_name(const std::string& path);
void forget_temporary_name(int slot);
// Sets the permission bits of the file path (links followed) to mode for good (a protection the
// program sets): nothing gives them back, and a change for a while of that file noted before is
// forgotten. 0 or an errno.
int change_mode(const std::string& path, mode_t mode);
// Sets the permission bits of path to mode for a while (a read-only file made writable to be
// replaced): the bits the file had before its first change are noted, and given back by
// give_mode_back or by a signal that ends the program, until a change sets them again. A change
// that could not be noted is not made: EMFILE when the list of such changes is full (64 files
// at once). 0 or an errno.
int change_mode_for_a_while(const std::string& path, mode_t mode);
// Gives path the bits noted by its change for a while (nothing for a file without one). 0 or an
// errno.
int give_mode_back(const std::string& path);

// Removes, once a session for each folder, the temporary files in folder that a process of the
// program left when it was killed: only regular files of the user's whose names are temporary
// names (".kav-", the owner's process id, "-" and six letters or digits) of a process that no
// longer runs. Called before a temporary file is first made in a folder.
void remove_stale_temporaries(const std::string& folder);

// Removes the temporary file of every replacement going on and every noted temporary name, and
// gives the files whose modes were changed their bits back, with system calls only: for a signal
// handler that ends the program.
void remove_temporaries_in_handler();

// Puts the finished file from in the place of to, as a replacement of to would (an existing to
// keeps its permissions, links are followed, files with further links and devices are written in
// place, a directory is refused); from is gone afterwards. A to that does not exist is simply
// from under a new name. 0 or an errno; on failure from stays.
int replace_with_file(const std::string& from, const std::string& to);

}  // namespace kav::platform
