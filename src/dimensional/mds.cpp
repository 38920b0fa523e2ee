// MDS: Kruskal-Shepard nonmetric multidimensional scaling of the MATRIX into C1. One
// dimensionality (NDIM=, or C2's with ICONFIG) or every one from 1 to min(n - 2, 8) (ELBOW, with
// its scree diagram); steepest descent on stress formula 1 or 2 with Kruskal's step-size rule and
// the monotone fit of the distances, Shepard diagrams on request. The iteration runs in double,
// C1 is stored in REAL. Reads option_table, matrix_area and c2_config; writes c1_config and
// $0, $1, $2, $5.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "dimensional/dimensional_commands.h"
#include "dimensional/mds_fit.h"
#include "kernel/coding.h"
#include "kernel/help_display.h"
#include "kernel/messages.h"
#include "kernel/option_queries.h"
#include "kernel/options.h"
#include "kernel/output_line.h"
#include "kernel/results.h"
#include "kernel/utilities.h"
#include "platform/system.h"
#include "records/limits.h"
#include "records/matrix_area.h"
#include "records/session_records.h"
#include "records/work_area.h"

namespace kav {
namespace {

constexpr std::array<std::string_view, 8> MDS_HELP{
    " MDS [vlist]  NDIM=ndim | ELBOW [KEEP=ndim]",
    "  [R=metric] [CASEWISE] | NOCOMP {SIMIL | DISSIM}]",
    "  [PRIMARY] [STR2] [CBLOCK] [ICONFIG] [STRMIN=val][MAXIT=maxit]",
    "  [SHEPARD{DIST}] | [SILENT | {DHIST=freq}",
    "",
    " ALLVAR sensitive",
    " uses/stores MATRIX, produces C1, ICONF requires C2",
    "",
};

constexpr int OUT = 1;
constexpr int APPEND = 0;
constexpr int TABLE = 15;
constexpr int MAX_DIMS = 8;
// Number of cells in the lower triangle without the diagonal, for the largest matrix order.
constexpr int MAX_PAIRS = MATRIX_ORDER * (MATRIX_ORDER - 1) / 2;
constexpr std::int32_t KIND_MDS = 213;
constexpr double SRATST = 0.999;
constexpr double SFGRMN = 0.0;
// Weights of the newest value in the running averages of the gradient cosine and of its absolute
// value; the old average keeps 0.34.
constexpr double COSAVW = 0.66;
constexpr double ACSAVW = 0.66;

struct MdsOptions {
  bool iconfig = false;
  bool elbow = false;
  int n = 0;
  int ndim = 0;
  int maxdim = 0;
  int keep = 2;
  // Direction of the data: 1 for dissimilarities, -1 for similarities, 0 while unknown.
  // read_options refuses to go on with 0.
  double sign = 0.0;
  int approach = 2;  // 1 primary, 2 secondary
  bool formula2 = false;
  double r = 2.0;
  int maxit = 50;
  float strmin = 0.01f;
  bool silent = false;
  int disp = 2;
  bool shepard = false;
  bool shepard_dist = false;
};

// The data list, the configuration and the gradients (work space of one command).
struct MdsWork {
  // The pair arrays run in parallel over 0..m-1. After the sort in prepare_run, position k means
  // the same pair in each of them.
  std::array<double, MAX_PAIRS + 1> value{};
  std::array<double, MAX_PAIRS + 1> weight{};
  std::array<double, MAX_PAIRS + 1> distance{};
  std::array<double, MAX_PAIRS + 1> fitted{};
  std::array<std::int32_t, MAX_PAIRS + 1> code{};
  std::array<std::int32_t, MAX_PAIRS + 1> block_size{};
  std::array<double, MATRIX_ORDER * MAX_DIMS> x{};
  std::array<double, MATRIX_ORDER * MAX_DIMS> g{};
  std::array<double, MATRIX_ORDER * MAX_DIMS> gp{};
  int m = 0;
  // Points and dimensions are 1-based. The row stride is MAX_DIMS whatever the current
  // dimensionality, so point 2 on dimension 3 sits at 8 + 2 = 10.
  double& at(std::array<double, MATRIX_ORDER * MAX_DIMS>& a, int i, int d) {
    return a[static_cast<std::size_t>(i - 1) * MAX_DIMS + static_cast<std::size_t>(d - 1)];
  }
};

MdsWork work;

// The outcome of one run.
struct MdsRun {
  double stress = 1.0;
  int iteration = 0;
  // -1 for iterations used up, 0 for zero stress, 1 for a minimum, 2 for stress at or below
  // STRMIN. Adding 1 gives the index into VERDICTS.
  int verdict = -1;
};

// Metric state of the distance helpers.
struct MdsMetric {
  int kind = 2;  // 1 city block, 2 Euclidean, 3 general power
  double r = 2.0;
  double r_minus_1 = 1.0;
  double inverse_r = 0.5;
};

// Set by select_mds_metric at the start of each run; the distance helpers read it, so it must be
// set before they are called.
MdsMetric metric;

void select_mds_metric(double r) {
  const auto whole = static_cast<long long>(r);
  metric.kind = whole == 1 ? 1 : whole == 2 ? 2 : 3;
  metric.r = r;
  metric.r_minus_1 = r - 1.0;
  metric.inverse_r = 1.0 / r;
}

// One coordinate's share of a distance before the final root. The shares are summed and passed to
// mds_distance_from_sum: differences 3 and 4 give 9 + 16 and then 5 in the Euclidean metric, 3 + 4
// = 7 in city block.
double mds_distance_term(double x) {
  if (metric.kind == 2) return x * x;
  if (metric.kind == 3) return std::pow(std::fabs(x), metric.r);
  return std::fabs(x);
}

double sign_of(double x) {
  return x > 0.0 ? 1.0 : x < 0.0 ? -1.0 : 0.0;
}

// Derivative of the term without its constant factor r. compute_gradient divides the value for a
// coordinate difference by the value for the whole distance, which yields the true derivative of
// the distance, such as x / dist in the Euclidean case.
double mds_distance_derivative(double x) {
  if (metric.kind == 2) return x;
  if (metric.kind == 3) return std::copysign(std::pow(std::fabs(x), metric.r_minus_1), x);
  return sign_of(x);
}

double mds_distance_from_sum(double s) {
  if (metric.kind == 2) return std::sqrt(s);
  if (metric.kind == 3) return std::pow(s, metric.inverse_r);
  return s;
}

// step is the current step length, sfgr the root mean square gradient per point, cagrgl the
// agreement in direction of the last two gradients, and srat the ratio of the last two stresses.
// cosav, acsav and sratav are their running averages.
struct StepState {
  double step = 0.0;
  double sfgr = 0.0;
  double cagrgl = 0.0;
  double cosav = 0.0;
  double acsav = 0.0;
  double srat = 0.8;
  double sratav = 0.8;
};

// Kruskal's step-size rule.
void update_mds_step_size(StepState& s, int iteration, double stress) {
  // The averages are brought up to date before they are used, so the newest gradient and stress
  // already shape this step.
  s.cosav = COSAVW * s.cagrgl + (1.0 - COSAVW) * s.cosav;
  s.acsav = ACSAVW * std::fabs(s.cagrgl) + (1.0 - ACSAVW) * s.acsav;
  // A weighted geometric mean; the exponents add to 1, with about a third on the newest ratio.
  s.sratav = std::pow(s.srat, 0.33334) * std::pow(s.sratav, 0.66666);
  // The first pass has no earlier step to adjust, so the length comes from the stress and the
  // gradient size.
  if (iteration <= 0) {
    s.step = 50.0 * stress * s.sfgr;
    return;
  }
  // Steady direction lengthens the step and reversal shortens it: an average cosine of 1 gives a
  // factor of 4, and -1 gives a quarter.
  const double angle = std::pow(4.0, s.cosav);
  // When the cosine keeps changing sign, acsav exceeds the absolute cosav and the step is damped.
  // With both at 1 and sratav at 1 the factor is 1.4 / (1 * 2) = 0.7, so together with the angle
  // factor 4 the step grows 2.8 times.
  const double relaxation =
      1.4 / ((1.0 + s.acsav - std::fabs(s.cosav)) * (1.0 + std::pow(std::min(1.0, s.sratav), 5.0)));
  // At most 1: it shortens the step when stress has just dropped sharply and leaves it alone when
  // stress rose.
  const double good_luck = std::sqrt(std::min(1.0, s.srat));
  s.step = s.step * angle * relaxation * good_luck;
}

int refuse(int number, std::string_view text) {
  write_message(number, text);
  return 1;
}

// Checks the lower triangle, the part that prepare_run reads.
bool matrix_is_finite(int n) {
  for (int i = 2; i <= n; ++i)
    for (int j = 1; j < i; ++j)
      if (!std::isfinite(matrix_area.at(i, j))) return false;
  return true;
}

// Leaves result untouched when the option is absent, so the caller must put the default there
// first.
int integer_option(char letter, int& result, int lo, int hi, std::string_view name) {
  if (named_value_given(letter_slot(letter)) == 0) return 0;
  return check_int_range(result, named_value(letter_slot(letter)), lo, hi, name);
}

// Options and checks in their fixed order, then the title lines.
int read_options(MdsOptions& o) {
  o.iconfig = keyword_given("ICON", 4) == 1;
  o.elbow = keyword_given("ELBO", 4) == 1;
  o.n = matrix_area.stored_order();
  if (o.n < 3) return refuse(83, "Number of variables too small");
  if (!matrix_is_finite(o.n)) return refuse(83, "MATRIX holds values that are not finite numbers.");
  // Upper limit of the dimensionality: 5 variables allow 3, and 10 or more allow MAX_DIMS. The
  // check for at least 3 variables above keeps this at 1 or more.
  const int top = std::min(o.n - 2, MAX_DIMS);
  o.sign = matrix_area.type == 'D' ? 1.0 : matrix_area.type == 'S' ? -1.0 : 0.0;
  if (!o.iconfig && !o.elbow &&
      get_int_option(letter_slot('N'), OPTION_REQUIRED, 1, 1, 1, top,
                     "Number of dimensions (NFAC) :", o.ndim) != 0)
    return 1;
  // The keywords override the direction taken from the matrix type, and the test for an unknown
  // type has to wait until both have been read. If both are given, SIMI is read last and wins.
  if (keyword_given("DISS", 4) == 1) o.sign = 1.0;
  if (keyword_given("SIMI", 4) == 1) o.sign = -1.0;
  if (o.elbow) {
    o.maxdim = top;
    o.keep = 2;
    // KEEP may go up to n - 2 and so beyond the last dimensionality that is run. With 20 variables
    // KEEP=9 is accepted although the runs end at 8; elbow_diagram then reports that no solution
    // was stored.
    if (integer_option('K', o.keep, 1, o.n - 2, "keep") != 0) return 1;
  }
  if (o.sign == 0.0) return refuse(96, "MATRIX type unknown, specify SIMI or DISSimilar");
  o.approach = keyword_given("PRIM", 4) == 1 ? 1 : 2;
  o.formula2 = keyword_given("STR2", 4) == 1;
  o.r = keyword_given("CBLO", 4) == 1 ? 1.0 : 2.0;
  o.maxit = 50;
  if (integer_option('M', o.maxit, 1, 200, "mxit") != 0) return 1;
  if (get_real_option(letter_slot('S'), OPTION_DEFAULT, 1, 0.01f, 0.00001f, 0.9f, "MinStress=", o.strmin) !=
      0)
    return 1;
  o.silent = keyword_given("SIL", 3) == 1;
  o.disp = 2;
  // The upper limit is the iteration maximum, so MAXIT must be read first. The lower limit of 1
  // matters too, since iterate takes a remainder by this value.
  if (integer_option('D', o.disp, 1, o.maxit, "disp") != 0) return 1;
  o.shepard = keyword_given("SHEP", 4) == 1;
  o.shepard_dist = o.shepard && keyword_given("DIST", 4) == 1;
  if (put_text(OUT, "Nonmetric multidimensional scaling (Kruskal-Shepard)") != 0) return 1;
  if (put_int(APPEND, 1, o.n, 1, " ") != 0 || put_text(APPEND, " variables in matrix ") != 0) return 1;
  return put_text(OUT, matrix_area.title_and_type().shown());
}

// The start configuration from C2 (ICONFIG): it must fit the MATRIX and have spread.
int take_c2_start(MdsOptions& o) {
  if (!check_wa_content(3, 1, 1)) return refuse(43, "No C2 stored.");
  if (put_text(APPEND, "Initial configuration is: ") != 0 || put_text(OUT, c2_config.title.shown()) != 0)
    return 1;
  const int dims = c2_config.dimensions;
  if (c2_config.points != o.n || dims < 1 || dims > std::min(o.n - 2, MAX_DIMS))
    return refuse(86, "C2/MATRIX length do not conform");
  // With ICONFIG the dimensionality comes from C2, which is why read_options does not ask for NDIM
  // in that case.
  o.ndim = dims;
  // Sum of squares about the mean of each dimension. A configuration with all points in one place
  // cannot be scaled by normalise, so it is refused before any run starts.
  double spread = 0.0;
  for (int d = 1; d <= dims; ++d) {
    double mean = 0.0;
    for (int i = 1; i <= o.n; ++i) mean += c2_config.at(i, d);
    mean /= o.n;
    for (int i = 1; i <= o.n; ++i) {
      const double v = c2_config.at(i, d);
      if (!std::isfinite(v))
        return refuse(83, "Initial configuration holds values that are not finite numbers.");
      spread += (v - mean) * (v - mean);
    }
  }
  if (!(spread > 0.0)) return refuse(83, "Initial configuration has no spread.");
  return 0;
}

// The data list in data order with its tie blocks, and the start configuration.
void prepare_run(const MdsOptions& o, int ndim) {
  const int n = o.n;
  int k = 0;
  for (int i = 2; i <= n; ++i) {
    for (int j = 1; j < i; ++j) {
      work.value[static_cast<std::size_t>(k)] = matrix_area.at(i, j);
      work.weight[static_cast<std::size_t>(k)] = 1.0;
      // Packs both point numbers into one integer, so that the sort carries a single companion for
      // the pair. POINT_UNIT must exceed the largest point number for point_i and point_j to
      // recover them. Plain assignment also clears the tie size left by an earlier run.
      work.code[static_cast<std::size_t>(k)] = POINT_UNIT * i + j;
      ++k;
    }
  }
  const int m = k;
  work.m = m;
  for (int i = 1; i <= n; ++i) {
    for (int d = 1; d <= ndim; ++d) {
      // Without ICONFIG each point lies on one axis, taken in turn, at a distance equal to its
      // number. For two dimensions the points start at (1,0), (0,2), (3,0), (0,4), so no two
      // coincide.
      work.at(work.x, i, d) = o.iconfig ? static_cast<double>(c2_config.at(i, d))
                                        : ((i - 1) % ndim + 1 == d ? static_cast<double>(i) : 0.0);
    }
  }
  // Codes and weights move with their values, and o.sign sets the direction. Ties become
  // neighbours, which the block scan below depends on.
  sort_with_companions(std::span<double>(work.value.data(), static_cast<std::size_t>(m)), m, work.code,
                       work.weight, {}, 2, o.sign);
  // Finds runs of exactly equal values and adds the run length to the code of each member, above
  // the point numbers. Values 1, 2, 2, 5 get the block sizes 1, 2, 2, 1. The monotone fit receives
  // these codes.
  for (int b = 0; b < m;) {
    int e = b + 1;
    while (e < m && work.value[static_cast<std::size_t>(e)] == work.value[static_cast<std::size_t>(b)]) ++e;
    for (int t = b; t < e; ++t) work.code[static_cast<std::size_t>(t)] += (e - b) * TIE_BLOCK_UNIT;
    b = e;
  }
}

// The columns of the iteration table (I10, 6F7.3, 2F8.4), each number through the field rule: a
// gradient or step its field cannot hold is widened rather than written as asterisks.
int write_table_line(int iteration, double stress, const StepState& s) {
  std::string line = format_field("(I10)", iteration, true, 10);
  for (double v : {stress, s.srat, s.sratav, s.cagrgl, s.cosav, s.acsav})
    line += format_field("(F7.3)", v, false, 7);
  for (double v : {s.sfgr, s.step}) line += format_field("(F8.4)", v, false, 8);
  return put_text(TABLE, line);
}

// Centres every dimension and scales the configuration to a sum of squares of n; the previous
// gradient follows the scale. Returns the factor, 0 when the points coincide.
double normalise(int n, int ndim) {
  double squares = 0.0;
  for (int d = 1; d <= ndim; ++d) {
    double mean = 0.0;
    for (int i = 1; i <= n; ++i) mean += work.at(work.x, i, d);
    mean *= 1.0 / n;
    for (int i = 1; i <= n; ++i) {
      double& v = work.at(work.x, i, d);
      v -= mean;
      squares += v * v;
    }
  }
  // The negated test also catches a NaN sum. On this return the gradients have not been scaled or
  // moved.
  if (!(squares > 0.0)) return 0.0;
  // For one dimension with points 1, 2, 3 the centred values are -1, 0, 1 with squares summing to
  // 2. The factor is sqrt(1.5), about 1.225, and the new sum of squares is 3. A fixed size stops
  // the configuration from drifting or shrinking between passes.
  const double f = std::sqrt(n / squares);
  for (int i = 1; i <= n; ++i) {
    for (int d = 1; d <= ndim; ++d) {
      work.at(work.x, i, d) *= f;
      // The old gradient has to be copied before it is cleared. The zeros are needed because
      // compute_gradient adds into the array.
      work.at(work.gp, i, d) = f * work.at(work.g, i, d);
      work.at(work.g, i, d) = 0.0;
    }
  }
  return f;
}

// The remainder drops the tie block size and the division then drops the second point number.
int point_i(std::int32_t code) {
  return (code % TIE_BLOCK_UNIT) / POINT_UNIT;
}

int point_j(std::int32_t code) {
  return (code % TIE_BLOCK_UNIT) % POINT_UNIT;
}

// Distances of the configuration and their mean (for formula 2).
double compute_distances(int ndim) {
  double total = 0.0;
  for (int k = 0; k < work.m; ++k) {
    const std::int32_t code = work.code[static_cast<std::size_t>(k)];
    const int i = point_i(code);
    const int j = point_j(code);
    double sum = 0.0;
    for (int d = 1; d <= ndim; ++d) sum += mds_distance_term(work.at(work.x, i, d) - work.at(work.x, j, d));
    const double dist = mds_distance_from_sum(sum);
    work.distance[static_cast<std::size_t>(k)] = dist;
    total += work.weight[static_cast<std::size_t>(k)] * dist;
  }
  // Dividing by the pair count gives the mean because prepare_run sets each weight to 1.
  return total / work.m;
}

// The negative gradient of stress into G.
void compute_gradient(int ndim, double dbar, double sn, double st) {
  // Stress is sn / st, and a and b are the factors of its two partial derivatives. Both divide by
  // st and a also by sn, so the caller must make sure that neither is 0.
  const double a = 1.0 / (sn * st);
  const double b = (1.0 / (st * st * st)) * sn;
  for (int k = 0; k < work.m; ++k) {
    const std::int32_t code = work.code[static_cast<std::size_t>(k)];
    const int i = point_i(code);
    const int j = point_j(code);
    const double dist = work.distance[static_cast<std::size_t>(k)];
    const double derivative = mds_distance_derivative(dist);
    // A pair at distance 0 has no direction and adds nothing.
    if (i == j || derivative == 0.0) continue;
    // A distance above its fitted value makes the second term pull the two points together, one
    // below it pushes them apart. The first term comes from the denominator of stress, with dbar
    // at 0 for formula 1.
    const double q = ((dist - dbar) * b - (dist - work.fitted[static_cast<std::size_t>(k)]) * a) / derivative;
    const double w = work.weight[static_cast<std::size_t>(k)];
    for (int d = 1; d <= ndim; ++d) {
      // The two points get equal and opposite shares, so the gradient sums to 0 on each dimension
      // and a step does not shift the centre beyond rounding.
      const double t = mds_distance_derivative(work.at(work.x, i, d) - work.at(work.x, j, d)) * q * w;
      work.at(work.g, i, d) += t;
      work.at(work.g, j, d) -= t;
    }
  }
}

constexpr std::array<std::string_view, 4> VERDICTS{
    "Procedure did not converge",
    "Zero stress was reached",
    "Minimum was achieved",
    "Satisfactory stress reached",
};

// One run of the iteration from the start configuration in work.x.
int iterate(const MdsOptions& o, int ndim, MdsRun& run) {
  // Each pass normalises the points, computes distances, fits them monotonically, derives stress,
  // gradient and step, and then either stops or moves the points. prepare_run must have filled
  // work first, and a nonzero return leaves run without a result.
  const int n = o.n;
  select_mds_metric(o.r);
  StepState s;
  run = MdsRun{};
  double stress = 1.0;
  for (int i = 1; i <= n; ++i)
    for (int d = 1; d <= ndim; ++d) work.at(work.g, i, d) = std::sqrt(1.0 / ndim);
  s.sfgr = std::sqrt(static_cast<double>(n));
  if (!o.silent) {
    if (put_int(APPEND, 1, ndim, 1, " ") != 0 || put_text(OUT, " dimensions") != 0) return 1;
    if (put_text(APPEND, " Iteration stress   SRat SRatAv CAGrGl  CosAv  ACsAv    SFGr    step") != 0)
      return 1;
  }
  const auto m = static_cast<std::size_t>(work.m);
  for (int iteration = 0;; ++iteration) {
    if (platform::interrupt_pending()) return 1;
    const double f = normalise(n, ndim);
    if (f == 0.0) return refuse(83, "Configuration has no spread.");
    // Size of the previous gradient after normalise has rescaled it. It must be taken here, before
    // sfgr is overwritten for the new gradient.
    const double c = f * s.sfgr;
    const double mean = compute_distances(ndim);
    // With 0 in place of the mean, st2 becomes the sum of squared distances, which is formula 1.
    const double dbar = o.formula2 ? mean : 0.0;
    fit_mds_monotone_regression(
        std::span<double>(work.value.data(), m), std::span<std::int32_t>(work.code.data(), m),
        std::span<double>(work.distance.data(), m), std::span<double>(work.fitted.data(), m),
        std::span<std::int32_t>(work.block_size.data(), m), std::span<double>(work.weight.data(), m), work.m,
        o.approach);
    double sn2 = 0.0;
    double st2 = 0.0;
    for (std::size_t k = 0; k < m; ++k) {
      const double dist = work.distance[k];
      sn2 += work.weight[k] * (dist - work.fitted[k]) * (dist - work.fitted[k]);
      st2 += work.weight[k] * (dist - dbar) * (dist - dbar);
    }
    const double sn = std::sqrt(sn2);
    const double st = std::sqrt(st2);
    const double previous = stress;
    // Formula 2 on a configuration whose distances are all equal has no spread to compare: stress 0.
    stress = st > 0.0 ? sn / st : 0.0;
    // A perfect fit or a spread of 0 would divide by 0 in the gradient. Stress is 0 in both cases,
    // so the loop ends below without needing a new step.
    if (sn != 0.0 && st > 0.0) {
      compute_gradient(ndim, dbar, sn, st);
      double cross = 0.0;
      double squares = 0.0;
      for (int i = 1; i <= n; ++i) {
        for (int d = 1; d <= ndim; ++d) {
          cross += work.at(work.g, i, d) * work.at(work.gp, i, d);
          squares += work.at(work.g, i, d) * work.at(work.g, i, d);
        }
      }
      s.cagrgl = cross;
      s.sfgr = std::sqrt(squares / n);
      // A gradient of exactly 0 has no direction to compare. The step is left alone and the
      // verdict below stops the run.
      if (s.sfgr != 0.0) {
        // Turns the cross product into a cosine by dividing by the lengths of both gradients, each
        // being its root mean square times sqrt(n).
        s.cagrgl = s.cagrgl / (c * s.sfgr * n);
        // The first pass has no earlier stress, as previous then holds the placeholder 1, so a
        // fixed ratio is used. Later the divisor cannot be 0, because zero stress would have ended
        // the run.
        s.srat = iteration == 0 ? 0.8 : stress / previous;
        update_mds_step_size(s, iteration, stress);
      }
    }
    if (!o.silent && iteration % o.disp == 0 && write_table_line(iteration, stress, s) != 0) return 1;
    // Centre and half-width of the band for a stalled descent: h is 0.9995 and w is 0.0005, so a
    // stress ratio from 0.999 to 1 counts as no further progress.
    const double h = (SRATST + 1.0) * 0.5;
    const double w = 1.0 - h;
    // 9 means carry on. The tests run in order of precedence, so a run that has both stalled and
    // fallen below STRMIN reports a minimum.
    int verdict = 9;
    if (stress == 0.0) {
      verdict = 0;
    } else if (s.sfgr - SFGRMN <= 0.0) {
      verdict = 1;
    } else if (std::fabs(s.srat - h) - w <= 0.0 && std::fabs(s.sratav - h) - w <= 0.0) {
      // Both the latest ratio and its average must lie in the band, so one slow pass alone does
      // not end the run.
      verdict = 1;
    } else if (stress - o.strmin <= 0.0) {
      verdict = 2;
    } else if (iteration > o.maxit) {
      // Passes count from 0 and the test is strict: with MAXIT=50 the passes 0 to 50 may still
      // move the points and pass 51 stops.
      verdict = -1;
    }
    // The run ends before the points are moved again, so coordinates, distances, fitted values and
    // stress in work all belong to the same configuration. The Shepard diagrams and store_solution
    // rely on this.
    if (verdict != 9) {
      run.stress = stress;
      run.iteration = iteration;
      run.verdict = verdict;
      if (put_text(APPEND, VERDICTS[static_cast<std::size_t>(verdict + 1)]) != 0 ||
          put_int(APPEND, 6, iteration, 1, " in ") != 0)
        return 1;
      return put_text(OUT, " iterations");
    }
    // Dividing by the gradient size makes step the root mean square move per point. The verdict
    // for a zero gradient has already ruled out a division by 0.
    const double move = s.step / s.sfgr;
    for (int i = 1; i <= n; ++i)
      for (int d = 1; d <= ndim; ++d) work.at(work.x, i, d) += work.at(work.g, i, d) * move;
  }
}

int shepard_plot(std::string_view title, bool fitted, int height) {
  // Static because two arrays of this length would be heavy on the stack. They are 1-based for
  // draw_scatter_plot, while the work arrays start at 0, hence the shift by one in the copy.
  static std::array<float, MAX_PAIRS + 1> px{};
  static std::array<float, MAX_PAIRS + 1> py{};
  const int m = work.m;
  for (int k = 1; k <= m; ++k) {
    px[static_cast<std::size_t>(k)] = static_cast<float>(work.value[static_cast<std::size_t>(k - 1)]);
    py[static_cast<std::size_t>(k)] =
        static_cast<float>(fitted ? work.fitted[static_cast<std::size_t>(k - 1)]
                                  : work.distance[static_cast<std::size_t>(k - 1)]);
  }
  if (put_text(OUT, title) != 0) return 1;
  std::vector<std::string> lines(static_cast<std::size_t>(height) + 1);
  ScatterCanvas canvas{lines, 1, 1};
  std::array<float, 5> ranges{};
  const int status =
      draw_scatter_plot(OUT, 1, std::span<const float>(px.data(), static_cast<std::size_t>(m) + 1),
                        std::span<const float>(py.data(), static_cast<std::size_t>(m) + 1), 40, m, canvas,
                        get_plot_symbol(4), ranges, get_line_metric(4, 0));
  // A diagram without spread is only reported ("X or Y has no variance").
  const bool flat = ranges[4] - ranges[3] == 0.0f || ranges[2] - ranges[1] == 0.0f;
  return flat ? 0 : status;
}

int store_solution(const MdsOptions& o, int ndim, const MdsRun& run) {
  const auto stress = static_cast<float>(run.stress);
  // The message goes out before anything is stored, so if output is refused C1 and the results
  // keep their old contents.
  if (put_int(APPEND, 1, ndim, 1, "Solution in ") != 0 ||
      put_real(APPEND, 3, stress, 1, " dimensions has stress ") != 0 || put_text(OUT, "; stored in C1") != 0)
    return 1;
  // work.x holds the centred and scaled coordinates of the last pass, narrowed here from double to
  // float.
  for (int i = 1; i <= o.n; ++i)
    for (int d = 1; d <= ndim; ++d) c1_config.at(i, d) = static_cast<float>(work.at(work.x, i, d));
  c1_config.kind = KIND_MDS;
  c1_config.points = o.n;
  c1_config.dimensions = ndim;
  c1_config.title = Text<24>("MDS(Kruskal) configur");
  work_area.result_ints[1] = ndim;
  work_area.result_ints[2] = run.iteration;
  work_area.result_ints[3] = run.verdict;
  work_area.result_reals[1] = stress;
  return 0;
}

// Both spans are indexed by dimensionality from 1, so position 0 is unused. Each line shows one
// dimensionality with its stress, its iteration count and a bar.
int elbow_diagram(const MdsOptions& o, std::span<const float> stresses, std::span<const int> counts) {
  if (put_text(OUT, "Elbow (scree) diagram") != 0 ||
      put_text(OUT, "(\"?\" after #it means that max num. of iter. has been exhausted)") != 0 ||
      put_text(OUT, "D stress #it 0.0      0.1       0.2       0.3 (or more)") != 0)
    return 1;
  std::string axis(55, get_plot_symbol(1));
  // The text before the bar takes 14 columns, so stress 0 lies in column 15 and each further tick,
  // 10 columns on, stands for another 0.1.
  for (int c = 15; c <= 55; c += 10) axis[static_cast<std::size_t>(c - 1)] = get_plot_symbol(26);
  if (put_text(OUT, axis) != 0) return 1;
  for (int k = 1; k <= o.maxdim; ++k) {
    const float stress = stresses[static_cast<std::size_t>(k)];
    const int count = counts[static_cast<std::size_t>(k)];
    std::string line;
    line += format_field("(I2)", k, true, 2) + " ";
    line += format_field("(F6.3)", stress, false, 6) + " ";
    line += format_field("(I3)", count, true, 3);
    line += count >= o.maxit ? '?' : ' ';
    line += get_plot_symbol(2);
    // One symbol per 0.01 of stress, cut off and not rounded: 0.237 draws 23. Stress of 0.3 or
    // more draws the full 30, as the heading says.
    const int bars = std::min(static_cast<int>(std::trunc(100.0f * stress)), 30);
    line.append(static_cast<std::size_t>(std::max(bars, 0)), get_plot_symbol(3));
    if (put_trimmed_text(OUT, line) != 0) return 1;
  }
  if (o.keep > o.maxdim &&
      put_text(OUT, ">>> No solution stored in C1: KEEP= beyond the last dimensionality.") != 0)
    return 1;
  return 0;
}

int run_one(MdsOptions& o, int ndim, MdsRun& run) {
  // Rebuilds data list and start configuration each time, since the previous run has moved the
  // points. Each dimensionality thus starts afresh and not from the solution before it.
  prepare_run(o, ndim);
  if (iterate(o, ndim, run) != 0) return 1;
  if (o.shepard) {
    if (o.shepard_dist && shepard_plot("Shepard diagram (x,y) d versus dist", false, 15) != 0) return 1;
    if (shepard_plot("Shepard diagram (x,y) d versus dhat", true, 14) != 0) return 1;
  }
  return 0;
}

}  // namespace

int show_mds_help() {
  // The MDS lines are written, and 1 returned, only when show_command_help returns 0.
  if (show_command_help() != 0) return 0;
  write_help_lines(MDS_HELP);
  return 1;
}

int cmd_mds() {
  MdsOptions o;
  if (read_options(o) != 0) return 1;
  MdsRun run;
  // ICONFIG is tested before ELBOW, so with both given there is a single run in the dimensionality
  // of C2.
  if (o.iconfig) {
    if (take_c2_start(o) != 0) return 1;
    if (run_one(o, o.ndim, run) != 0) return 1;
    return store_solution(o, o.ndim, run);
  }
  if (!o.elbow) {
    if (run_one(o, o.ndim, run) != 0) return 1;
    return store_solution(o, o.ndim, run);
  }
  std::array<float, MAX_DIMS + 1> stresses{};
  std::array<int, MAX_DIMS + 1> counts{};
  for (int ndim = 1; ndim <= o.maxdim; ++ndim) {
    if (run_one(o, ndim, run) != 0) return 1;
    // The solution has to be stored at once, because the next run overwrites work. If a later
    // dimensionality fails, C1 therefore already holds the kept solution although the command
    // returns 1.
    if (ndim == o.keep && store_solution(o, ndim, run) != 0) return 1;
    stresses[static_cast<std::size_t>(ndim)] = static_cast<float>(run.stress);
    counts[static_cast<std::size_t>(ndim)] = run.iteration;
  }
  return elbow_diagram(o, stresses, counts);
}

}  // namespace kav
