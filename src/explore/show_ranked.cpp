// The ranking forms of SHOW: the top or bottom variables of each case or cases of each variable,
// the ranks of the top cases on the other variables, the ranks of one case (RANKS_FOR=), and the
// cases close to (CloseTo=) or away from (AwayFrom=) a reference case; and BERT, which does
// nothing. Reads current_vlist, the option table, the case selection and the WA; writes output.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "explore/explore_commands.h"
#include "explore/show.h"
#include "kernel/channels.h"
#include "kernel/fetch.h"
#include "kernel/messages.h"
#include "kernel/option_queries.h"
#include "kernel/options.h"
#include "kernel/output_line.h"
#include "kernel/statistics.h"
#include "kernel/work_area.h"
#include "language/variable_list.h"
#include "records/case_selection.h"
#include "records/command_state.h"
#include "records/session_records.h"
#include "records/work_area.h"

namespace kav {
namespace {

constexpr int PRINT_ONLY = 3;
constexpr int SCREEN = 2;
// Kinds for item_text. For names of cases and variables, the minus sign asks for the fixed-width
// form and the plain number for the trimmed one that NOALIGN chooses.
constexpr int ITEM_VARIABLE_WORD = 1;
constexpr int ITEM_CASE_WORD = 2;
constexpr int ITEM_CASID_GROUP = 13;
constexpr int ITEM_CASE = 20;
constexpr int ITEM_VARIABLE = 21;

// Filled once by run_ranked and only read afterwards. The sort index holds positions from 1, so
// position p stands for cases[p - 1].
struct Ranking {
  int channel = 1;
  int width = 0;                    // W, the line width
  int n = 0;                        // selected cases
  int m = 0;                        // length of the variables
  std::vector<std::int32_t> cases;  // [0..n-1] the selected case numbers
};

int nvars() {
  return current_vlist.count;
}
int var_at(int j) {
  return current_vlist.variables[static_cast<std::size_t>(j)];
}

// A display text followed by a blank (a trimmed kind brings its own blank).
int put_item(int channel, int kind, int i) {
  if (item_text(-channel, kind, i) != 0) return 1;
  return kind < 0 ? put_text(-channel, " ") : 0;
}

// The values of var# v over the selected cases and their sort index (1-based positions).
void sorted_order(const Ranking& r, int v, bool descending, std::vector<float>& values,
                  std::vector<std::int32_t>& index) {
  values.resize(static_cast<std::size_t>(std::max(r.n, 1)));
  index.resize(values.size());
  for (int i = 0; i < r.n; ++i)
    values[static_cast<std::size_t>(i)] = work_area.x(v, r.cases[static_cast<std::size_t>(i)]);
  sort_index(0, r.n, r.n, values.data(), descending ? 1 : 0, index.data());
}

// "not coherent": the ranked case is not among the selected ones.
int not_coherent() {
  write_message(0, "not coherent");
  return 1;
}

// Form 1: TOP/BOTTOM of variables, cases or ranks.
int show_top_bottom(const Ranking& r) {
  const int ch = r.channel;
  const bool top = keyword_given("TOP", 3) == 1;
  bool descending = false;
  std::string_view title;
  if (top) {
    // TOP runs from the largest down unless ASC is given, BOT from the smallest up unless DES is
    // given. The direction of the sort is the only difference between them, as the first items of
    // the index are shown in either case.
    descending = keyword_given("ASC", 3) != 1;
    title = descending ? "Showing top (largest)" : "Showing top (smallest)";
  } else {
    keyword_given("BOT", 3);
    descending = keyword_given("DES", 3) == 1;
    title = descending ? "Showing bottom (largest)" : "Showing bottom (smallest)";
  }
  enum class Kind { variables, cases, ranks };
  Kind kind = Kind::cases;
  // TOPCASES and BOTCASES are not tested: whatever names neither variables nor ranks is the form
  // by cases.
  if (keyword_given("TOPV", 4) == 1 || keyword_given("BOTV", 4) == 1)
    kind = Kind::variables;
  else if (keyword_given("TOPR", 4) == 1 || keyword_given("BOTR", 4) == 1)
    kind = Kind::ranks;
  const int w5 = get_line_metric(5, 0);
  const int w6 = get_line_metric(6, 0);
  const int most = std::max(kind == Kind::variables ? nvars() : r.n, 1);
  // One name opens the line, and each further name takes its width and a blank. With a line of 80,
  // w5 = 10 and w6 = 8, the form by variables fits (80 - 10 - 1) / 9 = 7 names and the form by
  // cases (80 - 8 - 1) / 11 = 6.
  const int fitting = kind == Kind::variables ? (r.width - w5 - 1) / (w6 + 1) : (r.width - w6 - 1) / (w5 + 1);
  int items = 0;
  // The default is what fits on a line, held between 1 and the number there is to show. The same
  // upper limit applies to ShowItems=, since the loops below read that many entries of the index.
  if (get_int_option(letter_slot('S'), OPTION_DEFAULT, 1, std::clamp(fitting, 1, most), 1, most,
                     "ShowItems=", items) != 0)
    return 1;
  // The ranks form ignores NOALIGN: its numbers are placed under the case names of the first line,
  // and these need their fixed width.
  const bool trimmed = kind != Kind::ranks && keyword_given("NOA", 3) == 1;
  const int case_kind = trimmed ? ITEM_CASE : -ITEM_CASE;
  const int var_kind = trimmed ? ITEM_VARIABLE : -ITEM_VARIABLE;
  if (put_trimmed_text(-ch, title) != 0 || put_int(-ch, 8, items, 1, " ") != 0 ||
      item_text(-ch, kind == Kind::variables ? ITEM_VARIABLE_WORD : ITEM_CASE_WORD, items != 1 ? 1 : 0) != 0)
    return 1;
  if (kind == Kind::ranks && put_text(-ch, " on 1st variable; rankings for the others.") != 0) return 1;
  if (emit_line(ch) != 0) return 1;
  std::vector<float> values;
  std::vector<std::int32_t> index;
  if (kind == Kind::variables) {
    const int nv = nvars();
    values.resize(static_cast<std::size_t>(nv));
    index.resize(static_cast<std::size_t>(nv));
    // Here the variables are sorted within one case, so values and index have one entry per
    // variable. The positions count from 1, as var_at does, and are passed on without subtracting
    // 1.
    for (int i = 0; i < r.n; ++i) {
      const int c = r.cases[static_cast<std::size_t>(i)];
      for (int j = 1; j <= nv; ++j) values[static_cast<std::size_t>(j - 1)] = work_area.x(var_at(j), c);
      sort_index(0, nv, nv, values.data(), descending ? 1 : 0, index.data());
      if (item_text(-ch, case_kind, c) != 0 || put_text(-ch, ":") != 0) return 1;
      // Makes the column behind the name the left margin, so that names carried over to a further
      // line are indented below the first; -2 takes this back before the line is ended.
      set_column(-3);
      for (int k = 0; k < items; ++k)
        if (put_item(ch, var_kind, var_at(index[static_cast<std::size_t>(k)])) != 0) return 1;
      set_column(-2);
      if (end_pending_line(ch) != 0) return 1;
    }
    return 0;
  }
  if (kind == Kind::cases) {
    for (int j = 1; j <= nvars(); ++j) {
      // Here the index refers to the selected cases, which are held from 0, hence the 1 subtracted
      // when a case is named.
      sorted_order(r, var_at(j), descending, values, index);
      if (item_text(-ch, var_kind, var_at(j)) != 0 || put_text(-ch, ":") != 0) return 1;
      set_column(-3);
      for (int k = 0; k < items; ++k)
        if (put_item(ch, case_kind,
                     r.cases[static_cast<std::size_t>(index[static_cast<std::size_t>(k)] - 1)]) != 0)
          return 1;
      set_column(-2);
      if (end_pending_line(ch) != 0) return 1;
    }
    return 0;
  }
  // Ranks: the top cases of the first variable, with the column each starts at.
  sorted_order(r, var_at(1), descending, values, index);
  // Positions are kept rather than case numbers, because the index of every later variable holds
  // positions and can be searched for them directly.
  std::vector<std::int32_t> top_positions(static_cast<std::size_t>(items));
  std::vector<int> columns(static_cast<std::size_t>(items));
  if (item_text(-ch, var_kind, var_at(1)) != 0 || put_text(-ch, ":") != 0) return 1;
  for (int k = 0; k < items; ++k) {
    top_positions[static_cast<std::size_t>(k)] = index[static_cast<std::size_t>(k)];
    if (put_text(-ch, " ") != 0) return 1;
    // Taken after the blank and before the name, so it is the column of the name's first
    // character; the ranks of the later variables start there.
    columns[static_cast<std::size_t>(k)] = get_line_metric(0, 0);
    if (item_text(-ch, case_kind,
                  r.cases[static_cast<std::size_t>(index[static_cast<std::size_t>(k)] - 1)]) != 0)
      return 1;
  }
  if (end_pending_line(ch) != 0) return 1;
  for (int j = 2; j <= nvars(); ++j) {
    sorted_order(r, var_at(j), descending, values, index);
    if (item_text(-ch, var_kind, var_at(j)) != 0 || put_text(-ch, ":") != 0) return 1;
    for (int k = 0; k < items; ++k) {
      // The place of a case in the sorted index is its rank: found at offset 4 it has rank 5.
      // Equal values do not share a rank; they get consecutive ones in the order the sort leaves
      // them.
      const auto found =
          std::find(index.begin(), index.begin() + r.n, top_positions[static_cast<std::size_t>(k)]);
      if (found == index.begin() + r.n) return not_coherent();
      set_column(columns[static_cast<std::size_t>(k)]);
      if (put_int(-ch, 1, found - index.begin() + 1, 0, "") != 0) return 1;
    }
    if (end_pending_line(ch) != 0) return 1;
  }
  return 0;
}

// Form 2: the rank of one case on every variable.
int show_ranks_for(const Ranking& r) {
  const int ch = r.channel;
  int c = 0;
  // Any case number up to MCAS is accepted here. Whether the case is selected is tested only after
  // the heading has been written.
  if (get_int_option(letter_slot('R'), OPTION_REQUIRED, 4, 1, 1, MCAS, "RANKS_FOR=", c) != 0) return 1;
  // Rank 1 is the largest value unless ASC is given.
  const bool descending = keyword_given("ASC", 3) != 1;
  if (put_text(-ch, "Show ranks on") != 0 || item_text(-ch, ITEM_VARIABLE_WORD, 1) != 0 ||
      put_text(-ch, " for") != 0 || item_text(-ch, ITEM_CASE_WORD, 0) != 0 || put_text(-ch, " ") != 0 ||
      item_text(ch, ITEM_CASE, c) != 0)
    return 1;
  const auto at = std::find(r.cases.begin(), r.cases.end(), c);
  if (at == r.cases.end()) return not_coherent();
  // Made to count from 1, like the entries of the index. With selected cases 4, 7, 9 and values 5,
  // 1, 3, case 9 has position 3; the descending index is 1, 3, 2, so its rank is 2.
  const int position = static_cast<int>(at - r.cases.begin()) + 1;
  const int room = get_line_metric(2, 1) + 1 + get_line_metric(6, 0);
  std::vector<float> values;
  std::vector<std::int32_t> index;
  for (int j = 1; j <= nvars(); ++j) {
    sorted_order(r, var_at(j), descending, values, index);
    const auto found = std::find(index.begin(), index.begin() + r.n, position);
    // Asks for the room of a whole entry first, so that a variable name and its rank are not torn
    // apart at the end of a line.
    if (ensure_line_room(ch, room) != 0) return 1;
    if (item_text(-ch, -ITEM_VARIABLE, var_at(j)) != 0 ||
        put_int(-ch, 1, found - index.begin() + 1, 1, " ") != 0 || put_text(-ch, " ") != 0)
      return 1;
  }
  return end_pending_line(ch);
}

// The neighbourhood forms: what they were asked for.
struct Neighbourhood {
  bool close = true;  // CloseTo (else AwayFrom)
  int c = 0;          // reference case
  float fuzz = 0.0f;
  bool details = false;
  bool counts_only = false;
  bool no_mark = false;
  int nearest = 0;     // N=, 0 when not given
  float distance = 0;  // DISTANCE=, or the number of units
  bool units = false;  // the distance is a number of spreads
  bool sdv = false;    // the spread is the standard deviation
  int kind = -ITEM_CASE;
};

int read_neighbourhood(const Ranking& r, int form, Neighbourhood& h) {
  const int ch = r.channel;
  h.close = form == 11;
  const char letter = h.close ? 'C' : 'A';
  // The reference case may be any case up to the length of the variables; it need not belong to
  // the selection.
  if (get_int_option(letter_slot(letter), OPTION_REQUIRED, 1, 1, 1, std::max(r.m, 1),
                     h.close ? "CloseTo=" : "AwayFrom=", h.c) != 0)
    return 1;
  if (h.close) {
    h.fuzz = session_settings.fuzz;
    if (get_real_option(letter_slot('F'), OPTION_UNCHANGED, 0, h.fuzz, 0.0f, 0.0f, "FUZZ=", h.fuzz) != 0)
      return 1;
  }
  h.details = keyword_given("DET", 3) == 1;
  h.counts_only = keyword_given("COU", 3) == 1;
  h.no_mark = keyword_given("NOM", 3) == 1;
  h.kind = keyword_given("NOA", 3) == 1 ? ITEM_CASE : -ITEM_CASE;
  // The reference case is never shown as its own neighbour, so N= can ask for at most n - 1 cases
  // if it is selected and for n if it is not.
  const bool reference_selected = std::find(r.cases.begin(), r.cases.end(), h.c) != r.cases.end();
  const int others = reference_selected ? r.n - 1 : r.n;
  const std::string_view within = h.close ? " within a distance of " : " outside a distance of ";
  if (named_value_given(letter_slot('N')) != 0) {
    if (get_int_option(letter_slot('N'), OPTION_DEFAULT, 1, 1, 1, std::max(others, 1), "N=", h.nearest) != 0)
      return 1;
    // N= ranks by absolute distance, while DETAILS needs signed ones, so N= switches DETAILS off
    // and with it the legend and the counts.
    h.details = false;
    if (put_int(-ch, 1, h.nearest, 1, "Show the ") != 0 ||
        item_text(-ch, ITEM_CASE_WORD, h.nearest != 1) != 0 ||
        put_text(-ch, h.close ? " closest to " : " most different from ") != 0)
      return 1;
  } else if (named_value_given(letter_slot('D')) != 0) {
    h.distance = named_value(letter_slot('D'));
    // A distance of -3 is taken as 3, with a notice on the screen.
    if (h.distance < 0.0f) {
      if (put_text(SCREEN, ">>> Negative distance: take absolute value.") != 0) return 1;
      h.distance = std::fabs(h.distance);
    }
    if (put_text(-ch, "Show") != 0 || item_text(-ch, ITEM_CASE_WORD, 1) != 0 || put_text(-ch, within) != 0 ||
        put_real(-ch, 8, h.distance, 1, "") != 0 || put_text(-ch, " from ") != 0)
      return 1;
  } else {
    // Without N= and DISTANCE= the distance is a number of spreads, half a spread for CloseTo and
    // two for AwayFrom, and limited to 0.1 to 1000. show_neighbours turns it into a limit for each
    // variable.
    h.units = true;
    h.sdv = keyword_given("SDV", 3) == 1;
    if (get_real_option(letter_slot('U'), OPTION_DEFAULT, 1, h.close ? 0.5f : 2.0f, 0.1f, 1000.0f,
                        "Unit=", h.distance) != 0)
      return 1;
    if (put_text(-ch, "Show") != 0 || item_text(-ch, ITEM_CASE_WORD, 1) != 0 || put_text(-ch, within) != 0 ||
        put_real(-ch, 8, h.distance, 1, "") != 0 || put_text(-ch, h.sdv ? "*std-devs" : "*midspreads") != 0 ||
        put_text(-ch, " from ") != 0)
      return 1;
  }
  if (item_text(ch, ITEM_CASID_GROUP, h.c) != 0) return 1;
  if (h.details) {
    // COUNTSONLY has an effect only together with DETAILS. In the heading of the counts the words
    // start at columns 10, 20 and 30, the columns that write_counts uses; change them together.
    if (!h.counts_only) {
      if (put_text(-ch, "Legend: (-) below (+) above ") != 0 ||
          (h.close && put_text(-ch, "(=) equal (plus/minus fuzz)") != 0) || end_pending_line(ch) != 0)
        return 1;
    } else if (put_text(ch, h.close ? "Counts   Above     Equal     Below" : "Counts   Above     Below") !=
               0) {
      return 1;
    }
  }
  return 0;
}

// The counts of the DETAILS classes at columns 10, 20 (and 30), a zero blank.
int write_counts(int ch, std::span<const std::size_t> counts) {
  int column = 10;
  for (const std::size_t k : counts) {
    set_column(column);
    if (put_int(-ch, 8, static_cast<std::int64_t>(k), 2, " ") != 0) return 1;
    column += 10;
  }
  return end_pending_line(ch);
}

// The DETAILS classes, each non-empty one on its own line at column start.
struct CaseClass {
  std::string_view mark;
  const std::vector<std::int32_t>* cases;
  int order;
};
// The first class shown follows the variable name on the same line. list_case_group ends the line
// after each class, so each later one is first moved to the start column. If every class is empty,
// a single "No" with the case word is written.
int write_classes(int ch, int kind, int start, std::span<const CaseClass> classes, int total) {
  bool first = true;
  for (const CaseClass& k : classes) {
    if (k.cases->empty()) continue;
    if (!first) set_column(start);
    first = false;
    if (put_text(-ch, k.mark) != 0 ||
        list_case_group(k.order, ch, kind, *k.cases, static_cast<int>(k.cases->size()), total) != 0)
      return 1;
  }
  if (first) return put_text(-ch, "No") != 0 || item_text(ch, ITEM_CASE_WORD, 1) != 0;
  return 0;
}

// One variable of a neighbourhood form.
int show_neighbours(const Ranking& r, const Neighbourhood& h, int v) {
  const int ch = r.channel;
  if (item_text(-ch, h.kind < 0 ? -ITEM_VARIABLE : ITEM_VARIABLE, v) != 0 || put_text(-ch, ":") != 0)
    return 1;
  const int start = get_line_metric(0, 0);
  const float reference = work_area.x(v, h.c);
  // The other cases sorted by ascending (signed with DETAILS) distance.
  std::vector<float> distances(static_cast<std::size_t>(std::max(r.n, 1)));
  for (int i = 0; i < r.n; ++i) {
    const float d = work_area.x(v, r.cases[static_cast<std::size_t>(i)]) - reference;
    // Signed distances put the cases below the reference first and those above last, as in -3, -1,
    // 2, 5; absolute ones put the nearest first.
    distances[static_cast<std::size_t>(i)] = h.details ? d : std::fabs(d);
  }
  float limit = h.distance;
  // The spread is that of the selected cases on this variable, including the reference case if it
  // is selected. With hinges 10 and 14 and Unit=0.5 the limit is 0.5 * 4 = 2.
  if (h.units) {
    std::vector<float> selected(distances.size());
    for (int i = 0; i < r.n; ++i)
      selected[static_cast<std::size_t>(i)] = work_area.x(v, r.cases[static_cast<std::size_t>(i)]);
    float spread = 0.0f;
    if (h.sdv) {
      mean_and_sd(spread, selected.data(), r.n);
    } else {
      float lower = 0.0f;
      float upper = 0.0f;
      hinges(0, selected.data(), r.n, lower, upper);
      spread = upper - lower;
    }
    limit = h.distance * spread;
  }
  // The ascending order of the distances; without DETAILS only the end the form names is
  // needed (one more entry than it shows, for the reference case).
  std::vector<std::int32_t> index(distances.size());
  // The start values ask for the whole order, which DETAILS needs because it looks at both sides
  // of the reference.
  int low = r.n;
  int high = 0;
  if (!h.details) {
    const auto within =
        std::count_if(distances.begin(), distances.begin() + r.n, [&](float d) { return d < limit; });
    const auto beyond =
        std::count_if(distances.begin(), distances.begin() + r.n, [&](float d) { return d > limit; });
    const int wanted = h.nearest > 0 ? h.nearest : static_cast<int>(h.close ? within : beyond);
    // CloseTo needs the small end and AwayFrom the large one. With 10 cases and N=3, CloseTo sets
    // low to 4 and AwayFrom sets high to 4, so 3 cases remain even if the reference is among them.
    low = h.close ? std::min(wanted + 1, r.n) : 0;
    high = h.close ? 0 : std::min(wanted + 1, r.n);
  }
  // If the wanted end covers all cases, one full sort does the work. Otherwise only the first low
  // and last high entries of the index are asked for, and the loops below must not read those in
  // between.
  if (low + high >= r.n) {
    low = r.n;
    high = 0;
    sort_index(0, r.n, r.n, distances.data(), 0, index.data());
  } else {
    std::vector<float> sorted(distances.begin(), distances.begin() + r.n);
    sort_values(sorted.data(), r.n);
    sort_index_ends(r.n, distances.data(), sorted.data(), low, high, index.data());
  }
  std::vector<std::int32_t> others;
  std::vector<float> dist;
  // Drops the reference case by its number and keeps others and dist parallel, both in ascending
  // order of distance.
  auto take = [&](int i) {
    const int p = index[static_cast<std::size_t>(i)] - 1;
    if (r.cases[static_cast<std::size_t>(p)] == h.c) return;
    others.push_back(r.cases[static_cast<std::size_t>(p)]);
    dist.push_back(distances[static_cast<std::size_t>(p)]);
  };
  for (int i = 0; i < low; ++i) take(i);
  for (int i = r.n - high; i < r.n; ++i) take(i);
  // The number of other cases, and of those in the part of the order at hand.
  const int total = r.n - static_cast<int>(std::count(r.cases.begin(), r.cases.end(), h.c));
  const int m = static_cast<int>(others.size());
  std::vector<std::int32_t> chosen;
  if (h.nearest > 0) {
    const int k = std::min(h.nearest, m);
    set_column(-3);
    for (int i = 0; i < k; ++i) {
      // The nearest stand at the front and the most distant at the back. For distances 1, 4, 6, 9
      // and N=2, AwayFrom names the case at 9 and then the one at 6.
      const int at = h.close ? i : m - 1 - i;
      if (put_item(ch, h.kind, others[static_cast<std::size_t>(at)]) != 0) return 1;
    }
    set_column(-2);
    return end_pending_line(ch);
  }
  if (h.details) {
    std::vector<std::int32_t> above;
    std::vector<std::int32_t> equal;
    std::vector<std::int32_t> below;
    for (int i = 0; i < m; ++i) {
      const float d = dist[static_cast<std::size_t>(i)];
      const std::int32_t c = others[static_cast<std::size_t>(i)];
      if (h.close) {
        // Equality is tested first, so a case within the fuzz counts as equal even if the limit is
        // smaller than the fuzz. With fuzz 0.5 and limit 3, a distance of 0.4 is equal, 2 is
        // above, -2 is below, and -3 belongs to no class.
        if (std::fabs(d) <= h.fuzz)
          equal.push_back(c);
        else if (h.fuzz < d && d < limit)
          above.push_back(c);
        else if (-limit < d && d < -h.fuzz)
          below.push_back(c);
      } else if (d >= limit) {
        above.push_back(c);
      } else if (d <= -limit) {
        below.push_back(c);
      }
    }
    if (h.counts_only) {
      if (h.close)
        return write_counts(ch, std::array<std::size_t, 3>{above.size(), equal.size(), below.size()});
      return write_counts(ch, std::array<std::size_t, 2>{above.size(), below.size()});
    }
    if (h.close) {
      // The lower class is reversed so that both sides start with the nearest case: -3, -1 is
      // shown as -1, -3.
      const std::array<CaseClass, 3> classes{{{"(+)", &above, 0}, {"(=)", &equal, 0}, {"(-)", &below, 1}}};
      return write_classes(ch, h.kind, start, classes, total);
    }
    // Both classes are reversed, so the cases run from the highest value down: distances 5, 9
    // above are shown as 9, 5 and -9, -5 below as -5, -9.
    const std::array<CaseClass, 2> classes{{{"(+)", &above, 1}, {"(-)", &below, 1}}};
    return write_classes(ch, h.kind, start, classes, total);
  }
  if (!h.close) {
    for (int i = 0; i < m; ++i)
      if (dist[static_cast<std::size_t>(i)] > limit) chosen.push_back(others[static_cast<std::size_t>(i)]);
    // The list is in ascending order of distance, and order 1 turns it round so that the most
    // distant case comes first.
    return list_case_group(1, ch, h.kind, chosen, static_cast<int>(chosen.size()), total);
  }
  // With NOMARK the cases equal within the fuzz are listed among the others and not set apart in
  // brackets.
  if (h.no_mark) {
    for (int i = 0; i < m; ++i)
      if (dist[static_cast<std::size_t>(i)] < limit) chosen.push_back(others[static_cast<std::size_t>(i)]);
    return list_case_group(0, ch, h.kind, chosen, static_cast<int>(chosen.size()), total);
  }
  std::vector<std::int32_t> equal;
  // The distances ascend, so the loop may stop at the first one that reaches the limit. With limit
  // 3, fuzz 0.5 and distances 0, 0.4, 2, 5, two cases are equal, one is chosen, and the last is
  // not looked at further.
  for (int i = 0; i < m && dist[static_cast<std::size_t>(i)] < limit; ++i)
    (dist[static_cast<std::size_t>(i)] <= h.fuzz ? equal : chosen)
        .push_back(others[static_cast<std::size_t>(i)]);
  // "All" and "No" are judged on both lists together; either list alone would give a wrong answer
  // when the cases are divided between them.
  const int found = static_cast<int>(equal.size() + chosen.size());
  if (found >= total || found == 0)
    return put_text(-ch, found == 0 ? "No" : "All") != 0 || item_text(ch, ITEM_CASE_WORD, 1) != 0;
  if (!equal.empty()) {
    // The bracketed group uses order 2, which leaves the line open for the closing bracket and the
    // cases that follow.
    if (put_text(-ch, "[") != 0 ||
        list_case_group(2, ch, h.kind, equal, static_cast<int>(equal.size()), total + 1) != 0 ||
        put_text(-ch, "] ") != 0)
      return 1;
    // Only equal cases: nothing follows the brackets.
    if (chosen.empty()) return end_pending_line(ch);
  }
  // There is at least one case left to list here: finding none at all and finding only equal ones
  // have both been dealt with above.
  return list_case_group(0, ch, h.kind, chosen, static_cast<int>(chosen.size()), total);
}

// Shared start of the four forms: channel and width, the selected cases, and the test of the
// values; then form 1 or 2 is run, or the neighbourhood request is read once and applied to each
// variable in turn.
int run_ranked(int form) {
  Ranking r;
  if (keyword_given("NOD", 3) == 1 || global_option_flag(FLAG_DISPLAY_ON) == 0) {
    // The line width is switched before it is read into r.width, because the number of names that
    // fit on a line is worked out from it.
    set_line_width(2);
    r.channel = PRINT_ONLY;
  }
  r.width = get_line_metric(4, 0);
  if (check_analysis_variables(current_vlist, r.n, r.m, 0) != 0) return 1;
  r.cases.assign(case_selection.selected_cases.begin() + 1, case_selection.selected_cases.begin() + 1 + r.n);
  std::vector<float> values(static_cast<std::size_t>(std::max(r.n, 1)));
  // Every variable is tested before the first heading is written, so a value that is not finite
  // stops the command without half a table.
  for (int j = 1; j <= nvars(); ++j) {
    for (int i = 0; i < r.n; ++i)
      values[static_cast<std::size_t>(i)] = work_area.x(var_at(j), r.cases[static_cast<std::size_t>(i)]);
    if (!all_finite(values.data(), r.n)) return refuse_non_finite(var_at(j));
  }
  if (form == 1) return show_top_bottom(r);
  if (form == 2) return show_ranks_for(r);
  Neighbourhood h;
  if (read_neighbourhood(r, form, h) != 0) return 1;
  for (int j = 1; j <= nvars(); ++j)
    if (show_neighbours(r, h, var_at(j)) != 0) return 1;
  return 0;
}

}  // namespace

// k is first held within the list. An empty group gives "No" even if the total is 0 as well, and a
// group that covers the total gives "All"; both end the line whatever the order, including order
// 2.
int list_case_group(int order, int channel, int kind, std::span<const std::int32_t> cases, int k, int total) {
  k = std::clamp(k, 0, static_cast<int>(cases.size()));
  if (k >= total || k == 0)
    return put_text(-channel, k == 0 ? "No" : "All") != 0 || item_text(channel, ITEM_CASE_WORD, 1) != 0;
  if (order == 2) {
    for (int i = 0; i < k; ++i)
      if (put_item(channel, kind, cases[static_cast<std::size_t>(i)]) != 0) return 1;
    return 0;
  }
  set_column(-3);
  for (int i = 0; i < k; ++i) {
    const int at = order == 0 ? i : k - 1 - i;
    // The margin set above is taken back on an interruption too, so that it does not carry over to
    // later output.
    if (put_item(channel, kind, cases[static_cast<std::size_t>(at)]) != 0) {
      set_column(-2);
      return 1;
    }
  }
  set_column(-2);
  return end_pending_line(channel);
}

int show_ranked(int form) {
  const int status = run_ranked(form);
  set_line_width(1);
  // The options are cleared only after success, while the line width is put back in either case,
  // which undoes the change made for print-only output.
  if (status == 0) reset_command_options();
  return status;
}

// The keyword tests do not influence the result, which is 0 in every case; each loop merely ends
// at the first word that was given.
int cmd_bert() {
  for (const std::string_view word : {"MAT", "C1", "C2"})
    if (keyword_given(word, static_cast<int>(word.size())) == 1) break;
  for (const std::string_view word : {"ROW", "COL", "TABL"})
    if (keyword_given(word, static_cast<int>(word.size())) == 1) break;
  return 0;
}

}  // namespace kav
