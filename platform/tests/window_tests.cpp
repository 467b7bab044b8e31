// Classes, windows, window words, text and destruction.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <platform/user.h>

#include "user_test_support.h"

namespace {

using usertest::received;

std::vector<UINT> messagesFor(HWND window) {
  std::vector<UINT> list;
  for (const auto& r : received())
    if (r.window == window) list.push_back(r.message);
  return list;
}

TEST(Windows, CreationSendsNcCreateThenCreateAndKeepsTheText) {
  received().clear();
  HWND window = usertest::createRecorder(0, 0, "Caption");
  ASSERT_NE(window, 0);
  EXPECT_EQ(messagesFor(window), (std::vector<UINT>{WM_NCCREATE, WM_CREATE}));
  char text[4];
  EXPECT_EQ(GetWindowText(window, text, sizeof text), 3);
  EXPECT_STREQ(text, "Cap");
  EXPECT_TRUE(SetWindowText(window, "New"));
  EXPECT_EQ(GetWindowTextLength(window), 3);
  char className[32];
  GetClassName(window, className, sizeof className);
  EXPECT_STREQ(className, "testRecorder");
  DestroyWindow(window);
}

TEST(Windows, UnknownClassesAndBadParentsFail) {
  EXPECT_EQ(CreateWindow("noSuchClass", "", 0, 0, 0, 1, 1, 0, 0, 0, nullptr), 0);
  EXPECT_EQ(CreateWindow(usertest::recordingClass(), "", WS_CHILD, 0, 0, 1, 1, 0x7777, 0, 0, nullptr), 0);
  EXPECT_EQ(CreateWindow(usertest::recordingClass(), "", WS_CHILD, 0, 0, 1, 1, 0, 0, 0, nullptr), 0);
  WNDCLASS again{};
  again.lpfnWndProc = usertest::recordingProc;
  again.lpszClassName = "TESTRECORDER";
  EXPECT_FALSE(RegisterClass(&again));  // a global class of that name exists
}

TEST(Windows, WordsStayInsideTheExtraBytes) {
  HWND parent = usertest::createRecorder();
  HWND child = usertest::createRecorder(parent, 42);
  EXPECT_EQ(SetWindowWord(child, 0, 0x1234), 0);
  EXPECT_EQ(SetWindowWord(child, 4, 0xBEEF), 0);
  EXPECT_EQ(GetWindowWord(child, 0), 0x1234);
  EXPECT_EQ(GetWindowLong(child, 0), 0x1234);
  EXPECT_EQ(SetWindowWord(child, 5, 1), 0);  // would reach past the six bytes
  EXPECT_EQ(GetWindowWord(child, 5), 0);
  EXPECT_EQ(GetWindowWord(child, 4), 0xBEEF);
  EXPECT_EQ(GetWindowWord(child, GWW_ID), 42);
  EXPECT_EQ(GetWindowWord(child, GWW_HWNDPARENT), parent);
  EXPECT_EQ(GetDlgItem(parent, 42), child);
  EXPECT_EQ(GetDlgCtrlID(child), 42);
  EXPECT_TRUE(IsChild(parent, child));
  EXPECT_EQ(SetClassWord(child, 0, 0x55), 0);
  EXPECT_EQ(GetClassWord(parent, 0), 0x55);  // class bytes are shared
  EXPECT_EQ(GetWindowWord(0x7777, 0), 0);
  DestroyWindow(parent);
  EXPECT_FALSE(IsWindow(child));
}

TEST(Windows, SiblingsAndOwnerRelations) {
  HWND parent = usertest::createRecorder();
  HWND first = usertest::createRecorder(parent, 1);
  HWND second = usertest::createRecorder(parent, 2);
  HWND popup = CreateWindow(usertest::recordingClass(), "", WS_POPUP, 0, 0, 1, 1, first, 0, 0, nullptr);
  EXPECT_EQ(GetWindow(parent, GW_CHILD), first);
  EXPECT_EQ(GetWindow(first, GW_HWNDNEXT), second);
  EXPECT_EQ(GetWindow(second, GW_HWNDNEXT), 0);
  EXPECT_EQ(GetWindow(second, GW_HWNDPREV), first);
  EXPECT_EQ(GetWindow(popup, GW_OWNER), parent);  // owned by the top-level window
  EXPECT_EQ(GetParent(popup), parent);
  DestroyWindow(parent);
  EXPECT_FALSE(IsWindow(popup));  // owned windows go with their owner
}

TEST(Windows, DestructionOrderParentFirstThenChildrenNcDestroyLast) {
  HWND parent = usertest::createRecorder();
  HWND child = usertest::createRecorder(parent, 1);
  received().clear();
  DestroyWindow(parent);
  std::vector<std::pair<HWND, UINT>> order;
  for (const auto& r : received()) order.emplace_back(r.window, r.message);
  EXPECT_EQ(order, (std::vector<std::pair<HWND, UINT>>{
                       {parent, WM_DESTROY}, {child, WM_DESTROY}, {child, WM_NCDESTROY}, {parent, WM_NCDESTROY}}));
}

LRESULT CALLBACK selfDestroyingProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_USER) {
    DestroyWindow(window);
    DestroyWindow(window);  // a second call on a dying window is harmless
    return 5;
  }
  if (message == WM_DESTROY) {
    // A child destroying its parent while the parent is being destroyed.
    if (HWND parent = GetParent(window)) DestroyWindow(parent);
  }
  return DefWindowProc(window, message, wParam, lParam);
}

