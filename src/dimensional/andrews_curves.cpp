// The Andrews curves of the points of C2: f(t) = x1/sqrt(2) + x2 sin t + x3 cos t + x4 sin 2t ...
// at 20 values of t from -pi to 0.9 pi, drawn in characters for up to 26 points chosen at the
// prompt, until an empty answer. The prompt takes the points by the labels the listings show:
// the dialogue's own copy of the casids, the first cases carrying the point labels (the work area
// stays as it is). Reads c2_config, config_case_labels, the MATRIX labels and option_table.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "dimensional/configuration_services.h"
#include "dimensional/dimensional_commands.h"
#include "kernel/channels.h"
#include "kernel/coding.h"
#include "kernel/messages.h"
#include "kernel/option_queries.h"
#include "kernel/options.h"
#include "kernel/output_line.h"
#include "kernel/prompts.h"
#include "kernel/work_area.h"
#include "records/command_state.h"
#include "records/work_area.h"

namespace kav {
namespace {

constexpr int OUT = 1;
constexpr int WINDOW = 2;
constexpr int APPEND = 0;
constexpr int SAMPLES = 20;
constexpr int MOST_CHOSEN = 26;
constexpr int CANVAS_LINE = 130;
constexpr int NOT_FOUND = 54;
constexpr float PI = 3.14159f;

// The curves have no initialiser: the one work area lives in static storage, which starts as
// zeros, so that a session without ANDREWS never writes their pages.
struct AndrewsWork {
  std::array<float, static_cast<std::size_t>(SAMPLES) * C2_POINTS> curve;  // (i, c) at (c - 1) * 20 + i - 1
  std::array<float, SAMPLES + 1> t{};
  std::array<float, SAMPLES + 1> values{};
  std::array<Text<4>, MCAS + 1> labels{};  // the casids, the points' labels at 1..points
  std::array<std::int32_t, MOST_CHOSEN + 1> chosen{};
};
AndrewsWork andrews_work;

float& curve(int i, int c) {
  return andrews_work.curve[static_cast<std::size_t>(c - 1) * SAMPLES + static_cast<std::size_t>(i - 1)];
}

void compute_curves(const ConfigView& c) {
  const float step = 2.0f * PI * 0.05f;
  for (int p = 1; p <= c.points; ++p) {
    for (int i = 1; i <= SAMPLES; ++i) {
      const float t = -PI + static_cast<float>(i - 1) * step;
      float f = c.at(p, 1) / std::sqrt(2.0f);
      for (int j = 2; j <= c.dims; ++j) {
        const auto h = static_cast<float>(j / 2);
        f += c.at(p, j) * (j % 2 == 0 ? std::sin(h * t) : std::cos(h * t));
      }
      curve(i, p) = f;
    }
  }
  float t = -PI;
  for (int i = 1; i <= SAMPLES; ++i) {
    andrews_work.t[static_cast<std::size_t>(i)] = t;
    t += step;
  }
}

struct AndrewsPlot {
  int xchars = 70;
  int ychars = 20;
  bool vertical = false;
  std::array<float, 5> ranges{};
  std::vector<std::string> lines;
};

int plot_size(AndrewsPlot& plot) {
  if (named_value_given(letter_slot('P')) == 0) return 0;
  std::array<float, 3> values{};
  int count = 0;
  if (get_value_list(letter_slot('P'), 2, "plot=(chars_x,chars_y)", values, 2, count) != 0) return 1;
  if (check_int_range(plot.xchars, values[1], 5, 130, "chars_x") != 0) return 1;
  return check_int_range(plot.ychars, values[2], 5, 307, "chars_y=");
}

// One drawing: the legend line, the chosen curves on one canvas, the canvas lines.
int draw_chosen(AndrewsPlot& plot, int count) {
  if (put_text(APPEND, "Andrew's plot for:") != 0) return 1;
  for (int m = 1; m <= count; ++m) {
    const int p = andrews_work.chosen[static_cast<std::size_t>(m)];
    const std::string label = andrews_work.labels[static_cast<std::size_t>(p)].shown();
    if (put_text(APPEND, label + " \"" + static_cast<char>('a' + m - 1) + "\" ") != 0) return 1;
  }
  if (emit_line(OUT) != 0) return 1;
  for (int m = 1; m <= count; ++m) {
    const int p = andrews_work.chosen[static_cast<std::size_t>(m)];
    for (int i = 1; i <= SAMPLES; ++i) andrews_work.values[static_cast<std::size_t>(i)] = curve(i, p);
    ScatterCanvas canvas{plot.lines, 1, 0};
    const auto symbol = static_cast<char>('a' + m - 1);
    const int mode = m == 1 ? 11 : 10;
    const int status = plot.vertical
                           ? draw_scatter_plot(OUT, mode, andrews_work.values, andrews_work.t, plot.xchars,
                                               SAMPLES, canvas, symbol, plot.ranges, CANVAS_LINE)
                           : draw_scatter_plot(OUT, mode, andrews_work.t, andrews_work.values, plot.xchars,
                                               SAMPLES, canvas, symbol, plot.ranges, CANVAS_LINE);
    if (status != 0) return status;
  }
  set_line_width(2);
  for (int r = 1; r <= plot.ychars; ++r) {
    std::string& line = plot.lines[static_cast<std::size_t>(r)];
    const std::size_t end = line.find_last_not_of(' ');
    if (put_text(OUT, end == std::string::npos ? std::string_view(" ")
                                               : std::string_view(line).substr(0, end + 1)) != 0) {
      set_line_width(0);
      return 1;
    }
  }
  set_line_width(0);
  return 0;
}

// The points chosen at the prompt into chosen[1..count]: 0 with the list (count 0 ends the
// dialogue), 1 when the dialogue ends (cancel signal, end of input, output stopped). A casid
// that is not found is reported by the prompt and asked for again.
int choose_points(int points, int& count) {
  for (;;) {
    if (put_text(WINDOW, "strike \"RETURN\" to stop") != 0) return 1;
    interpreter_state.last_message_number = 0;
    std::array<std::int32_t, MOST_CHOSEN + 1> cases{};
    int found = 0;
    const int status = prompt_casid_list(1, 0, cases, MOST_CHOSEN, found, andrews_work.labels);
    if (status != 0) {
      if (interpreter_state.last_message_number == NOT_FOUND) continue;
      return 1;
    }
    count = 0;
    for (int k = 1; k <= found; ++k) {
      const int c = cases[static_cast<std::size_t>(k)];
      if (c < 1 || c > points) {
        if (put_text(WINDOW, ">>> " +
                                 std::string(andrews_work.labels[static_cast<std::size_t>(c)].trimmed()) +
                                 " is not a point of C2") != 0)
          return 1;
        continue;
      }
      andrews_work.chosen[static_cast<std::size_t>(++count)] = c;
    }
    return 0;
  }
}

int andrews_dialogue(const ConfigView& c, AndrewsPlot& plot) {
  plot.lines.assign(static_cast<std::size_t>(plot.ychars) + 1, std::string());
  for (;;) {
    int count = 0;
    if (choose_points(c.points, count) != 0) return 0;
    if (count == 0) return 0;
    if (draw_chosen(plot, count) != 0) return 0;
  }
}

}  // namespace

int plot_andrews_curves() {
  const ConfigView c = config_view(2);
  if (c.points <= 0) {
    write_message(43, "No C2 stored.");
    return 1;
  }
  if (put_text(APPEND, "Andrews plot of :") != 0 || put_text(OUT, c.title.shown()) != 0) return 1;
  compute_curves(c);
  andrews_work.labels = work_area.casids;
  for (int i = 1; i <= c.points; ++i)
    andrews_work.labels[static_cast<std::size_t>(i)] = Text<4>(config_point_label(c.kind, i).view());
  AndrewsPlot plot;
  float low = 1.0e9f;
  float high = -1.0e9f;
  for (int p = 1; p <= c.points; ++p) {
    for (int i = 1; i <= SAMPLES; ++i) {
      low = std::min(low, curve(i, p));
      high = std::max(high, curve(i, p));
    }
  }
  plot.ranges = {0.0f, -PI, PI, low, high};
  plot.vertical = keyword_given("VERT", 4) == 1;
  if (plot_size(plot) != 0) return 0;
  if (plot.vertical) plot.ranges = {0.0f, low, high, -PI, PI};
  return andrews_dialogue(c, plot);
}

}  // namespace kav
