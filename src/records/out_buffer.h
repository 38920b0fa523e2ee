// The OUT line: the 132-character text that the output procedures of OUT compose and write, which
// is also the string variable O$, with its fill position and the number format of PRT. Its
// destination, line width and item delimiters are the OUT fields of `session_settings`.
#pragma once

#include <cstdint>

#include "records/text.h"

namespace kav {

constexpr int OUT_TEXT_LENGTH = 132;

// Format modes of PRT.
constexpr int OUT_FORMAT_USER = 0;        // the format that FMT installed (number-format entry 0)
constexpr int OUT_FORMAT_SESSION = 1;     // the session display format
constexpr int OUT_FORMAT_AUTOMATIC = 10;  // automatic width with the OUT decimals

struct OutBuffer {
  Text<OUT_TEXT_LENGTH> text;  // the line being built
  std::int32_t fill = 0;       // characters in use; the next field starts at fill + 1
  std::int32_t format_mode = OUT_FORMAT_SESSION;
  std::int32_t decimals = 2;  // decimals of the user and automatic formats
};

extern OutBuffer out_buffer;

}  // namespace kav
