// The operation bracket, notifications, status texts and text output.
#include "session/bracket.h"

#include <platform/kernel.h>
#include <platform/module.h>
#include <platform/user.h>

#include <cstring>
#include <string>

#include "session/result_codes.h"
#include "settings/setting_access.h"

namespace ftpcore {

namespace {
constexpr DWORD kTickInterval = 2000;
constexpr WORD kVkEscape = 0x1B;
constexpr int kStatusCapacity = 64;
}  // namespace

int engineString(unsigned id, char* buffer, int capacity) {
  if (capacity <= 0) return 0;
  buffer[0] = 0;
  return LoadString(PlatformModuleInstance(), UINT(id), buffer, capacity);
}

short enterOperation(FTPHANDLE handle, Session** session) {
  Session* s = findSession(handle);
  if (!s) return kInvalidHandle;
  if (s->busy) return kInProgress;
  s->busy = 1;
  *session = s;
  return kOk;
}

void sendNotify(Session& s, WORD code, void* data) {
  FTPNOTIFY* notify = s.notify;
  if (notify && notify->callback) notify->callback(notify->window, code, notify->extra, data);
}

void sendNotifyFlag(Session& s, WORD code, int flag) { sendNotify(s, code, reinterpret_cast<void*>(uintptr_t(flag))); }

void beginBracket(Session& s, FTPNOTIFY* notify) {
  s.nextTick = GetTickCount() + kTickInterval;
  s.notify = notify;
  s.busyShown = 1;
  s.cancelRequested = 0;
  // A cancel of an earlier operation does not escalate in this one.
  s.escalationTime = 0;
  s.escalated = 0;
  s.disconnectRequested = 0;
  sendNotify(s, FTPN_STARTED, nullptr);
}

void endBracket(Session& s) {
  s.busyShown = 0;
  s.cancelRequested = 0;
  sendNotify(s, FTPN_ENDED, nullptr);
  s.notify = nullptr;
  s.busy = 0;
}

void endBusyState(Session& s) {
  // Cancel is no longer offered, so a request already taken is spent: the
  // abort's own reply reading must not see it again.
  s.busyShown = 0;
  s.cancelRequested = 0;
  sendNotify(s, FTPN_ENDED, nullptr);
}

void tickStep(Session& s) {
  if (!s.notify || !s.notify->callback) return;
  DWORD now = GetTickCount();
  if (LONG(now - s.nextTick) < 0) return;
  static char dot[] = ".";
  sendNotify(s, FTPN_TICK, dot);
  s.nextTick = now + kTickInterval;
}

void statusText(Session& s, unsigned stringId) {
  char text[kStatusCapacity] = "";
  int length = stringId ? engineString(stringId, text, sizeof text) : 0;
  bool progress = length >= 3 && std::strcmp(text + length - 3, "...") == 0;
  sendNotify(s, progress ? FTPN_STATUS_PROGRESS : FTPN_STATUS_FINAL, text);
}

void pumpMessages() {
  MSG msg;
  // Bounded: a pass handles what is queued now, not what handlers post.
  for (int handled = 0; handled < 256 && PeekMessage(&msg, 0, 0, 0, PM_REMOVE); ++handled) {
    if (msg.message == WM_KEYDOWN && msg.wParam == kVkEscape) {
      PostMessage(GetParent(msg.hwnd), WM_COMMAND, 2, 0);
      continue;
    }
    TranslateMessage(&msg);
    DispatchMessage(&msg);
  }
}

void textOutput(Session& s, const FTPSETTINGS* settings, WORD code, const char* line) {
  if (!s.notify || !s.notify->callback || !line) return;
  // Held output waits for the caller; the hold is cleared from its handlers.
  while (s.holdOutput) {
    pumpMessages();
    if (s.holdOutput) PlatformIdleWait(INFINITE);
  }
  if (!std::strchr(line, '\t')) {
    sendNotify(s, code, const_cast<char*>(line));
    return;
  }
  int tab = settings ? settingNumber(*settings, FTPNUM_SPACES_PER_TAB) : 8;
  if (tab == 0) tab = 1;
  size_t capacity = std::strlen(line) * 3 + 1;
  std::string expanded;
  expanded.reserve(capacity);
  for (const char* p = line; *p && expanded.size() + 1 < capacity; ++p) {
    if (*p != '\t') {
      expanded += *p;
      continue;
    }
    do expanded += ' ';
    while (expanded.size() % size_t(tab) != 0 && expanded.size() + 1 < capacity);
  }
  sendNotify(s, code, expanded.data());
}

}  // namespace ftpcore
