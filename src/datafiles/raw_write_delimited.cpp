// *WRITE DELIMITED: values between separators and quoted texts, with optional lines of labels,
// descriptors and casids, one line per case or (TRANSPOSE) per variable; records of the whole line
// or lines of the output line (STREAM). Also the quoting of fields and literals.
#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "datafiles/raw_write.h"
#include "kernel/channels.h"
#include "kernel/file_units.h"
#include "kernel/help_display.h"
#include "kernel/messages.h"
#include "kernel/option_queries.h"
#include "kernel/options.h"
#include "kernel/output_line.h"
#include "kernel/substitution.h"
#include "kernel/utilities.h"
#include "records/case_selection.h"
#include "records/session_records.h"
#include "records/variable_list.h"
#include "records/work_area.h"

namespace kav {

namespace {

// Equals MAX_RECORD_LENGTH, so without an explicit R value a file opened here gets the longest
// record allowed.
constexpr int DEFAULT_DELIMITED_LENGTH = 20000;
constexpr std::size_t FILL_LENGTH = 8;
constexpr int RAWOUT_CHANNEL = 11;

// Shown by the failure path when the file was connected by an earlier command and is written in
// whole records, since its record size was then fixed before this command began.
constexpr std::array<std::string_view, 12> RECORD_LENGTH_HELP{
    "",
    " >>> Read this if the error message mentions record length <<<",
    "",
    " *WRITE DELIMITED attemps to write a single record per case.",
    " When opening the file the record size is set to a large",
    " value. When issueing this command a RAWOUT file was already",
    " open (but not by a *WRITE DELIMITED command), with a record",
    " size too small for your data.",
    "",
    " As the file in error has been closed, just re-issue the",
    " same command and it should work.",
    "",
};

// The values of a line as the automatic layout writes them with d decimals (0 decimals: the rounded
// whole number), each through the exports' one rule for a written number: d decimals where they
// hold the value whole, else the exponent form that reads back as the same float.
class ValueTexts {
 public:
  ValueTexts(int /*count*/, int d) : d_(d) {}
  // Formats the values of one line.
  bool set(const std::vector<float>& values) {
    // Emptying the vector ends the life of the views that text() gave out for the previous line,
    // so they must be copied into the line before the next set().
    texts_.clear();
    for (float v : values) {
      // Adding 0.0 turns a rounded -0 into 0.
      const float x = d_ == 0 ? std::nearbyint(v) + 0.0f : v;
      // With 0 decimals and the default rounding mode, 2.5 arrives here as 2 and -0.4 as plain 0.
      texts_.push_back(written_number(x, d_, 0));
    }
    return true;
  }
  // k counts from 0, while the column loops of the caller count from 1.
  std::string_view text(std::size_t k) const { return texts_[k]; }

 private:
  int d_;
  std::vector<std::string> texts_;
};

// One delimited call: its settings and the line being built.
class DelimitedWriter {
 public:
  // The length may be negative, which marks a file that stays connected; the size check in add()
  // needs its magnitude, so the sign is dropped.
  DelimitedWriter(int unit, std::string_view name, int record_length, bool line_form)
      : unit_(unit), name_(name), record_length_(std::abs(record_length)), line_form_(line_form) {}

  char separator = ',';
  char quote = '\'';
  int decimals = 2;
  bool fill = false;
  // Written after each line when fill is set; left empty it gives a blank line.
  std::string fill_text;

