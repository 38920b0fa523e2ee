// Fixed-length texts assigned from views of themselves, and cuts that keep UTF-8 sequences whole
// ("ß" is the two bytes C3 9F; DF alone is the same letter in a one-byte code, not UTF-8).
#include "records/text.h"

#include <gtest/gtest.h>

#include <string>

#include "kernel/utilities.h"

namespace kav {
namespace {

TEST(TextTest, AssignFromItsOwnView) {
  Text<8> t = "abcdefgh";
  t = t.view();
  EXPECT_EQ(t.str(), "abcdefgh");
  t = t.view().substr(2);  // the bytes are read before any is written
  EXPECT_EQ(t.str(), "cdefgh  ");
}

TEST(TextTest, CutsNeverSplitAUtf8Sequence) {
  EXPECT_EQ(Text<8>("Größeabc").str(), "Größea");
  EXPECT_EQ(fixed("abcß", 4), "abc ");
  const Text<8> t = "abcß";
  struct {
    std::size_t from, to;
    std::string piece;
  } const cases[] = {{1, 4, "abc"}, {1, 5, "abcß"}, {2, 4, "bc"}, {4, 5, "ß"}, {1, 8, "abcß   "}};
  for (const auto& c : cases)
    EXPECT_EQ(std::string(t.columns(c.from, c.to)), c.piece) << c.from << ".." << c.to;
  // Bytes that are not UTF-8 are cut where asked.
  EXPECT_EQ(std::string(Text<4>("ab\xDF\xDF").columns(1, 3)), "ab\xDF");
  EXPECT_EQ(fixed("ab\xDF\xDF", 3), "ab\xDF");
}

TEST(TextTest, PutLeavesNoHalfCharacter) {
  struct {
    std::string text;
    std::size_t pos;
    std::string piece;
    std::string result;
  } const cases[] = {
      {"abcdefgh", 6, "xß", "abcdexß"},   // fits whole
      {"abcdefgh", 7, "xß", "abcdefx "},  // the "ß" has no room: a blank
      {"abcdeßg", 7, "*", "abcde *g"},    // the second byte of an "ß": its first is blanked
      {"abcdeßg", 6, "*", "abcde* g"},    // the first byte of an "ß": its second is blanked
      {"abcdeßg", 6, "ß", "abcdeßg"},     // the same character again
      {"abcde\xDF"
       "fg",
       7, "*", "abcde\xDF*g"},  // not UTF-8: as it was
  };
  for (const auto& c : cases) {
    Text<8> t(c.text);
    t.put(c.pos, c.piece);
    EXPECT_EQ(t, c.result) << c.text << " at " << c.pos;
  }
  // The mark in columns 46 to 48 of a descriptor whose "ß" stands in columns 45 and 46.
  Text<48> descriptor(std::string(44, 'd') + "ß");
  descriptor.put(46, "*t*");
  EXPECT_EQ(descriptor, std::string(44, 'd') + " *t*");
}

TEST(TextTest, JustifiedCutsKeepWholeCharacters) {
  EXPECT_EQ(justify_text(1, "abcß", 4), "abc ");
  EXPECT_EQ(justify_text(3, "  abcß", 4), "abc ");
  EXPECT_EQ(justify_text(3, "  abß", 4), "abß");
}

}  // namespace
}  // namespace kav
