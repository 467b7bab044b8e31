// Server socket calls beyond the session core's stream operations.
#include "server/server_sockets.h"

#include <cstdio>
#include <cstring>

namespace ftpcore::server {

namespace {

bool isJsb(const Session& s) { return s.stackKind == kStackJsb; }

template <typename F>
F ws(Session& s, WinsockEntry e) {
  return reinterpret_cast<F>(s.winsockEntries[e]);
}

template <typename F>
F jsb(Session& s, JsbEntry e) {
  return reinterpret_cast<F>(s.jsbEntries[e]);
}

StackResult wsResult(Session& s, int value) {
  if (value != SOCKET_ERROR) return {value, 0};
  return {-1, ws<WSA_WSAGETLASTERROR>(s, wsGetLastError)()};
}

}  // namespace

StackResult bindTo(Session& s, int socket, DWORD addressNetwork, WORD portHost) {
  SOCKADDR_IN at{};
  at.sin_family = AF_INET;
  at.sin_port = stackHtons(s, portHost);
  at.sin_addr = addressNetwork;
  if (isJsb(s)) {
    return jsbCall(jsb<JSB_BIND>(s, jsbBind), socket, reinterpret_cast<SOCKADDR*>(&at), int(sizeof at));
  }
  return wsResult(s, ws<WSA_BIND>(s, wsBind)(SOCKET(socket), reinterpret_cast<SOCKADDR*>(&at), sizeof at));
}

StackResult acceptFrom(Session& s, int socket, BYTE peer[4]) {
  SOCKADDR_IN from{};
  int length = sizeof from;
  StackResult r;
  if (isJsb(s)) {
    r = jsbCall(jsb<JSB_ACCEPT>(s, jsbAccept), socket, reinterpret_cast<SOCKADDR*>(&from), &length);
  } else {
    SOCKET made = ws<WSA_ACCEPT>(s, wsAccept)(SOCKET(socket), reinterpret_cast<SOCKADDR*>(&from), &length);
    r = wsResult(s, made == INVALID_SOCKET ? SOCKET_ERROR : int(made));
  }
  DWORD address = from.sin_addr;
  std::memcpy(peer, &address, 4);
  return r;
}

StackResult readableBytes(Session& s, int socket) {
  if (isJsb(s)) {
    StackResult ready = stackPoll(s, socket, true, false, false);
    return ready.failed() ? ready : StackResult{(ready.value & 1) ? 5 : 0, 0};
  }
  DWORD count = 0;
  StackResult r = wsResult(s, ws<WSA_IOCTLSOCKET>(s, wsIoctlSocket)(SOCKET(socket), FIONREAD, &count));
  return r.failed() ? r : StackResult{int(count), 0};
}

StackResult keepAlive(Session& s, int socket) {
  int16_t on = 1;
  if (isJsb(s)) {
    return jsbCall(jsb<JSB_SETSOCKOPT>(s, jsbSetSockOpt), socket, SOL_SOCKET, SO_KEEPALIVE,
                   reinterpret_cast<const char*>(&on), int(sizeof on));
  }
  return wsResult(s, ws<WSA_SETSOCKOPT>(s, wsSetSockOpt)(SOCKET(socket), SOL_SOCKET, SO_KEEPALIVE,
                                                         reinterpret_cast<const char*>(&on), sizeof on));
}

StackResult listenWith(Session& s, int socket, int backlog) {
  if (isJsb(s)) {
    return jsbCall(jsb<JSB_LISTEN>(s, jsbListen), socket, backlog);
  }
  return wsResult(s, ws<WSA_LISTEN>(s, wsListen)(SOCKET(socket), backlog));
}

StackResult localAddress(Session& s, int socket, BYTE address[4], WORD* portHost) {
  SOCKADDR_IN name{};
  StackResult r = stackLocalName(s, socket, &name);
  DWORD a = name.sin_addr;
  std::memcpy(address, &a, 4);
  WORD port = name.sin_port;
  *portHost = stackHtons(s, port);
  return r;
}

StackResult selectAsync(Session& s, int socket, HWND window, UINT message, LONG events) {
  if (isJsb(s) || !window) return {-1, 0};
  return wsResult(s, ws<WSA_WSAASYNCSELECT>(s, wsAsyncSelect)(SOCKET(socket), window, message, events));
}

void closeSocket(Session& s, int* socket) {
  if (*socket < 0) return;
  stackClose(s, *socket);
  *socket = -1;
}

}  // namespace ftpcore::server
