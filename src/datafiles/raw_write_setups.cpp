// The SPSS and SAS setups of *WRITE: the names made from the labels, the lines before the data
// records (data definition, labels) and after them.
#include <string>

#include "datafiles/raw_write.h"
#include "kernel/option_queries.h"
#include "kernel/output_line.h"
#include "records/session_records.h"
#include "records/variable_list.h"
#include "records/work_area.h"

namespace kav {

namespace {

constexpr std::size_t SPEC_LINE_WIDTH = 80;  // the lines of the column specifications
// The last specification is padded to this width, so the terminator is its 19th character at the
// earliest.
constexpr std::size_t LAST_SPEC_WIDTH = 18;

// Plain ASCII ranges, whatever the locale: a byte of a multi-byte UTF-8 character never counts as
// a letter, so make_setup_name treats such a character as invalid.
bool is_letter(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

bool is_name_character(char c) {
  return is_letter(c) || (c >= '0' && c <= '9');
}

// n right-justified in two columns, wider when it needs more digits.
std::string column_number(int n) {
  std::string s = std::to_string(n);
  return s.size() < 2 ? std::string(2 - s.size(), ' ') + s : s;
}

std::string int_text(int code, int value) {
  const NumberFormats& nf = output_line.formats;
  return format_field(nf.int_format[static_cast<std::size_t>(code)].view(), static_cast<double>(value), true,
                      nf.int_width[static_cast<std::size_t>(code)]);
}

// i is the position in the selected list, counted from 1 like package_names and the item arrays of
// the format; the result indexes labels and descriptors in the work area. Mixing the two would
// pair a name with another variable's label.
int variable(int i) {
  return current_vlist.variables[static_cast<std::size_t>(i)];
}

std::string name_of(int i) {
  return std::string(raw_write_state.package_names[static_cast<std::size_t>(i)].trimmed());
}

// NOCOMDELIMIT is told apart from NOCASID by its fourth letter (both begin with NOC).
std::string terminator() {
  // The blank is trimmed away by line(), so a terminator written alone, as after the label lists,
  // becomes an empty record. Kind 3 gets the point whatever the keyword.
  return write_keyword("NOCO") && raw_write_state.spss_kind != 3 ? " " : ".";
}

int line(const std::string& text) {
  return write_rawout_line(trimmed(text));
}

// The column specifications of the DATA LIST, laid out as the data records are.
int write_column_specifications(const std::string& t) {
  const RawWriteState& st = raw_write_state;
  const RecordFormat& f = st.format;
  std::string out;
  // Writes the collected line before a piece that would take it past 80 characters, so a
  // specification is never split. The empty test keeps an overlong first piece from writing an
  // empty line.
  auto append = [&](const std::string& piece) {
    if (!out.empty() && out.size() + piece.size() > SPEC_LINE_WIDTH) {
      if (line(out) != 0) return 1;
      out.clear();
    }
    out += piece;
    return 0;
  };
  if (st.gvar_included != 0) {
    // CASID takes columns 1-4, so GVAR begins in 5 and ends in 4 + gvar_width: width 2 gives "
    // GVAR 5- 6".
    std::string piece = " GVAR 5";
    if (st.gvar_width > 1) piece += "-" + column_number(4 + st.gvar_width);
    if (append(piece) != 0) return 1;
  }
  int record = 1;
  // Three blanks take the room of a one-digit "(2)", which keeps the pieces aligned.
  std::string decimals = st.decimals != 0 ? "(" + std::to_string(st.decimals) + ")" : "   ";
  for (int i = 1; i <= st.nv; ++i) {
    int first = f.item_column[static_cast<std::size_t>(i)];
    int w = f.item_width[static_cast<std::size_t>(i)];
    int r = f.item_record[static_cast<std::size_t>(i)];
    // The slash moves DATA LIST to the next record. Since record starts at 1 and follows each
    // item, items of the first record get a plain blank and only the first item of a later record
    // gets the slash.
    std::string piece = r > record ? " /" : " ";
    record = r;
    piece += name_of(i) + " " + column_number(first);
    // An item at column 12 with width 3 gives "12-14", with width 1 just "12".
    if (w > 1) piece += "-" + column_number(first + w - 1);
    piece += decimals;
    if (i == st.nv) {
      if (piece.size() < LAST_SPEC_WIDTH) piece.resize(LAST_SPEC_WIDTH, ' ');
      // Joined before append() sees the piece, so the width test counts the terminator and
      // wrapping cannot leave it on a line of its own.
      piece += t;
    }
    if (append(piece) != 0) return 1;
  }
  return line(out);
}

// The order matters to SPSS: settings first, then the DATA LIST that defines the variables, then
// the labels that refer to them, and BEGIN DATA last because the data records follow it.
int write_spss_head() {
  const RawWriteState& st = raw_write_state;
  const std::string t = terminator();
  const int kind = st.spss_kind;
  if (kind == 2 || kind == 4) {
    std::string title = "KAV Work area " + std::string(work_area.descriptors[NVAR + 1].view());
    if (line("TITLE " + spss_string(title) + t) != 0) return 1;
  }
  // PRESERVE has to precede SET, so that the RESTORE written by write_setup_tail for the same kind
  // brings back the user's own decimal setting.
  if (kind == 2 && (line("PRESERVE" + t) != 0 || line("SET DECIMAL=DOT" + t) != 0)) return 1;
  if (kind == 2) {
    std::string n = std::to_string(st.format.records_per_case);
    if (n.size() < 4) n.insert(0, 4 - n.size(), ' ');
    if (line("DATA LIST RECORDS=" + n + " / CASID 1-4 (A)") != 0) return 1;
  } else if (kind == 3 && line("DATA LIST TABLE / CASID 1-4 (A)") != 0) {
    return 1;
  }
  if (write_column_specifications(t) != 0) return 1;
  if (st.gvar_included != 0 && work_area.group_label_count > 0) {
    if (line("VALUE LABELS GVAR") != 0) return 1;
    for (int g = 1; g <= std::min(work_area.group_label_count, GVAR_LABELS); ++g) {
      const std::string label = work_area.group_labels[static_cast<std::size_t>(g)].shown();
      std::string quoted = "\"";
      // A quote inside the label is doubled, otherwise it would end the string early.
      for (char c : label) quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
      if (line(" " + int_text(1, g) + " " + quoted + "\"") != 0) return 1;
    }
    if (line(t) != 0) return 1;
  }
  if (st.gvar_included != 0 &&
      line("VARIABLE LABELS GVAR " + spss_string(work_area.gvar_description.view()) + t) != 0)
    return 1;
  // Looks for a descriptor first, so that VARIABLE LABELS is not written with nothing under it.
  bool any = false;
  for (int i = 1; i <= st.nv; ++i)
    any = any || !work_area.descriptors[static_cast<std::size_t>(variable(i))].is_blank();
  if (any) {
    if (line("VARIABLE LABELS") != 0) return 1;
    for (int i = 1; i <= st.nv; ++i) {
      const Text<48>& d = work_area.descriptors[static_cast<std::size_t>(variable(i))];
      if (d.is_blank()) continue;
      std::string name(st.package_names[static_cast<std::size_t>(i)].view());
      if (line(" " + name + " " + spss_string(d.view())) != 0) return 1;
    }
    if (line(t) != 0) return 1;
  }
  return line("BEGIN DATA" + t);
}

// SAS matches the names in the first parentheses with the informats in the second by position, so
// both must keep the order CASID, GVAR if included, then the variables.
int write_sas_head() {
  const RawWriteState& st = raw_write_state;
  std::string first = "DATA " + std::string(work_area.labels[NVAR + 1].view()) + " ; INPUT (CASID ";
  if (st.gvar_included != 0) first += " GVAR";
  if (line(first) != 0) return 1;
  std::string out;
  // The extra round after the last name adds the closing parenthesis under the same wrapping rule.
  for (int i = 1; i <= st.nv + 1; ++i) {
    std::string piece = i <= st.nv ? name_of(i) + " " : std::string(")");
    if (!out.empty() && out.size() + piece.size() > SPEC_LINE_WIDTH) {
      if (line(out) != 0) return 1;
      out.clear();
    }
    out += piece;
  }
  if (line(out) != 0 || line("($4.") != 0) return 1;
  const RecordFormat& f = st.format;
  for (int k = 1; k <= f.line_count; ++k) {
    std::string_view text = f.lines[static_cast<std::size_t>(k)].view();
    // The "($4." just written replaces the first four characters of the format, so that line must
    // hold at least four; substr throws otherwise.
    if (k == 1) text = text.substr(4);
    if (line(sas_informat_line(text)) != 0) return 1;
  }
  if (line(";LABEL") != 0) return 1;
  if (st.gvar_included != 0 &&
      line("GVAR = " + std::string(quote_literal(work_area.gvar_description.view()).trimmed())) != 0)
    return 1;
  for (int i = 1; i <= st.nv; ++i) {
    std::string name(st.package_names[static_cast<std::size_t>(i)].view());
    Text<LITERAL_LENGTH> literal =
        quote_literal(work_area.descriptors[static_cast<std::size_t>(variable(i))].view());
    if (line(name + " = " + std::string(literal.trimmed())) != 0) return 1;
  }
  return line(";") != 0 || line("DATALINES;") != 0 ? 1 : 0;
}

}  // namespace

// Returns the number of invalid characters even when modify is off and the label is kept as it is.
// With modify, "2a-b" returns 2 and becomes "Va_b" for SPSS, "_a_b" for SAS: a leading digit is
// replaced, not prefixed.
int make_setup_name(std::string_view label, bool sas, bool modify, Text<LABEL_LENGTH>& name) {
  std::string text(utf8_prefix(label, LABEL_LENGTH));
  // At least one character is examined, so a blank label counts as one invalid character and
  // becomes "V" or "_" instead of an empty name.
  std::size_t n = std::max<std::size_t>(trimmed_length(text), 1);
  if (text.empty()) text = " ";
  // One character of the label, one character of the name: a UTF-8 character is one invalid
  // character and is replaced by one.
  int invalid = 0;
  std::string made;
  for (std::size_t j = 0; j < n;) {
    const std::size_t length = character_length(text, j);
    const char c = text[j];
    const bool valid = length == 1 && (j == 0 ? is_letter(c) : is_name_character(c));
    if (!valid) ++invalid;
    if (valid || !modify)
      made.append(text, j, length);
    else
      made += j == 0 ? (sas ? '_' : 'V') : '_';
    j += length;
  }
  name = made;
  return invalid;
}

std::string spss_string(std::string_view text) {
  std::string out = "\"";
  for (char c : trimmed(text)) {
    out += c;
    if (c == '"') out += c;
  }
  return out + "\"";
}

// Tests read in and changes go to out, so a replaced character cannot mislead a later look back.
// Each replacement keeps the length, which lets one index serve both strings: "I2," becomes "2. ".
std::string sas_informat_line(std::string_view line) {
  std::string in(line);
  std::string out = in;
  const char reference = special_characters.chars.at(1);
  for (std::size_t k = 0; k < in.size(); ++k) {
    char c = in[k];
    if (c == ',') {
      out[k] = ' ';
    } else if (c == 'I' || c == 'i') {
      // Iw, becomes w. : the digits move over the I, the comma after them becomes ". ".
      std::size_t e = k + 1;
      while (e < in.size() && in[e] >= '0' && in[e] <= '9') ++e;
      if (e == k + 1) continue;
      for (std::size_t j = k + 1; j < e; ++j) out[j - 1] = in[j];
      out[e - 1] = '.';
      if (e < in.size() && in[e] == ',') out[e] = ' ';
      // Goes on after the comma already handled, or, without one, at the character that ended the
      // digits.
      k = e < in.size() && in[e] == ',' ? e : e - 1;
    } else if (c == 'F' || c == 'f') {
      char before = k > 0 ? in[k - 1] : ' ';
      // After a repeat count F becomes the SAS "*", so "3F5.2," gives "3*5.2 "; elsewhere it is
      // blanked.
      bool count = (before >= '0' && before <= '9') || before == '-' || before == reference;
      out[k] = count ? '*' : ' ';
    } else if (c == '0' && k > 0 && in[k - 1] == '.') {
      out[k] = ' ';
    }
  }
  return std::string(trimmed(out));
}

// Fills package_names, which both setup heads read, so it has to run before write_setup_head.
int make_package_names(bool sas) {
  RawWriteState& st = raw_write_state;
  bool modify = !write_keyword("NOM");
  int changed = 0;
  for (int i = 1; i <= st.nv; ++i) {
    const Text<LABEL_LENGTH>& label = work_area.labels[static_cast<std::size_t>(variable(i))];
    int invalid = make_setup_name(label.view(), sas, modify, st.package_names[static_cast<std::size_t>(i)]);
    if (invalid == 0) continue;
    ++changed;
    if (!modify) {
      // The message is repeated once for each invalid character, whereas changed counts labels.
      for (int k = 0; k < invalid; ++k)
        if (put_text(1, label.shown() + " contains invalid (special) characters") != 0) return 1;
    }
  }
  if (changed == 0) return 0;
  if (!modify) return put_text(2, ">>> Incorrect labels will cause trouble with SPSS/SAS");
  return put_int(2, 1, changed, 1, ">>> # of labels changed (removed special characters)");
}

int write_setup_head(WriteForm form) {
  return form == WriteForm::sas ? write_sas_head() : write_spss_head();
}

int write_setup_tail(WriteForm form) {
  const RawWriteState& st = raw_write_state;
  if (form == WriteForm::sas) {
    // The lone semicolon ends the DATALINES records. The file is put in place only after the last
    // line succeeded, and the message comes after both.
    if (line(";") != 0 || line("RUN;") != 0 || put_written_file_in_place() != 0) return 1;
    return put_text(7, "Wrote SAS Setup to file " + st.file_name);
  }
  const std::string t = terminator();
  if (line("END DATA" + t) != 0) return 1;
  if (st.spss_kind == 2 && line("RESTORE" + t) != 0) return 1;
  if (put_written_file_in_place() != 0) return 1;
  return put_text(7, std::string(st.spss_kind == 3 ? "Wrote SPSS/PC Setup" : "Wrote SPSS Setup") +
                         " to file " + st.file_name);
}

}  // namespace kav
