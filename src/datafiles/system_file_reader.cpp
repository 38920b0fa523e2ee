// *READ KAV and the reader GET, APPEND, DICT and DIR call: one WA block of a system data file from
// ZEDEV into the WA (all of it, appended, a selection of its variables, or matched by casid), or a
// listing of its variables; CONTENTS, REWIND and CLOSE of the ZEDEV connection. Writes the work
// area, GVAR, ties, the defaults entry, the map work file, the macro scratch file, the document
// scratch files and (GET) the link file. The sections with lines of their own are read by
// system_file_sections.cpp.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "datafiles/read_common.h"
#include "datafiles/system_file.h"
#include "datafiles/system_file_format.h"
#include "datafiles/system_file_read_state.h"
#include "kernel/binary_records.h"
#include "kernel/channels.h"
#include "kernel/file_areas.h"
#include "kernel/file_units.h"
#include "kernel/help_display.h"
#include "kernel/map_work_file.h"
#include "kernel/messages.h"
#include "kernel/options.h"
#include "kernel/output_line.h"
#include "kernel/prompts.h"
#include "kernel/results.h"
#include "kernel/utilities.h"
#include "kernel/work_area.h"
#include "kernel/work_area_reset.h"
#include "language/parser.h"
#include "records/case_selection.h"
#include "records/editor_state.h"
#include "records/macro_state.h"
#include "records/option_table.h"
#include "records/session_records.h"
#include "records/work_area.h"

