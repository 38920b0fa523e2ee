// Fields of unformatted records: INTEGERs as 4-byte two's-complement little-endian words, REALs
// as 4-byte IEEE single-precision little-endian words, texts as their bytes. The append helpers
// build a record; the take helpers read one field at a position and move it on, failing (with the
// position unchanged) when the record is too short, so that nothing is read beyond a record.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "records/text.h"
#include "records/text_watch.h"

namespace kav {

constexpr std::size_t WORD_BYTES = 4;

inline void append_int32(std::string& record, std::int32_t value) {
  auto u = static_cast<std::uint32_t>(value);
  for (int k = 0; k < 4; ++k) record.push_back(static_cast<char>((u >> (8 * k)) & 0xFFu));
}

inline void append_real32(std::string& record, float value) {
  append_int32(record, std::bit_cast<std::int32_t>(value));
}

// value at byte position at of a record already long enough.
inline void put_real32(std::string& record, std::size_t at, float value) {
  auto u = std::bit_cast<std::uint32_t>(value);
  for (int k = 0; k < 4; ++k)
    record[at + static_cast<std::size_t>(k)] = static_cast<char>((u >> (8 * k)) & 0xFFu);
}

// The text a binary record's field of n bytes holds of text: cut at a whole UTF-8 character, and
// checked for whole characters in the test and fuzz builds as it is written.
inline std::string_view binary_text_field(std::string_view text, std::size_t n) {
  const std::string_view field = utf8_prefix(text, n);
  check_whole_text(field, "a text field of a binary record");
  return field;
}

// text cut (at a whole character) or padded with blanks to n bytes.
inline void append_text(std::string& record, std::string_view text, std::size_t n) {
  const std::string_view field = binary_text_field(text, n);
  record.append(field);
  record.append(n - field.size(), ' ');
}

inline bool take_int32(std::string_view record, std::size_t& at, std::int32_t& value) {
  if (at > record.size() || record.size() - at < WORD_BYTES) return false;
  std::uint32_t u = 0;
  for (int k = 0; k < 4; ++k)
    u |= static_cast<std::uint32_t>(static_cast<unsigned char>(record[at + k])) << (8 * k);
  value = static_cast<std::int32_t>(u);
  at += WORD_BYTES;
  return true;
}

inline bool take_real32(std::string_view record, std::size_t& at, float& value) {
  std::int32_t bits = 0;
  if (!take_int32(record, at, bits)) return false;
  value = std::bit_cast<float>(bits);
  return true;
}

inline bool take_text(std::string_view record, std::size_t& at, std::size_t n, std::string_view& text) {
  if (at > record.size() || record.size() - at < n) return false;
  text = record.substr(at, n);
  note_input_text(text);
  at += n;
  return true;
}

}  // namespace kav
