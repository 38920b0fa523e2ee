// MMG: the state of the running macro and its loops, RETURN values into the result variables,
// SETVARS of letter variables, and SAVEVAR and RESTORE of the string, letter and result variables
// through the session's variable save file (the "W" scratch file, two unformatted records).
// Reads and writes letter_variables, string_variables and the result variables.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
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
#include "records/macro_state.h"
#include "records/option_table.h"
#include "records/session_records.h"
#include "records/work_area.h"

namespace kav {
namespace {

// Carries out the MMG command: one entry point tests the keywords in a fixed order and hands over
// to a worker for the status, the letters, the results or the save file. Input comes from the
// option table and the live variables are changed directly, except that saving and restoring pass
// through an image of both records in memory. That image is first loaded from an existing file, so
// a partial save keeps the groups it does not name. A worker clears the command options when it
// succeeds and returns 1 without clearing them when a step fails.
constexpr int SCREEN = 2;
constexpr int PRINT_AND_WINDOW = 6;
constexpr std::size_t STRING_LENGTH = 80;
// Both records have this size: 5 arrays of 26 four-byte words plus 10 result words make 520 + 40
// bytes, and 7 strings of 80 make 560 as well. A change to either layout must change this too, or
// take refuses the file.
constexpr std::size_t RECORD_LENGTH = 560;

constexpr std::array<std::string_view, 12> MMG_HELP{
    " Macro Management tasks (advanced options)",
    "",
    " MMG                     [PRINT] macro execution status",
    " MMG SAVEVAR [<opt>]     Save variables",
    " MMG RESTORE [<opt>]     Restore variables",
    "",
    " MMG RETURN [<l>=val]..  define ResVars",
    "            [\"z$\"]       <l>: A..J  <-> $0,$1 ..$9",
    " MMG SETVARS ZERO [AtoM | NtoZ] zero (letter) variables",
    " MMG SETVARS [A=val] [B=val] ... set (letter) variables",
    "",
    " <opt>   [STRING*] [LETTER* | AtoM | NtoZ] [RESVAR] | ALL",
};

// An idle level holds letter 0, which matches none of 1 to 26. SETVARS ZERO leaves the letters
// found here alone, because advance_macro_loop adds a letter's step to its value: with both
// zeroed, a FOR loop would end early with message 164.
bool is_loop_letter(int letter) {
  return letter == macro_loop_levels.levels[1].loop_letter ||
         letter == macro_loop_levels.levels[2].loop_letter;
}

// One loop level's line: "Outer loop at iteration#" and the count, then the FOREVER mark or the
// index letter with its value.
int loop_line(int channel, const MacroLoopLevel& level, std::string_view heading) {
  // The count goes to channel 0 and the last piece to the caller's channel, which is why the case
  // without an index still puts an empty text.
  if (put_int(0, 8, level.iteration, 1, heading) != 0) return 1;
  if (level.loop_type == 3) return put_text(channel, "(FOREVER)");
  const int letter = std::clamp(static_cast<int>(level.loop_letter), 0, 26);
  if (letter == 0) return put_text(channel, "");
  const std::string text = std::string(", index ") + static_cast<char>('A' + letter - 1) + "=";
  return put_real(channel, 8, letter_variables.letters[static_cast<std::size_t>(letter)].value, 2, text);
}

int status_report() {
  const int channel = keyword_given("PRI", 3) != 0 ? 1 : SCREEN;
  if (put_int(channel, 1, MAXLOOPLINES, 1, "Max. # of lines in loop ") != 0) return 1;
  result_int(0) = MAXLOOPLINES;
  // Both counts start at -1 and are replaced where a loop line is printed, so a macro with a
  // single pass leaves $1 at -1.
  result_int(1) = -1;
  result_int(2) = -1;
  const MacroExecutionState& state = macro_execution_state;
  if (state.macro_mode == 0 && state.loop_mode == 0) {
    if (put_text(SCREEN, "You are in normal KAV mode") != 0) return 1;
    if (put_text(SCREEN, state.macro_defined == 1 ? "There is a macro. Use EXECUTE" : "No active macro.") !=
        0)
      return 1;
    reset_command_options();
    return 0;
  }
  const MacroLoopLevel& outer = macro_loop_levels.levels[1];
  if (outer.loop_type == -1) {
    reset_command_options();
    return 0;
  }
  if (outer.loop_type == 0) {
    if (put_text(SCREEN, "Macro active. Single iteration.") != 0) return 1;
  } else {
    result_int(1) = outer.iteration;
    if (loop_line(channel, outer, "Outer loop at iteration#") != 0) return 1;
  }
  const MacroLoopLevel& inner = macro_loop_levels.levels[2];
  if (inner.loop_type == -1) {
    if (put_text(SCREEN, "Inner loop, single iteration.") != 0) return 1;
  } else {
    result_int(2) = inner.iteration;
    if (loop_line(channel, inner, "Inner loop at iteration#") != 0) return 1;
  }
  reset_command_options();
  return 0;
}

// A REAL named value truncated toward zero into an INTEGER result (held to the INTEGER range).
int truncated(float value) {
  // Infinity and NaN become 0 here, since casting them to int is undefined. Otherwise -2.7 gives
  // -2, and 3.0e9 is held at 2147483647.
  if (!std::isfinite(value)) return 0;
  const double t = std::trunc(static_cast<double>(value));
  return static_cast<int>(std::clamp(t, -2147483647.0, 2147483647.0));
}

int return_values() {
  // A to E go to the INTEGER results $0 to $4 and lose their fraction. F to J go to the REAL
  // results: F has k = 5 and lands in result_reals[1]. A letter not given leaves its result as it
  // was.
  for (int k = 0; k < 10; ++k) {
    const int slot = letter_slot(static_cast<char>('A' + k));
    if (named_value_given(slot) == 0) continue;
    const float value = named_value(slot);
    if (k < 5)
      result_int(k) = truncated(value);
    else
      work_area.result_reals[static_cast<std::size_t>(k - 4)] = value;
  }
  if (quoted_string_given()) {
    // At most 60 characters are taken, then padded to the full 80.
    std::string text(option_table.quoted_text.str().substr(0, 60));
    text.resize(STRING_LENGTH, ' ');
    string_variables.values[0] = Text<80>(text);
  }
  reset_command_options();
  return 0;
}

int set_variables() {
  // ZER wins over A=val on the same line, which is then not looked at. Without ATO or NTO the
  // range is 1 to 26; ATO stops at 13 (M) and NTO starts at 14 (N).
  if (keyword_given("ZER", 3) != 0) {
    int first = 1;
    int last = 26;
    if (keyword_given("ATO", 3) != 0)
      last = 13;
    else if (keyword_given("NTO", 3) != 0)
      first = 14;
    for (int letter = first; letter <= last; ++letter) {
      if (is_loop_letter(letter)) continue;
      letter_variables.letters[static_cast<std::size_t>(letter)] = LetterVariable{1, 0.0f, 0.0f, 0.0f, 0.0f};
    }
  } else {
    for (int letter = 1; letter <= 26; ++letter) {
      if (named_value_given(letter) == 0) continue;
      letter_variables.letters[static_cast<std::size_t>(letter)] =
          LetterVariable{1, 0.0f, named_value(letter), 0.0f, 0.0f};
    }
  }
  reset_command_options();
  return 0;
}

// The save image: record 1 the letters and result variables, record 2 the seven strings.
struct SaveImage {
  std::array<std::int32_t, 27> defined{};
  std::array<float, 27> kinds{};
  std::array<float, 27> values{};
  std::array<float, 27> steps{};
  std::array<float, 27> ends{};
  std::array<float, 5> reals{};
  std::array<std::int32_t, 5> ints{};
  std::array<std::string, 7> strings{};

