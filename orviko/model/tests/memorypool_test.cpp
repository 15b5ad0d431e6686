// The memory safety pool: held from start-up, given back when memory runs out.
#include <gtest/gtest.h>

#include <climits>
#include <new>

#include "orviko/model/memorypool.h"

namespace {

class MemoryPoolTest : public ::testing::Test {
 protected:
  void TearDown() override {
    ReleaseSafetyPool();
    std::set_new_handler(nullptr);
  }
};

// A request no system can grant, made at run time so that the compiler cannot see it.
char* impossibleAllocation() {
  volatile std::size_t bytes = SIZE_MAX / 4;
  return new (std::nothrow) char[bytes];
}

TEST_F(MemoryPoolTest, ReservingTwiceKeepsTheOnePool) {
  EXPECT_FALSE(SafetyPoolHeld());
  EXPECT_TRUE(ReserveSafetyPool());
  EXPECT_TRUE(ReserveSafetyPool());
  EXPECT_TRUE(SafetyPoolHeld());
  ReleaseSafetyPool();
  EXPECT_FALSE(SafetyPoolHeld());
  ReleaseSafetyPool();
  EXPECT_FALSE(SafetyPoolHeld());
}

TEST_F(MemoryPoolTest, ReservationFailsWhenTheMemoryCannotBeHad) {
  EXPECT_FALSE(ReserveSafetyPool(SIZE_MAX / 4));
  EXPECT_FALSE(SafetyPoolHeld());
  EXPECT_TRUE(ReserveSafetyPool());
}

TEST_F(MemoryPoolTest, AFailedOperatorNewGivesThePoolBackAndThenFailsNormally) {
  ASSERT_TRUE(ReserveSafetyPool());
  EXPECT_EQ(impossibleAllocation(), nullptr);
  EXPECT_FALSE(SafetyPoolHeld());
  // Without a pool the next failure ends at once instead of retrying for ever.
  EXPECT_EQ(impossibleAllocation(), nullptr);
  EXPECT_EQ(std::get_new_handler(), nullptr);
}

}  // namespace
