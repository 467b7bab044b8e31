// The status line's messages: its texts and modes, colours and font, and
// its drawing (off-screen, then copied).
#include "windows/status_line.h"

#include <cstring>

#include <ftpcore.h>

#include "windows/control_record.h"
#include "windows/paint_tools.h"

namespace ftpcore::windows {
namespace {

constexpr int kMethodDialogUnits = 40;
constexpr int kMainLeft = 5;    // pixels from the left to the main area
constexpr int kAreaGap = 3;     // pixels between the main and the method area
constexpr int kFrameInset = 2;  // the areas' frames, from top and bottom
constexpr int kTextLeft = 7;    // the main text, from the left
constexpr COLORREF kHighlightRed = RGB(255, 0, 0);

struct StatusLine {
  HFONT font;
  COLORREF background;
  COLORREF normal;
  COLORREF highlight;
  char main[FTPSTAT_TEXT_SIZE];
  char method[FTPSTAT_METHOD_SIZE];
  char help[FTPSTAT_TEXT_SIZE];
  char temporary[FTPSTAT_TEXT_SIZE];
  bool helpMode;
  bool temporaryMode;
  bool look3d;
};

struct Area {
  char* text;
  size_t size;
};

Area areaOf(StatusLine& s, WPARAM area) {
  switch (area) {
    case FTPSTAT_AREA_MAIN: return {s.main, sizeof s.main};
    case FTPSTAT_AREA_METHOD: return {s.method, sizeof s.method};
    case FTPSTAT_AREA_HELP: return {s.help, sizeof s.help};
    case FTPSTAT_AREA_TEMPORARY: return {s.temporary, sizeof s.temporary};
    default: return {nullptr, 0};
  }
}

void copyText(Area to, LPCSTR text) {
  size_t length = text ? strnlen(text, to.size - 1) : 0;
  if (length) std::memcpy(to.text, text, length);
  to.text[length] = '\0';
}

// Appends only when the whole text still fits below the area's size.
void appendText(Area to, LPCSTR text) {
  if (!text) return;
  size_t have = strnlen(to.text, to.size);
  size_t add = strnlen(text, to.size);
  if (have + add >= to.size) return;
  std::memcpy(to.text + have, text, add);
  to.text[have + add] = '\0';
}

// Whether a change of the area shows at once.
bool areaShows(const StatusLine& s, WPARAM area) {
  switch (area) {
    case FTPSTAT_AREA_MAIN: return !s.helpMode;
    case FTPSTAT_AREA_METHOD: return true;
    case FTPSTAT_AREA_HELP: return s.helpMode;
    case FTPSTAT_AREA_TEMPORARY: return s.temporaryMode;
    default: return false;
  }
}

const char* shownText(const StatusLine& s, COLORREF* colour) {
  if (s.helpMode) {
    *colour = kBlack;
    return s.help;
  }
  if (s.temporaryMode) {
    *colour = s.highlight;
    return s.temporary;
  }
  *colour = s.normal;
  return s.main;
}

int methodWidth() { return kMethodDialogUnits * LOWORD(GetDialogBaseUnits()) / 4; }

void drawText(HDC dc, const char* text, RECT area, UINT align, COLORREF colour) {
  SetTextColor(dc, colour);
  DrawText(dc, text, -1, &area, align | DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
}

void paint(HWND window, const StatusLine& s) {
  PAINTSTRUCT ps;
  HDC target = BeginPaint(window, &ps);
  RECT client;
  GetClientRect(window, &client);
  {
    OffscreenPaint off(target, client);
    HDC dc = off.dc();
    fillColour(dc, client, s.background);
    drawLine(dc, s.look3d ? GetSysColor(COLOR_BTNHIGHLIGHT) : GetSysColor(COLOR_WINDOWFRAME), 0, 0, client.right, 0);
    RECT method{client.right - kMainLeft - methodWidth(), kFrameInset, client.right - kMainLeft,
                client.bottom - kFrameInset};
    RECT main{kMainLeft, kFrameInset, method.left - kAreaGap, client.bottom - kFrameInset};
    sunkenFrame(dc, main);
    sunkenFrame(dc, method);
    HGDIOBJ previousFont = SelectObject(dc, s.font ? s.font : GetStockObject(SYSTEM_FONT));
    SetBkMode(dc, TRANSPARENT);
    COLORREF colour;
    const char* text = shownText(s, &colour);
    RECT textArea{kTextLeft, main.top + 1, main.right - 1, main.bottom - 1};
    drawText(dc, text, textArea, DT_LEFT, colour);
    RECT methodText{method.left + 1, method.top + 1, method.right - 1, method.bottom - 1};
    drawText(dc, s.method, methodText, DT_CENTER, kBlack);
    SelectObject(dc, previousFont);
  }
  EndPaint(window, &ps);
}

LRESULT setAreaText(HWND window, StatusLine& s, WPARAM area, LPCSTR text, bool append) {
  Area to = areaOf(s, area);
  if (!to.text || (append && area == FTPSTAT_AREA_TEMPORARY)) return 0;
  if (append) appendText(to, text);
  else copyText(to, text);
  if (areaShows(s, area)) InvalidateRect(window, nullptr, FALSE);
  return 1;
}

LRESULT getText(const StatusLine& s, WPARAM capacity, LPSTR buffer) {
  if (!buffer || capacity == 0) return 0;
  size_t length = strnlen(s.main, capacity - 1);
  std::memcpy(buffer, s.main, length);
  buffer[length] = '\0';
  return LRESULT(length);
}

LRESULT message(HWND window, StatusLine& s, UINT msg, WPARAM wParam, LPARAM lParam) {
  const auto text = reinterpret_cast<LPCSTR>(lParam);
  switch (msg) {
    case WM_SETTEXT: return setAreaText(window, s, FTPSTAT_AREA_MAIN, text, false);
    case WM_GETTEXT: return getText(s, wParam, reinterpret_cast<LPSTR>(lParam));
    case WM_GETTEXTLENGTH: return LRESULT(strnlen(s.main, sizeof s.main));
    case WM_SETFONT:
      s.font = HFONT(wParam);
      if (lParam) InvalidateRect(window, nullptr, FALSE);
      return 0;
    case WM_GETFONT:
    case FTPSTAT_GETFONT: return s.font;
    case FTPSTAT_SETBKCOLOR: s.background = COLORREF(lParam); break;
    case FTPSTAT_GETBKCOLOR: return LRESULT(s.background);
    case FTPSTAT_SETTEXTCOLOR: s.normal = COLORREF(lParam); break;
    case FTPSTAT_GETTEXTCOLOR: return LRESULT(s.normal);
    case FTPSTAT_SETHILITECOLOR: s.highlight = COLORREF(lParam); break;
    case FTPSTAT_GETHILITECOLOR: return LRESULT(s.highlight);
    case FTPSTAT_SETAREATEXT: return setAreaText(window, s, wParam, text, false);
    case FTPSTAT_APPENDAREATEXT: return setAreaText(window, s, wParam, text, true);
    case FTPSTAT_HELPMODE: s.helpMode = wParam != 0; break;
    case FTPSTAT_TEMPMODE: s.temporaryMode = wParam != 0; break;
    case FTPSTAT_SET3D: s.look3d = true; break;
    case WM_PAINT: paint(window, s); return 0;
    case WM_ERASEBKGND: return 1;
    default: return DefWindowProc(window, msg, wParam, lParam);
  }
  InvalidateRect(window, nullptr, FALSE);
  return 0;
}

bool create(HWND window) {
  if (!attachRecord<StatusLine>(window)) return false;
  StatusLine* s = recordOf<StatusLine>(window);
  s->background = kLightGrey;
  s->normal = kBlack;
  s->highlight = kHighlightRed;
  return true;
}

}  // namespace

std::string statusLineShownText(HWND window) {
  StatusLine* s = recordOf<StatusLine>(window);
  if (!s) return {};
  COLORREF colour;
  return shownText(*s, &colour);
}

}  // namespace ftpcore::windows

using namespace ftpcore::windows;

FTPCORE_API LRESULT FTPSTATWNDPROC(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_CREATE) return create(window) ? 0 : -1;
  if (message == WM_NCDESTROY) freeRecord(window);
  StatusLine* s = recordOf<StatusLine>(window);
  if (!s) return DefWindowProc(window, message, wParam, lParam);
  return ftpcore::windows::message(window, *s, message, wParam, lParam);
}
