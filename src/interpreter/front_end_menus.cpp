// The front end's menu actions, the output saving and the options file kav_win.opt. Reads
// session_output_file and environment_paths; reads and writes front_end_options and
// viewer_programs.browser. The options file is written beside its name and renamed into place,
// and is never opened through a symbolic link.
#include "interpreter/front_end_menus.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "documents/documents_commands.h"
#include "interpreter/command_loop.h"
#include "interpreter/front_end.h"
#include "interpreter/front_end_clipboard.h"
#include "interpreter/interpret.h"
#include "kernel/file_areas.h"
#include "kernel/file_units.h"
#include "kernel/html.h"
#include "kernel/messages.h"
#include "kernel/prompts.h"
#include "kernel/utilities.h"
#include "output/output_commands.h"
#include "platform/file_open.h"
#include "platform/file_replacement.h"
#include "platform/platform.h"
#include "platform/system.h"
#include "records/command_state.h"
#include "records/macro_state.h"
#include "records/session_records.h"
#include "records/text_watch.h"

namespace kav {

FrontEndOptions front_end_options;

namespace {

constexpr int TED_MODE = 3;  // interpreter_state.input_mode while TED takes the typed lines
constexpr std::size_t BROWSER_PATH_LENGTH = OPTIONS_RECORD_LENGTH - 8;  // after "Browser="
constexpr std::string_view OOPS = "!oh-oh!";
constexpr std::string_view READONLY_TEXT = "Problem with options file! Probably readonly";

// The save-file prompt of each kind: the filter shown and the default extension; the title and
// the filters of the save-file dialog.
struct SaveKind {
  std::string_view filter;
  std::string_view extension;
  std::string_view failure;
  std::string_view title;
  std::array<std::string_view, 4> filters;  // name and pattern pairs, unused ones empty
};
constexpr std::array<SaveKind, 3> SAVE_KINDS{{
    {"Text Files (*.txt), RTF Files (*.rtf)",
     "txt",
     "Save failed.",
     "Save Output",
     {"Text Files", "*.txt", "RTF Files", "*.rtf"}},
    {"RTF Files (*.rtf)", "rtf", "RTF save failed.", "Save Output as RTF", {"RTF Files", "*.rtf", "", ""}},
    {"Html files (*.htm*)",
     "html",
     "HTML save failed.",
     "Save Output as HTML",
     {"Html files", "*.htm*", "", ""}},
}};

std::string trim_right(std::string_view s) {
  std::size_t n = s.size();
  while (n > 0 && (s[n - 1] == ' ' || s[n - 1] == '\r' || s[n - 1] == '\t')) --n;
  return std::string(s.substr(0, n));
}

std::string trim_left(std::string_view s) {
  std::size_t k = 0;
  while (k < s.size() && s[k] == ' ') ++k;
  return std::string(s.substr(k));
}

bool starts_with_cancel(std::string_view answer) {
  std::string cancel = trim_right(get_cancel_signal());
  return !cancel.empty() && answer.substr(0, cancel.size()) == cancel;
}

// An answer with its blanks trimmed: nullopt when cancelled or at the end of input.
std::optional<std::string> trimmed_answer(std::optional<std::string> answer) {
  if (!answer) return std::nullopt;
  std::string text = trim_left(trim_right(*answer));
  if (starts_with_cancel(text)) return std::nullopt;
  return text;
}

// One answer on the input line: nullopt when cancelled or at the end of input; blanks trimmed.
std::optional<std::string> ask_line(std::string_view prompt) {
  return trimmed_answer(ask_front_end_line(prompt, DIALOG_ANSWER_LENGTH));
}

// Writes target from the pieces that write_body hands on, as a replacement of it (see
// platform/file_replacement.h). false when anything failed; the old file then stays.
template <typename Body>
bool replace_file(const std::string& target, Body write_body) {
  platform::FileReplacement replacement;
  if (replacement.begin(target) != 0) return false;
  auto put = [&replacement](std::string_view piece) { return replacement.write(piece) == 0; };
  return write_body(put) && replacement.finish() == 0;
}

// The session output file, read through the descriptor the session writes it with.
bool copy_session_output(const std::string& target) {
  const SessionOutputFile& s = session_output_file;
  struct stat st {};
  if (stat(target.c_str(), &st) == 0 && st.st_dev == s.device && st.st_ino == s.inode) return false;
  return replace_file(target, [](auto& put) {
    std::array<char, 8192> buffer{};
    off_t at = 0;
    for (;;) {
      ssize_t n = pread(session_output_file.descriptor, buffer.data(), buffer.size(), at);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) return false;
      if (n == 0) return true;
      if (!put(std::string_view(buffer.data(), static_cast<std::size_t>(n)))) return false;
      at += n;
    }
  });
}

// The file name for save_output: 0 with target set, 1 cancelled, 2 not a file name.
int ask_save_file_name(const SaveKind& kind, std::string& target) {
  auto answer = ask_line("Save output to file (" + std::string(kind.filter) + "): ");
  if (!answer || answer->empty()) return 1;
  std::string name = *answer;
  for (char& c : name)
    if (c == '\\') c = '/';
  if (name.back() == '/') return 2;
  if (name[0] != '/') name = session_output_file.start_directory + name;
  std::string_view last = std::string_view(name).substr(name.find_last_of('/') + 1);
  if (last.find('.') == std::string_view::npos) name += "." + std::string(kind.extension);
  target = name;
  return 0;
}

// The file name for save_output from the back end's save-file dialog, which opens in the start
// directory; where there is no dialog, from the file-name prompt. 0 with target set, 1 cancelled,
// 2 not a file name. The current directory is the same afterwards as before.
int choose_save_target(const SaveKind& kind, std::string& target) {
  std::vector<platform::Backend::FileFilter> filters;
  for (std::size_t k = 0; k + 1 < kind.filters.size(); k += 2)
    if (!kind.filters[k].empty())
      filters.push_back({std::string(kind.filters[k]), std::string(kind.filters[k + 1])});
  std::string before = platform::current_directory();
  auto choice = platform::backend().choose_save_file(kind.title, filters, kind.extension,
                                                     session_output_file.start_directory);
  if (!before.empty() && platform::current_directory() != before) platform::change_directory(before);
  using Kind = platform::Backend::FileChoice::Kind;
  if (choice.kind == Kind::no_dialog) return ask_save_file_name(kind, target);
  if (choice.kind == Kind::cancelled || choice.path.empty()) return 1;
  target = choice.path;
  return 0;
}

// The KAV file area; before start-up has found it, the installed one beside the program.
std::string kav_area() {
  const std::string& set = environment_paths.paths[AREA_KAV];
  if (!set.empty() && set != "?") return set.back() == '/' ? set : set + "/";
  std::string dir = program_directory();
  for (const char* rel : {"share/kav/", "../share/kav/"})
    if (platform::is_directory(dir + rel)) return dir + rel;
  return std::string();
}

// One record of the options file: "name=value" with the name's trailing blanks ignored.
void take_options_record(std::string_view record) {
  std::size_t equals = record.find('=');
  if (equals == std::string_view::npos) return;
  std::string name = trim_right(record.substr(0, equals));
  std::string value = trim_left(trim_right(record.substr(equals + 1)));
  if (name == "ScreenFont") {
    front_end_options.screen_font = valid_screen_font(value) ? value : std::string();
  } else if (name == "Clipboard") {
    front_end_options.clipboard = value;
  } else if (name == "Browser") {
    if (!value.empty()) viewer_programs.browser = value;
  }
}

// Reads the records of an open options file; a record longer than 80 characters (a trailing
// carriage return not counted) is skipped without being held. false on a read error.
bool read_options_records(std::FILE* f, bool& too_long) {
  std::string record;
  bool overlong = false;
  // A UTF-8 byte-order mark that an editor put at the start is no text of the file.
  char mark[platform::UTF8_BYTE_ORDER_MARK.size()] = {};
  if (std::fread(mark, 1, sizeof mark, f) != sizeof mark ||
      std::string_view(mark, sizeof mark) != platform::UTF8_BYTE_ORDER_MARK)
    std::rewind(f);
  for (;;) {
    int c = std::getc(f);
    if (c == EOF || c == '\n') {
      if (!record.empty() && record.back() == '\r') record.pop_back();
      if (overlong || record.size() > OPTIONS_RECORD_LENGTH)
        too_long = true;
      else
        take_options_record(record);
      record.clear();
      overlong = false;
      if (c == EOF) return std::ferror(f) == 0;
    } else if (!overlong) {
      record.push_back(static_cast<char>(c));
      if (record.size() > OPTIONS_RECORD_LENGTH + 1) {
        overlong = true;
        record.clear();
      }
    }
  }
}

// Steps 2 and 3: the default file copied when there is none, then the file read. exists tells
// whether there is a file now. 0 done, 1 the step ended after a message box.
int read_options_file(bool& exists) {
  exists = false;
  std::string path(OPTIONS_FILE_NAME);
  struct stat st {};
  if (lstat(path.c_str(), &st) != 0) {
    std::string area = kav_area();
    std::string source = area.empty() ? std::string() : platform::resolve_path(area + "winopt.opt");
    if (source.empty() || stat(source.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return 0;
    std::string text;
    if (platform::read_file_content(source, text) != 0 ||
        !replace_file(path, [&text](auto& put) { return put(text); })) {
      platform::backend().message_box(
          OOPS,
          "Cannot copy default options file. \n"
          "Likely reason: You are not allowed to write to the current directory.\n"
          "Please set it to a path you are allowed to write to.");
      return 1;
    }
  } else if (S_ISLNK(st.st_mode)) {
    platform::backend().message_box(OOPS,
                                    std::string(OPTIONS_FILE_NAME) + " is a symbolic link: it is not used.");
    return 1;
  }
  int error = 0;
  int fd = platform::open_file(path, O_RDONLY | O_NOFOLLOW, 0, error);
  std::FILE* f = fd >= 0 ? fdopen(fd, "r") : nullptr;
  if (f == nullptr) {
    if (fd >= 0) close(fd);
    platform::backend().message_box(OOPS, READONLY_TEXT);
    return 1;
  }
  exists = true;
  bool too_long = false;
  bool read_ok = read_options_records(f, too_long);
  std::fclose(f);
  if (too_long)
    platform::backend().message_box(
        OOPS, std::string(OPTIONS_FILE_NAME) + ": records longer than 80 characters are ignored.");
  if (!read_ok) {
    platform::backend().message_box(OOPS, READONLY_TEXT);
    return 1;
  }
  return 0;
}

// Step 5: the entries written in their order, each only when not blank.
int write_options_file() {
  std::string text;
  for (auto [name, value] :
       {std::pair<std::string_view, const std::string*>{"ScreenFont", &front_end_options.screen_font},
        {"Clipboard", &front_end_options.clipboard},
        {"Browser", &viewer_programs.browser}}) {
    std::string v = trim_right(*value);
    if (v.empty()) continue;
    std::string record = std::string(name) + "=" + v;
    if (record.size() > OPTIONS_RECORD_LENGTH) {
      platform::backend().message_box(OOPS, "The " + std::string(name) +
                                                " entry is longer than 80 characters: " +
                                                std::string(OPTIONS_FILE_NAME) + " is not changed.");
      return 1;
    }
    text += record + "\n";
  }
  struct stat st {};
  std::string path(OPTIONS_FILE_NAME);
  bool link = lstat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode);
  if (link || !replace_file(path, [&text](auto& put) { return put(text); })) {
    platform::backend().message_box(OOPS, READONLY_TEXT);
    return 1;
  }
  return 0;
}

// Chose fonts: the chosen font becomes the screen font and the output text region's font for
// this session; the options file is not changed.
int choose_screen_font() {
  std::string font = front_end_options.screen_font.empty() ? std::string(DEFAULT_SCREEN_FONT)
                                                           : front_end_options.screen_font;
  if (choose_font_or_browser(3, font) != 0) return 1;
  front_end_options.screen_font = font;
  platform::backend().set_output_font(font);
  return 0;
}

// A page of the KAV file area in the web browser; a page that is not installed is named in a
// message box titled title instead.
int show_local_page(std::string_view page, std::string_view title) {
  std::string path = kav_area() + std::string(page);
  for (char& c : path)
    if (c == '\\') c = '/';
  path = platform::resolve_path(path);
  if (!file_exists(path)) {
    platform::backend().message_box(title, "The page " + path + " is not installed.");
    return 1;
  }
  int status = 0;
  open_document_viewer(1, path, status);
  return status;
}

int show_learn_document() {
  std::string value, record;
  std::string document;
  if (find_profile_entry(0, "ML1=", value, record) == 0) document = trim_left(trim_right(value));
  if (document.empty()) {
    platform::backend().message_box("Nothing!", "Currently not set up.");
    return 1;
  }
  int status = 0;
  open_document_viewer(0, document, status);
  return status;
}

// The browser program from the open-file dialog, started in the folder of the current one; asked
// on the input line where there is no dialog. Nullopt when cancelled.
std::optional<std::string> choose_browser(std::string_view current) {
  platform::Backend& io = platform::backend();
  std::string start = trim_left(trim_right(current));
  if (start.starts_with('<')) start.clear();  // "<none>"
  platform::Backend::FileChoice choice = io.choose_open_file("Web Browser to use...", "Program", "*", start);
  switch (choice.kind) {
    case platform::Backend::FileChoice::Kind::chosen:
      return choice.path;
    case platform::Backend::FileChoice::Kind::cancelled:
      return std::nullopt;
    case platform::Backend::FileChoice::Kind::no_dialog:
      break;
  }
  return ask_front_end_line("Web Browser to use...: ", DIALOG_ANSWER_LENGTH);
}

}  // namespace

bool valid_screen_font(std::string_view text) {
  if (text.size() < 7 || text.size() > 6 + FONT_FACE_LENGTH) return false;
  for (std::size_t k = 0; k < 3; ++k)
    if (text[k] < '0' || text[k] > '9') return false;
  return text[3] == ',' && (text[4] == 'T' || text[4] == 'F') && text[5] == ',' && text[6] != ' ';
}

int choose_font_or_browser(int item, std::string& field) {
  if (item != 3 && item != 6) return 0;
  auto answer =
      trimmed_answer(item == 3 ? choose_front_end_font("Screen font", field) : choose_browser(field));
  if (!answer) return 1;
  if (answer->empty()) return 0;
  if (item == 3 && !valid_screen_font(*answer)) {
    platform::backend().message_box("Screen font", "A screen font is written like " +
                                                       std::string(DEFAULT_SCREEN_FONT) + "; not changed.");
    return 0;
  }
  if (item == 6 && answer->size() > BROWSER_PATH_LENGTH) {
    platform::backend().message_box("Web Browser to use...",
                                    "The path is longer than 72 characters; not changed.");
    return 0;
  }
  field = *answer;
  return 0;
}

int manage_options_file(int mode) {
  bool exists = false;
  int status = read_options_file(exists);
  if (mode == 1) {
    if (front_end_options.screen_font.empty()) front_end_options.screen_font = DEFAULT_SCREEN_FONT;
    platform::backend().set_output_font(front_end_options.screen_font);
    return status;
  }
  if (status != 0) return 1;
  std::string& browser = viewer_programs.browser;
  std::string font_field =
      front_end_options.screen_font.empty() ? "<not set>" : front_end_options.screen_font;
  std::string browser_field = trim_right(browser).empty() ? "<none>" : browser;
  if (!platform::backend().options_dialog("Options", font_field, browser_field,
                                          "These settings will be saved to " + std::string(OPTIONS_FILE_NAME),
                                          choose_font_or_browser))
    return 1;
  if (!font_field.empty() && font_field[0] != '<') front_end_options.screen_font = font_field;
  if (!browser_field.empty() && browser_field[0] != '<') browser = browser_field;
  // The output text region shows the screen font now in force.
  if (!front_end_options.screen_font.empty())
    platform::backend().set_output_font(front_end_options.screen_font);
  return write_options_file();
}

int save_output(int kind) {
  if (kind < 0 || kind > 2) return 1;
  const SaveKind& k = SAVE_KINDS[static_cast<std::size_t>(kind)];
  std::string target;
  int chosen = session_output_file.descriptor < 0 ? 2 : choose_save_target(k, target);
  if (chosen == 1) return 1;
  bool saved = false;
  if (chosen == 0 && kind == 0) {
    saved = copy_session_output(target);
  } else if (chosen == 0) {
    int status = 0;
    save_output_as_rtf_html(kind, session_output_path(), target, status);
    saved = status == 0;
  }
  if (!saved) platform::backend().message_box("Error", k.failure);
  return saved ? 0 : 1;
}

void run_gui_command_lines(std::string_view file) {
  command_line.text = "\"" + std::string(file) + "\"";
  // A line of the file may end the session (QUIT KAV): the run stops there.
  bool ended_before = session_ended();
  auto ended_now = [ended_before] { return !ended_before && session_ended(); };
  int end = 0;
  for (;;) {
    interpret_command_line();
    // Without a running command file the next line would have to be typed: the run is over.
    if (ended_now() || macro_execution_state.command_file_mode == 0) return;
    // A line refused on reading (too long, a failed substitution) ends only that line, as in a
    // command file run from the prompt: the file goes on with its next line.
    int status = 0;
    while ((status = read_command_line(end)) != 0) {
      if (ended_now()) return;
      if (session_switches.help_request() == 0)
        recover_after_error(interpreter_state.flags[FLAG_SPLIT_PENDING], command_history.queued_count);
      finish_command_status();
      if (ended_now() || macro_execution_state.command_file_mode == 0) return;
    }
    if (end != 0 || ended_now()) return;
  }
}

int run_clipboard_commands(std::string_view text) {
  std::string body(text);
  if (!body.empty() && body.back() != '\n') body.push_back('\n');
  // The file lives in the session's scratch directory, gone with the session; its quoted name
  // must fit on a command line.
  const std::string& dir = platform::scratch_directory();
  std::string path = dir + std::string(CLIPBOARD_FILE_NAME);
  struct stat st {};
  bool link = lstat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode);
  if (dir.empty() || path.size() + 2 > LINE_LENGTH || link ||
      !replace_file(path, [&body](auto& put) { return put(body); })) {
    platform::backend().message_box("Error", "Cannot write the file " + path + ".");
    return 1;
  }
  run_gui_command_lines(path);
  return 0;
}

