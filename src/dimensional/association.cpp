// ASSOCIATION (Czekanowski's coefficient of the raw values) and BASSOCIATION (31 coefficients of
// the dichotomised values) between the listed variables or, with CASEWISE, between the selected
// cases, stored as the new MATRIX. Reads option_table and the work area; writes matrix_area.
#include <array>
#include <cmath>
#include <string>
#include <string_view>

#include "dimensional/association_coefficients.h"
#include "dimensional/dimensional_commands.h"
#include "dimensional/proximity_objects.h"
#include "kernel/help_display.h"
#include "kernel/messages.h"
#include "kernel/option_queries.h"
#include "kernel/options.h"
#include "kernel/output_line.h"
#include "records/matrix_area.h"
#include "records/session_records.h"

namespace kav {
namespace {

// Builds a square matrix of coefficients between objects, which are variables or cases, for two
// commands that differ in their coefficient set. cmd_association settles the help request, the
// coefficient and the threshold, gathers the objects, and then computes the upper triangle and
// mirrors it. Values go through set_new_proximity, and store_proximity_matrix is called only after
// the last pair succeeded, so a refused pair ends the command before anything is stored.
constexpr int OUT = 1;
constexpr int APPEND = 0;
constexpr std::int32_t KIND_ASSOCIATION = 121;
constexpr std::string_view CZEKANOWSKI_NAME = "CZE Czekanowski        ";
constexpr std::array<std::string_view, 1> CZEKANOWSKI_KEYWORDS{"CZE "};

int association_help() {
  static const std::array<std::string_view, 6> lines{
      " Compute association coefficients into MATRIX ",
      " CASEWISE means that coeffs. are computed on the transposed WA",
      " The following coefficients may be computed:",
      CZEKANOWSKI_NAME,
      "",
      " Command is ALLVARS sensitive",
  };
  return answer_help_request(lines);
}

// The lines are views onto the strings in texts, so the views are taken only after the last string
// is assigned. Both arrays are static, which keeps the views valid after the return.
int bassociation_help() {
  static std::array<std::string, 20> texts;
  static std::array<std::string_view, 20> lines;
  texts[0] = " BASSOCIATION [vlist] <coeff> [DIVISION=div] [CASEWISE]";
  texts[1] = "";
  texts[2] = " Compute Binary association coefficients into MATRIX.";
  texts[3] = " Values less or equal 0 (or div if DIVISION is specified)";
  texts[4] = "    are considered 0 (false), all other values as 1 (true).";
  texts[5] = " CASEWISE means that coeffs. are computed between cases.";
  texts[6] = "";
  texts[7] = " The following coefficients may be computed (default PHI)";
  // Three names go on a line: l = 2 joins names 6, 7 and 8 into texts[10]. The ten lines take 30
  // names, and the last one follows alone in texts[18].
  for (int l = 0; l < 10; ++l) {
    texts[static_cast<std::size_t>(8 + l)] =
        std::string(association_names[static_cast<std::size_t>(3 * l)]) +
        std::string(association_names[static_cast<std::size_t>(3 * l + 1)]) +
        std::string(association_names[static_cast<std::size_t>(3 * l + 2)]);
  }
  texts[18] = association_names[ASSOCIATION_CODES - 1];
  texts[19] = " Command is ALLVARS sensitive";
  for (std::size_t k = 0; k < texts.size(); ++k) lines[k] = texts[k];
  return answer_help_request(lines);
}

// A coefficient without a value is refused, the MATRIX kept. Lambda has none for an object that
// is constant (its diagonal already): the message names the first two constant objects from i on.
int refuse_undefined(bool lambda, int i, int j, const ProximityObjects& objects, float div) {
  const int m = objects.attributes;
  if (lambda) {
    int second = 0;
    // The search starts after i because earlier objects have already passed their own diagonal; it
    // stops at the first hit.
    for (int k = i + 1; k <= objects.count && second == 0; ++k) {
      char type = ' ';
      const auto row = proximity_row(k, m);
      // Comparing an object with itself leaves b = c = 0, so lambda's denominator becomes 2m - 2
      // max(a, d). That is zero exactly when the object is constant, and the coefficient is then
      // NaN.
      if (std::isnan(compute_association_coefficient(LAMBDA_CODE, m, row, row, type, div))) second = k;
    }
    const std::string a(proximity_label(i).trimmed());
    if (second == 0) {
      write_message(83, "LAMbda undefined: " + a + " is constant.");
    } else {
      write_message(83, "LAMbda undefined: " + a + " and " + std::string(proximity_label(second).trimmed()) +
                            " are constant.");
    }
    return 1;
  }
  write_message(83, "Coefficient undefined for " + std::string(proximity_label(i).trimmed()) + " and " +
                        std::string(proximity_label(j).trimmed()) + ".");
  return 1;
}

}  // namespace

int cmd_association(int kind) {
  const bool czekanowski = kind == 1;
  if (session_switches.help_request() != 0) return czekanowski ? association_help() : bassociation_help();
  // Codes count from 1 while the name table counts from 0, hence the code - 1 further down. The
  // value set here is the default.
  int code = czekanowski ? 1 : PHI_CODE;
  if (czekanowski) {
    if (choose_keyword(1, code, CZEKANOWSKI_KEYWORDS, "*") != 0) return 1;
  } else if (choose_keyword(0, code, association_keywords, "*") != 0) {
    return 1;
  }
  float div = 0.0f;
  if (!czekanowski &&
      get_real_option(letter_slot('D'), OPTION_DEFAULT, 0, 0.0f, 0.0f, 0.0f, "Div=", div) != 0)
    return 1;
  ProximityObjects objects;
  if (gather_proximity_objects(keyword_given("CAS", 3) == 1, objects) != 0) return 1;
  const int n = objects.count;
  const int m = objects.attributes;
  // The coefficient function overwrites this on each call. It depends on the code alone, so the
  // value left by the last pair holds for the whole matrix.
  char type = 'S';
  for (int i = 1; i <= n; ++i) {
    const auto x = proximity_row(i, m);
    // Starting at i includes the diagonal, and 3 objects take 6 computations instead of 9.
    // Mirroring is valid because exchanging x and y only exchanges b and c, and the formulas are
    // symmetric in those.
    for (int j = i; j <= n; ++j) {
      const auto y = proximity_row(j, m);
      const double value = czekanowski ? compute_czekanowski(code, m, x, y, type)
                                       : compute_association_coefficient(code, m, x, y, type, div);
      // Tested before the value is narrowed and set. The first pair without a finite value ends
      // the command.
      if (!std::isfinite(value))
        return refuse_undefined(!czekanowski && code == LAMBDA_CODE, i, j, objects, div);
      set_new_proximity(i, j, static_cast<float>(value));
      set_new_proximity(j, i, static_cast<float>(value));
    }
  }
  const std::string_view name =
      czekanowski ? CZEKANOWSKI_NAME : association_names[static_cast<std::size_t>(code - 1)];
  store_proximity_matrix(objects, KIND_ASSOCIATION, name, type);
  if (put_int(APPEND, 1, n, 1, " ") != 0 || put_int(APPEND, 1, n, 1, "x") != 0 ||
      put_text(APPEND, " ") != 0 || put_text(APPEND, name) != 0)
    return 1;
  return put_text(OUT, " MATRIX stored");
}

}  // namespace kav
