// PERCENT re-expresses the variables of a list as percentages (or proportions) of a base per
// case: a total variable, a constant or the case's sum over the list. PCTCHECK checks whether
// the parts add up to their base within a tolerance. Modes 3 and 4 of cmd_weight_code.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "kernel/fetch.h"
#include "kernel/limit_side.h"
#include "kernel/messages.h"
#include "kernel/option_queries.h"
#include "kernel/options.h"
#include "kernel/output_line.h"
#include "kernel/results.h"
#include "kernel/work_area.h"
#include "records/case_selection.h"
#include "records/scratch.h"
#include "records/session_records.h"
#include "records/variable_list.h"
#include "records/work_area.h"
#include "workarea/weight_code.h"

namespace kav {

namespace {

// Turns one base value per case into either percentages or a check of the case sums.
// percent_command resolves the list and the replacement value, build_base fills the base, and then
// pctcheck reads the variables and reports, while percent rewrites them or stores new ones. Base
// values are indexed by position among the cases in use, and case_at converts such a position to
// the case number that variable values need. The base is finished before a variable is rewritten,
// so a listed variable can supply the totals without its own rewriting affecting later ones.
constexpr int OUT = 1;
constexpr int CENTRE_NAME_ENTRY = 102;

constexpr std::array<std::string_view, 13> PERCENT_HELP{
    " Compute percentages (all variables in vlist a reexpressed as ' percentages)",
    "",
    " PERCENT vlist <how> <options>",
    "",
    "  <how>  | BY=totvar#    totvar contains totals for each case.",
    "         | CONSTANT=val  based on a constant value.",
    "         | TABLE         vlist is a table (=sum accross each",
    "                         case is 100%)",
    "",
    "  <opt>  [NEW] [PROPORTIONS] [REP=val] ",
    "         [NOCENTERDEFINE] [NOMODIFY_LABELS]",
    "",
    " See also: Expressions, ADDVARS, PCTCHECK",
};
constexpr std::array<std::string_view, 3> PCTCHECK_HELP{
    " Check percentages",
    " PCTCHECK vlist BY=var#|CONST=val|TABLE",
    "    [TOL=val] [REPORT_CASES {BELOW |ABOVE}]",
};

int listed(int i) {
  return current_vlist.variables[static_cast<std::size_t>(i)];
}

// i is a position from 1 to n; used directly as a case number it would read the wrong rows once a
// selection leaves out cases.
int case_at(int i) {
  return case_selection.selected_cases[static_cast<std::size_t>(i)];
}

enum class BaseKind { kConstant, kTable, kBy };

struct Base {
  BaseKind kind = BaseKind::kBy;
  int by = 0;
  std::vector<float> values;  // [1..n]
};

// The first form given wins: CONSTANT, then TABLE, then BY, which is a required option at that
// point. The result is nonzero on failure, output errors included.
int build_base(int n, Base& base) {
  base.values.assign(static_cast<std::size_t>(n) + 1, 0.0f);
  const int c_slot = letter_slot('C');
  if (named_value_given(c_slot) != 0) {
    base.kind = BaseKind::kConstant;
    const float value = named_value(c_slot);
    std::fill(base.values.begin() + 1, base.values.end(), value);
    return put_real(OUT, 8, value, 1, "Constant=");
  }
  if (keyword_given("TAB", 3) == 1) {
    base.kind = BaseKind::kTable;
    for (int i = 1; i <= n; ++i) {
      // Summed in double and narrowed once, so rounding does not build up in single precision
      // across a long list. A case with 20, 30 and 50 gets the base 100.
      double sum = 0.0;
      for (int j = 1; j <= current_vlist.count; ++j) sum += work_area.x(listed(j), case_at(i));
      base.values[static_cast<std::size_t>(i)] = static_cast<float>(sum);
    }
    return 0;
  }
  base.kind = BaseKind::kBy;
  if (get_int_option(letter_slot('B'), OPTION_REQUIRED, 3, 0, 1, NVAR, "BY=var#:", base.by) != 0) return 1;
  int total = 0;
  int m = 0;
  if (fetch_selected_values(total, m, base.by) != 0) return 1;
  if (put_text(OUT, "Percent variable:" +
                        std::string(work_area.labels[static_cast<std::size_t>(base.by)].view())) != 0)
    return 1;
  // Totals are paired with cases by position, so with a different count a case could be divided by
  // another case's total.
  if (m != n) {
    write_message(76, "BY=var# length/vlist N differ.");
    return 1;
  }
  for (int i = 1; i <= n; ++i)
    base.values[static_cast<std::size_t>(i)] = scratch_vectors.analysis_values[static_cast<std::size_t>(i)];
  return 0;
}

int pctcheck(int n, const Base& base) {
  // 0 lists no cases, 1 lists both sides, 2 those below and 3 those above. BELOW and ABOVE are
  // looked at only together with REPORT_CASES; the counts are kept in each mode.
  int mode = 0;
  if (keyword_given("REP", 3) == 1) {
    mode = 1;
    if (keyword_given("BEL", 3) == 1)
      mode = 2;
    else if (keyword_given("ABO", 3) == 1)
      mode = 3;
  }
  const int t_slot = letter_slot('T');
  // This single-precision value is only printed; the limits use the double one below. TOL is in
  // percent and its sign is ignored: TOL=5 gives the limits 0.95 and 1.05, and the default gives
  // 0.97 and 1.03.
  const float tol = named_value_given(t_slot) != 0 ? std::fabs(named_value(t_slot)) * 0.01f : 0.03f;
  if (put_text(-OUT, "Check percent totals ") != 0 || put_real(OUT, 4, 100.0f * tol, 1, " Tolerance=") != 0)
    return 1;
  // A sum that equals its limit in decimal is inside. The parts and the base are single-precision
  // numbers, each within half a unit in the last place of its decimal value, so the sum (taken in
  // double) may lie units of single precision of the parts' magnitudes off the decimal sum: the
  // parts' absolute sum over the base is the scale of the comparison with the limits.
  const double tolerance =
      named_value_given(t_slot) != 0 ? std::fabs(static_cast<double>(named_value(t_slot))) * 0.01 : 0.03;
  const double lower = 1.0 - tolerance;
  const double upper = 1.0 + tolerance;
  int zero = 0;
  int above = 0;
  int below = 0;
  for (int i = 1; i <= n; ++i) {
    const float b = base.values[static_cast<std::size_t>(i)];
    // Only an exact 0 is skipped here, and such a case enters neither limit count; percent already
    // replaces values when the base is within 0.001 of 0.
    if (b == 0.0f) {
      ++zero;
      continue;
    }
    double s = 0.0;
    // Differs from s when parts have opposite signs: 150 and -50 on a base of 100 give s = 1 but
    // scale = 2.
    double scale = 0.0;
    for (int j = 1; j <= current_vlist.count; ++j) {
      const double part = static_cast<double>(work_area.x(listed(j), case_at(i))) / static_cast<double>(b);
      s += part;
      scale += std::fabs(part);
    }
    std::string mark;
    if (above_limit(s, upper, scale)) {
      ++above;
      if (mode == 1 || mode == 3) mark = "<<";
    } else if (below_limit(s, lower, scale)) {
      ++below;
      if (mode == 1 || mode == 2) mark = ">>";
    }
    if (!mark.empty()) {
      mark = fixed_columns(mark + work_area.casids[static_cast<std::size_t>(case_at(i))].shown(), 8);
      if (put_text(-OUT, mark) != 0) return 1;
    }
  }
  if (mode != 0 && put_text(OUT, "") != 0) return 1;
  if (zero != 0 && put_int(OUT, 1, zero, 1, "N of zero divisions=") != 0) return 1;
  if (above != 0 && put_int(OUT, 1, above, 1, "Cases above limits=") != 0) return 1;
  if (below != 0 && put_int(OUT, 1, below, 1, "Cases below limits=") != 0) return 1;
  work_area.result_ints[1] = zero;
  work_area.result_ints[2] = above;
  work_area.result_ints[3] = below;
  return 0;
}

std::string marked(int v, const Base& base, bool newvar) {
  std::string d(work_area.descriptors[static_cast<std::size_t>(v)].view());
  d.resize(48, ' ');
  if (base.kind != BaseKind::kBy) return std::string(utf8_prefix(d, 45)) + "*%*";
  std::string suffix = "(%" + std::string(work_area.labels[static_cast<std::size_t>(base.by)].view()) + ")";
  suffix.erase(std::remove(suffix.begin(), suffix.end(), ' '), suffix.end());
  const std::size_t length = trimmed_copy(d).size();
  // A new variable keeps one blank before the suffix: Income with the base TOTAL becomes Income
  // (%TOTAL), or Income(%TOTAL) when rewritten in place. The cap of 38 leaves at most 37 for the
  // text and 11 for the suffix, enough for an 8-character label.
  const std::size_t p = std::min<std::size_t>(length + (newvar ? 2 : 1), 38);
  return fixed(std::string(utf8_prefix(d, p - 1)) + suffix, 48);
}

int percent(int n, const Base& base, float rep) {
  const bool proportions = keyword_given("PROP", 4) == 1;
  const float scale = proportions ? 1.0f : 100.0f;
  // Values above this limit are counted and reported but stored as they are.
  const float limit = proportions ? 1.09f : 100.9f;
  const bool newvar = keyword_given("NEW", 3) == 1;
  const bool centres = keyword_given("NOCE", 4) != 1;
  const bool labels = keyword_given("NOM", 3) != 1;
  double total = 0.0;
  for (int i = 1; i <= n; ++i) total += base.values[static_cast<std::size_t>(i)];
  // The centre divides by this total, so a sum near 0 stops the command before a variable has
  // changed. With NOCENTERDEFINE nothing is divided by it and the test is skipped.
  if (centres && std::fabs(total) < 0.001) {
    write_exempt_message(83, "Sum of criterion is 0.");
    return 1;
  }
  int zero = 0;
  int above = 0;
  std::array<float, MCAS + 1>& y = scratch_vectors.work1;
  WorkArea& wa = writable_work_area();
  std::vector<ResultVariable> results;
  std::vector<float> result_centres;
  for (int j = 1; j <= current_vlist.count; ++j) {
    const int v = listed(j);
    if (!newvar && !check_var_writable(v, 1)) return 1;
    // Numerator of the centre. Values 30 and 30 on bases 100 and 140 give 60 / 240, a centre of
    // 25, which is not the mean of the two case percentages 30 and 21.4.
    double sum = 0.0;
    for (int i = 1; i <= n; ++i) {
      const float b = base.values[static_cast<std::size_t>(i)];
      // For a base nearer to 0 the value becomes rep and x stays out of sum. zero counts values,
      // not cases: two such cases in a list of three variables count 6. Otherwise x = 30 on a base
      // of 120 gives 25, or 0.25 with PROPORTIONS.
      if (std::fabs(b) >= 0.001f) {
        const float x = wa.x(v, case_at(i));
        sum += x;
        const float p = (1.0f / b) * x * scale;
        y[static_cast<std::size_t>(i)] = p;
        if (p > limit) ++above;
      } else {
        y[static_cast<std::size_t>(i)] = rep;
        ++zero;
      }
    }
    // The centre is the variable's share of the grand total, which is not zero when it is asked for.
    const float centre = centres ? static_cast<float>((1.0 / total) * sum * scale) : 0.0f;
    if (!newvar) {
      // Only the cases in use are rewritten; the variable keeps its length and other values.
      for (int i = 1; i <= n; ++i) wa.x(v, case_at(i)) = y[static_cast<std::size_t>(i)];
      session_settings.wa_modified = 1;
      // Must come before set_var_centre, which carries over the minimum and maximum it finds in
      // the summary; these have to be those of the new values.
      if (update_var_summary(v, 0) != 0) return 1;
      if (centres) set_var_centre(v, centre);
      if (labels) wa.descriptors[static_cast<std::size_t>(v)] = marked(v, base, false);
      continue;
    }
    const std::string descriptor =
        labels ? marked(v, base, true) : std::string(wa.descriptors[static_cast<std::size_t>(v)].view());
    const std::string label(wa.labels[static_cast<std::size_t>(v)].view());
    results.push_back(result_variable(0, y, n, descriptor, label, type_digit(wa.directory[v].type_code),
                                      wa.directory[v].tie, 1));
    // Kept in the same order as results, because the centres are set only after store_results has
    // succeeded.
    result_centres.push_back(centre);
  }
  // The new variables are stored all or none.
  if (!results.empty() && store_results(results) != 0) return 1;
  if (centres)
    for (std::size_t k = 0; k < results.size(); ++k) set_var_centre(results[k].v, result_centres[k]);
  if (zero != 0 &&
      (put_int(-OUT, 1, zero, 1, " ") != 0 || put_real(-OUT, 8, rep, 1, " values replaced by ") != 0 ||
       put_text(OUT, " to avoid zero divide") != 0))
    return 1;
  if (above != 0 &&
      (put_int(-OUT, 1, above, 1, " ") != 0 || put_real(OUT, 8, limit, 1, " values exceed ") != 0))
    return 1;
  if (centres) {
    if (put_text(OUT, "CENTER set to global percentage.") != 0) return 1;
    set_var_label_descriptor(CENTRE_NAME_ENTRY, "GlobPerc", "Global percentages");
  }
  wa.result_ints[1] = zero;
  wa.result_ints[2] = above;
  refresh_wa_summary();
  show_wa_status();
  return 0;
}

}  // namespace

const std::span<const std::string_view> PERCENT_HELP_LINES{PERCENT_HELP};

// Changes the centre alone: the summary is written as a set of three, so the minimum and maximum
// are read first and passed back.
void set_var_centre(int v, float centre) {
  float minimum = 0.0f;
  float maximum = 0.0f;
  float old = 0.0f;
  get_var_summary(v, minimum, maximum, old);
  set_var_summary(v, minimum, maximum, centre);
}
const std::span<const std::string_view> PCTCHECK_HELP_LINES{PCTCHECK_HELP};

int percent_command(int mode) {
  int n = 0;
  int total = 0;
  if (check_analysis_variables(current_vlist, n, total, 0) != 0) return 1;
  float rep = session_settings.replacement_value;
  if (get_real_option(letter_slot('R'), OPTION_DEFAULT, 0, session_settings.replacement_value, 0.0f, 0.0f,
                      "Repval=", rep) != 0)
    return 1;
  Base base;
  if (build_base(n, base) != 0) return 1;
  // Mode 4 is the check; another mode computes percentages, the only path that uses rep.
  return mode == 4 ? pctcheck(n, base) : percent(n, base, rep);
}

}  // namespace kav
