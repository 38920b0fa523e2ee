// STEMLEAF by groups and back to back: the group sources (the stored GVAR, a group variable, a
// split expression), two variables side by side, and the back-to-back and parallel layouts on
// the common line table of stemleaf.cpp.
#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "explore/stemleaf.h"
#include "kernel/channels.h"
#include "kernel/fetch.h"
#include "kernel/messages.h"
#include "kernel/option_queries.h"
#include "kernel/options.h"
#include "kernel/output_line.h"
#include "kernel/results.h"
#include "kernel/utilities.h"
#include "kernel/work_area.h"
#include "language/parser.h"
#include "records/case_selection.h"
#include "records/limits.h"
#include "records/scratch.h"
#include "records/work_area.h"

namespace kav {
namespace {

constexpr int OUT = 1;
constexpr int ITEM_GVAR = 5;        // "GVAR:" and the GVAR description
constexpr int ITEM_EXPRESSION = 6;  // the text of the parenthesised expression
constexpr int PAIR_WIDTH = 30;      // default W back to back
constexpr int PARALLEL_WIDTH = 18;  // default W in parallel columns
constexpr int SINGLE_WIDTH = 40;
constexpr int LAYOUT_MARGIN = 5;  // W0 - 5 columns for the leaf fields
constexpr int FIRST_COLUMN = 5;   // first group column of the parallel layout
constexpr int LEFT_LABEL_COLUMN = 10;
constexpr int RIGHT_LABEL_OFFSET = 8;
constexpr int PAIR_MIDDLE = 5;  // separator, stem label and separator between the two fields
constexpr int CASID_FIELD = 5;

// Text placed into line from column col (1-based), widening it as needed.
void place(std::string& line, int col, std::string_view text) {  // col counts characters
  const std::size_t at = static_cast<std::size_t>(col - 1);
  const std::size_t count = character_count(line);
  const std::size_t n = character_count(text);
  if (count < at + n) line.append(at + n - count, ' ');
  put_at_column(line, static_cast<std::size_t>(col), text);
}

// The case of entry e.
int case_of(const StemRun& run, int e) {
  return case_selection.selected_cases[static_cast<std::size_t>(run.positions[static_cast<std::size_t>(e)])];
}

// The group codes from a group variable (slot B or G). label_kind := its var#.
int groups_from_variable(StemRun& run, int& label_kind) {
  const bool by_b = named_value_given(letter_slot('B')) != 0;
  int v = 0;
  if (get_int_option(letter_slot(by_b ? 'B' : 'G'), OPTION_REQUIRED, 3, 0, 1, NVAR,
                     by_b ? "BYGVAR=groupvar" : "GVAR=groupvar", v) != 0)
    return 1;
  int total = 0;
  int n = 0;
  if (fetch_selected_values(total, n, v) != 0) return 1;
  Text<48> descriptor;
  const Text<8> label = get_var_label_descriptor(v, descriptor);
  if (put_text(-OUT, "Groups defined by ") != 0 || put_text(-OUT, label.shown()) != 0 ||
      put_trimmed_text(OUT, " " + std::string(descriptor.trimmed())) != 0)
    return 1;
  if (n != static_cast<int>(run.values.size())) {
    write_message(76, "variable/group length do not match");
    return 1;
  }
  for (std::size_t e = 0; e < run.values.size(); ++e)
    run.groups[e] =
        truncate_to_int(scratch_vectors.analysis_values[static_cast<std::size_t>(run.positions[e])]);
  label_kind = v;
  return 0;
}

// The group codes from the split expression: 1 where it holds, 0 elsewhere.
int groups_from_expression(StemRun& run, int total) {
  auto left = std::make_unique<std::array<float, MCAS + 1>>();
  auto right = std::make_unique<std::array<float, MCAS + 1>>();
  int count = 0;
  if (evaluate_split_expression(*left, *right, count) != 0) return 1;
  if (count != total) {
    write_message(76, "Logical expression/data mismatch.");
    return 1;
  }
  for (std::size_t e = 0; e < run.values.size(); ++e)
    run.groups[e] = truncate_to_int((*left)[static_cast<std::size_t>(case_of(run, static_cast<int>(e)))]);
  if (put_text(-OUT, "Groups defined by split ") != 0 || item_text(OUT, ITEM_EXPRESSION, 0) != 0) return 1;
  return 0;
}

// The group codes from the stored GVAR (0 for a case it does not cover).
int groups_from_gvar(StemRun& run) {
  if (!check_gvar_stored()) return 1;
  for (std::size_t e = 0; e < run.values.size(); ++e) {
    const int c = case_of(run, static_cast<int>(e));
    run.groups[e] =
        c >= 1 && c <= work_area.gvar_length ? work_area.gvar_groups[static_cast<std::size_t>(c)] : 0;
  }
  if (put_text(-OUT, "Groups defined by ") != 0 || item_text(OUT, ITEM_GVAR, 0) != 0) return 1;
  return 0;
}

// " Outliers not shown:" with the casids of the values set apart whose group has no value on
// the stem lines.
int report_hidden_outliers(const StemRun& run, const std::vector<int>& codes) {
  bool started = false;
  for (int e : run.outliers) {
    if (std::binary_search(codes.begin(), codes.end(), run.groups[static_cast<std::size_t>(e)])) continue;
    if (!started && put_text(-OUT, " Outliers not shown:") != 0) return 1;
    started = true;
    std::string casid = trimmed_copy(get_casid(case_of(run, e)).view());
    casid.resize(CASID_FIELD, ' ');
    if (put_text(-OUT, casid) != 0) return 1;
  }
  return started ? emit_line(OUT) : 0;
}

// The row of a back-to-back line's left field: W columns, right-justified hi/lo casids or the
// leaf row mirrored so that it reads outward from the stems.
std::string mirrored(std::string_view row, int width) {
  std::string padded(row);
  padded.resize(static_cast<std::size_t>(width), ' ');
  return std::string(padded.rbegin(), padded.rend());
}

// One back-to-back line: left field, separator, label, separator, right row.
std::string pair_line(const StemRun& run, std::string_view left, std::string_view label,
                      std::string_view right) {
  return std::string(left) + run.separator + std::string(label) + run.separator + std::string(right);
}

int emit_pair_hilo(const StemRun& run, const StemLayout& layout, int which) {
  bool produced = false;
  const GroupPick left{true, layout.codes[0]};
  const GroupPick right{true, layout.codes[1]};
  const std::string left_row = hilo_row(run, which, left, true, produced);
  if (!produced) return 0;
  const std::string right_row = hilo_row(run, which, right, false, produced);
  if (which == 2 && run.separator_line && emit_text("") != 0) return 1;
  const std::string field = justify_columns(1, trimmed_copy(left_row), static_cast<std::size_t>(run.width));
  if (emit_text(pair_line(run, field, hilo_label(run, which), right_row)) != 0) return 1;
  if (which == 1 && run.separator_line && emit_text("") != 0) return 1;
  return 0;
}

// One parallel hi/lo line of a panel's groups (when that side has values set apart).
int emit_parallel_hilo(const StemRun& run, const std::vector<int>& codes, int which) {
  bool produced = false;
  hilo_row(run, which, GroupPick{}, false, produced);
  if (!produced) return 0;
  if (which == 2 && run.separator_line && emit_text("") != 0) return 1;
  std::string line = hilo_label(run, which);
  for (std::size_t k = 0; k < codes.size(); ++k) {
    const int col = FIRST_COLUMN + static_cast<int>(k) * (run.width + 1);
    const std::string row = hilo_row(run, which, GroupPick{true, codes[k]}, false, produced);
    place(line, col, std::string(1, run.separator) + row);
  }
  if (emit_text(line) != 0) return 1;
  if (which == 1 && run.separator_line && emit_text("") != 0) return 1;
  return 0;
}

int show_panel(const StemRun& run, const std::vector<int>& codes, const std::vector<std::string>& labels) {
  std::string header;
  for (std::size_t k = 0; k < codes.size(); ++k)
    place(header, FIRST_COLUMN + static_cast<int>(k) * (run.width + 1), labels[k]);
  if (emit_text(header) != 0) return 1;
  if (run.limited && emit_parallel_hilo(run, codes, 1) != 0) return 1;
  for (int i : display_order(run)) {
    const StemLine& line = run.lines[static_cast<std::size_t>(i)];
    std::string text = " " + line.label;
    for (std::size_t k = 0; k < codes.size(); ++k) {
      const int col = FIRST_COLUMN + static_cast<int>(k) * (run.width + 1);
      place(text, col,
            std::string(1, run.separator) + leaf_row(run, line, GroupPick{true, codes[k]}, run.width));
    }
    if (emit_text(text) != 0) return 1;
  }
  if (run.limited && emit_parallel_hilo(run, codes, 2) != 0) return 1;
  return 0;
}

}  // namespace

int choose_group_layout(StemRun& run, int total, StemLayout& layout) {
  const bool parallel = keyword_given("PAR", 3) == 1;
  int label_kind = 0;
  int status = 0;
  if (named_value_given(letter_slot('B')) != 0 || named_value_given(letter_slot('G')) != 0) {
    status = groups_from_variable(run, label_kind);
  } else if (get_session_value(9, 0) != 0) {
    status = groups_from_expression(run, total);
    label_kind = -1;
  } else {
    status = groups_from_gvar(run);
  }
  if (status != 0) return 1;

  std::vector<std::int32_t> kept_codes(run.kept.size());
  for (std::size_t i = 0; i < run.kept.size(); ++i)
    kept_codes[i] = run.groups[static_cast<std::size_t>(run.kept[i])];
  std::vector<std::int32_t> distinct(run.kept.size());
  const int m = distinct_sorted_ints(kept_codes.data(), static_cast<int>(kept_codes.size()), distinct.data());
  std::vector<int> codes(distinct.begin(), distinct.begin() + m);
  const int w0 = run.screen_width;
  if (m < 2) {
    if (put_text(OUT, ">>> Only one group found. Normal STEM produced.") != 0) return 1;
    layout.kind = StemLayout::SINGLE;
    return read_stem_width(run, SINGLE_WIDTH, w0 - 4);
  }
  if (run.limited && report_hidden_outliers(run, codes) != 0) return 1;
  const int label_source = label_kind == 0 ? 0 : 1;
  if (m == 2 && !parallel) {
    if (read_stem_width(run, PAIR_WIDTH, (w0 - LAYOUT_MARGIN) / 2) != 0) return 1;
    layout.kind = StemLayout::BACK_TO_BACK;
  } else {
    if (read_stem_width(run, PARALLEL_WIDTH, w0 - LAYOUT_MARGIN) != 0) return 1;
    layout.kind = StemLayout::PARALLEL;
    // Columns W + 1 apart, so that no separator covers a leaf; at least one group a panel.
    layout.per_panel = std::max(1, (w0 - LAYOUT_MARGIN) / (run.width + 1));
    int shown = m;
    if (named_value_given(letter_slot('N')) != 0) {
      if (get_int_option(letter_slot('N'), OPTION_REQUIRED, 1, 2, 2, m, "Ngroups=", shown) != 0) return 1;
    } else if (keyword_given("ALL", 3) != 1 && layout.per_panel < m) {
      write_message(17, "Too many groups for one screen. Use NGROUPS= or ALL to see more.");
      return 1;
    }
    codes.resize(static_cast<std::size_t>(shown));
  }
  layout.codes = codes;
  for (int code : codes) layout.labels.emplace_back(group_label(code, label_source).shown());
  return 0;
}

int choose_back_to_back_layout(StemRun& run, int v1, int v2, StemLayout& layout) {
  const int n = static_cast<int>(run.values.size()) / 2;
  run.positions.resize(run.values.size());
  run.groups.resize(run.values.size());
  std::vector<int> sides[2];
  std::vector<int> low[2];
  std::vector<int> high[2];
  for (int j = 0; j < 2; ++j) {
    for (int i = 0; i < n; ++i) {
      const int e = j * n + i;
      run.positions[static_cast<std::size_t>(e)] = i + 1;
      run.groups[static_cast<std::size_t>(e)] = j;
      sides[j].push_back(e);
    }
    sort_entries(run, sides[j]);
    set_hilo_values_apart(run, sides[j], low[j], high[j]);
  }
  run.outliers.clear();
  for (const auto* part : {&low[0], &low[1], &high[0], &high[1]})
    run.outliers.insert(run.outliers.end(), part->begin(), part->end());
  run.nlo = static_cast<int>(low[0].size() + low[1].size());
  run.nhi = static_cast<int>(high[0].size() + high[1].size());
  run.limited = !run.outliers.empty();
  run.kept = sides[0];
  run.kept.insert(run.kept.end(), sides[1].begin(), sides[1].end());
  sort_entries(run, run.kept);
  if (read_stem_width(run, PAIR_WIDTH, (run.screen_width - LAYOUT_MARGIN) / 2) != 0) return 1;
  layout.kind = StemLayout::BACK_TO_BACK;
  layout.codes = {0, 1};
  layout.labels = {get_var_label(v1).shown(), get_var_label(v2).shown()};
  return 0;
}

int show_back_to_back(const StemRun& run, const StemLayout& layout) {
  const int w = run.width;
  std::string header;
  place(header, LEFT_LABEL_COLUMN, layout.labels[0]);
  place(header, w + RIGHT_LABEL_OFFSET, layout.labels[1]);
  if (emit_text(header) != 0) return 1;
  if (run.limited && emit_pair_hilo(run, layout, 1) != 0) return 1;
  for (int i : display_order(run)) {
    const StemLine& line = run.lines[static_cast<std::size_t>(i)];
    const std::string left = mirrored(leaf_row(run, line, GroupPick{true, layout.codes[0]}, w), w);
    // The right row may pass W (a count of three digits or more) up to the screen width.
    const std::string right =
        leaf_row(run, line, GroupPick{true, layout.codes[1]}, run.screen_width - w - PAIR_MIDDLE);
    if (emit_text(pair_line(run, left, line.label, right)) != 0) return 1;
  }
  if (run.limited && emit_pair_hilo(run, layout, 2) != 0) return 1;
  return 0;
}

int show_parallel(const StemRun& run, const StemLayout& layout) {
  const std::size_t shown = layout.codes.size();
  const std::size_t per_panel = static_cast<std::size_t>(layout.per_panel);
  for (std::size_t start = 0; start < shown; start += per_panel) {
    if (start > 0 && page_pause(0) != 0) return 1;
    const std::size_t end = std::min(shown, start + per_panel);
    const std::vector<int> codes(layout.codes.begin() + static_cast<std::ptrdiff_t>(start),
                                 layout.codes.begin() + static_cast<std::ptrdiff_t>(end));
    const std::vector<std::string> labels(layout.labels.begin() + static_cast<std::ptrdiff_t>(start),
                                          layout.labels.begin() + static_cast<std::ptrdiff_t>(end));
    if (show_panel(run, codes, labels) != 0) return 1;
  }
  return 0;
}

}  // namespace kav
