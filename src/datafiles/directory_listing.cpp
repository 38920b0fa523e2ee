// DIR: lists the entries of the data directories (all, one directory, names matching a pattern,
// or names and descriptors holding a text), shows more of each entry, checks that the files of
// WA entries exist, lists the dictionary of a saved WA and writes the names to RAWOUT.
#include <string>
#include <string_view>
#include <vector>

#include "datafiles/data_directory.h"
#include "datafiles/directory_commands.h"
#include "datafiles/system_file.h"
#include "datafiles/system_file_format.h"
#include "kernel/channels.h"
#include "kernel/command_queue.h"
#include "kernel/file_units.h"
#include "kernel/help_display.h"
#include "kernel/messages.h"
#include "kernel/option_queries.h"
#include "kernel/output_line.h"
#include "kernel/substitution.h"
#include "kernel/utilities.h"
#include "records/option_table.h"
#include "records/session_records.h"
#include "records/work_area.h"

namespace kav {

namespace {

// Lists directory entries by walking the directories in cmd_dir and calling list_entry for each
// entry, which is found in the shared directory_entry. read_dir_options must run first: it turns
// the keywords into a DirState, and this one object then steers the filter, the output form and
// the channel and collects the counts for closing_lines. The output helpers return 0 to go on and
// 1 to stop; a 1 passes up through the entry walk and ends the command without the closing lines.
enum NameMode { ALL_ENTRIES = 0, BY_NAME = 1, SEARCH_TEXT = 2 };

// Lives for one DIR command. The upper fields are set by read_dir_options and then stay fixed,
// while listed, missing and names_pending change with the entries.
struct DirState {
  NameMode mode = ALL_ENTRIES;
  // Only says that a pattern is in use; the pattern itself was handed to set_wildcard_pattern, and
  // match_wildcard is given just the name.
  bool wildcard = false;
  bool short_list = false;
  int full = 0;   // 0 none, 1 FULL, 2 FULL ALL
  int write = 0;  // 0 none, 1 WRITE, 2 WRITE with FULL
  bool dict = false;
  bool check = false;
  int channel = 19;
  int listed = 0;
  int missing = 0;
  bool names_pending = false;  // SHORT: names wait on the output line
  std::string search_text;     // SEARCH: the quoted text as typed
  ItemName item;
};

constexpr std::string_view DIR_HELP[] = {" Directory of available data sets (WAs) (for access by GET)",
                                         "",
                                         "   DIR          list all data sets",
                                         "   DIR SHORT    list all data sets (names only)",
                                         "   DIR \"name\"   list named entry (with descriptor)",
                                         "",
                                         " Full Syntax:",
                                         "",
                                         " DIR [\"name\" {SEARCH}] [SHORT | FULL {ALL}] [CHECK] [WRITE]",
                                         "             [DICT {PRINT}]",
                                         "  \"name\" is  [dir:]waname, waname may include wildcards (e.g.",
                                         "             DIR \"VOT*\" shows all names starting with l VOT)",
                                         "   SEARCH    looks for \"name\" in names and descriptors",
                                         "  other opt.  see manual (advanced options)",
                                         ""};

// Cuts by bytes and always returns width bytes, so that short names compare equal to the
// blank-padded name columns.
std::string fixed_text(std::string_view text, std::size_t width) {
  std::string s(text.substr(0, std::min(text.size(), width)));
  s.resize(width, ' ');
  return s;
}

bool matches(const DirState& st, const EntryLanguage& lang) {
  std::string_view name = record_columns(lang.head, 2, 9);
  switch (st.mode) {
    case ALL_ENTRIES:
      return true;
    case BY_NAME:
      return st.wildcard ? match_wildcard(name) : trimmed(name) == st.item.wa_name.trimmed();
    case SEARCH_TEXT:
      // The name must match as a whole, in either case. Longer texts are kept out because the cut
      // to 8 would produce false hits: "VOTES1999" would become "VOTES199" and find that entry.
      if (st.search_text.size() <= 8 && fixed_text(upper_copy(st.search_text), 8) == name) return true;
      // The descriptor may contain the text anywhere in columns 14 to 61, but upper and lower case
      // must agree with what was typed.
      return record_columns(lang.head, 14, 61).find(st.search_text) != std::string_view::npos;
  }
  return false;
}

// Emits the SHORT names waiting on the output line. 0, or 1 when the output was stopped.
int flush_names(DirState& st) {
  if (!st.names_pending) return 0;
  st.names_pending = false;
  if (put_text(0, " ") != 0) return 1;
  return emit_line(st.channel);
}

// The header line of a directory before its first listed entry.
int directory_header(DirState& st, const DirectorySearch& search) {
  // With WRITE the names go to RAWOUT, and no header lines come between them.
  if (st.write != 0) return 0;
  if (page_break_if_needed(4) != 0) return 1;
  if (st.short_list) {
    // Names of the previous directory may still wait on the open line; they must go out before the
    // new header, or the two would run together.
    if (flush_names(st) != 0) return 1;
    if (emit_line(st.channel) != 0) return 1;
  }
  return put_text(st.channel, "Directory: " + std::string(search.name.trimmed()) + "(" +
                                  std::string(1, search.kind) + ")");
}

// SHORT: the name joins the names line (or, with WRITE, becomes a RAWOUT line).
int list_short(DirState& st, const EntryLanguage& lang, const DirectorySearch& search) {
  std::string name = fixed_text(record_columns(lang.head, 2, 9), 8);
  if (st.write == 1) return put_trimmed_text(11, name);
  // WRITE with FULL: name in columns 1 to 8, directory in 11 to 18, descriptor from 20 on.
  if (st.write == 2)
    return put_trimmed_text(11, name + "  " + fixed_text(search.name.view(), 8) + " " +
                                    std::string(trimmed(record_columns(lang.head, 14, 61))));
  // The negative channel keeps the line open for further names. The flag reminds flush_names,
  // called by the next header or by closing_lines, to end it.
  st.names_pending = true;
  return put_text(-st.channel, name + " ");
}

// The plain form is name and descriptor. FULL puts the type from columns 10 to 12 and the
// protection mark from column 13 between them, and for "F" entries one more character from the
// file record.
int entry_line(const DirState& st, const EntryLanguage& lang) {
  const std::string& h = lang.head;
  std::string line = fixed_text(record_columns(h, 2, 9), 8) + " ";
  if (st.full == 0) {
    line += std::string(record_columns(h, 14, 61));
  } else {
    line += fixed_text(record_columns(h, 10, 12), 3) + " " + h[12] + " ";
    if (lang.file[0] == 'F') line += std::string(1, lang.file[2]) + " ";
    line += std::string(record_columns(h, 14, 61));
  }
  return put_trimmed_text(st.channel, line);
}

// DICT: the reader lists the variables of the entry's WA. 0, or 1 after message 201.
int list_dictionary(const DirState& st, const EntryLanguage& lang, const DirectorySearch& search) {
  // An entry without a WA file has no dictionary; it is passed over without stopping the listing.
  if (lang.file[0] != 'F') return 0;
  std::string folder = search.folder;
  std::string path = entry_file_path(record_columns(lang.file, 6, 80), folder);
  // With WRITE each prefix names the entry, as in "VOTES   :", so that lines from several WAs can
  // be told apart.
  std::string prefix =
      st.write != 0 ? fixed_text(record_columns(lang.head, 2, 9), 8) + ":" : std::string(" ");
  int scope = 0;
  // The reader takes a name of 75 characters; a longer path is reported as an error and not
  // opened.
  if (path.size() <= 75) {
    Text<75> name(path);
    if (read_system_file(1, 8, 1, entry_wa_number(lang.file), name, prefix, scope, 0, " ", " ", " ") == 0)
      return 0;
  } else {
    write_file_error(IOSTAT_FAILED, path);
  }
  // Reached from both failures, the long path and the failed read. The 1 ends the whole DIR, not
  // just this entry.
  write_message(201, "Problem with WA.");
  return 1;
}

int full_details(const DirState& st) {
  // Works on the shared buffer and so must run while the entry walk still stands on this entry. It
  // shows the records as stored, not the head chosen for the dialog language.
  const DirectoryEntryBuffer& e = directory_entry;
  if (st.full == 2) {
    for (int i = 1; i <= e.count(); ++i)
      if (put_trimmed_text(st.channel, record_columns(e.records[static_cast<std::size_t>(i)], 2, 80)) != 0)
        return 1;
    return 0;
  }
  // Collects column 2 of the "X" records, with "?" for a blank: "XD", "XF" and "X " give
  // "Additional languages: D F ?".
  std::string languages;
  for (int i = 2; i <= e.count(); ++i) {
    const std::string& r = e.records[static_cast<std::size_t>(i)];
    if (r[0] == 'D' && put_trimmed_text(1, record_columns(r, 2, 80)) != 0) return 1;
    if (r[0] == 'X') languages += std::string(" ") + (r[1] == ' ' ? '?' : r[1]);
  }
  if (languages.empty()) return 0;
  return put_text(st.channel, "Additional languages:" + languages);
}

// A file that is not found is counted and the listing goes on; only stopped output returns 1.
int check_files(DirState& st, const EntryLanguage& lang, const DirectorySearch& search) {
  const std::string& f = lang.file;
  if (f[0] != 'F') return put_text(st.channel, "No check. Non-WA entry.");
  std::string line = "File:";
  // The position of the WA in its file, unless it is the first (PUT writes 0 for that one).
  if (entry_wa_number(f) != 1) line += "(Pos=" + std::string(record_columns(f, 3, 5)) + ")";
  std::string folder = search.folder;
  std::string path = entry_file_path(record_columns(f, 6, 80), folder);
  int position = 0;
  int form = 0;
  system_file_ending(0, 2, path, position, form);
  // The path is added to the line after system_file_ending has worked on it, so the line shows the
  // very name that file_exists tests.
  line += path;
  if (file_exists(path)) {
    line += " ok.";
  } else {
    line += " >>> File not found!";
    ++st.missing;
  }
  return put_text(st.channel, line);
}

// One entry of the directory being listed. 0, or 1 when the command stops.
int list_entry(DirState& st, const DirectorySearch& search, bool& header_shown) {
  EntryLanguage lang = apply_entry_language(directory_entry, session_settings.dialog_language.at(1),
                                            session_settings.dialog_language.at(2));
  // The filter sees the head after the language choice, so SEARCH looks in the descriptor that
  // would be displayed.
  if (!matches(st, lang)) return 0;
  // The header waits for the first match; a directory without one leaves no trace in the listing.
  if (!header_shown) {
    header_shown = true;
    if (directory_header(st, search) != 0) return 1;
  }
  ++st.listed;
  if (st.short_list) return list_short(st, lang, search);
  if (entry_line(st, lang) != 0) return 1;
  if (st.dict && list_dictionary(st, lang, search) != 0) return 1;
  if (st.full != 0 && full_details(st) != 0) return 1;
  if (st.check && check_files(st, lang, search) != 0) return 1;
  return 0;
}

// The counts are also left in result_ints, the second one only with CHECK. Pending SHORT names go
// out first, since the count would otherwise land on their line.
int closing_lines(DirState& st) {
  if (st.short_list && flush_names(st) != 0) return 1;
  work_area.result_ints[1] = st.listed;
  if (put_int(st.channel, 1, st.listed, -1, "items. ") != 0) return 1;
  if (!st.check) return 0;
  work_area.result_ints[2] = st.missing;
  if (st.missing == 0) return put_text(st.channel, ">>> All files can be found (CHECK).");
  if (put_int(st.channel, 6, st.missing, -1, "files could not be found (CHECK)") != 0) return 1;
  return put_text(st.channel, " >>> Check file system. ===> Manual for details/instructions.");
}

// The options and the name. 0, or 1 after the message.
int read_dir_options(DirState& st) {
  bool quoted = option_table.quoted_count > 0;
  st.dict = keyword_given("DIC", 3) == 1;
  if (st.dict && !quoted) {
    write_message(5, "DIR DICT requires \"WAname\"");
    return 1;
  }
  if (keyword_given("FULL", 4) == 1) st.full = keyword_given("ALL", 3) == 1 ? 2 : 1;
  st.short_list = keyword_given("SHO", 3) == 1;
  st.check = keyword_given("CHE", 3) == 1;
  if (keyword_given("PRI", 3) == 1) st.channel = 1;
  if (keyword_given("WRIT", 4) == 1) {
    if (session_switches.switches[SW_RAWOUT_OPEN] == 0) {
      write_message(37, "RAWOUT not open.");
      return 1;
    }
    // Depends on full and dict, so the keywords FULL and DICT must be read before WRITE.
    st.write = st.full != 0 ? 2 : 1;
    // With DICT the long form stays, because list_entry returns after the short name and would
    // never reach the dictionary.
    if (!st.dict) st.short_list = true;
  }
  bool search = keyword_given("SEAR", 4) == 1;
  // Without quotes the first word is a name only if it was not used as a keyword: DIR SHORT lists
  // everything, DIR VOTES looks for VOTES. The test therefore stands behind the keyword queries.
  if (!quoted && option_table.keyword_used[1] != 0) return 0;
  // SEARCH does not split off a directory. item stays blank, and cmd_dir goes through all
  // directories.
  if (search) {
    // The text as typed between the quotes; a name typed without quotes is searched for as well.
    st.mode = SEARCH_TEXT;
    st.search_text =
        quoted ? std::string(option_table.quoted_text.view().substr(
                     0, std::min<std::size_t>(static_cast<std::size_t>(option_table.quoted_count), 60)))
               : std::string(option_table.first_keyword.trimmed());
    return 0;
  }
  std::string name;
  if (quoted) {
    if (static_cast<std::size_t>(option_table.quoted_count) > ITEM_NAME_LENGTH) {
      write_message(5, "Name too long.");
      return 1;
    }
    name = option_table.quoted_text.trimmed();
  } else {
    name = option_table.first_keyword.trimmed();
  }
  if (prompt_item_name(1, name, st.item) != 0) return 1;
  // No WA name leaves the mode at ALL_ENTRIES. If a directory was given, cmd_dir lists all of that
  // directory.
  if (st.item.wa_name.is_blank()) return 0;
  st.mode = BY_NAME;
  st.wildcard = set_wildcard_pattern(st.item.wa_name.view());
  return 0;
}

}  // namespace

int cmd_dir() {
  if (session_settings.screen[SCR_ARCHIVE_MODE] != 2) {
    write_message(901, "Command not active.");
    return 1;
  }
  if (session_switches.help_request() != 0) return answer_help_request(DIR_HELP);
  arm_listing_paging(1);
  DirState st;
  if (read_dir_options(st) != 0) return 1;
  DirectorySearch search;
  search.by_name = !st.item.directory.is_blank();
  search.name = st.item.directory;
  for (;;) {
    read_directory_file(0, search);
    if (search.position == -1) break;
    if (search.unit == 0) {
      // A directory without an open unit is skipped in a full listing, but ends the loop if it was
      // the one asked for.
      if (search.by_name) break;
      continue;
    }
    // Starts anew for each directory, so each one with a match gets its own header.
    bool header_shown = false;
    if (for_each_directory_entry(search, [&]() { return list_entry(st, search, header_shown); }) != 0)
      return 1;
    if (search.by_name) break;
  }
  return closing_lines(st);
}

}  // namespace kav
