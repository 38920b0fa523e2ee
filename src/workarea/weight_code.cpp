// cmd_weight_code: the frame of WEIGHT, CODE, PERCENT, PCTCHECK, MAKE and REPVAL (empty-WA
// test, help, the case-count echo switch) and WEIGHT itself: biweight weights of one variable,
// or the replication of the cases of a list by a weight variable.
// Reads current_vlist and the option table; writes WA variables, result values 1..3 and $0.
#include "workarea/weight_code.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "kernel/fetch.h"
#include "kernel/help_display.h"
#include "kernel/messages.h"
#include "kernel/option_queries.h"
#include "kernel/options.h"
#include "kernel/output_line.h"
#include "kernel/results.h"
#include "kernel/statistics.h"
#include "kernel/work_area.h"
#include "records/scratch.h"
#include "records/session_records.h"
#include "records/variable_list.h"
#include "records/work_area.h"
#include "workarea/workarea_commands.h"

namespace kav {

namespace {

constexpr int OUT = 1;
// Upper limit accepted for both CUT= and E=.
constexpr float LARGEST = 1.0e10f;

constexpr std::array<std::string_view, 4> WEIGHT_HELP{
    " Weighting variables",
    "",
    " WEIGHT  v1[,v2] BIWEIGHT [CUT=val] [E=epsi]",
    " WEIGHT  vlist  BY=weight_var#",
};

// Set by write_exempt_message and cleared at the start of each command. When it is set, a failing
// command leaves suppress_case_note as it stands.
bool exempt_message_written = false;

// i counts from 1 and is not checked against the count of the list.
int listed(int i) {
  return current_vlist.variables[static_cast<std::size_t>(i)];
}

int biweight() {
  // The same values are passed as defaults below, so CUT= and E= may be left out.
  float cut = 4.0f;
  float epsi = 0.01f;
  if (get_real_option(letter_slot('C'), OPTION_DEFAULT, 1, 4.0f, 0.0f, LARGEST, "Cut=", cut) != 0 ||
      get_real_option(letter_slot('E'), OPTION_DEFAULT, 1, 0.01f, 0.0f, LARGEST, "Epsi=", epsi) != 0)
    return 1;
  const int v1 = listed(1);
  int total = 0;
  int n = 0;
  if (fetch_selected_values(total, n, v1) != 0) return 1;
  const float* values = &scratch_vectors.analysis_values[1];
  // Has to come before the sort: a NaN compares false with everything, and the comparison would no
  // longer give std::stable_sort a valid order.
  if (!all_finite(values, n)) return refuse_non_finite(v1);
  // The weights come in the ascending order of the values: they go back to their cases.
  std::vector<std::int32_t> order(static_cast<std::size_t>(n));
  // order holds case offsets from 0. After the sort, order[k] is the case with the k-th smallest
  // value; equal values keep their case order.
  for (int i = 0; i < n; ++i) order[static_cast<std::size_t>(i)] = i;
  std::stable_sort(order.begin(), order.end(),
                   [values](std::int32_t a, std::int32_t b) { return values[a] < values[b]; });
  std::vector<float> sorted(values, values + n);
  // At least one element, so that data() points to real storage even for n = 0.
  std::vector<float> weights(static_cast<std::size_t>(std::max(n, 1)));
  float location = 0.0f;
  biweight_location(sorted.data(), location, n, cut, epsi, weights.data());
  std::array<float, MCAS + 1>& y = scratch_vectors.work1;
  // Undoes the sort, with + 1 because y counts from 1. Values 5 1 3 give order 1 2 0, so the
  // weight of the smallest value goes to y[2], the next to y[3] and the last to y[1].
  for (int k = 0; k < n; ++k)
    y[static_cast<std::size_t>(order[static_cast<std::size_t>(k)] + 1)] =
        weights[static_cast<std::size_t>(k)];
  if (put_real(-OUT, 1, location, 1, "Tukey's biweight=") != 0 || put_real(-OUT, 5, cut, 1, ", C=") != 0 ||
      put_real(OUT, 3, epsi, 1, ", epsi=") != 0)
    return 1;
  work_area.result_reals[1] = location;
  work_area.result_reals[2] = cut;
  work_area.result_reals[3] = epsi;
  // A second variable in the list names the target; otherwise 0 is passed, and the var# reported
  // below is what target holds after the store.
  int target = current_vlist.count >= 2 ? listed(2) : 0;
  const std::string descriptor =
      "weights for variable " + std::string(work_area.labels[static_cast<std::size_t>(v1)].view());
  if (store_case_result(target, y, n, total, descriptor, "weights", 1, 0, 1) != 0) return 1;
  work_area.result_ints[1] = target;
  return 0;
}

int replicate() {
  // Must come first: the copy loop below addresses cases directly by number, so weight i has to
  // belong to case i, which a selection would upset.
  if (turn_selection_off() != 0) return 1;
  int length = 0;
  int total = 0;
  if (check_analysis_variables(current_vlist, length, total, 0) != 0) return 1;
  int by = 0;
  if (get_int_option(letter_slot('B'), OPTION_REQUIRED, 3, 0, 1, NVAR, "BY=var#:", by) != 0) return 1;
  int m = 0;
  if (fetch_selected_values(total, m, by) != 0) return 1;
  if (put_text(OUT, "Weighted by variable:" +
                        std::string(work_area.labels[static_cast<std::size_t>(by)].view())) != 0)
    return 1;
  if (length != m) {
    write_message(76, "Length (N) of BY=# and of vlist differ.");
    return 1;
  }
  // The counts are worked out in full before any variable is written, so the BY variable may
  // itself be in the list.
  std::vector<std::int64_t> counts(static_cast<std::size_t>(m) + 1, 0);
  std::int64_t n = 0;
  for (int i = 1; i <= m; ++i) {
    // The sign is ignored and the fraction dropped: -2.7 gives 2 copies, and 0.4 gives none, which
    // removes the case.
    const float w = std::fabs(scratch_vectors.analysis_values[static_cast<std::size_t>(i)]);
    // A weight beyond the WA (or not a number) cannot be replicated: the sum is refused below.
    const std::int64_t c = w < 1.0e6f ? static_cast<std::int64_t>(w) : MCAS + 1;
    counts[static_cast<std::size_t>(i)] = c;
    n += c;
  }
  // Refused before the first write, so the variables are still unchanged at this point.
  if (n > MCAS) {
    write_message(17, "WEIGHT would produce too many cases.");
    return 1;
  }
  if (put_int(OUT, 1, n, 1, "New N of cases is :") != 0) return 1;
  WorkArea& wa = writable_work_area();
  // The old values are set aside because the result goes back into the same column. With values 10
  // 20 30 and weights 2 0 1 the column becomes 10 10 30, and the second 10 overwrites the 20
  // before its turn to be read.
  std::vector<float> copy(static_cast<std::size_t>(m) + 1);
  for (int j = 1; j <= current_vlist.count; ++j) {
    const int v = listed(j);
    // A variable that may not be written is passed over and keeps its old cases and length, while
    // the others go on.
    if (!check_var_writable(v, 0)) continue;
    for (int i = 1; i <= m; ++i) copy[static_cast<std::size_t>(i)] = wa.x(v, i);
    int c = 0;
    for (int i = 1; i <= m; ++i)
      for (std::int64_t k = 0; k < counts[static_cast<std::size_t>(i)]; ++k)
        wa.x(v, ++c) = copy[static_cast<std::size_t>(i)];
    // The new length has to be entered before the summary is updated.
    set_var_entry(v, static_cast<std::int32_t>(n), 0, 0, 2);
    if (update_var_summary(v, 0) != 0) return 1;
  }
  refresh_wa_summary();
  show_wa_status();
  return 0;
}

// A mode without a help text of its own, including 1, gets the WEIGHT lines.
std::span<const std::string_view> help_of(int mode) {
  switch (mode) {
    case 2:
      return CODE_HELP_LINES;
    case 3:
      return PERCENT_HELP_LINES;
    case 4:
      return PCTCHECK_HELP_LINES;
    case 5:
      return MAKE_HELP_LINES;
    case 6:
      return REPVAL_HELP_LINES;
    default:
      return WEIGHT_HELP;
  }
}

}  // namespace

void write_exempt_message(int nn, std::string_view text) {
  write_message(nn, text);
  exempt_message_written = true;
}

// Without BIWEIGHT the command replicates, and BY= is then required.
int weight_command() {
  if (keyword_given("BIW", 3) == 1) return biweight();
  return replicate();
}

int cmd_weight_code(int mode) {
  // Tested before the empty-WA check, so help can be asked for without data.
  if (session_switches.help_request() != 0) return answer_help_request(help_of(mode));
  if (session_switches.switches[SW_WA_HAS_DATA] == 0) {
    write_message(15, "WA empty - no data.");
    return 1;
  }
  exempt_message_written = false;
  // Stays 1 for an unknown mode, which thus counts as a failure.
  int status = 1;
  switch (mode) {
    case 1:
      status = weight_command();
      break;
    case 2:
      status = code_command();
      break;
    // Both modes share one routine, which is given the mode to tell them apart.
    case 3:
    case 4:
      status = percent_command(mode);
      break;
    case 5:
      status = make_command();
      break;
    case 6:
      status = repval_command();
      break;
    default:
      write_message(1, "Unknown command or option");
      break;
  }
  // A failed command switches the case note back on, unless its message went through
  // write_exempt_message. After success the switch is left alone.
  if (status != 0 && !exempt_message_written) session_switches.suppress_case_note = 0;
  return status;
}

}  // namespace kav
