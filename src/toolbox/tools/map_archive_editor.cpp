// MA: the editor of the map archive (the library of casid sets and maps that CASID LIB and MAP
// read). Items are listed, added from map files, deleted and extracted into map files; an archive
// of the old layout is converted. The archive is rewritten, beside its name and then put in its
// place, only when the user confirms the save.
#include <algorithm>
#include <array>
#include <cmath>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "kernel/channels.h"
#include "kernel/file_areas.h"
#include "kernel/file_units.h"
#include "kernel/map_archive.h"
#include "kernel/messages.h"
#include "kernel/options.h"
#include "kernel/output_line.h"
#include "kernel/prompts.h"
#include "kernel/simple_expressions.h"
#include "kernel/utilities.h"
#include "toolbox/tool_files.h"
#include "toolbox/tools/tools.h"

namespace kav {

namespace {

// The letters the edit question takes (M is listed but does nothing: the question comes again).
constexpr std::string_view EDIT_LETTERS = "LAMDEQ";

constexpr std::array<std::string_view, 8> MA_HELP{
    " Map Archive editor ",
    "",
    " Purpose: Edit MAP and CASID archives",
    "",
    "   This is a fully interactive utility. It prompts for",
    "   all information it needs and provides, if needed,",
    "   step by step help.",
    "",
};

// State of one editing session, held in memory until save. The vectors items and kept run in
// parallel and must grow together: a deleted or superseded item stays in items with kept set to 0,
// so positions do not shift, and save leaves it out.
struct Editor {
  std::string name;
  std::string header;
  bool existing = false;
  bool modified = false;
  std::vector<MapArchiveItem> items;
  std::vector<int> kept;
  // Items at positions below this came from the loaded archive, those from it on were added in
  // this session. It stays 0 for a new archive.
  std::size_t input_items = 0;
};

void write_lines(std::span<const std::string_view> lines) {
  for (std::string_view line : lines) put_text(20, line.empty() ? std::string_view(" ") : line);
}

// Gives the 12 columns that the archive header reserves for a user, taken from the text behind
// "USR=", or "?" when the profile has no such entry.
std::string profile_user() {
  std::string value;
  std::string record;
  if (find_profile_entry(0, "USR=", value, record) != 0) return fixed("?", 12);
  return fixed(record.size() > 4 ? std::string_view(record).substr(4) : std::string_view(), 12);
}

// Asks for the archive; 0 with e.name set, 1 to stop.
int choose_archive(Editor& e) {
  // A cancel (Ctrl-C, Ctrl-D, the cancel signal) stops the tool: it is no No.
  platform::Answer answer = platform::Answer::help;
  while (answer == platform::Answer::help)
    answer = ask_question("Edit old archive", "Confirm that you want to modify an existing archive.", "", "");
  if (answer == platform::Answer::cancel) return 1;
  e.existing = answer == platform::Answer::yes;
  std::string reply;
  // A reply that begins with a question mark is not taken as a name; the prompt comes again.
  for (;;) {
    if (prompt_input(e.existing ? "*Enter archive name (blank=current archive):" : "*Enter new archive file:",
                     reply, 60) != 0)
      return 1;
    if (reply.empty() || reply[0] != '?') break;
  }
  // Two leading blanks are enough to choose the profile's archive, whatever follows them. The name
  // is then the up to 60 characters behind "MAP=".
  if (e.existing && trimmed_length(reply.substr(0, std::min<std::size_t>(2, reply.size()))) == 0) {
    std::string value;
    std::string record;
    if (find_profile_entry(0, "MAP=", value, record) != 0) {
      write_message(5, "No archive defined in Profile.");
      return 1;
    }
    reply = record.size() > 4 ? record.substr(4, 60) : std::string();
  }
  e.name = std::string(trimmed(reply));
  // Cleared because a failed load can send the user back here for another name.
  e.items.clear();
  e.kept.clear();
  e.modified = false;
  return 0;
}

// Loads an existing archive: 0 loaded, 1 stop, 2 try another archive.
int load(Editor& e, int unit, bool first_pass) {
  int iostat = 0;
  if (open_file_checked(unit, e.name, 5, 2, iostat) != 0) {
    write_file_error(iostat, "library input");
    // tool_ma calls this while first_pass is still true, so a file that cannot be opened leads to
    // a new question about the archive.
    return first_pass ? 2 : 1;
  }
  std::int32_t bad_n = 0;
  int status = 0;
  MapArchiveLoad result = load_map_archive(unit, e.header, e.items, bad_n, status);
  // The unit is released at once because editing works on the copy in memory, and save opens the
  // same unit again for writing.
  close_unit(unit);
  switch (result) {
    case MapArchiveLoad::done:
      break;
    // A wrong header ends the tool, unlike an inconsistent archive below, which lets the user name
    // another one.
    case MapArchiveLoad::not_an_archive:
      write_message(5, "Not a correct library (header).");
      write_file_error(status, "library (output) file");
      return 1;
    case MapArchiveLoad::bad_count:
      return report_bad_casid_count(bad_n);
    case MapArchiveLoad::inconsistent:
    case MapArchiveLoad::read_error:
      put_text(2, "Inconsistency in library");
      write_file_error(status, "library input");
      return first_pass ? 2 : 1;
  }
  e.kept.assign(e.items.size(), 1);
  e.input_items = e.items.size();
  put_int(0, 1, static_cast<std::int64_t>(e.items.size()), 1, "Map archive contains ");
  put_text(2, " items ");
  // The header holds an 8-character mark, then date and user of the creation (20 and 12), then
  // date and user of the last change (20 and 12). The 46 columns are 10 for the caption, 20 for
  // the date, 4 for " by " and 12 for the user.
  put_text(2, fixed("created  :" + e.header.substr(8, 20) + " by " + e.header.substr(28, 12), 46));
  put_text(2, fixed("modified :" + e.header.substr(40, 20) + " by " + e.header.substr(60, 12), 46));
  return 0;
}

// Reads the next line of the input map file; 0, 1 at the end, 2 after a read error.
int next_line(int slot, std::string& line) {
  int status = read_tool_record(slot);
  // The line keeps its old text when no record was read, so callers must check the status before
  // using it.
  if (status == 0) line = tool_records.input;
  return status;
}

// ADD: items from map files until a blank file name. 0 back to the loop, 1 to stop.
int add_items(Editor& e) {
  for (;;) {
    put_text(5, "AE add new maps and casids");
    int present = 0;
    int iostat = 0;
    int slot = 0;
    std::string file;
    if (get_tool_file_name(0, 0, 0, 0, "*Enter input file (blank=end)", present, file, slot, -2, 1, iostat) !=
        0)
      return 1;
    if (present == 0) return 0;
    // For failures in the middle of an item: reports, frees the slot and gives the 1 that ends the
    // tool.
    auto input_error = [&]() {
      write_file_error(0, "(input) " + file);
      close_file_slot(slot);
      return 1;
    };
    std::string line;
    bool file_done = false;
    // One round per item: a $N= record with the count, a $C= record with id, title and reference,
    // the casid lines, then optional map lines. A "//" line ends an item and another $N= record
    // must follow it; the last item ends with the file. Items taken before a bad record stay in
    // the list.
    while (!file_done) {
      if (next_line(slot, line) != 0) return input_error();
      if (line.compare(0, 3, "$N=") != 0) {
        write_message(5, "$N= record is missing");
        close_file_slot(slot);
        // Leaves the item loop only, so the outer loop asks for another file.
        break;
      }
      float value = 0.0f;
      // The count may be an expression, not just digits. If it cannot be evaluated, control goes
      // back to the edit question instead of asking for another file.
      if (evaluate_value_list(trimmed(line.substr(3, 40)), value, 0, 0, 1) != 0) {
        close_file_slot(slot);
        return 0;
      }
      // The sign is dropped and the fraction cut, so -25.7 counts as 25. Because the test is
      // negated, a value that is not a number fails it too, and the report then shows 2000000000,
      // as it does for huge values, so the conversion to an integer cannot overflow.
      double magnitude = std::fabs(static_cast<double>(value));
      if (!(magnitude >= 1.0 && magnitude < MAP_ARCHIVE_MAX_CASIDS + 1.0))
        return report_bad_casid_count(magnitude < 2.0e9 ? static_cast<std::int64_t>(magnitude) : 2000000000);
      MapArchiveItem item;
      item.entry.n = static_cast<std::int32_t>(magnitude);
      if (next_line(slot, line) != 0) return input_error();
      if (line.compare(0, 3, "$C=") != 0) {
        write_message(5, "$C= record error");
        close_file_slot(slot);
        break;
      }
      // Stored in upper case, as are the ids typed for a replacement or an extract, so that they
      // compare equal.
      item.entry.id = upper_copy(line.substr(3, 4));
      // An id that reads as the end tag of the map lines would end them early in the archive.
      if (fixed(item.entry.id, 4) == MAP_ARCHIVE_END_TAG) {
        write_message(5, "$C= record error");
        close_file_slot(slot);
        break;
      }
      // The title takes columns 8 to 55 and the reference columns 56 to 75, the same layout that
      // extract_item writes.
      item.entry.title = line.substr(7, 48);
      item.entry.reference = line.substr(55, 20);
      std::string value_text;
      std::string record;
      // A reference whose first two columns are blank is replaced by the 20 columns from position
      // 24 of the profile's "NRC=" entry. Without such an entry it stays as read.
      if (trimmed_length(item.entry.reference.substr(0, 2)) == 0 &&
          find_profile_entry(0, "NRC=", value_text, record) == 0)
        item.entry.reference = fixed(record.size() > 24 ? std::string_view(record).substr(24) : "", 20);
      // Lines hold up to 20 casids of 4 characters. A count of 45 reads 3 lines and takes 5 casids
      // from the third.
      while (static_cast<std::int32_t>(item.casids.size()) < item.entry.n) {
        if (next_line(slot, line) != 0) return input_error();
        for (std::size_t k = 0; k < 20 && static_cast<std::int32_t>(item.casids.size()) < item.entry.n; ++k)
          item.casids.push_back(line.substr(4 * k, 4));
      }
      for (std::size_t k = 0; k < e.items.size(); ++k) {
        if (e.items[k].entry.id != item.entry.id) continue;
        put_text(2, "Map/Casid id " + item.entry.id + " already defined");
        int answer = CONFIRM_NO;
        confirm_dialog(answer, "Do you wish to supersede it ", 1,
                       "Confirm that you want to replace an existing Map/casid id", "", "");
        // The old item is only marked, and the new one is appended after the scan. The scan goes
        // on because more than one item can carry the id, an earlier superseded one for example.
        if (answer == CONFIRM_YES) {
          e.kept[k] = 0;
          continue;
        }
        for (;;) {
          std::string id;
          if (prompt_input("*Enter new id for this one :", id, 4) != 0) return 1;
          id = upper_copy(fixed(id, 4));
          // The end tag is refused here as well, since this id goes into the archive just as one
          // read from the file does.
          if (id != e.items[k].entry.id && id != MAP_ARCHIVE_END_TAG) {
            item.entry.id = id;
            break;
          }
        }
      }
      // The line behind the casids decides whether there is a map: the end of the file or "//"
      // means none, and anything else is already the first map line.
      int status = next_line(slot, line);
      if (status == 2) return input_error();
      bool map = status == 0 && line.compare(0, 2, "//") != 0;
      file_done = status == 1;
      item.entry.map = map ? 1 : 0;
      std::string buffer;
      // Joins continued lines before storing them: "abc&" followed by "def" becomes the one map
      // line "abcdef", brought to the archive's line length.
      while (map) {
        std::string_view text =
            std::string_view(line).substr(0, std::max<std::size_t>(1, trimmed_length(line)));
        // A line that continues on the next takes that line as its text, whatever it begins with.
        const bool continued = text.back() == '&';
        if (continued) {
          buffer += text.substr(0, text.size() - 1);
        } else {
          buffer += text;
          item.map_lines.push_back(fixed(buffer, MAP_ARCHIVE_LINE));
          buffer.clear();
        }
        status = next_line(slot, line);
        if (status == 2) return input_error();
        if (status == 1) {
          file_done = true;
          break;
        }
        if (!continued && line.compare(0, 2, "//") == 0) break;
      }
      // Text is left over only when the file ended right after a continued line; it is kept as the
      // last map line.
      if (!buffer.empty()) item.map_lines.push_back(fixed(buffer, MAP_ARCHIVE_LINE));
      // The item is moved from and must not be used below. Its kept flag is added in the same step
      // to keep the two vectors aligned.
      e.items.push_back(std::move(item));
      e.kept.push_back(1);
      e.modified = true;
      e.existing = true;
      if (file_done) close_file_slot(slot);
    }
  }
}

// EXTRACT: one item of the loaded archive into a map file. 0 back to the loop, 1 to stop.
int extract_item(Editor& e) {
  put_text(5, "AE Extract item");
  std::string id;
  if (prompt_input("*Specifiy casid/map id:", id, 4) != 0) return 1;
  id = upper_copy(fixed(id, 4));
  auto found =
      std::find_if(e.items.begin(), e.items.end(), [&](const MapArchiveItem& i) { return i.entry.id == id; });
  if (found == e.items.end()) {
    put_text(2, std::string(trimmed(id)) + " not found");
    return 0;
  }
  // With 12 items loaded, positions 0 to 11 can be extracted; an item added in this session sits
  // at 12 or later and is refused.
  if (static_cast<std::size_t>(found - e.items.begin()) >= e.input_items) {
    put_text(2, "Extract may only be used for ids in the input library.");
    put_text(2, "Quit and reenter AE");
    return 0;
  }
  std::string file;
  if (prompt_input("*Output file for EXTRACT:", file, 60) != 0) return 1;
  int slot = 0;
  int unit = 0;
  int iostat = 0;
  if (allocate_file_slot(slot, unit) != 0 || open_file_staged(unit, trimmed(file), iostat) != 0) {
    write_file_error(iostat, "Extract output file");
    close_file_slot(slot);
    return 1;
  }
  const MapArchiveItem& item = *found;
  std::vector<std::string> lines;
  std::string n = std::to_string(item.entry.n);
  // The count is filled with zeros to 10 digits, so 45 becomes $N=0000000045.
  lines.push_back("$N=" + std::string(10 - std::min<std::size_t>(10, n.size()), '0') + n);
  // Padding to 4, 48 and 20 columns puts the fields where add_items cuts them out again.
  lines.push_back("$C=" + fixed(item.entry.id, 4) + fixed(item.entry.title, 48) +
                  fixed(item.entry.reference, 20));
  for (std::size_t k = 0; k < item.casids.size(); k += 20) {
    std::string line;
    for (std::size_t j = k; j < std::min(k + 20, item.casids.size()); ++j) line += fixed(item.casids[j], 4);
    lines.push_back(line);
  }
  for (const std::string& map_line : item.map_lines) {
    std::string_view text =
        std::string_view(map_line).substr(0, std::max<std::size_t>(1, trimmed_length(map_line)));
    // Written so that adding the file gives the line back: a line that begins with "//" (which
    // would end the map) follows a line "&" that adds nothing, and a line whose last character is
    // "&" (which would continue it) is continued by a blank line.
    if (text.starts_with("//")) lines.emplace_back("&");
    // A line of up to 80 characters is written whole. A longer one is cut into pieces of 79 plus
    // the continuation sign: 200 characters give 79, 79 and 42.
    while (text.size() > 80) {
      lines.push_back(std::string(text.substr(0, 79)) + "&");
      text.remove_prefix(79);
    }
    if (text.back() == '&') {
      // Adding the sign to a full line of 80 would make 81, so 79 characters go out first and the
      // final "&" is left to be handled on its own.
      if (text.size() == 80) {
        lines.push_back(std::string(text.substr(0, 79)) + "&");
        text.remove_prefix(79);
      }
      lines.push_back(std::string(text) + "&");
      text = " ";
    }
    lines.push_back(std::string(text));
  }
  int status = 0;
  // The first failure stops further writing but keeps its status for the report below.
  for (const std::string& line : lines)
    if (status == 0) status = write_tool_line(unit, trimmed(line));
  // The flag tells the close whether the lines were written without a failure.
  close_unit(unit, status == 0);
  // The unit is closed already, so the slot is freed by hand here.
  tool_file_table.slot_in_use[static_cast<std::size_t>(slot)] = 0;
  if (status != 0) {
    write_file_error(status, "Extract output file");
    return 1;
  }
  return 0;
}

// Saving: 0 done, 1 declined or failed.
int save(Editor& e, int unit) {
  // Without changes the archive is not opened and no question is asked.
  if (!e.modified) {
    put_text(2, "Done.");
    return 0;
  }
  // Preset to Yes, and only an explicit No declines; the other confirmations in this editor are
  // preset to No.
  int answer = CONFIRM_YES;
  confirm_dialog(answer, "Save modifications", 1, "You have modified the library archive.",
                 "Yes to save the modifications.", "No to leave AE without saving the modifications.");
  if (answer == CONFIRM_NO) {
    put_text(2, "Quit, nothing saved or modified");
    return 1;
  }
  // The header must have its full length before the replacement at position 40. That part gets the
  // new date and user, while the mark and the creation data in positions 0 to 39 stay.
  e.header = fixed(e.header, MAP_ARCHIVE_HEADER_TEXT);
  e.header.replace(40, 40, fixed(std::string(date_time_text(1).view()) + profile_user(), 40));
  // Deleted and superseded items drop out here. The pointers refer into e.items, which must not
  // change until the archive has been written.
  std::vector<const MapArchiveItem*> kept;
  for (std::size_t k = 0; k < e.items.size(); ++k)
    if (e.kept[k] != 0) kept.push_back(&e.items[k]);
  int iostat = 0;
  // The archive is written beside its name and put in its place once complete.
  if (open_unit_provisional(unit, e.name, 2, iostat) != 0) {
    write_file_error(iostat, "library (output) file");
    return 1;
  }
  int status = write_map_archive(unit, e.header, kept);
  // The commit is tried only after a complete write, and its own failure also counts when the unit
  // is closed.
  if (status == 0) status = commit_unit_file(unit);
  close_unit(unit, status == 0);
  if (status != 0) {
    write_file_error(status, "library (output) file");
    return 1;
  }
  put_text(2, "Done.");
  return 0;
}

}  // namespace

// Chooses and loads an archive, then repeats the edit question until the session ends. One unit,
// reserved up front, serves for loading and later for saving. Returning through save gives the
// user the chance to keep the changes.
int tool_ma(int& help, int& announce) {
  if (help != 0) {
    write_lines(MA_HELP);
    return 1;
  }
  if (announce != 0) put_text(2, "MA: map/casid archive_editor");
  put_text(5, "Map/Casid Archive editor");
  put_text(5, " Map and casid archive editor ");
  put_text(2, " Map and casid archive editor ");
  int slot = 0;
  int unit = 0;
  if (allocate_file_slot(slot, unit) != 0) {
    write_file_error(0, "library (output) file");
    return 1;
  }
  Editor e;
  bool first_pass = true;
  // Runs again only when load returns 2; a new archive has nothing to load and leaves at once.
  for (;;) {
    if (choose_archive(e) != 0) return 1;
    if (!e.existing) break;
    int status = load(e, unit, first_pass);
    if (status == 0) break;
    if (status == 1) return 1;
  }
  if (e.existing && e.header.substr(0, 8) == MAP_ARCHIVE_OLD_MARK) {
    static constexpr std::array<std::string_view, 11> OLD_LINES{
        " ****  Old format library *****",
        "",
        " KAV will automatically convert it to the new format.",
        " Answer Yes when asked whether you want to save modifications.",
        " After conversion type MA again do perform whatever task you",
        " came to perform.",
        "",
        " If something goes wrong during the conversion, you probably",
        " do not have write access to the library.",
        "",
        " Converting..."};
    write_lines(OLD_LINES);
    // Conversion changes just the mark in memory, so the flag must be set by hand or save would
    // return without writing. The user still has to confirm, and no editing follows in this run.
    e.modified = true;
    e.header.replace(0, 8, MAP_ARCHIVE_MARK);
    return save(e, unit);
  }
  for (;;) {
    // A new archive goes straight to adding, once. Its header starts with the mark and the
    // creation date and user; save fills in the part for the last change.
    if (!e.existing && first_pass) {
      first_pass = false;
      put_text(2, "New archive, enter ADD mode");
      e.header = fixed(std::string(MAP_ARCHIVE_MARK) + std::string(date_time_text(1).view()) + profile_user(),
                       MAP_ARCHIVE_HEADER_TEXT);
      if (add_items(e) != 0) return 1;
      continue;
    }
    first_pass = false;
    put_text(5, "Select edit operation");
    std::string answer;
    // A cancelled question is treated like Q, so changes made so far still come up for saving.
    if (prompt_input("*Enter edit operation L,A,M,D,E or Q:", answer, LINE_LENGTH) != 0) return save(e, unit);
    std::string_view typed = trimmed(answer);
    while (!typed.empty() && typed.front() == ' ') typed.remove_prefix(1);
    // A blank answer becomes a blank letter, which matches no branch below, and the question is
    // repeated.
    char c = typed.empty() ? ' ' : upper_char(typed[0]);
    // One letter answers: anything else (a file name typed here) is refused with the letters
    // named, never taken by its first letter; where nobody can answer again the tool stops.
    if (typed.size() > 1 || (c != ' ' && c != '?' && EDIT_LETTERS.find(c) == std::string_view::npos)) {
      put_text(2, "Answer with one letter: L,A,M,D,E or Q (? for help).");
      if (!may_answer_again()) return 1;
      continue;
    }
    if (c == '?') {
      put_text(2, " A  : Add new casid/map from file(s)");
      put_text(2, " L  : List current casids and maps");
      put_text(2, " D  : Delete casid and map");
      put_text(2, " E  : Extract: produce an output file for a map/casid");
      put_text(2, " Q  : leave AE");
    } else if (c == 'L') {
      put_text(2, "List of ids in library");
      put_text(2, "(A * preceeding an id means that there is a map)");
      bool any = false;
      // Shows the list as it would be saved: items added in this session are included, deleted and
      // superseded ones are not.
      for (std::size_t k = 0; k < e.items.size(); ++k) {
        if (e.kept[k] == 0) continue;
        put_text(0, std::string(e.items[k].entry.map != 0 ? "*" : " ") + fixed(e.items[k].entry.id, 4) + " ");
        any = true;
      }
      if (any) emit_line(2);
    } else if (c == 'E') {
      // A 1 from this helper or from add_items leaves the tool without going through save, so
      // changes not yet saved are dropped.
      if (extract_item(e) != 0) return 1;
    } else if (c == 'A') {
      if (add_items(e) != 0) return 1;
    } else if (c == 'D') {
      std::string id;
      if (prompt_input("*Enter id to delete:", id, 4) != 0) return 1;
      // Compared as typed: an id given in lower case names no stored id.
      id = fixed(id, 4);
      bool found = false;
      // Marks the first item with this id that is still kept and stops; the archive file itself
      // does not change until save. Superseded copies with the same id are passed over.
      for (std::size_t k = 0; k < e.items.size() && !found; ++k) {
        if (e.kept[k] != 0 && e.items[k].entry.id == id) {
          e.kept[k] = 0;
          e.modified = true;
          found = true;
        }
      }
      if (!found) put_text(2, std::string(trimmed(id)) + " not found");
    } else if (c == 'Q') {
      return save(e, unit);
    }
  }
}

}  // namespace kav
