// The output procedures of OUT: fields appended to the OUT line (PRT FMT SPC LAB DES CAS FLU TAB
// CHA CLB KLB BXP IFY NAM SCD HTM), the table of LST and the character plot of PLT, and the write
// of the OUT line. Arguments are the stack levels 1..top, level 1 the first argument.
#include "expressions/output_procedures.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "expressions/expression_machine.h"
#include "expressions/function_handlers.h"
#include "kernel/channels.h"
#include "kernel/coding.h"
#include "kernel/messages.h"
#include "kernel/number_format.h"
#include "kernel/option_queries.h"
#include "kernel/options.h"
#include "kernel/output_line.h"
#include "kernel/results.h"
#include "kernel/utilities.h"
#include "kernel/work_area.h"
#include "records/matrix_area.h"
#include "records/out_buffer.h"
#include "records/session_records.h"
#include "records/work_area.h"

namespace kav {
namespace {

// The values are the procedure numbers passed to eval_output_procedure, so they must agree with
// its caller. A number without an enumerator, such as 13 or 14, ends in its default as incorrect
// use.
enum Procedure : int {
  PRT = 1,
  FMT = 2,
  SPC = 3,
  LAB = 4,
  DES = 5,
  CAS = 6,
  FLU = 7,
  TAB = 8,
  CHA = 9,
  CLB = 10,
  KLB = 11,
  BXP = 12,
  IFY = 15,
  NAM = 16,
  SCD = 17,
  HTM = 18,
};

// The mode decides what append_out_field may add: nothing to a plain field, a separator to a
// number, and quotes as well as a separator to a text.
constexpr int FIELD_PLAIN = 0;
constexpr int FIELD_TEXT = 1;
constexpr int FIELD_NUMBER = 2;
constexpr int COMPOSE_ONLY = -9;  // channel that only appends to the output line
constexpr std::string_view WRONG_USE = "Incorrect use of output proc.";
constexpr std::string_view NON_SCALAR = "Non-scalar argument.";
constexpr std::string_view SCALAR_REQUIRED = "TAB()/SPC()/FLUSH() requires scalar argument.";

int out_channel() {
  return session_settings.out_channel;
}

// The setting is held to the size of the line buffer, so column arithmetic based on it stays
// inside the text.
int out_width() {
  return std::clamp(session_settings.out_width, 1, OUT_TEXT_LENGTH);
}

// Text and fill are reset together; a fill left behind would place the next field after columns
// that are now blank.
void clear_out_line() {
  out_buffer.text.clear();
  out_buffer.fill = 0;
}

// The sign of the length marks the type of a level: -5 is a string of five characters and 5 is a
// vector of five values.
bool is_string(int k) {
  return level_length(k) < 0;
}

// Number of values of a numeric level (a scalar is 1).
int value_count(int k) {
  return std::clamp(static_cast<int>(level_length(k)), 0, MCAS);
}

// The characters of a string level.
std::string level_text(int k) {
  // A string is kept as one character code per float. Codes are clamped to 0..255 before the cast,
  // and one that is not finite becomes a question mark.
  const int n = std::clamp(-static_cast<int>(level_length(k)), 0, MCAS);
  std::string s;
  s.reserve(static_cast<std::size_t>(n));
  const float* v = level_values(k);
  for (int i = 0; i < n; ++i) {
    float c = v[i];
    int code = std::isfinite(c) ? static_cast<int>(std::clamp(c, 0.0f, 255.0f)) : '?';
    s.push_back(static_cast<char>(static_cast<unsigned char>(code)));
  }
  return s;
}

// A value truncated toward zero and held to a range that every integer check can take.
int truncated(float v) {
  if (std::isnan(v)) return -2147483647;
  double t = std::trunc(static_cast<double>(v));
  return static_cast<int>(std::clamp(t, -2147483647.0, 2147483647.0));
}

// A procedure error: the message, the partial line dropped, status 1.
int fail(int number, std::string_view text) {
  write_message(number, text);
  clear_out_line();
  return 1;
}

// A refusal whose message was written elsewhere: the partial line dropped, status 1.
int refused() {
  clear_out_line();
  return 1;
}

// The line is copied before the buffer is cleared, and the clearing comes before the write, so the
// buffer is empty even when the write fails.
int write_line_now() {
  std::string line(out_buffer.text.trimmed());
  clear_out_line();
  return put_trimmed_text(out_channel(), line) != 0 ? 1 : 0;
}

// The number field of value v in the OUT number format, as PRT appends it.
std::string number_field(float v) {
  // FMT selects the case: its own format in slot 0, a format chosen for this value alone, or the
  // session format in slot 1. In automatic mode neighbouring fields can therefore have different
  // widths.
  const OutBuffer& ob = out_buffer;
  const NumberFormats& nf = output_line.formats;
  std::string format;
  int width = 0;
  if (ob.format_mode == OUT_FORMAT_USER) {
    format = std::string(nf.real_format[0].trimmed());
    width = nf.real_width[0];
  } else if (ob.format_mode == OUT_FORMAT_AUTOMATIC) {
    format = choose_number_format(1, v, v, ob.decimals, false, width);
  } else {
    format = std::string(nf.real_format[1].trimmed());
    width = nf.real_width[1];
  }
  std::string field = format_field(format, static_cast<double>(v), false, width);
  // With no decimals the field is cut at its point, so FMT(4,0), stored as F5.0, prints 12 as "
  // 12." and leaves "  12", four columns wide. Automatic mode is also cut when the session has no
  // decimals.
  const bool cut =
      ((ob.format_mode == OUT_FORMAT_USER || ob.format_mode == OUT_FORMAT_AUTOMATIC) && ob.decimals == 0) ||
      (ob.format_mode != OUT_FORMAT_USER && session_settings.number_decimals == 0);
  if (cut) {
    std::size_t point = field.find('.');
    if (point != std::string::npos) field.resize(point);
  }
  return field;
}

}  // namespace

int append_out_field(int mode, std::string_view text, int n) {
  OutBuffer& ob = out_buffer;
  // n is held to the text's own size, so a count that is too large takes the whole text and a
  // negative one takes nothing.
  std::string field(
      text.substr(0, static_cast<std::size_t>(std::clamp(n, 0, static_cast<int>(text.size())))));
  const int word = session_settings.out_item_word;
  if (mode != FIELD_PLAIN && word != 0) {
    // One setting packs two character codes. A value of 34044 splits into quote 34 and separator
    // 44, so the text AB becomes "AB", with a comma after it. A code of 0 leaves that part out.
    const int quote = word / 1000;
    const int separator = word % 1000;
    if (mode == FIELD_TEXT && quote != 0) {
      const char q = static_cast<char>(static_cast<unsigned char>(quote));
      field = q + std::string(trimmed(field)) + q;
    }
    if (separator != 0) field.push_back(static_cast<char>(static_cast<unsigned char>(separator)));
  }
  const int length = static_cast<int>(field.size());
  // A field that would just reach the width already moves to the next line: at width 80, fill 70
  // and 10 characters make 80 and the line is written first. Requiring a fill above 0 keeps an
  // overlong field from writing an empty line before itself.
  if (ob.fill > 0 && ob.fill + length >= out_width()) {
    if (write_line_now() != 0) return 1;
  }
  ob.fill = std::clamp(static_cast<int>(ob.fill), 0, OUT_TEXT_LENGTH);
  // A field longer than the room left in the buffer loses its tail. fill counts used columns while
  // put counts from 1, hence the + 1 below.
  const int room = OUT_TEXT_LENGTH - ob.fill;
  const int copied = std::min(length, room);
  ob.text.put(static_cast<std::size_t>(ob.fill) + 1,
              std::string_view(field).substr(0, static_cast<std::size_t>(copied)));
  ob.fill += copied;
  return 0;
}

int write_out_line() {
  // An empty line is not written, so calling this with nothing pending is harmless.
  if (out_buffer.fill <= 0) {
    out_buffer.fill = 0;
    return 0;
  }
  return write_line_now();
}

namespace {

// Turns a failed write into a refusal, which also drops the pending line. Callers inside the
// procedures only have to pass the status on.
int append_text_field(int mode, std::string_view text) {
  return append_out_field(mode, text, static_cast<int>(text.size())) != 0 ? refused() : 0;
}

// Arguments are appended in order, a string as one field and a vector as one field per value. The
// line can therefore wrap between the values of a vector.
int prt(int top) {
  for (int k = 1; k <= top; ++k) {
    if (is_string(k)) {
      if (append_text_field(FIELD_TEXT, level_text(k)) != 0) return 1;
      continue;
    }
    const float* v = level_values(k);
    for (int i = 0; i < value_count(k); ++i) {
      if (append_text_field(FIELD_NUMBER, number_field(v[i])) != 0) return 1;
    }
  }
  return 0;
}

// Prints nothing; it sets the format that later PRT and LST calls use. A length of -1 returns to
// the session format, 0 selects the automatic one, and 1..20 builds or takes a user format.
int fmt(int top) {
  if (top > 2) return fail(89, WRONG_USE);
  if (is_string(1) || !is_scalar(1) || (top == 2 && !is_string(2) && !is_scalar(2)))
    return fail(89, NON_SCALAR);
  OutBuffer& ob = out_buffer;
  int w = 0;
  if (check_int_range(w, level_values(1)[0], -1, 20, "flen") != 0) return refused();
  if (w == -1) {
    ob.format_mode = OUT_FORMAT_SESSION;
    return 0;
  }
  if (w == 0) {
    // Without a numeric second argument the automatic format keeps the decimals set before.
    if (top == 2 && !is_string(2)) {
      int d = 0;
      if (check_int_range(d, level_values(2)[0], 0, 9, "#dec") != 0) return refused();
      ob.decimals = d;
    }
    ob.format_mode = OUT_FORMAT_AUTOMATIC;
    return 0;
  }
  int d = session_settings.number_decimals;
  std::string text;
  if (top == 2 && is_string(2)) {
    text = level_text(2).substr(0, 12);
    std::string reason;
    // A format text is parsed before it is stored, so number_field and LST are not handed one that
    // the parser refuses.
    if (!Format::parse(text, FormatDirection::output, &reason)) {
      return fail(89, "Format " + std::string(trimmed(text)) + " refused: " + reason);
    }
  } else {
    if (top == 2 && check_int_range(d, level_values(2)[0], 0, w - 1, "#dec") != 0) return refused();
    // The session's decimals may not fit the requested length. With 4 session decimals, FMT(3)
    // uses 2, which gives F3.2.
    if (d < 0 || d > w - 1) d = std::clamp(d, 0, w - 1);
    // F formats print a point even without decimals, and number_field cuts it off again. The extra
    // column makes up for that, so the printed field keeps the requested length.
    if (d == 0) ++w;
    char buf[40];
    std::snprintf(buf, sizeof buf, "(F%2d.%1d)", w, d);
    text = buf;
  }
  NumberFormats& nf = output_line.formats;
  nf.real_format[0] = text;
  nf.real_width[0] = w;
  ob.format_mode = OUT_FORMAT_USER;
  ob.decimals = d;
  return 0;
}

// The blanks go through append_out_field like other text, so they count toward the width and can
// cause the line to be written.
int spc(int top) {
  if (top != 1) return fail(89, WRONG_USE);
  if (is_string(1) || !is_scalar(1)) return fail(89, SCALAR_REQUIRED);
  int n = 0;
  if (check_int_range(n, level_values(1)[0], 1, out_width(), "SPC(") != 0) return refused();
  return append_text_field(FIELD_PLAIN, std::string(static_cast<std::size_t>(n), ' '));
}

int tab(int top) {
  if (top != 1) return fail(89, WRONG_USE);
  if (is_string(1) || !is_scalar(1)) return fail(89, SCALAR_REQUIRED);
  OutBuffer& ob = out_buffer;
  // The fill before the move is left in result_ints[4], so it must be saved before fill changes.
  work_area.result_ints[4] = ob.fill;
  const int col = std::clamp(truncated(level_values(1)[0]), 1, 1000000);
  // Only the fill moves; no characters are written. TAB(11) sets it to 10 and the next field
  // starts in column 11. Moving back is possible, and later fields then overwrite the columns
  // there.
  ob.fill = col - 1;
  // A column at or past the right edge pushes the fill beyond the width, so the next field first
  // writes the line. At width 80, TAB(80) gives fill 79 and turns it into 81.
  if (ob.fill >= out_width() - 1) ob.fill = out_width() + 1;
  ob.fill = std::min(static_cast<int>(ob.fill), OUT_TEXT_LENGTH);
  return 0;
}

int flush(int top) {
  if (top > 2) return fail(89, WRONG_USE);
  if (is_string(top) || !is_scalar(top)) return fail(89, SCALAR_REQUIRED);
  OutBuffer& ob = out_buffer;
  const int n = truncated(level_values(top)[0]);
  // With two arguments only the second decides. For n of 1 or more the line is written once n
  // columns are used, so with n = 60 a fill of 59 leaves it pending; otherwise it is written when
  // n exceeds the columns left.
  if (top == 2) {
    const bool write = n >= 1 ? ob.fill >= n : n > out_width() - ob.fill;
    if (!write) return 0;
    return write_line_now() != 0 ? refused() : 0;
  }
  // Drops the pending line without writing it.
  if (n == -1) {
    clear_out_line();
    return 0;
  }
  const auto width = static_cast<std::size_t>(out_width());
  // Codes 1 to 4 are passed on to justify_text, which works on the whole output width and not only
  // on the filled part.
  if (n >= 1 && n <= 4) {
    std::string justified = justify_text(n, ob.text.columns(1, width), width);
    ob.text.clear();
    ob.text.put(1, justified);
  } else if (n == 5) {
    // The last field leaves a separator in column fill. It is blanked here, so "1,2," is written
    // as "1,2".
    if (session_settings.out_item_word % 1000 != 0 && ob.fill >= 1 && ob.fill <= OUT_TEXT_LENGTH)
      ob.text.at(static_cast<std::size_t>(ob.fill)) = ' ';
  } else if (n == 6) {
    // After TAB has moved back, older text may still stand to the right of the fill; it is erased
    // before the write.
    for (int c = std::max(static_cast<int>(ob.fill), 0) + 1; c <= OUT_TEXT_LENGTH; ++c)
      ob.text.at(static_cast<std::size_t>(c)) = ' ';
  }
  return write_line_now() != 0 ? refused() : 0;
}

// The item text of procedure p for item i, with its fixed length; false after its message.
bool item_of(int p, int i, std::string& text) {
  // i indexes the arrays directly, so the caller must have held it to the range of the procedure.
  switch (p) {
    case LAB:
    case DES: {
      if (i != 0) {
        int length = 0;
        if (check_var_exists(length, i, 1) != 0) return false;
      }
      // Number 0 stands for the last directory entry. It is not a variable, which is why the
      // existence check above skips it.
      const int entry = i == 0 ? NDIR - 1 : i;
      text = p == LAB ? work_area.labels[static_cast<std::size_t>(entry)].str()
                      : work_area.descriptors[static_cast<std::size_t>(entry)].str();
      return true;
    }
    case CAS:
      text = work_area.casids[static_cast<std::size_t>(i)].str();
      return true;
    case CLB:
      text = matrix_area.row_labels[static_cast<std::size_t>(i)].str();
      return true;
    default:
      text = config_case_labels[static_cast<std::size_t>(i)].str();
      return true;
  }
}

// The switch fixes the range lo..hi and the name for the range message, and the loop then checks,
// fetches and appends one item at a time. The range is what protects the array access in item_of.
int label_procedure(int p, int top) {
  if (top != 1) return fail(89, WRONG_USE);
  if (is_string(1)) return fail(83, STRING_NOT_EXPECTED);
  int lo = 1;
  int hi = MCAS;
  std::string_view name;
  switch (p) {
    case LAB:
      lo = 0, hi = NVAR, name = "LAB()";
      break;
    case DES:
      lo = 0, hi = NVAR, name = "DES()";
      break;
    case CAS:
      name = "CAS(";
      break;
    case CLB: {
      // Only when neither C1 nor MATRIX is stored are both reported and the procedure stops.
      const bool c1 = check_wa_content(2, 1, 1);
      const bool matrix = check_wa_content(1, 1, 1);
      if (!c1 && !matrix) {
        check_wa_content(2, 1, 0);
        check_wa_content(1, 1, 0);
        return refused();
      }
      // The larger of the two counts sets the range, so labels can be reached when only one of the
      // stores is filled. The lower limit of 1 keeps the range from being empty.
      hi = std::clamp(std::max(static_cast<int>(c1_config.points), static_cast<int>(matrix_area.order)), 1,
                      MATRIX_ORDER);
      name = "CLB";
      break;
    }
    default:
      if (!check_wa_content(3, 1, 0)) return refused();
      hi = std::clamp(static_cast<int>(c2_config.points), 1, C2_POINTS);
      name = "KLB";
      break;
  }
  const float* v = level_values(1);
  for (int k = 0; k < value_count(1); ++k) {
    int i = 0;
    // The fraction is dropped before the check, so 2.9 selects item 2. NaN becomes a large
    // negative number and is refused by the range.
    if (check_int_range(i, static_cast<float>(truncated(v[k])), lo, hi, name) != 0) return refused();
    std::string text;
    if (!item_of(p, i, text)) return refused();
    if (append_text_field(FIELD_TEXT, text) != 0) return 1;
  }
  return 0;
}

int cha(int top) {
  // The characters are collected first, so a string among later arguments is refused before a full
  // line could have been written.
  std::string chars;
  for (int k = 1; k <= top; ++k) {
    if (is_string(k)) return fail(83, STRING_NOT_EXPECTED);
    const float* v = level_values(k);
    for (int i = 0; i < value_count(k); ++i) {
      const float x = v[i];
      char c = '?';
      if (!std::isnan(x)) {
        // Codes 0..255 are characters, and a negative code selects a plot symbol by number, so -4
        // gives symbol 4. NaN and codes above 255 stay a question mark. The lowest value, which
        // minus infinity also reaches, selects symbol 50.
        const int code = truncated(x);
        if (code >= 0 && code <= 255) {
          c = static_cast<char>(static_cast<unsigned char>(code));
        } else if (code < 0) {
          c = get_plot_symbol(code == -2147483647 ? 50 : -code);
        }
      }
      chars.push_back(c);
    }
  }
  // Characters are appended one by one, so the line can wrap between two of them.
  for (char c : chars) {
    if (append_text_field(FIELD_PLAIN, std::string(1, c)) != 0) return 1;
  }
  return 0;
}

int bxp(int top) {
  if (top > 2) return fail(89, WRONG_USE);
  int w = 20;
  if (top == 2) {
    if (is_string(2) || !is_scalar(2)) return fail(89, "2nd argument to BXP not scalar.");
    const float given = level_values(2)[0];
    // Sign and fraction of the width are dropped and NaN counts as 0: -35.7 gives 35. The limit is
    // applied in double, before the cast, so a huge value cannot overflow the int. Widths below 11
    // become 10.
    const double a = std::isnan(given) ? 0.0 : std::fabs(std::trunc(static_cast<double>(given)));
    w = static_cast<int>(std::min(a, static_cast<double>(out_width())));
    if (w < 11) w = 10;
  }
  if (is_string(1)) return fail(83, STRING_NOT_EXPECTED);
  if (is_scalar(1)) return fail(89, "BXP() requires vector argument.");
  const int n = value_count(1);
  if (n < 1) return fail(89, "BXP() requires vector argument.");
  // The values occupy x[1] to x[n] and x[0] is unused, which is why the sort starts one element
  // in. The plot line is drawn from the sorted values.
  std::vector<float> x(static_cast<std::size_t>(n) + 1, 0.0f);
  copy_stack_vector(x.data(), 1, n);
  std::sort(x.begin() + 1, x.end(), [](float a, float b) { return a < b; });
  std::array<float, 7> fences{};
  std::string line(static_cast<std::size_t>(w), ' ');
  std::string symbols{get_plot_symbol(21), get_plot_symbol(22), get_plot_symbol(1), get_plot_symbol(24)};
  schematic_plot_line(std::span<float>(x), n, fences, line, symbols);
  return append_text_field(FIELD_PLAIN, line);
}

int ify(int top) {
  if (top > 2) return fail(89, WRONG_USE);
  if (is_string(1)) return fail(83, STRING_NOT_EXPECTED);
  const float* v = level_values(1);
  bool any = false;
  for (int i = 1; i <= value_count(1); ++i) {
    // Written as a negated comparison so that NaN counts as not selected, like zero and negative
    // values.
    if (!(v[i - 1] > 0.0f)) continue;
    any = true;
    // Value i belongs to the case at position i of the expression's case list, which need not be
    // case i. The clamp keeps the index inside casids.
    const int c = std::clamp(static_cast<int>(expression_case_list[static_cast<std::size_t>(i)]), 1, MCAS);
    if (append_text_field(FIELD_PLAIN, work_area.casids[static_cast<std::size_t>(c)].view()) != 0) return 1;
  }
  if (any) return 0;
  if (top == 1) return append_text_field(FIELD_PLAIN, "No cases.");
  // The second argument is examined only when no case was selected, so a wrong type goes unnoticed
  // as long as there is one.
  if (!is_string(2)) return fail(89, "IFY 2nd arg. not a string.");
  return append_text_field(FIELD_PLAIN, level_text(2));
}

int nam(int top) {
  if (top != 2) return fail(89, WRONG_USE);
  if (is_string(1) || is_string(2) || !is_scalar(1) || !is_scalar(2)) return fail(89, NON_SCALAR);
  const int kind = std::clamp(truncated(level_values(1)[0]), -1000, 1000);
  const int number = std::clamp(truncated(level_values(2)[0]), -1000000, 1000000);
  // item_text composes into the shared output line, so that line is emptied first; otherwise
  // earlier text would be taken along with the name.
  output_line.line_text.clear();
  output_line.next_column = 1;
  if (item_text(COMPOSE_ONLY, kind, number) != 0) return refused();
  std::string text;
  int next = 1;
  take_line_text(text, OUTPUT_LENGTH, next, 1);
  // The text is cut to next - 1 characters, so blanks filling the rest of the line do not use up
  // columns in the OUT line.
  text.resize(static_cast<std::size_t>(std::clamp(next - 1, 0, static_cast<int>(OUTPUT_LENGTH))));
  return append_text_field(FIELD_PLAIN, text);
}

int scd(int top) {
  if (top != 2) return fail(89, WRONG_USE);
  if (!is_string(2)) return fail(0, "SCD string argument required (2nd).");
  if (is_string(1) || value_count(1) < 2) return fail(0, "SCD vector argument required (1st).");
  const std::string symbols = level_text(2).substr(0, 12);
  const int count = static_cast<int>(symbols.size());
  std::string work;
  const float* v = level_values(1);
  for (int i = 0; i < value_count(1); ++i) {
    // Values are truncated and select a symbol counted from 1. With the symbols "-0+", 3 gives "+"
    // and 4 gives a question mark, as do 0 and NaN.
    const int s = std::isnan(v[i]) ? 0 : truncated(v[i]);
    work.push_back(s >= 1 && s <= count ? symbols[static_cast<std::size_t>(s - 1)] : '?');
    // Long vectors are handed over in pieces of the buffer length, and the line can wrap between
    // pieces.
    if (work.size() == MESSAGE_BUFFER_LENGTH) {
      if (append_text_field(FIELD_PLAIN, work) != 0) return 1;
      work.clear();
    }
  }
  return work.empty() ? 0 : append_text_field(FIELD_PLAIN, work);
}

}  // namespace

int eval_output_procedure(int procedure, int& top) {
  const int n = std::clamp(top, 0, STACK_LEVELS);
  // The stack is emptied before the procedure runs, so its arguments are consumed on failure too.
  // The values are still read through the level numbers 1..n.
  top = 0;
  // Guarantees at least one argument, which lets the procedures read level 1 without a test of
  // their own.
  if (n < 1) return fail(89, WRONG_USE);
  switch (procedure) {
    case PRT:
      return prt(n);
    case FMT:
      return fmt(n);
    case SPC:
      return spc(n);
    case LAB:
    case DES:
    case CAS:
    case CLB:
    case KLB:
      return label_procedure(procedure, n);
    case FLU:
      return flush(n);
    case TAB:
      return tab(n);
    case CHA:
      return cha(n);
    case BXP:
      return bxp(n);
    case IFY:
      return ify(n);
    case NAM:
      return nam(n);
    case SCD:
      return scd(n);
    case HTM:
      if (n != 1) return fail(89, WRONG_USE);
      if (is_string(1)) return fail(83, STRING_NOT_EXPECTED);
      return 0;
    default:
      return fail(89, WRONG_USE);
  }
}

namespace {

// One cell of a label column: the item of letter for number i, "??" when there is none.
std::string label_cell(char letter, int i) {
  // Only the range is tested, not whether the variable or row is in use.
  auto in = [&](int hi) { return i >= 1 && i <= hi; };
  switch (letter) {
    case 'L':
      if (in(NVAR)) return work_area.labels[static_cast<std::size_t>(i)].str();
      break;
    case 'D':
      if (in(NVAR)) return work_area.descriptors[static_cast<std::size_t>(i)].str();
      break;
    case 'I':
      if (in(MCAS)) return work_area.casids[static_cast<std::size_t>(i)].str();
      break;
    case 'C':
      if (in(MATRIX_ORDER)) return matrix_area.row_labels[static_cast<std::size_t>(i)].str();
      break;
    case 'K':
      if (in(C2_POINTS)) return config_case_labels[static_cast<std::size_t>(i)].str();
      break;
    default:
      break;
  }
  return "??";
}

}  // namespace

int eval_lst_procedure(int& top) {
  const int n = std::clamp(top, 0, STACK_LEVELS);
  top = 0;
  if (n < 1) return fail(89, WRONG_USE);
  const OutBuffer& ob = out_buffer;
  const NumberFormats& nf = output_line.formats;
  // LST knows two formats: the one set by FMT with a length, or else the session's. The automatic
  // mode also takes the session format, which gives columns of one width.
  int width = nf.real_width[1];
  int decimals = session_settings.number_decimals;
  std::string format(nf.real_format[1].trimmed());
  if (ob.format_mode == OUT_FORMAT_USER) {
    width = nf.real_width[0];
    decimals = ob.decimals;
    format = std::string(nf.real_format[0].trimmed());
  }
  width = std::clamp(width, 1, 20);
  // The longest numeric argument sets the number of rows. Strings do not count, so a call with
  // strings alone prints nothing.
  int rows = 0;
  for (int k = 1; k <= n; ++k) {
    if (!is_string(k)) rows = std::max(rows, value_count(k));
  }
  std::string missing = justify_text(2, "?", static_cast<std::size_t>(width) + 1);
  const int channel = out_channel();
  for (int r = 1; r <= rows; ++r) {
    for (int k = 1; k <= n; ++k) {
      std::string cell;
      if (is_string(k)) {
        cell = level_text(k);
        // A string beginning with "$" and a letter is a label column, numbered by the case list
        // entry of the row. Other strings are repeated on every row.
        if (cell.size() >= 2 && cell[0] == '$') {
          const char letter = upper_char(cell[1]);
          int number = expression_case_list[static_cast<std::size_t>(r)];
          if (cell.size() >= 3 && cell[2] == '*' && k < n && !is_string(k + 1)) {
            ++k;
            number = r <= value_count(k) ? truncated(level_values(k)[r - 1]) : 0;
          }
          cell = label_cell(letter, number);
        }
      } else if (r <= value_count(k)) {
        cell = format_field(format, static_cast<double>(level_values(k)[r - 1]), false, 20);
        if (decimals == 0) {
          std::size_t point = cell.find('.');
          // Unlike in PRT, the point and what follows are blanked rather than cut off, so the
          // digits stay in their columns.
          if (point != std::string::npos)
            std::fill(cell.begin() + static_cast<std::ptrdiff_t>(point), cell.end(), ' ');
        }
        cell.resize(static_cast<std::size_t>(width));
      } else {
        cell = missing;
      }
      // Cells are held on the line under the negative channel number, and emit_line writes the
      // finished row.
      if (put_text(-channel, cell) != 0) return refused();
    }
    if (emit_line(channel) != 0) return refused();
  }
  return 0;
}

namespace {

// PLT is the whole expression: the last item, with no other procedure before it.
bool plt_alone() {
  if (expression_item != expression_code_length) return false;
  for (int i = 1; i < expression_item && i <= MAX_CODE_ITEMS; ++i) {
    const CodeItem& item = expression_code.items[static_cast<std::size_t>(i)];
    if (item.kind >= ITEM_OPERATION && std::lround(item.value) >= FIRST_PROCEDURE) return false;
  }
  return true;
}

}  // namespace

int eval_plt_procedure(int& top) {
  const int n = std::clamp(top, 0, STACK_LEVELS);
  top = 0;
  if (n < 1 || n > 2 || !plt_alone()) return fail(83, "PLT() incorrect use.");
  if (n == 1 && is_string(1)) return fail(83, "String argument to PLT.");
  if (n == 2 && (is_string(1) || is_string(2))) return fail(83, "String argument to PLT().");
  // The last argument is Y in both forms, so its length is the number of points and X has to match
  // it.
  const int count = value_count(n);
  if (n == 2 && value_count(1) != count) return fail(83, "PLT() X and Y length mismatch.");
  const SessionSettings& st = session_settings;
  // The plot size packs width and height in one number: 80024000 gives 80 wide and 24 high. With Y
  // alone the width comes from time_plot_size, while the height still comes from plot_size. These
  // are the starting values handed to the PLOT= option.
  std::array<float, 4> size{};
  size[1] = static_cast<float>((n == 1 ? st.time_plot_size : st.plot_size) / 1000000);
  size[2] = static_cast<float>(st.plot_size / 1000 % 1000);
  int given = 0;
  if (get_value_list(letter_slot('P'), -1, "PLOT=", std::span<float>(size), 3, given) != 0) return refused();
  // NaN becomes 0 and the sign is dropped, and the limits are applied before the casts. The width
  // ends at 130 at most and the height between 4 and 200.
  const double aw = std::isnan(size[1]) ? 0.0 : std::fabs(static_cast<double>(size[1]));
  const double ah = std::isnan(size[2]) ? 0.0 : std::fabs(static_cast<double>(size[2]));
  const int w = aw >= 130.0 ? 130 : static_cast<int>(aw);
  const int h = ah < 4.0 ? 4 : static_cast<int>(std::min(ah, 200.0));
  std::vector<float> x(static_cast<std::size_t>(count) + 1, 0.0f);
  std::vector<float> y(static_cast<std::size_t>(count) + 1, 0.0f);
  copy_stack_vector(y.data(), n, count);
  if (n == 2) {
    copy_stack_vector(x.data(), 1, count);
  } else {
    // Without an X vector the points are plotted against their position 1..count.
    for (int i = 1; i <= count; ++i) x[static_cast<std::size_t>(i)] = static_cast<float>(i);
  }
  std::vector<std::string> lines(static_cast<std::size_t>(h) + 1);
  ScatterCanvas canvas{lines, 1, 1};
  std::array<float, 5> ranges{};
  if (draw_scatter_plot(out_channel(), 1, x, y, w, count, canvas, get_plot_symbol(4), ranges,
                        get_line_metric(4, 0)) != 0)
    return refused();
  return 0;
}

}  // namespace kav
