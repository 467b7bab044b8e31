// The picture button "ftpcorebtn" of the toolbar: push, toggle or radio,
// drawn raised, pressed, checked or grayed, reporting its presses and
// clicks to its parent.
#include <ftpcore.h>

#include "windows/button_look.h"
#include "windows/control_record.h"

namespace ftpcore::windows {
namespace {

struct PaletteButton {
  HBITMAP bitmap;
  WORD dropKinds;  // QDRAG_KIND_* bits it registered for, from its style
  int bitmapWidth;
  int bitmapHeight;
  WORD options;
  WORD mode;
  bool honourGrayed;
  bool checked;
  bool grayed;
  bool pressed;   // drawn pressed
  bool tracking;  // the mouse is captured
  bool spaceDown;
};

bool inert(const PaletteButton& b) { return b.grayed && b.honourGrayed; }

void notify(HWND window, WORD code) { notifyParent(window, WORD(GetDlgCtrlID(window)), code); }

void setPressed(HWND window, PaletteButton& b, bool pressed) {
  if (b.pressed == pressed) return;
  b.pressed = pressed;
  InvalidateRect(window, nullptr, FALSE);
}

// The button was let go over itself: the mode acts, then the click is told.
void release(HWND window, PaletteButton& b, bool inside, bool control) {
  setPressed(window, b, false);
  notify(window, PALBTN_RELEASED);
  if (!inside || inert(b)) return;
  if (b.mode == PALBTN_MODE_TOGGLE) {
    b.checked = !b.checked;
  } else if (b.mode == PALBTN_MODE_RADIO || b.mode == PALBTN_MODE_RADIO_GROUP) {
    if (b.checked) return;  // a radio button already checked stays as it is, silently
    b.checked = true;
  }
  InvalidateRect(window, nullptr, FALSE);
  notify(window, control ? PALBTN_CTRLCLICKED : PALBTN_CLICKED);
}

bool pointInside(HWND window, LPARAM lParam) {
  RECT r;
  GetClientRect(window, &r);
  return PtInRect(&r, POINT{short(LOWORD(lParam)), short(HIWORD(lParam))});
}

void press(HWND window, PaletteButton& b) {
  setPressed(window, b, true);
  notify(window, PALBTN_PRESSED);
}

void paint(HWND window, const PaletteButton& b) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(window, &ps);
  RECT r;
  GetClientRect(window, &r);
  ButtonFace face{b.bitmap, b.bitmapWidth, b.bitmapHeight, b.pressed, b.checked, b.grayed};
  drawButtonFace(dc, r, face);
  EndPaint(window, &ps);
}

LRESULT setBitmap(HWND window, PaletteButton& b, HBITMAP bitmap) {
  HBITMAP previous = b.bitmap;
  b.bitmap = bitmap;
  BITMAP info{};
  if (bitmap && GetObject(bitmap, sizeof info, &info)) {
    b.bitmapWidth = info.bmWidth;
    b.bitmapHeight = info.bmHeight;
  } else {
    b.bitmapWidth = b.bitmapHeight = 0;
  }
  InvalidateRect(window, nullptr, FALSE);
  return previous;
}

void setFlag(HWND window, bool& flag, bool value) {
  if (flag == value) return;
  flag = value;
  InvalidateRect(window, nullptr, FALSE);
}

LRESULT mouse(HWND window, PaletteButton& b, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_LBUTTONDOWN:
      if (b.tracking) return 0;
      b.tracking = true;
      SetCapture(window);
      press(window, b);
      return 0;
    case WM_MOUSEMOVE:
      if (b.tracking) setPressed(window, b, pointInside(window, lParam));
      return 0;
    case WM_LBUTTONUP:
      if (!b.tracking) return 0;
      b.tracking = false;
      if (GetCapture() == window) ReleaseCapture();
      release(window, b, pointInside(window, lParam), (wParam & MK_CONTROL) != 0);
      return 0;
    case WM_CANCELMODE:
      if (b.tracking && GetCapture() == window) ReleaseCapture();
      b.tracking = false;
      setPressed(window, b, false);
      return 0;
    default: return 0;
  }
}

