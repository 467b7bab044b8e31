// The file list "uikitQfilelist": a container that creates one owner-drawn
// inner list box filling it, passes the list's notifications on as its own,
// answers the list's owner-draw messages and takes drops of the other side.
#include <strings.h>

#include <platform/kernel.h>
#include <platform/module.h>
#include <platform/shell.h>

#include "drag/drag_protocol.h"
#include "filelist/filelist_record.h"

namespace uikit::filelist {
namespace {

constexpr WORD kUnlimitedCharacters = 255;
constexpr int kFrame = 2;  // the inner list's border, top and bottom
constexpr DWORD kSideBits = FILELIST_CLIENT | FILELIST_SERVER;

HLOCAL recordHandle(HWND control) { return HLOCAL(GetWindowWord(control, 0)); }

bool isFileList(HWND window) {
  char name[sizeof kClassName + 1] = "";
  return IsWindow(window) && GetClassName(window, name, sizeof name) > 0 && strcasecmp(name, kClassName) == 0;
}

HFONT parentFont(HWND control) { return HFONT(SendMessage(GetParent(control), WM_GETFONT, 0, 0)); }

DWORD innerListStyle(DWORD style) {
  DWORD inner = WS_CHILD | WS_VISIBLE | WS_BORDER | WS_VSCROLL | LBS_NOTIFY | LBS_OWNERDRAWFIXED | LBS_MULTIPLESEL |
                LBS_EXTENDEDSEL | LBS_WANTKEYBOARDINPUT | LBS_NOINTEGRALHEIGHT;
  if (style & FILELIST_HSCROLL) inner |= WS_HSCROLL;
  return inner;
}

// A client list takes server drags, a server list client drags, a list of
// neither side both.
WORD acceptedKinds(DWORD style) {
  switch (style & kSideBits) {
    case FILELIST_CLIENT: return QDRAG_KIND_SERVER;
    case FILELIST_SERVER: return QDRAG_KIND_CLIENT;
    default: return QDRAG_KIND_CLIENT | QDRAG_KIND_SERVER;
  }
}

WNDPROC listBoxProcedure() {
  static WNDPROC procedure = [] {
    WNDCLASS wc{};
    return GetClassInfo(0, "listbox", &wc) ? wc.lpfnWndProc : nullptr;
  }();
  return procedure;
}

void initialiseRecord(FileList& record, HWND control) {
  record.style = DWORD(GetWindowLong(control, GWL_STYLE));
  record.anchor = -1;
  record.font = parentFont(control);
  for (Column& column : record.columns) column.maximumCharacters = kUnlimitedCharacters;
  record.columns[0].visible = 1;
  computeWidths(control, record);
}

LRESULT create(HWND control, const CREATESTRUCT* create) {
  HLOCAL handle = LocalAlloc(LPTR, sizeof(FileList));
  if (!handle) return 0;  // an inert control: every call on it returns quietly
  SetWindowWord(control, 0, handle);
  FileList* record = recordOf(control);
  initialiseRecord(*record, control);
  HWND inner = CreateWindow("listbox", "", innerListStyle(record->style), 0, 0, create->cx, create->cy, control,
                            HMENU(kInnerListId), create->hInstance, nullptr);
  if (!(record = recordOf(control)) || !inner) return 0;
  record->inner = inner;
  SetWindowProc(inner, FILELISTBOXSUBPROC);
  // The list draws with the font its widths are measured in.
  if (record->font) SendMessage(inner, WM_SETFONT, WPARAM(record->font), FALSE);
  if (record->style & FILELIST_DROPTARGET) QDRAGACCEPTFILES(inner, TRUE, acceptedKinds(record->style), FALSE);
  // Files from the desktop go up to the server side; both windows take
  // them, since the inner list covers the control.
  if (record->style & FILELIST_SERVER) {
    DragAcceptFiles(control, TRUE);
    DragAcceptFiles(inner, TRUE);
  }
  return 0;
}

void destroy(HWND control) {
  HLOCAL handle = recordHandle(control);
  FileList* record = recordOf(control);
  if (!record) return;
  HWND inner = record->inner;
  HANDLE drag = record->dragging ? record->drag : 0;
  record->dragging = 0;
  record->drag = 0;
  if (drag) QDRAGFINISH(drag);
  if (record->style & FILELIST_SERVER) DragAcceptFiles(control, FALSE);
  if (inner) {
    QDRAGACCEPTFILES(inner, FALSE, 0, FALSE);
    if (record->style & FILELIST_SERVER) DragAcceptFiles(inner, FALSE);
    DestroyWindow(inner);  // each item is freed as the list deletes it
  }
  SetWindowWord(control, 0, 0);
  LocalFree(handle);
}

// The inner list is made whole rows high, and the control takes its size.
void resize(HWND control, int width, int height) {
  FileList* record = recordOf(control);
  if (!record || !record->inner) return;
  int rows = record->itemHeight > 0 ? (height - kFrame) / record->itemHeight : 0;
  int innerHeight = rows > 0 ? rows * record->itemHeight + kFrame : height;
  MoveWindow(record->inner, 0, 0, width, innerHeight, TRUE);
  if (innerHeight != height) SetWindowPos(control, 0, 0, 0, width, innerHeight, SWP_NOMOVE | SWP_NOZORDER);
}

// The inner list's notifications go on as the control's own.
LRESULT innerCommand(HWND control, WPARAM wParam, LPARAM lParam) {
  FileList* record = recordOf(control);
  HWND from = HWND(LOWORD(lParam));
  if (!record || from != record->inner) return SendMessage(GetParent(control), WM_COMMAND, wParam, lParam);
  short code = short(HIWORD(lParam));
  switch (code) {
    case LBN_SETFOCUS: record->focused = 1; break;
    case LBN_KILLFOCUS: record->focused = 0; break;
    case LBN_SELCHANGE:
    case LBN_DBLCLK:
    case LBN_SELCANCEL: break;
    default: return SendMessage(GetParent(control), WM_COMMAND, wParam, lParam);
  }
  notifyParent(control, WORD(code), control);
  return 0;
}

// A drop reaches the parent only when it comes from the other side; the
// drag is released in every case.
void receiveDrop(HWND control, HANDLE drag) {
  FileList* record = recordOf(control);
  if (record && drag::kindAccepted(drag, record->style & FILELIST_SERVER, record->style & FILELIST_CLIENT)) {
    record->dropping = 1;
    notifyParent(control, FILELISTN_DROP, drag);
    if ((record = recordOf(control)) != nullptr) record->dropping = 0;
  }
  QDRAGFINISH(drag);
}

LRESULT measureItem(HWND control, LPARAM lParam) {
  auto* measure = reinterpret_cast<MEASUREITEMSTRUCT*>(lParam);
  FileList* record = recordOf(control);
  if (measure && record && record->itemHeight > 0) measure->itemHeight = UINT(record->itemHeight);
  return TRUE;
}

LRESULT ownMessage(HWND control, UINT message, WPARAM wParam, LPARAM lParam) {
  FileList* record = recordOf(control);
  if (!record || !record->inner) return 0;
  switch (message) {
    case FILELIST_FILLFROMPATTERNS: fillFromPatterns(control, reinterpret_cast<LPCSTR>(lParam)); return 0;
    case FILELIST_RESET: resetItems(control); return 0;
    case FILELIST_REDRAW:
      SendMessage(record->inner, WM_SETREDRAW, wParam, 0);
      return DefWindowProc(control, WM_SETREDRAW, wParam, 0);
    case FILELIST_DESELECTALL: SendMessage(record->inner, LB_SETSEL, FALSE, -1); return 0;
    default: return columnMessage(control, message, wParam, lParam);
  }
}

}  // namespace

FileList* recordOf(HWND control) {
  if (!isFileList(control)) return nullptr;
  HLOCAL handle = recordHandle(control);
  auto* record = static_cast<FileList*>(LocalLock(handle));
  if (record) LocalUnlock(handle);  // a fixed block: the pointer stays good
  return record;
}

void notifyParent(HWND control, WORD code, WORD low) {
  SendMessage(GetParent(control), WM_COMMAND, WPARAM(GetDlgCtrlID(control)), MAKELPARAM(low, code));
}

}  // namespace uikit::filelist

