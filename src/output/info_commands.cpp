// The online information commands MAN, EXP, EXA, INF, TAR, APR, TUT and "!!!" (codes 1201..1210):
// an item of a text archive or of a directory of item files, named by a profile entry, shown by
// the interactive display (directives, windows, file commands, item series), by the paged
// display with its screens and table of contents (&F), copied into the print file, RAWOUT or the
// macro (&P, &PONLY, &W, &M, &MX), or the titles of an archive searched (&S, APR). Tutorials
// remember their last lesson in KTUT + name. Reads the profile, option_table, A$ and the session
// switches; writes the print file, RAWOUT, the current macro and the tutorial memory files.
#include <array>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "kernel/archives.h"
#include "kernel/channels.h"
#include "kernel/file_areas.h"
#include "kernel/file_units.h"
#include "kernel/help_display.h"
#include "kernel/macro_file.h"
#include "kernel/messages.h"
#include "kernel/option_queries.h"
#include "kernel/options.h"
#include "kernel/output_line.h"
#include "kernel/programs.h"
#include "kernel/prompts.h"
#include "kernel/results.h"
#include "kernel/substitution.h"
#include "kernel/text_formatter.h"
#include "kernel/upper_services.h"
#include "kernel/utilities.h"
#include "output/info_items.h"
#include "output/output_commands.h"
#include "records/command_state.h"
#include "records/macro_state.h"
#include "records/option_table.h"
#include "records/session_records.h"

namespace kav {
namespace {

constexpr int SCREEN = 2;
constexpr int SHOWN_AND_PRINTED = 1;
constexpr int PRINT_ONLY = 3;
constexpr int STATUS_BAR = 5;
constexpr int SHOWN_IF_ASKED = 7;
constexpr int STATUS_OR_WINDOW = 10;
constexpr int RAWOUT = 11;
constexpr int STATUS_LINE = 17;
constexpr std::size_t LINE = 80;
constexpr std::size_t SUBJECT = 10;
constexpr int MAX_WINDOW = 16;
constexpr int MAX_IMAGE = 14984;
// The paged display's prompt, shown as "more* (? for help):" (a doubled "*" would hide it).
constexpr std::string_view MORE_PROMPT = "*more* (? for help):";
// The pause of a tutorial's lesson (Q ends the lesson, N to the next one leaves the tutorial).
constexpr std::string_view LESSON_PROMPT = "*More (Enter goes on, Q leaves the lesson to try it):";

constexpr std::array<std::string_view, 21> SYNTAX_HELP{
    " Online information system",
    "",
    " Note: These commands access text archives which may or may",
    "       not be available on your system",
    "",
    "  MAN       Provides manual information",
    "  TUTORIAL  Tutorials",
    "  INFO      General information",
    "  EXPLAIN   Explanation (statistical) for commands",
    "",
    "  TAR       Any text archive",
    "",
    " The syntax (for all commands) is as follows",
    "",
    "  MAN  [command_name | \"s\"]     (default current command)",
    "  MAN  [command_name | \"s\"] &S  keyword search in text archives",
    "  Advanced options: &PONLY  information to print file only",
    "                    &P      display and print",
    "                    &W  write to RAWOUT",
    " (Screen output is suppressed with &P, resp. &W",
    "",
};

// The window lines above each text image; its size keeps its value for the session.
int window_size = 0;

std::string col(std::string_view line, std::size_t from, std::size_t count) {
  return from - 1 < line.size() ? std::string(line.substr(from - 1, count)) : std::string();
}

bool debug() {
  return session_switches.switches[SW_DEBUG] != 0;
}

}  // namespace

// The text without the marks of the two-character accent notation: a mark (' ` ^ " ~ \) after a
// lower-case vowel, or a backslash after c, is dropped. The first character is always kept.
std::string strip_accent_notation(std::string_view text) {
  std::string_view t = trimmed(text);
  std::string out;
  for (std::size_t i = 0; i < t.size(); ++i) {
    char c = t[i];
    if (i > 0 && std::string_view("'`^\"~\\").find(c) != std::string_view::npos) {
      char before = t[i - 1];
      if (std::string_view("aeiou").find(before) != std::string_view::npos) continue;
      if (before == 'c' && c == '\\') continue;
    }
    out.push_back(c);
  }
  return out.empty() ? " " : out;
}

// Whether every word (any word with any_word) occurs in one of lines; true for no words in
// all-words mode.
bool find_keywords_in_lines(bool any_word, const std::vector<std::string>& lines,
                            const std::vector<std::string>& words) {
  for (const std::string& w : words) {
    bool found = false;
    for (const std::string& l : lines) found = found || l.find(w) != std::string::npos;
    if (any_word && found) return true;
    if (!any_word && !found) return false;
  }
  return !any_word;
}

namespace {

// What one command works with.
struct InfoRequest {
  int code = 0;
  std::string word;  // the command word, 4 characters
  std::string subject;
  int channel = SCREEN;
  bool print_only = false;
  bool rawout = false;
  bool macro = false;
  std::string key;
  std::string path;
  bool archive = false;
  bool tutorial = false;
  std::string tutorial_name;
  std::string option_field = std::string(20, ' ');
  std::string directory;  // of the associated item files
  std::string end_marker = "//";
  bool tr = false, accents = false;
  bool macro_part = false;
};

// The item's lines (up to its end marker) read from the open unit.
int read_item_lines(int unit, std::string_view end_marker, std::vector<std::string>& lines) {
  std::string line;
  int status = 0;
  while ((status = read_record(unit, line)) == 0) {
    // "//" also ends the archive (or its volume) after the last member.
    if (line.compare(0, end_marker.size(), end_marker) == 0 || line.compare(0, 2, "//") == 0) break;
    lines.push_back(line);
  }
  if (status > 0) {
    write_file_error(status, "Info file");
    return 1;
  }
  return 0;
}

bool read_text_file(const std::string& path, std::vector<std::string>& lines) {
  int unit = file_units[UE_REVIEW_SCRATCH];
  int iostat = 0;
  if (!file_exists(system_file_path(path)) || open_file_checked(unit, path, 5, 1, iostat) != 0) return false;
  std::string line;
  // "//" ends an item file.
  while (read_record(unit, line) == 0 && line.compare(0, 2, "//") != 0) lines.push_back(line);
  close_unit(unit);
  return true;
}

}  // namespace

std::string next_item_name(const std::string& path) {
  std::string directory = path_directory(path);
  std::string name = path.substr(directory.size());
  std::string extension;
  std::size_t dot = name.rfind('.');
  if (dot != std::string::npos && dot > 0) {
    extension = name.substr(dot);
    name = name.substr(0, dot);
  }
  std::size_t digits = name.size();
  while (digits > 0 && std::isdigit(static_cast<unsigned char>(name[digits - 1]))) --digits;
  std::string base;
  if (digits == name.size()) {
    if (name.size() >= 8) return {};
    base = name + "1";
  } else {
    std::string number = name.substr(digits);
    if (number.size() > 9) return {};
    base = name.substr(0, digits) + std::to_string(std::stol(number) + 1);
    if (base.size() >= 8) return {};
  }
  return directory + base + extension;
}

namespace {

// The interactive display of one item and its series.
class TextDisplay {
 public:
  // series: the item is a file of its own, which a numbered next item may follow.
  TextDisplay(const InfoRequest& r, std::vector<std::string> item, std::string file, bool series)
      : r_(r), series_(series), text_channel_(r.channel), window_channel_(r.channel) {
    main_ = Source{std::move(item), 0, std::move(file)};
    // A lesson shows commands to try: its pause says how to leave it for the command prompt.
    if (r.tutorial) prompt_ = LESSON_PROMPT;
  }

