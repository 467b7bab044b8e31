// Starting the server, taking connections into slots, stopping sessions
// and the server.
#include <platform/kernel.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

#include <ftpcore_strings.h>

#include "server/config_store.h"
#include "server/engine.h"
#include "server/server_sockets.h"
#include "session/result_codes.h"
#include "transport/stack_calls6.h"

namespace ftpcore::server {

namespace {

// 32 clients may arrive at once; a backlog of 5 drops the rest until
// their handshakes time out under load.
constexpr int kListenBacklog = kSlots;
constexpr WORD kDefaultPort = 21;
constexpr DWORD kHour = 3600000;
constexpr short kRefused = -1;  // a taken slot, or a client at its limit

const char* const kWeekdays[] = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};

std::string clockText(const PLATFORMTIME& t) {
  char text[32];
  std::snprintf(text, sizeof text, "%02u:%02u:%02u", t.hour, t.minute, t.second);
  return text;
}

// The date as three two-digit numbers in the order of the short-date setting.
std::string dateText(const PLATFORMTIME& t) {
  char order[8] = "";
  GetProfileString("intl", "iDate", "0", order, sizeof order);
  unsigned year = t.year % 100, a = t.month, b = t.day, c = year;
  if (order[0] == '1') a = t.day, b = t.month;
  if (order[0] == '2') a = year, b = t.month, c = t.day;
  char text[32];
  std::snprintf(text, sizeof text, "%02u/%02u/%02u", a, b, c);
  return text;
}

// LISTEN-ADDRESS and LISTEN-PORT of the global profile; every local
// address and port 21 when they are absent.
// An IPv6 address listens on IPv6 only, except "::", which takes IPv4
// peers too where the host lets an IPv6 socket do so.
NetAddress configuredAddress(Session& stack, bool* bothFamilies) {
  *bothFamilies = false;
  NetAddress address;
  std::string text = profileString(kGlobalSection, "LISTEN-ADDRESS", "", globalProfile());
  if (text.empty() || text == "*") return address;
  if (parseLiteral(text, &address)) {
    static constexpr BYTE kAny[16] = {};
    *bothFamilies = address.v6 && std::memcmp(address.bytes, kAny, 16) == 0;
    return address;
  }
  DWORD dotted = stackInetAddr(stack, text.c_str());
  std::memcpy(address.bytes, &dotted, 4);
  return address;
}

void freeSession(ServerSession* s) {
  if (s->bufferHandle) {
    GlobalUnlock(s->bufferHandle);
    GlobalFree(s->bufferHandle);
  }
  forgetServerSession(s->handle);
  delete s;
}

void applyGlobalLimits(ServerSession& s) {
  s.filter = s.global.values[SERVERG_LOGGING_FILTER];
  s.slice = s.global.values[SERVERG_TIME_SLICE] ? s.global.values[SERVERG_TIME_SLICE] : kHour;
  s.boost = s.global.values[SERVERG_TIME_SLICE_BOOST];
  s.maxIdle = DWORD(s.global.values[SERVERG_MAX_IDLE_TIME]) * 60000;
  s.maxLogin = DWORD(s.global.values[SERVERG_MAX_LOGIN_TIME]) * 60000;
  s.maxLoggingIn = DWORD(s.global.values[SERVERG_MAX_LOGGING_IN_TIME]) * 60000;
  s.sessionTimeout = s.global.values[SERVERG_TIMEOUT_SESSION] ? DWORD(s.global.values[SERVERG_TIMEOUT_SESSION]) * 1000
                                                              : kHour;
}

void sendBanner(ServerSession& s) {
  PLATFORMTIME now{};
  PlatformGetLocalTime(&now);
  std::string date = dateText(now), time = clockText(now);
  std::string when = date + " " + time;
  s.greetingClock[0] = BYTE(std::atoi(date.c_str()));
  s.greetingClock[1] = BYTE(std::atoi(date.c_str() + 3));
  s.greetingClock[2] = BYTE(std::atoi(date.c_str() + 6));
  s.greetingClock[3] = BYTE(now.hour);
  s.greetingClock[4] = BYTE(now.minute);
  s.greetingClock[5] = BYTE(now.second);
  reply(s, DataState::readCommands, kMaskNormal, kReplyGreetingVersion, "4", "00", kWeekdays[now.dayOfWeek % 7],
        when.c_str());
}

void refuseAddress(ServerSession& s) {
  SERVERREADGLOBAL(&s.global, SERVERREAD_LISTS_ONLY | SERVERREAD_INVALID_ADDRESS);
  std::vector<std::string> lines = blockToLines(s.global.invalidAddress);
  if (s.global.invalidAddress) GlobalFree(s.global.invalidAddress);
  s.global.invalidAddress = 0;
  if (lines.empty()) {
    queueReply(s, DataState::close, kMaskNormal, "530 " + formatText(kStrInvalidAddress));
    return;
  }
  for (size_t i = 0; i + 1 < lines.size(); ++i)
    queueLine(s, kMaskNormal, formatText(kReplyRefusedLine, lines[i].c_str()));
  queueReply(s, DataState::close, kMaskNormal, "530 " + lines.back());
}

int sessionsFrom(const ServerRecord& server, const NetAddress& address) {
  int count = 0;
  for (const ServerSession* s : server.slots)
    if (s && sameHost(s->client, address)) ++count;
  return count;
}

// A connection the server cannot take is told so before it is closed, or
// the client could not tell a full server from a broken one. Nothing waits
// in a fresh socket's send buffer, so the one short line goes at once.
void refuseConnection(ServerRecord& server, int socket, int current) {
  Session& stack = *server.stack;
  std::string text = formatText(kReplyTooManyUsers, LONG(current));
  if (server.global.values[SERVERG_LOGGING_FILTER] & kMaskNormal) logServer(server, FTPSRVN_REPLY, text);
  text += "\r\n";
  stackNonBlocking(stack, socket, true);
  stackSend(stack, socket, text.data(), int(text.size()), false);
  stackClose(stack, socket);
}

}  // namespace

