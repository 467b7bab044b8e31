// The session's asynchronous name lookups: the client's host name asked
// for when it connects, and the host of an anonymous user's e-mail address.
// Their completion reaches FTPSERVER as event kind 1; a session that waits
// for one is in the resolving state.
#include <platform/kernel.h>
#include <platform/winsock.h>

#include <cstring>

#include <ftpcore_strings.h>

#include "server/config_store.h"
#include "server/engine.h"

namespace ftpcore::server {

namespace {

Session& stackOf(ServerSession& s) { return *s.server->stack; }

bool canLookUp(ServerSession& s) {
  Session& stack = stackOf(s);
  return stack.stackKind == kStackWinsock && !s.server->lookupsDisabled && s.server->window;
}

void armed(ServerSession& s, HANDLE request, Lookup kind) {
  s.lookup = request;
  s.lookupFor = kind;
  s.lookupFound = false;
  s.lookupDeadline = GetTickCount() + DWORD(s.global.values[SERVERG_WAIT_4_NAME_ADDR]) * 1000;
}

void emailRefused(ServerSession& s, unsigned id) {
  s.loginState = LoginState::expectingUser;
  std::strcpy(s.status, "[no user]");
  reply(s, id);
}

// RESOLVE-PASSWORD: the e-mail host must name the client's own address.
void emailChecked(ServerSession& s) {
  if (!s.lookupFound) return emailRefused(s, kReplyEmailNotResolved);
  if (std::memcmp(s.lookupAddress, s.clientAddress, 4) != 0) return emailRefused(s, kReplyEmailNotYourAddress);
  completeLogin(s);
}

// RESOLVE-IP-ADDRESS: a client without a name gets the UNKNOWN-ADDRESS
// texts and is closed.
void refuseUnknownAddress(ServerSession& s) {
  SERVERGLOBAL lists{};
  SERVERREADGLOBAL(&lists, SERVERREAD_LISTS_ONLY | SERVERREAD_UNKNOWN_ADDRESS);
  std::vector<std::string> lines = blockToLines(lists.unknownAddress);
  if (lists.unknownAddress) GlobalFree(lists.unknownAddress);
  if (lines.empty()) lines.push_back(formatText(kStrUnknownAddress));
  s.loginState = LoginState::expectingUser;
  for (size_t i = 0; i + 1 < lines.size(); ++i)
    queueLine(s, kMaskNormal, formatText(kReplyRefusedLine, lines[i].c_str()));
  queueReply(s, DataState::close, kMaskNormal, "530 " + lines.back());
}

}  // namespace

const char* hostName(const char* answer) {
  HOSTENT host;
  std::memcpy(&host, answer, sizeof host);
  return host.h_name;
}

bool firstHostAddress(const char* answer, BYTE address[4]) {
  HOSTENT host;
  std::memcpy(&host, answer, sizeof host);
  if (!host.h_addr_list) return false;
  char* first = nullptr;
  std::memcpy(&first, host.h_addr_list, sizeof first);
  if (!first) return false;
  std::memcpy(address, first, 4);
  return true;
}

void startClientNameLookup(ServerSession& s) {
  // The module's reverse lookup takes IPv4 addresses only: an IPv6 client
  // stays without a name (and a user who needs one is refused).
  if (s.client.v6) return;
  if (!canLookUp(s) || !stackOf(s).winsockEntries[wsAsyncGetHostByAddr]) return;
  auto start = reinterpret_cast<WSA_WSAASYNCGETHOSTBYADDR>(stackOf(s).winsockEntries[wsAsyncGetHostByAddr]);
  HANDLE request = start(s.server->window, FTPSRVMSG_CLIENT_NAME, reinterpret_cast<const char*>(s.clientAddress), 4,
                         AF_INET, s.lookupAnswer, sizeof s.lookupAnswer);
  // A stack that cannot look names up is not asked again.
  if (!request) s.server->lookupsDisabled = true;
  else armed(s, request, Lookup::clientName);
}

void checkEmailHost(ServerSession& s) {
  size_t at = s.email.find('@');
  std::string host = at == std::string::npos ? "" : s.email.substr(at + 1);
  // Both lookups answer into the same record: the client's name, if still
  // awaited, gives way.
  cancelLookup(s);
  HANDLE request = 0;
  if (!host.empty() && canLookUp(s) && stackOf(s).winsockEntries[wsAsyncGetHostByName]) {
    auto start = reinterpret_cast<WSA_WSAASYNCGETHOSTBYNAME>(stackOf(s).winsockEntries[wsAsyncGetHostByName]);
    request = start(s.server->window, FTPSRVMSG_CLIENT_NAME, host.c_str(), s.lookupAnswer, sizeof s.lookupAnswer);
  }
  if (!request) return emailRefused(s, kReplyEmailNotResolved);
  armed(s, request, Lookup::email);
  s.state = DataState::resolving;
}

bool clientNamePending(const ServerSession& s) { return s.lookup && s.lookupFor == Lookup::clientName; }

void checkClientName(ServerSession& s) {
  if (clientNamePending(s)) {
    s.state = DataState::resolving;
    return;
  }
  refuseUnknownAddress(s);
}

void lookupFinished(ServerSession& s, DWORD detail) {
  if (!s.lookup) return;
  s.lookup = 0;
  if (HIWORD(detail)) return;
  if (s.lookupFor == Lookup::clientName) {
    const char* name = hostName(s.lookupAnswer);
    if (name) std::strncpy(s.clientName, name, sizeof s.clientName - 1);
  } else if (s.lookupFor == Lookup::email) {
    s.lookupFound = firstHostAddress(s.lookupAnswer, s.lookupAddress);
  }
}

void cancelLookup(ServerSession& s) {
  if (!s.lookup) return;
  auto cancel = reinterpret_cast<WSA_WSACANCELASYNCREQUEST>(stackOf(s).winsockEntries[wsCancelAsyncRequest]);
  if (cancel) cancel(s.lookup);
  s.lookup = 0;
}

bool runResolving(ServerSession& s, DWORD now) {
  if (s.lookup && int(now - s.lookupDeadline) < 0) return false;
  cancelLookup(s);
  s.state = DataState::readCommands;
  if (s.lookupFor == Lookup::email) emailChecked(s);
  else completeLogin(s);
  return true;
}

}  // namespace ftpcore::server
