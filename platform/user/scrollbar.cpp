// Scroll bars: the bars of a window's non-client area (WS_VSCROLL,
// WS_HSCROLL) and the "scrollbar" control, one state record per bar.
// WM_VSCROLL and WM_HSCROLL carry the code in wParam and MAKELONG(position,
// control) in lParam.
#include <algorithm>
#include <map>

#include "user/look.h"
#include "user/user_internal.h"

namespace platform::user {
namespace {

struct ScrollState {
  int minimum = 0;
  int maximum = 100;
  int position = 0;
  bool enabled = true;
};

std::map<std::pair<HWND, int>, ScrollState>& states() {
  static std::map<std::pair<HWND, int>, ScrollState> map;
  return map;
}

ScrollState& stateOf(HWND window, int bar) {
  auto [it, added] = states().try_emplace({window, bar});
  if (added && bar != SB_CTL) it->second.maximum = 0;
  return it->second;
}

void redrawBar(HWND window, int bar) {
  if (bar == SB_CTL) InvalidateRect(window, nullptr, FALSE);
  else RedrawWindow(window, nullptr, 0, RDW_FRAME);
}

bool controlVertical(HWND window) { return (GetWindowLong(window, GWL_STYLE) & SBS_VERT) != 0; }

// Which part of a bar a point hits: the scroll code it stands for.
int hitCode(const RECT& r, bool vertical, POINT p, const ScrollState& s) {
  int length = vertical ? r.bottom - r.top : r.right - r.left;
  int arrow = std::min(vertical ? r.right - r.left : r.bottom - r.top, length / 2);
  int along = vertical ? p.y - r.top : p.x - r.left;
  if (along < arrow) return SB_LINEUP;
  if (along >= length - arrow) return SB_LINEDOWN;
  int thumb = scrollThumbSize(r, vertical);
  int room = length - 2 * arrow - thumb;
  int offset = room > 0 && s.maximum > s.minimum
                   ? int((long long)(s.position - s.minimum) * room / (s.maximum - s.minimum))
                   : 0;
  if (along < arrow + offset) return SB_PAGEUP;
  if (along >= arrow + offset + thumb) return SB_PAGEDOWN;
  return SB_THUMBPOSITION;
}

void notify(HWND target, bool vertical, int code, int position, HWND control) {
  UINT message = vertical ? WM_VSCROLL : WM_HSCROLL;
  SendMessage(target, message, WPARAM(code), MAKELPARAM(position, control));
  if (IsWindow(target)) SendMessage(target, message, SB_ENDSCROLL, MAKELPARAM(0, control));
}

LRESULT CALLBACK scrollBarProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_CREATE: stateOf(window, SB_CTL); return 0;
    case WM_PAINT: {
      PAINTSTRUCT paint;
      HDC dc = BeginPaint(window, &paint);
      RECT r;
      GetClientRect(window, &r);
      const ScrollState& s = stateOf(window, SB_CTL);
      drawScrollBarIn(dc, r, controlVertical(window), s.minimum, s.maximum, s.position,
                      s.enabled && IsWindowEnabled(window));
      EndPaint(window, &paint);
      return 0;
    }
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
      RECT r;
      GetClientRect(window, &r);
      const ScrollState s = stateOf(window, SB_CTL);
      if (!s.enabled || s.maximum <= s.minimum) return 0;
      if (GetWindowLong(window, GWL_STYLE) & WS_TABSTOP) SetFocus(window);
      POINT p{short(LOWORD(lParam)), short(HIWORD(lParam))};
      notify(GetParent(window), controlVertical(window), hitCode(r, controlVertical(window), p, s), s.position, window);
      return 0;
    }
    case WM_KEYDOWN: {
      int code = -1;
      switch (wParam) {
        case VK_UP:
        case VK_LEFT: code = SB_LINEUP; break;
        case VK_DOWN:
        case VK_RIGHT: code = SB_LINEDOWN; break;
        case VK_PRIOR: code = SB_PAGEUP; break;
        case VK_NEXT: code = SB_PAGEDOWN; break;
        case VK_HOME: code = SB_TOP; break;
        case VK_END: code = SB_BOTTOM; break;
        default: break;
      }
      if (code >= 0) notify(GetParent(window), controlVertical(window), code, stateOf(window, SB_CTL).position, window);
      return 0;
    }
    case WM_GETDLGCODE: return DLGC_WANTARROWS;
    case WM_NCDESTROY: states().erase({window, SB_CTL}); return DefWindowProc(window, message, wParam, lParam);
    default: return DefWindowProc(window, message, wParam, lParam);
  }
}

}  // namespace

void forgetScrollBars(HWND window) {
  states().erase({window, SB_VERT});
  states().erase({window, SB_HORZ});
}

