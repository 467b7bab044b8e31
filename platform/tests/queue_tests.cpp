// The message queue and the idle wait.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>
#include <unistd.h>

#include <platform/kernel.h>
#include <platform/user.h>

#include "user_test_support.h"

namespace {

using Clock = std::chrono::steady_clock;

long elapsedMs(Clock::time_point since) {
  return long(std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - since).count());
}

TEST(Queue, PostedMessagesArriveInOrderAndDispatchToTheirWindow) {
  HWND a = usertest::createRecorder();
  HWND b = usertest::createRecorder();
  usertest::received().clear();
  PostMessage(a, WM_USER + 1, 11, 0);
  PostMessage(b, WM_USER + 2, 22, 0);
  PostMessage(a, WM_USER + 3, 33, 0);
  MSG msg;
  for (int i = 0; i < 3; ++i) {
    ASSERT_TRUE(GetMessage(&msg, 0, 0, 0));
    DispatchMessage(&msg);
  }
  ASSERT_EQ(usertest::received().size(), 3u);
  EXPECT_EQ(usertest::received()[0].window, a);
  EXPECT_EQ(usertest::received()[0].wParam, 11);
  EXPECT_EQ(usertest::received()[1].window, b);
  EXPECT_EQ(usertest::received()[2].wParam, 33);
  DestroyWindow(a);
  DestroyWindow(b);
}

TEST(Queue, PeekFiltersByWindowAndRangeAndCanLeaveTheMessage) {
  HWND a = usertest::createRecorder();
  HWND b = usertest::createRecorder();
  PostMessage(a, WM_USER + 1, 0, 0);
  PostMessage(b, WM_USER + 5, 0, 0);
  MSG msg;
  ASSERT_TRUE(PeekMessage(&msg, b, 0, 0, PM_NOREMOVE));
  EXPECT_EQ(msg.message, WM_USER + 5u);
  ASSERT_TRUE(PeekMessage(&msg, 0, WM_USER + 4, WM_USER + 9, PM_REMOVE));
  EXPECT_EQ(msg.hwnd, b);
  EXPECT_FALSE(PeekMessage(&msg, b, 0, 0, PM_REMOVE));
  EXPECT_EQ(usertest::drain(), std::vector<UINT>{WM_USER + 1});
  DestroyWindow(a);
  DestroyWindow(b);
}

TEST(Queue, QuitEndsTheMessageLoopWithItsCode) {
  PostMessage(0, WM_USER, 0, 0);
  PostQuitMessage(7);
  MSG msg;
  EXPECT_TRUE(GetMessage(&msg, 0, 0, 0));
  EXPECT_EQ(msg.message, WM_USER);
  EXPECT_FALSE(GetMessage(&msg, 0, 0, 0));
  EXPECT_EQ(msg.message, WM_QUIT);
  EXPECT_EQ(msg.wParam, 7);
}

TEST(Queue, MessagesToDeadWindowsAreRefusedOrDropped) {
  HWND a = usertest::createRecorder();
  PostMessage(a, WM_USER, 0, 0);
  DestroyWindow(a);
  EXPECT_FALSE(PostMessage(a, WM_USER, 0, 0));
  EXPECT_FALSE(PostMessage(0x7777, WM_USER, 0, 0));
  EXPECT_EQ(SendMessage(a, WM_USER, 0, 0), 0);
  EXPECT_TRUE(usertest::drain().empty());
}

TEST(IdleWait, APostFromAnotherThreadWakesIt) {
  HWND a = usertest::createRecorder();
  auto start = Clock::now();
  std::thread poster([a] {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    PostMessage(a, WM_USER + 9, 0, 0);
  });
  MSG msg;
  ASSERT_TRUE(GetMessage(&msg, 0, 0, 0));  // blocks in the idle wait until the post
  poster.join();
  EXPECT_EQ(msg.message, WM_USER + 9u);
  EXPECT_GE(elapsedMs(start), 40);
  EXPECT_LT(elapsedMs(start), 20000);
  DestroyWindow(a);
}