void sendConnectionBanner(ServerSession& s) { sendBanner(s); }

}  // namespace ftpcore::server

using namespace ftpcore;
using namespace ftpcore::server;

FTPCORE_API FTPSERVERHANDLE FTPSERVERSTART(FTPHANDLE listening, HWND window, FTPNOTIFY* sink, short* error,
                                           WORD* listeningSocket) {
  short ignored = 0;
  if (!error) error = &ignored;
  *error = kOk;
  Session* stack = findSession(listening);
  if (!stack) {
    *error = kInvalidHandle;
    return 0;
  }
  if (stack->stackKind == kStackDos) {
    *error = kStackNotSupported;
    return 0;
  }
  auto* server = new (std::nothrow) ServerRecord;
  if (!server) {
    *error = kNoMemory;
    return 0;
  }
  setCurrentSink(sink);
  server->listening = listening;
  server->stack = stack;
  server->window = window;
  SERVERREADGLOBAL(&server->global, 0);
  server->maxPerAddress = profileNumber(kGlobalSection, kMaxPerAddressKey, kMaxPerAddressDefault, globalProfile());
  readExtensionSettings(*server);
  WORD port = profileNumber(kGlobalSection, "LISTEN-PORT", kDefaultPort, globalProfile());
  bool bothFamilies = false;
  NetAddress address = configuredAddress(*stack, &bothFamilies);
  address.port = port;
  StackResult made = stackSocketFor(*stack, address.v6);
  int socket = made.value;
  StackResult step = made;
  if (!step.failed()) step = stackReuseAddress(*stack, socket);
  if (!step.failed() && address.v6) step = stackV6Only(*stack, socket, !bothFamilies);
  if (!step.failed()) step = stackBindAddress(*stack, socket, address);
  if (!step.failed()) step = stackNonBlocking(*stack, socket, true);
  if (!step.failed()) keepAlive(*stack, socket);
  if (!step.failed()) step = listenWith(*stack, socket, kListenBacklog);
  if (step.failed()) {
    *error = foldError(*stack, step.error);
    char text[256] = "";
    FTPGETERRORSTRING(listening, *error, text, sizeof text);
    if (sink && sink->callback) sink->callback(sink->window, FTPSRVN_ERROR, 0, text);
    if (socket >= 0) stackClose(*stack, socket);
    delete server;
    return 0;
  }
  server->listenSocket = socket;
  server->listenV6 = address.v6;
  if (stack->stackKind == kStackWinsock && server->global.values[SERVERG_EVENT_DRIVEN]) {
    StackResult async = selectAsync(*stack, socket, window, FTPSRVMSG_ACCEPT, FD_ACCEPT);
    server->eventDriven = !async.failed();
  }
  server->handle = registerServer(server);
  setUpServerTls(*server);
  if (listeningSocket) *listeningSocket = WORD(socket);
  PLATFORMTIME now{};
  PlatformGetLocalTime(&now);
  std::snprintf(server->startText, sizeof server->startText, "%s %s", kWeekdays[now.dayOfWeek % 7],
                dateText(now).c_str());
  logServer(*server, FTPSRVN_INFO, server->startText);
  logServer(*server, FTPSRVN_INFO, formatText(kLogServerStarting, clockText(now).c_str()));
  event(FTPSRVN_STARTED, 0);
  event(FTPSRVN_REFRESH, 0);
  if (sink && sink->commandWindow) PostMessage(sink->commandWindow, FTPSRVMSG_STATE, 0, FTPSRV_STATE_STARTED);
  return server->handle;
}

