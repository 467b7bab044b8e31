// The drop picture "uikitQdroppic": a bitmap of the creating module (named
// by the window text) that files can be dropped on. It is framed in dark red
// while a drag it would take is under way.
#include <platform/gdi.h>
#include <platform/shell.h>
#include <uikit.h>

#include <cstdlib>
#include <cstring>

#include "controls/control_record.h"
#include "controls/windows_version.h"
#include "drag/drag_protocol.h"

namespace uikit {
namespace {

const COLORREF kHighlight = RGB(128, 0, 0);

struct DropPictureRecord {
  DWORD style;
  WORD highlighted;
  HBITMAP bitmap;
  WORD width;
  WORD height;
};

using Record = Locked<DropPictureRecord>;

bool takesClientKind(DWORD style) { return style & DROPPIC_KIND1; }
bool takesServerKind(DWORD style) { return style & DROPPIC_KIND2; }

// The bitmap named by the window text: a name, or "#number".
HBITMAP loadNamed(HINSTANCE module, const char* name) {
  if (!name || !*name) return 0;
  if (name[0] == '#') {
    long number = std::strtol(name + 1, nullptr, 10);
    return number > 0 && number <= 0xFFFF ? LoadBitmap(module, MAKEINTRESOURCE(number)) : 0;
  }
  return LoadBitmap(module, name);
}

void paint(HWND window) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(window, &ps);
  RECT client;
  GetClientRect(window, &client);
  HBRUSH background = CreateSolidBrush(GetSysColor(COLOR_WINDOW));
  FillRect(dc, &client, background);
  Record r(window, 0);
  if (r && r->bitmap) {
    HDC memory = CreateCompatibleDC(dc);
    HGDIOBJ old = SelectObject(memory, r->bitmap);
    BitBlt(dc, (client.right - r->width) / 2, (client.bottom - r->height) / 2, r->width, r->height, memory, 0, 0,
           SRCCOPY);
    SelectObject(memory, old);
    DeleteDC(memory);
  }
  HBRUSH frame = r && r->highlighted ? CreateSolidBrush(kHighlight) : 0;
  FrameRect(dc, &client, frame ? frame : background);
  if (frame) DeleteObject(frame);
  DeleteObject(background);
  EndPaint(window, &ps);
}

void setHighlight(HWND window, bool on) {
  Record r(window, 0);
  if (!r || bool(r->highlighted) == on) return;
  r->highlighted = on ? 1 : 0;
  InvalidateRect(window, nullptr, FALSE);
}

LRESULT dragMessage(HWND window, UINT message, WPARAM wParam) {
  HANDLE drag = HANDLE(wParam);
  Record r(window, 0);
  if (!r) {
    if (message == QDRAG_DROP) QDRAGFINISH(drag);
    return 0;
  }
  DWORD style = r->style;
  bool enabled = IsWindowEnabled(window);
  switch (message) {
    case QDRAG_STARTED:
      // Lit for a drag it would take.
      if (enabled && drag::kindAccepted(drag, takesClientKind(style), takesServerKind(style)))
        setHighlight(window, true);
      return 0;
    case QDRAG_ENDED: setHighlight(window, false); return 0;
    case QDRAG_DROP:
      if (enabled && drag::kindAccepted(drag, takesClientKind(style), takesServerKind(style)))
        notifyParent(window, DROPPICN_DROPPED, drag);
      QDRAGFINISH(drag);
      return 0;
    default: return 0;
  }
}

LRESULT create(HWND window, const CREATESTRUCT* cs) {
  if (!createRecord<DropPictureRecord>(window, 0)) return 0;  // inert without its record
  Record r(window, 0);
  if (!r) return 0;
  r->style = DWORD(cs->style);
  r->bitmap = loadNamed(cs->hInstance, cs->lpszName);
  if (r->bitmap) {
    BITMAP info{};
    GetObject(r->bitmap, sizeof info, &info);
    r->width = WORD(info.bmWidth);
    r->height = WORD(info.bmHeight);
  }
  if (r->style & DROPPIC_KIND1) {
    QDRAGACCEPTFILES(window, TRUE, QDRAG_KIND_CLIENT, FALSE);
    if (windowsAtLeast310()) DragAcceptFiles(window, TRUE);
  } else if (r->style & DROPPIC_KIND2) {
    QDRAGACCEPTFILES(window, TRUE, QDRAG_KIND_SERVER, FALSE);
  }
  return 0;
}

void destroy(HWND window) {
  {
    Record r(window, 0);
    if (r && r->bitmap) DeleteObject(r->bitmap);
  }
  QDRAGACCEPTFILES(window, FALSE, 0, FALSE);
  destroyRecord(window, 0);
}

}  // namespace
}  // namespace uikit

using namespace uikit;

UIKIT_API LRESULT DROPPICWNDPROC(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_CREATE: return create(window, reinterpret_cast<const CREATESTRUCT*>(lParam));
    case WM_DESTROY: destroy(window); return 0;
    case WM_PAINT: paint(window); return 0;
    case WM_ERASEBKGND: return 1;
    case WM_GETDLGCODE: return DLGC_STATIC;
    case WM_SETTEXT: return TRUE;  // the text names the picture, fixed at creation
    case WM_DROPFILES:
      // The desktop's drops go to the parent while the picture is enabled.
      if (IsWindowEnabled(window)) return SendMessage(GetParent(window), message, wParam, lParam);
      DragFinish(HDROP(wParam));
      return 0;
    case QDRAG_DROP:
    case QDRAG_STARTED:
    case QDRAG_ENDED: return dragMessage(window, message, wParam);
    default: return DefWindowProc(window, message, wParam, lParam);
  }
}
