// Casids through a lookup file of "casid long-name" lines: found by the long name of a row, asked
// for when missing, and with LEARN added to the file after the read.
#include <string>
#include <string_view>

#include "datafiles/spreadsheet.h"
#include "kernel/file_units.h"
#include "kernel/messages.h"
#include "kernel/option_queries.h"
#include "kernel/output_line.h"
#include "kernel/prompts.h"
#include "platform/system.h"
#include "records/text.h"

namespace kav {

// Supplies four-character casids for long names, from a lookup file held in memory or from the
// user's answers. casid_lookup sets the mode and loads the file, casid_lookup_find then serves one
// row at a time, and casid_lookup_store appends what was learned. They share casid_lookup_state
// and must run in that order. The modes are 0 ONLY, 1 ASK, 2 LEARN and 3, which is ASK without a
// file.
CasidLookup casid_lookup_state;

namespace {

constexpr std::size_t LOOKUP_LINE = 80;
constexpr std::size_t NAME_COLUMN = 5;  // columns 6 .. 80 hold the long name
constexpr std::size_t FILE_NAME_LENGTH = 60;
constexpr std::size_t LOOKUP_CASID_LENGTH = 4;

// Reads the lookup file; 0 or an I/O status.
int read_lookup_file(CasidLookup& l) {
  l.lines.clear();
  std::string content;
  if (int error = read_named_file(l.file_name, content); error != 0) return error;
  // LF and CR LF both end a line, and a last line without an end still counts; a final line end
  // adds no empty line.
  for (std::size_t at = 0; at < content.size();) {
    std::size_t end = content.find('\n', at);
    if (end == std::string::npos) end = content.size();
    std::string line = content.substr(at, end - at);
    at = end + 1;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (l.lines.empty()) platform::drop_byte_order_mark(line);
    l.lines.push_back(line);
  }
  return 0;
}

}  // namespace

int casid_lookup() {
  CasidLookup& l = casid_lookup_state;
  // Drops lines and learned entries left by a run that ended before its store.
  l = CasidLookup{};
  if (keyword_given("LEA", 3) == 1) {
    l.mode = 2;
  } else if (keyword_given("ASK", 3) == 1) {
    l.mode = 1;
    if (put_text(1, "Warning:The casids you will enter will not be saved.") != 0) return 1;
  } else if (keyword_given("ONL", 3) == 1) {
    l.mode = 0;
  } else {
    write_message(5, "LOOKUP: Specify LEARN, ASK or ONLY.");
    return 1;
  }
  for (;;) {
    std::string answer;
    if (prompt_input("*Enter Lookup file:", answer, FILE_NAME_LENGTH) != 0) return 1;
    std::string name(trimmed(answer));
    while (!name.empty() && name.front() == ' ') name.erase(0, 1);
    if (!name.empty() && name[0] == '?') {
      put_text(2, "Enter Look up file name.");
      put_text(2, "(File must exist with ONLY, may exist");
      put_text(2, "with LEARN and ASK");
      continue;
    }
    if (name.empty()) {
      if (l.mode == 1) {
        // Mode 3 makes casid_lookup_find skip the search and go straight to the prompt.
        l.mode = 3;
        return 0;
      }
      write_message(5, "Lookup file name required (ONLY).");
      if (!may_ask_again()) return 1;
      continue;
    }
    l.file_name = name;
    if (file_exists(system_file_path(name))) break;
    if (l.mode == 1) {
      l.mode = 3;
      return 0;
    }
    if (report_not_a_file(system_file_path(name), name)) {
      if (!may_ask_again()) return 1;
      continue;
    }
    if (l.mode == 0) {
      write_message(37, name + " does not exist.");
      if (!may_ask_again()) return 1;
      continue;
    }
    // LEARN: a new lookup file.
    if (int error = append_named_file(name, ""); error != 0) {
      write_file_error(error, "Lookup file.");
      return 1;
    }
    return 0;
  }
  int iostat = read_lookup_file(l);
  if (iostat != 0) {
    write_file_error(iostat, "Lookup file.");
    return 1;
  }
  return 0;
}

// The search starts after the previous hit and wraps once, so a sheet in file order matches at the
// first try: with 5 lines and position 3 it tries 3, 4, 0, 1, 2. Under ONLY a miss returns 0 with
// found false, and the caller makes the casid.
int casid_lookup_find(std::string_view long_name, bool& found, Text<4>& casid) {
  CasidLookup& l = casid_lookup_state;
  found = false;
  Text<48> name(long_name);
  if (l.mode != 3 && !l.lines.empty()) {
    const int n = static_cast<int>(l.lines.size());
    const int start = l.position;
    for (int tried = 0; tried < n; ++tried) {
      if (l.position >= n) l.position = 0;
      const std::string& line = l.lines[static_cast<std::size_t>(l.position)];
      ++l.position;
      Text<LOOKUP_LINE> padded(line);
      if (padded.view().substr(NAME_COLUMN).find(name.view()) != std::string_view::npos) {
        casid = padded.columns(1, LOOKUP_CASID_LENGTH);
        found = true;
        return 0;
      }
    }
    // The failed round moved the position; putting it back keeps the place for the next row.
    l.position = start;
  }
  if (l.mode == 0) return 0;
  for (;;) {
    std::string answer;
    if (prompt_input("*Enter casid for " + std::string(name.trimmed()), answer, LOOKUP_CASID_LENGTH) != 0)
      return 1;
    if (answer.empty() || answer[0] == '?' || trimmed(answer).empty()) {
      // A "?" simply repeats the prompt, while a blank answer does so only if may_ask_again
      // agrees.
      if (answer.rfind('?', 0) != 0 && !may_ask_again()) return 1;
      continue;
    }
    casid = std::string_view(answer).substr(0, std::min(answer.size(), LOOKUP_CASID_LENGTH));
    break;
  }
  if (l.mode == 2) {
    // A four-character casid and one blank put the name in column 6, where later searches begin.
    l.learned.push_back(std::string(casid.view()) + " " + std::string(name.trimmed()));
  }
  found = true;
  return 0;
}

// When the append fails, the entries stay in the state until the next casid_lookup resets it.
int casid_lookup_store() {
  CasidLookup& l = casid_lookup_state;
  if (l.mode == 2 && !l.learned.empty()) {
    std::string added;
    for (const std::string& e : l.learned) added += e + '\n';
    if (int error = append_named_file(l.file_name, added); error != 0) {
      write_file_error(error, "(append file)");
      return 1;
    }
  }
  l.learned.clear();
  l.lines.clear();
  return 0;
}

}  // namespace kav
