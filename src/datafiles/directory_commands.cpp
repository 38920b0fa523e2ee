// GET, APPEND, DICT, PUT, DROP and REPLACE through the data directories.
#include "datafiles/directory_commands.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <string>
#include <vector>

#include "datafiles/alternate_language.h"
#include "datafiles/data_directory.h"
#include "datafiles/directory_editor.h"
#include "datafiles/system_file.h"
#include "kernel/command_queue.h"
#include "kernel/file_areas.h"
#include "kernel/file_units.h"
#include "kernel/help_display.h"
#include "kernel/html.h"
#include "kernel/messages.h"
#include "kernel/option_queries.h"
#include "kernel/options.h"
#include "kernel/output_line.h"
#include "kernel/programs.h"
#include "kernel/prompts.h"
#include "kernel/results.h"
#include "kernel/substitution.h"
#include "kernel/text_formatter.h"
#include "language/parser.h"
#include "platform/file_open.h"
#include "platform/file_replacement.h"
#include "platform/system.h"
#include "records/command_state.h"
#include "records/option_table.h"
#include "records/session_records.h"
#include "records/work_area.h"

namespace kav {

namespace {

constexpr int WA_TOTALS = NVAR + 1;
constexpr std::size_t ENTRY_FILE_NAME_LENGTH = 70;

bool archives_active() {
  return session_settings.screen[SCR_ARCHIVE_MODE] == 2;
}

std::string text_of(std::string_view record, int from) {
  return std::string(trimmed(record_columns(record, from, static_cast<int>(DIRECTORY_RECORD_LENGTH))));
}

std::string item_name_of(const DirectoryEntryBuffer& e) {
  return std::string(trimmed(record_columns(e.records[1], 2, 9)));
}

// A command carried by a directory entry runs (after the user agreed when the directory does not
// lie in the installation's own areas) as a "$" line. 0 done or skipped, 1 after message 210.
int run_entry_system_command(std::string_view directory_path, std::string_view command,
                             std::string_view failure) {
  if (!file_command_allowed(directory_path, command)) return 0;
  int failed = 0;
  start_program(0, command, failed);
  if (failed == 0) return 0;
  write_message(210, failure);
  return 1;
}

void show_entry_document(std::string_view record) {
  int status = 0;
  open_document_viewer(0, trimmed(record_columns(record, 11, 80)), status);
}

// A "P" record: its text becomes the options of the command.
int apply_preset_options(std::string_view record) {
  Text<80> saved = command_line.text;
  directory_entry.records[0] = padded_record(saved.view());
  reset_command_options();
  command_line.text = record.substr(1);
  int position = 1;
  int end = 0;
  if (record.size() > 1 && record[1] == ' ') next_token(command_line.text.view(), position, end);
  int status = parse_command_tail(position, end);
  if (status == 0 && option_table.quoted_count > 0) set_result_string(option_table.quoted_text.trimmed());
  command_line.text = saved;
  return status;
}

struct GetState {
  bool dict = false;
  bool link = false;
};

// The records acted on before the WA is read. 0 go on, 1 stop.
int before_loading(const DirectorySearch& search, GetState& st) {
  int count = std::min(directory_entry.count(), ENTRY_ACTION_RECORDS);
  for (int i = 3; i <= count; ++i) {
    std::string r = directory_entry.records[static_cast<std::size_t>(i)];
    std::string text = text_of(r, 2);
    switch (r[0]) {
      case 'P':
        if (apply_preset_options(r) != 0) return 1;
        break;
      case 's':
        if (run_entry_system_command(search.path, text, "System interface error") != 0) return 1;
        break;
      case 'm':
        put_trimmed_text(2, text);
        break;
      case 'L':
        st.link = true;
        break;
      case 'h':
        show_entry_document(r);
        break;
      case 'Q': {
        std::string answer;
        if (prompt_input("*" + text, answer, LINE_LENGTH) != 0) return 1;
        set_result_string(answer);
        break;
      }
      default:
        break;
    }
  }
  return 0;
}

// The records acted on after the WA was read (or for an entry that loads nothing).
int after_loading(const DirectorySearch& search, const GetState& st) {
  int count = std::min(directory_entry.count(), ENTRY_ACTION_RECORDS);
  for (int i = 2; i <= count; ++i) {
    std::string r = directory_entry.records[static_cast<std::size_t>(i)];
    std::string text = text_of(r, 2);
    switch (r[0]) {
      case 'C':
        if (!st.dict && file_command_allowed(search.path, text) && push_command(text) != 0) return 1;
        break;
      case 'M':
        put_trimmed_text(2, text);
        break;
      case 'H':
        show_entry_document(r);
        break;
      case 'S':
        if (run_entry_system_command(search.path, text, "System interface error.") != 0) return 1;
        break;
      default:
        break;
    }
  }
  return 0;
}

// Loads (or lists) the entry in directory_entry of the directory of search. 0 or 1.
int load_entry(int code, const ItemName& item, DirectorySearch& search) {
  GetState st;
  st.dict = code == 3;
  EntryLanguage lang = apply_entry_language(directory_entry, session_settings.dialog_language.at(1),
                                            session_settings.dialog_language.at(2));
  std::string descriptor(trimmed(record_columns(lang.head, 14, 61)));
  if (st.dict) put_text(0, "Dictionnary for WA: " + std::string(item.wa_name.trimmed()) + " ");
  put_trimmed_text(1, descriptor);
  note_ignored_records(directory_entry);
  if (is_loadable_entry(directory_entry)) {
    if (before_loading(search, st) != 0) return 1;
    int wa_number = entry_wa_number(lang.file);
    std::string folder = search.folder;
    std::string path = entry_file_path(record_columns(lang.file, 6, 80), folder);
    environment_paths.paths[AREA_CUR] = search.folder;
    if (path.size() > 75) {
      write_file_error(IOSTAT_FAILED, path);
      write_message(201, "Problem with WA.");
      return 1;
    }
    Text<75> name(path);
    int scope = 0;
    std::vector<Text<80>> links;
    for (int i = 1; i <= directory_entry.count(); ++i)
      links.emplace_back(directory_entry.records[static_cast<std::size_t>(i)]);
    if (read_system_file(st.dict ? 1 : 0, code, 1, wa_number, name, " ", scope, st.link ? 1 : 0,
                         item.wa_name.view(), search.name.view(), std::string(1, search.kind), links) != 0) {
      write_message(201, "Problem with WA.");
      return 1;
    }
    if (lang.has_label_file)
      read_alternate_language_file(file_units[UE_TEXT_SCRATCH], path, lang.label_file, lang.file[2]);
    set_result_string(item.wa_name.trimmed());
    if (st.dict) {
      if (work_area.labels[WA_TOTALS].trimmed() == item.wa_name.trimmed()) {
        put_text(2, ">>> This data set is in the current WA. ");
        put_text(2, " This list may not correspond to the current WA. (use DESCRIBE)");
      }
    } else {
      if (scope == 0) set_var_label_descriptor(WA_TOTALS, item.wa_name.view(), descriptor);
      show_wa_status();
    }
  }
  return after_loading(search, st);
}

// ---- Help ----

using Lines = std::vector<std::string_view>;

const Lines OPTION_LINES{" <option> [APPEND{=target_var} {MATCH {ALL}}]",
                         "          [TIE=tie# | VARS=(st,end)] [QUERY] [PICK [ANY] {A$}]",
                         "          [{NO}DOC] [SETTIE=tie#] ", ""};
const Lines NAME_NOTE{" \"WAname\" is a WA name of the form [dir:]WAname. If no dir: is",
                      "          present, the quotes may be omitted.", ""};
const Lines NOTE_LINES{" NOTE: This command accesses only KAV files (system files",
                       "       saved with PUT). If you need to bring in raw data from",
                       "       outside use the *READ command.", ""};

Lines joined(std::initializer_list<Lines> parts) {
  Lines all;
  for (const Lines& p : parts) all.insert(all.end(), p.begin(), p.end());
  return all;
}

int get_help(int code) {
  Lines lines;
  if (archives_active()) {
    if (code == 1)
      lines = joined(
          {{" Get a saved WA from a library (clears the current WA).", "", " GET \"WAname\" [<options>]", ""},
           NAME_NOTE,
           OPTION_LINES,
           {" (*) Get an external KAV file (not stored in a library)",
            "     GET \"fnam\" EXTERNAL <option> [WA=#]", ""},
           NOTE_LINES});
    else if (code == 2)
      lines = joined({{"", " Append a saved WA to the current WA.", "    APPEND \"WAname\"  <option>",
                       "    APPEND EXTERNAL \"fname\" <option> [WA=wa#] ", ""},
                      OPTION_LINES,
                      NAME_NOTE,
                      NOTE_LINES});
    else
      lines = joined(
          {{" Displays dictionnary information (label and descriptor)", " (use DESCRIBE for the current WA)",
            "", " DICT \"WAname\" [PRINT | WRITE] ", "       [TIE=tie# | VARS=(st,end)] [PICK [ANY] {A$}]",
            "", " Other command form using the same options (external file)",
            "       DICT EXTERNAL \"fname\"  ", ""},
           NAME_NOTE});
  } else if (code == 1) {
    lines =
        joined({{" GET: Read data from an KAV file (libraries not active).", "",
                 " GET \"fname\" [<options>] [WA=wa#] ", "",
                 " \"fname\" is a valid external file name (default ZEDEV).", "    See also *READ KAV", ""},
                OPTION_LINES,
                NOTE_LINES});
  } else if (code == 2) {
    lines = joined({{"", " Append a saved KAV file to the current WA.",
                     "     APPEND \"fname\" <option> [WA=wa#]", "", ""},
                    OPTION_LINES,
                    NOTE_LINES});
  } else {
    lines = {
        " Display dictionnary information (label and descriptor)", "", " DICT \"fname\" [PRINT | WRITE] ",
        "       [TIE=tie# | VARS=(st,end)] [PICK [ANY] {A$}]",     "", ""};
  }
  return answer_help_request(lines);
}

int put_help(int code, bool administrator) {
  Lines lines;
  const Lines put_options{" <opt>  [{NO}DOCUMENTS] [MACRO {AUTOexecute}] [MAP]",
                          "        [NODESCRIPTOR] [NOCOMPACT] [F=flen] [Decimals=#ndec]", ""};
  if (code == 1 && archives_active()) {
    lines = joined({{" PUT saves the current WA for later retrieval with GET.", "", " PUT waname [NOASK]", "",
                     " Other formats (*) : ", "    PUT \"waname\" [NOASK] <opt>",
                     "    PUT EXTERNAL \"fname\" <opt>", "    PUT EXPORT \"fname\" [COMPATIBLE] <opt>",
                     "    PUT \"waname\" [NOASK] CATALOG [WA=#] [A$ | Z$]", ""},
                    put_options});
  } else if (code == 1) {
    lines = joined({{" PUT writes the current WA to a file for later retrieval with",
                     " GET (WA archives are not active).", "", " PUT \"fname\" <opt>",
                     " PUT EXPORT \"fname\" [COMPATIBLE] <opt>", ""},
                    put_options});
  } else if (!archives_active()) {
    write_message(901, "Command not active.");
    return 1;
  } else if (code == 3) {
    std::span<const std::string_view> ded = ded_help_lines();
    lines.assign(ded.begin(), ded.end());
  } else if (code == 2) {
    lines = {" Remove (delete) a WA from a directory.", " DROP \"name\" [NOASK] [CATALOG*]", "",
             "  *) Advanced option!", ""};
  } else {
    lines = {" Replace a WA in an archive by the contents of the current WA.",
             "",
             " REPLACE waname",
             " REPLACE \"waname\" <opt>",
             "",
             " <opt>  [{NO}DOCUMENTS] [NOASK] [MACRO {AUTOexecute}] [MAP]",
             "        [DESCRIPTOR] [NOCOMPACT] [F=flen] [Decimals=#ndec]",
             ""};
  }
  if (administrator) {
    lines.push_back(" You have administrator privileges. When you add the LIB");
    lines.push_back(" option you may change library (L) directories.");
    lines.push_back("");
  }
  return answer_help_request(lines);
}
}  // namespace

int cmd_get(int code) {
  if (session_switches.help_request() != 0) return get_help(code);
  if (!archives_active() || keyword_given("EXT", 3) == 1) {
    Text<75> name;
    int scope = 0;
    if (read_system_file(code == 3 ? 1 : 0, code, 2, 0, name, " ", scope, 0, " ", " ", " ") != 0) return 1;
    show_wa_status();
    return 0;
  }
  ItemName item;
  if (prompt_item_name(0, "", item) != 0) return 1;
  DirectorySearch search;
  search.by_name = !item.directory.is_blank();
  search.name = item.directory;
  for (;;) {
    read_directory_file(0, search);
    if (search.position == -1) {
      write_message(200, "WA not found.");
      return 1;
    }
    if (search.unit == 0) continue;
    bool found = false;
    int loaded = 0;
    int result = for_each_directory_entry(search, [&]() {
      if (item_name_of(directory_entry) != item.wa_name.trimmed()) return 0;
      found = true;
      loaded = load_entry(code, item, search);
      return 1;
    });
    if (found) return loaded;
    if (result != 0) return 1;
  }
}

namespace {

// ---- PUT, DROP and REPLACE ----

// Holds an advisory lock over one update of a directory file (reading, changing and writing it),
// so that sessions updating it at the same time do not lose each other's entries. The directory
// file itself is replaced by a rename on every update, so a lock on it would not exclude the next
// writer, who opens the new file: the lock is the folder's (links followed), which every session
// that may write there can take (platform::lock_folder). Where none can be taken, the update is
// refused aloud.
class DirectoryLock {
  // Said before the wait, where whoever watches the output or a job's listing sees it at once.
  static void say_waiting() {
    put_text(2, ">>> Directory in use by another session: waiting.");
    platform::flush_standard_output();
    if (int listing = file_units[UE_PRINT_FILE]; unit_is_open(listing)) (void)flush_unit(listing);
  }

