// File areas and file services: system scratch files with generated names, lookup of KEY=
// entries in the session profile, text documents with an optional ".ID" line, appending and
// copying on units, paths in the named file areas, splitting and testing file names, language
// variants of help files, and the operating-system file operations chosen by a two-letter code.
// Directories of the areas end with "/"; a "\" in a name is taken as "/".
#pragma once

#include <string>
#include <string_view>

#include "records/text.h"

namespace kav {

// The system scratch files of the session.
struct ScratchFileState {
  int counter = 0;  // numbered scratch files made so far (K&A&V&S.001 is the first)
  Text<8> letters;  // letters of the lettered scratch files made, each once, in order
};
extern ScratchFileState scratch_file_state;

// kind > 4 closes unit and deletes its file. Otherwise builds the name: kind < 0 lettered
// (K&A&V&S. + letter + "SC"), else numbered (counter + 1 in three digits, returned in number).
// |kind| 2 only names; 1 opens NEW or OLD, 3 and 4 OLD, with form. 0, or 1 after the file error.
int open_scratch_file(int kind, int unit, int& number, int form, char letter, std::string& name);
// Kind 1 ".KS", 2 ".KB", 3 "K&A&V&S."; others empty.
std::string_view standard_file_ending(int kind);
// Searches the session profile for a record starting with key ("SPR="); value := columns 14-80,
// record := the whole record. continue_search non-zero goes on after the last record found.
// 0 found, 1 not found, 2 read error (reported).
int find_profile_entry(int continue_search, std::string_view key, std::string& value, std::string& record);
// Opens an existing text file for reading; a missing file appends note on channel. has_id tells
// whether the first record was an ".ID" line (the file then stays after it). opened 1 when open,
// also for an empty file; an open or read error is reported and leaves it 0.
void open_text_document(int unit, std::string_view name, int channel, int& has_id, std::string& first_record,
                        std::string_view note, int& opened);
// Opens the text document path for reading on unit, its language variant first (path becomes the
// name of the file opened): 0 opened, has_id telling whether an ".ID" first line was passed over;
// 1 when there is no such file; 2 when it could not be opened or read (reported; a file that
// vanished meanwhile writes note on channel).
int open_localized_document(int unit, std::string& path, int channel, std::string_view note, int& has_id);
// Positions the file of unit at its end for writing (mode 4: unit then names a scratch copy).
// 0, or 1 after the file error.
int reopen_for_append(int& unit, int& spare_unit, int mode, int form);
// Copies the remaining records of input to output (mode 1 text lines trimmed, else unformatted).
// 0, or 1 after the file error.
int copy_file(int input_unit, int output_unit, int mode);
// The path of name in area (1..14; -1 the directory alone; 0 none) with directory joined on and
// default_extension added when name has no extension separator.
std::string area_file_path(std::string_view name, int area, std::string_view default_extension,
                           std::string_view directory);
// The path up to and including its last "/" (empty when none).
std::string path_directory(std::string_view path);
// name and "/" after the last non-blank of path.
void join_path(std::string& path, std::string_view name);
// True when the text after the last extension separator equals extension, ignoring case.
bool has_file_extension(std::string_view name, std::string_view extension);
void split_file_name(std::string_view path, std::string& directory, std::string& file,
                     std::string& extension);
// Replaces name by its variant for the first, else the second language letter when that file
// exists; exists tells whether the resulting name exists.
void find_localized_file(int mode, std::string& name, bool& exists);
// Variant of base for letter: mode 1 base.letter, 2 base + letter, else dir/letter/file.ext.
std::string localized_file_name(int mode, char letter, std::string_view base);
// One file operation by code (SR, SW, RF, MD, EV, HB, CF, CO, LC, DF); second receives the value
// of EV. Returns the operation's status (-1 unknown code or failure).
int file_operation(std::string_view code, std::string_view first, std::string& second);
// True when code (two letters, any case) is an operation that file_operation carries out, so that
// its status -1 means a failure rather than an unknown code.
bool is_file_operation(std::string_view code);
// Makes the user's file name writable for a while, so that a new file can take its place (the
// bits it had are given back by restore_protection, or by a signal that ends the program, unless
// a protection set afterwards settles them: file_operation's "SR" and "SW"). False when it could
// not be changed, also when no more such changes can be noted.
bool make_replaceable(std::string_view name);
void restore_protection(std::string_view name);
// Starts the external line editor on file and waits for it; true when it could be started.
bool start_text_editor(std::string_view file);
// Raises the help window: there is no separate help window here.
inline void bring_help_window_to_front(int) {}

}  // namespace kav
