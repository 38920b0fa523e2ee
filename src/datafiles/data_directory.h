// Data directories: the text files that catalogue saved WAs and other items under names of up to
// 8 characters. The profile declares them with DIR= records (columns 5-12 the name, 13 the kind
// letter, "U" for a user directory, 14-80 the path of the file) in search order. A directory file
// starts with "$$KAVDIR", free records up to "//", "$TABLE", then the entries in ascending order of
// item name and a closing "//". An entry runs from its head record ("$" in column 1) to the first
// following record whose column 1 is "O".
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "kernel/file_units.h"
#include "records/text.h"

namespace kav {

constexpr std::size_t DIRECTORY_RECORD_LENGTH = 80;
// Records of an entry that the directory commands act on; further records are carried along.
constexpr int ENTRY_ACTION_RECORDS = 38;
// Longest item name the user may type: [dir:]name[.type].
constexpr std::size_t ITEM_NAME_LENGTH = 22;

// The entry last read: records[1..count()], each blank-padded to 80 characters; records[0] is the
// scratch record (the record last read, saved command lines).
struct DirectoryEntryBuffer {
  std::vector<std::string> records{std::string(DIRECTORY_RECORD_LENGTH, ' ')};
  int count() const { return static_cast<int>(records.size()) - 1; }
  void clear() { records.resize(1); }
  void append(std::string_view record);
};
extern DirectoryEntryBuffer directory_entry;

// Columns from..to (1-based, inclusive, bytes) of a record padded to 80 characters, narrowed to
// the characters that lie wholly inside them (a character the columns cut is left out).
std::string_view record_columns(std::string_view record, int from, int to);
// record blank-padded (never cut) to 80 characters.
std::string padded_record(std::string_view record);

// The search state over the DIR= records of the profile.
struct DirectorySearch {
  int position = 0;  // in: 0 start at the first DIR= record; out: ordinal found, -1 none, -2 file missing
  int passed = 0;    // DIR= records passed so far (where the next call goes on)
  bool by_name = false;
  Text<8> name;        // in with by_name, else out
  char kind = ' ';     // column 13 of the record found
  std::string path;    // path of the directory file (columns 14-80)
  std::string folder;  // the path up to and including its last "/"
  int unit = 0;        // the directory unit when usable, 0 otherwise
};

// Locates the next directory. mode 0 opens the file and checks it up to its "$TABLE" record (the
// unit then stands after it); 1 only locates; 2 or more also requires the file to exist.
void read_directory_file(int mode, DirectorySearch& search);

// Reads the entries of the directory open on search.unit into directory_entry one by one and
// calls each() for them until it returns non-zero; closes the unit. each's non-zero result, 0 at
// the table's end, or 1 after the messages of a broken entry.
template <typename Each>
int for_each_directory_entry(DirectorySearch& search, Each each);

// Reads the next entry of the opened directory into directory_entry. 0 with status 0 for an entry,
// status 1 when the table's "//" was read; 1 after the messages, with status -1 for a broken entry
// or a premature end, else the I/O status.
int read_directory_entry(int unit, int& status);

// The parts of an item name [dir:]name[.type], upper case, blank when absent.
struct ItemName {
  Text<8> wa_name;
  Text<8> directory;
  Text<4> type;
};
// given 0: the name comes from the command (quoted string, else the first keyword, whose option
// slot is then blanked) or is asked for; given 1: name is only split and may lack a WA name.
// 0 done; 1 after message 5, or when the prompt was cancelled.
int prompt_item_name(int given, std::string_view name, ItemName& item);

// The full path of an entry's file name: "*name" lies in folder; another name stands as it is
// and folder becomes its own folder.
std::string entry_file_path(std::string_view file_name, std::string& folder);

// Message 998 and the entry's name when the entry holds records past those the commands act on
// (ENTRY_ACTION_RECORDS and its closing record): said by the command that acts on the entry.
void note_ignored_records(const DirectoryEntryBuffer& entry);

// Writes text (padded to 80) as one record; the records 1..count of directory_entry. 0, or 1 after
// the file error " (directory write)".
int write_directory_record(int unit, std::string_view text);
int write_entry_records(int unit, const DirectoryEntryBuffer& entry);

// Records 1 and 2 of the current entry in the language of the letters first, else second.
struct EntryLanguage {
  std::string head;  // record 1
  std::string file;  // record 2
  bool has_label_file = false;
  std::string label_file;  // 28 characters
};
EntryLanguage apply_entry_language(const DirectoryEntryBuffer& entry, char first, char second);

// True for an entry of type "WA " whose second record is an "F" record; loadable (GET) when the
// type only begins with "WA".
bool is_wa_entry(const DirectoryEntryBuffer& entry);
bool is_loadable_entry(const DirectoryEntryBuffer& entry);

template <typename Each>
int for_each_directory_entry(DirectorySearch& search, Each each) {
  int result = 0;
  for (int status = 0; result == 0;) {
    if (read_directory_entry(search.unit, status) != 0) {
      result = 1;
      break;
    }
    if (status == 1) break;
    result = each();
  }
  close_unit(search.unit);
  return result;
}

// The number of the WA inside the file of a file record (columns 4-5): 1 when blank, unreadable
// or 0 (the only WA of a file that PUT wrote).
int entry_wa_number(std::string_view file_record);

}  // namespace kav
