// File units: numbered handles of the session's record files, with the behaviour of sequential
// record files (open status codes, formatted and unformatted records, rewind, end-file, append,
// unnamed scratch files, close with keep or delete), the inquiries about them, and the small
// operating-system services the session needs (date-time stamp, directories, the "$" line).
// Console unit 5 reads from the platform's input line and screen unit 6 writes into its output
// region unless a file is connected to them; in a batch run entry 2 of file_units names the
// listing's unit instead.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "records/limits.h"

namespace kav {

// I/O status of an operation the user cancelled: no system status to report.
constexpr int IOSTAT_CANCELLED = 9999;
// I/O status of a failure that the C library did not describe.
constexpr int IOSTAT_FAILED = 5;
// I/O status of a text record longer than MAX_TEXT_RECORD, which is not read.
constexpr int IOSTAT_RECORD_TOO_LONG = 9998;
// I/O status of an unformatted record that the file's framing shows to be damaged: a length word
// past any record the system writes, or a record cut short (its closing length word missing or
// different from its opening one). No system call failed: the file is what is wrong.
constexpr int IOSTAT_BAD_LENGTH = 9997;
constexpr int IOSTAT_CUT_RECORD = 9996;
// I/O status of a file whose records contradict its layout: a record that does not hold what its
// place asks for (a count larger than the values that follow it), or a file that ends before the
// records it announces.
constexpr int IOSTAT_BAD_RECORD = 9995;
constexpr int IOSTAT_FILE_ENDS = 9994;
// Longest text record read: a whole work area of values of 15 characters with a separator each.
// No field of the work area can come from a longer one.
constexpr std::size_t MAX_TEXT_RECORD = static_cast<std::size_t>(NVAR) * MCAS * 16;

enum class OpenMode { read, write_new, replace, append, scratch };

// Opens path on unit for formatted records; 0 or an I/O status > 0.
int open_unit(int unit, const std::string& path, OpenMode mode);
// Opens name on unit by status code (sign ignored): 1 NEW (asks before replacing an existing
// file), 2 OLD, 3 REPLACE, 4 SCRATCH (unnamed, name ignored), 5 OLD read-only, 6 APPEND, 7 NEW
// that replaces an existing file (asked as for 1) only when the unit is closed and kept: until
// then the records go to a file beside it, which a close with delete drops. Odd form
// codes are formatted, even ones unformatted; 3 is a print file. Returns 0, or 1 with iostat > 0
// (9999 when the user refused to overwrite). Writes no error message.
int open_file_checked(int unit, std::string_view name, int status, int form, int& iostat);
// Asks before the existing file name is replaced ("File exists. Overwrite it?"; SET SECURE's
// overwrite letter "O" replaces without asking). 0 go on (also when there is no such file); 1
// when declined (iostat 9999), for a directory (iostat EISDIR) or when the note could not be
// written. "File overwritten." is said only once the new content is in place: by the unit that
// replaces the file when it is committed, by write_text_file, or by note_file_overwritten; a
// REPLACE open (status 1 of open_file_checked) says it when it empties the file.
int confirm_file_replace(std::string_view name, int& iostat);
// After the new content of name is in place by other means: "File overwritten." on channel 6
// when its replacement was the one confirmed last.
void note_file_overwritten(std::string_view name);
// Opens a new, empty file on unit that is to replace name (form as for open_file_checked; see
// platform/file_replacement.h for what a replaced file keeps); unit_file_name gives name.
// commit_unit_file puts the file in place under name; closing the unit before that drops it, so
// no file of that name is ever seen half written. A directory named is refused. Its records are flushed only
// by commit_unit_file (or when the unit is read or positioned), so a failing write may be reported by a later
// write or by the commit. 0, or 1 with iostat > 0.
int open_unit_provisional(int unit, std::string_view name, int form, int& iostat);
// Opens name on unit for text records as a connection kept open between commands (the RAWOUT
// file, the log, the print file): an existing file is announced and asked about as for status 1 of
// open_file_checked, but it stays as it is until a command that writes to the unit ends. The
// records of each command go to a copy beside the file, which commit_kept_units puts in its place
// when the command ends ("File overwritten." then, the first time); a step that failed is dropped,
// so that the file holds what it held after the last command that wrote to it whole. close_unit
// with keep puts the last step in place (a new name gets a file even when nothing was written),
// without keep removes the file the connection put there. A device or a named pipe that a process
// reads takes the records as they are written. 0, or 1 with iostat > 0.
int open_file_kept(int unit, std::string_view name, int& iostat);
// Puts what the commands wrote to the kept connection on unit in place now; 0, or the status of the
// failure, after which the unit holds what was in place before (nothing is reported).
int commit_kept_unit(int unit);
// At the end of every command: each kept connection written to is put in place; a failure is
// reported with the file's name and what it keeps. 0, or 1 when one failed.
int commit_kept_units();
// Puts the file of unit (opened by open_file_kept or open_file_staged, still open) and the text file
// name of lines in place together, as one set: both or neither, the old ones kept on a failure.
// name is announced and confirmed first when it exists, as for write_text_file. 0, or 1 with
// iostat > 0 (9999 when the user refused to overwrite), after which neither file has changed.
int put_in_place_with_text_file(int unit, std::string_view name, const std::vector<std::string>& lines,
                                int& iostat);
// The same without a question or a note, for a file of the program's own (a data directory that
// takes the entry of the file on unit, which open_unit_provisional may have opened too): 0, or the
// I/O status of the failure, after which neither file has changed (a unit that is no kept
// connection is then closed without keep, which drops what it wrote).
int commit_unit_with_text_file(int unit, std::string_view name, const std::vector<std::string>& lines);
// Flushes the records written on unit; a provisional file then goes to disk and is renamed to its
// name (replacing a file there). 0 or an I/O status.
int commit_unit_file(int unit);
// Begins the next step of a file that a commit_unit_file put in place and whose unit stays open
// for more records (a system file written block by block): what the file holds so far is copied
// to a new file beside it, which takes the records of the step and takes the file's place at the
// next commit_unit_file. Closing the unit before, without keep or after a failure, drops the step,
// so that the file keeps what it held before the step, whatever happens to the step. 0 or an I/O
// status.
int continue_unit_file(int unit);
bool unit_is_provisional(int unit);
// Byte position of unit in its file after flushing; -1 when unknown.
long unit_position(int unit);
// Cuts the file of unit at position (a value unit_position gave) and writes on from there; 0 or
// an I/O status.
int truncate_unit(int unit, long position);
// Opens name on unit for new text records like status 1 of open_file_checked (an existing file is
// announced and, unless overwriting is allowed, asked about; a directory is refused), as a
// provisional file whose records are not held back: close_unit with keep puts it in place under
// name, closing without keep removes it, so that name keeps its old contents until the new file is
// complete. 0, or 1 with iostat > 0 (9999 when the user refused to overwrite).
int open_file_staged(int unit, std::string_view name, int& iostat);
// Writes one record (a text line, or for an unformatted unit one length-framed block) and, unless
// flush is false, hands it to the system at once; 0 or an I/O status > 0.
int write_record(int unit, std::string_view record, bool flush = true);
// Hands the records written without flush to the system; 0 or an I/O status > 0.
int flush_unit(int unit);
// Writes lines as the text file name, as a new file (an existing file is announced and confirmed
// first, as for status 1 of open_file_checked). The file is written beside its old version and put
// in its place only when complete, so that a failed write leaves the old file. 0, or 1 with
// iostat > 0 (9999 when the user refused to overwrite).
// The whole content of the file name (found as system_file_path finds it); 0, or the errno or
// open status why not.
int read_named_file(std::string_view name, std::string& content);
// Writes content as the whole of the file name, as a replacement of it; 0, or the errno why not
// (the old file then stays as it was).
int write_named_file(std::string_view name, std::string_view content);
// The same for content that is no text (a binary file).
int write_named_binary_file(std::string_view name, std::string_view content);
// Appends content to the file name (made when it does not exist); 0, or the errno why not.
int append_named_file(std::string_view name, std::string_view content);
int write_text_file(std::string_view name, const std::vector<std::string>& lines, int& iostat);
// Reads one record (a trailing CR dropped from text lines); 0, -1 at the end of the file, or an
// I/O status > 0 (IOSTAT_RECORD_TOO_LONG for a text line longer than MAX_TEXT_RECORD, which is
// passed over: memory stays bounded).
int read_record(int unit, std::string& record);
// Closes unit, keeping or deleting its file (a staged or replacing file is renamed into place or
// removed); 0 or an I/O status.
int close_unit(int unit, bool keep = true);
// Closes unit with code 0 plain, 1 keep, 2 delete; iostat receives the status.
void close_unit(int unit, int code, int& iostat);
// Puts the end of the file at the current position and rewinds the unit.
void end_file(int unit);
// Positions unit at its first record; 0 or an I/O status.
int rewind_unit(int unit);
// Positions unit after its last record (the next write appends); 0 or an I/O status.
int skip_to_end(int unit);
bool unit_is_open(int unit);
// True when unit is connected for text records.
bool is_formatted_unit(int unit);
// Name of the file connected to unit as it was given (empty when none).
std::string unit_file_name(int unit);
// The system's descriptor of the file connected to unit; -1 when none.
int unit_descriptor(int unit);
// True when unit writes to the screen (the help/output window).
bool is_screen_unit(int unit);
// Closes every unit connected to a file (the end of the program).
void close_all_units();

// True for the name of a system scratch file ("K&A&V&S." and no directory): a file of the
// session's own that the user never named.
bool is_scratch_name(std::string_view name);
// The name under which the system opens a file: "\" taken as "/", system scratch names
// ("K&A&V&S.") placed in the session's private directory, and an existing file found whatever
// the case of its last component.
std::string system_file_path(std::string_view name);
// Removes the file name (found as system_file_path finds it); 0 or the errno why not.
int remove_file(std::string_view name);
// Whether the existing file name could be opened for writing now: 0, or the errno or open status
// why not. Nothing is changed.
int write_access_error(std::string_view name);
// True when a file (not a directory) of that name exists. Every open and both checks here refuse
// a name the user typed between quotes longer than the quoted field (the command's quoted text,
// cut): ">>> A name typed between quotes holds at most 60 characters." once for the command, the
// open's status ENAMETOOLONG, no file of that name, and report_not_a_file true.
bool file_exists(const std::string& path);
// True (the limit said once for the command, as for every open) when the command's quoted text,
// a file name that the command passes on, was typed longer than the quoted field: the name is
// refused, never used cut.
bool quoted_name_too_long();
// The most characters of a file name typed in the toolbox, where names are not quoted.
constexpr std::size_t TOOL_NAME_LENGTH = 60;
// A name typed longer than its field (limit characters): refused with a line that names the limit
// (">>> A file name holds at most 60 characters.") and true.
bool refuse_long_name(std::string_view name, std::size_t limit);
// A name given as a file that names something else (a folder, a named pipe, a socket or a
// device): message 37 "<shown> is a folder, not a file." (a named pipe, ...) and true; false (and
// nothing said) for a regular file or a name that does not exist.
bool report_not_a_file(const std::string& path, std::string_view shown);

// True for the I/O status of an open refused because the name is no file of that use: a folder,
// a named pipe (to read, or one that no process reads), a socket, a device to read.
bool is_not_a_file_status(int iostat);

// ddmmyyyyhhmmss of the session clock.
std::string date_time_stamp();
// Makes dir (trailing blanks ignored) the current directory; true on success.
bool change_directory(std::string_view dir);
// Directory of the program file with its trailing "/" (the program path itself when it has no
// directory part).
std::string program_directory();
// Free disk space is not measured: always -2.
int free_disk_space();
// The "$" system-command line: runs columns 2-80 of the command line through the shell; a blank
// rest starts an interactive shell. 0, or 1 after help.
int dos_shell();

// Fixed points where nothing happens on this system.
inline void profile_hook() {}
inline void message_hook() {}
inline void interpreter_start_hook() {}

}  // namespace kav