  // True when the display ended on a cancel (the cancel signal or the end of input at a prompt).
  bool cancelled() const { return cancelled_; }

  int run() {
    for (;;) {
      std::string line;
      Source& s = included_.lines.empty() && included_.name.empty() ? main_ : included_;
      if (s.next >= s.lines.size()) {
        if (&s == &included_) {
          included_ = Source{};
          continue;
        }
        int shown = show_image(true);
        if (shown == 1) return 1;
        if (next_item() != 0) return 0;
        continue;
      }
      line = s.lines[s.next++];
      char first = line.empty() ? ' ' : line[0];
      if (first == '.') {
        while (s.next < s.lines.size() && !s.lines[s.next].empty() && s.lines[s.next][0] == '.') ++s.next;
        int shown = show_image(false);
        if (shown == 1) return 1;
        if (shown == 2 && next_item() != 0) return 0;
      } else if (first == '!') {
      } else if (first == ':') {
        int d = directive(line);
        if (d == 1) return 1;
        if (d == 2 && next_item() != 0) return 0;
      } else if (first == '=') {
        int f = file_command(line);
        if (f == 1) return 1;
        if (f == 2 && next_item() != 0) return 0;
      } else {
        if (static_cast<int>(image_.size()) >= MAX_IMAGE) {
          int shown = show_image(false);
          if (shown == 1) return 1;
        }
        image_.push_back(line);
      }
    }
  }

 private:
  struct Source {
    std::vector<std::string> lines;
    std::size_t next = 0;
    std::string name;
  };

  // A line as shown: accent marks stripped in an item that uses the accent notation.
  std::string shown(const std::string& line) const {
    return r_.accents ? strip_accent_notation(line) : std::string(trimmed(line));
  }

