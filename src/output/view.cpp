// VIEW (code 1206): a text file in the output window, searched in the current directory and the
// CUR, INF and DOC areas; VIEW LAST shows the text LAST WRITE saved, VIEW LINKS the documents that
// earlier displays referred to. Reads option_table, work_area's WA name and the see-also list.
#include <array>
#include <string>
#include <string_view>

#include "kernel/channels.h"
#include "kernel/file_areas.h"
#include "kernel/file_units.h"
#include "kernel/help_display.h"
#include "kernel/html.h"
#include "kernel/messages.h"
#include "kernel/option_queries.h"
#include "kernel/output_line.h"
#include "kernel/text_formatter.h"
#include "output/output_commands.h"
#include "records/option_table.h"
#include "records/session_records.h"
#include "records/work_area.h"

namespace kav {
namespace {

constexpr int SCREEN = 2;
constexpr int SHOWN_AND_PRINTED = 1;
constexpr int MESSAGES = 8;
constexpr int WA_ENTRY = 101;

constexpr std::array<std::string_view, 13> HELP_1{
    " Display a text file",
    "",
    " VIEW [\"file\"] [<opt>]",
    " <opt>  [NOPAGE | RECOGNIZE_TAGS] [PRINT]",
    "",
    " Looks for files in the following locations: starts in the",
    " current directory, then the CUR path, followed by INF and",
    " DOC (only the first file found is shown).",
    "",
    " If no file name is specified, \"README\" is used as default,",
    " except when checking the CUR path, where VIEW looks for a",
    " file named wa.INF, where <wa> is the name of the current WA.",
    "",
};

constexpr std::array<std::string_view, 4> HELP_2{
    " Special form: View LAST WRITE item",
    "",
    " VIEW LASt",
    "",
};

int unit() {
  return file_units[UE_TEXT_SCRATCH];
}

int show_help() {
  if (show_command_help() != 0) return 1;
  if (write_help_lines(HELP_1) != 0 || page_pause(0) != 0) return 1;
  write_help_lines(HELP_2);
  return 1;
}

// Shows the open file on channel. 0, or 1 when the display was broken off.
int show_open_file(int channel, int mode) {
  std::string line;
  return format_text_file(unit(), channel, "", "", mode, line) != 0 ? 1 : 0;
}

int view_last() {
  int number = 0;
  std::string name;
  if (open_scratch_file(-1, unit(), number, 1, 'V', name) != 0) {
    write_message(158, "No LAST WRITE done.");
    return 1;
  }
  rewind_unit(unit());
  return show_open_file(SCREEN, FORMAT_PLAIN_PAGED);
}

int view_links() {
  int any = 0;
  std::string name, directory;
  choose_document(4, ' ', name, directory, any);
  if (any == 0) {
    write_message(0, "No links.");
    return 1;
  }
  for (;;) {
    int picked = 0;
    choose_document(3, ' ', name, directory, picked);
    if (picked == 0) return 0;
    std::string path = std::string(trimmed(directory)) + name;
    if (!file_exists(system_file_path(path))) {
      put_text(MESSAGES, "File not found");
      continue;
    }
    int has_id = 0, opened = 0;
    std::string first;
    open_text_document(unit(), path, MESSAGES, has_id, first, "File not found", opened);
    if (opened == 0) continue;
    if (show_open_file(SCREEN, has_id != 0 ? FORMAT_ONE_SECTION : FORMAT_PLAIN_PAGED) != 0) return 1;
  }
}

int view_file() {
  bool named = option_table.quoted_length > 0;
  std::string name = named ? std::string(option_table.quoted_text.trimmed()) : "README";
  std::string wa(trimmed(work_area.labels[WA_ENTRY].view()));
  // In the CUR area the WA's own file stands in for README; a name given is looked for there too.
  const std::array<std::string, 4> candidates{
      name,
      area_file_path(named ? name : wa + ".INF", AREA_CUR, "", ""),
      area_file_path(name, AREA_INF, "", ""),
      area_file_path(name, AREA_DOC, "", ""),
  };
  for (std::size_t k = 0; k < candidates.size(); ++k) {
    // Without a WA name there is no wa.INF to look for.
    if (k == 1 && !named && wa.empty()) continue;
    std::string path = candidates[k];
    int has_id = 0;
    int found = open_localized_document(unit(), path, MESSAGES, "File not found", has_id);
    if (found == 1) continue;
    // A file that is there but cannot be read: the error has been reported.
    if (found == 2) return 1;
    int mode = FORMAT_PLAIN_PAGED;
    if (keyword_given("NOP", 3) != 0) mode = FORMAT_PLAIN;
    if (keyword_given("REC", 3) != 0 || has_id != 0) mode = FORMAT_ONE_SECTION;
    int channel = keyword_given("PRI", 3) != 0 ? SHOWN_AND_PRINTED : SCREEN;
    if (show_open_file(channel, mode) != 0) return 1;
    reset_command_options();
    return 0;
  }
  write_message(37, "Cannot find " + candidates.back());
  return 1;
}

}  // namespace

int cmd_view() {
  if (session_switches.help_request() != 0) return show_help();
  if (keyword_given("LAS", 3) != 0) return view_last();
  if (keyword_given("LIN", 3) != 0) return view_links();
  return view_file();
}

}  // namespace kav
