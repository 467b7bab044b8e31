#include "command/prompt.h"

#include <platform/module.h>
#include <uikit.h>

#include <algorithm>
#include <cstring>

#include <ftpcore_strings.h>

#include "settings/record_access.h"

namespace ftpcore::command {

bool askText(const Command& c, unsigned promptId, bool hidden, std::string* answer) {
  answer->clear();
  if (!settings::isOn(c.settings, FTPB_PROMPT_USER)) return false;
  char input[kAnswerMax + 1] = "";
  DWORD style = QMB_OKCANCEL | QMB_NOICON | QMB_INPUT_EMPTY | QMB_NOHELP | (hidden ? QMB_INPUT_HIDDEN : 0);
  HWND owner = c.notify ? c.notify->window : HWND(0);
  int chosen = _QACCEPTBOXF(owner, PlatformModuleInstance(), style, 0, input, kAnswerMax, kStrMessageCaption,
                            UINT(promptId));
  if (chosen == QMB_ID_OK) answer->assign(input, strnlen(input, kAnswerMax));
  // A password does not stay behind on the stack.
  std::fill(input, input + sizeof input, '\0');
  return chosen == QMB_ID_OK;
}

}  // namespace ftpcore::command
