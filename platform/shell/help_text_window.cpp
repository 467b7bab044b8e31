// The window that shows a help topic: painting, scrolling by the bar, the
// wheel and the keys, and following links by click or by Tab and Enter.
#include <platform/gdi.h>

#include <algorithm>

#include "shell/help_viewer.h"

namespace platform::help {

const char kTextClass[] = "platformhelptext";

namespace {

constexpr int kMargin = 8;
constexpr int kLineStep = 16;  // pixels per line of scrolling
constexpr COLORREF kTextColor = RGB(0, 0, 0);
constexpr COLORREF kTitleColor = RGB(0, 0, 128);
constexpr COLORREF kLinkColor = RGB(0, 128, 0);
constexpr COLORREF kPaper = RGB(255, 255, 255);

int viewHeight(HWND text) {
  RECT client;
  GetClientRect(text, &client);
  return client.bottom;
}

int maxScroll(const Viewer& v) { return std::max(0, v.layout.height - viewHeight(v.text)); }

void scrollTo(Viewer& v, int y) {
  y = std::clamp(y, 0, maxScroll(v));
  if (y == v.scroll) return;
  v.scroll = y;
  SetScrollPos(v.text, SB_VERT, y, TRUE);
  InvalidateRect(v.text, nullptr, TRUE);
}

void updateBar(Viewer& v) {
  SetScrollRange(v.text, SB_VERT, 0, maxScroll(v), FALSE);
  v.scroll = std::clamp(v.scroll, 0, maxScroll(v));
  SetScrollPos(v.text, SB_VERT, v.scroll, TRUE);
}

// Brings the chosen link's first piece into view.
void revealChosen(Viewer& v) {
  for (const Piece& piece : v.layout.pieces) {
    if (piece.link != v.chosen) continue;
    if (piece.y < v.scroll) scrollTo(v, piece.y - kMargin);
    else if (piece.y + piece.height > v.scroll + viewHeight(v.text))
      scrollTo(v, piece.y + piece.height - viewHeight(v.text) + kMargin);
    return;
  }
}

void chooseLink(Viewer& v, int step) {
  int count = int(v.layout.links.size());
  if (count == 0) return;
  if (v.chosen < 0) v.chosen = step > 0 ? 0 : count - 1;
  else v.chosen = (v.chosen + step + count) % count;
  revealChosen(v);
  InvalidateRect(v.text, nullptr, TRUE);
}

void follow(Viewer& v, int link) {
  if (link < 0 || link >= int(v.layout.links.size())) return;
  showTopic(v, v.layout.links[size_t(link)], true);
}

int linkAt(const Viewer& v, POINT p) {
  for (const Piece& piece : v.layout.pieces) {
    RECT r{piece.x, piece.y - v.scroll, piece.x + piece.width, piece.y - v.scroll + piece.height};
    if (piece.link >= 0 && PtInRect(&r, p)) return piece.link;
  }
  return -1;
}

void paint(Viewer& v) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(v.text, &ps);
  RECT client;
  GetClientRect(v.text, &client);
  HBRUSH paper = CreateSolidBrush(kPaper);
  FillRect(dc, &client, paper);
  DeleteObject(paper);
  SetBkMode(dc, TRANSPARENT);
  HGDIOBJ previous = SelectObject(dc, v.fonts.text);
  for (const Piece& piece : v.layout.pieces) {
    int y = piece.y - v.scroll;
    if (y + piece.height < 0 || y > client.bottom) continue;
    SelectObject(dc, piece.title ? v.fonts.title : piece.link >= 0 ? v.fonts.link : v.fonts.text);
    SetTextColor(dc, piece.title ? kTitleColor : piece.link >= 0 ? kLinkColor : kTextColor);
    TextOut(dc, piece.x, y, piece.text.data(), int(piece.text.size()));
    if (piece.link >= 0 && piece.link == v.chosen) {
      RECT frame{piece.x - 1, y, piece.x + piece.width, y + piece.height};  // inside the last advance
      DrawFocusRect(dc, &frame);
    }
  }
  SelectObject(dc, previous);
  EndPaint(v.text, &ps);
}

void scrollCommand(Viewer& v, WORD code, int thumb) {
  int page = std::max(kLineStep, viewHeight(v.text) - kLineStep);
  switch (code) {
    case SB_LINEUP: scrollTo(v, v.scroll - kLineStep); break;
    case SB_LINEDOWN: scrollTo(v, v.scroll + kLineStep); break;
    case SB_PAGEUP: scrollTo(v, v.scroll - page); break;
    case SB_PAGEDOWN: scrollTo(v, v.scroll + page); break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION: scrollTo(v, thumb); break;
    case SB_TOP: scrollTo(v, 0); break;
    case SB_BOTTOM: scrollTo(v, maxScroll(v)); break;
    default: break;
  }
}

bool key(Viewer& v, WPARAM vk) {
  bool shift = GetKeyState(VK_SHIFT) < 0;
  switch (vk) {
    case VK_UP: scrollCommand(v, SB_LINEUP, 0); return true;
    case VK_DOWN: scrollCommand(v, SB_LINEDOWN, 0); return true;
    case VK_PRIOR: scrollCommand(v, SB_PAGEUP, 0); return true;
    case VK_NEXT: scrollCommand(v, SB_PAGEDOWN, 0); return true;
    case VK_HOME: scrollCommand(v, SB_TOP, 0); return true;
    case VK_END: scrollCommand(v, SB_BOTTOM, 0); return true;
    case VK_TAB: chooseLink(v, shift ? -1 : 1); return true;
    case VK_RETURN: follow(v, v.chosen); return true;
    case VK_BACK: goBack(v); return true;
    case VK_ESCAPE: closeViewer(v); return true;
    default: return false;
  }
}

LRESULT CALLBACK textProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  Viewer* v = viewerByWindow(window);
  if (!v || v->text != window) return DefWindowProc(window, message, wParam, lParam);
  switch (message) {
    case WM_PAINT: paint(*v); return 0;
    case WM_ERASEBKGND: return 1;
    case WM_SIZE: relayout(*v); return 0;
    case WM_VSCROLL: scrollCommand(*v, wParam, int(short(LOWORD(lParam)))); return 0;
    case WM_GETDLGCODE: return DLGC_WANTALLKEYS | DLGC_WANTCHARS;
    case WM_KEYDOWN:
      if (key(*v, wParam)) return 0;
      break;
    case WM_SYSCHAR:
      if (buttonShortcut(*v, char(wParam))) return 0;
      break;
    case WM_LBUTTONDOWN: {
      SetFocus(window);
      POINT p{int(short(LOWORD(lParam))), int(short(HIWORD(lParam)))};
      follow(*v, linkAt(*v, p));
      return 0;
    }
    default: break;
  }
  return DefWindowProc(window, message, wParam, lParam);
}

}  // namespace

