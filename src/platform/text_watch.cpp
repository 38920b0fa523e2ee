/*
 * Steps through text from one lead byte to the next to tell whether it holds whole UTF-8
 * sequences, and in watch builds aborts on text that does not. One flag remembers whether the
 * noted input was whole: it falls once and stays down until the reset, and while it is down the
 * check returns at once. Input therefore has to be noted before text made from it is checked.
 */
#include "platform/text_watch.h"

#include <cstdio>
#include <cstdlib>

namespace kav::platform {
namespace {

// The length of the whole UTF-8 sequence at text[i]; 0 when none starts there.
std::size_t whole_sequence(std::string_view text, std::size_t i) {
  const auto b = static_cast<unsigned char>(text[i]);
  // A continuation byte (0x80 to 0xBF) gives 0, as it starts nothing. For E2 82 at the end of
  // text, n is 3 with two bytes left, so the result is 0.
  const std::size_t n = b >= 0xF8 ? 0 : b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : b >= 0xC0 ? 2 : 0;
  if (n == 0 || i + n > text.size()) return 0;
  for (std::size_t k = i + 1; k < i + n; ++k)
    if ((static_cast<unsigned char>(text[k]) & 0xC0) != 0x80) return 0;
  return n;
}

}  // namespace

bool whole_utf8(std::string_view text) {
  for (std::size_t i = 0; i < text.size();) {
    if (static_cast<unsigned char>(text[i]) < 0x80) {
      ++i;
      continue;
    }
    const std::size_t n = whole_sequence(text, i);
    if (n == 0) return false;
    i += n;
  }
  return true;
}

#ifdef KAV_TEXT_WATCH
namespace {
bool whole_input = true;
std::string (*command_namer)() = nullptr;
}  // namespace

void note_input_text(std::string_view text) {
  if (whole_input && !whole_utf8(text)) whole_input = false;
}

bool input_was_whole() {
  return whole_input;
}

void reset_text_watch() {
  whole_input = true;
}

void set_watched_command_namer(std::string (*namer)()) {
  command_namer = namer;
}

void check_whole_text(std::string_view text, std::string_view what, std::string_view where) {
  if (!whole_input || whole_utf8(text)) return;
  std::string bytes;
  // Control bytes below 0x20 and bytes from 0x80 are spelled out, C3 as \xC3, so that the broken
  // place can be read in the message.
  for (char c : text) {
    const auto b = static_cast<unsigned char>(c);
    char hex[8];
    if (b >= 0x80 || b < 0x20)
      std::snprintf(hex, sizeof hex, "\\x%02X", b);
    else
      std::snprintf(hex, sizeof hex, "%c", c);
    bytes += hex;
  }
  const std::string command = command_namer != nullptr ? command_namer() : std::string("\"\"");
  std::fprintf(stderr, "kav: a split UTF-8 character in %.*s%s%.*s of the command %s: |%s|\n",
               static_cast<int>(what.size()), what.data(), where.empty() ? "" : " ",
               static_cast<int>(where.size()), where.data(), command.c_str(), bytes.c_str());
  std::abort();
}
#endif

}  // namespace kav::platform