TEST(IdleWait, ReturnsAtItsDeadlineAndAtOnceWhenWorkIsWaiting) {
  auto start = Clock::now();
  PlatformIdleWait(60);
  EXPECT_GE(elapsedMs(start), 55);
  PostMessage(0, WM_USER, 0, 0);
  start = Clock::now();
  PlatformIdleWait(20000);
  EXPECT_LT(elapsedMs(start), 10000);
  usertest::drain();
}

TEST(IdleWait, AWatchedDescriptorEndsTheWait) {
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  auto start = Clock::now();
  std::thread writer([fd = fds[1]] {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    ssize_t wrote = write(fd, "x", 1);
    (void)wrote;
  });
  PlatformWatchOnce(fds[0], PLATFORM_WATCH_READ);
  PlatformIdleWait(20000);
  writer.join();
  EXPECT_LT(elapsedMs(start), 10000);
  char byte;
  EXPECT_EQ(read(fds[0], &byte, 1), 1);

  // A once-watch is gone after one wait.
  start = Clock::now();
  ssize_t wrote = write(fds[1], "y", 1);
  ASSERT_EQ(wrote, 1);
  PlatformIdleWait(60);
  EXPECT_GE(elapsedMs(start), 55);
  close(fds[0]);
  close(fds[1]);
}

struct WatchLog {
  int calls = 0;
  UINT events = 0;
  int fd = -1;
};

void onReady(int fd, UINT events, void* context) {
  auto* log = static_cast<WatchLog*>(context);
  ++log->calls;
  log->events = events;
  char byte;
  if (read(fd, &byte, 1) == 1) PostMessage(0, WM_USER + 40, byte, 0);
}

TEST(IdleWait, PersistentWatchesRunTheirCallbackFromThePump) {
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  WatchLog log;
  UINT watch = PlatformAddWatch(fds[0], PLATFORM_WATCH_READ, onReady, &log);
  ASSERT_NE(watch, 0u);
  MSG msg;
  EXPECT_FALSE(PeekMessage(&msg, 0, 0, 0, PM_REMOVE));
  EXPECT_EQ(log.calls, 0);
  ASSERT_EQ(write(fds[1], "z", 1), 1);
  ASSERT_TRUE(GetMessage(&msg, 0, 0, 0));
  EXPECT_EQ(msg.message, WM_USER + 40u);
  EXPECT_EQ(msg.wParam, 'z');
  EXPECT_EQ(log.calls, 1);
  EXPECT_EQ(log.events, UINT(PLATFORM_WATCH_READ));
  EXPECT_TRUE(PlatformRemoveWatch(watch));
  EXPECT_FALSE(PlatformRemoveWatch(watch));
  ASSERT_EQ(write(fds[1], "w", 1), 1);
  EXPECT_FALSE(PeekMessage(&msg, 0, 0, 0, PM_REMOVE));
  EXPECT_EQ(log.calls, 1);
  close(fds[0]);
  close(fds[1]);
}

}  // namespace

namespace {

TEST(IdleWait, IgnoringTheQueueSleepsDespiteWaitingMessages) {
  PostMessage(0, WM_USER, 0, 0);
  auto start = Clock::now();
  PlatformIdleWaitEx(60, PLATFORM_IDLE_IGNORE_QUEUE);  // the waiting message does not end it
  EXPECT_GE(elapsedMs(start), 55);

  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  ASSERT_EQ(write(fds[1], "x", 1), 1);
  PlatformWatchOnce(fds[0], PLATFORM_WATCH_READ);
  start = Clock::now();
  PlatformIdleWaitEx(20000, PLATFORM_IDLE_IGNORE_QUEUE);  // a ready descriptor does
  EXPECT_LT(elapsedMs(start), 10000);
  close(fds[0]);
  close(fds[1]);
  usertest::drain();
}

}  // namespace
