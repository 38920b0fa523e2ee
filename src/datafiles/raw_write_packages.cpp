// The *WRITE forms for other analysis packages: S source (a vector or a data frame with the
// descriptors and the GVAR), XLISP-STAT definitions, a ViSta data object, an Arc data file, the
// SPAD.N dictionary and data files, and the tab-separated texts for JMP and Data Desk. Texts that
// go between double quotes into S and Lisp files get "\" and a double quote escaped.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <map>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "datafiles/raw_write.h"
#include "kernel/file_units.h"
#include "kernel/messages.h"
#include "kernel/number_format.h"
#include "kernel/options.h"
#include "kernel/output_line.h"
#include "kernel/results.h"
#include "kernel/utilities.h"
#include "kernel/work_area.h"
#include "records/case_selection.h"
#include "records/session_records.h"
#include "records/text.h"
#include "records/variable_list.h"
#include "records/work_area.h"

namespace kav {

namespace {

constexpr char DQ = '"';
// Field widths in the dictionary must stay below this; write_spadn_files drops decimals to get
// there.
constexpr int SPAD_MAX_WIDTH = 13;
// Once a data row is longer than this, the next value goes to a continuation row.
constexpr int SPAD_ROW_COLUMN = 75;
constexpr int MAX_CATEGORIES = 999;
constexpr std::size_t SPAD_TEXT_END = 65;  // the text of a header ends before column 66
constexpr int GROUP_FIELD = 10;

// Tests the ASCII ranges only, so the bytes of an accented UTF-8 letter do not count as letters
// and make_package_name drops them.
bool is_letter(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

bool is_digit(char c) {
  return c >= '0' && c <= '9';
}

// i is the place in the variable list, counted from 1; the result is the variable number that
// indexes the work area.
int variable(int i) {
  return current_vlist.variables[static_cast<std::size_t>(i)];
}

int selected_case(int k) {
  return case_selection.selected_cases[static_cast<std::size_t>(k)];
}

std::string label_of(int v) {
  return std::string(work_area.labels[static_cast<std::size_t>(v)].view());
}

// The file writers also call this with NVAR + 1, the slot that holds the descriptor of the work
// area itself.
std::string descriptor_of(int v) {
  return std::string(work_area.descriptors[static_cast<std::size_t>(v)].view());
}

std::string casid_of(int c) {
  // As shown: four columns, whatever bytes its characters take.
  return work_area.casids[static_cast<std::size_t>(c)].shown();
}

// Keeps a quoted text from being empty: a blank label or descriptor becomes a single blank.
std::string at_least_one(std::string_view text) {
  std::string_view t = trimmed(text);
  return t.empty() ? std::string(" ") : std::string(t);
}

// Text for a double-quoted string of S or Lisp: "\" and DQ escaped with a backslash.
std::string escaped(std::string_view text) {
  std::string out;
  for (char c : text) {
    if (c == '\\' || c == DQ) out.push_back('\\');
    out.push_back(c);
  }
  return out;
}

// The blank after the closing quote separates the items, so callers can put them one after another
// without a separator of their own.
std::string quoted_item(std::string_view text) {
  return DQ + escaped(at_least_one(text)) + DQ + " ";
}

// A value in automatic width with d decimals (0 decimals: the rounded whole number), written whole.
std::string auto_value(float x, int d) {
  return written_number(x, d, 0);
}

// A value right-justified in the field Fw.d, written whole (wider when it must be).
std::string field_value(float x, int w, int d) {
  return written_number(x, d, w);
}

std::string int_text(int value) {
  return std::to_string(value);
}

// Pads on the left and never cuts: right(7, 4) gives three blanks and "7", right(12345, 4) gives
// "12345".
std::string right(int value, int width) {
  std::string s = std::to_string(value);
  return s.size() < static_cast<std::size_t>(width)
             ? std::string(static_cast<std::size_t>(width) - s.size(), ' ') + s
             : s;
}

// text in a column of n characters (a UTF-8 sequence is one), so that the next column lines up.
std::string padded(std::string_view text, std::size_t n) {
  return fixed_columns(text, n);
}

// The display text of a work-area item (item_text), taken off the output line.
std::string item_string(int kind, int i) {
  int status = 0;
  return composed_apart([&](int channel) { return item_text(channel, kind, i); }, status);
}

// Lines of RAWOUT composed from pieces: a piece that does not fit starts a new line.
class Lines {
 public:
  // A piece longer than a whole line is not split but gets a line to itself. The text stays
  // pending until end() writes it, and flush() does not do that, so end() or line() has to come
  // before flush().
  int put(std::string_view piece) {
    if (!line_.empty() && line_.size() + piece.size() > width()) {
      if (end() != 0) return 1;
    }
    line_ += piece;
    return 0;
  }
  // Trimming loses the blank behind the last item of a line, where the line break separates
  // instead. With nothing pending this writes an empty record, which is why put, record and room
  // look at line_ first.
  int end() {
    std::string_view l = trimmed(line_);
    int iostat = write_record(get_session_value(2, UE_RAWOUT), l, false);
    line_.clear();
    if (iostat != 0) return report(iostat);
    return 0;
  }
  // One whole record as it stands (trailing blanks kept), whatever its length.
  int record(std::string_view text) {
    // The pending line goes out first, so that the records keep their order.
    if (!line_.empty() && end() != 0) return 1;
    int iostat = write_record(get_session_value(2, UE_RAWOUT), text, false);
    return iostat != 0 ? report(iostat) : 0;
  }
  // Puts the file with its lines in place, before the lines that say it was written. 0, or 1
  // after the write error.
  static int flush() { return put_written_file_in_place(); }
  int line(std::string_view text) {
    if (put(text) != 0) return 1;
    return end();
  }
  // Emits the line when fewer than m columns remain.
  int room(std::size_t m) {
    if (!line_.empty() && line_.size() + m > width()) return end();
    return 0;
  }
  std::size_t column() const { return line_.size(); }

 private:
  // Keeps the status in raw_write_state and turns it into the 1 that the callers pass on.
  static int report(int iostat) {
    raw_write_state.iostat = iostat;
    write_file_error(iostat, raw_write_state.file_name);
    return 1;
  }
  // Never less than 20 columns, however narrow the output line is set.
  static std::size_t width() { return static_cast<std::size_t>(std::max(output_line.line_width, 20)); }
  std::string line_;
};

const std::string& file_name() {
  return raw_write_state.file_name;
}

bool gvar_stored() {
  return work_area.gvar_length != 0;
}

int group_of(int c) {
  return work_area.gvar_groups[static_cast<std::size_t>(c)];
}

// The object name N of the S and Lisp files.
std::string object_name(bool first_variable) {
  // Slot NVAR + 1 holds the label of the work area, just as it holds its descriptor.
  int v = first_variable ? variable(1) : NVAR + 1;
  Text<LABEL_LENGTH> name;
  make_package_name(work_area.labels[static_cast<std::size_t>(v)].view(), name);
  return std::string(name.trimmed());
}

// The name may still carry padding blanks here, unlike that of object_name; callers trim it where
// blanks would matter.
std::string package_name_of(int v) {
  Text<LABEL_LENGTH> name;
  make_package_name(work_area.labels[static_cast<std::size_t>(v)].view(), name);
  return std::string(name.view());
}

}  // namespace

// Makes a name of lower-case letters and digits that starts with a letter: "2-A" becomes "v2-A"
// and then "v2a". Padding first makes l[0] exist for an empty label, which gives "v". Putting "v"
// in front gives up the end of a label that fills all its columns.
void make_package_name(std::string_view label, Text<LABEL_LENGTH>& name) {
  std::string l = padded(label, LABEL_LENGTH);
  std::string source = is_letter(l[0]) ? l : "v" + l.substr(0, LABEL_LENGTH - 1);
  std::size_t n = trimmed_length(source);
  std::string out;
  for (std::size_t k = 0; k < n; ++k) {
    char c = source[k];
    if (is_letter(c) || is_digit(c)) out.push_back(to_lower_char(c));
  }
  name = out;
}

// Writes S statements that rebuild the data when the file is sourced. A single variable becomes a
// plain vector unless MAT is given; otherwise a matrix is written, followed by the objects with
// the descriptors and, if one is stored, the GVAR. Text goes out in pieces through Lines, so a
// line breaks only between pieces and never inside a number or a quoted string.
int write_splus_file() {
  const RawWriteState& st = raw_write_state;
  const int d = st.decimals;
  Lines out;
  // Each value brings its separator in front, a blank for the first and a comma for the others.
  // The closing parenthesis is left to the caller, since what follows it differs.
  auto values = [&](int v) {
    for (int k = 1; k <= st.nc; ++k) {
      if (out.put((k == 1 ? " " : ",") + auto_value(work_area.x(v, selected_case(k)), d)) != 0) return 1;
    }
    return 0;
  };
  if (st.nv == 1 && !write_keyword("MAT")) {
    std::string name(trimmed(package_name_of(variable(1))));
    if (out.put(DQ + name + DQ + " = c(") != 0 || values(variable(1)) != 0 || out.line(")") != 0) return 1;
    if (Lines::flush() != 0) return 1;
    return put_text(2, name + " written as S vector to " + file_name());
  }
  // With NFI the object is named after the first variable, otherwise after the work area.
  const std::string n = object_name(write_keyword("NFI"));
  if (out.line(n + "<-") != 0 || out.put("as.matrix(structure(.Data = list(") != 0) return 1;
  for (int i = 1; i <= st.nv; ++i) {
    if (out.put(package_name_of(variable(i)) + " = c(") != 0 || values(variable(i)) != 0) return 1;
    // The list of the last variable stays open here; the ")), row.names" text below closes it
    // together with "list(".
    if (i < st.nv && out.put("), ") != 0) return 1;
  }
  if (out.put(")), row.names = c(") != 0) return 1;
  for (int k = 1; k <= st.nc; ++k) {
    std::string casid = DQ + escaped(casid_of(selected_case(k))) + DQ;
    // The last casid also brings the text that closes row.names, structure and as.matrix.
    if (out.put(k < st.nc ? casid + "," : casid + "), class= " + DQ + "data.frame" + DQ + "))") != 0)
      return 1;
  }
  // With no case the loop above does not run, so the closing text has to come from here.
  if (st.nc == 0 && out.put("), class= \"data.frame\"))") != 0) return 1;
  if (out.end() != 0) return 1;
  std::string wa_descriptor(trimmed(descriptor_of(NVAR + 1)));
  if (out.line(n + ".doc<-" + DQ + escaped(wa_descriptor) + " " + DQ) != 0) return 1;
  auto cat = [&](const std::string& text) {
    // The newline escape is added after escaped(), which would otherwise double its backslash and
    // make S print it as text.
    return out.line("cat(" + std::string(1, DQ) + escaped(text) + "\\n" + DQ + ")");
  };
  if (cat("From KAV WA " + n + "; creating... ") != 0 || cat(n + "             data (matrix)") != 0 ||
      cat(n + ".doc         WA descriptor (string)") != 0 || cat(n + ".descriptor  var. descriptors") != 0)
    return 1;
  if (out.put(n + ".descriptor<-" + "c(") != 0) return 1;
  for (int i = 1; i <= st.nv; ++i) {
    // A variable with a blank descriptor still gets an entry, so entry i belongs to column i of
    // the matrix.
    std::string item = DQ + escaped(at_least_one(descriptor_of(variable(i)))) + DQ;
    if (out.put(item + (i < st.nv ? "," : ")")) != 0) return 1;
  }
  if (out.end() != 0) return 1;
  if (gvar_stored()) {
    if (cat(n + ".gvar        GVAR (category)") != 0 || cat(n + ".gvard       GVAR descriptor") != 0)
      return 1;
    std::string description(trimmed(work_area.gvar_description.view()));
    if (out.line(n + ".gvard<-" + DQ + escaped(description) + DQ) != 0 || out.line(n + ".gvar<-") != 0)
      return 1;
    if (out.put("c(") != 0) return 1;
    for (int k = 1; k <= st.nc; ++k)
      if (out.put(int_text(group_of(selected_case(k))) + (k < st.nc ? "," : "")) != 0) return 1;
    if (out.line(")") != 0) return 1;
    // The group names become the levels attribute of the GVAR object. If list_groups gives a
    // nonzero result or no group, the attribute is left out and the command goes on.
    if (work_area.group_label_count > 0) {
      int count = 0;
      // Static storage keeps the MCAS + 1 entries off the stack. Entries 1 to count are used;
      // those beyond may be left from an earlier call.
      static std::array<std::int32_t, MCAS + 1> groups{};
      if (list_groups(count, groups) == 0 && count > 0) {
        if (out.put("attr(" + n + ".gvar," + DQ + "levels" + DQ + ")<-c(") != 0) return 1;
        for (int g = 1; g <= count; ++g) {
          // Starts a new line when fewer than 10 columns are left, even if a short label would
          // still fit.
          if (out.room(10) != 0) return 1;
          std::string label(trimmed(item_string(18, groups[static_cast<std::size_t>(g)])));
          if (out.put(DQ + escaped(label) + DQ + (g < count ? "," : ")")) != 0) return 1;
        }
        if (out.end() != 0) return 1;
      }
    }
  }
  // The file is put in place before the messages, so a failure here is not followed by a line
  // saying that the data were written.
  if (Lines::flush() != 0) return 1;
  if (put_text(2, "Data for S written to file " + file_name()) != 0) return 1;
  return put_text(2, "Read with source(\"filename\") within S");
}

// Serves three forms: the XLISP-STAT and ViSta branches return from inside, and any other form
// falls through to the Arc layout at the end. The object name comes from the label of the work
// area in each of them. All three finish with Lines::flush before their closing message.
int write_lisp_file(WriteForm form) {
  const RawWriteState& st = raw_write_state;
  const int d = st.decimals;
  const std::string n = object_name(false);
  const std::string wa_descriptor(trimmed(descriptor_of(NVAR + 1)));
  Lines out;
  if (form == WriteForm::xlispstat) {
    // NOD leaves just the data matrix, without the definitions of the single variables, labels,
    // casids and groups.
    const bool details = !write_keyword("NOD");
    if (out.line("(princ " + std::string(1, DQ) + "KAV work area: " + n + " " + escaped(wa_descriptor) + DQ +
                 ") (terpri)") != 0 ||
        out.line("(princ \"Created :" + std::string(date_time_text(1).trimmed()) + "\") (terpri)") != 0 ||
        out.line("(princ \"Defining....\") (terpri)") != 0 || out.put("(DEF " + n + " (QUOTE (") != 0)
      return 1;
    // Each inner list holds one variable, not one case. The ")))" after the loop closes the outer
    // list, QUOTE and DEF.
    for (int i = 1; i <= st.nv; ++i) {
      if (out.put("(") != 0) return 1;
      for (int k = 1; k <= st.nc; ++k)
        if (out.put(" " + auto_value(work_area.x(variable(i), selected_case(k)), d)) != 0) return 1;
      if (out.put(")") != 0) return 1;
    }
    if (out.line(")))") != 0 || out.line("(princ \"" + n + " Data matrix.\") (terpri)") != 0) return 1;
    if (details) {
      for (int i = 1; i <= st.nv; ++i) {
        std::string name(trimmed(package_name_of(variable(i))));
        // Lisp counts list elements from 0, so variable i is element i - 1: the first variable
        // "age" of the object "study" gives "(DEF age(SELECT study 0))".
        if (out.line("(DEF " + name + "(SELECT " + n + " " + int_text(i - 1) + "))") != 0) return 1;
      }
      // Defines one quoted list named after the object plus head. item(k) must bring its own
      // separating blank: quoted_item has it behind the text, the group numbers have it in front.
      auto vector = [&](const std::string& head, auto item, int count) {
        if (out.put("(DEF " + n + head + " (QUOTE (") != 0) return 1;
        for (int k = 1; k <= count; ++k)
          if (out.put(item(k)) != 0) return 1;
        return out.line(")))");
      };
      if (vector(
              ".label", [&](int i) { return quoted_item(trimmed(package_name_of(variable(i)))); }, st.nv) !=
              0 ||
          out.line("(princ \"" + n + ".label variable labels.\")(terpri)") != 0 ||
          out.line("(princ \"You may use labels to refer to individual variables\") (terpri)") != 0 ||
          vector(
              ".desc", [&](int i) { return quoted_item(descriptor_of(variable(i))); }, st.nv) != 0 ||
          out.line("(princ \"" + n + ".desc  var. descriptors.\")(terpri)") != 0 ||
          vector(
              ".casid", [&](int k) { return quoted_item(casid_of(selected_case(k))); }, st.nc) != 0 ||
          out.line("(princ \"" + n + ".casid case ids\")(terpri)") != 0)
        return 1;
      if (gvar_stored()) {
        if (vector(
                ".gvar", [&](int k) { return " " + int_text(group_of(selected_case(k))); }, st.nc) != 0 ||
            out.line("(princ \"" + n + ".gvar   grouping variable\")(terpri)") != 0)
          return 1;
        if (work_area.group_label_count > 0) {
          // All labels from 1 to group_label_count are written, whether or not a selected case
          // belongs to the group, so a group number finds its name by position.
          auto label = [&](int g) {
            return quoted_item(work_area.group_labels[static_cast<std::size_t>(g)].view());
          };
          if (vector(".gvarn", label, work_area.group_label_count) != 0 ||
              out.line("(princ \"" + n + ".gvarn  grp. var. names\")(terpri)") != 0)
            return 1;
        }
      }
    }
    if (Lines::flush() != 0) return 1;
    return put_text(1, ">>>  LISP-STAT data written to :" + file_name());
  }
  // The ViSta and Arc rows use the display width for each value. A value that needs more is
  // written wider, so columns may shift but nothing is cut.
  const int w = get_session_value(0, 0);
  if (form == WriteForm::vista) {
    if (out.line("(data " + std::string(1, DQ) + n + DQ) != 0 ||
        out.line(":title " + std::string(1, DQ) + escaped(wa_descriptor) + DQ) != 0 ||
        out.put(":variables '(") != 0)
      return 1;
    // GVAR is named first among the variables, so each data row below has to begin with the group
    // number.
    if (gvar_stored() && out.put(quoted_item("GVAR")) != 0) return 1;
    for (int i = 1; i <= st.nv; ++i)
      if (out.put(quoted_item(trimmed(package_name_of(variable(i))))) != 0) return 1;
    if (out.line(")") != 0 || out.put(":labels '(") != 0) return 1;
    for (int k = 1; k <= st.nc; ++k)
      if (out.put(quoted_item(casid_of(selected_case(k)))) != 0) return 1;
    if (out.line(")") != 0 || out.line(":data '(") != 0) return 1;
    for (int k = 1; k <= st.nc; ++k) {
      const int c = selected_case(k);
      if (gvar_stored() && out.put(right(group_of(c), GROUP_FIELD) + " ") != 0) return 1;
      for (int i = 1; i <= st.nv; ++i)
        if (out.put(" " + field_value(work_area.x(variable(i), c), w, d)) != 0) return 1;
      // Each case starts on a new line; a row wider than the line is broken between values by put.
      if (out.end() != 0) return 1;
    }
    // Closes the data list and the "(data" form opened at the top.
    if (out.line("))") != 0) return 1;
    if (Lines::flush() != 0) return 1;
    return put_text(1, ">>> Vista data written to :" + file_name());
  }
  // Arc.
  if (out.line("dataset = " + n) != 0 || out.line("begin description") != 0 ||
      out.line(wa_descriptor.empty() ? std::string("KAV data matrix.") : wa_descriptor) != 0 ||
      out.line("Exported from KAV") != 0 || out.line("end description") != 0 ||
      out.line("begin variables") != 0 || out.line("Col 0 = Casid =" + item_string(2, 1)) != 0)
    return 1;
  // k is the column number of the next variable. Column 0 is the casid; with a GVAR, column 1 is
  // the group label and column 2 its number, so the variables start at 3. The data rows further
  // down have to keep this order.
  int k = 1;
  if (gvar_stored()) {
    std::string description(trimmed(work_area.gvar_description.view()));
    if (out.line("Col 1 = Group = " + description) != 0 ||
        out.line("Col 2 = GroupNum  = " + description + "(numeric)") != 0)
      return 1;
    k = 3;
  }
  // Counts the descriptors replaced by "." so that the user can be told how many there were.
  int blank = 0;
  for (int i = 1; i <= st.nv; ++i, ++k) {
    std::string descriptor(trimmed(descriptor_of(variable(i))));
    if (descriptor.empty()) {
      descriptor = ".";
      ++blank;
    }
    if (out.line("Col " + int_text(k) + " = " + std::string(trimmed(package_name_of(variable(i)))) + " = " +
                 descriptor) != 0)
      return 1;
  }
  if (out.line("end variables") != 0) return 1;
  if (blank > 0 &&
      (put_int(-2, 1, blank, 0, "") != 0 || put_text(2, "  had no descriptors; written as \".\".") != 0))
    return 1;
  if (out.line("begin data") != 0 || out.line("(") != 0) return 1;
  for (int j = 1; j <= st.nc; ++j) {
    const int c = selected_case(j);
    if (out.put(quoted_item(casid_of(c))) != 0) return 1;
    // Label and number are both written, to match the two group columns declared above.
    if (gvar_stored()) {
      std::string label(group_label(group_of(c), 0).shown());
      if (out.put(" " + quoted_item(label) + right(group_of(c), GROUP_FIELD)) != 0) return 1;
    }
    for (int i = 1; i <= st.nv; ++i)
      if (out.put(" " + field_value(work_area.x(variable(i), c), w, d)) != 0) return 1;
    if (out.end() != 0) return 1;
  }
  if (out.line(")") != 0) return 1;
  if (Lines::flush() != 0) return 1;
  return put_text(1, ">>>  RCODE (LISP-STAT) data written to :" + file_name());
}

namespace {

// The SPAD header line: count in 4 columns, the text from column 6, "0 0 ", width and decimals.
std::string spad_header(int count, std::string_view text, int width, int decimals) {
  // The count fills columns 1 to 4 and a blank follows, so the text starts in column 6. Padding to
  // 65 puts "0 0 " in columns 66 to 69, the width in 70 to 72 and the decimals in 73 and 74.
  std::string l = right(count, 4) + " " + std::string(text);
  l = padded(l, SPAD_TEXT_END);
  return l + "0 0 " + right(width, 3) + right(decimals, 2);
}

// Consecutive codes 1, 2, ... (0 allowed first) among sorted distinct values; the number of
// categories.
bool consecutive(const std::vector<std::int32_t>& codes, int& categories) {
  categories = static_cast<int>(codes.size());
  // Code 0 is not a category: the codes 0, 1, 2, 3 give 3 categories.
  if (!codes.empty() && codes.front() == 0) --categories;
  int seen = 0;
  for (std::int32_t c : codes) {
    if (c == 0) continue;
    // The n-th nonzero code must be n: 1, 3 fails at 3 because 2 is expected, and a negative code
    // fails at once. This holds only for sorted codes without duplicates.
    if (c != seen + 1) return false;
    ++seen;
  }
  return true;
}

// Builds a name of 4 columns from the start of the label and the code, the label giving way to the
// digits: "SEX" with 2 categories and code 1 gives "SEX1", "REGION" with 12 categories and code 3
// gives "RE03". Blanks between label and digits are taken out and made up at the end, so "A" gives
// "A1" and two blanks.
std::string code_name(std::string_view label, int categories, int c) {
  char digits[8];
  std::string name;
  if (categories < 10) {
    std::snprintf(digits, sizeof digits, "%1d", c);
    name = padded(label, 3) + digits;
  } else if (categories < 100) {
    std::snprintf(digits, sizeof digits, "%02d", c);
    name = padded(label, 2) + digits;
  } else {
    std::snprintf(digits, sizeof digits, "%03d", c);
    name = padded(label, 1) + digits;
  }
  name.erase(std::remove(name.begin(), name.end(), ' '), name.end());
  return padded(name, 4);
}

}  // namespace

// Builds both texts in memory for the caller and writes no file itself. The dictionary gets a
// header for each variable followed by its category lines; the data get one row for each selected
// case, with continuation rows where needed. When 1 is returned the message has been given and the
// dictionary may be partly filled.
int write_spadn_files(std::vector<std::string>& dictionary, std::vector<std::string>& data) {
  const RawWriteState& st = raw_write_state;
  const int d = st.decimals;
  int categorical_entries = 0;
  dictionary.clear();
  data.clear();
  if (gvar_stored()) {
    int count = 0;
    static std::array<std::int32_t, MCAS + 1> groups{};
    list_groups(count, groups);
    // The groups are listed from index 1, and they are sorted here because consecutive() depends
    // on the order.
    std::vector<std::int32_t> sorted(groups.begin() + 1, groups.begin() + 1 + count);
    std::sort(sorted.begin(), sorted.end());
    int categories = 0;
    if (!consecutive(sorted, categories)) {
      write_message(177, "(SPAD) GVAR must be consecutive integers starting with 1.");
      return 1;
    }
    dictionary.push_back(spad_header(categories, padded(work_area.gvar_description.view(), 48), 8, 0));
    for (std::int32_t g : sorted) {
      // Code 0 was not counted in the header, so it gets no line either.
      if (g == 0) continue;
      std::string label(group_label(g, 0).view());
      dictionary.push_back(padded(label, 4) + " " + padded(label, 8));
    }
    ++categorical_entries;
  }
  for (int i = 1; i <= st.nv; ++i) {
    const int v = variable(i);
    float mn = 0.0f;
    float mx = 0.0f;
    float median = 0.0f;
    get_var_summary(v, mn, mx, median);
    // Taking at least 1 keeps the logarithm from going negative. A maximum of 250 gives
    // floor(2.39) + 1 = 3 digits.
    const double g = mn > 1.0f ? mn : 1.0;
    const double l = std::max(g, static_cast<double>(mx));
    const int digits = static_cast<int>(std::floor(std::log10(l))) + 1;
    const int type = type_digit(work_area.directory[v].type_code);
    // Only variables of type 1 keep decimals in the dictionary; the others are described as whole
    // numbers.
    int e = type == 1 ? d : 0;
    // The 1 is for the decimal point: 3 digits and 2 decimals make t = 6. Without decimals the
    // point goes as well.
    int t = e > 0 ? e + digits + 1 : digits;
    // Decimals are given up one at a time: 7 digits with 6 decimals go from 14 to 13 to 12 and
    // stop at e = 4. The variable is refused only when its digits alone reach the limit.
    while (t >= SPAD_MAX_WIDTH) {
      if (e > 0) {
        --e;
        t = e > 0 ? e + digits + 1 : digits;
        continue;
      }
      item_text(-2, 1, 0);
      item_text(-2, 10, v);
      put_text(2, " cannot be written.");
      write_message(178, "Too many digits for SPAD.");
      return 1;
    }
    const std::string label = label_of(v);
    const std::string descriptor = descriptor_of(v);
    // Types 3 and 4 are written with a list of categories. The codes come from the selected cases
    // only, cut to whole numbers.
    if (type == 3 || type == 4) {
      std::vector<std::int32_t> codes;
      for (int k = 1; k <= st.nc; ++k) codes.push_back(truncate_to_int(work_area.x(v, selected_case(k))));
      // unique removes only neighbouring duplicates, so the sort has to come first; consecutive()
      // needs both.
      std::sort(codes.begin(), codes.end());
      codes.erase(std::unique(codes.begin(), codes.end()), codes.end());
      int categories = 0;
      if (!consecutive(codes, categories)) {
        item_text(2, 14, v);
        write_message(177, "(SPAD) should be consecutive integers starting with 1.");
        return 1;
      }
      // code_name leaves room for three digits at most, so a larger number of categories could not
      // be named within 4 columns.
      if (categories > MAX_CATEGORIES) {
        item_text(2, 14, v);
        write_message(177, "(SPAD) at most 999 categories.");
        return 1;
      }
      dictionary.push_back(spad_header(categories, padded(label, 8) + padded(descriptor, 48), t, e));
      for (std::int32_t c : codes) {
        if (c == 0) continue;
        std::string name = code_name(label, categories, c);
        dictionary.push_back(name + " " + name + " " + padded(label, 8));
      }
      ++categorical_entries;
    } else {
      // A variable without categories gets the count 1 and one line, so here too the count equals
      // the number of lines below the header.
      dictionary.push_back(spad_header(1, padded(label, 8) + padded(descriptor, 48), t, e));
      dictionary.push_back(padded(label, 4) + " " + padded(descriptor, 20));
    }
  }
  // Trimmed only now, because the padding was needed to bring the fields into their columns.
  for (std::string& l : dictionary) l = std::string(trimmed(l));
  for (int k = 1; k <= st.nc; ++k) {
    const int c = selected_case(k);
    // An apostrophe of the casid is doubled, as the quoted items of the data file are read.
    std::string row = "'";
    // The casid O'N is written as 'O''N'.
    for (char ch : at_least_one(casid_of(c))) row += ch == '\'' ? std::string("''") : std::string(1, ch);
    row += "' ";
    if (gvar_stored()) row += " " + int_text(group_of(c));
    for (int i = 1; i <= st.nv; ++i) {
      // The length is tested before a value is added, in characters and not bytes, so a row may
      // pass the limit by its last value before " >" marks it as continued.
      if (character_count(row) > static_cast<std::size_t>(SPAD_ROW_COLUMN)) {
        data.push_back(row + " >");
        row.clear();
      }
      row += " " + auto_value(work_area.x(variable(i), c), d);
    }
    data.push_back(row);
  }
  // The GVAR is included in this count when it is stored.
  work_area.result_ints[3] = categorical_entries;
  return 0;
}

// JMP gets a header that describes each column, any other form a single line of names; the data
// rows are the same for both. Everything goes out through Lines, and the file is put in place
// before the messages.
int write_jmp_file(WriteForm form) {
  const RawWriteState& st = raw_write_state;
  const int d = st.decimals;
  const int w = get_session_value(0, 0);
  const char separator = get_special_character(8);
  const bool gvar = gvar_stored();
  Lines out;
  if (form == WriteForm::jmp) {
    const std::string table(trimmed(object_name(false)));
    // The 1 is the casid column. The sum has to equal the number of Column blocks below and of
    // fields in each row.
    const int columns = st.nv + 1 + (gvar ? 1 : 0);
    for (const std::string& l :
         {std::string("Header Begin"), "TableName=" + std::string(1, DQ) + table + DQ,
          "NRows=" + int_text(st.nc), "NColumns=" + int_text(columns), std::string("Column Begin"),
          std::string("Label=\"CASID\""), std::string("DataType=Character"), std::string("FieldWidth=4"),
          std::string("Measure=Nominal"), std::string("End")})
      if (out.line(l) != 0) return 1;
    if (gvar) {
      // Declared as character because the rows carry the label of the group, not its number.
      for (std::string_view l :
           {"Column Begin", "Label=\"GVAR\"", "DataType=Character", "FieldWidth=8", "Measure=Nominal", "End"})
        if (out.line(l) != 0) return 1;
    }
    for (int i = 1; i <= st.nv; ++i) {
      const int v = variable(i);
      std::string descriptor(trimmed(descriptor_of(v)));
      if (out.line("Column Begin") != 0 ||
          out.line("Label=" + std::string(1, DQ) + std::string(trimmed(label_of(v))) + DQ) != 0 ||
          out.line("DataType=Numeric") != 0 || out.line("Format= " + int_text(w) + "." + int_text(d)) != 0 ||
          out.line("Measure=Continuous") != 0)
        return 1;
      if (!descriptor.empty() && out.line("Notes=" + std::string(1, DQ) + descriptor + DQ) != 0) return 1;
      if (out.line("End") != 0) return 1;
    }
    // Closes "Header Begin"; the End lines before it close the single columns.
    if (out.line("End") != 0) return 1;
  } else {
    std::string head = item_string(2, 1);
    if (gvar) head += separator + item_string(5, 0);
    for (int i = 1; i <= st.nv; ++i) head += separator + padded(label_of(variable(i)), LABEL_LENGTH);
    // record() is used here and for the rows because put() would break a long line at the line
    // width, and one case must stay one record. It also keeps the padding blanks.
    if (out.record(head) != 0) return 1;
  }
  for (int k = 1; k <= st.nc; ++k) {
    const int c = selected_case(k);
    std::string row = padded(casid_of(c), 4);
    if (gvar) row += separator + group_label(group_of(c), 0).shown();
    // The separator stands in front of each field after the casid, so a row does not end with one.
    for (int i = 1; i <= st.nv; ++i) row += separator + field_value(work_area.x(variable(i), c), w, d);
    if (out.record(row) != 0) return 1;
  }
  if (Lines::flush() != 0) return 1;
  if (form == WriteForm::jmp) {
    if (put_text(1, ">>> JMP data+header written to :" + file_name()) != 0) return 1;
    return put_text(1, ">>> Import as text file with JMP headers.");
  }
  if (put_text(1, ">>> Data for Datadesk written to :" + file_name()) != 0) return 1;
  return put_text(1, ">>> Import as text file with default options.");
}

}  // namespace kav