void drawWindowScrollBars(HWND window, HDC dc, const NonClientParts& parts) {
  if (!gdi::emptyRect(parts.verticalBar)) {
    const ScrollState& s = stateOf(window, SB_VERT);
    drawScrollBarIn(dc, parts.verticalBar, true, s.minimum, s.maximum, s.position,
                    s.enabled && IsWindowEnabled(window));
  }
  if (!gdi::emptyRect(parts.horizontalBar)) {
    const ScrollState& s = stateOf(window, SB_HORZ);
    drawScrollBarIn(dc, parts.horizontalBar, false, s.minimum, s.maximum, s.position,
                    s.enabled && IsWindowEnabled(window));
  }
  if (!gdi::emptyRect(parts.verticalBar) && !gdi::emptyRect(parts.horizontalBar))
    fillColor(dc,
              {parts.horizontalBar.right, parts.horizontalBar.top, parts.verticalBar.right, parts.horizontalBar.bottom},
              COLOR_BTNFACE);
}

void clickWindowScrollBar(HWND window, bool vertical, POINT inWindow, const RECT& bar) {
  const ScrollState s = stateOf(window, vertical ? SB_VERT : SB_HORZ);
  if (!s.enabled || s.maximum <= s.minimum) return;
  notify(window, vertical, hitCode(bar, vertical, inWindow, s), s.position, 0);
}

WNDPROC scrollBarClassProc() { return scrollBarProc; }

}  // namespace platform::user

using namespace platform::user;

PLATFORM_API int SetScrollPos(HWND window, int bar, int position, BOOL redraw) {
  if (!IsWindow(window) || bar < SB_HORZ || bar > SB_CTL) return 0;
  ScrollState& s = stateOf(window, bar);
  int previous = s.position;
  s.position = std::clamp(position, s.minimum, std::max(s.minimum, s.maximum));
  if (redraw) redrawBar(window, bar);
  return previous;
}

PLATFORM_API int GetScrollPos(HWND window, int bar) {
  if (!IsWindow(window) || bar < SB_HORZ || bar > SB_CTL) return 0;
  return stateOf(window, bar).position;
}

// An empty range hides a window's bar, as on the original platform.
PLATFORM_API void SetScrollRange(HWND window, int bar, int minimum, int maximum, BOOL redraw) {
  if (!IsWindow(window) || bar < SB_HORZ || bar > SB_CTL) return;
  ScrollState& s = stateOf(window, bar);
  s.minimum = minimum;
  s.maximum = std::max(minimum, maximum);
  s.position = std::clamp(s.position, s.minimum, s.maximum);
  if (bar != SB_CTL) ShowScrollBar(window, bar, s.maximum > s.minimum);
  if (redraw && IsWindow(window)) redrawBar(window, bar);
}

PLATFORM_API void GetScrollRange(HWND window, int bar, int* minimum, int* maximum) {
  if (!IsWindow(window) || bar < SB_HORZ || bar > SB_CTL) return;
  const ScrollState& s = stateOf(window, bar);
  if (minimum) *minimum = s.minimum;
  if (maximum) *maximum = s.maximum;
}

PLATFORM_API void ShowScrollBar(HWND window, int bar, BOOL show) {
  if (!IsWindow(window)) return;
  if (bar == SB_CTL) {
    ShowWindow(window, show ? SW_SHOW : SW_HIDE);
    return;
  }
  DWORD style = DWORD(GetWindowLong(window, GWL_STYLE));
  DWORD wanted = style;
  DWORD bits = bar == SB_VERT ? WS_VSCROLL : bar == SB_HORZ ? WS_HSCROLL : (WS_VSCROLL | WS_HSCROLL);
  wanted = show ? (style | bits) : (style & ~bits);
  if (wanted == style) return;
  SetWindowLong(window, GWL_STYLE, LONG(wanted));
  RECT r;
  GetClientRect(window, &r);
  SendMessage(window, WM_SIZE, SIZE_RESTORED, MAKELPARAM(r.right, r.bottom));
  RedrawWindow(window, nullptr, 0, RDW_INVALIDATE | RDW_FRAME | RDW_ERASE);
}

PLATFORM_API BOOL EnableScrollBar(HWND window, int bar, UINT arrows) {
  if (!IsWindow(window)) return FALSE;
  for (int b : {SB_HORZ, SB_VERT, SB_CTL})
    if (b == bar || (bar == SB_BOTH && b != SB_CTL)) stateOf(window, b).enabled = arrows != ESB_DISABLE_BOTH;
  redrawBar(window, bar == SB_BOTH ? SB_VERT : bar);
  return TRUE;
}
