// The socket operations over the bound entries.
#include "transport/stack_calls.h"

#include <platform/winsock_tls.h>

#include <cstring>

namespace ftpcore {

namespace {

template <typename F>
F ws(Session& s, WinsockEntry e) {
  return reinterpret_cast<F>(s.winsockEntries[e]);
}

template <typename F>
F jsb(Session& s, JsbEntry e) {
  return reinterpret_cast<F>(s.jsbEntries[e]);
}

bool isJsb(const Session& s) { return s.stackKind == kStackJsb; }

// A client session's sockets follow its control connection's family: on
// an IPv6 connection every data socket is IPv6 as well (only a module with
// the IPv6 entries makes one).
bool onIpv6(const Session& s) { return s.controlV6 && !isJsb(s); }

// A Windows Sockets call's outcome, with its error read right after it.
StackResult wsResult(Session& s, int value) {
  if (value != SOCKET_ERROR) return {value, 0};
  return {-1, ws<WSA_WSAGETLASTERROR>(s, wsGetLastError)()};
}

StackResult setOption(Session& s, int socket, int option, const void* value, int length) {
  if (isJsb(s)) {
    return jsbCall(jsb<JSB_SETSOCKOPT>(s, jsbSetSockOpt), socket, SOL_SOCKET, option, static_cast<const char*>(value),
                   length);
  }
  return wsResult(s, ws<WSA_SETSOCKOPT>(s, wsSetSockOpt)(SOCKET(socket), SOL_SOCKET, option,
                                                         static_cast<const char*>(value), length));
}

}  // namespace

short foldError(const Session& s, int error) {
  return short(isJsb(s) ? error + FTPERR_JSB_BIAS : error - FTPERR_WINSOCK_BIAS);
}

bool wouldBlock(const Session& s, int error) {
  return isJsb(s) ? error == JSB_EWOULDBLOCK : error == WSAEWOULDBLOCK || error == WSAEINPROGRESS;
}

int refusedError(const Session& s) { return isJsb(s) ? JSB_ECONNREFUSED : WSAECONNREFUSED; }

StackResult stackSocket(Session& s) {
  if (isJsb(s)) {
    int protocol = (s.stackVendor == 7 || s.stackVendor == 8) ? 0 : IPPROTO_TCP;
    return jsbCall(jsb<JSB_SOCKET>(s, jsbSocket), AF_INET, SOCK_STREAM, protocol);
  }
  SOCKET made = ws<WSA_SOCKET>(s, wsSocket)(onIpv6(s) ? AF_INET6 : AF_INET, SOCK_STREAM, 0);
  return wsResult(s, made == INVALID_SOCKET ? SOCKET_ERROR : int(made));
}

StackResult stackReuseAddress(Session& s, int socket) {
  int16_t on = 1;
  return setOption(s, socket, SO_REUSEADDR, &on, sizeof on);
}

StackResult stackBind(Session& s, int socket, WORD portNetwork) {
  if (onIpv6(s)) {
    SOCKADDR_IN6 any6{};
    any6.sin6_family = AF_INET6;
    any6.sin6_port = portNetwork;
    return wsResult(s, ws<WSA_BIND>(s, wsBind)(SOCKET(socket), reinterpret_cast<SOCKADDR*>(&any6), sizeof any6));
  }
  SOCKADDR_IN any{};
  any.sin_family = AF_INET;
  any.sin_port = portNetwork;
  if (isJsb(s)) {
    return jsbCall(jsb<JSB_BIND>(s, jsbBind), socket, reinterpret_cast<SOCKADDR*>(&any), sizeof any);
  }
  return wsResult(s, ws<WSA_BIND>(s, wsBind)(SOCKET(socket), reinterpret_cast<SOCKADDR*>(&any), sizeof any));
}

StackResult stackNonBlocking(Session& s, int socket, bool on) {
  if (isJsb(s)) {
    return jsbCall(jsb<JSB_FCNTL>(s, jsbFcntl), socket, JSB_F_SETFL, on ? JSB_FNDELAY : 0);
  }
  DWORD value = on ? 1 : 0;
  return wsResult(s, ws<WSA_IOCTLSOCKET>(s, wsIoctlSocket)(SOCKET(socket), FIONBIO, &value));
}

StackResult stackConnect(Session& s, int socket, const SOCKADDR_IN& to) {
  if (isJsb(s)) {
    return jsbCall(jsb<JSB_CONNECT>(s, jsbConnect), socket, reinterpret_cast<const SOCKADDR*>(&to), sizeof to);
  }
  return wsResult(s, ws<WSA_CONNECT>(s, wsConnect)(SOCKET(socket), reinterpret_cast<const SOCKADDR*>(&to), sizeof to));
}

StackResult stackListen(Session& s, int socket) {
  if (isJsb(s)) {
    return jsbCall(jsb<JSB_LISTEN>(s, jsbListen), socket, 1);
  }
  return wsResult(s, ws<WSA_LISTEN>(s, wsListen)(SOCKET(socket), 1));
}

StackResult stackAccept(Session& s, int socket) {
  if (onIpv6(s)) {
    SOCKADDR_IN6 peer6{};
    int length6 = sizeof peer6;
    SOCKET made = ws<WSA_ACCEPT>(s, wsAccept)(SOCKET(socket), reinterpret_cast<SOCKADDR*>(&peer6), &length6);
    return wsResult(s, made == INVALID_SOCKET ? SOCKET_ERROR : int(made));
  }
  SOCKADDR_IN peer{};
  int length = sizeof peer;
  if (isJsb(s)) {
    return jsbCall(jsb<JSB_ACCEPT>(s, jsbAccept), socket, reinterpret_cast<SOCKADDR*>(&peer), &length);
  }
  SOCKET made = ws<WSA_ACCEPT>(s, wsAccept)(SOCKET(socket), reinterpret_cast<SOCKADDR*>(&peer), &length);
  return wsResult(s, made == INVALID_SOCKET ? SOCKET_ERROR : int(made));
}

StackResult stackLocalName(Session& s, int socket, SOCKADDR_IN* name) {
  int length = sizeof *name;
  std::memset(name, 0, sizeof *name);
  if (onIpv6(s)) {
    // Only the port has room in the IPv4 record; the address stays 0.
    SOCKADDR_IN6 name6{};
    int length6 = sizeof name6;
    StackResult r = wsResult(s, ws<WSA_GETSOCKNAME>(s, wsGetSockName)(SOCKET(socket),
                                                                      reinterpret_cast<SOCKADDR*>(&name6), &length6));
    name->sin_family = AF_INET;
    name->sin_port = name6.sin6_port;
    return r;
  }
  if (isJsb(s)) {
    return jsbCall(jsb<JSB_GETSOCKNAME>(s, jsbGetSockName), socket, reinterpret_cast<SOCKADDR*>(name), &length);
  }
  return wsResult(s, ws<WSA_GETSOCKNAME>(s, wsGetSockName)(SOCKET(socket), reinterpret_cast<SOCKADDR*>(name), &length));
}

StackResult stackReceive(Session& s, int socket, char* buffer, int length) {
  if (isJsb(s)) {
    return jsbCall(jsb<JSB_RECV>(s, jsbRecv), socket, buffer, length, 0);
  }
  StackResult got = wsResult(s, ws<WSA_RECV>(s, wsRecv)(SOCKET(socket), buffer, length, 0));
  // A peer that closes a TLS connection without TLS's closing alert ends
  // it here as a close would: vsftpd, curl and others end data connections
  // so, and the transfer's reply on the protected control connection is
  // what says that a file came whole.
  if (got.failed() && got.error == WSATLS_ETRUNCATED) return {0, 0};
  return got;
}

StackResult stackSend(Session& s, int socket, const char* buffer, int length, bool urgent) {
  int flags = urgent ? MSG_OOB : 0;
  if (isJsb(s)) {
    return jsbCall(jsb<JSB_SEND>(s, jsbSend), socket, buffer, length, flags);
  }
  return wsResult(s, ws<WSA_SEND>(s, wsSend)(SOCKET(socket), buffer, length, flags));
}

bool stackCanSendFromFile(const Session& s) { return !isJsb(s) && s.winsockSendFromFile; }

StackResult stackSendFromFile(Session& s, int socket, WORD dosHandle, int length) {
  auto entry = reinterpret_cast<WSA_SENDFROMFILE>(s.winsockSendFromFile);
  return wsResult(s, entry(SOCKET(socket), dosHandle, length));
}

StackResult stackLinger(Session& s, int socket, bool on, int seconds) {
  LINGER value{WORD(on ? 1 : 0), WORD(seconds)};
  return setOption(s, socket, SO_LINGER, &value, sizeof value);
}

StackResult stackBufferSize(Session& s, int socket, int option, int bytes) {
  int32_t value = bytes;
  return setOption(s, socket, option, &value, sizeof value);
}

StackResult stackClose(Session& s, int socket) {
  if (isJsb(s)) {
    return jsbCall(jsb<JSB_CLOSESOCKET>(s, jsbCloseSocket), socket);
  }
  return wsResult(s, ws<WSA_CLOSESOCKET>(s, wsCloseSocket)(SOCKET(socket)));
}

StackResult stackPoll(Session& s, int socket, bool read, bool write, bool except) {
  TIMEVAL zero{0, 0};
  if (isJsb(s)) {
    if (socket < 0 || socket >= JSB_MAX_SOCKETS) return {-1, JSB_EBADF};
    DWORD bit = DWORD(1) << socket;
    DWORD r = read ? bit : 0, w = write ? bit : 0, e = except ? bit : 0;
    int16_t error = 0;
    int rc = jsb<JSB_SELECT>(s, jsbSelect)(socket + 1, read ? &r : nullptr, write ? &w : nullptr, except ? &e : nullptr,
                                           &zero, &error);
    if (rc < 0) return {-1, error};
    return {((r & bit) ? 1 : 0) | ((w & bit) ? 2 : 0) | ((e & bit) ? 4 : 0), 0};
  }
  WSAFDSET r{}, w{}, e{};
  r.fd_count = read ? 1 : 0;
  w.fd_count = write ? 1 : 0;
  e.fd_count = except ? 1 : 0;
  r.fd_array[0] = w.fd_array[0] = e.fd_array[0] = SOCKET(socket);
  StackResult selected = wsResult(s, ws<WSA_SELECT>(s, wsSelect)(0, read ? &r : nullptr, write ? &w : nullptr,
                                                                 except ? &e : nullptr, &zero));
  if (selected.failed()) return selected;
  auto isSet = ws<WSA_WSAFDISSET>(s, wsFdIsSet);
  int bits = 0;
  if (read && isSet(SOCKET(socket), &r)) bits |= 1;
  if (write && isSet(SOCKET(socket), &w)) bits |= 2;
  if (except && isSet(SOCKET(socket), &e)) bits |= 4;
  return {bits, 0};
}

WORD stackHtons(Session& s, WORD value) {
  return isJsb(s) ? jsb<JSB_HTONS>(s, jsbHtons)(value) : ws<WSA_HTONS>(s, wsHtons)(value);
}

DWORD stackInetAddr(Session& s, const char* text) {
  if (!isJsb(s)) return ws<WSA_INET_ADDR>(s, wsInetAddr)(text);
  // Libraries before version 2.1 take no error argument.
  if (s.stackVersion < 0x0201) return jsb<JSB_INET_ADDR_OLD>(s, jsbInetAddr)(text);
  int16_t error = 0;
  return jsb<JSB_INET_ADDR>(s, jsbInetAddr)(text, &error);
}

HOSTENT* stackLookup(Session& s, const char* name, int* error) {
  if (isJsb(s)) {
    int16_t failure = 0;
    HOSTENT* host = jsb<JSB_PGETHOSTBYNAME>(s, jsbGetHostByName)(name, &failure);
    *error = failure;
    return host;
  }
  HOSTENT* host = ws<WSA_GETHOSTBYNAME>(s, wsGetHostByName)(name);
  *error = host ? 0 : ws<WSA_WSAGETLASTERROR>(s, wsGetLastError)();
  return host;
}

}  // namespace ftpcore