FTPCORE_API FTPSERVERSESSION FTPSERVERLISTEN(FTPSERVERHANDLE handle, WORD slot, WORD* controlSocket, WORD* dataSocket,
                                             FTPNOTIFY* sink, short* error) {
  short ignored = 0;
  if (!error) error = &ignored;
  *error = kOk;
  ServerRecord* server = findServer(handle);
  if (!server || slot >= kSlots) {
    *error = -1;
    return 0;
  }
  setCurrentSink(sink);
  Session& stack = *server->stack;
  NetAddress from;
  StackResult accepted = stackAcceptPeer(stack, server->listenSocket, server->listenV6, &from);
  if (accepted.failed()) return 0;
  // An IPv6 peer has no four-byte address: its 0.0.0.0 matches no IPv4
  // rule and no IPv4 data connection.
  BYTE peer[4] = {};
  if (!from.v6) std::memcpy(peer, from.bytes, 4);
  int socket = accepted.value;
  // A taken slot (the server program has none free) or a client address at
  // its limit refuses the connection with a reply; nothing else changes.
  if (server->slots[slot]) {
    refuseConnection(*server, socket, server->sessions);
    *error = kRefused;
    return 0;
  }
  int fromPeer = sessionsFrom(*server, from);
  if (server->maxPerAddress && fromPeer >= server->maxPerAddress) {
    refuseConnection(*server, socket, fromPeer);
    *error = kRefused;
    return 0;
  }
  auto* s = new (std::nothrow) ServerSession;
  if (!s) {
    stackClose(stack, socket);
    *error = kNoMemory;
    return 0;
  }
  s->server = server;
  s->handle = registerServerSession(s);
  s->controlSocket = socket;
  std::memcpy(s->clientAddress, peer, 4);
  s->client = from;
  stackLocalNameOf(stack, socket, server->listenV6, &s->local);
  if (!s->local.v6) std::memcpy(s->serverAddress, s->local.bytes, 4);
  stackNonBlocking(stack, socket, true);
  keepAlive(stack, socket);
  if (server->eventDriven) selectAsync(stack, socket, server->window, FTPSRVMSG_CONTROL, FD_READ | FD_WRITE | FD_CLOSE);
  s->slot = slot;
  server->slots[slot] = s;
  ++server->sessions;
  s->global = server->global;
  s->global.welcomeAll = s->global.welcomeUser = s->global.welcomeAnon = 0;
  s->global.unknownAddress = s->global.invalidAddress = 0;
  applyGlobalLimits(*s);
  server->roundSlice = std::clamp<DWORD>(server->global.values[SERVERG_TIME_SLICE], 10, 1000);
  s->processId = server->nextProcessId++;
  std::strcpy(s->status, "[no user]");
  s->connectTime = s->lastCommand = s->loggingInSince = GetTickCount();
  PlatformGetLocalTime(&s->connectedAt);
  if ((s->filter & 0x10) && !from.v6)
    logLine(*s, FTPSRVN_INFO,
            formatText(peer[0] == 127 ? kLogLoopbackConnection : kLogConnection, LONG(peer[0]), LONG(peer[1]),
                       LONG(peer[2]), LONG(peer[3]), LONG(s->processId)));
  else if (s->filter & 0x10)
    logLine(*s, FTPSRVN_INFO,
            formatText(isLoopback(from) ? kLogLoopbackConnectionText : kLogConnectionText, addressText(from).c_str(),
                       LONG(s->processId)));
  if (from.v6 ? !addressAllowed6(from) : !addressAllowed(peer)) {
    refuseAddress(*s);
  } else {
    sendBanner(*s);
    startClientNameLookup(*s);
  }
  if (controlSocket) *controlSocket = WORD(socket);
  if (dataSocket) *dataSocket = 0xFFFF;
  event(FTPSRVN_SESSION_CHANGED, 0);
  return s->handle;
}

