// ResString: loading by number, the storage routine, growth, and the checked formatting.
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "orviko/model/resstring.h"
#include "orviko/model/tests/modeltest.h"
#include "platform/core/modules.h"

namespace {

using ResStringTest = modeltest::ModelTest;

TEST_F(ResStringTest, LoadsATextByNumber) {
  const ResString text(10315);
  EXPECT_STREQ(text.Text(), "Ohjelman sis\xC3\xA4inen virhe!");
  // The capacity is two more than the length in bytes: ä takes two, so the 25 bytes of this text
  // give 27.
  EXPECT_EQ(text.Capacity(), std::strlen(text.Text()) + 2);
}

TEST_F(ResStringTest, NumberZeroIsEmptyAndLoadsNothing) {
  SetStringLibrary(0);  // a load would now fail and show a notice
  const ResString text(0);
  EXPECT_STREQ(text.Text(), "");
  EXPECT_EQ(text.Capacity(), 0u);
  EXPECT_TRUE(shown_.Boxes().empty());
}

TEST_F(ResStringTest, MissingNumberReadsAsPlaceholderAfterExactlyOneNotice) {
  const ResString text(10001);
  EXPECT_STREQ(text.Text(), "# Error #");
  EXPECT_NE(text.Text(), nullptr);
  const auto& shown = shown_.Boxes();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].text, "Can't find resource string : #10001");
  EXPECT_EQ(shown[0].caption, GetModuleFileName(library_.handle()));
  EXPECT_EQ(shown[0].kind, PlainBox::LibraryNotice);
}

TEST_F(ResStringTest, PlaceholderIsSharedAndCopiesOfItAreOrdinaryTexts) {
  const ResString first(10002);
  const ResString second(10003);
  // The pointers are compared, not the texts: both failed loads hand out one shared placeholder
  // and have no storage of their own, hence the capacity 0 below.
  EXPECT_EQ(first.Text(), second.Text());
  EXPECT_EQ(first.Capacity(), 0u);
  ResString copy(first);
  // The copy must have its own storage here; writing into the placeholder would change what the
  // other failed texts read.
  copy.Append("!");
  EXPECT_STREQ(copy.Text(), "# Error #!");
  EXPECT_STREQ(first.Text(), "# Error #");
  EXPECT_EQ(shown_.Boxes().size(), 2u);
}

TEST_F(ResStringTest, OperationsChainOnTheSameObject) {
  ResString text("old");
  text.Apply(ClearText).Append("[").Append("Sarja.SAT").Append("]");
  EXPECT_STREQ(text.Text(), "[Sarja.SAT]");
  text.Assign("n=").AppendNumber(-123456789L).AppendChar(',').AppendNumber(42);
  EXPECT_STREQ(text.Text(), "n=-123456789,42");
  EXPECT_EQ(text.Capacity(), std::strlen("n=-123456789,42") + 2);
  text.Assign(ResString(10010));
  EXPECT_STREQ(text.Text(), "Pilvikko");
}

TEST_F(ResStringTest, NullTextsAreEmpty) {
  ResString text(static_cast<const char*>(nullptr));
  EXPECT_STREQ(text.Text(), "");
  text.Assign("x").Append(nullptr);
  EXPECT_STREQ(text.Text(), "x");
  text.Set(nullptr);
  EXPECT_STREQ(text.Text(), "");
  EXPECT_STREQ(ResString().Text(), "");
}

TEST_F(ResStringTest, CopiesOwnTheirText) {
  ResString original("Sarja");
  ResString copy(original);
  ResString assigned;
  assigned = original;
  original.Append(".SAT");
  EXPECT_STREQ(copy.Text(), "Sarja");
  EXPECT_STREQ(assigned.Text(), "Sarja");
  const ResString& same = assigned;
  assigned = same;
  EXPECT_STREQ(assigned.Text(), "Sarja");
}

TEST_F(ResStringTest, SetFromInsideItsOwnBufferKeepsTheText) {
  ResString text("Hakemisto.SAT");
  // The source lies in the buffer being replaced: offset 10 skips the nine letters and the point.
  // The old buffer must not be freed or overwritten until the rest has been copied.
  text.Set(text.Text() + 10);
  EXPECT_STREQ(text.Text(), "SAT");
}

TEST_F(ResStringTest, AtBeyondTheCapacityGrowsToIPlusTwoWithNulCharacters) {
  ResString text("ab");
  ASSERT_EQ(text.Capacity(), 4u);
  // Index 10 needs a capacity of 10 + 2 = 12. The pointer holds until the next growth; At(2) below
  // lies within the capacity, so it leaves the buffer where it is.
  char* at = text.At(10);
  ASSERT_NE(at, nullptr);
  EXPECT_EQ(text.Capacity(), 12u);
  EXPECT_STREQ(text.Text(), "ab");
  // The loop includes index 12, the capacity itself, which CharAt still lets one read and which
  // holds a NUL.
  for (std::size_t i = 2; i <= 12; ++i) EXPECT_EQ(*text.CharAt(i), '\0') << i;
  *at = 'x';
  *text.At(2) = 'c';
  EXPECT_STREQ(text.Text(), "abc");
  EXPECT_EQ(text.Text()[10], 'x');
}

