// EPSV and EPRT on an IPv6 control connection (see data_steps6.h).
#include "control/data_steps6.h"

#include <string>

#include "control/control_channel.h"
#include "control/reply_code.h"
#include "session/result_codes.h"
#include "transport/control_connection.h"
#include "transport/data_connection.h"
#include "transport/extended_passive_reply.h"
#include "transport/stack_calls6.h"

namespace ftpcore {

namespace {

short failExtended(Session& s, int error) {
  short code = foldError(s, error);
  releaseDataConnection(s);
  return code;
}

// As for PASV: the listener's checks and buffer, its socket closed again.
short connectToPeer(Session& s, WORD port) {
  if (short opened = openDataListener(s, 0)) return opened;
  stackClose(s, s.dataSocket);
  s.dataSocket = kNoSocket;
  s.listenerCreated = 0;
  StackResult made = stackSocket(s);
  if (made.failed()) return failExtended(s, made.error);
  s.dataSocket = int16_t(made.value);
  stackNonBlocking(s, s.dataSocket, true);
  NetAddress to = fromRecord(s.controlAddress6);
  to.port = port;
  s.passiveData = 1;
  StackResult connected = stackConnectAddress(s, s.dataSocket, to);
  if (!connected.failed()) {
    s.dataAccepted = 1;
    return kOk;
  }
  return wouldBlock(s, connected.error) || connected.error == WSAEINPROGRESS ? kOk : failExtended(s, connected.error);
}

}  // namespace

short tryExtendedPassive(Session& s, FTPSETTINGS* settings, FTPNOTIFY* notify) {
  short result = exchangeCommand(s, settings, "EPSV\r", nullptr, 0, notify, 0);
  if (result != kOk) return result;
  if (s.replyLine[0] == '5') {
    s.passiveRefused = 1;
    return kFallBackToExtendedPort;
  }
  WORD port = 0;
  if (!readExtendedPassiveReply(s.replyLine, &port)) return kFallBackToExtendedPort;
  return connectToPeer(s, port);
}

short announceExtendedPort(Session& s, FTPSETTINGS* settings, FTPNOTIFY* notify) {
  if (short opened = openDataListener(s, 0)) return opened;
  NetAddress local = fromRecord(s.localAddress6);
  std::string command = "EPRT |2|" + addressText(local) + "|" + std::to_string(s.dataPort) + "|\r";
  short result = exchangeCommand(s, settings, command.c_str(), nullptr, 0, notify, 0);
  if (result == kOk && !isCompletion(s.replyLine)) result = kCannotConnect;
  if (result != kOk) closeDataConnection(s, settings, kCloseAtOnce);
  return result;
}

}  // namespace ftpcore
