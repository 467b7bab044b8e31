// What the parts of the window manager share inside the platform.
#pragma once

#include <platform/gdi.h>
#include <platform/user.h>

#include <memory>
#include <string>
#include <vector>

#include "gdi/region.h"

namespace platform::gdi {
struct Surface;
}

namespace platform::user {

struct WindowClass {
  std::string name;  // as registered; compared without regard to case
  WNDCLASS info{};
  std::string menuName;
  std::vector<BYTE> extra;
};

struct Window {
  HWND handle = 0;
  WindowClass* windowClass = nullptr;
  WNDPROC procedure = nullptr;
  HWND parent = 0;
  HWND owner = 0;
  DWORD style = 0;
  DWORD exStyle = 0;
  WORD id = 0;
  HINSTANCE instance = 0;
  std::string text;
  RECT rect{};  // in the parent's client coordinates
  std::vector<BYTE> extra;
  std::vector<HWND> children;  // top of the z-order first
  bool destroying = false;
  // The window manager's part.
  gdi::Region update;  // in client coordinates
  bool erase = false;
  bool ncPaint = false;
  HMENU menu = 0;  // the menu bar of a top-level window
  bool minimized = false;
  bool maximized = false;
  RECT restored{};
  bool sizeSent = false;  // WM_SIZE and WM_MOVE reach a window before it first shows
  bool active = false;    // the caption is drawn active
  int pressedBox = 0;     // HTMINBUTTON or HTMAXBUTTON while held down
  HMENU systemMenu = 0;   // the window's own copy, made by GetSystemMenu
};

// Windows are only touched on the queue's thread; IsWindow is safe anywhere.
Window* findWindow(HWND window);
WindowClass* findClass(LPCSTR name, HINSTANCE instance);
bool classInUse(const WindowClass* windowClass);
// How many windows exist (the free-resources figure counts them).
size_t windowCount();

// The queue and its timers.
void killWindowTimers(HWND window);
void dropPostedMessages(HWND window);
bool timerDue(HWND window, UINT first, UINT last);
// Milliseconds until the earliest timer falls due; INFINITE when none.
DWORD millisecondsToNextTimer();
// The same for the timers a message filter lets through.
DWORD millisecondsToNextTimer(HWND window, UINT first, UINT last);
// Blocks until something new arrives (a post, input, a watched descriptor)
// or a timer the filter lets through falls due; what already waits and the
// filter leaves out does not wake it, so a filtered GetMessage never spins.
void waitForNewActivity(HWND window, UINT first, UINT last);
bool takeTimerMessage(MSG* msg, HWND window, UINT first, UINT last, bool remove);

// The idle wait's pieces.
void wakeIdleWait();
bool anyPostedMessage();
void pollWatches(int timeoutMs);

bool messageInFilter(UINT message, UINT first, UINT last);

// Geometry, in screen coordinates unless said otherwise.
HWND topLevelOf(HWND window);
RECT nonClientInsets(const Window& window);
RECT windowScreenRect(HWND window);
POINT clientScreenOrigin(HWND window);
bool visibleChain(HWND window);
// Top-level windows, the top of the z-order first.
std::vector<HWND>& topLevelOrder();
void forgetTopLevel(HWND window);

// Where a window's drawing lands: the top-level window's surface, the
// offset of the window's client (or whole) area in it, and the clip.
struct DrawTarget {
  std::shared_ptr<gdi::Surface> surface;
  POINT origin{0, 0};
  gdi::Region clip;
};
bool drawTargetOf(HWND window, bool wholeWindow, DrawTarget* target);

// Painting.
void invalidateWindow(HWND window, const RECT* clientRect, bool erase, bool withChildren);
bool anyPaintPending();
bool takePaintMessage(MSG* msg, HWND filter, bool remove);
void finishPaintDispatch(HWND window);
void drawNonClient(HWND window);

// Input: key state follows the messages as they are taken from the queue.
void noteInputMessage(const MSG& msg);
// The last key that went down (not a repeat), 0 after a mouse button went
// down: Alt let go with nothing between is a menu key.
UINT lastKeyDown();
void windowGoing(HWND window);  // focus, capture and activation let go

// Menus drawn in the non-client area.
int menuBarHeight(HMENU menu, int width);
void drawMenuBar(HWND window, HDC dc, RECT bar);
void destroyMenuOf(HMENU menu);
// Alt and a letter: the menu bar title (or item) with that mnemonic opens.
bool openMenuByMnemonic(HWND window, char letter);
// Alt or F10 pressed and let go alone: the menu bar is highlighted.
void enterMenuByKey(HWND window);
// The bar of a top-level window lies under a screen point (HTMENU).
bool menuBarAt(HWND window, POINT screen);
// An open pop-up menu's window: shown on a screen, it must never take the
// keyboard from its owner.
bool isMenuPopupWindow(HWND window);

// A caret left by a window that goes: its handle may come back for another
// window, which must not have the old caret inverted into it.
void forgetCaretOf(HWND window);

}  // namespace platform::user

