// CHECK: the data-quality scans of cmd_varops: the distinct codes of a list, the differences of
// two variables, too little variance or too few valid values (per variable or per case, with
// CLEANUP), values outside a range, blank or duplicate labels and casids, and variables whose
// documentation is marked incomplete. CORR corrects on the spot, REPORT writes to the print file.
// Writes $0..$2, a CODES variable, corrected values, labels, descriptors and casids.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "kernel/command_queue.h"
#include "kernel/fetch.h"
#include "kernel/line_correction.h"
#include "kernel/messages.h"
#include "kernel/option_queries.h"
#include "kernel/options.h"
#include "kernel/output_line.h"
#include "kernel/prompts.h"
#include "kernel/results.h"
#include "kernel/utilities.h"
#include "kernel/work_area.h"
#include "records/case_selection.h"
#include "records/command_state.h"
#include "records/option_table.h"
#include "records/scratch.h"
#include "records/session_records.h"
#include "records/variable_list.h"
#include "records/work_area.h"
#include "workarea/varops.h"

namespace kav {
namespace {

// Each scan takes a Scan record that says where its text goes, whether it may correct, and how
// many findings it has counted. varops_check fills that record from the command options and hands
// it to one scan, chosen by keyword. The value, label, casid and documentation scans count in
// diagnostics and finish through scan_end, which publishes the count; the code, difference and
// spread scans set the result integers themselves. The functions return 0 when done and nonzero
// when a write, a prompt or a lookup stops them. Lists of variables and cases are 1-based, and a
// report line is built from pieces written to the negated channel and closed by one on the plain
// channel.
constexpr int OUT = 1;
constexpr int SCREEN = 2;
constexpr int VARIABLE_WORD = 1;
constexpr int CASE_WORD = 2;
constexpr int ITEM_LABEL_NUMBER = 14;
constexpr int ITEM_LABEL_DESCRIPTOR = 15;
constexpr int ITEM_CASE = 20;

// Made fresh for each command, so the count starts at 0 and output goes to the screen unless
// varops_check redirects it.
struct Scan {
  int channel = SCREEN;
  bool correct = false;
  int diagnostics = 0;
};

// The list is 1-based, so slot 1 is the first entry; an empty list gives 0 rather than whatever an
// earlier list left in that slot.
int first_listed() {
  return current_vlist.count >= 1 ? current_vlist.variables[1] : 0;
}

// Options must have been read before this is called, because it resets them; what is still needed
// afterwards has to sit in the Scan record, as correct and channel do.
int scan_end(const Scan& scan) {
  if (put_int(-scan.channel, 6, scan.diagnostics, 1, "End scan ") != 0 ||
      put_text(scan.channel, " diagnostics.") != 0)
    return 1;
  reset_command_options();
  // Stored only after both writes succeeded, so a scan that fails on its closing line leaves this
  // result as it was.
  work_area.result_ints[1] = scan.diagnostics;
  return 0;
}

// scan_end of a scan that may have made corrections, after the advice to run SCAN what again.
int scan_end_corrected(const Scan& scan, std::string_view what) {
  // The advice goes to the screen even when the findings go to the print file, and is left out
  // when nothing was found or nothing could be corrected.
  if (scan.diagnostics > 0 && scan.correct &&
      put_text(SCREEN, "Rerun SCAN " + std::string(what) + " to make sure your corrections are o.k") != 0)
    return 1;
  return scan_end(scan);
}

// One answer; a "?" answer writes the hint and asks again. 1 when cancelled.
int ask(std::string_view prompt, std::string_view hint, std::size_t capacity, std::string& answer) {
  for (;;) {
    if (prompt_input(prompt, answer, capacity) != 0) return 1;
    // Only the first character is tested, so "?abc" also brings the hint. An empty answer is
    // accepted and handed back; the callers store it as it is, which is how a label or casid can
    // be cleared.
    if (answer.empty() || answer[0] != '?') return 0;
    if (put_text(SCREEN, hint) != 0) return 1;
  }
}

// Collects the distinct whole-number codes over the selected cases of the listed variables and
// stores them, sorted, as a new result variable. It ends without scan_end, as there is no count of
// diagnostics to give.
int codes_scan(const Scan& scan) {
  if (put_text(scan.channel, "Check codes") != 0) return 1;
  int n = 0;
  int total = 0;
  if (check_analysis_variables(current_vlist, n, total, 0) != 0) return 1;
  const WorkArea& wa = work_area;
  // Gives a quick test for codes already met; the array beside it holds the same codes in the form
  // the result needs.
  std::unordered_set<std::int32_t> seen;
  seen.reserve(2 * MCAS);
  std::array<float, MCAS + 1> codes{};
  int k = 0;
  for (int i = 1; i <= n; ++i) {
    const int c = case_selection.selected_cases[static_cast<std::size_t>(i)];
    for (int j = 1; j <= current_vlist.count; ++j) {
      // Values are compared after truncation, so 2.1 and 2.9 both count as code 2.
      const std::int32_t code =
          truncate_to_int(wa.x(current_vlist.variables[static_cast<std::size_t>(j)], c));
      if (seen.count(code) != 0) continue;
      // Tested only for a code not met before, so exactly MCAS distinct codes still pass. The next
      // new one ends the scan before anything is stored, and codes cannot be written past its last
      // slot.
      if (k >= MCAS) {
        write_message(83, "More than MCAS codes");
        return 1;
      }
      seen.insert(code);
      // The increment comes first, so codes fill slots 1 to k and slot 0 stays unused, which is
      // why the sort below starts one past the beginning.
      codes[static_cast<std::size_t>(++k)] = static_cast<float>(code);
    }
  }
  std::sort(codes.begin() + 1, codes.begin() + 1 + k);
  // The command's own text goes into the descriptor, so the stored variable shows which list it
  // came from; the call below cuts it to the 48 columns a descriptor has.
  std::string descriptor = "CODES:" + std::string(command_line.text.view());
  int v = 0;
  if (store_result(v, codes, k, descriptor.substr(0, 48), "CODES", 1, wa.directory[first_listed()].tie, 1) !=
      0)
    return 1;
  // v went in as 0 and now holds the location the result was stored in.
  work_area.result_ints[1] = v;
  work_area.result_ints[2] = k;
  work_area.result_ints[3] = current_vlist.count;
  return put_int(OUT, 6, k, 1, "Distinct codes ");
}

// Compares the selected values of the first two listed variables pair by pair. Further variables
// bring a remark, fewer than two an error.
int differences_scan(const Scan& scan) {
  const int ch = scan.channel;
  if (current_vlist.count > 2 && put_text(ch, "Only first 2 variables taken.") != 0) return 1;
  if (current_vlist.count < 2) {
    write_message(42, "2 variables required.");
    return 1;
  }
  const int v1 = current_vlist.variables[1];
  const int v2 = current_vlist.variables[2];
  int total = 0;
  int a = 0;
  if (fetch_selected_values(total, a, v1) != 0) return 1;
  // Both fetches fill the same scratch vector, so the first variable's values must be copied out
  // before the second fetch replaces them.
  std::vector<float> first(scratch_vectors.analysis_values.begin() + 1,
                           scratch_vectors.analysis_values.begin() + 1 + a);
  int b = 0;
  if (fetch_selected_values(total, b, v2) != 0) return 1;
  if (put_text(ch, "Check differences between") != 0 || put_text(-ch, " 1. ") != 0 ||
      item_text(ch, ITEM_LABEL_DESCRIPTOR, v1) != 0 || put_text(-ch, " 2. ") != 0 ||
      item_text(ch, ITEM_LABEL_DESCRIPTOR, v2) != 0)
    return 1;
  // The answer "different" is set in advance. The exit for unequal lengths and the one after the
  // count rely on it, and only the finding of no difference turns it into 0.
  work_area.result_ints[1] = 1;
  // The sign of S is dropped, so S=-0.5 works as 0.5; without S the tolerance is 0.001.
  const float tolerance =
      named_value_given(letter_slot('S')) != 0 ? std::fabs(named_value(letter_slot('S'))) : 0.001f;
  const int maxlist =
      named_value_given(letter_slot('M')) != 0 ? truncate_to_int(named_value(letter_slot('M'))) : 20;
  bool listing = keyword_given("NOL", 3) != 1;
  // With unequal numbers of values there is no pairing to go by, so the result is settled here
  // without comparing any values. The loop below relies on both having a values.
  if (a != b) {
    if (put_text(ch, "Variables have different length.") != 0) return 1;
    return put_text(ch, "Variables are different.");
  }
  int count = 0;
  for (int i = 1; i <= a; ++i) {
    const float x1 = first[static_cast<std::size_t>(i - 1)];
    const float x2 = scratch_vectors.analysis_values[static_cast<std::size_t>(i)];
    // A difference equal to the tolerance is no difference: with S=0.5, 3.0 against 3.5 passes and
    // 3.0 against 3.75 is counted. Written as a negated "greater than", the test also passes over
    // a pair holding a NaN.
    if (!(std::fabs(x2 - x1) > tolerance)) continue;
    if (listing) {
      // i is a place in the selection, not a case number; the list of selected cases turns it into
      // the case to show.
      const int c = case_selection.selected_cases[static_cast<std::size_t>(i)];
      // The second variable's value is written first, then the first one's, then second minus
      // first.
      if (item_text(-ch, ITEM_CASE, c) != 0 || put_real(-ch, 1, x2, 1, " ") != 0 ||
          put_real(-ch, 1, x1, 1, " ") != 0 || put_real(ch, 1, x2 - x1, 1, " ") != 0)
        return 1;
    }
    ++count;
    // Turning listing off stops the lines but not the loop, so the total written at the end still
    // covers the differences that were not listed.
    if (listing && count > maxlist) {
      if (put_text(ch, ">>> Too many differences. Not all listed (maxlist).") != 0) return 1;
      listing = false;
    }
  }
  if (count == 0) {
    work_area.result_ints[1] = 0;
    return put_text(ch, "Variables are identical");
  }
  if (put_int(ch, 1, count, 1, "# of differences=") != 0) return 1;
  return put_text(ch, "Variables are different.");
}

// VARIANCE (variance 1) or NMIN (variance 0) over variables, cases or both.
int spread_scan(const Scan& scan, bool variance) {
  const int ch = scan.channel;
  int n = 0;
  int total = 0;
  if (check_analysis_variables(current_vlist, n, total, 9) != 0) return 1;
  // ALL takes precedence over CASES. With neither word only the variables are scanned.
  const bool all = keyword_given("ALL", 3) == 1;
  const bool cases_only = !all && keyword_given("CAS", 3) == 1;
  const int nv = current_vlist.count;
  // The variance test works on the range, maximum minus minimum, so this is a limit on that range
  // and not on a computed variance.
  float threshold = 0.001f;
  int n_min = 0;
  float missing_value = session_settings.replacement_value;
  if (variance) {
    if (put_text(ch, "Checking variances") != 0) return 1;
    if (get_real_option(letter_slot('M'), OPTION_DEFAULT, 0, 0.001f, 0.0f, 0.0f, "MinVar=val", threshold) !=
        0)
      return 1;
  } else {
    // The default is half the values an item can have: a variable has n of them, a case has nv.
    // With 40 selected cases a variable needs 20 valid values.
    const int dflt = cases_only ? nv / 2 : n / 2;
    if (get_int_option(letter_slot('N'), OPTION_DEFAULT, 1, dflt, 1, n, "N_min=n", n_min) != 0) return 1;
    if (put_int(ch, 1, n_min, 1, "Checking valid (non-missing) N < ") != 0) return 1;
    if (get_real_option(letter_slot('M'), OPTION_DEFAULT, 0, session_settings.replacement_value, 0.0f, 0.0f,
                        "Miss=val", missing_value) != 0)
      return 1;
  }
  const WorkArea& wa = work_area;
  // j is a place in the variable list and i a place in the selection; neither is a variable or
  // case number.
  auto value = [&](int j, int i) {
    return wa.x(current_vlist.variables[static_cast<std::size_t>(j)],
                case_selection.selected_cases[static_cast<std::size_t>(i)]);
  };
  // The tolerance lets a value that differs from the missing value by a rounding error still count
  // as missing.
  auto is_missing = [&](float x) { return std::fabs(x - missing_value) < 0.001f; };
  const char* tail = variance ? " with insufficient variance." : " with insufficient valid N.";
  // One side of the scan: items 1..items (variables or cases), each over its values 1..values;
  // a flagged item is written as its naming word, a blank, its item text and the finding.
  struct Side {
    int word;
    int item_kind;
    const char* variance_text;
    const char* valid_text;
  };
  // Serves both directions with one loop: k runs over the items judged and m over the values of
  // one item. flagged receives real variable or case numbers, not list places, so that CLEANUP can
  // use them directly.
  auto scan_side = [&](const Side& side, int items, int values, bool by_variable, std::vector<int>& flagged) {
    for (int k = 1; k <= items; ++k) {
      const int item = by_variable ? current_vlist.variables[static_cast<std::size_t>(k)]
                                   : case_selection.selected_cases[static_cast<std::size_t>(k)];
      float lo = 0.0f;
      float hi = 0.0f;
      int missing = 0;
      for (int m = 1; m <= values; ++m) {
        // The accessor wants the variable place first and the selection place second, so the two
        // indexes swap when the items are cases.
        const float x = by_variable ? value(k, m) : value(m, k);
        // The first value sets both ends, so the starting zeros cannot widen the range of, say, 5
        // to 7. Missing values take part in lo and hi; only the count of valid values leaves them
        // out.
        lo = m == 1 ? x : std::min(lo, x);
        hi = m == 1 ? x : std::max(hi, x);
        if (is_missing(x)) ++missing;
      }
      // Two examples: values 2.0 and 2.0005 have a range of 0.0005, which is flagged at the
      // default 0.001; 10 values of which 7 are missing leave 3 valid, which is flagged when n_min
      // is 5.
      if (!(variance ? std::fabs(hi - lo) <= threshold : values - missing < n_min)) continue;
      if (item_text(-ch, side.word, 0) != 0 || put_text(-ch, " ") != 0 ||
          item_text(-ch, side.item_kind, item) != 0)
        return 1;
      const bool failed = variance ? (put_real(-ch, 1, lo, 1, side.variance_text) != 0 ||
                                      put_real(ch, 1, hi, 1, " max=") != 0)
                                   : put_int(ch, 1, values - missing, 1, side.valid_text) != 0;
      if (failed) return 1;
      flagged.push_back(item);
    }
    // The closing count is written even when it is 0, so a scan that flagged nothing still says
    // so.
    if (put_int(-ch, 1, static_cast<int>(flagged.size()), 0, "") != 0 || put_text(ch, tail) != 0) return 1;
    return 0;
  };
  std::vector<int> flagged_vars;
  std::vector<int> flagged_cases;
  // -1 stands for a side that was not scanned, which the results keep apart from 0, a side scanned
  // without findings.
  int var_count = -1;
  int case_count = -1;
  if (!cases_only) {
    const Side variables{VARIABLE_WORD, ITEM_LABEL_NUMBER,
                         ": insufficient variance, min=", " small valid n="};
    // With ALL both sides are scanned before the cleanup below begins, so the flagged case list is
    // judged on the full set of variables.
    if (scan_side(variables, nv, n, true, flagged_vars) != 0) return 1;
    var_count = static_cast<int>(flagged_vars.size());
  }
  if (all || cases_only) {
    const Side cases{CASE_WORD, ITEM_CASE, " : insufficient variance, min=", ": small valid N="};
    if (scan_side(cases, n, nv, false, flagged_cases) != 0) return 1;
    case_count = static_cast<int>(flagged_cases.size());
  }
  auto set_results = [&] {
    work_area.result_ints[1] = var_count;
    work_area.result_ints[2] = case_count;
    return 0;
  };
  if (keyword_given("CLE", 3) != 1) return set_results();
  if (put_text(ch, "Cleaning up WA...") != 0) return 1;
  if (var_count > 0) {
    // The flagged variables replace the current list before the two commands are pushed. The copy
    // moves from the 0-based vector to the 1-based list.
    current_vlist.count = var_count;
    for (int k = 1; k <= var_count; ++k)
      current_vlist.variables[static_cast<std::size_t>(k)] = flagged_vars[static_cast<std::size_t>(k - 1)];
    if (push_command("DELETE FORCE") != 0 || push_command("PACK") != 0) return 1;
  }
  if (case_count <= 0) return set_results();
  // The flagged cases are handed to delete_cases through this shared state, with the flag, the
  // count and the 1-based list set before the call.
  varops_state.prepared_list = 1;
  varops_state.prepared_count = case_count;
  for (int k = 1; k <= case_count; ++k)
    varops_state.prepared_cases[static_cast<std::size_t>(k)] = flagged_cases[static_cast<std::size_t>(k - 1)];
  const int status = delete_cases(0);
  // Cleared whatever the status, so that a later use of this state does not take up the list left
  // over from here.
  varops_state.prepared_list = 0;
  return status;
}

// Asks for a value until one passes the test; 1 when nobody can answer or it was cancelled.
template <typename Valid>
int corrected_value(float& x, Valid valid) {
  for (;;) {
    float answer = 0.0f;
    if (get_real_option(0, OPTION_REQUIRED, 0, 0.0f, 0.0f, 0.0f, "Replace :", answer) != 0) return 1;
    // x is a reference, in data_scan to the value in the work area itself, so the answer is stored
    // at once and the test reads it from there.
    x = answer;
    if (valid(x)) return 0;
    if (put_text(SCREEN, ">>> Bad correction") != 0) return 1;
  }
}

// Settles on one acceptance test, then applies it to cases 1 to the length of each listed
// variable; the case selection plays no part. An explicit range or RANGE comes first, then N=, and
// with neither a value must be the system replacement value.
int data_scan(Scan& scan) {
  const int ch = scan.channel;
  float low = 0.0f;
  float high = 0.0f;
  bool replacement = false;
  if (put_int(-ch, 1, current_vlist.count, 1, "Checking ") != 0 || item_text(-ch, VARIABLE_WORD, 1) != 0)
    return 1;
  const bool range_list = named_value_given(letter_slot('R')) != 0;
  if (range_list || keyword_given("RANG", 4) == 1) {
    // The session's range serves for the bare word RANGE; a list given as R=(low,high) replaces
    // both ends.
    low = session_settings.crange_low;
    high = session_settings.crange_high;
    if (range_list) {
      std::array<float, MAX_LIST_VALUES + 1> values{};
      int count = 0;
      if (get_value_list(letter_slot('R'), 2, "Range=(low,high)", values, 2, count) != 0) return 1;
      low = values[1];
      high = values[2];
    }
    if (put_real(-ch, 8, low, 1, " Range ") != 0 || put_real(ch, 8, high, 1, " to ") != 0) return 1;
  } else if (named_value_given(letter_slot('N')) != 0) {
    const float v = named_value(letter_slot('N'));
    const float f = session_settings.fuzz;
    if (put_real(-ch, 8, v, 1, " Not equal=") != 0 || put_real(ch, 8, f, 1, " fuzz=") != 0) return 1;
    // N= becomes a range as well, so one test serves both: N=5 with a fuzz of 0.5 accepts 4.5 to
    // 5.5, ends included.
    low = v - f;
    high = v + f;
  } else {
    replacement = true;
    if (put_text(ch, " system replacement value") != 0) return 1;
  }
  const float missing_value = session_settings.replacement_value;
  // Shared by the scan and the correction prompt, so a replacement has to meet the same test that
  // its old value failed. A NaN fails either form and is therefore reported.
  auto valid = [&](float x) {
    if (replacement) return std::fabs(x - missing_value) < 1.0e-5f;
    return low <= x && x <= high;
  };
  WorkArea& wa = writable_work_area();
  for (int j = 1; j <= current_vlist.count; ++j) {
    const int v = current_vlist.variables[static_cast<std::size_t>(j)];
    int length = 0;
    if (check_var_exists(length, v, 1) != 0) return 1;
    int found = 0;
    for (int c = 1; c <= length; ++c) {
      // Taken by reference so that a correction lands in the work area.
      float& x = wa.x(v, c);
      if (valid(x)) continue;
      if (put_text(-ch, wa.labels[static_cast<std::size_t>(v)].shown()) != 0 ||
          put_int(-ch, 8, v, 1, "(") != 0 || put_text(-ch, ") ") != 0 ||
          put_text(-ch, wa.casids[static_cast<std::size_t>(c)].shown()) != 0 ||
          put_int(-ch, 8, c, 1, "(") != 0 || put_real(ch, 8, x, 1, " = ") != 0)
        return 1;
      // Counted before the correction, so the total tells how many bad values were met, not how
      // many remain.
      ++found;
      if (scan.correct && corrected_value(x, valid) != 0) return 1;
    }
    if (found > 0 && update_var_summary(v, 0) != 0) return 1;
    scan.diagnostics += found;
  }
  return scan_end(scan);
}

// Walks the variable locations 1 to NVAR, skipping unused ones, and checks each label for being
// blank and then against the labels of later locations.
int labels_scan(Scan& scan) {
  const int ch = scan.channel;
  if (put_text(ch, "Checking labels") != 0) return 1;
  WorkArea& wa = writable_work_area();
  auto exists = [](int v) {
    int length = 0;
    return var_exists_with_length(v, length);
  };
  for (int v = 1; v <= NVAR; ++v) {
    if (!exists(v)) continue;
    Text<8>& label = wa.labels[static_cast<std::size_t>(v)];
    if (label.is_blank()) {
      if (item_text(-ch, VARIABLE_WORD, 0) != 0 || put_int(-ch, 8, v, 1, " #") != 0 ||
          put_text(ch, " has blank label.") != 0)
        return 1;
      ++scan.diagnostics;
      std::string answer;
      if (scan.correct) {
        if (ask("*enter label:", "Enter a label", 8, answer) != 0) return 1;
        label = answer;
      }
      // A blank label is reported once as blank and not compared further, so several blank labels
      // are not also listed as duplicates of each other.
      continue;
    }
    // Starting at v + 1 reports a pair once. Without corrections a label shared by locations 1, 2
    // and 3 gives three findings: 1-2, 1-3 and 2-3.
    for (int w = v + 1; w <= NVAR; ++w) {
      // label refers to the stored label, so after a correction the remaining locations are
      // compared with the new text.
      if (!exists(w) || !(wa.labels[static_cast<std::size_t>(w)] == label)) continue;
      if (item_text(-ch, VARIABLE_WORD, 0) != 0 || put_text(-ch, " ") != 0 ||
          item_text(-ch, ITEM_LABEL_NUMBER, v) != 0 || put_int(ch, 8, w, 1, ") duplicates label of v#") != 0)
        return 1;
      ++scan.diagnostics;
      if (!scan.correct) continue;
      std::string first;
      std::string second;
      // A "?" at the second prompt starts both over, and neither label is stored until both
      // answers are in, so a cancelled prompt leaves the pair unchanged.
      for (;;) {
        if (ask("*replace first occurrence:", "Enter first label", 8, first) != 0) return 1;
        if (prompt_input("*replace second occurrence:", second, 8) != 0) return 1;
        if (second.empty() || second[0] != '?') break;
        if (put_text(SCREEN, "Enter second label") != 0) return 1;
      }
      label = first;
      wa.labels[static_cast<std::size_t>(w)] = second;
      session_settings.wa_modified = 1;
    }
  }
  return scan_end_corrected(scan, "LABELS");
}

int casids_scan(Scan& scan) {
  const int ch = scan.channel;
  if (put_text(ch, "Checking casids...") != 0) return 1;
  int n = get_session_value(6, 0);
  // A count that is zero or negative means the whole table is scanned, and a larger one is cut to
  // MCAS so the loops stay within it.
  n = n > 0 ? std::min(n, MCAS) : MCAS;
  WorkArea& wa = writable_work_area();
  // The later cases of each casid, so that every case meets only its own duplicates.
  std::unordered_map<std::string, std::vector<int>> by_casid;
  by_casid.reserve(static_cast<std::size_t>(n));
  // Cases are added in rising order, so each list is sorted, which the binary search below depends
  // on.
  for (int c = 1; c <= n; ++c)
    by_casid[std::string(wa.casids[static_cast<std::size_t>(c)].view())].push_back(c);
  const char* hint = "Enter a case identifier";
  for (int c = 1; c <= n; ++c) {
    Text<4>& casid = wa.casids[static_cast<std::size_t>(c)];
    if (casid.is_blank()) {
      if (put_int(ch, 8, c, 1, " empty casid#") != 0) return 1;
      ++scan.diagnostics;
      std::string answer;
      if (scan.correct) {
        if (ask("*enter casid:", hint, 4, answer) != 0) return 1;
        casid = answer;
      }
      continue;
    }
    const std::vector<int>& same = by_casid[std::string(casid.view())];
    // Starts at the first case after c in the list: for a casid at cases 3, 7 and 9, case 7 meets
    // only 9, as its pair with 3 was handled at case 3.
    for (auto it = std::upper_bound(same.begin(), same.end(), c); it != same.end(); ++it) {
      const int d = *it;
      // The lists date from before any correction, so both casids are compared again as they stand
      // now.
      if (!(wa.casids[static_cast<std::size_t>(d)] == casid)) continue;
      if (put_text(-ch, casid.shown()) != 0 || put_int(-ch, 8, c, 1, ": duplicate casid# ") != 0 ||
          put_int(ch, 8, d, 1, " and casid#") != 0)
        return 1;
      ++scan.diagnostics;
      if (!scan.correct) continue;
      std::string first;
      std::string second;
      for (;;) {
        if (ask("*replace first occurrence :", hint, 4, first) != 0) return 1;
        if (prompt_input("*replace second occurrence:", second, 4) != 0) return 1;
        if (second.empty() || second[0] != '?') break;
        if (put_text(SCREEN, hint) != 0) return 1;
      }
      casid = first;
      wa.casids[static_cast<std::size_t>(d)] = second;
      if (!(wa.casids[static_cast<std::size_t>(c)] == casid) || casid.is_blank()) break;
    }
  }
  // Corrections do not update the lists by casid, so a replacement that equals some other case's
  // casid can go unreported in this pass; a second run finds it.
  return scan_end_corrected(scan, "CASID");
}

// Goes by the mark alone: an asterisk in column 48, the last one of the descriptor, means
// incomplete.
int documentation_scan(Scan& scan) {
  const int ch = scan.channel;
  if (put_text(ch, "Scanning for incomplete documentation") != 0) return 1;
  WorkArea& wa = writable_work_area();
  for (int v = 1; v <= NVAR; ++v) {
    int length = 0;
    if (!var_exists_with_length(v, length)) continue;
    Text<48>& descriptor = wa.descriptors[static_cast<std::size_t>(v)];
    if (descriptor.at(48) != '*') continue;
    // The heading is written with the first finding, so a scan without findings has none.
    if (++scan.diagnostics == 1 &&
        (put_text(-ch, "Incomplete doc for the following") != 0 || item_text(ch, VARIABLE_WORD, 1) != 0))
      return 1;
    if (item_text(ch, ITEM_LABEL_DESCRIPTOR, v) != 0) return 1;
    if (!scan.correct) continue;
    if (put_text(SCREEN, "Correct...(: for in line editing)") != 0) return 1;
    Text<48> new_descriptor;
    Text<8> new_label;
    if (prompt_label_descriptor(new_descriptor, new_label) != 0) return 1;
    Text<8>& label = wa.labels[static_cast<std::size_t>(v)];
    // A colon in the first column of the label answer asks for editing of the existing text: label
    // and descriptor are joined into one line of 8 + 48 = 56 columns, edited, and split again at
    // column 8.
    if (new_label.at(1) == ':') {
      std::string line = std::string(label.view()) + std::string(descriptor.view());
      std::string work;
      if (line_correction_edit(line, work, 56, 56) != 0) return 1;
      // Editing may shorten the line; padding it to 56 keeps the cut at column 8 within the string
      // and gives the descriptor its full width.
      line.resize(56, ' ');
      label = line.substr(0, 8);
      descriptor = line.substr(8, 48);
    } else {
      // Only columns 1 to 4 decide whether something was entered, so a text that begins with four
      // blanks counts as no answer.
      if (!Text<4>(new_descriptor.columns(1, 4)).is_blank()) {
        descriptor = new_descriptor;
      } else {
        // Without a new descriptor the old one is kept and columns 46 to 48 are blanked, which
        // takes away the mark, so the variable is not reported again.
        descriptor.put(46, "   ");
      }
      if (!Text<4>(new_label.columns(1, 4)).is_blank()) label = new_label;
    }
    session_settings.wa_modified = 1;
  }
  return scan_end(scan);
}

}  // namespace

// REPORT is checked against an open print file before any scan starts. The scan words are then
// tested in a fixed order, the first match wins, and none at all means the documentation scan.
int varops_check() {
  Scan scan;
  if (keyword_given("REP", 3) == 1) {
    if (session_switches.print_file_active() == 0) {
      write_message(25, "No print file open.");
      return 1;
    }
    scan.channel = OUT;
  }
  scan.correct = keyword_given("CORR", 4) == 1;
  if (keyword_given("COD", 3) == 1) return codes_scan(scan);
  if (keyword_given("DIF", 3) == 1) return differences_scan(scan);
  // VAR and NMIN have to be tested ahead of CAS, because the spread scan takes CASES as an option
  // of its own; the other way round VARIANCE CASES would end up in the casid scan.
  if (keyword_given("VAR", 3) == 1) return spread_scan(scan, true);
  if (keyword_given("NMIN", 4) == 1) return spread_scan(scan, false);
  if (keyword_given("WA", 2) == 1 || keyword_given("DAT", 3) == 1) return data_scan(scan);
  if (keyword_given("LAB", 3) == 1) return labels_scan(scan);
  if (keyword_given("CAS", 3) == 1) return casids_scan(scan);
  return documentation_scan(scan);
}

}  // namespace kav
