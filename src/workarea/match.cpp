// MATCH vlist BY=matchv SORT: the cases of the listed variables are rearranged by a variable of
// case numbers; references outside the data are dropped, repeated ones removed (REMOVE), kept
// (NOCHECK) or summed (AGGREGATE). Casids and the GVAR follow unless NOMOD_WA_ATTRIB is given.
// Writes the listed variables, casids, the GVAR and $0..$3.
#include <algorithm>
#include <array>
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
#include "kernel/work_area.h"
#include "records/scratch.h"
#include "records/session_records.h"
#include "records/variable_list.h"
#include "records/work_area.h"
#include "workarea/workarea_commands.h"

namespace kav {
namespace {

// Rearranges variables case by case through one list of references built from the BY variable.
// cmd_match first turns case selection off, so references are plain case numbers from 1 to n, and
// filters them into a list. From that it derives order, the source case of each new position, and
// applies it to the listed variables and then to the casids and the GVAR. These attributes change
// only after the last variable has been stored, so an error on the way leaves them as they were.
constexpr int OUT = 1;
constexpr int SCREEN = 2;
constexpr int NOTE = 6;
constexpr int ITEM_LABEL_DESCRIPTOR = 15;

constexpr std::array<std::string_view, 5> MATCH_HELP{
    " MATCH varlist BY=matchv <opt> <dup> [NOMOD_WA_ATTRIB]", "",
    "   <opt>  SORT   matchv contains sequence numbers",      "",
    "   <dup(licates)>  NOCHECK | [REMOVE] | AGGREGATE",
};
constexpr std::array<std::string_view, 1> REQUIRED{"SORT"};

// Returns 1 when either output call fails; the conditional applies to the whole || expression.
int note_count(int count, std::string_view text) {
  return put_int(-NOTE, 1, count, 1, ">>> ") != 0 || put_text(NOTE, text) != 0 ? 1 : 0;
}

// Exit for a run that stopped inside the variable loop: the switch set before the loop belongs to
// the session and must not stay on after the command.
int matched(int status) {
  session_switches.suppress_case_note = 0;
  return status;
}

}  // namespace

int cmd_match() {
  if (session_switches.help_request() != 0) return answer_help_request(MATCH_HELP);
  int position = 0;
  if (choose_keyword(1, position, REQUIRED, "*") != 0) return 1;
  const bool keep_attributes = keyword_given("NOM", 3) == 1;
  if (turn_selection_off() != 0) return 1;
  int n = 0;
  int total = 0;
  if (check_analysis_variables(current_vlist, n, total, 0) != 0) return 1;
  // From here n is the full case count, the upper bound for a reference and the size of the group
  // table below.
  n = total;
  int matchv = 0;
  if (get_int_option(letter_slot('B'), OPTION_REQUIRED, 3, 0, 1, NVAR, "BY=var#:", matchv) != 0) return 1;
  int m = 0;
  if (fetch_selected_values(total, m, matchv) != 0) return 1;
  std::vector<int> list;
  list.reserve(static_cast<std::size_t>(m));
  std::vector<std::int32_t> refs(static_cast<std::size_t>(m) + 1, 0);
  for (int p = 1; p <= m; ++p)
    refs[static_cast<std::size_t>(p)] =
        truncate_to_int(scratch_vectors.analysis_values[static_cast<std::size_t>(p)]);
  if (put_text(-OUT, "Matching by ") != 0 || item_text(OUT, ITEM_LABEL_DESCRIPTOR, matchv) != 0) return 1;
  for (int p = 1; p <= m; ++p) {
    const std::int32_t r = refs[static_cast<std::size_t>(p)];
    // Zero and negative references are dropped without a line of their own but still count in m -
    // k_valid. With n = 5 the references 3, 0, 7, 3, 1 give the list 3, 3, 1 and two removed
    // cases, of which only the 7 is named.
    if (r <= 0) continue;
    if (r > n) {
      if (put_int(-NOTE, 1, p, 1, ">>> Match case #") != 0 ||
          put_int(NOTE, 1, r, 1, " Cannot be matched to#") != 0)
        return 1;
      continue;
    }
    list.push_back(r);
  }
  const int k_valid = static_cast<int>(list.size());
  if (k_valid < m && note_count(m - k_valid, " cases will be removed (not in WA)") != 0) return 1;
  WorkArea& wa = writable_work_area();
  wa.result_ints[1] = k_valid;
  if (k_valid == 0) {
    // Nothing to match: the variables keep their values rather than losing all of them.
    write_message(16, "No case can be matched.");
    return 1;
  }

  const bool nocheck = keyword_given("NOC", 3) == 1;
  const bool aggregate = !nocheck && keyword_given("AGG", 3) == 1;
  // group[p]: the position's group (AGGREGATE); first[g]: the reference of group g.
  std::vector<int> group(list.size(), 0);
  std::vector<int> first;
  // Indexed by case number; 0 means not seen yet, so groups are numbered from 1 in order of first
  // appearance. The list 3, 3, 1 gives first = 3, 1 and group = 1, 1, 2 with one repeat.
  std::vector<int> group_of_case(static_cast<std::size_t>(n) + 1, 0);
  int repeats = 0;
  if (!nocheck) {
    for (std::size_t p = 0; p < list.size(); ++p) {
      int& g = group_of_case[static_cast<std::size_t>(list[p])];
      if (g == 0) {
        first.push_back(list[p]);
        g = static_cast<int>(first.size());
      } else {
        ++repeats;
      }
      group[p] = g;
    }
    if (repeats > 0 && note_count(repeats, aggregate ? " duplicates will be aggregated"
                                                     : " duplicates will be removed") != 0)
      return 1;
  }
  const std::vector<int>& order = nocheck ? list : first;
  const int new_length = static_cast<int>(order.size());
  // For the list 3, 3, 1 the entries 1 to 4 become 3, 2, 0, 2 by default, 3, 2, 1, 3 with
  // AGGREGATE and 3, 0, 0, 3 with NOCHECK.
  wa.result_ints[2] = nocheck ? 0 : new_length;
  wa.result_ints[3] = aggregate ? repeats : 0;
  wa.result_ints[4] = nocheck || aggregate ? k_valid : new_length;

  session_switches.suppress_case_note = 1;
  std::array<float, MCAS + 1> values{};
  int done = 0;
  for (int j = 1; j <= current_vlist.count; ++j) {
    int v = current_vlist.variables[static_cast<std::size_t>(j)];
    int length = 0;
    if (check_var_exists(length, v, 1) != 0) break;
    // AGGREGATE adds into this buffer, so the previous variable's numbers must be cleared. A group
    // holds repeats of one case, so its sum is that case's value times its number of references:
    // 3, 3, 1 gives twice case 3, then case 1. The buffer is filled before the store because a
    // source case may lie at a position the store overwrites.
    values.fill(0.0f);
    if (aggregate) {
      for (std::size_t p = 0; p < list.size(); ++p)
        values[static_cast<std::size_t>(group[p])] += wa.x(v, list[p]);
    } else {
      for (int p = 1; p <= new_length; ++p)
        values[static_cast<std::size_t>(p)] = wa.x(v, order[static_cast<std::size_t>(p - 1)]);
    }
    Text<48> descriptor;
    const Text<8> label = get_var_label_descriptor(v, descriptor);
    if (store_result(v, values, new_length, descriptor.view(), label.view(),
                     type_digit(wa.directory[v].type_code), wa.directory[v].tie, 0) != 0)
      break;
    ++done;
  }
  if (done < current_vlist.count) {
    put_int(-SCREEN, 1, done, 1, "Only ");
    put_text(SCREEN, " variables matched due to previous error");
    refresh_wa_summary();
    return matched(1);
  }
  session_switches.suppress_case_note = 0;
  if (put_text(OUT, "All variables matched.") != 0) return 1;

  if (keep_attributes) {
    if (put_text(OUT, ">>> CASID/GVAR not modified!") != 0) return 1;
  } else {
    // A second vector is needed because the order may refer back to a position already written:
    // with the order 3, 1 the new casid 1 would replace the old one that position 2 still needs.
    std::vector<Text<4>> casids(static_cast<std::size_t>(new_length) + 1);
    for (int p = 1; p <= new_length; ++p)
      casids[static_cast<std::size_t>(p)] =
          wa.casids[static_cast<std::size_t>(order[static_cast<std::size_t>(p - 1)])];
    for (int p = 1; p <= new_length; ++p)
      wa.casids[static_cast<std::size_t>(p)] = casids[static_cast<std::size_t>(p)];
    bool gvar_changed = false;
    if (wa.gvar_length != 0) {
      // The GVAR follows only when it covers the data, as the casids do.
      if (wa.gvar_length == n) {
        std::vector<std::int32_t> groups(static_cast<std::size_t>(new_length) + 1, 0);
        for (int p = 1; p <= new_length; ++p)
          groups[static_cast<std::size_t>(p)] =
              wa.gvar_groups[static_cast<std::size_t>(order[static_cast<std::size_t>(p - 1)])];
        for (int p = 1; p <= new_length; ++p)
          wa.gvar_groups[static_cast<std::size_t>(p)] = groups[static_cast<std::size_t>(p)];
        wa.gvar_length = new_length;
        gvar_changed = true;
      } else {
        // A GVAR of another length is left untouched, and the command still goes on to succeed.
        write_message(76, "GVAR/data length error");
      }
    }
    if (put_text(NOTE, gvar_changed ? "Casids and GVAR changed." : "Casids changed.") != 0) return 1;
  }
  refresh_wa_summary();
  show_wa_status();
  return 0;
}

}  // namespace kav
