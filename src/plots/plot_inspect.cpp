// Plot Inspect session: PLOT of one or two variables and the PI command. Draws the plot, reads
// sub-commands at the "**pi:" prompt, runs them on the current plot, rebuilds and reprints the
// canvas after them, and on leaving can make the cases of the shown points the case selection.
#include "plots/plot_inspect.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "kernel/channels.h"
#include "kernel/command_queue.h"
#include "kernel/help_display.h"
#include "kernel/messages.h"
#include "kernel/option_queries.h"
#include "kernel/options.h"
#include "kernel/output_line.h"
#include "kernel/print_file.h"
#include "kernel/results.h"
#include "kernel/utilities.h"
#include "kernel/work_area.h"
#include "plots/plot_commands.h"
#include "records/case_selection.h"
#include "records/command_state.h"
#include "records/option_table.h"
#include "records/scratch.h"
#include "records/session_records.h"
#include "records/variable_list.h"
#include "records/work_area.h"

namespace kav {

// Set by the reader when the line that leaves PI asks for the selection (QU SELECT).
extern int pi_leave_selects;

namespace {

constexpr int SCREEN = 2;
constexpr int STATUS_BAR = 5;
constexpr int WINDOW_ONLY = 16;
constexpr int ITEM_VAR_LABEL = 14;

constexpr std::array<std::string_view, 14> PI_HELP{
    " PlotInspect command:Close inspection of a plot.",
    "",
    " - Used after a PLOT command: PI [PRINT]",
    "        Enters plot inspection mode for current plot",
    "        PRINT: set default print mode to print",
    "",
    " - In all other cases: PI <plot-opt>",
    "        Same as PLOT followed by PI; all options of",
    "        The PLOT commands are available.",
    "",
    " HELP within PI provides help for PI commands.",
    " PRINT ALL behaviour is altered: By default nothing is written",
    "   unless the PRINT option is specified when entering PI.",
    "   Type HELP PRINT within PI for more details.",
};

std::size_t at(int i) {
  return static_cast<std::size_t>(i);
}

PlotInspectState& st() {
  return plot_inspect().state;
}
PlotInspectSession& ses() {
  return plot_inspect().session;
}

// Whether the plot's axes show the two listed variables as loaded (LINE's centred fit then takes
// their stored medians).
int loaded_axes = 0;

bool print_file_open() {
  return session_switches.print_file_open != 0 && session_switches.print_file_active() != 0;
}

// The second word of the sub-command line as typed (case kept): DCases compares a casid with it.
std::string typed_second_word() {
  std::string_view line = command_line.text.trimmed();
  auto separator = [](char c) { return c == ' ' || c == ','; };
  // Skips leading separators, the first word and the separators after it, then takes characters up
  // to the next separator. "DC  ab12,x" gives "ab12"; a line of one word leaves p at the end and
  // gives an empty string.
  std::size_t p = 0;
  while (p < line.size() && separator(line[p])) ++p;
  while (p < line.size() && !separator(line[p])) ++p;
  while (p < line.size() && separator(line[p])) ++p;
  std::size_t q = p;
  while (q < line.size() && !separator(line[q])) ++q;
  return std::string(line.substr(p, q - p));
}

std::string keyword(int k) {
  return std::string(option_table.keywords[at(k)].trimmed());
}

// A point is in the window when its level equals the current one. Loops that pack shown points
// into work arrays depend on this answer staying the same until they unpack them.
bool shown(int i) {
  return plot_inspect().points.level[at(i)] == st().current_level;
}

// Case selection of the shown points when leaving.
void select_shown_cases(bool wanted) {
  if (!wanted) return;
  PlotInspectState& s = st();
  // A window holding all the points would select nothing in particular, so the selection in force
  // is left alone.
  if (s.points_shown == s.point_count) {
    put_text(SCREEN, ">>> Window contains all points. SELECTION ignored");
    return;
  }
  CaseSelection& cs = case_selection;
  // The notice comes before any change: if its output is stopped, the old selection is still
  // whole.
  if ((cs.selection_in_force != 0 || cs.missval_active != 0) &&
      put_text(SCREEN, ">>> Current selection replaced.") != 0)
    return;
  std::array<std::int32_t, MCAS + 1> chosen{};
  int count = 0;
  for (int i = 1; i <= s.point_count; ++i)
    if (shown(i)) chosen[at(++count)] = plot_inspect().points.case_number[at(i)];
  // Just the first selected_count entries are rewritten; the ones after them keep old case
  // numbers, so the count must be set together with the list.
  for (int i = 1; i <= count; ++i) cs.selected_cases[at(i)] = chosen[at(i)];
  cs.selected_count = count;
  cs.selection_in_force = 1;
  cs.missval_active = 0;
  cs.made_by_statement = 0;
  cs.selection_basis_length = ses().plot_case_count;
  cs.selection_word = 0;
  session_settings.selection_text = "Plot " + std::string(ses().window_description.trimmed());
}

int draw_plot() {
  PlotInspectState& s = st();
  PlotInspectSession& w = ses();
  const bool one = current_vlist.count == 1;
  // The size is packed in decimal digits: width above the millions, height in the three digits
  // below, symbol width in the tens digit. Before clamping, 60020030 gives width 60, height 20 and
  // symbol width 3. The symbol width comes from plot_size even when one variable takes its other
  // dimensions from time_plot_size.
  const int packed = one ? session_settings.time_plot_size : session_settings.plot_size;
  if (keyword_given("BIG", 3) == 0) {
    s.big_plot = 0;
    s.page_lines = session_settings.screen[SCR_LINES];
    s.output_channel = 1;
    s.line_width = session_settings.screen[SCR_WIDTH];
    s.symbol_width = std::clamp((session_settings.plot_size / 10) % 10, 1, 8);
    // The inner max keeps the upper limit from falling below 8 on a narrow screen; std::clamp is
    // undefined when its limits are reversed.
    s.plot_width = std::clamp(packed / 1000000, 8, std::max(s.line_width - 3, 8));
    s.plot_height = std::clamp((packed / 1000) % 1000, 8, PI_MAX_LINES);
  } else {
    if (session_switches.print_file_open == 0) {
      write_message(25, "Print file not open");
      return 1;
    }
    // A BIG plot goes to the print file and ends the command without prompting. If INS is also
    // given, the loop in run_plot_inspect() turns the prompt on again and then refuses it because
    // big_plot is 1.
    w.prompt_mode = 0;
    // finish() restores the line width only when this flag is 1, so setting the flag and widening
    // the line belong together.
    s.big_plot = 1;
    set_line_width(2);
    s.line_width = session_settings.screen[SCR_PRINT_WIDTH];
    s.page_lines = session_settings.screen[SCR_PRINT_LINES];
    s.output_channel = 13;
    if (put_text(SCREEN, ">>> BIG option, no screen output.") != 0) return 1;
    s.plot_width = std::max(s.line_width - 8, 8);
    s.plot_height = std::max(s.page_lines - 5, 8);
    s.symbol_width = 4;
  }
  if (set_plot_size() != 0) return 1;
  s.trace_column = s.plot_width / 2;
  s.trace_row = s.plot_height / 2;
  s.symbol_first = 0;
  s.symbol_last = 0;
  plot_inspect_words.plot_unavailable = 0;
  s.global_window = 0;
  // Status 2 tells run_plot_inspect() to leave at once, because PI has no plot to open on. Status
  // 1 ends a plain PLOT through stop_flag.
  if (load_plot_variables() != 0) {
    plot_inspect_words.plot_unavailable = 1;
    if (w.prompt_mode == 1 && w.first_build == 1) return 2;
    return 1;
  }
  loaded_axes = current_vlist.count >= 2 ? 1 : 0;
  w.first_build = 0;
  // A plot that could not be drawn (an axis without variance, ...) takes no sub-commands.
  auto not_drawn = []() {
    plot_inspect_words.plot_unavailable = 1;
    return 1;
  };
  int window_set = 0;
  // The window and the symbols are settled before the canvas is cleared and the points are placed.
  // A failure at any of the stages that go through not_drawn() marks the plot unavailable, and the
  // prompt loop then refuses sub-commands that need it.
  if (set_pi_window(0, window_set) != 0) return not_drawn();
  if (choose_pi_symbols() != 0 || pi_symbols() != 0) return not_drawn();
  clear_canvas();
  clear_row_labels();
  if (compute_point_positions() != 0) return not_drawn();
  place_points();
  set_axis_styles();
  draw_axes();
  return print_canvas();
}

int show_status() {
  const int ch = st().output_channel;
  const PlotPointTable& p = plot_inspect().points;
  const PlotInspectSession& w = ses();
  auto axis = [&](std::string_view head, int column) {
    return put_trimmed_text(ch, std::string(head) + p.name[at(column)].shown() + " " +
                                    std::string(p.descriptor[at(column)].trimmed()));
  };
  if (axis("X : ", w.plot_x_column) != 0 || axis("Y : ", w.plot_y_column) != 0) return 1;
  if (put_text(ch, "Selection " + std::string(w.window_description.trimmed())) != 0) return 1;
  // The negative channel keeps the line open, so the marker type and the optional marker positions
  // share one line until emit_line() closes it.
  if (put_text(-ch, "Marker type:" + std::string(w.marker_description.trimmed())) != 0) return 1;
  if (st().symbol_first != 0) {
    if (put_int(-ch, 2, st().symbol_first, 1, "Show marker positions ") != 0 ||
        put_int(-ch, 2, st().symbol_last, 1, " through ") != 0)
      return 1;
  }
  if (emit_line(ch) != 0) return 1;
  if (w.fit_kind != 0 && put_text(ch, "R/FIT available") != 0) return 1;
  return 0;
}

int show_values() {
  const PlotInspectState& s = st();
  const PlotPointTable& p = plot_inspect().points;
  const int ch = s.output_channel;
  for (int i = 1; i <= s.point_count; ++i) {
    if (!shown(i)) continue;
    // Index 0 is a filler so that the flags line up with the value columns: 1 and 2 as loaded, 3
    // and 4 when a ladder step is in force on X or Y, 5 and 6 once a fit has stored residuals and
    // fitted values.
    std::array<bool, 7> columns{false,
                                true,
                                true,
                                s.x_ladder_step != 0,
                                s.y_ladder_step != 0,
                                ses().fit_kind != 0,
                                ses().fit_kind != 0};
    for (int k = 1; k <= 6; ++k)
      if (columns[at(k)] && put_real(-ch, 1, p.value[at(k)][at(i)], 1, " ") != 0) return 1;
    if (emit_line(ch) != 0) return 1;
  }
  return 0;
}

// The column's values of the shown points, each at the point's own case; the other cases of the
// plotted length get the replacement value.
int save_column() {
  // The room first: choosing the column may step its ladder, which a refused store would leave.
  if (check_free_locations(1) != 0) return 1;
  int column = 0;
  if (select_plot_column(1, keyword(2), column) != 0) return 1;
  const PlotInspectState& s = st();
  const PlotPointTable& p = plot_inspect().points;
  std::array<float, MCAS + 1> values{};
  std::array<std::int32_t, MCAS + 1> cases{};
  int n = 0;
  // Packs the shown points so that values[k] belongs to cases[k]. If points 2 and 5 are shown and
  // hold cases 7 and 12, entries 1 and 2 carry those case numbers, and the store puts each value
  // back at its own case.
  for (int i = 1; i <= s.point_count; ++i) {
    if (!shown(i)) continue;
    values[at(++n)] = p.value[at(column)][at(i)];
    cases[at(n)] = p.case_number[at(i)];
  }
  int v = 0;
  const std::string label(utf8_prefix(p.name[at(column)].view(), 8));
  return store_result_at_cases(v, values, n, cases, ses().plot_case_count, p.descriptor[at(column)].view(),
                               label, 1, 0, 1);
}

int sum_difference() {
  PlotInspectState& s = st();
  PlotPointTable& p = plot_inspect().points;
  PlotInspectSession& w = ses();
  // The difference and the sum take over columns 3 and 4, which the ladders also use. Both steps
  // are therefore reset to 0, or the new contents would pass for re-expressed X and Y.
  w.plot_x_column = 3;
  w.plot_y_column = 4;
  p.name[3] = "X-Y";
  p.name[4] = "X+Y";
  s.x_ladder_step = 0;
  s.y_ladder_step = 0;
  // Computed for all points, shown or not, and before the ranges are taken from the new columns. A
  // point with x = 5 and y = 2 gets 3 and 7.
  for (int i = 1; i <= s.point_count; ++i) {
    p.value[3][at(i)] = p.value[1][at(i)] - p.value[2][at(i)];
    p.value[4][at(i)] = p.value[1][at(i)] + p.value[2][at(i)];
  }
  if (subset_x_range() != 0 || subset_y_range() != 0) return 1;
  return put_text(s.output_channel, "Tukey's sum-difference plot");
}

// LI and LO on the shown points; the residuals and fits become value columns 5 and 6.
int fit_shown_points(bool lowess) {
  PlotInspectState& s = st();
  PlotPointTable& p = plot_inspect().points;
  PlotInspectSession& w = ses();
  // The fit works on packed arrays: shown points 1, 3 and 4 go to slots 1, 2 and 3. The routines
  // called below hand residuals and fitted values back in those same two arrays, so the inputs are
  // gone afterwards.
  int n = 0;
  for (int i = 1; i <= s.point_count; ++i) {
    if (!shown(i)) continue;
    ++n;
    scratch_vectors.analysis_values[at(n)] = p.value[at(w.plot_x_column)][at(i)];
    scratch_vectors.work1[at(n)] = p.value[at(w.plot_y_column)][at(i)];
  }
  if (n < s.point_count && put_text(s.output_channel, ">>> Analyse data subset only.") != 0) return 1;
  if (n == 0) {
    write_message(83, "Number of cases too small.");
    return 1;
  }
  const std::string x_name(p.name[at(w.plot_x_column)].view());
  const std::string y_name(p.name[at(w.plot_y_column)].view());
  if (lowess) {
    if (cmd_lowess(n, s.output_channel) != 0) return 1;
  } else {
    // True only while the axes still show columns 1 and 2 in their places and neither variable has
    // been replaced since loading; a swap, a ladder column or a new axis variable makes it 0.
    plot_inspect_words.axes_show_loaded_columns =
        loaded_axes != 0 && w.plot_x_column == 1 && w.plot_y_column == 2 ? 1 : 0;
    // cmd_line() takes its labels by non-const reference, so it gets copies and the names in the
    // point table cannot change under it.
    Text<8> xl(x_name);
    Text<8> yl(y_name);
    if (cmd_line(n, s.output_channel, xl, yl) != 0) return 1;
  }
  // Repeats the packing loop with the same test and order, so k meets each point at the slot it
  // was packed into. Changing one loop without the other would give points the residuals of their
  // neighbours.
  int k = 0;
  for (int i = 1; i <= s.point_count; ++i) {
    if (!shown(i)) continue;
    ++k;
    p.value[5][at(i)] = scratch_vectors.analysis_values[at(k)];
    p.value[6][at(i)] = scratch_vectors.work1[at(k)];
  }
  const std::string on = x_name + " on " + y_name;
  if (lowess) {
    p.name[5] = "LResid";
    p.descriptor[5] = "Lowess residuals from " + on;
    p.name[6] = "Smooth";
    p.descriptor[6] = "Lowess from " + on;
    // The kind matters later: AL takes its default line from the work area after a straight-line
    // fit (1), but not after a lowess (2).
    w.fit_kind = 2;
  } else {
    p.name[5] = "Resid";
    p.descriptor[5] = "Residuals from " + on;
    p.name[6] = "Fit";
    p.descriptor[6] = "Fit from " + on;
    w.fit_kind = 1;
  }
  return 0;
}

// X= or Y= of TRace: a data value within the window (mode 2), or with POS a position (mode 3).
int trace_option(char letter, bool pos, int positions, float low, float high, float& value, int& mode) {
  // An option that was not given leaves value and mode at the caller's defaults, 0 and mode 1, and
  // does not count as a failure.
  if (named_value_given(letter_slot(letter)) == 0) return 0;
  const std::string name(1, letter);
  if (pos) {
    int k = 0;
    // With POS the number counts canvas positions, so X=10 on a plot 60 wide gives value 10 in
    // mode 3. Without POS the same 10 must lie between the window's limits and is a data value in
    // mode 2.
    if (check_int_range(k, named_value(letter_slot(letter)), 1, positions, name + "pos=") != 0) return 1;
    value = static_cast<float>(k);
    mode = 3;
    return 0;
  }
  if (check_real_range(value, named_value(letter_slot(letter)), low, high, name) != 0) return 1;
  mode = 2;
  return 0;
}

int traces() {
  PlotInspectState& s = st();
  const bool pos = keyword_given("POS", 3) == 1;
  float x = 0.0f;
  float y = 0.0f;
  int x_mode = 1;
  int y_mode = 1;
  // A case number takes precedence over X= and Y=. The case's values are read from the columns now
  // on the axes, so the trace follows swapped or re-expressed axes.
  if (named_value_given(letter_slot('T')) != 0) {
    int c = 0;
    if (check_int_range(c, named_value(letter_slot('T')), 1, MCAS, "Through=case#") != 0) return 1;
    const int p = point_of_case(c);
    if (p == 0) {
      put_text(s.output_channel, ">>> Requested case outside display area.");
      return 1;
    }
    x = plot_inspect().points.value[at(ses().plot_x_column)][at(p)];
    y = plot_inspect().points.value[at(ses().plot_y_column)][at(p)];
    return draw_traces(x, 2, y, 2);
  }
  if (trace_option('X', pos, s.plot_width, s.window_x_low, s.window_x_high, x, x_mode) != 0) return 1;
  if (trace_option('Y', pos, s.plot_height, s.window_y_low, s.window_y_high, y, y_mode) != 0) return 1;
  return draw_traces(x, x_mode, y, y_mode);
}

int set_switches() {
  PlotInspectState& s = st();
  if (keyword_given("SIL", 3) == 1) {
    ses().silent_mode = 1 - ses().silent_mode;
  } else if (keyword_given("SYM", 3) == 1 && named_value_given(letter_slot('S')) == 0) {
    // Position 0 stands for no restriction; show_status() leaves the marker positions out in that
    // case.
    s.symbol_first = 0;
    s.symbol_last = 0;
  } else if (named_value_given(letter_slot('S')) != 0) {
    std::array<float, 9> v{};
    int n = 0;
    if (get_value_list(letter_slot('S'), 2, "SYMPOS=", v, 2, n) != 0) return 1;
    int p1 = 0;
    int p2 = 0;
    if (check_int_range(p1, v[1], 1, 8, "SYMPOS1") != 0) return 1;
    // The first position is the lower limit for the second, so 2,4 is accepted and 4,2 is refused.
    // Both are checked before either is stored, so a bad pair leaves the old one in place.
    if (check_int_range(p2, v[2], p1, 8, "SYMPOS2") != 0) return 1;
    s.symbol_first = p1;
    s.symbol_last = p2;
  } else if (keyword_given("PR", 2) == 1) {
    s.print_on = 1 - s.print_on;
    if (s.print_on == 0) {
      if (put_text(SCREEN, "Print disactivated.") != 0) return 1;
    } else if (!print_file_open()) {
      // The switch stays on here. If there is still no print file when the next sub-command is
      // about to run, the prompt loop reports that and turns it off.
      if (put_text(SCREEN, "No PF open.") != 0) return 1;
    } else if (put_text(SCREEN, "Print activated") != 0) {
      return 1;
    }
  } else {
    write_message(1, "Invalid SET option (PI)");
    return 1;
  }
  show_pi_status_line();
  return 0;
}

int print_plot() {
  PlotInspectState& s = st();
  if (!print_file_open()) return put_text(SCREEN, ">>> Print file not open");
  // print_canvas() takes no channel argument, so the shared state is redirected for the two writes
  // and put back afterwards.
  const int saved = s.output_channel;
  s.output_channel = 3;
  print_canvas();
  echo_command_line(1);
  s.output_channel = saved;
  return put_text(SCREEN, "Plot written to print file.");
}

int list_variables() {
  for (int v = 1; v <= NVAR; ++v)
    if (var_has_type(v, -1) && item_text(-WINDOW_ONLY, ITEM_VAR_LABEL, v) != 0) return 1;
  end_pending_line(WINDOW_ONLY);
  return 1;
}

// X (axis 1) and Y (axis 2) put a new variable on the horizontal or the vertical axis, also after
// RE swapped them: the loaded column (1 or 2) the axis shows takes it, or, when the axis shows a
// derived column, the loaded column the other axis does not show. That axis's window is then
// recomputed from the new values.
int new_axis_variable(int axis) {
  PlotInspectState& s = st();
  PlotInspectSession& w = ses();
  int& shown_column = axis == 1 ? w.plot_x_column : w.plot_y_column;
  const int other = axis == 1 ? w.plot_y_column : w.plot_x_column;
  int column = shown_column;
  // When X shows derived column 3, it takes column 2 if Y shows column 1, and column 1 otherwise.
  // This keeps the new variable from overwriting a loaded column that the other axis is showing.
  if (column != 1 && column != 2) column = other == 1 ? 2 : 1;
  // Nothing is reassigned until the load has succeeded, so a refused variable leaves the axis on
  // its old column.
  if (change_plot_variable(column) != 0) return 1;
  loaded_axes = 0;
  // shown_column is a reference into the session, so this line moves the axis itself.
  shown_column = column;
  if (axis == 1) {
    s.x_ladder_step = 0;
    return subset_x_range();
  }
  s.y_ladder_step = 0;
  return subset_y_range();
}

int ladder(bool on_x) {
  PlotInspectState& s = st();
  PlotInspectSession& w = ses();
  PiTextSettings& t = plot_inspect().text;
  const std::string word = keyword(2);
  if (on_x) {
    // Without a word the axis returns to its loaded column, and the ladder step is kept, so SH
    // goes on listing the re-expressed column. With a word, the stepping routine is given column 3
    // for X or column 4 for Y to work with.
    if (word.empty())
      w.plot_x_column = 1;
    else if (step_plot_ladder(word, s.x_ladder_step, t.x_ladder_name, s.point_count, s.points_shown,
                              w.plot_x_column, 3) != 0)
      return 1;
    return subset_x_range();
  }
  if (word.empty())
    w.plot_y_column = 2;
  else if (step_plot_ladder(word, s.y_ladder_step, t.y_ladder_name, s.point_count, s.points_shown,
                            w.plot_y_column, 4) != 0)
    return 1;
  return subset_y_range();
}

// PL, P and DR. Columns that would show X and Y the same leave the plot as it was.
int redraw_command() {
  PlotInspectSession& w = ses();
  const std::string first = keyword(2);
  const std::string second = keyword(3);
  // Both choices are resolved into local copies first, because they can only be compared once both
  // are known. With columns 1 and 2 on the axes, naming column 2 for X alone gives 2 and 2 and is
  // turned down with the session's columns unchanged.
  int x_column = w.plot_x_column;
  int y_column = w.plot_y_column;
  if (!first.empty() && select_plot_column(1, first, x_column) != 0) return 1;
  if (!second.empty() && select_plot_column(2, second, y_column) != 0) return 1;
  if (x_column == y_column) {
    put_text(st().output_channel, "X and Y are the same!");
    w.redisplay = 0;
    w.rebuild = 0;
    return 0;
  }
  // With no words given, the existing canvas is printed again without a rebuild. Setting the flag
  // here also makes the plot appear in silent mode.
  w.redisplay = 1;
  if (!first.empty()) {
    w.plot_x_column = x_column;
    if (subset_x_range() != 0) return 1;
    w.rebuild = 1;
  }
  if (!second.empty()) {
    w.plot_y_column = y_column;
    if (subset_y_range() != 0) return 1;
    w.rebuild = 1;
  }
  return 0;
}

// One sub-command: 0 done, 1 failed.
int run_subcommand() {
  PlotInspectSession& w = ses();
  std::string code(w.subcommand.view());
  // Cuts longer words to two letters and pads single ones with a blank. That is why the one-letter
  // codes are compared as "P ", "X " and "Y ".
  code.resize(2, ' ');
  auto no_display = [&]() { w.redisplay = 0; };
  // Branches that change columns, window, symbols or size raise this flag. The redisplay flag was
  // already set by the prompt loop from the silent mode, so branches with nothing new to draw
  // switch it off.
  w.rebuild = 0;
  if (code == "AD") {
    draw_position_ruler();
    return 0;
  }
  if (code == "AL") {
    // The starting line is y = x. After a straight-line fit the work area's values replace it, and
    // A= or B= then overrides its own coefficient, so giving one keeps the default of the other.
    float a = 0.0f;
    float b = 1.0f;
    if (w.fit_kind == 1) {
      a = work_area.result_reals[2];
      b = work_area.result_reals[1];
    }
    if (named_value_given(letter_slot('A')) != 0) a = named_value(letter_slot('A'));
    if (named_value_given(letter_slot('B')) != 0) b = named_value(letter_slot('B'));
    return add_line_marks(a, b);
  }
  if (code == "AX") {
    set_axis_styles();
    w.rebuild = 1;
    return 0;
  }
  if (code == "DC" || code == "ID") {
    no_display();
    return identify_pi_cases(code == "DC" ? 2 : 1, code == "DC"
                                                       ? typed_second_word()
                                                       : std::string(option_table.keywords[2].view()));
  }
  if (code == "DI") {
    w.rebuild = 1;
    return sum_difference();
  }
  if (code == "LI" || code == "LO") {
    no_display();
    return fit_shown_points(code == "LO");
  }
  if (code == "VL") {
    no_display();
    // The status is dropped on purpose: list_variables() returns 1 after a complete listing as
    // well, and VL would otherwise count as failed.
    list_variables();
    return 0;
  }
  if (code == "PL" || code == "P " || code == "DR") return redraw_command();
  if (code == "PO") {
    // Each coordinate falls back separately to the median of the shown points on its axis, so X=
    // alone marks that x at the median y.
    const float x = named_value_given(letter_slot('X')) != 0 ? named_value(letter_slot('X'))
                                                             : median_of_shown(w.plot_x_column);
    const float y = named_value_given(letter_slot('Y')) != 0 ? named_value(letter_slot('Y'))
                                                             : median_of_shown(w.plot_y_column);
    mark_point(x, y);
    return 0;
  }
  if (code == "PR") {
    no_display();
    return print_plot();
  }
  if (code == "RE") {
    // Only the axis assignments change places; the value columns and the ladder steps stay where
    // they are. Both ranges then have to be taken again, since each axis now shows other values.
    std::swap(w.plot_x_column, w.plot_y_column);
    w.rebuild = 1;
    if (subset_x_range() != 0 || subset_y_range() != 0) return 1;
    return 0;
  }
  if (code == "SE") {
    no_display();
    return set_switches();
  }
  if (code == "SH") {
    no_display();
    return show_values();
  }
  if (code == "SA") {
    no_display();
    return save_column();
  }
  if (code == "SI") {
    w.rebuild = 1;
    return set_plot_size();
  }
  if (code == "SL" || code == "WI") {
    int window_set = 0;
    w.rebuild = 1;
    return set_pi_window(code == "SL" ? 1 : 2, window_set);
  }
  if (code == "ST" || code == "IN" || code == "VA") {
    no_display();
    return show_status();
  }
  if (code == "TR") return traces();
  if (code == "TY") {
    w.rebuild = 1;
    if (choose_pi_symbols() != 0) return 1;
    return pi_symbols();
  }
  if (code == "XT" || code == "XP" || code == "YT" || code == "YP") {
    w.rebuild = 1;
    // XT and YT rebuild the canvas without printing it, so several steps can be made before PL
    // shows the result; XP and YP print at once.
    if (code[1] == 'T') no_display();
    return ladder(code[0] == 'X');
  }
  if (code == "X " || code == "Y ") {
    w.rebuild = 1;
    no_display();
    return new_axis_variable(code[0] == 'X' ? 1 : 2);
  }
  // M= and W= are looked at only after the two-letter codes, so a known code that carries such a
  // value is handled by its own branch. The max keeps the range from being empty when the case
  // count is 0.
  if (named_value_given(letter_slot('M')) != 0) {
    int c = 0;
    if (check_int_range(c, named_value(letter_slot('M')), 1, std::max(w.plot_case_count, 1), "Mark=cas#") !=
        0)
      return 1;
    return mark_case(c);
  }
  if (named_value_given(letter_slot('W')) != 0) {
    int window_set = 0;
    w.rebuild = 1;
    return set_pi_window(2, window_set);
  }
  no_display();
  // An unknown command is reported but returns 0: with rebuild and redisplay both off, the loop
  // simply prompts again.
  write_message(1, "No such inspect command (? for help)");
  return 0;
}

// Except for the help request, the exits of run_plot_inspect() pass through here, so the line
// width and the status display are put right whether the command worked or not.
int finish(int status) {
  // A BIG plot widened the output line to the print file's width.
  if (st().big_plot == 1) set_line_width(0);
  show_wa_status();
  return status;
}

}  // namespace

// Sets the session state back to its defaults, draws unless a usable plot is already there, then
// enters the loop. For a plain PLOT the loop is left on its first pass; with PI or INS it reads
// sub-commands until the reader reports the end or fails.
int run_plot_inspect(int mode, int previous_code) {
  if (session_switches.help_request() != 0) {
    if (show_command_help() == 0) {
      if (mode == 0)
        show_plot_help();
      else
        write_help_lines(PI_HELP);
    }
    return 1;
  }
  PlotInspectState& s = st();
  PlotInspectSession& w = ses();
  w.redisplay = 1;
  s.output_channel = 1;
  w.first_build = 1;
  w.prompt_mode = 0;
  w.stop_flag = 0;
  w.window_description = "ALL";
  w.marker_description = "default";
  s.y_axis_style = 1;
  s.x_axis_style = 1;
  w.silent_mode = 0;
  s.current_level = 0;
  w.fit_kind = 0;
  s.x_ladder_step = 0;
  s.y_ladder_step = 0;
  pi_leave_selects = 0;
  arm_listing_paging(0);
  build_pi_text_settings();
  bool draw = true;
  if (mode == 1) {
    w.prompt_mode = 1;
    s.print_on = 0;
    if (keyword_given("PRI", 3) == 0) {
      if (get_session_value(10, 0) == 1 &&
          put_text(SCREEN, ">>> PRINT ALL mode turned off within PI. HELP PRINT for details.") != 0)
        return finish(1);
    } else if (!print_file_open()) {
      write_message(25, "PrintFile not open.");
      w.stop_flag = 1;
      draw = false;
    } else {
      s.print_on = 1;
    }
    put_text(STATUS_BAR, "Plot_Inspect (PI): use PI commands, H for help");
    // After command code 1 or 9 the plot already loaded is inspected as it stands. If that plot
    // was marked unavailable, draw stays true and a new one is tried.
    if ((previous_code == 1 || previous_code == 9) && plot_inspect_words.plot_unavailable == 0) draw = false;
  }
  if (draw) {
    const int status = draw_plot();
    if (status == 2) return finish(1);
    // In prompt mode this failure does not end the session: the loop clears stop_flag and keeps
    // prompting, while plot_unavailable holds back the sub-commands.
    if (status != 0) w.stop_flag = 1;
  }
  for (;;) {
    if (keyword_given("INS", 3) == 1) w.prompt_mode = 1;
    if (w.prompt_mode == 0) {
      if (w.stop_flag != 0) return finish(1);
      // Without a prompt there is no leaving line to ask for the selection, so the SE keyword of
      // the PLOT command itself decides.
      select_shown_cases(keyword_given("SE", 2) == 1);
      return finish(0);
    }
    if (s.big_plot == 1) {
      write_message(50, "BIG option, cannot use PI");
      return finish(1);
    }
    w.stop_flag = 0;
    w.redisplay = w.silent_mode == 0 ? 1 : 0;
    // Looks at the channel used by the round just finished, so it has to come before the reset to
    // channel 2 on the next line.
    echo_command_line(s.output_channel != 2 && print_file_open() ? 1 : 0);
    s.output_channel = 2;
    int result = 0;
    int failed = 0;
    if (read_pi_subcommand(result, failed) != 0) return finish(1);
    if (result == 1) {
      // A plot that could not be drawn has no shown cases to select.
      if (pi_leave_selects != 0 && plot_inspect_words.plot_unavailable != 0) {
        write_message(46, "do a PLOT before a subcommand");
        continue;
      }
      select_shown_cases(pi_leave_selects != 0);
      return finish(0);
    }
    if (result == 2) continue;
    // Printing applies to a single sub-command through its own PR keyword, or to each one while
    // the switch is on. The channel goes back to 2 on the next round, so a single PR does not
    // linger.
    if (keyword_given("PR", 2) == 1 || s.print_on == 1) {
      if (!print_file_open()) {
        write_message(25, "No PF open.");
        s.print_on = 0;
        w.stop_flag = 1;
        continue;
      }
      s.output_channel = 14;
    }
    // Comes after the test for leaving, so a session whose plot could not be drawn can still be
    // closed.
    if (plot_inspect_words.plot_unavailable != 0) {
      write_message(46, "do a PLOT before a subcommand");
      continue;
    }
    // A failed sub-command skips both the rebuild and the reprint, even if it had already raised
    // the rebuild flag.
    if (run_subcommand() != 0) {
      w.stop_flag = 1;
      continue;
    }
    // The rebuild does not depend on redisplay: after X or XT the canvas is brought up to date
    // silently, ready for the next PL. If the rebuild fails, nothing is printed and the prompt
    // returns.
    if (w.rebuild == 1 && rebuild_canvas() != 0) continue;
    if (w.redisplay == 1) {
      show_pi_status_line();
      print_canvas();
    }
  }
}

}  // namespace kav
