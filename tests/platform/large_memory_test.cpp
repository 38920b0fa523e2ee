// Large tables: zero-filled, on huge-page boundaries, whole to their last value, and given back
// once (a moved-from array holds nothing).
#include "platform/large_memory.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <utility>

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

TEST(LargeArrayTest, NoneHoldsNoMemoryAndAMoveHandsTheTableOver) {
  LargeArray<double> none(0);
  EXPECT_EQ(none.data(), nullptr);
  EXPECT_EQ(none.huge_pages(), 0u);
  LargeArray<unsigned char> a(5000);
  a[4999] = 7;
  unsigned char* table = a.data();
  LargeArray<unsigned char> b(std::move(a));
  EXPECT_EQ(a.data(), nullptr);
  EXPECT_EQ(a.size(), 0u);
  EXPECT_EQ(b.data(), table);
  EXPECT_EQ(b[4999], 7);
  LargeArray<unsigned char> c(10);
  c = std::move(b);
  EXPECT_EQ(c.data(), table);
  EXPECT_EQ(c.size(), 5000u);
  std::swap(b, c);
  EXPECT_EQ(b.data(), table);
  EXPECT_EQ(c.data(), nullptr);
}

}  // namespace
}  // namespace kav::platform
