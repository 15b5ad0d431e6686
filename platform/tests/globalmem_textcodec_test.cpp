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
  EXPECT_EQ(platform::Utf8ToCp1252("Säilytä € ☃"), "S\xE4ilyt\xE4 \x80 ?");
  EXPECT_EQ(platform::DecodeLegacyText("P\xE4ivitykset"), "Päivitykset");
  EXPECT_EQ(platform::DecodeLegacyText("Päivitykset"), "Päivitykset");
}

}  // namespace
