// TREE: the character tree of the last HIERARCHY or VHIERARCHY run, its partial views, the merge
// listings, the stored tree order and fusion levels, the cut into groups, and the inspection
// mode whose every line is a set of TREE options.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "cluster/cluster_commands.h"
#include "cluster/group_summaries.h"
#include "kernel/channels.h"
#include "kernel/command_queue.h"
#include "kernel/help_display.h"
#include "kernel/messages.h"
#include "kernel/option_queries.h"
#include "kernel/options.h"
#include "kernel/output_line.h"
#include "kernel/prompts.h"
#include "kernel/results.h"
#include "kernel/utilities.h"
#include "kernel/work_area.h"
#include "language/parser.h"
#include "records/command_state.h"
#include "records/hierarchy_tree.h"
#include "records/matrix_area.h"
#include "records/option_table.h"
#include "records/session_records.h"
#include "records/text.h"
#include "records/work_area.h"

namespace kav {
namespace {

// cmd_tree checks that a usable hierarchy is at hand, then makes one run_pass, or enters inspect,
// which makes a run_pass for the option lines typed at its prompt. run_pass settles the level
// range first, redraws the canvas when the kept one no longer fits, and then serves listings,
// stores and printing from hierarchy_tree and that canvas. Levels, objects and canvas rows count
// from 1. After a merge the joined cluster goes on under its merge_who object, on which the
// drawing, the cut and the member search all depend. Stores are gathered first and written
// together, so an option refused halfway leaves no variable behind.
constexpr int OUT = 1;
constexpr int SCREEN = 2;
constexpr int NOTE = 6;
constexpr int TREE_CODE = 221;
constexpr int MAX_WIDTH = 392;
constexpr int LOG_ERROR = 2;  // a record the listing cannot follow: ends even the inspection mode

constexpr std::array<std::string_view, 4> HELP{
    " Subcommand: HIER TREE <opt>, VHIER TREE <opt> or TREE <opt> ",
    "             TREE (without option enters TREE inspection mode)",
    "  Sub(command) valid only immediately after HIER/VHIER command",
    " <opt>:",
};

constexpr std::array<std::string_view, 15> OPTION_LINES{
    " NCUT=nclust [VAR{=v#}] : define n clusters by cutting the tree",
    "   [MIN_MEMB=n][NOALLOC]    (store it as GVAR, resp. TIE)",
    "   [TESTONLY] [SHOW]",
    "",
    " [START=lev] [END=lev] : show subtree from level S to E",
    " NEWTREE [ARROW][FULL] : new tree with different attributes",
    "    [Width=#chars]",
    " DETAIL                : show detailed numeric info on tree",
    " DETAIL=obj | DET \"obj\": details for object (case/variable)",
    " TID[=var#]            : copies sequence of ids on tree",
    " FUSION[=var#]         : copies fusion levels (coeff. value)",
    " NOTREE                : do not show tree",
    "",
    "",
    "",
};

constexpr std::array<std::string_view, 4> INSPECTION_HELP{
    " TREE inspection commands:",
    "",
    " Quit or blank line    : return to KAV mode",
    " Help or ?             : display this message",
};

// Casts without a check: a negative number becomes a huge index, so records must be range-checked
// before they are used as subscripts.
std::size_t at(int i) {
  return static_cast<std::size_t>(i);
}

// The table has 15 entries and the first 13 are written, so the list closes with one blank line
// instead of three.
int write_option_lines() {
  return write_help_lines(std::span(OPTION_LINES).first(13));
}

// The header words of the tree as the dispatcher hands them over.
struct Header {
  // A reference: START and END change the caller's level count as well, which is why run_pass
  // takes the whole range from full_levels and not from here.
  std::int32_t& level_count;  // E
  std::int32_t writer;
  std::int32_t object_kind;
  bool after_clustering;
};

// This split decides more than wording: cases get 4-column labels and their groups go to the GVAR,
// the other kinds get 8 columns and their groups become ties.
bool objects_are_cases(int kind) {
  return kind == 0 || kind == 2 || kind == 3;
}

int label_width(int kind) {
  return objects_are_cases(kind) ? 4 : 8;
}

// The blank after HIER keeps both names at five characters, so the descriptions built from them
// line up.
std::string writer_name(int writer) {
  return writer > 0 ? "HIER " : "VHIER";
}

double coefficient(int level) {
  return hierarchy_tree.merge_coefficient[at(level)];
}

// ---- Drawing ----

struct Strokes {
  bool single = false;
  std::string horizontal, vertical, upper, lower;
  bool protect = false;
};

// Single style uses one character per column, the other style two. The four strings of a style
// must keep that same length, because cell() and is_protected() compute positions from it. ARROW
// has an effect in the two-character style alone.
Strokes choose_strokes(bool single, bool arrow, bool full) {
  Strokes s;
  s.single = single;
  const char h = get_plot_symbol(1);
  const char v = get_plot_symbol(2);
  if (single) {
    s.horizontal = std::string(1, h);
    s.vertical = std::string(1, v);
    s.upper = std::string(1, get_plot_symbol(12));
    s.lower = std::string(1, get_plot_symbol(14));
  } else {
    s.horizontal = std::string(2, h);
    s.vertical = std::string(" ") + v;
    s.upper = std::string(1, h) + (arrow ? 'v' : v);
    s.lower = std::string(1, h) + (arrow ? '^' : v);
  }
  s.protect = full;
  return s;
}

struct Drawing {
  TreeDisplayState& d;
  const HierarchyTree& t;
  Strokes s;
  int start = 1;
  int end = 0;
  bool complete = true;
  std::vector<std::int32_t> who_side, with_side;  // last-merge fields, walk marks by sign

