// Large tables: zero-filled, on huge-page boundaries, whole to their last value; an empty one holds
// no memory.
#include "platform/large_memory.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace kav::platform {
namespace {

constexpr std::uintptr_t HUGE_PAGE = std::uintptr_t{2} << 20;

TEST(LargeArrayTest, ZeroFilledAlignedAndWholeToTheLastValue) {
  // Sizes about the huge page: less than one, exactly one, one value over.
  for (std::size_t count : {std::size_t{1}, std::size_t{1000}, HUGE_PAGE / 8, HUGE_PAGE / 8 + 1}) {
    LargeArray<double> a(count);
    ASSERT_EQ(a.size(), count);
    ASSERT_NE(a.data(), nullptr);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(a.data()) % HUGE_PAGE, 0u) << count;
    EXPECT_EQ(a.huge_pages(), (count * 8 + HUGE_PAGE - 1) / HUGE_PAGE) << count;
    for (std::size_t k = 0; k < a.huge_pages(); ++k) a.take_huge_page(k);
    for (std::size_t k = 0; k < count; ++k) ASSERT_EQ(a[k], 0.0) << count << " " << k;
    a[count - 1] = 2.5;
    EXPECT_EQ(a[count - 1], 2.5);
  }
}

TEST(LargeArrayTest, NoneHoldsNoMemory) {
  LargeArray<double> none(0);
  EXPECT_EQ(none.data(), nullptr);
  EXPECT_EQ(none.huge_pages(), 0u);
}

}  // namespace
}  // namespace kav::platform
