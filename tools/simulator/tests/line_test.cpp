// The simulator's line rate, driven with made-up times: a character is across one character
// time after the one before it, and time the line spent idle is never made up later.
#include <gtest/gtest.h>

#include "tools/simulator/line.h"

namespace simulator {
namespace {

using std::chrono::duration_cast;
using std::chrono::seconds;

class LineRateTest : public ::testing::Test {
 protected:
  void SetUp() override {
    options_.lineRate = 9600;
    ASSERT_TRUE(line_.open());
  }
  // Ten bits a character.
  static Clock::duration characters(double count) {
    return duration_cast<Clock::duration>(std::chrono::duration<double>(count * 10.0 / 9600.0));
  }

  Options options_;
  EventLog log_{""};
  Line line_{options_, log_};
  const Clock::time_point start_ = Clock::now();
};

TEST_F(LineRateTest, EachCharacterTakesItsTime) {
  line_.write("abcd");
  line_.flush(start_);
  EXPECT_EQ(line_.queued(), 4u);
  EXPECT_EQ(line_.nextOutputTime(start_), start_ + characters(1));
  line_.flush(start_ + characters(1));
  EXPECT_EQ(line_.queued(), 3u);
  line_.flush(start_ + characters(2.5));
  EXPECT_EQ(line_.queued(), 2u);
  // A late look finds what the line carried meanwhile.
  line_.flush(start_ + characters(4));
  EXPECT_EQ(line_.queued(), 0u);
}

TEST_F(LineRateTest, IdleTimeIsNotMadeUpLater) {
  line_.write("a");
  line_.flush(start_ + characters(1));
  line_.flush(start_ + characters(2));
  ASSERT_EQ(line_.queued(), 0u);

  // Ten idle seconds would carry 9600 characters; output after them starts afresh.
  const Clock::time_point later = start_ + seconds(10);
  line_.write(std::string(100, 'x'));
  line_.flush(later);
  EXPECT_EQ(line_.queued(), 100u);
  line_.flush(later + characters(1));
  EXPECT_EQ(line_.queued(), 99u);
  line_.flush(later + characters(10));
  EXPECT_EQ(line_.queued(), 90u);
}

TEST_F(LineRateTest, WithoutARateEverythingGoesAtOnce) {
  options_.lineRate = 0;
  line_.write(std::string(300, 'x'));
  line_.flush(start_);
  EXPECT_EQ(line_.queued(), 0u);
  EXPECT_EQ(line_.nextOutputTime(start_), start_);
}

}  // namespace
}  // namespace simulator
