// Window frames driven as a person would: hit tests over every part of a
// frame, moving by the caption, sizing by each edge and corner within the
// window's tracking limits, the caption's boxes, the system menu, and the
// messages each of them sends.
#include <gtest/gtest.h>

#include <platform/display.h>
#include <platform/module.h>

#include "gui_test_support.h"

namespace {

using guitest::pump;

struct Seen {
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
};

// What the framed window received, and the limits it answers with.
struct FrameLog {
  std::vector<Seen> messages;
  POINT minTrack{0, 0};  // 0: the defaults stay
  POINT maxTrack{0, 0};
  int snapX = 0;  // WM_WINDOWPOSCHANGING moves x to a multiple of this
  int closes = 0;
  bool has(UINT message, WPARAM wParam) const {
    for (const Seen& s : messages)
      if (s.message == message && s.wParam == wParam) return true;
    return false;
  }
  int indexOf(UINT message) const {
    for (size_t i = 0; i < messages.size(); ++i)
      if (messages[i].message == message) return int(i);
    return -1;
  }
} gLog;

LRESULT CALLBACK framedProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  gLog.messages.push_back({message, wParam, lParam});
  switch (message) {
    case WM_GETMINMAXINFO: {
      auto* info = reinterpret_cast<MINMAXINFO*>(lParam);
      if (gLog.minTrack.x) info->ptMinTrackSize = gLog.minTrack;
      if (gLog.maxTrack.x) info->ptMaxTrackSize = gLog.maxTrack;
      return 0;
    }
    case WM_WINDOWPOSCHANGING: {
      auto* pos = reinterpret_cast<WINDOWPOS*>(lParam);
      if (gLog.snapX && !(pos->flags & SWP_NOMOVE)) pos->x -= pos->x % gLog.snapX;
      return 0;
    }
    case WM_CLOSE: ++gLog.closes; return 0;
    default: return DefWindowProc(window, message, wParam, lParam);
  }
}

constexpr char kFramedClass[] = "testFramed";
constexpr RECT kStart{100, 80, 400, 280};  // 300 x 200
constexpr DWORD kFramedStyle = WS_OVERLAPPEDWINDOW | WS_VSCROLL | WS_HSCROLL;

class Frame : public ::testing::Test {
 protected:
  void SetUp() override {
    static bool registered = [] {
      WNDCLASS wc{};
      wc.lpfnWndProc = framedProc;
      wc.lpszClassName = kFramedClass;
      wc.hCursor = LoadCursor(0, IDC_ARROW);
      return RegisterClass(&wc) != 0;
    }();
    ASSERT_TRUE(registered);
    gLog = FrameLog{};
    window = make("Framed", kFramedStyle);
    ASSERT_NE(window, 0);
    pump();
    gLog.messages.clear();
  }
  void TearDown() override {
    PlatformSetMenuResponder(nullptr, nullptr);
    DestroyWindow(window);
    pump();
  }
  static HWND make(const char* title, DWORD style, RECT r = kStart) {
    HWND made = CreateWindow(kFramedClass, title, style, r.left, r.top, r.right - r.left, r.bottom - r.top, 0, 0,
                             PlatformModuleInstance(), nullptr);
    ShowWindow(made, SW_SHOW);
    return made;
  }
  // A point given in the window's own coordinates (0,0: its top left corner).
  POINT screenPoint(int x, int y) const {
    RECT r;
    GetWindowRect(window, &r);
    return {r.left + x, r.top + y};
  }
  int hitAt(int x, int y) const {
    POINT p = screenPoint(x, y);
    return int(int16_t(SendMessage(window, WM_NCHITTEST, 0, MAKELPARAM(p.x, p.y))));
  }
  // Mouse input is queued in client coordinates of the window as it is now,
  // so a whole drag is queued before anything moves.
  void mouse(UINT message, POINT screen) {
    POINT p = screen;
    ScreenToClient(window, &p);
    if (message == WM_LBUTTONDOWN) PlatformMouseDown(window, p.x, p.y, 0);
    else if (message == WM_LBUTTONUP) PlatformMouseUp(window, p.x, p.y, 0);
    else PlatformMouseMove(window, p.x, p.y, MK_LBUTTON);
  }
  void drag(POINT from, int dx, int dy) {
    mouse(WM_MOUSEMOVE, from);
    mouse(WM_LBUTTONDOWN, from);
    mouse(WM_MOUSEMOVE, {from.x + dx / 2, from.y + dy / 2});
    mouse(WM_MOUSEMOVE, {from.x + dx, from.y + dy});
    mouse(WM_LBUTTONUP, {from.x + dx, from.y + dy});
    pump();
  }
  void click(POINT at) {
    mouse(WM_LBUTTONDOWN, at);
    mouse(WM_LBUTTONUP, at);
    pump();
  }
  RECT rect() const {
    RECT r;
    GetWindowRect(window, &r);
    return r;
  }
  HWND window = 0;
};

