// The "static" class: text (left, centred, right, without word wrap),
// rectangles and frames, icons and bitmaps.
#include <platform/kernel.h>

#include "user/control_support.h"

namespace platform::user {
namespace {

struct StaticState {
  HFONT font = 0;
  HICON icon = 0;
  HBITMAP bitmap = 0;
};

ControlTable<StaticState>& statics() {
  static ControlTable<StaticState> table;
  return table;
}

UINT kindOf(HWND control) { return UINT(controlStyle(control) & 0x0F); }

LPCSTR resourceName(const char* text) {
  if (text[0] == '#') return MAKEINTRESOURCE(WORD(std::atoi(text + 1)));
  return text;
}

void loadPicture(HWND control, LPCSTR text) {
  StaticState& s = statics().get(control);
  HINSTANCE instance = HINSTANCE(GetWindowWord(control, GWW_HINSTANCE));
  if (kindOf(control) == SS_ICON)  // an icon's control is always the icon's size
    SetWindowPos(control, 0, 0, 0, GetSystemMetrics(SM_CXICON), GetSystemMetrics(SM_CYICON),
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  if (!text || !text[0]) return;
  if (kindOf(control) == SS_ICON) {
    s.icon = LoadIcon(instance, resourceName(text));
  } else if (kindOf(control) == SS_BITMAP) {
    if (s.bitmap) DeleteObject(s.bitmap);
    s.bitmap = LoadBitmap(instance, resourceName(text));
  }
}

void paintText(HWND control, HDC dc, const RECT& r) {
  LONG style = controlStyle(control);
  UINT kind = kindOf(control);
  UINT format = kind == SS_CENTER ? DT_CENTER : kind == SS_RIGHT ? DT_RIGHT : DT_LEFT;
  if (kind == SS_LEFTNOWORDWRAP || kind == SS_SIMPLE) format |= DT_SINGLELINE;
  else format |= DT_WORDBREAK | DT_EXPANDTABS;
  if (style & SS_NOPREFIX) format |= DT_NOPREFIX;
  HBRUSH background = controlColors(control, dc, CTLCOLOR_STATIC);
  FillRect(dc, &r, background);
  char text[1024];
  GetWindowText(control, text, sizeof text);
  SetBkMode(dc, TRANSPARENT);
  if (!IsWindowEnabled(control)) SetTextColor(dc, GetSysColor(COLOR_GRAYTEXT));
  RECT box = r;
  DrawText(dc, text, -1, &box, format);
}

void paintPicture(HWND control, HDC dc, const RECT& r) {
  const StaticState& s = statics().get(control);
  FillRect(dc, &r, controlColors(control, dc, CTLCOLOR_STATIC));
  if (s.icon) DrawIcon(dc, 0, 0, s.icon);
  if (s.bitmap) {
    HDC memory = CreateCompatibleDC(dc);
    HGDIOBJ old = SelectObject(memory, s.bitmap);
    BITMAP info{};
    GetObject(s.bitmap, sizeof info, &info);
    BitBlt(dc, 0, 0, info.bmWidth, info.bmHeight, memory, 0, 0, SRCCOPY);
    SelectObject(memory, old);
    DeleteDC(memory);
  }
}

void paint(HWND control, HDC dc) {
  RECT r;
  GetClientRect(control, &r);
  HGDIOBJ oldFont = SelectObject(dc, controlFontOrDefault(statics().get(control).font));
  switch (kindOf(control)) {
    case SS_BLACKRECT: fillColor(dc, r, COLOR_WINDOWFRAME); break;
    case SS_GRAYRECT: fillColor(dc, r, COLOR_BACKGROUND); break;
    case SS_WHITERECT: fillColor(dc, r, COLOR_WINDOW); break;
    case SS_BLACKFRAME: frameColor(dc, r, COLOR_WINDOWFRAME); break;
    case SS_GRAYFRAME: frameColor(dc, r, COLOR_BACKGROUND); break;
    case SS_WHITEFRAME: frameColor(dc, r, COLOR_WINDOW); break;
    case SS_ICON:
    case SS_BITMAP: paintPicture(control, dc, r); break;
    default: paintText(control, dc, r); break;
  }
  SelectObject(dc, oldFont);
}

LRESULT CALLBACK staticProc(HWND control, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_CREATE: {
      statics().get(control) = StaticState{};
      auto* create = reinterpret_cast<const CREATESTRUCT*>(lParam);
      loadPicture(control, create ? create->lpszName : nullptr);
      return 0;
    }
    case WM_NCDESTROY: {
      if (StaticState* s = statics().find(control); s && s->bitmap) DeleteObject(s->bitmap);
      statics().erase(control);
      return DefWindowProc(control, message, wParam, lParam);
    }
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(control, &ps);
      paint(control, dc);
      EndPaint(control, &ps);
      return 0;
    }
    case WM_ERASEBKGND: return 1;
    case WM_SETFONT:
      statics().get(control).font = HFONT(wParam);
      if (lParam) InvalidateRect(control, nullptr, TRUE);
      return 0;
    case WM_GETFONT: return statics().get(control).font;
    case WM_GETDLGCODE: return DLGC_STATIC;
    case WM_SETTEXT: {
      LRESULT result = DefWindowProc(control, message, wParam, lParam);
      if (kindOf(control) == SS_ICON || kindOf(control) == SS_BITMAP)
        loadPicture(control, reinterpret_cast<LPCSTR>(lParam));
      InvalidateRect(control, nullptr, TRUE);
      return result;
    }
    case WM_ENABLE: InvalidateRect(control, nullptr, TRUE); return 0;
    case STM_SETICON: {
      StaticState& s = statics().get(control);
      HICON previous = s.icon;
      s.icon = HICON(wParam);
      InvalidateRect(control, nullptr, TRUE);
      return previous;
    }
    case STM_GETICON: return statics().get(control).icon;
    case WM_NCHITTEST: return HTTRANSPARENT;
    default: return DefWindowProc(control, message, wParam, lParam);
  }
}

}  // namespace

WNDPROC staticClassProc() { return staticProc; }

}  // namespace platform::user
