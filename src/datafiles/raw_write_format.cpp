// Fixed-column output of *WRITE: the record format built from the value ranges of the variables
// (or typed by the user), and the records of the selected cases written through it, for the plain
// form and for the data part of the SPSS and SAS setups.
#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "datafiles/raw_write.h"
#include "kernel/fetch.h"
#include "kernel/file_units.h"
#include "kernel/help_display.h"
#include "kernel/messages.h"
#include "kernel/number_format.h"
#include "kernel/option_queries.h"
#include "kernel/output_line.h"
#include "kernel/prompts.h"
#include "kernel/utilities.h"
#include "records/case_selection.h"
#include "records/session_records.h"
#include "records/variable_list.h"
#include "records/work_area.h"

namespace kav {

namespace {

constexpr int ITEM_VARIABLES = 1;
constexpr int ITEM_CASES = 2;

constexpr std::array<std::string_view, 5> USER_FORMAT_HELP{
    " Complete the format using valid format elements, e.g",
    " 5F10.2/4F12.2). Do not forget the final parenthesis!",
    " Enter as many format lines as needed. KAV continues",
    " to ask for more unless it finds a final closing",
    " parenthesis.",
};

// The text of k fields of width w with d decimals: "kFw.d," (k left out when it is 1).
std::string run_text(int k, int w, int d) {
  // The comma belongs to the item: build_output_format later turns the last one of a record into
  // "/" and the last one of the format into ")". run_text(7, 10, 2) gives "7F10.2,".
  std::string text = k == 1 ? std::string() : std::to_string(k);
  return text + "F" + std::to_string(w) + "." + std::to_string(d) + ",";
}

// The format lines while they are built: 80 characters each, an item never split.
class FormatText {
 public:
  // The prefix forms the first line, so lines_ is never empty and last() refers to the end of the
  // prefix until an item is added.
  explicit FormatText(std::string_view prefix) : lines_{std::string(prefix)} {}
  void add(const std::string& item) {
    if (lines_.back().size() + item.size() > FORMAT_LINE_WIDTH) {
      lines_.push_back(item);
    } else {
      lines_.back() += item;
    }
  }
  char& last() { return lines_.back().back(); }
  std::size_t count() const { return lines_.size(); }
  const std::vector<std::string>& lines() const { return lines_; }