void expectRect(const RECT& got, const RECT& want) {
  EXPECT_EQ(got.left, want.left);
  EXPECT_EQ(got.top, want.top);
  EXPECT_EQ(got.right, want.right);
  EXPECT_EQ(got.bottom, want.bottom);
}

// The window is 300 x 200 with a frame of 4, a caption from 4 to 22 and both
// window scroll bars (17 wide, sharing the frame's line).
TEST_F(Frame, HitTestsNameEveryPartOfTheFrame) {
  struct Case {
    int x, y, hit;
  };
  const Case cases[] = {
      {0, 100, HTLEFT},          {299, 100, HTRIGHT},   {150, 0, HTTOP},        {150, 199, HTBOTTOM},
      {0, 0, HTTOPLEFT},         {299, 0, HTTOPRIGHT},  {0, 199, HTBOTTOMLEFT}, {299, 199, HTBOTTOMRIGHT},
      {2, 12, HTTOPLEFT},        {12, 2, HTTOPLEFT},    {297, 12, HTTOPRIGHT},  {2, 190, HTBOTTOMLEFT},
      {290, 198, HTBOTTOMRIGHT}, {2, 60, HTLEFT},       {60, 2, HTTOP},         {150, 12, HTCAPTION},
      {150, 22, HTCAPTION},      {10, 12, HTSYSMENU},   {268, 12, HTMINBUTTON}, {288, 12, HTMAXBUTTON},
      {150, 100, HTCLIENT},      {288, 100, HTVSCROLL}, {100, 188, HTHSCROLL},  {288, 188, HTGROWBOX},
      {-1, 100, HTNOWHERE},      {300, 100, HTNOWHERE},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "at " << c.x << "," << c.y);
    EXPECT_EQ(hitAt(c.x, c.y), c.hit);
  }
  // A menu bar lies between the caption and the client area.
  HMENU bar = LoadMenu(PlatformModuleInstance(), MAKEINTRESOURCE(500));
  ASSERT_NE(bar, 0);
  SetMenu(window, bar);
  EXPECT_EQ(hitAt(150, 30), HTMENU);
  EXPECT_EQ(hitAt(150, 100), HTCLIENT);
}

TEST_F(Frame, OnlyASizingFrameSizesAndNeverWhileMaximisedOrIconic) {
  HWND fixed = make("Fixed", WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME);
  RECT r;
  GetWindowRect(fixed, &r);
  POINT edge{r.left + 1, r.top + 100};
  EXPECT_EQ(SendMessage(fixed, WM_NCHITTEST, 0, MAKELPARAM(edge.x, edge.y)), HTBORDER);
  DestroyWindow(fixed);

  ShowWindow(window, SW_MAXIMIZE);
  EXPECT_EQ(hitAt(1, 100), HTBORDER);
  ShowWindow(window, SW_MINIMIZE);
  EXPECT_EQ(hitAt(1, 1), HTCAPTION);  // an icon is moved as a whole
  EXPECT_EQ(hitAt(30, 30), HTCAPTION);
}

