// SHOW: the cases of the first listed variable that meet a criterion (hinges and fences, or a
// comparison with a value), named, listed with LIST's listing, saved or selected; and its
// ranking forms (TOP/BOTTOM, RANKS_FOR=, CloseTo=, AwayFrom=). Also the case-list selection
// that SHOW SELECTION and the table inspection make.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

namespace kav {

// The ranking forms: 1 TOP or BOTTOM, 2 RANKS_FOR=, 11 CloseTo=, 12 AwayFrom=. Reads the options
// and the variable list; 0 done (options cleared), 1 stopped. The line width is reset on exit.
int show_ranked(int form);

// One group of cases (case numbers cases[0..k-1]) with display kind: "All"/"No" and the plural
// case word when k >= total or k = 0; otherwise their display texts, order 0 in list order and
// 1 in reverse, both with the current column as left margin and the line ended on channel; order
// 2 in list order, the line left open. 0 done, 1 interrupted.
int list_case_group(int order, int channel, int kind, std::span<const std::int32_t> cases, int k, int total);

// Makes cases[0..k-1] (WA case numbers) the case-list selection made for variables of length
// base_length, with the selection text; first ">>> " + replaced on channel 2 when a selection or
// the filter was in force. Refreshes the status line.
int select_case_list(std::span<const std::int32_t> cases, int k, int base_length, std::string_view text,
                     std::string_view replaced);

}  // namespace kav
