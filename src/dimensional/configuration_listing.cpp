// The listing of a configuration: one row per point with its label, its coordinates as numbers
// or coded bars, the communality and what the point stands for; below, the explanation ratios of
// the dimensions. Reads option_table, current_vlist, config_point_labels and the work area.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "dimensional/configuration_services.h"
#include "kernel/option_queries.h"
#include "kernel/options.h"
#include "kernel/output_line.h"
#include "kernel/statistics.h"
#include "kernel/utilities.h"
#include "kernel/work_area.h"
#include "records/session_records.h"
#include "records/variable_list.h"
#include "records/work_area.h"

namespace kav {
namespace {

// Writes the table of a configuration and, when statistics are on, the ratios below it.
// list_configuration reads the options into a Layout, fills listing_work with communalities,
// inclusion flags and the sorted order, and then has list_rows write the rows in that order.
// list_rows hands back the width of a row without its tail, which explanation_ratios uses to draw
// out its heading, so the rows must come first. Mode 7 lists just the lowest and highest points of
// one dimension.
constexpr int OUT = 1;
constexpr int APPEND = 0;
constexpr int WINDOW = 2;
constexpr int PRINT = 3;
constexpr int SHOW_MODE = 7;
constexpr int CODED_WIDTH = 8;
constexpr int ROOM_FOR_TAIL = 12;

// Indexed from 1 and reused between calls. order and keys are refilled each time; communality and
// included are filled when statistics are on, and are read under the same condition.
struct ListingWork {
  std::array<float, C2_POINTS + 1> keys{};
  std::array<std::int32_t, C2_POINTS + 1> order{};
  std::array<float, C2_POINTS + 1> communality{};
  std::array<bool, C2_POINTS + 1> included{};
};
ListingWork listing_work;

struct Layout {
  bool coded = false;
  float per_unit = 8.0f;  // D=
  char positive = '+';
  char negative = '-';
  char overflow = '$';
  float low = -0.05f;  // the blank band
  float high = 0.05f;
  int code = 2;  // number format
  int width = 6;
  char bar = '|';
};

std::string number_text(const Layout& l, float value) {
  return format_field(output_line.formats.real_format[static_cast<std::size_t>(l.code)].trimmed(), value,
                      false, l.width);
}

std::string coded_cell(const Layout& l, float value) {
  const double scaled = std::fabs(static_cast<double>(value)) * l.per_unit;
  const int k = std::isfinite(scaled) ? static_cast<int>(std::min(scaled, 1.0e6)) : CODED_WIDTH + 1;
  const char sign = value < 0.0f ? l.negative : l.positive;
  std::string cell(CODED_WIDTH, ' ');
  for (int j = 0; j < std::min(k, CODED_WIDTH); ++j)
    cell[static_cast<std::size_t>(CODED_WIDTH - 1 - j)] = sign;
  if (k > CODED_WIDTH) cell[0] = l.overflow;
  return cell;
}

std::string value_cell(const Layout& l, float value) {
  if (l.coded) return " " + coded_cell(l, value);
  // Values inside the band, ends included, are left blank; the blank cell keeps the full width so
  // that later columns do not shift.
  if (l.low <= value && value <= l.high) return std::string(static_cast<std::size_t>(l.width + 1), ' ');
  return " " + number_text(l, value);
}

// The identifying tail: the variable behind a variable point, the group of a case point.
std::string row_tail(const ConfigView& c, int p) {
  const std::string_view label = config_point_labels[static_cast<std::size_t>(p)].view();
  // Points of kinds other than 1xx are looked up as variables, without the leading + of the label.
  // The tail gives the point number, then attribute 3 if a variable was found, then the
  // descriptor.
  if (c.kind / 100 != 1) {
    std::string_view name = label;
    if (!name.empty() && name[0] == '+') name.remove_prefix(1);
    int v = 0;
    const Text<48> descriptor = lookup_label_descriptor(name, v);
    std::string tail = " (" + std::to_string(p);
    if (v != 0) tail += "," + std::to_string(get_var_attribute(v, 3));
    return tail + ") " + std::string(descriptor.trimmed());
  }
  // A case point gets an empty tail when no grouping is stored, the case is not found or its group
  // is 0.
  if (work_area.gvar_length <= 0) return {};
  int found = 0;
  int group = 0;
  find_case_by_casid(utf8_prefix(label, 4), found, group, 0);
  if (found == 0 || group == 0) return {};
  return " (" + std::to_string(group) + ")";
}

// lv is the width of the row without its tail. A row that fits the screen goes out once; a longer
// one goes to the print file, up to OUTPUT_LENGTH characters, and to the window in a shorter cut.
int write_row(const std::string& row, int lv) {
  const int screen = session_settings.screen[SCR_WIDTH];
  const int longest = static_cast<int>(OUTPUT_LENGTH);
  const auto columns = [&row](int n) {
    return row.substr(0, character_prefix_length(row, static_cast<std::size_t>(n)));
  };
  const std::string printed = columns(longest);
  if (static_cast<int>(character_count(row)) <= screen) return put_text(OUT, printed);
  if (put_text(PRINT, printed) != 0) return 1;
  // Part of the tail is shown when at least 12 columns are left for it. On a screen of 80, a row
  // with lv 60 is cut at 80, while one with lv 72 is cut at 72 and loses its tail.
  const int cut = screen - lv >= ROOM_FOR_TAIL ? screen : std::min(lv, screen);
  return put_text(WINDOW, columns(std::max(cut, 1)));
}

// Sums the squared coordinates of the included points per dimension. With sums of 6 and 2 over 4
// included points, the dimension columns show 0.75 and 0.25 under Struct. and 1.5 and 0.5 under
// Total.
int explanation_ratios(const ConfigView& c, const Layout& l, int lv, int included) {
  if (c.title.columns(17, 19) == " R=")
    return put_text(OUT, ">>> explanation ratios not computed for rotated configuration");
  std::array<double, MXFAC + 1> ss{};
  double total = 0.0;
  for (int d = 1; d <= c.dims; ++d) {
    for (int p = 1; p <= c.points; ++p) {
      if (!listing_work.included[static_cast<std::size_t>(p)]) continue;
      const double x = c.at(p, d);
      ss[static_cast<std::size_t>(d)] += x * x;
    }
    total += ss[static_cast<std::size_t>(d)];
  }
  // Shares of nothing: an all-zero configuration is said so, without ratios.
  if (!(total > 0.0) || included <= 0)
    return put_text(OUT, ">>> The configuration is all zero: no explanation ratios.");
  std::string head = "Explanation ratios:";
  // The heading has 19 characters. From lv 22 on it is drawn out to lv on a line of its own; in a
  // narrower table it stays in front of Struct. on the same line.
  if (lv - 19 > 2) {
    head += std::string(static_cast<std::size_t>(lv - 19), get_plot_symbol(1));
    if (put_text(OUT, head) != 0) return 1;
    head.clear();
  }
  std::string structure = head + "Struct. ";
  std::string totals = "Total   ";
  for (int d = 1; d <= c.dims; ++d) {
    const double s = ss[static_cast<std::size_t>(d)];
    structure += " " + number_text(l, static_cast<float>(s / total));
    totals += " " + number_text(l, static_cast<float>(s / included));
  }
  structure += std::string(" ") + l.bar + number_text(l, 1.0f);
  totals += std::string(" ") + l.bar + number_text(l, static_cast<float>(total / c.points));
  if (put_text(OUT, structure) != 0) return 1;
  return put_text(OUT, totals);
}

// In mode 7 the ranks between a and b are skipped and one blank line stands in their place: for 20
// points and n = 4, a is 4 and b is 17, so ranks 5 to 16 are left out.
int list_rows(int mode, const ConfigView& c, const Layout& l, bool statistics, int a, int b, int& lv) {
  for (int k = 1; k <= c.points; ++k) {
    if (mode == SHOW_MODE && k == a + 1 && put_text(OUT, " ") != 0) return 1;
    if (mode == SHOW_MODE && a < k && k < b) continue;
    const int p = listing_work.order[static_cast<std::size_t>(k)];
    std::string row = config_point_labels[static_cast<std::size_t>(p)].shown();
    for (int d = 1; d <= c.dims; ++d) row += value_cell(l, c.at(p, d));
    if (statistics && !l.coded)
      row += std::string(" ") + l.bar + number_text(l, listing_work.communality[static_cast<std::size_t>(p)]);
    lv = static_cast<int>(character_count(row));
    row += row_tail(c, p);
    if (write_row(row, lv) != 0) return 1;
  }
  return 0;
}

int set_up_layout(Layout& l) {
  l.bar = get_plot_symbol(2);
  if (l.coded) {
    if (get_real_option(letter_slot('D'), OPTION_DEFAULT, 1, 8.0f, 1.0f, 8.0f, "D=", l.per_unit) != 0)
      return 1;
    l.width = CODED_WIDTH;
    l.positive = get_plot_symbol(37);
    l.negative = get_plot_symbol(35);
    l.overflow = get_plot_symbol(43) == ' ' ? '$' : get_plot_symbol(43);
    l.code = 2;
    return 0;
  }
  std::array<float, 3> band{};
  int count = 0;
  if (get_value_list(letter_slot('L'), -1, "limit=()", band, 2, count) != 0) return 1;
  // One limit gives a symmetric band, so 0.3 blanks -0.3 to 0.3; two limits are its ends; with
  // none the default band stays.
  if (count == 1) {
    l.low = -band[1];
    l.high = band[1];
  } else if (count == 2) {
    l.low = band[1];
    l.high = band[2];
  }
  if (keyword_given("SHO", 3) == 1) {
    define_number_format(0, "(F5.1)", 5);
    l.code = 7;
    l.width = 5;
  } else {
    l.code = 2;
    l.width = get_line_metric(3, 2);
  }
  return 0;
}

}  // namespace

int list_configuration(int mode, const ConfigView& c) {
  Layout l;
  l.coded = keyword_given("COD", 3) == 1;
  const int m = c.kind / 100;
  const int r = c.kind % 100;
  const bool stat_given = keyword_given("STAT", 4) == 1;
  // STAT turns statistics on in any mode. Otherwise they need a listing outside mode 7, not coded,
  // not of kind 1xx and with the last two digits of kind at most 10: 203 qualifies, 103 does not.
  const bool statistics = stat_given || (mode != SHOW_MODE && r <= 10 && !l.coded && m != 1);
  if (put_text(-OUT, "Configuration :") != 0 || put_text(OUT, c.title.shown()) != 0) return 1;
  int n = 4;
  int a = c.points;
  int b = c.points + 1;
  int key = 1;
  if (mode == SHOW_MODE) {
    // The upper limit of half the points keeps the low and high groups from overlapping.
    if (get_int_option(letter_slot('N'), OPTION_DEFAULT, 1, 4, 1, c.points / 2, "Ncoord=", n) != 0) return 1;
    a = std::min(n, c.points);
    b = std::max(1, c.points - n + 1);
    if (check_int_range(key, static_cast<float>(current_vlist.variables[1]), 1, c.dims, "dim#,") != 0)
      return 1;
  } else if (get_int_option(letter_slot('K'), OPTION_DEFAULT, 1, 1, 1, c.dims, "key=", key) != 0) {
    return 1;
  }
  const bool descending = descending_order_chosen();
  const bool nosort = mode != SHOW_MODE && keyword_given("NOS", 3) == 1;
  if (set_up_layout(l) != 0) return 1;
  int included = 0;
  if (statistics) {
    for (int p = 1; p <= c.points; ++p) {
      // A label starting with + marks a point left out of the statistics: its communality is 0 and
      // explanation_ratios skips it. For the others it is the sum of squares, so (0.6, 0.8) gives
      // 0.36 + 0.64 = 1.
      const bool in = config_point_labels[static_cast<std::size_t>(p)].at(1) != '+';
      double h = 0.0;
      if (in) {
        for (int d = 1; d <= c.dims; ++d) h += static_cast<double>(c.at(p, d)) * c.at(p, d);
        ++included;
      }
      listing_work.included[static_cast<std::size_t>(p)] = in;
      listing_work.communality[static_cast<std::size_t>(p)] = static_cast<float>(h);
    }
    if (put_text(OUT, "Last column=communalities") != 0) return 1;
  }
  for (int p = 1; p <= c.points; ++p) {
    // The order starts as 1, 2, 3 and so on, so that NOS, which skips the sort, lists the points
    // as stored.
    listing_work.order[static_cast<std::size_t>(p)] = p;
    listing_work.keys[static_cast<std::size_t>(p)] = c.at(p, key);
  }
  if (!nosort)
    sort_index(0, c.points, c.points, &listing_work.keys[1], descending ? 1 : 0, &listing_work.order[1]);
  if (mode == SHOW_MODE && (put_int(APPEND, 1, n, 1, "Showing ") != 0 ||
                            put_int(OUT, 1, key, 1, " Lo/Hi coordinates for dimension #") != 0))
    return 1;
  std::string header(8, ' ');
  for (int d = 1; d <= c.dims; ++d) {
    std::string name = dimension_label(d);
    header += " " + std::string(static_cast<std::size_t>(std::max(l.width - 5, 0)), ' ') + name;
  }
  if (put_text(OUT, header) != 0) return 1;
  set_line_width(2);
  int lv = 8;
  int status = list_rows(mode, c, l, statistics, a, b, lv);
  if (status == 0 && statistics) status = explanation_ratios(c, l, lv, std::max(included, 1));
  set_line_width(0);
  return status;
}

}  // namespace kav
