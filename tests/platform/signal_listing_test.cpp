// The date and time that a signal handler writes into the listing's last line.
#include <gtest/gtest.h>

#include <string>

#include "platform/system.h"

namespace kav::platform {
namespace {

TEST(SignalListingTest, MomentText) {
  // Expected texts from date -u -d @seconds +"%d:%m:%Y at %H:%M".
  struct Case {
    long long seconds;
    const char* text;
  };
  const Case cases[] = {
      {0, "01:01:1970 at 00:00"},
      {951782400, "29:02:2000 at 00:00"},  // a leap day of a century year
      {951868799, "29:02:2000 at 23:59"},
      {1767323045, "02:01:2026 at 03:04"},
      {4102444800, "01:01:2100 at 00:00"},
      {4107501000, "28:02:2100 at 12:30"},  // 2100 is no leap year: 1 March follows
      {4107587400, "01:03:2100 at 12:30"},
      {-1, "31:12:1969 at 23:59"},
  };
  for (const Case& c : cases) {
    char out[19];
    moment_text(c.seconds, out);
    EXPECT_EQ(std::string(out, sizeof out), c.text) << c.seconds;
  }
}

}  // namespace
}  // namespace kav::platform
