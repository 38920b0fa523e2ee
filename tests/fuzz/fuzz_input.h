// The bytes of one fuzz input come from outside: the watch over whole UTF-8 characters starts
// afresh for each input and looks for split characters only when the input was valid UTF-8.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "records/text_watch.h"

namespace kav::fuzzing {

inline void take_fuzz_input(const std::uint8_t* data, std::size_t size) {
  reset_text_watch();
  note_input_text(std::string_view(reinterpret_cast<const char*>(data), size));
}

}  // namespace kav::fuzzing
