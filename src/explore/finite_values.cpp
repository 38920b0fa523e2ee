/*
 * Tests a fetched array for NaN or infinity, and writes the refusal whose status 1 the calling
 * command hands back as its own.
 */
#include "explore/finite_values.h"

#include <algorithm>
#include <cmath>

#include "kernel/messages.h"
#include "kernel/output_line.h"

namespace kav {
namespace {

constexpr int MESSAGE = 8;             // message region
constexpr int ITEM_LABEL_NUMBER = 14;  // label(v#)

}  // namespace

bool all_finite(const float* x, int n) {
  // A negative n counts as 0, and an empty range passes.
  return std::all_of(x, x + std::max(n, 0), [](float v) { return std::isfinite(v); });
}

int refuse_non_finite(int v) {
  if (put_text(-MESSAGE, "<error> ") == 0 && item_text(-MESSAGE, ITEM_LABEL_NUMBER, v) == 0 &&
      put_text(-MESSAGE, "holds values that are not finite numbers.") == 0) {
    finish_message(0);
  }
  return 1;
}

}  // namespace kav
