// Input routing and the queue's filters: capture, the focus at the time a
// key is taken, key state, and a filtered GetMessage that leaves the rest.
#include <gtest/gtest.h>

#include <thread>

#include <platform/kernel.h>

#include "gui_test_support.h"
#include "user_test_support.h"

namespace {

using guitest::pump;

TEST(Input, AFilteredGetMessageTakesItsOwnAndLeavesTheRestWaiting) {
  HWND first = usertest::createRecorder();
  HWND second = usertest::createRecorder();
  PostMessage(first, WM_USER + 7, 0, 0);
  std::thread later([second] {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    PostMessage(second, WM_USER + 8, 0, 0);
  });
  MSG msg;
  ASSERT_TRUE(GetMessage(&msg, second, 0, 0));  // waits, though a message for `first` is there
  later.join();
  EXPECT_EQ(msg.message, UINT(WM_USER + 8));
  ASSERT_TRUE(PeekMessage(&msg, 0, 0, 0, PM_REMOVE));
  EXPECT_EQ(msg.hwnd, first);
  EXPECT_EQ(msg.message, UINT(WM_USER + 7));
  DestroyWindow(first);
  DestroyWindow(second);
}

TEST(Input, KeysGoToTheFocusWindowOfTheMomentTheyAreTaken) {
  HWND a = CreateWindow("edit", "", WS_POPUP | WS_VISIBLE, 0, 0, 100, 20, 0, 0, 0, nullptr);
  HWND b = CreateWindow("edit", "", WS_POPUP | WS_VISIBLE, 0, 30, 100, 20, 0, 0, 0, nullptr);
  SetFocus(a);
  PlatformTypeText("1");
  pump();
  PlatformTypeText("2");
  SetFocus(b);  // before the second key is taken
  pump();
  EXPECT_EQ(guitest::textOf(a), "1");
  EXPECT_EQ(guitest::textOf(b), "2");
  EXPECT_EQ(GetActiveWindow(), b);
  DestroyWindow(a);
  DestroyWindow(b);
}

std::vector<std::pair<UINT, POINT>> gMouse;
LRESULT CALLBACK mouseRecorder(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message >= WM_MOUSEFIRST && message <= WM_MOUSELAST)
    gMouse.push_back({message, POINT{short(LOWORD(lParam)), short(HIWORD(lParam))}});
  return DefWindowProc(window, message, wParam, lParam);
}

TEST(Input, TheCaptureWindowGetsTheMouseWhereverItIs) {
  WNDCLASS wc{};
  wc.lpfnWndProc = mouseRecorder;
  wc.lpszClassName = "testMouseRecorder";
  RegisterClass(&wc);
  HWND left = CreateWindow("testMouseRecorder", "", WS_POPUP | WS_VISIBLE, 0, 0, 50, 50, 0, 0, 0, nullptr);
  HWND right = CreateWindow("testMouseRecorder", "", WS_POPUP | WS_VISIBLE, 100, 0, 50, 50, 0, 0, 0, nullptr);
  gMouse.clear();
  SetCapture(left);
  PlatformMouseMove(right, 10, 10, 0);
  pump();
  ReleaseCapture();
  PlatformMouseMove(right, 10, 10, 0);
  pump();
  ASSERT_EQ(gMouse.size(), 2u);
  EXPECT_EQ(gMouse[0].second.x, 110);  // in the capturing window's coordinates
  EXPECT_EQ(gMouse[1].second.x, 10);
  POINT p{120, 5};
  EXPECT_EQ(WindowFromPoint(p), right);
  DestroyWindow(left);
  DestroyWindow(right);
}

TEST(Input, KeyStateFollowsTheMessagesAsTheyAreTaken) {
  HWND edit = CreateWindow("edit", "", WS_POPUP | WS_VISIBLE, 0, 0, 100, 20, 0, 0, 0, nullptr);
  SetFocus(edit);
  PlatformPressKey('X', MK_SHIFT);
  MSG msg;
  bool sawShiftDownWithX = false;
  while (PeekMessage(&msg, 0, 0, 0, PM_REMOVE)) {
    if (msg.message == WM_KEYDOWN && msg.wParam == 'X') sawShiftDownWithX = (GetKeyState(VK_SHIFT) & 0x8000) != 0;
    TranslateMessage(&msg);
    DispatchMessage(&msg);
  }
  EXPECT_TRUE(sawShiftDownWithX);
  EXPECT_EQ(GetKeyState(VK_SHIFT) & 0x8000, 0);
  EXPECT_EQ(guitest::textOf(edit), "X");
  DestroyWindow(edit);
}

}  // namespace