  // Appends a piece of the line; 1 when the line no longer fits its record (or the output failed).
  int add(const std::string& piece) {
    // In line form the pieces go straight to the output line of the channel, so line_ stays out of
    // use and the record length is not checked.
    if (line_form_) {
      if (put_text(-RAWOUT_CHANNEL, piece) != 0) return output_failed();
      return 0;
    }
    line_ += piece;
    // One column is held back: with a record length of 80, a line of 79 characters passes and one
    // of 80 is refused. The piece has already been appended by then, so a caller that gets 1 must
    // abandon the line.
    if (static_cast<long>(line_.size()) + 1 > record_length_) {
      write_message(175, "Record size too small to contain all variables.");
      return 1;
    }
    return 0;
  }
  int add_field(std::string_view text, bool last) {
    std::string f = quote_field(text, quote, separator);
    // quote_field ends every field with the separator; the last field of a line must drop it, or a
    // reader would see an extra empty column.
    if (last) f.pop_back();
    return add(f);
  }
  // Ends the line (and writes the fill line after it). 0 or 1.
  int end_line() {
    if (write_line() != 0) return 1;
    if (!fill) return 0;
    if (line_form_ && put_text(-RAWOUT_CHANNEL, fill_text) != 0) return output_failed();
    line_ = fill_text;
    return write_line();
  }

 private:
  int write_line() {
    if (line_form_) return emit_line(RAWOUT_CHANNEL) != 0 ? output_failed() : 0;
    int iostat = write_record(unit_, line_);
    // Cleared whatever the outcome, because add() appends and the next line must start empty.
    line_.clear();
    if (iostat == 0) return 0;
    write_file_error(iostat, name_);
    return 1;
  }
  int output_failed() {
    set_line_width(1);
    put_text(2, "File write error.");
    return 1;
  }

