// Plot Inspect: one scatter plot of two variables (or of one against its case order) kept between
// commands, with its point table, its character canvas and the workers of the two-letter
// sub-commands typed at the "**pi:" prompt. The records have storage of their own; the guard word
// `plot_inspect_words.plot_unavailable` tells whether a plot is in place.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "records/limits.h"
#include "records/text.h"

namespace kav {

struct PlotInspectState {
  float window_x_low = 0.0f;
  float window_x_high = 0.0f;
  float window_y_low = 0.0f;
  float window_y_high = 0.0f;
  int point_count = 0;
  int plot_width = 38;
  int plot_height = 19;
  int output_channel = 1;
  int trace_column = 0;
  int trace_row = 0;
  int symbol_width = 2;
  int symbol_length = 1;
  int symbol_placement = 0;
  int page_lines = 24;
  int line_width = 129;
  int big_plot = 0;
  int global_window = 0;
  int symbol_kind = 0;
  int third_variable = 0;
  double x_scale = 0.0;  // positions per unit, in double (a window can be wider than the float range)
  double y_scale = 0.0;
  int margin_width = 1;
  int last_print_row = 0;
  int x_ladder_step = 0;
  int y_ladder_step = 0;
  int current_level = 0;
  float global_x_low = 0.0f;
  float global_x_high = 0.0f;
  float global_y_low = 0.0f;
  float global_y_high = 0.0f;
  int points_shown = 0;
  int x_axis_style = 1;
  int y_axis_style = 1;
  int print_on = 0;
  int symbol_first = 0;
  int symbol_last = 0;
};

// Per point i = 1..point_count: six value columns, the canvas position, the window level and the
// symbol text; per value column k = 1..6 its name and descriptor. The numeric arrays have no
// initialiser: the one plot lives in static storage, which starts as zeros, so that a session
// without Plot Inspect never writes their pages.
struct PlotPointTable {
  std::array<std::array<float, MCAS + 1>, 7> value;  // value[k][i]
  std::array<std::int32_t, MCAS + 1> column;
  std::array<std::int32_t, MCAS + 1> row;
  std::array<std::int32_t, MCAS + 1> level;
  std::array<Text<8>, MCAS + 1> symbol{};
  // The case behind each point, kept from the case selection the plot was drawn under, so that a
  // selection made later (by PI itself) does not move the plot's cases.
  std::array<std::int32_t, MCAS + 1> case_number;
  std::array<Text<12>, 7> name{};
  std::array<Text<48>, 7> descriptor{};
};

constexpr int PI_MAX_LINES = 9230;  // canvas lines

// Line r (1 = bottom of the plot area) holds columns 1..width, a cell a whole character;
// row_labels[r] 5 characters.
struct PlotCanvas {
  using Row = std::vector<CharacterCell>;
  int width = 137;
  std::vector<Row> lines;
  std::vector<std::string> row_labels;
  std::vector<std::string> row_names;  // the character of the y name in the margin of row r, if any
  CharacterCell& cell(int line, int column);
  // Puts a symbol, a whole character, into a cell; what falls outside the canvas is dropped. Every
  // symbol, label character and mark reaches the canvas through it.
  void put(int line, int column, CharacterCell symbol);
  CharacterCell cell_at(int line, int column) const;
  Row& line(int r);
  // The first columns cells of line r as text (all of them when it has fewer).
  std::string text(int r, int columns) const;
  std::string& label(int r);
  void ensure(int lines, int width);
};

struct PiTextSettings {
  Text<10> x_ladder_name;
  Text<10> y_ladder_name;
  char y_axis_char = '|';
  char x_axis_char = '-';
  char trace_char = '.';
  std::string y_box_chars = "x|:o";
  std::string x_box_chars = "x-_o";
  char long_label_symbol = '#';
  char collision_symbol = '$';
  char dot_symbol = '*';
  char corner_char = '+';
  std::string count_symbols = "*23456789$";
};

// Words the session keeps between sub-commands and between PI commands.
struct PlotInspectSession {
  int plot_case_count = 0;
  int plot_x_column = 1;
  int plot_y_column = 2;
  int fit_kind = 0;
  Text<24> window_description{"ALL"};
  Text<24> marker_description{"default"};
  int prompt_mode = 0;
  int stop_flag = 0;
  int first_build = 1;
  int rebuild = 0;
  int redisplay = 1;
  int silent_mode = 0;
  Text<2> subcommand;
};

struct PlotInspect {
  PlotInspectState state;
  PlotPointTable points;
  PlotCanvas canvas;
  PiTextSettings text;
  PlotInspectSession session;
};

// The one plot of the session.
PlotInspect& plot_inspect();

// PI entry: the text settings from the session's plot symbol table.
void build_pi_text_settings();

// Canvas drawing and printing.
void show_pi_status_line();
void clear_canvas();
void clear_row_labels();
int compute_point_positions();
void draw_position_ruler();
void set_axis_styles();
void draw_axes();
int print_canvas();
// clear_canvas .. draw_axes; 1 when the positions could not be computed.
int rebuild_canvas();

// Points, marks, traces and lines.
void place_points();
int place_plot_label(int column, int line, int placement, int length, int room, std::string_view text);
int mark_case(int case_number);
int draw_traces(float x_value, int x_mode, float y_value, int y_mode);
int add_line_marks(float a, float b);
void mark_point(float x, float y);
CharacterCell put_plot_symbol(char fallback);
// The report line of one point: casid, group, symbol, values and position.
int print_pi_position(int case_number, int point, int column, int line, int& count);
// Point index of case c (its position in the selection); 0 when it is no plotted point.
int point_of_case(int c);
float median_of_shown(int column);
// The box around a case of P=(x,y) (PROX=): columns and lines on each side; 1 after a message.
int read_proximity(int& prox_x, int& prox_y);

// Windows.
int set_pi_window(int mode, int& window_set);
int select_window_points();
int subset_x_range();
int subset_y_range();

// Symbols and size.
int choose_pi_symbols();
int pi_symbols();
int set_plot_size();

// Ladder and axis variables.
int step_plot_ladder(std::string_view word, int& step, Text<10>& ladder_name, int n, int shown, int& column,
                     int target);
void apply_ladder_step(int& step, float* values, int n, Text<10>& ladder_name, std::string& abbreviation);
int select_plot_column(int axis, std::string_view word, int& column);
int load_plot_variables();
int change_plot_variable(int column);

// IDentify and DCases.
int identify_pi_cases(int mode, std::string_view word);

// Help pages (0, or 1 when the help file served or the user stopped at a pause).
int show_pi_help();

// The sub-command reader: 1 when the prompt was cancelled; result 0 a sub-command is in the
// option table (its first two characters in session.subcommand), 1 leave, 2 read again.
int read_pi_subcommand(int& result, int& failed);
// The handling of one line by the reader, without reading it (fuzz and unit tests).
int handle_pi_line(std::string line, int& result, int& failed, int& read_again);

}  // namespace kav
