/*
 * Brings a session from the program's arguments, or from a restart text, to the point where
 * commands can be read. start_session drives it: it sorts the arguments, finds the profile and the
 * work directory, resets the shared records, runs the profiles, settles the file areas and queues
 * a first command. Last, it connects a command file as input where there is one. Much of the order
 * is fixed by string_variables and environment_paths, which carry findings from step to step
 * although the reset in the middle clears them. Steps that must end the program request the exit
 * themselves, and start_session then returns early.
 */
#include "interpreter/session_start.h"

#include <algorithm>
#include <cfenv>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <vector>

#include "interpreter/command_loop.h"
#include "interpreter/interpret.h"
#include "kernel/channels.h"
#include "kernel/command_lines.h"
#include "kernel/file_areas.h"
#include "kernel/file_units.h"
#include "kernel/messages.h"
#include "kernel/option_queries.h"
#include "kernel/options.h"
#include "kernel/output_line.h"
#include "kernel/utilities.h"
#include "kernel/work_area.h"
#include "kernel/work_area_reset.h"
#include "language/variable_list.h"
#include "platform/clock.h"
#include "platform/platform.h"
#include "platform/system.h"
#include "records/macro_state.h"
#include "records/matrix_area.h"
#include "records/option_table.h"
#include "records/out_buffer.h"
#include "records/session_records.h"
#include "session/profiles.h"
#include "session/quit.h"

