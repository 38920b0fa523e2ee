// The text formatter: format_text_file and its dot and colon commands, and the rule that decides
// whether a command carried by a file may run. Reads the file on the caller's unit; writes on
// the caller's channel, the status bar (channel 18) and the command stack; keeps the see-also
// list of kernel/html.h.
#include "kernel/text_formatter.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>

#include "kernel/channels.h"
#include "kernel/command_queue.h"
#include "kernel/file_units.h"
#include "kernel/html.h"
#include "kernel/messages.h"
#include "kernel/options.h"
#include "kernel/output_line.h"
#include "kernel/programs.h"
#include "kernel/prompts.h"
#include "kernel/simple_expressions.h"
#include "kernel/utilities.h"
#include "platform/platform.h"
#include "platform/system.h"
#include "records/session_records.h"
#include "records/text.h"

namespace kav {
namespace {

constexpr int STATUS_BAR_CHANNEL = 18;
constexpr int WINDOW_CHANNEL = 2;
constexpr int DEFAULT_PAGE_NEED = 5;  // lines a ".PC" without argument asks for
constexpr int PAUSE_KIND = -1;        // the kind of pause at page commands and headings
// Indexes into environment_paths.paths. Adding an area here lets the files below it run their
// commands without a question.
constexpr std::array<int, 4> TRUSTED_AREAS{AREA_KAV, AREA_HLP, AREA_INF, AREA_LRN};

// What a line did to the display.
enum class Step { go_on, finish, interrupted };

// The state of one display.
struct Display {
  int unit = 0;
  // The put_text calls that build up a line get this negated; emit_line, which ends the line, gets
  // it as it is.
  int channel = 0;
  std::string file;       // name of the file shown
  int indent = 1;         // column of text lines
  int list_mode = 0;      // 0 none, 1 bulleted, 2 open list
  bool new_item = false;  // the next text line starts a list item
  int page_length = 0;    // screen lines less 2
};

// An empty marker matches every line, so format_text_file tests for an empty marker before it
// calls this.
bool begins_with(std::string_view line, std::string_view marker) {
  return line.size() >= marker.size() && line.compare(0, marker.size(), marker) == 0;
}

// Columns count from 1 and column must be at least 1: column 5 of "ABCDEFG" gives "EFG", and a
// line of fewer than 5 characters gives an empty view.
std::string_view from_column(std::string_view line, std::size_t column) {
  return line.size() >= column ? line.substr(column - 1) : std::string_view();
}

Step emitted(const Display& d) {
  return emit_line(d.channel) == 0 ? Step::go_on : Step::interrupted;
}

Step blank_line(const Display& d) {
  if (put_text(-d.channel, " ") != 0) return Step::interrupted;
  return emitted(d);
}

// text without its trailing blanks at column col, as a line of its own.
Step line_at(const Display& d, int col, std::string_view text) {
  set_column(col);
  if (put_trimmed_text(-d.channel, text) != 0) return Step::interrupted;
  return emitted(d);
}

// text, and under it as many of underline as text has bytes, both from column col.
Step underlined(const Display& d, int col, std::string_view text, char underline) {
  if (line_at(d, col, text) != Step::go_on) return Step::interrupted;
  set_column(col);
  // Blank text still gets one underline character.
  int count = static_cast<int>(std::max<std::size_t>(trimmed_length(text), 1));
  if (put_text_repeated(-d.channel, std::string_view(&underline, 1), count) != 0) return Step::interrupted;
  return emitted(d);
}

Step pause_for_page() {
  // A stop at the pause is finish, not interrupted: format_text_file then closes the unit and
  // returns 0 as at the end of the file. Otherwise the line count restarts, so the next page is
  // measured from here.
  if (page_pause(PAUSE_KIND) != 0) return Step::finish;
  session_settings.lines_written = 0;
  return Step::go_on;
}

// A text line, with the item mark of a list when an item starts.
Step text_line(Display& d, std::string_view line) {
  // Only the first text line of an item takes this branch; the lines after it go through line_at
  // at the same indent.
  if (d.list_mode != 0 && d.new_item) {
    d.new_item = false;
    if (d.list_mode == 1) {
      // The mark fills columns 1 to 3, so the text starts at column 4, which is
      // FORMAT_LIST_INDENT, and lines up with the lines that follow. An open list puts a single
      // blank instead, so its first line starts to the left of the rest.
      if (put_text(-d.channel, " - ") != 0) return Step::interrupted;
      set_column(d.indent);
    } else if (put_text(-d.channel, " ") != 0) {
      return Step::interrupted;
    }
    if (trimmed_length(line) > 0 && put_trimmed_text(-d.channel, line) != 0) return Step::interrupted;
    return emitted(d);
  }
  return line_at(d, d.indent, line);
}

// ".SE" and ".SS": the argument becomes a see-also document; ".SE" says so.
Step see_reference(const Display& d, std::string_view argument, bool show) {
  int found = 0;
  follow_see_reference(SEE_COMMAND, argument, d.file, found);
  if (!show) return Step::go_on;
  if (put_text(-d.channel, "   >>> See ") != 0 || put_trimmed_text(-d.channel, argument) != 0)
    return Step::interrupted;
  return emitted(d);
}

// ".PC n": a page break when fewer than n lines are left on the page.
Step conditional_page(Display& d, std::string_view argument, bool has_argument) {
  int need = DEFAULT_PAGE_NEED;
  if (has_argument) {
    float value = 0.0f;
    // An argument that is no number drops the whole command, its blank line included.
    if (parse_number(argument, value, 0) != 0) return Step::go_on;
    need = truncate_to_int(std::fabs(static_cast<double>(value)));
  }
  // Without this cap a request as long as the page would pause even with nothing written. With a
  // page_length of 22, ".PC 50" is held to 20 and pauses only from the second line on.
  need = std::min(need, d.page_length - 2);
  // With the default need of 5 and a page_length of 22 the break comes from 17 written lines on.
  if (session_settings.lines_written + need >= d.page_length) {
    if (pause_for_page() == Step::finish) return Step::finish;
  }
  d.new_item = true;
  return blank_line(d);
}

Step dot_command(Display& d, std::string_view line) {
  // Missing letters read as blanks, so a lone ".S" becomes "S " and matches below. Both letters
  // are raised to upper case, so dot commands may be written in either case.
  char c1 = upper_char(line.size() > 1 ? line[1] : ' ');
  char c2 = upper_char(line.size() > 2 ? line[2] : ' ');
  std::string command{c1, c2};
  int position = 1;
  int end = 0;
  next_token(line, position, end);
  bool has_argument = end == 0 && static_cast<std::size_t>(position) <= line.size();
  // position counts from 1, hence the 1 taken off. An argument of blanks alone counts as none.
  std::string_view argument =
      has_argument ? trimmed(line.substr(static_cast<std::size_t>(position) - 1)) : "";
  has_argument = has_argument && !argument.empty();
  // Taken from a fixed column, not from the token scan, so the extra indentation of an example
  // line survives: ".EL   x" gives two blanks and x.
  std::string_view column5 = from_column(line, FORMAT_EXAMPLE_COLUMN);

  if (command == "PR") return blank_line(d);
  if (command == "SE" || command == "SS") {
    return has_argument ? see_reference(d, argument, command == "SE") : Step::go_on;
  }
  if (command == "PC") return conditional_page(d, argument, has_argument);
  // Takes every command in P that is left, so PR and PC have to be tested before it.
  if (c1 == 'P') {
    if (pause_for_page() == Step::finish) return Step::finish;
    d.new_item = true;
    return blank_line(d);
  }
  if (command == "S " || command == "SP" || command == "IT") {
    d.new_item = true;
    return blank_line(d);
  }
  if (command == "EL" || command == "ED") {
    if (blank_line(d) != Step::go_on) return Step::interrupted;
    std::string text = command == "ED" ? ">" + std::string(column5) : std::string(column5);
    if (line_at(d, FORMAT_EXAMPLE_COLUMN, text) != Step::go_on) return Step::interrupted;
    return blank_line(d);
  }
  if (command == "/L" || command == "/O") {
    d.indent = 1;
    d.list_mode = 0;
    return blank_line(d);
  }
  if (command == "LI" || command == "UL") {
    if (blank_line(d) != Step::go_on) return Step::interrupted;
    d.indent = FORMAT_LIST_INDENT;
    d.list_mode = 1;
    d.new_item = true;
    return blank_line(d);
  }
  if (command == "TI") {
    if (has_argument) {
      if (put_text(STATUS_BAR_CHANNEL, argument) != 0) return Step::interrupted;
      if (underlined(d, FORMAT_EXAMPLE_COLUMN, argument, '*') != Step::go_on) return Step::interrupted;
    }
    return blank_line(d);
  }
  // Without an argument nothing is written, not even a blank line.
  if (command == "DE") return has_argument ? underlined(d, 1, argument, '-') : Step::go_on;
  if (command == "OP") {
    d.indent = FORMAT_LIST_INDENT;
    d.list_mode = 2;
    d.new_item = true;
    return blank_line(d);
  }
  if (command == "AS" || command == "FI" || command == "/P") return blank_line(d);
  if (c1 == 'H') {
    // The pause comes before the heading is written, so the heading opens the new page.
    if (pause_for_page() == Step::finish) return Step::finish;
    if (line_at(d, 1, column5) != Step::go_on) return Step::interrupted;
    d.list_mode = 0;
    return blank_line(d);
  }
  // An unknown dot command is swallowed: it shows nothing and the display goes on.
  return Step::go_on;
}

Step colon_command(const Display& d, std::string_view line) {
  char letter = line.size() > 1 ? line[1] : ' ';
  // The text starts at column 4, so ":Q LIST" gives "LIST". The command letter is compared as
  // written, so a lower-case one does nothing.
  std::string_view text = trimmed(from_column(line, 4));
  switch (letter) {
    case 'Q':
      if (text.empty() || !file_command_allowed(d.file, text)) return Step::go_on;
      // A command that cannot be queued ends the display as interrupted.
      return push_command(text) == 0 ? Step::go_on : Step::interrupted;
    case 'S':
      return put_text(STATUS_BAR_CHANNEL, text) == 0 ? Step::go_on : Step::interrupted;
    case 'X':
      if (!text.empty() && file_command_allowed(d.file, text)) {
        // The outcome in failed is not looked at; the display goes on whether or not the program
        // started.
        int failed = 0;
        start_program(0, text, failed);
      }
      return Step::go_on;
    case 'P':
      // Holds for the rest of this display only, since format_text_file puts the saved flag back.
      session_settings.paging_flag = session_settings.paging_flag != 0 ? 0 : 1;
      session_settings.lines_written = 0;
      return Step::go_on;
    default:
      return Step::go_on;
  }
}

// The directory as a canonical path without a trailing separator; empty for an unset area.
std::filesystem::path area_directory(const std::string& dir) {
  std::string_view d = trimmed(dir);
  // An unset area gives an empty path, which inside refuses.
  if (d.empty() || d == "?") return {};
  std::error_code ec;
  // Resolves links and ".." as far as the path exists and accepts a rest that does not exist.
  std::filesystem::path p = std::filesystem::weakly_canonical(platform::resolve_path(d), ec);
  // A path that ends in a separator has an empty last component, which no file below the directory
  // would match in inside; the loop removes it.
  if (ec) return {};
  while (p.has_relative_path() && p.filename().empty()) p = p.parent_path();
  return p;
}

bool inside(const std::filesystem::path& file, const std::filesystem::path& dir) {
  // An empty directory is a prefix of every path, so without this test an unset area would take in
  // all files.
  if (dir.empty()) return false;
  // Compares whole components, not characters: /kav/help holds /kav/help/a.txt but not
  // /kav/helper/a.txt. The file must have at least one component more, so the directory itself is
  // not inside.
  auto [d, f] = std::mismatch(dir.begin(), dir.end(), file.begin(), file.end());
  return d == dir.end() && f != file.end();
}

}  // namespace

bool file_in_installation_area(std::string_view file) {
  std::string name(trimmed(file));
  if (name.empty()) return false;
  std::error_code ec;
  std::filesystem::path path = std::filesystem::weakly_canonical(platform::resolve_path(name), ec);
  // A name that cannot be resolved counts as outside, so its commands need the user's consent.
  if (ec) return false;
  // The areas are resolved anew at each call, so a changed path setting takes effect at once. Both
  // sides are canonical, which the comparison by components relies on.
  for (int area : TRUSTED_AREAS) {
    if (inside(path, area_directory(environment_paths.paths[static_cast<std::size_t>(area)]))) return true;
  }
  return false;
}

bool file_command_allowed(std::string_view file, std::string_view command) {
  std::string shown(trimmed(command));
  std::string name(trimmed(file));
  if (file_in_installation_area(name)) return true;
  // Only an explicit yes runs the command; any other answer refuses it without the warning below,
  // which is for sessions where no question can be put.
  if (is_interactive() && platform::backend().can_ask()) {
    return ask_question("Run " + shown + " (from " + name + ")?", "", "", "", "Command in file") ==
           platform::Answer::yes;
  }
  put_text(WINDOW_CHANNEL, ">>> Command from " + name + " skipped: " + shown);
  return false;
}

int format_text_file(int unit, int channel, std::string_view start_marker, std::string_view end_marker,
                     int mode, std::string& line) {
  const bool formatted = mode == FORMAT_ONE_SECTION || mode == FORMAT_ALL_SECTIONS;
  const int saved_paging = session_settings.paging_flag;
  // With the flag at 0 page_break_if_needed does not pause, which leaves the breaks to the page
  // commands and headings of the text.
  if (formatted) session_settings.paging_flag = 0;
  if (mode == FORMAT_PLAIN_PAGED) arm_listing_paging(1);
  session_settings.lines_written = 0;

  Display d;
  d.unit = unit;
  d.channel = channel;
  // This name decides whether the file's colon commands may run without a question, and it goes
  // along with its see-also references.
  d.file = unit_file_name(unit);
  d.page_length = get_session_value(5, 1) - 2;
  const std::string_view start = trimmed(start_marker);
  const std::string_view end = trimmed(end_marker);
  bool start_pending = !start.empty();

  Step step = Step::go_on;
  while (step == Step::go_on) {
    int status = read_record(unit, line);
    if (status > 0) {
      write_file_error(status, "text file");
      step = Step::interrupted;
      break;
    }
    if (status < 0) break;
    if (start_pending) {
      // The marker line itself is skipped too, and end markers are not looked at until the start
      // has been found.
      if (begins_with(line, start)) start_pending = false;
      continue;
    }
    if (!end.empty() && begins_with(line, end)) {
      if (mode != FORMAT_ALL_SECTIONS) break;
      // With no start marker nothing is awaited, and the text goes on right after the end marker
      // line.
      start_pending = !start.empty();
      continue;
    }
    if (formatted && !line.empty() && line[0] == '.') {
      step = dot_command(d, line);
    } else if (formatted && !line.empty() && line[0] == ':') {
      step = colon_command(d, line);
    } else {
      if (formatted && trimmed_length(line) == 0) d.new_item = true;
      step = text_line(d, line);
    }
  }

  // Stands before the error return so that a change made above or by ":P" does not outlive the
  // display.
  session_settings.paging_flag = saved_paging;
  if (step == Step::interrupted) return 1;
  close_unit(unit);
  arm_listing_paging(0);
  return 0;
}

}  // namespace kav