  int unit_;
  std::string name_;
  long record_length_;
  bool line_form_;
  std::string line_;
};

// Turns a position in the variable list, counted from 1, into the index used by the work area;
// selected_case does the same for cases.
int variable(int i) {
  return current_vlist.variables[static_cast<std::size_t>(i)];
}

int selected_case(int k) {
  return case_selection.selected_cases[static_cast<std::size_t>(k)];
}

}  // namespace

std::string quote_field(std::string_view text, char quote, char separator) {
  std::string_view t = trimmed(text);
  // The field holds at least one character: a text of blanks keeps its first one, and an empty
  // text becomes a single blank.
  if (t.empty()) t = text.empty() ? std::string_view(" ") : text.substr(0, 1);
  // With an apostrophe and a comma, O'Neil becomes 'O''Neil', including the final comma. With a
  // blank as quote nothing is doubled, so blanks inside the text stay single.
  std::string out(1, quote);
  for (char c : t) {
    out += c;
    // A quote inside the text is doubled, so that the reader finds the field's end.
    if (c == quote && quote != ' ') out += c;
  }
  out += quote;
  out += separator;
  return out;
}

Text<LITERAL_LENGTH> quote_literal(std::string_view text) {
  std::string out = "'";
  for (char c : trimmed(text)) {
    std::size_t need = c == '\'' ? 2 : 1;
    // The extra 1 reserves room for the closing apostrophe. Once 58 characters are in, a plain one
    // still fits (58+1+1 = 60), but an apostrophe needs two places (61) and ends the copy.
    // Stopping instead of skipping keeps the result a true beginning of the text.
    if (out.size() + need + 1 > LITERAL_LENGTH) break;
    out += c;
    if (c == '\'') out += c;
  }
  out += '\'';
  return Text<LITERAL_LENGTH>(out);
}

// Connects the file if needed, reads the keywords into a DelimitedWriter, then writes labels,
// descriptors, casids and data in that order. Once writing has begun, errors leave through the
// fail lambda, which undoes this command's output; the success messages wait until the file is in
// place.
int write_delimited(int unit, int nc, int nv, std::string_view file_name, int omit_first_column,
                    int not_transposed, int record_length) {
  RawWriteState& st = raw_write_state;
  // A reference into the session switches, so each assignment below changes what later commands
  // see as the state of RAWOUT.
  int& connected = session_switches.switches[SW_RAWOUT_OPEN];
  bool opened_here = false;
  long start_length = 0;
  std::string name(trimmed(file_name));
  if (connected == 0) {
    // Read only when the file is opened and kept in the shared state, so a later command that adds
    // to the connected file continues in the same form.
    st.line_form = write_keyword("STR") ? 1 : 0;
    int length = 80;
    if (st.line_form == 0 &&
        get_int_option(letter_slot('R'), OPTION_DEFAULT, 1, DEFAULT_DELIMITED_LENGTH, MIN_RECORD_LENGTH,
                       MAX_RECORD_LENGTH, "Record length=", length) != 0)
      return 1;
    int iostat = 0;
    if (open_file_kept(unit, name, iostat) != 0) {
      put_text(2, "Could not open file");
      write_file_error(iostat, name);
      close_unit(unit, false);
      connected = 0;
      return 1;
    }
    session_settings.rawout_record_length = length;
    record_length = length;
    connected = 1;
    // Decides how a failure is undone: a file opened here is dropped as a whole, an older one is
    // cut back to start_length.
    opened_here = true;
  } else {
    // Remembers where the earlier output ends, before this command adds anything.
    start_length = unit_position(unit);
  }
  DelimitedWriter w(unit, name, record_length, st.line_form != 0);
  w.separator = write_keyword("SPA") ? ' ' : get_special_character(10);
  if (write_keyword("QUO") || write_keyword("APO")) {
    w.quote = '\'';
  } else if (write_keyword("DQU")) {
    w.quote = '"';
  } else if (write_keyword("CSPA")) {
    w.quote = ' ';
  } else {
    w.quote = get_special_character(9);
  }
  // The status is held until the fail lambda exists; the remaining keywords are read in the
  // meantime.
  int status = get_int_option(letter_slot('D'), OPTION_DEFAULT, 1, get_session_value(7, 0), 0, 9,
                              "Decimals=", w.decimals);
  if (write_keyword("BLA")) {
    w.fill = true;
  } else if (write_keyword("A$")) {
    w.fill = true;
    std::string a = get_string_variable(1);
    // The cut to 8 characters comes before the trimming, so "abc", eight blanks and "def" leaves
    // just "abc".
    w.fill_text = std::string(trimmed(std::string_view(a).substr(0, std::min(a.size(), FILL_LENGTH))));
  }
  bool full = write_keyword("FUL");
  bool labels = false;
  bool descriptors = false;
  bool casids = false;
  bool data = true;
  int leading = 0;
  if (write_keyword("SET")) {
    labels = descriptors = true;
    // Separators that stand above the identifying columns of the data rows, so that labels line up
    // with their values: none when that column is omitted, two for a transposed FULL file (label
    // and descriptor), otherwise one.
    leading = omit_first_column != 0 ? 0 : (not_transposed == 0 && full ? 2 : 1);
  } else {
    // Each keyword is read into its own variable because a short-circuited test would skip the
    // later ones, and write_keyword also marks a keyword as used.
    bool l = write_keyword("LAB");
    bool d = write_keyword("DES");
    bool c = write_keyword("CAS");
    if (l || d || c) {
      labels = l;
      descriptors = d;
      casids = c;
      // Naming any section switches the data off unless DAT is given too; with none named, the
      // data alone are written.
      data = write_keyword("DAT");
    }
  }
  // Needs st.section to name the part being written, and returns 1 so that callers can return its
  // result directly.
  auto fail = [&]() {
    bool debug = session_switches.switches[SW_DEBUG] != 0;
    put_text(2, debug ? "Debug mode: File in error kept." : "File not created.");
    if (opened_here) {
      close_unit(unit, debug);
    } else {
      // A file connected before this command keeps what earlier commands wrote into it.
      if (!debug) truncate_unit(unit, start_length);
      close_unit(unit, true);
    }
    put_text(2, ">>> Error occured while writing " + std::string(st.section.trimmed()));
    if (!opened_here && st.line_form == 0) write_help_lines(RECORD_LENGTH_HELP);
    connected = 0;
    return 1;
  };
  if (status != 0) return fail();
  // Sees leading by reference, so its value at the time of the call counts. Returns 1 without
  // cleaning up; the caller must then go through fail().
  auto header = [&](bool wanted, const char* section, auto text_of, int count) {
    if (!wanted) return 0;
    st.section = section;
    if (leading > 0 && w.add(std::string(static_cast<std::size_t>(leading), w.separator)) != 0) return 1;
    for (int i = 1; i <= count; ++i)
      if (w.add_field(text_of(i), i == count) != 0) return 1;
    return w.end_line();
  };
  auto label = [](int i) { return work_area.labels[static_cast<std::size_t>(variable(i))].view(); };
  auto descriptor = [](int i) { return work_area.descriptors[static_cast<std::size_t>(variable(i))].view(); };
  auto casid = [](int k) { return work_area.casids[static_cast<std::size_t>(selected_case(k))].view(); };
  if (header(labels, "Labels", label, nv) != 0) return fail();
  if (header(descriptors, "descriptors", descriptor, nv) != 0) return fail();
  int saved_leading = leading;
  // The casids line starts directly with its first field, without the separators used for labels
  // and descriptors.
  leading = 0;
  if (header(casids, "casids", casid, nc) != 0) return fail();
  leading = saved_leading;
  if (data) {
    st.section = "Data";
    bool rows_are_cases = not_transposed != 0;
    int rows = rows_are_cases ? nc : nv;
    int columns = rows_are_cases ? nv : nc;
    ValueTexts texts(columns, w.decimals);
    std::vector<float> row;
    for (int r = 1; r <= rows; ++r) {
      if (rows_are_cases) {
        if (omit_first_column == 0 && w.add_field(casid(r), false) != 0) return fail();
      } else if (full) {
        if (w.add_field(label(r), false) != 0 || w.add_field(descriptor(r), false) != 0) return fail();
      } else if (omit_first_column == 0 && w.add_field(label(r), false) != 0) {
        return fail();
      }
      row.clear();
      for (int c = 1; c <= columns; ++c)
        row.push_back(rows_are_cases ? work_area.x(variable(c), selected_case(r))
                                     : work_area.x(variable(r), selected_case(c)));
      if (!texts.set(row)) {
        write_file_error(0, name);
        return fail();
      }
      for (int c = 1; c <= columns; ++c) {
        // The first value gets a blank because the identifying field before it already ended with
        // a separator. Casid K1 with value texts 1.50 and 2.00 gives 'K1', 1.50,2.00; without the
        // casid the line begins with the blank.
        std::string piece(1, c == 1 ? ' ' : w.separator);
        piece += texts.text(static_cast<std::size_t>(c - 1));
        if (w.add(piece) != 0) return fail();
      }
      if (w.end_line() != 0) return fail();
    }
    // The file is in place before anything says it was written.
    if (put_written_file_in_place() != 0) {
      // Returns directly instead of through fail(): the failed call has already reported the
      // error, restored the file and closed the connection.
      put_text(2, "File not created.");
      return 1;
    }
    if (rows_are_cases) {
      if (put_int(-1, 8, nv, 1, " ") != 0 || item_text(-1, 1, 0) != 0 || put_text(1, "s written") != 0)
        return fail();
    } else if (put_text(1, "Output file is transposed.") != 0 || put_int(-1, 8, nc, 1, " ") != 0 ||
               item_text(-1, 2, 0) != 0 || put_text(1, "s (file columns) written.") != 0 ||
               put_int(-1, 8, nv, 1, " ") != 0 || item_text(-1, 1, 0) != 0 ||
               put_text(1, "s (file rows) written.") != 0) {
      return fail();
    }
  }
  // Covers a command that wrote headings without data, for which the block above was skipped.
  if (put_written_file_in_place() != 0) {
    put_text(2, "File not created.");
    return 1;
  }
  std::string what = "Wrote ";
  if (data) what += "data ";
  if (labels) what += "labels ";
  if (descriptors) what += "descriptors ";
  if (casids) what += "casids ";
  put_text(1, what + " to file " + name);
  // Set last, so the result names a file only after the whole command has succeeded.
  set_result_string(name);
  return 0;
}

}  // namespace kav
