// Help for hosts without a screen: a dialog described in words, and the
// responder that takes the default button.
#include <strings.h>

#include <cstring>
#include <string>

#include "display/display_internal.h"

namespace {

std::string classOf(HWND window) {
  char name[32] = "";
  GetClassName(window, name, sizeof name);
  return name;
}

std::string textOf(HWND window) {
  std::string text(size_t(std::max(0, GetWindowTextLength(window))) + 1, '\0');
  GetWindowText(window, text.data(), int(text.size()));
  text.resize(std::strlen(text.c_str()));
  std::string shown;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '&' && i + 1 < text.size()) ++i;
    shown += text[i];
  }
  return shown;
}

bool isPushButton(HWND window) {
  return strcasecmp(classOf(window).c_str(), "button") == 0 &&
         (SendMessage(window, WM_GETDLGCODE, 0, 0) & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON));
}

}  // namespace

PLATFORM_API int PlatformDescribeDialog(HWND dialog, LPSTR buffer, int capacity) {
  if (!buffer || capacity <= 0) return 0;
  buffer[0] = '\0';
  if (!IsWindow(dialog)) return 0;
  std::string out = textOf(dialog), buttons;
  for (HWND c = GetWindow(dialog, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
    if (!IsWindowVisible(c)) continue;
    if (strcasecmp(classOf(c).c_str(), "static") == 0 && GetWindowTextLength(c) > 0) out += "\n" + textOf(c);
    else if (isPushButton(c)) buttons += (buttons.empty() ? "[" : " [") + textOf(c) + "]";
  }
  if (!buttons.empty()) out += "\n" + buttons;
  size_t length = std::min(out.size(), size_t(capacity - 1));
  std::memcpy(buffer, out.data(), length);
  buffer[length] = '\0';
  return int(length);
}

PLATFORM_API void PlatformAnswerWithDefault(HWND dialog, void*) {
  LRESULT def = SendMessage(dialog, DM_GETDEFID, 0, 0);
  WORD id = HIWORD(def) == DC_HASDEFID ? LOWORD(def) : IDOK;
  PostMessage(dialog, WM_COMMAND, id, MAKELPARAM(GetDlgItem(dialog, id), BN_CLICKED));
}