 public:
  explicit DirectoryLock(const std::string& path) {
    std::string file;
    if (platform::follow_links(path, file) != 0) file = path;
    std::size_t slash = file.find_last_of('/');
    folder_ = slash == std::string::npos ? std::string("./") : file.substr(0, slash + 1);
    // Another session is updating a directory there (DED may keep it a while): Ctrl-C and Ctrl-D
    // end the wait as they end a prompt, and the command with nothing written.
    fd_ = platform::lock_folder(folder_, say_waiting, error_, typed_keys_end_waits());
    if (fd_ < 0 && error_ == ECANCELED) note_typed_end();
  }
  ~DirectoryLock() { platform::unlock_folder(fd_); }
  DirectoryLock(const DirectoryLock&) = delete;
  DirectoryLock& operator=(const DirectoryLock&) = delete;
  // 0 once the lock is held; else 1 after saying that the directory is not updated and why.
  int refused() const {
    if (fd_ >= 0) return 0;
    if (error_ == EINTR || error_ == ECANCELED) {
      put_text(2, ">>> Directory not updated: the wait was stopped.");
      return 1;
    }
    report_io_status(error_);
    write_message(208, "Directory not updated: no lock can be taken in " + folder_ + ".");
    return 1;
  }

 private:
  std::string folder_;
  int error_ = 0;
  int fd_ = -1;
};

struct PutState {
  int code = 1;
  bool noask = false;
  bool catalog = false;
  bool full = false;
  std::string user;
  ItemName item;
  DirectorySearch search;
  std::vector<std::string> table;  // the new directory, record by record
  std::string entry_file;          // file name of the entry acted on
  std::string descriptor;          // PUT, REPLACE: the descriptor written into the entry
  std::string old_file;            // REPLACE: the old WA file, removed after the commit when renamed away
  std::string drop_file;           // DROP: the file deleted after the commit
  std::string new_file;            // REPLACE: the WA file as it stands after the commit
  std::string wa_file;             // PUT, REPLACE: the WA file on KAVOUT, put in place with the directory
  bool dropped_wa = false;         // DROP: the entry was a WA entry
  std::string input_file;          // DED: the entry file, deleted after the commit
};

std::string set_file_operation(std::string_view code, const std::string& path) {
  std::string second;
  file_operation(code, path, second);
  return second;
}

std::string closing_stamp(const PutState& st) {
  std::string stamp(date_time_text(3).view().substr(0, 16));
  std::string user = st.user.empty() ? std::string("?") : st.user;
  user.resize(12, ' ');
  return stamp + user;
}

std::string fixed_width(std::string_view text, std::size_t width) {
  std::string s(text.substr(0, std::min(text.size(), width)));
  s.resize(width, ' ');
  return s;
}

// The lines of explain_external_file_problem. 0 remove the entry, 1 keep it.
int explain_external_file_problem() {
  for (;;) {
    for (std::string_view line :
         {"There is a problem with an external file: Answer",
          "Y to remove the directory entry (.e.g. if the preceeding message",
          " tells you that the external file does no longer exist, because",
          "  it has been removed outside KAV with a system command)",
          "No (default) if you do not quite understand this or in case", " someone else is using the file. ",
          "Note: This problem occurs because KAV maintains its own file",
          " directory pointing to an external file known to the system.",
          " This link is however only known within KAV and should only",
          " be dealt with KAV commands meant for that."})
      put_text(2, line);
    int answer = 0;
    confirm_dialog(answer, "Ok to remove directory entry ", 1, "Read the message screen before answering.",
                   "", "");
    if (answer == CONFIRM_YES) return 0;
    if (answer == CONFIRM_NO) {
      put_text(2, "Directory entry not changed.");
      return 1;
    }
  }
}

// The file of an entry that cannot be used: error is the system's reason (an errno value).
void report_trouble(const std::string& file, std::string_view context, int error) {
  write_file_error(error != 0 ? error : IOSTAT_FAILED, context);
  put_text(-8, ">>> Trouble with file name:");
  put_text(8, file);
}

// Asks for the name of an existing file (CATALOG). 0 with name, 1 when cancelled.
int ask_external_file(std::string& name) {
  for (;;) {
    std::string answer;
    if (prompt_input("*Enter external file name:", answer, LINE_LENGTH) != 0) return 1;
    std::string t(trimmed(answer));
    if (t == "?") {
      for (std::string_view line :
           {"", " Enter the external (system) file name for the WA to be saved",
            " under the specified WA name, do not forget to specify the", " KAV file suffix!", ""})
        put_text(2, line);
      continue;
    }
    if (!file_exists(system_file_path(t))) {
      write_message(37, "File does not exist.");
      if (!may_ask_again()) return 1;
      continue;
    }
    name = t;
    return 0;
  }
}

// The WA file of the entry, or the catalogued file. 0 with file name, descriptor and WA number.
int enter_external_file(PutState& st, std::string& file_name, std::string& descriptor, int& wa_number) {
  wa_number = 0;
  std::string wa(st.item.wa_name.trimmed());
  std::string base = st.search.folder + wa;
  if (!st.catalog) {
    Text<75> name(base);
    if (base.size() > 75) {
      write_file_error(IOSTAT_FAILED, base);
      return 1;
    }
    int text_form = 0;
    {
      // REPLACE: the WA's file, read-only, may be replaced only while it is writable; the
      // replacement takes its place (keeping the old file's bits) when the directory does.
      struct Replaceable {
        std::vector<std::string> names;
        ~Replaceable() {
          for (const std::string& n : names) restore_protection(n);
        }
      } replaceable;
      if (st.code == 4)
        for (int form : {1, 2})
          if (std::string n = base + std::string(standard_file_ending(form)); make_replaceable(n))
            replaceable.names.push_back(n);
      if (write_system_file(1, name, text_form, st.code == 4 ? 1 : 0) != 0) return 1;
    }
    descriptor = name.trimmed();
    session_switches.switches[SW_KAVOUT_OPEN] = 0;
    // The file stays on KAVOUT until the directory that takes its entry is written: both go in
    // place together, or neither.
    st.wa_file = unit_file_name(file_units[UE_KAVOUT]);
    if (st.code == 4) st.new_file = st.wa_file;
    file_name = "*" + wa + std::string(standard_file_ending(text_form == 1 ? 1 : 2));
    set_result_string(wa);
    return 0;
  }
  std::string found;
  bool typed = false;
  std::string ending;
  if (keyword_given("Z$", 2) == 1) {
    found = std::string(trimmed(get_string_variable(0).substr(0, 70)));
  } else if (keyword_given("A$", 2) == 1) {
    found = std::string(trimmed(get_string_variable(1).substr(0, 70)));
  } else if (file_exists(system_file_path(base + std::string(standard_file_ending(2))))) {
    ending = standard_file_ending(2);
    found = base + ending;
  } else if (file_exists(system_file_path(base + std::string(standard_file_ending(1))))) {
    ending = standard_file_ending(1);
    found = base + ending;
  } else {
    if (ask_external_file(found) != 0) return 1;
    typed = true;
  }
  // With Z$ or A$ the file was named in full: its name is recorded as FULL records it.
  bool full = st.full || typed || ending.empty();
  if (!file_exists(system_file_path(found))) {
    write_message(37, "File does not exist.");
    return 1;
  }
  if (full) {
    // The file as the system names it when it opens; one that cannot be opened is asked again.
    // It has a unit of its own: the update reads the directory on the general input unit.
    const int unit = file_units[UE_TEXT_SCRATCH];
    for (;;) {
      int iostat = 0;
      if (open_file_checked(unit, found, 5, 2, iostat) == 0) break;
      write_file_error(iostat, "external file :" + found);
      write_message(205, "Bad external file name");
      put_text(2, "Correct or cancel...");
      if (ask_external_file(found) != 0) return 1;
    }
    file_name = unit_file_name(unit);
    close_unit(unit);
  } else {
    file_name = "*" + wa + ending;
  }
  if (file_name.size() > ENTRY_FILE_NAME_LENGTH) {
    write_message(5, "Name too long.");
    return 1;
  }
  set_file_operation("SR", found);
  if (st.noask) {
    descriptor = found.substr(0, std::min<std::size_t>(found.size(), 70));
  } else {
    for (;;) {
      std::string answer;
      if (prompt_input("*Enter WA descriptor:", answer, 70) != 0) return 1;
      if (trimmed(answer) == "?") {
        for (std::string_view line : {" This information is entered into the WA directory",
                                      " Do specify sensible information reflecting the contents",
                                      " of the WA, as this information will be shown with the",
                                      " DIR command and may also be searched for.", "", ""})
          put_text(2, line);
        continue;
      }
      descriptor = answer;
      break;
    }
  }
  if (get_int_option(letter_slot('W'), OPTION_DEFAULT, 1, 0, 1, 99, "WA=", wa_number) != 0) return 1;
  set_result_string(wa);
  return 0;
}

std::string head_record(const PutState& st, const std::string& descriptor) {
  return "$" + fixed_width(st.item.wa_name.view(), 8) + "WA  " + fixed_width(descriptor, 67);
}

std::string file_record(int wa_number, const std::string& file_name) {
  char number[16];
  std::snprintf(number, sizeof number, "%2d", wa_number);
  return std::string("F  ") + number + fixed_width(file_name, 70);
}

int replacement_count(std::string_view closing) {
  std::string field(trimmed(record_columns(closing, 30, 33)));
  std::size_t k = field.find_first_not_of(' ');
  if (k == std::string::npos) return 0;
  int n = 0;
  auto [p, ec] = std::from_chars(field.data() + k, field.data() + field.size(), n);
  return ec == std::errc() && p == field.data() + field.size() ? n : 0;
}

void keep_entry(PutState& st) {
  for (int i = 1; i <= directory_entry.count(); ++i)
    st.table.push_back(directory_entry.records[static_cast<std::size_t>(i)]);
}

// The next entry of the table being copied: 0 with status (1 at the table's end), 1 after
// message 209.
int next_entry(int unit, int& status) {
  if (read_directory_entry(unit, status) == 0) return 0;
  write_message(209, "Command not done, because of previous error.");
  return 1;
}

// Copies the rest of the table. 0, or 1 after message 209.
int keep_remaining_entries(PutState& st, int unit) {
  for (int status = 0;;) {
    if (next_entry(unit, status) != 0) return 1;
    if (status == 1) return 0;
    keep_entry(st);
  }
}

// Copies the entries whose names sort before the WA name and stops at the first other entry (in
// directory_entry) or at the table's end. 0 with at_end and same (that entry has the WA name), 1
// after message 209.
int find_entry_place(PutState& st, int unit, bool& at_end, bool& same) {
  std::string wa = fixed_width(st.item.wa_name.view(), 8);
  at_end = false;
  for (int status = 0;;) {
    if (next_entry(unit, status) != 0) return 1;
    if (status == 1) {
      at_end = true;
      break;
    }
    if (std::string(record_columns(directory_entry.records[1], 2, 9)) >= wa) break;
    keep_entry(st);
  }
  same = !at_end && std::string(record_columns(directory_entry.records[1], 2, 9)) == wa;
  return 0;
}

// PUT and REPLACE at the place of the entry. 0 the table is complete, 1 not done.
int put_or_replace(PutState& st, int unit) {
  bool at_end = false;
  bool same = false;
  if (find_entry_place(st, unit, at_end, same) != 0) return 1;
  if (same) {
    if (!is_wa_entry(directory_entry)) {
      write_message(215, st.code == 1 ? "Directory entry (non-WA) already exists. DROP it first if intended."
                                      : "Cannot REPLACE non-WA entry. DROP it first if intended.");
      return 1;
    }
    if (st.code == 1) {
      write_message(212, "WA already exists.Use DROP to delete, REPLACE to replace.");
      return 1;
    }
    if (!st.noask) {
      int answer = 0;
      confirm_dialog(answer, "Ok to replace Work Area " + std::string(st.item.wa_name.trimmed()), 1,
                     " Confirm that you want to replace the WA in the libary.",
                     " Yes  to replace it with the contents of the current WA.",
                     " No   if you do not agree with the replacement.");
      if (answer != CONFIRM_YES) {
        write_message(202, "PUT not done.");
        return 1;
      }
    }
    if (directory_entry.records[1][12] == '#') {
      write_message(211, "Cannot REPLACE a protected WA.");
      return 1;
    }
    std::string folder = st.search.folder;
    st.old_file = entry_file_path(record_columns(directory_entry.records[2], 6, 80), folder);
    if (!file_exists(system_file_path(st.old_file))) {
      report_trouble(st.old_file, "putting/replacing file", ENOENT);
      if (explain_external_file_problem() != 0) return 1;
    }
  } else if (st.code == 4) {
    write_message(202, "WA not found.");
    return 1;
  }
  std::string file_name;
  std::string descriptor;
  int wa_number = 0;
  if (enter_external_file(st, file_name, descriptor, wa_number) != 0) {
    write_message(202, "WA not saved");
    return 1;
  }
  st.entry_file = file_name;
  st.descriptor = descriptor;
  std::string stamp = closing_stamp(st);
  if (same) {
    DirectoryEntryBuffer e = directory_entry;
    e.records[1] = padded_record(head_record(st, descriptor));
    e.records[2] = padded_record(file_record(wa_number, file_name));
    std::string& closing = e.records[static_cast<std::size_t>(e.count())];
    char count[16];
    std::snprintf(count, sizeof count, "%4d", replacement_count(closing) + 1);
    closing = padded_record(closing.substr(0, 29) + count + stamp);
    for (int i = 1; i <= e.count(); ++i) st.table.push_back(e.records[static_cast<std::size_t>(i)]);
  } else {
    st.table.push_back(head_record(st, descriptor));
    st.table.push_back(file_record(wa_number, file_name));
    st.table.push_back("O" + stamp + "   0");
    if (!at_end) keep_entry(st);
  }
  return at_end ? 0 : keep_remaining_entries(st, unit);
}

// DROP at the place of the entry. 0 the table is complete, 1 not done.
int drop_entry(PutState& st, int unit) {
  std::string wa(st.item.wa_name.trimmed());
  int status = 0;
  for (;;) {
    if (next_entry(unit, status) != 0) return 1;
    if (status == 1) {
      write_message(202, "WA not found.");
      return 1;
    }
    if (item_name_of(directory_entry) == wa) break;
    keep_entry(st);
  }
  const std::string head = directory_entry.records[1];
  if (record_columns(head, 10, 12) == "WAM") {
    write_message(24, "Cannot handle WAM-type entries yet.");
    return 1;
  }
  bool wa_entry = is_wa_entry(directory_entry);
  if (head[12] == '#') {
    write_message(211, wa_entry ? "Cannot DROP proteced WA." : "Cannot DROP protected entry.");
    return 1;
  }
  if (!st.noask) {
    std::string question = st.catalog  ? "OK to drop catalog entry " + wa
                           : !wa_entry ? "Ok to drop non-WA entry " + wa
                                       : "Ok to drop " + wa;
    for (;;) {
      int answer = 0;
      confirm_dialog(answer, question, 1, "?", "", "");
      if (answer == CONFIRM_HELP) {
        if (wa_entry && !st.catalog) {
          for (std::string_view line : {" Answer...", "    Yes   to drop the WA. This means that the WA and",
                                        "          all information related to it will be destroyed",
                                        "          and lost, unless you made backup copies of it.",
                                        "    No    to stop the drop command."})
            put_text(2, line);
        } else {
          for (std::string_view line :
               {" Answer Yes to proceed, No to stop.", "",
                " Drop only directory entry:", "  This means that you want to remove only the directory",
                "  entry, but not the file(s) the entry is pointing to",
                "  (You do that for your own reasons). You will no longer",
                "  be able to GET that WA, unless you use GET EXTERNAL with", "  the full external name.", "",
                " Drop non-WA entry", "  The entry is not a simple WA entry, but created for some",
                "  other purpose. If you do not understand this, answer N",
                "  and ask the person who created that entry."})
            put_text(2, line);
        }
        continue;
      }
      if (answer != CONFIRM_YES) {
        put_text(2, ">>> Nothing dropped.");
        return 1;
      }
      break;
    }
  }
  if (!wa_entry) {
    put_text(2, ">>> Non-WA item dropped.");
  } else {
    std::string folder = st.search.folder;
    std::string file = entry_file_path(record_columns(directory_entry.records[2], 6, 80), folder);
    st.entry_file = file;
    st.dropped_wa = true;
    if (st.catalog) {
      put_text(7, wa + " dropped from catalog.");
      if (file_exists(system_file_path(file))) set_file_operation("SW", file);
    } else if (!file_exists(system_file_path(file))) {
      report_trouble(file, "dropping file", ENOENT);
      if (explain_external_file_problem() != 0) return 1;
    } else if (int error = platform::deletion_error(system_file_path(file)); error != 0) {
      // A file that cannot be deleted is a problem with an external file: the entry stays unless
      // the user wants it removed.
      report_trouble(file, "dropping file", error);
      if (explain_external_file_problem() != 0) return 1;
    } else {
      st.drop_file = file;
    }
  }
  return keep_remaining_entries(st, unit);
}

// DED at the place of the entry. 0 the table is complete, 1 not done (nothing changed).
int edit_entry(PutState& st, int unit) {
  bool at_end = false;
  bool exists = false;
  if (find_entry_place(st, unit, at_end, exists) != 0) return 1;
  DirectoryEntryBuffer following;
  if (!exists && !at_end) following = directory_entry;
  DirectoryEntryBuffer entry;
  if (exists) entry = directory_entry;
  int changed = 0;
  edit_directory_entry(exists, entry, DED_RECORD_LIMIT, changed, st.item.wa_name.view(), st.user,
                       st.input_file);
  if (changed == 0) {
    st.input_file.clear();
    return 1;
  }
  for (int i = 1; i <= entry.count(); ++i) st.table.push_back(entry.records[static_cast<std::size_t>(i)]);
  if (!exists && !at_end) {
    for (int i = 1; i <= following.count(); ++i)
      st.table.push_back(following.records[static_cast<std::size_t>(i)]);
  }
  return at_end ? 0 : keep_remaining_entries(st, unit);
}

// Creates an empty directory file (PUT). 0, or 1 after the messages.
int create_directory_file(const std::string& path) {
  put_text(0, "Creating new user directory:");
  put_text(2, path);
  int unit = file_units[UE_REVIEW_SCRATCH];
  int iostat = 0;
  if (open_unit_provisional(unit, path, 1, iostat) != 0) {
    write_file_error(iostat, "(creating new directory).");
    return 1;
  }
  for (std::string_view r : {"$$KAVDIR", "//", "$TABLE", "//"})
    if (write_record(unit, r) != 0) {
      write_message(206, "WA directory not created.");
      close_unit(unit, false);
      return 1;
    }
  if (commit_unit_file(unit) != 0) {
    write_message(206, "WA directory not created.");
    close_unit(unit, false);
    return 1;
  }
  close_unit(unit);
  return 0;
}

// The WA file that PUT or REPLACE left on KAVOUT is dropped: its entry is not written.
void drop_wa_file(PutState& st) {
  if (st.wa_file.empty()) return;
  close_unit(file_units[UE_KAVOUT], false);
  st.wa_file.clear();
}

// Writes the new table beside the directory file and renames it over it; the WA file PUT or
// REPLACE wrote goes in place with it, as one set. 0, or 1 after message 208.
int commit_table(PutState& st) {
  std::vector<std::string> records;
  records.reserve(st.table.size());
  for (const std::string& record : st.table) {
    std::string r(trimmed(record));
    records.push_back(r.empty() ? std::string(" ") : r);
  }
  int status = 0;
  // The file or files the failure concerns: the directory, or the set of the WA file and it.
  std::string failed = st.search.path;
  if (!st.wa_file.empty()) {
    failed = system_file_path(st.wa_file) + " and " + st.search.path;
    const int unit = file_units[UE_KAVOUT];
    status = commit_unit_with_text_file(unit, st.search.path, records);
    close_unit(unit, status == 0);
    if (status == 0) set_file_operation("SR", st.wa_file);
    st.wa_file.clear();
  } else {
    int unit = file_units[UE_REVIEW_SCRATCH];
    int iostat = 0;
    status = open_unit_provisional(unit, st.search.path, 1, iostat) != 0 ? iostat : 0;
    for (std::size_t i = 0; status == 0 && i < records.size(); ++i) status = write_record(unit, records[i]);
    if (status == 0) status = commit_unit_file(unit);
    close_unit(unit, status == 0);
  }
  set_file_operation("SR", st.search.path);
  if (status == 0) return 0;
  // The new table was written beside the directory, which stays as it was; so does the WA file
  // of a PUT or REPLACE (none, or the old one).
  write_file_error(status, failed);
  write_message(208, "Error during directory write, directory unchanged.");
  put_text(2, "Directory name is:" + std::string(st.search.name.trimmed()));
  if ((st.code == 1 || st.code == 4) && !st.catalog) write_message(202, "WA not saved");
  return 1;
}

// The update of the chosen directory. 0 updated, 1 not done.
int update_directory(PutState& st) {
  const std::string& path = st.search.path;
  set_file_operation("SW", path);
  int unit = file_units[UE_GENERAL_INPUT];
  int iostat = 0;
  // The directory is read for update: one that cannot be written is refused before any change.
  iostat = write_access_error(path);
  if (iostat != 0 || open_file_checked(unit, path, 5, 1, iostat) != 0) {
    put_text(2, "Error accessing directory file:" + path);
    write_file_error(iostat != 0 ? iostat : IOSTAT_FAILED, "(opening directory file).");
    set_file_operation("SR", path);
    return 1;
  }
  auto not_done = [&]() {
    close_unit(unit);
    drop_wa_file(st);
    set_file_operation("SR", path);
    return 1;
  };
  std::string record;
  int status = read_record(unit, record);
  if (status != 0 || record.size() > DIRECTORY_RECORD_LENGTH || record.compare(0, 8, "$$KAVDIR") != 0) {
    put_text(2, "Directory currupted. Bad header in:" + path);
    write_file_error(status > 0 ? status : -1, "(opening directory file).");
    return not_done();
  }
  st.table.push_back(record);
  bool seen_end = false;
  for (;;) {
    status = read_record(unit, record);
    if (status != 0 || record.size() > DIRECTORY_RECORD_LENGTH) {
      put_text(2, "Directory currupted. Bad header in:" + path);
      write_file_error(status > 0 ? status : -1, "(opening directory file).");
      return not_done();
    }
    st.table.push_back(record);
    if (seen_end) {
      if (record.compare(0, 6, "$TABLE") != 0) {
        write_message(903, "directory format error, please report");
        return not_done();
      }
      break;
    }
    seen_end = record.compare(0, 2, "//") == 0;
  }
  int acted = st.code == 2   ? drop_entry(st, unit)
              : st.code == 3 ? edit_entry(st, unit)
                             : put_or_replace(st, unit);
  if (acted != 0) return not_done();
  st.table.push_back("//");
  close_unit(unit);
  if (commit_table(st) != 0) return 1;
  return 0;
}

}  // namespace

int cmd_put(int code, std::string_view user_name) {
  if (session_switches.help_request() != 0) return put_help(code, !reject_in_html_mode(1));
  bool active = archives_active();
  if (!active && code != 1) {
    write_message(901, "Command not active.");
    return 1;
  }
  Text<75> name;
  int text_form = 0;
  if (!active || keyword_given("EXT", 3) == 1) return write_system_file(2, name, text_form, 0);
  if (keyword_given("EXP", 3) == 1) return write_system_file(3, name, text_form, 0);
  PutState st;
  st.code = code;
  st.user = std::string(trimmed(user_name)).substr(0, 12);
  st.catalog = keyword_given("CATA", 4) == 1;
  st.noask = keyword_given("NOAS", 4) == 1;
  st.full = keyword_given("FULL", 4) == 1;
  bool lib = keyword_given("LIB", 3) == 1 && !reject_in_html_mode(1);
  if ((code == 1 || code == 4) && !st.catalog && session_switches.switches[SW_WA_HAS_DATA] == 0) {
    write_message(15, "WA empty - no data.");
    return 1;
  }
  if (prompt_item_name(0, "", st.item) != 0) return 1;
  st.search.by_name = !st.item.directory.is_blank();
  st.search.name = st.item.directory;
  for (;;) {
    read_directory_file(code, st.search);
    if (st.search.position == -1) {
      write_message(204, "No user directory found");
      return 1;
    }
    if (st.search.unit == 0) continue;
    if (st.search.kind != 'U' && !lib) continue;
    break;
  }
  {
    DirectoryLock lock(system_file_path(st.search.path));
    if (lock.refused() != 0) return 1;
    if (code == 1 && !file_exists(system_file_path(st.search.path)) &&
        create_directory_file(st.search.path) != 0)
      return 1;
    if (update_directory(st) != 0) return 1;
  }
  if (code == 3) {
    // The entry file goes only once the entry it made is committed.
    if (!st.input_file.empty()) remove_file(st.input_file);
    return 0;
  }
  if (code == 2) {
    if (!st.drop_file.empty()) {
      set_file_operation("SW", st.drop_file);
      if (int error = remove_file(st.drop_file); error != 0) {
        set_file_operation("SR", st.drop_file);
        report_trouble(st.drop_file, "dropping file", error);
        return 1;
      }
    }
    if (st.dropped_wa) put_text(6, ">>> WA dropped.");
    return 0;
  }
  if (!st.old_file.empty() && !st.new_file.empty() && st.old_file != st.new_file) {
    set_file_operation("SW", st.old_file);
    remove_file(st.old_file);
  }
  if (!st.catalog) release_written_variables();
  // The WA takes the entry's name and descriptor (the descriptor field keeps its first 48 characters).
  set_var_label_descriptor(WA_TOTALS, st.item.wa_name.view(), st.descriptor);
  show_wa_status();
  return 0;
}

}  // namespace kav
