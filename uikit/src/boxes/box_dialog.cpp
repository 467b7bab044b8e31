// The message box's dialog procedure: the box is built at initialisation to
// fit its text, then ends with the number of the button chosen.
#include <algorithm>
#include <cstring>
#include <string>

#include <platform/gdi.h>
#include <platform/kernel.h>
#include <platform/module.h>
#include <uikit.h>

#include "boxes/box_help.h"
#include "boxes/box_hook.h"
#include "boxes/box_layout.h"
#include "boxes/box_request.h"
#include "boxes/button_sets.h"
#include "boxes/help_associations.h"
#include "format/fatal_texts.h"

namespace uikit {
namespace {

constexpr UINT kAutoCloseTimer = 1;
constexpr UINT kAutoCloseMs = 3000;

// The record of a box window: where its request lives.
struct BoxRecord {
  BoxRequest* request;
  POINT icon;
};

HLOCAL recordHandleOf(HWND box) { return HLOCAL(GetWindowLong(box, DWL_USER)); }

bool attachRequest(HWND box, BoxRequest* request) {
  HLOCAL handle = LocalAlloc(LPTR, sizeof(BoxRecord));
  auto* record = static_cast<BoxRecord*>(LocalLock(handle));
  if (!record) return false;
  record->request = request;
  LocalUnlock(handle);
  SetWindowLong(box, DWL_USER, LONG(handle));
  return true;
}

void detachRequest(HWND box) {
  if (HLOCAL handle = recordHandleOf(box)) LocalFree(handle);
  SetWindowLong(box, DWL_USER, 0);
}

HFONT boxFont(HWND box, HWND owner) {
  const HelpAssociation* entry = associationFor(owner);
  if (entry && entry->font) return HFONT(entry->font);
  if (HFONT own = HFONT(SendMessage(box, WM_GETFONT, 0, 0))) return own;
  return HFONT(GetStockObject(SYSTEM_FONT));
}

LPCSTR iconName(BoxIcon icon) {
  switch (icon) {
    case BoxIcon::Exclamation: return IDI_EXCLAMATION;
    case BoxIcon::Stop: return IDI_HAND;
    case BoxIcon::Question: return IDI_QUESTION;
    case BoxIcon::Information: return IDI_ASTERISK;
    case BoxIcon::None: break;
  }
  return nullptr;
}

std::vector<UINT> buttonsOf(const BoxRequest& request) {
  std::span<const UINT> set = buttonSet(buttonSetOf(request.style));
  std::vector<UINT> ids(set.begin(), set.end());
  if (request.helpKeyword[0] && !(request.style & QMB_NOHELP)) ids.push_back(kHelpButton);
  return ids;
}

std::string buttonCaption(UINT id) {
  char text[64];
  loadRequiredString(PlatformModuleInstance(), id, text, sizeof text, fatal::kMissingButtonText);
  return text;
}

int captionWidth(const char* title) {
  HDC dc = GetDC(0);
  HGDIOBJ old = SelectObject(dc, GetStockObject(SYSTEM_FONT));
  SIZE size{0, 0};
  GetTextExtentPoint(dc, title, int(std::strlen(title)), &size);
  SelectObject(dc, old);
  ReleaseDC(0, dc);
  return size.cx;
}

BoxLayout measure(HWND box, HFONT font, const BoxRequest& request, const std::vector<UINT>& ids) {
  BoxLayoutInput in;
  in.text = request.message;
  for (UINT id : ids) in.captions.push_back(buttonCaption(id));
  in.icon = iconName(iconOf(request.style)) != nullptr;
  in.input = request.accept;
  in.captionWidth = captionWidth(request.title);
  in.captionHeight = GetSystemMetrics(SM_CYCAPTION);
  in.screenWidth = GetSystemMetrics(SM_CXSCREEN);
  in.margin = GetSystemMetrics(SM_CXVSCROLL);
  HDC dc = GetDC(box);
  HGDIOBJ old = SelectObject(dc, font);
  BoxLayout layout = layoutBox(dc, in);
  SelectObject(dc, old);
  ReleaseDC(box, dc);
  return layout;
}

HWND child(HWND box, HFONT font, LPCSTR className, LPCSTR text, DWORD style, const RECT& r, int id) {
  HWND control = CreateWindow(className, text, WS_CHILD | WS_VISIBLE | style, r.left, r.top, r.right - r.left,
                              r.bottom - r.top, box, HMENU(id), PlatformModuleInstance(), nullptr);
  SendMessage(control, WM_SETFONT, font, 0);
  return control;
}

DWORD alignmentStyle(DWORD style) {
  switch (alignmentOf(style)) {
    case BoxAlignment::Centre: return SS_CENTER;
    case BoxAlignment::Right: return SS_RIGHT;
    case BoxAlignment::Left: break;
  }
  return SS_LEFT;
}

HWND createInput(HWND box, HFONT font, const BoxRequest& request, const RECT& r) {
  DWORD style = WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL | ((request.style & QMB_INPUT_HIDDEN) ? ES_PASSWORD : 0);
  HWND input = child(box, font, "edit", "", style, r, kBoxInputId);
  SendMessage(input, EM_LIMITTEXT, WPARAM(request.inputSize), 0);
  if (!(request.style & QMB_INPUT_EMPTY) && request.input) {
    std::string initial(request.input, strnlen(request.input, size_t(request.inputSize)));
    SetWindowText(input, initial.c_str());
  }
  SendMessage(input, EM_SETSEL, 0, MAKELPARAM(0, 0xFFFF));
  return input;
}

// Centred over the owner, or the screen, and kept on the screen.
void place(HWND box, HWND owner, const BoxLayout& layout) {
  RECT frame{0, 0, layout.width, layout.height};
  AdjustWindowRect(&frame, DWORD(GetWindowLong(box, GWL_STYLE)), FALSE);
  const int width = frame.right - frame.left, height = frame.bottom - frame.top;
  RECT over{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
  if (owner && !IsIconic(owner)) GetWindowRect(owner, &over);
  int x = over.left + (over.right - over.left - width) / 2;
  int y = over.top + (over.bottom - over.top - height) / 2;
  x = std::min(std::max(x, 0), GetSystemMetrics(SM_CXSCREEN) - width);
  y = std::min(std::max(y, 0), GetSystemMetrics(SM_CYSCREEN) - height);
  MoveWindow(box, x, y, width, height, FALSE);
}

BOOL initBox(HWND box, BoxRequest* request) {
  if (!attachRequest(box, request)) {
    EndDialog(box, -1);
    return TRUE;
  }
  SetWindowText(box, request->title);
  HFONT font = boxFont(box, request->owner);
  std::vector<UINT> ids = buttonsOf(*request);
  BoxLayout layout = measure(box, font, *request, ids);
  child(box, font, "static", request->message, alignmentStyle(request->style) | SS_NOPREFIX, layout.text, kBoxTextId);
  HWND input = request->accept ? createInput(box, font, *request, layout.input) : 0;
  const int defaultIndex = defaultButtonOf(request->style, int(buttonSet(buttonSetOf(request->style)).size()));
  HWND defaultButton = 0;
  for (size_t i = 0; i < ids.size(); ++i) {
    bool isDefault = int(i) == defaultIndex;
    DWORD style = WS_TABSTOP | (isDefault ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON) | (i == 0 ? WS_GROUP : 0);
    HWND button = child(box, font, "button", buttonCaption(ids[i]).c_str(), style, layout.buttons[i], int(ids[i]));
    if (isDefault) defaultButton = button;
  }
  SendMessage(box, DM_SETDEFID, WPARAM(ids[size_t(defaultIndex)]), 0);
  if (auto* record = static_cast<BoxRecord*>(LocalLock(recordHandleOf(box)))) {
    record->icon = layout.icon;
    LocalUnlock(recordHandleOf(box));
  }
  place(box, request->owner, layout);
  SetFocus(input ? input : defaultButton);
  if (request->style & QMB_AUTOCLOSE) SetTimer(box, kAutoCloseTimer, kAutoCloseMs, nullptr);
  boxOpened(box);
  return FALSE;  // the focus is set
}

void paintIcon(HWND box, const BoxRequest& request) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(box, &ps);
  LPCSTR name = iconName(iconOf(request.style));
  auto* record = static_cast<BoxRecord*>(LocalLock(recordHandleOf(box)));
  if (name && record) DrawIcon(dc, record->icon.x, record->icon.y, LoadIcon(0, name));
  if (record) LocalUnlock(recordHandleOf(box));
  EndPaint(box, &ps);
}

bool isBoxButton(const BoxRequest& request, UINT id) {
  std::vector<UINT> ids = buttonsOf(request);
  return std::find(ids.begin(), ids.end(), id) != ids.end();
}

void finish(HWND box, BoxRequest& request, int result) {
  if (request.accept && result != IDCANCEL && request.input && request.inputSize >= 0)
    GetDlgItemText(box, kBoxInputId, request.input, request.inputSize + 1);
  KillTimer(box, kAutoCloseTimer);
  EndDialog(box, result);
}

BOOL command(HWND box, BoxRequest& request, UINT id) {
  if (id == kHelpButton) {
    showBoxHelp(request.owner, request.helpKeyword);
    return TRUE;
  }
  if (isBoxButton(request, id)) finish(box, request, int(id));
  return TRUE;
}

}  // namespace

BoxRequest* boxRequestOf(HWND box) {
  HLOCAL handle = recordHandleOf(box);
  auto* record = static_cast<BoxRecord*>(LocalLock(handle));
  if (!record) return nullptr;
  BoxRequest* request = record->request;
  LocalUnlock(handle);
  return request;
}

}  // namespace uikit

UIKIT_API BOOL QMBDLG(HWND box, UINT message, WPARAM wParam, LPARAM lParam) {
  using namespace uikit;
  if (message == WM_INITDIALOG) return initBox(box, reinterpret_cast<BoxRequest*>(lParam));
  BoxRequest* request = boxRequestOf(box);
  if (!request) return FALSE;
  switch (message) {
    case WM_PAINT: paintIcon(box, *request); return TRUE;
    case WM_COMMAND: return command(box, *request, wParam);
    case WM_TIMER:
      if (wParam == kAutoCloseTimer) finish(box, *request, IDOK);
      return TRUE;
    case WM_DESTROY:
      KillTimer(box, kAutoCloseTimer);
      boxClosed(box);
      detachRequest(box);
      return TRUE;
  }
  return FALSE;
}
