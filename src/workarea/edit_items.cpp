// The data editor's items (VAL ... MAX) shown and altered, the case movement L, N and P, the
// correction processor CORR and STATISTICS. Reads and writes editor_state and the WA; reads the
// save area for the modification mark.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>

#include "kernel/channels.h"
#include "kernel/help_display.h"
#include "kernel/messages.h"
#include "kernel/option_queries.h"
#include "kernel/options.h"
#include "kernel/output_line.h"
#include "kernel/prompts.h"
#include "kernel/results.h"
#include "kernel/simple_expressions.h"
#include "kernel/utilities.h"
#include "kernel/work_area.h"
#include "records/command_state.h"
#include "records/editor_state.h"
#include "records/option_table.h"
#include "records/scratch.h"
#include "records/session_records.h"
#include "records/text.h"
#include "workarea/edit.h"

namespace kav {

namespace {

constexpr std::array<std::string_view, 8> CORR_SYNTAX{
    "CORR correction processor:",
    " Correction line syntax  : [var:][case][=][value]",
    " ID1=20     case 'ID1' is set to 20 (current variable)",
    " =20 or 20  current case to 20",
    " v2:id1=20  same, but current variable is v2",
    " [case]=    replace using previous value",
    " <return>   goto next value without replacing",
    " Enter / to return to EDIT mode.",
};

// Bounds the CORR prompt and also cuts the part of a correction line that follows "var:" to 60
// characters.
constexpr int CORR_PROMPT_LENGTH = 60;
// Equals the width of a WA label, so a longer "var:" prefix is cut to what a label can hold.
constexpr int VAR_PREFIX_LENGTH = 8;
// Equals the width of a descriptor. Labels and casids take less of it when the text is stored in
// their 8 or 4 bytes.
constexpr int TEXT_ITEM_LENGTH = 48;
constexpr int TABLE_TYPE_LOW = 6;
constexpr int TABLE_TYPE_HIGH = 7;
constexpr int MAX_GROUP_VALUE = 100;
constexpr int MAX_TIE = 100;
constexpr int MAX_TYPE = 9;

// The case pointer as an index into the WA (held within 1..MCAS).
int pointer() {
  // editor_state.current_case may stand one past the last case, as CORR leaves it for a moment
  // after each step. The clamp only protects the index and does not change the stored pointer.
  return std::clamp(editor_state.current_case, 1, MCAS);
}

// Uses the absolute length, so a protected variable (negative directory length) still reports its
// cases. With no valid current variable the result is 0, and range tests against it then fail.
int current_length() {
  return edit_length(editor_state.current_var);
}

// The clamp keeps the lookup inside the casid array. The trailing trim lets the callers put "(" or
// "=" directly after the casid.
std::string casid_of(int c) {
  return std::string(work_area.casids[static_cast<std::size_t>(std::clamp(c, 1, MCAS))].trimmed());
}

// The format code of a value the editor shows: the automatic field, unless it is wider than the
// display format of very big numbers (1e30 would take 34 columns): then that format (VBIG, SET
// FORMAT).
int shown_value_code(float value) {
  constexpr int VBIG_FORMAT = 6;
  // choose_number_format gives the width the automatic field would need for this one value, passed
  // as both ends of the range. Only the width counts here; the choice is between code 6 and code
  // 8.
  int width = 0;
  choose_number_format(0, value, value, -1, false, width);
  return width > output_line.formats.real_width[VBIG_FORMAT] ? VBIG_FORMAT : 8;
}

// The case line of the current case.
int case_line(int immediate) {
  int v = editor_state.current_var;
  int c = pointer();
  if (put_text(-EDIT_SCREEN, casid_of(c) + "(") != 0 || put_int(-EDIT_SCREEN, 1, c, 0, "") != 0 ||
      put_text(-EDIT_SCREEN, ") = ") != 0 ||
      put_real(-EDIT_SCREEN, shown_value_code(work_area.x(v, c)), work_area.x(v, c), 0, "") != 0)
    return 1;
  // The mark comes last and is left out in immediate mode, where edit_modified is false. The
  // pieces sent to the negated channel stay on one pending line until emit_line ends it.
  if (edit_modified(v, c, immediate) && put_text(-EDIT_SCREEN, " * ") != 0) return 1;
  return emit_line(EDIT_SCREEN);
}

// The listing line of case c.
int listing_line(int c, int immediate) {
  int v = editor_state.current_var;
  if (put_int(-EDIT_SCREEN, 1, c, 1, "Case#") != 0 ||
      put_text(-EDIT_SCREEN, " " + casid_of(c) + " = ") != 0 ||
      put_real(-EDIT_SCREEN, 1, work_area.x(v, c), 0, "") != 0)
    return 1;
  // Both endings are two characters wide, so marked and unmarked cases have the same line layout.
  return put_text(EDIT_SCREEN, edit_modified(v, c, immediate) ? " *" : "  ");
}

// An operand at column, truncated, made a case number in 1..hi: the current case.
int set_case_from(int column, int hi, std::string_view name) {
  // The pointer is assigned only after the value was read and found in range, so a bad operand
  // leaves the current case where it was. column is a copy; the caller's position does not move.
  int end = 0;
  float value = 0.0f;
  if (edit_read_value(value, column, end) != 0) return 1;
  int c = 0;
  if (check_int_range(c, value, 1, hi, name) != 0) return 1;
  editor_state.current_case = c;
  return 0;
}

bool has_operand(int column) {
  return !edit_at_end(column, 0);
}

// Running off the variable is not an error: the pointer goes back to case 1 and the result is that
// of writing the text, so 0 unless the output stopped.
int end_of_variable(std::string_view text) {
  editor_state.current_case = 1;
  return put_text(EDIT_SCREEN, text);
}

// Moves the pointer by the operand, or by 1 without one; a negative operand steps back. With 10
// cases and the pointer at 4, N 3 shows case 7 and N -2 shows case 2. From case 9, N 3 gives 12,
// which is past the end, so the pointer returns to 1.
int next_command(int column, int immediate) {
  EditorState& es = editor_state;
  int k = 1;
  if (has_operand(column)) {
    int end = 0;
    float value = 0.0f;
    if (edit_read_value(value, column, end) != 0) return 1;
    k = truncate_to_int(value);
  }
  long c = static_cast<long>(es.current_case) + k;
  if (c > current_length() || c < 1) return end_of_variable("End of variable.");
  es.current_case = static_cast<std::int32_t>(c);
  return case_line(immediate);
}

// The value sought is kept in editor_state, so L without an operand repeats the last search.
// Because the scan starts after the current case, repeating it steps from match to match. It does
// not wrap around: when nothing matches up to the end, the pointer stays and the value is reported
// as not found.
int locate_command(int column, int immediate) {
  EditorState& es = editor_state;
  if (has_operand(column)) {
    int end = 0;
    if (edit_read_value(es.locate_value, column, end) != 0) return 1;
  }
  const float lv = es.locate_value;
  const float fuzz = session_settings.fuzz;
  int n = current_length();
  for (int c = std::max(es.current_case, 0) + 1; c <= n; ++c) {
    float x = work_area.x(es.current_var, c);
    // Matches within the session's fuzz rather than exactly, so a value typed in decimal can find
    // a stored float that differs slightly.
    if (within_tolerance(x, lv, fuzz, true)) {
      es.current_case = c;
      return case_line(immediate);
    }
  }
  return put_real(EDIT_SCREEN, shown_value_code(lv), lv, 1, "Not found ");
}

int print_command(int column, int immediate) {
  EditorState& es = editor_state;
  if (!has_operand(column)) return case_line(immediate);
  // The plus sign must be noticed here, before the expression is read, since +3 and 3 give the
  // same number but mean a listing and a jump.
  bool relative = command_line.text.at(static_cast<std::size_t>(column)) == '+';
  if (relative) ++column;
  int end = 0;
  float value = 0.0f;
  if (edit_read_value(value, column, end) != 0) return 1;
  int k = truncate_to_int(value);
  int n = current_length();
  // A plain positive operand is an absolute case number. Zero, a negative number or anything after
  // "+" falls through to the relative listing below.
  if (k >= 1 && !relative) {
    if (k > n) return end_of_variable("End of variable.");
    es.current_case = k;
    return case_line(immediate);
  }
  // Lists from the current case through the case k away, both included, so |k| + 1 lines. With the
  // pointer at 5, P +3 lists 5, 6, 7, 8 and P -2 lists 5, 4, 3. If an end of the variable is met,
  // the lines already listed remain and the pointer becomes 1.
  int step = k >= 0 ? 1 : -1;
  long c = es.current_case;
  for (long i = 0; i <= std::abs(static_cast<long>(k)); ++i, c += step) {
    if (c > n || c < 1) return end_of_variable("End of variable");
    if (listing_line(static_cast<int>(c), immediate) != 0) return 1;
  }
  // Reached only when the whole stretch lay inside the variable, so the new pointer is a valid
  // case. An interrupted listing returns earlier and leaves the pointer unchanged.
  es.current_case = static_cast<std::int32_t>(es.current_case + k);
  return 0;
}

int show_type(int v) {
  const int digit = get_var_attribute(v, 1);
  if (put_int(-EDIT_SCREEN, 8, digit, 1, "Variable type=") != 0) return 1;
  const int rows = get_var_attribute(v, 4);
  // A table is stored as one variable, so its columns follow from the length: 12 cases in 3 rows
  // give 4 columns. The test on rows also prevents a division by zero.
  if ((digit == TABLE_TYPE_LOW || digit == TABLE_TYPE_HIGH) && rows != 0) {
    const int columns = get_var_attribute(v, 2) / rows;
    if (put_int(-EDIT_SCREEN, 8, rows, 1, ". Table (r x c) ") != 0 ||
        put_int(-EDIT_SCREEN, 8, columns, 1, " x") != 0)
      return 1;
  }
  return emit_line(EDIT_SCREEN);
}

// Mode 1: the item of code.
int show(int code, int immediate, int column) {
  EditorState& es = editor_state;
  const WorkArea& wa = work_area;
  const int v = es.current_var;
  // Records how a following alteration must read its operand: 0 means a number, any other kind
  // means text. The text items below set it, and alter relies on it, so an item has to be shown
  // before it is altered.
  es.item_kind = 0;
  float minimum = 0.0f;
  float maximum = 0.0f;
  float median = 0.0f;
  get_var_summary(v, minimum, maximum, median);
  switch (code) {
    case EC_VAL:
      // An operand moves the case pointer before the value is shown, and the move lasts. A later
      // alteration therefore writes to the case displayed here. CAS and GVA work the same way.
      if (has_operand(column) && set_case_from(column, current_length(), "val") != 0) return 1;
      return case_line(immediate);
    case EC_DES:
      es.item_kind = 2;
      return put_trimmed_text(EDIT_SCREEN, wa.descriptors[static_cast<std::size_t>(v)].view());
    case EC_CEN:
      return put_real(EDIT_SCREEN, 8, median, 1, "Center=");
    case EC_NCA:
      return put_int(EDIT_SCREEN, 8, get_var_attribute(v, 2), 1, "N of cases=");
    case EC_TIE:
      return put_int(EDIT_SCREEN, 8, get_var_attribute(v, 3), 1, "Tie=");
    case EC_TYP:
      return show_type(v);
    case EC_CAS:
      es.item_kind = 1;
      if (has_operand(column) && set_case_from(column, current_length(), "cas#") != 0) return 1;
      return put_text(-EDIT_SCREEN, casid_of(pointer()) + "(") != 0 ||
             put_int(-EDIT_SCREEN, 8, pointer(), 0, "") != 0 || put_text(EDIT_SCREEN, ")");
    case EC_L:
      return locate_command(column, immediate);
    case EC_N:
      return next_command(column, immediate);
    // The entry after the last variable, NVAR + 1, holds the label and descriptor of the WA
    // itself.
    case EC_WAL:
    case EC_BLA:
      es.item_kind = 3;
      return put_text(EDIT_SCREEN, "WA label is:" + wa.labels[NVAR + 1].shown());
    case EC_BDE:
    case EC_WAD:
      es.item_kind = 2;
      return put_text(EDIT_SCREEN, "WA descriptor is:" + wa.descriptors[NVAR + 1].shown());
    case EC_P:
      return print_command(column, immediate);
    case EC_GVA:
      if (wa.gvar_length == 0) {
        put_text(EDIT_SCREEN, "No GVAR stored.");
        return 1;
      }
      // The bound is the number of cases with a group number, which can differ from the length of
      // the current variable.
      if (has_operand(column) && set_case_from(column, wa.gvar_length, "cas#") != 0) return 1;
      return put_text(-EDIT_SCREEN, casid_of(pointer()) + " is a member of g#") != 0 ||
             put_int(EDIT_SCREEN, 8, wa.gvar_groups[static_cast<std::size_t>(pointer())], 0, "");
    case EC_LAB:
      es.item_kind = 3;
      return put_text(EDIT_SCREEN, wa.labels[static_cast<std::size_t>(v)].shown());
    case EC_MIN:
      return put_real(EDIT_SCREEN, 8, minimum, 1, "Min=");
    case EC_MAX:
      return put_real(EDIT_SCREEN, 8, maximum, 1, "Max=");
    default:
      return 1;
  }
}

// Mode 2: the item of code takes the new value or text at column.
int alter(int code, int column) {
  EditorState& es = editor_state;
  WorkArea& wa = writable_work_area();
  const int v = es.current_var;
  float value = 0.0f;
  std::string text;
  // Relies on the kind left by show for the same item. Numbers go through the expression reader,
  // while text is taken as it stands from column to the end of the line, blanks included.
  if (es.item_kind == 0) {
    int end = 0;
    if (edit_read_value(value, column, end) != 0) return 1;
  } else {
    text = std::string(command_line.text.columns(static_cast<std::size_t>(std::max(column, 1)), LINE_LENGTH));
    text = fixed(text, TEXT_ITEM_LENGTH);  // cut at a whole character
  }
  // The minimum, maximum and centre are stored together, so the present three are fetched first;
  // changing one of them writes the other two back unchanged.
  float minimum = 0.0f;
  float maximum = 0.0f;
  float median = 0.0f;
  get_var_summary(v, minimum, maximum, median);
  int k = 0;
  switch (code) {
    // L, N and P end by displaying a value at the pointer, so altering after them means the same
    // as after VAL. The summary is recomputed because the new value may change the minimum,
    // maximum or centre.
    case EC_VAL:
    case EC_L:
    case EC_N:
    case EC_P:
      wa.x(v, pointer()) = value;
      edit_stamp(v, "*e*");
      return update_var_summary(v, 0);
    case EC_DES:
      wa.descriptors[static_cast<std::size_t>(v)] = text;
      return 0;
    case EC_LAB:
      wa.labels[static_cast<std::size_t>(v)] = text;  // its 8 bytes, whole characters
      return 0;
    case EC_CAS:
      wa.casids[static_cast<std::size_t>(pointer())] = text;
      return 0;
    case EC_WAL:
    case EC_BLA:
      wa.labels[NVAR + 1] = text;
      return 0;
    case EC_BDE:
    case EC_WAD:
      wa.descriptors[NVAR + 1] = text;
      return 0;
    case EC_CEN:
      // The limits themselves are accepted as a centre; only a value outside them is refused, and
      // the summary then stays as it was.
      if (value < minimum || value > maximum) {
        write_message(83, "Center not in :  min < value < max");
        return 1;
      }
      set_var_summary(v, minimum, maximum, value);
      return 0;
    case EC_NCA:
      if (check_int_range(k, value, 1, MCAS, "n") != 0) return 1;
      // The last argument selects the directory entry to set: 2 the length here, 3 the tie and 1
      // the type below, the same numbers get_var_attribute uses in show.
      set_var_entry(v, k, 0, 0, 2);
      return 0;
    case EC_TIE:
      if (check_int_range(k, value, 1, MAX_TIE, "Tie") != 0) return 1;
      set_var_entry(v, k, 0, 0, 3);
      return 0;
    case EC_TYP:
      if (check_int_range(k, value, 1, MAX_TYPE, "type") != 0) return 1;
      set_var_entry(v, k, 0, 0, 1);
      return 0;
    case EC_GVA:
      if (check_int_range(k, value, 0, MAX_GROUP_VALUE, "val ") != 0) return 1;
      wa.gvar_groups[static_cast<std::size_t>(pointer())] = std::abs(k);
      return 0;
    case EC_MIN:
      set_var_summary(v, value, maximum, median);
      return 0;
    case EC_MAX:
      set_var_summary(v, minimum, value, median);
      return 0;
    default:
      return 1;
  }
}

// The prompt of CORR for the current case.
std::string corr_prompt() {
  const EditorState& es = editor_state;
  int c = pointer();
  std::string prompt = "*" +
                       std::string(work_area.labels[static_cast<std::size_t>(es.current_var)].trimmed()) +
                       ":" + casid_of(c) + "=";
  if (put_real(0, 1, work_area.x(es.current_var, c), 0, "") != 0) return prompt;
  std::string field;
  int old = 0;
  take_line_text(field, OUTPUT_LENGTH, old, 1);
  // The max keeps a zero position from turning into a huge unsigned length in substr.
  prompt += std::string(trimmed(field.substr(0, static_cast<std::size_t>(std::max(old - 1, 0))))) + " : ";
  prompt = std::string(column_range(prompt, 1, CORR_PROMPT_LENGTH));  // at most 60 characters
  return prompt;
}

// The "var:" prefix of a correction line. 0 done, 1 CORR ends with an error.
int corr_variable(const std::string& prefix, int immediate) {
  int v = 0;
  std::string name = prefix.substr(0, VAR_PREFIX_LENGTH);
  // A prefix that begins like a number is evaluated as a variable number, so "2:" means variable
  // 2; anything else is looked up as a label.
  if (!name.empty() && starts_number(name[0])) {
    float value = 0.0f;
    if (evaluate_value_list(name, value, 0, 0, 0) != 0) return 1;
    if (check_int_range(v, value, 1, NVAR, "var:") != 0) return 1;
  } else if (find_var_by_quoted_label(v, name, 0) != 0) {
    return 1;
  }
  int length = 0;
  if (!var_exists_with_length(v, length)) {
    write_message(23, "Variable does not exist");
    return 1;
  }
  // A negative length marks a protected variable. The current variable is assigned only after all
  // tests have passed, so each refusal leaves it as it was.
  if (work_area.directory[v].length < 0) {
    write_message(21, "Variable is protected. Current variable not changed");
    return 1;
  }
  editor_state.current_var = v;
  return edit_show_status(immediate);
}

// One correction line [var:][case][=][value]. changed[v] marks the variables written.
int corr_line(std::string line, std::array<bool, NVAR + 1>& changed, int immediate) {
  EditorState& es = editor_state;
  // For "v2:id1=20" the prefix "v2" selects the variable and "id1=20" remains. The value 20 is
  // read first, then "id1" gives the case, 20 is written there and the pointer moves on by one.
  // The value is read before the case because the line is cut at "=" in between.
  std::size_t colon = line.find(':');
  if (colon != std::string::npos) {
    if (colon > 0 && corr_variable(line.substr(0, colon), immediate) != 0) return 1;
    line = line.substr(colon + 1, CORR_PROMPT_LENGTH);
  }
  std::size_t eq = line.find('=');
  const std::size_t value_at = eq == std::string::npos ? 0 : eq + 1;
  bool replace = eq == std::string::npos;
  // edit_read_value reads from the command line, so the correction has to be put there first. Its
  // columns count from 1, hence the + 1 on the string index below.
  command_line.text = line;
  // No value is read when the line ends here or has a blank at this place. With "=" present,
  // correction_value then still holds the previous value, which is how "id1=" repeats it. Without
  // "=", as in "v2:", nothing is replaced and only the variable changes.
  if (value_at < line.size() && line[value_at] != ' ') {
    int column = static_cast<int>(value_at) + 1;
    int end = 0;
    if (edit_read_value(es.correction_value, column, end) != 0) return 1;
  } else if (eq == std::string::npos) {
    replace = false;
  }
  if (eq != std::string::npos) {
    // Cutting the line at "=" leaves just the case expression for the reader. With nothing before
    // "=", the current case is kept.
    line.resize(eq);
    command_line.text = line;
    if (eq > 0) {
      int column = 1;
      int end = 0;
      float value = 0.0f;
      if (edit_read_value(value, column, end) != 0) return 1;
      int c = 0;
      if (check_int_range(c, value, 1, current_length(), "cas#") != 0) return 1;
      es.current_case = c;
    }
    replace = true;
  }
  if (replace) {
    writable_work_area().x(es.current_var, pointer()) = es.correction_value;
    edit_stamp(es.current_var, "*e*");
    // Only marked here; the summaries are recomputed once per variable when CORR ends, not after
    // each correction.
    changed[static_cast<std::size_t>(es.current_var)] = true;
    // May go one past the last case. The loop in edit_corr tests for that before the next prompt
    // and returns to case 1.
    es.current_case = pointer() + 1;
  }
  return 0;
}

// The summaries of the variables CORR changed.
int corr_summaries(const std::array<bool, NVAR + 1>& changed, int status) {
  // Passes the caller's status through unless a recomputation fails, which stops the remaining
  // ones and gives 1.
  for (int v = 1; v <= NVAR; ++v) {
    if (changed[static_cast<std::size_t>(v)] && update_var_summary(v, 0) != 0) return 1;
  }
  return status;
}

}  // namespace

// Any mode other than 2 shows the item.
int edit_show_item(int mode, int code, int immediate, int column) {
  return mode == 2 ? alter(code, column) : show(code, immediate, column);
}

int edit_corr(int immediate) {
  EditorState& es = editor_state;
  // Once the loop has begun, every way out must pass through corr_summaries, also after an error;
  // otherwise variables already corrected would keep summaries of their old values.
  std::array<bool, NVAR + 1> changed{};
  if (put_text(10, "CORR: ? for Help,  / to exit") != 0) return 1;
  for (;;) {
    // Tested before each prompt because both an empty line and a replacement advance the pointer
    // without checking the length.
    if (es.current_case > current_length() || es.current_case < 1) {
      es.current_case = 1;
      if (put_text(EDIT_SCREEN, "End of variable. Pointer reset to 1.") != 0)
        return corr_summaries(changed, 1);
    }
    std::string answer;
    // Input that ends or is cancelled counts as a normal exit, so the result is 0 if the summaries
    // succeed.
    if (prompt_input(corr_prompt(), answer, LINE_LENGTH) != 0) return corr_summaries(changed, 0);
    std::string line(trimmed(answer));
    if (!line.empty() && line[0] == '?') {
      if (write_help_lines(CORR_SYNTAX) != 0) return corr_summaries(changed, 1);
      continue;
    }
    // Only the first character is tested, so a slash later in the line, as in "=1/2", remains part
    // of the value.
    if (!line.empty() && line[0] == '/') {
      if (put_text(EDIT_SCREEN, "CORR exit") != 0) return corr_summaries(changed, 1);
      edit_show_status(immediate);
      return corr_summaries(changed, 0);
    }
    if (line.empty()) {
      es.current_case = pointer() + 1;
      continue;
    }
    // An error in a correction line ends CORR with 1 instead of prompting again; the corrections
    // made before it stay in the WA.
    if (corr_line(line, changed, immediate) != 0) return corr_summaries(changed, 1);
  }
}

int edit_statistics() {
  const EditorState& es = editor_state;
  int n = 0;
  if (check_var_exists(n, es.current_var, 1) != 0) return 1;
  const int v = es.current_var;
  auto summary = [&](int from, int to, float& minimum, float& maximum, float& sum) {
    // Needs 1 <= from <= to, since a smaller to would make the span length wrap to a huge number.
    // The values are gathered in the shared scratch vector work1, whose former contents are lost.
    // The sum is added in single precision in case order.
    std::span<float> copy(scratch_vectors.work1.data() + 1, static_cast<std::size_t>(to - from + 1));
    float fs = 0.0f;
    for (int c = from; c <= to; ++c) {
      copy[static_cast<std::size_t>(c - from)] = work_area.x(v, c);
      fs += work_area.x(v, c);
    }
    vector_min_max(copy.data(), static_cast<int>(copy.size()), minimum, maximum);
    sum = fs;
  };
  auto values_line = [&](int from, int to) {
    float minimum = 0.0f;
    float maximum = 0.0f;
    float sum = 0.0f;
    summary(from, to, minimum, maximum, sum);
    return put_real(-EDIT_SCREEN, 1, minimum, 1, "  min=") != 0 ||
                   put_real(-EDIT_SCREEN, 1, maximum, 1, ", max=") != 0 ||
                   put_real(EDIT_SCREEN, 8, sum, 1, ", sum=") != 0
               ? 1
               : 0;
  };
  const bool start_given = named_value_given(letter_slot('S')) != 0;
  const bool end_given = named_value_given(letter_slot('E')) != 0;
  if (!start_given && !end_given) {
    // The pointer may lie beyond the variable, so it is held to n. With 10 cases and the pointer
    // at 4, the first part covers cases 1 to 4 and the second all 10.
    int c = std::min(es.current_case, n);
    if (c < 1) {
      if (put_text(EDIT_SCREEN, ">>> Start of variable") != 0) return 1;
    } else {
      if (put_text(-EDIT_SCREEN, "First case through " + casid_of(c) + " ( ") != 0 ||
          put_int(-EDIT_SCREEN, 8, c, 0, "") != 0 || put_text(EDIT_SCREEN, ")") != 0 ||
          values_line(1, c) != 0)
        return 1;
    }
    if (put_text(EDIT_SCREEN, "All cases") != 0) return 1;
    return values_line(1, n);
  }
  int s = 1;
  int e = n;
  // S must be read first, because its result is the lower limit for E, which keeps the range from
  // running backwards. If only one is given, the other defaults to the first or last case: S=4
  // with 10 cases covers 4 to 10.
  if (get_int_option(letter_slot('S'), OPTION_DEFAULT, 1, 1, 1, n, "Start=case#", s) != 0 ||
      get_int_option(letter_slot('E'), OPTION_DEFAULT, 1, n, s, n, "End=case#", e) != 0)
    return 1;
  float minimum = 0.0f;
  float maximum = 0.0f;
  float sum = 0.0f;
  summary(s, e, minimum, maximum, sum);
  return put_text(-EDIT_SCREEN, "Case " + casid_of(s) + "( ") != 0 ||
                 put_int(-EDIT_SCREEN, 8, s, 0, "") != 0 ||
                 put_text(-EDIT_SCREEN, ") through " + casid_of(e) + "(") != 0 ||
                 put_int(-EDIT_SCREEN, 8, e, 0, "") != 0 ||
                 put_real(-EDIT_SCREEN, 1, minimum, 1, ") : min=") != 0 ||
                 put_real(-EDIT_SCREEN, 1, maximum, 1, ", max=") != 0 ||
                 put_real(EDIT_SCREEN, 8, sum, 1, ", sum=") != 0
             ? 1
             : 0;
}

}  // namespace kav
