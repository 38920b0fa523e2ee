// The front end: the program's start before the interpreter (the welcome status, the options
// file, a session output file left by a session that ended abnormally), the session output file
// C_KAV_OUT.TXT that keeps every line of the output text region, and the Exit action that ends
// the program. Reads and writes session_output_file; reads session_settings (run mode).
#pragma once

#include <sys/types.h>

#include <string>
#include <string_view>
#include <vector>

#include "platform/platform.h"

namespace kav {

inline constexpr std::string_view SESSION_OUTPUT_NAME = "C_KAV_OUT.TXT";
inline constexpr std::string_view WELCOME_STATUS = " Welcome to KAV  ";

// The session output file of this run.
struct SessionOutputFile {
  std::string start_directory;  // the directory current at start, with a trailing "/"
  int descriptor = -1;          // the open file (read and append); -1 when the session keeps none
  dev_t device = 0;             // identity of the open file, so that only it is ever deleted
  ino_t inode = 0;
  bool unattended = false;  // batch run or /DO=: nobody is asked anything
  // The file outlives the session: an earlier session's file that was not deleted (appended to),
  // or a save at Exit failed.
  bool leftover_kept = false;
};
extern SessionOutputFile session_output_file;

// The whole program: the front end's start, the interpreter until the session ends, and the
// session output file settled when the session ended otherwise than through Exit.
void main_program();
// Everything before the interpreter: welcome status, options file, the leftover question, the
// session output file opened and bound to the output text region.
void start_front_end();
// After the interpreter: a session output file still open (the input ended, or a start-up stop)
// is closed and deleted, as at Exit; an earlier session's file that this one appended to without
// being asked, or after No, is kept. Only a session ended by a signal or killed leaves its own.
void finish_front_end();
// Sets the status bar's text to " Welcome to KAV  ".
void show_welcome_banner();

// Opens the session output file in the start directory. An existing file is an earlier session's
// output: when a person types the input, "Previous session aborted. Delete old output file?"
// (Yes deletes it, No appends); otherwise it is appended to without asking. A symbolic link or
// anything but a regular file is never used: a message box says so and the session keeps no file.
// 0 when the file is open, 1 when the session keeps none.
int open_session_output();
// Appends one line (and a line feed) to the session output file; a failed write is reported once
// (a message box, and on standard error with the file's path and the system's reason, which ends
// the run with status 1) and the file is given up: kept as it stands, never deleted at the end.
void write_session_output_line(std::string_view line);
// Path of the session output file: the start directory and "C_KAV_OUT.TXT".
std::string session_output_path();
// Closes the session output file; with remove it is then deleted, when the name still leads to
// the file this session wrote. A failed close is reported as a failed write and keeps the file.
void close_session_output(bool remove);

// A front-end question: question with Yes, No and help ("?" shows the help lines and asks
// again). Answers yes, no, or cancel (cancelled, or nobody could answer).
platform::Answer ask_front_end_question(std::string_view question, std::string_view help1,
                                        std::string_view help2, std::string_view help3);

// The Exit action: "Save output file?"; Yes saves through the file-name prompt and deletes the
// session output file after a successful save; No deletes it. A cancelled or failed save keeps
// the file, the user is told where it is, and the program ends all the same: the question was
// answered. Only a question nobody answered (a cancel) lets the session go on, when may_go_on is
// set and a person can still answer. Unattended runs ask nothing and delete it, and so does an
// input that ends at the question; an earlier session's file appended to is kept. Returns 0 when
// the program is to end, 1 when the session goes on.
int exit_session(bool may_go_on);

}  // namespace kav