namespace kav {

// What the work-area reset, the file header and the sections before the first variable change,
// as it stood before the read.
struct KeptWorkArea {
  WorkArea area;
  std::int32_t active_map = 0;
  bool link_open = false;                 // the link file was open ...
  std::vector<std::string> link_records;  // ... with these records
  MacroScratchFile macro;
  std::int32_t macro_defined = 0;
  Text<48> ties;
  CaseSelection selection;
  int has_data = 0;
  int links = 0;
  int changed = 0;
  int document_status = 0;
  int wa_modified = 0;
  int number_width = 0;
  int number_decimals = 0;
  std::int32_t current_case = 1;
  float locate_value = 0.0f;
  float correction_value = 0.0f;
};

void KeptWorkAreaDeleter::operator()(KeptWorkArea* kept) const {
  delete kept;
}

namespace {

constexpr std::array<std::string_view, 9> READ_HELP{
    "",
    " reads variables from an KAV system file",
    " *READ KAV [\"file\"] [WA=#wa] [{NODOC}] [APPEND{=var#}]",
    "           [TIE=t#] [VARS=(st,end)] PICK [ANY][A$]",
    "           [SETTIE=list#] [QUERY]",
    " *READ KAV CONTENTS",
    " *READ KAV CLOSE | REWIND",
    " generic file  name is ZEDEV",
    " (Note: BLOCK=b# is obsolete for WA=#wa)",
};

constexpr std::array<std::string_view, 5> QUERY_HELP{
    "Do you want this variable to be read into the WA?",
    " Yes (default) Read in this variable",
    " No   do not read this variable",
    " Go   stop asking, read the rest of the WA",
    " Quit  all done. Quit now.",
};

constexpr int LETTER_A = 1;
constexpr int LETTER_B = 2;
constexpr int LETTER_L = 12;
constexpr int LETTER_S = 19;
constexpr int LETTER_T = 20;
constexpr int LETTER_V = 22;
constexpr int LETTER_W = 23;
constexpr int FORMATTED = 1;
constexpr int UNFORMATTED = 2;
constexpr int LISTING_CHANNEL = 19;
constexpr int RAWOUT_CHANNEL = 11;
constexpr int MAX_WA_NUMBER = 100;
constexpr std::size_t PICK_LENGTH = 8;
constexpr int SUMMARY_VALUES = 3;
constexpr std::size_t WA_NAME_LENGTH = 8;
constexpr std::size_t FILE_HEADER_BYTES = 80;  // each copy of the binary form's file header

// The input connection's position: WA blocks passed since ZEDEV was opened or rewound.
struct ZedevState {
  int position = 0;
};
ZedevState zedev_state;

// Work space of the values of one variable section (the values and three summary values).
std::array<float, MCAS + SUMMARY_VALUES + 1> section_values;

int zedev_unit() {
  return file_units[UE_ZEDEV];
}
int& zedev_open() {
  return session_switches.switches[SW_ZEDEV_OPEN];
}
int work_unit() {
  return file_units[UE_TEXT_SCRATCH];
}

void close_zedev() {
  close_unit(zedev_unit());
  zedev_open() = 0;
  zedev_state.position = 0;
}

// The map work file written by the read: in place of the one before when keep is true (0, or
// 1 after the file error), else dropped.
int close_map_work_file(BlockReader& r, bool keep) {
  if (!r.map_file_open) return 0;
  r.map_file_open = false;
  int s = keep ? commit_unit_file(work_unit()) : 0;
  close_unit(work_unit(), keep && s == 0);
  if (s == 0) return 0;
  write_file_error(s, "User work (map build)");
  return 1;
}

// The count line of the variables stored, and the WA taking them as its data.
void settle_work_area(BlockReader& r) {
  if (r.macro_pending) put_text(2, "MACRO  defined");
  r.macro_pending = false;
  put_int(-7, 1, r.stored_count, 0, "");
  item_text(-7, 1, r.stored_count != 1 ? 1 : 0);  // the plural for none, as for two or more
  put_text(-7, r.appending ? " appended to current WA. " : " read. ");
  put_trimmed_text(7, r.status_text.view());
  session_switches.switches[SW_WA_HAS_DATA] = 1;
  work_area.result_ints[1] = r.stored_count;
  refresh_wa_summary();
  r.settled = true;
}

// The records of the link file, read from its start.
void keep_link_records(KeptWorkArea& k) {
  int link = file_units[UE_LINK_FILE];
  k.link_open = unit_is_open(link);
  if (!k.link_open) return;
  rewind_unit(link);
  std::string record;
  while (read_record(link, record) == 0) k.link_records.push_back(record);
}

// The link file as it was before the read: closed, or holding the records kept.
void put_back_link_records(const KeptWorkArea& k) {
  int link = file_units[UE_LINK_FILE];
  if (!k.link_open) {
    close_unit(link, false);
    return;
  }
  int iostat = 0;
  if (unit_is_open(link)) {
    iostat = rewind_unit(link);
    end_file(link);
  } else {
    open_file_checked(link, "", 4, UNFORMATTED, iostat);
  }
  for (const std::string& record : k.link_records) {
    if (iostat != 0) break;
    iostat = write_record(link, record);
  }
  if (iostat != 0) write_file_error(iostat, "link file");
}

// Keeps the WA and what else the read changes before it stores a variable (the map work file is
// written beside the one in use), for put_back_work_area.
void keep_work_area(BlockReader& r) {
  r.kept.reset(new KeptWorkArea);
  KeptWorkArea& k = *r.kept;
  k.area = work_area;
  k.active_map = map_work_state.active_map;
  keep_link_records(k);
  k.macro = macro_scratch_file;
  k.macro_defined = macro_execution_state.macro_defined;
  k.ties = tie_description;
  k.selection = case_selection;
  k.has_data = session_switches.switches[SW_WA_HAS_DATA];
  k.links = session_switches.switches[SW_DOC_LINKS];
  k.changed = session_switches.switches[SW_WA_CHANGED];
  k.document_status = session_settings.document_status;
  k.wa_modified = session_settings.wa_modified;
  k.number_width = session_settings.number_width;
  k.number_decimals = session_settings.number_decimals;
  k.current_case = editor_state.current_case;
  k.locate_value = editor_state.locate_value;
  k.correction_value = editor_state.correction_value;
}

// A read that failed before it stored a variable leaves the WA as it was before the read.
void put_back_work_area(BlockReader& r) {
  if (!r.kept || r.stored_count > 0) return;
  const KeptWorkArea& k = *r.kept;
  auto results = work_area.result_ints;  // the results stay those of the read
  writable_work_area() = k.area;
  work_area.result_ints = results;
  map_work_state.active_map = k.active_map;
  put_back_link_records(k);
  // A macro the read has started runs on; one only defined gives way to the macro before.
  if (!macro_execution_state.macro_active()) {
    macro_scratch_file = k.macro;
    macro_execution_state.macro_defined = k.macro_defined;
  }
  writable_tie_description() = k.ties;
  case_selection = k.selection;
  session_switches.switches[SW_WA_HAS_DATA] = k.has_data;
  session_switches.switches[SW_DOC_LINKS] = k.links;
  session_switches.switches[SW_WA_CHANGED] = k.changed;
  session_settings.document_status = k.document_status;
  session_settings.wa_modified = k.wa_modified;
  session_settings.number_width = k.number_width;
  session_settings.number_decimals = k.number_decimals;
  editor_state.current_case = k.current_case;
  editor_state.locate_value = k.locate_value;
  editor_state.correction_value = k.correction_value;
  r.kept.reset();
}

// The error exits E1 (bad structure), E2 (file error) and E3 (close): ZEDEV closed, status 1. The
// variables stored before the failure stay, and the WA shows them; when none was stored, the WA
// is the one before the read.
int error_exit(BlockReader& r, int exit) {
  if (exit == EXIT_STRUCTURE) {
    write_message(37, "KAV system file has a bad structure. Cannot read.");
    write_message(37, "Fatal error on file.");
    exit = EXIT_FILE;
  }
  if (exit == EXIT_FILE) {
    write_file_error(r.iostat, r.file);
    put_text(2, ">>>File disconnected.");
  }
  close_map_work_file(r, r.stored_count > 0);
  close_zedev();
  put_back_work_area(r);
  if (!r.listing && r.stored_count > 0 && !r.settled) {
    settle_work_area(r);
    show_wa_status();
  }
  return 1;
}

// The fields of a file header found past the start of the file, as the writers write them: a
// level of 1 or more, or the old layout's level 0 with its count of cases.
bool plausible_file_header(const SystemFileRecord& h) {
  return h.field3 >= 1 && h.field3 <= MAX_FIELD_LENGTH && h.field4 >= 0 && h.field4 <= MAX_DECIMALS &&
         h.kind >= 0 &&
         (h.field7 >= 1 || (h.field7 == 0 && h.field2 >= 1 && h.field2 <= MCAS && h.kind <= h.field2));
}

std::string_view expected_tag(const BlockReader& r) {
  return r.text ? TEXT_FILE_TAG : BINARY_FILE_TAG;
}

// The next file header: 0 found (the header's fields in h), -1 when the file ends or a record
// cannot be read before one is found (r.iostat then holds the status), or an exit (a header whose
// fields cannot be read). A line of a block (a label, casid, macro or document line) may begin
// with the tag too: past the first record read, a file header is one that follows the closing
// record of a block and whose fields read as a file header's.
int next_file_header(BlockReader& r, SystemFileRecord& h) {
  std::string_view tag = expected_tag(r);
  const bool at_start = unit_position(r.in.unit()) <= 0;
  bool first = true;           // the first record of this scan
  bool after_closing = false;  // the record before was a block's closing record
  for (;;) {
    std::string_view record;
    int s = r.in.read(record);
    if (s != 0) {
      r.iostat = s > 0 ? s : 0;
      return -1;
    }
    const bool candidate = record.substr(0, tag.size()) == tag && (first || after_closing);
    const bool trusted = first && at_start;
    first = false;
    after_closing = is_closing_record(r.text, record);
    if (!candidate) continue;
    if (r.text) {
      static const Format standard = *Format::parse(HEADER_RECORD_FORMAT, FormatDirection::input_integers);
      std::array<std::string_view, 1> one{record};
      LineRecords source(one);
      bool read = read_header_line(standard, source, h, 7).status == ReadResult::Status::done;
      if (trusted) return read ? 0 : EXIT_STRUCTURE;
      if (read && plausible_file_header(h)) return 0;
      continue;
    }
    if (!trusted && record.size() != FILE_HEADER_BYTES) continue;
    s = r.in.read(record);  // the second copy holds the fields
    if (s != 0) {
      r.iostat = s > 0 ? s : 0;
      return EXIT_STRUCTURE;
    }
    if (trusted) return decode_header_bytes(record, h) ? 0 : EXIT_STRUCTURE;
    if (record.substr(0, tag.size()) == tag && decode_header_bytes(record, h) && plausible_file_header(h))
      return 0;
    after_closing = is_closing_record(false, record);
  }
}

// CONTENTS: the descriptor of every block on the file.
int list_contents(BlockReader& r) {
  rewind_unit(zedev_unit());
  zedev_state.position = 0;
  if (put_text(1, "Contents of file:" + r.file) != 0) return 1;
  int count = 0;
  for (;;) {
    SystemFileRecord h;
    int s = next_file_header(r, h);
    if (s == -1) break;
    if (s != 0) return error_exit(r, s);
    ++count;
    if (put_int(0, 1, count, 1, "WA#") != 0 || put_text(-1, " : ") != 0 ||
        put_trimmed_text(1, h.text.view()) != 0)
      return 1;
  }
  rewind_unit(zedev_unit());
  zedev_state.position = 0;
  return 0;
}

// CLOSE and REWIND (mode 0). -1 when neither keyword is given.
int close_or_rewind() {
  if (keyword_given("CL", 2) == 1) {
    if (zedev_open() == 0) {
      write_message(37, "ZEDEV not open.");
      return 1;
    }
    put_text(7, ">>> ZEDEV closed.");
    close_zedev();
    if (session_switches.switches[SW_DOC_LINKS] != 0 && unit_is_open(file_units[UE_LINK_FILE]))
      end_file(file_units[UE_LINK_FILE]);
    return 0;
  }
  if (keyword_given("RE", 2) == 1) {
    if (zedev_open() == 0) {
      write_message(37, "No file open for input (ZEDEV).");
      return 1;
    }
    rewind_unit(zedev_unit());
    put_text(7, ">>> ZEDEV rewound.");
    zedev_state.position = 0;
    return 0;
  }
  return -1;
}

// Steps 3 to 6: the connection. 0 with r.file and r.text set; 1 stopped.
int connect(BlockReader& r, const Text<75>& name, bool& opened_now) {
  int unit = zedev_unit();
  bool quoted = option_table.quoted_length > 0;
  if (zedev_open() != 0 && (r.mode != 1 || quoted)) {
    close_zedev();
    if (r.mode == 1 && put_text(2, ">>> Previous file connection replaced.") != 0) return 1;
  }
  opened_now = false;
  if (zedev_open() != 0 && unit_is_open(unit)) {
    r.text = is_formatted_unit(unit);
    r.file = unit_file_name(unit);
    return 0;
  }
  zedev_open() = 0;
  std::string file = r.mode == 1 ? std::string(name.trimmed())
                     : quoted    ? std::string(option_table.quoted_text.trimmed())
                                 : std::string("ZEDEV");
  int position = 0;
  int form = 0;
  system_file_ending(-1, 0, file, position, form);
  if (form == 0) {
    std::string binary = file;
    std::string text = file;
    system_file_ending(1, 2, binary, position, form);
    system_file_ending(1, 1, text, position, form);
    if (file_exists(binary)) {
      file = binary;
      form = 2;
    } else if (file_exists(text)) {
      file = text;
      form = 1;
    } else {
      if (!report_not_a_file(binary, binary) && !report_not_a_file(text, text) &&
          !report_not_a_file(file, file))
        write_message(37, "file " + file + " does not exist");
      return 1;
    }
  } else if (report_not_a_file(file, file)) {
    return 1;
  }
  r.text = form == 1;
  r.file = file;
  int iostat = 0;
  if (open_file_checked(unit, file, 5, r.text ? FORMATTED : UNFORMATTED, iostat) != 0) {
    r.iostat = iostat;
    return error_exit(r, EXIT_FILE);
  }
  zedev_open() = 1;
  opened_now = true;
  zedev_state.position = 0;
  return 0;
}

// The text PICK looks for: A$, Z$ or asked. 0, or 1 when cancelled.
int pick_text(std::string& text) {
  if (keyword_given("A$", 2) == 1) {
    text = string_variables.values[1].trimmed();
  } else if (keyword_given("Z$", 2) == 1) {
    text = string_variables.values[0].trimmed();
  } else {
    for (;;) {
      if (prompt_input("*pick what?:", text, PICK_LENGTH) != 0) return 1;
      std::string_view t = trimmed(text);
      if (t.empty()) {
        put_text(8, ">>> Supply a non-emtpy string");
        if (!may_ask_again()) return 1;
        continue;
      }
      if (t == "?") {
        put_text(16, "Enter a variable name or wild card reference or");
        put_text(16, "any string to look for with ANY option");
        continue;
      }
      break;
    }
  }
  text = upper_copy(trimmed(text));
  return 0;
}

// Selection options. 0, or 1 stopped.
int selection_options(BlockReader& r, int& read_scope) {
  if (named_value_given(LETTER_T) != 0) {
    r.select = SELECT_TIE;
    if (check_int_range(r.tie_wanted, named_value(LETTER_T), 1, MCAS, "TIE=") != 0) return 1;
  } else if (named_value_given(LETTER_L) != 0) {
    r.select = SELECT_TIE;
    if (check_int_range(r.tie_wanted, named_value(LETTER_L), 1, MCAS, "(Obsolete) LIST=") != 0) return 1;
  } else if (keyword_given("PICK", 4) == 1) {
    std::string text;
    if (pick_text(text) != 0) return 1;
    if (keyword_given("ANY", 3) == 1) {
      r.select = SELECT_TEXT;
      r.search = text;
    } else {
      r.select = SELECT_PATTERN;
      set_wildcard_pattern(std::string_view(text).substr(0, std::min(text.size(), LABEL_LENGTH)));
    }
  } else if (named_value_given(LETTER_V) != 0) {
    std::array<float, 3> bounds{};
    int count = 0;
    if (get_value_list(LETTER_V, 1, "Vars=()", bounds, 2, count) != 0) return 1;
    r.select = SELECT_RANGE;
    r.first_position = truncate_to_int(bounds[1]);
    r.last_position = count >= 2 ? truncate_to_int(bounds[2]) : r.first_position;
  }
  if (r.select != SELECT_NONE) read_scope = 1;
  return 0;
}

// The target list of an appending read. 0, or 1 stopped.
int appending_targets(BlockReader& r) {
  if (named_value_given(LETTER_A) != 0) {
    int first = 0;
    if (check_int_range(first, named_value(LETTER_A), 1, NVAR, "APPEND=") != 0) return 1;
    bool occupied = false;
    for (int v = first; v <= NVAR; ++v) occupied = occupied || work_area.directory[v].length != 0;
    if (occupied && confirm_overwrite_wa(2) != 0) return 1;
    for (int v = first; v <= NVAR; ++v) {
      if (!check_var_writable(v, 0)) return 1;
      r.targets[static_cast<std::size_t>(++r.target_count)] = v;
    }
    return 0;
  }
  for (int v = 1; v <= NVAR; ++v)
    if (work_area.directory[v].length == 0) r.targets[static_cast<std::size_t>(++r.target_count)] = v;
  return 0;
}

// Step 9: the options of the read. 0, or 1 stopped.
int read_options(BlockReader& r, int listing, int command_code, int& read_scope) {
  r.listing = listing != 0 || keyword_given("DIC", 3) == 1 || keyword_given("PRI", 3) == 1 ||
              keyword_given("WRI", 3) == 1;
  r.channel = LISTING_CHANNEL;
  if (keyword_given("PRI", 3) == 1) r.channel = 1;
  if (keyword_given("WRI", 3) == 1) {
    if (session_switches.switches[SW_RAWOUT_OPEN] == 0) {
      write_message(67, "RAWOUT not open.");
      return 1;
    }
    r.channel = RAWOUT_CHANNEL;
  }
  if (selection_options(r, read_scope) != 0) return 1;
  if (r.listing) return 0;
  r.documents = session_switches.switches[SW_NODOC_GET] == 0;
  if (keyword_given("NOD", 3) == 1) r.documents = false;
  if (keyword_given("DOC", 3) == 1) r.documents = true;
  if (named_value_given(LETTER_S) != 0) r.set_tie = truncate_to_int(named_value(LETTER_S));
  r.query = keyword_given("QUE", 3) == 1;
  r.appending = command_code == 2 || named_value_given(LETTER_A) != 0 || keyword_given("APP", 3) == 1 ||
                r.select != SELECT_NONE;
  r.had_documents = session_settings.document_status % 10 == 1;
  keep_work_area(r);
  if (r.appending) {
    if (appending_targets(r) != 0) return 1;
    read_scope = 1;
  } else {
    if (!check_wa_content(0, 0, 0)) return 1;
    if (confirm_overwrite_wa(1) != 0) return 1;
    reset_work_area(0, 1, 0);
    for (int v = 1; v <= NVAR; ++v) r.targets[static_cast<std::size_t>(v)] = v;
    r.target_count = NVAR;
  }
  if (keyword_given("MAT", 3) == 1) {
    if (!r.appending) {
      write_message(5, "MATCH requires APPEND.");
    } else if (work_area.directory[NVAR + 1].tie != 1) {
      write_message(38, "MATCH WA must be rectangular.");
      return 1;
    } else {
      r.match = true;
      r.match_all = keyword_given("ALL", 3) == 1;
      r.common_length = std::clamp(static_cast<int>(work_area.directory[NVAR + 1].median), 0, MCAS);
    }
  }
  return 0;
}

// Step 11: finds the header of the wanted block. 0 with its fields in h; 1 after the messages
// of a block that is not on the file (the file rewound); or an exit.
int position_at_block(BlockReader& r, int wanted, bool opened_now, SystemFileRecord& h) {
  int position = ++zedev_state.position;
  int passed = position - 1;  // blocks before the scan
  int reads = 1;
  if (wanted < position) {
    rewind_unit(zedev_unit());
    passed = 0;
    reads = wanted;
  } else if (wanted > position) {
    reads = wanted - position + 1;
  }
  zedev_state.position = wanted;
  int found = 0;
  while (found < reads) {
    int s = next_file_header(r, h);
    if (s == -1) break;
    if (s != 0) return error_exit(r, s);
    ++found;
  }
  if (found == reads) return 0;
  if (opened_now && passed == 0 && found == 0) {
    write_message(37, "File has invalid structure or is empty");
    return error_exit(r, EXIT_FILE);
  }
  write_message(28, "Specified WA not on file " + r.file);
  put_int(1, 1, passed + found, 1, "Number of WAs on file:");
  put_text(1, "File rewound; WA is now empty");
  rewind_unit(zedev_unit());
  zedev_state.position = 0;
  return 1;
}

// The WA name: the file's base name (no folder, no ending) upper-cased, its first 8 characters.
std::string wa_name_of(const std::string& file) {
  std::string name = file;
  std::size_t slash = name.find_last_of('/');
  if (slash != std::string::npos) name.erase(0, slash + 1);
  int position = 0;
  int form = 0;
  system_file_ending(-1, 0, name, position, form);
  if (form != 0) name.resize(static_cast<std::size_t>(position));
  name = upper_copy(name);
  return name.substr(0, utf8_cut_length(name, WA_NAME_LENGTH));
}

// GET: the link file gets this WA's record and the link lines of its directory entry.
int prepare_link_file(BlockReader& r, std::string_view text_a, std::string_view text_b,
                      std::string_view text_c, int link_lines, std::span<const Text<80>> buffer) {
  int link = file_units[UE_LINK_FILE];
  int iostat = 0;
  if (r.appending && session_switches.switches[SW_DOC_LINKS] != 0 && unit_is_open(link)) {
    std::string record;
    while ((iostat = read_record(link, record)) == 0) {
    }
    iostat = iostat == -1 ? 0 : iostat;
  } else if (open_file_checked(link, "", 4, UNFORMATTED, iostat) == 0) {
    session_switches.switches[SW_DOC_LINKS] = 1;
  }
  Text<80> record("*WA  ");
  record.put(6, fixed(text_c, 1) + fixed(text_a, 8) + fixed(text_b, 8));
  if (r.documents) record.at(5) = 'D';
  if (iostat == 0) iostat = write_record(link, record.view());
  if (link_lines != 0) {
    for (const Text<80>& line : buffer) {
      if (iostat != 0) break;
      if (line.at(1) != 'L') continue;
      iostat = write_record(link, ":" + std::string(line.columns(2, 80)));
      if (line.columns(2, 4) == "DOC") session_settings.document_status += 100;
    }
  }
  if (iostat == 0) return 0;
  write_file_error(iostat, "link file");
  return 1;
}

// Step 12: the checks of the file header and what the WA takes from it. 0, 1 or an exit.
int take_file_header(BlockReader& r, const SystemFileRecord& h) {
  if (h.tag != expected_tag(r)) {
    write_message(37, "Invalid KAV file " + std::string(h.tag.view()));
    r.iostat = IOSTAT_CANCELLED;
    return EXIT_FILE;
  }
  r.level = h.field7;
  if (r.level > NEWEST_READABLE_LEVEL) {
    write_message(37, "This file cannot be read with the current KAV version.");
    put_text(2, "Upgrade to a newer version or ask for a compatible file.");
    r.iostat = IOSTAT_CANCELLED;
    return EXIT_FILE;
  }
  if (r.level <= 0 && h.field2 <= 0) {
    write_message(37, "File type not supported by analysis program");
    put_text(2, "Either this file is designed for a database application");
    put_text(2, "or you attempt to read a new KAV file with a (very) old");
    put_text(2, "KAV version");
    r.iostat = IOSTAT_CANCELLED;
    return EXIT_FILE;
  }
  r.field_length = h.field3;
  r.decimals = h.field4;
  if (!r.skip && !r.listing) {
    if (h.field3 >= 1 && h.field3 <= MAX_FIELD_LENGTH) session_settings.number_width = h.field3;
    if (h.field4 >= 0 && h.field4 <= MAX_DECIMALS) session_settings.number_decimals = h.field4;
    writable_work_area().labels[NVAR + 1] = wa_name_of(r.file);
    writable_work_area().descriptors[NVAR + 1] = h.text;
    if (r.mode == 0 && put_text(-1, "WA read: ") != 0) return 1;
    if (r.mode == 0 && put_trimmed_text(1, h.text.view()) != 0) return 1;
  }
  if (r.level <= 0 && h.field2 > MCAS) {
    write_message(38, "MCAS of originator is too large. unable to read");
    put_text(2, "Your WA size (# of cases) is too small");
    return EXIT_CLOSE;
  }
  return READ_OK;
}

// A section header of the block (six fields). 0 or an exit.
int read_section_header(BlockReader& r, SystemFileRecord& h) {
  if (r.text) {
    ReadResult result = read_header_line(*r.header_format, r.in, h, 6);
    if (result.status == ReadResult::Status::done) return READ_OK;
    r.iostat = r.in.status() > 0 ? r.in.status() : 0;
    return EXIT_STRUCTURE;
  }
  std::string_view record;
  int s = r.in.read(record);
  if (s != 0 || !decode_header_bytes(record, h)) {
    r.iostat = s > 0 ? s : 0;
    return EXIT_STRUCTURE;
  }
  return READ_OK;
}

// The value lines of a text-form section as the format reads them, each checked to hold the
// fields of its values (per_line of width w a line, the rest on the last): a shorter line would
// read its missing values as 0.
class ValueLines final : public RecordSource {
 public:
  ValueLines(SystemFileInput& in, int count, int per_line, int w)
      : in_(in), remaining_(count), per_line_(per_line), w_(w) {}
  int next_record(std::string_view& record) override {
    const int s = in_.next_record(record);
    if (s != 0) return s;
    const int fields = std::clamp(remaining_, 0, per_line_);
    remaining_ -= fields;
    if (record.size() < static_cast<std::size_t>(fields) * static_cast<std::size_t>(w_)) short_ = true;
    return 0;
  }
  bool short_line() const { return short_; }

