// FMG: one small file-system or environment operation for a macro, its success in $0 (1 done,
// 0 not) and a name or value in Z$. Only DO hands its text to the shell (it is the user's own
// command); every other operation passes names to system calls. Writes $0, $1 and Z$.
#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <string>
#include <string_view>

#include "expressions/macro_commands.h"
#include "expressions/macro_results.h"
#include "kernel/file_areas.h"
#include "kernel/file_units.h"
#include "kernel/help_display.h"
#include "kernel/messages.h"
#include "kernel/option_queries.h"
#include "kernel/output_line.h"
#include "kernel/programs.h"
#include "kernel/results.h"
#include "platform/system.h"
#include "records/option_table.h"
#include "records/session_records.h"
#include "records/work_area.h"

namespace kav {
namespace {

// Runs one operation per command: cmd_fmg clears $0, file_manager_operation picks a helper by
// keyword, and the helper takes its operand from the option records. Two outcomes travel
// separately. A helper returns 1 only when it reports the option as unavailable on this system; an
// ordinary failure returns 0 and leaves $0 at 0. Success sets $0 to 1 as the helper's final step,
// after Z$ has been filled where the operation yields a name or value.
constexpr std::size_t Z_LENGTH = 80;

constexpr std::array<std::string_view, 17> FMG_HELP{
    " File manager and other macro functions",
    " FMG <opt> [ABORT]",
    " <opt>",
    "   UNIQUE                    Return a unique filename in z$",
    "   DELETE \"fnam\"             Delete file",
    "   EXIST \"fnam\" [WHERE=(plist)] Check file existence, with path number",
    "   FULLNAME \"fnam\"           Return full file name in z$",
    "   ERR=num                   Interpret error code <num>",
    " $0 contains status (0 not successful, 1 successful)",
    " Not available on all systems ($0 not always reliable):",
    "   DO \"syscom\"               Pass syscom to operating system",
    "   RENAME \"fnam1,fnam2\"      Rename file",
    "   LOCKFILE \"fnam\"           Lock file (make read only)",
    "   UNLOCKFIL \"fnam\"          Unlock file (set write permission)",
    "   MD or MKDIR \"dir\"         Make directory",
    "   GETENV \"name\"             get <name> from environment -> Z$",
    "   BROWSE \"fnam\"             show fnam using Web browser",
};

// The quoted string without trailing blanks.
std::string quoted_name() {
  return std::string(option_table.quoted_text.trimmed());
}

// Z$ := name, or $0 stays 0 with a message when the name does not fit (it is never cut).
bool put_name_in_z(const std::string& name) {
  // Counts bytes: a name of 80 still fits, one of 81 is refused and Z$ keeps its former content.
  if (name.size() > Z_LENGTH) {
    write_message(37, "Name too long for Z$: " + name.substr(0, 40) + "...");
    return false;
  }
  set_result_string(name);
  return true;
}

void name_required(std::string_view word) {
  write_message(5, "\"" + std::string(word) + "\" required.");
}

std::string absolute_name(const std::string& name) {
  std::string path = system_file_path(name);
  // Joined without a separator, so current_directory() has to end in '/'.
  if (path.empty() || path[0] != '/') path = platform::current_directory() + path;
  // Purely textual clean-up that never looks at the disk: "/a/./b/../c" becomes "/a/c", and
  // symbolic links stay unresolved.
  return std::filesystem::path(path).lexically_normal().string();
}

int unique_name() {
  std::string name;
  int number = 0;
  if (open_scratch_file(2, 0, number, 1, ' ', name) != 0) return 0;
  // The system path is what must fit in Z$, not the shorter name the scratch routine may have
  // given.
  if (put_name_in_z(system_file_path(name))) result_int(0) = 1;
  return 0;
}

int browse() {
  if (!quoted_string_given()) {
    name_required("file-name");
    return 0;
  }
  const std::string name = quoted_name();
  // Tested first so that a missing file gets its own message; any failure after this point is
  // reported as an unavailable option.
  if (!file_exists(system_file_path(name))) {
    write_message(5, "\"File-name\" not found.");
    return 0;
  }
  std::string unused;
  if (file_operation("HB", name, unused) != 0) {
    write_message(751, "Option not available on this system.");
    return 1;
  }
  result_int(0) = 1;
  return 0;
}

int get_environment() {
  if (!quoted_string_given()) {
    name_required("name");
    return 0;
  }
  std::string value;
  if (file_operation("EV", quoted_name(), value) != 0) {
    write_message(751, "Option not available on this system.");
    return 1;
  }
  set_result_string(value);
  result_int(0) = 1;
  return 0;
}

int make_directory() {
  if (!quoted_string_given()) {
    write_message(5, "Directory name required.");
    return 0;
  }
  std::string unused;
  const int status = file_operation("MD", quoted_name(), unused);
  // Only -999 means the system lacks the operation and ends with status 1; any other non-zero
  // status is a plain failure that a macro can test through $0.
  if (status == -999) {
    write_message(751, "Option not available on this system.");
    return 1;
  }
  if (status != 0) {
    write_message(37, "Make directory failed.");
    return 0;
  }
  result_int(0) = 1;
  return 0;
}

int run_command() {
  // Comes before the operand check, so where commands cannot be run the answer is 751 even with no
  // text given.
  if (system_capability(2) == 0) {
    write_message(751, "Option not available on this system.");
    return 1;
  }
  if (!quoted_string_given()) {
    write_message(5, "Command required.");
    return 0;
  }
  // The user's own command: handed unchanged to /bin/sh -c (the platform refuses it when
  // programs may not be started).
  const int status = platform::run_shell_command(std::string(option_table.quoted_text.trimmed()));
  show_wa_status();
  if (status == 0) result_int(0) = 1;
  return 0;
}

int explain_error() {
  const float value = named_value(letter_slot('E'));
  // ERR=2.7 is explained as code 2, and NaN or an infinity as 0. The work is done in double
  // because a REAL cannot hold 2147483647 exactly; the clamp keeps the cast to int within range.
  const double t = std::isfinite(value) ? std::trunc(static_cast<double>(value)) : 0.0;
  report_io_status(static_cast<int>(std::clamp(t, -2147483647.0, 2147483647.0)));
  result_int(0) = 1;
  return 0;
}

int exist() {
  const std::string name = quoted_name();
  // Without WHERE, given neither as a single value nor as a list, the name is tested as it stands
  // and Z$ is left alone.
  if (named_value_given(letter_slot('W')) == 0 && option_table.list_owner != letter_slot('W')) {
    if (file_exists(system_file_path(name))) result_int(0) = 1;
    return 0;
  }
  // Values are read from index 1, so five elements hold the four path numbers allowed and element
  // 0 goes unused.
  std::array<float, 5> areas{};
  int count = 0;
  if (get_value_list(letter_slot('W'), -1, "WHERE=(plist)", areas, 4, count) != 0) return 0;
  for (int k = 1; k <= count; ++k) {
    const float p = areas[static_cast<std::size_t>(k)];
    // Written as a negation so that NaN is caught too; such an entry ends the whole search, not
    // just its own turn.
    if (!(p >= 0.0f)) return 0;
    // WHERE=(3,12,5.9) tries areas 3, 0 and 5 in that order: anything above 10 becomes 0, and
    // fractions are cut.
    const int area = p > 10.0f ? 0 : static_cast<int>(p);
    const std::string joined = area_file_path(name, area, "", "");
    if (file_exists(system_file_path(joined))) {
      // The first hit ends the search, even when its name is too long for Z$ and $0 therefore
      // stays 0.
      if (put_name_in_z(joined)) result_int(0) = 1;
      return 0;
    }
  }
  return 0;
}

int lock_file(bool lock) {
  const std::string name = quoted_name();
  if (!file_exists(system_file_path(name))) {
    write_message(37, "File does not exist.");
    return 0;
  }
  std::string unused;
  // SR locks and SW unlocks; a refusal gives no message here and shows only in $0.
  if (file_operation(lock ? "SR" : "SW", name, unused) == 0) result_int(0) = 1;
  return 0;
}

int rename() {
  if (system_capability(1) == 0) {
    write_message(751, "Option not available on this system.");
    return 1;
  }
  const std::string text(option_table.quoted_text.trimmed());
  // The first comma splits the text, so "a,b,c" renames "a" to "b,c"; blanks around either name
  // are dropped.
  const std::size_t comma = text.find(',');
  if (comma == std::string::npos) {
    name_required("fnam1,fnam2");
    return 0;
  }
  const std::string from(trimmed(text.substr(0, comma)));
  std::string to(trimmed(text.substr(comma + 1)));
  if (from.empty() || to.empty()) {
    write_message(5, "fnam1 or fnam2 is too short");
    return 0;
  }
  if (!file_exists(system_file_path(from))) {
    write_message(37, from + " does not exist");
    return 0;
  }
  if (file_operation("RF", from, to) != 0) {
    write_message(37, "Rename failed.");
    return 0;
  }
  // Z$ takes the string as it stands after the call, since file_operation receives it in the
  // argument through which GETENV gets its value.
  set_result_string(to);
  result_int(0) = 1;
  return 0;
}

// DELETE and FULLNAME: the file must open as an existing file ($1 its I/O status); a directory
// or a missing file does not.
bool open_existing(const std::string& name, int unit) {
  int iostat = 0;
  const std::string path = system_file_path(name);
  if (platform::is_directory(path)) {
    result_int(1) = 21;  // EISDIR
    return false;
  }
  // The unit is shared, so whatever was open on it is closed before the new open.
  close_unit(unit);
  open_file_checked(unit, name, 5, 1, iostat);
  result_int(1) = iostat;
  // On true the unit is still open, and the caller must close it: DELETE removes the file through
  // that close, FULLNAME merely releases it.
  return iostat == 0;
}

int delete_file() {
  const int unit = file_units[UE_GENERAL_INPUT];
  if (!open_existing(quoted_name(), unit)) return 0;
  int iostat = 0;
  // This status stays local: $1 keeps the result of the open, so a delete that fails here leaves
  // both $0 and $1 at 0.
  close_unit(unit, 2, iostat);
  if (iostat == 0) result_int(0) = 1;
  return 0;
}

int full_name() {
  const int unit = file_units[UE_GENERAL_INPUT];
  const std::string name = quoted_name();
  if (!open_existing(name, unit)) return 0;
  close_unit(unit);
  if (put_name_in_z(absolute_name(name))) result_int(0) = 1;
  return 0;
}

// The order matters. Operations above the file-name check need no name or check their own operand;
// those below it rely on a non-blank quoted text. When several keywords are given, the first one
// tested wins.
int file_manager_operation() {
  if (keyword_given("UNIQ", 4) != 0) return unique_name();
  if (keyword_given("BRO", 3) != 0) return browse();
  if (keyword_given("GET", 3) != 0) return get_environment();
  if (keyword_given("MD", 2) != 0 || keyword_given("MKD", 3) != 0) return make_directory();
  if (keyword_given("DO", 2) != 0) return run_command();
  if (named_value_given(letter_slot('E')) != 0) return explain_error();
  if (!quoted_string_given() || option_table.quoted_text.is_blank()) {
    write_message(5, "File name required.");
    return 0;
  }
  if (keyword_given("EXI", 3) != 0) return exist();
  if (keyword_given("LOC", 3) != 0) return lock_file(true);
  if (keyword_given("UNLO", 4) != 0) return lock_file(false);
  if (keyword_given("REN", 3) != 0) return rename();
  if (keyword_given("DEL", 3) != 0) return delete_file();
  if (keyword_given("FUL", 3) != 0) return full_name();
  write_message(5, "FMG option does not exist");
  return 0;
}

}  // namespace

int cmd_fmg() {
  if (session_switches.help_request() != 0) return answer_help_request(FMG_HELP);
  // Cleared after the help exit, so asking for help leaves $0 as it was; the helpers only ever
  // raise it.
  result_int(0) = 0;
  if (file_manager_operation() != 0) return 1;
  // With ABORT, an EXIST that finds nothing returns 1 instead of 0. Both error exits leave before
  // reset_command_options.
  if (result_int(0) == 0 && keyword_given("ABO", 3) != 0) return 1;
  reset_command_options();
  return 0;
}

}  // namespace kav