  // The pause: 0 go on, 1 quit, 2 next item.
  int pause(bool at_end) {
    for (;;) {
      std::string answer;
      if (prompt_input(prompt_, answer, 2) != 0) {
        cancelled_ = true;
        return 1;
      }
      std::string a(trimmed(answer));
      char k = a.empty() ? ' ' : upper_char(a[0]);
      if (k == '?') {
        put_text(SCREEN, " <return>     continue to the next text image");
        put_text(SCREEN, " //  or q     quit, i.e. stop display");
        put_text(SCREEN, " P            write also to print file (from now on)");
        put_text(SCREEN, " N            next, go to next item, if any");
        continue;
      }
      if (k == 'Q') return 1;
      if (k == 'P') text_channel_ = SHOWN_AND_PRINTED;
      if (k == 'N' || at_end) return 2;
      return 0;
    }
  }

  // Shows the collected image with its window and pauses. 0 go on, 1 quit, 2 next item (also
  // after an empty image at the end of the item).
  int show_image(bool at_end) {
    if (image_.empty()) return at_end ? 2 : 0;
    redisplay_status_text();
    for (const std::string& w : window_) put_text(window_channel_, shown(w));
    for (const std::string& l : image_) put_text(text_channel_, shown(l));
    image_.clear();
    return pause(at_end);
  }

  int directive(const std::string& line) {
    char letter = line.size() > 1 ? upper_char(line[1]) : ' ';
    std::string rest = line.size() > 2 ? line.substr(2) : std::string();
    switch (letter) {
      case 'P':
        prompt_ = "*" + std::string(column_range(rest, 1, 60));
        return 0;
      case 'S':
        put_text(STATUS_BAR, shown(rest));
        return 0;
      case 'V': {
        std::string command(trimmed(rest.substr(0, 78)));
        if (!command.empty() && file_command_allowed(main_.name, command)) {
          int failed = 0;
          start_program(0, command, failed);
        }
        return 0;
      }
      case 'A':
        // The pause comes at once; the lines collected so far stay for the next image.
        return pause(false);
      case 'W':
        window_directive(line);
        return 0;
      default:
        return 0;
    }
  }

  void window_directive(const std::string& line) {
    char kind = line.size() > 2 ? upper_char(line[2]) : ' ';
    // The number of :WO and :Wn: two digits from column 4 (a blank before them is allowed).
    std::string number = col(line, 4, 3);
    if (!number.empty() && number[0] == ' ') number = number.substr(1);
    number = number.substr(0, 2);
    if (kind == 'O') {
      int n = -1;
      if (number.size() == 2 && std::isdigit(static_cast<unsigned char>(number[0])) &&
          std::isdigit(static_cast<unsigned char>(number[1])))
        n = std::stoi(number);
      if (n < 0 || n > MAX_WINDOW) {
        if (debug()) put_text(SCREEN, ":WO bad or outside limits");
        return;
      }
      window_size = n;
    } else if (kind == 'D') {
      if (static_cast<int>(window_.size()) < window_size) window_.push_back(col(line, 4, 77));
    } else if (kind == 'K' || kind == 'C') {
      window_.clear();
    } else if (std::isdigit(static_cast<unsigned char>(kind))) {
      int n = number.size() == 2 && std::isdigit(static_cast<unsigned char>(number[0])) &&
                      std::isdigit(static_cast<unsigned char>(number[1]))
                  ? std::stoi(number)
                  : 0;
      if (n >= 1 && n <= static_cast<int>(window_.size()))
        window_[static_cast<std::size_t>(n - 1)] = col(line, 6, 77);
      else if (debug())
        put_text(SCREEN, ":Wn bar or outside window");
    }
  }

  std::string build_path(const std::string& name) const { return r_.directory + prefix_ + name + suffix_; }

