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