  // Blank strings of full width keep the second record at 560 bytes even when no string has been
  // saved yet.
  SaveImage() { strings.fill(std::string(STRING_LENGTH, ' ')); }

  // Appends the raw bytes from index 1, as letters count from 1. take reads them back in the same
  // order, so a field moved here must be moved there; the size check would not reveal a swap.
  std::string first_record() const {
    std::string r;
    auto add = [&r](const void* p, std::size_t n) { r.append(static_cast<const char*>(p), n); };
    add(&defined[1], 26 * 4);
    add(&kinds[1], 26 * 4);
    add(&values[1], 26 * 4);
    add(&steps[1], 26 * 4);
    add(&ends[1], 26 * 4);
    add(reals.data(), 5 * 4);
    add(ints.data(), 5 * 4);
    return r;
  }
  std::string second_record() const {
    std::string r;
    for (const std::string& s : strings) r += s;
    return r;
  }
  // Both sizes are checked before the first copy, because memcpy has no bounds of its own. On
  // false the image is unchanged.
  bool take(const std::string& one, const std::string& two) {
    if (one.size() != RECORD_LENGTH || two.size() != RECORD_LENGTH) return false;
    std::size_t at = 0;
    auto get = [&one, &at](void* p, std::size_t n) {
      std::memcpy(p, one.data() + at, n);
      at += n;
    };
    get(&defined[1], 26 * 4);
    get(&kinds[1], 26 * 4);
    get(&values[1], 26 * 4);
    get(&steps[1], 26 * 4);
    get(&ends[1], 26 * 4);
    get(reals.data(), 5 * 4);
    get(ints.data(), 5 * 4);
    for (std::size_t k = 0; k < 7; ++k) strings[k] = two.substr(k * STRING_LENGTH, STRING_LENGTH);
    return true;
  }
};

// Bit flags, combined with or. STRINGS covers strings 1 to 6, while string 0, which is Z$, travels
// with RESULTS.
enum Group : unsigned { STRINGS = 1, RESULTS = 2, FIRST_HALF = 4, SECOND_HALF = 8 };

unsigned chosen_groups() {
  if (keyword_given("ALL", 3) != 0) return STRINGS | RESULTS | FIRST_HALF | SECOND_HALF;
  unsigned groups = 0;
  if (keyword_given("STR", 3) != 0) groups |= STRINGS;
  if (keyword_given("RESV", 4) != 0) groups |= RESULTS;
  if (keyword_given("LET", 3) != 0) groups |= FIRST_HALF | SECOND_HALF;
  if (keyword_given("ATO", 3) != 0) groups |= FIRST_HALF;
  if (keyword_given("NTO", 3) != 0) groups |= SECOND_HALF;
  // With no group named, strings and letters are taken but not the result variables.
  return groups == 0 ? (STRINGS | FIRST_HALF | SECOND_HALF) : groups;
}

// Serves both directions, so a group means the same variables when saved and when restored. Groups
// not chosen stay untouched on the receiving side.
void copy_groups(unsigned groups, SaveImage& image, bool save) {
  if ((groups & STRINGS) != 0) {
    for (std::size_t k = 1; k <= 6; ++k) {
      if (save)
        image.strings[k] = string_variables.values[k].str();
      else
        string_variables.values[k] = Text<80>(image.strings[k]);
    }
  }
  if ((groups & RESULTS) != 0) {
    for (std::size_t k = 0; k < 5; ++k) {
      if (save) {
        image.reals[k] = work_area.result_reals[k + 1];
        image.ints[k] = work_area.result_ints[k + 1];
      } else {
        work_area.result_reals[k + 1] = image.reals[k];
        work_area.result_ints[k + 1] = image.ints[k];
      }
    }
    if (save)
      image.strings[0] = string_variables.values[0].str();
    else
      string_variables.values[0] = Text<80>(image.strings[0]);
  }
  for (std::size_t letter = 1; letter <= 26; ++letter) {
    const unsigned half = letter <= 13 ? FIRST_HALF : SECOND_HALF;
    if ((groups & half) == 0) continue;
    LetterVariable& live = letter_variables.letters[letter];
    if (save) {
      image.defined[letter] = live.defined;
      image.kinds[letter] = live.kind;
      image.values[letter] = live.value;
      image.steps[letter] = live.step;
      image.ends[letter] = live.end;
    } else {
      live = LetterVariable{image.defined[letter], image.kinds[letter], image.values[letter],
                            image.steps[letter], image.ends[letter]};
    }
  }
}

constexpr std::string_view SAVE_FILE_NAME = "variable save file.";

int save_file_error(int unit, int iostat) {
  close_unit(unit, false);
  // A status of 0 here means a failure without an I/O code, so IOSTAT_FAILED is reported in its
  // place.
  write_file_error(iostat == 0 ? IOSTAT_FAILED : iostat, SAVE_FILE_NAME);
  return 1;
}

int save_or_restore() {
  const bool restore = keyword_given("REST", 4) != 0;
  const unsigned groups = chosen_groups();
  std::string name;
  int number = 0;
  const int unit = file_units[UE_TEXT_SCRATCH];
  if (open_scratch_file(-2, unit, number, 2, 'W', name) != 0) return 1;
  const bool exists = file_exists(system_file_path(name));
  // A first SAVEVAR goes on without a file and starts from the blank image, where letters are
  // undefined and results are zero.
  if (restore && !exists) {
    write_message(27, "Cannot restore. Nothing saved.");
    return 1;
  }
  SaveImage image;
  int iostat = 0;
  // SAVEVAR reads the old file too: after a save of STRING, a save of LETTER loads the strings,
  // replaces the letters and writes both back.
  if (exists) {
    close_unit(unit);
    if (open_file_checked(unit, name, 2, 2, iostat) != 0) return save_file_error(unit, iostat);
    std::string one;
    std::string two;
    int status = read_record(unit, one);
    if (status == 0) status = read_record(unit, two);
    close_unit(unit);
    // A positive status is passed on as the I/O code; a negative one, or a record of the wrong
    // length, is reported as IOSTAT_FAILED.
    if (status != 0 || !image.take(one, two))
      return save_file_error(unit, status > 0 ? status : IOSTAT_FAILED);
  }
  // SAVEVAR puts the live variables into the image; RESTORE takes them from it once the file is
  // written back, so that a failure leaves the live variables as they were.
  if (!restore) copy_groups(groups, image, true);
  // The file is written beside the old one and put in its place only when complete.
  if (open_unit_provisional(unit, name, 2, iostat) != 0) return save_file_error(unit, iostat);
  int status = write_record(unit, image.first_record(), false);
  if (status == 0) status = write_record(unit, image.second_record(), false);
  // Reached with status 0 only if both writes succeeded, so a half-written file is not committed.
  if (status == 0) status = commit_unit_file(unit);
  if (status != 0) return save_file_error(unit, status);
  close_unit(unit);
  if (restore) copy_groups(groups, image, false);
  if (put_text(PRINT_AND_WINDOW, restore ? "Variables restored." : "Variables saved.") != 0) return 1;
  reset_command_options();
  return 0;
}

}  // namespace

// ZER is accepted without SET. REST needs four characters because RESVAR shares the first three,
// and if SAV is given as well, REST decides the direction. A command with none of these keywords
// falls through to the status report.
int cmd_mmg() {
  if (session_switches.help_request() != 0) return answer_help_request(MMG_HELP);
  if (keyword_given("SET", 3) != 0 || keyword_given("ZER", 3) != 0) return set_variables();
  if (keyword_given("RET", 3) != 0) return return_values();
  if (keyword_given("SAV", 3) != 0 || keyword_given("REST", 4) != 0) return save_or_restore();
  return status_report();
}

}  // namespace kav
