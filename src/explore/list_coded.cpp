// The two LIST forms that do not write one case per line: the stream listing (the values of each
// variable one after another in running lines) and the transposed coded listings (one line per
// variable, one symbol per case, under header rows that spell the casids downwards): REFERENCE,
// DISTRIBUTIONAL, BINS, MARK, ASIS and DICHOTOMY. Both take the case order that cmd_list left in
// index_buffer. Reads current_vlist and option_table; redefines number format 7 (stream).
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "explore/list.h"
#include "kernel/channels.h"
#include "kernel/coding.h"
#include "kernel/messages.h"
#include "kernel/option_queries.h"
#include "kernel/options.h"
#include "kernel/output_line.h"
#include "kernel/statistics.h"
#include "kernel/utilities.h"
#include "kernel/work_area.h"
#include "records/option_table.h"
#include "records/scratch.h"
#include "records/session_records.h"
#include "records/text.h"
#include "records/variable_list.h"
#include "records/work_area.h"

namespace kav {
namespace {

// Channels.
constexpr int OUT = 1;         // window and print output
constexpr int SCREEN = 2;      // window only
constexpr int PRINT_ONLY = 3;  // print output only
constexpr int COMPOSE = 9;     // composes a text that is taken back

constexpr int ITEM_LABEL_DESCRIPTOR = 15;  // label(v#) descriptor

constexpr int MAX_WIDTH = 20;
constexpr int MAX_DECIMALS = 9;
constexpr int HEAD_COLUMNS = 9;  // label (8) and the bar before the symbols
// The head fills 9 of these 11 columns, so 2 stay free at the right. A line width of 80 leaves 69
// symbols, and the line then ends in column 78.
constexpr int LINE_MARGIN = 11;  // a line of symbols is this much narrower than the line width
constexpr int MAX_CASID_ROWS = 4;
constexpr int MAX_SYMBOLS = 60;
constexpr int DISTRIBUTIONAL_SYMBOLS = 7;

bool print_file_active() {
  return session_switches.print_file_active() == 1;
}

int case_at(int position) {
  return index_buffer.index[static_cast<std::size_t>(position)];
}

// The values of v in the n cases of the case order list into values(1..n).
void listed_values(int v, int n, std::vector<float>& values) {
  // Slot 0 is a filler: values[i] belongs to position i of the case order list, not to case number
  // i, and codes[i] follows the same numbering later.
  values.assign(static_cast<std::size_t>(n) + 1, 0.0f);
  for (int i = 1; i <= n; ++i) {
    const int c = case_at(i);
    // A case number outside 1..MCAS reads as 0.0 instead of being used as an index into the work
    // area.
    values[static_cast<std::size_t>(i)] = c >= 1 && c <= MCAS ? work_area.x(v, c) : 0.0f;
  }
}

// END= has to come first because its value is the upper limit handed over for START=. With n = 50
// and END=20, START= is read against 1..20. The callers rely on start <= end when they loop over
// the positions or compute end - start + 1.
int read_start_end(int n, int& start, int& end) {
  if (get_int_option(letter_slot('E'), OPTION_DEFAULT, 1, n, 1, n, "END=", end) != 0) return 1;
  return get_int_option(letter_slot('S'), OPTION_DEFAULT, 1, 1, 1, end, "START=", start);
}

// ---- Stream listing -------------------------------------------------------------------------------

struct Stream {
  int start = 1;
  int end = 0;
  int decimals = 2;
  int width = 5;
  int items = 0;  // values per line; 0 fills the line
  std::string separator = " ";
};

// The values of v at positions start..end on channel, wrapped by the line or by items per line.
int stream_values(const Stream& s, int v, int channel) {
  const bool integer = s.decimals == 0;
  const std::string format = std::string(output_line.formats.real_format[7].trimmed());
  const std::string int_format = std::string(output_line.formats.int_format[7].trimmed());
  for (int i = s.start; i <= s.end; ++i) {
    const int c = case_at(i);
    const float x = c >= 1 && c <= MCAS ? work_area.x(v, c) : 0.0f;
    std::string field;
    // Infinities and NaN have no integer value, so they skip the truncation and go through a real
    // format of the same width with no decimals. That format is built here, because stream defines
    // just the integer format when decimals is 0.
    if (integer && std::isfinite(x)) {
      field = format_field(int_format, truncate_to_int(x), true, s.width);
    } else {
      field = format_field(integer ? "(F" + std::to_string(s.width) + ".0)" : format, x, false, s.width);
    }
    if (put_text(-channel, s.separator + field) != 0) return 1;
    if (s.items != 0 && i % s.items == 0 && emit_line(channel) != 0) return 1;
  }
  return end_pending_line(channel);
}

int stream(int n, int default_width, int default_decimals, int display) {
  Stream s;
  if (read_start_end(n, s.start, s.end) != 0) return 1;
  if (get_int_option(letter_slot('D'), OPTION_DEFAULT, 1, default_decimals, 0, MAX_DECIMALS,
                     "Decimals=", s.decimals) != 0)
    return 1;
  if (get_int_option(letter_slot('W'), OPTION_DEFAULT, 1, default_width, 1, MAX_WIDTH, "Width=", s.width) !=
      0)
    return 1;
  // A value takes its width plus one column for a one-character separator. With a print width of
  // 120 and fields of 5, the upper limit is 120 / 6 = 20 items.
  const int most_items = session_settings.screen[SCR_PRINT_WIDTH] / (s.width + 1);
  if (get_int_option(letter_slot('I'), OPTION_DEFAULT, 1, 0, 2, most_items, "Items_per_line=", s.items) != 0)
    return 1;
  const std::string w = std::to_string(s.width);
  // The first argument picks the integer or the real format, matching the two branches of
  // stream_values. With the struct's defaults of width 5 and 2 decimals the real format becomes
  // "(F5.2)".
  if (s.decimals == 0) {
    define_number_format(1, "(I" + w + ".0)", s.width);
  } else {
    define_number_format(0, "(F" + w + "." + std::to_string(s.decimals) + ")", s.width);
  }
  // Quoted text replaces the single blank between values, cut to 60 characters. Without it the
  // default of Stream stays.
  if (option_table.quoted_count > 0)
    s.separator = std::string(option_table.quoted_text.view().substr(
        0, static_cast<std::size_t>(std::clamp(option_table.quoted_count, 1, 60))));
  const bool print = print_file_active();
  if (!print && display == 0) return 0;
  // The title goes out once for both targets when both are on. SCREEN at the end implies display
  // != 0, since the case with neither target has already returned.
  const int title_channel = print && display != 0 ? OUT : print ? PRINT_ONLY : SCREEN;
  for (int k = 1; k <= std::clamp(current_vlist.count, 0, NVAR); ++k) {
    const int v = current_vlist.variables[static_cast<std::size_t>(k)];
    if (item_text(title_channel, ITEM_LABEL_DESCRIPTOR, v) != 0) return 1;
    // The values are written once per target because the print file and the window wrap at
    // different widths. Each pass must select its own line width first, or it would break its
    // lines at the width of the other target.
    if (print) {
      set_line_width(2);
      if (stream_values(s, v, PRINT_ONLY) != 0) return 1;
    }
    if (display != 0) {
      set_line_width(1);
      if (stream_values(s, v, SCREEN) != 0) return 1;
    }
  }
  return 0;
}

// ---- Coded listings -------------------------------------------------------------------------------

// A coding chosen by the options: the legend's title, the symbols and how values become codes.
struct Coding {
  std::string title;
  std::string symbols;                // code k is shown as character k of symbols
  int count = 0;                      // symbols s (ASIS: two more follow)
  int kind = 0;                       // coding kind of apply_coding
  std::array<float, 3> parameters{};  // [1], [2]: reference and fuzz, mark and fuzz, or a range
  int reference = 0;                  // REFERENCE: 1 mean, 2 a value, 3 median, 0 the stored center
};

// The order of the numbers matters: the first symbol stands for code 1, the second for code 2, and
// so on.
std::string plot_symbols(std::initializer_list<int> numbers) {
  std::string s;
  for (int k : numbers) s += get_plot_symbol(k);
  return s;
}

std::string quoted_text(bool trimmed_length) {
  const int given = std::clamp(option_table.quoted_count, 0, MAX_SYMBOLS);
  std::string text(option_table.quoted_text.view().substr(0, static_cast<std::size_t>(given)));
  // With trimmed_length the blanks at the end are dropped and do not count as symbols, so "ab  "
  // gives two symbols. Without it they are kept, and the same text gives four, the last two codes
  // showing as blanks.
  if (trimmed_length) text.resize(trimmed(text).size());
  return text;
}

bool quoted_given() {
  return option_table.quoted_count > 0;
}

// v in the automatic format with the session's decimals.
std::string value_text(float v) {
  // The number is composed on the channel that is never shown, kept open by the minus sign, and
  // taken back as text. Afterwards next stands one past the last character, so next = 5 means a
  // text of 4 characters. The clamp keeps the length within the buffer's columns.
  put_real(-COMPOSE, 8, v, 0, "");
  std::string text;
  int next = 1;
  take_line_text(text, OUTPUT_LENGTH, next, 1);
  return text.substr(0, static_cast<std::size_t>(std::clamp(next - 1, 0, static_cast<int>(OUTPUT_LENGTH))));
}

float session_fuzz() {
  return get_session_real(3, 0);
}

// An F= value applies to this command; without one the session's fuzz is used.
float fuzz_option() {
  const int slot = letter_slot('F');
  return named_value_given(slot) != 0 ? named_value(slot) : session_fuzz();
}

void set_up_reference(Coding& coding) {
  coding.title = "Reference coding below/above ";
  // The tests set a precedence when several options are given: the mean wins over a value, V= over
  // R=, and a value over the median. The mean, the median and the stored center differ by
  // variable, so they are filled in later by code_variable_values; a given value is fixed here for
  // all of them.
  if (keyword_given("MEA", 3) == 1) {
    coding.reference = 1;
    coding.title += "the mean";
  } else if (named_value_given(letter_slot('V')) != 0 || named_value_given(letter_slot('R')) != 0) {
    coding.reference = 2;
    const int slot = named_value_given(letter_slot('V')) != 0 ? letter_slot('V') : letter_slot('R');
    coding.parameters[1] = named_value(slot);
    coding.title += value_text(coding.parameters[1]);
  } else if (keyword_given("MED", 3) == 1) {
    coding.reference = 3;
    coding.title += "the median";
  } else {
    coding.title += "the center";
  }
  coding.symbols = quoted_given() ? quoted_text(true) : plot_symbols({35, 36, 37});
  coding.kind = CODING_REFERENCE;
  coding.parameters[2] = fuzz_option();
}

void set_up_bins(Coding& coding) {
  // The first keyword found decides, so EXACT beats the later ones and GLOBAL counts just for bins
  // of equal width. GLOBAL needs the stored low and high of each variable, which
  // code_variable_values supplies as cuts 1 and 2.
  if (keyword_given("EXA", 3) == 1) {
    coding.title = "Bins of equal size (exact)";
    coding.kind = CODING_EXACT_COUNTS;
  } else if (keyword_given("REA", 3) == 1) {
    coding.title = "Bins: user defined boundaries";
    coding.kind = CODING_USER_CUTS;
  } else if (keyword_given("FRA", 3) == 1) {
    coding.title = "Bins of equal size (APPROX.)";
    coding.kind = CODING_FRACTILES;
  } else {
    coding.title = "Bins of equal width";
    coding.kind = keyword_given("GLOB", 4) == 1 ? CODING_GIVEN_RANGE : CODING_EQUAL_WIDTH;
  }
  coding.symbols = quoted_given() ? quoted_text(true) : plot_symbols({7, 8, 9, 10});
}

int set_up_mark(Coding& coding) {
  coding.symbols = quoted_given() ? quoted_text(true) : std::string(1, get_plot_symbol(6)) + " ";
  std::string condition;
  int slot = 0;
  // Sets the slot, the coding kind and the wording together, so that the value read after the
  // chain comes from the same letter that chose the condition.
  const auto take = [&](char letter, int kind, std::string_view text) {
    slot = letter_slot(letter);
    coding.kind = kind;
    condition = text;
  };
  // The first letter present decides, in the order M, I, G, L, N. I= carries its own relation, and
  // a relation other than 1 to 3 is taken as equality.
  if (named_value_given(letter_slot('M')) != 0) {
    take('M', CODING_MARK_EQUAL, "equal (+/- fuzz) to");
  } else if (named_value_given(letter_slot('I')) != 0) {
    switch (named_value_relation()) {
      case 1:
        take('I', CODING_MARK_ABOVE, "greater than");
        break;
      case 2:
        take('I', CODING_MARK_BELOW, "less than");
        break;
      case 3:
        take('I', CODING_MARK_OUTSIDE, "not equal (+/- fuzz) to");
        break;
      default:
        take('I', CODING_MARK_EQUAL, "equal (+/- fuzz) to");
    }
  } else if (named_value_given(letter_slot('G')) != 0) {
    take('G', CODING_MARK_ABOVE, "greater than");
  } else if (named_value_given(letter_slot('L')) != 0) {
    take('L', CODING_MARK_BELOW, "less than");
  } else if (named_value_given(letter_slot('N')) != 0) {
    take('N', CODING_MARK_OUTSIDE, "not equal (+/- fuzz) to");
  } else {
    write_message(3, "MARK requires a condition.");
    return 1;
  }
  // A slot has surely been chosen here, since the branch without a condition has returned.
  coding.parameters[1] = named_value(slot);
  coding.parameters[2] = fuzz_option();
  coding.title = "Mark values " + condition + " " + value_text(coding.parameters[1]);
  return 0;
}

void set_up_distributional(Coding& coding) {
  coding.symbols =
      fixed_columns(quoted_given() ? quoted_text(false) : plot_symbols({42, 41, 40, 18, 17, 39, 38}),
                    DISTRIBUTIONAL_SYMBOLS);
  coding.title = "Distributional coding (full)";
  if (keyword_given("SIM", 3) == 1) {
    std::string simple;
    // Mirrors the upper half of the seven symbols around the middle one, so that both directions
    // look alike: "abcdefg" becomes "gfedefg". This needs exactly seven symbols, which
    // fixed_columns has ensured by padding or cutting.
    for (std::size_t k : {7, 6, 5, 4, 5, 6, 7}) simple += character_at(coding.symbols, k);
    coding.symbols = simple;
    coding.title = "Distributional coding (simple)";
  }
  coding.kind = CODING_ZONES;
}

int set_up_coding(int kind, Coding& coding) {
  switch (kind) {
    case LIST_REFERENCE:
      set_up_reference(coding);
      break;
    case LIST_BINS:
      set_up_bins(coding);
      break;
    case LIST_MARK:
      if (set_up_mark(coding) != 0) return 1;
      break;
    case LIST_DISTRIBUTIONAL:
      set_up_distributional(coding);
      break;
    case LIST_ASIS:
      coding.title = "Coded as is";
      // Trailing blanks of the quoted text are kept here, because a blank is a symbol in its own
      // right, as it is in the default set.
      coding.symbols = quoted_given() ? quoted_text(false) : std::string(" 123456789");
      coding.kind = CODING_AS_IS;
      break;
    // Takes LIST_DICHOTOMY and also a kind that matches no other case.
    default:
      coding.title = "Coded as is (dichotomous)";
      coding.symbols = quoted_given() ? quoted_text(false) : std::string(" 1");
      coding.kind = CODING_DICHOTOMY;
      break;
  }
  // Quoted blanks can be trimmed down to nothing. One blank keeps the symbol count at 1 or more
  // for the coding.
  if (coding.symbols.empty()) coding.symbols = " ";
  // Symbols count characters.
  coding.count = static_cast<int>(character_count(coding.symbols));
  // The count is fixed before these two symbols are added. They are the characters count + 1 and
  // count + 2, and the legend, which prints count symbols, leaves them out.
  if (coding.kind == CODING_AS_IS) coding.symbols += plot_symbols({35, 37});
  // A single quoted symbol gets a blank as its partner, so that code 2 has a character to show.
  if (coding.kind == CODING_DICHOTOMY && coding.count < 2) coding.symbols = fixed_columns(coding.symbols, 2);
  return 0;
}

// codes(1..n) of variable v's values in the n listed cases.
int code_variable_values(const Coding& coding, int v, int n, std::vector<float>& values,
                         std::vector<std::int32_t>& codes) {
  listed_values(v, n, values);
  codes.assign(static_cast<std::size_t>(n) + 1, 1);
  // At least 8 elements, so that cuts 1 to 7 exist even when there are fewer symbols.
  std::vector<float> cuts(static_cast<std::size_t>(std::max(coding.count, 7)) + 1, 0.0f);
  cuts[1] = coding.parameters[1];
  cuts[2] = coding.parameters[2];
  if (coding.kind == CODING_REFERENCE) {
    // The statistics get a copy without the filler in slot 0. The order of values must survive,
    // because codes are matched to cases by position.
    std::vector<float> copy(values.begin() + 1, values.end());
    if (coding.reference == 1) {
      float sd = 0.0f;
      cuts[1] = mean_and_sd(sd, copy.data(), n);
    } else if (coding.reference == 3) {
      cuts[1] = quantile(copy.data(), n, 0.5f);
    } else if (coding.reference == 0) {
      float low = 0.0f;
      float high = 0.0f;
      // The stored center goes straight into cuts[1]; the low and high are asked for but not used
      // for this coding.
      get_var_summary(v, low, high, cuts[1]);
    }
  } else if (coding.kind == CODING_GIVEN_RANGE) {
    float center = 0.0f;
    get_var_summary(v, cuts[1], cuts[2], center);
  }
  // Zones sort the values they code; the codes stay with the cases.
  std::vector<float> work = values;
  return apply_coding(coding.kind, work, n, coding.count, codes, cuts);
}

// The title line; what is shown of the L cases.
int write_legend(const Coding& coding, int display, bool print) {
  std::string legend = std::string(trimmed(coding.title)) + "; symbols: (lo)\"" +
                       std::string(column_range(coding.symbols, 1, static_cast<std::size_t>(coding.count))) +
                       "\"(hi).";
  if (display != 0 && put_text(SCREEN, legend) != 0) return 1;
  if (print && put_text(PRINT_ONLY, legend) != 0) return 1;
  return 0;
}

// Header rows (the casids downwards, up to the first blank row) and the rule, shown columns wide.
int write_header_rows(int start, int shown, int rows, int channel) {
  // Casids "A1" and "B12" give the rows "AB", "11" and " 2"; a fourth row would be blank and ends
  // the loop. The rule below is written even when no row was.
  for (int r = 1; r <= rows; ++r) {
    std::string row;
    for (int i = start; i < start + shown; ++i) {
      const int c = case_at(i);
      // Row r holds character r of each casid.
      row += c >= 1 && c <= MCAS ? character_cell(work_area.casids[static_cast<std::size_t>(c)].view(),
                                                  static_cast<std::size_t>(r))
                                 : std::string_view(" ");
    }
    if (trimmed(row).empty()) break;
    if (put_text(channel, std::string(HEAD_COLUMNS, ' ') + row) != 0) return 1;
  }
  return put_symbols(channel, 1, shown + HEAD_COLUMNS);
}

int coded(int kind, int n, int display) {
  int start = 1;
  int end = 0;
  if (read_start_end(n, start, end) != 0) return 1;
  const int length = end - start + 1;
  Coding coding;
  if (set_up_coding(kind, coding) != 0) return 1;
  const bool print = print_file_active();
  // Two widths are kept because window and print output can cut the same listing at different
  // cases. With 100 cases and a window width of 80, 69 symbols are shown and the note is written.
  // The lower limit of 0 guards against a line narrower than the margin.
  const int window_shown = std::clamp(session_settings.screen[SCR_WIDTH] - LINE_MARGIN, 0, length);
  const int print_shown = std::clamp(session_settings.screen[SCR_PRINT_WIDTH] - LINE_MARGIN, 0, length);
  if (display != 0 && window_shown < length && put_text(SCREEN, ">>> not all cases displayed.") != 0)
    return 1;
  if (print && print_shown < length && put_text(SCREEN, ">>> not all cases printed.") != 0) return 1;
  const int casid_rows =
      std::clamp(static_cast<int>(work_area.casid_state[2].trimmed_length()), 1, MAX_CASID_ROWS);
  int rows = casid_rows;
  if (get_int_option(letter_slot('W'), OPTION_DEFAULT, 1, casid_rows, 1, MAX_CASID_ROWS,
                     "WidthCasid=", rows) != 0)
    return 1;
  if (write_legend(coding, display, print) != 0) return 1;
  set_line_width(2);
  // The composed line holds OUTPUT_LENGTH columns.
  const int room = static_cast<int>(OUTPUT_LENGTH) - HEAD_COLUMNS;
  const int window_columns = std::min(window_shown, room);
  const int print_columns = std::min(print_shown, room);
  // The width is raised, never lowered, so that a line of head and symbols is not wrapped;
  // wrapping would move the symbols away from the casid columns above them. list_coded sets the
  // width back.
  output_line.line_width =
      std::max(output_line.line_width, HEAD_COLUMNS + std::max(window_columns, print_columns));
  if (display != 0 && write_header_rows(start, window_columns, rows, SCREEN) != 0) return 1;
  if (print && write_header_rows(start, print_columns, rows, PRINT_ONLY) != 0) return 1;
  std::vector<float> values;
  std::vector<std::int32_t> codes;
  for (int k = 1; k <= std::clamp(current_vlist.count, 0, NVAR); ++k) {
    const int v = current_vlist.variables[static_cast<std::size_t>(k)];
    // All n listed cases are coded, not just start..end, so START= and END= change what is shown
    // but not the mean, the bin limits or the zones behind the codes.
    if (code_variable_values(coding, v, n, values, codes) != 0) return 1;
    std::string line = work_area.labels[static_cast<std::size_t>(v)].shown() + get_plot_symbol(2);
    for (int i = start; i <= end; ++i) {
      // Codes below 1 show the first symbol, because character positions start at 1.
      const auto code = static_cast<std::size_t>(std::max(codes[static_cast<std::size_t>(i)], 1));
      line += character_cell(coding.symbols, code);
    }
    // One composed line serves both targets, each cut to its own number of columns, the same
    // number its header rows were given.
    if (display != 0 &&
        put_text(SCREEN, column_range(line, 1, static_cast<std::size_t>(HEAD_COLUMNS + window_columns))) != 0)
      return 1;
    if (print && put_text(PRINT_ONLY,
                          column_range(line, 1, static_cast<std::size_t>(HEAD_COLUMNS + print_columns))) != 0)
      return 1;
  }
  return 0;
}

}  // namespace

int list_stream(int n, int default_width, int default_decimals, int display) {
  const int status = stream(n, default_width, default_decimals, display);
  // stream can return from many places after it has selected the print width, so the window width
  // is restored here for success and failure alike.
  set_line_width(1);
  return status;
}

int list_coded(int kind, int n, int display) {
  const int status = coded(kind, n, display);
  set_line_width(1);
  return status;
}

}  // namespace kav
