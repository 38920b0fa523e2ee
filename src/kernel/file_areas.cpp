/*
 * Turns the names callers use into paths and acts on the files behind them, either as numbered
 * units or directly on disk. Path building rests on `slashes`, `join_path` and
 * `extension_separator`, so the callers work with "/" and one configurable separator. Opening goes
 * through `open_file_checked`, and the text readers look at the first record before handing the
 * unit over. `scratch_file_state` is the one state held here: it grows as scratch names are made
 * and is not wound back. `make_replaceable` must be paired with `restore_protection` on the same
 * name.
 */
#include "kernel/file_areas.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "kernel/file_units.h"
#include "kernel/html.h"
#include "kernel/messages.h"
#include "kernel/output_line.h"
#include "kernel/utilities.h"
#include "platform/file_replacement.h"
#include "platform/system.h"
#include "records/session_records.h"

namespace kav {

ScratchFileState scratch_file_state;

namespace {

// Equals the capacity of `ScratchFileState::letters`; raising one without the other would write
// past the text or leave room unused.
constexpr int MAX_SCRATCH_LETTERS = 8;
// One-based, as columns are counted; the code subtracts 1 to get the string offset 13.
constexpr std::size_t PROFILE_VALUE_COLUMN = 14;

std::string slashes(std::string_view text) {
  std::string s(text);
  for (char& c : s)
    if (c == '\\') c = '/';
  return s;
}

// Asked for at each use, so a changed setting takes effect at once; a blank or NUL setting falls
// back to ".".
char extension_separator() {
  char c = get_special_character(13);
  return c == ' ' || c == '\0' ? '.' : c;
}

// `stat` follows a symbolic link, so the owner tested is that of the file it leads to. A path that
// cannot be examined counts as not owned.
bool owned_by_user(const std::string& path) {
  struct stat st {};
  return stat(path.c_str(), &st) == 0 && st.st_uid == getuid();
}

// Read-only on (on = true) or off for the owner's file; the system never touches a file of
// another user.
bool set_writable(const std::string& name, bool writable) {
  std::string path = system_file_path(name);
  struct stat st {};
  if (stat(path.c_str(), &st) != 0 || !owned_by_user(path)) return false;
  mode_t mode = st.st_mode & 07777;
  // Taking protection off gives the write bit to the owner alone, while setting it clears all
  // three write bits: 0664 becomes 0444, and making that writable again yields 0644, not 0664.
  mode = writable ? (mode | S_IWUSR) : (mode & ~(S_IWUSR | S_IWGRP | S_IWOTH));
  // The user's protection (or its removal) is set for good.
  return platform::change_mode(path, mode) == 0;
}

// The status tells the failures apart: 1 no regular source file, 2 target already there and
// refused, 3 the copy itself failed.
int copy_files(std::string_view from, std::string_view to, bool refuse_existing) {
  std::string source = system_file_path(from);
  std::string target = system_file_path(to);
  if (!file_exists(source)) return 1;
  if (refuse_existing && file_exists(target)) return 2;
  return platform::copy_file(source, target) ? 0 : 3;
}

}  // namespace

std::string_view standard_file_ending(int kind) {
  switch (kind) {
    case 1:
      return ".KS";
    case 2:
      return ".KB";
    case 3:
      return "K&A&V&S.";
    default:
      return "";
  }
}

// The name is always built before the unit is touched, so `name` is filled even when the open then
// fails. For a lettered file `number` is left as it was.
int open_scratch_file(int kind, int unit, int& number, int form, char letter, std::string& name) {
  int k = kind < 0 ? -kind : kind;
  name.clear();
  if (k > 4) {
    close_unit(unit, false);
    return 0;
  }
  std::string ending(standard_file_ending(3));
  if (kind < 0) {
    name = ending + letter + "SC";
    // A letter is noted the first time its name is made, even if the file is only named. With two
    // letters noted, `used` is 2 and a new one goes to the one-based position 3; a ninth different
    // letter is refused.
    std::size_t used = scratch_file_state.letters.trimmed_length();
    if (scratch_file_state.letters.trimmed().find(letter) == std::string_view::npos) {
      if (static_cast<int>(used) >= MAX_SCRATCH_LETTERS) {
        name.clear();
        write_file_error(IOSTAT_FAILED, "KAV system scratch.");
        return 1;
      }
      scratch_file_state.letters.at(used + 1) = letter;
    }
  } else {
    char digits[16];
    // The name wraps while the counter does not: after 999 files the next is named "K&A&V&S.000"
    // but returned as number 1000, and number 1001 uses "001" again.
    std::snprintf(digits, sizeof digits, "%03d", (scratch_file_state.counter + 1) % 1000);
    name = ending + digits;
    scratch_file_state.counter += 1;
    number = scratch_file_state.counter;
  }
  // Naming alone returns before the close, so whatever is open on `unit` stays open.
  if (k == 2) return 0;
  close_unit(unit);
  // Kind 1 picks OLD for a file that exists, because opening it as NEW would lead
  // `open_file_checked` to ask about overwriting. The other kinds need the file to be there, since
  // OLD does not create one.
  int status = k == 1 ? (file_exists(name) ? 2 : 1) : 2;
  int iostat = 0;
  if (open_file_checked(unit, name, status, form, iostat) != 0) {
    write_file_error(iostat, "KAV system scratch.");
    return 1;
  }
  return 0;
}

int find_profile_entry(int continue_search, std::string_view key, std::string& value, std::string& record) {
  int unit = file_units[UE_SESSION_PROFILE];
  // Without the rewind the search goes on from the unit's current position, so other reads of the
  // profile unit between two calls would shift where a continued search starts.
  if (continue_search == 0) rewind_unit(unit);
  for (;;) {
    std::string r;
    int status = read_record(unit, r);
    if (status == -1) return 1;
    if (status > 0) {
      write_file_error(status, "profile");
      return 2;
    }
    // A record starting with "//" ends the searchable part; entries behind it are not found.
    if (r.compare(0, 2, "//") == 0) return 1;
    // An empty key matches no record and runs through to "not found". `value` and `record` change
    // only on a match.
    if (!key.empty() && r.size() >= key.size() && r.compare(0, key.size(), key) == 0) {
      record = r;
      // A record of 13 characters or fewer has no value column and gives an empty value; one of 14
      // gives a single character.
      value = r.size() >= PROFILE_VALUE_COLUMN ? r.substr(PROFILE_VALUE_COLUMN - 1) : std::string();
      return 0;
    }
  }
}

void open_text_document(int unit, std::string_view name, int channel, int& has_id, std::string& first_record,
                        std::string_view note, int& opened) {
  opened = 0;
  has_id = 0;
  first_record.clear();
  std::string file(trimmed(name));
  if (!file_exists(file)) {
    put_trimmed_text(channel, note);
    return;
  }
  int iostat = 0;
  if (open_file_checked(unit, file, 5, 1, iostat) != 0) {
    write_file_error(iostat, file);
    return;
  }
  // Status -1, the end of the file, passes the test below and leaves `first_record` empty.
  int status = read_record(unit, first_record);
  // An empty file is a document without a header and without lines, not an error.
  if (status > 0) {
    close_unit(unit);
    write_file_error(status, file);
    return;
  }
  if (upper_copy(first_record.substr(0, 3)) == ".ID") {
    has_id = 1;
  } else {
    // The record just read belongs to the text, so the reader must meet it again; the rewind also
    // clears an end-of-file state.
    rewind_unit(unit);
  }
  opened = 1;
}

int open_localized_document(int unit, std::string& path, int channel, std::string_view note, int& has_id) {
  constexpr int LANGUAGE_SUBDIRECTORY = 3;  // variants live in a directory named by the letter
  bool exists = false;
  find_localized_file(LANGUAGE_SUBDIRECTORY, path, exists);
  has_id = 0;
  if (!exists) return 1;
  int opened = 0;
  std::string first;
  open_text_document(unit, path, channel, has_id, first, note, opened);
  return opened != 0 ? 0 : 2;
}

int reopen_for_append(int& unit, int& spare_unit, int mode, int form) {
  int k = mode < 0 ? -mode : mode;
  int iostat = 0;
  if (k != 4) {
    // The name has to be taken before the close, which removes the unit's entry and its name with
    // it.
    std::string name = unit_file_name(unit);
    close_unit(unit);
    // Status 6 opens an existing file at its end and, unlike OLD, does not fall back to read-only
    // access.
    if (open_file_checked(unit, name, 6, form, iostat) != 0) {
      write_file_error(iostat, "(append file)");
      return 1;
    }
    return 0;
  }
  rewind_unit(unit);
  if (open_file_checked(spare_unit, "", 4, form, iostat) != 0) {
    write_file_error(iostat, "(append file)");
    return 1;
  }
  // The copy leaves the scratch file positioned after its last record, ready for more. An odd
  // `form` means text, so trailing blanks are lost on the way.
  if (copy_file(unit, spare_unit, form % 2 != 0 ? 1 : 2) != 0) return 1;
  close_unit(unit);
  // The caller's variables trade numbers: with unit 7 and spare 8, `unit` becomes 8, the open
  // scratch copy, and `spare_unit` becomes 7, now closed and free.
  std::swap(unit, spare_unit);
  return 0;
}

int copy_file(int input_unit, int output_unit, int mode) {
  for (;;) {
    std::string record;
    int status = read_record(input_unit, record);
    if (status == -1) return 0;
    if (status > 0) {
      write_file_error(status, "input (file copy)");
      return 1;
    }
    if (mode == 1) {
      // "AB  " is written as "AB", and a line of blanks or an empty one as a single blank.
      record.resize(trimmed_length(record));
      if (record.empty()) record = " ";
    }
    status = write_record(output_unit, record);
    if (status != 0) {
      write_file_error(status, "output (file copy)");
      return 1;
    }
  }
}

// With area path "/data/", directory "help", name "intro" and extension "HLP" the result is
// "/data/help/intro.HLP" when the separator is ".". Outside areas 1 to 14 and -1 the directory is
// ignored.
std::string area_file_path(std::string_view name, int area, std::string_view default_extension,
                           std::string_view directory) {
  std::string path;
  std::string dir = slashes(trimmed(directory));
  if (area >= 1 && area <= 14) {
    const std::string& a = environment_paths.paths[static_cast<std::size_t>(area)];
    // A blank or "?" area contributes nothing, leaving a path relative to the current directory.
    if (!trimmed(a).empty() && a != "?") path = slashes(trimmed(a));
    if (!dir.empty()) join_path(path, dir);
  } else if (area == -1) {
    path = dir;
  }
  std::string n = slashes(trimmed(name));
  path += n;
  std::string ext(trimmed(default_extension));
  if (!ext.empty() && n.find(extension_separator()) == std::string::npos) {
    path.push_back(extension_separator());
    path += ext;
  }
  return path;
}

std::string path_directory(std::string_view path) {
  std::string p = slashes(path);
  std::size_t slash = p.find_last_of('/');
  return slash == std::string::npos ? std::string() : p.substr(0, slash + 1);
}

void join_path(std::string& path, std::string_view name) {
  path.resize(trimmed_length(path));
  // An empty path gets no slash in front, so that a relative name does not turn into one from the
  // root.
  if (!path.empty() && path.back() != '/') path.push_back('/');
  path += slashes(trimmed(name));
  if (path.empty() || path.back() != '/') path.push_back('/');
}

bool has_file_extension(std::string_view name, std::string_view extension) {
  std::string_view n = trimmed(name);
  std::size_t dot = n.find_last_of(extension_separator());
  if (dot == std::string_view::npos) return false;
  std::string_view ext = n.substr(dot + 1, 6);
  return equal_ignoring_case(trimmed(ext), trimmed(extension));
}

// "sub/data.v1.KS" splits into "sub/", "data.v1" and "KS" when the separator is ".". The separator
// is in none of the parts, so whoever joins them must put it back.
void split_file_name(std::string_view path, std::string& directory, std::string& file,
                     std::string& extension) {
  std::string p = slashes(trimmed(path));
  directory = path_directory(p);
  std::size_t dot = p.find_last_of(extension_separator());
  if (dot == std::string::npos) {
    extension.clear();
    file = p.substr(directory.size());
  } else if (dot < directory.size()) {
    file.clear();
    extension = p.substr(dot + 1);
  } else {
    extension = p.substr(dot + 1);
    file = p.substr(directory.size(), dot - directory.size());
  }
}

// For base "help/intro.txt", letter D and separator ".", mode 1 gives "help/intro.txt.D", mode 2
// "help/intro.txtD" and any other mode "help/D/intro.txt".
std::string localized_file_name(int mode, char letter, std::string_view base) {
  std::string b = slashes(trimmed(base));
  switch (mode) {
    case 1:
      return b + extension_separator() + letter;
    case 2:
      return b + letter;
    default: {
      std::string dir, file, ext;
      split_file_name(b, dir, file, ext);
      // The subdirectory form cuts the file part to 20 characters and the extension to 10.
      std::string name = dir + letter + "/" + file.substr(0, 20);
      if (!ext.empty()) name += extension_separator() + ext.substr(0, 10);
      return name;
    }
  }
}

void find_localized_file(int mode, std::string& name, bool& exists) {
  char first = session_settings.dialog_language.at(1);
  char second = session_settings.dialog_language.at(2);
  // A blank first letter switches variants off altogether, even if a second letter is set.
  if (first != ' ') {
    for (char letter : {first, second}) {
      if (letter == ' ') continue;
      std::string variant = localized_file_name(mode, letter, name);
      if (file_exists(variant)) {
        name = variant;
        exists = true;
        return;
      }
    }
  }
  // No variant was found, so `name` is unchanged and `exists` speaks for the plain name.
  exists = file_exists(std::string(trimmed(name)));
}

// Only the first two characters of `code` count, in either case. `second` is an input for RF, CF,
// CO and LC, and CF and CO pass on the statuses 1 to 3 of `copy_files`.
int file_operation(std::string_view code, std::string_view first, std::string& second) {
  std::string c = upper_copy(code.substr(0, 2));
  std::string a(trimmed(first));
  if (c == "SR" || c == "SW") {
    return set_writable(a, c == "SW") ? 0 : -1;
  }
  if (c == "RF") {
    std::string from = system_file_path(a);
    std::string to = system_file_path(trimmed(second));
    // An existing file under the new name is replaced as any output replaces a file. A failure
    // leaves its reason in errno.
    int error = platform::replace_with_file(from, to);
    errno = error;
    return error == 0 ? 0 : -1;
  }
  if (c == "MD") {
    std::string dir = slashes(a);
    // A trailing slash is dropped before the directory is made, but a lone "/" is kept.
    if (dir.size() > 1 && dir.back() == '/') dir.pop_back();
    return platform::create_directory(dir) ? 0 : -1;
  }
  if (c == "EV") {
    second = platform::environment_value(a);
    return 0;
  }
  if (c == "HB") {
    int status = 0;
    open_document_viewer(0, a, status);
    return status == 0 ? 0 : -1;
  }
  if (c == "CF") return copy_files(a, trimmed(second), true);
  if (c == "CO") return copy_files(a, trimmed(second), false);
  if (c == "LC") {
    if (a.empty()) return -1;
    std::vector<std::string> arguments{a};
    std::string argument(trimmed(second));
    // The whole of `second` is one argument, blanks inside included; a blank one is left out
    // rather than passed as an empty argument.
    if (!argument.empty()) arguments.push_back(argument);
    platform::start_process(arguments, false);
    return 0;
  }
  if (c == "DF") return platform::delete_file(system_file_path(a)) ? 0 : -1;
  return -1;
}

bool make_replaceable(std::string_view name) {
  std::string path = system_file_path(name);
  struct stat st {};
  if (stat(path.c_str(), &st) != 0 || !owned_by_user(path)) return false;
  // Adds only the owner's write bit and keeps the other bits, through the call whose change
  // `restore_protection` takes back, unlike the lasting change of `set_writable`.
  return platform::change_mode_for_a_while(path, (st.st_mode & 07777) | S_IWUSR) == 0;
}

void restore_protection(std::string_view name) {
  platform::give_mode_back(system_file_path(name));
}

bool is_file_operation(std::string_view code) {
  // Must list the same codes as the branches of `file_operation`; a code missing here would have
  // its failure taken for an unknown operation.
  static constexpr std::string_view codes[] = {"SR", "SW", "RF", "MD", "EV", "HB", "CF", "CO", "LC", "DF"};
  std::string c = upper_copy(code.substr(0, 2));
  for (std::string_view known : codes)
    if (c == known) return true;
  return false;
}

bool start_text_editor(std::string_view file) {
  std::string program = area_file_path("TED", AREA_KAV, "", "tool");
  std::string path = platform::resolve_path(program);
  // A negative result means the editor did not start; any other counts as success.
  return platform::start_process({path, std::string(trimmed(file))}, true) >= 0;
}

}  // namespace kav
