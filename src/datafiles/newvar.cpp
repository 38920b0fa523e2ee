// NEWVAR: for each variable of the list the values are typed (a blank line ends them), then the
// label and descriptor; the new variable is protected. With DICT_ONLY only labels and
// descriptors of existing variables are entered.
#include "datafiles/newvar.h"

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "kernel/channels.h"
#include "kernel/command_lines.h"
#include "kernel/fetch.h"
#include "kernel/help_display.h"
#include "kernel/messages.h"
#include "kernel/option_queries.h"
#include "kernel/options.h"
#include "kernel/output_line.h"
#include "kernel/prompts.h"
#include "kernel/results.h"
#include "kernel/simple_expressions.h"
#include "kernel/statistics.h"
#include "kernel/utilities.h"
#include "kernel/work_area.h"
#include "platform/platform.h"
#include "platform/system.h"
#include "records/session_records.h"
#include "records/variable_list.h"
#include "records/work_area.h"

namespace kav {

namespace {

// Turns data points typed at the keyboard into variables of the work area. cmd_newvar walks
// current_vlist; for a variable, enter_variable_values fills a buffer indexed from 1, label_step
// asks for the names, store_result puts the values in place and enter_center may set another
// reference value. Nothing is stored before the label step is through, so a cancel up to that
// point leaves the variable untouched. With DICT_ONLY the value, store and center steps are left
// out. Prompts are pieced together on the shared output line, where a negative channel number
// keeps the line open for the next piece.
constexpr int STATUS_BAR = 5;
constexpr std::size_t VALUE_LINE = 80;  // bytes of a line of values

constexpr std::array<std::string_view, 19> NEWVAR_HELP{
    " Read data from the keyboard.",
    "",
    "  NEWVAR [vlist] [<opt>]",
    "",
    "  <opt> [DICT_ONLY | NODICT]   Control dictionary entry.",
    "        [DMISS | DMIN | DMAX]  Missing data handling.",
    "        [NCAS=n_of_cases]      Force a specific n.",
    "        [CENTER{=value}]       Enter a reference value.",
    "",
    " For each variable NEWVAR will ask you to enter the data values",
    " separated by commas or blanks.",
    " Signal the end of a variable by entering a blank line",
    " KAV will then ask for the label and descriptor. ",
    "",
    " Note: This is a command to enter a few data points for a few",
    "       variables; there are many commands to read in data and",
    "       dictionary information. See *READ and LABEL for more",
    "       information.",
    "",
};

constexpr std::array<std::string_view, 3> CENTER_HELP{
    " Enter a reference (center) value for the current variable.",
    " If you do not enter a value the median will be used as a",
    " default reference value.",
};

// Built at run time because the text names the session's cancel signal. The caller has to keep the
// returned strings alive while it passes views of them to write_help_lines.
std::vector<std::string> values_help(const std::string& cancel) {
  return {" Enter a list of data values (simple expressions) for the  current variable.",
          " You may type several values on the same line (separated by a comma or one",
          " or more blanks).",
          "",
          " Terminate with a blank (empty) line or cancel with " + cancel,
          " at the very beginning of an input line.",
          "",
          " The prompt indicates the next case to be entered (case id and.",
          " case number.",
          " Note that missing cases may be entered with 2 consecutive",
          " consecutive commas (NEWVAR has options to deal with this).",
          ""};
}

// "*case 3(c003):" for the next case.
std::string case_prompt(int next) {
  // The prompt is put together on the output line with the usual put calls and then taken back as
  // text instead of being shown, so the prompt routine can print it itself.
  put_text(-2, "*");
  item_text(-2, 2, 0);
  put_int(-2, 8, next, 1, " ");
  put_text(-2, "(");
  item_text(-2, 20, next);
  std::string text;
  int old_column = 0;
  // old_column bounds the text below: whatever is taken is cut to the columns in front of it, and
  // a column of 0 or 1 gives an empty text instead of a negative length.
  take_line_text(text, 130, old_column, 1);
  text.resize(
      std::min<std::size_t>(trimmed_length(text), static_cast<std::size_t>(std::max(old_column - 1, 0))));
  // The naming word comes with a blank in front; the prompt has none after the "*".
  if (text.size() > 1 && text[1] == ' ') text.erase(1, 1);
  return text + "):";
}

// The center of v on request. 0, or 1 when the command ends.
int enter_center(int v, int empty_mode) {
  // Without CENTER, FULL or a C= value there is nothing to ask, and the summary stays as
  // store_result and set_var_entry left it.
  if (keyword_given("CEN", 3) == 0 && keyword_given("FUL", 3) == 0 &&
      named_value_given(letter_slot('C')) == 0)
    return 0;
  float minimum = 0;
  float maximum = 0;
  float median = 0;
  get_var_summary(v, minimum, maximum, median);
  float center = median;
  // A value given with the option is used without a prompt, and the median stands in as its
  // default; otherwise the user is asked below.
  if (named_value_given(letter_slot('C')) != 0) {
    if (get_real_option(letter_slot('C'), OPTION_DEFAULT, 0, median, 0, 0, "center=", center) != 0) return 1;
  } else {
    for (;;) {
      std::string answer;
      if (prompt_input("*Enter center (reference) value:", answer, 80) != 0) return 1;
      std::string_view a = trimmed(answer);
      while (!a.empty() && a.front() == ' ') a.remove_prefix(1);
      if (!a.empty() && a.front() == '?') {
        write_help_lines(CENTER_HELP);
        continue;
      }
      // A blank answer leaves center at the median it was set to above.
      if (a.empty()) break;
      if (evaluate_value_list(a, center, empty_mode, 0, 0) != 0) return 1;
      break;
    }
  }
  // Minimum and maximum go back as they were read; the third value alone changes.
  set_var_summary(v, minimum, maximum, center);
  return 0;
}

// The label step. 0 go on, 1 the user cancelled the data entry.
int label_step(bool dictionary, Text<8>& label, Text<48>& descriptor) {
  if (!dictionary) return 0;
  // No asks for the label again, also in a job (whose next line answers it). Where the input has
  // ended its end rule ends the run at the second request; a prompt that keeps failing otherwise
  // is not asked for ever: after so many rounds the defaults stand.
  constexpr int MOST_ROUNDS = 20;
  for (int round = 1;; ++round) {
    put_text(STATUS_BAR, "Type label and descriptor for this variable.");
    if (prompt_label_descriptor(descriptor, label) == 0) return 0;
    // A stop (Ctrl-C) is the cancel itself: nothing to confirm, nothing stored.
    if (platform::interrupt_pending()) return 1;
    int answer = 0;
    confirm_dialog(answer, "Do you really want to cancel", 1,
                   " Confirm that you do not care about the already entered data.",
                   " Yes cancel data entry. No further variables will be read.",
                   " No, continue data entry for current variable.");
    if (answer == CONFIRM_YES || platform::interrupt_pending()) return 1;
    // The last permitted round counts as done: label and descriptor go back to cmd_newvar as they
    // stand, and the values typed so far are kept.
    if (round == MOST_ROUNDS) return 0;
  }
}

}  // namespace

int enter_variable_values(std::span<float> values, int maximum, int& count, int empty_mode, int range_check,
                          int correction, int help_unit) {
  // count is both input and output, so the wanted number is saved before count becomes the running
  // number of values read.
  const int wanted = count;
  const int limit = wanted != 0 ? wanted : maximum;
  const std::string cancel = get_cancel_signal();
  // The help goes to the help output unit of the session.
  (void)help_unit;
  (void)correction;
  count = 0;
  for (;;) {
    std::string answer;
    // A line past its 80 columns is refused whole; where it cannot be typed again the command fails.
    if (const int status = prompt_bounded_line(case_prompt(count + 1), answer, VALUE_LINE, LineKind::text);
        status != 0) {
      // Status 2, a refused line, goes back without this text, so that cmd_newvar can tell it from
      // a cancel and fail the command.
      if (status == 1) put_text(7, ">>> cancelled.");
      return status;
    }
    std::string line = justify_text(3, answer, 81);
    if (!line.empty() && line.front() == '?') {
      std::vector<std::string> help = values_help(cancel);
      std::vector<std::string_view> views(help.begin(), help.end());
      write_help_lines(views);
      continue;
    }
    bool last_line = false;
    if (!cancel.empty()) {
      // The cancel signal may stand behind values: the line is cut there, the values in front of
      // it are still read, and the entry ends after them without a blank line.
      std::size_t at = line.find(cancel);
      if (at != std::string::npos) {
        line.resize(at);
        last_line = true;
      }
    }
    line.resize(trimmed_length(line));
    // One comma at the end of the line carries no value. A line holding nothing but a comma
    // therefore counts as blank and ends the entry.
    if (!line.empty() && line.back() == ',') line.pop_back();
    if (trimmed_length(line) == 0) {
      // A blank line ends the entry when no number was asked for. With 10 wanted and 7 read, it
      // reports 3 more required and asks for case 8 again.
      if (wanted == 0 || count >= wanted) return 0;
      put_int(-2, 1, count, 1, " ");
      put_int(-2, 1, wanted - count, 1, " values entered, ");
      put_text(2, " more required. Continue...");
      continue;
    }
    std::size_t p = 0;
    // The test lets p equal the line length once more, so the limit is checked after the last
    // value too. With 3 wanted, "1 2 3" returns at once; with a plain "less than" the user would
    // be prompted for case 4.
    while (p <= line.size()) {
      if (count >= limit) {
        if (wanted == 0) put_text(2, "End of input (KAV limits)");
        if (p < line.size() && trimmed_length(line.substr(p)) != 0)
          put_text(2, "Excess ignored. Starting with: " + line.substr(p));
        return 0;
      }
      if (p == line.size()) break;
      // A piece runs to the next blank or comma. In "1,,3" the second piece is empty and is
      // evaluated under empty_mode, so the line gives three values.
      std::size_t stop = line.find_first_of(" ,", p);
      if (stop == std::string::npos) stop = line.size();
      float value = 0;
      if (evaluate_value_list(std::string_view(line).substr(p, stop - p), value, empty_mode, range_check,
                              0) != 0)
        return 1;
      // The first value goes to element 1, so the buffer needs one element more than the limit;
      // cmd_newvar gives it MCAS + 1.
      values[static_cast<std::size_t>(++count)] = value;
      // One separator is blanks, at most one comma, and blanks again: "1 , 2" is two values, while
      // a second comma opens an empty place.
      p = stop;
      while (p < line.size() && line[p] == ' ') ++p;
      if (p < line.size() && line[p] == ',') ++p;
      while (p < line.size() && line[p] == ' ') ++p;
    }
    if (last_line) return 0;
  }
}

int cmd_newvar() {
  if (session_switches.help_request() != 0) {
    if (show_command_help() == 1) return 1;
    write_help_lines(NEWVAR_HELP);
    return 1;
  }
  const bool data = keyword_given("DIC", 3) == 0;
  const bool dictionary = keyword_given("NOD", 3) == 0;
  // The first of DMISS, DMAX and DMIN that is given decides how empty places are evaluated;
  // without them the mode is 0.
  const int empty_mode = keyword_given("DMIS", 4) == 1   ? 4
                         : keyword_given("DMAX", 4) == 1 ? 3
                         : keyword_given("DMIN", 4) == 1 ? 2
                                                         : 0;
  int n = 0;
  if (get_int_option(letter_slot('N'), OPTION_DEFAULT, 1, 0, 1, MCAS, "N_of_case=", n) != 0) return 1;
  // Without a variable list, data entry takes one free variable as a list of its own. DICT_ONLY
  // needs existing variables, so there the list is required.
  if (global_option_flag(2) == 0) {
    if (!data) {
      write_message(5, "Variable list required for DICT_ONLY.");
      return 1;
    }
    int v = 0;
    if (find_free_var(v) != 0) return 1;
    current_vlist.count = 1;
    current_vlist.variables[1] = v;
  }
  if (data) put_text(2, ">>> Terminate with a blank line.");
  // One buffer serves the whole list and isn't cleared between variables; count tells store_result
  // how much of it belongs to the current one.
  std::vector<float> values(MCAS + 1, 0.0f);
  bool labelled = false;
  bool cancelled = false;
  for (int k = 1; k <= current_vlist.count; ++k) {
    const int v = current_vlist.variables[static_cast<std::size_t>(k)];
    // A variable that may not be written ends the whole list, not just its own turn; those
    // finished before it stay.
    if (!check_var_writable(v, data ? 0 : 1)) {
      put_text(2, ">>> Remaining variables (if any) not read.");
      break;
    }
    put_text(-2, "Enter");
    item_text(-2, 1, 0);
    put_int(2, 8, v, 1, " #");
    // Set again for each variable, because enter_variable_values replaces the wanted number with
    // the number read.
    int count = n;
    if (data) {
      put_text(STATUS_BAR, "Enter data values. Type a blank line to signal end of variable.");
      if (const int status = enter_variable_values(values, MCAS, count, empty_mode, 1, 1, 0); status != 0) {
        cancelled = cancelled || status == 2;  // a refused line in a job: the command fails
        break;
      }
      if (count == 0) {
        write_message(23, "No data, variable not created.");
        put_text(2, ">>> Skip to next variable (if any).");
        continue;
      }
    }
    std::string number = std::to_string(v);
    // The number is filled up with zeros to four digits, so variable 12 gets the label "V0012".
    // Limiting the size to 4 keeps the unsigned subtraction from wrapping for longer numbers.
    Text<8> label("V" + std::string(4 - std::min<std::size_t>(number.size(), 4), '0') + number);
    Text<48> descriptor;
    if (data) {
      descriptor = std::string(label.view()) + " read on " + std::string(date_time_text(1).trimmed());
      descriptor.at(48) = '*';
    } else {
      label = work_area.labels[static_cast<std::size_t>(v)];
      descriptor = work_area.descriptors[static_cast<std::size_t>(v)];
    }
    // Set before the label step: a run in which no variable gets this far, for instance because no
    // values were typed, returns 1.
    labelled = true;
    if (label_step(dictionary, label, descriptor) != 0) {
      cancelled = true;
      break;
    }
    if (!data) {
      if (dictionary) set_var_label_descriptor(v, label.view(), descriptor.view());
      continue;
    }
    // A variable is finished once its center is in: a center that fails leaves v as it was.
    const SavedVariable before(v);
    int stored = v;
    if (store_result(stored, values, count, descriptor.view(), label.view(), 1, 0, 0) != 0) break;
    int length = 0;
    int type = 0;
    int tie = 0;
    get_var_info(v, length, type, tie);
    // The entry is written again with the length negated, while the type code and the tie just
    // read are passed back unchanged.
    set_var_entry(v, -count, work_area.directory[v].type_code, tie, 0);
    if (enter_center(v, empty_mode) != 0) {
      before.put_back();
      show_wa_status();
      return 1;
    }
    // After a list, result 1 holds the number of the last variable finished.
    work_area.result_ints[1] = v;
    session_switches.switches[SW_WA_PROTECTED] = 1;
    session_switches.switches[SW_WA_HAS_DATA] = 1;
  }
  if (data) refresh_wa_summary();
  show_wa_status();
  return cancelled || !labelled ? 1 : 0;
}

}  // namespace kav
