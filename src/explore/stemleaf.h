// STEMLEAF: stem-and-leaf displays of one variable, of the groups of one variable (the GVAR, a
// group variable or a split expression; back to back for two groups, else in parallel columns)
// and of two variables back to back. Reads current_vlist, option_table, case_selection, the GVAR
// and the session's screen width, sort order, fence factors and plot symbols; writes $0 (lines),
// $1 and $2 (values set apart below and above), $3 (the line width L) and result values 1 (the
// leaf unit factor f) and 2 (the line value of the last line).
//
// The shared steps live in stemleaf.cpp, the group forms and their layouts in
// stemleaf_groups.cpp; both work on one StemRun.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace kav {

constexpr int STEM_MAX_LINES = 3000;  // lines of one display's line table

// One line of the line table.
struct StemLine {
  int first = 0;      // first sorted position (0-based) of its values
  int count = 0;      // its number of values
  std::string label;  // the three-character stem label
};

// Which groups a leaf row or hi/lo row takes: all values, or those of one group code.
struct GroupPick {
  bool grouped = false;
  int code = 0;
};

// Everything one STEMLEAF command works on.
struct StemRun {
  // Settings.
  int screen_width = 129;  // W0
  float scale = 1.0f;      // SCALE=
  int width = 40;          // W: most leaf characters of one line for one variable or group
  bool descending = false;
  bool separator_line = true;  // an empty line between the hi/lo rows and the stem lines
  char separator = '|';
  bool far_only = false;  // FARONLY: the outer fences are the hi/lo limits
  bool no_hilo = false;   // NOHILOSTEM
  // The values: entry e (0-based) is a value of the selected cases (BACKTOBACK: the first
  // variable's entries, then the second's), with its position (1-based) in the selected-case
  // list and its group code.
  std::vector<float> values;
  std::vector<int> positions;
  std::vector<int> groups;
  // The values on stem lines in ascending order: s(i + 1) is values[kept[i]].
  std::vector<int> kept;
  // The values set apart (entries): nlo low ones ascending, then nhi high ones ascending.
  std::vector<int> outliers;
  int nlo = 0;
  int nhi = 0;
  bool limited = false;  // some value was set apart
  // The line-width rule and the line table.
  float f = 1.0f;  // leaf unit factor: a value v is v x f leaf units
  int L = 10;      // leaf units one line covers: 5, 10 or 20
  std::vector<StemLine> lines;
  std::vector<char> leaves;  // leaf character of each sorted position
  double last_u = 0.0;       // line value of the last line

  float sorted_value(int i) const {
    return values[static_cast<std::size_t>(kept[static_cast<std::size_t>(i)])];
  }
};

// STEMLEAF (command code 3). 0 done; 1 stopped early (help shown, an option refused, an error
// reported, output interrupted).
int cmd_stemleaf();

// The line-width rule over n values from lo to hi under scale: f := the leaf unit factor (a power
// of ten) and L := 5, 10 or 20 leaf units per line. 0, or 1 after message 83 when hi - lo is
// below 0.001. The rule takes 0.04 as a single-precision constant, as the display always did.
int choose_line_width(float lo, float hi, float scale, int n, float& f, int& L);

// The three-character label of the stem of line value u on the negative or non-negative side:
// the stem modulo 100, with "-" on the negative side.
std::string stem_label(double u, bool negative);

// A leaf row from the leaves in display order for the leaf width W = width in at most room
// columns: all of them when they fit both, else the first W - 3, "+" and the number not shown;
// fewer leaves when that would pass the room, so that the "+" and every digit stay inside.
std::string leaf_row_text(std::string_view leaves, int width, int room);

// A hi/lo row of the casids (trimmed) in display order: each followed by a blank, or "(*" + their
// number in two columns + ")" once the next column reaches room. At least one character.
std::string hilo_row_text(std::span<const std::string> casids, int room);

// Shared steps of the forms (stemleaf.cpp).

// Sets the hi/lo values of the ascending entries apart: sorted is compacted to the kept entries,
// low and high receive the entries below and above the limits (ascending).
void set_hilo_values_apart(const StemRun& run, std::vector<int>& sorted, std::vector<int>& low,
                           std::vector<int>& high);
// Sorts entries (ascending by value, through the kernel's index sort).
void sort_entries(const StemRun& run, std::vector<int>& entries);
// Reads W: the given WIDTH= within lo..hi, else the default held to hi. Status 0 or 1.
int read_stem_width(StemRun& run, int default_width, int hi);
// The leaf row of a line for all values or one group, for W in at most room columns.
std::string leaf_row(const StemRun& run, const StemLine& line, GroupPick pick, int room);
// The hi/lo row above (which = 1) or below (2) the stem lines for all values or one group;
// produced := whether that side has values set apart. reverse inverts the entry order.
std::string hilo_row(const StemRun& run, int which, GroupPick pick, bool reverse, bool& produced);
// "hi " or "lo ": the label of the row above (which = 1) or below (2) the stem lines.
std::string hilo_label(const StemRun& run, int which);
// Indices of the line table in display order.
std::vector<int> display_order(const StemRun& run);
// Emits text (trailing blanks removed; an empty text gives an empty line) on channel 1.
int emit_text(std::string_view text);

// The group forms (stemleaf_groups.cpp).

// How the display is laid out after the group forms chose.
struct StemLayout {
  enum Kind { SINGLE, BACK_TO_BACK, PARALLEL } kind = SINGLE;
  std::vector<int> codes;           // the groups shown, ascending (back to back: left, right)
  std::vector<std::string> labels;  // their 8-character labels
  int per_panel = 1;                // parallel: groups per panel
};

// The groups of one variable after its values were sorted and set apart: the group source, the
// group codes and the layout with its W. 0 or 1.
int choose_group_layout(StemRun& run, int total, StemLayout& layout);
// BACKTOBACK: the second variable's values (var# v2) beside the first's, each set apart on its
// own and then sorted together; W and the layout. 0 or 1.
int choose_back_to_back_layout(StemRun& run, int v1, int v2, StemLayout& layout);
// The back-to-back and parallel layouts. 0, or 1 when output was interrupted or the user stopped.
int show_back_to_back(const StemRun& run, const StemLayout& layout);
int show_parallel(const StemRun& run, const StemLayout& layout);

}  // namespace kav