using namespace uikit::filelist;

UIKIT_API LRESULT FILELISTWNDPROC(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_CREATE: return create(window, reinterpret_cast<const CREATESTRUCT*>(lParam));
    case WM_DESTROY: destroy(window); return 0;
    case WM_SIZE: resize(window, LOWORD(lParam), HIWORD(lParam)); return 0;
    case WM_SETFOCUS:
    case WM_ACTIVATE:
      if (FileList* record = recordOf(window); record && record->inner) SetFocus(record->inner);
      return 0;
    case WM_SETFONT:
      if (FileList* record = recordOf(window); record && record->inner)
        SendMessage(record->inner, WM_SETFONT, wParam, lParam);
      return 0;
    case WM_GETFONT: {
      FileList* record = recordOf(window);
      return record && record->inner ? SendMessage(record->inner, WM_GETFONT, 0, 0) : 0;
    }
    case WM_ENABLE:
      if (FileList* record = recordOf(window); record && record->inner) EnableWindow(record->inner, wParam != 0);
      return 0;
    case WM_MEASUREITEM: return measureItem(window, lParam);
    case WM_DRAWITEM:
      if (FileList* record = recordOf(window); record && lParam)
        drawItem(window, *record, *reinterpret_cast<const DRAWITEMSTRUCT*>(lParam));
      return TRUE;
    case WM_DELETEITEM:
      if (auto* item = reinterpret_cast<const DELETEITEMSTRUCT*>(lParam)) freeItem(HLOCAL(item->itemData));
      return TRUE;
    case WM_VKEYTOITEM:
    case WM_CHARTOITEM: return -1;  // the list's own handling
    case WM_COMMAND: return innerCommand(window, wParam, lParam);
    case WM_DROPFILES:
      if (IsWindowEnabled(window)) return SendMessage(GetParent(window), message, wParam, lParam);
      return 0;
    case QDRAG_DROP: receiveDrop(window, HANDLE(wParam)); return 0;
    case QDRAG_STARTED:
    case QDRAG_ENDED: return 0;
    case FILELIST_FILLFROMPATTERNS:
    case FILELIST_RESET:
    case FILELIST_REDRAW:
    case FILELIST_DESELECTALL:
    case FILELIST_COLUMNALIGN:
    case FILELIST_COLUMNVISIBLE:
    case FILELIST_COLUMNWIDTH:
    case FILELIST_COLUMNSPACING: return ownMessage(window, message, wParam, lParam);
    default: return DefWindowProc(window, message, wParam, lParam);
  }
}

UIKIT_API LRESULT FILELISTBOXSUBPROC(HWND list, UINT message, WPARAM wParam, LPARAM lParam) {
  bool handled = false;
  LRESULT result = innerListInput(list, message, wParam, lParam, &handled);
  if (handled) return result;
  WNDPROC procedure = listBoxProcedure();
  return procedure ? CallWindowProc(procedure, list, message, wParam, lParam)
                   : DefWindowProc(list, message, wParam, lParam);
}
