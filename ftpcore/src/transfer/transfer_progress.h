// What the data loops of both directions share: the status window's
// progress, the cancels the transfer starts itself, and the bracket's
// notify record.
#pragma once

#include <string>

#include "session/session.h"

namespace ftpcore {

inline constexpr DWORD kProgressInterval = 100;

// A bracket needs a notify record even when the caller has none, so that
// the exchanges inside it know an operation is open.
FTPNOTIFY* bracketNotify(FTPNOTIFY* notify);

// A status text with the local and server names in it (code 22 or 21).
void transferStatusText(Session& s, unsigned stringId, const char* localPath, const char* serverPath);

// Code 20 after the bracket has closed.
void notifyFinished(FTPNOTIFY* notify);

struct TransferView {
  WORD direction;  // 1 sending, 2 receiving
  WORD sizeMode;
  const char* localPath;
  const char* serverPath;
  DWORD expected;
  char method;
};

// Makes the window when there is none and QUIET-STATUS is off; 0 or 6.
short openStatusWindow(FTPHANDLE handle, Session& s, const FTPSETTINGS& settings, FTPNOTIFY* notify);
// The fields a transfer starts with, and the clock.
void showTransferStart(Session& s, const TransferView& view);

class ProgressMeter {
 public:
  explicit ProgressMeter(Session& s);
  // Adds a block; true when the window was updated (and messages pumped).
  bool add(DWORD bytes, const FTPSETTINGS& settings);
  DWORD total() const { return total_; }
  // The final count; stops the clock.
  void finish(DWORD shown);
  // A completed transfer shows at least the expected size, and repaints.
  void complete(DWORD expected);

 private:
  Session& session_;
  DWORD total_ = 0;
  DWORD lastShown_;
};

// A cancel the transfer starts itself (write error, byte limit): only when
// a cancel is possible and none was started yet.
void startSelfCancel(Session& s, DWORD total);

}  // namespace ftpcore
