// SCORES and ROTATE: factor scores of the work-area cases from the MATRIX and the loadings in C1,
// and the orthogonal rotation of C1 by Varimax or Quartimax. Reads option_table, matrix_area,
// c1_config and the work area; writes c1_config (rotation), c2_config and config_case_labels,
// the case selection (turned off) and matrix_work.inversion.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "dimensional/configuration_services.h"
#include "dimensional/dimensional_commands.h"
#include "kernel/channels.h"
#include "kernel/help_display.h"
#include "kernel/matrix_kernels.h"
#include "kernel/messages.h"
#include "kernel/option_queries.h"
#include "kernel/output_line.h"
#include "kernel/results.h"
#include "kernel/work_area.h"
#include "records/matrix_area.h"
#include "records/session_records.h"
#include "records/work_area.h"

namespace kav {
namespace {

// Computes case scores by weighting standardized variables with coefficients derived from C1, and
// rotates C1 by turning pairs of dimensions. In cmd_scores the order matters: the points are
// matched to variables by label, the lengths checked, then moments and coefficients computed, each
// step reading what the one before left in scores_work. C2 is written last, so a refusal leaves it
// as it was. cmd_rotate works on a copy with rows of unit length and, when not run as the ROTATE
// command, can call cmd_scores(1) to bring C2 into line with the turned C1.
constexpr std::array<std::string_view, 5> SCORES_HELP{
    " Factor scoring", "", " SCORES [COEFFICIENTS]", "", " Requires MATRIX and C1, stores scores in C2",
};

constexpr std::array<std::string_view, 6> ROTATE_HELP{
    " Rotate the configuration found in C1.",
    "",
    " ROTATE {VARIMAX} | QUARTIMAX",
    "",
    " Requires C1, modifies C1",
    "",
};

constexpr int OUT = 1;
constexpr int NOTE = 7;
constexpr int APPEND = 0;
constexpr int SCORES_CODE = 203;
constexpr int ROTATE_CODE = 218;

// Work space of SCORES: the variable of each C1 point, its moments and the coefficients.
struct ScoresWork {
  // Index 0 is unused here and in the moments; point k of C1 has entry k.
  std::array<int, C1_POINTS + 1> variables{};
  std::array<double, C1_POINTS + 1> means{};
  std::array<double, C1_POINTS + 1> spreads{};
  std::array<double, static_cast<std::size_t>(C1_POINTS) * MXFAC> coefficients{};  // (k, i)
  // Takes variable k and factor i, both counted from 1. A row is MXFAC wide however many factors
  // are in use, so w(2, 1) is element MXFAC.
  double& w(int k, int i) {
    return coefficients[static_cast<std::size_t>(k - 1) * MXFAC + static_cast<std::size_t>(i - 1)];
  }
};

ScoresWork scores_work;

// Shared answer to a label that is missing or found twice, a changed number of cases and variables
// of unequal length.
int wa_altered() {
  write_message(84, "WA altered, cannot compute scores.");
  return 1;
}

// The variable of each point k: the one WA variable labelled MATRIX label k.
int match_variables(int p) {
  for (int k = 1; k <= p; ++k) {
    const Text<8>& label = matrix_area.row_labels[static_cast<std::size_t>(k)];
    int found = 0;
    int count = 0;
    // The search runs through all variables and does not stop at the first hit, since a label
    // found twice is as unusable as one not found.
    for (int v = 1; v <= NVAR; ++v) {
      if (get_var_label(v) == label) {
        found = v;
        ++count;
      }
    }
    if (count != 1) return wa_altered();
    scores_work.variables[static_cast<std::size_t>(k)] = found;
  }
  return 0;
}

// The divisor is n, not n - 1: the values 1, 2, 3 have mean 2 and spread sqrt(2 / 3) = 0.816.
int compute_moments(int p, int n) {
  for (int k = 1; k <= p; ++k) {
    const int v = scores_work.variables[static_cast<std::size_t>(k)];
    double sum = 0.0;
    for (int c = 1; c <= n; ++c) sum += work_area.x(v, c);
    const double mean = sum / n;
    double squares = 0.0;
    for (int c = 1; c <= n; ++c) {
      const double d = work_area.x(v, c) - mean;
      squares += d * d;
    }
    const double sd = std::sqrt(squares / n);
    // Written as a negation so that NaN is refused too; store_scores divides by this spread.
    if (!(sd > 0.0) || !std::isfinite(sd)) {
      write_message(83,
                    "No variance in " + std::string(get_var_label(v).trimmed()) + ", scores not computed.");
      return 1;
    }
    scores_work.means[static_cast<std::size_t>(k)] = mean;
    scores_work.spreads[static_cast<std::size_t>(k)] = sd;
  }
  return 0;
}

// W = A (A'A)^-1 for principal components, R^-1 A otherwise.
int compute_coefficients(int p, int q) {
  float det = 0.0f;
  // Components need only a q by q inverse. One factor with loadings 0.9 and 0.8 has A'A = 1.45 and
  // so the coefficients 0.62 and 0.55. The full product is formed because the columns of a rotated
  // C1 are in general no longer orthogonal.
  if (c1_config.kind % 100 == 2) {
    for (int i = 1; i <= q; ++i) {
      for (int j = 1; j <= q; ++j) {
        double sum = 0.0;
        for (int k = 1; k <= p; ++k) sum += static_cast<double>(c1_config.at(k, i)) * c1_config.at(k, j);
        matrix_work.inversion(i, j) = static_cast<float>(sum);
      }
    }
    // The area now holds a working matrix and not one belonging to the stored MATRIX. The stamp is
    // cleared before the inversion, which may fail.
    matrix_work.inversion_stamp = 0;
    if (invert_matrix(det, q) != 0) return 1;
    for (int k = 1; k <= p; ++k) {
      for (int i = 1; i <= q; ++i) {
        double sum = 0.0;
        for (int j = 1; j <= q; ++j)
          sum += static_cast<double>(c1_config.at(k, j)) * matrix_work.inversion(j, i);
        scores_work.w(k, i) = sum;
      }
    }
    return 0;
  }
  // Regression coefficients: the whole MATRIX is copied first because the inverse replaces the
  // contents of the work area.
  for (int i = 1; i <= p; ++i)
    for (int j = 1; j <= p; ++j) matrix_work.inversion(i, j) = matrix_area.at(i, j);
  matrix_work.inversion_stamp = 0;
  if (invert_matrix(det, p) != 0) return 1;
  for (int k = 1; k <= p; ++k) {
    for (int i = 1; i <= q; ++i) {
      double sum = 0.0;
      for (int j = 1; j <= p; ++j)
        sum += static_cast<double>(matrix_work.inversion(k, j)) * c1_config.at(j, i);
      scores_work.w(k, i) = sum;
    }
  }
  return 0;
}

int write_coefficients(int p, int q) {
  if (put_text(OUT, "Factor score coefficients") != 0) return 1;
  for (int k = 1; k <= p; ++k) {
    if (put_text(APPEND, matrix_area.row_labels[static_cast<std::size_t>(k)].shown()) != 0) return 1;
    // The values of a variable collect on one line, which is sent out with the last factor.
    for (int i = 1; i <= q; ++i)
      if (put_real(i == q ? OUT : APPEND, 2, static_cast<float>(scores_work.w(k, i)), 1, " ") != 0) return 1;
  }
  return 0;
}

// Each variable adds its standardized value times its coefficient: x = 65 with mean 50 and spread
// 10 is z = 1.5, and a coefficient of 0.4 adds 0.6. Needs variables, moments and coefficients
// complete in scores_work.
void store_scores(int p, int q, int n) {
  for (int c = 1; c <= n; ++c) {
    for (int i = 1; i <= q; ++i) {
      double sum = 0.0;
      for (int k = 1; k <= p; ++k) {
        const int v = scores_work.variables[static_cast<std::size_t>(k)];
        const double z = (work_area.x(v, c) - scores_work.means[static_cast<std::size_t>(k)]) *
                         (1.0 / scores_work.spreads[static_cast<std::size_t>(k)]);
        sum += z * scores_work.w(k, i);
      }
      c2_config.at(c, i) = static_cast<float>(sum);
    }
    // The selection has been turned off, so c is the work-area case number itself.
    config_case_labels[static_cast<std::size_t>(c)] = get_casid(c);
  }
  c2_config.points = n;
  c2_config.dimensions = q;
  // Keeps the method digits of C1, so 202 gives 102, the same kind that FACTOR gives its scores.
  c2_config.kind = 100 + c1_config.kind % 100;
  std::string title = "Scores " + std::string(utf8_prefix(c1_config.title.view(), 16));
  c2_config.title = Text<24>(std::string_view(title));
}

// Returns p times the sum of fourth powers less the sum of squared column sums of squares; larger
// means simpler columns. Two points at (1, 0) and (0, 1) give 2 * 2 - 2 = 2, and the same points
// turned by 45 degrees give 2 * 1 - 2 = 0.
double varimax_criterion(const std::array<double, static_cast<std::size_t>(C1_POINTS) * MXFAC>& a, int p,
                         int q) {
  double fourth = 0.0;
  double columns = 0.0;
  for (int i = 0; i < q; ++i) {
    double squares = 0.0;
    for (int k = 0; k < p; ++k) {
      const double s = a[static_cast<std::size_t>(k) * MXFAC + static_cast<std::size_t>(i)];
      squares += s * s;
      fourth += s * s * s * s;
    }
    columns += squares * squares;
  }
  return p * fourth - columns;
}

// The unit-length loadings, shared by cmd_rotate and sweep. The point index counts from 0 in this
// storage, while lengths is indexed from 1.
std::array<double, static_cast<std::size_t>(C1_POINTS) * MXFAC> rotated{};
std::array<double, C1_POINTS + 1> lengths{};

// One sweep over the pairs of dimensions (i < j), each turned by a quarter of its angle.
void sweep(int p, int q, bool quartimax) {
  auto at = [](int k, int i) -> double& {
    return rotated[static_cast<std::size_t>(k - 1) * MXFAC + static_cast<std::size_t>(i - 1)];
  };
  for (int i = 1; i < q; ++i) {
    for (int j = i + 1; j <= q; ++j) {
      double a = 0.0;
      double b = 0.0;
      double c = 0.0;
      double d = 0.0;
      for (int k = 1; k <= p; ++k) {
        const double u = at(k, i) * at(k, i) - at(k, j) * at(k, j);
        const double v = 2.0 * at(k, i) * at(k, j);
        a += u;
        b += v;
        c += u * u - v * v;
        d += u * v;
      }
      d *= 2.0;
      // Varimax corrects both terms by the column sums a and b over p points; Quartimax uses the
      // raw sums.
      const double num = quartimax ? d : d - 2.0 * a * b / p;
      const double den = quartimax ? c : c - (a * a - b * b) / p;
      double t = std::atan(num * (1.0 / den));
      if (den < 0.0) t = num < 0.0 ? t - 3.14 : std::fabs(t) + 1.57;
      const double phi = t * 0.25;
      // Turns of 0.01 radian or less, about half a degree, are skipped. The negated test also
      // skips the NaN that arises when num and den are both 0.
      if (!(std::fabs(phi) > 0.01)) continue;
      const double cs = std::cos(phi);
      const double sn = std::sin(phi);
      for (int k = 1; k <= p; ++k) {
        // Both old values are read before either is replaced. The turn keeps x * x + y * y, so
        // rows stay at unit length and the saved lengths remain valid.
        const double x = at(k, i);
        const double y = at(k, j);
        at(k, i) = x * cs + y * sn;
        at(k, j) = -x * sn + y * cs;
      }
    }
  }
}

}  // namespace

// Mode 0 is the SCORES command with its own output lines. In the other mode the text is only
// appended, and the caller must send the line.
int cmd_scores(int mode) {
  if (session_switches.help_request() != 0) return answer_help_request(SCORES_HELP);
  // Scoring covers every case of the variables, so the selection goes off before anything is
  // counted. It stays off even when a later check refuses.
  if (turn_selection_off() != 0) return 1;
  if (c1_config.points <= 0 || matrix_area.order <= 0) {
    write_message(43, "No MATRIX, or no C1 stored");
    return 1;
  }
  const int p = std::clamp(static_cast<int>(c1_config.points), 1, C1_POINTS);
  const int q = std::clamp(static_cast<int>(c1_config.dimensions), 0, MXFAC);
  const int m = matrix_area.stored_order();
  if (mode == 0) {
    if (put_text(APPEND, "Factor scoring on MATRIX:") != 0 ||
        put_text(APPEND, matrix_area.title_and_type().shown()) != 0 ||
        put_int(APPEND, 1, m, 1, " Variables =") != 0 ||
        put_int(OUT, 1, matrix_area.cases, 1, " Cases=") != 0 || put_text(APPEND, "C1 is:") != 0 ||
        put_text(OUT, c1_config.title.shown()) != 0)
      return 1;
  } else if (put_text(APPEND, " Scores (C2) recomputed") != 0) {
    return 1;
  }
  // The variables are found by the MATRIX labels of C1's points, which must be the MATRIX rows.
  if (p != m || q < 1) {
    write_message(86, "C1/MATRIX length do not conform");
    return 1;
  }
  // Other kinds are refused, such as the 120 that DISTANCE stores.
  if (matrix_area.kind != 101 && matrix_area.kind != 202 && matrix_area.kind != 0) {
    write_message(84, "MATRIX holds no correlations, cannot compute scores.");
    return 1;
  }
  if (match_variables(p) != 0) return 1;
  int n = 0;
  // The first variable sets the number of cases; the MATRIX and all other variables must agree
  // with it, and C2 must have room for them.
  if (check_var_exists(n, scores_work.variables[1], 1) != 0) return 1;
  if (matrix_area.cases != n || n > C2_POINTS) return wa_altered();
  for (int k = 2; k <= p; ++k) {
    int length = 0;
    if (check_var_exists(length, scores_work.variables[static_cast<std::size_t>(k)], 1) != 0) return 1;
    if (length != n) return wa_altered();
  }
  if (put_text(APPEND, "WARNING: If WA has changed since computing C1,") != 0 ||
      put_text(mode == 0 ? OUT : APPEND, " scores will not be incorrect.") != 0)
    return 1;
  if (compute_moments(p, n) != 0 || compute_coefficients(p, q) != 0) return 1;
  if (keyword_given("COEF", 4) == 1 && write_coefficients(p, q) != 0) return 1;
  if (put_text(mode == 0 ? OUT : APPEND, "Scores stored in C2") != 0) return 1;
  // Comes after the last step that can fail.
  store_scores(p, q, n);
  return 0;
}

// Mode 1 is the ROTATE command, which turns C1 and only points out that C2 was left alone. Other
// modes say nothing without a C2, and otherwise rescore it unless NOS is given.
int cmd_rotate(int mode) {
  if (session_switches.help_request() != 0) return answer_help_request(ROTATE_HELP);
  if (!check_wa_content(2, 1, 0)) return 1;
  const bool quartimax = keyword_given("QU", 2) == 1;
  const std::string_view method = quartimax ? "Quartimax" : "Varimax";
  const int p = std::clamp(static_cast<int>(c1_config.points), 1, C1_POINTS);
  const int q = std::clamp(static_cast<int>(c1_config.dimensions), 0, MXFAC);
  for (int k = 1; k <= p; ++k) {
    double h2 = 0.0;
    for (int i = 1; i <= q; ++i) h2 += static_cast<double>(c1_config.at(k, i)) * c1_config.at(k, i);
    // A point at the origin is left as it is.
    const double h = std::sqrt(h2);
    lengths[static_cast<std::size_t>(k)] = h;
    // Scaling to unit length gives every point the same weight in the angles: (0.3, 0.4) has
    // length 0.5 and becomes (0.6, 0.8). The length is multiplied back after the last sweep.
    for (int i = 1; i <= q; ++i)
      rotated[static_cast<std::size_t>(k - 1) * MXFAC + static_cast<std::size_t>(i - 1)] =
          h > 0.0 ? c1_config.at(k, i) * (1.0 / h) : 0.0;
  }
  double v0 = varimax_criterion(rotated, p, q);
  for (;;) {
    sweep(p, q, quartimax);
    const double v1 = varimax_criterion(rotated, p, q);
    // Ends when a sweep gains no more than 0.0001; written as a negation, the test also ends the
    // loop on NaN. The turns of that last sweep are kept.
    if (!(v1 - v0 > 0.0001)) break;
    v0 = v1;
  }
  for (int k = 1; k <= p; ++k) {
    const double h = lengths[static_cast<std::size_t>(k)];
    for (int i = 1; i <= q; ++i)
      c1_config.at(k, i) = static_cast<float>(
          rotated[static_cast<std::size_t>(k - 1) * MXFAC + static_cast<std::size_t>(i - 1)] * h);
  }
  // Fills columns 17 to 24 exactly: three characters and the first five letters of the method, "
  // R=Varim" or " R=Quart".
  c1_config.title.put(17, " R=");
  c1_config.title.put(20, method.substr(0, 5));
  if (mode == 1) {
    if (put_text(APPEND, "C1 rotated using ") != 0 || put_text(OUT, method) != 0) return 1;
    if (c2_config.points > 0 && (put_text(APPEND, ">>> C2 is not rotated. ") != 0 ||
                                 put_text(NOTE, "Use SCORES to recompute factor scores, if needed.") != 0))
      return 1;
    return 0;
  }
  if (c2_config.points <= 0) return 0;
  if (put_text(APPEND, "C1 rotated using ") != 0 || put_text(APPEND, method) != 0) return 1;
  // The status is held back so that the line begun above is sent even when scoring fails.
  const int status = keyword_given("NOS", 3) == 1 ? 0 : cmd_scores(1);
  if (emit_line(OUT) != 0) return 1;
  return status;
}

int cmd_config(int code) {
  if (code == SCORES_CODE) return cmd_scores(0);
  if (code == ROTATE_CODE) return cmd_rotate(1);
  return process_configuration_command(code);
}

}  // namespace kav