TEST_F(ResStringTest, AtWithinTheCapacityDoesNotGrow) {
  ResString text("abc");
  const char* before = text.Text();
  // Three letters give a capacity of 5, so index 4 is within it. Equal pointers show that the
  // buffer was not moved.
  EXPECT_EQ(text.At(4), before + 4);
  EXPECT_EQ(text.Capacity(), 5u);
}

TEST_F(ResStringTest, GrowOnAnEmptyObjectAndFailedGrowth) {
  ResString text;
  EXPECT_TRUE(text.Grow(8));
  EXPECT_EQ(text.Capacity(), 8u);
  EXPECT_STREQ(text.Text(), "");
  // A smaller request succeeds without shrinking the buffer.
  EXPECT_TRUE(text.Grow(3));
  EXPECT_EQ(text.Capacity(), 8u);

  ResString kept("kept");
  EXPECT_FALSE(kept.Grow(SIZE_MAX / 2));
  // At reports a failed growth by a null pointer, and text and capacity stay as they were. No
  // notice is shown, unlike when Set finds no memory.
  EXPECT_EQ(kept.At(SIZE_MAX / 4), nullptr);
  EXPECT_STREQ(kept.Text(), "kept");
  EXPECT_EQ(kept.Capacity(), 6u);
  EXPECT_TRUE(shown_.Boxes().empty());
}

TEST_F(ResStringTest, CharAtStopsAtTheCapacity) {
  const ResString text("abc");
  EXPECT_EQ(text.CharAt(1), text.Text() + 1);
  EXPECT_EQ(text.CharAt(100), text.Text() + text.Capacity());
  EXPECT_EQ(*ResString().CharAt(7), '\0');
}

struct FormatCase {
  const char* format;
  std::vector<FormatArg> args;
  const char* expected;
};

TEST_F(ResStringTest, FormatTextFillsPlaceholdersAndNeverReadsPastItsArguments) {
  const ResString moduleLine(10251);
  const ResString status(10260);
  // The first two formats point into moduleLine and status, which must therefore outlive the
  // table. In %05d the sign counts towards the width, so -42 becomes -0042.
  const std::vector<FormatCase> cases = {
      {moduleLine.Text(), {"Virhe", "PROFILE", 106},
       "Virhe\n Modulissa: PROFILE,\n Rivill\xC3\xA4: 106"},
      {status.Text(), {1234L, 57, 2000L, 80000L},
       "Vapaa muisti: 1234 kB, Systeemiresurssit: 57%\nVapaa levytila 2000 / 80000 kB"},
      {"Luetaan tiedostoa: %s (%d/%d)", {"A0001.GIF", 3, 12},
       "Luetaan tiedostoa: A0001.GIF (3/12)"},
      {"[%5d|%-4s|%05d|%c|%x]", {42, "ab", -42, 'x', 255}, "[   42|ab  |-0042|x|ff]"},
      {"%d and %s", {7}, "7 and %s"},          // too few arguments
      {"%d %s", {"text", "more"}, "%d more"},  // the wrong kind keeps its placeholder
      {"%n%p%s", {"a", "b", "c"}, "%n%pc"},    // conversions that are not offered
      {"100%", {}, "100%"},
      {nullptr, {1}, ""},
  };
  for (const FormatCase& c : cases) {
    const ResString text = FormatText(c.format, c.args);
    EXPECT_STREQ(text.Text(), c.expected) << (c.format ? c.format : "(null)");
  }
}

TEST_F(ResStringTest, FormatTextHoldsAbsurdWidths) {
  const ResString text = FormatText("%999999999d", {1});
  EXPECT_EQ(std::strlen(text.Text()), 255u);
}

// Allocation failure for real: a child process limits its address space to what it uses now
// plus a margin, then asks for a text larger than the margin. The child has no windows, so the
// notice goes to its error output.
std::size_t addressSpaceInUse() {
  long pages = 0;
  // The first field of statm is the size of the whole address space in pages, the quantity that
  // RLIMIT_AS limits in bytes.
  if (FILE* statm = std::fopen("/proc/self/statm", "r")) {
    if (std::fscanf(statm, "%ld", &pages) != 1) pages = 0;
    std::fclose(statm);
  }
  return static_cast<std::size_t>(pages) * static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
}

void storeTextLargerThanTheMemoryLeft() {
  constexpr std::size_t kMargin = 32u << 20;
  // This string takes its 64 MB before the limit is set, so it counts as memory in use. The copy
  // that Set has to make needs 64 MB again, with a margin of 32 MB.
  const std::string large(2 * kMargin, 'x');
  const rlimit limit{addressSpaceInUse() + kMargin, addressSpaceInUse() + kMargin};
  if (setrlimit(RLIMIT_AS, &limit) != 0) std::exit(2);
  ResString text("before");
  text.Set(large.c_str());
  // Code 0 is the expected result, 1 a wrong text or capacity, and 2 above a limit that could not
  // be set. After a failed Set the old text is gone, whereas a failed Grow keeps it.
  std::exit(std::strcmp(text.Text(), "# Error #") == 0 && text.Capacity() == 0 ? 0 : 1);
}

TEST(ResStringMemory, FailedStorageReadsAsPlaceholderAndSaysSo) {
  // In this style the child starts the test program anew instead of going on from a fork. The
  // limit on memory falls on the child, so the other tests keep theirs.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(storeTextLargerThanTheMemoryLeft(), ::testing::ExitedWithCode(0),
              "FATAL ERROR: No space for string");
}

}  // namespace
