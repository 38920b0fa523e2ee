// DLINE: density lines (one-line histograms) of the variables of a list, as digits or, with
// CODED, as density symbols. Reads current_vlist, option_table and case_selection; writes Z$ and,
// with CODED, $0 and $1.
#pragma once

namespace kav {

// DLINE. 0 done; 1 stopped early (help written, a variable not fetched, FREQMIN= refused, output
// interrupted).
int cmd_dline();

}  // namespace kav