void copy_last_output_range(int position, int& first, int& last) {
  last = position;
  first = std::max(1, position - get_session_value(4, 1));
}

int handle_menu_command(int number) {
  switch (number) {
    case 20:
    case 21:
      return 0;
    case MENU_SAVE_OUTPUT:
    case MENU_SAVE_RTF:
    case MENU_SAVE_HTML:
      return save_output(number - MENU_SAVE_OUTPUT);
    case MENU_EXIT:
      // Leaving the program leaves TED too: its own question about a modified buffer comes first.
      if (interpreter_state.input_mode == TED_MODE && !ted_may_quit()) return 1;
      if (exit_session(true) != 0) return 1;
      end_session();
      return 0;
    case MENU_COPY:
      return copy_output_region(false);
    case MENU_PASTE:
      platform::backend().message_box("msg", "pasting if...");
      return 0;
    case MENU_CLEAR:
      return clear_output_region();
    case MENU_CUT:
      return copy_output_region(true);
    case MENU_COPY_LAST:
      return copy_last_output();
    case MENU_RUN_CLIPBOARD:
      return run_clipboard();
    case MENU_FONTS:
      return choose_screen_font();
    case MENU_OPTIONS:
      return manage_options_file(2);
    case MENU_ABOUT:
      platform::backend().message_box("KAV Software", "KAV for Windows");
      return 0;
    case MENU_MANUAL:
      return show_local_page("HTML\\MAN\\MANUAL.HTM", "Manual");
    case MENU_HOME_PAGE:
      return show_local_page("HTML\\KAV.HTM", "Local Home Page");
    case MENU_LEARN:
      return show_learn_document();
    default:
      platform::backend().message_box("default", "Command not implemented");
      return 1;
  }
}

}  // namespace kav
