#include "records/text.h"

namespace kav {

std::size_t utf8_cut_length(std::string_view text, std::size_t n) {
  if (text.size() <= n) return text.size();
  // Step back over continuation bytes so that the byte at the cut starts a character.
  std::size_t cut = n;
  while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
  // Only step back over a real sequence: a lone continuation byte run that reaches the start
  // of the field is not UTF-8, so cut at n as for any other byte.
  if (cut == 0 && n > 0) {
    unsigned char lead = static_cast<unsigned char>(text[0]);
    if ((lead & 0xC0) == 0x80) return n;
  }
  if (cut < n) {
    unsigned char lead = static_cast<unsigned char>(text[cut]);
    std::size_t len = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
    if (lead < 0xC0 || cut + len <= n) return n;  // not a sequence that the cut splits
  }
  return cut;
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
