// Help documents: text files of a file area (DOC by default), optionally in a subdirectory named
// after their section, formatted by the dot commands when their first line is ".ID", else listed
// plainly. A document's introduction runs up to ".ENDINTRO"; its items run from ".BEGITEM name"
// to ".ENDITEM name". Reads the option table (P=, ALL, SEC) and the file areas; keeps the
// see-also list of kernel/html.h while it runs.
#include <algorithm>
#include <string>
#include <string_view>

#include "kernel/file_areas.h"
#include "kernel/file_units.h"
#include "kernel/html.h"
#include "kernel/option_queries.h"
#include "kernel/options.h"
#include "kernel/output_line.h"
#include "kernel/text_formatter.h"
#include "kernel/utilities.h"
#include "output/help.h"
#include "records/limits.h"
#include "records/session_records.h"

namespace kav {
namespace {

constexpr int SCREEN = 2;
constexpr std::size_t SECTION_LENGTH = 20;
constexpr std::size_t ITEM_LENGTH = 30;
constexpr int DEFAULT_PATH = AREA_DOC;
constexpr int LAST_PATH = 10;

// What one request shows: the document and its section, and the markers of the part shown.
struct DocumentRequest {
  std::string section;
  std::string name;
  std::string begin_marker;
  std::string end_marker;
};

// The request that spec names: blanks removed and upper-cased, then [section:][document][/item].
DocumentRequest parse_spec(std::string_view spec, bool whole_document) {
  std::string s;
  for (char c : spec.substr(0, std::min(spec.size(), LINE_LENGTH)))
    if (c != ' ') s.push_back(upper_char(c));
  std::size_t colon = s.find(':');
  std::size_t slash = s.find('/');
  // Positions counted from 1, 0 when absent.
  std::size_t c = colon == std::string::npos ? 0 : colon + 1;
  std::size_t sl = slash == std::string::npos ? 0 : slash + 1;
  DocumentRequest r;
  if (c >= 2) r.section = s.substr(0, std::min(c - 1, SECTION_LENGTH));
  if (whole_document) {
    r.name = s.substr(c);
  } else if (sl < 3) {
    r.name = s.substr(c);
    r.end_marker = ".ENDINTRO";
  } else {
    std::string item = s.substr(sl, ITEM_LENGTH);
    r.begin_marker = ".BEGITEM " + item;
    r.end_marker = ".ENDITEM " + item;
    r.name = sl > c + 1 ? s.substr(c, sl - 1 - c) : std::string();
  }
  return r;
}

// One display of the document; 0 shown, 1 after an error (reported), 2 when it does not exist.
int show_document(int unit, int channel, int area, const DocumentRequest& r) {
  std::string path = area_file_path(r.name, area, "", r.section);
  int has_id = 0;
  int opened = open_localized_document(unit, path, SCREEN, "Help file not found", has_id);
  if (opened != 0) return opened == 1 ? 2 : 1;
  std::string line;
  int mode = has_id == 1 ? FORMAT_ONE_SECTION : FORMAT_PLAIN_PAGED;
  if (format_text_file(unit, channel, r.begin_marker, r.end_marker, mode, line) != 0) {
    close_unit(unit);
    return 1;
  }
  return 0;
}

}  // namespace

int read_help_document(int unit, int channel, std::string_view spec) {
  DocumentRequest r = parse_spec(spec, keyword_given("ALL", 3) != 0);
  int area = DEFAULT_PATH;
  if (get_int_option(letter_slot('P'), OPTION_DEFAULT, 1, DEFAULT_PATH, 1, LAST_PATH, "PathNumber=", area) !=
      0)
    return 1;
  if (keyword_given("SEC", 3) != 0) {
    r.name = "SECTIONS";
  } else if (r.name.empty()) {
    r.name = "CONTENTS";
  }
  std::string unused;
  int found = 0;
  choose_document(0, ' ', unused, unused, found);
  int status = 0;
  for (;;) {
    int shown = show_document(unit, channel, area, r);
    if (shown == 2) {
      std::string note = "Cannot find HELP document " + r.name;
      if (r.section.size() >= 2) note += " in section " + r.section + ".";
      put_text(SCREEN, note);
      break;
    }
    if (shown != 0) {
      status = 1;
      break;
    }
    int more = 0;
    std::string picked;
    std::string directory;
    choose_document(3, ' ', picked, directory, more);
    if (more == 0) break;
    r.name = std::string(trimmed(picked));
  }
  choose_document(0, ' ', unused, unused, found);
  return status;
}

}  // namespace kav