TEST_F(Frame, DraggingTheCaptionMovesTheWindowAndTellsItWhereItWent) {
  drag(screenPoint(150, 12), 40, 25);
  expectRect(rect(), {140, 105, 440, 305});
  EXPECT_TRUE(gLog.has(WM_NCLBUTTONDOWN, HTCAPTION));
  EXPECT_TRUE(gLog.has(WM_SYSCOMMAND, SC_MOVE | HTCAPTION));
  int changing = gLog.indexOf(WM_WINDOWPOSCHANGING), changed = gLog.indexOf(WM_WINDOWPOSCHANGED);
  ASSERT_GE(changing, 0);
  EXPECT_LT(changing, changed);
  // The last WM_MOVE carries the new client origin: frame 4, caption 19.
  const Seen* lastMove = nullptr;
  for (const Seen& s : gLog.messages)
    if (s.message == WM_MOVE) lastMove = &s;
  ASSERT_NE(lastMove, nullptr);
  EXPECT_EQ(int16_t(LOWORD(lastMove->lParam)), 144);
  EXPECT_EQ(int16_t(HIWORD(lastMove->lParam)), 128);
  EXPECT_EQ(GetCapture(), 0);
}

TEST_F(Frame, TheWindowMayChangeWhereItGoesWhileItMoves) {
  gLog.snapX = 50;
  drag(screenPoint(150, 12), 73, 0);
  EXPECT_EQ(rect().left, 150);  // 173 snapped down
}

TEST_F(Frame, EscapeDuringAMovePutsTheWindowBack) {
  POINT from = screenPoint(150, 12);
  mouse(WM_LBUTTONDOWN, from);
  mouse(WM_MOUSEMOVE, {from.x + 30, from.y + 30});
  PlatformPressKey(VK_ESCAPE, 0);
  mouse(WM_LBUTTONUP, {from.x + 30, from.y + 30});
  pump();
  expectRect(rect(), kStart);
}

TEST_F(Frame, EachEdgeAndCornerSizesItsOwnSides) {
  struct Case {
    int x, y;  // where the drag starts, in window coordinates
    RECT want;
  };
  // Every drag goes 20 right and 15 down.
  const Case cases[] = {
      {0, 100, {120, 80, 400, 280}},   {299, 100, {100, 80, 420, 280}}, {150, 0, {100, 95, 400, 280}},
      {150, 199, {100, 80, 400, 295}}, {0, 0, {120, 95, 400, 280}},     {299, 0, {100, 95, 420, 280}},
      {0, 199, {120, 80, 400, 295}},   {299, 199, {100, 80, 420, 295}}, {288, 188, {100, 80, 420, 295}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "from " << c.x << "," << c.y);
    MoveWindow(window, kStart.left, kStart.top, 300, 200, TRUE);
    pump();
    gLog.messages.clear();
    drag(screenPoint(c.x, c.y), 20, 15);
    expectRect(rect(), c.want);
    RECT client;
    GetClientRect(window, &client);
    EXPECT_TRUE(gLog.has(WM_SIZE, SIZE_RESTORED));
  }
}

TEST_F(Frame, SizingStopsAtTheTrackingLimitsTheWindowGives) {
  gLog.minTrack = {200, 150};
  gLog.maxTrack = {400, 260};
  drag(screenPoint(299, 199), -250, -250);  // the bottom right corner far in
  expectRect(rect(), {100, 80, 300, 230});
  MoveWindow(window, kStart.left, kStart.top, 300, 200, TRUE);
  drag(screenPoint(0, 0), 250, 250);  // the top left corner: the far sides stay
  expectRect(rect(), {200, 130, 400, 280});
  MoveWindow(window, kStart.left, kStart.top, 300, 200, TRUE);
  drag(screenPoint(299, 199), 300, 300);
  expectRect(rect(), {100, 80, 500, 340});
  EXPECT_TRUE(gLog.has(WM_GETMINMAXINFO, 0));
}

