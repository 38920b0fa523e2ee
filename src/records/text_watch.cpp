/*
 * Tests whether texts hold only whole UTF-8 characters and, when built with KAV_TEXT_WATCH, aborts
 * on a stored text that does not. The abort depends on one shared flag: the first noted input that
 * is itself broken clears it, and the check then passes everything until the reset, because the
 * broken bytes may have come from the input and not from a cut.
 */
#include "records/text_watch.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "records/command_state.h"
#include "records/text.h"

namespace kav {

bool whole_utf8(std::string_view text) {
  if (all_ascii(text)) return true;
  for (std::size_t i = 0; i < text.size();) {
    const auto b = static_cast<unsigned char>(text[i]);
    if (b < 0x80) {
      ++i;
      continue;
    }
    const std::size_t n = character_length(text, i);
    // For a byte from 0x80 on, a length of 1 means that no complete sequence starts here, as with
    // a lone 0xE9.
    if (n < 2) return false;
    i += n;
  }
  return true;
}

#ifdef KAV_TEXT_WATCH
namespace {
bool whole_input = true;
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

void check_whole_text(std::string_view text, std::string_view what, std::string_view where) {
  if (!whole_input || whole_utf8(text)) return;
  std::string bytes;
  for (char c : text) {
    const auto b = static_cast<unsigned char>(c);
    char hex[8];
    // Bytes 0x20 to 0x7F print as themselves, the others in hex: 0xC3 becomes \xC3.
    if (b >= 0x80 || b < 0x20)
      std::snprintf(hex, sizeof hex, "\\x%02X", b);
    else
      std::snprintf(hex, sizeof hex, "%c", c);
    bytes += hex;
  }
  std::fprintf(stderr, "kav: a split UTF-8 character in %.*s%s%.*s of the command \"%.*s\" (%.*s): |%s|\n",
               static_cast<int>(what.size()), what.data(), where.empty() ? "" : " ",
               static_cast<int>(where.size()), where.data(),
               static_cast<int>(command_line.text.trimmed().size()), command_line.text.trimmed().data(),
               static_cast<int>(command_line.help_word.trimmed().size()),
               command_line.help_word.trimmed().data(), bytes.c_str());
  std::abort();
}
#endif

}  // namespace kav
