// Operating-system services: the program's arguments and path, directories, copying and deleting
// files, environment variables, running a shell command and starting a program with an argument
// vector, and the session's private scratch directory. No other code calls the C library's
// process or directory functions.
#pragma once

#include <signal.h>

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace kav::platform {

// Keeps the program's arguments (without the program name) for session start-up.
void set_program_arguments(int argc, char** argv);
void set_program_arguments(std::vector<std::string> arguments);
const std::vector<std::string>& program_arguments();

// Full path of the program file (from /proc/self/exe); empty when it cannot be had.
std::string program_path();
// The current directory with a trailing "/"; empty when it cannot be had.
std::string current_directory();
// Makes dir the current directory; true on success.
bool change_directory(const std::string& dir);
// Creates one directory (mode 0777 less the umask); true on success or when it exists.
bool create_directory(const std::string& dir);
bool is_directory(const std::string& path);
// Copies a regular file byte for byte as a replacement of to (see file_replacement.h); true on
// success.
bool copy_file(const std::string& from, const std::string& to);
// Writes content as the whole of file path, as a replacement of it (see file_replacement.h). 0, or
// the errno of the failure (the old file then stays as it was).
// content is text: the test and fuzz builds check it for whole UTF-8 characters.
int replace_file_contents(const std::string& path, std::string_view content);
// The same for content that is no text (a binary file: its text fields are checked where they are
// put into its records).
int replace_file_bytes(const std::string& path, std::string_view content);
// Writes line and a line feed to the text file f (named name) at its position, and flushes it when
// flush is set. 0, or -1 with errno set.
int write_text_line(std::FILE* f, std::string_view line, std::string_view name, bool flush);
bool delete_file(const std::string& path);
// The UTF-8 byte-order mark that editors may write at the start of a text file. It is no text of
// the file: every reader drops it from the file's first line (drop_byte_order_mark).
constexpr std::string_view UTF8_BYTE_ORDER_MARK = "\xEF\xBB\xBF";
// Drops the mark from the start of first_line (the first line of a text file); true when it was there.
inline bool drop_byte_order_mark(std::string& first_line) {
  if (!first_line.starts_with(UTF8_BYTE_ORDER_MARK)) return false;
  first_line.erase(0, UTF8_BYTE_ORDER_MARK.size());
  return true;
}
// Whether path could be deleted now: 0, or the errno its deletion would fail with (a folder the
// user may not write, a sticky folder whose file is neither the user's nor in the user's folder,
// a read-only file system). For a deletion that must be known to work before anything else changes.
int deletion_error(const std::string& path);
// Value of an environment variable; empty when it is not set.
std::string environment_value(const std::string& name);

// Runs command through /bin/sh -c and waits for it. Returns the exit status, or -1 when the shell
// could not be started.
int run_shell_command(const std::string& command);
// Starts arguments[0] (looked up on PATH) with the argument vector; no shell. With wait the call
// returns the exit status, otherwise 0 once the process runs. -1 when it could not be started.
int start_process(const std::vector<std::string>& arguments, bool wait);
// Hands a file to the system's print spooler (lp), on device when that is not blank. Returns the
// spooler's exit status, or -1 when it could not be started.
int print_file(const std::string& path, std::string_view device);
// Whether programs may be started at all (fuzz targets turn it off: their input must never reach
// a shell). When off, run_shell_command and start_process start nothing and return -1.
void allow_process_starts(bool allowed);
// text in single quotes for /bin/sh, so that it stays one word whatever it holds.
std::string shell_quote(std::string_view text);

// The session's private scratch directory (mkdtemp, mode 0700), made on first use; its path with
// a trailing "/", or empty when it could not be made.
const std::string& scratch_directory();
// Removes the scratch directory and everything in it; the next use makes a new one.
void remove_scratch_directory();

// Every signal whose default action ends the process (SIGTERM, SIGHUP, SIGPIPE, SIGQUIT, SIGXCPU,
// SIGALRM, SIGUSR1, SIGUSR2, SIGVTALRM, SIGPROF, SIGIO, SIGPWR, SIGSTKFLT and the real-time
// signals; one table in system.cpp) ends the session through end_program_on_signal. SIGXFSZ from
// the file-size limit makes the write fail with "File too large" instead, which the program reports
// as any failed write; sent by another process it ends the session as the others do. A signal that
// was ignored at the start stays ignored.
void remove_scratch_directory_on_signals();
// For a signal handler, with system calls only: the listing's last line (note_listing_for_signals),
// the temporary files of the replacements going on (file_replacement.h) and the scratch directory
// removed. clean_up_in_handler stops there; end_program_on_signal then ends the process by the
// signal's default action, so that the exit status says how the session ended.
void clean_up_in_handler(int signal_number);
[[noreturn]] void end_program_on_signal(int signal_number);
// Adds SIGINT, SIGXFSZ and every signal of the table to set: the signals whose handlers end the
// program, blocked while something a handler must find is being noted.
void add_ending_signals(sigset_t& set);

// The listing of a batch run (a descriptor of its file, duplicated here) receives one last line
// when a signal ends the run: lead, the signal's name ("SIGTERM"), tail and the date
// and time ("dd:mm:yyyy at hh:mm", of the fixed test clock when one is set). Its records must have
// reached the file (written unbuffered or flushed) for the line to follow them.
// forget_listing_for_signals() ends it, before the listing gets its own closing line.
void note_listing_for_signals(int descriptor, std::string_view lead, std::string_view tail);
void forget_listing_for_signals();
// Writes "dd:mm:yyyy at hh:mm" for local_seconds (seconds since 1970-01-01 00:00 of the local
// clock) into out (19 characters, no terminating zero); only arithmetic, as a signal handler may.
void moment_text(long long local_seconds, char* out);

// SIGINT. In an attended run (a terminal, the window, piped input) it asks the running command,
// macro, loop or command file to stop: interrupt_pending() holds until take_interrupt() takes
// the request at a safe point; the first request while no input is awaited says so at once on
// standard error. A second SIGINT within a second while the first is still pending
// (and the program is not waiting for input) ends the program as SIGTERM does. Once
// set_interrupt_ends_run(true) (a batch run), SIGINT ends the run at once: the scratch directory
// and the temporary files are removed and the exit status is 1. A SIGINT ignored at the start stays ignored.
void handle_interrupts();
void set_interrupt_ends_run(bool ends);
bool interrupt_pending();
// Clears the request; whether there was one.
bool take_interrupt();
// Set while the front end waits for a line to be typed: requests then never end the program.
void note_waiting_for_input(bool waiting);

// Takes an end of input (Ctrl-D) typed on an empty line at standard input, a terminal that reads
// lines, when it comes before anything else typed there, and says whether it did; text typed
// ahead, a terminal gone and input that is no terminal are left as they are.
bool take_end_typed_ahead();

// How a wait that the person at the terminal may end came out.
enum class WaitEnd { time_passed, interrupted, end_typed };
// Waits up to milliseconds, or until SIGINT asks to stop (the request stays pending for the
// caller to take, as at a prompt) or, with watch_terminal and standard input a terminal, an end of
// input (Ctrl-D) is typed there (it is taken; a line typed ahead is left for the next prompt).
// SIGINT is let in for the wait whatever the caller's signal mask blocks, and while the wait lasts
// it is taken as at a prompt: nothing is said and a second request does not end the program.
// The wait for another session's update (lock_folder) is made of these, so that either key ends it.
WaitEnd wait_unless_stopped(int milliseconds, bool watch_terminal);

// The program's exit status: 0, or 1 once the run has been marked as failed.
void mark_run_failed();
int exit_status();
// Writes one line on standard error saying that file could not be written and why (error is an
// errno value), once per file, and marks the run as failed.
void report_write_failure(std::string_view file, int error);
// True once a failure to write file has been reported.
bool write_failed(std::string_view file);
// Standard output: writes text (no newline added) and flushes; a failure is reported once.
void write_standard_output(std::string_view text);
void flush_standard_output();

// Takes "\" as "/" and, when the file is not found under the name as given, looks the last
// component up case-insensitively in its directory. Returns the name to use.
std::string resolve_path(std::string_view name);

}  // namespace kav::platform
