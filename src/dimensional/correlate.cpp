// CORRELATE and its entry for CANON: Pearson correlations, or variances and covariances, of the
// listed variables over the selected cases, about the mean or the directory median, of the values
// or of their ranks (normal scores unless NOROB), optionally corrected by the jackknife. Reads
// current_vlist, option_table and the work area; writes matrix_area (renewing its stamp), the
// working copy and spreads of matrix_work, and with JACKNIFE $0 and $1.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "dimensional/dimensional_commands.h"
#include "dimensional/jackknife.h"
#include "kernel/distributions.h"
#include "kernel/fetch.h"
#include "kernel/help_display.h"
#include "kernel/messages.h"
#include "kernel/option_queries.h"
#include "kernel/options.h"
#include "kernel/output_line.h"
#include "kernel/statistics.h"
#include "kernel/work_area.h"
#include "records/case_selection.h"
#include "records/matrix_area.h"
#include "records/scratch.h"
#include "records/session_records.h"
#include "records/variable_list.h"
#include "records/work_area.h"

namespace kav {
namespace {

constexpr std::array<std::string_view, 5> CORRELATE_HELP{
    " CORRELATE [vlist] [VARCOV] [CENTER] [RANK {NOROB}]",
    "          [JACKNIFE {DIAGNOSE_ONLY{=diff}} {GROUP=ng}]",
    " command is ALLVARS sensitive",
    "",
    " computes and stores a new MATRIX",
};

constexpr int OUT = 1;
constexpr int APPEND = 0;
constexpr int ALLVARS_SENSITIVE = 9;
constexpr int PLAIN_CHECK = 0;
constexpr std::int32_t KIND_CORRELATIONS = 101;
constexpr std::int32_t KIND_COVARIANCES = 202;
constexpr float DIFF_DEFAULT = 0.05f;
constexpr float DIFF_LOW = 0.0001f;
constexpr float DIFF_HIGH = 1.0f;

struct CorrelateOptions {
  bool varcov = false;
  bool center = false;
  bool rank = false;
  bool normal_scores = false;
  bool jackknife = false;
  bool diagnose = false;
};

// The MATRIX being built; stored only when every step succeeded.
// The values have no initialiser: the one matrix lives in static storage, which starts as zeros,
// so that a session without CORRELATE never writes their pages.
struct NewMatrix {
  std::array<float, MATRIX_ORDER * MATRIX_ORDER> values;
  std::array<Text<8>, MATRIX_ORDER + 1> labels{};
  Text<24> title_and_type;
  std::int32_t kind = 0;
  float& at(int i, int j) {
    return values[static_cast<std::size_t>(i - 1) * MATRIX_ORDER + static_cast<std::size_t>(j - 1)];
  }
};

NewMatrix new_matrix;

CorrelateOptions read_options() {
  CorrelateOptions o;
  o.varcov = keyword_given("VARC", 4) == 1;
  o.center = keyword_given("CENT", 4) == 1;
  o.rank = keyword_given("RANK", 4) == 1;
  o.normal_scores = o.rank && keyword_given("NORO", 4) == 0;
  o.jackknife = keyword_given("JACK", 4) == 1;
  o.diagnose = o.jackknife && (keyword_given("DIA", 3) == 1 || named_value_given(letter_slot('D')) != 0);
  return o;
}

Text<24> compose_title(const CorrelateOptions& o) {
  Text<24> text(o.varcov ? "Var/covar.  (mean)" : "Pearson corr.(mean)");
  text.at(24) = 'S';
  if (o.center) text.put(14, "(center)");
  if (o.rank) text.put(20, "rnk ");
  return text;
}

int no_variance(int v) {
  write_message(83, "No variance in " + std::string(get_var_label(v).trimmed()) + ", MATRIX not changed.");
  return 1;
}

// Ranks 1..n of x[0..n-1] in the order the index sort leaves them (no averaging of ties), or
// their normal scores.
void rank_values(float* x, int n, bool normal_scores) {
  static std::array<std::int32_t, MCAS> index{};
  static std::array<float, MCAS> keys{};
  std::copy_n(x, n, keys.begin());
  sort_index(0, n, n, keys.data(), 0, index.data());
  for (int k = 1; k <= n; ++k) {
    const float rank = static_cast<float>(k);
    x[index[static_cast<std::size_t>(k - 1)] - 1] =
        normal_scores ? inverse_normal(rank / static_cast<float>(n + 1)) : rank;
  }
}

// Rows 1..p of the working copy: the values (or ranks) of the selected cases, centred, and
// divided by their spread when standardise is set; spreads into matrix_work.correlate_spread.
int fill_working_copy(const CorrelateOptions& o, int p, int n) {
  static std::array<float, MCAS + 1> column{};
  static std::array<float, MCAS> sorted{};
  for (int i = 1; i <= p; ++i) {
    const int v = current_vlist.variables[static_cast<std::size_t>(i)];
    new_matrix.labels[static_cast<std::size_t>(i)] = get_var_label(v);
    copy_selected_case_values(v, n, column);
    if (!all_finite(&column[1], n)) return refuse_non_finite(v);
    float* x = matrix_work.data_row(i);
    std::copy_n(&column[1], n, x);
    if (o.rank) rank_values(x, n, o.normal_scores);
    double centre = 0.0;
    if (o.center && o.rank) {
      std::copy_n(x, n, sorted.begin());
      centre = quantile(sorted.data(), n, 0.5f);
    } else if (o.center) {
      centre = work_area.directory[v].median;
    } else {
      for (int k = 0; k < n; ++k) centre += x[k];
      centre /= n;
    }
    double squares = 0.0;
    for (int k = 0; k < n; ++k) {
      const double d = x[k] - centre;
      squares += d * d;
    }
    const double s = std::sqrt(squares / n);
    if (!o.varcov && !(s > 0.0)) return no_variance(v);
    for (int k = 0; k < n; ++k) {
      const double d = x[k] - centre;
      x[k] = static_cast<float>(o.varcov ? d : d / s);
    }
    matrix_work.correlate_spread[static_cast<std::size_t>(i)] = o.varcov ? static_cast<float>(s) : 1.0f;
  }
  return 0;
}

void fill_coefficients(int p, int n) {
  for (int i = 1; i <= p; ++i) {
    const float* x = matrix_work.data_row(i);
    for (int j = 1; j <= i; ++j) {
      const float* y = matrix_work.data_row(j);
      double sum = 0.0;
      for (int k = 0; k < n; ++k) sum += static_cast<double>(x[k]) * static_cast<double>(y[k]);
      const auto r = static_cast<float>(sum / n);
      new_matrix.at(i, j) = r;
      new_matrix.at(j, i) = r;
    }
  }
}

int write_pair_line(int i, int j, float r, float rjack) {
  const int vi = current_vlist.variables[static_cast<std::size_t>(i)];
  const int vj = current_vlist.variables[static_cast<std::size_t>(j)];
  if (put_text(APPEND, new_matrix.labels[static_cast<std::size_t>(i)].shown()) != 0 ||
      put_int(APPEND, 1, vi, 1, "(") != 0 || put_text(APPEND, ")  ") != 0 ||
      put_text(APPEND, new_matrix.labels[static_cast<std::size_t>(j)].shown()) != 0 ||
      put_int(APPEND, 1, vj, 1, "(") != 0 || put_real(APPEND, 3, r, 1, ") R=") != 0)
    return 1;
  return put_real(OUT, 3, rjack, 1, " Rjack=");
}

// Step 8: the jackknife of every pair, correcting the coefficients or listing the differences.
int run_jackknife(const CorrelateOptions& o, int p, int n) {
  if (o.varcov || o.center) {
    write_message(3, "JACKNIFE works on correlations only (not with VARCOV or CENTER).");
    return 1;
  }
  int groups = std::max(2, n / 4);
  if (named_value_given(letter_slot('G')) != 0 &&
      check_int_range(groups, named_value(letter_slot('G')), 2, n, "grps") != 0)
    return 1;
  float diff = DIFF_DEFAULT;
  if (o.diagnose && get_real_option(letter_slot('D'), OPTION_DEFAULT, 1, DIFF_DEFAULT, DIFF_LOW, DIFF_HIGH,
                                    "Differ=", diff) != 0)
    return 1;
  work_area.result_ints[1] = groups;
  work_area.result_ints[2] = n - n / groups;
  if (!o.diagnose) {
    new_matrix.title_and_type.put(22, "JN");
    if (put_text(OUT, "Using Tukey's jackknife for robustness") != 0) return 1;
  } else if (put_text(OUT, "Jacknife diagnostic, MATRIX contains uncorrected &correlations") != 0 ||
             put_real(APPEND, 3, diff, 1, "Differences larger than ") != 0 ||
             put_text(OUT, "are shown") != 0) {
    return 1;
  }
  for (int i = 1; i <= p; ++i) {
    for (int j = i + 1; j <= p; ++j) {
      const float r = new_matrix.at(i, j);
      float rjack = r;
      const int flat =
          jackknife_by_groups(n, matrix_work.data_row(i), matrix_work.data_row(j), groups, r, rjack);
      if (flat != 0) {
        const int v = current_vlist.variables[static_cast<std::size_t>(flat == 1 ? i : j)];
        write_message(83,
                      "Jackknife subset without variance: " + std::string(get_var_label(v).trimmed()) + ".");
        return 1;
      }
      if (!o.diagnose) {
        new_matrix.at(i, j) = rjack;
        new_matrix.at(j, i) = rjack;
      } else if (std::fabs(r - rjack) > diff && write_pair_line(i, j, r, rjack) != 0) {
        return 1;
      }
    }
  }
  return 0;
}

// Step 9: the new content replaces the MATRIX area's as a whole.
void store_matrix(int p, int n) {
  for (int i = 1; i <= p; ++i) {
    for (int j = 1; j <= p; ++j) matrix_area.at(i, j) = new_matrix.at(i, j);
    matrix_area.row_labels[static_cast<std::size_t>(i)] = new_matrix.labels[static_cast<std::size_t>(i)];
  }
  matrix_area.order = p;
  matrix_area.cases = n;
  matrix_area.kind = new_matrix.kind;
  matrix_area.set_title_and_type(new_matrix.title_and_type);
  renew_matrix_stamp();
  matrix_work.correlate_variables = p;
  matrix_work.correlate_cases = n;
  matrix_work.correlate_stamp = matrix_area.stamp;
}

int write_summary(int p, int n) {
  if (put_int(APPEND, 1, p, 1, " ") != 0 || put_int(APPEND, 1, p, 1, "x") != 0 ||
      put_text(APPEND, " MATRIX: ") != 0 || put_text(APPEND, matrix_area.title_and_type().shown()) != 0 ||
      put_int(APPEND, 1, n, 1, " stored (N=") != 0)
    return 1;
  return put_text(OUT, ")");
}

int correlate(int check_code) {
  if (session_switches.help_request() != 0) return answer_help_request(CORRELATE_HELP);
  const CorrelateOptions o = read_options();
  new_matrix.title_and_type = compose_title(o);
  new_matrix.kind = o.varcov ? KIND_COVARIANCES : KIND_CORRELATIONS;
  int n = 0;
  int total = 0;
  if (check_analysis_variables(current_vlist, n, total, check_code) != 0) return 1;
  const int p = std::clamp(current_vlist.count, 0, MATRIX_ORDER);
  matrix_work.correlate_case_numbers = case_selection.selected_cases;
  matrix_work.correlate_total = total;
  // Covariances standardise nothing: one case gives the zero matrix.
  if (n < (o.varcov ? 1 : 2)) return no_variance(current_vlist.variables[1]);
  matrix_work.correlate_stamp = 0;
  if (fill_working_copy(o, p, n) != 0) return 1;
  fill_coefficients(p, n);
  if (o.jackknife && run_jackknife(o, p, n) != 0) return 1;
  store_matrix(p, n);
  return write_summary(p, n);
}

}  // namespace

int cmd_correlate() {
  return correlate(ALLVARS_SENSITIVE);
}

int correlate_for_canon() {
  return correlate(PLAIN_CHECK);
}

}  // namespace kav
