/*
 * Exercises memory blocks behind handles, with copies that are checked against the block's size,
 * and the conversion of text between UTF-8 and Windows-1252. The tests share no state, and
 * expected bytes are written out so that the encoding is visible.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "platform/core/globalmem.h"
#include "platform/core/textcodec.h"

namespace {

TEST(GlobalMemoryTest, ZeroFilledBlocksWithBoundedCopies) {
  HGLOBAL block = GlobalAlloc(GHND, 1064 + 104 * 50);
  ASSERT_NE(block, nullptr);
  EXPECT_EQ(GlobalSize(block), 1064u + 104 * 50);
  auto* bytes = static_cast<unsigned char*>(GlobalLock(block));
  EXPECT_EQ(bytes[0], 0);
  EXPECT_EQ(bytes[GlobalSize(block) - 1], 0);
  GlobalUnlock(block);
  const char row[4] = {1, 2, 3, 4};
  EXPECT_TRUE(MemoryWrite(block, 1064, row, 4));
  EXPECT_FALSE(MemoryWrite(block, GlobalSize(block) - 2, row, 4));
  // In 32 bits this offset plus 4 wraps round to 3, so comparing the plain sum with the size would
  // let it pass.
  EXPECT_FALSE(MemoryWrite(block, 0xFFFFFFFF, row, 4));
  char back[4] = {};
  EXPECT_TRUE(MemoryRead(block, 1064, back, 4));
  EXPECT_EQ(std::memcmp(back, row, 4), 0);
  EXPECT_EQ(GlobalFree(block), nullptr);
  EXPECT_EQ(GlobalSize(nullptr), 0u);
}

TEST(TextCodecTest, Windows1252AndUtf8) {
  EXPECT_TRUE(platform::IsValidUtf8("Kuvamäärä"));
  EXPECT_FALSE(platform::IsValidUtf8("Kuvam\xE4\xE4r\xE4"));
  EXPECT_FALSE(platform::IsValidUtf8("\xC0\xAF"));  // overlong
  EXPECT_FALSE(platform::IsValidUtf8("\xE2\x82"));  // cut
  EXPECT_EQ(platform::Cp1252ToUtf8("Kuvam\xE4\xE4r\xE4 \x80"), "Kuvamäärä €");
  // The euro sign has a byte in Windows-1252, 0x80; the snowman has none and becomes "?".
  EXPECT_EQ(platform::Utf8ToCp1252("Säilytä € ☃"), "S\xE4ilyt\xE4 \x80 ?");
  EXPECT_EQ(platform::DecodeLegacyText("P\xE4ivitykset"), "Päivitykset");
  EXPECT_EQ(platform::DecodeLegacyText("Päivitykset"), "Päivitykset");
}

TEST(TextCodecTest, VisibleTextShowsControlCharactersEscaped) {
  struct Case {
    const char* text;
    const char* shown;
  };
  // A broken sequence is shown byte by byte, a valid C1 control by its code point. The "csi"
  // literal is split because "31" would otherwise continue the hex escape.
  const Case cases[] = {
      {"S1234567.GIF", "S1234567.GIF"},
      {"..\\SÄÄ €.TXT", "..\\SÄÄ €.TXT"},
      {"two\nlines\r", "two\\x0Alines\\x0D"},
      {"\x1B[2J\x1B]0;title\x07", "\\x1B[2J\\x1B]0;title\\x07"},
      {"tab\tdel\x7F", "tab\\x09del\\x7F"},
      {"csi\xC2\x9B" "31m nel\xC2\x85", "csi\\u009B31m nel\\u0085"},
      {"cut\xE2\x82", "cut\\xE2\\x82"},
  };
  for (const Case& c : cases) EXPECT_EQ(platform::VisibleText(c.text), c.shown) << c.text;
}

}  // namespace
