// Fixed-length texts: the labels, casids, command lines and the other blank-padded fields of the
// session records. Assigning pads with blanks or cuts (never inside a UTF-8 sequence), comparing
// treats the shorter text as padded with blanks, and positions count from 1.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "records/text_watch.h"

namespace kav {

// Length of text without its trailing blanks; 0 for an all-blank text.
inline std::size_t trimmed_length(std::string_view text) {
  std::size_t n = text.size();
  // Records are mostly blank at the end: eight blanks at a time first.
  constexpr std::uint64_t EIGHT_BLANKS = 0x2020202020202020ULL;
  while (n >= 8) {
    std::uint64_t word = 0;
    std::memcpy(&word, text.data() + n - 8, 8);
    if (word != EIGHT_BLANKS) break;
    n -= 8;
  }
  while (n > 0 && text[n - 1] == ' ') --n;
  return n;
}

// text without trailing blanks.
inline std::string_view trimmed(std::string_view text) {
  return text.substr(0, trimmed_length(text));
}

// How many bytes of text fit into n bytes without splitting a UTF-8 sequence at the cut.
std::size_t utf8_cut_length(std::string_view text, std::size_t n);
// The first n bytes of text, ending before a UTF-8 sequence that the cut would split.
inline std::string_view utf8_prefix(std::string_view text, std::size_t n) {
  return text.substr(0, utf8_cut_length(text, n));
}

// Blanks what an overwrite of text[from, to) left of the UTF-8 sequences it cut into at either
// edge (before is the text as it was); bytes that are not UTF-8 stay as they are.
void blank_split_edges(char* text, std::size_t size, std::string_view before, std::size_t from,
                       std::size_t to);

// The characters of a text, as the screen shows them: a whole UTF-8 sequence is one character and
// takes one column; any other byte is one character of its own.

// Whether every byte of text is ASCII (below 0x80): then each byte is a character of its own.
inline bool all_ascii(std::string_view text) {
  constexpr std::uint64_t HIGH_BITS = 0x8080808080808080ULL;
  std::uint64_t seen = 0;
  std::size_t i = 0;
  for (; i + 8 <= text.size(); i += 8) {
    std::uint64_t word = 0;
    std::memcpy(&word, text.data() + i, 8);
    seen |= word;
  }
  for (; i < text.size(); ++i) seen |= static_cast<unsigned char>(text[i]);
  return (seen & HIGH_BITS) == 0;
}

// Bytes of the character that starts at text[i] (1 for a byte that starts no whole sequence).
std::size_t character_length(std::string_view text, std::size_t i);
// How many characters text holds.
std::size_t character_count(std::string_view text);
// Bytes of the first n characters of text (all of it when it holds fewer).
std::size_t character_prefix_length(std::string_view text, std::size_t n);
// Character k of text (from 1); empty past its end.
std::string_view character_at(std::string_view text, std::size_t k);
// The character of text that holds the byte at i (from 0): a whole UTF-8 sequence, or the byte
// alone; empty past its end. A message that names "the character found" shows it whole.
std::string_view character_holding(std::string_view text, std::size_t i);
// The same as one cell of a text written down the page: a blank past its end.
inline std::string_view character_cell(std::string_view text, std::size_t k) {
  const std::string_view c = character_at(text, k);
  return c.empty() ? std::string_view(" ") : c;
}
// Bytes from..to of text (from 1, inclusive, clipped) narrowed to the characters that lie wholly
// inside them: the start moves past a character begun before from, the end back to the last whole
// character. Every reader of a record's fixed byte columns takes its fields through this.
std::string_view whole_characters(std::string_view text, std::size_t from, std::size_t to);
// text padded with blanks, or cut, to exactly n characters.
std::string fixed_columns(std::string_view text, std::size_t n);
// The column (a character, from 1) of the byte at byte_column (from 1) of text; bytes past its
// end count one column each.
std::size_t character_column(std::string_view text, std::size_t byte_column);
// Columns from..to of text (from 1, inclusive, a column a character), clipped to its end.
std::string_view column_range(std::string_view text, std::size_t from, std::size_t to);
// Writes text over line from column (from 1) on, a column a character; the line keeps its number
// of characters (what falls past its end is dropped).
void put_at_column(std::string& line, std::size_t column, std::string_view text);
// The same for a line whose ASCII-ness line_ascii holds (all_ascii(line)) and keeps: ASCII text
// on an ASCII line is written byte for byte without looking at the line again.
void put_at_column(std::string& line, std::size_t column, std::string_view text, bool& line_ascii);

// One column of a grid of text (a plot canvas, a line being filled): a character of up to four
// bytes. It is compared and assigned as its first byte, which for a character of more than one
// byte is never a blank, a digit, a letter or a punctuation mark.
struct CharacterCell {
  std::array<char, 4> bytes{' '};
  std::uint8_t size = 1;

