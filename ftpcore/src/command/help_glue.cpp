// Dialogs run with the help filter: F1 inside a dialog asks its dialog
// for help (command 50), Escape cancels it; and the help files' names.
#include <platform/kernel.h>
#include <platform/module.h>
#include <platform/user.h>
#include <uikit.h>

#include <algorithm>
#include <cstring>
#include <string>

#include <ftpcore_strings.h>

#include "session/bracket.h"

namespace {

HHOOK gFilter = 0;
int gRuns = 0;  // nested runs share one installation

// The key goes to the dialog of its control; a dialog without a control
// that takes the focus holds the focus itself.
HWND dialogOf(HWND focus) {
  HWND parent = GetParent(focus);
  return parent ? parent : focus;
}

}  // namespace

FTPCORE_API LRESULT FTPHELPMESSAGEFILTERHOOK(int code, WPARAM wParam, LPARAM lParam) {
  auto* msg = reinterpret_cast<MSG*>(lParam);
  if (code == MSGF_DIALOGBOX && msg && msg->message == WM_KEYDOWN) {
    if (msg->wParam == VK_F1) {
      PostMessage(dialogOf(msg->hwnd), WM_COMMAND, FTPHELP_COMMAND, 0);
      return 1;
    }
    if (msg->wParam == VK_ESCAPE) {
      PostMessage(dialogOf(msg->hwnd), WM_COMMAND, IDCANCEL, 0);
      return 1;
    }
  }
  return CallNextHookEx(gFilter, code, wParam, lParam);
}

FTPCORE_API int HELPDIALOGBOXPARAM(HINSTANCE module, LPCSTR dialogTemplate, HWND owner, DLGPROC procedure,
                                   LPARAM parameter) {
  if (gRuns++ == 0) gFilter = SetWindowsHookEx(WH_MSGFILTER, FTPHELPMESSAGEFILTERHOOK, PlatformModuleInstance(), 0);
  int result = DialogBoxParam(module, dialogTemplate, owner, procedure, parameter);
  if (--gRuns == 0 && gFilter) {
    UnhookWindowsHookEx(gFilter);
    gFilter = 0;
  }
  return result;
}

FTPCORE_API short FTPGETHELPFILENAME(HINSTANCE module, LPSTR buffer, WORD which) {
  if (!buffer) return 0;
  char directory[FTPHELP_NAME_SIZE] = "";
  GETINSTANCEDIRECTORY(module, directory, sizeof directory);
  char name[32] = "";
  const unsigned id = which == FTPHELP_CLIENT ? ftpcore::kStrClientHelpFile : ftpcore::kStrServerHelpFile;
  ftpcore::engineString(id, name, sizeof name);
  std::string path = std::string(directory) + "\\" + name;
  size_t length = std::min<size_t>(path.size(), FTPHELP_NAME_SIZE - 1);
  std::memcpy(buffer, path.data(), length);
  buffer[length] = 0;
  return short(length);
}
