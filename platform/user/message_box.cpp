// MessageBox: a modal dialog laid out at run time from the text, the icon
// and the buttons the type asks for. Like every modal dialog it is offered
// to the dialog responder, so hosts without a screen can answer it.
#include <algorithm>
#include <string>
#include <vector>

#include <platform/kernel.h>

#include "user/dialog_internal.h"

namespace platform::user {
namespace {

struct ButtonSet {
  std::vector<std::pair<int, const char*>> buttons;
};

ButtonSet buttonsFor(UINT type) {
  switch (type & 0x0F) {
    case MB_OKCANCEL: return {{{IDOK, "OK"}, {IDCANCEL, "Cancel"}}};
    case MB_ABORTRETRYIGNORE: return {{{IDABORT, "&Abort"}, {IDRETRY, "&Retry"}, {IDIGNORE, "&Ignore"}}};
    case MB_YESNOCANCEL: return {{{IDYES, "&Yes"}, {IDNO, "&No"}, {IDCANCEL, "Cancel"}}};
    case MB_YESNO: return {{{IDYES, "&Yes"}, {IDNO, "&No"}}};
    case MB_RETRYCANCEL: return {{{IDRETRY, "&Retry"}, {IDCANCEL, "Cancel"}}};
    default: return {{{IDOK, "OK"}}};
  }
}

LPCSTR iconFor(UINT type) {
  switch (type & 0xF0) {
    case MB_ICONHAND: return IDI_HAND;
    case MB_ICONQUESTION: return IDI_QUESTION;
    case MB_ICONEXCLAMATION: return IDI_EXCLAMATION;
    case MB_ICONASTERISK: return IDI_ASTERISK;
    default: return nullptr;
  }
}

class TemplateWriter {
 public:
  void word(int v) {
    bytes.push_back(BYTE(v & 0xFF));
    bytes.push_back(BYTE((v >> 8) & 0xFF));
  }
  void dword(DWORD v) {
    word(int(v & 0xFFFF));
    word(int(v >> 16));
  }
  void text(const std::string& s) {
    bytes.insert(bytes.end(), s.begin(), s.end());
    bytes.push_back(0);
  }
  void item(int x, int y, int cx, int cy, int id, DWORD style, BYTE classCode, const std::string& caption) {
    for (int v : {x, y, cx, cy, id}) word(v);
    dword(style | WS_CHILD | WS_VISIBLE);
    bytes.push_back(classCode);
    text(caption);
    bytes.push_back(0);
  }
  std::vector<BYTE> bytes;
};

struct BoxInfo {
  UINT type;
  int defaultId;
};

BOOL CALLBACK boxProc(HWND box, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INITDIALOG) {
    auto* data = reinterpret_cast<const BoxInfo*>(lParam);
    if (LPCSTR icon = iconFor(data->type)) SendDlgItemMessage(box, 0xFFF0, STM_SETICON, LoadIcon(0, icon), 0);
    SetFocus(GetDlgItem(box, data->defaultId));
    return FALSE;
  }
  if (message != WM_COMMAND || HIWORD(lParam) > 1) return FALSE;
  int id = int(wParam);
  if (GetDlgItem(box, id) && id != 0xFFF0 && id != 0xFFF1) {
    EndDialog(box, id);
    return TRUE;
  }
  // Escape in a box with only OK answers OK.
  if (id == IDCANCEL && GetDlgItem(box, IDOK) && !GetDlgItem(box, IDNO) && !GetDlgItem(box, IDRETRY))
    EndDialog(box, IDOK);
  return TRUE;
}

// Pixels to dialog units of the system font, rounding up.
int unitsX(int pixels, int base) { return (pixels * 4 + base - 1) / base; }
int unitsY(int pixels, int base) { return (pixels * 8 + base - 1) / base; }

}  // namespace
}  // namespace platform::user

using namespace platform::user;

PLATFORM_API int MessageBox(HWND owner, LPCSTR text, LPCSTR caption, UINT type) {
  std::string message = text ? text : "";
  LONG units = GetDialogBaseUnits();
  int baseX = LOWORD(units), baseY = HIWORD(units);
  HDC dc = GetDC(0);
  SelectObject(dc, GetStockObject(SYSTEM_FONT));
  RECT measured{0, 0, GetSystemMetrics(SM_CXSCREEN) * 5 / 8, 0};
  DrawText(dc, message.c_str(), int(message.size()), &measured,
           DT_WORDBREAK | DT_CALCRECT | DT_NOPREFIX | DT_EXPANDTABS);
  ReleaseDC(0, dc);
  ButtonSet set = buttonsFor(type);
  bool icon = iconFor(type) != nullptr;
  int textX = icon ? 12 + unitsX(32, baseX) + 8 : 12;
  int textW = unitsX(measured.right - measured.left, baseX) + 2, textH = unitsY(measured.bottom - measured.top, baseY);
  int bodyH = std::max(textH, icon ? unitsY(32, baseY) : 0);
  constexpr int kButtonW = 40, kButtonH = 14, kGap = 6;
  int buttonsW = int(set.buttons.size()) * kButtonW + int(set.buttons.size() - 1) * kGap;
  int width = std::max(textX + textW + 12, buttonsW + 24);
  int height = 10 + bodyH + 10 + kButtonH + 8;
  size_t defaultIndex = std::min<size_t>((type & 0x0F00) >> 8, set.buttons.size() - 1);

  TemplateWriter t;
  // The box stands in the middle of the screen.
  int left = std::max(0, (unitsX(GetSystemMetrics(SM_CXSCREEN), baseX) - width) / 2);
  int top = std::max(0, (unitsY(GetSystemMetrics(SM_CYSCREEN), baseY) - height) / 2);
  t.dword(DS_ABSALIGN | DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU |
          ((type & MB_SYSTEMMODAL) ? DS_SYSMODAL : 0));
  t.bytes.push_back(BYTE(set.buttons.size() + 1 + (icon ? 1 : 0)));
  for (int v : {left, top, width, height}) t.word(v);
  t.bytes.push_back(0);  // no menu
  t.text("");            // the dialog class
  t.text(caption ? caption : "Error");
  if (icon) t.item(12, 10, 0, 0, 0xFFF0, SS_ICON, 0x82, "");
  t.item(textX, 10 + (bodyH - textH) / 2, textW, textH, 0xFFF1, SS_LEFT | SS_NOPREFIX, 0x82, message);
  int x = (width - buttonsW) / 2;
  for (size_t i = 0; i < set.buttons.size(); ++i) {
    DWORD style = (i == defaultIndex ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON) | WS_TABSTOP | (i == 0 ? WS_GROUP : 0);
    t.item(x, height - 8 - kButtonH, kButtonW, kButtonH, set.buttons[i].first, style, 0x80, set.buttons[i].second);
    x += kButtonW + kGap;
  }
  BoxInfo info{type, set.buttons[defaultIndex].first};
  return runDialogTemplate(0, t.bytes, owner, boxProc, reinterpret_cast<LPARAM>(&info), MSGF_MESSAGEBOX);
}
