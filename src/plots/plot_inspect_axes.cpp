// Plot Inspect windows (plot-start limits, SLimit, WIndow and the subsets they leave), the point
// symbols and plot size (TYpe, SIze), the ladder of re-expressions (XT, YT), the value columns the
// axes show (P, SAve) and the plot variables (plot start, X, Y).
#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "kernel/channels.h"
#include "kernel/coding.h"
#include "kernel/fetch.h"
#include "kernel/help_display.h"
#include "kernel/messages.h"
#include "kernel/option_queries.h"
#include "kernel/options.h"
#include "kernel/output_line.h"
#include "kernel/prompts.h"
#include "kernel/results.h"
#include "kernel/statistics.h"
#include "kernel/utilities.h"
#include "kernel/work_area.h"
#include "plots/plot_inspect.h"
#include "records/case_selection.h"
#include "records/matrix_area.h"
#include "records/option_table.h"
#include "records/scratch.h"
#include "records/session_records.h"
#include "records/variable_list.h"
#include "records/work_area.h"

namespace kav {

char the_dot();

namespace {

constexpr int SCREEN = 2;
constexpr int ITEM_VAR_LABEL = 14;

std::size_t at(int i) {
  return static_cast<std::size_t>(i);
}

PlotInspectState& st() {
  return plot_inspect().state;
}
PlotPointTable& pts() {
  return plot_inspect().points;
}
PlotInspectSession& ses() {
  return plot_inspect().session;
}

bool shown(int i) {
  return pts().level[at(i)] == st().current_level;
}

int few_points_warning() {
  const int ch = st().output_channel;
  if (put_text(ch, ">>> 0 or 1 case left in subset.") != 0) return 1;
  if (put_text(ch, " Type WINDOW LAST to go back to previous selection.") != 0) return 1;
  return put_text(ch, " Type WINDOW ALL to go back to initial selection.");
}

int subset_range(int column, float& low, float& high) {
  std::vector<float> x;
  for (int i = 1; i <= st().point_count; ++i)
    if (shown(i)) x.push_back(pts().value[at(column)][at(i)]);
  if (x.size() < 2) {
    few_points_warning();
    return 1;
  }
  vector_min_max(x.data(), static_cast<int>(x.size()), low, high);
  return 0;
}

void all_points_range(int column, float& low, float& high) {
  const int n = st().point_count;
  if (n <= 0) {
    low = high = 0.0f;
    return;
  }
  vector_min_max(pts().value[at(column)].data() + 1, n, low, high);
}

// Raises the level of every point outside the columns and rows given; returns how many.
void push_window(int c_low, int c_high, int r_low, int r_high, std::vector<int>& raised) {
  for (int i = 1; i <= st().point_count; ++i) {
    const int c = pts().column[at(i)];
    const int r = pts().row[at(i)];
    if (c < c_low || c > c_high || r < r_low || r > r_high) {
      pts().level[at(i)] += 1;
      raised.push_back(i);
    }
  }
}

std::string casid_text(int c) {
  return std::string(get_casid(c).trimmed());
}

// A case of the plot that must be shown: its point, or 0 after the message.
int shown_case_point(int c) {
  const int p = point_of_case(c);
  if (p == 0 || !shown(p)) {
    put_text(st().output_channel, ">>> Requested case outside current window.");
    return 0;
  }
  return p;
}

int case_window(int& window_set) {
  PlotInspectState& s = st();
  int c_low = 1;
  int c_high = s.plot_width;
  int r_low = 1;
  int r_high = s.plot_height;
  std::string description;
  if (named_value_given(letter_slot('A')) != 0) {
    int c = 0;
    if (check_int_range(c, named_value(letter_slot('A')), 1, MCAS, "Around=case#") != 0) return 1;
    const int p = shown_case_point(c);
    if (p == 0) return 1;
    int prox_x = 5;
    int prox_y = 5;
    if (read_proximity(prox_x, prox_y) != 0) return 1;
    const int c0 = pts().column[at(p)];
    const int r0 = pts().row[at(p)];
    c_low = std::max(c0 - prox_x, 1);
    c_high = std::min(c0 + prox_x, s.plot_width);
    r_low = std::max(r0 - prox_y, 1);
    r_high = std::min(r0 + prox_y, s.plot_height);
    description = "Window around " + casid_text(c);
  } else if (named_value_given(letter_slot('C')) != 0) {
    std::array<float, 9> v{};
    int n = 0;
    if (get_value_list(letter_slot('C'), 1, "Corners=(case1,case2)", v, 2, n) != 0) return 1;
    if (n >= 2) {
      int c1 = 0;
      int c2 = 0;
      if (check_int_range(c1, v[1], 1, MCAS, "Case1") != 0) return 1;
      if (check_int_range(c2, v[2], 1, MCAS, "Case2") != 0) return 1;
      const int p1 = shown_case_point(c1);
      if (p1 == 0) return 1;
      const int p2 = shown_case_point(c2);
      if (p2 == 0) return 1;
      c_low = std::min(pts().column[at(p1)], pts().column[at(p2)]);
      c_high = std::max(pts().column[at(p1)], pts().column[at(p2)]);
      r_low = std::min(pts().row[at(p1)], pts().row[at(p2)]);
      r_high = std::max(pts().row[at(p1)], pts().row[at(p2)]);
      description = "Window limits " + casid_text(c1) + " " + casid_text(c2);
    } else {
      int c1 = 0;
      if (check_int_range(c1, v[1], 1, MCAS, "Case ") != 0) return 1;
      const int p1 = shown_case_point(c1);
      if (p1 == 0) return 1;
      const int c = pts().column[at(p1)];
      const int r = pts().row[at(p1)];
      const int edge_c = s.plot_width - c < c ? s.plot_width : 1;
      const int edge_r = s.plot_height - r < r ? s.plot_height : 1;
      c_low = std::min(c, edge_c);
      c_high = std::max(c, edge_c);
      r_low = std::min(r, edge_r);
      r_high = std::max(r, edge_r);
      description = "Window limits " + casid_text(c1) + "& edge";
    }
  } else {
    std::array<float, 9> v{};
    int n = 0;
    if (get_value_list(letter_slot('W'), 1, "Window=(x_low,x_high,y_low,y_high)", v, 4, n) != 0) return 1;
    auto w = [&](int k) { return static_cast<int>(truncate_to_int(v[at(k)])); };
    if (n >= 1) c_low = std::min(std::max(w(1), 1), s.plot_width);
    if (n >= 2) c_high = std::max(std::min(w(2), s.plot_width), 1);
    if (n >= 3) r_low = std::min(std::max(w(3), 1), s.plot_height);
    if (n >= 4) r_high = std::max(std::min(w(4), s.plot_height), 1);
    description = "User specified window";
  }
  std::vector<int> raised;
  push_window(c_low, c_high, r_low, r_high, raised);
  const float saved[4] = {s.window_x_low, s.window_x_high, s.window_y_low, s.window_y_high};
  if (subset_x_range() != 0 || subset_y_range() != 0) {
    for (int i : raised) pts().level[at(i)] -= 1;
    s.window_x_low = saved[0];
    s.window_x_high = saved[1];
    s.window_y_low = saved[2];
    s.window_y_high = saved[3];
    // The previous subset and limits stay: the ALL step does not follow.
    window_set = 0;
    return 0;
  }
  ses().window_description = description;
  window_set = 0;
  return 0;
}

}  // namespace

int select_window_points() {
  PlotInspectState& s = st();
  const auto& xv = pts().value[at(ses().plot_x_column)];
  const auto& yv = pts().value[at(ses().plot_y_column)];
  int dropped = 0;
  for (int i = 1; i <= s.point_count; ++i) {
    const bool out = xv[at(i)] < s.window_x_low || xv[at(i)] > s.window_x_high ||
                     yv[at(i)] < s.window_y_low || yv[at(i)] > s.window_y_high;
    pts().level[at(i)] = out ? 1 : 0;
    if (out) ++dropped;
  }
  if (dropped != 0 && put_int(s.output_channel, 1, dropped, -1, "dropped.") != 0) return 0;
  if (dropped >= s.point_count - 1) few_points_warning();
  return 0;
}

int subset_x_range() {
  float lo = 0.0f;
  float hi = 0.0f;
  if (subset_range(ses().plot_x_column, lo, hi) != 0) return 1;
  st().window_x_low = lo;
  st().window_x_high = hi;
  return 0;
}

int subset_y_range() {
  float lo = 0.0f;
  float hi = 0.0f;
  if (subset_range(ses().plot_y_column, lo, hi) != 0) return 1;
  st().window_y_low = lo;
  st().window_y_high = hi;
  return 0;
}

int set_pi_window(int mode, int& window_set) {
  PlotInspectState& s = st();
  const int ch = s.output_channel;
  window_set = 1;
  if (keyword_given("PER", 3) == 1) {
    s.window_x_low = s.window_y_low = 0.0f;
    s.window_x_high = s.window_y_high = 100.0f;
    window_set = 0;
    select_window_points();
    ses().window_description = "Percent scale";
  } else if (keyword_given("NOO", 3) == 1 || keyword_given("NOF", 3) == 1 || keyword_given("IFE", 3) == 1 ||
             keyword_given("OFE", 3) == 1 || keyword_given("HIN", 3) == 1) {
    int kind = 0;  // 0 outer fences, 1 hinges, 2 inner fences
    if (keyword_given("NOO", 3) == 1 || keyword_given("IFE", 3) == 1)
      kind = 2;
    else if (keyword_given("HIN", 3) == 1)
      kind = 1;
    std::array<float, 6> fx{};
    std::array<float, 6> fy{};
    std::vector<float> work(at(s.point_count));
    const int n = s.point_count;
    std::copy(pts().value[at(ses().plot_x_column)].begin() + 1,
              pts().value[at(ses().plot_x_column)].begin() + 1 + n, work.begin());
    hinges_and_fences(0, work.data(), n, fx.data());
    std::copy(pts().value[at(ses().plot_y_column)].begin() + 1,
              pts().value[at(ses().plot_y_column)].begin() + 1 + n, work.begin());
    hinges_and_fences(0, work.data(), n, fy.data());
    static constexpr std::array<std::string_view, 3> messages{
        "FAR out values removed: min/max set to outer fences", "values outside hinges removed",
        "FAR and OUT values removed; min/max set to inner fences"};
    static constexpr std::array<std::string_view, 3> descriptions{"Window=Outer fences", "Window=hinges",
                                                                  "Window=Ifences"};
    static constexpr std::array<int, 3> lower{LOWER_OUTER_FENCE, LOWER_HINGE, LOWER_INNER_FENCE};
    if (put_text(ch, messages[at(kind)]) != 0) return 1;
    const int lo = lower[at(kind)] - 1;
    s.window_x_low = fx[at(lo)];
    s.window_x_high = fx[at(lo + 1)];
    s.window_y_low = fy[at(lo)];
    s.window_y_high = fy[at(lo + 1)];
    // The fences are clamped to the loaded variables' range only where the plot shows those
    // variables (column 1 across, column 2 up, as loaded): a re-expressed, derived or swapped
    // axis has a range of its own.
    if (ses().plot_x_column == 1 && ses().plot_y_column == 2) {
      s.window_x_low = std::max(s.window_x_low, s.global_x_low);
      s.window_x_high = std::min(s.window_x_high, s.global_x_high);
      s.window_y_low = std::max(s.window_y_low, s.global_y_low);
      s.window_y_high = std::min(s.window_y_high, s.global_y_high);
    }
    window_set = 0;
    select_window_points();
    ses().window_description = descriptions[at(kind)];
  } else if (keyword_given("LIM", 3) == 1 || named_value_given(letter_slot('L')) != 0) {
    if (named_value_given(letter_slot('L')) != 0) {
      std::array<float, 9> v{};
      int n = 0;
      if (get_value_list(letter_slot('L'), 1, "Limit=()", v, 4, n) != 0) return 1;
      float* limits[4] = {&s.window_x_low, &s.window_x_high, &s.window_y_low, &s.window_y_high};
      for (int k = 1; k <= n; ++k) *limits[k - 1] = v[at(k)];
    } else {
      if (put_text(SCREEN, "Current settings are:") != 0) return 1;
      if (put_real(-SCREEN, 8, s.window_x_low, 1, "xmin=") != 0 ||
          put_real(-SCREEN, 8, s.window_x_high, 1, " xmax=") != 0 ||
          put_real(-SCREEN, 8, s.window_y_low, 1, " ymin=") != 0 ||
          put_real(SCREEN, 8, s.window_y_high, 1, " ymax=") != 0)
        return 1;
      if (put_text(SCREEN, "Enter new values") != 0) return 1;
      std::array<float, 5> v{0.0f, s.window_x_low, s.window_x_high, s.window_y_low, s.window_y_high};
      int n = 4;
      if (prompt_value_list(v, 4, n, 0, 0, 0) != 0) return 1;
      float* limits[4] = {&s.window_x_low, &s.window_x_high, &s.window_y_low, &s.window_y_high};
      for (int k = 1; k <= std::min(n, 4); ++k) *limits[k - 1] = v[at(k)];
    }
    if (put_text(ch, "User set minima and maxima") != 0) return 1;
    select_window_points();
    window_set = 0;
    ses().window_description = "User set min/max";
  } else if (mode == 2) {
    if (named_value_given(letter_slot('Q')) != 0) {
      if (s.trace_column == 0 && s.trace_row == 0) {
        put_text(SCREEN, ">>> Add a TRACE first");
        return 1;
      }
      int q = 0;
      if (check_int_range(q, named_value(letter_slot('Q')), 1, 4, "Q") != 0) return 1;
      for (int i = 1; i <= s.point_count; ++i) {
        const int r = pts().row[at(i)];
        const int c = pts().column[at(i)];
        const bool upper = r > s.trace_row;
        const bool left = c <= s.trace_column;
        const bool keep = (q == 1 && upper && left) || (q == 2 && upper && !left) ||
                          (q == 3 && !upper && left) || (q == 4 && !upper && !left);
        if (!keep) pts().level[at(i)] += 1;
      }
      static constexpr std::array<std::string_view, 5> names{"", "Window=Q1", "Window=Q2", "Window=Q3",
                                                             "Window=Q4"};
      ses().window_description = names[at(q)];
      if (subset_x_range() != 0 || subset_y_range() != 0) return 1;
      window_set = 0;
    } else if (keyword_given("LA", 2) == 1 || keyword_given("BA", 2) == 1) {
      ses().window_description = "previous window";
      for (int i = 1; i <= s.point_count; ++i)
        if (pts().level[at(i)] != 0) pts().level[at(i)] -= 1;
      if (subset_x_range() != 0 || subset_y_range() != 0) return 1;
      window_set = 0;
    } else if (keyword_given("PE", 2) == 1) {
      // nothing set: the ALL step follows
    } else if (named_value_given(letter_slot('A')) != 0 || named_value_given(letter_slot('W')) != 0 ||
               named_value_given(letter_slot('C')) != 0) {
      if (case_window(window_set) != 0) return 1;
    }
  }
  if (window_set == 1) {
    if (mode != 2) {
      if (keyword_given("GLO", 3) == 1) s.global_window = 1;
      if (keyword_given("NOG", 3) == 1) s.global_window = 0;
    }
    if (s.global_window == 1) {
      if (ses().plot_x_column == 1 && ses().plot_y_column == 2) {
        s.window_x_low = s.global_x_low;
        s.window_x_high = s.global_x_high;
        s.window_y_low = s.global_y_low;
        s.window_y_high = s.global_y_high;
      } else {
        if (put_text(ch, ">>> No global min/max available") != 0) return 1;
        s.global_window = 0;
      }
    }
    if (s.global_window == 0) {
      all_points_range(ses().plot_x_column, s.window_x_low, s.window_x_high);
      all_points_range(ses().plot_y_column, s.window_y_low, s.window_y_high);
    }
    select_window_points();
    ses().window_description = " ";
    if (put_text(-ch, ">>> All") != 0 || item_text(-ch, 2, 1) != 0 || put_text(ch, " shown.") != 0) return 1;
  }
  return 0;
}

// ---- symbols and size

int choose_pi_symbols() {
  PlotInspectState& s = st();
  s.third_variable = 0;
  s.symbol_kind = session_settings.plot_size % 10;
  if (keyword_given("NUM", 3) == 1) {
    s.symbol_kind = 1;
  } else if (keyword_given("GVA", 3) == 1 || named_value_given(letter_slot('G')) != 0) {
    s.symbol_kind = 2;
    if (named_value_given(letter_slot('G')) != 0 &&
        check_var_range(s.third_variable, named_value(letter_slot('G')), "GVAR=var#") != 0)
      return 1;
  } else if (keyword_given("DOT", 3) == 1) {
    s.symbol_kind = 0;
  } else if (keyword_given("CAS", 3) == 1) {
    s.symbol_kind = 3;
  } else if (named_value_given(letter_slot('T')) != 0) {
    s.symbol_kind = 4;
    if (check_var_range(s.third_variable, named_value(letter_slot('T')), "THIRD=var#") != 0) return 1;
  }
  if (keyword_given("FUL", 3) == 1) s.symbol_width = 4;
  if (named_value_given(letter_slot('S')) != 0 &&
      check_int_range(s.symbol_width, named_value(letter_slot('S')), 1, 8, "Symbol_width=") != 0)
    return 1;
  return 0;
}

namespace {

// Writes text into a point's symbol from character p on; the characters before p stay.
void write_symbol(int i, int p, std::string_view text) {
  Text<8>& sym = pts().symbol[at(i)];
  sym = fixed_columns(sym.view(), at(p - 1)) + std::string(text);
}

std::string number_text(int v) {
  std::string t = std::to_string(v);
  if (t.size() > 4) t = t.substr(t.size() - 4);
  return t;
}

int case_of(int i) {
  return pts().case_number[at(i)];
}

int group_symbols(int p) {
  PlotInspectState& s = st();
  const int ch = s.output_channel;
  std::vector<int> groups(at(s.point_count + 1), 0);
  std::string description;
  int m = 0;
  if (s.third_variable == 0) {
    if (!check_gvar_stored()) return 1;
    m = work_area.gvar_length;
    description = std::string(work_area.gvar_description.trimmed());
    for (int i = 1; i <= s.point_count; ++i) {
      const int c = case_of(i);
      groups[at(i)] = c >= 1 && c <= m ? work_area.gvar_groups[at(c)] : 0;
    }
  } else {
    int total = 0;
    if (fetch_values_without_note(total, m, s.third_variable) != 0) return 1;
    Text<48> descriptor;
    get_var_label_descriptor(s.third_variable, descriptor);
    description = std::string(descriptor.trimmed());
    for (int i = 1; i <= std::min(m, s.point_count); ++i)
      groups[at(i)] = static_cast<int>(truncate_to_int(std::fabs(scratch_vectors.analysis_values[at(i)])));
  }
  if (m > s.point_count && put_text(ch, ">>> GVAR longer than data.") != 0) return 1;
  if (m < s.point_count && put_text(ch, ">>> GVAR shorter than data.") != 0) return 1;
  if (s.third_variable != 0)
    for (int i = m + 1; i <= s.point_count; ++i) groups[at(i)] = 0;
  if (put_text(-ch, "GVAR:" + description) != 0) return 1;
  const bool centroids = session_settings.centroid_marker == '*';
  if (put_text(ch, centroids ? " (show centroids)" : "") != 0) return 1;
  for (int i = 1; i <= s.point_count; ++i) {
    std::string text = number_text(groups[at(i)]);
    if (centroids) {
      // A centroid case's casid ends in "*": its text is the casid before the mark.
      const int c = case_of(i);
      const std::string casid =
          c >= 1 && c <= MCAS ? std::string(work_area.casids[at(c)].view()) : std::string();
      const std::size_t k = casid.size() >= 2 ? 1 + trimmed_copy(casid.substr(1, 3)).size() : 0;
      if (k >= 2 && k <= casid.size() && casid[k - 1] == '*') text = casid.substr(0, k - 1);
    }
    write_symbol(i, p, text);
  }
  return 0;
}

int depth_symbols(int p) {
  PlotInspectState& s = st();
  const int ch = s.output_channel;
  int total = 0;
  int m = 0;
  if (fetch_values_without_note(total, m, s.third_variable) != 0) return 1;
  std::vector<float> values(at(m + 1));
  std::copy(scratch_vectors.analysis_values.begin() + 1, scratch_vectors.analysis_values.begin() + 1 + m,
            values.begin() + 1);
  if (!all_finite(values.data() + 1, m)) return refuse_non_finite(s.third_variable);
  if (m != s.point_count && put_text(ch, ">>> Third v# differs in length.") != 0) return 1;
  put_caption_item("3rd variable is", s.third_variable);
  float lo = 0.0f;
  float hi = 0.0f;
  if (s.global_window == 1) {
    float median = 0.0f;
    get_var_summary(s.third_variable, lo, hi, median);
  } else if (m > 0) {
    vector_min_max(values.data() + 1, m, lo, hi);
  }
  s.symbol_placement = 2;
  // A symbol is a character: the k-th is character k of symbols.
  std::string symbols = keyword_given("NOS", 3) == 1 ? std::string(" ") : std::string(".:;o%#@");
  if (keyword_given("NOS", 3) == 1) symbols.clear();
  int kind = 0;
  std::string description;
  int count = 0;
  std::array<float, 3> parameters{};
  if (code_variable(kind, CODING_EQUAL_WIDTH, symbols, description, count, parameters) != 0) return 1;
  count = std::max(count, 1);
  std::array<float, 22> cuts{};
  if (kind == CODING_REFERENCE) {
    float minimum = 0.0f;
    float maximum = 0.0f;
    float median = 0.0f;
    get_var_summary(s.third_variable, minimum, maximum, median);
    cuts[1] = named_value_given(letter_slot('R')) != 0 ? named_value(letter_slot('R')) : median;
    cuts[2] = parameters[2];
    if (character_count(symbols) >= 2)
      symbols = std::string(character_at(symbols, 1)) + get_plot_symbol(4) +
                symbols.substr(character_prefix_length(symbols, 2));
  } else if (kind >= CODING_MARK_EQUAL && kind <= CODING_MARK_BELOW) {
    cuts[1] = parameters[1];
    cuts[2] = parameters[2];
  }
  if (kind == CODING_EQUAL_WIDTH) {
    kind = CODING_GIVEN_RANGE;
    cuts[1] = lo;
    cuts[2] = hi;
  }
  std::vector<std::int32_t> codes(at(m + 1), 0);
  if (apply_coding(kind, values, m, count, codes, cuts) != 0) return 1;
  const std::size_t symbol_count = character_count(symbols);
  for (int i = 1; i <= s.point_count; ++i) {
    std::string c(1, the_dot());
    if (i <= m) {
      const int k = codes[at(i)];
      // A point without a class (a code past the symbols) keeps the dot.
      if (k >= 1 && at(k) <= symbol_count) c = character_at(symbols, at(k));
    }
    write_symbol(i, p, c);
  }
  if (put_text(-ch, std::string(trimmed(description))) != 0) return 1;
  if (put_real(-ch, 1, lo, 1, " Range=(") != 0 || put_real(-ch, 1, hi, 1, ",") != 0) return 1;
  if (put_text(-ch, ") Depth symbols: (lo)\"" +
                        symbols.substr(0, character_prefix_length(symbols, at(std::max(count, 0)))) +
                        "\"(hi).") != 0)
    return 1;
  if (emit_line(ch) != 0) return 1;
  ses().marker_description = trimmed(description);
  return 0;
}

}  // namespace

int pi_symbols() {
  PlotInspectState& s = st();
  s.symbol_placement = 0;
  s.symbol_length = 4;
  int p = 1;
  if (get_int_option(letter_slot('P'), OPTION_DEFAULT, 1, 1, 1, 8, "Pos=char#", p) != 0) return 1;
  const int o = p - 1;
  switch (s.symbol_kind) {
    case 1:
      ses().marker_description = "case number";
      s.symbol_placement = 1;
      for (int i = 1; i <= s.point_count; ++i) write_symbol(i, p, number_text(case_of(i)));
      s.symbol_length =
          static_cast<int>(std::trunc(std::log10(static_cast<double>(std::max(s.point_count, 1))))) + 1 + o;
      break;
    case 2:
      ses().marker_description = "GVAR";
      s.symbol_placement = 1;
      if (group_symbols(p) != 0) return 1;
      s.symbol_length = o + 4;
      break;
    case 3:
      s.symbol_placement = 2;
      for (int i = 1; i <= s.point_count; ++i) write_symbol(i, p, get_casid(case_of(i)).view());
      ses().marker_description = "casid";
      s.symbol_length = o + 4;
      break;
    case 4:
      if (depth_symbols(p) != 0) return 1;
      s.symbol_length = o + 1;
      break;
    default:
      s.symbol_placement = 0;
      for (int i = 1; i <= s.point_count; ++i) {
        pts().symbol[at(i)].clear();
        pts().symbol[at(i)].at(1) = plot_inspect().text.dot_symbol;
      }
      s.symbol_length = o + 1;
      ses().marker_description = "dots";
      break;
  }
  s.symbol_length = std::min(s.symbol_length, 8);
  return 0;
}

char the_dot() {
  return plot_inspect().text.dot_symbol;
}

int set_plot_size() {
  PlotInspectState& s = st();
  if (keyword_given("FUL", 3) == 1) s.symbol_width = 4;
  if (named_value_given(letter_slot('S')) != 0 &&
      check_int_range(s.symbol_width, named_value(letter_slot('S')), 1, 8, "Symbol_width=") != 0)
    return 1;
  // Up to the line width (the canvas keeps room for the margin beyond it).
  if (named_value_given(letter_slot('X')) != 0 &&
      check_int_range(s.plot_width, named_value(letter_slot('X')), 8, s.line_width, "X") != 0)
    return 1;
  if (named_value_given(letter_slot('Y')) != 0 &&
      check_int_range(s.plot_height, named_value(letter_slot('Y')), 8, PI_MAX_LINES, "Y") != 0)
    return 1;
  return 0;
}

// ---- ladder and axis variables

void apply_ladder_step(int& step, float* values, int n, Text<10>& ladder_name, std::string& abbreviation) {
  static constexpr std::array<std::string_view, 9> names{
      "", "RecipSquar", "Reciprocal", "ReciprRoot", "Log", "SquareRoot", "Raw", "square", "cube"};
  static constexpr std::array<std::string_view, 9> short_names{"",    "RSq", "Rec", "RR", "log",
                                                               "sqt", " ",   "sqr", "cub"};
  if (step < 1 || step > 8) return;
  ladder_name = names[at(step)];
  abbreviation = std::string(short_names[at(step)]);
  for (int i = 0; i < n; ++i) {
    const float v = values[i];
    switch (step) {
      case 1:
        values[i] = -1.0f / (v * v);
        break;
      case 2:
        values[i] = -1.0f / v;
        break;
      case 3:
        values[i] = -1.0f / std::sqrt(0.001f + v);
        break;
      case 4:
        values[i] = std::log(0.001f + v);
        break;
      case 5:
        values[i] = std::sqrt(0.001f + v);
        break;
      case 7:
        values[i] = v * v;
        break;
      case 8:
        values[i] = v * v * v;
        break;
      default:
        break;
    }
  }
  if (step == 6) step = 0;
}

int step_plot_ladder(std::string_view word, int& step, Text<10>& ladder_name, int n, int shown_count,
                     int& column, int target) {
  static constexpr std::array<std::string_view, 10> ladder_help{
      " Reexpressions using Tukey's ladder of powers",
      " UP   One step up         DOWN  One step down the ladder",
      " RS   Reciprocal square   RE    Reciprocal",
      " RR   Reciprocal root     LO    Log base 10",
      " SR   Square root         RAW   Raw (no transformation)",
      " SQ   Square              CUBIC Power of three",
  };
  if (!word.empty() && word[0] == '?') {
    write_help_lines(std::span<const std::string_view>(ladder_help.data(), 6));
    return 1;
  }
  if (shown_count != n && put_text(SCREEN, ">>> Warning: Active subset. All cases transformed.") != 0)
    return 1;
  static constexpr std::array<std::string_view, 12> codes{"UP", "DO", "RS", "RE", "RR", "LO",
                                                          "SR", "RA", "SQ", "CU", "? ", "SE"};
  std::string code(word.substr(0, std::min<std::size_t>(2, word.size())));
  code.resize(2, ' ');
  code = upper_copy(code);
  int position = 0;
  for (std::size_t k = 0; k < codes.size(); ++k)
    if (codes[k] == code) position = static_cast<int>(k) + 1;
  if (position == 0) {
    write_message(5, "Incorrect transformation.");
    return 1;
  }
  int current = step == 0 || step == 12 ? 6 : step;
  PlotPointTable& p = pts();
  if (position == 12) {
    step = 12;
    for (int i = 1; i <= n; ++i) p.value[at(target)][at(i)] = static_cast<float>(i);
    ladder_name = "Sequence";
    p.name[at(target)] = "Sequence";
    p.descriptor[at(target)] = "Sequence 1..n";
    column = target;
    return 0;
  }
  int next = 0;
  if (position == 1) {
    next = current + 1;
    if (next > 8) {
      put_text(SCREEN, ">>> Cannot go further up");
      put_text(SCREEN, "Use KAV transformations to do so.");
      return 1;
    }
  } else if (position == 2) {
    next = current - 1;
    if (next == 0) {
      put_text(SCREEN, ">>> Cannot go further down");
      put_text(SCREEN, "Use KAV transformations to do so.");
      return 1;
    }
  } else if (position == 11) {
    return step_plot_ladder("?", step, ladder_name, n, shown_count, column, target);
  } else {
    next = position - 2;
  }
  std::vector<float> copy(at(std::max(n, 0)));
  for (int i = 1; i <= n; ++i) copy[at(i - 1)] = p.value[at(column)][at(i)];
  if (n > 0) {
    float minimum = 0.0f;
    float maximum = 0.0f;
    vector_min_max(copy.data(), n, minimum, maximum);
    if (minimum <= 0.0f) {
      if (put_text(SCREEN, ">>> rescaled ") != 0) return 1;
      const float shift = std::fabs(minimum) + 1.0f;
      for (float& v : copy) v += shift;
    }
  }
  int applied = next;
  Text<10> name;
  std::string abbreviation;
  apply_ladder_step(applied, copy.data(), n, name, abbreviation);
  if (applied == 0) {
    step = 0;
    ladder_name = name;
    return 0;
  }
  if (!all_finite(copy.data(), n)) {
    write_message(83, "Re-expression out of range.");
    return 1;
  }
  step = applied;
  ladder_name = name;
  for (int i = 1; i <= n; ++i) p.value[at(target)][at(i)] = copy[at(i - 1)];
  std::string prefix = abbreviation;
  prefix.resize(4, ' ');
  p.name[at(target)] = prefix + std::string(p.name[at(column)].view());  // cut to whole characters
  p.descriptor[at(target)] =
      "(" + std::string(name.view()) + ")" + std::string(p.descriptor[at(column)].view());
  column = target;
  return 0;
}

int select_plot_column(int axis, std::string_view word, int& column) {
  std::string w(word.substr(0, std::min<std::size_t>(3, word.size())));
  w.resize(3, ' ');
  w = upper_copy(w);
  PlotInspectState& s = st();
  PlotInspectSession& x = ses();
  PiTextSettings& t = plot_inspect().text;
  if (w[0] == 'E' || w[0] == 'F' || w.substr(0, 2) == "YH") {
    if (x.fit_kind == 0) {
      put_text(SCREEN, "No R or FIT available");
      return 1;
    }
    column = 6;
    return 0;
  }
  if (w[0] == 'I' || w[0] == 'X' || w[0] == 'D' || w[0] == 'Y') {
    const bool on_x = w[0] == 'I' || w[0] == 'X';
    if (w[1] == 'T') {
      if ((on_x ? s.x_ladder_step : s.y_ladder_step) == 0) {
        put_text(SCREEN, on_x ? "X has not been transformed." : "Y has not been transformed");
        return 1;
      }
      column = on_x ? 3 : 4;
      return 0;
    }
    column = on_x ? 1 : 2;
    if (w[1] == ' ' && w[2] == ' ') return 0;
    return on_x ? step_plot_ladder(w.substr(1, 2), s.x_ladder_step, t.x_ladder_name, s.point_count,
                                   s.points_shown, column, 3)
                : step_plot_ladder(w.substr(1, 2), s.y_ladder_step, t.y_ladder_name, s.point_count,
                                   s.points_shown, column, 4);
  }
  if (w[0] == 'R') {
    if (x.fit_kind == 0) {
      put_text(SCREEN, "No R or FIT available");
      return 1;
    }
    column = 5;
    return 0;
  }
  if (w[0] == 'S') {
    column = axis == 1 ? 1 : 2;
    return axis == 1 ? step_plot_ladder("SE", s.x_ladder_step, t.x_ladder_name, s.point_count, s.points_shown,
                                        column, 3)
                     : step_plot_ladder("SE", s.y_ladder_step, t.y_ladder_name, s.point_count, s.points_shown,
                                        column, 4);
  }
  write_message(5, "Incorrect variable name");
  return 1;
}

int load_plot_variables() {
  PlotInspectState& s = st();
  PlotPointTable& p = pts();
  PlotInspectSession& x = ses();
  x.plot_x_column = 1;
  x.plot_y_column = 2;
  const int ch = s.output_channel;
  int total = 0;
  int n = 0;
  if (current_vlist.count == 1) {
    const int v = current_vlist.variables[1];
    if (fetch_selected_values(total, n, v) != 0) return 1;
    if (!all_finite(scratch_vectors.analysis_values.data() + 1, n)) return refuse_non_finite(v);
    if (n < 1) {
      write_message(83, "Number of cases too small.");
      return 1;
    }
    for (int i = 1; i <= n; ++i) {
      p.value[1][at(i)] = static_cast<float>(i);
      p.value[2][at(i)] = scratch_vectors.analysis_values[at(i)];
    }
    s.global_x_low = 1.0f;
    s.global_x_high = static_cast<float>(n);
    float median = 0.0f;
    get_var_summary(v, s.global_y_low, s.global_y_high, median);
    p.name[1] = "sequence";
    p.descriptor[1] = "Sequence 1..n_of_case";
    Text<48> descriptor;
    p.name[2] = std::string(get_var_label_descriptor(v, descriptor).view());
    p.descriptor[2] = std::string(descriptor.view());
    if (put_text(-ch, "Plot of ") != 0 || item_text(-ch, ITEM_VAR_LABEL, v) != 0 ||
        put_text(ch, "X-axis is sequence.") != 0)
      return 1;
  } else {
    const std::array<std::int32_t, 3> vars{0, current_vlist.variables[1], current_vlist.variables[2]};
    if (fetch_selected_matrix(total, n, 2, vars, 0) != 0) return 1;
    if (n < 1) {
      write_message(83, "Number of cases too small.");
      return 1;
    }
    for (int j = 1; j <= 2; ++j) {
      for (int i = 1; i <= n; ++i) p.value[at(j)][at(i)] = scratch_buffer.matrix(j, i);
      if (!all_finite(p.value[at(j)].data() + 1, n)) return refuse_non_finite(vars[at(j)]);
      Text<48> descriptor;
      p.name[at(j)] = std::string(get_var_label_descriptor(vars[at(j)], descriptor).view());
      p.descriptor[at(j)] = std::string(descriptor.view());
    }
    float median = 0.0f;
    get_var_summary(vars[1], s.global_x_low, s.global_x_high, median);
    get_var_summary(vars[2], s.global_y_low, s.global_y_high, median);
    if (put_text(-ch, "Plot of ") != 0 || item_text(-ch, ITEM_VAR_LABEL, vars[1]) != 0 ||
        put_text(-ch, "with ") != 0 || item_text(ch, ITEM_VAR_LABEL, vars[2]) != 0)
      return 1;
  }
  s.point_count = n;
  x.plot_case_count = total;
  s.window_x_low = s.global_x_low;
  s.window_x_high = s.global_x_high;
  s.window_y_low = s.global_y_low;
  s.window_y_high = s.global_y_high;
  for (int k = 3; k <= 6; ++k) {
    std::fill(p.value[at(k)].begin(), p.value[at(k)].end(), 0.0f);
    p.name[at(k)].clear();
    p.descriptor[at(k)].clear();
  }
  for (int i = 1; i <= n; ++i) {
    p.level[at(i)] = 0;
    p.case_number[at(i)] = case_selection.selected_cases[at(i)];
  }
  return 0;
}

namespace {

int set_column_values(int column, const float* values, std::string_view name, std::string_view descriptor) {
  PlotInspectState& s = st();
  PlotPointTable& p = pts();
  const int n = s.point_count;
  for (int i = 1; i <= n; ++i) p.value[at(column)][at(i)] = values[i - 1];
  p.name[at(column)] = name;
  p.descriptor[at(column)] = descriptor;
  return 0;
}

void set_global(int column, float lo, float hi) {
  PlotInspectState& s = st();
  if (column == 1) {
    s.global_x_low = lo;
    s.global_x_high = hi;
  } else {
    s.global_y_low = lo;
    s.global_y_high = hi;
  }
}

template <int Points>
int configuration_column(int column, const Configuration<Points>& config, int kind, char letter,
                         std::string_view name, std::string_view tag) {
  PlotInspectState& s = st();
  if (!check_wa_content(kind, 1, 0)) return 1;
  if (config.points != s.point_count) {
    write_message(83, "X/Y: New variable has a different length");
    return 1;
  }
  int d = 0;
  if (check_int_range(d, named_value(letter_slot(letter)), 1, std::max(config.dimensions, 1), name) != 0)
    return 1;
  std::vector<float> values(at(s.point_count));
  for (int i = 1; i <= s.point_count; ++i)
    values[at(i - 1)] = config.coordinates[at(i - 1) * MXFAC + at(d - 1)];
  char dim[8];
  std::snprintf(dim, sizeof dim, "Dim%02d", d);
  set_column_values(column, values.data(), dim, std::string(tag) + std::string(config.title.trimmed()));
  float lo = 0.0f;
  float hi = 0.0f;
  if (s.point_count > 0) vector_min_max(values.data(), s.point_count, lo, hi);
  set_global(column, lo, hi);
  return 0;
}

}  // namespace

int change_plot_variable(int column) {
  PlotInspectState& s = st();
  PlotPointTable& p = pts();
  const int n = s.point_count;
  std::vector<float> values(at(std::max(n, 0)));
  if (keyword_given("SEQ", 3) == 1) {
    for (int i = 1; i <= n; ++i) values[at(i - 1)] = static_cast<float>(i);
    set_column_values(column, values.data(), "Sequence", "Sequence 1..n_of_case");
    set_global(column, 1.0f, static_cast<float>(n));
    return 0;
  }
  const bool resid = keyword_given("RE", 2) == 1;
  if (resid || keyword_given("YH", 2) == 1 || keyword_given("FI", 2) == 1) {
    if (ses().fit_kind == 0) {
      put_text(SCREEN, "No LINE done.");
      return 1;
    }
    const int source = resid ? 5 : 6;
    for (int i = 1; i <= n; ++i) values[at(i - 1)] = p.value[at(source)][at(i)];
    set_column_values(column, values.data(), p.name[at(source)].view(), p.descriptor[at(source)].view());
    float lo = 0.0f;
    float hi = 0.0f;
    if (n > 0) vector_min_max(values.data(), n, lo, hi);
    set_global(column, lo, hi);
    return 0;
  }
  if (named_value_given(letter_slot('V')) != 0) {
    int v = 0;
    if (check_int_range(v, named_value(letter_slot('V')), 1, 100, "VAR=var#") != 0) return 1;
    int total = 0;
    int m = 0;
    if (fetch_values_without_note(total, m, v) != 0) return 1;
    if (m != n) {
      write_message(83, "X/Y: New variable has a different length");
      return 1;
    }
    if (!all_finite(scratch_vectors.analysis_values.data() + 1, m)) return refuse_non_finite(v);
    Text<48> descriptor;
    const Text<8> label = get_var_label_descriptor(v, descriptor);
    set_column_values(column, scratch_vectors.analysis_values.data() + 1, label.view(), descriptor.view());
    float lo = 0.0f;
    float hi = 0.0f;
    float median = 0.0f;
    get_var_summary(v, lo, hi, median);
    set_global(column, lo, hi);
    return 0;
  }
  if (named_value_given(letter_slot('C')) == 0 && named_value_given(letter_slot('K')) == 0) {
    put_text(SCREEN, "X/Y: variable required.");
    return 0;
  }
  if (named_value_given(letter_slot('C')) != 0)
    return configuration_column(column, c1_config, 2, 'C', "C1dim=", "(c1)");
  return configuration_column(column, c2_config, 3, 'K', "K2dim=", "(C2)");
}

}  // namespace kav
