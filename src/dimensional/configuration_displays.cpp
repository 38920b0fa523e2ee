// Three character displays of one configuration: HIGHLIGHT (coordinates beyond a cut, and the
// three lowest and highest points of each dimension), PROFILE (every point on a 39-column scale
// with the ranks of its largest coordinates) and PLOT (two dimensions, or a dimension against a
// work-area variable). Reads option_table, current_vlist, config_point_labels and the work area.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "dimensional/configuration_plot.h"
#include "dimensional/configuration_services.h"
#include "kernel/channels.h"
#include "kernel/command_queue.h"
#include "kernel/fetch.h"
#include "kernel/messages.h"
#include "kernel/option_queries.h"
#include "kernel/options.h"
#include "kernel/output_line.h"
#include "kernel/results.h"
#include "kernel/statistics.h"
#include "kernel/utilities.h"
#include "kernel/work_area.h"
#include "records/scratch.h"
#include "records/session_records.h"
#include "records/text.h"
#include "records/variable_list.h"
#include "records/work_area.h"

namespace kav {
namespace {

// Turns a ConfigView into lines of text, passing a failed write up as a non-zero status. HIGHLIGHT
// first settles how many points fit the window and the print file; PROFILE picks its dimensions,
// then the scale, then the ranks, and only then writes rows; PLOT fills two coordinate arrays and
// hands them to plot_configuration. The displays share display_work, so each refills the parts it
// reads. Text written with APPEND gathers on a pending line until a write to a channel, or
// emit_line, sends it out.
constexpr int OUT = 1;
constexpr int WINDOW = 2;
constexpr int PRINT = 3;
constexpr int APPEND = 0;
constexpr int LABEL_ROOM = 11;
constexpr int SCALE = 39;
constexpr int RANKED = 9;

// Kept in static storage and reused by each display. keys, order and marks are indexed from 1,
// while x and y start at 0. The second index of marks is the place in the list of dimensions, not
// the dimension number.
struct DisplayWork {
  std::array<float, C2_POINTS + 1> keys{};
  std::array<std::int32_t, C2_POINTS + 1> order{};
  std::array<std::array<char, MXFAC + 1>, C2_POINTS + 1> marks{};  // rank marks (point, listed dim)
  std::array<float, C2_POINTS> x{};
  std::array<float, C2_POINTS> y{};
};
DisplayWork display_work;

bool printing() {
  return session_switches.print_file_active() != 0;
}

// Forces the name to 8 bytes, the width of the blank lead that highlight_rows puts before its
// label rows, so that the grid cells line up.
std::string dim_label(int d) {
  std::string name = dimension_label(d);
  name.resize(8, ' ');
  return name;
}

// A row of the window (ns positions) and of the print file (np positions).
int write_split_row(const std::string& lead, const std::string& cells, int ns, int np) {
  // A cell is a character: a label's UTF-8 character takes one.
  auto first = [&](int n) {
    return cells.substr(0, character_prefix_length(cells, static_cast<std::size_t>(n)));
  };
  if (!printing()) return put_text(OUT, lead + first(ns));
  if (put_text(WINDOW, lead + first(ns)) != 0) return 1;
  return put_text(PRINT, lead + first(np));
}

// Sorts the points upwards on each dimension and reads both ends of the order. With fewer than six
// points the two lists overlap: for 4 points, Low takes ranks 1 to 3 and High ranks 2 to 4.
int top_three(const ConfigView& c) {
  if (put_text(OUT, " Top-three coordinates for each dimension:") != 0) return 1;
  const int shown = std::min(3, c.points);
  for (int d = 1; d <= c.dims; ++d) {
    for (int p = 1; p <= c.points; ++p) display_work.keys[static_cast<std::size_t>(p)] = c.at(p, d);
    // The arrays are passed from element 1, and the order that comes back is used as point numbers
    // counted from 1.
    sort_index(0, c.points, c.points, &display_work.keys[1], 0, &display_work.order[1]);
    auto at = [&](int k) { return display_work.order[static_cast<std::size_t>(k)]; };
    if (put_int(APPEND, 1, d, 1, "Dimension ") != 0 ||
        put_real(APPEND, 3, c.at(at(1), d), 1, " Scale min=") != 0 ||
        put_real(OUT, 3, c.at(at(c.points), d), 1, " Scale max=") != 0)
      return 1;
    if (put_text(APPEND, "  Low: ") != 0) return 1;
    for (int k = 1; k <= shown; ++k) {
      if (put_text(APPEND, config_point_labels[static_cast<std::size_t>(at(k))].shown()) != 0 ||
          put_real(APPEND, 3, c.at(at(k), d), 0, "") != 0 || put_text(APPEND, " ") != 0)
        return 1;
    }
    if (emit_line(OUT) != 0 || put_text(APPEND, "  High:") != 0) return 1;
    for (int k = c.points - shown + 1; k <= c.points; ++k) {
      if (put_text(APPEND, config_point_labels[static_cast<std::size_t>(at(k))].shown()) != 0 ||
          put_real(APPEND, 3, c.at(at(k), d), 0, "") != 0 || put_text(APPEND, " ") != 0)
        return 1;
    }
    if (emit_line(OUT) != 0) return 1;
  }
  return 0;
}

// Writes the labels vertically as a heading, then a rule, then one row of signs per dimension. n
// is the larger of ns and np, so the cells built here are long enough for either cut.
int highlight_rows(const ConfigView& c, int ns, int np, int n) {
  float cut = 0.5f;
  if (get_real_option(letter_slot('C'), OPTION_DEFAULT, 0, 0.5f, 0.0f, 0.0f, "C=", cut) != 0) return 1;
  const int length = static_cast<int>(character_count(config_point_labels[1].trimmed()));
  if (put_text(APPEND, "Highlighting configuration:") != 0 || put_text(OUT, c.title.shown()) != 0) return 1;
  if (put_real(APPEND, 3, cut, 1, "+ means >") != 0 || put_real(OUT, 3, -cut, 1, " - means <") != 0) return 1;
  const std::string lead(8, ' ');
  for (int r = 1; r <= length; ++r) {
    // Row r holds character r of each label.
    std::string cells;
    for (int j = 1; j <= n; ++j)
      cells += character_cell(config_point_labels[static_cast<std::size_t>(j)].view(),
                              static_cast<std::size_t>(r));
    if (write_split_row(lead, cells, ns, np) != 0) return 1;
  }
  if (!printing()) {
    if (put_text(OUT, std::string(static_cast<std::size_t>(ns + 8), '-')) != 0) return 1;
  } else if (put_text(WINDOW, std::string(static_cast<std::size_t>(ns + 8), '-')) != 0 ||
             put_text(PRINT, std::string(static_cast<std::size_t>(np + 8), '_')) != 0) {
    return 1;
  }
  std::string cells(static_cast<std::size_t>(n), ' ');
  for (int d = 1; d <= c.dims; ++d) {
    for (int j = 1; j <= n; ++j) {
      const float x = c.at(j, d);
      // Both tests are strict: with a cut of 0.5, a coordinate of 0.5 stays blank, 0.51 gives +
      // and -0.6 gives -.
      cells[static_cast<std::size_t>(j - 1)] = x > cut ? '+' : x < -cut ? '-' : ' ';
    }
    if (write_split_row(dim_label(d), cells, ns, np) != 0) return 1;
  }
  return 0;
}

// The listed dimensions of PROFILE into dims[1..nd]. Status 1 after message 99.
int profile_dimensions(const ConfigView& c, std::array<int, MXFAC + 1>& dims, int& nd) {
  if (keyword_given("SEL", 3) != 1) {
    nd = c.dims;
    for (int d = 1; d <= nd; ++d) dims[static_cast<std::size_t>(d)] = d;
    return 0;
  }
  nd = current_vlist.count;
  // The list is shortened before its numbers are checked. With 3 dimensions, the list 1 2 3 9
  // loses the 9 with a note, whereas 1 9 stops with message 99.
  if (nd > c.dims) {
    if (put_text(OUT, ">>> excess dimensions on list ignored") != 0) return 1;
    nd = c.dims;
  }
  for (int k = 1; k <= nd; ++k) {
    const int d = current_vlist.variables[static_cast<std::size_t>(k)];
    if (d < 1 || d > c.dims) {
      write_message(99, "Requested dimension not in config.");
      return 1;
    }
    dims[static_cast<std::size_t>(k)] = d;
  }
  return 0;
}

// Finds the range of the listed dimensions and, on request, widens it to one symmetric about zero.
// Data from -0.7 to 0.4 get -1 to 1 with UNIT, or -0.8 to 0.8 with U=0.8. A request narrower than
// the data is reported and the data range kept. When UNIT is given, U= is not looked at.
int profile_scale(const ConfigView& c, const std::array<int, MXFAC + 1>& dims, int nd, float& lo, float& hi) {
  lo = 0.0f;
  hi = 0.0f;
  bool first = true;
  for (int p = 1; p <= c.points; ++p) {
    for (int k = 1; k <= nd; ++k) {
      const float x = c.at(p, dims[static_cast<std::size_t>(k)]);
      // The first coordinate read sets both ends; starting from zero instead would pull zero into
      // the range of data lying wholly on one side of it.
      if (first || x < lo) lo = x;
      if (first || x > hi) hi = x;
      first = false;
    }
  }
  if (keyword_given("UNIT", 4) == 1) {
    if (-1.0f <= lo && hi <= 1.0f) {
      lo = -1.0f;
      hi = 1.0f;
      return 0;
    }
    return put_text(OUT, ">>>effective min/max of scale > 1, default used");
  }
  if (named_value_given(letter_slot('U')) != 0) {
    const float u = named_value(letter_slot('U'));
    if (-u <= lo && hi <= u) {
      lo = -u;
      hi = u;
      return 0;
    }
    return put_text(OUT, ">>> effective min/max of scale is larger than set, default used");
  }
  return 0;
}

void rank_marks(const ConfigView& c, const std::array<int, MXFAC + 1>& dims, int nd) {
  for (int k = 1; k <= nd; ++k) {
    const int d = dims[static_cast<std::size_t>(k)];
    for (int p = 1; p <= c.points; ++p) {
      display_work.keys[static_cast<std::size_t>(p)] = std::fabs(c.at(p, d));
      display_work.marks[static_cast<std::size_t>(p)][static_cast<std::size_t>(k)] = ' ';
    }
    sort_index(0, c.points, c.points, &display_work.keys[1], 1, &display_work.order[1]);
    // Stops at 9 so that a rank stays one digit; with 4 points the marks are 1 to 4.
    for (int r = 1; r <= std::min(c.points, RANKED); ++r)
      display_work.marks[static_cast<std::size_t>(display_work.order[static_cast<std::size_t>(r)])]
                        [static_cast<std::size_t>(k)] = static_cast<char>('0' + r);
  }
}

int profile_rows(const ConfigView& c, const std::array<int, MXFAC + 1>& dims, int nd, float lo, float hi) {
  const float span = std::fabs(hi - lo);
  // Columns per unit of coordinate. On a scale of -1 to 1 this is 39 / 2 = 19.5, which puts -0.5
  // in column 10, 0 in column 20 and 0.5 in column 30, where the guide marks stand.
  const float factor = span > 0.0f ? static_cast<float>(SCALE) / span : 0.0f;
  for (int p = 1; p <= c.points; ++p) {
    std::string scale(SCALE, ' ');
    for (int k = 1; k <= nd; ++k) {
      const int d = dims[static_cast<std::size_t>(k)];
      int pos = 20;  // a scale of zero width puts every point in the middle
      if (factor > 0.0f) {
        const float at = (c.at(p, d) - lo) * factor + 1.0f;
        // The cap comes before the cast because converting a float too large for int is undefined.
        // The top of the scale works out at column 40 and is clamped to 39; a value that is not
        // finite goes to column 1.
        pos = std::isfinite(at) ? std::clamp(static_cast<int>(std::min(at, 1.0e6f)), 1, SCALE) : 1;
      }
      char& cell = scale[static_cast<std::size_t>(pos - 1)];
      // The digit is the dimension's own number, not its place in the list; a second dimension
      // falling on the same column turns the cell into *.
      cell = cell == ' ' || cell == ':' ? static_cast<char>('0' + d) : '*';
    }
    // Guide marks go in after the points, and only into blank cells, so they hide no coordinate.
    for (int q : {10, 30})
      if (scale[static_cast<std::size_t>(q - 1)] == ' ') scale[static_cast<std::size_t>(q - 1)] = '.';
    if (scale[19] == ' ') scale[19] = ':';
    std::string row = config_point_labels[static_cast<std::size_t>(p)].shown();
    row += "|" + scale + "||";
    for (int k = 1; k <= nd; ++k) {
      row += ' ';
      row += display_work.marks[static_cast<std::size_t>(p)][static_cast<std::size_t>(k)];
    }
    if (!printing()) {
      if (put_text(OUT, row) != 0) return 1;
      continue;
    }
    if (put_text(WINDOW, row) != 0 || put_text(APPEND, row + "|*|") != 0) return 1;
    for (int k = 1; k <= nd; ++k)
      if (put_real(APPEND, 3, c.at(p, dims[static_cast<std::size_t>(k)]), 1, " ") != 0) return 1;
    if (emit_line(PRINT) != 0) return 1;
  }
  return 0;
}

// An axis of PLOT: a work-area variable (its values for the selected cases) or a dimension.
int plot_axis(const ConfigView& c, bool variable, int d, std::string_view name, std::span<float> values) {
  if (variable) {
    int total = 0;
    int count = 0;
    // Without the note on the cases used, which would break the heading line.
    if (fetch_values_without_note(total, count, d) != 0) return 1;
    // Values are matched to points by position, so the number of selected cases has to equal the
    // number of points.
    if (count != c.points) {
      write_message(76, "Variable length mismatch.");
      return 1;
    }
    for (int i = 1; i <= count; ++i)
      values[static_cast<std::size_t>(i - 1)] = scratch_vectors.analysis_values[static_cast<std::size_t>(i)];
    return put_text(APPEND, get_var_label(d).shown());
  }
  int checked = 0;
  if (check_int_range(checked, static_cast<float>(d), 1, c.dims, name) != 0) return 1;
  for (int i = 1; i <= c.points; ++i) values[static_cast<std::size_t>(i - 1)] = c.at(i, d);
  return put_int(APPEND, 2, d, 1, "dim");
}

}  // namespace

// Works out the visible columns for each device. A screen of 80 leaves 80 - 11 = 69, so of 100
// points 69 are shown and a note is written. The clamp stops the count going negative on a narrow
// screen and keeps the 8-column lead plus the cells within OUTPUT_LENGTH.
int highlight_configuration(const ConfigView& c) {
  const int w1 = session_settings.screen[SCR_WIDTH];
  const int ns = std::clamp(std::min(c.points, w1 - LABEL_ROOM), 0, static_cast<int>(OUTPUT_LENGTH) - 8);
  if (c.points > w1 - LABEL_ROOM && put_text(WINDOW, ">>> some not displayed") != 0) return 1;
  int np = ns;
  if (printing()) {
    // The width set here is put back to 0 on every way out of the function below this point.
    set_line_width(2);
    const int w2 = session_settings.screen[SCR_PRINT_WIDTH];
    np = std::clamp(std::min(c.points, w2 - LABEL_ROOM), 0, static_cast<int>(OUTPUT_LENGTH) - 8);
    if (c.points > w2 - LABEL_ROOM && put_text(WINDOW, ">>> some not printed") != 0) {
      set_line_width(0);
      return 1;
    }
  }
  const int status = highlight_rows(c, ns, np, std::max(ns, np));
  set_line_width(0);
  if (status != 0 || keyword_given("SHO", 3) == 1) return status;
  return top_three(c);
}

int profile_configuration(const ConfigView& c) {
  std::array<int, MXFAC + 1> dims{};
  int nd = 0;
  if (profile_dimensions(c, dims, nd) != 0) return 1;
  if (put_text(APPEND, "Profile of configuration:") != 0 || put_text(OUT, c.title.shown()) != 0) return 1;
  float lo = 0.0f;
  float hi = 0.0f;
  if (profile_scale(c, dims, nd, lo, hi) != 0) return 1;
  rank_marks(c, dims, nd);
  if (put_real(APPEND, 3, lo, 1, "Range is ") != 0 || put_real(OUT, 3, hi, 1, " to ") != 0 ||
      put_text(OUT, " Columns after || show items rank 1..9 for each dimension") != 0 ||
      put_text(OUT, "item   \"1\" means pos. on dim 1, \"2\" on 2 ...       ") != 0)
    return 1;
  // The one-digit format is set up before the loop below writes the dimension numbers with format
  // 7. Each takes two columns, a dash and a digit, to stand over the blank and mark that
  // profile_rows writes per dimension.
  define_number_format(1, "(I1)", 1);
  // 48 covers an 8-column label, the bar after it and the 39 scale columns.
  if (put_text(APPEND, std::string(48, '_') + "||") != 0) return 1;
  for (int k = 1; k <= nd; ++k)
    if (put_int(APPEND, 7, dims[static_cast<std::size_t>(k)], 1, "-") != 0) return 1;
  if (emit_line(OUT) != 0) return 1;
  if (printing()) set_line_width(2);
  const int status = profile_rows(c, dims, nd, lo, hi);
  set_line_width(0);
  return status;
}

// Builds the heading piece by piece while the axes are fetched: plot_axis appends its own axis
// name, so the order of the calls is the order of the words.
int plot_configuration_dimensions(const ConfigView& c) {
  if (put_text(APPEND, "Plot of:") != 0) return 1;
  arm_listing_paging(0);
  int dx = 1;
  int dy = 2;
  // A list with one entry replaces just the x axis; y stays at dimension 2.
  if (global_option_flag(2) != 0 && current_vlist.count >= 1) {
    dx = current_vlist.variables[1];
    if (current_vlist.count >= 2) dy = current_vlist.variables[2];
  }
  const bool xvar = keyword_given("XVA", 3) == 1;
  const bool yvar = keyword_given("YVA", 3) == 1;
  const std::span<float> x(display_work.x);
  const std::span<float> y(display_work.y);
  if (plot_axis(c, xvar, dx, "Xdim", x) != 0 || put_text(APPEND, " against ") != 0 ||
      plot_axis(c, yvar, dy, "Ydim", y) != 0)
    return 1;
  if (put_text(APPEND, " C: ") != 0 || put_text(OUT, c.title.shown()) != 0) return 1;
  // The hundreds of kind choose the labelling: 203 gives mode 2. In mode 1 first becomes c.points,
  // so plot_configuration takes every point as a case; otherwise it stays 0 and none is.
  int mode = c.kind / 100;
  int first = 0;
  if (mode == 1) {
    first = c.points;
    if (keyword_given("GVA", 3) == 1) {
      if (!check_gvar_stored()) return 1;
      mode = 7;
      if (put_text(APPEND, "Plotted groups are:") != 0 ||
          put_text(OUT, work_area.gvar_description.trimmed()) != 0)
        return 1;
    }
  } else if (mode == 2 && (keyword_given("TAB", 3) == 1 || keyword_given("TIE", 3) == 1)) {
    mode = 8;
    if (put_text(OUT, "Variable ties shown, ? means no tie.") != 0) return 1;
  }
  const auto n = static_cast<std::size_t>(c.points);
  plot_configuration(mode, x.subspan(0, n), y.subspan(0, n), c.points, first);
  return 0;
}

}  // namespace kav
