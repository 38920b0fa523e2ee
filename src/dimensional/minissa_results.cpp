// MINISSA's results of one dimensionality run: the fit of the other kind to the final distances
// (rank images after KRUSKAL, monotone regression otherwise), both criteria, the rotation to
// principal axes, the display scale and centrality indices, the Shepard diagram, C1 with its
// heading and centrality list, the criterion and phi lines, the lower bound of CHECK, the note
// on exhausted iterations, the derived coefficients of RDIST, the stress-minimum test and the
// dimension loop; after the last run of ELBOW the elbow diagram.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <span>
#include <string>
#include <vector>

#include "dimensional/minissa.h"
#include "kernel/coding.h"
#include "kernel/option_queries.h"
#include "kernel/output_line.h"
#include "kernel/utilities.h"
#include "records/matrix_area.h"
#include "records/work_area.h"

namespace kav {
namespace {

constexpr int OUT = 1;
constexpr int APPEND = 0;
constexpr int SHEPARD_WIDTH = 40;
constexpr int SHEPARD_LINES = 15;
constexpr int CANVAS_LENGTH = 70;

// A square root of a value that rounding may have left just below 0.
double root(double v) {
  return v > 0.0 ? std::sqrt(v) : 0.0;
}

// Step 1: the distances of the final configuration, not floored.
void final_distances(MinissaState& s) {
  const int p = s.current_dim;
  const MinissaConfiguration& x = s.working_configuration;
  // With missing data the pair lists hold the present pairs alone, so r is the same pair number
  // that data_order uses.
  for (int r = 1; r <= s.ordered_count; ++r) {
    const int i = s.pair_first[static_cast<std::size_t>(r)];
    const int j = s.pair_second[static_cast<std::size_t>(r)];
    const double d = point_distance(x, i, j, p, s.cblock_flag != 0);
    s.distances[static_cast<std::size_t>(r)] = d;
  }
}

// Step 2: the fit of the other kind; returns P, the sum of fitted value times distance.
double fit_other_kind(MinissaState& s) {
  const int m = s.ordered_count;
  auto sort_blocks = [&s]() {
    // find_tied_blocks sets the first word to 0 before it records anything, so 0 here means that
    // no two coefficients are equal.
    if (s.tied_block_table[1] == 0) return;
    // Each block takes two words, its size and its first position in data_order. A block of 3 at
    // position 5 is passed as data_order + 4, so that entry 1 of the 1-based view is
    // data_order[5]. Equal coefficients leave their mutual order free, and sorting them by
    // distance keeps the fit from penalising an arbitrary one.
    for (int w = 1; w + 1 <= s.tie_table_length; w += 2)
      sort_index_by_distance(1, s.tied_block_table[static_cast<std::size_t>(w)], s.distances.data(),
                             s.data_order.data() + (s.tied_block_table[static_cast<std::size_t>(w + 1)] - 1));
  };
  if (s.single_phase_flag == 1) {
    // Rank images hand the sorted distances out again along data_order, so this route needs the
    // order of all m distances as well as that of the data. The regression below works from
    // data_order alone.
    sort_index_by_distance(0, m, s.distances.data(), s.distance_order.data());
    sort_blocks();
    assign_rank_images(m, s.distances.data(), s.data_order.data(), s.distance_order.data(),
                       s.fitted_values.data());
  } else {
    sort_blocks();
    fit_block_monotone_regression(m, s.distances.data(), s.data_order.data(), s.fitted_values.data() + m,
                                  s.fitted_values.data(), s.block_counts.data());
  }
  double product = 0.0;
  for (int k = 1; k <= m; ++k)
    product += s.fitted_values[static_cast<std::size_t>(k)] * s.distances[static_cast<std::size_t>(k)];
  return product;
}

// Step 3: both criteria in their reported forms.
void final_criteria(MinissaState& s, double product) {
  // Both sums are taken as the iteration left them, while product is fresh from fit_other_kind.
  // The criterion is converted in place, so this step must run once per run.
  const double a = s.sum_squared_distances;
  const double b = s.sum_distance_products;
  // Under local monotonicity the criterion is set anew in the plain form 1 - b / a, which the
  // conversions below expect. Without any distance (a = 0) it becomes 0 and nothing is divided.
  if (s.monotone_mode == 1) s.criterion = a > 0.0 ? 1.0 - b / a : 0.0;
  const double ratio = a > 0.0 ? product / a : 0.0;
  if (s.single_phase_flag == 1) {
    // Rank images are a permutation of the distances and share their sum of squares, so ratio is
    // the coefficient mu and the alienation is sqrt(1 - mu * mu): 0.96 gives sqrt(0.0784) = 0.28.
    // The stress is the root of the raw criterion, so 0.04 gives 0.2.
    s.secondary_criterion = root(1.0 - ratio * ratio);
    s.criterion = root(s.criterion);
  } else {
    // In monotone regression the sum of fitted value times distance equals the sum of squared
    // fitted values, so 1 - ratio is already the squared stress. The raw criterion is 1 - mu here:
    // 0.04 is turned back into mu = 0.96 and then into an alienation of 0.28.
    s.secondary_criterion = root(1.0 - ratio);
    s.criterion = root(1.0 - (1.0 - s.criterion) * (1.0 - s.criterion));
  }
}

// Step 4: rotation to principal axes. Status 1 when the decomposition failed.
int rotate_to_principal_axes(MinissaState& s) {
  const int n = s.n_objects;
  const int p = s.current_dim;
  // A single axis has nothing to rotate. A rotation keeps Euclidean distances, but city-block
  // distances change when the axes turn, so the fit just reported would no longer belong to the
  // configuration.
  if (p == 1 || s.cblock_flag != 0) return 0;
  MinissaConfiguration& x = s.working_configuration;
  for (int a = 1; a <= p; ++a) {
    for (int b = 1; b <= p; ++b) {
      // The cross products of the columns form a p by p matrix whose eigenvectors are the
      // principal axes. It is built in work_matrix, over the start matrix.
      double sum = 0.0;
      for (int i = 1; i <= n; ++i) sum += x(i, a) * x(i, b);
      s.work(a, b) = static_cast<float>(sum);
    }
  }
  if (diagonalize_minissa_matrix(std::span<const float>(s.work_matrix), p, MATRIX_ORDER,
                                 std::span<float>(s.eigenvectors),
                                 std::span<float>(s.eigenvalues.data() + 1, MINISSA_POINTS)) != 0)
    return 1;
  // best_configuration serves as scratch space, because x must keep its old row until all new
  // coordinates of that row are computed. normalise_for_display then fills it anew.
  MinissaConfiguration& rotated = s.best_configuration;
  for (int i = 1; i <= n; ++i) {
    for (int a = 1; a <= p; ++a) {
      double sum = 0.0;
      for (int b = 1; b <= p; ++b) sum += x(i, b) * static_cast<double>(s.vector(b, a));
      rotated(i, a) = sum;
    }
  }
  for (int i = 1; i <= n; ++i)
    for (int a = 1; a <= p; ++a) x(i, a) = rotated(i, a);
  return 0;
}

// Step 5: the normalised coordinates into best_configuration, the centrality in column p+1.
void normalise_for_display(MinissaState& s) {
  const int n = s.n_objects;
  const int p = s.current_dim;
  const MinissaConfiguration& x = s.working_configuration;
  std::array<double, MXFAC + 1> lo{};
  double widest = 0.0;
  for (int k = 1; k <= p; ++k) {
    // Both limits start at 0, so the range of an axis includes the origin even when all its
    // coordinates have one sign.
    double low = 0.0;
    double high = 0.0;
    for (int i = 1; i <= n; ++i) {
      low = std::min(low, x(i, k));
      high = std::max(high, x(i, k));
    }
    lo[static_cast<std::size_t>(k)] = low;
    widest = std::max(widest, high - low);
  }
  // One scale for all axes keeps the proportions, and the widest axis runs from -1 to 1. With that
  // axis from -1 to 3 the scale is 0.5, and 3 becomes (3 + 1) * 0.5 - 1 = 1; on an axis from -0.5
  // to 1.5 the top value becomes 0.
  s.display_scale = widest > 0.0 ? 2.0 / widest : 1.0;
  const double scale = s.display_scale;
  MinissaConfiguration& y = s.best_configuration;
  for (int i = 1; i <= n; ++i) {
    double sum = 0.0;
    for (int k = 1; k <= p; ++k) {
      y(i, k) = (x(i, k) - lo[static_cast<std::size_t>(k)]) * scale - 1.0;
      sum += x(i, k) * x(i, k);
    }
    // The index is measured from the origin of the unshifted coordinates, since the shift moves
    // the origin differently on each axis. The configuration needs one column beyond the last
    // dimension for it.
    y(i, p + 1) = scale * std::sqrt(sum);
  }
}

int shepard_diagram(MinissaState& s) {
  if (put_text(OUT, s.single_phase_flag == 1 ? "Shepard diagram, y= d versus d*"
                                             : "Shepard diagram, y= d versus dhat") != 0)
    return 1;
  const int m = s.ordered_count;
  // Static storage keeps the two large copies off the stack. Entries after m may be left from an
  // earlier run, and the spans of m + 1 entries cut them off.
  static Vector1<float, MINISSA_PAIRS> horizontal{};
  static Vector1<float, MINISSA_PAIRS> vertical{};
  for (int k = 1; k <= m; ++k) {
    horizontal[static_cast<std::size_t>(k)] = static_cast<float>(s.distances[static_cast<std::size_t>(k)]);
    vertical[static_cast<std::size_t>(k)] = static_cast<float>(s.fitted_values[static_cast<std::size_t>(k)]);
  }
  std::vector<std::string> lines(SHEPARD_LINES + 1);
  ScatterCanvas canvas{lines, 1, 1};
  std::array<float, 5> ranges{};
  const int status =
      draw_scatter_plot(OUT, 1, std::span<const float>(horizontal.data(), static_cast<std::size_t>(m) + 1),
                        std::span<const float>(vertical.data(), static_cast<std::size_t>(m) + 1),
                        SHEPARD_WIDTH, m, canvas, get_plot_symbol(4), ranges, CANVAS_LENGTH);
  // A diagram without spread is only reported; the run goes on.
  const bool flat = ranges[2] - ranges[1] == 0.0f || ranges[4] - ranges[3] == 0.0f;
  return flat ? 0 : status;
}

// Step 7: C1 and its report.
int store_configuration(MinissaState& s) {
  const int n = s.n_objects;
  const int p = s.current_dim;
  // The coordinates must already be normalised. C1 is filled before its heading is written, so a
  // failed output returns 1 with the new configuration in place.
  for (int i = 1; i <= n; ++i)
    for (int k = 1; k <= p; ++k) c1_config.at(i, k) = static_cast<float>(s.best_configuration(i, k));
  c1_config.kind = MINISSA_CONFIG_KIND;
  c1_config.points = n;
  c1_config.dimensions = p;
  c1_config.title = Text<24>("Minissa configuration");
  const bool kruskal = s.single_phase_flag == 1;
  if (put_text(OUT, kruskal ? "Kruskal-Guttman-Lingoes-Roskam Smallest space coordinates for"
                            : "Guttman-Lingoes' Smallest space coordinates for") != 0 ||
      put_int(APPEND, 1, p, 1, " ") != 0 ||
      put_text(OUT, kruskal ? " dimensions (weak monotonicity)" : " dimensions (semi-strong monotonicity)") !=
          0 ||
      put_text(OUT, "Coordinates stored in C1") != 0 || put_text(OUT, "Centrality indices:") != 0)
    return 1;
  static Vector1<double, MINISSA_POINTS> centrality{};
  for (int i = 1; i <= n; ++i) centrality[static_cast<std::size_t>(i)] = s.best_configuration(i, p + 1);
  return write_centrality_lines(n,
                                std::span<const double>(centrality.data(), static_cast<std::size_t>(n) + 1));
}

// Step 8: the criterion lines, or the elbow entries; the phi line.
int criterion_lines(MinissaState& s) {
  const int p = s.current_dim;
  const auto criterion = static_cast<float>(s.criterion);
  const auto secondary = static_cast<float>(s.secondary_criterion);
  if (s.elbow_mode == 0) {
    if (s.single_phase_flag == 1) {
      if (put_real(APPEND, 7, criterion, 1, "Kruskal's stress (criterion) =") != 0 ||
          put_int(APPEND, 1, s.iteration_count, 1, " in ") != 0 || put_text(OUT, " iterations") != 0 ||
          put_real(OUT, 7, secondary, 1, "Guttman-Lingoes coeff. of alienation ") != 0)
        return 1;
      // Slot 1 receives the alienation and slot 2 Kruskal's stress, whichever of them was the
      // criterion; the other branch swaps the two variables to keep this.
      work_area.result_reals[1] = secondary;
      work_area.result_reals[2] = criterion;
    } else {
      if (put_real(APPEND, 7, criterion, 1, "Guttman-Lingoes coeff of alienation (criterion) ") != 0 ||
          put_int(APPEND, 1, s.iteration_count, 1, " in ") != 0 || put_text(OUT, " iterations") != 0 ||
          put_real(OUT, 7, secondary, 1, "Kruskal's stress=") != 0)
        return 1;
      work_area.result_reals[1] = criterion;
      work_area.result_reals[2] = secondary;
    }
    work_area.result_ints[1] = s.iteration_count;
  } else {
    // In elbow mode the values wait here until finish draws the diagram, and the result slots for
    // both criteria and the iteration count stay untouched.
    s.elbow_criteria[static_cast<std::size_t>(p)] = criterion;
    s.elbow_iterations[static_cast<std::size_t>(p)] = s.iteration_count;
  }
  if (s.monotone_mode == 1) {
    if (put_real(OUT, 7, static_cast<float>(s.local_phi), 1, "G-L's phi for local monotonicity=") != 0)
      return 1;
    work_area.result_reals[3] = static_cast<float>(s.local_phi);
  }
  return 0;
}

// Step 11: the derived coefficients, both triangles, as dissimilarities.
int derived_coefficients(MinissaState& s) {
  const int n = s.n_objects;
  const int p = s.current_dim;
  const MinissaConfiguration& x = s.working_configuration;
  for (int i = 1; i < n; ++i) {
    for (int j = i + 1; j <= n; ++j) {
      const double d = point_distance(x, i, j, p, s.cblock_flag != 0);
      // Scaled distances of the working configuration are the distances between the normalised
      // points, because the shift of each axis cancels in the differences.
      const auto value = static_cast<float>(s.display_scale * d);
      matrix_area.at(j, i) = value;
      matrix_area.at(i, j) = value;
    }
  }
  for (int i = 1; i <= n; ++i) matrix_area.at(i, i) = 0.0f;
  matrix_area.title = Text<23>("Minissa derived coeffs");
  matrix_area.type = 'D';
  renew_matrix_stamp();
  return put_text(OUT, "MATRIX now contains derived coefficients");
}

// The end of the command: the elbow diagram, and a word when KEEP was never run.
int finish(const MinissaState& s) {
  if (s.elbow_mode == 0) return 0;
  if (write_elbow_diagram(s, s.current_dim) != 0) return 1;
  // An elbow loop can end early. With the default KEEP of 2, reaching the stress minimum in one
  // dimension ends it before the run that would have stored C1.
  if (s.keep_dim > s.current_dim && (put_int(APPEND, 8, s.keep_dim, 1, ">>> KEEP=") != 0 ||
                                     put_text(OUT, " not reached: C1 not stored") != 0))
    return 1;
  return 0;
}

}  // namespace

int write_centrality_lines(int n, std::span<const double> centrality) {
  // Seven points give lines for 1 to 3, 4 to 6 and 7 alone. The indices count from 1, so
  // centrality must hold n + 1 entries.
  for (int first = 1; first <= n; first += 3) {
    std::string line;
    for (int j = first; j <= std::min(n, first + 2); ++j) {
      const std::string number = format_field("(I3)", j, true, 3);
      const Text<8> label = matrix_area.row_labels[static_cast<std::size_t>(j)];
      line += " #";
      line += number;
      line += " ";
      line += label.shown();
      line += " ";
      line += format_field("(F5.3)", centrality[static_cast<std::size_t>(j)], false, 5);
      line += " |";
    }
    line = fixed_columns(line, CANVAS_LENGTH);
    if (put_text(OUT, line) != 0) return 1;
  }
  return 0;
}

std::string elbow_line(int d, float criterion, int iterations, int max_iterations) {
  // The fields fill columns 1 to 13, the exhaustion mark column 14 and the axis symbol column 15,
  // so the bar begins in column 16. The ticks in write_elbow_diagram depend on this layout.
  std::string line = format_field("(I2)", d, true, 2) + " " + format_field("(F6.3)", criterion, false, 6) +
                     " " + format_field("(I3)", iterations, true, 3);
  line += iterations >= max_iterations ? '?' : ' ';
  line += get_plot_symbol(2);
  // One symbol stands for 0.01, cut to whole symbols and capped at 30: 0.127 draws 12 and 0.45
  // draws 30. The lower limit of 0 below keeps a negative count out of the unsigned length.
  const int bar = std::min(30, static_cast<int>(100.0f * criterion));
  line.append(static_cast<std::size_t>(std::max(bar, 0)), get_plot_symbol(3));
  return trimmed_copy(line);
}

int write_elbow_diagram(const MinissaState& s, int p) {
  if (put_text(OUT, "Elbow (scree) diagram") != 0 ||
      put_text(OUT, "(\"?\" after #it means that max num. of iter. has been exhausted)") != 0 ||
      put_text(OUT, "D stress #it 0.0      0.1       0.2       0.3 (or more)") != 0)
    return 1;
  std::string axis(55, get_plot_symbol(1));
  // Column 15 stands for 0.0 and each further ten columns for 0.1, so a full bar of 30 ends at
  // column 45, the tick for 0.3.
  for (int c : {15, 25, 35, 45, 55}) axis[static_cast<std::size_t>(c - 1)] = get_plot_symbol(26);
  if (put_text(OUT, axis) != 0) return 1;
  for (int d = 1; d <= p; ++d) {
    if (put_text(OUT, elbow_line(d, s.elbow_criteria[static_cast<std::size_t>(d)],
                                 s.elbow_iterations[static_cast<std::size_t>(d)], s.max_iterations)) != 0)
      return 1;
  }
  return 0;
}

int report_minissa_run(MinissaState& s, bool& next) {
  next = false;
  const int p = s.current_dim;
  // The fit needs the final distances, and normalising must follow the rotation, which overwrites
  // best_configuration and changes the coordinates to be shown.
  final_distances(s);
  final_criteria(s, fit_other_kind(s));
  if (rotate_to_principal_axes(s) != 0) return 1;
  normalise_for_display(s);
  if (keyword_given("SHEP", 4) == 1 && shepard_diagram(s) != 0) return 1;
  // CHECK leaves C1 alone, and an elbow loop stores the configuration of the KEEP dimension only.
  if (s.check_flag == 0 && (s.elbow_mode == 0 || p == s.keep_dim) && store_configuration(s) != 0) return 1;
  if (criterion_lines(s) != 0) return 1;
  if (s.requested_dim == 0 && p > 1) {
    // Counts the leading axes whose eigenvalue exceeds 0.3 of the first. Values 4.0, 1.6 and 1.0
    // give the ratios 0.4 and 0.25, so c stops at 2. A first value of 0 leaves c at 1 without a
    // division.
    int c = 1;
    while (c < p && s.eigenvalues[1] != 0.0f &&
           s.eigenvalues[static_cast<std::size_t>(c + 1)] / s.eigenvalues[1] > 0.3f)
      ++c;
    return put_int(OUT, 1, c, 1, "Lower bound=");
  }
  if (p > 1) {
    // Cleared first, so that the mark of a lower dimension does not survive in an elbow loop.
    work_area.result_ints[3] = 0;
    if (s.iteration_count >= s.max_iterations) {
      if (put_int(OUT, 1, p, 1, "Further iterations may be needed, dimension=") != 0) return 1;
      work_area.result_ints[3] = 1;
    }
    // RDIST ends the loop at the first run of two or more dimensions, because next is still false
    // when finish returns.
    if (keyword_given("RDIS", 4) == 1) {
      if (derived_coefficients(s) != 0) return 1;
      return finish(s);
    }
  }
  // The criterion is compared in its reported form, which is stress after KRUSKAL and alienation
  // otherwise. Reaching the minimum ends an elbow loop before max_dim.
  if (s.criterion <= s.stress_minimum) {
    if (put_text(OUT, "Minimum stress achieved") != 0) return 1;
    return finish(s);
  }
  // Besides ELBOW, CHECK with CBLOCK also gets here with dimensions left, since it starts at 1.
  if (p < s.max_dim) {
    next = true;
    return 0;
  }
  return finish(s);
}

}  // namespace kav
