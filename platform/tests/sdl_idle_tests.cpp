// The idle wait while SDL2 is the display, on SDL's dummy driver: it sleeps
// in poll until something arrives instead of waking to look for events.
#include <gtest/gtest.h>

#include <SDL.h>

#include <latch>
#include <thread>

#include "gui_test_support.h"

namespace {

const bool kEnvironment = [] {
  setenv("ONDREL_DISPLAY", "sdl", 1);
  setenv("SDL_VIDEODRIVER", "dummy", 0);
  return true;
}();

LRESULT CALLBACK plainProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return DefWindowProc(window, message, wParam, lParam);
}

class SdlIdle : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(kEnvironment);
    WNDCLASS wc{};
    wc.lpfnWndProc = plainProc;
    wc.lpszClassName = "sdlIdlePlain";
    RegisterClass(&wc);
    window = CreateWindow("sdlIdlePlain", "Idle", WS_POPUP | WS_VISIBLE, 10, 10, 120, 80, 0, 0, 0, nullptr);
    ASSERT_NE(window, 0);
    guitest::pump();
    guitest::pump();
    ASSERT_STREQ(PlatformDisplayName(), "sdl");
  }
  void TearDown() override { DestroyWindow(window); }
  HWND window = 0;
};

// A wait that looked at SDL now and then would return many times before a
// timer falls due; one that sleeps returns once, when the timer is due.
struct TimerCase {
  UINT ms;
};

class SdlIdleTimer : public SdlIdle, public ::testing::WithParamInterface<TimerCase> {};

TEST_P(SdlIdleTimer, AnIdleWindowWaitsOnceForItsTimer) {
  SetTimer(window, 7, GetParam().ms, nullptr);
  MSG msg;
  int waits = 0;
  while (!PeekMessage(&msg, window, WM_TIMER, WM_TIMER, PM_REMOVE) && waits < 1000) {
    PlatformIdleWait(INFINITE);
    ++waits;
  }
  KillTimer(window, 7);
  EXPECT_EQ(msg.message, UINT(WM_TIMER));
  EXPECT_LE(waits, 2);
}

INSTANTIATE_TEST_SUITE_P(Lengths, SdlIdleTimer, ::testing::Values(TimerCase{60}, TimerCase{250}));

// An event another thread puts into SDL's queue ends the sleep; the timer is
// only there so that a wait nobody wakes fails instead of hanging.
TEST_F(SdlIdle, AnEventFromAnotherThreadWakesTheWait) {
  SDL_Window* native = nullptr;
  for (Uint32 id = 1; id < 64 && !native; ++id)
    if (SDL_Window* w = SDL_GetWindowFromID(id); w && SDL_strcmp(SDL_GetWindowTitle(w), "Idle") == 0) native = w;
  ASSERT_NE(native, nullptr);
  SetTimer(window, 8, 3000, nullptr);
  std::latch waiting(1);
  std::thread pusher([&] {
    waiting.wait();
    SDL_Event e{};
    e.type = SDL_MOUSEBUTTONDOWN;
    e.button.windowID = SDL_GetWindowID(native);
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = 20;
    e.button.y = 20;
    SDL_PushEvent(&e);
  });
  waiting.count_down();
  MSG msg{};
  while (GetMessage(&msg, 0, 0, 0) && msg.message != WM_LBUTTONDOWN && msg.message != WM_TIMER) DispatchMessage(&msg);
  pusher.join();
  KillTimer(window, 8);
  EXPECT_EQ(msg.message, UINT(WM_LBUTTONDOWN));
  EXPECT_EQ(msg.hwnd, window);
}

}  // namespace
