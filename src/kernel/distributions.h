// Distribution functions and random numbers of the kernel: lower-tail probabilities of the
// normal, chi-square, t and F distributions by code, the inverse of the normal distribution and
// the uniform generator on the three seeds `output_line.random_seeds` [1..3]. All are small
// closed-form approximations with published constants, accurate to two or three decimals
// (least for one or two degrees of freedom); they report no errors. Arithmetic is in double, results are
// rounded to float.
#pragma once

namespace kav {

// Codes of `probability_by_code`; any other code is taken as the normal distribution.
enum DistributionCode : int {
  DIST_NORMAL = 1,
  DIST_CHI_SQUARE = 2,
  DIST_STUDENT_T = 3,
  DIST_F = 4,
};

// P(X <= x) for the distribution of code: code 1 the standard normal (Abramowitz-Stegun
// 26.2.17); codes 2 to 4 through Paulson's normal approximation of F (26.6.15), with a
// correction for small denominator degrees of freedom: chi-square with df1 degrees of freedom
// as F(df1, 1.0E10) of x / df1, t with df1 as F(1, df1) of x^2 (both tails), F with df1 and
// df2. |x| < 1.0E-7 gives 0.5 (normal, t) or 0 (chi-square, F). Outside the domain: x < 0
// gives 0 for chi-square and F; degrees of freedom below 1 are taken as 1.
float probability_by_code(int code, float x, int df1, int df2);

// The standard normal distribution function at z by Derenzo's approximation (1977) with small
// integer coefficients: with a = |z|, Q = exp(-((83a + 351)a + 562)a / (703 + 165a)) for
// a <= 5.5 and Q = sqrt(2 / pi) exp(-a^2 / 2 - 0.94 / a^2) / a beyond; the result is 1 - Q / 2
// for z > 0, else Q / 2. Absolute error below 1.0E-4 (7.2E-5 at most against the exact
// function). Infinite z gives 0 or 1; NaN gives NaN.
double normal_cdf(double z);

// The standard normal deviate z with P(Z <= z) about p (Abramowitz-Stegun 26.2.22, absolute
// error below 3E-3). p <= 0 gives -infinity and p >= 1 gives +infinity.
float inverse_normal(float p);

// The next uniform value in [0, 1) of the Wichmann-Hill generator; advances
// `output_line.random_seeds` (each seed in 1 .. its modulus - 1 stays there).
float uniform_random();

}  // namespace kav