namespace platform::user {

// Parts of the non-client area, in window coordinates (0,0 = the window's
// top left corner); empty when the window has no such part.
struct NonClientParts {
  RECT caption{};
  RECT menuBar{};
  RECT verticalBar{};
  RECT horizontalBar{};
  RECT systemBox{};  // the boxes of the caption
  RECT minimizeBox{};
  RECT maximizeBox{};
};
NonClientParts nonClientParts(HWND window);
// An iconic window: the icon with a margin around it and a line of title
// below, in a slot of the row of icons along the bottom of the screen.
constexpr int kIconSize = 32;
constexpr int kIconMargin = 2;
constexpr int kIconicWidth = 96;
constexpr int kIconicHeight = kIconMargin + kIconSize + kIconMargin + 16;
constexpr int kIconSpacing = 4;

// What DefWindowProc answers to WM_NCHITTEST for a point on the screen.
int defaultHitTest(HWND window, POINT screen);
// The non-client mouse messages DefWindowProc handles.
LRESULT nonClientMouse(HWND window, UINT message, WPARAM hit, POINT screen);
// The loop that moves or sizes a window with the mouse or the arrow keys
// (SC_MOVE / SC_SIZE; the low four bits say which edge, 0 for the keys).
void trackMoveSize(HWND window, WPARAM command, POINT start);
// The system menu opened under the caption's box.
void openSystemMenu(HWND window);
void forgetSystemMenu(HWND window);
// What WM_GETMINMAXINFO gives: the defaults, then the window's answer.
MINMAXINFO minMaxInfo(HWND window);
void drawWindowScrollBars(HWND window, HDC dc, const NonClientParts& parts);
// A click on a window scroll bar becomes WM_VSCROLL / WM_HSCROLL.
void clickWindowScrollBar(HWND window, bool vertical, POINT inBar, const RECT& bar);
// A click on the menu bar opens the menu under the point.
void clickMenuBar(HWND window, POINT inBar, const RECT& bar);
void showFirstTime(HWND window);
void paintNow(HWND window);
void postMessageFirst(const MSG& msg);
LRESULT defaultWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

}  // namespace platform::user

namespace platform::user {

// Input waits in its own queue and finds its window when it is taken, the
// way the original's system queue did: keys go to the focus window as it is
// then, mouse messages to the capture or the window under the point.
struct InputEvent {
  UINT message;   // WM_KEYDOWN, WM_KEYUP, WM_CHAR, WM_LBUTTONDOWN, ...
  WPARAM wParam;  // virtual key or character; mouse: MK_ flags
  LPARAM lParam;  // keys: repeat count and flags
  POINT screen;   // mouse
};
void queueInput(const InputEvent& event);
// Text the host typed (UTF-8, any keyboard layout): one WM_CHAR per ANSI
// character, in order with the keys around it; what ANSI cannot hold is left
// out. A key whose lParam carries kHostTypesCharacter gets no printable
// character from TranslateMessage: the host's text brings it.
void queueHostText(const char* utf8);
constexpr LPARAM kHostTypesCharacter = 1L << 25;
// The wheel turned over a screen point (notches: positive away from the
// person): the window there, or the nearest window around it with a vertical
// scroll bar, scrolls kWheelLines lines per notch.
void queueWheel(POINT screen, int notches);
constexpr int kWheelLines = 3;
bool takeInputMessage(MSG* msg, HWND filter, UINT first, UINT last, bool remove);
bool anyInputPending();
// The key and shift state that types a character with the US layout.
bool keyForChar(unsigned char c, UINT* virtualKey, bool* shift);

}  // namespace platform::user

namespace platform::user {
void forgetScrollBars(HWND window);
WNDPROC scrollBarClassProc();
}  // namespace platform::user