TEST_F(Frame, TheKeyboardSizesThroughTheSystemCommand) {
  SetActiveWindow(window);
  PlatformPressKey(VK_RIGHT, 0);  // picks the right edge
  PlatformPressKey(VK_RIGHT, 0);
  PlatformPressKey(VK_RETURN, 0);
  SendMessage(window, WM_SYSCOMMAND, SC_SIZE, 0);
  expectRect(rect(), {100, 80, 416, 280});
  PlatformPressKey(VK_DOWN, 0);
  PlatformPressKey(VK_ESCAPE, 0);
  SendMessage(window, WM_SYSCOMMAND, SC_MOVE, 0);
  expectRect(rect(), {100, 80, 416, 280});
}

TEST_F(Frame, MinimiseMaximiseAndRestoreSendTheirSizesAndComeBackToThePlace) {
  ShowWindow(window, SW_MAXIMIZE);
  EXPECT_TRUE(IsZoomed(window));
  EXPECT_TRUE(gLog.has(WM_SIZE, SIZE_MAXIMIZED));
  PLATFORMDISPLAYMETRICS m;
  PlatformGetDisplayMetrics(&m);
  expectRect(rect(), {-4, -4, m.width + 4, m.height + 4});  // the frame just off the screen

  ShowWindow(window, SW_MINIMIZE);
  EXPECT_TRUE(IsIconic(window));
  EXPECT_FALSE(IsZoomed(window));
  EXPECT_TRUE(gLog.has(WM_SIZE, SIZE_MINIMIZED));
  RECT icon = rect();
  EXPECT_EQ(icon.bottom, m.height - 4);  // in the row of icons at the bottom
  RECT client;
  GetClientRect(window, &client);
  EXPECT_TRUE(client.right == 0 || client.bottom == 0);  // all of an icon is its own

  HWND other = make("Other", WS_OVERLAPPEDWINDOW);
  ShowWindow(other, SW_MINIMIZE);
  RECT second;
  GetWindowRect(other, &second);
  EXPECT_GE(second.left, icon.right);  // the next slot
  EXPECT_EQ(second.top, icon.top);
  DestroyWindow(other);

  // An icon dragged elsewhere still restores to the window's own place.
  drag(screenPoint(20, 20), 60, -100);
  EXPECT_EQ(rect().left, icon.left + 60);
  EXPECT_TRUE(IsIconic(window));
  gLog.messages.clear();
  ShowWindow(window, SW_RESTORE);
  EXPECT_FALSE(IsIconic(window));
  EXPECT_TRUE(gLog.has(WM_SIZE, SIZE_RESTORED));
  expectRect(rect(), kStart);
}

TEST_F(Frame, TheCaptionBoxesActWhenLetGoOverThem) {
  click(screenPoint(288, 12));
  EXPECT_TRUE(IsZoomed(window));
  // Now the same box restores; held and let go elsewhere it does nothing.
  RECT r;
  GetWindowRect(window, &r);
  POINT box = screenPoint(r.right - r.left - 4 - 10, 12);
  mouse(WM_LBUTTONDOWN, box);
  mouse(WM_MOUSEMOVE, {box.x - 100, box.y + 100});
  mouse(WM_LBUTTONUP, {box.x - 100, box.y + 100});
  pump();
  EXPECT_TRUE(IsZoomed(window));
  click(box);
  EXPECT_FALSE(IsZoomed(window));
  expectRect(rect(), kStart);

  click(screenPoint(268, 12));
  EXPECT_TRUE(IsIconic(window));
  // A double click on the icon restores it.
  POINT onIcon = screenPoint(20, 20);
  click(onIcon);
  click(onIcon);
  EXPECT_FALSE(IsIconic(window));
  expectRect(rect(), kStart);
}

TEST_F(Frame, ADoubleClickOnTheCaptionMaximisesAndRestores) {
  POINT caption = screenPoint(150, 12);
  click(caption);
  click(caption);
  EXPECT_TRUE(IsZoomed(window));
  caption = screenPoint(150, 12);
  click(caption);
  click(caption);
  EXPECT_FALSE(IsZoomed(window));
  expectRect(rect(), kStart);
}

struct MenuSeen {
  HMENU menu = 0;
  UINT answer = 0;
  std::vector<std::pair<UINT, UINT>> states;  // command, MF_GRAYED or 0
};