 private:
  SystemFileInput& in_;
  int remaining_;
  int per_line_;
  int w_;
  bool short_ = false;
};

// The values of a variable section (count of them) into section_values[1..count]. 0 or an exit;
// a text-form value line too short for its values is reported with the variable's label.
int read_section_values(BlockReader& r, int count, std::optional<Format>& format, int& format_count,
                        std::string_view label) {
  if (r.text) {
    if (count != format_count) {
      int w = r.field_length;
      int per_line = w >= 1 ? static_cast<int>(SYSTEM_LINE_LENGTH) / w : 0;
      format.reset();
      if (per_line >= 1 && r.decimals >= 0)
        format = Format::parse(
            multi_value_format(count, per_line, "F" + std::to_string(w) + "." + std::to_string(r.decimals)),
            FormatDirection::input);
      format_count = count;
    }
    if (!format) return EXIT_STRUCTURE;
    std::vector<FormatTarget>& targets = r.value_targets;
    targets.clear();
    for (int i = 1; i <= count; ++i)
      targets.push_back(FormatTarget::of_real(section_values[static_cast<std::size_t>(i)]));
    const int w = r.field_length;
    ValueLines lines(r.in, count, w >= 1 ? static_cast<int>(SYSTEM_LINE_LENGTH) / w : 0, w);
    ReadResult result = read_values(*format, lines, targets);
    if (lines.short_line()) {
      write_message(37, "Values of " + std::string(trimmed(label)) + " cut short.");
      return EXIT_STRUCTURE;
    }
    if (result.status == ReadResult::Status::done) return READ_OK;
    if (result.status == ReadResult::Status::end_of_file) return EXIT_STRUCTURE;
    r.iostat = r.in.status() > 0 ? r.in.status() : 0;
    return EXIT_FILE;
  }
  std::string_view record;
  int s = r.in.read(record);
  if (s != 0) {
    r.iostat = s > 0 ? s : 0;
    return s == -1 ? EXIT_STRUCTURE : EXIT_FILE;
  }
  std::size_t at = 0;
  for (int i = 1; i <= count; ++i) {
    if (!take_real32(record, at, section_values[static_cast<std::size_t>(i)])) return EXIT_FILE;
  }
  return READ_OK;
}

// The selection of step 14: 1 selected, 0 passed over, -1 no further variable is wanted.
int selected(const BlockReader& r, const SystemFileRecord& h) {
  switch (r.select) {
    case SELECT_TIE:
      return h.field4 == r.tie_wanted ? 1 : 0;
    case SELECT_RANGE:
      if (r.position < r.first_position) return 0;
      return r.position > r.last_position ? -1 : 1;
    case SELECT_PATTERN:
      return match_wildcard(upper_copy(h.tag.view())) ? 1 : 0;
    case SELECT_TEXT: {
      std::string work;
      return find_upper_substring(h.tag.view(), work, r.search) > 0 ||
                     find_upper_substring(h.text.view(), work, r.search) > 0
                 ? 1
                 : 0;
    }
    default:
      return 1;
  }
}

// QUERY: 1 read, 0 pass over, -1 stop reading variables.
int ask_about_variable(BlockReader& r, const SystemFileRecord& h) {
  std::string prompt =
      "*Read " + std::string(h.tag.view()) + " " + std::string(h.text.trimmed()) + " " + "[Y*/N/G/Q]:";
  for (;;) {
    std::string answer;
    if (prompt_input(prompt, answer, 2) != 0) return -1;
    std::string a = upper_copy(trimmed(answer));
    if (a == "N") return 0;
    if (a == "Q") return -1;
    if (a == "?") {
      for (std::string_view line : QUERY_HELP) put_text(2, line);
      continue;
    }
    if (a == "G") r.query = false;
    return 1;
  }
}

bool in_document_index(const BlockReader& r, int position) {
  for (int k = 1; k <= r.doc_index_count; ++k)
    if (r.doc_index[static_cast<std::size_t>(k)] == position) return true;
  return false;
}

// MATCH: the WA case of every file case with the same casid. 0, or an exit when none matches.
int build_pairing(BlockReader& r, int m) {
  int paired = 0;
  for (int i = 1; i <= m; ++i) {
    int found = 0;
    int group = 0;
    std::string casid(r.file_casids[static_cast<std::size_t>(i)].view());
    find_case_by_casid(casid, found, group, r.match_all ? 1 : 0);
    if (found > r.common_length) found = 0;
    r.pairing[static_cast<std::size_t>(i)] = found;
    if (found != 0) ++paired;
  }
  r.paired = true;
  int unpaired = m - paired;
  put_int(-2, 1, paired, 0, "");
  put_text(-2, " will be matched. ");
  if (unpaired > 0) {
    put_int(-2, 1, unpaired, 0, "");
    put_text(-2, " have no match in WA.");
  }
  emit_line(2);
  work_area.result_ints[2] = paired;
  work_area.result_ints[3] = unpaired;
  if (paired > 0) return READ_OK;
  write_message(135, "No cases in the WA match.");
  return EXIT_CLOSE;
}

// Stores the values of the section just read as variable v. The case selection gives way with
// the first variable stored: a read that fails before it keeps the selection.
int store_variable(BlockReader& r, const SystemFileRecord& h, int v, int m) {
  if (r.stored_count == 0) {
    if (r.kept) case_selection = r.kept->selection;  // the WA's reset has cleared it without a word
    if (turn_selection_off() != 0) return EXIT_CLOSE;
  }
  WorkArea& wa = writable_work_area();
  int type = h.field2;
  if (r.documents && in_document_index(r, r.position)) type = -type;
  wa.labels[static_cast<std::size_t>(v)] = h.tag;
  wa.descriptors[static_cast<std::size_t>(v)] = h.text;
  int tie = r.set_tie >= 0 ? r.set_tie : h.field4;
  if (r.match) {
    if (!r.paired) {
      if (int s = build_pairing(r, m); s != READ_OK) return s;
    }
    for (int c = 1; c <= r.common_length; ++c) wa.x(v, c) = session_settings.replacement_value;
    for (int i = 1; i <= m; ++i) {
      int c = r.pairing[static_cast<std::size_t>(i)];
      if (c != 0) wa.x(v, c) = section_values[static_cast<std::size_t>(i)];
    }
    set_var_entry(v, r.common_length, type, tie, 0);
    update_var_summary(v, 0);
  } else {
    for (int c = 1; c <= m; ++c) wa.x(v, c) = section_values[static_cast<std::size_t>(c)];
    set_var_entry(v, m, type, tie, 0);
    if (r.summaries) {
      set_var_summary(v, section_values[static_cast<std::size_t>(m + 2)],
                      section_values[static_cast<std::size_t>(m + 3)],
                      section_values[static_cast<std::size_t>(m + 1)]);
    } else {
      update_var_summary(v, 0);
    }
  }
  r.stored[static_cast<std::size_t>(++r.stored_count)] = v;
  r.last_stored = v;
  return READ_OK;
}

// Step 14: one variable section. stop := true when no further variable is read. 0 or an exit.
int read_variable(BlockReader& r, const SystemFileRecord& h, bool& stop, std::optional<Format>& format,
                  int& format_count) {
  std::int64_t m64 = std::abs(static_cast<std::int64_t>(h.field3));
  if (m64 > MCAS || h.field2 < 1 || h.field2 > 999 || h.field4 < 0 || h.field4 > MCAS) return EXIT_STRUCTURE;
  int m = static_cast<int>(m64);
  ++r.position;
  r.last_stored = 0;
  int count = m + (r.summaries ? SUMMARY_VALUES : 0);
  int wanted = selected(r, h);
  if (wanted == 1 && r.query && !r.listing) wanted = ask_about_variable(r, h);
  if (wanted == 1 && !r.listing && r.next_target > r.target_count) {
    write_message(30, "WA full. Not all variables read.");
    wanted = -1;
  }
  if (wanted == -1) {
    stop = true;
    return READ_OK;
  }
  if (int s = read_section_values(r, count, format, format_count, h.tag.view()); s != READ_OK) return s;
  if (wanted == 0) return READ_OK;
  if (r.listing) {
    list_file_variable(r.channel, r.position, h.tag.view(), h.text.view(), r.prefix, h.field4);
    return READ_OK;
  }
  int v = r.targets[static_cast<std::size_t>(r.next_target++)];
  return store_variable(r, h, v, m);
}

// Step 13: the sections of the block up to its end record. 0, or an exit.
int read_sections(BlockReader& r) {
  std::optional<Format> value_format;
  int format_count = -1;
  for (;;) {
    SystemFileRecord h;
    if (int s = read_section_header(r, h); s != READ_OK) return s;
    // A variable labelled like the end record counts its type in field 2; the end record holds 0.
    if (h.tag == END_TAG && h.field2 == 0) return READ_OK;
    int s = READ_OK;
    switch (h.kind) {
      case KIND_MAP:
        s = r.skip ? drop_through_end_line(r) : read_stored_map(r, h);
        break;
      case KIND_MACRO:
        s = define_file_macros(r, h);
        break;
      case KIND_CASIDS:
        s = read_casid_section(r, h);
        break;
      case KIND_GVAR:
        s = read_gvar_section(r, h);
        break;
      case KIND_GROUP_NAMES:
        s = read_group_names(r, h);
        break;
      case KIND_WALINK:
        s = read_walink_section(r, h);
        break;
      case KIND_DOCUMENT_INDEX:
        s = read_document_index(r, h);
        break;
      case KIND_TABLE:
        s = read_table_record(r, h);
        break;
      case KIND_V:
        if (!r.skip) {
          std::string_view t = h.text.view();
          writable_work_area().column_name = t[20] == '*' ? t.substr(0, 20) : t.substr(0, 10);
        }
        if (r.listing && r.channel != RAWOUT_CHANNEL) {
          int ch = r.channel;
          put_int(-ch, 8, h.field3, 1, " WA contains ");
          put_text(-ch, " " + std::string(trimmed(h.text.columns(1, 10))));
          if (h.field4 == 0) {
            put_text(ch, "s (non-rectangular WA)");
          } else {
            put_int(ch, 8, h.field4, 1, "s. Rectangular N=");
          }
          if (h.field3 > NVAR) {
            put_text(ch, ">>> More variables than the WA can hold.");
            put_int(-ch, 8, NVAR, 1, "(");
            put_text(ch, ") variables.");
            put_text(ch, ">>> Use selection options.");
          }
          work_area.result_ints[1] = h.field3;
          work_area.result_ints[2] = h.field4;
        }
        if (h.field2 > MCAS) {
          write_message(38, "MCAS of originator is too large. unable to read WA.");
          put_text(2, "Your WA size (# of cases) is too small.");
          return EXIT_CLOSE;
        }
        if (h.field2 < 0) return EXIT_STRUCTURE;
        r.n = h.field2;
        break;
      case KIND_DEFAULTS:
        if (!r.skip) {
          writable_work_area().labels[NDIR] = h.tag;
          writable_work_area().descriptors[NDIR] = h.text;
        }
        r.summaries = true;
        break;
      case KIND_TIE_DESCRIPTION:
        if (!r.skip) writable_tie_description() = h.text;
        break;
      case KIND_FORMFMT:
        if (r.text) {
          r.header_format = Format::parse(h.text.view(), FormatDirection::input_integers);
          if (!r.header_format) return EXIT_STRUCTURE;
        }
        break;
      case KIND_OLD_VARIABLE:
      case KIND_VARIABLE: {
        bool stop = false;
        s = read_variable(r, h, stop, value_format, format_count);
        if (s == READ_OK && stop) return -1;
        break;
      }
      default:
        s = drop_records(r, h.field2);
        r.not_read = true;
        break;
    }
    if (s != READ_OK) return s;
  }
}

// Passes over the records up to the end record (or the end of the file). A record that begins
// with the end tag is the end record when it reads as a header with field 2 at 0 (a variable
// labelled like it has its type there).
void pass_to_end_record(BlockReader& r) {
  for (;;) {
    std::string_view record;
    if (r.in.read(record) != 0) return;
    if (record.substr(0, END_TAG.size()) != END_TAG) continue;
    SystemFileRecord h;
    if (r.text && r.header_format) {
      std::array<std::string_view, 1> one{record};
      LineRecords source(one);
      if (read_header_line(*r.header_format, source, h, 6).status != ReadResult::Status::done) return;
    } else if (!r.text && !decode_header_bytes(record, h)) {
      return;
    }
    if (h.field2 == 0) return;
  }
}

// Step 16 for a read into the WA: the count line and the WA's totals.
int finish_read(BlockReader& r) {
  settle_work_area(r);
  // GET and APPEND show the status line themselves, once the WA has its entry's name.
  if (r.mode == 0) {
    put_text(1, "Read from file " + r.file);
    show_wa_status();
  }
  close_map_work_file(r, true);
  if (r.level != 0 && r.not_read) {
    put_text(2, "Some information not read. This KAV file has been written");
    put_text(2, "by a newer version. Consider upgrade.");
  }
  return 0;
}

}  // namespace

int read_system_file(int listing, int command_code, int mode, int wa_number, Text<75>& name,
                     std::string_view prefix, int& read_scope, int link_lines, std::string_view text_a,
                     std::string_view text_b, std::string_view text_c,
                     std::span<const Text<80>> link_line_buffer) {
  if (session_switches.help_request() != 0) return answer_help_request(READ_HELP);
  if (mode == 0) {
    int s = close_or_rewind();
    if (s >= 0) return s;
  }
  BlockReader r(zedev_unit());
  r.mode = mode;
  r.prefix = std::string(prefix);
  read_scope = 0;
  bool opened_now = false;
  if (connect(r, name, opened_now) != 0) return 1;
  if (r.text) r.header_format = Format::parse(HEADER_RECORD_FORMAT, FormatDirection::input_integers);
  if (mode == 0 && keyword_given("CON", 3) == 1) return list_contents(r);
  if (read_options(r, listing, command_code, read_scope) != 0) return 1;
  r.skip = r.listing || read_scope == 1;
  int wanted = zedev_state.position + 1;
  float given = 0.0f;
  if (mode == 1) {
    given = static_cast<float>(wa_number);
  } else if (named_value_given(LETTER_W) != 0) {
    given = named_value(LETTER_W);
  } else if (named_value_given(LETTER_B) != 0) {
    given = named_value(LETTER_B);
  } else {
    given = static_cast<float>(wanted);
  }
  if (check_int_range(wanted, given, 1, MAX_WA_NUMBER, "WA number") != 0) return 1;
  SystemFileRecord head;
  if (int s = position_at_block(r, wanted, opened_now, head); s != 0) return s == 1 ? 1 : error_exit(r, s);
  if (int s = take_file_header(r, head); s != READ_OK) return s == 1 ? 1 : error_exit(r, s);
  if ((mode == 1 || mode == 2) && !r.listing &&
      prepare_link_file(r, text_a, text_b, text_c, link_lines, link_line_buffer) != 0)
    return 1;
  if (!r.skip) {
    if (open_map_work_file(work_unit(), true) != 0) return error_exit(r, EXIT_CLOSE);
    r.map_file_open = true;
    map_work_state.active_map = 0;
  }
  if (r.level <= 0) {
    r.n = head.field2;
    if (int s = read_level0_cases(r, head); s != READ_OK) return error_exit(r, s);
  }
  int s = read_sections(r);
  bool stopped = s == -1;
  if (s != READ_OK && !stopped) return error_exit(r, s);
  if (stopped && r.documents && !r.listing) pass_to_end_record(r);
  if (r.listing) {
    work_area.result_ints[1] = 0;
    close_map_work_file(r, false);
    close_zedev();
    return 0;
  }
  finish_read(r);
  if (r.documents) {
    if (int d = read_document_block(r); d != READ_OK) return error_exit(r, d);
  } else if (mode == 0) {
    pass_to_end_record(r);
  }
  if (mode == 1 || mode == 2) {
    close_zedev();
    if (session_switches.switches[SW_DOC_LINKS] != 0 && unit_is_open(file_units[UE_LINK_FILE]))
      end_file(file_units[UE_LINK_FILE]);
  }
  return 0;
}

}  // namespace kav
