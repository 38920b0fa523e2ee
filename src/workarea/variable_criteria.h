// The working state of VARS, DS and DESCRIBE, and the criterion step they share: each variable of
// the current list is judged by one number (a statistic of its selected values, a directory value,
// a MATRIX entry, a C1 coordinate, its value at one case, a value from another variable, or its
// correlation with a Y variable); IF keeps the variables whose value stands in a relation to a
// given one and SORT orders the list by the values. Without a criterion IF tests the raw values
// (IFVAL) and SORT orders the list by var#.
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "records/limits.h"
#include "records/text.h"
#include "workarea/correlation_helpers.h"

namespace kav {

// Criterion codes.
constexpr int CRIT_MEDIAN = 1;
constexpr int CRIT_MIDSPREAD = 2;
constexpr int CRIT_MEAN = 3;
constexpr int CRIT_SD = 4;
constexpr int CRIT_CENTER = 5;
constexpr int CRIT_RANGE = 6;
constexpr int CRIT_MINIMUM = 7;
constexpr int CRIT_MAXIMUM = 8;
constexpr int CRIT_UPPER_HINGE = 9;
constexpr int CRIT_LOWER_HINGE = 10;
constexpr int CRIT_UPPER_INNER = 11;
constexpr int CRIT_LOWER_INNER = 12;
constexpr int CRIT_UPPER_OUTER = 13;
constexpr int CRIT_LOWER_OUTER = 14;
constexpr int CRIT_SUM = 15;
constexpr int CRIT_PERCENTILE = 16;
constexpr int CRIT_KURTOSIS = 17;
constexpr int CRIT_SKEWNESS = 18;
constexpr int CRIT_MATRIX = 19;
constexpr int CRIT_VALUES_FROM = 20;
constexpr int CRIT_C1 = 21;
constexpr int CRIT_CASE = 22;
constexpr int CRIT_CORRELATION = 23;

struct VarsCommandState {
  // The command.
  std::int32_t list_command = 0;  // 4 VARS, 5 DESCRIBE, 6 DS (command code minus 800)
  std::int32_t column = 1;        // column of the command line where parsing stands
  std::int32_t line_ended = 0;    // nothing more on the command line
  std::int32_t list_mode = 0;     // 0 the new list replaces the current one, 1 ADD, 2 REMOVE
  std::int32_t all_given = 0;     // ALL was given
  std::int32_t new_count = 0;     // entries a list-building option wrote; 0: the list's own count stands
  std::array<std::int32_t, NVAR + 1> previous_list{};  // [1..previous_count] the list before the command
  std::int32_t previous_count = 0;
  Text<60> search_text;                 // the quoted string in upper case
  Text<48> match_text;                  // the part of a label or descriptor compared with it
  std::int32_t start_column = 1;        // S= (string search) or the first key column (ALPHABETIZE)
  std::int32_t end_column = 8;          // last column compared
  std::int32_t has_wildcards = 0;       // search_text holds a "*"
  std::int32_t search_descriptors = 0;  // the string is matched against descriptors
  std::int32_t type_wanted = 0;         // TYPE= value
  std::int32_t output_channel = 19;     // 1 PRINT, 11 WRITE, else 19 (variable documentation)
  std::int32_t sort_descending = 0;     // ALPHABETIZE and criterion SORT order
  std::array<Text<SORT_KEY_LENGTH>, NVAR + 1> sort_keys{};  // [1..] ALPHABETIZE keys

  // The criterion.
  std::int32_t criterion_code = 0;                 // 1..23; 0 none
  std::int32_t criterion_parameter = 0;            // case number (Case=), Y var# (R), C1 dimension (C1)
  float percentile_fraction = 0.0f;                // P= / 100
  Text<40> criterion_description;                  // shown after "Criterion is "
  std::int32_t absolute_values = 0;                // selection and sorting use absolute values
  std::int32_t show_criterion = 0;                 // DS lists the criterion values
  std::array<float, NVAR + 1> criterion_values{};  // [1..value_count] values used to select and sort
  std::array<float, NVAR + 1> shown_values{};      // [1..value_count] the values before the absolute step
  std::array<std::int32_t, NVAR + 1> candidate_list{};  // [1..value_count] var#s that survive IF
  std::array<std::int32_t, NVAR + 1>
      order_index{};  // new list position k takes candidate_list(order_index(k))
  std::int32_t value_count = 0;
  // [1..] the shown value of each entry of the new list; UNIQUE and ALPHABETIZE move it with
  // its entry, so each listed variable keeps its own value.
  std::array<float, NVAR + 1> listed_values{};
};

extern VarsCommandState vars_command_state;

// The criterion step of VARS, DS and DESCRIBE (SORT or IF given). Leaves the new list in
// current_vlist and new_count set: value_count after a criterion, 0 after IFVAL and the plain
// SORT. Status 0, or 1 after its message (current_vlist may then hold a partial list: the
// caller restores the previous one).
int apply_variable_criteria();

// Value of criterion code 1..18 for variable v whose n selected values are x[1..n] (1-based,
// n held to the span; sorted in place by some codes). Code 5 reads the directory instead. NaN where it is not
// defined (no values; SKEW and KURT of a constant).
float variable_criterion(int code, int v, std::span<float> x, int n);

}  // namespace kav
