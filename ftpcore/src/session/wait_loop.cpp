// The common wait loop.
#include "session/wait_loop.h"

#include <platform/kernel.h>
#include <platform/user.h>

#include <algorithm>

#include "session/bracket.h"
#include "settings/setting_access.h"

namespace ftpcore {

namespace {
constexpr DWORD kIdleCeiling = 2000;  // ticks are due at this interval anyway
}

BYTE controlByte(const FTPSETTINGS* settings) { return settings ? settings->control : 0; }

DWORD secondsSetting(const FTPSETTINGS* settings, int index) {
  return settings ? DWORD(settingNumber(*settings, index)) : 0;
}

WaitLoop::WaitLoop(Session& s, FTPSETTINGS* settings, int timeoutSetting)
    : session_(s), settings_(settings), control_(controlByte(settings)) {
  DWORD seconds = secondsSetting(settings, timeoutSetting);
  hasDeadline_ = seconds != 0;
  deadline_ = GetTickCount() + seconds * 1000;
}

bool WaitLoop::expired() const {
  if (controlByte(settings_) & FTPSETTINGS_CONTROL_STOP_WAIT) return true;
  return pastDeadline();
}

bool WaitLoop::pastDeadline() const { return hasDeadline_ && LONG(GetTickCount() - deadline_) >= 0; }

void WaitLoop::extend(DWORD milliseconds) {
  if (hasDeadline_) deadline_ += milliseconds;
}

void WaitLoop::endNoLaterThan(DWORD deadline) {
  if (!hasDeadline_ || LONG(deadline - deadline_) < 0) deadline_ = deadline;
  hasDeadline_ = true;
}

bool WaitLoop::pollOnce() const { return controlByte(settings_) & FTPSETTINGS_CONTROL_POLL_ONCE; }

void WaitLoop::pumpOnce() const {
  if (!(controlByte(settings_) & FTPSETTINGS_CONTROL_NO_PUMP)) pumpMessages();
}

void WaitLoop::pause() { pauseAtMost(kIdleCeiling); }

void WaitLoop::pauseAtMost(DWORD ceiling) {
  BYTE control = controlByte(settings_);
  if (control != control_) {
    control_ = control;
    // A changed control byte may shorten the wait to the connect timeout,
    // never lengthen it.
    DWORD shorter = GetTickCount() + secondsSetting(settings_, FTPNUM_TIMEOUT_CONNECT) * 1000;
    if (!hasDeadline_ || LONG(shorter - deadline_) < 0) {
      deadline_ = shorter;
      hasDeadline_ = true;
    }
  }
  bool pump = !(control & FTPSETTINGS_CONTROL_NO_PUMP);
  if (control & FTPSETTINGS_CONTROL_POLL_ONCE) {
    if (pump) pumpMessages();
    return;
  }
  DWORD now = GetTickCount();
  DWORD sleep = std::min(ceiling, kIdleCeiling);
  if (hasDeadline_) sleep = std::min<DWORD>(sleep, LONG(deadline_ - now) > 0 ? deadline_ - now : 0);
  if (session_.notify) sleep = std::min<DWORD>(sleep, LONG(session_.nextTick - now) > 0 ? session_.nextTick - now : 0);
  if (session_.escalationTime && !session_.escalated)
    sleep = std::min<DWORD>(sleep, LONG(session_.escalationTime - now) > 0 ? session_.escalationTime - now : 0);
  // Sleep first, pump after: a handler that ends the wait (the lookup's
  // completion through FTPSETVALUE 21, a cancel) must be seen by the
  // caller's test before the next sleep, not after it. The idle wait
  // returns at once while a message is queued.
  // A loop that may not take messages must not be woken by the ones that
  // wait for its caller, or it would never sleep.
  if (pump) {
    PlatformIdleWait(sleep);
    pumpMessages();
  } else {
    PlatformIdleWaitEx(sleep, PLATFORM_IDLE_IGNORE_QUEUE);
  }
}

}  // namespace ftpcore
