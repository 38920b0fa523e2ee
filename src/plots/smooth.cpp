// SMOOTH (code 7): a variable taken as a sequence is smoothed by a specification such as 3RSSH
// or 4253H, each character one step; the smooth (and the rough = data - smooth) is stored and
// plotted, optionally twiced. With PLAY the specification runs one step at a time under the
// "*Smooth:" prompt. Reads current_vlist, option_table and the WA; writes the stored
// variables, $0, $1, $5 and Z$.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "kernel/analysis_checks.h"
#include "kernel/channels.h"
#include "kernel/coding.h"
#include "kernel/command_queue.h"
#include "kernel/fetch.h"
#include "kernel/help_display.h"
#include "kernel/messages.h"
#include "kernel/option_queries.h"
#include "kernel/options.h"
#include "kernel/output_line.h"
#include "kernel/prompts.h"
#include "kernel/results.h"
#include "kernel/substitution.h"
#include "kernel/utilities.h"
#include "kernel/work_area.h"
#include "plots/plot_commands.h"
#include "plots/smooth_kernel.h"
#include "records/case_selection.h"
#include "records/option_table.h"
#include "records/scratch.h"
#include "records/session_records.h"
#include "records/variable_list.h"
#include "records/work_area.h"

namespace kav {
namespace {

constexpr int OUT = 1;
constexpr int SCREEN = 2;
constexpr int PRINT_ONLY = 3;
constexpr int STATUS_LINE = 18;

constexpr std::size_t SPEC_LENGTH = 60;
constexpr std::size_t TITLE_LENGTH = 60;
constexpr std::size_t TITLE_PART = 30;  // each step writes its title here
constexpr std::size_t REROUGH_AT = 30;  // ",rerough" of the twicing pass, from position 31
constexpr std::size_t NAME_MARK = 20;   // position 21 of the smoother's name
constexpr std::size_t DESCRIPTOR_HALF = 24;
constexpr std::size_t NAME_IN_DESCRIPTOR = 17;
constexpr int ZIGZAG_WIDTH = 80;
constexpr float CHANGED = 0.001f;  // a listed value counts as changed from this difference on
constexpr int POINT_SYMBOL = 4;

constexpr std::array<std::string_view, 10> SYNTAX_LINES{
    " Basic command:   SMOOTH v1[,vsm] \"smr\" <opt>",
    " Play module:     SMOOTH v1[,vsm] PLAY \"smr\" [PRINT] <opt>",
    "",
    " <opt> [SMOOTH=v#][ROUGH{=v#}][TWICE][LOCAL][HISTORY][EPSI=val]",
    "       [ENDPOINT {DEFAULT} | NEVER | ALWAYS] [STEP]",
    "       [LOMED | HIMED | MEAN] [ZIGZAG {THREE} {SCALE}]",
    "       [NOPLOT] [PLOTSIZE=(x_char#,y_char#)] [VERTICAL]",
    "",
    " Smoothes v1 (smooth values copied into next free location",
    " unless SMOOTH=var# or vsm is present)",
};

// The rows of the specification table: the first text from column 4, the second from column 17;
// "#" stands for the variable-reference character.
struct SpecRow {
  std::string_view left;
  std::string_view right;
};
constexpr std::array<SpecRow, 9> SPEC_ROWS{{
    {"2 3 .. 9 #", "Span of running medians(#=12)"},
    {"S", "Split (mesas and valleys)"},
    {"R", "Resmooth (after S or a span"},
    {"H I J K", "Hanning (weighted mean of 3,5,7,9)"},
    {"E", "Apply endpoint rule here"},
    {"< >", "Low/high median (prefix to even span smoothers)"},
    {"=", "Prefix to any span: average instead of median"},
    {". :", "Display/plot smooth values at current stage"},
    {";", "Copy smooth values at current stage"},
}};
constexpr std::size_t SPEC_LEFT_COLUMN = 4;
constexpr std::size_t SPEC_RIGHT_COLUMN = 17;

constexpr std::array<std::string_view, 18> PLAY_HELP{
    "",
    " <return>   Next smoothing step",
    " ? or H     This message; ?S shows smoothers",
    " Q          Quit now, do nothing more.",
    " S          Stop smoothing/Save plot and copy this smooth",
    "",
    " /smoother  start again with this smoother",
    " =smoother  continue with this smoother",
    " D          Display smoother and d",
    " PP         Plot previous smooth step",
    " PO         Plot original variable",
    " PC         Plot current (show again after PP,PO etc)",
    " PR         Plot rough",
    " L          List original, rough, previous and current",
    " LC         Same, but list changed cases only",
    " OP         Option Print toggle",
    "",
    "",
};

// Letter slots of the named values.
constexpr int SLOT_E = 5;
constexpr int SLOT_P = 16;
constexpr int SLOT_R = 18;
constexpr int SLOT_S = 19;

std::size_t at(int i) {
  return static_cast<std::size_t>(i);
}

struct SmoothCommand {
  SmoothSeries s;
  int v = 0;       // the smoothed variable
  int cases = 0;   // values fetched
  int length = 0;  // cases of the smoothed variable
  std::vector<float> input = std::vector<float>(SERIES_CAPACITY + 2, 0.0f);
  std::vector<float> previous = std::vector<float>(SERIES_CAPACITY + 2, 0.0f);
  int previous_n = 0;
  std::vector<float> first_smooth;
  int first_n = 0;
  std::string spec;
  std::size_t pos = 0;
  std::string title = std::string(TITLE_LENGTH, ' ');
  std::string previous_title = std::string(TITLE_LENGTH, ' ');
  int median_mode = WINDOW_MEDIAN;
  bool twice = false;
  bool twicing = false;  // the twicing pass runs
  bool history = false;
  bool zigzag = false;
  bool three = false;
  bool zigzag_scale = false;
  bool plot = true;
  bool vertical = false;
  bool play = false;
  // The copies ";" makes of a command's series wait for its end, stored with its results: a
  // command that stops stores none of them. The play module stores each at once.
  bool hold_copies = false;
  std::vector<ResultVariable> copies;
  int play_channel = SCREEN;
  int plot_width = 38;
  int plot_height = 19;
  float data_min = 0.0f;
  float data_max = 0.0f;
  Text<8> label;
  Text<48> descriptor;
};

// Blanks removed, letters upper-cased, at most 60 characters.
std::string squeeze_smoother_spec(std::string_view text) {
  std::string out;
  for (char c : text) {
    if (c == ' ' || c == '\t') continue;
    if (out.size() == SPEC_LENGTH) break;
    out += upper_char(c);
  }
  return out;
}

void set_title(SmoothCommand& c, std::string_view text) {
  for (std::size_t i = 0; i < TITLE_PART; ++i) c.title[i] = i < text.size() ? text[i] : ' ';
}

std::string_view mode_suffix(int mode) {
  switch (mode) {
    case WINDOW_LOW_MEDIAN:
      return " (LMED)";
    case WINDOW_HIGH_MEDIAN:
      return " (HMED)";
    case WINDOW_MEAN:
      return " (MEAN)";
    default:
      return " ";
  }
}

std::string with_reference_character(std::string_view text) {
  std::string out(text);
  std::replace(out.begin(), out.end(), '#', get_special_character(1));
  return out;
}

int write_spec_table() {
  std::vector<std::string> lines{"", " <smr> is a sequence of the following single letter specs"};
  for (const SpecRow& row : SPEC_ROWS) {
    std::string line(SPEC_LEFT_COLUMN - 1, ' ');
    line += with_reference_character(row.left);
    line.resize(SPEC_RIGHT_COLUMN - 1, ' ');
    lines.push_back(line + with_reference_character(row.right));
  }
  lines.emplace_back("");
  for (const std::string& line : lines) {
    if (put_text(20, line) != 0) return 1;
  }
  return 0;
}

int show_help() {
  if (show_command_help() != 0) return 1;
  if (write_help_lines(SYNTAX_LINES) != 0) return 1;
  write_spec_table();
  return 1;
}

int specification_error() {
  write_message(5, "Smooth specification error");
  return 1;
}

int repeated_averages() {
  put_text(SCREEN, ">>> repeated averages remove all variance");
  return specification_error();
}

int not_converged(const SmoothCommand& c) {
  return put_text(SCREEN, ">>> " + trimmed_copy(c.title) + " did not converge.");
}

// Plot of values[1..n] against the case number with the ranges of the input series.
int plot_series(const SmoothCommand& c, int channel, const std::vector<float>& values, int n) {
  n = std::min(n, SERIES_CAPACITY);
  std::vector<float> x(at(n) + 1, 0.0f);
  std::vector<float> y(at(n) + 1, 0.0f);
  for (int i = 1; i <= n; ++i) {
    x[at(i)] = static_cast<float>(i);
    y[at(i)] = values[at(i)];
  }
  std::array<float, 5> ranges{0.0f, 1.0f, static_cast<float>(c.cases), c.data_min, c.data_max};
  if (c.vertical) {
    std::swap(x, y);
    ranges = {0.0f, c.data_min, c.data_max, 1.0f, static_cast<float>(c.cases)};
  }
  // A series without spread cannot be drawn: said in one line, and the smooth goes on.
  // In double: the range of values near the ends of the single range overflows a float.
  const double x_range = static_cast<double>(ranges[2]) - ranges[1];
  const double y_range = static_cast<double>(ranges[4]) - ranges[3];
  if (!(x_range != 0.0) || !(y_range != 0.0))
    return put_text(channel, ">>> Plot not drawn: X or Y has no variance.");
  std::vector<std::string> lines(at(c.plot_height) + 1);
  ScatterCanvas canvas{lines, 1, 1};
  return draw_scatter_plot(channel, 11, x, y, c.plot_width, n, canvas, get_plot_symbol(POINT_SYMBOL), ranges,
                           get_line_metric(4, 0));
}

int plot_titled(const SmoothCommand& c, int channel, std::string_view heading,
                const std::vector<float>& values, int n) {
  if (put_trimmed_text(channel, heading) != 0) return 1;
  return plot_series(c, channel, values, n);
}

int zigzag_display(const SmoothCommand& c) {
  const int levels = c.three ? 9 : 6;
  const std::string_view pattern = c.three ? "~-_~-_~-_" : "-_-_-_";
  const int m = std::min({c.s.n, get_line_metric(4, 0), ZIGZAG_WIDTH});
  float low = c.data_min;
  float high = c.data_max;
  if (c.zigzag_scale) vector_min_max(&c.s.v[1], c.s.n, low, high);
  // The spread in double near the ends of the single range, where it lies beyond it.
  const float scale = near_range_end(low, high)
                          ? narrowed_real(levels / (std::fabs(static_cast<double>(high) - low) + 0.001))
                          : static_cast<float>(levels) / (std::fabs(high - low) + 0.001f);
  const float offset = low * scale;
  std::array<std::string, 3> lines;
  lines.fill(std::string(ZIGZAG_WIDTH, ' '));
  const int per_line = levels / 3;
  for (int i = 1; i <= m; ++i) {
    const int p = scale_position(c.s.v[at(i)], scale, offset, levels);
    const int level = levels + 1 - p;
    lines[at((level - 1) / per_line)][at(i - 1)] = pattern[at(level - 1)];
  }
  if (put_trimmed_text(OUT, c.title) != 0) return 1;
  for (const std::string& line : lines) {
    if (put_trimmed_text(OUT, line) != 0) return 1;
  }
  return 0;
}

int status_line(const SmoothCommand& c) {
  const std::size_t shown = std::max<std::size_t>(c.pos, 1);
  std::string text = "Smooth " + trimmed_copy(c.label.view()) + " : " + c.spec.substr(0, shown) + " : " +
                     trimmed_copy(c.title);
  return put_text(STATUS_LINE, text);
}

int after_step(const SmoothCommand& c) {
  if (c.history) {
    if (put_trimmed_text(-OUT, c.title) != 0 || put_real(-OUT, 8, c.s.d, 1, " D=") != 0 ||
        put_real(OUT, 8, c.s.d / static_cast<float>(std::max(c.s.n, 1)), 1, " D aver.") != 0)
      return 1;
  }
  if (c.zigzag && zigzag_display(c) != 0) return 1;
  if (c.play) {
    if (status_line(c) != 0) return 1;
    if (c.plot && plot_titled(c, c.play_channel, "Scat of " + trimmed_copy(c.title), c.s.v, c.s.n) != 0)
      return 1;
  }
  return 0;
}

// values[1..n] as the result for variable v (0: the first free one), into r. A series of one
// value per case goes to the cases it was smoothed from; the smooth of an odd number of even spans
// lies between the cases (one value more) and is stored as the sequence it is, which on MCAS
// values is one value too long for a variable. Under a case selection or the MISSVAL filter it
// too goes to the cases, value i at the i-th case in use as its rough pairs them, so that the WA
// keeps its cases; its last value has no case. 0, or 1 after the message.
int series_result(ResultVariable& r, int v, const std::vector<float>& values, int n,
                  std::string_view descriptor, std::string_view label, const SmoothCommand& c) {
  const int tie = get_var_attribute(c.v, 3);
  const CaseSelection& cs = case_selection;
  const bool selected = cs.selection_in_force != 0 || cs.missval_active != 0;
  if (n == c.cases || (selected && n > c.cases)) {
    r = case_result_variable(v, values, c.cases, c.length, descriptor, label, 1, tie, 1);
    return 0;
  }
  if (n > MCAS) {
    write_message(83, "Smooth has more than MCAS values; not stored.");
    return 1;
  }
  r = result_variable(v, values, n, descriptor, label, 1, tie, 1);
  return 0;
}

std::string smooth_label(const SmoothCommand& c, char first) {
  std::string label = std::string(1, first) + "_" + std::string(utf8_prefix(c.label.view(), 6));
  return label;
}

int copy_current(SmoothCommand& c) {
  std::string descriptor = trimmed_copy(c.label.view()) + " smoothed " + trimmed_copy(c.title);
  if (descriptor.size() > 48) descriptor.resize(48);
  std::vector<ResultVariable> results(1);
  if (series_result(results[0], 0, c.s.v, c.s.n, descriptor, smooth_label(c, 'S'), c) != 0) return 1;
  if (c.hold_copies) {
    c.copies.push_back(std::move(results[0]));
    return 0;
  }
  return store_results(results);
}

// A span smoother, once or (repeated) until its change is at most thr.
int span_step(SmoothCommand& c, int mode, char span, bool repeated) {
  if (!repeated) return run_smoother_by_mode(c.s, mode, span);
  const int passes = std::max(c.s.n, 1);
  for (int pass = 1; pass <= passes; ++pass) {
    if (run_smoother_by_mode(c.s, mode, span) != 0) return 1;
    if (c.s.d <= c.s.thr) return 0;
  }
  return not_converged(c) != 0 ? 1 : 0;
}

// Executes the step at pos. titled := whether it was a step with after-step actions. 0, or 1
// after its message (the command stops; the play module goes back to its prompt).
int execute_step(SmoothCommand& c, bool& titled) {
  SmoothSeries& s = c.s;
  s.lastv = s.v[at(s.n)];
  const char ch = c.spec[c.pos];
  const char c2 = c.pos + 1 < c.spec.size() ? c.spec[c.pos + 1] : ' ';
  titled = true;
  if (ch == '3' && c2 == 'R') {
    if (c.median_mode == WINDOW_MEAN) return repeated_averages();
    c.pos += 2;
    const bool converged = repeated_median_3(s);
    apply_end_rule(s, s.end_mode);
    set_title(c, "rep. running medians of 3");
    if (!converged && not_converged(c) != 0) return 1;
    return 0;
  }
  if (ch == '3') {
    c.pos += 1;
    if (c.median_mode == WINDOW_MEAN) {
      if (run_smoother_by_mode(s, WINDOW_MEAN, '3') != 0) return 1;
      set_title(c, "running means of 3");
    } else {
      running_median_3(s);
      set_title(c, "running medians of 3");
    }
    return 0;
  }
  if (ch == 'S' && c2 == 'R') {
    c.pos += 2;
    apply_end_rule(s, s.end_mode);
    set_title(c, "Splitted (repeated)");
    const int passes = std::max(s.n, 1);
    for (int pass = 1;; ++pass) {
      split_plateaus(s);
      if (s.d > s.thr) repeated_median_3(s);
      if (s.d <= s.thr) break;
      if (pass == passes) return not_converged(c) != 0 ? 1 : 0;
    }
    return 0;
  }
  if (ch == 'S') {
    c.pos += 1;
    apply_end_rule(s, s.end_mode);
    split_plateaus(s);
    if (s.d > s.thr) repeated_median_3(s);
    apply_end_rule(s, s.end_mode);
    set_title(c, "Splitted");
    return 0;
  }
  if (ch == 'H' || ch == 'I' || ch == 'J' || ch == 'K') {
    static constexpr std::array<std::string_view, 4> TITLES{"Hanned", "Hanned 5 (I)", "Hanned 7 (J)",
                                                            "Hanned 9 (K)"};
    const int k = ch - 'H';
    apply_end_rule(s, s.end_mode);
    if (hanning(s, 3 + 2 * k) != 0) return 1;
    c.pos += 1;
    set_title(c, TITLES[at(k)]);
    return 0;
  }
  if (ch == 'E') {
    c.pos += 1;
    apply_end_rule(s, END_RULE_APPLY);
    return 0;
  }
  if (ch == '.') {
    c.pos += 1;
    titled = false;
    return list_series(c.title, s.v, s.n);
  }
  if (ch == 'R') {
    write_message(5, "R in invalid location");
    return 1;
  }
  if (ch == ';') {
    c.pos += 1;
    titled = false;
    return copy_current(c);
  }
  if (ch == ':') {
    c.pos += 1;
    titled = false;
    return plot_titled(c, OUT, "Scat of " + trimmed_copy(c.title), s.v, s.n);
  }
  if (ch == '<' || ch == '>' || ch == '=') {
    if (!starts_number(c2)) {
      write_message(5, std::string(1, ch) + " not followed by number");
      return 1;
    }
    if (ch != '=' && c2 != '2' && c2 != '4' && c2 != '6' && c2 != '8') {
      write_message(5, "<,> not followed by 2,4,6 or 8");
      return 1;
    }
    const int mode = ch == '<' ? WINDOW_LOW_MEDIAN : ch == '>' ? WINDOW_HIGH_MEDIAN : WINDOW_MEAN;
    const bool repeated = c.pos + 2 < c.spec.size() && c.spec[c.pos + 2] == 'R';
    if (repeated && mode == WINDOW_MEAN) return repeated_averages();
    const std::string span(1, c2);
    if (repeated) {
      set_title(c, "(<>) running medians of " + span + "(rep.)" + std::string(mode_suffix(mode)));
    } else if (mode == WINDOW_MEAN) {
      set_title(c, "(=) running means of " + span);
    } else {
      set_title(c, "(<>) running medians of " + span + std::string(mode_suffix(mode)));
    }
    const std::string kept = c.title;
    if (span_step(c, mode, c2, repeated) != 0) {
      c.title = kept;
      return 1;
    }
    c.pos += repeated ? 3 : 2;
    return 0;
  }
  if (starts_number(ch)) {
    const bool repeated = c2 == 'R';
    if (repeated && c.median_mode == WINDOW_MEAN) return repeated_averages();
    const std::string span(1, ch);
    const std::string before = c.title;
    if (repeated) {
      set_title(c, "running medians of " + span + "(rep.)" + std::string(mode_suffix(c.median_mode)));
    } else if (c.median_mode == WINDOW_MEAN) {
      set_title(c, "running means of " + span);
    } else {
      set_title(c, "running medians of " + span + std::string(mode_suffix(c.median_mode)));
    }
    if (span_step(c, c.median_mode, ch, repeated) != 0) {
      c.title = before;
      return 1;
    }
    c.pos += repeated ? 2 : 1;
    return 0;
  }
  // The specification up to the character at pos, shown whole.
  const std::string_view last = character_holding(c.spec, c.pos);
  const std::size_t end =
      last.empty() ? c.spec.size() : static_cast<std::size_t>(last.data() - c.spec.data()) + last.size();
  if (put_text(-SCREEN, ">>> Last character shown not valid: specification or position:") != 0 ||
      put_text(SCREEN, std::string_view(c.spec).substr(0, end)) != 0)
    return 1;
  return specification_error();
}

// Steps from pos to the end of the specification, each followed by its after-step actions.
int run_specification(SmoothCommand& c) {
  while (c.pos < c.spec.size()) {
    bool titled = false;
    if (execute_step(c, titled) != 0) return 1;
    if (titled && after_step(c) != 0) return 1;
  }
  if (c.s.evenshift != 0 && put_text(SCREEN, ">>> Sequence offset (even-span smoother not recentered)") != 0)
    return 1;
  return 0;
}

void restart_series(SmoothCommand& c) {
  std::copy(c.input.begin(), c.input.end(), c.s.v.begin());
  c.s.n = c.cases;
  c.s.evenshift = 0;
  c.s.d = 0.0f;
  c.previous = c.input;
  c.previous_n = c.cases;
  c.title = std::string(TITLE_LENGTH, ' ');
  set_title(c, "Smooth and rough");
  c.previous_title = std::string(TITLE_LENGTH, ' ');
  c.previous_title.replace(0, 17, "Original variable");
  c.pos = 0;
}

// The name of the smoother for Z$ and the descriptors.
std::string smoother_name(const SmoothCommand& c) {
  std::string name;
  for (char ch : c.spec) {
    if (ch != '.' && ch != ':' && ch != ';') name += ch;
  }
  if (name.size() >= NAME_MARK + 2) name[NAME_MARK] = '+';
  if (c.twice) {
    if (name.size() < NAME_MARK) {
      name += ",t";
    } else {
      if (name.size() < NAME_MARK + 1) name.resize(NAME_MARK + 1, ' ');
      name[NAME_MARK] = '+';
    }
  }
  return name;
}

std::string padded(std::string_view text, std::size_t length) {
  return fixed(text, length);
}

int store_smooth_results(SmoothCommand& c) {
  const std::string name = smoother_name(c);
  set_result_string(name);
  int v = 0;
  if (named_value_given(SLOT_S) != 0) {
    if (check_int_range(v, option_table.value[at(SLOT_S)], 1, NVAR, "Smooth=var#") != 0) return 1;
  } else if (keyword_given("SMO", 3) == 1) {
    v = 0;
  } else if (current_vlist.count >= 2) {
    v = current_vlist.variables[2];
  }
  const std::string half = padded(c.descriptor.view(), DESCRIPTOR_HALF);
  const std::string second = "smooth:" + std::string(utf8_prefix(name, NAME_IN_DESCRIPTOR));
  const bool rough =
      named_value_given(SLOT_R) != 0 || keyword_given("ROU", 3) == 1 || keyword_given("RES", 3) == 1;
  int r = 0;
  if (rough && named_value_given(SLOT_R) != 0 &&
      check_int_range(r, option_table.value[at(SLOT_R)], 1, NVAR, "rough=") != 0)
    return 1;
  std::vector<ResultVariable> results(1);
  // A smooth or rough past the single range is never stored (its numeric exception is said).
  if (!all_finite(&c.s.v[1], c.s.n)) {
    write_message(83, "Smooth beyond the range of numbers: not stored.");
    return 1;
  }
  if (series_result(results[0], v, c.s.v, c.s.n, half + second, smooth_label(c, 'S'), c) != 0) return 1;
  if (rough) {
    const int n = std::min(c.cases, c.s.n);
    std::vector<float> values(at(n) + 1, 0.0f);
    for (int i = 1; i <= n; ++i) values[at(i)] = c.input[at(i)] - c.s.v[at(i)];
    if (!all_finite(&values[1], n)) {
      write_message(83, "Rough beyond the range of numbers: not stored.");
      return 1;
    }
    std::string descriptor = padded(half + second, 2 * DESCRIPTOR_HALF);
    descriptor.replace(DESCRIPTOR_HALF, 6, "rough ");
    results.emplace_back();
    if (series_result(results[1], r, values, n, trimmed_copy(descriptor), smooth_label(c, 'R'), c) != 0)
      return 1;
  }
  // The copies made on the way go first, as they were made.
  const std::size_t first = c.copies.size();
  results.insert(results.begin(), std::make_move_iterator(c.copies.begin()),
                 std::make_move_iterator(c.copies.end()));
  c.copies.clear();
  if (store_results(results) != 0) return 1;
  work_area.result_ints[1] = results[first].v;
  if (!rough) return 0;
  r = results[first + 1].v;
  work_area.result_ints[2] = r;
  return 0;
}

// The final plot and the stores.
int complete(SmoothCommand& c) {
  if (c.plot) {
    set_title(c, "final smooth");
    if (plot_titled(c, OUT, "Scat of final smooth", c.s.v, c.s.n) != 0) return 1;
  }
  return store_smooth_results(c);
}

// v := the rough of the first smooth, or v := v + the first smooth, over the positions both have.
void start_twicing(SmoothCommand& c) {
  c.first_smooth = c.s.v;
  c.first_n = c.s.n;
  const int n = std::min(c.cases, c.s.n);
  for (int i = 1; i <= n; ++i) c.s.v[at(i)] = c.input[at(i)] - c.first_smooth[at(i)];
  c.s.n = n;
  c.s.evenshift = 0;
  set_title(c, "rough");
  c.title.replace(REROUGH_AT, 8, ",rerough");
  c.pos = 0;
  c.twicing = true;
}

void end_twicing(SmoothCommand& c) {
  const int n = std::min(c.first_n, c.s.n);
  for (int i = 1; i <= n; ++i) c.s.v[at(i)] += c.first_smooth[at(i)];
  c.s.n = n;
}

int run_command(SmoothCommand& c) {
  c.hold_copies = true;
  if (run_specification(c) != 0) return 1;
  apply_end_rule(c.s, c.s.end_mode);
  if (c.twice) {
    start_twicing(c);
    if (run_specification(c) != 0) return 1;
    apply_end_rule(c.s, c.s.end_mode);
    end_twicing(c);
  }
  return complete(c);
}

// Play module.

int list_cases(const SmoothCommand& c, bool changed_only) {
  const int ch = c.play_channel;
  if (put_text(ch, "List of smooth+rough rough, previous & current") != 0 ||
      put_trimmed_text(-ch, "Previous is:") != 0 || put_trimmed_text(ch, c.previous_title) != 0)
    return 1;
  if (put_text(ch,
               changed_only ? "Show only changed cases" : "Last col. is empty if no change since prev.") != 0)
    return 1;
  const int n = std::min({c.cases, c.s.n, c.previous_n});
  for (int i = 1; i <= n; ++i) {
    const float current = c.s.v[at(i)];
    const float before = c.previous[at(i)];
    const float difference = std::fabs(before - current);
    if (changed_only && !(difference > CHANGED)) continue;
    if (put_int(-ch, 1, i, 1, " ") != 0 || put_real(-ch, 7, c.input[at(i)], 1, " ") != 0 ||
        put_real(-ch, 7, c.input[at(i)] - current, 1, " ") != 0 || put_real(-ch, 7, before, 1, " : ") != 0)
      return 1;
    if (difference >= CHANGED && put_real(-ch, 7, current, 1, " ") != 0) return 1;
    if (end_pending_line(ch) != 0) return 1;
  }
  return 0;
}

int display_state(const SmoothCommand& c) {
  const int ch = c.play_channel;
  if (put_text(-ch, "Smoother is :") != 0 || put_text(ch, c.spec) != 0) return 1;
  if (put_text(ch, std::string(13, ' ') + std::string(c.pos, '^')) != 0) return 1;
  if (put_real(-ch, 8, c.s.d, 1, "D=") != 0 || put_real(ch, 8, c.s.thr, 1, ", epsi=") != 0) return 1;
  if (c.twice && put_text(ch, c.twicing ? "Now smoothing the rough" : "Twicing will be done") != 0) return 1;
  return 0;
}

// The next step of the play module: previous := current, then the steps up to the next one with
// after-step actions. Errors were reported; the prompt follows either way.
int play_next_step(SmoothCommand& c) {
  if (c.pos >= c.spec.size()) {
    if (c.s.evenshift != 0 &&
        put_text(SCREEN, ">>> Sequence offset (even-span smoother not recentered)") != 0)
      return 1;
    return put_text(SCREEN, "All smoothing specifications executed.");
  }
  std::copy(c.s.v.begin(), c.s.v.end(), c.previous.begin());
  c.previous_n = c.s.n;
  c.previous_title = c.title;
  // The copies ";" makes on the way are stored once the step has run: a step that stops (back to
  // the prompt) stores none of them.
  c.hold_copies = true;
  int status = 0;
  while (c.pos < c.spec.size()) {
    bool titled = false;
    if (execute_step(c, titled) != 0) {
      c.copies.clear();
      break;
    }
    if (titled) {
      status = after_step(c);
      break;
    }
  }
  c.hold_copies = false;
  std::vector<ResultVariable> copies = std::move(c.copies);
  c.copies.clear();
  if (status != 0 || copies.empty()) return status;
  return store_results(copies);
}

int play_plot(SmoothCommand& c, char which) {
  redisplay_status_text();
  switch (which) {
    case 'C':
      return plot_titled(c, c.play_channel, c.title, c.s.v, c.s.n);
    case 'O':
      return plot_titled(c, c.play_channel, "Scat of original variable", c.input, c.cases);
    case 'P':
      return plot_titled(c, c.play_channel, "Scat of " + trimmed_copy(c.previous_title), c.previous,
                         c.previous_n);
    default: {
      const int n = std::min(c.cases, c.s.n);
      std::vector<float> rough(at(n) + 1, 0.0f);
      for (int i = 1; i <= n; ++i) rough[at(i)] = c.input[at(i)] - c.s.v[at(i)];
      return plot_titled(c, c.play_channel, "Scat of rough", rough, n);
    }
  }
}

// The "*Smooth:" loop. 0 when the smooth was saved, 1 when quit or cancelled.
int run_play_module(SmoothCommand& c) {
  arm_listing_paging(0);
  if (c.twice && put_text(SCREEN, ">>> TWICE is ignored in the play module.") != 0) return 1;
  // What the module does is what it shows and what it names: a smooth without twicing.
  c.twice = false;
  if (play_next_step(c) != 0) return 1;
  for (;;) {
    // Each answer is a command of its own, also one the prompt refuses.
    begin_sub_command();
    std::string answer;
    if (prompt_input("*Smooth:", answer, 61) != 0) return 1;
    const std::string text = trimmed_copy(answer);
    const char a = text.empty() ? ' ' : upper_char(text[0]);
    const char b = text.size() > 1 ? upper_char(text[1]) : ' ';
    int status = 0;
    if (text.empty() || a == 'N') {
      status = play_next_step(c);
    } else if (a == '?' || a == 'H') {
      status = b == 'S' ? write_spec_table() : write_help_lines(PLAY_HELP);
    } else if (a == 'Q') {
      return 1;
    } else if (a == 'S') {
      if (c.pos < c.spec.size() && put_text(SCREEN, ">>> Not all smoothing specs procecessed") != 0) return 1;
      apply_end_rule(c.s, c.s.end_mode);
      return complete(c);
    } else if (a == '/') {
      c.spec = squeeze_smoother_spec(std::string_view(text).substr(1));
      if (put_text(-OUT, "New smoother :") != 0 || put_text(OUT, c.spec) != 0) return 1;
      restart_series(c);
      status = play_next_step(c);
    } else if (a == '=') {
      const std::string added = squeeze_smoother_spec(std::string_view(text).substr(1));
      if (c.pos + added.size() > SPEC_LENGTH) {
        write_message(5, "Added section too long");
        continue;
      }
      c.spec = c.spec.substr(0, c.pos) + added;
      if (put_text(-OUT, "Changed smoother :") != 0 || put_text(OUT, c.spec) != 0) return 1;
      status = play_next_step(c);
    } else if (a == 'L') {
      status = list_cases(c, b == 'C');
    } else if (a == 'D') {
      status = display_state(c);
    } else if (a == 'O') {
      if (b != 'P') {
        write_message(5, std::string("Invalid Option ") + b);
      } else if (c.play_channel == SCREEN) {
        if (session_switches.print_file_open == 0) {
          write_message(25, "No print file open");
        } else {
          c.play_channel = OUT;
          status = put_text(OUT, "Print on.");
        }
      } else {
        c.play_channel = SCREEN;
        status = put_text(SCREEN, "Print off.");
      }
    } else if (a == 'P') {
      if (b == 'C' || b == 'O' || b == 'P' || b == 'R') {
        status = play_plot(c, b);
      } else {
        status = put_text(SCREEN, ">>> P(lot): Use PCurrent), POriginal, PRrough or PPrevious");
      }
    } else {
      status = put_text(SCREEN, "Unknown command. ? for help");
    }
    if (status != 0) return 1;
  }
}

// The specification: the quoted string, or asked for when the user can answer.
int read_specification(SmoothCommand& c) {
  if (option_table.quoted_length > 0) {
    c.spec = squeeze_smoother_spec(option_table.quoted_text.view().substr(0, at(option_table.quoted_length)));
    return 0;
  }
  if (!is_interactive()) {
    write_message(5, "Smoother required");
    return 1;
  }
  for (;;) {
    std::string answer;
    if (prompt_input("*Smoother?:", answer, SPEC_LENGTH) != 0) return 1;
    const std::string text = trimmed_copy(answer);
    if (!text.empty() && text[0] == '?') {
      if (put_text(SCREEN, " How should the data be smoothed?, e.g. 3RS") != 0 || write_spec_table() != 0)
        return 1;
      continue;
    }
    if (text.empty()) continue;
    c.spec = squeeze_smoother_spec(text);
    return 0;
  }
}

int read_options(SmoothCommand& c) {
  SmoothSeries& s = c.s;
  s.local = keyword_given("LOC", 3) == 1 ? 1 : 0;
  c.twice = keyword_given("TWI", 3) == 1;
  c.history = keyword_given("HIS", 3) == 1;
  if (get_real_option(SLOT_E, OPTION_DEFAULT, 0, 0.001f, 0.0f, 0.0f, "EPSI", s.thr) != 0) return 1;
  // Every SMOOTH starts from the default end-point settings.
  s.end_mode = END_RULE_APPLY;
  s.always = 0;
  if (keyword_given("END", 3) == 1) {
    if (keyword_given("ALW", 3) == 1) {
      s.always = 1;
    } else if (keyword_given("NEV", 3) == 1) {
      s.end_mode = END_RULE_NEVER;
    }
  }
  if (keyword_given("LME", 3) == 1 || keyword_given("LOM", 3) == 1) {
    c.median_mode = WINDOW_LOW_MEDIAN;
  } else if (keyword_given("HME", 3) == 1 || keyword_given("HIM", 3) == 1) {
    c.median_mode = WINDOW_HIGH_MEDIAN;
  } else if (keyword_given("MEA", 3) == 1) {
    c.median_mode = WINDOW_MEAN;
  }
  c.zigzag = keyword_given("ZIG", 3) == 1;
  c.three = keyword_given("THR", 3) == 1;
  c.zigzag_scale = keyword_given("SCA", 3) == 1;
  c.plot = !(c.zigzag || keyword_given("NOP", 3) == 1);
  c.vertical = keyword_given("VER", 3) == 1;
  const int size = session_settings.plot_size;
  c.plot_width = std::clamp(size / 1000000, 5, 130);
  c.plot_height = std::clamp((size / 1000) % 1000, 5, 999);
  if (named_value_given(SLOT_P) != 0) {
    std::array<float, 3> given{};
    int count = 0;
    if (get_value_list(SLOT_P, 2, "plot=(chars_x,chars_y)", given, 2, count) != 0) return 1;
    if (check_int_range(c.plot_width, given[1], 5, 130, "chars_x") != 0) return 1;
    c.plot_height = std::clamp(truncate_to_int(given[2]), 5, 999);
  }
  return 0;
}

}  // namespace

int cmd_smooth() {
  if (session_switches.help_request() != 0) return show_help();
  SmoothCommand c;
  // The series lie in the work space of a Plot Inspect plot.
  plot_inspect_words.plot_unavailable = 1;
  const int status = [&c] {
    if (current_vlist.count < 1) return list_is_empty();
    c.v = current_vlist.variables[1];
    if (fetch_selected_values(c.length, c.cases, c.v) != 0) return 1;
    const float* data = &scratch_vectors.analysis_values[1];
    if (!all_finite(data, c.cases)) return refuse_non_finite(c.v);
    std::copy(data, data + c.cases, c.input.begin() + 1);
    if (c.cases < 5) {
      write_message(83, "N too small for smoothing");
      return 1;
    }
    put_caption_item("Smoothing ", c.v);
    c.play = keyword_given("PL", 2) == 1 || keyword_given("STE", 3) == 1;
    if (c.play && keyword_given("PR", 2) == 1) {
      if (session_switches.print_file_open == 0) {
        write_message(25, "No print file open.");
        return 1;
      }
      c.play_channel = OUT;
    }
    if (read_specification(c) != 0) return 1;
    if (put_text(-PRINT_ONLY, "Smoother used:") != 0 || put_text(PRINT_ONLY, c.spec) != 0) return 1;
    vector_min_max(data, c.cases, c.data_min, c.data_max);
    // Format 7 also holds the roughs of the listings, which lie within -(max - min) .. max - min.
    // In double: the spread of values near the ends of the single range lies beyond it.
    const float spread = narrowed_real(static_cast<double>(c.data_max) - c.data_min);
    int width = 0;
    choose_number_format(2, std::min(c.data_min, -spread), std::max(c.data_max, spread), -1, false, width);
    if (read_options(c) != 0) return 1;
    c.label = get_var_label_descriptor(c.v, c.descriptor);
    restart_series(c);
    return c.play ? run_play_module(c) : run_command(c);
  }();
  if (c.play) show_wa_status();
  work_area.result_reals[1] = c.s.d;
  return status != 0 ? 1 : 0;
}

}  // namespace kav
