#include "kernel/utilities.h"

#include <algorithm>
#include <cfenv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>

#include "kernel/file_units.h"
#include "kernel/messages.h"
#include "kernel/output_line.h"
#include "kernel/work_area.h"
#include "records/command_state.h"
#include "records/matrix_area.h"
#include "records/option_table.h"
#include "records/session_records.h"
#include "records/text.h"

namespace kav {
namespace {

// The stored name pattern of set_wildcard_pattern: its text without trailing blanks.
struct WildcardPattern {
  std::string text;
};
WildcardPattern stored_pattern;

constexpr float FLOAT_INFINITY = std::numeric_limits<float>::infinity();

char padded_at(std::string_view s, std::size_t i) {
  return i < s.size() ? s[i] : ' ';
}

constexpr int CP850_UNICODE[128] = {
    199,  252,  233,  226,  228,  224,  229, 231, 234,  235,  232,  239,  238,  236,  196,  197,
    201,  230,  198,  244,  246,  242,  251, 249, 255,  214,  220,  248,  163,  216,  215,  402,
    225,  237,  243,  250,  241,  209,  170, 186, 191,  174,  172,  189,  188,  161,  171,  187,
    9617, 9618, 9619, 9474, 9508, 193,  194, 192, 169,  9571, 9553, 9559, 9565, 162,  165,  9488,
    9492, 9524, 9516, 9500, 9472, 9532, 227, 195, 9562, 9556, 9577, 9574, 9568, 9552, 9580, 164,
    240,  208,  202,  203,  200,  305,  205, 206, 207,  9496, 9484, 9608, 9604, 166,  204,  9600,
    211,  223,  212,  210,  245,  213,  181, 254, 222,  218,  219,  217,  253,  221,  175,  180,
    173,  177,  8215, 190,  182,  167,  247, 184, 176,  168,  183,  185,  179,  178,  9632, 160};

// Number of decimal digits of the whole part of |v| as shown with d decimals (at least 1): the
// digits before the point of the value rounded to d places, so 999999 and 99999.99 with two
// decimals count 6 and 5, 999999.6 with none 7. Exact in double: a float times 10^d (d <= 9)
// has at most 45 significant bits.
int whole_digits(float v, int d) {
  if (!std::isfinite(v)) return 3;
  static constexpr double powers[10] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9};
  const double scale = powers[std::clamp(d, 0, 9)];
  const double scaled = std::nearbyint(std::fabs(static_cast<double>(v)) * scale);
  const double whole =
      scaled < 9.0e18
          ? static_cast<double>(static_cast<std::int64_t>(scaled) / static_cast<std::int64_t>(scale))
          : std::floor(scaled / scale);
  int digits = 1;
  for (double limit = 10.0; whole >= limit && digits < 40; limit *= 10.0) ++digits;
  return digits;
}

}  // namespace

char upper_char(char c) {
  return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}
