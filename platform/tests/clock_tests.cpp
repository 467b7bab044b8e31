// The millisecond clock, the time of day and tasks.
#include <gtest/gtest.h>

#include <set>
#include <thread>

#include <platform/kernel.h>
#include <platform/testing.h>

namespace {

TEST(Clock, AdvancingMovesTicksAndTimeOfDayTogether) {
  PLATFORMTIME fixed{1994, 12, 0, 31, 23, 59, 58, 0};
  PlatformSetLocalTime(&fixed);
  DWORD before = GetTickCount();
  PlatformAdvanceClock(3000);
  EXPECT_GE(GetTickCount() - before, 3000u);
  PLATFORMTIME now{};
  PlatformGetLocalTime(&now);
  EXPECT_EQ(now.year, 1995);
  EXPECT_EQ(now.month, 1);
  EXPECT_EQ(now.day, 1);
  EXPECT_EQ(now.dayOfWeek, 0);  // a Sunday
  EXPECT_EQ(now.hour, 0);
  EXPECT_EQ(now.minute, 0);
  EXPECT_LE(now.second, 2);
  PlatformSetLocalTime(nullptr);
}

TEST(Clock, TicksCanBeSetNearTheWrap) {
  PlatformSetTickCount(0xFFFFFFF0u);
  DWORD start = GetTickCount();
  EXPECT_GE(start, 0xFFFFFFF0u - 1);
  PlatformAdvanceClock(0x20);
  EXPECT_LT(GetTickCount(), 0x100u);
  EXPECT_GE(int32_t(GetTickCount() - start), 0x20);
}

TEST(Clock, HostTimeOfDayIsPlausible) {
  PLATFORMTIME now{};
  PlatformGetLocalTime(&now);
  EXPECT_GE(now.year, 2020);
  EXPECT_GE(now.month, 1);
  EXPECT_LE(now.month, 12);
  EXPECT_LE(now.hour, 23);
}

TEST(Tasks, EachThreadIsATaskOfItsOwn) {
  HTASK main = GetCurrentTask();
  EXPECT_EQ(GetCurrentTask(), main);
  std::set<HTASK> others;
  for (int i = 0; i < 3; ++i) {
    HTASK other = 0;
    std::thread([&other] { other = GetCurrentTask(); }).join();
    others.insert(other);
  }
  EXPECT_EQ(others.size(), 3u);
  EXPECT_EQ(others.count(main), 0u);
  EXPECT_EQ(others.count(0), 0u);
}

}  // namespace
