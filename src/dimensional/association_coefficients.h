// The coefficients of ASSOCIATION and BASSOCIATION: Czekanowski's coefficient of two vectors and
// the 31 binary coefficients of the 2 x 2 counts of two dichotomised vectors.
#pragma once

#include <array>
#include <span>
#include <string_view>

namespace kav {

constexpr int ASSOCIATION_CODES = 31;
constexpr int PHI_CODE = 23;
constexpr int LAMBDA_CODE = 6;

// The 31 names (23 characters, blank-padded) in code order; a name's first three letters are the
// code's keyword.
extern const std::array<std::string_view, ASSOCIATION_CODES> association_names;
// The keywords ("ACP ", "COS ", ...), in code order.
extern const std::array<std::string_view, ASSOCIATION_CODES> association_keywords;

// The coefficient code (1..31) of the counts a (both true), b (x only), c (y only), d (neither)
// of m attributes; type := 'S' or 'D'.
double association_from_counts(int code, double a, double b, double c, double d, double m, char& type);

// Coefficient code of x[0..m-1] and y[0..m-1], a value counting as true when above div.
double compute_association_coefficient(int code, int m, std::span<const float> x, std::span<const float> y,
                                       char& type, float div);

// 2 sum min(x, y) / (sum x + sum y + 0.001); type := 'S'.
double compute_czekanowski(int code, int m, std::span<const float> x, std::span<const float> y, char& type);

}  // namespace kav
