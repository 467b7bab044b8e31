// The message-filter hook: dialog and menu loops offer each message to the
// installed filters, the newest first, before handling it themselves.
#include <platform/shared/handle_table.h>

#include <algorithm>
#include <vector>

#include "user/user_internal.h"

namespace {

struct Hook {
  HHOOK handle;
  HOOKPROC procedure;
};

std::vector<Hook>& chain() {  // the newest first
  static std::vector<Hook> hooks;
  return hooks;
}

HHOOK gNextHook = 0xD000;

}  // namespace

PLATFORM_API HHOOK SetWindowsHookEx(int hookType, HOOKPROC procedure, HINSTANCE, HTASK) {
  if (hookType != WH_MSGFILTER || !procedure) return 0;
  HHOOK handle = gNextHook++;
  if (gNextHook == 0xDFFF) gNextHook = 0xD000;
  chain().insert(chain().begin(), Hook{handle, procedure});
  return handle;
}

PLATFORM_API BOOL UnhookWindowsHookEx(HHOOK hook) {
  auto& hooks = chain();
  auto it = std::find_if(hooks.begin(), hooks.end(), [&](const Hook& h) { return h.handle == hook; });
  if (it == hooks.end()) return FALSE;
  hooks.erase(it);
  return TRUE;
}

PLATFORM_API LRESULT CallNextHookEx(HHOOK hook, int code, WPARAM wParam, LPARAM lParam) {
  auto hooks = chain();  // a hook may unhook itself while it runs
  auto it = std::find_if(hooks.begin(), hooks.end(), [&](const Hook& h) { return h.handle == hook; });
  if (it == hooks.end() || ++it == hooks.end()) return 0;
  return it->procedure(code, wParam, lParam);
}

PLATFORM_API BOOL CallMsgFilter(MSG* msg, int code) {
  if (!msg || chain().empty()) return FALSE;
  Hook first = chain().front();
  return first.procedure(code, 0, reinterpret_cast<LPARAM>(msg)) != 0;
}
