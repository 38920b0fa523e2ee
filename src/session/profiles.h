// Profiles: the installation's and the user's configuration files ("$KAVPRO$" header, records of
// 80 columns with a three-letter key, "$" apply now or "=" store), with the directives $IF/$DO,
// $ELSE, $END, $EXIT and $ABORT, "$$" symbols and "~" control characters; the profile menu and
// the login. Stored records go to the session profile (file_units entry 3), where commands look
// them up with find_profile_entry.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "records/text.h"

namespace kav {

// What the profiles know about the session; the $IF VAR conditions and the "$$" symbols read it.
struct ProfileState {
  std::string library_directory;           // ELD: the profile file's directory, or ELD=
  std::string program_directory;           // EPD: the program file's directory, or EPD=
  std::string user_directory;              // the KAVWORK directory, or USR=/UED=
  std::string macro_directory;             // EMD=
  Text<12> user_name;                      // the login or USR$; "?" while unknown
  Text<4> group_word;                      // the login record or USR$
  std::array<std::string, 3> variables{};  // profile variables X, Y, Z
  // Symbol letters (upper case) whose value came from outside the profile's own text: the
  // program's arguments, an answer typed at a "$$?" question, the environment, or a record that
  // carried one of these. Such a value goes into a SYS command as one shell-quoted word.
  std::string outside_symbols;
  bool record_outside = false;           // the record being handled carries text from outside the profile
  bool profile_path_outside = false;     // the profile's directory came from the arguments or environment
  std::string user_profile_name;         // the header, the login record, USR$ or NPF$
  bool library_directory_given = false;  // an ELD= record set the library directory
  bool batch_file = false;               // a batch command file is to run (no displays)
  std::string arguments;                 // the argument text ($$1, $$2 ...)
  // The directories start-up hands over in D$, E$ and F$ (the profile's, the program's and the
  // KAVWORK directory) in full: a string variable holds 80 characters, and the program's own
  // paths are never cut to it.
  std::array<std::string, 3> handed_directories{};
};
// Sets string variable D$, E$ or F$ (k = 4, 5, 6) to a directory start-up hands to the profiles,
// keeping the directory in full beside it.
void hand_directory_to_profiles(int k, const std::string& directory);
extern ProfileState profile_state;

// The whole profile step. main_profile: path of the main profile (blanked on return); exists
// whether it is there. failed := 1 when the session profile could not be built or written.
// Returns 1 when a profile stopped the program ($ABORT, a refused login), else 0.
int process_profiles(std::string& main_profile, bool exists, int& failed);
// Reads records on unit until it has a settings record (returned in record), handling comments,
// "//", symbols and the directives. end := 1 at the end of the profile; error := 1 after a
// directive error or a read error (status in read_status). if_state: 0 none, 1 true block, 2 else.
void run_profile_directive(int unit, std::string& record, int& end, int& error, int& if_state,
                           int& read_status);
// The text after "$IF ": keyword (4), operator (1), value. Writes message 904 for a bad one.
bool evaluate_profile_condition(std::string_view condition);
// Applies one record written with "$" (or MSG=). status 1 when the record stopped the program.
void apply_profile_setting(std::string_view record, int& status);
// The directory keys (key "USR=" ..., value columns 5-80).
void set_environment_directories(std::string_view key, std::string_view value);
// Replaces the "$$x" symbols in columns 5-80, each once, scanning on after the inserted value.
// In a SYS command a value from outside the profile is inserted as one shell-quoted word.
// outside (when given) := whether any inserted value came from outside the profile.
// 1 when a "$$?" question was cancelled (the record is left as it is), else 0.
int substitute_profile_symbols(std::string& record, std::string_view arguments, bool* outside = nullptr);
// Whether the value of symbol letter x came from outside the profile.
bool profile_symbol_outside(char x);
// Resolves the control-character prefix; 1 after " Bad control character:" (drop the record).
int convert_profile_control_characters(std::string& record);
// n when name is "FN" and a number 1..count, else 0.
int line_macro_slot(std::string_view name, int count);
// dd.mm.yy as yy*10000 + mm*100 + dd; missing or unreadable parts count 0.
int profile_date_value(std::string_view text);
// Appends one record to the session profile; 0 or the I/O status.
int write_session_profile_record(std::string_view record);
// Writes text on channel 2 and "KAV stopped.", and ends the program.
void stop_on_profile_error(std::string_view text);
// True once a profile has ended the program.
bool profile_stopped();

}  // namespace kav