 private:
  std::vector<std::string> lines_;
};

// Reads a typed record format after prefix into the format lines. 0, or 1 (cancelled or too long).
int read_user_format(std::string_view prefix) {
  RawWriteState& st = raw_write_state;
  RecordFormat& f = st.format;
  // A transposed record holds one variable across the cases, so the typed format must supply nc
  // fields instead of nv.
  bool transposed = st.not_transposed == 0;
  if (put_int(-2, 8, transposed ? st.nc : st.nv, 1, "Complete the output format for ") != 0 ||
      item_text(2, transposed ? ITEM_CASES : ITEM_VARIABLES, 1) != 0)
    return 1;
  if (put_text(2, "Complete format after  " + std::string(prefix)) != 0) return 1;
  f.line_count = 0;
  std::string all;
  for (;;) {
    std::string answer;
    if (prompt_input(f.line_count == 0 ? "*" : "*fmt:", answer, LINE_LENGTH) != 0) return 1;
    // Asking for help leaves line_count alone, so the same prompt comes again.
    if (!answer.empty() && answer[0] == '?') {
      write_help_lines(USER_FORMAT_HELP);
      continue;
    }
    std::string_view typed = trimmed(answer);
    if (typed.empty()) {
      put_text(2, "Need more format specifications.");
      put_text(2, "Do not forget the closing parenthesis.");
      if (!may_ask_again()) return 1;
      continue;
    }
    // The lines are stored from index 1, so MAX_OUTPUT_FORMAT_LINES is the last index used; the
    // test has to come before the increment below.
    if (f.line_count == MAX_OUTPUT_FORMAT_LINES) {
      write_message(83, "Format too long, simplify!");
      return 1;
    }
    // Only the first line gets the prefix: the user types neither the opening parenthesis nor the
    // id field.
    std::string line = f.line_count == 0 ? std::string(prefix) + answer : answer;
    f.lines[static_cast<std::size_t>(++f.line_count)] = line;
    all += std::string(f.lines[static_cast<std::size_t>(f.line_count)].trimmed());
    // A parenthesis at the end of a line ends the input, so a line that closes only an inner group
    // has to go on with a comma.
    if (typed.back() == ')') break;
  }
  // "(A4,5F10.2/4F12.2)" has one slash and so 2 records per case.
  f.records_per_case = 1 + count_outside_quotes(all, '/');  // the records a typed format starts
  return 0;
}

// The record format of the command: built from the ranges, or typed. 0, or 1 after the message.
int settle_format(WriteForm form, bool user) {
  RawWriteState& st = raw_write_state;
  RecordFormat& f = st.format;
  bool transposed = st.not_transposed == 0;
  bool setup = form != WriteForm::formatted;
  std::string prefix = "(A4,";
  int column = 4;
  // write_formatted clears omit_first_column for the setups and for transposed output, so this
  // case is left to the plain form written by cases.
  if (st.omit_first_column != 0) {
    prefix = "(";
    column = 1;
  } else if (transposed) {
    prefix = "(A8,";
    column = 8;
  } else if (setup && st.gvar_included != 0) {
    // The group number follows the casid, in the order in which write_case_records pushes the two.
    // With a GVAR field 2 wide the prefix fills 6 columns.
    prefix = "(A4," + st.gvar_field + ",";
    column = 4 + st.gvar_width;
  }
  if (user) return read_user_format(prefix);
  if (!transposed) {
    for (int i = 1; i <= st.nv; ++i)
      add_field_width(f, i == 1 ? 1 : 0, st.decimals, st.minima[static_cast<std::size_t>(i)],
                      st.maxima[static_cast<std::size_t>(i)], i);
  } else {
    // One field for all the values: the display width, or wider when a value needs more.
    RecordFormat widest;
    int w = get_session_value(0, 0);
    for (int i = 1; i <= st.nv; ++i) {
      // Passing 1 for first restarts the run list each time; only widths[1] is read back, and w
      // keeps the largest width met.
      add_field_width(widest, 1, st.decimals, st.minima[static_cast<std::size_t>(i)],
                      st.maxima[static_cast<std::size_t>(i)], 1);
      w = std::max(w, widest.widths[1]);
    }
    f.run_count = 1;
    f.runs[1] = FormatRun{st.nc, w, st.decimals};
  }
  switch (build_output_format(f, prefix, column, std::abs(session_settings.rawout_record_length),
                              write_keyword("SPA"))) {
    case FormatBuild::too_many_lines:
      write_message(83, "Internal format space too small");
      put_text(2, "Use USERFORMAT option ");
      return 1;
    case FormatBuild::record_too_small:
      write_message(175, "Record size too small to contain all variables.");
      return 1;
    case FormatBuild::done:
      break;
  }
  work_area.result_ints[1] = f.records_per_case;
  work_area.result_ints[2] = f.line_count;
  return 0;
}

// The field of the GVAR in the setup files, from the group numbers of the selected cases.
void settle_gvar_field() {
  RawWriteState& st = raw_write_state;
  st.gvar_included = work_area.gvar_length != 0 ? 1 : 0;
  st.gvar_field.clear();
  st.gvar_width = 0;
  if (st.gvar_included == 0) return;
  float lo = 0.0f;
  float hi = 0.0f;
  for (int k = 1; k <= st.nc; ++k) {
    int c = case_selection.selected_cases[static_cast<std::size_t>(k)];
    float g =
        static_cast<float>(c >= 1 && c <= MCAS ? work_area.gvar_groups[static_cast<std::size_t>(c)] : 0);
    // The first case sets both bounds, so groups 3 to 12 give the range 3 to 12 and not 0 to 12.
    // With no selected case both stay 0.
    if (k == 1 || g < lo) lo = g;
    if (k == 1 || g > hi) hi = g;
  }
  int width = 0;
  st.gvar_field = choose_number_format(0, lo, hi, 0, true, width);
  st.gvar_width = width;
}

// The result is 1 in every case, so a caller can report and fail in one return statement.
int write_error(const std::string& reason) {
  write_message(799, reason);
  write_file_error(0, raw_write_state.file_name);
  return 1;
}

// The format lines into the file (FORMAT_WRITE), or shown.
int show_format() {
  const RecordFormat& f = raw_write_state.format;
  if (write_keyword("FORM")) {
    for (int k = 1; k <= f.line_count; ++k)
      if (write_rawout_line(f.lines[static_cast<std::size_t>(k)].view()) != 0) return 1;
    return 0;
  }
  if (put_int(-1, 1, f.records_per_case, 1, " ") != 0 ||
      put_text(1, " records/case. Format used is : " + std::string(f.lines[1].trimmed())) != 0)
    return 1;
  for (int k = 2; k <= f.line_count; ++k)
    if (put_trimmed_text(1, f.lines[static_cast<std::size_t>(k)].view()) != 0) return 1;
  return 0;
}

// Every selected case (transposed: every listed variable) through the format. 0, or 1 after the
// write error.
int write_case_records(const Format& format) {
  const RawWriteState& st = raw_write_state;
  std::vector<FormatValue> values;
  std::vector<std::string> records;
  std::string block;
  std::string error;
  // values must follow the field order of the format: the id text first, then the group number if
  // it is included, then the numbers.
  auto put = [&]() {
    records.clear();
    if (!write_records(format, values, records, &error)) return write_error("Bad format: " + error);
    // The records of one write go to the file together (one line each).
    block.clear();
    for (std::size_t i = 0; i < records.size(); ++i) {
      if (i > 0) block += '\n';
      block += records[i];
    }
    return records.empty() ? 0 : write_rawout_line(block);
  };
  if (st.not_transposed == 0) {
    for (int i = 1; i <= st.nv; ++i) {
      int v = current_vlist.variables[static_cast<std::size_t>(i)];
      values.clear();
      values.push_back(FormatValue::of_text(work_area.labels[static_cast<std::size_t>(v)].view()));
      for (int k = 1; k <= st.nc; ++k)
        values.push_back(
            FormatValue::of_real(work_area.x(v, case_selection.selected_cases[static_cast<std::size_t>(k)])));
      if (put() != 0) return 1;
    }
    return 0;
  }
  for (int k = 1; k <= st.nc; ++k) {
    int c = case_selection.selected_cases[static_cast<std::size_t>(k)];
    values.clear();
    // This test mirrors the choice between "(" and "(A4," in settle_format; if the two disagreed,
    // the casid would meet a numeric field.
    if (st.omit_first_column == 0)
      values.push_back(FormatValue::of_text(work_area.casids[static_cast<std::size_t>(c)].view()));
    if (st.gvar_included != 0)
      values.push_back(FormatValue::of_integer(work_area.gvar_groups[static_cast<std::size_t>(c)]));
    for (int i = 1; i <= st.nv; ++i)
      values.push_back(
          FormatValue::of_real(work_area.x(current_vlist.variables[static_cast<std::size_t>(i)], c)));
    if (put() != 0) return 1;
  }
  return 0;
}

// The file is put in place first, so the line saying it was written does not appear when that
// fails. Only the plain form ends here; the setups end with write_setup_tail.
int closing_line() {
  const RawWriteState& st = raw_write_state;
  if (put_written_file_in_place() != 0) return 1;
  if (st.not_transposed == 0) {
    return put_int(-7, 8, st.nc, 1, "(Transposed) Wrote ") != 0 || item_text(-7, ITEM_CASES, 1) != 0 ||
                   put_int(-7, 8, st.nv, 1, " and ") != 0 || item_text(-7, ITEM_VARIABLES, 1) != 0 ||
                   put_text(7, " to file " + st.file_name) != 0
               ? 1
               : 0;
  }
  return put_int(-7, 8, st.nv, 1, "Wrote ") != 0 || item_text(-7, ITEM_VARIABLES, 1) != 0 ||
                 put_text(7, " to file " + st.file_name) != 0
             ? 1
             : 0;
}

}  // namespace

// Derives the width from the longer of the two bounds. With d = 2 and the range -12.3 to 345.6 the
// extents are 128 and 346.1; floor(log10(346.1)) is 2, so w = 2 + 2 + 2 = 6, which holds both
// "-12.30" and "345.60". The last 2 stands for the first digit and the point.
void add_field_width(RecordFormat& f, int first, int d, float mn, float mx, int i) {
  // A negative value counts its sign as a digit; without decimals it writes at least "-0.".
  auto extent = [d](double x) {
    // The 0.5 allows for rounding up: 99.7 without decimals is written as 100, and 100.2 yields
    // the third digit.
    if (x >= 0.0) return x + 0.5;
    const double e = std::fabs(x - 0.5) * 10.0;
    return d == 0 ? std::max(e, 10.0) : e;
  };
  double a = extent(mn);
  double b = extent(mx);
  // The lower limit of 1 keeps the logarithm from going negative. A range of 0 to 0 with d = 2
  // gives w = 4, as in "0.00".
  double h = a > 1.0 ? a : 1.0;
  double m = std::max(h, b);
  // An infinite bound gives digits = 0 and so w = d + 2.
  double digits = std::isfinite(m) ? std::floor(std::log10(m)) : 0.0;
  int w = static_cast<int>(std::min(digits, 60.0)) + d + 2;
  if (i >= 1 && i <= NVAR) f.widths[static_cast<std::size_t>(i)] = w;
  if (first != 0 || f.run_count == 0) {
    f.run_count = 1;
    f.runs[1] = FormatRun{1, w, d};
    return;
  }
  FormatRun& last = f.runs[static_cast<std::size_t>(f.run_count)];
  // Only neighbours are merged, because the runs keep the order of the variables: widths 5, 5, 7,
  // 5 make three runs of 2, 1 and 1 fields.
  if (last.width == w && last.decimals == d) {
    last.count += 1;
  } else if (f.run_count < MAX_FORMAT_RUNS) {
    f.runs[static_cast<std::size_t>(++f.run_count)] = FormatRun{1, w, d};
  }
}

// Spreads the runs over records of record_length columns and builds the text on the way. With
// prefix "(A4,", start column 4, length 80 and ten F10.2 fields, seven fit (4 + 70 = 74) and three
// go to a second record: "(A4,7F10.2/3F10.2)". f.lines is filled only when the result is done.
FormatBuild build_output_format(RecordFormat& f, std::string_view prefix, int start_column, int record_length,
                                bool space) {
  const int L = record_length;
  f.records_per_case = 1;
  f.line_count = 0;
  if (start_column > L) return FormatBuild::record_too_small;
  FormatText text(prefix);
  int column = start_column;
  int item = 0;
  // column counts the columns already used, so an item starts one further on: after "(A4," two
  // fields of width 10 start in columns 5 and 15. Items beyond NVAR go into the text but their
  // place is not kept.
  auto place = [&](int k, int w, int d) {
    text.add(run_text(k, w, d));
    for (int j = 0; j < k; ++j) {
      if (++item <= NVAR) {
        f.item_record[static_cast<std::size_t>(item)] = f.records_per_case;
        f.item_column[static_cast<std::size_t>(item)] = column + j * w + 1;
        f.item_width[static_cast<std::size_t>(item)] = w;
      }
    }
    column += k * w;
  };
  for (int r = 1; r <= f.run_count; ++r) {
    const FormatRun& run = f.runs[static_cast<std::size_t>(r)];
    int n = run.count;
    // The extra column is made part of the field; as numbers are right-justified, it shows as a
    // blank in front.
    const int w = run.width + (space ? 1 : 0);
    while (n > 0) {
      if (text.count() > static_cast<std::size_t>(MAX_OUTPUT_FORMAT_LINES))
        return FormatBuild::too_many_lines;
      // Computed in long long because n * w could pass the range of int.
      if (static_cast<long long>(column) + static_cast<long long>(n) * w <= L) {
        place(n, w, run.decimals);
        n = 0;
        continue;
      }
      int k = (L - column) / w;
      if (k > 0) {
        place(k, w, run.decimals);
        n -= k;
        continue;
      }
      if (text.last() == '(') {
        // Nothing is placed yet (no casid field): the first record is open from its first column.
        if (column == 0) return FormatBuild::record_too_small;
        column = 0;
        continue;
      }
      // Not even one field fits in an empty record, so another record would not help and the loop
      // would never end.
      if (column == 0) return FormatBuild::record_too_small;
      // The slash replaces the comma in place, so the line keeps its length.
      text.last() = '/';
      column = 0;
      f.records_per_case += 1;
    }
  }
  // Without any run the comma of the prefix itself is closed: "(A4," becomes "(A4)".
  if (text.last() == ',') text.last() = ')';
  // The test inside the loop runs before an item is added, so the last item needs this one, which
  // also guards the copy into f.lines.
  if (text.count() > static_cast<std::size_t>(MAX_OUTPUT_FORMAT_LINES)) return FormatBuild::too_many_lines;
  for (const std::string& line : text.lines()) f.lines[static_cast<std::size_t>(++f.line_count)] = line;
  return FormatBuild::done;
}

int write_formatted(WriteForm form) {
  RawWriteState& st = raw_write_state;
  RecordFormat& f = st.format;
  bool setup = form != WriteForm::formatted;
  // raw_write_state outlives the command, so runs, widths and lines of an earlier format have to
  // be cleared.
  f = RecordFormat{};
  st.gvar_included = 0;
  bool user = false;
  if (setup) {
    if (make_package_names(form == WriteForm::sas) != 0) return 1;
    if (st.omit_first_column != 0) {
      put_text(2, ">>> NOCASID ignored with SPSS or SAS.");
      st.omit_first_column = 0;
    }
    if (write_keyword("USE")) put_text(2, ">>> USERFORMAT ignored with SPSS or SAS.");
    // Has to come before settle_format, which puts the GVAR field and its width into the prefix.
    settle_gvar_field();
  } else {
    if (st.not_transposed == 0 && st.omit_first_column != 0) {
      put_text(2, ">>> NOCASID ignored with SPSS or SAS.");
      st.omit_first_column = 0;
    }
    user = write_keyword("USE");
  }
  if (settle_format(form, user) != 0) return 1;
  if (st.check_format != 0) return 0;
  std::string text;
  for (int k = 1; k <= f.line_count; ++k) text += std::string(f.lines[static_cast<std::size_t>(k)].trimmed());
  std::string error;
  // Parsed before the records are written, so a typed format that cannot be read is reported
  // before the first of them.
  std::optional<Format> format = Format::parse(text, FormatDirection::output, &error);
  if (!format) return write_error("Bad format: " + error);
  if (setup && write_setup_head(form) != 0) return 1;
  // A setup with FORM skips this call, as show_format would then write the format lines into the
  // setup file.
  if (form == WriteForm::formatted || !write_keyword("FORM")) {
    if (show_format() != 0) return 1;
  }
  if (write_case_records(*format) != 0) return 1;
  if (setup) return write_setup_tail(form);
  return closing_line();
}

}  // namespace kav