namespace kav {
namespace {

constexpr int MAX_PRINT_WIDTH = 130;

}  // namespace

// Packs the plot height and width into decimal fields of one integer. With 24 lines and 80 columns
// y is min(19, 21) = 19 and x is min(72, 38) = 38, giving plot_size 38019020 and time_plot_size
// 72019000. From 26 lines on y stays at 21, so x cannot pass 42.
void compute_plot_sizes(int lines, int width, int& plot_size, int& time_plot_size) {
  int y = std::min(lines - 5, 21);
  int x = std::min(width - 8, 2 * y);
  plot_size = x * 1000000 + y * 1000 + 20;
  time_plot_size = 72000000 + y * 1000;
}

// Resets the shared records for a new session. It also blanks all string variables and sets the
// area paths to "?", so a caller that still needs those must copy them first and put them back, as
// start_session does.
void apply_start_values() {
  SessionSwitches& sw = session_switches;
  sw.switches.fill(0);
  sw.current_output_unit = file_units[UE_SCREEN];
  sw.print_output_unit = file_units[UE_PRINT_FILE];
  sw.print_file_open = 0;
  interpreter_state.html_print_file = 0;
  sw.suppress_case_note = 0;
  sw.command_input_unit = file_units[UE_COMMAND_INPUT];

  // Every setting goes back to its stored value, so that a restart keeps none of the settings of
  // the session before it. The words that start-up sets before this step (run mode, languages,
  // window style, user rights, HTML mode, program version) are kept.
  SessionSettings& st = session_settings;
  {
    // A full copy is taken because the next statement overwrites the whole record; the fields
    // listed after it are then copied back one by one. A new setting that start-up fills before
    // this step has to be added to that list or it is lost.
    const SessionSettings before = st;
    st = SessionSettings{};
    st.screen[SCR_INTERACTION] = before.screen[SCR_INTERACTION];
    st.dialog_language = before.dialog_language;
    st.alternate_language = before.alternate_language;
    st.window_style = before.window_style;
    st.user_rights = before.user_rights;
    st.html_mode = before.html_mode;
    st.program_version = before.program_version;
  }
  special_characters = SpecialCharacters{};
  numeric_constants = NumericConstants{};
  st.screen[SCR_PRINT_WIDTH] = std::min(st.screen[SCR_PRINT_WIDTH], MAX_PRINT_WIDTH);
  // Run mode 2, which start_session sets for batch work, has no status bar. The interaction
  // setting must therefore be restored before this line asks for the run mode.
  st.screen[SCR_STATUS_BAR] = st.run_mode() == 2 ? 0 : 1;
  static constexpr const char* words[9] = {"", "ON", "ON", "ON", "OF ", "OFF", "ONF", "", ""};
  for (int k = 1; k <= 8; ++k) st.switch_words[static_cast<std::size_t>(k)] = words[k];
  // Slot 5 is decided by the system and overrides the word the table has just put there.
  st.switch_words[5] = system_capability(4) >= 2 ? "NEVE" : "OFF";
  st.pauses_off = 0;
  compute_plot_sizes(st.screen[SCR_LINES], st.screen[SCR_WIDTH], st.plot_size, st.time_plot_size);

  // "?" marks an area nobody has set. resolve_areas later fills just the areas that still hold it,
  // so an empty path is a real value and not the same as unset.
  for (int a = 1; a <= 14; ++a) environment_paths.paths[static_cast<std::size_t>(a)] = "?";

  InterpreterState& is = interpreter_state;
  is.input_mode = 1;
  is.flags[FLAG_SPLIT_PENDING] = 0;
  is.flags[FLAG_DISPLAY_ON] = 1;
  is.flags[FLAG_PRINT_ON] = 1;
  is.last_message_number = 0;
  is.log_unit = 0;
  is.last_code = 39;
  is.last_group = 0;
  is.help_line.clear();
  is.help_topic = "HELP";
  is.previous_help_topic = "HELP";
  for (auto& line : command_history.lines) line = "!";
  command_history.history_index = 100;
  command_history.queued_count = 0;
  command_history.ring_size = HISTORY_SLOTS;
  command_line.split_remainder.clear();

  reset_command_options();
  option_table.quoted_text.clear();
  // The session starts with a list of one variable, number 1, rather than an empty list.
  current_vlist.count = 1;
  current_vlist.variables[1] = 1;
  wa_limits = WaLimits{};

  OutputLine& ol = output_line;
  ol.line_text.clear();
  ol.next_column = 1;
  ol.left_margin = 1;
  ol.line_width = st.screen[SCR_WIDTH];
  ol.id_item_kinds = 1210;
  ol.message_mode_letter = ' ';
  set_default_number_formats(MCAS);
  seed_from_time_text(time_of_day_text().view());

  WorkArea& wa = writable_work_area();
  wa.column_name = "variable";
  wa.row_name = "case";
  wa.x_name = "independent";
  wa.y_name = "dependent";
  for (int k = 1; k <= 5; ++k) {
    wa.result_reals[static_cast<std::size_t>(k)] = 0.0f;
    wa.result_ints[static_cast<std::size_t>(k)] = 0;
  }
  wa.stack_source = -1;

  c1_config.kind = c1_config.points = c1_config.dimensions = 0;
  c2_config.kind = c2_config.points = c2_config.dimensions = 0;

  MacroExecutionState& ms = macro_execution_state;
  ms.loop_line_count = ms.macro_defined = ms.macro_mode = ms.macro_running = ms.if_do_state = 0;
  ms.branch_active = ms.loop_mode = ms.loop_body_position = 0;
  ms.macro_restarts = 0;
  for (int l = 1; l <= 3; ++l) macro_loop_levels.levels[static_cast<std::size_t>(l)] = MacroLoopLevel{};
  macro_scratch_file = MacroScratchFile{};
  for (auto& letter : letter_variables.letters) letter.defined = 0;
  line_macro_table.any_defined = 0;
  // An unused macro name holds a single special character, the one at position 3.
  // special_characters was reset further up, so the names are filled from the start table and not
  // from the session before.
  for (int k = 1; k <= NLMAC; ++k)
    line_macro_table.names[static_cast<std::size_t>(k)] = std::string(1, special_characters.chars.at(3));

  for (auto& s : string_variables.values) s.clear();
  out_buffer = OutBuffer{};
  // The new buffer takes its decimals from the settings, so this has to follow both the reset of
  // the settings and the replacement of the buffer.
  out_buffer.decimals = session_settings.number_decimals;
}

// Derives three odd seeds from the clock. "14:05:09" leaves the digits 140509: the first five give
// 14050, raised to 14051; the last four give 509, already odd; the third is (14051 + 509) / 3 =
// 4853. Text without exactly six digits falls back to 12345 and 3233, and the third becomes 5191.
void seed_from_time_text(std::string_view hhmmss) {
  std::string digits;
  for (char c : hhmmss)
    if (c >= '0' && c <= '9') digits.push_back(c);
  int s1 = 12345;
  int s2 = 3233;
  if (digits.size() == 6) {
    s1 = std::stoi(digits.substr(0, 5));
    if (s1 % 2 == 0) s1 += 1;
    s2 = std::stoi(digits.substr(2, 4));
    if (s2 % 2 == 0) s2 += 3;
  }
  // The cap comes before the step to an odd number, so a capped value of 29999 stays as it is.
  int s3 = std::min((s1 + s2) / 3, 29999);
  if (s3 % 2 == 0) s3 -= 1;
  output_line.random_seeds[1] = s1;
  output_line.random_seeds[2] = s2;
  output_line.random_seeds[3] = s3;
}

// Joins the arguments with single blanks. The boundaries between them are lost: one argument "a b"
// and two arguments "a" and "b" give the same line.
std::string get_command_line() {
  std::string line;
  for (const std::string& a : platform::program_arguments()) {
    if (!line.empty()) line.push_back(' ');
    line += a;
  }
  return line;
}

namespace {

constexpr std::string_view NOTICE = "KAV - interactive statistics for exploratory data analysis.";
// The whole text goes into string variable 2, and from there into the VERSID record; the banner
// skips the first four columns and shows "Linux (64bit)".
constexpr std::string_view PLATFORM_TEXT = "0120Linux (64bit)";
constexpr std::string_view PROFILE_NAME = "profile.kav";

// What the program's arguments asked for.
struct StartArguments {
  std::string file;         // the file argument
  std::string arguments;    // the argument text (Z$)
  std::string do_text;      // /DO=
  std::string profile_dir;  // /P=
  bool do_given = false;
  bool profile_given = false;
  bool help = false;
  bool version = false;  // --version
  bool batch = false;
  bool no_profile = false;
  bool no_ini = false;
  bool startup = false;
  std::string language;  // /L=
  std::string style;     // /U=
  bool language_given = false;
  bool style_given = false;
};

std::string upper(std::string_view s) {
  return upper_copy(s);
}

// first is the text to continue, and a blank is added only once there is something before it. For
// "/DO=LIST 1 2" the call starts with "LIST" and returns "LIST 1 2"; with an empty start the
// result has no leading blank.
std::string join_from(const std::vector<std::string>& args, std::size_t from, std::string first) {
  for (std::size_t k = from; k < args.size(); ++k) {
    if (!first.empty()) first.push_back(' ');
    first += args[k];
  }
  return first;
}

// A word is a switch when it starts with "/" or "-" and the text before any "=" holds no
// further "/": then "/home/u/jobs.cmd" names a file.
bool switch_like(const std::string& word) {
  if (word.size() < 2 || (word[0] != '/' && word[0] != '-')) return false;
  std::string head =
      word.substr(1, word.find('=') == std::string::npos ? std::string::npos : word.find('=') - 1);
  return head.find('/') == std::string::npos;
}

// Scans the words from left to right without touching session state, so it can also be called
// before a session exists. The first plain word becomes the file and later ones are ignored. /ARG
// and /DO= end the scan, because all that follows belongs to their text.
StartArguments analyse_arguments(const std::vector<std::string>& args) {
  StartArguments a;
  a.arguments = join_from(args, 0, "");
  if (!args.empty() && !args[0].empty() && args[0][0] == '?') a.help = true;
  for (std::size_t k = 0; k < args.size(); ++k) {
    const std::string& w = args[k];
    if (!switch_like(w)) {
      if (a.file.empty()) a.file = w;
      continue;
    }
    std::string name = upper(w.substr(1));
    // The value starts after the first "=" and comes from the word as typed: further "=" signs and
    // the letter case are kept, while the switch name is compared in upper case.
    std::string value = w.find('=') == std::string::npos ? std::string() : w.substr(w.find('=') + 1);
    if (name == "ARG") {
      a.arguments = join_from(args, k + 1, "");
      break;
    }
    if (name.compare(0, 3, "DO=") == 0) {
      a.do_given = true;
      a.do_text = join_from(args, k + 1, value);
      blank_tabs_outside_quotes(a.do_text);
      break;
    }
    // One leading character has been removed, so "--help" arrives as "-HELP" and needs its own
    // comparison. Any other name that begins with H counts as help too.
    if (name == "?" || name[0] == 'H' || name == "-HELP") {
      a.help = true;
    } else if (name == "-VERSION" || name == "VERSION") {
      a.version = true;
    } else if (name.compare(0, 3, "BAT") == 0) {
      // Prefixes are enough from here on: "/BAT" and "/BATCH" both match. An exact comparison
      // would turn away the longer spelling.
      a.batch = true;
    } else if (name.compare(0, 4, "NOPR") == 0) {
      a.no_profile = true;
    } else if (name.compare(0, 4, "NOIN") == 0) {
      a.no_ini = true;
    } else if (name.compare(0, 3, "STA") == 0) {
      a.startup = true;
    } else if (name.compare(0, 2, "L=") == 0) {
      a.language_given = true;
      a.language = value;
    } else if (name.compare(0, 2, "U=") == 0) {
      a.style_given = true;
      a.style = value;
    } else if (name == "MANAGE") {
      // Taken from the argument text by the work-directory step.
    } else if (name == "WINDOW") {
      // Chooses the window front end; settled before the session starts.
    } else if (name[0] == 'P') {
      a.profile_given = true;
      // Both "/P=dir" and "/Pdir" give "dir". "/P=" alone leaves the directory empty but still
      // counts as given, and start_session then uses no profile path and does not search for one
      // either.
      a.profile_dir = value.empty() && w.find('=') == std::string::npos ? w.substr(2) : value;
    } else if (a.file.empty()) {
      a.file = w;
    }
  }
  if (a.file.size() > 60) a.file.resize(60);
  return a;
}

// missing: a file argument that names no file and cannot be the name of a saved WA.
enum class FileKind { none, command, startup, data, get_name, missing };

// Judges the file argument by its extension first and by its existence second. The dot must come
// after the last slash, so "/a.b/jobs" has no extension. A KS or KB name is reported as data, and
// a KSU name as start-up, without looking at the disk. The value missing is not produced here:
// start_session sets it once it knows whether archives are active.
FileKind file_kind(const StartArguments& a) {
  if (a.file.empty()) return FileKind::none;
  std::string ext;
  std::size_t slash = a.file.find_last_of('/');
  std::size_t dot = a.file.find_last_of('.');
  if (dot != std::string::npos && (slash == std::string::npos || dot > slash))
    ext = upper(a.file.substr(dot + 1));
  // KSU must be tested before the data extensions, because it begins with KS as well and would
  // otherwise be taken for a data file.
  if (ext == "KSU") return FileKind::startup;
  if (ext.compare(0, 2, "KS") == 0 || ext.compare(0, 2, "KB") == 0) return FileKind::data;
  if (file_exists(a.file)) return a.startup ? FileKind::startup : FileKind::command;
  return FileKind::get_name;
}

// In a batch run every line of the output window and of the message region goes to the listing.
class ListingBackend final : public platform::Backend {
 public:
  ListingBackend(std::unique_ptr<platform::Backend> inner, int unit)
      : inner_(std::move(inner)), unit_(unit) {}
  void write_output(std::string_view line) override {
    if (unit_is_open(unit_))
      write_listing(line);
    else
      inner_->write_output(line);
  }
  void write_message(std::string_view line) override {
    if (unit_is_open(unit_))
      write_listing(line);
    else
      inner_->write_message(line);
  }
  // Status text has no place in a listing and is dropped while the listing is open.
  void set_status(std::string_view text) override {
    if (!unit_is_open(unit_)) inner_->set_status(text);
  }
  void message_box(std::string_view title, std::string_view text) override {
    // With the listing open a box becomes plain lines, the title first if there is one, and the
    // run goes on without waiting for anybody.
    if (!unit_is_open(unit_)) return inner_->message_box(title, text);
    if (!title.empty()) write_listing(title);
    write_listing(text);
  }
  bool can_ask() const override { return false; }
  void end_input() override { inner_->end_input(); }

