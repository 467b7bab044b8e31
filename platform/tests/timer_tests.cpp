// Timers driven by the test clock, and one real timer in the idle wait.
#include <gtest/gtest.h>

#include <vector>

#include <platform/kernel.h>
#include <platform/testing.h>
#include <platform/user.h>

#include "user_test_support.h"

namespace {

std::vector<WPARAM> timerIds(HWND window = 0) {
  std::vector<WPARAM> ids;
  MSG msg;
  for (int i = 0; i < 100 && PeekMessage(&msg, window, WM_TIMER, WM_TIMER, PM_REMOVE); ++i) ids.push_back(msg.wParam);
  return ids;
}

class TimerTest : public ::testing::Test {
 protected:
  void SetUp() override { window = usertest::createRecorder(); }
  void TearDown() override { DestroyWindow(window); }
  HWND window = 0;
};

TEST_F(TimerTest, DueTimersComeEarliestFirst) {
  SetTimer(window, 1, 3000, nullptr);
  SetTimer(window, 2, 1000, nullptr);
  SetTimer(window, 3, 2000, nullptr);
  EXPECT_TRUE(timerIds().empty());
  PlatformAdvanceClock(5000);
  EXPECT_EQ(timerIds(), (std::vector<WPARAM>{2, 3, 1}));
}

TEST_F(TimerTest, RepeatsWithoutCatchingUpAndStopsWhenKilled) {
  SetTimer(window, 7, 100, nullptr);
  for (int tick = 0; tick < 3; ++tick) {
    PlatformAdvanceClock(100);
    EXPECT_EQ(timerIds(), std::vector<WPARAM>{7}) << tick;
  }
  PlatformAdvanceClock(1000);  // ten periods late: still one message
  EXPECT_EQ(timerIds(), std::vector<WPARAM>{7});
  EXPECT_TRUE(KillTimer(window, 7));
  EXPECT_FALSE(KillTimer(window, 7));
  PlatformAdvanceClock(1000);
  EXPECT_TRUE(timerIds().empty());
}

TEST_F(TimerTest, SettingAgainRestartsAndDestroyingTheWindowKills) {
  SetTimer(window, 1, 1000, nullptr);
  PlatformAdvanceClock(600);
  SetTimer(window, 1, 1000, nullptr);
  PlatformAdvanceClock(600);
  EXPECT_TRUE(timerIds().empty());
  PlatformAdvanceClock(400);
  EXPECT_EQ(timerIds(), std::vector<WPARAM>{1});

  HWND other = usertest::createRecorder();
  SetTimer(other, 5, 10, nullptr);
  DestroyWindow(other);
  PlatformAdvanceClock(100);
  EXPECT_TRUE(timerIds().empty());
  EXPECT_EQ(SetTimer(other, 5, 10, nullptr), 0u);
}

TEST_F(TimerTest, WorksAcrossTheClockWrap) {
  PlatformSetTickCount(0xFFFFFF00u);
  SetTimer(window, 1, 0x200, nullptr);
  PlatformAdvanceClock(0x1F0);
  EXPECT_TRUE(timerIds().empty());
  PlatformAdvanceClock(0x20);
  EXPECT_EQ(timerIds(), std::vector<WPARAM>{1});
}

int gProcCalls = 0;
UINT gProcId = 0;
void CALLBACK countingProc(HWND, UINT, UINT id, DWORD) {
  ++gProcCalls;
  gProcId = id;
}

TEST_F(TimerTest, ThreadTimersGetTheirOwnIdsAndCallTheirProcedure) {
  UINT first = SetTimer(0, 0, 50, countingProc);
  UINT second = SetTimer(0, 0, 50, countingProc);
  EXPECT_NE(first, 0u);
  EXPECT_NE(first, second);
  KillTimer(0, second);
  PlatformAdvanceClock(50);
  MSG msg;
  ASSERT_TRUE(PeekMessage(&msg, 0, 0, 0, PM_REMOVE));
  DispatchMessage(&msg);
  EXPECT_EQ(gProcCalls, 1);
  EXPECT_EQ(gProcId, first);
  KillTimer(0, first);
}

TEST_F(TimerTest, ARealTimerEndsTheIdleWait) {
  SetTimer(window, 9, 30, nullptr);
  MSG msg;
  ASSERT_TRUE(GetMessage(&msg, 0, 0, 0));
  EXPECT_EQ(msg.message, UINT(WM_TIMER));
  EXPECT_EQ(msg.wParam, 9);
}

}  // namespace
