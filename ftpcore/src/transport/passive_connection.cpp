#include "transport/passive_connection.h"

#include <cstring>

#include "session/result_codes.h"
#include "transport/data_connection.h"
#include "transport/stack_calls.h"

namespace ftpcore {

namespace {

constexpr int kPollWritable = 2;
constexpr int kPollException = 4;

short failPassive(Session& s, int error) {
  short code = foldError(s, error);
  releaseDataConnection(s);
  return code;
}

}  // namespace

short startPassiveConnection(Session& s, const PassiveTarget& target) {
  // The listener's checks and buffer are the same for both styles; its
  // socket is closed again at once, since this side does not listen.
  if (short opened = openDataListener(s, 0)) return opened;
  stackClose(s, s.dataSocket);
  s.dataSocket = kNoSocket;
  s.listenerCreated = 0;
  StackResult made = stackSocket(s);
  if (made.failed()) return failPassive(s, made.error);
  s.dataSocket = int16_t(made.value);
  stackNonBlocking(s, s.dataSocket, true);
  SOCKADDR_IN& to = s.stackKind == kStackJsb ? s.jsbDataAddress : s.dataAddress;
  std::memset(&to, 0, sizeof to);
  to.sin_family = AF_INET;
  to.sin_port = stackHtons(s, target.port);
  std::memcpy(&to.sin_addr, target.host, 4);
  s.passiveData = 1;
  StackResult connected = stackConnect(s, s.dataSocket, to);
  if (!connected.failed()) {
    s.dataAccepted = 1;
    return kOk;
  }
  bool pending = wouldBlock(s, connected.error) ||
                 connected.error == (s.stackKind == kStackJsb ? JSB_EINPROGRESS : WSAEINPROGRESS);
  return pending ? kOk : failPassive(s, connected.error);
}

short passiveConnectPass(Session& s) {
  if (s.dataAccepted) return kOk;
  StackResult ready = stackPoll(s, s.dataSocket, false, true, true);
  if (ready.failed()) return failPassive(s, ready.error);
  if (ready.value & kPollException) return failPassive(s, refusedError(s));
  if (!(ready.value & kPollWritable)) return 1;
  s.dataAccepted = 1;
  return kOk;
}

}  // namespace ftpcore
