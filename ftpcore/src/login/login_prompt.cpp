#include "login/login_prompt.h"

#include <platform/module.h>
#include <uikit.h>

#include <algorithm>
#include <cstring>

#include <ftpcore_strings.h>

#include "session/result_codes.h"

namespace ftpcore::login {

bool askLoginText(Session& s, unsigned promptId, bool hidden, std::string* answer) {
  answer->clear();
  char input[kPromptLength + 1] = "";
  DWORD style = QMB_OKCANCEL | QMB_NOICON | QMB_INPUT_EMPTY | QMB_NOHELP | (hidden ? QMB_INPUT_HIDDEN : 0);
  HWND owner = s.notify ? s.notify->window : HWND(0);
  int chosen = _QACCEPTBOXF(owner, PlatformModuleInstance(), style, 0, input, kPromptLength, UINT(kStrMessageCaption),
                            UINT(promptId));
  if (chosen == QMB_ID_OK) answer->assign(input, strnlen(input, kPromptLength));
  std::fill(input, input + sizeof input, '\0');
  return chosen == QMB_ID_OK;
}

}  // namespace ftpcore::login