char to_lower_char(char c) {
  return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

void upper_copy(std::string& dst, std::string_view src) {
  std::size_t n = std::min(dst.size(), src.size());
  for (std::size_t i = 0; i < dst.size(); ++i) dst[i] = i < n ? upper_char(src[i]) : ' ';
}

std::string upper_copy(std::string_view src) {
  std::string out(src.size(), ' ');
  upper_copy(out, src);
  return out;
}

bool equal_ignoring_case(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (upper_char(a[i]) != upper_char(b[i])) return false;
  return true;
}

bool set_wildcard_pattern(std::string_view pattern) {
  stored_pattern.text = std::string(trimmed(pattern.substr(0, std::min<std::size_t>(pattern.size(), 60))));
  return stored_pattern.text.find('*') != std::string::npos;
}

bool match_wildcard(std::string_view name) {
  const std::string_view p = stored_pattern.text;
  const std::string_view s = trimmed(name);
  // Each "*" takes any run of characters (also none): on a mismatch the latest "*" takes one
  // character more, which settles every pattern in at most |p| x |s| steps.
  std::size_t i = 0;
  std::size_t j = 0;
  std::size_t star = std::string_view::npos;
  std::size_t resume = 0;
  while (j < s.size()) {
    if (i < p.size() && p[i] == '*') {
      star = i++;
      resume = j;
    } else if (i < p.size() && p[i] == s[j]) {
      ++i;
      ++j;
    } else if (star != std::string_view::npos) {
      i = star + 1;
      j = ++resume;
    } else {
      return false;
    }
  }
  while (i < p.size() && p[i] == '*') ++i;
  return i == p.size();
}

char get_plot_symbol(int k) {
  return character_tables.plot_symbols.at(static_cast<std::size_t>(std::clamp(k, 1, 50)));
}

void sort_int_vector(std::int32_t* v, int n) {
  if (n > 1) std::sort(v, v + n);
}

int distinct_sorted_ints(const std::int32_t* in, int n, std::int32_t* out) {
  int m = 0;
  for (int i = 0; i < n; ++i) {
    bool seen = false;
    for (int j = 0; j < m && !seen; ++j) seen = out[j] == in[i];
    if (!seen) out[m++] = in[i];
  }
  sort_int_vector(out, m);
  return m;
}

float narrowed_real(double value) {
  const double size = std::fabs(value);
  if (std::isfinite(value) && size > static_cast<double>(std::numeric_limits<float>::max()))
    return std::signbit(value) ? -FLOAT_INFINITY : FLOAT_INFINITY;
  if (size == 0.0 || !(size < static_cast<double>(std::numeric_limits<float>::min())))
    return static_cast<float>(value);
  // A value below the normal floats rounds to a denormal or zero: a float all the same, so the
  // underflow is no exception of the command. The volatile store keeps the conversion before
  // the restore.
  std::fenv_t environment;
  std::feholdexcept(&environment);
  volatile float narrowed = static_cast<float>(value);
  const float result = narrowed;
  std::fesetenv(&environment);
  return result;
}

std::string choose_number_format(int mode, float lo, float hi, int decimals, bool integer, int& width) {
  int d = decimals < 0 ? session_settings.number_decimals : decimals;
  d = std::clamp(d, 0, 9);
  const int digits_low = whole_digits(lo, integer ? 0 : d);
  const int digits_high = whole_digits(hi, integer ? 0 : d);
  int a = digits_low + ((lo < 0.0f || std::signbit(lo)) && !std::isnan(lo) ? 1 : 0);
  int w = std::max(a, digits_high);
  // A number with more whole digits than tell floats apart (or, as an integer, than a 64-bit
  // integer holds) is shown in the display format of very big numbers where its digits would be
  // noise (format_field): its field need not be wider than that format.
  constexpr int FLOAT_DIGITS = 9;
  constexpr int INTEGER_DIGITS = 18;
  const int vbig_width = output_line.formats.real_width[6];
  if (!integer && std::max(digits_low, digits_high) > FLOAT_DIGITS)
    w = std::min(w, std::max(vbig_width - d - 1, FLOAT_DIGITS + 1));
  if (integer && std::max(digits_low, digits_high) > INTEGER_DIGITS)
    w = std::max(vbig_width, FLOAT_DIGITS + 1);
  std::string text;
  if (!integer) {
    w += d + 1;
    text = "F" + std::to_string(w) + "." + std::to_string(d);
  } else {
    text = "I" + std::to_string(w);
  }
  width = w;
  if (mode == 1 || mode == 2) text = "(" + text + ")";
  if (mode == 2) define_number_format(integer ? 1 : 0, text, w);
  return text;
}

void strop1(int loc, std::string& text, std::string_view add) {
  if (loc > 0) {
    std::puts("Not implemented strop1(iloc<>0)");
    return;
  }
  std::size_t last = trimmed_length(text);
  // loc 0: one blank between; loc -1: directly after the last non-blank.
  std::ptrdiff_t start = static_cast<std::ptrdiff_t>(last) + 1 + loc;
  if (start < 0) start = 0;
  std::size_t s = static_cast<std::size_t>(start);
  for (std::size_t k = 0; k < add.size() && s + k < text.size(); ++k) text[s + k] = add[k];
}

std::string justify_text(int mode, std::string_view src, std::size_t w) {
  std::string dst(w, ' ');
  std::size_t n = std::max<std::size_t>(trimmed_length(src), 1);
  // Cuts keep whole UTF-8 sequences: the bytes a cut frees stay blank.
  auto copy_cut = [&](std::string_view from) {
    const std::size_t cut = utf8_cut_length(from, w);
    for (std::size_t i = 0; i < cut; ++i) dst[i] = from[i];
  };
  switch (mode) {
    case 1:
    case 2: {
      if (w <= n) {
        copy_cut(src);
        break;
      }
      std::size_t start = mode == 1 ? w - n : (w - n) / 2;
      for (std::size_t i = 0; i < n; ++i) dst[start + i] = padded_at(src, i);
      break;
    }
    case 3: {
      std::size_t first = src.find_first_not_of(' ');
      if (first == std::string_view::npos) break;
      copy_cut(src.substr(first));
      break;
    }
    case 4: {
      std::size_t k = 0;
      for (char c : src)
        if (c != ' ' && k < w) dst[k++] = c;
      break;
    }
    case 5: {
      std::size_t k = 0;
      bool blank_pending = false;
      for (std::size_t i = src.find_first_not_of(' '); i < src.size(); ++i) {
        char c = src[i];
        if (c == ' ') {
          blank_pending = true;
          continue;
        }
        if (blank_pending && k < w) dst[k++] = ' ';
        blank_pending = false;
        if (k < w) dst[k++] = c;
      }
      break;
    }
    default:
      copy_cut(src);
  }
  return dst;
}

std::string justify_columns(int mode, std::string_view src, std::size_t columns) {
  // A byte field wider by the bytes that src's characters take beyond one each places the text
  // by characters; the cut or padding to the columns then follows.
  const std::size_t extra = src.size() - character_count(src);
  return fixed_columns(justify_text(mode, src, columns + extra), columns);
}

void vector_min_max(const float* x, int n, float& min, float& max) {
  min = max = n >= 1 ? x[0] : 0.0f;
  if (n < 2) return;
  // The ends by the integer order of the bits, a loop the compiler vectorises. For values without
  // NaN that order is the order of the numbers, -0 below +0; an end other than zero is then the
  // one number of its bits, the same value the scan in order below finds.
  std::uint32_t low = float_order_word(x[0]);
  std::uint32_t high = low;
  for (int i = 1; i < n; ++i) {
    const std::uint32_t word = float_order_word(x[i]);
    low = std::min(low, word);
    high = std::max(high, word);
  }
  const bool nan_seen = low < float_order_word(-FLOAT_INFINITY) || high > float_order_word(FLOAT_INFINITY);
  const float low_value = float_of_order_word(low);
  const float high_value = float_of_order_word(high);
  if (!nan_seen && low_value != 0.0f && high_value != 0.0f) {
    min = low_value;
    max = high_value;
    return;
  }
  // A NaN is passed over unless it comes first; of equal ends (+0 and -0) the first is kept.
  for (int i = 1; i < n; ++i) {
    min = std::min(min, x[i]);
    max = std::max(max, x[i]);
  }
}

std::string get_cancel_signal() {
  return std::string(special_characters.chars.columns(5, 6));
}

char get_special_character(int k) {
  if (k >= 1 && k <= 4) return special_characters.chars.at(static_cast<std::size_t>(k));
  if (k >= 5 && k <= 10) return special_characters.chars.at(static_cast<std::size_t>(k + 2));
  switch (k) {
    case 11:
      return session_settings.form_feed_char;
    case 12:
      return session_settings.system_call_prefix;
    case 13:
      return session_settings.extension_separator;
    default:
      return ' ';
  }
}

float get_session_real(int code, int i) {
  switch (code) {
    case 0:
      return session_settings.replacement_value;
    case 1:
      return session_settings.cscale_low;
    case 2:
      return session_settings.cscale_high;
    case 3:
      return session_settings.fuzz;
    case 4:
      return numeric_constant(i);
    case 5:
      return session_settings.program_version;
    default:
      return 0.0f;
  }
}

bool get_session_flag(int code, int i) {
  switch (code) {
    case 0:
      return i >= 1 && i <= 20 && session_switches.switches[static_cast<std::size_t>(i)] != 0;
    case 1:
      return session_settings.limit_on != 0;
    case 2:
      return option_table.quoted_length > 0 && !option_table.quoted_text.is_blank();
    case 3:
      return option_table.quoted_count != 0;
    default:
      return false;
  }
}

int get_session_value(int code, int i) {
  switch (code) {
    case 0:
      return session_settings.number_width;
    case 1:
      return interpreter_state.last_status;
    case 2:
      return i >= 1 && i <= 20 ? file_units[i] : 0;
    case 3:
      return session_switches.current_output_unit;
    case 4:
      return i == 1 ? interpreter_state.previous_lines_written : session_settings.lines_written;
    case 5:
      return i >= 1 && i <= 6 ? session_settings.screen[static_cast<std::size_t>(i)] : 0;
    case 6:
      return std::abs(static_cast<int>(work_area.directory[NDIR - 1].median));
    case 7:
      return session_settings.number_decimals;
    case 8:
      return i == 1 ? matrix_area.order : i == 2 ? matrix_area.cases : i == 3 ? matrix_area.kind : 0;
    case 9:
      return std::abs(option_table.expression_length);
    case 10:
      if (session_switches.switches[SW_PRINT_FILE_ACTIVE] == 0) return 0;
      return session_switches.print_output_unit == file_units[UE_PRINT_FILE] ? 1 : 2;
    default:
      return 0;
  }
}

int get_session_name(int code, int i, std::string_view what, std::string& text, std::size_t capacity) {
  std::string value;
  bool keep_caller = false;
  switch (code) {
    case 1:
      value = std::string(option_table.quoted_text.trimmed());
      break;
    case 2:
      value = std::string(option_table.quoted_text.view().substr(
          0, static_cast<std::size_t>(std::clamp(option_table.quoted_count, 0, 60))));
      break;
    case 3:
    case 5:
      if (option_table.quoted_count != 0)
        value = std::string(option_table.quoted_text.trimmed());
      else
        value = std::string(trimmed(text));
      break;
    case 4:
      value = std::string(work_area.gvar_description.trimmed());
      break;
    case 6:
      if (i >= 1 && i <= 14)
        value = std::string(trimmed(environment_paths.paths[static_cast<std::size_t>(i)]));
      break;
    case 7:
      value = std::string(character_tables.charset_name.trimmed());
      break;
    case 8:
      if (i == 0)
        value = std::string(option_table.first_keyword.trimmed());
      else if (i >= 1 && i <= 6)
        value = std::string(option_table.keywords[static_cast<std::size_t>(i)].trimmed());
      break;
    case 9:
      value = std::string(command_line.text.trimmed());
      break;
    default:
      keep_caller = true;
  }
  if (!keep_caller) text = value;
  if (code == 5 && !file_exists(text)) {
    if (!report_not_a_file(text, text))
      write_message(37, "Cannot find " + std::string(what) + " \"" + text + "\".");
  }
  if (text.size() > capacity) {
    text.resize(capacity);
    return 2;
  }
  return text.empty() ? 1 : 0;
}

void set_wa_header_text(int k, std::string_view text) {
  if (k >= 1 && k <= 4) writable_work_area().naming_word(k) = text;
}

void convert_to_ansi(std::string& text) {
  std::size_t n = trimmed_length(text);
  for (std::size_t i = 0; i < n; ++i) {
    auto c = static_cast<unsigned char>(text[i]);
    if (c >= 128) text[i] = static_cast<char>(character_tables.upper_half[c - 128]);
  }
}

bool char_matches_setting(int mode, char c) {
  if (mode != 1) return true;
  return c == session_settings.print_query_letter;
}

int cp850_to_unicode(int c) {
  return c >= 128 && c <= 255 ? CP850_UNICODE[c - 128] : c;
}

}  // namespace kav
