// The end of the session: every top-level window is asked, and told.
#include <gtest/gtest.h>

#include <platform/user.h>

#include <vector>

#include "user_test_support.h"

namespace {

struct Told {
  HWND window;
  UINT message;
  WPARAM ends;
};
std::vector<Told> gTold;
HWND gRefuser = 0;

LRESULT CALLBACK sessionProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_QUERYENDSESSION || message == WM_ENDSESSION) {
    gTold.push_back({window, message, wParam});
    if (message == WM_QUERYENDSESSION && window == gRefuser) return FALSE;
  }
  return DefWindowProc(window, message, wParam, lParam);
}

class SessionEnd : public ::testing::Test {
 protected:
  void SetUp() override {
    WNDCLASS wc{};
    wc.lpfnWndProc = sessionProc;
    wc.lpszClassName = "sessionEndTest";
    RegisterClass(&wc);
    for (HWND& window : windows)
      window = CreateWindow("sessionEndTest", "", WS_OVERLAPPED, 0, 0, 10, 10, 0, 0, 0, nullptr);
    gTold.clear();
    gRefuser = 0;
  }
  void TearDown() override {
    for (HWND window : windows) DestroyWindow(window);
    UnregisterClass("sessionEndTest", 0);
  }
  int count(UINT message, WPARAM ends) const {
    int n = 0;
    for (const Told& t : gTold) n += t.message == message && (message == WM_QUERYENDSESSION || t.ends == ends);
    return n;
  }
  HWND windows[3] = {};
};

TEST_F(SessionEnd, WhenEveryWindowAgreesEachIsToldTheSessionEnds) {
  EXPECT_TRUE(PlatformEndSession());
  EXPECT_EQ(count(WM_QUERYENDSESSION, 0), 3);
  EXPECT_EQ(count(WM_ENDSESSION, TRUE), 3);
  EXPECT_EQ(count(WM_ENDSESSION, FALSE), 0);
  // Every question comes before the first answer.
  ASSERT_EQ(gTold.size(), 6u);
  for (size_t i = 0; i < 3; ++i) EXPECT_EQ(gTold[i].message, UINT(WM_QUERYENDSESSION));
}

TEST_F(SessionEnd, OneRefusalKeepsTheSessionAndTellsThoseAsked) {
  gRefuser = windows[1];
  EXPECT_FALSE(PlatformEndSession());
  const int asked = count(WM_QUERYENDSESSION, 0);
  EXPECT_GE(asked, 1);
  EXPECT_LE(asked, 3);
  EXPECT_EQ(count(WM_ENDSESSION, TRUE), 0);
  EXPECT_EQ(count(WM_ENDSESSION, FALSE), asked);
}

// A window without an answer of its own agrees (the default procedure).
TEST(SessionEndDefault, TheDefaultProcedureAgrees) {
  HWND window = usertest::createRecorder(0, 0, "plain");
  EXPECT_EQ(DefWindowProc(window, WM_QUERYENDSESSION, 0, 0), TRUE);
  DestroyWindow(window);
}

}  // namespace
