#include "platform/clock.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace kav::platform {

namespace {

// The fixed moment of KAV_TEST_CLOCK; false when it is not set or cannot be read.
bool fixed_moment(DateTime& t) {
  const char* fixed = std::getenv("KAV_TEST_CLOCK");
  if (fixed == nullptr) return false;
  if (std::sscanf(fixed, "%d-%d-%d %d:%d:%d", &t.year, &t.month, &t.day, &t.hour, &t.minute, &t.second) == 6)
    return true;
  t = DateTime{};
  return false;
}

}  // namespace

bool clock_is_fixed() {
  DateTime t;
  return fixed_moment(t);
}

DateTime now() {
  DateTime t;
  if (fixed_moment(t)) return t;
  auto tp = std::chrono::system_clock::now();
  std::time_t secs = std::chrono::system_clock::to_time_t(tp);
  std::tm local{};
  localtime_r(&secs, &local);
  t.year = local.tm_year + 1900;
  t.month = local.tm_mon + 1;
  t.day = local.tm_mday;
  t.hour = local.tm_hour;
  t.minute = local.tm_min;
  t.second = local.tm_sec;
  auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(tp.time_since_epoch()).count() % 1000;
  t.hundredths = static_cast<int>(ms / 10);
  return t;
}

std::int64_t clock_hundredths() {
  DateTime t = now();
  return ((t.hour * 60 + t.minute) * 60 + t.second) * 100LL + t.hundredths;
}

}  // namespace kav::platform
