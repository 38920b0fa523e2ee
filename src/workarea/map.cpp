// MAP: draws a text map whose case references show a symbol per case (a value, a bin label,
// codes of up to four variables, a group label or a casid); MAP CREATE stores a user map from a
// map file as the map work file. Maps are found in the map work file or in the casid/map
// library under the current casid kind.
// Reads option_table, current_vlist, case_selection, the casids and casid words, the GVAR; writes
// the map work file, the resettable-casids word and the active-map switch.
#include "workarea/map.h"

#include <algorithm>
#include <array>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "kernel/channels.h"
#include "kernel/coding.h"
#include "kernel/fetch.h"
#include "kernel/file_areas.h"
#include "kernel/file_units.h"
#include "kernel/help_display.h"
#include "kernel/map_archive.h"
#include "kernel/map_work_file.h"
#include "kernel/messages.h"
#include "kernel/option_queries.h"
#include "kernel/options.h"
#include "kernel/output_line.h"
#include "kernel/prompts.h"
#include "kernel/results.h"
#include "kernel/simple_expressions.h"
#include "kernel/utilities.h"
#include "kernel/work_area.h"
#include "records/case_selection.h"
#include "records/option_table.h"
#include "records/scratch.h"
#include "records/session_records.h"
#include "records/variable_list.h"
#include "records/work_area.h"
#include "workarea/casid.h"
#include "workarea/workarea_commands.h"

