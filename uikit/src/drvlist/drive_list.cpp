// The drive list "uikitQdrvlist": a drop-down list of the PC's drives, each
// with the picture of its class (removable, fixed, network, RAM disk,
// CD-ROM) and its volume label or network name. A typed letter chooses
// that drive.
#include <platform/codepages.h>
#include <platform/dos.h>
#include <platform/gdi.h>
#include <platform/module.h>
#include <uikit.h>

#include <cstring>
#include <string>

#include "controls/control_record.h"
#include "controls/windows_version.h"
#include "drvlist/drive_probe.h"

namespace uikit {
namespace {

constexpr int kComboId = 1;
constexpr int kBitmapLeft = 2;
constexpr int kTextGap = 8;
constexpr int kTextBytes = 64;

struct DriveListRecord {
  HWND combo;
  WORD resizing;  // guards against the size change the control makes itself
};

struct DriveItem {
  WORD driveClass;
  WORD drive;  // 0 = A
  char text[kTextBytes];
  WORD textLength;
};

using Record = Locked<DriveListRecord>;

// The combo box class's own procedure, looked up once for the library.
WNDPROC comboProcedure() {
  static WNDPROC procedure = [] {
    WNDCLASS wc{};
    return GetClassInfo(0, "combobox", &wc) ? wc.lpfnWndProc : nullptr;
  }();
  return procedure;
}

HWND comboOf(HWND window) {
  Record r(window, 0);
  return r ? r->combo : 0;
}

// The library's picture of a drive class, loaded once.
HBITMAP classBitmap(WORD driveClass) {
  static HBITMAP bitmaps[DRIVECLASS_CDROM + 1] = {};
  if (driveClass < DRIVECLASS_REMOVABLE || driveClass > DRIVECLASS_CDROM) return 0;
  if (!bitmaps[driveClass]) bitmaps[driveClass] = LoadBitmap(PlatformModuleInstance(), MAKEINTRESOURCE(driveClass));
  return bitmaps[driveClass];
}

HFONT fontFor(HWND window) {
  HFONT font = HFONT(SendMessage(GetParent(window), WM_GETFONT, 0, 0));
  return font ? font : HFONT(GetStockObject(SYSTEM_FONT));
}

int itemHeight(HWND window) {
  HDC dc = GetDC(window);
  HGDIOBJ old = SelectObject(dc, fontFor(window));
  TEXTMETRIC tm{};
  GetTextMetrics(dc, &tm);
  SelectObject(dc, old);
  ReleaseDC(window, dc);
  return tm.tmHeight + tm.tmExternalLeading;
}

bool addItem(HWND combo, const DrivePresentation& drive) {
  HLOCAL handle = LocalAlloc(LHND, sizeof(DriveItem));
  auto* item = static_cast<DriveItem*>(handle ? LocalLock(handle) : nullptr);
  if (!item) return false;
  item->driveClass = drive.driveClass;
  item->drive = drive.drive;
  size_t length = std::min(drive.text.size(), size_t(kTextBytes - 1));
  std::memcpy(item->text, drive.text.c_str(), length);
  item->textLength = WORD(length);
  LocalUnlock(handle);
  if (SendMessage(combo, CB_ADDSTRING, 0, LPARAM(handle)) < 0) {
    LocalFree(handle);
    return false;
  }
  return true;
}

// The drive number of item `index`, or -1.
int driveAt(HWND combo, int index) {
  if (index < 0) return -1;
  HLOCAL handle = HLOCAL(SendMessage(combo, CB_GETITEMDATA, WPARAM(index), 0));
  auto* item = static_cast<DriveItem*>(handle ? LocalLock(handle) : nullptr);
  if (!item) return -1;
  int drive = item->drive;
  LocalUnlock(handle);
  return drive;
}

LRESULT selectDrive(HWND window, WPARAM letter, bool notify) {
  HWND combo = comboOf(window);
  if (!combo) return CB_ERR;
  int drive = -1;
  if (letter >= 'A' && letter <= 'Z') drive = int(letter - 'A');
  if (letter >= 'a' && letter <= 'z') drive = int(letter - 'a');
  if (drive < 0) return CB_ERR;
  int count = int(SendMessage(combo, CB_GETCOUNT, 0, 0));
  for (int i = 0; i < count; ++i) {
    if (driveAt(combo, i) != drive) continue;
    LRESULT result = SendMessage(combo, CB_SETCURSEL, WPARAM(i), 0);
    if (notify) notifyParent(window, DRVLISTN_LETTER);
    return result;
  }
  return CB_ERR;
}

LRESULT fill(HWND window) {
  HWND combo = comboOf(window);
  if (!combo) return CB_ERR;
  SendMessage(combo, CB_RESETCONTENT, 0, 0);
  for (const DrivePresentation& drive : presentDrives(windowsAtLeast310()))
    if (!addItem(combo, drive)) break;
  char path[QFILE_PATH_BUFFER];
  if (!QFILEGETPATH(path)) return CB_ERR;
  return selectDrive(window, WPARAM(BYTE(path[0])), false);
}

void drawItem(const DRAWITEMSTRUCT& d) {
  RECT r = d.rcItem;
  bool selected = d.itemState & ODS_SELECTED;
  auto* item = static_cast<DriveItem*>(d.itemID != 0xFFFF && d.itemData ? LocalLock(HLOCAL(d.itemData)) : nullptr);
  if (item) {
    HBITMAP bitmap = classBitmap(item->driveClass);
    BITMAP info{};
    if (bitmap) GetObject(bitmap, sizeof info, &info);
    int textLeft = r.left + kBitmapLeft + info.bmWidth + kTextGap;
    // The picture keeps the window colour; only the text takes the bar.
    RECT picture{r.left, r.top, textLeft, r.bottom};
    HBRUSH background = CreateSolidBrush(GetSysColor(COLOR_WINDOW));
    FillRect(d.hDC, &picture, background);
    DeleteObject(background);
    if (bitmap) {
      HDC memory = CreateCompatibleDC(d.hDC);
      HGDIOBJ old = SelectObject(memory, bitmap);
      BitBlt(d.hDC, r.left + kBitmapLeft, r.top + (r.bottom - r.top - info.bmHeight) / 2, info.bmWidth, info.bmHeight,
             memory, 0, 0, SRCCOPY);
      SelectObject(memory, old);
      DeleteDC(memory);
    }
    SetTextColor(d.hDC, GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
    SetBkColor(d.hDC, GetSysColor(selected ? COLOR_HIGHLIGHT : COLOR_WINDOW));
    TEXTMETRIC tm{};
    GetTextMetrics(d.hDC, &tm);
    RECT text{textLeft, r.top, r.right, r.bottom};
    ExtTextOut(d.hDC, textLeft, r.top + (r.bottom - r.top - tm.tmHeight) / 2, ETO_CLIPPED | ETO_OPAQUE, &text,
               item->text, item->textLength, nullptr);
    LocalUnlock(HLOCAL(d.itemData));
    if (d.itemState & ODS_FOCUS) DrawFocusRect(d.hDC, &text);
  } else if (d.itemState & ODS_FOCUS) {
    DrawFocusRect(d.hDC, &r);
  }
}

// The combo box fills the control's width and the given height (that of
// the dropped list); the control then takes the combo box's own height.
void resize(HWND window, int width, int height) {
  Record r(window, 0);
  if (!r || !r->combo || r->resizing) return;
  r->resizing = 1;
  HWND combo = r->combo;
  MoveWindow(combo, 0, 0, width, height, TRUE);
  RECT box;
  GetWindowRect(combo, &box);
  SetWindowPos(window, 0, 0, 0, width, box.bottom - box.top, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  r->resizing = 0;
}

LRESULT create(HWND window, const CREATESTRUCT* cs) {
  if (!createRecord<DriveListRecord>(window, 0)) return 0;  // inert without its record
  HWND combo = CreateWindow("combobox", "", WS_CHILD | WS_VISIBLE | WS_TABSTOP | CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED,
                            0, 0, cs->cx, cs->cy, window, HMENU(kComboId), PlatformModuleInstance(), nullptr);
  if (!combo) return 0;
  SendMessage(combo, WM_SETFONT, WPARAM(fontFor(window)), 0);
  SetWindowProc(combo, COMBOBOXSUBPROC);
  Record r(window, 0);
  if (r) r->combo = combo;
  resize(window, cs->cx, cs->cy);
  return 0;
}

}  // namespace
}  // namespace uikit

using namespace uikit;

UIKIT_API LRESULT DRVLISTWNDPROC(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_CREATE: return create(window, reinterpret_cast<const CREATESTRUCT*>(lParam));
    case WM_NCDESTROY:
      destroyRecord(window, 0);  // the combo box, a child, is gone already
      return DefWindowProc(window, message, wParam, lParam);
    case WM_SIZE: resize(window, LOWORD(lParam), HIWORD(lParam) ? HIWORD(lParam) : 1); return 0;
    case WM_SETFOCUS:
      if (HWND combo = comboOf(window)) SetFocus(combo);
      return 0;
    case WM_ENABLE:
      if (HWND combo = comboOf(window)) EnableWindow(combo, wParam != 0);
      return 0;
    case WM_SETFONT:
      if (HWND combo = comboOf(window)) SendMessage(combo, WM_SETFONT, wParam, lParam);
      return 0;
    case WM_MEASUREITEM: {
      auto* m = reinterpret_cast<MEASUREITEMSTRUCT*>(lParam);
      if (m) m->itemHeight = UINT(itemHeight(window));
      return TRUE;
    }
    case WM_DRAWITEM:
      if (lParam) drawItem(*reinterpret_cast<const DRAWITEMSTRUCT*>(lParam));
      return TRUE;
    case WM_DELETEITEM: {
      auto* d = reinterpret_cast<const DELETEITEMSTRUCT*>(lParam);
      if (d && d->itemData) LocalFree(HLOCAL(d->itemData));
      return TRUE;
    }
    case WM_COMPAREITEM: return 0;
    case WM_COMMAND:
      // The combo box's notifications, with the control as sender.
      if (HWND(LOWORD(lParam)) == comboOf(window) && comboOf(window)) {
        notifyParent(window, HIWORD(lParam));
        return 0;
      }
      return SendMessage(GetParent(window), message, wParam, lParam);
    case DRVLIST_FILL: return fill(window);
    case DRVLIST_SELECT: return selectDrive(window, wParam, lParam == 1);
    case DRVLIST_GETDRIVE: {
      HWND combo = comboOf(window);
      return combo ? driveAt(combo, int(SendMessage(combo, CB_GETCURSEL, 0, 0))) : -1;
    }
    default: return DefWindowProc(window, message, wParam, lParam);
  }
}

// A typed letter chooses its drive and tells the parent, and the combo box
// then takes the key as usual.
UIKIT_API LRESULT COMBOBOXSUBPROC(HWND combo, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_CHAR && ((wParam >= 'A' && wParam <= 'Z') || (wParam >= 'a' && wParam <= 'z')))
    selectDrive(GetParent(combo), wParam, true);
  WNDPROC procedure = comboProcedure();
  return procedure ? CallWindowProc(procedure, combo, message, wParam, lParam) : 0;
}
