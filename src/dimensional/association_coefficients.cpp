// The binary association coefficients and Czekanowski's coefficient, in double.
#include "dimensional/association_coefficients.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>

namespace kav {
namespace {

// Computes similarity and dissimilarity coefficients for two rows of values. The binary path
// reduces the rows to the four counts of a 2 by 2 table and hands them to association_from_counts,
// which picks the formula by code; the Czekanowski path works on the raw values. Each path also
// reports a type letter, 'S' or 'D', for the caller to store with the matrix.
constexpr double E = 0.001;  // keeps the denominators that can be zero away from it

}  // namespace

// The position is the code minus 1, so this table, the keyword table and the switch below must
// keep the same order.
const std::array<std::string_view, ASSOCIATION_CODES> association_names{
    "ACP Av.Cond.prob.1-1   ", "COS cos btw.vectors    ", "ACM Av.Cond.prob.match ",
    "GAC geom.av. of cos    ", "PH2 Phi squared        ", "LAMbda Goodman&Kruskal ",
    "YYU Yule's Y           ", "RUssel&Rao prog. 1-1M  ", "ANDerberg's D          ",
    "SMA simple match-prb   ", "JACcard coefficient    ", "ROGers and Tanimoto    ",
    "DICe coefficient       ", "MDIs metric distance   ", "SS1 Sokal&Sneath1      ",
    "SS2 Sokal&Sneath 2     ", "SS3 Sokal&Sneath3      ", "SS5 Sokal&Sneath 5     ",
    "KU1 Kulczynski 1       ", "KU2 Kulcynski 2        ", "HAM Hamann             ",
    "QYU Yule's Q           ", "PHI                    ", "BEU Binary Euclid      ",
    "SBE Squared BEU        ", "SIZ Size difference    ", "PAT Pattern diff.      ",
    "BSH Binary Shape       ", "DIS Dispersion simil.  ", "VAR Variance dissimil  ",
    "BLW Bin.Lance&Will.    ",
};

const std::array<std::string_view, ASSOCIATION_CODES> association_keywords{
    "ACP ", "COS ", "ACM ", "GAC ", "PH2 ", "LAM ", "YYU ", "RUS ", "AND ", "SMA ", "JAC ",
    "ROG ", "DIC ", "MDI ", "SS1 ", "SS2 ", "SS3 ", "SS5 ", "KU1 ", "KU2 ", "HAM ", "QYU ",
    "PHI ", "BEU ", "SBE ", "SIZ ", "PAT ", "BSH ", "DIS ", "VAR ", "BLW ",
};

// The count a is of places where both rows are true, b only the first, c only the second, d
// neither, and m is their total. The type starts as 'S' and the cases that need 'D' change it.
double association_from_counts(int code, double a, double b, double c, double d, double m, char& type) {
  type = 'S';
  // The product of the four marginal totals: a = 4, b = 1, c = 2, d = 3 give 5 * 6 * 4 * 5 = 600,
  // and PHI is then 10 / 24.5, about 0.41.
  const double p = (a + b) * (a + c) * (b + d) * (c + d);
  const double s1 = std::max(a, b) + std::max(c, d) + std::max(a, c) + std::max(b, d);
  const double s2 = std::max(a + c, b + d) + std::max(a + b, c + d);
  const double m2 = m * m;
  switch (code) {
    case 1:
    case 20:
      return 0.5 * (a / (a + c + E) + a / (a + b + E));
    case 2:
      return std::sqrt(a * a / ((a + b) * (a + c) + E));
    case 3:
      return 0.25 * (a / (a + b + E) + a / (a + c + E) + d / (b + d + E) + d / (c + d + E));
    case 4:
      return std::sqrt(a * a * d * d / (p + E));
    case 5:
      return (a * d - b * c) * (a * d - b * c) / (p + E);
    case 6:
      // Both objects constant: 0 / 0, answered without raising the invalid-operation flag.
      if (2.0 * m - s2 == 0.0) return std::numeric_limits<double>::quiet_NaN();
      // With the counts 4, 1, 2, 3, s1 is 14 and s2 is 11, so lambda is 3 / (20 - 11), about 0.33.
      return (s1 - s2) / (2.0 * m - s2);
    case 7:
      return (std::sqrt(a * d) - std::sqrt(b * c)) / (std::sqrt(b * c) + std::sqrt(a * d) + E);
    case 8:
      // No E here: with m = 0 this is 0 / 0, which cmd_association refuses as not finite.
      return a / m;
    case 9:
      return (s1 - s2) / (2.0 * m);
    case 10:
      return (a + d) / m;
    case 11:
      return a / (a + b + c + E);
    case 12:
      // The denominator is never below m, so it needs no E unless there are no values.
      return (a + d) / (a + d + 2.0 * (b + c));
    case 13:
      return 2.0 * a / (2.0 * a + b + c + E);
    case 14:
      type = 'D';
      return (b + c) / m;
    case 15:
      return 2.0 * (a + d) / (2.0 * (a + d) + b + c);
    case 16:
      return a / (a + 2.0 * (b + c) + E);
    case 17:
      // When the rows agree everywhere, b + c is 0 and E alone divides: 10 matching places give 10
      // / 0.001 = 10000, large but finite.
      return (a + d) / (b + c + E);
    case 18:
      return a * d / (std::sqrt(p) + E);
    case 19:
      return a / (b + c + E);
    case 21:
      return ((a + d) - (b + c)) / m;
    case 22:
      return (a * d - b * c) / (a * d + b * c + E);
    case 23:
      return (a * d - b * c) / (std::sqrt(p) + E);
    case 24:
      type = 'D';
      return std::sqrt(b + c);
    case 25:
      type = 'D';
      return b + c;
    case 26:
      type = 'D';
      return (b - c) * (b - c) / m2;
    case 27:
      type = 'D';
      return b * c / m2;
    case 28:
      type = 'D';
      return (m * (b + c) - (b - c) * (b - c)) / m2;
    case 29:
      type = 'D';
      return (a * d - b * c) / m2;
    case 30:
      type = 'D';
      return (b + c) / (4.0 * m);
    case 31:
      type = 'D';
      return (b + c) / (2.0 * a + b + c + E);
    default:
      // An unknown code yields a finite 0 of type 'S', so the caller cannot tell it from a real
      // result.
      return 0.0;
  }
}

double compute_association_coefficient(int code, int m, std::span<const float> x, std::span<const float> y,
                                       char& type, float div) {
  // Limits the loop to what both spans hold; a negative m counts as 0.
  m = std::clamp(m, 0, static_cast<int>(std::min(x.size(), y.size())));
  int a = 0;
  int b = 0;
  int c = 0;
  for (std::size_t k = 0; k < static_cast<std::size_t>(m); ++k) {
    // A value equal to div counts as false, and so does a NaN, because the comparison fails.
    const bool tx = x[k] > div;
    const bool ty = y[k] > div;
    if (tx && ty) ++a;
    if (tx && !ty) ++b;
    if (!tx && ty) ++c;
  }
  // Derived from the clamped m, so the four counts add up to it: 1,0,2,0 against 1,1,0,0 with div
  // 0 gives 1 for each count.
  const int d = m - a - b - c;
  return association_from_counts(code, a, b, c, d, m, type);
}

// The code is ignored, as there is one formula. For 1,3 against 2,1 the minima add to 2 and the
// values to 7, giving 4 / 7.001, about 0.57; two rows of zeros give 0.
double compute_czekanowski(int, int m, std::span<const float> x, std::span<const float> y, char& type) {
  type = 'S';
  m = std::clamp(m, 0, static_cast<int>(std::min(x.size(), y.size())));
  double low = 0.0;
  double sum = 0.0;
  for (std::size_t k = 0; k < static_cast<std::size_t>(m); ++k) {
    low += std::min(x[k], y[k]);
    sum += static_cast<double>(x[k]) + static_cast<double>(y[k]);
  }
  return 2.0 * low / (sum + E);
}

}  // namespace kav
