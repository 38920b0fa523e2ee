// REEXPRESS: a workbench for re-expressions. Each variable of the list is fetched once; the
// sub-commands work on a working copy and show the effect next to the previous state; APPLY
// stores the working values, MARK marks the descriptor, NEXT and QUIT leave it unchanged.
#include "explore/reexpress.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "explore/boxplot.h"
#include "explore/boxplot_kernel.h"
#include "explore/compare.h"
#include "kernel/analysis_checks.h"
#include "kernel/channels.h"
#include "kernel/coding.h"
#include "kernel/command_queue.h"
#include "kernel/fetch.h"
#include "kernel/help_display.h"
#include "kernel/limit_side.h"
#include "kernel/messages.h"
#include "kernel/option_queries.h"
#include "kernel/options.h"
#include "kernel/output_line.h"
#include "kernel/prompts.h"
#include "kernel/results.h"
#include "kernel/simple_expressions.h"
#include "kernel/statistics.h"
#include "kernel/utilities.h"
#include "kernel/work_area.h"
#include "language/parser.h"
#include "language/variable_list.h"
#include "records/case_selection.h"
#include "records/command_state.h"
#include "records/option_table.h"
#include "records/scratch.h"
#include "records/session_records.h"
#include "records/work_area.h"

namespace kav {
namespace {

constexpr std::array<std::string_view, 10> ENTRY_HELP{
    " A collection of tools for re-expressing variables.",
    "",
    " REEXPRESS vlist",
    "",
    " REEXPRESS lets you search for an appropriate reexpression,",
    " compare the effect of the reexpression before applying it",
    " to the variable in the work area.",
    "",
    " ==> Enter the REEXPRESS tool (module) and use subcommands.",
    "     Type ? within REEXPRESS for more information.",
};

constexpr std::array<std::string_view, 20> TOOL_HELP_1{
    " Search for a reexpression of the current variable. Use any",
    " command shown below to see how it affects the variable; the",
    " variable itself is not changed until you APPLY the current",
    " reexpression to it.",
    "",
    " If you enter REEXPRESS with a variable list, you will start",
    " with the first variable, then go to the second and so forth",
    " (one at a time).",
    "",
    " When done with the current variable, go to the next variable",
    " in the list or quit:",
    "",
    " APply [NEW] [CONTINUE]  (W[RITE] and SAve are synonyms)",
    "   Apply the current reexpression to the current variable",
    "   then go the next variable (if last, quit Reexpress)",
    "     NEW       Create new variable instead of overwriting old.",
    "     CONTINUE  Apply, but continue with the same variable",
    " N(ext) variable, leave current variable unchanged.",
    " Q(uit) Quit now, current variable not changed. Remaining",
    "    variables (if present) not processed.",
};
constexpr std::array<std::string_view, 22> TOOL_HELP_2{
    "",
    " Power transformations:",
    "  Reexpression: UP, DOwn (the ladder)",
    "       CUbe, SQuare, SR (sq.root) LOg, RR(rec.root),",
    "       REciprocal, RS (Rec.square) RAw",
    "   POWER=pow Reexpression using pow as exponent",
    "       Note: POWER does not interact with ladder commands!",
    "",
    " Other reexpression commands:",
    "  SCale [POSITION_ONLY]      Remove minimum, divide by range",
    "  STandarize                 Remove median, divide by midspread",
    "  NOrmalize                  Remove median",
    "  NICE [Limit=([low,],high)] Scale to a range (def. 0-100)",
    "  REPLACE FAR|OUT|ADJ|Dep=d  Replace by specified value",
    "      BY=val|MEDIAN|MISSING ",
    "  +|-|*|/|% num              Add, subtract ... a constant num",
    "",
    "  Display summaries and diagnostics",
    "  SUmmary [PLOT]             Show summaries [Symmetry plot]",
    "  LAdder [REEXPRESSED]       Display ladder of power boxplots",
    "  DL/DC [<dopt>]             Display (DC=coded) density line",
    "",
};
constexpr std::array<std::string_view, 17> TOOL_HELP_3{
    "",
    " Utility commands:",
    "  PTrans                   Use power transformed variable",
    "                           as new raw variable",
    "  BAck                     Back to last reexpression",
    "  ORig/UNDO                Back to original variable",
    "  MArk                     Mark, go to next variable",
    "",
    "  SHow ALL | Box| Dline ",
    "           | Numbers       Control reexpression display",
    "  INFO or VAR              Information on vlist",
    "  HIstory                  Show reexpression history",
    "  PRint [OFF]              Print file control",
    "  DEscriptor               Enter a new descriptor",
    "  <return>                 Redisplay current reexpression",
    "  ? or Help                This message",
    "",
};
constexpr std::array<std::string_view, 5> DESCRIPTOR_HELP{
    " Enter a new descriptor for the current variable in order",
    " to reflect the changes. Note the descriptor of the variable",
    " will only be changed if you apply the reexpression to the",
    " variable.",
    "",
};

// Ladder positions -2..5: name, code for the descriptor flags.
struct Rung {
  std::string_view name;
  std::string_view code;
};
// The index is the position minus TOP_RUNG: Cube at -2 is element 0, Raw at 0 is element 2 and
// RecSquare at 5 is element 7. A rung added or moved here also changes the bounds below, the
// numbers in word_command and the argument of apply_ladder_power.
constexpr std::array<Rung, 8> RUNGS{{{"Cube", "CU"},
                                     {"Square", "SQ"},
                                     {"Raw", "  "},
                                     {"SquareRoot", "SR"},
                                     {"Log", "LO"},
                                     {"RecipRoot", "RR"},
                                     {"Reciprocal", "RE"},
                                     {"RecSquare", "RS"}}};
constexpr int TOP_RUNG = -2;
constexpr int BOTTOM_RUNG = 5;

constexpr std::string_view LETTERS = "HEDCBAZYXW";  // letter values of rows 2..11

constexpr int OUT = 1;
constexpr int SCREEN = 2;
constexpr int HISTORY_SIZE = 20;
constexpr std::size_t TEXT_LENGTH = 30;
constexpr std::size_t LINE_COPY = 40;
constexpr std::size_t MESSAGE_LENGTH = 80;
constexpr std::size_t STATUS_LENGTH = 60;
constexpr std::size_t DESCRIPTOR_LENGTH = 48;
constexpr std::size_t DESCRIPTOR_PROMPT_LENGTH = 70;
// The longest result fills the descriptor exactly: 42 characters of text, then a bracket, four
// flags and a bracket make 48, which is DESCRIPTOR_LENGTH.
constexpr int FLAGS_LATEST = 43;  // the flags start here at the latest
constexpr int PICTURE_WIDTH = 70;
constexpr int SUMMARY_BOUND = MCAS;
constexpr int PLOT_WIDTH = 40;
constexpr int PLOT_ROWS = 14;
constexpr int PLOT_SYMBOL = 4;
constexpr float LEAST_DIVISOR = 0.001f;
constexpr float LEAST_RANGE = 0.001f;
// A power nearer to 0 than this is taken as the logarithm, since x to the power 0 would turn every
// value into 1.
constexpr float LEAST_POWER = 0.001f;
constexpr float LOWEST_POWER = -10.0f;
constexpr float HIGHEST_POWER = 1.0e10f;
constexpr float NICE_HIGH = 100.0f;

// What run_tool does after a sub-command: stay shows the variable again, next goes on to the
// following one, quit ends with status 0 and stop with status 1. After failed the flags are rolled
// back; an interactive session carries on, other runs end with status 1.
enum class Step { stay, next, quit, failed, stop };

// The state of one run of the tool.
struct Tool {
  int position = 0;  // in the list
  int v = 0;
  Text<8> label;
  Text<48> descriptor;  // the pending descriptor
  int n = 0;
  // All hold n values from element 0, in the order fetched. fetched stays as read, for ORIG;
  // working is what APPLY stores; previous serves BACK; base is what the power moves start from;
  // candidate holds a result until checked() has accepted it.
  std::vector<float> fetched, working, previous, base, candidate;
  std::vector<float> previous_base;  // the power base before the last accepted re-expression
  // Entries 1 to h are in use and h is the current one; element 0 stays empty.
  std::array<std::string, HISTORY_SIZE + 1> history;
  int h = 1;
  // It also acts as a signal: accept() does nothing while it is blank.
  std::string text;  // the current re-expression
  // Four places: '>' for a shift to positive values, one letter for the last standardization, and
  // two for the code of the ladder rung. apply() puts them in brackets behind the descriptor.
  std::string flags = "    ";
  // The rung of the last ladder move, -2 to 5; 0 is Raw. UP lowers the number and DOWN raises it.
  int ladder = 0;
  // Tells apply() whether there is something to save.
  bool changed = false;
  // BACK reaches one step: using it clears this until the next accepted re-expression.
  bool previous_available = false;
  // Makes the next display() show the former picture above the new one.
  bool new_display = false;
  // Set by a ladder or POWER move before its result is checked. It tells accept() to keep the
  // base, and one_subcommand to restore the ladder if the move is not accepted.
  bool power_move = false;
  bool numbers = true;
  bool box = true;
  bool dline = true;
  int channel = SCREEN;
  std::string message;
  std::array<std::string, PICTURE_LINES> picture;
  std::array<int, PICTURE_LINES> lengths{};
  int marked = 0;
  std::string status;
};

// A prefix test on the three-character, blank-padded word. A blank in the pattern therefore
// matches the end of a short word: "N " fits N but not NICE.
bool word_is(const std::string& word, std::string_view two) {
  return word.compare(0, two.size(), two) == 0;
}

void set_status(Tool& t, bool after_print) {
  const std::string print = t.channel == OUT ? " PRINT" : " NOPRT";
  const std::string label = trimmed_copy(t.label.view());
  t.status = after_print ? "Reexpress: " + label + print + "  ? for help"
                         : "Reexpress " + label + print + ": Type a command or ? for help";
  if (t.status.size() > STATUS_LENGTH) t.status.resize(STATUS_LENGTH);
}

// A sorted copy of the working values.
std::vector<float> sorted_working(const Tool& t) {
  // Sorting a copy leaves the working values in case order, which apply() needs to put each one
  // back in its case.
  std::vector<float> x(t.working);
  sort_values(x.data(), t.n);
  return x;
}

void build_picture(Tool& t) {
  for (int k = 0; k < PICTURE_LINES; ++k) {
    t.picture[static_cast<std::size_t>(k)].clear();
    t.lengths[static_cast<std::size_t>(k)] = 0;
  }
  std::vector<float> x = sorted_working(t);
  const int n = t.n;
  if (t.numbers) {
    float lower = 0.0f;
    float upper = 0.0f;
    // x must be sorted for the hinges and the median, and hold at least one value for front() and
    // back(); begin_variable refuses an empty variable.
    hinges(1, x.data(), n, lower, upper);
    const float median = quantile_sorted(x.data(), n, 0.5f);
    t.picture[0] = composed_text([&] {
      put_text(-OUT, "O:  ");
      put_real(-OUT, 8, x.front(), 0, "");
      set_column(30);
      put_real(-OUT, 8, x.back(), 0, "");
    });
    t.picture[1] = composed_text([&] {
      put_text(-OUT, "H:");
      set_column(8);
      put_real(-OUT, 8, lower, 0, "");
      set_column(25);
      put_real(-OUT, 8, upper, 0, "");
    });
    t.picture[2] = composed_text([&] {
      put_text(-OUT, "M:");
      set_column(15);
      put_real(-OUT, 8, median, 0, "");
    });
  }
  if (t.dline) {
    // The density line gets a copy of its own, so the working values cannot be disturbed.
    std::vector<float> y(t.working);
    std::array<std::int32_t, PICTURE_WIDTH> counts{};
    std::array<CharacterCell, PICTURE_WIDTH> line{};
    draw_density_line(1, 0, y.data(), n, counts.data(), line.data(), PICTURE_WIDTH, PICTURE_WIDTH, 0.0f,
                      0.0f);
    t.picture[3] = trimmed_copy(cells_text(line.data(), line.size()));
  }
  if (t.box) {
    // The boxplot routine counts its values from 1, so the sorted values are copied in behind a
    // filler element.
    std::vector<float> one(static_cast<std::size_t>(n) + 1, 0.0f);
    std::copy(x.begin(), x.end(), one.begin() + 1);
    std::array<float, 7> fences{};
    std::string line(PICTURE_WIDTH, ' ');
    const std::string symbols{get_plot_symbol(21), get_plot_symbol(22), get_plot_symbol(1),
                              get_plot_symbol(24)};
    schematic_plot_line(one, n, fences, line, symbols);
    t.picture[4] = trimmed_copy(line);
  }
  for (int k = 0; k < PICTURE_LINES; ++k)
    t.lengths[static_cast<std::size_t>(k)] = static_cast<int>(t.picture[static_cast<std::size_t>(k)].size());
}

// The order matters after a re-expression: t.picture still holds the drawing of the former state,
// so it has to be printed before build_picture replaces it. The former state goes to the screen
// alone, the current one to the chosen channel.
int display(Tool& t) {
  show_status_text(t.status);
  const int ch = t.channel;
  if (!t.message.empty()) {
    if (put_text(ch, "Message: " + t.message.substr(0, std::min(t.message.size(), MESSAGE_LENGTH))) != 0)
      return 1;
    // Cleared once shown, so a message appears a single time.
    t.message.clear();
  }
  if (put_text(-ch, "Reexpress: ") != 0 || item_text(ch, 15, t.v) != 0) return 1;
  if (t.new_display) {
    // With one history entry there is no earlier one, so entry 1 is used again.
    const int last = std::max(t.h - 1, 1);
    if (put_text(SCREEN, "Last reexpression: " + t.history[static_cast<std::size_t>(last)]) != 0) return 1;
    if (print_stored_lines(SCREEN, t.lengths, t.picture) != 0) return 1;
    for (auto& line : t.picture) line.clear();
    t.lengths.fill(0);
    if (put_text(ch, "Current reexpression: " + t.history[static_cast<std::size_t>(t.h)]) != 0) return 1;
    t.new_display = false;
  } else if (put_text(ch, t.history[static_cast<std::size_t>(t.h)]) != 0) {
    return 1;
  }
  build_picture(t);
  return print_stored_lines(ch, t.lengths, t.picture);
}

// Starts variable number position of the list; 1 when it cannot be fetched.
int begin_variable(Tool& t) {
  // A failure here ends the tool, not just this variable. The channel, the SHOW switches and the
  // count of marked variables are not reset, so they carry over from one variable to the next.
  t.v = current_vlist.variables[static_cast<std::size_t>(t.position)];
  int total = 0;
  int n = 0;
  int status = fetch_selected_values(total, n, t.v);
  if (status == 0 && n < 1) status = list_is_empty();
  if (status == 0 && !all_finite(&scratch_vectors.analysis_values[1], n)) status = refuse_non_finite(t.v);
  if (status != 0) {
    put_text(SCREEN, "REEXPRESS not entered.");
    return 1;
  }
  t.n = n;
  // Copied out of the shared scratch vector, so the session on this variable no longer depends on
  // what is put there later.
  t.fetched.assign(&scratch_vectors.analysis_values[1], &scratch_vectors.analysis_values[1] + n);
  // All copies start equal, so a power move has a valid base from the first command on.
  t.working = t.base = t.previous = t.previous_base = t.candidate = t.fetched;
  t.ladder = 0;
  t.flags = "    ";
  t.changed = false;
  t.previous_available = false;
  t.new_display = false;
  t.h = 1;
  t.history[1] = "No transformation";
  t.message.clear();
  t.label = get_var_label_descriptor(t.v, t.descriptor);
  set_status(t, false);
  return display(t);
}

// Accepts the candidate when a text was set.
void accept(Tool& t) {
  // Takes over t.candidate as the working values. Callers set t.text first, and come through
  // checked(), which has made sure the numbers are finite.
  if (trimmed_copy(t.text).empty()) return;
  // The history holds 20 entries; once it is full, a new text overwrites the last one.
  t.h = std::min(t.h + 1, HISTORY_SIZE);
  std::string text = t.text.substr(0, std::min(t.text.size(), TEXT_LENGTH));
  t.history[static_cast<std::size_t>(t.h)] = text;
  // The old state must be saved before working and base are overwritten, or BACK would have
  // nothing to return to.
  t.previous = t.working;
  t.previous_base = t.base;
  t.working = t.candidate;
  // A power move keeps the base, so moves along the ladder do not pile up: from a base of 4, SR
  // gives 2, and LO after it takes the log of 4, not of 2. Other moves make their result the new
  // base and put the ladder back to Raw.
  if (!t.power_move) {
    t.base = t.candidate;
    if (t.ladder != 0) {
      t.ladder = 0;
      t.message = "Reexpressed variable is new raw for power transforms.";
    }
  }
  t.new_display = true;
  t.changed = true;
  t.previous_available = true;
}

// The candidate must hold finite numbers before it is taken.
Step checked(Tool& t) {
  // A re-expression can overflow, for instance a cube of large values. Clearing the text makes
  // sure that the refused candidate cannot be accepted.
  if (!all_finite(t.candidate.data(), t.n)) {
    refuse_overflow(t.v);
    t.text.clear();
    return Step::failed;
  }
  accept(t);
  return Step::stay;
}

// The power base shifted to start at 1 when a value is 0 or negative, into candidate.
void shifted_base(Tool& t, std::vector<float>& x) {
  // Logs, roots and reciprocals need positive values. If the smallest is above 0 the base is used
  // as it is; otherwise minimum - 1 is taken off, so -3, 0, 5 become 1, 4, 9. t.base itself is
  // unchanged. The note is appended to t.text, so the caller must have set that already.
  x = t.base;
  float low = 0.0f;
  float high = 0.0f;
  vector_min_max(x.data(), t.n, low, high);
  if (low > 0.0f) return;
  std::vector<float> work(static_cast<std::size_t>(t.n));
  Text<8> tag;
  standardize_for_boxplot(10, x.data(), work.data(), t.n, tag);
  t.flags[0] = '>';
  t.message = "Rescaled (some values <=0).";
  t.text += "; Rescaled to > 0";
}

Step ladder_rung(Tool& t, int position) {
  // Has to be set before checked(), because accept() looks at it to decide whether the base stays.
  t.power_move = true;
  const Rung& r = RUNGS[static_cast<std::size_t>(position - TOP_RUNG)];
  t.text = r.name;
  std::vector<float> x;
  shifted_base(t, x);
  // Adding 3 turns positions -2 to 5 into the numbers 1 to 8, so Raw is 3.
  apply_ladder_power(position + 3, x.data(), t.candidate.data(), t.n);
  // Set before the result is known; one_subcommand puts the old rung back if the move is refused.
  t.ladder = position;
  const Step step = checked(t);
  // The code goes in after acceptance and replaces that of the former rung; Raw writes two blanks
  // and so removes it.
  if (step == Step::stay) t.flags.replace(2, 2, r.code);
  // A rung accepted keeps its ladder position: accept() only resets it for other moves.
  return step;
}

// Starts from the same base as the ladder but leaves t.ladder alone, so a later UP or DOWN counts
// from the last rung used, not from this power.
Step power(Tool& t) {
  float p = 0.0f;
  if (get_real_option(letter_slot('P'), OPTION_REQUIRED, 1, 0.0f, LOWEST_POWER, HIGHEST_POWER, "POWER", p) !=
      0)
    return Step::failed;
  t.power_move = true;
  const bool logs = std::fabs(p) < LEAST_POWER;
  t.text = logs ? "Power=0 (logs base 10)" : "Power=" + power_number_text(p);
  std::vector<float> x;
  shifted_base(t, x);
  for (int i = 0; i < t.n; ++i) {
    const double v = x[static_cast<std::size_t>(i)];
    const double r = logs ? std::log10(v) : std::pow(v, static_cast<double>(p));
    // Negative powers reverse the order of positive values, so the sign is turned to keep it: with
    // p = -1, the values 2 and 4 become -0.5 and -0.25 instead of 0.5 and 0.25.
    t.candidate[static_cast<std::size_t>(i)] = static_cast<float>(!logs && p < 0.0f ? -r : r);
  }
  return checked(t);
}

Step arithmetic(Tool& t, int code, float value, const std::string& line) {
  // The codes follow the operators + - * / %, so the last two are the ones that divide. A divisor
  // below 0.001 in size is refused, of either sign.
  if (code >= SUB_ADD + 3 && std::fabs(value) < LEAST_DIVISOR) {
    write_message(83, "/val zero divide.");
    return Step::failed;
  }
  for (int i = 0; i < t.n; ++i) {
    // Worked out in double and narrowed when stored; a result too large for that is caught by
    // checked().
    const double x = t.working[static_cast<std::size_t>(i)];
    double r = x;
    switch (code) {
      case SUB_ADD:
        r = x + value;
        break;
      case SUB_ADD + 1:
        r = x - value;
        break;
      case SUB_ADD + 2:
        r = x * value;
        break;
      case SUB_ADD + 3:
        r = x / value;
        break;
      default:
        // Expresses x as a percentage of the value: 5 with "% 20" gives 25.
        r = x / value * 100.0;
        break;
    }
    t.candidate[static_cast<std::size_t>(i)] = static_cast<float>(r);
  }
  // The history shows the command as it was typed.
  t.text = line;
  return checked(t);
}

Step standardize(Tool& t, int mode, char flag, std::string_view text) {
  // The work is done in place on the candidate, so the working values survive a failure.
  t.candidate = t.working;
  std::vector<float> work(static_cast<std::size_t>(t.n));
  Text<8> tag;
  if (standardize_for_boxplot(mode, t.candidate.data(), work.data(), t.n, tag) != 0) return Step::failed;
  t.text = text;
  const Step step = checked(t);
  // All modes share this one place, so a later standardization replaces the letter of an earlier
  // one.
  if (step == Step::stay) t.flags[1] = flag;
  return step;
}

Step nice(Tool& t, const std::string& line) {
  float low = 0.0f;
  float high = NICE_HIGH;
  if (named_value_given(letter_slot('L')) != 0) {
    std::array<float, 3> given{};
    int count = 0;
    if (get_value_list(letter_slot('L'), 1, "Limit=", given, 2, count) != 0) return Step::failed;
    // A single number is the upper end and the lower end stays 0; a pair gives both. The numbers
    // read start at element 1.
    if (count == 1) {
      high = given[1];
    } else {
      low = given[1];
      high = given[2];
    }
  }
  // The difference is taken in double, and the negated form also refuses a NaN limit as well as
  // limits given in the wrong order.
  if (!(static_cast<double>(high) - low >= LEAST_RANGE)) {
    write_message(5, "high-low too small");
    return Step::failed;
  }
  float min = 0.0f;
  float max = 0.0f;
  vector_min_max(t.working.data(), t.n, min, max);
  // A linear map of the smallest value to low and the largest to high. With values from 2 to 6 and
  // Limit=(0,10), the value 3 becomes 0 + 1/4 * 10 = 2.5.
  const double range = static_cast<double>(max) - min;
  for (int i = 0; i < t.n; ++i) {
    const double x = t.working[static_cast<std::size_t>(i)];
    // A constant variable maps onto the lower end.
    const double r = range > 0.0 ? low + (x - min) / range * (static_cast<double>(high) - low) : low;
    t.candidate[static_cast<std::size_t>(i)] = static_cast<float>(r);
  }
  t.text = line;
  return checked(t);
}

Step replace(Tool& t, const std::string& line) {
  // The sorted copy serves to find the limits and the median; the replacement itself runs over the
  // values in case order.
  std::vector<float> x = sorted_working(t);
  const int n = t.n;
  float low = 0.0f;
  float high = 0.0f;
  std::array<float, FENCE_VALUES> fence{};
  // Needed in every case, since the hinges also give the scale for the comparisons further down.
  hinges_and_fences(1, x.data(), n, fence.data());
  if (named_value_given(letter_slot('D')) != 0) {
    int d = 1;
    // The depth may go up to the middle, so low cannot pass high: with n = 10, d = 2 takes the 2nd
    // and 9th values and d = 5 the 5th and 6th. With n = 9 and d = 5 both are the 5th.
    if (get_int_option(letter_slot('D'), OPTION_REQUIRED, 1, 1, 1, (n + 1) / 2, "DEPTH", d) != 0)
      return Step::failed;
    low = x[static_cast<std::size_t>(d - 1)];
    high = x[static_cast<std::size_t>(n - d)];
  } else if (named_value_given(letter_slot('O')) != 0) {
    // A value given under O sets both limits directly. It is tested before the bare keyword OUT,
    // which stands for the inner fences.
    std::array<float, 3> given{};
    int count = 0;
    if (get_value_list(letter_slot('O'), 2, "OUTSIDE=(low,high)", given, 2, count) != 0) return Step::failed;
    low = given[1];
    high = given[2];
  } else if (keyword_given("FAR", 3) == 1) {
    low = fence[LOWER_OUTER_FENCE - 1];
    high = fence[UPPER_OUTER_FENCE - 1];
  } else if (keyword_given("OUT", 3) == 1) {
    low = fence[LOWER_INNER_FENCE - 1];
    high = fence[UPPER_INNER_FENCE - 1];
  } else if (keyword_given("ADJ", 3) == 1) {
    low = fence[LOWER_HINGE - 1];
    high = fence[UPPER_HINGE - 1];
  } else {
    write_message(5, "Specify FAR, OUT, ADJ or DEPTH=d.");
    return Step::failed;
  }
  // A value on a limit (a fence as the decimal it means) is not replaced.
  const double hs = hinge_scale(fence[LOWER_HINGE - 1], fence[UPPER_HINGE - 1]);
  // Counted before anything is changed: with nothing beyond the limits the command ends without a
  // history entry, and BY= is not even looked at.
  int lows = 0;
  int highs = 0;
  for (const float value : t.working) {
    lows += below_limit(value, low, hs) ? 1 : 0;
    highs += above_limit(value, high, hs) ? 1 : 0;
  }
  if (lows + highs == 0) {
    t.message = "No values replaced.";
    return Step::stay;
  }
  float by = 0.0f;
  // The median is that of the values before the replacement, since x was sorted from them.
  if (named_value_given(letter_slot('B')) != 0) {
    by = named_value(letter_slot('B'));
  } else if (keyword_given("MED", 3) == 1) {
    by = quantile_sorted(x.data(), n, 0.5f);
  } else if (keyword_given("MIS", 3) == 1) {
    by = get_session_real(0, 0);
  } else {
    write_message(5, "BY=, MEDIAN or MISS required.");
    return Step::failed;
  }
  // The same two tests as in the count above, so the numbers reported match the values replaced.
  t.candidate = t.working;
  for (float& value : t.candidate)
    if (below_limit(value, low, hs) || above_limit(value, high, hs)) value = by;
  if (put_text(-t.channel, "# of low values replaced=") != 0 || put_int(t.channel, 8, lows, 0, "") != 0 ||
      put_text(-t.channel, "# of high values replaced=") != 0 || put_int(t.channel, 8, highs, 0, "") != 0)
    return Step::stop;
  t.text = line;
  return checked(t);
}

// The letter-value table of the working values and, with PLOT, the symmetry plot.
Step summary(Tool& t) {
  // Row 0 of the letter values is the median and row count - 1 the two extremes; the rows between
  // get a letter each. The working values are copied first and not changed here.
  std::vector<float> x(t.working);
  const int n = t.n;
  std::vector<float> depth(static_cast<std::size_t>(SUMMARY_BOUND));
  std::vector<float> lower(static_cast<std::size_t>(SUMMARY_BOUND));
  std::vector<float> upper(static_cast<std::size_t>(SUMMARY_BOUND));
  int count = 0;
  compute_letter_values(n, depth.data(), lower.data(), upper.data(), x.data(), count, SUMMARY_BOUND);
  const int ch = t.channel;
  const int fw = std::max(output_line.formats.real_width[1], 1);
  const double m = lower[0];
  // The headings follow the width of a real number: with fw = 10 they stand in columns 15, 26 and
  // 37.
  set_column(1);
  if (put_text(-ch, "Let  low") != 0) return Step::stop;
  set_column(fw + 5);
  if (put_text(-ch, "high") != 0) return Step::stop;
  set_column(2 * fw + 6);
  if (put_text(-ch, "mid") != 0) return Step::stop;
  set_column(3 * fw + 7);
  if (put_text(ch, " p") != 0) return Step::stop;
  if (put_text(-ch, " M ") != 0 || put_real(ch, 1, lower[0], 0, "") != 0) return Step::stop;
  // The plot counts its points from 1, so px and py begin with a filler, while ps begins with a
  // real entry.
  std::vector<float> px(1, 0.0f);
  std::vector<float> py(1, 0.0f);
  std::vector<float> ps;
  for (int k = 2; k <= count - 1; ++k) {
    const auto i = static_cast<std::size_t>(k - 1);
    std::string label;
    // The ten letters last for rows 2 to 11; further rows are labelled with their depth, cut to a
    // whole number.
    if (k <= 11) {
      label = std::string(" ") + LETTERS[static_cast<std::size_t>(k - 2)] + " ";
    } else {
      label = format_field("(I3)", static_cast<double>(truncate_to_int(depth[i])), true, 3);
    }
    const double mid = (static_cast<double>(lower[i]) + upper[i]) / 2.0;
    // Estimates the power that would make the two letter values symmetric about the median, as 1
    // minus the slope dy / dx. With m = 4, lower 2 and upper 10: mid = 6, dx = (36 + 4) / 16 =
    // 2.5, dy = 2, so p = 1 - 0.8 = 0.2. Symmetric values have dy = 0 and give p = 1, no change.
    const double dx = ((upper[i] - m) * (upper[i] - m) + (lower[i] - m) * (lower[i] - m)) / (4.0 * m);
    const double dy = mid - m;
    const double p = 1.0 - dy / dx;
    // A median of 0, or letter values that both equal it, leave no usable quotient. Such a row
    // shows "!!!!!" and is left out of the median of p and of the plot.
    const bool valid = m != 0.0 && dx != 0.0 && std::isfinite(p);
    if (put_text(-ch, label) != 0 || put_real(-ch, 1, lower[i], 0, "") != 0 || put_text(-ch, " ") != 0 ||
        put_real(-ch, 1, upper[i], 0, "") != 0 || put_text(-ch, " ") != 0 ||
        put_real(-ch, 1, static_cast<float>(mid), 0, "") != 0 || put_text(-ch, " ") != 0)
      return Step::stop;
    if ((valid ? put_real(ch, 9, static_cast<float>(p), 0, "") : put_text(ch, "!!!!!")) != 0)
      return Step::stop;
    if (valid) {
      ps.push_back(static_cast<float>(p));
      px.push_back(static_cast<float>(dx));
      py.push_back(static_cast<float>(dy));
    }
  }
  // The extremes get a mid value but no p, so they do not enter the median of p either.
  const auto e = static_cast<std::size_t>(count - 1);
  if (put_text(-ch, " O ") != 0 || put_real(-ch, 1, lower[e], 0, "") != 0 || put_text(-ch, " ") != 0 ||
      put_real(-ch, 1, upper[e], 0, "") != 0 || put_text(-ch, " ") != 0 ||
      put_real(ch, 1, static_cast<float>((static_cast<double>(lower[e]) + upper[e]) / 2.0), 0, "") != 0)
    return Step::stop;
  if (put_text(-ch, "Median p=") != 0) return Step::stop;
  if ((ps.empty() ? put_text(ch, "!!!!!")
                  : put_real(ch, 9, quantile(ps.data(), static_cast<int>(ps.size()), 0.5f), 0, "")) != 0)
    return Step::stop;
  // Needs at least one valid point. The ranges also count from 1: smallest and largest dx in 1 and
  // 2, those of dy in 3 and 4.
  if (keyword_given("PL", 2) == 1 && ps.size() > 0) {
    const int points = static_cast<int>(ps.size());
    std::array<float, 5> ranges{};
    vector_min_max(&px[1], points, ranges[1], ranges[2]);
    vector_min_max(&py[1], points, ranges[3], ranges[4]);
    std::vector<std::string> lines(PLOT_ROWS + 1);
    ScatterCanvas canvas{lines, 1, 1};
    draw_scatter_plot(ch, 11, px, py, PLOT_WIDTH, points, canvas, get_plot_symbol(PLOT_SYMBOL), ranges,
                      get_line_metric(4, 0));
  }
  return Step::stay;
}

// Mode 1 is the plain density line, as in the picture, and mode 2 the coded one. A line that
// cannot be drawn is a refused command; a failed write ends the tool.
Step density(Tool& t, int mode) {
  std::vector<float> x(t.working);
  std::array<std::int32_t, PICTURE_WIDTH> counts{};
  std::array<CharacterCell, PICTURE_WIDTH> line{};
  if (draw_density_line(mode, 0, x.data(), t.n, counts.data(), line.data(), PICTURE_WIDTH, PICTURE_WIDTH,
                        0.0f, 0.0f) != 0)
    return Step::failed;
  return put_trimmed_text(t.channel, cells_text(line.data(), line.size())) != 0 ? Step::stop : Step::stay;
}

Step descriptor(Tool& t) {
  // A quoted text on the command line is taken without asking. Otherwise the prompt repeats as
  // long as the answer begins with "?". Either way this sets the pending descriptor; the variable
  // gets it through APPLY or MARK.
  if (option_table.quoted_length > 0) {
    t.descriptor = option_table.quoted_text.view();
    return Step::stay;
  }
  for (;;) {
    std::string answer;
    if (prompt_input("*New descriptor:", answer, DESCRIPTOR_PROMPT_LENGTH) != 0) return Step::failed;
    if (!answer.empty() && answer[0] == '?') {
      if (write_help_lines(DESCRIPTOR_HELP) != 0) return Step::stop;
      continue;
    }
    t.descriptor = answer;
    return Step::stay;
  }
}

Step apply(Tool& t) {
  const bool new_variable = keyword_given("NEW", 3) == 1;
  const bool stay = keyword_given("CON", 3) == 1;
  // With NEW even unchanged values are stored, as a copy. Without it there is nothing to save, and
  // the tool stays on the variable.
  if (!t.changed && !new_variable) {
    return put_text(t.channel, ">>> Variable does not need saving.") != 0 ? Step::stop : Step::stay;
  }
  std::string descriptor = trimmed_copy(t.descriptor.view());
  if (t.changed) {
    // The text is cut to leave room for the bracketed flags, so the end of a long descriptor is
    // lost, not the flags.
    const std::size_t at = std::min(descriptor.size(), static_cast<std::size_t>(FLAGS_LATEST - 1));
    descriptor = descriptor.substr(0, at) + "(" + t.flags + ")";
  }
  int target = new_variable ? 0 : t.v;
  int length = 0;
  int type = 0;
  int tie = 0;
  get_var_info(t.v, length, type, tie);
  const int total = std::abs(length);
  // The storing routines count the values from 1, hence the filler in front.
  std::vector<float> values(static_cast<std::size_t>(t.n) + 1, 0.0f);
  std::copy(t.working.begin(), t.working.end(), values.begin() + 1);
  const CaseSelection& cs = case_selection;
  int status = 0;
  // The working values cover just the n cases fetched. So the whole stored variable is read first
  // and the selected cases are replaced in it; storing n values directly would lose the others. A
  // new variable has no old values to keep and takes the other branch.
  if (!new_variable && (cs.selection_in_force != 0 || cs.missval_active != 0)) {
    // Under a case selection the values of the cases left out stay as they are.
    std::vector<float> whole(static_cast<std::size_t>(total) + 1, 0.0f);
    for (int c = 1; c <= total; ++c) whole[static_cast<std::size_t>(c)] = work_area.x(t.v, c);
    place_case_values(whole, values, t.n, cs.selected_cases, total);
    status = store_result(target, whole, total, descriptor, t.label.view(), 1, 0, 1);
  } else {
    status = store_case_result(target, values, t.n, total, descriptor, t.label.view(), 1, 0, 1);
  }
  // The working values are untouched by a failed store, so an interactive user can try again.
  if (status != 0) return Step::failed;
  if (stay) {
    // Saved but still current: a second APPLY has nothing to do until another re-expression is
    // accepted. Working values, base and history are kept.
    t.changed = false;
    return Step::stay;
  }
  return Step::next;
}

Step mark(Tool& t) {
  std::string d(t.descriptor.view());
  // Padded or cut to the full 48 characters, so the mark stands in the last three places whatever
  // the length; text already there is overwritten.
  d.resize(DESCRIPTOR_LENGTH, ' ');
  d.replace(DESCRIPTOR_LENGTH - 3, 3, "*?*");
  t.descriptor = d;
  // Written to the variable at once, without APPLY. It includes a pending new descriptor, but not
  // the re-expressed values.
  set_var_label_descriptor(t.v, t.label.view(), d);
  ++t.marked;
  if (put_text(t.channel, "marked") != 0) return Step::stop;
  return Step::next;
}

Step info(Tool& t) {
  const int ch = t.channel;
  if (put_text(ch, "Variable list contains the following variables:") != 0) return Step::stop;
  for (int k = 1; k <= current_vlist.count; ++k) {
    // Variables before the current position are shown as done, whether they were applied, marked
    // or passed over with NEXT.
    std::string head = k < t.position    ? fixed_columns(" done", 12) + ": "
                       : k == t.position ? "current     : "
                                         : std::string(12, ' ') + ": ";
    if (put_text(-ch, head) != 0 ||
        item_text(ch, 15, current_vlist.variables[static_cast<std::size_t>(k)]) != 0)
      return Step::stop;
  }
  return Step::stay;
}

Step help(Tool& t) {
  (void)t;
  // Every way out returns stay, so breaking off the help text does not leave the tool.
  if (show_command_help() != 0) return Step::stay;
  if (write_help_lines(TOOL_HELP_1) != 0 || page_pause(0) != 0) return Step::stay;
  if (write_help_lines(TOOL_HELP_2) != 0 || page_pause(0) != 0) return Step::stay;
  write_help_lines(TOOL_HELP_3);
  return Step::stay;
}

// One sub-command given by its word.
Step word_command(Tool& t, const std::string& word, const std::string& line) {
  // POWER= is recognised by its letter P and tested before the words. PRINT and PTRANS are
  // excepted because they begin with P too.
  if (named_value_given(letter_slot('P')) != 0 && !word_is(word, "PR") && !word_is(word, "PT"))
    return power(t);
  // The order of the tests matters: "RE" further down also fits REPLACE, so REP has to come first.
  if (word_is(word, "REP")) return replace(t, line);
  if (word_is(word, "N ") || word_is(word, "NE")) return Step::next;
  if (word_is(word, "NI")) return nice(t, line);
  if (word_is(word, "BA")) {
    if (!t.previous_available) {
      t.message = "No previous reexpression";
      return Step::stay;
    }
    // Values and base go back together, so the next power move starts from the same base as before
    // the step undone.
    t.working = t.previous;
    t.base = t.previous_base;
    t.previous_available = false;
    t.h = std::max(t.h - 1, 1);
    t.changed = t.h != 1;
    t.message = "Back to previous reexpression.";
    return Step::stay;
  }
  if (word_is(word, "SC")) {
    // The letter in the flags tells the two apart: 'r' for the shift alone, 'R' when the values
    // are also divided by the range.
    return keyword_given("POS", 3) == 1 ? standardize(t, 10, 'r', "Removed minimum-1")
                                        : standardize(t, 11, 'R', "remove min-1, divide by range");
  }
  if (word_is(word, "PT")) {
    // From here on the power moves start from the current working values, with the ladder back at
    // Raw and a new history.
    t.base = t.working;
    t.flags = "    ";
    t.changed = false;
    t.ladder = 0;
    t.h = 1;
    t.message = "New raw set to power transformed variable.";
    return Step::stay;
  }
  if (word_is(word, "OR") || word_is(word, "UN") || word_is(word, "RA")) {
    // Restored from the copy made at the start, without another fetch. RAW typed as a word comes
    // here; rung 0 of the ladder is reached through UP and DOWN.
    t.working = t.base = t.fetched;
    t.flags = "    ";
    t.changed = false;
    t.ladder = 0;
    t.h = 1;
    t.message = "Back to original variable.";
    return Step::stay;
  }
  if (word_is(word, "MA")) return mark(t);
  if (word_is(word, "DE")) return descriptor(t);
  if (word_is(word, "ST")) return standardize(t, 1, 'S', "remove median, over midspread");
  if (word_is(word, "NO")) return standardize(t, 0, 'N', "remove median");
  if (word_is(word, "SA") || word_is(word, "AP") || word_is(word, "W ") || word_is(word, "WR"))
    return apply(t);
  if (word_is(word, "SU") || word_is(word, "SY")) return summary(t);
  if (word_is(word, "DL")) return density(t, 1);
  if (word_is(word, "DC")) return density(t, 2);
  if (word_is(word, "LA")) {
    show_status_text(t.status);
    // By default the boxplots show the ladder for the base, the values a power move would really
    // start from; with REEXPRESSED they start from the working values. Both are handed over as a
    // copy.
    std::vector<float> x(keyword_given("RE", 2) == 1 ? t.working : t.base);
    std::vector<float> work(static_cast<std::size_t>(t.n));
    return show_ladder_boxplots(t.channel, x.data(), t.n, work.data()) != 0 ? Step::stop : Step::stay;
  }
  if (word_is(word, "PR")) {
    // Tested before OFF is looked at, so without a print file both forms are refused.
    if (session_switches.print_file_open == 0) {
      write_message(35, "No print file open");
      return Step::failed;
    }
    const bool off = keyword_given("OFF", 3) == 1;
    t.channel = off ? SCREEN : OUT;
    set_status(t, true);
    return put_text(SCREEN, off ? "Printing off" : "Printing on") != 0 ? Step::stop : Step::stay;
  }
  if (word_is(word, "SH")) {
    const bool all = keyword_given("ALL", 3) == 1;
    // Each switch is set anew, not added to the others: SHOW BOX turns the numbers and the density
    // line off, and SHOW without a keyword turns off all three.
    t.box = all || keyword_given("B", 1) == 1;
    t.dline = all || keyword_given("D", 1) == 1;
    t.numbers = all || keyword_given("N", 1) == 1;
    return Step::stay;
  }
  if (word_is(word, "IN") || word_is(word, "VA")) return info(t);
  // Reached when POWER comes without a value; with one, the test at the top has already taken it.
  if (word_is(word, "POW")) {
    write_message(5, "Specify POWER=pow.");
    return Step::failed;
  }
  if (word_is(word, "CU")) return ladder_rung(t, -2);
  // The blank keeps SQ, the square, apart from SQR, the square root, on the next line.
  if (word_is(word, "SQ ")) return ladder_rung(t, -1);
  if (word_is(word, "SQR") || word_is(word, "SR")) return ladder_rung(t, 1);
  if (word_is(word, "LO")) return ladder_rung(t, 2);
  if (word_is(word, "RR")) return ladder_rung(t, 3);
  if (word_is(word, "RE")) return ladder_rung(t, 4);
  if (word_is(word, "RS")) return ladder_rung(t, 5);
  if (word_is(word, "UP")) {
    // Up means towards higher powers, which have the lower numbers: from Raw at 0, UP goes to
    // Square at -1.
    if (t.ladder <= TOP_RUNG) {
      t.message = "No further up, top";
      return Step::stay;
    }
    return ladder_rung(t, t.ladder - 1);
  }
  if (word_is(word, "DO")) {
    if (t.ladder >= BOTTOM_RUNG) {
      t.message = "Bottom, no further down";
      return Step::stay;
    }
    return ladder_rung(t, t.ladder + 1);
  }
  if (word_is(word, "HI")) {
    for (int k = 1; k <= t.h; ++k)
      if (put_text(t.channel, t.history[static_cast<std::size_t>(k)]) != 0) return Step::stop;
    return Step::stay;
  }
  write_message(5, "No such command. ? for help.");
  return Step::failed;
}

// Reads and carries out one sub-command.
Step one_subcommand(Tool& t) {
  std::string word;
  std::string line;
  int code = 0;
  float value = 0.0f;
  int failure = 0;
  // Leftovers of the last command must go: an old text would let accept() take a candidate, and an
  // old power_move would keep the base.
  t.text.clear();
  t.power_move = false;
  if (read_reexpress_subcommand("*Reexpress :", word, code, value, line, failure) != 0) {
    // A line that could not be read counts as a refused command. A cancelled prompt keeps an
    // interactive user in the tool; at the end of the input the tool stops, as a further prompt
    // would bring nothing.
    if (failure == READ_BAD_LINE) return Step::failed;
    return failure == READ_CANCELLED && is_interactive() ? Step::stay : Step::stop;
  }
  // Kept because the moves change the ladder and the flags before their result has been checked.
  const int ladder_before = t.ladder;
  const std::string flags_before = t.flags;
  Step step = Step::stay;
  switch (code) {
    case SUB_EMPTY:
      if (print_stored_lines(t.channel, t.lengths, t.picture) != 0) return Step::stop;
      break;
    case SUB_HELP:
      step = help(t);
      break;
    case SUB_QUIT:
      return Step::quit;
    case SUB_WORD:
      step = word_command(t, word, line);
      break;
    default:
      step = arithmetic(t, code, value, line);
      break;
  }
  // A power move that was not accepted leaves the ladder where it was.
  if (t.power_move && step != Step::stay) t.ladder = ladder_before;
  // A refused move changes nothing: not the flags, and no note of a shift.
  if (step == Step::failed) {
    // shifted_base may already have set '>' and its message when the move was refused, so both are
    // taken back.
    t.flags = flags_before;
    t.message.clear();
  }
  return step;
}

int run_tool() {
  arm_listing_paging(0);
  if (current_vlist.count < 1) return list_is_empty();
  Tool t;
  // The position is a member of the tool, not a local counter, because info() needs it to tell
  // finished variables from the current one.
  for (t.position = 1; t.position <= current_vlist.count; ++t.position) {
    if (begin_variable(t) != 0) return 1;
    for (;;) {
      const Step step = one_subcommand(t);
      // Leaves the rest of the list untouched as well; variables applied or marked earlier stay as
      // they were stored. Quitting is not a failure, so the status is 0.
      if (step == Step::quit) {
        put_text(SCREEN, "Quit, current variable not reexpressed.");
        show_wa_status();
        return 0;
      }
      if (step == Step::stop) return 1;
      // Without a user to correct the command, a refused one ends the run, so that later commands
      // are not applied to a state they do not expect.
      if (step == Step::failed && !is_interactive()) return 1;
      if (step == Step::next) break;
      // After a refused command in an interactive session the unchanged state is shown again.
      if (display(t) != 0) return 1;
    }
  }
  if (t.marked > 0) {
    if (put_text(-SCREEN, " variables marked for inspection ") != 0 ||
        put_int(SCREEN, 8, t.marked, 0, "") != 0)
      return 1;
  }
  put_text(SCREEN, "All variables done");
  show_wa_status();
  return 0;
}

}  // namespace

// Sorts a line into empty, operator with number, or word with options. For a word it fills the
// shared option table, which the sub-commands read afterwards; value is set for an operator line
// and is otherwise 0.
int classify_reexpress_line(const std::string& answer, std::string& word, int& code, float& value) {
  word.clear();
  value = 0.0f;
  const std::string trimmed = trimmed_copy(answer);
  const std::size_t first = trimmed.find_first_not_of(' ');
  if (first == std::string::npos) {
    code = SUB_EMPTY;
    return 0;
  }
  const std::string text = trimmed.substr(first);
  // The operator must be the first character. operator_index counts from 1, so its first operator
  // gets the code SUB_ADD itself, and the rest of the line is evaluated as the number.
  const int op = operator_index(text[0]);
  if (op != 0) {
    code = SUB_ADD + op - 1;
    if (evaluate_value_list(text.substr(1), value, 0, 0, 1) != 0) {
      code = SUB_FAILED;
      return 1;
    }
    return 0;
  }
  // Three upper-case characters, padded with blanks: "sq" becomes "SQ ". The padding is what lets
  // word_is recognise short words. A comma or an equals sign counts as the end of the word.
  word = upper_copy(text.substr(0, 3));
  word.resize(3, ' ');
  for (char& c : word)
    if (c == ',' || c == '=') c = ' ';
  // The options of the last command have to be cleared before parsing, or a keyword given earlier
  // would still count.
  reset_command_options();
  // The parser is given no text of its own, so the shared command line is replaced;
  // read_reexpress_subcommand saves it before and restores it after.
  command_line.text = text;
  int position = 1;
  int end = 0;
  code = SUB_WORD;
  if (parse_command_tail(position, end) != 0) {
    code = SUB_FAILED;
    return 1;
  }
  // Decided after the parsing, so a help or quit line with a tail that cannot be parsed is
  // reported as failed.
  if (word_is(word, "?") || word_is(word, "H ") || word_is(word, "HE")) code = SUB_HELP;
  if (word_is(word, "QU") || word_is(word, "Q ")) code = SUB_QUIT;
  return 0;
}

int read_reexpress_subcommand(std::string_view prompt, std::string& word, int& code, float& value,
                              std::string& line, int& failure) {
  // Put back on both ways out, so the line that started the tool is intact after every
  // sub-command.
  const Text<LINE_LENGTH> saved = command_line.text;
  std::string answer;
  failure = 0;
  code = SUB_FAILED;
  // Each answer is a command of its own, also one the prompt refuses or the end of the input.
  begin_sub_command();
  if (prompt_input(prompt, answer, LINE_LENGTH) != 0) {
    // The prompt fails both on cancelling and at the end of the input; the answer tells them
    // apart. An empty cancel text is excluded, since it would match every answer.
    const std::string cancel = get_cancel_signal();
    const bool cancelled = !cancel.empty() && answer.compare(0, cancel.size(), cancel) == 0;
    failure = cancelled ? READ_CANCELLED : READ_ENDED;
    command_line.text = saved;
    return 1;
  }
  // This copy, cut to 40 characters, is for the history; the full answer is what gets parsed.
  line = answer.substr(0, std::min(answer.size(), LINE_COPY));
  const int status = classify_reexpress_line(answer, word, code, value);
  if (status != 0) failure = READ_BAD_LINE;
  command_line.text = saved;
  return status;
}

int print_stored_lines(int channel, const std::array<int, PICTURE_LINES>& lengths,
                       const std::array<std::string, PICTURE_LINES>& lines) {
  for (int k = 0; k < PICTURE_LINES; ++k) {
    // A negative length stands for an empty line, 0 for no line at all. The length acts as a
    // switch here: the text is written whole, not cut to it.
    const int length = lengths[static_cast<std::size_t>(k)];
    if (length < 0) {
      if (put_text(channel, "") != 0) return 1;
    } else if (length > 0 && put_text(channel, lines[static_cast<std::size_t>(k)]) != 0) {
      return 1;
    }
  }
  return 0;
}

// run_tool has many ways out, so the line width is set back here, once for all of them.
int cmd_reexpress() {
  const int status = run_tool();
  set_line_width(1);
  return status;
}

// A help request is answered here, before a variable is fetched or a prompt appears.
int run_reexpress() {
  if (session_switches.help_request() != 0) return answer_help_request(ENTRY_HELP);
  return cmd_reexpress();
}

}  // namespace kav