TEST(Windows, ADestroyInsideAHandlerNeverCrashes) {
  WNDCLASS wc{};
  wc.lpfnWndProc = selfDestroyingProc;
  wc.lpszClassName = "testSelfDestroying";
  ASSERT_TRUE(RegisterClass(&wc));
  HWND window = CreateWindow("testSelfDestroying", "", 0, 0, 0, 1, 1, 0, 0, 0, nullptr);
  EXPECT_EQ(SendMessage(window, WM_USER, 0, 0), 5);
  EXPECT_FALSE(IsWindow(window));

  HWND parent = usertest::createRecorder();
  HWND child = CreateWindow("testSelfDestroying", "", WS_CHILD, 0, 0, 1, 1, parent, 0, 0, nullptr);
  EXPECT_TRUE(DestroyWindow(parent));
  EXPECT_FALSE(IsWindow(parent));
  EXPECT_FALSE(IsWindow(child));
}

LRESULT CALLBACK failingCreateProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_CREATE) return -1;
  return DefWindowProc(window, message, wParam, lParam);
}

TEST(Windows, ACreateHandlerCanRefuseTheWindow) {
  WNDCLASS wc{};
  wc.lpfnWndProc = failingCreateProc;
  wc.lpszClassName = "testRefusing";
  ASSERT_TRUE(RegisterClass(&wc));
  EXPECT_EQ(CreateWindow("testRefusing", "", 0, 0, 0, 1, 1, 0, 0, 0, nullptr), 0);
}

WNDPROC gPrevious = nullptr;
LRESULT CALLBACK subclassProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_USER + 1) return 99;
  return CallWindowProc(gPrevious, window, message, wParam, lParam);
}

TEST(Windows, SubclassingReplacesTheProcedureAndChainsToTheOld) {
  HWND window = usertest::createRecorder();
  gPrevious = SetWindowProc(window, subclassProc);
  EXPECT_EQ(gPrevious, usertest::recordingProc);
  received().clear();
  EXPECT_EQ(SendMessage(window, WM_USER + 1, 0, 0), 99);
  SendMessage(window, WM_USER + 2, 0, 0);
  EXPECT_EQ(messagesFor(window), std::vector<UINT>{WM_USER + 2});
  EXPECT_TRUE(InSendMessage() == FALSE);
  DestroyWindow(window);
  EXPECT_FALSE(UnregisterClass("testRecorder", 1));  // wrong instance
}

TEST(Windows, ClassesWithLiveWindowsStayRegistered) {
  WNDCLASS wc{};
  wc.lpfnWndProc = usertest::recordingProc;
  wc.lpszClassName = "testLocal";
  wc.hInstance = 5;
  ASSERT_TRUE(RegisterClass(&wc));
  HWND window = CreateWindow("testLocal", "", 0, 0, 0, 1, 1, 0, 0, 5, nullptr);
  ASSERT_NE(window, 0);
  EXPECT_FALSE(UnregisterClass("testLocal", 5));
  DestroyWindow(window);
  EXPECT_TRUE(UnregisterClass("testLocal", 5));
  WNDCLASS info{};
  EXPECT_FALSE(GetClassInfo(5, "testLocal", &info));
}

}  // namespace
