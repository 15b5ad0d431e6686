/*
 * Feeds hand-made header bytes to ReadEntryHeader through a stream and checks the status, the
 * decoded fields and where the stream stands afterwards. The cases separate an archive that simply
 * stops, even inside a header, from a name that exceeds the length limit.
 */
#include "paksari/archive.h"

#include <gtest/gtest.h>

#include <cstdio>

#include "paksari/tests/archivebuilder.h"

namespace paksari {
namespace {

using fixtures::EntryBytes;

// An in-memory archive to read headers from.
class MemoryArchive {
 public:
  explicit MemoryArchive(std::string bytes) : bytes_(std::move(bytes)) {
    file_ = fmemopen(bytes_.empty() ? nullptr : bytes_.data(), bytes_.size(), "rb");
    if (!file_) file_ = std::tmpfile();  // an empty buffer cannot be opened in memory
  }
  ~MemoryArchive() { std::fclose(file_); }
  std::FILE* file() const { return file_; }

 private:
  // The stream reads straight from this buffer and keeps no copy of it, so the buffer must stay
  // unchanged for as long as file_ is open.
  std::string bytes_;
  std::FILE* file_{nullptr};
};

TEST(ReadEntryHeaderTest, ReadsNameLittleEndianSizeAndStamp) {
  // The explicit length 11 keeps the zero byte after the ten name characters; a plain C string
  // would stop before it. The size bytes 01 02 03 04 have the lowest byte first and so give
  // 0x04030201.
  std::string bytes = std::string("DATA\\A.GIF\0", 11) + "\x01\x02\x03\x04" + "19951203120507" +
                      std::string(1, '\0') + "rest";
  MemoryArchive archive(bytes);
  EntryHeader header;
  ASSERT_EQ(ReadEntryHeader(archive.file(), header), HeaderStatus::Entry);
  EXPECT_EQ(header.name, "DATA\\A.GIF");
  EXPECT_EQ(header.size, 0x04030201u);
  EXPECT_TRUE(header.time.valid);
  EXPECT_EQ(header.time.year, 1995);
  EXPECT_EQ(header.time.month, 12);
  EXPECT_EQ(header.time.day, 3);
  EXPECT_EQ(header.time.hour, 12);
  EXPECT_EQ(header.time.minute, 5);
  EXPECT_EQ(header.time.second, 7);
  // The header must consume the unused byte after the stamp and nothing more, or the entry's data
  // would be read from the wrong place. The fifth element stays zero and ends the string.
  char next[5] = {};
  EXPECT_EQ(std::fread(next, 1, 4, archive.file()), 4u);
  EXPECT_STREQ(next, "rest");
}

TEST(ReadEntryHeaderTest, AnIncompleteSizeOrStampEndsTheArchive) {
  const std::string whole = EntryBytes({"A.GIF", ""});
  const std::size_t nameLength = 6;  // "A.GIF" and its zero byte
  struct Case {
    std::size_t kept;
    HeaderStatus expected;
  };
  // A full header here is 6 + 4 + 14 + 1 = 25 bytes. Keeping 24 of them still counts as the end of
  // the archive; only all 25 make an entry.
  const Case cases[] = {
      {0, HeaderStatus::End},                      // empty archive
      {3, HeaderStatus::End},                      // inside the name
      {nameLength, HeaderStatus::End},             // name only
      {nameLength + 2, HeaderStatus::End},         // inside the size
      {nameLength + 4 + 7, HeaderStatus::End},     // inside the stamp
      {nameLength + 4 + 14, HeaderStatus::End},    // the unused byte missing
      {nameLength + 4 + 15, HeaderStatus::Entry},  // complete
  };
  for (const Case& c : cases) {
    MemoryArchive archive(whole.substr(0, c.kept));
    EntryHeader header;
    EXPECT_EQ(ReadEntryHeader(archive.file(), header), c.expected) << "kept " << c.kept;
  }
}

TEST(ReadEntryHeaderTest, ANameWithoutEndIsNotAName) {
  // The limit counts the name without its zero byte: exactly kMaxNameLength characters pass, and
  // one more is refused even though a zero byte follows.
  MemoryArchive longest(EntryBytes({std::string(kMaxNameLength, 'n'), "x"}));
  EntryHeader header;
  EXPECT_EQ(ReadEntryHeader(longest.file(), header), HeaderStatus::Entry);
  EXPECT_EQ(header.name.size(), kMaxNameLength);

  MemoryArchive tooLong(EntryBytes({std::string(kMaxNameLength + 1, 'n'), "x"}));
  EXPECT_EQ(ReadEntryHeader(tooLong.file(), header), HeaderStatus::NameTooLong);
}

}  // namespace
}  // namespace paksari