void registerTextClass() {
  static bool done = false;
  if (done) return;
  WNDCLASS wc{};
  wc.style = CS_GLOBALCLASS | CS_VREDRAW | CS_HREDRAW;
  wc.lpfnWndProc = textProc;
  wc.hCursor = LoadCursor(0, IDC_ARROW);
  wc.lpszClassName = kTextClass;
  done = RegisterClass(&wc) != 0;
}

void relayout(Viewer& v) {
  if (!v.text) return;
  RECT client;
  GetClientRect(v.text, &client);
  if (v.topic) {
    HDC dc = GetDC(v.text);
    v.layout = layoutTopic(dc, *v.topic, client.right, kMargin, v.fonts);
    ReleaseDC(v.text, dc);
  } else {
    v.layout = {};
  }
  v.layoutWidth = client.right;
  if (v.chosen >= int(v.layout.links.size())) v.chosen = -1;
  updateBar(v);
  InvalidateRect(v.text, nullptr, TRUE);
}

}  // namespace platform::help

PLATFORM_API int PlatformHelpLink(HWND viewer, int index, DWORD* target, RECT* rect, HWND* textWindow, int* chosen) {
  using namespace platform::help;
  Viewer* v = viewerByWindow(viewer);
  if (!v) return 0;
  if (textWindow) *textWindow = v->text;
  if (chosen) *chosen = v->chosen;
  int count = v->searching ? 0 : int(v->layout.links.size());
  if (index < 0 || index >= count) return count;
  if (target) *target = v->layout.links[size_t(index)];
  for (const Piece& piece : v->layout.pieces)
    if (piece.link == index) {
      if (rect) *rect = {piece.x, piece.y - v->scroll, piece.x + piece.width, piece.y - v->scroll + piece.height};
      break;
    }
  return count;
}
