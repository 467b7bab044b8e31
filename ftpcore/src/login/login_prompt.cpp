#include "login/login_prompt.h"

#include <platform/module.h>
#include <uikit.h>

#include <algorithm>
#include <cstring>

#include <ftpcore_strings.h>

#include "session/result_codes.h"

namespace ftpcore::login {

namespace {

constexpr DWORD kOkCancel = 0x00000001;
constexpr DWORD kNoIcon = 0x00000100;
constexpr DWORD kStartEmpty = 0x02000000;
constexpr DWORD kHideInput = 0x04000000;
constexpr DWORD kNoHelp = 0x08000000;
constexpr int kOk = 1;

}  // namespace

bool askLoginText(Session& s, unsigned promptId, bool hidden, std::string* answer) {
  answer->clear();
  char input[kPromptLength + 1] = "";
  DWORD style = kOkCancel | kNoIcon | kStartEmpty | kNoHelp | (hidden ? kHideInput : 0);
  HWND owner = s.notify ? s.notify->window : HWND(0);
  int chosen = _QACCEPTBOXF(owner, PlatformModuleInstance(), style, 0, input, kPromptLength,
                            UINT(kStrMessageCaption), UINT(promptId));
  if (chosen == kOk) answer->assign(input, strnlen(input, kPromptLength));
  std::fill(input, input + sizeof input, '\0');
  return chosen == kOk;
}

}  // namespace ftpcore::login