  // Column 5 starts at character 5 in single style and at character 10 otherwise. The last column
  // w then ends at character 2w + 1, which just fits the row length of 2w + 2.
  std::size_t cell(int column) const { return s.single ? at(column) : at(2 * column); }
  void put(int row, int column, const std::string& text) {
    std::string& line = d.canvas[at(row)];
    line.replace(cell(column), text.size(), text);
  }
  // With FULL, a joint already drawn in this cell is kept when the vertical line of a later merge
  // passes through it; without FULL the vertical overwrites it.
  bool is_protected(int row, int column) const {
    if (!s.protect) return false;
    const std::string here = d.canvas[at(row)].substr(cell(column), s.upper.size());
    return here == s.upper || here == s.lower;
  }
  // Gives the object the next free row. The merges up to level end can join at most end + 1
  // objects, so a further one means a bad record, and refusing it also keeps the row index inside
  // the canvas.
  bool place(int object) {
    if (d.placed_count >= end + 1 || object < 1 || object > t.object_count) return false;
    ++d.placed_count;
    d.row_object[at(d.placed_count)] = object;
    d.object_row[at(object)] = d.placed_count;
    return true;
  }
  // Extends the row's line from where it last stopped up to the joint. A row already drawn to this
  // column or beyond is left as it is, as happens when two merges fall into the same column.
  void branch(int row, int column, const std::string& joint) {
    for (int k = d.row_last_column[at(row)] + 1; k < column; ++k) put(row, k, s.horizontal);
    if (d.row_last_column[at(row)] >= column) return;
    put(row, column, joint);
    d.row_last_column[at(row)] = column;
  }
  // Draws level m; false when a side has no row (an inconsistent record).
  bool draw(int m) {
    const int who = t.merge_who[at(m)];
    const int with = t.merge_with_whom[at(m)];
    if (who < 1 || who > t.object_count || with < 1 || with > t.object_count) return false;
    // Zero means that no merge inside the drawn range formed this side, so it has no row yet. Any
    // other value, of either sign, means an earlier draw gave it one.
    if (who_side[at(m)] == 0 && !place(who)) return false;
    if (with_side[at(m)] == 0 && !place(with)) return false;
    const int a = d.object_row[at(who)];
    const int b = d.object_row[at(with)];
    if (a < 1 || b < 1 || a > d.placed_count || b > d.placed_count) return false;
    const int column = d.level_column[at(m)];
    branch(a, column, a <= b ? s.upper : s.lower);
    branch(b, column, b < a ? s.upper : s.lower);
    for (int r = std::min(a, b) + 1; r < std::max(a, b); ++r) {
      if (is_protected(r, column)) continue;
      put(r, column, s.vertical);
      // The vertical now occupies this row up to the column, so a later branch from the row must
      // start to the right of it.
      d.row_last_column[at(r)] = column;
    }
    // The joined cluster continues under who from the middle row, rounded down: rows 1 and 4 go on
    // from row 2. Later merges find the cluster through this entry, so merges must be drawn after
    // those that formed their sides.
    d.object_row[at(who)] = (a + b) / 2;
    return true;
  }
  // Draws each merge after its two sides, so that connected objects get neighbouring rows. Take
  // merges 1: 1&2, 2: 3&4, 3: 1&3. Level 1 is drawn, level 3 is reached with side 2 still open,
  // level 2 is drawn, then level 3 joins row 1 to row 3. The walk follows next_merge up from the
  // start level, so a cluster that does not meet that branch by level end gets no rows.
  void walk() {
    who_side.assign(at(end) + 1, 0);
    with_side.assign(at(end) + 1, 0);
    for (int m = start; m <= end; ++m) {
      // A side formed below the start level is shown as one row.
      const int a = t.last_merge_who[at(m)];
      const int b = t.last_merge_with_whom[at(m)];
      who_side[at(m)] = a >= start && a < m ? a : 0;
      with_side[at(m)] = b >= start && b < m ? b : 0;
    }
    if (!draw(start)) {
      complete = false;
      return;
    }
    int current = start;
    // Each turn draws one merge or leaves, so a sound record needs far fewer steps than this; the
    // limit stops a damaged record from looping.
    for (int steps = 0; steps <= 4 * (end + 1); ++steps) {
      const int next = t.next_merge[at(current)];
      // The branch has left the drawn range, which is the normal end. It is the one exit of the
      // loop that leaves complete set to true.
      if (next > end || next < start) return;
      if (next <= current) break;
      const int m = next;
      std::int32_t& a = who_side[at(m)];
      std::int32_t& b = with_side[at(m)];
      // One side is a single row (0) or was finished on an earlier visit (negative), and the walk
      // has just come up from the other, so this merge can be drawn. Turning the sign back takes
      // the mark off again.
      if (a <= 0 || b <= 0) {
        if (a <= 0)
          a = -a;
        else
          b = -b;
        if (!draw(m)) break;
        current = m;
        continue;
      }
      int l = 0;
      // First visit with both sides formed in range: the side just finished is marked by a
      // negative sign, and the walk turns to the other one before the merge is drawn.
      if (a == current) {
        a = -a;
        l = b;
      } else {
        b = -b;
        l = a;
      }
      // Goes down to a merge whose two sides are both single rows, taking the earlier level where
      // there are two. Each step must lead to a lower level; anything else sets l to 0 and ends
      // the walk as incomplete.
      for (;;) {
        if (l < start || l > end) {
          l = 0;
          break;
        }
        const int x = who_side[at(l)];
        const int y = with_side[at(l)];
        if (x == 0 && y == 0) break;
        const int lower = x == 0 ? y : y == 0 ? x : std::min(x, y);
        if (lower >= l || lower < 0) {
          l = 0;
          break;
        }
        l = lower;
      }
      if (l == 0 || !draw(l)) break;
      current = l;
    }
    complete = false;
  }
};

// Maps coefficients to columns 1..w by equal steps between the coefficients of the start and end
// levels. With 0 to 10 and w = 5 the thresholds are 2, 4, 6, 8, 10, and a coefficient of 4.5 falls
// into column 3.
void set_level_columns(TreeDisplayState& d, int start, int end, int w) {
  d.column_threshold.assign(at(w) + 1, 0.0);
  const double low = coefficient(start);
  const double high = coefficient(end);
  const double step = (high - low) / w;
  double running = low;
  for (int k = 1; k < w; ++k) {
    running += step;
    d.column_threshold[at(k)] = running;
  }
  // Set directly rather than summed, so that rounding in the running total cannot leave the end
  // level beyond the last threshold.
  d.column_threshold[at(w)] = high;
  d.level_column.assign(at(end) + 1, 1);
  const std::vector<double>& thr = d.column_threshold;
  // Coefficients that rise with the level, or are all equal, are handled here. k is not reset
  // between levels, so the column cannot step back even where a coefficient drops below the one
  // before it.
  if (w < 2 || thr[2] >= thr[1]) {
    int k = 1;
    for (int level = 1; level <= end; ++level) {
      while (coefficient(level) > thr[at(k)] && k < w) ++k;
      d.level_column[at(level)] = k;
    }
    return;
  }
  // Falling coefficients are scanned from the end level down, and each level gets the smallest
  // column whose threshold does not exceed its coefficient. From 10 to 0 with w = 5 the thresholds
  // are 8, 6, 4, 2, 0, and a coefficient of 5 falls into column 3.
  int k = w - 1;
  int accepted = w;
  for (int level = end; level >= 1; --level) {
    while (k >= 1 && thr[at(k)] <= coefficient(level)) {
      accepted = k;
      --k;
    }
    // Even the first threshold has been passed, so this level and all below it belong in column 1.
    if (k == 0) {
      for (int l = level; l >= 1; --l) d.level_column[at(l)] = 1;
      break;
    }
    d.level_column[at(level)] = accepted;
  }
  d.level_column[1] = 1;
}

// Redraws the canvas for levels S..E. Status 1 after an output break.
int draw_canvas(int start, int end, int w, bool single, bool arrow, bool full) {
  TreeDisplayState& d = tree_display_state;
  const HierarchyTree& t = hierarchy_tree;
  d.width = w;
  d.drawn_start = start;
  d.drawn_end = end;
  const std::size_t row_length = at(2 * w + 2);
  // One row more than the end + 1 objects that can be placed, since row 0 stays unused.
  d.canvas.assign(at(end) + 2, std::string(row_length, ' '));
  d.row_object.assign(at(end) + 2, 0);
  d.row_last_column.assign(at(end) + 2, 0);
  d.object_row.assign(at(t.object_count) + 1, 0);
  d.placed_count = 0;
  set_level_columns(d, start, end, w);
  Drawing g{d, t, choose_strokes(single, arrow, full), start, end, true, {}, {}};
  g.walk();
  // Where a vertical or an upper joint is directly followed by a horizontal, a line leaves to the
  // right, and the character is exchanged for a symbol of its own. find replaces the first such
  // place in a row, and this must wait until the walk has drawn everything.
  if (single) {
    const char v = get_plot_symbol(2);
    const char h = get_plot_symbol(1);
    const char joint = get_plot_symbol(12);
    for (int r = 1; r <= d.placed_count; ++r) {
      std::string& line = d.canvas[at(r)];
      std::size_t p = line.find(std::string{v, h});
      if (p != std::string::npos) line[p] = get_plot_symbol(30);
      p = line.find(std::string{joint, h});
      if (p != std::string::npos) line[p] = get_plot_symbol(32);
    }
  }
  if (!g.complete) return put_text(SCREEN, ">>> Tree incomplete");
  return 0;
}

Text<8> object_label(int o) {
  return hierarchy_tree.object_label[at(o)];
}

int print_canvas(const Header& h) {
  const TreeDisplayState& d = tree_display_state;
  arm_listing_paging(1);
  if (put_real(-OUT, 8, narrowed_real(coefficient(d.start_level)), 1, "coefficient minimum=") != 0 ||
      put_real(OUT, 8, narrowed_real(coefficient(h.level_count)), 1, " maximum=") != 0)
    return 1;
  const int lw = label_width(h.object_kind);
  // Skips the cells before column 1, which the drawing leaves blank: one character in single
  // style, two otherwise.
  const std::size_t from = d.single_style != 0 ? 1 : 2;
  for (int r = 1; r <= d.placed_count && at(r) < d.canvas.size(); ++r) {
    const std::string& line = d.canvas[at(r)];
    std::string text =
        fixed_columns(object_label(d.row_object[at(r)]).view(), at(lw)) + " " + get_plot_symbol(2);
    text += trimmed_copy(line.substr(from));
    if (put_text(OUT, text) != 0) return 1;
  }
  if (d.partial != 0 && put_text(OUT, ">>> This is a partial tree") != 0) return 1;
  if (h.after_clustering && put_text(SCREEN, ">>> TREE (sub)commands available") != 0) return 1;
  return 0;
}

// ---- Listings ----

int merge_row(int level) {
  const HierarchyTree& t = hierarchy_tree;
  // The comma expressions yield false, so set_column runs in its place without ending the chain,
  // while the first failed write skips the rest and makes the result 1.
  return put_int(-OUT, 1, level, 1, " ") != 0 || (set_column(10), false) ||
         put_text(-OUT, std::string(object_label(t.merge_who[at(level)]).shown()) + " & " +
                            std::string(object_label(t.merge_with_whom[at(level)]).view())) != 0 ||
         (set_column(28), false) || put_int(-OUT, 1, t.last_merge_who[at(level)], 2, " ") != 0 ||
         put_int(-OUT, 1, t.last_merge_with_whom[at(level)], 2, " ") != 0 || (set_column(41), false) ||
         put_int(-OUT, 1, t.next_merge[at(level)], 2, " ") != 0 || (set_column(50), false) ||
         put_real(OUT, 7, narrowed_real(coefficient(level)), 1, "  ") != 0;
}

int merge_header(int first, int last) {
  int width = 0;
  // The two end coefficients fix the number format for the whole listing. Min and max are needed
  // because coefficients may fall as levels rise.
  const float a = narrowed_real(coefficient(first));
  const float b = narrowed_real(coefficient(last));
  choose_number_format(2, std::min(a, b), std::max(a, b), 3, false, width);
  arm_listing_paging(1);
  return put_text(OUT, "level    who with whom     last merges  next(left) coefficient");
}

int list_details(int start, int end) {
  if (merge_header(start, end) != 0) return 1;
  for (int level = start; level <= end; ++level)
    if (merge_row(level) != 0) return 1;
  return 0;
}

// Finds the object by its label, whether the label was quoted or looked up from a number, and
// lists the merges that its cluster passes through. The search covers all levels up to full, also
// when START or END has narrowed the view. The result is 0, 1 or LOG_ERROR.
int list_object_details(const Header& h, int full) {
  const HierarchyTree& t = hierarchy_tree;
  Text<8> key;
  if (option_table.quoted_length > 0) {
    key = Text<8>(option_table.quoted_text.view());
  } else {
    const int kind = h.object_kind;
    const bool small = kind == 1 || kind == -1 || kind == 3 || kind == -3;
    const std::string_view name = kind == 0                 ? "DET=cas#"
                                  : kind == 1 || kind == -1 ? "DET=var#"
                                  : kind == 2 || kind == -2 ? "DET=objC2"
                                                            : "DET=obcC1";
    int d = 0;
    if (get_int_option(letter_slot('D'), OPTION_REQUIRED, 1, 0, 1, small ? NVAR : MCAS, name, d) != 0)
      return 1;
    if (kind == 0)
      key = Text<8>(get_casid(d).view());
    else if (kind == 1 || kind == -1)
      key = get_var_label(d);
    else if (kind == 2 || kind == 3)
      key = Text<8>(config_case_labels[at(d)].view());
    else if (d <= MATRIX_ORDER)
      key = matrix_area.row_labels[at(d)];
  }
  // With duplicate labels the first object wins. A key left blank, for example by a number beyond
  // MATRIX_ORDER, normally matches nothing and ends in the message below.
  int object = 0;
  for (int o = 1; o <= t.object_count; ++o) {
    if (object_label(o) == key) {
      object = o;
      break;
    }
  }
  if (object == 0) {
    write_message(54, key.shown() + " object not found");
    return 1;
  }
  if (put_text(OUT, "Details for object " + std::string(key.trimmed())) != 0) return 1;
  int first = 0;
  for (int level = 1; level <= full; ++level) {
    if (t.merge_who[at(level)] == object || t.merge_with_whom[at(level)] == object) {
      first = level;
      break;
    }
  }
  // Each object must take part in some merge, so finding none means that the record contradicts
  // itself, which is graver than a mistyped option.
  if (first == 0) {
    write_message(0, "log err in tree");
    return LOG_ERROR;
  }
  if (merge_header(first, full) != 0) return 1;
  // Follows the cluster upwards through next_merge. The link must lead to a higher level, and the
  // check on next ends the list at the last merge and keeps a bad link from looping.
  for (int level = first; level >= 1 && level <= full;) {
    if (merge_row(level) != 0) return 1;
    const int next = t.next_merge[at(level)];
    if (next <= level) break;
    level = next;
  }
  return 0;
}

// ---- Stores ----

// The tree order (TID), into results. 0, or 1 after a refused option.
int tree_order_result(const Header& h, std::vector<ResultVariable>& results) {
  const TreeDisplayState& d = tree_display_state;
  const HierarchyTree& t = hierarchy_tree;
  // -1 marks that no number was given, which differs from a typed 0.
  int v = -1;
  if (named_value_given(letter_slot('T')) != 0 &&
      get_int_option(letter_slot('T'), OPTION_REQUIRED, 1, 0, 1, NVAR, "TID=var#", v) != 0)
    return 1;
  // Indexed by object, not by row: if object 5 stands in row 2, values[5] is 2. Objects without a
  // row in a partial tree keep 0. The canvas must be up to date before this runs.
  std::vector<float> values(at(t.object_count) + 1, 0.0f);
  for (int r = 1; r <= d.placed_count && at(r) < d.row_object.size(); ++r) {
    const int o = d.row_object[at(r)];
    if (o >= 1 && o <= t.object_count) values[at(o)] = static_cast<float>(r);
  }
  results.push_back(result_variable(v, values, t.object_count,
                                    "sequence of ids " + writer_name(h.writer) + " tree", "Tree", 1, 0, 1));
  return 0;
}

// The fusion levels, into results. 0, or 1 after a refused option.
int fusion_levels_result(const Header& h, int full, std::vector<ResultVariable>& results) {
  int v = -1;
  if (named_value_given(letter_slot('F')) != 0 &&
      get_int_option(letter_slot('F'), OPTION_REQUIRED, 1, 0, 1, NVAR, "FUSION=var#", v) != 0)
    return 1;
  // One value per level for the whole hierarchy, whatever START and END have selected.
  std::vector<float> values(at(full) + 1, 0.0f);
  for (int level = 1; level <= full; ++level) values[at(level)] = narrowed_real(coefficient(level));
  results.push_back(result_variable(v, values, full, "Fusion levels " + writer_name(h.writer) + " tree",
                                    "Flevel", 1, 0, 1));
  return 0;
}

}  // namespace

// The objects of the cluster that `object` represents after the merges of levels 1..level.
void collect_cluster_members(int object, int level, std::vector<int>& members) {
  const HierarchyTree& t = hierarchy_tree;
  // The object itself is the first member, so the list is never empty. With merges 1: 3&4, 2: 1&2,
  // 3: 1&3, object 1 at level 3 gives 1, 3, 2, 4.
  members.assign(1, object);
  std::vector<std::array<int, 2>> stack;
  int current = object;
  int from = level;
  for (;;) {
    for (int l = from; l >= 1; --l) {
      if (t.merge_who[at(l)] != current) continue;
      const int absorbed = t.merge_with_whom[at(l)];
      members.push_back(absorbed);
      // An absorbed cluster made its own merges at or below this level, so its scan can start
      // there later. The explicit stack takes the place of recursion, which could get very deep on
      // a long chain of merges.
      const int below = t.last_merge_with_whom[at(l)];
      if (below > 0 && below < l) stack.push_back({absorbed, below});
    }
    if (stack.empty()) return;
    current = stack.back()[0];
    from = stack.back()[1];
    stack.pop_back();
  }
}

namespace {

// The groups of the cut: as a variable into results, or as variable ties or the GVAR through
// other_store, which runs once the results have found room.
int store_tree_clusters(const Header& h, bool var_keyword, std::vector<ResultVariable>& results,
                        std::function<int()>& other_store) {
  const HierarchyTree& t = hierarchy_tree;
  const int e = h.level_count;
  const int n = t.object_count;
  int ncut = 0;
  if (get_int_option(letter_slot('N'), OPTION_REQUIRED, 1, 0, 1, e, "ncluster=", ncut) != 0) return 1;
  int min_members = 2;
  if (get_int_option(letter_slot('M'), OPTION_DEFAULT, 1, 2, 1, e, "Min_Member=", min_members) != 0) return 1;
  const bool noalloc = keyword_given("NOA", 3) == 1;
  const bool show = keyword_given("SHOW", 4) == 1;
  const bool testonly = keyword_given("TES", 3) == 1;
  const bool v_given = named_value_given(letter_slot('V')) != 0;
  const bool as_variable = var_keyword || v_given;
  int v = 0;
  if (v_given && get_int_option(letter_slot('V'), OPTION_REQUIRED, 1, 0, 1, NVAR, "VAR=", v) != 0) return 1;
  const bool cases = objects_are_cases(h.object_kind);
  const int lw = label_width(h.object_kind);
  // Merges above this level are undone. With 9 levels and 3 groups the cut is 7, so levels 8 and 9
  // are left out.
  const int cut = e - ncut + 1;
  std::vector<float> group(at(n) + 1, 0.0f);
  std::vector<int> var_of(at(n) + 1, 0);
  std::vector<int> sizes(at(ncut) + 1, 0);
  std::vector<int> members;
  int running = 1;
  int groups = ncut;
  int in_group_zero = 0;
  for (int k = 1; k <= ncut; ++k) {
    // Each undone merge splits off its with side, and the who side of the last merge stands for
    // the remainder. With 9 levels and 3 groups the representatives are who of 9, with of 9 and
    // with of 8.
    const int rep = k == 1 ? t.merge_who[at(e)] : t.merge_with_whom[at(e - k + 2)];
    collect_cluster_members(rep, cut, members);
    const int size = static_cast<int>(members.size());
    sizes[at(running)] = size;
    int number = running;
    // The members' labels in label width + 1 columns, the last without its trailing blanks.
    std::vector<std::string> labels;
    for (const int o : members) labels.push_back(fixed_columns(object_label(o).view(), at(lw + 1)));
    if (!labels.empty()) labels.back() = trimmed_copy(labels.back());
    if (size < min_members) {
      if (put_text(-NOTE, ">>> Small group: ") != 0 || put_list_items(-NOTE, labels) != 0) return 1;
      // NOALLOC moves a small group to 0 and does not advance running, so the next group reuses
      // the number and its place in sizes. Sizes 5, 1, 4 with a minimum of 2 become groups 1, 0, 2
      // and are listed as 5 4. Without NOALLOC the group is reported but keeps its number.
      if (noalloc) {
        --groups;
        number = 0;
        in_group_zero += size;
        if (put_text(-NOTE, " (-> group 0)") != 0) return 1;
      }
      if (emit_line(NOTE) != 0) return 1;
    } else if (show) {
      if (put_int(-OUT, 1, number, 1, "Group#") != 0 || put_text(-OUT, ":") != 0 ||
          put_list_items(OUT, labels) != 0)
        return 1;
    }
    for (const int o : members) {
      group[at(o)] = static_cast<float>(number);
      if (!cases) {
        // A variable that is no longer in the work area is reported but does not stop the cut; it
        // is left out of the ties, or gets 0 in a stored variable.
        var_of[at(o)] = find_var_by_label(object_label(o).view(), 0);
        if (var_of[at(o)] == 0 &&
            put_text(SCREEN, ">>>" + std::string(object_label(o).shown()) + " not in WA") != 0)
          return 1;
      }
    }
    if (number != 0) ++running;
  }
  if (put_text(-OUT, "Group sizes :") != 0) return 1;
  for (int g = 1; g <= groups; ++g)
    if (put_int(-OUT, 1, sizes[at(g)], 1, " ") != 0) return 1;
  if (emit_line(OUT) != 0) return 1;
  if (as_variable) work_area.result_ints[3] = v;
  if (testonly) return 0;
  std::string short_name = trimmed_copy(utf8_prefix(string_variables.values[0].view(), 8));
  if (short_name.empty()) short_name = " ";
  Text<48> wa_descriptor;
  get_var_label_descriptor(101, wa_descriptor);
  std::string description =
      writer_name(h.writer) + "(" + short_name + ")" + " of " + std::string(wa_descriptor.view());
  description = fixed(description, 48);
  if (!cases) {
    if (!as_variable) {
      std::vector<std::int32_t> vars;
      std::vector<std::int32_t> ties;
      for (int o = 1; o <= n; ++o) {
        if (var_of[at(o)] == 0) continue;
        vars.push_back(var_of[at(o)]);
        ties.push_back(static_cast<std::int32_t>(group[at(o)]));
      }
      // Captured by value, because run_pass calls this after the local vectors here are gone.
      other_store = [description, vars, ties] {
        if (store_ties(vars, ties, description) != 0) return 1;
        return put_text(OUT, "Variable ties stored.");
      };
    } else {
      for (int o = 1; o <= n; ++o)
        if (var_of[at(o)] == 0) group[at(o)] = 0.0f;
      results.push_back(result_variable(v, group, n, description, "TIE", 1, 0, 1));
    }
  } else if (!as_variable) {
    if (t.selected != 0) {
      write_message(0, "STOREGVAR not available with active SELECTION.");
      return 1;
    }
    std::vector<std::int32_t> values(at(n) + 1, 0);
    for (int o = 1; o <= n; ++o) values[at(o)] = static_cast<std::int32_t>(group[at(o)]);
    other_store = [values, n, description] { return store_gvar(values, n, description); };
  } else {
    results.push_back(result_variable(v, group, n, description, "GVAR", 1, 0, 1));
  }
  work_area.result_ints[4] = in_group_zero;
  return 0;
}

// One pass with the options of the option table. Status 1 when it stopped on an error.
int run_pass(Header& h) {
  TreeDisplayState& d = tree_display_state;
  const HierarchyTree& t = hierarchy_tree;
  const int full = d.full_levels;
  const bool start_given = named_value_given(letter_slot('S')) != 0;
  const bool end_given = named_value_given(letter_slot('E')) != 0;
  // The full range is restored before the options are read, so a new range is checked against the
  // whole tree and not against an earlier one. END may not lie below START. In the inspection mode
  // the range stays in force for the lines that follow.
  if (start_given || end_given) {
    h.level_count = full;
    d.start_level = 1;
    d.partial = 1;
    int s = 1;
    if (start_given && get_int_option(letter_slot('S'), OPTION_REQUIRED, 1, 0, 1, full, "start", s) != 0)
      return 1;
    d.start_level = s;
    int e = full;
    if (end_given && get_int_option(letter_slot('E'), OPTION_REQUIRED, 1, 0, s, full, "end", e) != 0)
      return 1;
    h.level_count = e;
  }
  const int e = h.level_count;
  // Guards the level subscripts used from here on, and ends the pass without a message of its own.
  if (e < 1 || e > full || d.start_level > e || e >= t.object_count) return 1;
  const bool arrow = keyword_given("ARR", 3) == 1;
  const bool full_joints = keyword_given("FUL", 3) == 1;
  // The canvas outlives a command, so it is reused while its range still fits. ARROW, FULL and
  // Width are read inside the redraw and have no effect on a reused canvas, hence NEWTREE.
  const bool redraw = h.after_clustering || keyword_given("NEW", 3) == 1 || d.partial != 0 ||
                      d.canvas.empty() || d.drawn_start != d.start_level || d.drawn_end != e;
  if (redraw) {
    int w = std::min(session_settings.screen[SCR_WIDTH] - 10, MAX_WIDTH);
    if (get_int_option(letter_slot('W'), OPTION_UNCHANGED, 1, 0, 10, MAX_WIDTH, "Width=#chars", w) != 0)
      return 1;
    w = std::max(w, 10);
    // Two characters per column halve the number of columns: a screen of 80 gives 70 characters
    // and thus 35 columns.
    if (d.single_style == 0) w /= 2;
    if (draw_canvas(d.start_level, e, w, d.single_style != 0, arrow, full_joints) != 0) return 1;
  }
  d.produced = 0;
  const bool detail = keyword_given("DET", 3) == 1;
  if (named_value_given(letter_slot('D')) != 0 || (detail && option_table.quoted_length > 0)) {
    d.produced = 1;
    const int status = list_object_details(h, full);
    if (status != 0) return status;
  } else if (detail) {
    d.produced = 1;
    if (list_details(d.start_level, e) != 0) return 1;
  }
  // On a HIERARCHY VAR_WISE line the keyword VAR chose the objects, not the variable store.
  const bool var_keyword = keyword_given("VAR", 3) == 1 && !(h.after_clustering && h.writer > 0);
  // The groups, the tree order and the fusion levels are stored all or none.
  std::vector<ResultVariable> results;
  std::function<int()> other_store;
  int order = -1;
  int fusion = -1;
  int groups = -1;
  if (named_value_given(letter_slot('N')) != 0) {
    d.produced = 1;
    // $2 keeps the var# asked for (0: a free one).
    if (store_tree_clusters(h, var_keyword, results, other_store) != 0) return 1;
    // The groups are collected before the other results, so a GVAR variable is at index 0.
    if (!results.empty() && results.back().label == "GVAR") groups = 0;
  }
  if (keyword_given("TID", 3) == 1 || named_value_given(letter_slot('T')) != 0) {
    d.produced = 1;
    order = static_cast<int>(results.size());
    if (tree_order_result(h, results) != 0) return 1;
  }
  if (keyword_given("FUS", 3) == 1 || named_value_given(letter_slot('F')) != 0) {
    d.produced = 1;
    fusion = static_cast<int>(results.size());
    if (fusion_levels_result(h, full, results) != 0) return 1;
  }
  // With no result variables there is no room to be found first, so the ties or the GVAR are
  // stored directly.
  if (results.empty()) {
    if (other_store && other_store() != 0) return 1;
  } else if (store_results(results, other_store) != 0) {
    return 1;
  }
  if (groups >= 0 && note_groups_variable(results[at(groups)].v) != 0) return 1;
  // The number is read back after the store, since the one asked for may have been -1 or 0.
  if (order >= 0) work_area.result_ints[1] = results[at(order)].v;
  if (fusion >= 0) work_area.result_ints[2] = results[at(fusion)].v;
  work_area.result_reals[1] = narrowed_real(coefficient(d.start_level));
  work_area.result_reals[2] = narrowed_real(coefficient(e));
  // Directly after clustering the tree is shown along with other output. A later TREE shows it
  // when no listing or store was asked for; NCUT with TESTONLY counts as one too.
  const bool quiet = keyword_given("NOT", 3) == 1 || (!h.after_clustering && d.produced != 0);
  if (!quiet && print_canvas(h) != 0) return 1;
  return 0;
}

// The prompt loop of TREE without options.
int inspect(Header& h) {
  TreeDisplayState& d = tree_display_state;
  d.inspection = 1;
  int result = 0;
  const Text<80> saved = command_line.text;
  for (;;) {
    // Each answer is a command of its own, also one the prompt refuses (its message is its own).
    begin_sub_command();
    arm_listing_paging(0);
    std::string answer;
    if (prompt_input("*Tree:", answer, LINE_LENGTH) != 0) {
      // A failed prompt that still returns text was cancelled and is repeated; one without text
      // means that no more input will come.
      if (!answer.empty()) continue;  // cancelled: the prompt comes back
      break;                          // the input has ended: as Q
    }
    const std::size_t first = answer.find_first_not_of(' ');
    if (first == std::string::npos) break;
    const char c = upper_char(answer[first]);
    if (c == 'Q') break;
    if (c == 'H' || c == '?') {
      write_help_lines(INSPECTION_HELP);
      write_option_lines();
      continue;
    }
    // Clears what an earlier line set, so that its options do not carry over into this pass.
    reset_command_options();
    command_line.text = answer.substr(first);
    int position = 1;
    int end = 0;
    const int parsed = parse_command_tail(position, end);
    // The parser reads from command_line, so the typed line stands there just for the parse, and
    // the original command is put back before the pass runs.
    command_line.text = saved;
    const int status = parsed == 0 ? run_pass(h) : 0;
    reset_command_options();
    // A refused option or a failed pass returns to the prompt; this status alone ends the loop
    // from here.
    if (status == LOG_ERROR) {
      result = 1;
      break;
    }
  }
  command_line.text = saved;
  d.inspection = 0;
  show_wa_status();
  return result;
}

}  // namespace

int cmd_tree(int code, int previous_code, std::int32_t& tree_level_count, std::int32_t& tree_writer,
             std::int32_t& tree_object_kind) {
  TreeDisplayState& d = tree_display_state;
  HierarchyTree& t = hierarchy_tree;
  if (session_switches.help_request() != 0) {
    if (show_command_help() == 0 && write_help_lines(HELP) == 0) write_option_lines();
    reset_command_options();
    return 1;
  }
  // True when the clustering command itself calls for the tree; the check on the previous command
  // is then skipped, as the hierarchy has just been made.
  const bool after_clustering = code != TREE_CODE && session_switches.switches[SW_TREE_STATE] == 0;
  if (!after_clustering) {
    const bool valid = previous_code == 201 || previous_code == 205 || previous_code == TREE_CODE;
    if (!valid || t.mark == 0) {
      // Clearing the mark makes later TREE commands fail as well, until it is set again.
      t.mark = 0;
      write_message(2, "TREE only valid after HIER/VHIER command");
      return 1;
    }
  }
  d.inspection = 0;
  d.tree_pass = after_clustering ? 0 : 1;
  d.partial = 0;
  d.single_style = get_plot_symbol(50) == 'l' ? 1 : 0;
  d.start_level = 1;
  d.full_levels = tree_level_count;
  // Merging n objects takes at most n - 1 levels, so a count outside 1..n - 1 does not fit this
  // record, and the tree is given up before anything is indexed with it.
  if (d.full_levels < 1 || d.full_levels >= t.object_count || t.object_count > MCAS) {
    t.mark = 0;
    write_message(2, "TREE only valid after HIER/VHIER command");
    return 1;
  }
  Header h{tree_level_count, tree_writer, tree_object_kind, after_clustering};
  if (!after_clustering && code == TREE_CODE && global_option_flag(7) == 0) {
    if (!is_interactive()) {
      write_message(83, "TREE command not available in non-interactive mode");
      return 1;
    }
    put_text(5, "TREE: use H for help, Q to return to KAV");
    // inspect clears the options and shows the work area status itself, so the steps at the end of
    // this function are not needed on this path.
    return inspect(h);
  }
  const int status = run_pass(h);
  if (!after_clustering) show_wa_status();
  reset_command_options();
  // LOG_ERROR becomes a plain 1 here, as it matters to the prompt loop alone.
  return status == 0 ? 0 : 1;
}

}  // namespace kav