FTPCORE_API short FTPSERVERSTOPSESSION(FTPSERVERHANDLE handle, FTPSERVERSESSION session, WORD reason, FTPNOTIFY* sink) {
  ServerRecord* server = findServer(handle);
  ServerSession* s = findServerSession(session);
  if (!server || !s || s->server != server) return 1;
  if (s->inUse) {
    s->stopRequested = true;
    return kInProgress;
  }
  setCurrentSink(sink);
  Session& stack = *server->stack;
  closeFileAndMatch(*s);
  cancelLookup(*s);
  if (s->lastError) logError(*s, s->lastError);
  static const unsigned kReasonReply[] = {0, kReplyServerGoingDown, 0, kReplyLoggedOutByManager,
                                          kReplyUserDisconnected};
  unsigned id = reason < 5 ? kReasonReply[reason] : 0;
  if (id) {
    std::string text = formatText(id) + "\r\n";
    if (s->filter & 0x12) logLine(*s, FTPSRVN_REPLY, formatText(id));
    stackSend(stack, s->controlSocket, text.data(), int(text.size()), false);
  }
  closeData(*s);
  closeSocket(stack, &s->controlSocket);
  bool wasLoggedIn = s->loggedIn;
  if (wasLoggedIn) logout(*s);
  std::strcpy(s->status, "[remove]");
  event(FTPSRVN_SESSION_CHANGED, 0);
  if (s->filter & 0x10) logLine(*s, FTPSRVN_INFO, formatText(kLogProcessRemoved, LONG(s->processId)));
  if (s->user.directories) GlobalFree(s->user.directories);
  server->slots[s->slot] = nullptr;
  --server->sessions;
  if (wasLoggedIn) {
    event(FTPSRVN_LOGGED_OUT, 0);
    event(FTPSRVN_USERS, WORD(server->loggedIn));
  }
  event(FTPSRVN_REFRESH, 0);
  freeSession(s);
  return kOk;
}

FTPCORE_API short FTPSERVERSTOP(FTPSERVERHANDLE handle, FTPNOTIFY* sink) {
  ServerRecord* server = findServer(handle);
  if (!server) return 1;
  if (server->sessions > 0) return kInProgress;
  for (ServerSession* s : server->slots)
    if (s) return kInProgress;
  setCurrentSink(sink);
  int socket = server->listenSocket;
  closeSocket(*server->stack, &socket);
  forgetServer(handle);
  // The last logouts' statistics are on disk before the server is gone.
  drainStatistics();
  PLATFORMTIME now{};
  PlatformGetLocalTime(&now);
  event(FTPSRVN_STOPPED, 0);
  logServer(*server, FTPSRVN_INFO, formatText(kLogServerStopped, clockText(now).c_str()));
  event(FTPSRVN_STOPPED, 0);
  event(FTPSRVN_REFRESH, 0);
  if (sink && sink->commandWindow) PostMessage(sink->commandWindow, FTPSRVMSG_STATE, 0, FTPSRV_STATE_STOPPED);
  freeServerTls(*server);
  delete server;
  return kOk;
}
