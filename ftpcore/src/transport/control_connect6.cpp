// The control connection address by address (see control_connect6.h).
#include "transport/control_connect6.h"

#include <cstring>
#include <vector>

#include <ftpcore_strings.h>

#include "session/bracket.h"
#include "session/result_codes.h"
#include "settings/setting_access.h"
#include "transport/control_connection.h"
#include "transport/stack_calls6.h"

namespace ftpcore {

namespace {

constexpr WORD kDefaultPort = 21;

void closeControl(Session& s) {
  if (s.controlSocket == kNoSocket) return;
  stackClose(s, s.controlSocket);
  s.controlSocket = kNoSocket;
}

// Records both ends of the connection for the data steps and the
// connection's information.
short noteEnds(Session& s, const NetAddress& to) {
  if (to.v6) {
    s.controlAddress6 = toRecord6(to);
    NetAddress local;
    if (stackLocalNameOf(s, s.controlSocket, true, &local).failed()) return kNoLocalAddress;
    s.localAddress6 = toRecord6(local);
    return kOk;
  }
  SOCKADDR_IN& peer = s.stackKind == kStackJsb ? s.jsbControlAddress : s.controlAddress;
  peer = toRecord4(to);
  SOCKADDR_IN local;
  if (!stackLocalName(s, s.controlSocket, &local).failed() && local.sin_addr != 0)
    std::memcpy(s.localAddress, &local.sin_addr, 4);
  DWORD known;
  std::memcpy(&known, s.localAddress, 4);
  return known ? kOk : kNoLocalAddress;
}

short tryAddress(Session& s, WaitLoop& wait, const NetAddress& to) {
  s.controlV6 = to.v6 ? 1 : 0;
  StackResult made = stackSocket(s);
  if (made.failed()) return foldError(s, made.error);
  s.controlSocket = int16_t(made.value);
  stackReuseAddress(s, s.controlSocket);
  bool async = s.options & kOptionAsync;
  if (s.stackKind == kStackWinsock && async) stackNonBlocking(s, s.controlSocket, true);
  if (!to.v6) {
    StackResult bound = stackBind(s, s.controlSocket, 0);
    if (bound.failed()) return foldError(s, bound.error);
  }
  if (s.stackKind == kStackJsb && async) stackNonBlocking(s, s.controlSocket, true);
  short connected = finishControlConnect(s, wait, stackConnectAddress(s, s.controlSocket, to));
  if (connected != kOk) return connected;
  return noteEnds(s, to);
}

}  // namespace

short openByAddresses(Session& s, FTPSETTINGS* settings, WaitLoop& wait, const char* server, const HostText& typed) {
  WORD port = typed.port;
  if (!port && settings) port = settingNumber(*settings, FTPNUM_PORT_NUMBER);
  if (!port) port = kDefaultPort;
  std::vector<NetAddress> addresses;
  if (typed.literal) {
    addresses.push_back(typed.address);
  } else {
    // The library's own error, as the asynchronous lookup reports it; a
    // name without addresses cannot be resolved.
    int error = stackResolveAll(s, server, &addresses);
    if (error) return error == WSANO_DATA ? kCannotResolve : foldError(s, error);
    sendNotify(s, FTPN_STARTED, nullptr);
    statusText(s, kStrConnecting);
  }
  short result = kCannotConnect;
  for (NetAddress to : addresses) {
    to.port = port;
    result = tryAddress(s, wait, to);
    if (result == kOk) break;
    closeControl(s);
    s.controlV6 = 0;
    if (result == kCancelled || result == kTimedOut) break;
  }
  if (result == kOk) stackNonBlocking(s, s.controlSocket, true);
  return result;
}

}  // namespace ftpcore
