// Texts of labels or descriptors and the values the user gave them (LABEL EXTRACT), kept for the
// whole session so that a text answered once is not asked again. The document EXTRACT command
// uses the same table and empties it.
#pragma once

#include <array>
#include <cstdint>

#include "records/text.h"

namespace kav {

constexpr int TEXT_VALUE_ENTRIES = 10;

struct TextValueTable {
  std::int32_t count = 0;                              // entries in use, 0..10
  std::array<Text<4>, TEXT_VALUE_ENTRIES + 1> texts;   // [1..count]
  std::array<float, TEXT_VALUE_ENTRIES + 1> values{};  // [1..count]
};

extern TextValueTable text_value_table;

}  // namespace kav