 private:
  // The command lines of the job are read from the wrapped back end; nobody answers a question.
  std::optional<std::string> read_line(std::string_view prompt) override {
    return platform::read_input_line(*inner_, prompt);
  }
  platform::Answer ask_yes_no(std::string_view, std::string_view) override {
    return platform::Answer::cancel;
  }

  // A listing that cannot be written is reported on standard error: nobody sees the listing.
  void write_listing(std::string_view line) {
    int status = write_record(unit_, line);
    if (status > 0) platform::report_write_failure(unit_file_name(unit_), status);
  }

  std::unique_ptr<platform::Backend> inner_;
  int unit_;
};

void route_output_to_listing(int unit) {
  platform::backend();  // makes sure a back end exists to wrap
  // Passing a null pointer takes the present back end out and hands its ownership over. Nothing
  // should be written between this call and the next, since the old back end is then held by inner
  // alone.
  std::unique_ptr<platform::Backend> inner = platform::set_backend(nullptr);
  platform::set_backend(std::make_unique<ListingBackend>(std::move(inner), unit));
}

// An empty directory stays empty; adding a slash would turn "no directory" into the root.
std::string with_slash(std::string dir) {
  if (!dir.empty() && dir.back() != '/') dir.push_back('/');
  return dir;
}

// The installed file area beside the program: share/kav in the build tree, ../share/kav after
// installation.
std::string installed_area() {
  std::string dir = program_directory();
  for (const char* rel : {"share/kav/", "../share/kav/"})
    if (platform::is_directory(dir + rel)) return dir + rel;
  return std::string();
}

// The library area is the directory the profiles gave, else the one holding the profile, else the
// installed area. Areas already set are kept. Of the rest, 2 to 5 become empty and the higher ones
// take the library area: with "/opt/kav/", an unset area 3 is "" and an unset area 7 is
// "/opt/kav/".
void resolve_areas(const std::string& profile_path) {
  std::array<std::string, 15>& p = environment_paths.paths;
  std::string kav =
      profile_state.library_directory_given ? profile_state.library_directory : path_directory(profile_path);
  if (kav.empty()) kav = installed_area();
  if (!profile_state.library_directory_given) profile_state.library_directory = kav;
  p[AREA_KAV] = kav;
  for (int a = 2; a <= 14; ++a) {
    if (a == AREA_OUT || p[static_cast<std::size_t>(a)] != "?") continue;
    p[static_cast<std::size_t>(a)] = a <= 5 ? std::string() : kav;
  }
  // Done after the loop, which passes AREA_OUT over, so that it copies the path AREA_CUR has
  // finally received.
  if (p[AREA_OUT] == "?") p[AREA_OUT] = p[AREA_CUR];
}

// Shows the built-in lines, then the local help file if it can be opened, waits once, and requests
// the end of the program. The caller has only to return.
void show_program_help() {
  arm_listing_paging(1);
  static constexpr std::string_view lines[] = {
      "General command line arguments:",
      " ",
      "KAV [file] [switches]",
      " file  Command file. Produces a listing file.",
      " file  Initial data file (name with KS/KB extension.",
      " /HELP    Display help on calling KAV.",
      " /?       Same.",
      " /BATCH   Turn batch mode on.",
      " /NOINI   Do not execute KAVINI startup file.",
      " /STARTUP comfile is a startup file, i.e. when comfile has",
      "          been processed, KAV remains active.",
      " /NOPROF  Do not process any profiles.",
      " /P=ppat  Use profile path ppat (must be LAST switch).",
      " /DO=cmd  Execute cmd and terminate.",
      "          (must be last argument).",
      " /ARG     Only remainder of command line is passed to the",
      "          profiles. Place all options above BEFORE /ARG.",
      " Type HELP \"TECH:COMLIN\" for full information.",
  };
  for (std::string_view line : lines) put_text(20, line);
  int unit = file_units[UE_TEXT_SCRATCH];
  int has_id = 0, opened = 0;
  std::string first;
  // opened tells whether there is a file to read; when it stays 0 the unit is neither read nor
  // closed here.
  open_text_document(unit, area_file_path("kavhelp", AREA_HLP, "ini", ""), 20, has_id, first,
                     "No local help file.", opened);
  if (opened == 0) {
    end_pending_line(20);
  } else {
    std::string line;
    while (read_record(unit, line) == 0)
      put_text(20, line.empty() ? std::string_view(" ") : std::string_view(line));
    close_unit(unit);
  }
  command_line.text = "  -----> Press <enter> when read <-------------";
  page_pause(55);
  // The prompt was placed in the command line's own text, so it is removed again and cannot be
  // taken for a command.
  command_line.text.clear();
  request_program_exit(0, "");
}

// The session profile's default records. false after a write error (reported).
bool write_default_records(const std::string& profile_path, bool exists, const std::string& screen_record) {
  std::vector<std::string> records;
  records.push_back("NRC=" + fixed(work_area.naming_word(1).view(), 20) +
                    fixed(work_area.naming_word(2).view(), 20));
  records.push_back("SYM=COPYRIGH " + string_variables.values[1].str());
  string_variables.values[1].clear();
  records.push_back("SYM=VERSID   " + string_variables.values[2].str());
  string_variables.values[2].clear();
  if (exists) records.push_back("SYM=KAVPROFI " + profile_path);
  if (!profile_state.user_directory.empty())
    records.push_back("SYM=KAVWORK  " + profile_state.user_directory);
  records.push_back(screen_record);
  const NumberFormats& f = output_line.formats;
  // The formats are spread over three records to keep them short. A real format takes 10 + 3 = 13
  // columns: five of them with "FMT=" make 69, while all seven would make 95. The seven integer
  // formats take 10 columns each and fit one record of 74.
  std::string r1 = "FMT=", r2 = "FMT=", r3 = "FMT=";
  for (int c = 1; c <= 7; ++c) {
    std::string real = fixed(f.real_format[static_cast<std::size_t>(c)].view(), 10) +
                       fixed(std::to_string(f.real_width[static_cast<std::size_t>(c)]), 3);
    (c <= 5 ? r1 : r2) += real;
    r3 += fixed(f.int_format[static_cast<std::size_t>(c)].view(), 7) +
          fixed(std::to_string(f.int_width[static_cast<std::size_t>(c)]), 3);
  }
  records.push_back(r1);
  records.push_back(r2);
  records.push_back(r3);
  records.push_back("//");
  for (const std::string& r : records) {
    // The first failure ends the writing, and the end of file below is then not written.
    int status = write_session_profile_record(trimmed(r));
    if (status != 0) {
      write_file_error(status, "Writing profile");
      put_text(2, ">>> KAV could not be started properly.");
      return false;
    }
  }
  end_file(file_units[UE_SESSION_PROFILE]);
  return true;
}

bool archives_active() {
  return session_settings.screen[SCR_ARCHIVE_MODE] == 2;
}

// The command file of the arguments does not exist: start-up is stopped, the session ends at once
// with status 1.
void stop_for_missing_command_file(const std::string& name) {
  write_message(37, "Does not exist:" + name);
  put_text(8, "Command file error. KAV not started.");
  platform::mark_run_failed();
  // The end is queued as a command instead of being requested at once, so connect_command_file
  // returns 0 here and start_session runs to its end.
  push_command("QUIT KAV");
}

// Connects the command file of the arguments (or KAVINI) as the command input. Returns 1 when the
// program must end.
int connect_command_file(const StartArguments& a, FileKind kind, bool batch_file) {
  MacroExecutionState& ms = macro_execution_state;
  ms.command_file_mode = 0;
  int unit = file_units[UE_COMMAND_FILE];
  int iostat = 0;
  if (kind == FileKind::missing || kind == FileKind::command || kind == FileKind::startup) {
    // A KSU name reaches this point without its existence having been tested, so the test is made
    // here for all kinds.
    if (kind == FileKind::missing || !file_exists(a.file)) {
      stop_for_missing_command_file(a.file);
      return 0;
    }
    ms.command_file_mode = 2;
    if (open_file_checked(unit, a.file, 5, 1, iostat) != 0) {
      write_file_error(iostat, "Batch command file.");
      platform::mark_run_failed();
      request_program_exit(0, "");
      return 1;
    }
    if (batch_file) {
      ms.command_file_mode = 3;
      session_settings.screen[SCR_INTERACTION] = 2;
      // The listing stands beside the command file with its extension replaced: "jobs/run.cmd"
      // gives "jobs/run.LIS". A dot in a directory name does not count, so "jobs.d/run" gives
      // "jobs.d/run.LIS".
      std::string listing = a.file;
      std::size_t slash = listing.find_last_of('/');
      std::size_t dot = listing.find_last_of('.');
      if (dot != std::string::npos && (slash == std::string::npos || dot > slash)) listing.resize(dot);
      listing += ".LIS";
      std::string listing_path = system_file_path(listing);
      std::string command_path = system_file_path(a.file);
      std::error_code ec;
      // Compares the files themselves and not their names, so a link to the command file is
      // recognised too. The form with an error code returns false when the listing does not exist
      // yet, where the other form would throw.
      if (std::filesystem::equivalent(listing_path, command_path, ec)) {
        write_file_error(IOSTAT_CANCELLED, "Batch output file.");
        put_text(2, "File name is :" + listing);
        put_text(2, ">>> The listing file would replace the command file.");
        close_unit(unit);
        platform::mark_run_failed();
        request_program_exit(0, "");
        return 1;
      }
      // Has to be asked before the open, which may create the file. The answer chooses the open
      // mode and the wording of the message below.
      bool append = file_exists(listing);
      int print_unit = file_units[UE_PRINT_FILE];
      if (open_file_checked(print_unit, listing, append ? 6 : 3, 1, iostat) != 0) {
        write_file_error(iostat, "Batch output file.");
        put_text(2, "File name is :" + listing);
        close_unit(unit);
        platform::mark_run_failed();
        request_program_exit(0, "");
        return 1;
      }
      put_text(2, std::string(append ? "Batch mode. All output appended to "
                                     : "Batch mode. All output written to ") +
                      listing);
      // From here on the screen unit and the back end both lead to the listing. The message above
      // comes first, while the screen unit is still the old one.
      file_units[UE_SCREEN] = print_unit;
      route_output_to_listing(print_unit);
      // A run ended by a signal says so at the end of its listing.
      platform::note_listing_for_signals(unit_descriptor(print_unit), "KAV interrupted by ",
                                         " (batch mode) ");
    }
    // The previous input unit is saved before it is replaced; after the assignment its number
    // could no longer be found in file_units.
    ms.saved_input_unit = file_units[UE_COMMAND_INPUT];
    file_units[UE_COMMAND_INPUT] = unit;
    return 0;
  }
  // KAVINI is looked for only when no file argument was given, so a data file or a saved name on
  // the command line keeps it from running. /NOINI does the same.
  if (kind == FileKind::none && !a.no_ini && file_exists("KAVINI")) {
    ms.command_file_mode = 2;
    if (open_file_checked(unit, "KAVINI", 5, 1, iostat) != 0) {
      // The mode goes back to 0 because the input was not switched: the session goes on with its
      // normal input.
      ms.command_file_mode = 0;
      write_file_error(iostat, "KAVINI");
      return 0;
    }
    ms.saved_input_unit = file_units[UE_COMMAND_INPUT];
    file_units[UE_COMMAND_INPUT] = unit;
  }
  return 0;
}

// A name handed to GET must not carry what would make it command text.
bool safe_get_name(const std::string& name) {
  // The separator is read from special_characters at the time of the call, so apply_start_values
  // must have run before.
  char separator = special_characters.chars.at(9);
  return name.find(separator) == std::string::npos && name.find('$') == std::string::npos &&
         name.find('"') == std::string::npos && name.size() <= 60;
}

}  // namespace

bool program_version_asked(const std::vector<std::string>& arguments) {
  return analyse_arguments(arguments).version;
}

std::string program_name_and_version() {
  return "KAV " + std::string(PROGRAM_VERSION_TEXT);
}

// Answers from the arguments and the disk alone, without a session. A file counts only if it
// exists and is not a start-up file, because after /STARTUP the program goes on as a dialogue.
bool program_runs_unattended(const std::vector<std::string>& arguments) {
  StartArguments a = analyse_arguments(arguments);
  return a.batch || a.do_given || file_kind(a) == FileKind::command;
}

// Returns the path of the profile, or an empty string with string variable 4 cleared. A directory
// already in that variable decides at once, without a look at the disk. Otherwise the first
// existing candidate wins: KAVLIB, the places around the program, then the current directory.
std::string locate_profile_file() {
  Text<80>& d = string_variables.values[4];
  profile_state.profile_path_outside = false;
  if (!d.is_blank()) {
    profile_state.profile_path_outside = true;
    return with_slash(std::string(d.trimmed())) + std::string(PROFILE_NAME);
  }
  std::vector<std::string> candidates;
  std::string lib = platform::environment_value("KAVLIB");
  if (!trimmed(lib).empty()) candidates.push_back(with_slash(lib) + std::string(PROFILE_NAME));
  std::string dir = program_directory();
  for (const char* rel : {"", "share/kav/", "../share/kav/", "lib/"})
    candidates.push_back(dir + rel + std::string(PROFILE_NAME));
  candidates.push_back(std::string(PROFILE_NAME));
  for (const std::string& c : candidates) {
    if (file_exists(c)) {
      hand_directory_to_profiles(4, path_directory(c));
      // A directory named by the environment comes from outside the profiles.
      profile_state.profile_path_outside = !trimmed(lib).empty() && &c == &candidates.front();
      return c;
    }
  }
  d.clear();
  return std::string();
}

// Needs the argument text in string variable 0, so start_session fills that first. Returns 1 after
// requesting the exit because the KAVWORK directory could not be entered. A blank KAVWORK leaves
// the current directory unchanged.
int setup_work_directory() {
  if (upper(string_variables.values[0].view()).find("/MANAGE") != std::string::npos ||
      upper(string_variables.values[0].view()).find("-MANAGE") != std::string::npos)
    session_settings.user_rights.at(1) = 'A';
  std::string work;
  file_operation("EV", "KAVWORK", work);
  work = std::string(trimmed(work));
  // Backslashes are turned before the next test, which looks for a closing "/" only.
  for (char& c : work)
    if (c == '\\') c = '/';
  if (!work.empty()) {
    // The length test keeps the root directory: "/" must not shrink to an empty path.
    if (work.size() > 1 && work.back() == '/') work.pop_back();
    if (!change_directory(work)) {
      platform::backend().write_output("Cannot change to directory KAVWORK.");
      platform::mark_run_failed();
      request_program_exit(0, "");
      return 1;
    }
    hand_directory_to_profiles(6, work);
    environment_paths.paths[AREA_WRK] = work;
    platform::backend().write_output("Current directory set to " + work);
  }
  free_disk_space();
  hand_directory_to_profiles(5, program_directory());
  session_settings.screen[SCR_STATUS_BAR] = session_settings.run_mode() == 2 ? 0 : 1;
  // Floating-point flags raised during start-up are cleared so that they do not count against the
  // first command.
  std::feclearexcept(FE_ALL_EXCEPT);
  return 0;
}

// An empty text, or one beginning with a blank, is the program's first start and reads the
// arguments; "." restarts with a new search for the profile; anything else is the profile path for
// a restart. Returns 1 when a first command could not be queued or was refused. A 0 can also mean
// that the exit has been requested.
int start_session(std::string_view text) {
  bool first = text.empty() || text[0] == ' ';
  clear_program_exit();
  SessionSettings& st = session_settings;
  init_character_tables(character_tables);
  // A restart begins as the program does: no string variable of the session before it is carried
  // into the profiles (Z$ would pose as the argument text) or into the new session.
  if (!first)
    for (auto& s : string_variables.values) s.clear();
  string_variables.values[1] = NOTICE;
  string_variables.values[2] = PLATFORM_TEXT;
  profile_state.library_directory.clear();
  st.program_version = PROGRAM_VERSION;
  st.screen[SCR_INTERACTION] = 0;
  st.dialog_language.clear();
  st.alternate_language.clear();
  st.window_style.clear();
  st.user_rights.clear();
  output_line.message_mode_letter = ' ';
  st.html_mode = 0;
  for (int a = 1; a <= 14; ++a) environment_paths.paths[static_cast<std::size_t>(a)] = "?";

  StartArguments args;
  std::string profile_path;
  profile_state.profile_path_outside = false;
  if (first) {
    args = analyse_arguments(platform::program_arguments());
    // Two letters are kept, in upper case: "/L=german" gives "GE".
    if (args.language_given) st.dialog_language = upper(args.language.substr(0, 2));
    if (args.style_given) st.window_style.put(1, fixed(args.style, 2));
    string_variables.values[0] = args.arguments;
    if (args.batch) st.screen[SCR_INTERACTION] = 2;
    if (!args.no_profile) {
      if (args.profile_given) {
        if (!trimmed(args.profile_dir).empty()) {
          profile_path = area_file_path("profile", -1, "kav", with_slash(args.profile_dir));
          hand_directory_to_profiles(4, path_directory(profile_path));
          profile_state.profile_path_outside = true;
        }
      } else {
        profile_path = locate_profile_file();
      }
    }
    command_line.text.clear();
    // The exit has already been requested in this case, so there is nothing left to prepare.
    if (setup_work_directory() != 0) return 0;
  } else if (text == ".") {
    string_variables.values[4].clear();
    profile_path = locate_profile_file();
  } else {
    profile_path = std::string(trimmed(text));
    hand_directory_to_profiles(4, path_directory(profile_path));
    profile_state.profile_path_outside = true;
  }
  // Comes after the change of directory, so a relative file name is looked up in the work
  // directory. On a restart args is empty and the kind is none.
  FileKind kind = file_kind(args);
  bool batch_file = kind == FileKind::command;
  if (batch_file) st.screen[SCR_INTERACTION] = 2;
  bool exists = !profile_path.empty() && file_exists(profile_path);

  // The start values clear the string variables and areas that carry start-up's findings.
  auto carried = string_variables.values;
  auto areas = environment_paths.paths;
  apply_start_values();
  string_variables.values = carried;
  environment_paths.paths = areas;
  seed_from_time_text(time_of_day_text().view());

  char screen_fields[32];
  // The remainder keeps each number within its three columns. The fields have no separator: 24,
  // 80, 60 and 130 give " 24 80 60130". The record is built before the profiles run, so it holds
  // the start values even if they change the screen settings.
  std::snprintf(screen_fields, sizeof screen_fields, "%3d%3d%3d%3d", st.screen[SCR_LINES] % 1000,
                st.screen[SCR_WIDTH] % 1000, st.screen[SCR_PRINT_LINES] % 1000,
                st.screen[SCR_PRINT_WIDTH] % 1000);
  std::string screen_record = "SCR=            " + std::string(screen_fields);

  profile_state.batch_file = batch_file;
  profile_state.arguments = string_variables.values[0].str();
  int failed = 0;
  std::string kept_path = profile_path;
  if (process_profiles(profile_path, exists, failed) != 0 || profile_stopped()) return 0;
  // Must follow the profiles, which can set areas and the library directory themselves; only what
  // they left open gets a default.
  resolve_areas(kept_path);

  if (args.help) {
    show_program_help();
    return 0;
  }
  // GET takes the name of a saved WA only while WA archives are active, and before it runs only
  // the commands the profiles queued could turn them on. Otherwise the argument can only have
  // been a command file, and there is none by that name.
  if (kind == FileKind::get_name && !archives_active() && command_history.queued_count == 0)
    kind = FileKind::missing;
  int status = 0;
  bool skip_banner = false;
  bool do_refused = false;
  if (st.html_mode != 0) {
    st.screen[SCR_INTERACTION] = 2;
    skip_banner = true;
  } else if (args.do_given) {
    // A /DO= line with text past the 80 columns is refused once start-up is complete.
    do_refused = overlong_line_column(args.do_text) != 0;
    // The text is queued and not run here; it is interpreted once the session reads its commands.
    if (!do_refused && push_command(args.do_text) != 0) status = 1;
    // The run stops once everything its line started is done (a RUN's macro, queued lines).
    if (!do_refused && !args.do_text.empty() && args.do_text[0] != '"') command_history.stop_when_done = 1;
    st.screen[SCR_INTERACTION] = 2;
    skip_banner = true;
  } else if (batch_file) {
    skip_banner = true;
  } else if (kind == FileKind::data || kind == FileKind::get_name) {
    if (!safe_get_name(args.file)) {
      // A name that is turned down is reported and nothing is queued, but start-up continues and
      // status stays 0.
      write_file_error(IOSTAT_CANCELLED, args.file);
    } else if (push_command((kind == FileKind::data ? "GET EXTERNAL \"" : "GET ") + args.file) != 0) {
      status = 1;
    }
  }
  // The banner reads string variables 1 and 2, so it has to be printed before
  // write_default_records clears them.
  if (!skip_banner) {
    put_int(0, 1, NVAR, 1, "KAV (WA=");
    put_int(0, 1, MCAS, 1, "x");
    put_text(0, ") Date: ");
    put_text(0, date_time_text(1).trimmed());
    put_text(0, ". ");
    put_text(0, trimmed(string_variables.values[2].columns(5, 80)));
    char version[16];
    std::snprintf(version, sizeof version, " %.2f", static_cast<double>(st.program_version));
    put_text(0, version);
    put_text(2, ".");
    put_text(2, string_variables.values[1].trimmed());
  }
  reset_work_area(1, 1, 1);
  if (failed == 0) {
    write_default_records(kept_path, exists, screen_record);
  } else {
    put_text(2, ">>> KAV could not be started properly.");
  }
  // Only now are these free: the default records above still took their text from two of them.
  // String variable 0, the argument text, is not cleared here.
  for (int k = 1; k <= 6; ++k) string_variables.values[static_cast<std::size_t>(k)].clear();
  // Each letter of the alternate language falls back on its own to the dialog language: with "GE"
  // and a blank alternate the result is "GE". The profiles have run by now, so a language they set
  // is respected.
  if (st.alternate_language.at(1) == ' ') st.alternate_language.at(1) = st.dialog_language.at(1);
  if (st.alternate_language.at(2) == ' ') st.alternate_language.at(2) = st.dialog_language.at(2);
  if (st.html_mode == 0) {
    put_text(2, " ");
    put_text(5, "Welcome to KAV. * Type HELP for assistance.");
  }
  // Left until the end because it can redirect both input and output: the greeting must be out
  // before a batch listing takes over. A restart keeps the input it has.
  if (first && connect_command_file(args, kind, batch_file) != 0) return 0;
  if (do_refused && refuse_overlong_line(args.do_text) != 0) {
    // The run's one command failed: the batch run ends as after any failed command.
    command_line.text = args.do_text;
    // Recovery gets the split flag and the queue count themselves, and the refused line was put
    // into command_line before, so that it stands there as the line that failed.
    recover_after_error(interpreter_state.flags[FLAG_SPLIT_PENDING], command_history.queued_count);
    return 1;
  }
  return status;
}

}  // namespace kav