namespace {

TEST(Input, FindWindowLooksAtTopLevelWindowsOnlyAndTheTestSearchBelowThem) {
  HWND top = CreateWindow("#32770", "Finder", WS_POPUP, 0, 0, 50, 50, 0, 0, 0, nullptr);
  HWND child = CreateWindow("button", "Inner", WS_CHILD, 0, 0, 10, 10, top, 4, 0, nullptr);
  EXPECT_EQ(FindWindow("#32770", "Finder"), top);
  EXPECT_EQ(FindWindow(nullptr, "Inner"), 0);
  EXPECT_EQ(PlatformFindWindow(0, "button", 4, nullptr), child);
  EXPECT_EQ(PlatformFindWindow(top, nullptr, -1, "Inner"), child);
  DestroyWindow(top);
  EXPECT_EQ(FindWindow(nullptr, "Finder"), 0);
}

}  // namespace

namespace {

TEST(HostInput, TextFromTheHostTypesItsAnsiCharactersInOrderWithTheKeys) {
  HWND edit = CreateWindow("edit", "", WS_POPUP | WS_VISIBLE, 0, 0, 200, 20, 0, 0, 0, nullptr);
  SetFocus(edit);
  PlatformTypeHostText("Gr\xC3\xBC\xC3\x9F");  // Grüß
  PlatformPressKey(VK_BACK, 0);
  PlatformTypeHostText("e \xE2\x82\xAC\xE2\x98\x83!");  // e €, a snowman, !
  pump();
  EXPECT_EQ(guitest::textOf(edit),
            "Gr\xFC"
            "e \x80!");
  DestroyWindow(edit);
}

std::vector<WPARAM> gScrolls;
LRESULT CALLBACK scrollRecorder(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_VSCROLL) gScrolls.push_back(wParam);
  return DefWindowProc(window, message, wParam, lParam);
}

TEST(HostInput, TheWheelScrollsTheWindowUnderThePointerOrTheNearestOneThatScrolls) {
  WNDCLASS wc{};
  wc.lpfnWndProc = scrollRecorder;
  wc.lpszClassName = "testScrollRecorder";
  RegisterClass(&wc);
  HWND pane = CreateWindow("testScrollRecorder", "", WS_POPUP | WS_VISIBLE | WS_VSCROLL, 0, 0, 300, 200, 0, 0, 0,
                           nullptr);
  HWND label = CreateWindow("button", "push", WS_CHILD | WS_VISIBLE, 10, 10, 80, 20, pane, 1, 0, nullptr);
  HWND edit = CreateWindow("edit", "", WS_CHILD | WS_VISIBLE | ES_MULTILINE, 10, 40, 200, 40, pane, 2, 0, nullptr);
  std::string lines;
  for (int i = 0; i < 30; ++i) lines += "line " + std::to_string(i) + "\r\n";
  SetWindowText(edit, lines.c_str());
  gScrolls.clear();
  PlatformTurnWheel(label, 5, 5, -1);  // the button does not scroll: its pane does
  pump();
  EXPECT_EQ(gScrolls, (std::vector<WPARAM>{SB_LINEDOWN, SB_LINEDOWN, SB_LINEDOWN, SB_ENDSCROLL}));
  gScrolls.clear();
  PlatformTurnWheel(edit, 5, 5, -2);  // the edit scrolls itself, six lines
  pump();
  EXPECT_TRUE(gScrolls.empty());
  EXPECT_EQ(SendMessage(edit, EM_GETFIRSTVISIBLELINE, 0, 0), 6);
  PlatformTurnWheel(edit, 5, 5, 1);
  pump();
  EXPECT_EQ(SendMessage(edit, EM_GETFIRSTVISIBLELINE, 0, 0), 3);
  EnableWindow(pane, FALSE);
  PlatformTurnWheel(label, 5, 5, 1);  // a disabled window is not scrolled
  pump();
  EXPECT_TRUE(gScrolls.empty());
  DestroyWindow(pane);
}

}  // namespace