namespace kav {
namespace {

// Draws a text map by putting a four-column symbol in place of each bracketed case reference, and
// stores user maps read from a file. For CREATE, cmd_map hands over to map_read; otherwise
// locate_map finds the map and leaves its unit at the first map line, a symbol builder makes one
// symbol per value, and map_draw reads lines up to the end tag. Symbols and map casids are
// parallel lists, joined through positions_of. The open unit passes from step to step, so a step
// that fails has to see it closed. map_read makes its map the active one, which locate_map prefers
// when the ids agree.
constexpr std::array<std::string_view, 22> HELP_SCREEN_1 = {
    "",
    " Displays a simple map. This is only possibly when a map can",
    " be found (map library or user defined) for the current case",
    " identifiers.",
    "",
    "   MAP v [INTEGER] <opt>        Map a variable",
    "   MAP v ID [\"idnam\"] <opt>     Show an id map",
    "   MAP GVAR [NONAMES] <opt>     Show a GVAR map",
    "",
    " Coded maps:",
    "   MAP v CUT | NBINS=n | BinBoundaries=(b1,b2...) [\"symbols\"]",
    "   MAP v1[v2,v3,v4]  CODE <code.opt>] <opt>",
    "",
    "   <code.opt> : BINS | [FRACTIONAL] | EXACT | READ",
    "              | DISTRIBUTIONAL [SIMPLE]",
    "              | ASIS | DICHOTOMY \"symbols\"",
    "              | REFERENCE=value [FUZZ=val] \"symbols\"",
    "              | MARK|=val \"symbols\"",
    "              | IF>val | IF=val | IF<val \"symbols\"",
    "              | IF~val \"symbols\"",
    "",
    " <opt>      [RAWOUT | NODISPLAY] [BLANK_IF_MISSING]",
};

constexpr std::array<std::string_view, 10> HELP_SCREEN_2 = {
    "",
    " (*) Create a user defined map from a file:",
    "  MAP CREATE [N=length] [\"fnam\"]  default fnam is <id>MAP",
    "       where <id> is the id of the current casids",
    "",
    " Related commands:",
    "  CASID LIB      Shows available maps (and casids)",
    "  MA (toolbox)   (*) Map library utility",
    "",
    "Type HELP \"FMT:MAPS\" for information on how to create maps.",
};

constexpr int OUT = 1;
constexpr int SCREEN = 2;
constexpr int PRINT = 3;
constexpr int RAWOUT = 11;
constexpr int SYMBOL_WIDTH = 4;
constexpr int MAP_FILE_RECORD = 132;
// The limit includes the blank that map_draw adds to each line, so the drawn text itself may take
// 129 columns.
constexpr int DRAWN_LINE = 130;
// The "]" must stand at most this many characters after its "[", which leaves room for a casid of
// four: "[ab12]" just fits.
constexpr int REFERENCE_REACH = 5;
constexpr int CASIDS_PER_RECORD = 20;
constexpr int MAX_BINS = 10;
constexpr int MAX_CUTS = 8;
constexpr int MAX_CODED = 4;
constexpr int LIBRARY_UNIT = UE_GENERAL_INPUT;
constexpr int MAP_WORK_UNIT = UE_REVIEW_SCRATCH;
constexpr int OLD = 2;
constexpr int FORMATTED = 1;
constexpr int AUTOMATIC = 8;

bool word(std::string_view w) {
  return keyword_given(w, static_cast<int>(w.size())) == 1;
}

// First position (0-based) of each casid in a list.
std::unordered_map<std::string, int> positions_of(const std::vector<Text<4>>& list) {
  std::unordered_map<std::string, int> at;
  at.reserve(list.size() * 2);
  // emplace leaves an existing entry alone, so a casid that is listed twice keeps its first
  // position.
  for (std::size_t k = 0; k < list.size(); ++k) at.emplace(list[k].str(), static_cast<int>(k));
  return at;
}

std::string left_number(int g) {
  return fixed(std::to_string(g), SYMBOL_WIDTH);
}

// ---- MAP CREATE --------------------------------------------------------------------------------

struct MapFileReader {
  // The reader does not own the unit: map_read opens it and closes it on its exits.
  int unit = 0;
  std::string name;
  // The next record cut to 132 characters: 0, -1 at the end, or an I/O status.
  int next(std::string& record) const {
    int status = read_record(unit, record);
    if (status == 0 && record.size() > MAP_FILE_RECORD) record.resize(MAP_FILE_RECORD);
    return status;
  }
};

// Writes the map lines: the record in hand, then the rest of the file. 0, or the status of a
// failed read (> 0, with read true) or write (read false).
int copy_map_lines(const MapFileReader& in, int work_unit, const Text<4>& map_id, std::string record,
                   bool& read) {
  std::string buffer;
  for (;;) {
    // At least 1, so that record[length - 1] exists for a blank record too; the resize below gives
    // an empty record its one blank. Such a record becomes a blank map line.
    std::size_t length = std::max<std::size_t>(trimmed_length(record), 1);
    record.resize(std::max(record.size(), length), ' ');
    const bool continued = record[length - 1] == '&';
    // The "&" is dropped and the next record is joined on: "ab&" followed by "cd" is written as
    // the one line "abcd". Text beyond MAP_LINE_LENGTH is dropped without a message.
    if (buffer.size() < MAP_LINE_LENGTH)
      buffer.append(record, 0, std::min(continued ? length - 1 : length, MAP_LINE_LENGTH - buffer.size()));
    if (!continued) {
      if (int status = write_map_line(work_unit, map_id.view(), buffer); status != 0) {
        read = false;
        return status;
      }
      buffer.clear();
    }
    int status = in.next(record);
    if (status < 0) return 0;  // a trailing "&" line is lost
    if (status > 0) {
      read = true;
      return status;
    }
  }
}

}  // namespace

// Reads an optional "$N=" record, an optional "$C=" record with its casids, then the map lines,
// and writes them to the work file in the order in which locate_map reads them back. casids is
// indexed from 1 and must reach up to maximum. Returns 0 when the map is stored and active, else
// 1.
int map_read(const Text<4>* casids, int maximum, int map_unit, int work_unit) {
  WorkArea& wa = writable_work_area();
  MapFileReader in{map_unit, ""};
  in.name = option_table.quoted_count > 0 ? std::string(option_table.quoted_text.trimmed())
                                          : std::string(wa.casid_state[2].trimmed()) + "MAP";
  int iostat = 0;
  // Status 0 stands for a file that ended too early: callers turn the -1 of the reader into 0
  // before they come here.
  auto file_error = [&](int status) {
    write_file_error(status, "mapfile :" + in.name);
    close_unit(map_unit);
    close_unit(work_unit, false);
    return 1;
  };
  if (open_file_checked(map_unit, in.name, OLD, FORMATTED, iostat) != 0) return file_error(iostat);
  std::string record;
  int status = in.next(record);
  // Even the first record must exist, so an empty file is an error and not an empty map.
  if (status != 0) return file_error(status > 0 ? status : 0);
  int n = 0;
  bool have_record = true;
  // compare is harmless on a record shorter than the tag, which simply does not match. "$N=50"
  // hands "50" to the evaluation.
  if (record.compare(0, 3, "$N=") == 0) {
    float value = 0.0f;
    const std::string text = record.size() > 3 ? record.substr(3, 40) : std::string();
    // If the text cannot be evaluated, n stays 0 and the count is taken from the N option below
    // instead.
    if (evaluate_value_list(text, value, 0, 0, 1) == 0) {
      const int whole = truncate_to_int(value);
      if (check_int_range(n, static_cast<float>(whole), 1, MCAS, "N of cases in file") != 0) {
        close_unit(map_unit);
        return 1;
      }
    }
    // The "$N=" record is used up, so another must be read before the "$C=" test. Without it, the
    // record in hand is already the one to test.
    have_record = false;
  }
  if (n == 0 &&
      get_int_option(letter_slot('N'), OPTION_REQUIRED, 1, 0, 1, MCAS, "Number of cases N= ", n) != 0) {
    close_unit(map_unit);
    return 1;
  }
  // Holds n to the number of casids the caller's array can supply.
  n = std::min(n, maximum);
  if (turn_selection_off() != 0) {
    close_unit(map_unit);
    return 1;
  }
  // The new map is written beside the old map work file and takes its place when complete.
  if (open_map_work_file(work_unit, true) != 0) {
    close_unit(map_unit);
    return 1;
  }
  auto work_error = [&](int s) {
    write_file_error(s, "map work file");
    close_unit(map_unit);
    close_unit(work_unit, false);
    return 1;
  };
  if (!have_record) {
    status = in.next(record);
    if (status != 0) return file_error(status > 0 ? status : 0);
  }
  Text<4> map_id = wa.casid_state[2];
  if (record.compare(0, 3, "$C=") == 0) {
    // Padded to 80 columns so that the fixed fields can be cut without a length test: from index 3
    // the map id (4 characters), from 7 the map text (48), from 55 a name (20).
    const std::string r = fixed(record, 80);
    map_id = r.substr(3, 4);
    std::vector<Text<4>> ids(static_cast<std::size_t>(n));
    // 20 casids of four characters fill one 80-column record. With n = 45 three records are read
    // and the third gives only its first 5 casids.
    for (int read = 0; read < n;) {
      std::string line;
      status = in.next(line);
      if (status != 0) return file_error(status > 0 ? status : 0);
      line = fixed(line, 80);
      for (int k = 0; k < CASIDS_PER_RECORD && read < n; ++k, ++read)
        ids[static_cast<std::size_t>(read)] = line.substr(static_cast<std::size_t>(k) * 4, 4);
    }
    // Each write runs only if the one before it succeeded, so status holds the first failure.
    status = write_map_casid_record(work_unit, n, map_id.view(), r.substr(55, 20), wa.casid_state[3].view());
    if (status == 0) status = write_map_casids(work_unit, ids.data(), n);
    if (status == 0) status = write_map_record(work_unit, map_id.view(), n, r.substr(7, 48));
    if (status != 0) return work_error(status);
    // After the casids the first map line must be fetched, since copy_map_lines starts with the
    // record in hand.
    status = in.next(record);
    if (status != 0) return file_error(status > 0 ? status : 0);
  } else {
    // Without "$C=" the map belongs to the current casids and its text is the file name. The
    // record in hand is already the first map line, so no further read is made here.
    status =
        write_map_casid_record(work_unit, n, map_id.view(), wa.row_name.view(), wa.casid_state[3].view());
    // The array is indexed from 1, hence the + 1.
    if (status == 0) status = write_map_casids(work_unit, casids + 1, n);
    if (status == 0) status = write_map_record(work_unit, map_id.view(), n, in.name);
    if (status != 0) return work_error(status);
  }
  bool read_failed = false;
  status = copy_map_lines(in, work_unit, map_id, record, read_failed);
  // The flag tells which of the two files failed, so that the message names the right one.
  if (status != 0) return read_failed ? file_error(status) : work_error(status);
  status = write_map_end(work_unit);
  // The switch of the active map further down waits for the commit; any failure up to here leaves
  // active_map and casid_state as they were.
  if (status == 0) status = commit_unit_file(work_unit);
  if (status != 0) return work_error(status);
  close_unit(work_unit);
  close_unit(map_unit);
  // These two values together are what locate_map tests: the map is taken from the work file only
  // while the requested id equals casid_state[1].
  map_work_state.active_map = 1;
  wa.casid_state[1] = map_id;
  return put_text(SCREEN, "Map stored") != 0 ? 1 : 0;
}

// symbols[k] belongs to the casid lookup[k], so symbols must be at least as long as lookup. The
// unit must stand at the first map line. On failure the unit is closed here, on success it is left
// open for the caller; the line width goes back to 1 on both ways out.
int map_draw(const std::vector<std::string>& symbols, const std::vector<Text<4>>& lookup, int unit) {
  set_line_width(2);
  int channel = OUT;
  if (word("NOD")) channel = PRINT;
  auto error_end = [&] {
    set_line_width(1);
    close_unit(unit);
    return 1;
  };
  // Tested after NODISPLAY, so RAWOUT decides the channel when both are given.
  if (word("RAW")) {
    if (session_switches.switches[SW_RAWOUT_OPEN] == 0) {
      write_message(67, "RAWOUT not open.");
      return error_end();
    }
    channel = RAWOUT;
  }
  const std::unordered_map<std::string, int> at = positions_of(lookup);
  int line_number = 0;
  // Callers write the particular message first; this adds the number of the map line and ends the
  // drawing.
  auto format_error = [&] {
    (void)put_int(SCREEN, 1, line_number, 1, "Error in map line #");
    write_message(90, " -- map format error --");
    return error_end();
  };
  for (;;) {
    Text<4> tag;
    Text<MAP_LINE_LENGTH> text;
    int status = read_map_line(unit, tag, text);
    // Even the end of the file is an error here, because a complete map closes with its end tag.
    if (status != 0) {
      write_file_error(status > 0 ? status : 0, "Map scratch file");
      return error_end();
    }
    if (tag == MAP_END_TAG) {
      set_line_width(1);
      return 0;
    }
    ++line_number;
    const std::string_view t = text.view();
    // Trailing blanks are left out, so they do not count towards the width limit.
    const int length = static_cast<int>(text.trimmed_length());
    std::string out;
    std::size_t columns = 0;  // of out, a column a character
    for (int i = 1; i <= length; ++i) {
      if (t[static_cast<std::size_t>(i - 1)] == '[') {
        int r = 0;
        // i and j count from 1, while t is indexed from 0. A "[" with no "]" in reach is an error
        // and is not drawn as text.
        for (int j = i + 1; j <= std::min(i + REFERENCE_REACH, static_cast<int>(MAP_LINE_LENGTH)); ++j) {
          if (t[static_cast<std::size_t>(j - 1)] == ']') {
            r = j;
            break;
          }
        }
        if (r == 0) {
          // The character before the "[", the "[" and up to 5 characters after it, each whole.
          std::string shown;
          if (i > 1) shown = character_holding(t, static_cast<std::size_t>(i - 2));
          const std::string_view rest =
              t.substr(static_cast<std::size_t>(i - 1), static_cast<std::size_t>(length - i + 1));
          shown += rest.substr(0, character_prefix_length(rest, REFERENCE_REACH + 1));
          write_message(90, "Error in case ref." + shown);
          return format_error();
        }
        // For "[A1]" at i = 1 the "]" is at r = 4, so 2 characters are taken from index 1: "A1".
        // Going through Text<4> gives the reference the same form as the keys of the lookup.
        const Text<4> ref = t.substr(static_cast<std::size_t>(i), static_cast<std::size_t>(r - i - 1));
        auto found = at.find(ref.str());
        if (found == at.end()) {
          write_message(90, "Map case " + ref.str() + " does not exist");
          return format_error();
        }
        // A symbol takes four columns whatever the length of the reference: "[ab12]" shrinks from
        // six columns to four, while "[A1]" keeps its four.
        out += fixed_columns(symbols[static_cast<std::size_t>(found->second)], SYMBOL_WIDTH);
        columns += SYMBOL_WIDTH;
        // Leaves i on the "]", and the loop's own step then moves past it.
        i = r;
      } else {
        // A character of the map line, copied whole.
        const std::size_t n = std::min<std::size_t>(character_length(t, static_cast<std::size_t>(i - 1)),
                                                    static_cast<std::size_t>(length - i + 1));
        out += t.substr(static_cast<std::size_t>(i - 1), n);
        columns += 1;
        // One less than the bytes copied, because the loop adds the last one.
        i += static_cast<int>(n) - 1;
      }
      if (static_cast<int>(columns) + 1 > DRAWN_LINE) {
        write_message(90, "Output line generated is too long.");
        return format_error();
      }
    }
    if (put_text(channel, out + " ") != 0) return error_end();
  }
}

namespace {

// Returns 1 even after both screens have been shown, and cmd_map passes that on as its result.
int show_help() {
  if (show_command_help() != 0) return 1;
  if (write_help_lines(HELP_SCREEN_1) != 0 || page_pause(0) != 0) return 1;
  write_help_lines(HELP_SCREEN_2);
  return 1;
}

// The map that belongs to the requested id: its casids and descriptor, with the map unit
// positioned at its first line record. 0, or 1 after the message (units closed).
int locate_map(const Text<4>& requested, std::vector<Text<4>>& map_casids, Text<48>& descriptor, int& unit) {
  const WorkArea& wa = work_area;
  // Once the active user map matches, the library is not tried, even if reading the work file then
  // fails.
  if (requested == wa.casid_state[1] && map_work_state.active_map == 1) {
    unit = file_units[MAP_WORK_UNIT];
    if (open_map_work_file(unit, false) != 0) return 1;
    // Status 0 here means that the records could be read but did not hold what was expected; it is
    // reported as IOSTAT_CANCELLED.
    auto error_end = [&](int status) {
      write_file_error(status == 0 ? IOSTAT_CANCELLED : status, "user map scratch");
      close_unit(unit);
      close_unit(file_units[LIBRARY_UNIT]);
      return 1;
    };
    MapCasidRecord head;
    int status = read_map_casid_record(unit, head);
    // The count is checked before it sizes the list and the read that follows.
    if (status != 0 || !(head.tag == "$CAS") || head.n < 0 || head.n > MCAS) {
      (void)put_text(SCREEN, "Casid error, bad-file id");
      return error_end(status);
    }
    map_casids.assign(static_cast<std::size_t>(head.n), Text<4>());
    status = read_map_casids(unit, map_casids.data(), head.n);
    if (status != 0) return error_end(status);
    MapRecord map;
    status = read_map_record(unit, map);
    if (status == 0 && map.tag == "$MAP" && !(map.map_id == requested))
      write_message(56, "MAP and CASID do not match.");
    if (status != 0 || !(map.tag == "$MAP") || !(map.map_id == requested)) {
      (void)put_text(SCREEN, "Map id error, bad file id");
      return error_end(status);
    }
    // Three parts have now been read, the casid record, the casids and the map record, so the next
    // read gives the first map line.
    descriptor = map.text;
    return 0;
  }
  unit = file_units[LIBRARY_UNIT];
  std::vector<LibraryItem> items;
  const int opened = open_casid_library(unit, items);
  auto no_map = [&] {
    write_message(56, "No map for these casids:" + wa.casid_state[2].str());
    return 1;
  };
  // Result 2 is treated like a library without this map; other failures return without a further
  // message from here.
  if (opened == 2) return no_map();
  if (opened != 0) return 1;
  std::size_t k = 0;
  while (k < items.size() && !(items[k].id == requested)) ++k;
  // Either the id is not in the library at all, or its entry has casids but no map.
  if (k == items.size() || items[k].map == 0) {
    close_unit(unit);
    return no_map();
  }
  if (items[k].n <= 0) {
    close_unit(unit);
    return report_bad_casid_count(items[k].n);
  }
  if (items[k].n > MCAS) {
    close_unit(unit);
    write_message(15, "Too many casids for this WA Size (MCAS lim).");
    return 1;
  }
  auto library_error = [&](int status) {
    write_file_error(status, "Casid/Map library");
    close_unit(unit);
    return 1;
  };
  int status = read_library_casids(unit, static_cast<int>(k) + 1, items[k], map_casids);
  std::string r;
  // The casid records of all items come before the map sections, so one read passes over each
  // later item. With 4 items and k = 1, two records are skipped here and then one map section,
  // that of item 0.
  for (std::size_t j = k + 1; j < items.size() && status == 0; ++j) status = read_record(unit, r);
  // Pass over the map sections of the items before it.
  for (std::size_t j = 0; j < k && status == 0; ++j) {
    do {
      status = read_record(unit, r);
    } while (status == 0 && r.compare(0, 4, MAP_END_TAG) != 0);
  }
  // A negative status, the end of the file, would not serve as an error number and is replaced.
  if (status != 0) return library_error(status > 0 ? status : IOSTAT_FILE_ENDS);
  descriptor = items[k].descriptor;
  return 0;
}

// Bin j runs from edges[j - 1] to edges[j]. choose_bins sets at most the inner edges, and
// bin_symbols adds edges[0] and edges[nb] from the range of the data.
struct Bins {
  int mode = 0;  // 0 none, 1 count given, 2 boundaries given, 3 cutpoints asked
  int nb = 0;
  std::array<float, MAX_BINS + 1> edges{};  // [0..nb]
};

// The first option found decides, in the order NBINS, BinBoundaries, CUT, cutpoints=. With none of
// them mode stays 0 and the map shows values.
int choose_bins(Bins& b) {
  if (named_value_given(letter_slot('N')) != 0) {
    if (get_int_option(letter_slot('N'), OPTION_DEFAULT, 1, 0, 1, 9, "NBINS=", b.nb) != 0) return 1;
    b.mode = 1;
    if (named_value_given(letter_slot('B')) != 0 &&
        put_text(SCREEN, ">>> BinBoundaries options ignored with NBIN=") != 0)
      return 1;
  } else if (named_value_given(letter_slot('B')) != 0) {
    std::array<float, MAX_LIST_VALUES + 1> list{};
    int c = 0;
    if (get_value_list(letter_slot('B'), 1, "BinBoundaries=()", list, MAX_CUTS, c) != 0) return 1;
    // c boundaries separate c + 1 bins: (10,20) becomes edges[1] and edges[2] with nb = 3.
    for (int j = 1; j <= c; ++j) b.edges[static_cast<std::size_t>(j)] = list[static_cast<std::size_t>(j)];
    b.nb = c + 1;
    b.mode = 2;
  } else if (word("CUT")) {
    b.mode = 3;
  } else if (named_value_given(letter_slot('C')) != 0) {
    // This option gives the number of cutpoints and not of bins, hence the + 1; the cutpoints
    // themselves are asked for later, as with NBINS.
    int c = 0;
    if (get_int_option(letter_slot('C'), OPTION_DEFAULT, 1, 0, 1, 9, "cutpoints=", c) != 0) return 1;
    b.nb = c + 1;
    b.mode = 1;
  }
  return 0;
}

// Cutpoints and labels of a binned variable map; symbols of values[1..n] into value_symbols.
int bin_symbols(Bins& b, int v, int n, std::vector<std::string>& value_symbols) {
  float lo = 0, hi = 0, median = 0;
  get_var_summary(v, lo, hi, median);
  if (b.mode == 2) {
    // Only the inner edges exist so far. A boundary equal to the minimum or maximum is accepted.
    for (int j = 1; j < b.nb; ++j) {
      const float e = b.edges[static_cast<std::size_t>(j)];
      if (e < lo || e > hi) {
        write_message(5, "Bin boundary out of range");
        (void)put_real(SCREEN, 1, e, 1, "Value=");
        return 1;
      }
    }
  } else {
    // With plain CUT nb is still 0, which makes this -1 and selects the "up to 8" form of the
    // question.
    const int wanted = b.nb - 1;
    for (;;) {
      if ((wanted >= 1 ? put_int(-SCREEN, 1, wanted, 1, " Specify ")
                       : put_int(-SCREEN, 1, MAX_CUTS, 1, " Specify up to")) != 0 ||
          put_real(-SCREEN, 1, lo, 1, " cutpoints. Data range: min= ") != 0 ||
          put_real(SCREEN, 1, hi, 1, " max= ") != 0)
        return 1;
      std::array<float, MAX_CUTS + 1> cuts{};
      int count = wanted >= 1 ? std::min(wanted, MAX_CUTS) : 0;
      if (prompt_value_list(cuts, wanted >= 1 ? std::min(wanted, MAX_CUTS) : MAX_CUTS, count, 0, 0, 1) != 0)
        return 1;
      // Keeps the place of the first cutpoint outside the data range. One bad value has the whole
      // list asked for again.
      int bad = 0;
      for (int j = 1; j <= count && bad == 0; ++j)
        if (cuts[static_cast<std::size_t>(j)] < lo || cuts[static_cast<std::size_t>(j)] > hi) bad = j;
      if (bad != 0) {
        if (put_int(-SCREEN, AUTOMATIC, bad, 1, "Cutpoint #") != 0 ||
            put_real(-SCREEN, AUTOMATIC, cuts[static_cast<std::size_t>(bad)], 1, " ") != 0 ||
            put_text(SCREEN, " is outside range. Repeat...") != 0)
          return 1;
        continue;
      }
      for (int j = 1; j <= count; ++j)
        b.edges[static_cast<std::size_t>(j)] = cuts[static_cast<std::size_t>(j)];
      // Set from the cutpoints actually entered, since CUT leaves their number open.
      b.nb = count + 1;
      break;
    }
  }
  // With the data's own minimum and maximum as outer edges, the bins cover the whole range.
  b.edges[0] = lo;
  b.edges[static_cast<std::size_t>(b.nb)] = hi;
  std::array<std::string, MAX_BINS + 1> labels{};
  // Labels are taken from the quoted text only along with BinBoundaries, four columns each: bin 1
  // has columns 1 to 4, bin 2 columns 5 to 8.
  if (b.mode == 2 && option_table.quoted_count > 0) {
    for (int j = 1; j <= b.nb; ++j)
      labels[static_cast<std::size_t>(j)] =
          column_range(option_table.quoted_text.view(), static_cast<std::size_t>(4 * j - 3), 4 * j);
  } else {
    if (put_int(-SCREEN, AUTOMATIC, b.nb, 1, "Enter ") != 0 ||
        put_text(SCREEN, " four-character labels") != 0)
      return 1;
    const bool print = session_switches.print_file_active() != 0;
    if (print && put_text(PRINT, "Intervals & labels for map") != 0) return 1;
    for (int j = 1; j <= b.nb; ++j) {
      if (put_real(-SCREEN, 1, b.edges[static_cast<std::size_t>(j - 1)], 1, "*Interval ") != 0 ||
          put_real(-SCREEN, 1, b.edges[static_cast<std::size_t>(j)], 1, " - ") != 0 ||
          put_text(-SCREEN, " : ") != 0)
        return 1;
      std::string prompt;
      int old_column = 0;
      // Takes the interval text just put together by the calls above as the prompt for the label.
      take_line_text(prompt, 80, old_column, 1);
      std::string answer;
      if (prompt_input(std::string(trimmed(prompt)) + " ", answer, SYMBOL_WIDTH) != 0) return 1;
      labels[static_cast<std::size_t>(j)] = fixed_columns(answer, SYMBOL_WIDTH);
      // substr(1) leaves the "*" before "Interval" out of the printed copy.
      if (print && put_text(PRINT, std::string(trimmed(prompt)).substr(1) + " " + answer) != 0) return 1;
    }
  }
  for (int i = 1; i <= n; ++i) {
    const float x = scratch_vectors.analysis_values[static_cast<std::size_t>(i)];
    // A bin includes its upper edge: with edges 0, 10, 20, 30 the value 10 falls in bin 1 and 10.5
    // in bin 2. The search stops at nb, so the last bin takes what is left.
    int j = 1;
    while (j < b.nb && !(x <= b.edges[static_cast<std::size_t>(j)])) ++j;
    value_symbols[static_cast<std::size_t>(i)] = labels[static_cast<std::size_t>(j)];
  }
  return 0;
}

int gvar_symbols(std::vector<std::string>& value_symbols, int& n) {
  if (!check_gvar_stored()) return 1;
  if (put_text(-SCREEN, "MAP of ") != 0 || item_text(SCREEN, 5, 0) != 0) return 1;
  const WorkArea& wa = work_area;
  // NONAMES shows the group numbers. Without it, a group outside 1 to group_label_count still
  // appears as its number, having no label.
  const bool numbers = word("NONA");
  // Runs over the whole GVAR and not the selected cases, which is why cmd_map pairs these symbols
  // with casids differently.
  n = wa.gvar_length;
  for (int c = 1; c <= n; ++c) {
    const int g = wa.gvar_groups[static_cast<std::size_t>(c)];
    value_symbols[static_cast<std::size_t>(c)] =
        !numbers && g >= 1 && g <= wa.group_label_count
            ? fixed_columns(wa.group_labels[static_cast<std::size_t>(g)].view(), SYMBOL_WIDTH)
            : left_number(g);
  }
  return 0;
}

int code_symbols(std::vector<std::string>& value_symbols, int& n) {
  // A symbol has four columns, one per variable, so variables after the fourth are not used.
  const int m = std::min(current_vlist.count, MAX_CODED);
  std::array<std::int32_t, MAX_CODED + 1> vars{};
  for (int k = 1; k <= m; ++k)
    vars[static_cast<std::size_t>(k)] = current_vlist.variables[static_cast<std::size_t>(k)];
  int total = 0;
  if (m < 1 || fetch_selected_matrix(total, n, m, vars, 0) != 0) return 1;
  if (put_text(OUT, "Mapping...") != 0) return 1;
  int kind = 0;
  std::string symbols(80, ' ');
  std::string description;
  int categories = 0;
  std::array<float, 3> parameters{};
  if (code_variable(kind, CODING_FRACTILES, symbols, description, categories, parameters) != 0) return 1;
  // Begins with four blanks, so the columns of variables that were not given stay empty.
  for (int i = 1; i <= n; ++i) value_symbols[static_cast<std::size_t>(i)] = std::string(SYMBOL_WIDTH, ' ');
  // Counted in characters and not bytes, as a code picks a character of the symbol text.
  const std::size_t symbol_count = character_count(symbols);
  std::vector<float> values(static_cast<std::size_t>(n) + 1, 0.0f);
  std::vector<std::int32_t> codes(static_cast<std::size_t>(n) + 1, 0);
  for (int k = 1; k <= m; ++k) {
    for (int i = 1; i <= n; ++i) values[static_cast<std::size_t>(i)] = scratch_buffer.matrix(k, i);
    std::array<float, 11> cuts{};
    cuts[1] = parameters[1];
    cuts[2] = parameters[2];
    // Without a value for REFERENCE each variable is compared with its own median; a given value
    // serves for all of them. cuts is set up anew for each variable, so nothing carries over.
    if (kind == CODING_REFERENCE && named_value_given(letter_slot('R')) == 0) {
      float lo = 0, hi = 0, median = 0;
      get_var_summary(vars[static_cast<std::size_t>(k)], lo, hi, median);
      cuts[1] = median;
    } else if (kind == CODING_REFERENCE) {
      cuts[1] = named_value(letter_slot('R'));
    }
    if (apply_coding(kind, values, n, categories, codes, cuts) != 0) return 1;
    for (int i = 1; i <= n; ++i) {
      // With symbols ".+#", code 2 for the third variable puts "+" in column 3. A code below 1 or
      // beyond the symbol text gives a blank.
      const int c = codes[static_cast<std::size_t>(i)];
      // Character k of the symbol is character c of the symbol text.
      put_at_column(value_symbols[static_cast<std::size_t>(i)], static_cast<std::size_t>(k),
                    c >= 1 && static_cast<std::size_t>(c) <= symbol_count
                        ? character_at(symbols, static_cast<std::size_t>(c))
                        : std::string_view(" "));
    }
  }
  if (put_text(OUT, std::string(trimmed(description)) + "; symbols: (lo)\"" + std::string(trimmed(symbols)) +
                        "\"(hi).") != 0)
    return 1;
  // Tells the reader which column of the symbol belongs to which variable.
  for (int k = 1; k <= m; ++k) {
    const int v = vars[static_cast<std::size_t>(k)];
    Text<48> d;
    const Text<8> label = get_var_label_descriptor(v, d);
    if (put_int(-OUT, AUTOMATIC, k, 1, "Position#") != 0 || put_int(-OUT, AUTOMATIC, v, 1, " is (") != 0 ||
        put_text(OUT, ") " + label.shown() + std::string(d.trimmed())) != 0)
      return 1;
  }
  return 0;
}

// descriptor is the text of the map, printed as its heading, and not that of the variable. n comes
// back as the number of values fetched, one symbol for each.
int value_symbols_of_variable(Bins& b, std::vector<std::string>& value_symbols, int& n,
                              const Text<48>& descriptor) {
  const int v = current_vlist.count > 0 ? current_vlist.variables[1] : 0;
  int total = 0;
  if (fetch_selected_values(total, n, v) != 0) return 1;
  put_caption_item("Map of ", v);
  if (put_text(OUT, descriptor.shown()) != 0) return 1;
  if (b.mode != 0) return bin_symbols(b, v, n, value_symbols);
  const int mode = word("INT") ? 3 : 0;
  for (int i = 1; i <= n; ++i)
    value_symbols[static_cast<std::size_t>(i)] = format_value_field(
        scratch_vectors.analysis_values[static_cast<std::size_t>(i)], mode, 2, SYMBOL_WIDTH);
  return 0;
}

}  // namespace

int cmd_map() {
  if (session_switches.help_request() != 0) return show_help();
  const WorkArea& wa = work_area;
  if (word("CRE")) {
    // The map file is read on the unit that otherwise serves the library, and the work file is
    // written on the unit that locate_map later reads.
    if (map_read(wa.casids.data(), MCAS, file_units[LIBRARY_UNIT], file_units[MAP_WORK_UNIT]) != 0) return 1;
    reset_command_options();
    return 0;
  }
  Text<4> requested = wa.casid_state[2];
  const bool id_map = word("ID");
  // A quoted text names another map only together with ID; in other forms it can hold symbols or
  // bin labels.
  if (id_map && option_table.quoted_count > 0) requested = option_table.quoted_text.view();
  std::vector<Text<4>> map_casids;
  Text<48> descriptor;
  int unit = 0;
  // On failure the units are already closed, so stop is used only from here on.
  if (locate_map(requested, map_casids, descriptor, unit) != 0) return 1;
  const int n = static_cast<int>(map_casids.size());
  std::vector<std::string> symbols(static_cast<std::size_t>(n));
  auto stop = [&] {
    close_unit(unit);
    return 1;
  };
  if (id_map) {
    // With a quoted id, place i of that map shows the current casid number i, which lays the
    // present casids over the other map by position. Otherwise the map shows its own casids.
    for (int i = 1; i <= n; ++i)
      symbols[static_cast<std::size_t>(i - 1)] = option_table.quoted_count > 0
                                                     ? wa.casids[static_cast<std::size_t>(i)].str()
                                                     : map_casids[static_cast<std::size_t>(i - 1)].str();
  } else {
    Bins bins;
    // Read before the kind of map is known, so that bin options given with GVAR or CODE can be
    // refused.
    if (choose_bins(bins) != 0) return stop();
    // Indexed from 1 like the case arrays, hence the extra element.
    std::vector<std::string> value_symbols(MCAS + 1);
    int values = 0;
    const bool gvar = word("GVA");
    int status = 0;
    if (gvar) {
      if (bins.mode != 0) {
        write_message(5, "Incompatible options GVAR/BINS");
        return stop();
      }
      status = gvar_symbols(value_symbols, values);
    } else if (word("CODE")) {
      if (bins.mode != 0) {
        write_message(5, "Incompatible options GVAR/CODES.");
        return stop();
      }
      status = code_symbols(value_symbols, values);
    } else {
      status = value_symbols_of_variable(bins, value_symbols, values, descriptor);
    }
    if (status != 0) return stop();
    const std::string fill = word("BLA") ? std::string() : std::string(" ?");
    // Filled in advance: a map case that no data case claims keeps this text, and map_draw pads it
    // to four columns even when it is empty.
    std::fill(symbols.begin(), symbols.end(), fill);
    const std::unordered_map<std::string, int> at = positions_of(map_casids);
    for (int i = 1; i <= values; ++i) {
      // The GVAR form pairs case i with its own casid; the others go through the case list.
      const int c = gvar ? i : case_selection.selected_cases[static_cast<std::size_t>(i)];
      auto found = at.find(wa.casids[static_cast<std::size_t>(c)].str());
      // The match must work from data to map: a case whose casid is not on the map stops the
      // command, while map cases without data are allowed.
      if (found == at.end()) {
        write_message(56, "Wrong casids/N of cases for this map");
        return stop();
      }
      // If two data cases share a casid, the later one replaces the symbol of the earlier.
      symbols[static_cast<std::size_t>(found->second)] = value_symbols[static_cast<std::size_t>(i)];
    }
    if (put_text(OUT, "A ? marks cases not present in the dataset.") != 0) return stop();
  }
  // Returns directly and not through stop, because map_draw has already closed the unit when it
  // fails.
  if (map_draw(symbols, map_casids, unit) != 0) return 1;
  close_unit(unit);
  return 0;
}

}  // namespace kav
