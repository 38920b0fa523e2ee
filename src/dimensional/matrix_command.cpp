// MATRIX: shows, builds, unloads, retitles, edits, checks, inverts, decomposes, cuts and drops
// the MATRIX area; its LIST and SUMMARY listings are in matrix_listings.cpp. The first
// sub-command found in the order of the dispatch table runs. Reads current_vlist and
// option_table; writes matrix_area (renewing its stamp), matrix_work.inversion, WA variables
// (LOAD, EVALUES) and $0..$3, $5, $6 (CHECK), $8, $9 (INVERSE).
#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "dimensional/dimensional_commands.h"
#include "dimensional/matrix_listings.h"
#include "kernel/channels.h"
#include "kernel/fetch.h"
#include "kernel/help_display.h"
#include "kernel/matrix_kernels.h"
#include "kernel/messages.h"
#include "kernel/option_queries.h"
#include "kernel/options.h"
#include "kernel/output_line.h"
#include "kernel/prompts.h"
#include "kernel/results.h"
#include "kernel/work_area.h"
#include "records/matrix_area.h"
#include "records/option_table.h"
#include "records/session_records.h"
#include "records/variable_list.h"
#include "records/work_area.h"

namespace kav {
namespace {

// Runs the MATRIX command by picking one handler from SUB_COMMANDS and calling it through a
// function pointer, with display as the fallback. The handlers take no arguments: they read the
// parsed options and the variable list from shared records, work on the one matrix_area and return
// 0 on success. A handler that changes the matrix renews its stamp, by which the inverse kept in
// matrix_work can be matched to its source. STORE, SUBSET and INVERSE finish their checks or
// computing before they overwrite a cell, so a refusal leaves the stored matrix as it was.
constexpr std::array<std::string_view, 17> MATRIX_HELP{
    " Manipulate MATRIX:",
    "",
    "  MATRIX [DISPLAY]",
    "        | LIST [<opt>]                <opt> [SORT{=var#} {ASC|DESC}]",
    "        |      CODED [\"altsym\"] <opt>       [NOROUND] [NOADJUST]",
    "        |      VALUE=v [FUZZ=v] <opt>       [CUTOFF=val]",
    "        |      VALUE=(low,high) <opt>",
    "        | SUMMARY [CUTOFF=val] [NOADJUST]",
    "        | DROP",
    "        | LOAD [TIE=#list]",
    "        | vlist STORE",
    "        | SET SETDIM=size | {DIS}SIMILARITIES  [\"name\"]",
    "        | vlist SUBSET [NOLAB]",
    "        | DIAGONAL[=const]",
    "        | EIGENANALYSIS [NORMAL] [EVALUES{=var#}]",
    "        | CHECK [EPSI=zero] [INCLUDE_DIAGONAL]",
    "        | SYMMETRIZE LOWHALF | UPHALF",
};

constexpr int OUT = 1;
constexpr int SCREEN = 2;
constexpr int NOTE = 7;
constexpr int APPEND = 0;
constexpr int ALLVARS_SENSITIVE = 9;
// An absolute limit, not a relative one: 1000.0 and 1000.01 count as different.
constexpr float SYMMETRY_TOLERANCE = 0.001f;
constexpr float ZERO_DEFAULT = 0.001f;
// The quoted name ends at column 21 so that it does not cover the mark that mark_user_order writes
// from column 22.
constexpr int TITLE_QUOTE_COLUMNS = 21;

int order() {
  return matrix_area.stored_order();
}

// Result $k is held at index k + 1, so $0 is element 1.
void set_int_result(int k, int value) {
  work_area.result_ints[static_cast<std::size_t>(k + 1)] = value;
}
// The real results begin with $4 in element 0, so $5 goes to element 1. A k below 4 would turn
// into a huge index in the cast.
void set_real_result(int k, float value) {
  work_area.result_reals[static_cast<std::size_t>(k - 4)] = value;
}

// ---- STORE, SET, LOAD ---------------------------------------------------------------------------

int store_from_work_area() {
  int n = 0;
  int total = 0;
  if (check_analysis_variables(current_vlist, n, total, ALLVARS_SENSITIVE) != 0) return 1;
  const int p = current_vlist.count;
  // Variables become rows and the selected cases become columns, so there must be as many of one
  // as of the other.
  if (p != n) {
    write_message(48, "WA is not square. Cannot STORE.");
    return 1;
  }
  if (p > MATRIX_ORDER) {
    write_message(48, "MATRIX is too small. Cannot STORE.");
    return 1;
  }
  static std::array<float, MCAS + 1> column{};
  // Every column is checked before the first cell is written. In a single loop, a non-finite value
  // in the third variable would be found with rows 1 and 2 already replaced.
  for (int i = 1; i <= p; ++i) {
    const int v = current_vlist.variables[static_cast<std::size_t>(i)];
    copy_selected_case_values(v, n, column);
    if (!all_finite(&column[1], n)) return refuse_non_finite(v);
  }
  for (int i = 1; i <= p; ++i) {
    const int v = current_vlist.variables[static_cast<std::size_t>(i)];
    copy_selected_case_values(v, n, column);
    for (int k = 1; k <= n; ++k) matrix_area.at(i, k) = column[static_cast<std::size_t>(k)];
    matrix_area.row_labels[static_cast<std::size_t>(i)] = get_var_label(v);
  }
  matrix_area.title = "User stored matrix";
  matrix_area.kind = 0;
  matrix_area.cases = 0;
  matrix_area.order = n;
  renew_matrix_stamp();
  if (put_int(APPEND, 1, n, 1, " ") != 0 || put_int(APPEND, 1, n, 1, " by ") != 0) return 1;
  return put_text(OUT, " MATRIX stored");
}

void mark_user_order() {
  matrix_area.title.put(22, "*U");
  matrix_area.type = '*';
}

int set_matrix() {
  int status = 0;
  // The first matching choice wins, so DISSIMILARITIES given together with SETDIM= changes the
  // type and leaves the order alone. A quoted name with none of the choices is refused before the
  // title is touched.
  if (keyword_given("DIS", 3) == 1) {
    matrix_area.type = 'D';
    status = put_text(NOTE, "Set to dissimilarities.");
  } else if (keyword_given("SIM", 3) == 1) {
    matrix_area.type = 'S';
    status = put_text(NOTE, "Set to similarities.");
  } else if (named_value_given(letter_slot('S')) != 0) {
    int size = 0;
    if (check_var_range(size, named_value(letter_slot('S')), "SETDIMENSION=") != 0) return 1;
    matrix_area.order = size;
    mark_user_order();
    status = put_text(NOTE, "MATRIX dimension set.");
  } else if (global_option_flag(2) != 0 && current_vlist.count >= 1) {
    // A list element outside the limits is clamped, not refused: 0 becomes 1. Only the order and
    // the marks change here; the cells keep what they held.
    matrix_area.order = std::clamp(static_cast<int>(current_vlist.variables[1]), 1, MATRIX_ORDER);
    mark_user_order();
  } else {
    write_message(5, "No or bad option for MATRIX SET.");
    return 1;
  }
  if (option_table.quoted_length > 0) {
    matrix_area.title.put(1, option_table.quoted_text.columns(1, TITLE_QUOTE_COLUMNS));
  }
  renew_matrix_stamp();
  return status;
}

// "Row " with i in 4 columns, " of " and the title with its type.
std::string row_descriptor(int i) {
  std::string number = std::to_string(i);
  if (number.size() < 4) number.insert(0, 4 - number.size(), ' ');
  return "Row " + number + " of " + std::string(matrix_area.title_and_type().view());
}

int load_into_work_area() {
  if (!check_wa_content(0, 0, 0)) return 1;
  int tie = 0;
  if (get_int_option(letter_slot('T'), OPTION_DEFAULT, 3, 0, 1, NVAR, "List=listnum", tie) != 0) return 1;
  static std::array<float, MATRIX_ORDER + 1> row{};
  std::vector<ResultVariable> results;
  // Each matrix row becomes one variable under its row label. The rows are gathered first and
  // handed over in one store_results call, and the summary is refreshed only when that call has
  // succeeded.
  for (int i = 1; i <= order(); ++i) {
    for (int j = 1; j <= order(); ++j) row[static_cast<std::size_t>(j)] = matrix_area.at(i, j);
    results.push_back(result_variable(0, row, order(), row_descriptor(i),
                                      matrix_area.row_labels[static_cast<std::size_t>(i)].view(), 1, tie, 0));
  }
  if (store_results(results) != 0) return 1;
  if (put_text(APPEND, matrix_area.title.trimmed()) != 0 || put_text(SCREEN, " loaded into WA.") != 0 ||
      put_text(SCREEN, ">>> CASIDS not modified.") != 0)
    return 1;
  refresh_wa_summary();
  show_wa_status();
  return 0;
}

// ---- DIAGONAL, CHECK, SYMMETRIZE ----------------------------------------------------------------

int set_diagonal() {
  static std::array<float, MATRIX_ORDER + 1> values{};
  if (named_value_given(letter_slot('D')) != 0) {
    values.fill(named_value(letter_slot('D')));
  } else {
    if (put_int(APPEND, 1, order(), 1, "Enter ") != 0 ||
        put_text(SCREEN, " diagonal elements for matrix") != 0)
      return 1;
    // The prompt starts from the present diagonal, so a position it leaves alone is written back
    // unchanged. The matrix is not touched until the prompt has succeeded.
    for (int i = 1; i <= order(); ++i) values[static_cast<std::size_t>(i)] = matrix_area.at(i, i);
    int n = order();
    if (prompt_value_list(values, order(), n, 0, 0, 0) != 0) return 1;
  }
  for (int i = 1; i <= order(); ++i) matrix_area.at(i, i) = values[static_cast<std::size_t>(i)];
  renew_matrix_stamp();
  return 0;
}

int check_matrix() {
  const int n = order();
  bool symmetric = true;
  // One pair beyond the tolerance settles the answer, so both loops end there.
  for (int i = 1; i <= n && symmetric; ++i) {
    for (int j = i; j <= n; ++j) {
      if (std::fabs(matrix_area.at(i, j) - matrix_area.at(j, i)) > SYMMETRY_TOLERANCE) {
        symmetric = false;
        break;
      }
    }
  }
  if (put_text(OUT, symmetric ? "MATRIX is symmetrical" : "MATRIX is not symmetrical") != 0) return 1;
  set_int_result(0, symmetric ? 1 : 0);
  float eps = ZERO_DEFAULT;
  if (named_value_given(letter_slot('E')) != 0) eps = std::fabs(named_value(letter_slot('E')));
  const bool diagonal = keyword_given("INCL", 4) == 1;
  if (!diagonal && put_text(SCREEN, "Diagonal not included in statistics") != 0) return 1;
  int negative = 0;
  int positive = 0;
  int zero = 0;
  // The search starts from an off-diagonal cell because the diagonal may be left out. Starting
  // from a diagonal 1.0 would report a maximum of 1.0 even if no counted cell came near it.
  float low = n >= 2 ? matrix_area.at(2, 1) : matrix_area.at(1, 1);
  float high = low;
  for (int i = 1; i <= n; ++i) {
    for (int j = 1; j <= n; ++j) {
      if (i == j && !diagonal) continue;
      const float v = matrix_area.at(i, j);
      // The zero band is tested before the sign: with the default 0.001, 0.0005 counts as zero and
      // -0.002 as negative. Values in the band still take part in the minimum and maximum. Both
      // triangles are counted, so order 3 gives 6 cells, or 9 with the diagonal.
      if (std::fabs(v) < eps) {
        ++zero;
      } else if (v > 0.0f) {
        ++positive;
      } else if (v < 0.0f) {
        ++negative;
      }
      low = std::min(low, v);
      high = std::max(high, v);
    }
  }
  set_int_result(1, negative);
  set_int_result(2, positive);
  set_int_result(3, zero);
  set_real_result(5, low);
  set_real_result(6, high);
  if (put_int(OUT, 6, positive, 1, "Number of positive values =") != 0 ||
      put_int(OUT, 6, negative, 1, "          negative values =") != 0 ||
      put_int(APPEND, 6, zero, 1, "          zero values     =") != 0 ||
      put_real(APPEND, 6, eps, 1, " (smaller than") != 0 || put_text(OUT, ")") != 0 ||
      put_real(APPEND, 8, low, 1, " Minimum=") != 0 || put_text(APPEND, ", ") != 0)
    return 1;
  return put_real(OUT, 8, high, 1, " Maximum=");
}

int symmetrize() {
  // LOWHALF wins if both keywords are given. The named half is the source and the other is
  // overwritten; the diagonal is not touched.
  const bool lower = keyword_given("LO", 2) == 1;
  const bool upper = !lower && keyword_given("UP", 2) == 1;
  if (!lower && !upper) {
    write_message(2, "LOWHALF or UPHALF required");
    return 1;
  }
  for (int i = 1; i <= order(); ++i) {
    for (int j = i + 1; j <= order(); ++j) {
      if (lower) {
        matrix_area.at(i, j) = matrix_area.at(j, i);
      } else {
        matrix_area.at(j, i) = matrix_area.at(i, j);
      }
    }
  }
  renew_matrix_stamp();
  return put_text(OUT, "Matrix is now symmetrical.");
}

// ---- INVERSE, EIGENANALYSIS ---------------------------------------------------------------------

int inverse() {
  const int n = order();
  // The inversion runs on a copy, so a failure returns with matrix_area intact.
  for (int i = 1; i <= n; ++i) {
    for (int j = 1; j <= n; ++j) matrix_work.inversion(i, j) = matrix_area.at(i, j);
  }
  // The work copy no longer belongs to the inverse that was there before, so its stamp is cleared
  // before anything can fail. If invert_matrix refuses, an old stamp would otherwise still vouch
  // for overwritten cells.
  matrix_work.inversion_stamp = 0;
  float det = 0.0f;
  if (invert_matrix(det, n, INVERT_ANY) != 0) return 1;
  // Without NOS the inverse replaces the matrix, which then needs a new stamp. With NOS the matrix
  // stays and the work area takes over its stamp, marking the inverse as belonging to the present
  // contents.
  if (keyword_given("NOS", 3) == 0) {
    for (int i = 1; i <= n; ++i) {
      for (int j = 1; j <= n; ++j) matrix_area.at(i, j) = matrix_work.inversion(i, j);
    }
    renew_matrix_stamp();
  } else {
    matrix_work.inversion_stamp = matrix_area.stamp;
  }
  return put_real(OUT, 8, det, 1, "Determinant=");
}

// The eigenvalues d[0..n-1] as the variable labelled "eigvals" (or a free one), or as var# target.
int store_eigenvalues(std::span<const float> d, int n, int target) {
  static std::array<float, MATRIX_ORDER + 1> values{};
  // The eigenvalues arrive counted from 0, while the array given to store_result is counted from 1
  // and leaves element 0 unused.
  for (int k = 1; k <= n; ++k) values[static_cast<std::size_t>(k)] = d[static_cast<std::size_t>(k - 1)];
  int v = target;
  return store_result(v, values, n, "eigenvalues", "eigvals", 1, 0, 1);
}

int eigenanalysis() {
  const int n = order();
  // EVALUES= with a number both asks for storing and names the variable; the bare keyword asks for
  // storing and leaves target at -1.
  const bool store_values = keyword_given("EVAL", 4) == 1 || named_value_given(letter_slot('E')) != 0;
  int target = -1;
  if (named_value_given(letter_slot('E')) != 0 &&
      check_int_range(target, named_value(letter_slot('E')), 1, MATRIX_ORDER, "eig=") != 0)
    return 1;
  if (put_text(OUT, "Eigenvector/eigenvalue computation") != 0 ||
      put_text(OUT, ">>> is your MATRIX symmetrical?") != 0)
    return 1;
  static std::array<float, MATRIX_ORDER> d{};
  // The vectors are about to be written over any kept inverse, so its stamp is cleared first.
  matrix_work.inversion_stamp = 0;
  int status = 0;
  if (keyword_given("NORM", 4) == 1) {
    if (put_text(OUT, "Eigenvalues normalized") != 0) return 1;
    status =
        diagonalize_and_scale_vectors(matrix_area.values, n, MATRIX_ORDER, matrix_work.inversion_values, d);
  } else {
    status =
        diagonalize_symmetric_matrix(matrix_area.values, n, MATRIX_ORDER, matrix_work.inversion_values, d);
  }
  if (status != 0) return 1;
  matrix_area.title.put(14, "(eig.vect)");
  // The vectors replace the matrix only after the status test. The former cells are not kept, so a
  // second EIGENANALYSIS would work on the vectors.
  for (int i = 1; i <= n; ++i) {
    for (int k = 1; k <= n; ++k) matrix_area.at(i, k) = matrix_work.inversion(i, k);
  }
  renew_matrix_stamp();
  if (put_text(OUT, "Eigenvectors --> MATRIX") != 0) return 1;
  // Storing comes last: by now MATRIX holds the vectors and has its new stamp, whatever status
  // store_result returns.
  if (store_values) return store_eigenvalues(d, n, target);
  return 0;
}

// ---- SUBSET, DROP, DISPLAY ----------------------------------------------------------------------

int subset() {
  const int m = std::clamp(current_vlist.count, 0, MATRIX_ORDER);
  if (m > order()) {
    write_message(2, "More elements in list than in matrix");
    return 1;
  }
  // The whole list is checked before anything changes. Repeats are allowed as long as the list is
  // no longer than the matrix: 2 2 gives two equal rows.
  for (int a = 1; a <= m; ++a) {
    const int l = current_vlist.variables[static_cast<std::size_t>(a)];
    if (l < 1 || l > order()) {
      write_message(93, "Element " + std::to_string(l) + " not in MATRIX");
      return 1;
    }
  }
  // The new cells are read from a copy because source and target overlap. With the list 3 1, cell
  // (1,1) is overwritten by old (3,3) before old (1,1) is needed for cell (2,2).
  static MatrixArea old;
  old = matrix_area;
  const auto list = [](int a) {
    return static_cast<int>(current_vlist.variables[static_cast<std::size_t>(a)]);
  };
  for (int a = 1; a <= m; ++a) {
    for (int b = 1; b <= m; ++b) matrix_area.at(a, b) = old.at(list(b), list(a));
  }
  // With NOLAB the labels stay with their positions: after the list 3 1, the row taken from
  // element 3 carries the label of old row 1. Otherwise each label moves with its element.
  const bool keep_labels = keyword_given("NOLA", 4) == 1;
  if (!keep_labels) {
    for (int a = 1; a <= m; ++a) {
      matrix_area.row_labels[static_cast<std::size_t>(a)] = old.row_labels[static_cast<std::size_t>(list(a))];
    }
  }
  matrix_area.order = m;
  renew_matrix_stamp();
  if (keep_labels && (put_text(OUT, ">>> names modified") != 0 ||
                      put_text(OUT, ">>> Variable oriented C1/C2 shares names") != 0))
    return 1;
  return 0;
}

// Only the order, the case count and the kind are cleared; the cells, labels and title keep their
// contents. The new stamp separates a kept inverse from the dropped matrix.
int drop() {
  matrix_area.order = 0;
  matrix_area.cases = 0;
  matrix_area.kind = 0;
  renew_matrix_stamp();
  return put_text(OUT, "MATRIX dropped.");
}

int display() {
  if (put_text(APPEND, "MATRIX stored is: ") != 0 ||
      put_text(OUT, matrix_area.title_and_type().shown()) != 0 ||
      put_int(APPEND, 1, matrix_area.order, 1, "Number of variables=") != 0 ||
      put_int(APPEND, 1, matrix_area.cases, 1, " (N=") != 0)
    return 1;
  return put_text(OUT, ")");
}

// The length of word is passed to keyword_given as its letter count, so lengthening or shortening
// a word changes which keywords select the handler.
struct SubCommand {
  std::string_view word;  // keyword as recognised (its length counts)
  char letter;            // named value that also selects it, or blank
  bool needs_matrix;
  int (*run)();
};

// The order decides when several keywords are given: LIST together with DROP lists the matrix and
// does not drop it. STORE and SET do not ask for a stored matrix because they can set one up.
// DIAGONAL=const arrives as a named value, hence its letter.
constexpr std::array<SubCommand, 12> SUB_COMMANDS{{
    {"STO", ' ', false, store_from_work_area},
    {"SET", ' ', false, set_matrix},
    {"LOAD", ' ', true, load_into_work_area},
    {"LIST", ' ', true, list_matrix},
    {"SUM", ' ', true, summarize_matrix},
    {"DIAG", 'D', true, set_diagonal},
    {"CHE", ' ', true, check_matrix},
    {"SYM", ' ', true, symmetrize},
    {"INVE", ' ', true, inverse},
    {"EIGE", ' ', true, eigenanalysis},
    {"SUBS", ' ', true, subset},
    {"DROP", ' ', true, drop},
}};

}  // namespace

int cmd_matrix() {
  if (session_switches.help_request() != 0) return answer_help_request(MATRIX_HELP);
  // These defaults hold when no table row matches, so a bare MATRIX shows what is stored and still
  // requires a matrix.
  int (*run)() = display;
  bool needs_matrix = true;
  for (const SubCommand& s : SUB_COMMANDS) {
    if (keyword_given(s.word, static_cast<int>(s.word.size())) == 1 ||
        (s.letter != ' ' && named_value_given(letter_slot(s.letter)) != 0)) {
      run = s.run;
      needs_matrix = s.needs_matrix;
      break;
    }
  }
  if (needs_matrix && !check_wa_content(1, 1, 0)) return 1;
  if (run() != 0) return 1;
  // The options are reset only after the handler succeeds; a refused command returns with them
  // still set.
  reset_command_options();
  return 0;
}

}  // namespace kav
