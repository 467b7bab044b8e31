// The common wait loop: a deadline from a timeout setting, the settings
// record's control byte (stop now, do not pump, poll once) and a pause
// that sleeps in the platform's idle wait until a socket moves, a message
// arrives, a tick or the deadline is due, and then pumps messages.
#pragma once

#include "session/session.h"

namespace ftpcore {

class WaitLoop {
 public:
  // timeoutSetting: FTPNUM_TIMEOUT_CONNECT or FTPNUM_TIMEOUT_SESSION.
  WaitLoop(Session& s, FTPSETTINGS* settings, int timeoutSetting);

  // The deadline passed, or the caller asked to stop waiting (control bit 2).
  bool expired() const;
  // The deadline alone, whatever the control byte says.
  bool pastDeadline() const;
  // Moves the deadline later (a lookup that finished while being cancelled).
  void extend(DWORD milliseconds);
  // Moves the deadline earlier to `deadline` (a wait that is part of a
  // longer one, such as the next line of a reply already under way).
  void endNoLaterThan(DWORD deadline);
  bool hasDeadline() const { return hasDeadline_; }
  DWORD deadline() const { return deadline_; }
  // The end of one pass without progress: re-arm on a changed control byte,
  // sleep until something may have moved, then pump unless forbidden.
  void pause();
  // The same, waking no later than `milliseconds` from now (a wait with an
  // end of its own, such as the flush after a cancel).
  void pauseAtMost(DWORD milliseconds);
  // Pumps once unless forbidden (after a cancel).
  void pumpOnce() const;
  bool pollOnce() const;

 private:
  Session& session_;
  FTPSETTINGS* settings_;
  bool hasDeadline_;
  DWORD deadline_;
  BYTE control_;
};

BYTE controlByte(const FTPSETTINGS* settings);
DWORD secondsSetting(const FTPSETTINGS* settings, int index);

}  // namespace ftpcore
