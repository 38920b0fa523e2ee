// Fixed-length texts assigned from views of themselves.
#include "records/text.h"

#include <gtest/gtest.h>

namespace kav {
namespace {

TEST(TextTest, AssignFromItsOwnView) {
  Text<8> t = "abcdefgh";
  t = t.view();
  EXPECT_EQ(t.str(), "abcdefgh");
  t = t.view().substr(2);  // the bytes are read before any is written
  EXPECT_EQ(t.str(), "cdefgh  ");
}

}  // namespace
}  // namespace kav
