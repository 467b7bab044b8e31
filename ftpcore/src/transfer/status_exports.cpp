// The status-window exports and the window's cancel button.
#include <platform/user.h>

#include <ftpcore_strings.h>

#include "session/bracket.h"
#include "session/result_codes.h"
#include "session/session_values.h"
#include "transfer/status_window.h"
#include "transfer/transfer_codes.h"

using namespace ftpcore;

FTPCORE_API short FTPCREATESTATUSWINDOW(FTPHANDLE handle, HWND parent) {
  Session* s = findSession(handle);
  if (!s) return kInvalidHandle;
  WORD kind = listFontPreference() && !dialogFontPreference() ? kStatusKindKeepDialogFont : kStatusKindFull;
  HWND window = statusWindowCalls().create(parent, kind, -1, -1, XFRCANCELCALLBACK, handle);
  if (!window) return kNoStatusWindow;
  s->statusWindow = window;
  statusItemText(window, fieldCancelCaption, kStrCancelButton);
  return 0;
}

FTPCORE_API void FTPDESTROYSTATUSWINDOW(FTPHANDLE handle) {
  Session* s = findSession(handle);
  if (!s || !s->statusWindow) return;
  statusWindowCalls().destroy(s->statusWindow);
  s->statusWindow = 0;
}

// After an unanswered cancel escalated, a second press asks for the
// connection to be dropped; before that, a press asks the transfer to stop.
FTPCORE_API short XFRCANCELCALLBACK(FTPHANDLE handle) {
  Session* s = findSession(handle);
  if (!s) return 0;
  unsigned text;
  if (s->escalated) {
    s->disconnectRequested = 1;
    text = kStrAborting;
  } else if (s->busyShown) {
    s->cancelRequested = kUserCancel;
    text = kStrCancelling;
  } else {
    return 0;
  }
  showCancelInWindow(s->statusWindow, text);
  return 0;
}
