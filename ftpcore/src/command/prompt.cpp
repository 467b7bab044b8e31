#include "command/prompt.h"

#include <platform/module.h>
#include <uikit.h>

#include <algorithm>
#include <cstring>

#include <ftpcore_strings.h>

#include "settings/record_access.h"

namespace ftpcore::command {

namespace {

constexpr DWORD kOkCancel = 0x00000001;
constexpr DWORD kNoIcon = 0x00000100;
constexpr DWORD kStartEmpty = 0x02000000;
constexpr DWORD kHideInput = 0x04000000;
constexpr DWORD kNoHelp = 0x08000000;
constexpr int kChoseOk = 1;

}  // namespace

bool askText(const Command& c, unsigned promptId, bool hidden, std::string* answer) {
  answer->clear();
  if (!settings::isOn(c.settings, FTPB_PROMPT_USER)) return false;
  char input[kAnswerMax + 1] = "";
  DWORD style = kOkCancel | kNoIcon | kStartEmpty | kNoHelp | (hidden ? kHideInput : 0);
  HWND owner = c.notify ? c.notify->window : HWND(0);
  int chosen = _QACCEPTBOXF(owner, PlatformModuleInstance(), style, 0, input, kAnswerMax, kStrMessageCaption, UINT(promptId));
  if (chosen == kChoseOk) answer->assign(input, strnlen(input, kAnswerMax));
  // A password does not stay behind on the stack.
  std::fill(input, input + sizeof input, '\0');
  return chosen == kChoseOk;
}

}  // namespace ftpcore::command