  CharacterCell() = default;
  CharacterCell(char c) { bytes[0] = c; }  // NOLINT: implicit, a byte is a cell
  CharacterCell& operator=(char c) {
    bytes[0] = c;
    size = 1;
    return *this;
  }
  operator char() const { return bytes[0]; }  // NOLINT: compared with symbols as a byte
  std::string_view view() const { return {bytes.data(), size}; }
  // The character of text at byte i (one byte when none starts there); its length in bytes.
  std::size_t set_from(std::string_view text, std::size_t i);
};
// The characters of text in cells, from the first cell on, while there is room; how many.
std::size_t put_cells(CharacterCell* cells, std::size_t room, std::string_view text);
// The text of n cells.
std::string cells_text(const CharacterCell* cells, std::size_t n);

// The character of code (0..255, the Latin-1 character set, whose codes are Unicode's first 256)
// in UTF-8: one byte below 128, two bytes from 128 on.
std::string latin1_character(unsigned char code);

// a == b with the shorter one taken as padded with blanks.
bool blank_padded_equal(std::string_view a, std::string_view b);

// src padded with blanks or cut to exactly n bytes (a cut never splits a UTF-8 sequence; the
// bytes freed by such a cut become blanks).
std::string fixed(std::string_view src, std::size_t n);

template <std::size_t N>
class Text {
 public:
  static constexpr std::size_t capacity = N;

  Text() { chars_.fill(' '); }
  Text(std::string_view s) { assign(s); }  // NOLINT: implicit on purpose, like a field assignment
  Text(const char* s) : Text(std::string_view(s)) {}
  template <std::size_t M>
  Text(const Text<M>& other) {
    assign(other.view());
  }

  Text& operator=(std::string_view s) {
    assign(s);
    return *this;
  }
  Text& operator=(const char* s) { return *this = std::string_view(s); }

  // s may be a view of this text itself (t = t.view().substr(k)): it is read before the write.
  void assign(std::string_view s) {
    std::array<char, N> next;
    next.fill(' ');
    std::size_t n = utf8_cut_length(s, N);
    std::copy_n(s.data(), n, next.begin());
    chars_ = next;
    check_whole_text(view(), "a stored text");
  }
  void clear() { chars_.fill(' '); }

  std::string_view view() const { return {chars_.data(), N}; }
  std::string_view trimmed() const { return kav::trimmed(view()); }
  std::string str() const { return std::string(view()); }
  // The field as it is shown: its characters padded with blanks to N columns (a UTF-8 character
  // takes one column, so a field of N bytes never needs more).
  std::string shown() const { return fixed_columns(view(), N); }
  std::size_t trimmed_length() const { return kav::trimmed_length(view()); }
  bool is_blank() const { return trimmed_length() == 0; }

  // Character at position pos, counted from 1.
  char& at(std::size_t pos) { return chars_[pos - 1]; }
  char at(std::size_t pos) const { return chars_[pos - 1]; }
  char* data() { return chars_.data(); }
  const char* data() const { return chars_.data(); }

  // Positions from..to (from 1, inclusive), clipped to the text, narrowed to the whole characters:
  // it ends before a UTF-8 sequence that the end would split, and starts after one that began
  // before from (a record's field never holds the tail of its neighbour's character).
  std::string_view columns(std::size_t from, std::size_t to) const {
    return whole_characters(view(), from, to);
  }
  // Writes s at position pos (from 1); what falls beyond the text is dropped. No UTF-8 sequence
  // is left split, of s or of the text around it: its remains become blanks.
  void put(std::size_t pos, std::string_view s) {
    if (pos < 1 || pos > N || s.empty()) return;
    const std::size_t room = N - pos + 1;
    const std::size_t span = std::min(s.size(), room);
    // A whole s between two bytes that end or start characters splits nothing.
    auto continues = [](char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; };
    if (s.size() <= room && !continues(chars_[pos - 1]) &&
        (pos - 1 + span == N || !continues(chars_[pos - 1 + span]))) {
      std::copy_n(s.data(), span, chars_.begin() + static_cast<std::ptrdiff_t>(pos - 1));
      check_whole_text(view(), "a stored text");
      return;
    }
    const std::size_t n = utf8_cut_length(s, room);
    const std::array<char, N> before = chars_;
    for (std::size_t k = 0; k < span; ++k) chars_[pos - 1 + k] = k < n ? s[k] : ' ';
    blank_split_edges(chars_.data(), N, std::string_view(before.data(), N), pos - 1, pos - 1 + span);
    check_whole_text(view(), "a stored text");
  }

  friend bool operator==(const Text& a, std::string_view b) { return blank_padded_equal(a.view(), b); }
  template <std::size_t M>
  friend bool operator==(const Text& a, const Text<M>& b) {
    return blank_padded_equal(a.view(), b.view());
  }

 private:
  std::array<char, N> chars_;
};

}  // namespace kav
