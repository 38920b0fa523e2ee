// RESHAPE BYGROUPS: one complete set of the variables 1..nv per GVAR group; the cases of the
// first group stay in the source variables, each further group gets copies at nv locations
// further on. The GVAR is dropped afterwards.
// Reads current_vlist and the GVAR; writes the WA directory, values, labels and descriptors.
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "kernel/fetch.h"
#include "kernel/help_display.h"
#include "kernel/messages.h"
#include "kernel/option_queries.h"
#include "kernel/output_line.h"
#include "kernel/results.h"
#include "kernel/work_area.h"
#include "records/command_state.h"
#include "records/session_records.h"
#include "records/variable_list.h"
#include "records/work_area.h"
#include "workarea/workarea_commands.h"

namespace kav {
namespace {

constexpr int SCREEN = 2;

constexpr std::array<std::string_view, 9> RESHAPE_HELP{
    " Reshape the current WA.",
    "",
    " RESHAPE BYGROUPS{=var#} [NOTIE] [NOMODLAB]",
    "  Generates a complete set of variables for each group",
    "  defined by the GVAR",
    "",
    " Note that this command changes the structure of the current",
    " WA. The current WA must be rectangular and packed and should",
    " only contain vector-type variables.",
};

// The group's number written in width characters, "*" when it does not fit.
std::string group_digits(int g, int width) {
  std::string digits = std::to_string(g);
  if (static_cast<int>(digits.size()) > width) return std::string(static_cast<std::size_t>(width), '*');
  return std::string(static_cast<std::size_t>(width) - digits.size(), ' ') + digits;
}

// The group's name, or its number when it has none, without blanks.
std::string group_text(int g) {
  const WorkArea& wa = work_area;
  std::string text =
      g >= 1 && g <= wa.group_label_count ? std::string(group_label(g, 0).view()) : std::to_string(g);
  text.erase(std::remove(text.begin(), text.end(), ' '), text.end());
  return text;
}

// Ascending var#s as ranges ("5-6, 9"); a list too long for one message line ends in "and more".
std::string number_ranges(const std::vector<int>& numbers) {
  constexpr std::size_t ROOM = 22;  // the message stays within 80 columns
  std::string text;
  for (std::size_t i = 0; i < numbers.size();) {
    std::size_t j = i;
    while (j + 1 < numbers.size() && numbers[j + 1] == numbers[j] + 1) ++j;
    std::string range = std::to_string(numbers[i]);
    if (j > i) range += "-" + std::to_string(numbers[j]);
    if (!text.empty()) range = ", " + range;
    if (text.size() + range.size() > ROOM) return text + " and more";
    text += range;
    i = j + 1;
  }
  return text;
}

}  // namespace

int cmd_reshape() {
  if (session_switches.help_request() != 0) return answer_help_request(RESHAPE_HELP);
  WorkArea& wa = writable_work_area();
  if (session_switches.switches[SW_WA_HAS_DATA] == 0) {
    write_message(15, "WA empty - no data.");
    return 1;
  }
  if (session_switches.switches[SW_WA_PROTECTED] != 0) {
    put_text(SCREEN, "WA is protected.");
    return 1;
  }
  // Without a list of its own under ALLVARS the command works on every variable of the WA.
  if (global_option_flag(FLAG_VLIST_GIVEN) == 0 && session_settings.switch_words[1] == "ON") {
    int count = 0;
    for (int v = 1; v <= NVAR; ++v) {
      if (wa.directory[v].length != 0 && type_digit(wa.directory[v].type_code) != 0)
        current_vlist.variables[static_cast<std::size_t>(++count)] = v;
    }
    current_vlist.count = count;
  }
  const int nv = current_vlist.count;
  std::vector<bool> in_list(NVAR + 1, false);
  for (int j = 1; j <= nv; ++j) {
    const int v = current_vlist.variables[static_cast<std::size_t>(j)];
    const int length = v >= 1 && v <= NVAR ? wa.directory[v].length : 0;
    if (length == 0) {
      write_message(83, "WA must be PACKed for RESHAPE.");
      return 1;
    }
    if (length < 0) {
      write_message(21, "WA contains protected variables.");
      return 1;
    }
    if (!var_has_type(v, -1)) {
      write_message(179, "WA contains non-vector type variables.");
      return 1;
    }
    in_list[static_cast<std::size_t>(v)] = true;
  }
  // The sets are built from the variables 1..nv: the list must name exactly these.
  for (int v = 1; v <= nv; ++v) {
    if (!in_list[static_cast<std::size_t>(v)]) {
      write_message(83, "WA must be PACKed for RESHAPE.");
      return 1;
    }
  }
  if (turn_selection_off() != 0) return 1;
  if (named_value_given(letter_slot('B')) != 0) {
    write_message(0, "Not yet implemented!");
    return 1;
  }
  if (keyword_given("BY", 2) != 1) {
    write_message(5, "Reshape requires an option.");
    return 1;
  }
  if (wa.gvar_length == 0) {
    write_message(57, "BYGROUP requires a GVAR.");
    return 1;
  }
  int n = 0;
  int total = 0;
  if (check_analysis_variables(current_vlist, n, total, 9) != 0) return 1;
  if (n != wa.gvar_length || current_vlist.count != nv) {
    write_message(57, "Group/variable length mismatch.");
    return 1;
  }
  const std::set<std::int32_t> distinct(wa.gvar_groups.begin() + 1, wa.gvar_groups.begin() + 1 + n);
  const std::vector<std::int32_t> groups(distinct.begin(), distinct.end());
  const int k_groups = static_cast<int>(groups.size());
  if ((k_groups - 1) * nv > NVAR - nv) {
    write_message(36, "Not enough free variable locations.");
    return 1;
  }
  // The copies go to nv + 1 .. K * nv: variables there would be overwritten, which is said.
  std::vector<int> occupied;
  for (int t = nv + 1; t <= k_groups * nv; ++t) {
    int length = 0;
    if (var_exists_with_length(t, length)) occupied.push_back(t);
  }
  if (!occupied.empty()) {
    write_message(36, "The group copies would overwrite variables " + number_ranges(occupied) + ".");
    return 1;
  }

  std::vector<float> values(static_cast<std::size_t>(nv) * static_cast<std::size_t>(n));
  auto value = [&](int v, int c) -> float& {
    return values[static_cast<std::size_t>(c - 1) * static_cast<std::size_t>(nv) +
                  static_cast<std::size_t>(v - 1)];
  };
  for (int c = 1; c <= n; ++c) {
    for (int v = 1; v <= nv; ++v) value(v, c) = wa.x(v, c);
  }
  std::vector<int> counts(static_cast<std::size_t>(k_groups) + 1, 0);
  for (int k = 1; k <= k_groups; ++k) {
    int m = 0;
    for (int c = 1; c <= n; ++c) {
      if (wa.gvar_groups[static_cast<std::size_t>(c)] != groups[static_cast<std::size_t>(k - 1)]) continue;
      ++m;
      for (int v = 1; v <= nv; ++v) wa.x(v + (k - 1) * nv, m) = value(v, c);
    }
    counts[static_cast<std::size_t>(k)] = m;
  }

  const bool keep_ties = keyword_given("NOT", 3) == 1;
  const bool keep_labels = keyword_given("NOM", 3) == 1;
  const int width = k_groups < 10 ? 1 : 2;
  for (int v = 1; v <= nv; ++v) {
    const int type = type_digit(wa.directory[v].type_code);
    const std::int32_t tie = wa.directory[v].tie;
    const Text<8> label = wa.labels[static_cast<std::size_t>(v)];
    const Text<48> descriptor = wa.descriptors[static_cast<std::size_t>(v)];
    const std::size_t lp = std::min<std::size_t>(label.trimmed_length() + 1, k_groups < 10 ? 6 : 5);
    const std::size_t dp = std::min<std::size_t>(descriptor.trimmed_length() + 1, 37);
    for (int k = 1; k <= k_groups; ++k) {
      const int t = v + (k - 1) * nv;
      const std::int32_t g = groups[static_cast<std::size_t>(k - 1)];
      set_var_entry(t, counts[static_cast<std::size_t>(k)], type, keep_ties ? tie : g, 0);
      if (keep_labels) {
        set_var_label_descriptor(t, label.view(), descriptor.view());
      } else {
        set_var_label_descriptor(t, std::string(label.columns(1, lp - 1)) + "_" + group_digits(g, width),
                                 std::string(descriptor.columns(1, dp - 1)) + "(" + group_text(g) + ")");
      }
      if (update_var_summary(t, 0) != 0) return 1;
    }
  }
  wa.gvar_length = 0;
  if (put_text(SCREEN, "WA reshaped. GVAR dropped.") != 0) return 1;
  refresh_wa_summary();
  show_wa_status();
  return 0;
}

}  // namespace kav
