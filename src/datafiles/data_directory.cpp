// Data directory files: locating them through the profile, checking their header, reading one
// entry, item names, entry file paths and the language of an entry.
#include "datafiles/data_directory.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <charconv>

#include "kernel/file_areas.h"
#include "kernel/file_units.h"
#include "kernel/messages.h"
#include "kernel/output_line.h"
#include "kernel/prompts.h"
#include "platform/system.h"
#include "records/option_table.h"
#include "records/session_records.h"

namespace kav {

// Steps through the DIR= records of the profile and reads the entries of a directory into one
// shared buffer. A read_directory_file call in mode 0 leaves the unit behind the table's heading,
// and read_directory_entry goes on from there. Each entry read overwrites directory_entry, so a
// caller that needs one for longer has to copy it. The remaining functions take that buffer's
// records apart by column or write them back.
DirectoryEntryBuffer directory_entry;

namespace {

// substr clamps the length, so a record shorter than the prefix compares unequal.
bool starts_with(std::string_view record, std::string_view prefix) {
  return record.substr(0, prefix.size()) == prefix;
}

std::string upper_case(std::string_view text) {
  std::string s(text);
  for (char& c : s)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return s;
}

std::string trimmed_text(std::string_view text) {
  return std::string(trimmed(text));
}

// The three reports of an unusable directory file; the unit is closed.
void reject_directory_file(DirectorySearch& search, int status, bool format_error) {
  if (format_error) write_message(903, "directory format error, please report");
  write_message(998, "header error in directory file");
  write_message(988, "problem with directory file.");
  write_file_error(status, search.path);
  close_unit(search.unit);
  // Unit 0 tells the caller to pass over this directory; search.position stays set, so the next
  // call goes on after it.
  search.unit = 0;
}

// Reads one record of at most 80 characters; a longer one counts as a format error (-2).
int read_directory_line(int unit, std::string& record) {
  int status = read_record(unit, record);
  if (status != 0) return status;
  // -2 stays apart from the end of file so that an entry read can give message 903 for it; the
  // header check turns both into -1.
  if (record.size() > DIRECTORY_RECORD_LENGTH) return -2;
  return 0;
}

// Opens the directory file of search.path on search.unit and checks it up to "$TABLE".
void open_directory_table(DirectorySearch& search) {
  int iostat = 0;
  // A folder opens on some systems, but holds no records: it is refused as a file that does not open.
  if (platform::is_directory(system_file_path(search.path))) iostat = EISDIR;
  if (iostat != 0 || open_file_checked(search.unit, search.path, 5, 1, iostat) != 0) {
    write_message(988, "problem with directory file.");
    write_file_error(iostat, search.path);
    close_unit(search.unit);
    search.unit = 0;
    return;
  }
  std::string record;
  int status = read_directory_line(search.unit, record);
  if (status != 0 || !starts_with(record, "$$KAVDIR")) {
    // A wrong first record leaves status 0, and the end of the file or an overlong record a
    // negative one; these are reported as -1, a positive I/O status as it is.
    reject_directory_file(search, status > 0 ? status : -1, false);
    return;
  }
  do {
    status = read_directory_line(search.unit, record);
    if (status != 0) {
      reject_directory_file(search, status > 0 ? status : -1, false);
      return;
    }
  } while (!starts_with(record, "//"));
  status = read_directory_line(search.unit, record);
  if (status != 0) {
    reject_directory_file(search, status > 0 ? status : -1, false);
    return;
  }
  if (!starts_with(record, "$TABLE")) reject_directory_file(search, -1, true);
}

// Failure of an entry read: the file error (unless a bad record, with its own message, is the
// cause) and the note that the command stops there, since a damaged table cannot be searched on.
int entry_read_failure(int io_status, int& status, bool bad_record = false) {
  status = io_status;
  if (!bad_record) write_file_error(io_status, "WA_directory: Contact directory manager");
  put_text(2, ">>> Damaged directory entry: the command stops here. Contact directory manager.");
  return 1;
}

}  // namespace

// The padding lets other code index columns, such as r[2] or records[1][12], without a length
// check.
void DirectoryEntryBuffer::append(std::string_view record) {
  records.push_back(padded_record(record));
}

std::string_view record_columns(std::string_view record, int from, int to) {
  return whole_characters(record, static_cast<std::size_t>(from), static_cast<std::size_t>(to));
}

std::string padded_record(std::string_view record) {
  std::string s(record);
  if (s.size() < DIRECTORY_RECORD_LENGTH) s.resize(DIRECTORY_RECORD_LENGTH, ' ');
  return s;
}

// Each call scans the profile again from its first DIR= record and counts up to search.passed, so
// it does not depend on profile lookups made in between. With passed at 2, records 1 and 2 are
// skipped and the third is the first one considered. A caller that loops must leave position and
// passed alone.
void read_directory_file(int mode, DirectorySearch& search) {
  if (search.position == 0) search.passed = 0;
  std::string value;
  std::string record;
  int ordinal = 0;
  int found = 1;
  for (int continue_search = 0;; continue_search = 1) {
    found = find_profile_entry(continue_search, "DIR=", value, record);
    if (found != 0) break;
    ++ordinal;
    if (ordinal <= search.passed) continue;
    std::string padded = padded_record(record);
    if (search.by_name && trimmed(record_columns(padded, 5, 12)) != search.name.trimmed()) continue;
    break;
  }
  if (found != 0) {
    if (search.by_name) write_message(203, "No such directory " + std::string(search.name.trimmed()));
    search.position = -1;
    search.unit = 0;
    search.folder.clear();
    return;
  }
  std::string padded = padded_record(record);
  // Set before the file is tried, so a directory that is missing or refused does not come up again
  // in the next call.
  search.passed = ordinal;
  search.position = ordinal;
  if (!search.by_name) search.name = record_columns(padded, 5, 12);
  search.kind = padded[12];
  // The length check gives an empty path for a record that ends at or before column 13, where
  // substr could otherwise throw.
  search.path = trimmed_text(record.size() > 13 ? std::string_view(record).substr(13) : std::string_view());
  std::replace(search.path.begin(), search.path.end(), '\\', '/');
  // Directories share this unit, so whatever is still open on it is closed first. Mode 1 returns
  // the number with no file open on it.
  search.unit = file_units[UE_GENERAL_INPUT];
  close_unit(search.unit);
  search.folder = path_directory(search.path);
  // Returning before the existence test lets PUT choose a directory whose file it has yet to
  // create.
  if (mode == 1) return;
  // A folder of that path exists, but is no directory file: the open refuses it (message 988).
  if (search.path.empty() || (!file_exists(system_file_path(search.path)) &&
                              !platform::is_directory(system_file_path(search.path)))) {
    // A missing user directory is passed over without a message. Position -2, unlike -1, lets the
    // caller's loop go on to the next DIR= record.
    if (search.kind != 'U') write_message(202, "No such directory " + std::string(search.name.trimmed()));
    search.unit = 0;
    search.position = -2;
    return;
  }
  if (mode >= 2) return;
  open_directory_table(search);
}

// The result says whether reading may go on, status what was read. The end of the file is a
// failure even between entries, because the table has to close with "//".
int read_directory_entry(int unit, int& status) {
  DirectoryEntryBuffer& e = directory_entry;
  e.clear();
  std::string record;
  int io = read_directory_line(unit, record);
  if (io == -2) {
    write_message(903, "directory format error, please report");
    return entry_read_failure(-1, status, true);
  }
  if (io != 0) return entry_read_failure(io, status);
  // Stored before it is classified, so at the table's end records[1] holds "//" and no entry: test
  // status before using the buffer.
  e.append(record);
  if (starts_with(record, "//")) {
    status = 1;
    return 0;
  }
  if (!starts_with(record, "$")) {
    put_text(0, "<903> Bad directory entry id ($):");
    record_message_number(903);
    put_trimmed_text(2, record);
    return entry_read_failure(-1, status, true);
  }
  for (;;) {
    io = read_directory_line(unit, record);
    if (io == -2) {
      write_message(903, "directory format error, please report");
      return entry_read_failure(-1, status, true);
    }
    if (io != 0) return entry_read_failure(io, status);
    e.records[0] = padded_record(record);
    e.append(record);
    // The "O" record is already stored here, so records[count()] is the closing record; REPLACE
    // relies on that to update the replacement count.
    if (starts_with(record, "O")) break;
  }
  status = 0;
  return 0;
}

// Takes the text from the first source that has one, then splits it at the first dot and the first
// colon: "lib:sales.x" gives directory LIB, WA name SALES and type X. A later check can fail with
// the type already stored, so item counts only after a result of 0.
int prompt_item_name(int given, std::string_view name, ItemName& item) {
  item = ItemName{};
  std::string text;
  if (given == 0) {
    if (option_table.quoted_count > 0) {
      if (static_cast<std::size_t>(option_table.quoted_count) > ITEM_NAME_LENGTH) {
        write_message(5, "Name too long.");
        return 1;
      }
      text = option_table.quoted_text.trimmed();
    } else if (!option_table.first_keyword.is_blank()) {
      text = option_table.first_keyword.trimmed();
      // The name was typed as a keyword; clearing its slot keeps it from being taken for an option
      // later.
      option_table.keywords[1].clear();
    } else if (!is_interactive()) {
      write_message(5, "Name required.");
      return 1;
    } else {
      for (;;) {
        std::string answer;
        if (prompt_input("*name?:", answer, LINE_LENGTH) != 0) return 1;
        std::string t = trimmed_text(answer);
        if (t == "?") {
          put_text(2, "Enter a name for the item");
          continue;
        }
        // The limit of 22 is 8 + 1 + 8 + 1 + 4 for directory, colon, name, dot and type; the
        // single parts are checked after the split.
        if (t.empty() || t.size() > ITEM_NAME_LENGTH) {
          write_message(5, "zero length name or name too long");
          continue;
        }
        if (t.find(' ') != std::string::npos) {
          write_message(5, "no spaces permitted within name");
          continue;
        }
        text = t;
        break;
      }
    }
  } else {
    text = trimmed_text(name);
  }
  text = upper_case(text);
  // Both positions refer to the uncut text. Once the type is cut off, a colon behind the dot lies
  // past the end of text, so the split below compares it with text.size() before calling substr.
  std::size_t dot = text.find('.');
  std::size_t colon = text.find(':');
  if (dot != std::string::npos) {
    std::string type = text.substr(dot + 1);
    if (type.size() > 4) {
      write_message(5, "Type > 4 chars");
      return 1;
    }
    item.type = type;
    text.resize(dot);
  }
  constexpr std::string_view NAME_MESSAGE = "WA name: no name or too long (max. 8 characters).";
  // An empty WA name passes only when given is not 0; "LIB:" then stands for a directory alone.
  auto bad_name = [&](std::string_view wa) { return wa.size() > 8 || (wa.empty() && given == 0); };
  if (colon != std::string::npos) {
    std::string wa = colon + 1 < text.size() ? text.substr(colon + 1) : std::string();
    std::string dir = text.substr(0, std::min(colon, text.size()));
    if (bad_name(wa)) {
      write_message(5, NAME_MESSAGE);
      return 1;
    }
    if (colon == 0) {
      write_message(5, "Error in directory name.");
      return 1;
    }
    if (dir.size() > 8) {
      write_message(5, NAME_MESSAGE);
      return 1;
    }
    item.wa_name = wa;
    item.directory = dir;
    return 0;
  }
  if (bad_name(text)) {
    write_message(5, NAME_MESSAGE);
    return 1;
  }
  item.wa_name = text;
  return 0;
}

std::string entry_file_path(std::string_view file_name, std::string& folder) {
  std::string name = trimmed_text(file_name);
  // The star gives way to the caller's folder, which stays unchanged: "*SALES.DAT" with "/data/"
  // gives "/data/SALES.DAT".
  if (!name.empty() && name[0] == '*') return trimmed_text(folder) + name.substr(1);
  std::replace(name.begin(), name.end(), '\\', '/');
  folder = path_directory(name);
  return name;
}

int write_directory_record(int unit, std::string_view text) {
  int status = write_record(unit, padded_record(text));
  if (status == 0) return 0;
  write_file_error(status, " (directory write)");
  return 1;
}

void note_ignored_records(const DirectoryEntryBuffer& entry) {
  // Record 39 may be the closing record of an entry that DED filled; any other record from there
  // on is beyond what the commands act on.
  if (entry.count() <= ENTRY_ACTION_RECORDS + 1) return;
  write_message(998, "Exceeding directory entries ignored");
  put_text(2, "Entry " + std::string(trimmed(record_columns(entry.records[1], 2, 9))) + ": records after " +
                  std::to_string(ENTRY_ACTION_RECORDS) + " not acted on.");
}

int write_entry_records(int unit, const DirectoryEntryBuffer& entry) {
  // Starts at 1 to leave out the scratch record. After a failure the earlier records are already
  // written to the unit.
  for (int i = 1; i <= entry.count(); ++i)
    if (write_directory_record(unit, entry.records[static_cast<std::size_t>(i)]) != 0) return 1;
  return 0;
}

EntryLanguage apply_entry_language(const DirectoryEntryBuffer& entry, char first, char second) {
  EntryLanguage result;
  int count = std::min(entry.count(), ENTRY_ACTION_RECORDS);
  result.head = count >= 1 ? entry.records[1] : padded_record("");
  result.file = count >= 2 ? entry.records[2] : padded_record("");
  if (count < 2 || result.file[0] != 'F' || result.file[2] == first) return result;
  int chosen = 0;
  // The second letter is tried only if the first found nothing. The scan for one letter runs to
  // the end, so with matching "X" records at 4 and 7, record 7 is used.
  for (char letter : {first, second}) {
    for (int i = 3; i <= count; ++i) {
      const std::string& r = entry.records[static_cast<std::size_t>(i)];
      if (r[0] == 'X' && r[1] == letter) chosen = i;
    }
    if (chosen != 0) break;
  }
  if (chosen == 0) return result;
  const std::string& x = entry.records[static_cast<std::size_t>(chosen)];
  // Columns 1-13 stay, the 48 columns 4-51 of the "X" record replace the descriptor and 19 blanks
  // follow: 13 + 48 + 19 = 80.
  result.head = result.head.substr(0, 13) + std::string(record_columns(x, 4, 51)) + std::string(19, ' ');
  // An "F" record right behind the "X" record replaces record 2. Otherwise the file of record 2
  // stays and label_file names the labels to read over it. Testing chosen < count first keeps the
  // index inside the records.
  if (chosen < count && entry.records[static_cast<std::size_t>(chosen + 1)][0] == 'F') {
    result.file = entry.records[static_cast<std::size_t>(chosen + 1)];
  } else {
    result.has_label_file = true;
    result.label_file = record_columns(x, 52, 79);
  }
  result.file[2] = x[1];
  return result;
}

bool is_loadable_entry(const DirectoryEntryBuffer& entry) {
  return entry.count() >= 2 && record_columns(entry.records[1], 10, 11) == "WA" && entry.records[2][0] == 'F';
}

int entry_wa_number(std::string_view file_record) {
  std::string field(trimmed(record_columns(file_record, 4, 5)));
  // from_chars does not skip blanks, so they are passed here: " 3" gives 3. Anything behind the
  // digits voids the number, so "7x" gives 1, not 7.
  std::size_t k = field.find_first_not_of(' ');
  if (k == std::string::npos) return 1;
  int n = 0;
  auto [p, ec] = std::from_chars(field.data() + k, field.data() + field.size(), n);
  if (ec != std::errc() || p != field.data() + field.size()) return 1;
  // PUT records 0 for the only WA of the file it wrote: that is its first block.
  return n == 0 ? 1 : n;
}

// Column 12 has to be blank too, so a "WAM" entry can be loadable without being a WA entry, and
// REPLACE refuses it.
bool is_wa_entry(const DirectoryEntryBuffer& entry) {
  return is_loadable_entry(entry) && record_columns(entry.records[1], 10, 12) == "WA ";
}

}  // namespace kav