UINT answerSystemMenu(HMENU menu, HWND, void* context) {
  auto* seen = static_cast<MenuSeen*>(context);
  seen->menu = menu;
  seen->states.clear();
  for (UINT command : {SC_RESTORE, SC_MOVE, SC_SIZE, SC_MINIMIZE, SC_MAXIMIZE, SC_CLOSE})
    seen->states.push_back({command, GetMenuState(menu, command, MF_BYCOMMAND) & MF_GRAYED});
  return seen->answer;
}

UINT grayed(const MenuSeen& seen, UINT command) {
  for (auto [c, state] : seen.states)
    if (c == command) return state;
  return 0xFFFF;
}

TEST_F(Frame, TheSystemMenuOffersWhatTheStateAllowsAndSendsSystemCommands) {
  MenuSeen seen;
  seen.answer = SC_MAXIMIZE;
  PlatformSetMenuResponder(answerSystemMenu, &seen);
  click(screenPoint(10, 12));
  EXPECT_EQ(seen.menu, GetSystemMenu(window, FALSE));
  EXPECT_EQ(grayed(seen, SC_RESTORE), UINT(MF_GRAYED));
  EXPECT_EQ(grayed(seen, SC_SIZE), 0u);
  EXPECT_EQ(grayed(seen, SC_MAXIMIZE), 0u);
  EXPECT_TRUE(gLog.has(WM_SYSCOMMAND, SC_MAXIMIZE));
  EXPECT_TRUE(IsZoomed(window));
  EXPECT_TRUE(gLog.has(WM_INITMENUPOPUP, WPARAM(seen.menu)));

  // Maximised, and opened by Alt+Space: restore, no move, no size.
  seen.answer = SC_CLOSE;
  SetActiveWindow(window);
  PlatformPressKey(VK_SPACE, 0x10);
  pump();
  EXPECT_EQ(grayed(seen, SC_RESTORE), 0u);
  EXPECT_EQ(grayed(seen, SC_MOVE), UINT(MF_GRAYED));
  EXPECT_EQ(grayed(seen, SC_SIZE), UINT(MF_GRAYED));
  EXPECT_EQ(grayed(seen, SC_MAXIMIZE), UINT(MF_GRAYED));
  EXPECT_EQ(gLog.closes, 1);
}

TEST_F(Frame, EachWindowChangesItsOwnSystemMenu) {
  HWND other = make("Other", WS_OVERLAPPEDWINDOW);
  HMENU mine = GetSystemMenu(window, FALSE);
  HMENU theirs = GetSystemMenu(other, FALSE);
  ASSERT_NE(mine, 0);
  EXPECT_NE(mine, theirs);
  int items = GetMenuItemCount(theirs);
  AppendMenu(mine, MF_STRING, 0x100, "&About");
  EXPECT_EQ(GetMenuItemCount(mine), items + 1);
  EXPECT_EQ(GetMenuItemCount(theirs), items);
  EXPECT_EQ(GetSystemMenu(window, TRUE), 0);  // reverted
  EXPECT_FALSE(IsMenu(mine));
  EXPECT_EQ(GetMenuItemCount(GetSystemMenu(window, FALSE)), items);
  DestroyWindow(other);
  EXPECT_FALSE(IsMenu(theirs));
}

TEST_F(Frame, TheCursorShowsWhichWayAFrameSizes) {
  struct Case {
    int x, y;
    LPCSTR cursor;
  };
  const Case cases[] = {{0, 100, IDC_SIZEWE},   {150, 199, IDC_SIZENS}, {0, 0, IDC_SIZENWSE},
                        {299, 0, IDC_SIZENESW}, {150, 12, IDC_ARROW},   {150, 100, IDC_ARROW}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "at " << c.x << "," << c.y);
    SetCursor(0);
    POINT p = screenPoint(c.x, c.y);
    ScreenToClient(window, &p);
    PlatformMouseMove(window, p.x, p.y, 0);
    pump();
    EXPECT_EQ(GetCursor(), LoadCursor(0, c.cursor));
  }
}

}  // namespace
