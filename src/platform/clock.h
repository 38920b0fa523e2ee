// The session clock: local date and time, or the fixed moment that tests set in KAV_TEST_CLOCK
// ("YYYY-MM-DD HH:MM:SS").
#pragma once

#include <cstdint>

namespace kav::platform {

struct DateTime {
  int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0, hundredths = 0;
};

DateTime now();
// True when KAV_TEST_CLOCK fixes the moment.
bool clock_is_fixed();
// Hundredths of a second since midnight (from the same clock).
std::int64_t clock_hundredths();

}  // namespace kav::platform
