// FTPLOGIN, FTPLOGOUT and FTPDISCONNECT.
#include <ftpcore.h>

#include <ftpcore_strings.h>

#include "control/control_channel.h"
#include "login/login_run.h"
#include "session/bracket.h"
#include "session/result_codes.h"
#include "transport/control_connection.h"

using namespace ftpcore;
using namespace ftpcore::login;

namespace {

void markClosed(Session& s, FTPSETTINGS* settings) {
  setLoginState(s, lsNotConnected);
  if (!settings) return;
  settings->connected = 0;
  settings->loggedIn = 0;
}

}  // namespace

FTPCORE_API short FTPLOGIN(FTPHANDLE handle, FTPSETTINGS* settings, WORD flags, LPCSTR passthroughServer,
                           LPCSTR passthroughUser, LPCSTR passthroughPassword, LPCSTR server, LPCSTR user,
                           LPCSTR password, LPCSTR account, LPSTR collection, WORD capacity, FTPNOTIFY* notify) {
  Session* s = nullptr;
  short result = enterOperation(handle, &s);
  if (result != kOk) return result;
  if (!settings) {
    s->busy = 0;
    return kInvalidHandle;
  }
  beginBracket(*s, notify);
  LoginTexts texts{passthroughServer, passthroughUser, passthroughPassword, server, user, password, account};
  return runLogin(*s, *settings, flags, texts, ReplyCollection{collection, capacity, {}}, notify);
}

FTPCORE_API short FTPDISCONNECT(FTPHANDLE handle, FTPSETTINGS* settings, FTPNOTIFY* notify) {
  Session* s = findSession(handle);
  if (!s) return kInvalidHandle;
  if (loginState(*s) < lsConnected) return kNotConnected;
  if (s->busy) return kInProgress;
  s->cancelRequested = 0;
  s->busyShown = 0;
  short result = closeConnections(*s, settings, true);
  markClosed(*s, settings);
  s->notify = notify;
  statusText(*s, kStrDisconnected);
  sendNotifyFlag(*s, FTPN_DROPPED, 0);
  s->notify = nullptr;
  return result;
}

FTPCORE_API short FTPLOGOUT(FTPHANDLE handle, FTPSETTINGS* settings, FTPNOTIFY* notify) {
  Session* s = findSession(handle);
  if (s && s->timedOut) return FTPDISCONNECT(handle, settings, notify);
  if (!s) return kInvalidHandle;
  if (loginState(*s) != lsLoggedIn) return kNotLoggedIn;
  if (s->busy) return kInProgress;
  s->busy = 1;
  beginBracket(*s, notify);
  statusText(*s, kStrLoggingOut);
  s->flushPending = 1;
  short result = sendCommand(*s, settings, "QUIT\r", 5, notify);
  if (result != kOk) {
    statusText(*s, 0);
    endBracket(*s);
    return result;
  }
  result = readReply(*s, settings, s->replyLine, kReplyLineSize, notify);
  closeConnections(*s, settings, false);
  markClosed(*s, settings);
  s->serverType = typeCode(ServerType::Unknown);
  if (s->workArea) s->workArea[kWorkAreaSampleLine] = 0;
  // Said before the bracket ends, while the caller's record is still known.
  statusText(*s, kStrDisconnected);
  sendNotifyFlag(*s, FTPN_DROPPED, 0);
  endBracket(*s);
  return result;
}
