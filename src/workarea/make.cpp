// MAKE (mode 5 of cmd_weight_code): variables from other variables. The variables of a list
// concatenated into one, packed into a table variable, or one variable cut into pieces.
#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "kernel/fetch.h"
#include "kernel/messages.h"
#include "kernel/option_queries.h"
#include "kernel/options.h"
#include "kernel/output_line.h"
#include "kernel/prompts.h"
#include "kernel/results.h"
#include "kernel/work_area.h"
#include "records/case_selection.h"
#include "records/command_state.h"
#include "records/option_table.h"
#include "records/scratch.h"
#include "records/session_records.h"
#include "records/variable_list.h"
#include "records/work_area.h"
#include "workarea/weight_code.h"

namespace kav {

namespace {

// Builds new variables along one of two paths that make_command picks from the options.
// concatenate_or_table copies the selected cases of the listed variables into one result, which
// TABLE marks as a table through its type code. make_from goes the other way and cuts one
// variable, or the rows of a table, into pieces of equal length that are stored together. Both
// fill scratch_vectors.work1 from index 1 and read the current option table and variable list.
constexpr int NOTES = 6;

constexpr std::array<std::string_view, 13> MAKE_HELP{
    " Make variables from other variables",
    "",
    " - Concatenate variables into a new variable",
    "    MAKE vlist CONCATENATE[=newvar#] [TRANSPOSED] [<opt>]",
    "",
    " - Make a table variable from vlist",
    "    MAKE vlist TABLE[=tvar#] [INTEGER] [TRANSPOSED] [<opt>]",
    "",
    " - Make several variables from a single variable",
    "    MAKE vlist FROM=var# [TIE=tie#]    vlist lists variables to create.",
    "    MAKE FROM=var# [NCAS=n] [TIE=tie#] each new variable has n cases.",
    "",
    " <opt>  [STORE_GVAR]  [FIRSTDES | \"lab des\" | LAB_DES_READ]",
};

// i counts from 1 to current_vlist.count and is not checked here, so callers must keep to that
// range.
int listed(int i) {
  return current_vlist.variables[static_cast<std::size_t>(i)];
}

std::string command_head(std::size_t k) {
  std::string text(command_line.text.view());
  if (text.size() > k) text.resize(k);
  return text;
}

// The label and descriptor options: FIRSTDES, a quoted "lab des" or LAB_DES_READ.
int label_options(Text<8>& label, Text<48>& descriptor) {
  // The first option found decides, in this order. With none of them, label and descriptor keep
  // the defaults the caller has put in, so those must be set before the call.
  if (keyword_given("FIR", 3) == 1) {
    descriptor = work_area.descriptors[static_cast<std::size_t>(listed(1))].view();
    return 0;
  }
  if (option_table.quoted_count > 0) {
    const std::string text(option_table.quoted_text.view().substr(
        0, static_cast<std::size_t>(std::clamp<int>(option_table.quoted_count, 0, 60))));
    std::string work;
    std::string word;
    int length = 0;
    int next = 0;
    split_first_word(text, work, word, length, next);
    // An empty word leaves the default label in place; a longer one is cut to the 8 characters a
    // label holds.
    if (!word.empty()) label = std::string_view(word).substr(0, std::min<std::size_t>(word.size(), 8));
    if (next > 0 && static_cast<std::size_t>(next) <= text.size()) {
      // next is a position counted from 1, so next = 4 starts the rest at index 3. The test above
      // keeps substr inside the text.
      std::string rest = text.substr(static_cast<std::size_t>(next - 1));
      // When only blanks remain, find_first_not_of returns npos and the whole rest is erased,
      // which leaves the default descriptor standing.
      rest.erase(
          0, rest.find_first_not_of(' ') == std::string::npos ? rest.size() : rest.find_first_not_of(' '));
      split_first_word(rest, work, word, length, next);
      if (!word.empty())
        descriptor = std::string_view(word).substr(0, std::min<std::size_t>(word.size(), 48));
    }
    return 0;
  }
  if (keyword_given("LAB", 3) == 1) return prompt_label_descriptor(descriptor, label);
  return 0;
}

int target_of(char letter, std::string_view keyword, std::string_view name, int& target) {
  // Target 0 stands for no variable named. It is passed on to the store as it is, while a number
  // given with the option is read with the bounds 1 and NVAR.
  target = 0;
  const int slot = letter_slot(letter);
  if (named_value_given(slot) == 0) {
    keyword_given(keyword, 3);
    return 0;
  }
  return get_int_option(slot, OPTION_DEFAULT, 3, 0, 1, NVAR, name, target);
}

int concatenate_or_table(bool table) {
  int target = 0;
  if (table ? target_of('T', "TAB", "TAB", target) : target_of('C', "CON", "CON", target)) return 1;
  int n = 0;
  int total = 0;
  if (check_analysis_variables(current_vlist, n, total, 0) != 0) return 1;
  const int nv = current_vlist.count;
  // The product is taken in 64 bits so that it cannot overflow before the comparison. Once it has
  // passed, nv * n fits an int and the MCAS + 1 elements of y, which the lines below rely on.
  if (static_cast<std::int64_t>(nv) * n > MCAS) {
    write_exempt_message(17, "Resulting variable would exceed MCAS.");
    return 1;
  }
  const bool transposed = keyword_given("TRA", 3) == 1;
  // y is the shared scratch vector itself, not a copy, so its values must stay untouched until
  // store_result has been called.
  std::array<float, MCAS + 1>& y = scratch_vectors.work1;
  std::vector<std::int32_t> groups(static_cast<std::size_t>(nv * n) + 1, 0);
  int m = 0;
  if (!transposed) {
    // Variable by variable: two variables a and b with three cases give a1 a2 a3 b1 b2 b3 and
    // groups 1 1 1 2 2 2.
    for (int k = 1; k <= nv; ++k)
      for (int i = 1; i <= n; ++i) {
        y[static_cast<std::size_t>(++m)] =
            work_area.x(listed(k), case_selection.selected_cases[static_cast<std::size_t>(i)]);
        groups[static_cast<std::size_t>(m)] = k;
      }
  } else {
    // Case by case: the same input gives a1 b1 a2 b2 a3 b3 and groups 1 2 1 2 1 2.
    for (int i = 1; i <= n; ++i)
      for (int k = 1; k <= nv; ++k) {
        y[static_cast<std::size_t>(++m)] =
            work_area.x(listed(k), case_selection.selected_cases[static_cast<std::size_t>(i)]);
        groups[static_cast<std::size_t>(m)] = k;
      }
  }
  // A table is stored column by column, so its row count is the length of the inner loop above:
  // the cases normally, the variables when transposed.
  const int rows = transposed ? nv : n;
  Text<8> label;
  Text<48> descriptor;
  descriptor = command_head(48);
  std::int32_t type_code = 1;
  if (table) {
    // The row count goes into the thousands and the last digit marks a table: 3 rows give 3007, or
    // 3006 with INTEGER. make_from takes this code apart again.
    type_code = rows * 1000 + (keyword_given("INT", 3) == 1 ? 6 : 7);
    label = "Table";
    if (put_int(-NOTES, 8, rows, 1, "Made ") != 0 ||
        put_int(-NOTES, 8, rows > 0 ? m / rows : 0, 1, " rows x ") != 0 ||
        put_text(NOTES, " columns table.") != 0)
      return 1;
  } else {
    label = "CVAR";
  }
  if (label_options(label, descriptor) != 0) return 1;
  if (store_result(target, y, m, descriptor.view(), label.view(), type_code, 0, 1) != 0) return 1;
  // The stored groups hold each value's place in the variable list, not the number of its source
  // variable.
  if (keyword_given("STO", 3) == 1) {
    std::string description = "(source.vars) " + std::string(command_line.text.view());
    if (description.size() > 48) description.resize(48);
    if (store_gvar(groups, m, description) != 0) return 1;
  }
  work_area.result_ints[1] = target;
  work_area.result_ints[2] = m;
  return 0;
}

int make_from() {
  int from = 0;
  if (get_int_option(letter_slot('F'), OPTION_REQUIRED, 3, 0, 1, NVAR, "FROM=var#", from) != 0) return 1;
  int total = 0;
  int n = 0;
  if (fetch_selected_values(total, n, from) != 0) return 1;
  // The copy is indexed from 0, so the value at position p, counted from 1, is values[p - 1].
  const std::vector<float> values(scratch_vectors.analysis_values.begin() + 1,
                                  scratch_vectors.analysis_values.begin() + 1 + n);
  const std::int32_t type_code = work_area.directory[from].type_code;
  const int digit = type_digit(type_code);
  const bool vlist_given = global_option_flag(FLAG_VLIST_GIVEN) != 0;
  std::vector<int> targets;
  // Piece k holds the values at positions (k - 1) * ncas + 1 .. k * ncas, or, from a table, the
  // cells of row k in column order.
  int nv = 0;
  int ncas = 0;
  bool rows_of_table = false;
  // A table sets the number of pieces by itself and NCAS is not looked at: code 3007 gives 3 rows,
  // and 12 values then make 3 variables of 4 cases.
  if (digit == 6 || digit == 7) {
    nv = std::abs(type_code) / 1000;
    if (vlist_given && current_vlist.count != nv) {
      write_message(0, "vlist should match number of rows.");
      return 1;
    }
    ncas = nv > 0 ? n / nv : 0;
    rows_of_table = true;
    if (vlist_given)
      for (int k = 1; k <= nv; ++k) targets.push_back(listed(k));
  } else if (named_value_given(letter_slot('N')) != 0) {
    // The division below needs ncas to be at least 1, hence the lower bound. With 12 values NCAS=4
    // makes 3 variables, while NCAS=5 leaves a remainder of 2 and is refused. targets stays empty
    // in this branch.
    if (get_int_option(letter_slot('N'), OPTION_REQUIRED, 4, 0, 1, MCAS, "ncas=", ncas) != 0) return 1;
    nv = n / ncas;
    if (n % ncas != 0) {
      write_exempt_message(76, "MAKE: N/NCAS must exactly match the n. of vars to make.");
      return 1;
    }
  } else {
    nv = current_vlist.count;
    // Tested before the division, as an empty list would make nv zero.
    if (nv <= 0) {
      write_message(3, "Variable list required: it names the variables to make.");
      return 1;
    }
    ncas = n / nv;
    if (n % nv != 0) {
      write_exempt_message(76, "MAKE: N/nvar(vlist) must exactly match the n for the new vars.");
      return 1;
    }
    for (int k = 1; k <= nv; ++k) targets.push_back(listed(k));
  }
  int tie = 0;
  if (get_int_option(letter_slot('T'), OPTION_DEFAULT, 4, 0, 1, MCAS, "Tie=tie#", tie) != 0) return 1;
  std::string base_label = trimmed_copy(work_area.labels[static_cast<std::size_t>(from)].view());
  // Six characters plus the two-column piece number fill the 8 characters of a label.
  if (base_label.size() > 6) base_label.resize(6);
  std::string base_descriptor = trimmed_copy(work_area.descriptors[static_cast<std::size_t>(from)].view());
  // 44 characters plus "(k)" make 47, within the 48 of a descriptor. From piece 10 on the number
  // becomes "*", so the suffix keeps its three characters.
  if (base_descriptor.size() > 44) base_descriptor.resize(44);
  std::array<float, MCAS + 1>& y = scratch_vectors.work1;
  std::vector<ResultVariable> results;
  for (int k = 1; k <= nv; ++k) {
    for (int i = 1; i <= ncas; ++i) {
      // For a table of 3 rows, piece 2 takes positions 2, 5, 8 and so on; for plain pieces of 4
      // cases it takes positions 5 to 8.
      const int position = rows_of_table ? (i - 1) * nv + k : (k - 1) * ncas + i;
      y[static_cast<std::size_t>(i)] = values[static_cast<std::size_t>(position - 1)];
    }
    const std::string label = base_label + format_field("(I2)", k, true, 2);
    const std::string descriptor =
        base_descriptor + "(" + (k < 10 ? std::to_string(k) : std::string("*")) + ")";
    // Without a variable list each piece gets target 0, as in target_of.
    const int target = targets.empty() ? 0 : targets[static_cast<std::size_t>(k - 1)];
    results.push_back(result_variable(target, y, ncas, descriptor, label, 1, tie, 1));
  }
  // Nothing is stored until all pieces have been built.
  return store_results(results);
}

}  // namespace

// The span only refers to MAKE_HELP, which has static storage, so it stays valid for the whole
// run.
const std::span<const std::string_view> MAKE_HELP_LINES{MAKE_HELP};

int make_command() {
  const bool from_given = named_value_given(letter_slot('F')) != 0;
  // The letter T has two meanings: with FROM it is TIE=tie#, so T with a value asks for a table
  // only when FROM is absent.
  const bool table =
      keyword_given("TAB", 3) == 1 || (!from_given && named_value_given(letter_slot('T')) != 0);
  // Tested before FROM, so CONCATENATE wins when both are given; together with TABLE it still
  // makes a table.
  if (named_value_given(letter_slot('C')) != 0 || keyword_given("CON", 3) == 1)
    return concatenate_or_table(table);
  if (table) return concatenate_or_table(true);
  if (from_given) return make_from();
  write_exempt_message(5, "MAKE requires an option.");
  return 1;
}

}  // namespace kav
