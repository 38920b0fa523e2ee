// The configuration command C1, C2, CONF: what C1 and C2 hold, STORE, the joint plot of both,
// SETDIM, relabelling, EXCHANGE, LOAD into the work area, REMOVE, DROP, and the listings, highlight,
// profile and plot of one configuration. Reads option_table and current_vlist; writes c1_config,
// c2_config, config_case_labels, the MATRIX labels (STORE), WA variables and casids (LOAD).
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <utility>

#include "dimensional/configuration_plot.h"
#include "dimensional/configuration_services.h"
#include "dimensional/dimensional_commands.h"
#include "kernel/channels.h"
#include "kernel/command_queue.h"
#include "kernel/help_display.h"
#include "kernel/messages.h"
#include "kernel/option_queries.h"
#include "kernel/options.h"
#include "kernel/output_line.h"
#include "kernel/results.h"
#include "records/matrix_area.h"
#include "records/option_table.h"
#include "records/session_records.h"
#include "records/variable_list.h"

namespace kav {
namespace {

// Chooses C1 or C2 from the command code and keywords, then runs the first option that matches in
// a fixed order of tests. Small changes are written straight into the chosen record through
// references, while STORE, the listings, highlight and profile go to define_c1 or define_c2 under
// a mode number. STORE, DPLOT and SETDIM are tried before the content check, and the other options
// after it. The hundreds of a configuration's kind tell case points from other points, which
// steers both the joint plot and the casids given on loading.
constexpr int OUT = 1;
constexpr int WINDOW = 2;
constexpr int APPEND = 0;
constexpr int C2_CODE = 216;
constexpr int LIST_MODE = 3;
constexpr int PROFILE_MODE = 5;
constexpr int HIGHLIGHT_MODE = 6;
constexpr int SHOW_MODE = 7;

constexpr std::array<std::string_view, 16> HELP_FIRST{
    " C1 <opt> Examine and manage C1 (same as CONFIG)",
    " C2 >opt> Examine and manage C2 (same as CONFIG SCORES/CONFIG     SECOND)",
    " Command requires/uses C1, resp. C2",
    "",
    " <opt> | [INFO]",
    "       | [d1,d2] PLOT [XVAR][YVAR] [GVAR | TAB ] <popt>",
    "       | LIST [LIM=cut | LIMIT=(min,max)] [SHORT | STAT]",
    "       |      [NOSORT | {ASC|DESC} {KEY=#dim}]",
    "       | LIST CODED [Div=val] {NOSORT |{ASC|DESC} {KEY=#dim}",
    "       | SHOW d1 [CODED {Div=val}] [STAT] [NCOORD=n]",
    "       | d1,d2 DPLOT [ALPHA | CONF] <popt>",
    "       | HIGHLIGHT [CUT=val] [SHORT]",
    "       | [dimlist] PROFILE [SELECT] [UNIT{=val}]",
    "",
    " <popt> [NUMBER | LABEL][FULL][BIG][DETAIL {OVER}] [NOLEGEND]",
    "",
};

constexpr std::array<std::string_view, 13> HELP_SECOND{
    " (C1/C2 continued)",
    "",
    "       | SETDIM=(ncoord,ndim) [\"name\"]",
    "       | vlist STORE \"nam\" [VARLABEL | CASLABEL]|",
    "       | LOAD [TIE=tie#] [AT=var#] [NOMODcasid]",
    "       | CASLABEL",
    "       | VARLABEL",
    "       | EXCHANGE  ",
    "       | DROP  ",
    "       | REMOVE DIM=ndim",
    "",
    " C1 ROTATE [VARIMAX] | QUARTIMAX [NOSCORES | COEFFS]",
    "",
};

// The coordinates of a joint plot: x at [0..], y 3100 further on.
std::array<float, 2 * 3100> joint_values{};

// The fields of C1 or C2 that the command changes, whichever it is.
struct ConfigFields {
  // References into the global record, so an assignment to a member changes C1 or C2 at once.
  Text<24>& title;
  std::int32_t& kind;
  std::int32_t& points;
  std::int32_t& dims;
  // The largest point count the chosen record can hold, used as the upper limit in SETDIM.
  int capacity;
};

// Any number other than 2 selects C1.
ConfigFields fields(int which) {
  if (which == 2) return {c2_config.title, c2_config.kind, c2_config.points, c2_config.dimensions, C2_POINTS};
  return {c1_config.title, c1_config.kind, c1_config.points, c1_config.dimensions, C1_POINTS};
}

// Ends with status 1 even when all the text was shown, so a help request does not count as a
// completed command.
int show_help() {
  if (show_command_help() != 0) return 1;
  if (write_help_lines(HELP_FIRST) != 0) return 1;
  if (page_pause(0) != 0) return 1;
  write_help_lines(HELP_SECOND);
  return 1;
}

int info_line(int which) {
  const ConfigView c = config_view(which);
  const std::string name = which == 2 ? "C2" : "C1";
  if (c.points <= 0) return put_text(WINDOW, name + " is empty.");
  if (put_text(APPEND, name + " :") != 0 || put_text(APPEND, c.title.shown()) != 0 ||
      put_int(APPEND, 1, c.dims, 1, " dim=") != 0)
    return 1;
  return put_int(WINDOW, 1, c.points, 1, " # coord=");
}

int show_info() {
  if (info_line(1) != 0 || info_line(2) != 0) return 1;
  return 0;
}

// Both numbers must lie in 1..dims. A dimension the user left out arrives as 0 and is therefore
// refused with the same message.
bool dimensions_in(const ConfigView& c, int d1, int d2, std::string_view text) {
  if (d1 >= 1 && d1 <= c.dims && d2 >= 1 && d2 <= c.dims) return true;
  write_message(99, text);
  return false;
}

int joint_plot() {
  if (c1_config.points <= 0 || c2_config.points <= 0) {
    write_message(95, "Both configs required for DPLOT");
    return 1;
  }
  const ConfigView one = config_view(1);
  const ConfigView two = config_view(2);
  // The variable list is read here as dimension numbers, counted from element 1; a missing entry
  // becomes 0, which the checks below reject.
  const int d1 = current_vlist.count >= 1 ? current_vlist.variables[1] : 0;
  const int d2 = current_vlist.count >= 2 ? current_vlist.variables[2] : 0;
  if (!dimensions_in(one, d1, d2, "C1 does not contain requested dimensions")) return 1;
  if (!dimensions_in(two, d1, d2, "C2 does not contain requested dimensions")) return 1;
  if (put_int(APPEND, 8, d1, 1, "Plot dim#") != 0 || put_int(OUT, 8, d2, 1, " and ") != 0) return 1;
  if (put_text(APPEND, " C1 is ") != 0 || put_text(APPEND, one.title.shown()) != 0 ||
      put_text(APPEND, "| C2 is ") != 0 || put_text(OUT, two.title.shown()) != 0)
    return 1;
  // Kinds 100 to 199 mark case points: 103 / 100 is 1, 203 / 100 is 2.
  const bool c1_cases = one.kind / 100 == 1;
  const bool c2_cases = two.kind / 100 == 1;
  // Later tests override earlier ones, so ALPHA wins over CONF, and CONF over the numbering used
  // for equal kinds. Different kinds without a keyword keep mode 0, which prints no legend line.
  int mode = 0;
  if (one.kind / 100 == two.kind / 100) mode = 3;
  if (keyword_given("CONF", 4) == 1) mode = 4;
  if (keyword_given("ALP", 3) == 1) {
    mode = c1_cases ? 6 : 5;
    if (c1_cases && !c2_cases && put_text(OUT, ">>> Origins of C1 and C2 are not of the same kind") != 0)
      return 1;
  }
  // C1 leads when its points are cases; otherwise C2 leads, even if neither holds cases. The
  // letters and number ranges in the legend follow this order, not the order of the names.
  const ConfigView& first = c1_cases ? one : two;
  const ConfigView& second = c1_cases ? two : one;
  const int k = first.points;
  const int n = k + second.points;
  // Start of the y half of joint_values. The two halves stay apart as long as n does not exceed
  // 3100.
  constexpr std::size_t Y = 3100;
  for (int i = 1; i <= k; ++i) {
    joint_values[static_cast<std::size_t>(i - 1)] = first.at(i, d1);
    joint_values[Y + static_cast<std::size_t>(i - 1)] = first.at(i, d2);
  }
  for (int i = 1; i <= second.points; ++i) {
    // The second set follows directly on the first. With 20 and 5 points it fills elements 20 to
    // 24, which the legend numbers 21 to 25.
    joint_values[static_cast<std::size_t>(k + i - 1)] = second.at(i, d1);
    joint_values[Y + static_cast<std::size_t>(k + i - 1)] = second.at(i, d2);
  }
  const std::string a = c1_cases ? "C1" : "C2";
  const std::string b = c1_cases ? "C2" : "C1";
  int status = 0;
  if (mode == 3) {
    status = put_int(APPEND, 8, k, 1, a + " numbered from 1 to ") != 0 ||
             put_int(APPEND, 8, k + 1, 1, " " + b + " from ") != 0 || put_int(OUT, 8, n, 1, " to ") != 0;
  } else if (mode == 5 || mode == 6) {
    status = put_text(OUT, " " + a + " shown in uppercase " + b + " in lowercase");
  } else if (mode == 4) {
    status = put_text(OUT, a + " shown as A, " + b + " shown as B");
  }
  if (status != 0) return 1;
  // The array keeps values from earlier, larger plots, so both halves are cut to n before they are
  // passed on.
  const std::span<const float> all(joint_values);
  plot_configuration(mode, all.subspan(0, static_cast<std::size_t>(n)),
                     all.subspan(Y, static_cast<std::size_t>(n)), n, k);
  return 0;
}

// Both values are checked before either is stored.
int set_dimensions(int which) {
  // Three elements because the list is filled from element 1: SETDIM=(40,3) is read as 40 points
  // in values[1] and 3 dimensions in values[2].
  std::array<float, 3> values{};
  int count = 0;
  if (get_value_list(letter_slot('S'), 2, "SETDIM=(ncoord,ndim)", values, 2, count) != 0) return 1;
  ConfigFields f = fields(which);
  int ndim = 0;
  int ncoord = 0;
  if (check_int_range(ndim, values[2], 1, MXFAC, "# of dimensions") != 0) return 1;
  if (check_int_range(ncoord, values[1], 1, f.capacity, "# of coordinates") != 0) return 1;
  // Only the counts and the title change; the coordinates and the kind stay as they were.
  f.dims = ndim;
  f.points = ncoord;
  // Cut to 21 characters so that the name ends before the mark *U* in positions 22 to 24. Without
  // a quoted name the old title stays, apart from those three positions.
  if (option_table.quoted_count > 0) f.title.put(1, option_table.quoted_text.view().substr(0, 21));
  f.title.put(22, "*U*");
  if (put_int(APPEND, 8, ncoord, 1, "Configuration set to ") != 0) return 1;
  return put_int(OUT, 8, ndim, 1, " by ");
}

int exchange_configurations() {
  // Only this direction needs a test against C1_POINTS, and it must precede the swap so that a
  // refusal leaves both configurations whole.
  if (c2_config.points > C1_POINTS) {
    write_message(90, "Transfer impossible, C1 size too small");
    return 1;
  }
  // The larger count of each kind is taken so that neither side loses values: 30 by 2 against 12
  // by 4 swaps 30 rows of 4 columns. Cells outside a configuration's own shape travel along but
  // are not covered by its counts.
  const int p = std::clamp(std::max(c1_config.points, c2_config.points), 0, C1_POINTS);
  const int d = std::clamp(std::max(c1_config.dimensions, c2_config.dimensions), 0, MXFAC);
  for (int i = 1; i <= p; ++i)
    for (int k = 1; k <= d; ++k) std::swap(c1_config.at(i, k), c2_config.at(i, k));
  // Title, counts and kind must move together with the coordinates, or each set would be read with
  // the other's shape and origin.
  std::swap(c1_config.title, c2_config.title);
  std::swap(c1_config.points, c2_config.points);
  std::swap(c1_config.dimensions, c2_config.dimensions);
  std::swap(c1_config.kind, c2_config.kind);
  return put_text(WINDOW, "Configs exchanged.");
}

// The label a loaded point gives its case: the casid label for case points, else the MATRIX
// label (the point's number beyond the MATRIX labels).
std::string loaded_casid(int kind, int i) {
  if (kind / 100 == 1) return std::string(config_case_labels[static_cast<std::size_t>(i)].view());
  // Tested before the label is fetched, as row_labels is indexed by i and the MATRIX labels end at
  // MATRIX_ORDER.
  if (i > MATRIX_ORDER) return std::to_string(i);
  return std::string(utf8_prefix(matrix_area.row_labels[static_cast<std::size_t>(i)].view(), 4));
}

// One element more than MCAS because point i is put at index i; element 0 is not used.
std::array<float, MCAS + 1> loaded_values{};

int copy_configuration_to_list(int which) {
  const ConfigView c = config_view(which);
  // L is used when given, T when it is given alone. With neither, L is queried and its default
  // applies: list 99 for C1, 100 for C2.
  const int slot = named_value_given(letter_slot('L')) != 0 || named_value_given(letter_slot('T')) == 0
                       ? letter_slot('L')
                       : letter_slot('T');
  int list = 0;
  if (get_int_option(slot, OPTION_DEFAULT, 1, which == 2 ? 100 : 99, 1, 100, "Listno=", list) != 0) return 1;
  int start = 0;
  const bool at = named_value_given(letter_slot('A')) != 0;
  // The start number is asked for only when A was given. AT=10 with three dimensions then requests
  // variables 10, 11 and 12; without it each result is passed 0 as its number.
  if (at && get_int_option(letter_slot('A'), OPTION_DEFAULT, 1, 1, 1, 100, "At=", start) != 0) return 1;
  std::vector<ResultVariable> results;
  // One result variable per dimension, with the points as its cases.
  for (int d = 1; d <= c.dims; ++d) {
    for (int i = 1; i <= c.points; ++i) loaded_values[static_cast<std::size_t>(i)] = c.at(i, d);
    const std::string label = dimension_label(d);
    const std::string descriptor = std::string(Text<8>(label).view()) + "  " + std::string(c.title.view());
    results.push_back(
        result_variable(at ? start + d - 1 : 0, loaded_values, c.points, descriptor, label, 1, list, 1));
  }
  // The casids further down are touched only after the variables have been stored, so a failed
  // store leaves the old ones.
  if (store_results(results, [list] { return put_int(OUT, 8, list, 1, "Configuration copied as list#"); }) !=
      0)
    return 1;
  refresh_wa_summary();
  if (keyword_given("NOM", 3) == 1) return 0;
  // Only the first c.points casids are renamed; NOMOD skips this step.
  for (int i = 1; i <= c.points; ++i) set_casid(i, loaded_casid(c.kind, i));
  return put_text(OUT, "Casids modified.");
}

int remove_dimensions(int which) {
  ConfigFields f = fields(which);
  int n = 1;
  if (get_int_option(letter_slot('D'), OPTION_DEFAULT, 1, 1, 1, f.dims, "Dim=", n) != 0) return 1;
  // At least two dimensions must remain. From 3, removing 1 leaves 2 and is done; removing 2 would
  // leave 1 and is declined with a notice, not with an error status.
  if (f.dims - n <= 1) return put_text(WINDOW, ">>> 1 dimension left, not done (use DROP)");
  // The highest-numbered dimensions go, simply by lowering the count; their coordinates are not
  // cleared.
  f.dims -= n;
  return 0;
}

// A service call of define_c1/define_c2 with the paging of its listing, the options reset after.
int run_service(int which, int mode) {
  // Mode 1 is STORE, which is run without listing paging.
  if (mode != 1) arm_listing_paging(1);
  const int status = which == 2 ? define_c2(mode) : define_c1(mode);
  // Comes after the service, which still runs under the options of this command; the status is
  // kept aside meanwhile.
  reset_command_options();
  return status;
}

}  // namespace

int process_configuration_command(int code) {
  if (session_switches.help_request() != 0) return show_help();
  // The keywords SCO and SEC select the second configuration even when the command was entered as
  // C1 or CONF.
  const int which = code == C2_CODE || keyword_given("SCO", 3) == 1 || keyword_given("SEC", 3) == 1 ? 2 : 1;
  // Reports on both configurations, whichever one was named, and also when no keyword was given.
  if (option_table.keywords[1].is_blank() || keyword_given("INFO", 4) == 1 || keyword_given("?", 1) == 1)
    return show_info();
  // STORE and SETDIM can give an empty configuration its size, and DPLOT makes its own test of
  // both, so these three must stay ahead of the content check.
  if (keyword_given("STO", 3) == 1) return run_service(which, 1);
  if (keyword_given("DPL", 3) == 1) return joint_plot();
  if (named_value_given(letter_slot('S')) != 0) return set_dimensions(which);
  if (!check_wa_content(which == 2 ? 3 : 2, 1, 0)) return 1;
  ConfigFields f = fields(which);
  if (keyword_given("CAS", 3) == 1) {
    // Replaces the hundreds and keeps the last two digits: 203 becomes 103. Labels and coordinates
    // are not touched.
    f.kind = 100 + f.kind % 100;
    return 0;
  }
  if (keyword_given("VAR", 3) == 1) {
    f.kind = 200 + f.kind % 100;
    return 0;
  }
  if (keyword_given("EXC", 3) == 1) {
    const int status = exchange_configurations();
    reset_command_options();
    return status;
  }
  if (keyword_given("LOA", 3) == 1) return copy_configuration_to_list(which);
  if (keyword_given("LIS", 3) == 1) return run_service(which, LIST_MODE);
  if (keyword_given("HIG", 3) == 1) return run_service(which, HIGHLIGHT_MODE);
  if (keyword_given("SHO", 3) == 1) return run_service(which, SHOW_MODE);
  if (keyword_given("REM", 3) == 1) return remove_dimensions(which);
  if (keyword_given("DRO", 3) == 1) {
    // A point count of 0 is what marks a configuration as empty here; the title, kind and
    // coordinates stay in the record.
    f.points = 0;
    f.dims = 0;
    return put_text(WINDOW, "Requested configuration dropped.");
  }
  if (keyword_given("PLO", 3) == 1) return plot_configuration_dimensions(config_view(which));
  if (keyword_given("PRO", 3) == 1) return run_service(which, PROFILE_MODE);
  if (keyword_given("ROT", 3) == 1) return cmd_rotate(0);
  write_message(5, "Unknown option " + std::string(option_table.keywords[1].view()));
  return 1;
}

}  // namespace kav