  // 0 go on, 1 quit, 2 next item.
  int file_command(const std::string& line) {
    std::string name = upper_copy(col(line, 2, 2));
    std::string_view rest = line.size() > 3 ? std::string_view(line).substr(3) : std::string_view();
    std::size_t start = rest.find_first_not_of(' ');
    std::string argument;
    std::string_view after;
    if (start != std::string_view::npos) {
      std::size_t end = rest.find(' ', start);
      argument = std::string(
          rest.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
      after = end == std::string_view::npos ? std::string_view() : rest.substr(end);
    }
    if (!argument.empty() && argument[0] == '@') {
      after = rest.substr(start);
      argument.clear();
    }
    if (argument.empty()) {
      if (debug()) put_text(SCREEN, "=" + name + " req. argument");
      return 0;
    }
    // An optional question: "@A text".
    std::size_t at = after.find('@');
    if (at != std::string_view::npos && at + 1 < after.size() && upper_char(after[at + 1]) == 'A') {
      std::string question(trimmed(after.substr(at + 2)));
      for (;;) {
        std::string answer;
        if (prompt_input("*" + question + "?:", answer, 2) != 0) {
          cancelled_ = true;
          return 1;
        }
        std::string a(trimmed(answer));
        if (a == "?") {
          put_text(SCREEN, " N              do not show this");
          put_text(SCREEN, " all other      show me/do this");
          continue;
        }
        if (!a.empty() && upper_char(a[0]) == 'N') return 0;
        break;
      }
    }
    if (name == "EX") {
      std::string path = build_path(argument);
      if (!included_.name.empty()) {
        if (debug()) put_text(SCREEN, "EX file nested too deep, skipped");
        return show_image(false);
      }
      Source s;
      if (!read_text_file(path, s.lines)) {
        if (debug()) put_text(SCREEN, "not exists ex:" + path);
        return 0;
      }
      s.name = path;
      included_ = std::move(s);
      return 0;
    }
    int shown = show_image(false);
    if (shown != 0) return shown;
    if (name == "CH") {
      Source s;
      std::string path = build_path(argument);
      if (read_text_file(path, s.lines)) {
        s.name = path;
        main_ = std::move(s);
        included_ = Source{};
      }
    } else if (name == "SU") {
      suffix_ = argument.substr(0, 40);
    } else if (name == "PR") {
      prefix_ = argument.substr(0, 40);
    } else if (debug()) {
      put_text(SCREEN, "=" + name + " unknown");
    }
    return 0;
  }

  // The next item of the series; 1 when there is none.
  int next_item() {
    window_.clear();
    included_ = Source{};
    if (!series_) return 1;
    std::string name = next_item_name(main_.name);
    if (name.empty()) return 1;
    Source s;
    if (!read_text_file(name, s.lines)) return 1;
    s.name = name;
    main_ = std::move(s);
    return 0;
  }

  const InfoRequest& r_;
  bool series_;
  int text_channel_, window_channel_;
  std::string prompt_ = "*More:";
  std::string prefix_, suffix_;
  std::vector<std::string> image_, window_;
  Source main_, included_;
  bool cancelled_ = false;
};

// The paged display (&F): screens of the screen line count minus 2 text lines, a table of contents
// from ":T" and ":H" lines.
struct Screen {
  std::string title;
  std::vector<std::string> lines;
};

struct Contents {
  int screen = 0;
  std::string text;
};

// The item line from column c0 on (a column a character: a skipped column 1 never splits one).
std::string from_column(const std::string& raw, std::size_t c0) {
  return std::string(column_range(raw, c0, raw.size()));
}

void run_text_directives(InfoRequest& r, const std::vector<std::string>& item, std::vector<Screen>& screens,
                         std::vector<Contents>& toc, std::vector<Text<80>>& macro_lines) {
  std::size_t c0 = r.option_field[0] != ' ' ? 2 : 1;
  int per_screen = session_settings.screen[SCR_LINES] - 2;
  screens.assign(1, Screen{});
  bool in_dots = false;
  for (const std::string& raw : item) {
    std::string line = from_column(raw, c0);
    if (r.macro_part) {
      macro_lines.emplace_back(utf8_prefix(line, LINE));
      continue;
    }
    if (line.compare(0, 2, "$$") == 0) {
      r.macro_part = true;
      continue;
    }
    if (r.tr && !line.empty() && line[0] == '.') {
      if (!in_dots) screens.back().lines.emplace_back(" ");
      in_dots = true;
      continue;
    }
    in_dots = false;
    auto new_screen = [&](std::string title) { screens.push_back(Screen{std::move(title), {}}); };
    if (!line.empty() && line[0] == ':') {
      char letter = line.size() > 1 ? upper_char(line[1]) : ' ';
      std::string text = r.accents ? strip_accent_notation(line) : std::string(trimmed(line));
      if (letter == 'P') {
        new_screen("");
      } else if (letter == 'T' || letter == 'H') {
        std::string entry = text.size() > 2 ? "  " + text.substr(2) : "  ";
        toc.push_back(Contents{static_cast<int>(screens.size()) - 1, entry});
        if (letter == 'H') new_screen(std::string(trimmed(entry)));
      } else if (debug()) {
        put_text(SCREEN, std::string("invalid : directive ") + letter);
      }
      continue;
    }
    if (static_cast<int>(screens.back().lines.size()) >= per_screen) new_screen(std::string(trimmed(line)));
    screens.back().lines.push_back(r.accents ? strip_accent_notation(line) : std::string(trimmed(line)));
  }
  if (screens.size() > 1 && screens.back().lines.empty()) screens.pop_back();
}

int page_text_item(const InfoRequest& r, const std::vector<Screen>& screens,
                   const std::vector<Contents>& toc) {
  int count = static_cast<int>(screens.size());
  for (int n = 1; n <= count;) {
    const Screen& s = screens[static_cast<std::size_t>(n - 1)];
    std::string head = fixed_columns(r.word + " " + r.subject, 20) + "Screen " + std::to_string(n) + " of " +
                       std::to_string(count);
    // A title is cut to its first 20 characters, never inside one.
    if (n > 1 && !s.title.empty()) head += " " + std::string(column_range(s.title, 1, 20));
    put_text(STATUS_LINE, head);
    for (const std::string& l : s.lines) put_text(SCREEN, l);
    if (!is_interactive()) {
      ++n;
      continue;
    }
    for (;;) {
      std::string answer;
      if (prompt_input(MORE_PROMPT, answer, 20) != 0) return 1;
      std::string a(trimmed(answer));
      if (a == "?") {
        put_text(SCREEN, " Type:");
        put_text(SCREEN, "    <ret>for next screen");
        put_text(SCREEN,
                 "    " + fixed_columns(get_cancel_signal(), 5) + "to return to command level(cancel)");
        put_text(SCREEN, "    P    to print the whole item (stops displaying)");
        put_text(SCREEN, "    n    display screen number <n>");
        put_text(SCREEN, "    T    Display table of contents (if it exists)");
        put_text(SCREEN, "");
        continue;
      }
      if (a.empty()) {
        ++n;
        break;
      }
      char k = upper_char(a[0]);
      if (k == 'P') {
        if (session_switches.print_file_active() == 0) {
          write_message(12, "No print file open.");
          return 1;
        }
        for (const Screen& sc : screens)
          for (const std::string& l : sc.lines) put_text(PRINT_ONLY, l);
        return 0;
      }
      if (k == 'T') {
        if (toc.empty()) {
          write_message(154, "item has no table of contents");
          continue;
        }
        put_text(STATUS_LINE, fixed_columns(r.word + " " + r.subject, 20) + " Table of contents");
        put_text(SCREEN, "Table of contents:");
        put_text(SCREEN, "");
        put_text(SCREEN, "Screen#");
        for (const Contents& c : toc) put_text(SCREEN, " " + std::to_string(c.screen + 1) + c.text);
        put_text(SCREEN, " --- end of table of contents ");
        continue;
      }
      if (std::isdigit(static_cast<unsigned char>(a[0])) || a[0] == '-' || a[0] == '.') {
        int page = 0;
        float value = static_cast<float>(std::atof(a.c_str()));
        if (check_int_range(page, value, 1, count, "page number") != 0) return 1;
        n = page;
        break;
      }
      write_message(2, "Bad subcommand");
    }
  }
  return 0;
}

// The item copied into the print file, RAWOUT or the macro.
int write_text_item_copy(const InfoRequest& r, const std::vector<std::string>& item,
                         std::vector<Text<80>>& macro_lines) {
  bool all_lines = keyword_given("&WA", 3) != 0 && !r.print_only;
  std::size_t c0 = all_lines || r.option_field[0] == ' ' ? 1 : 2;
  for (const std::string& raw : item) {
    std::string line = from_column(raw, c0);
    if (r.macro) {
      macro_lines.emplace_back(utf8_prefix(raw, LINE));
      continue;
    }
    if (!all_lines && !line.empty() && line[0] == ':') continue;
    int status = 0;
    if (r.print_only) {
      std::string text = r.tr && !line.empty() && line[0] == '.' ? std::string()
                         : r.accents                             ? strip_accent_notation(line)
                                                                 : line;
      status = put_text(PRINT_ONLY, " " + text);
    } else {
      std::string_view t = trimmed(line);
      status = put_text(RAWOUT, t.empty() ? std::string_view(" ") : t);
    }
    if (status != 0) return 1;
  }
  return 0;
}

// Output selection. 0, or 1 after the message.
int select_output(InfoRequest& r) {
  r.key = r.word.substr(0, 3) + "=";
  if (keyword_given("&W", 2) != 0) {
    if (session_switches.switches[SW_RAWOUT_OPEN] == 0) {
      write_message(67, ">>> RAWOUT file not open");
      return 1;
    }
    r.rawout = true;
    r.channel = RAWOUT;
  }
  if (keyword_given("&P", 2) != 0) {
    if (session_switches.print_file_active() == 0) {
      write_message(25, ">>> Print file not open");
      return 1;
    }
    r.print_only = keyword_given("&PO", 3) != 0;
    r.channel = r.print_only ? PRINT_ONLY : SHOWN_AND_PRINTED;
  }
  if (keyword_given("&M", 2) != 0) {
    r.macro = true;
    r.print_only = false;
    r.rawout = false;
    r.key = "MAC=";
  }
  return 0;
}

std::string subject_of(const InfoRequest& r) {
  if (option_table.quoted_length > 0) return std::string(option_table.quoted_text.view().substr(0, SUBJECT));
  std::string first(option_table.first_keyword.trimmed());
  if (first.empty() || first[0] == '&') return std::string(command_line.previous_help_word.trimmed());
  if (first == "?") return "README";
  bool whole = r.code == 1204 || r.code == 1205 || r.code == 1207 || r.code == 1208 || r.code == 1210;
  return whole ? first.substr(0, 8) : first.substr(0, 4);
}

// The archive's name: A$, the TUT= record of the tutorial, or the profile entry. 0 or 1.
int archive_name(InfoRequest& r) {
  std::string value, record;
  if (keyword_given("&A", 2) != 0) {
    r.path = std::string(trimmed(get_string_variable(1)));
    return 0;
  }
  if (r.code == 1208) {
    std::string name = fixed(r.subject, 4).substr(0, 4);
    for (int next = 0; find_profile_entry(next, "TUT=", value, record) == 0; next = 1) {
      if (col(fixed(record, 80), 5, 4) == name) {
        r.path = std::string(trimmed(col(record, 14, std::string::npos)));
        r.tutorial = true;
        r.tutorial_name = std::string(trimmed(name));
        return 0;
      }
    }
    put_text(SCREEN, ">>> No such tutorial:" + name);
    return 1;
  }
  if (find_profile_entry(0, r.key, value, record) != 0) {
    write_message(901, "Option not active.");
    return 1;
  }
  r.path = std::string(trimmed(col(record, 5, std::string::npos)));
  return 0;
}

// TUT without a name: the tutorials of the profile's TUT= records and how one is started.
int list_tutorials() {
  std::string value, record, names;
  for (int next = 0; find_profile_entry(next, "TUT=", value, record) == 0; next = 1) {
    std::string name(trimmed(col(fixed(record, 80), 5, 4)));
    if (!name.empty()) names += " " + name;
  }
  if (names.empty()) {
    put_text(SCREEN, ">>> No tutorials: the profile has no TUT= entry.");
    return 1;
  }
  put_text(SCREEN, " Tutorials:" + names);
  put_text(SCREEN,
           " TUT and a name gives the next lesson of one (TUT" + names.substr(0, names.find(' ', 1)) + ").");
  return 0;
}

// True for TUT without a tutorial name (no keyword, or options alone).
bool tutorial_unnamed(const InfoRequest& r) {
  std::string first(option_table.first_keyword.trimmed());
  return r.code == 1208 && option_table.quoted_length == 0 && (first.empty() || first[0] == '&');
}

std::string memory_file(const InfoRequest& r) {
  return "KTUT" + r.tutorial_name;
}

// Reads the archive header: its member marker and name width. 0, or 1 after the message.
int read_header(int unit, char& marker, int& width) {
  Text<ARCHIVE_RECORD> header;
  Text<ARCHIVE_TITLE> title;
  return check_archive_header(unit, header, marker, width, title);
}

// Lists the member titles that hold the search string (&S).
int search_titles(const InfoRequest& r, int unit) {
  char marker = '$';
  int width = 0;
  if (read_header(unit, marker, width) != 0) return 1;
  std::string search = option_table.quoted_length > 0 ? upper_copy(option_table.quoted_text.trimmed())
                                                      : std::string(1, marker);
  put_text(SCREEN, "searching string:" + search);
  std::string line;
  while (read_record(unit, line) == 0) {
    if (line.empty() || line[0] != marker || line.compare(0, 2, "//") == 0) continue;
    if (upper_copy(line).find(search) != std::string::npos)
      if (put_text(r.channel, line.substr(1)) != 0) return 1;
  }
  return 0;
}

// APR: the members whose title and K lines hold all (any, &O) search words.
int search_keywords(const InfoRequest& r, int unit) {
  char marker = '$';
  int width = 0;
  if (read_header(unit, marker, width) != 0) return 1;
  std::vector<std::string> words;
  std::string first(trimmed(fixed(r.subject, 8).substr(0, 8)));
  if (!first.empty()) words.push_back(upper_copy(first));
  for (int k = 2; k <= 5; ++k) {
    std::string w(trimmed(option_table.keywords[static_cast<std::size_t>(k)].view()));
    if (!w.empty() && w[0] != '&') words.push_back(w);
  }
  bool any = keyword_given("&O", 2) != 0;
  std::vector<std::string> block;
  std::string member;
  int k_lines = 0;
  auto decide = [&] {
    if (!block.empty() && find_keywords_in_lines(any, block, words)) return put_text(r.channel, member);
    return 0;
  };
  std::string line;
  while (read_record(unit, line) == 0) {
    if (!line.empty() && line[0] == marker) {
      if (decide() != 0) return 1;
      block.clear();
      member = line.substr(1);
      block.push_back(upper_copy(member));
      k_lines = 0;
    } else if (!block.empty() && k_lines < 2 && !line.empty() && line[0] == 'K') {
      block.push_back(upper_copy(line.substr(1)));
      ++k_lines;
    }
  }
  return decide();
}

// Reads the item header, when there is one.
void take_item_header(InfoRequest& r, std::vector<std::string>& item) {
  if (item.empty() || item[0].compare(0, 2, "::") != 0) return;
  std::string h = fixed(item[0], 80);
  std::string type = h.substr(2, 2);
  if (type != "TT" && type != "TR") {
    put_text(SCREEN, ">>> invalid :T directive " + type + " :TT assumed.");
    type = "TT";
  }
  r.tr = type == "TR";
  r.accents = h[4] == 'M';
  if (!trimmed(h.substr(5, 6)).empty()) r.option_field = h.substr(5, 20);
  item.erase(item.begin());
}

// Finds the item and reads its lines. 0, or 1 after the message.
int load_item(InfoRequest& r, std::vector<std::string>& item, std::string& file) {
  int unit = file_units[UE_GENERAL_INPUT];
  int iostat = 0;
  if (open_file_checked(unit, file, 5, 1, iostat) != 0) {
    write_message(151, "No such item.");
    return 1;
  }
  if (r.archive) {
    std::string volume = file;
    int found = 0, done = 0, scatter = 0;
    char marker = '$';
    Text<ARCHIVE_RECORD> record;
    Text<ARCHIVE_TITLE> title;
    if (search_tar_archive(0, unit, volume, upper_copy(trimmed(r.subject)), found, marker, done, record,
                           title, scatter) != 0) {
      close_unit(unit);
      return 1;
    }
    if (done != 0) {
      close_unit(unit);
      return 2;
    }
    if (found == 0) {
      close_unit(unit);
      write_message(151, "No such item.");
      return 1;
    }
    r.option_field = fixed(title.view(), 20);
    r.end_marker = std::string(1, marker);
    if (r.option_field[1] != ' ') {
      close_unit(unit);
      write_message(155, "TAR unsuitable for display; needs preprocessing");
      write_message(151, "No such item.");
      return 1;
    }
    // A scatter archive sets the same column; its items lie in files only when a group is named.
    if (r.option_field[9] != ' ' && !trimmed(r.option_field.substr(10, 8)).empty()) {
      close_unit(unit);
      std::string group = r.option_field.substr(10, 8), value, rec;
      bool have = false;
      for (int next = 0; find_profile_entry(next, "TDR=", value, rec) == 0; next = 1) {
        if (col(fixed(rec, 80), 5, 8) == group) {
          r.directory = std::string(trimmed(col(rec, 14, std::string::npos)));
          have = true;
          break;
        }
      }
      if (!have) {
        write_message(0, "No associated file");
        return 1;
      }
      file = r.directory + std::string(trimmed(r.subject));
      if (debug()) put_text(SCREEN, "open " + file);
      if (!file_exists(system_file_path(file)) || open_file_checked(unit, file, 5, 1, iostat) != 0) {
        write_message(0, "Associated file not found");
        return 1;
      }
      r.end_marker = "//";
    }
  } else {
    r.directory = path_directory(file);
  }
  int status = read_item_lines(unit, r.end_marker, item);
  close_unit(unit);
  if (status != 0) return 1;
  if (item.empty()) {
    write_file_error(IOSTAT_FAILED, "Info file");
    return 1;
  }
  take_item_header(r, item);
  return 0;
}

// Starts the macro of the item at once.
void start_item_macro(std::vector<Text<80>>& lines) {
  if (lines.empty()) return;
  if (define_macro(std::move(lines)) != 0) return;
  upper_services.next_macro_line(1, 1);
}

// The tutorial's lesson: the member after the one the memory file names. 0 a lesson, 1 error,
// 2 all lessons done.
int choose_lesson(InfoRequest& r) {
  std::vector<std::string> memory;
  std::string last;
  if (read_text_file(memory_file(r), memory) && !memory.empty())
    last = std::string(trimmed(col(memory[0], 1, 8)));
  int unit = file_units[UE_GENERAL_INPUT];
  int iostat = 0;
  if (open_file_checked(unit, r.path, 5, 1, iostat) != 0) {
    write_message(151, "No such item.");
    return 1;
  }
  char marker = '$';
  int width = 0;
  if (read_header(unit, marker, width) != 0) {
    close_unit(unit);
    return 1;
  }
  bool take_next = last.empty();
  std::string line;
  while (read_record(unit, line) == 0) {
    if (line.empty() || line[0] != marker || line.compare(0, 2, "//") == 0) continue;
    std::string name(trimmed(col(line, 2, static_cast<std::size_t>(width))));
    if (take_next) {
      close_unit(unit);
      r.subject = name;
      put_text(STATUS_OR_WINDOW, "Tutorial: " + col(line, 2, 39));
      return 0;
    }
    if (name == last) take_next = true;
  }
  close_unit(unit);
  put_text(SCREEN, ">>> All lessons done.");
  remove_file(memory_file(r));
  return 2;
}

int remember_lesson(const InfoRequest& r) {
  std::string record = fixed(r.subject, 10) + " lesson finished on  " + date_time_text(1).str();
  int iostat = 0;
  remove_file(memory_file(r));
  if (write_text_file(memory_file(r), {std::string(trimmed(record))}, iostat) != 0) {
    write_file_error(iostat, "tutorial memory file.");
    return 1;
  }
  return 0;
}

// One item from its name to its output. 0 done, 1 stopped.
int show_item(InfoRequest& r) {
  std::string file = r.archive ? r.path : r.path + std::string(trimmed(r.subject));
  if (!r.macro)
    put_text(STATUS_BAR, r.word + " " + fixed_columns(r.subject, SUBJECT) + " searching information...");
  std::vector<std::string> item;
  int loaded = load_item(r, item, file);
  if (loaded == 2) return 0;
  if (loaded != 0) return 1;
  std::vector<Text<80>> macro_lines;
  if (!r.print_only && !r.rawout && !r.macro) {
    if (keyword_given("&F", 2) == 0) {
      // The items of an archive end at their end marker; a directory's item files form a series.
      TextDisplay display(r, std::move(item), file, !r.archive || !r.directory.empty());
      display.run();
      // A cancel ends the command with nothing more done: a lesson cancelled is no lesson finished.
      return display.cancelled() ? 1 : 0;
    }
    std::vector<Screen> screens;
    std::vector<Contents> toc;
    run_text_directives(r, item, screens, toc, macro_lines);
    if (r.macro_part && !macro_lines.empty() && file_command_allowed(file, macro_lines.front().trimmed()))
      start_item_macro(macro_lines);
    return page_text_item(r, screens, toc) != 0 ? 1 : 0;
  }
  if (r.print_only && r.rawout) {
    write_message(153, " &WRITE and &PRINT are not compatible.");
    return 1;
  }
  if (write_text_item_copy(r, item, macro_lines) != 0) return 1;
  if (r.macro) {
    if (macro_lines.empty()) return 0;
    if (define_macro(std::move(macro_lines)) != 0) return 1;
    if (keyword_given("&MX", 3) != 0) upper_services.next_macro_line(1, 1);
    return 0;
  }
  return put_text(SHOWN_IF_ASKED, ">>>written.");
}

}  // namespace

int cmd_man(int code) {
  if (session_switches.help_request() != 0) {
    if (show_command_help() == 0) write_help_lines(SYNTAX_HELP);
    return 1;
  }
  InfoRequest r;
  r.code = code;
  r.word = std::string(fixed(command_line.help_word.trimmed(), 4));
  if (select_output(r) != 0) return 1;
  if (tutorial_unnamed(r)) return list_tutorials();
  r.subject = subject_of(r);
  if (archive_name(r) != 0) return 1;
  r.archive = file_exists(system_file_path(r.path));
  int status = 0;
  if (keyword_given("&S", 2) != 0 || (code == 1207 && r.archive)) {
    if (!r.archive) {
      r.subject = "README";
      status = show_item(r);
    } else {
      int unit = file_units[UE_GENERAL_INPUT];
      int iostat = 0;
      if (open_file_checked(unit, r.path, 5, 1, iostat) != 0) {
        write_message(151, "No such item.");
        return 1;
      }
      status =
          code == 1207 && keyword_given("&S", 2) == 0 ? search_keywords(r, unit) : search_titles(r, unit);
      close_unit(unit);
    }
  } else if (r.tutorial) {
    r.archive = true;
    for (;;) {
      int lesson = choose_lesson(r);
      if (lesson == 2) break;
      if (lesson != 0) return 1;
      r.macro_part = false;
      status = show_item(r);
      if (status != 0) break;
      if (remember_lesson(r) != 0) return 1;
      if (r.macro_part) {
        put_text(SCREEN, " * Demonstration and excercices *");
        put_text(SCREEN, " Use TUTOR <tutorial> to restart lessons");
        return 0;
      }
      put_text(STATUS_OR_WINDOW, " * lesson terminated *");
      int answer = 0;
      confirm_dialog(answer, "Continue with next lesson?", 1, "Current lesson terminated.", "", "");
      if (answer == 1) break;
    }
  } else {
    status = show_item(r);
  }
  // TUT keeps its tutorial's name, so that a blank line (or TUT alone) right after it goes on with
  // that tutorial.
  if (status == 0 && !r.tutorial) reset_command_options();
  if (!r.macro) show_wa_status();
  return status;
}

}  // namespace kav
