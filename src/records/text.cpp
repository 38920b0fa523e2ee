#include "records/text.h"

namespace kav {
namespace {

bool continuation(char c) {
  return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

// The length of the UTF-8 sequence that lead starts, 0 for a byte that starts none.
std::size_t sequence_length(char lead) {
  const auto b = static_cast<unsigned char>(lead);
  return b >= 0xF8 ? 0 : b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : b >= 0xC0 ? 2 : 0;
}

// The start of the UTF-8 sequence of text that byte at belongs to, when that is a sequence of
// more than one byte complete in text; npos otherwise.
std::size_t sequence_start(std::string_view text, std::size_t at) {
  std::size_t start = at;
  while (start > 0 && continuation(text[start]) && at - start < 3) --start;
  const std::size_t length = sequence_length(text[start]);
  if (length == 0 || at >= start + length || start + length > text.size()) return std::string_view::npos;
  for (std::size_t k = start + 1; k < start + length; ++k)
    if (!continuation(text[k])) return std::string_view::npos;
  return start;
}

// Whether the eight bytes of text from i on are all ASCII.
bool ascii_word(std::string_view text, std::size_t i) {
  std::uint64_t word = 0;
  std::memcpy(&word, text.data() + i, 8);
  return (word & 0x8080808080808080ULL) == 0;
}

}  // namespace

std::size_t utf8_cut_length(std::string_view text, std::size_t n) {
  if (text.size() <= n) return text.size();
  // Step back over continuation bytes so that the byte at the cut starts a character.
  std::size_t cut = n;
  while (cut > 0 && continuation(text[cut])) --cut;
  // Only step back over a real sequence: a lone continuation byte run that reaches the start
  // of the field is not UTF-8, so cut at n as for any other byte.
  if (cut == 0 && n > 0 && continuation(text[0])) return n;
  if (cut < n) {
    unsigned char lead = static_cast<unsigned char>(text[cut]);
    std::size_t len = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
    if (lead < 0xC0 || cut + len <= n) return n;  // not a sequence that the cut splits
  }
  return cut;
}

void blank_split_edges(char* text, std::size_t size, std::string_view before, std::size_t from,
                       std::size_t to) {
  const std::string_view now(text, size);
  // A sequence that began before from and reached into the overwritten bytes.
  if (from > 0 && from < size) {
    const std::size_t start = sequence_start(before, from - 1);
    if (start != std::string_view::npos && start + sequence_length(before[start]) > from &&
        sequence_start(now, start) != start)
      for (std::size_t k = start; k < from; ++k) text[k] = ' ';
  }
  // A sequence that began inside the overwritten bytes and went on past them.
  if (to > from && to < size) {
    const std::size_t start = sequence_start(before, to);
    if (start != std::string_view::npos && start < to && sequence_start(now, to) == std::string_view::npos) {
      const std::size_t end = start + sequence_length(before[start]);
      for (std::size_t k = to; k < end; ++k) text[k] = ' ';
    }
  }
}

std::string latin1_character(unsigned char code) {
  if (code < 0x80) return std::string(1, static_cast<char>(code));
  return {static_cast<char>(0xC0 | (code >> 6)), static_cast<char>(0x80 | (code & 0x3F))};
}

std::size_t character_length(std::string_view text, std::size_t i) {
  if (i >= text.size()) return 0;
  const std::size_t length = sequence_length(text[i]);
  return length > 1 && sequence_start(text, i) == i ? length : 1;
}

std::size_t character_count(std::string_view text) {
  std::size_t n = 0;
  std::size_t i = 0;
  while (i < text.size()) {
    // Eight ASCII bytes are eight characters.
    if (i + 8 <= text.size() && ascii_word(text, i)) {
      n += 8;
      i += 8;
      continue;
    }
    i += character_length(text, i);
    ++n;
  }
  return n;
}

std::size_t character_prefix_length(std::string_view text, std::size_t n) {
  std::size_t i = 0;
  std::size_t k = 0;
  while (k < n && i < text.size()) {
    if (k + 8 <= n && i + 8 <= text.size() && ascii_word(text, i)) {
      k += 8;
      i += 8;
      continue;
    }
    i += character_length(text, i);
    ++k;
  }
  return i;
}

std::string_view character_at(std::string_view text, std::size_t k) {
  if (k < 1) return {};
  const std::size_t i = character_prefix_length(text, k - 1);
  return text.substr(std::min(i, text.size()), character_length(text, i));
}

std::string_view character_holding(std::string_view text, std::size_t i) {
  if (i >= text.size()) return {};
  const std::size_t start = sequence_start(text, i);
  if (start == std::string_view::npos) return text.substr(i, 1);
  return text.substr(start, sequence_length(text[start]));
}

std::string_view whole_characters(std::string_view text, std::size_t from, std::size_t to) {
  if (from < 1) from = 1;
  to = std::min(to, text.size());
  if (from > to) return {};
  // A character begun before from is left to the field before.
  std::size_t i = from - 1;
  if (i < text.size() && continuation(text[i])) {
    const std::size_t start = sequence_start(text, i);
    if (start != std::string_view::npos && start < i) i = start + sequence_length(text[start]);
  }
  if (i >= to) return {};
  std::string_view rest = text.substr(i);
  return rest.substr(0, utf8_cut_length(rest, to - i));
}

std::string fixed_columns(std::string_view text, std::size_t n) {
  const std::size_t bytes = character_prefix_length(text, n);
  std::string out(text.substr(0, bytes));
  out.append(n - character_count(out), ' ');
  return out;
}

std::size_t character_column(std::string_view text, std::size_t byte_column) {
  if (byte_column < 1) return byte_column;
  const std::size_t before = byte_column - 1;
  if (before <= text.size()) return character_count(text.substr(0, before)) + 1;
  return character_count(text) + (before - text.size()) + 1;
}

std::string_view column_range(std::string_view text, std::size_t from, std::size_t to) {
  if (from < 1) from = 1;
  if (to < from) return {};
  const std::size_t start = character_prefix_length(text, from - 1);
  const std::string_view rest = text.substr(start);
  return rest.substr(0, character_prefix_length(rest, to - from + 1));
}

void put_at_column(std::string& line, std::size_t column, std::string_view text) {
  if (column < 1 || text.empty()) return;
  // ASCII text over ASCII columns: a column is a byte.
  const std::size_t end = column - 1 + text.size();
  if (end <= line.size() && all_ascii(text) && all_ascii(std::string_view(line).substr(0, end))) {
    std::copy(text.begin(), text.end(), line.begin() + static_cast<std::ptrdiff_t>(column - 1));
    return;
  }
  const std::size_t count = character_count(line);
  if (column > count) return;
  const std::size_t start = character_prefix_length(line, column - 1);
  const std::size_t room = count - column + 1;
  const std::size_t taken = character_prefix_length(text, room);
  const std::size_t covered =
      character_prefix_length(std::string_view(line).substr(start), character_count(text.substr(0, taken)));
  line.replace(start, covered, text.substr(0, taken));
}

void put_at_column(std::string& line, std::size_t column, std::string_view text, bool& line_ascii) {
  if (line_ascii && all_ascii(text)) {
    if (column < 1 || column > line.size()) return;
    const std::size_t taken = std::min(text.size(), line.size() - column + 1);
    std::copy_n(text.begin(), taken, line.begin() + static_cast<std::ptrdiff_t>(column - 1));
    return;
  }
  put_at_column(line, column, text);
  line_ascii = all_ascii(line);
}

std::size_t CharacterCell::set_from(std::string_view text, std::size_t i) {
  const std::size_t n = std::max<std::size_t>(character_length(text, i), 1);
  size = static_cast<std::uint8_t>(n);
  for (std::size_t k = 0; k < n; ++k) bytes[k] = i + k < text.size() ? text[i + k] : ' ';
  return n;
}

std::size_t put_cells(CharacterCell* cells, std::size_t room, std::string_view text) {
  std::size_t count = 0;
  for (std::size_t i = 0; i < text.size() && count < room; ++count) i += cells[count].set_from(text, i);
  return count;
}

std::string cells_text(const CharacterCell* cells, std::size_t n) {
  std::string text;
  text.reserve(n);
  for (std::size_t k = 0; k < n; ++k) text += cells[k].view();
  return text;
}

bool blank_padded_equal(std::string_view a, std::string_view b) {
  std::size_t n = std::max(a.size(), b.size());
  for (std::size_t i = 0; i < n; ++i) {
    char ca = i < a.size() ? a[i] : ' ';
    char cb = i < b.size() ? b[i] : ' ';
    if (ca != cb) return false;
  }
  return true;
}

std::string fixed(std::string_view src, std::size_t n) {
  std::string out(n, ' ');
  std::size_t k = utf8_cut_length(src, n);
  out.replace(0, k, src.substr(0, k));
  return out;
}

}  // namespace kav