LRESULT keyboard(HWND window, PaletteButton& b, UINT msg, WPARAM wParam) {
  if (wParam != VK_SPACE || b.tracking) return 0;
  if (msg == WM_KEYDOWN && !b.spaceDown) {
    b.spaceDown = true;
    press(window, b);
  } else if (msg == WM_KEYUP && b.spaceDown) {
    b.spaceDown = false;
    release(window, b, true, GetKeyState(VK_CONTROL) < 0);
  }
  return 0;
}

HWND topLevelOf(HWND window) {
  while (window && (GetWindowLong(window, GWL_STYLE) & WS_CHILD)) window = GetParent(window);
  return window;
}

// Names from a list of this program's own window, of a kind the style
// names, reach the parent while the drag is still there; the drag is
// released whatever happens.
void drop(HWND window, const PaletteButton& b, HANDLE drag) {
  QDRAGINITIATOR initiator{};
  WORD kind = QDRAGQUERYINITIATOR(drag, &initiator);
  bool kindTaken = (kind == QDRAG_KIND_CLIENT && (b.dropKinds & PALBTN_ACCEPT_CLIENT)) ||
                   (kind == QDRAG_KIND_SERVER && (b.dropKinds & PALBTN_ACCEPT_SERVER));
  bool sameWindow = initiator.source && topLevelOf(initiator.source) == topLevelOf(window);
  if (kindTaken && sameWindow && !inert(b))
    SendMessage(GetParent(window), WM_COMMAND, WORD(GetDlgCtrlID(window)), MAKELPARAM(drag, PALBTN_DROPPED));
  QDRAGFINISH(drag);
}

LRESULT message(HWND window, PaletteButton& b, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case QDRAG_DROP: drop(window, b, HANDLE(wParam)); return 0;
    case WM_DESTROY:
      if (b.dropKinds) QDRAGACCEPTFILES(window, FALSE, b.dropKinds, FALSE);
      return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: return mouse(window, b, WM_LBUTTONDOWN, wParam, lParam);
    case WM_MOUSEMOVE:
    case WM_LBUTTONUP:
    case WM_CANCELMODE: return mouse(window, b, msg, wParam, lParam);
    case WM_KEYDOWN:
    case WM_KEYUP: return keyboard(window, b, msg, wParam);
    case WM_SETCURSOR: SetCursor(LoadCursor(0, IDC_ARROW)); return TRUE;
    case PALBTN_SETBITMAP: return setBitmap(window, b, HBITMAP(wParam));
    case PALBTN_SETOPTIONS: b.options = wParam; return 0;
    case PALBTN_HONOURGRAYED: b.honourGrayed = wParam != 0; return 0;
    case PALBTN_SETMODE: b.mode = wParam; return 0;
    case PALBTN_SETCHECK: setFlag(window, b.checked, wParam != 0); return 0;
    case PALBTN_GETCHECK: return b.checked ? 1 : 0;
    case PALBTN_SETGRAYED: setFlag(window, b.grayed, wParam != 0); return 0;
    case WM_PAINT: paint(window, b); return 0;
    case WM_ERASEBKGND: return 1;
    default: return DefWindowProc(window, msg, wParam, lParam);
  }
}

}  // namespace
}  // namespace ftpcore::windows

using namespace ftpcore::windows;

namespace ftpcore::windows {
namespace {

// A button whose style names drag kinds takes those drops, without hover
// feedback.
bool create(HWND window) {
  if (!attachRecord<PaletteButton>(window)) return false;
  PaletteButton* b = recordOf<PaletteButton>(window);
  WORD kinds = WORD(GetWindowLong(window, GWL_STYLE) & (PALBTN_ACCEPT_CLIENT | PALBTN_ACCEPT_SERVER));
  if (kinds && QDRAGACCEPTFILES(window, TRUE, kinds, FALSE)) b->dropKinds = kinds;
  return true;
}

}  // namespace
}  // namespace ftpcore::windows

FTPCORE_API LRESULT PALBTNWNDPROC(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_CREATE) return create(window) ? 0 : -1;
  if (message == WM_NCDESTROY) freeRecord(window);
  PaletteButton* b = recordOf<PaletteButton>(window);
  if (!b) return DefWindowProc(window, message, wParam, lParam);
  return ftpcore::windows::message(window, *b, message, wParam, lParam);
}
