#include "server_loop.h"

#include <platform/kernel.h>
#include <platform/user.h>
#include <platform/winsock.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

constexpr int kSlots = 32;
// An idle session is called again after this even without an event: the
// engine's deadlines (data-connection waits, replies that do not move) are
// counted in seconds, and such a call costs it one readable-byte check.
constexpr DWORD kIdleRecall = 1000;
constexpr WORD kNoSocket = 0xFFFF;

struct Slot {
  FTPSERVERSESSION session = 0;
  WORD controlSocket = kNoSocket;
  WORD dataSocket = kNoSocket;
  WORD lookup = 0;  // the engine's name lookup under way
  DWORD due = 0;
  bool dueNow = false;
};

ServerLoop gLoopStorage;
ServerLoop* gLoop = &gLoopStorage;
Slot gSlots[kSlots];
// Each round starts one slot further on: a round that always began at slot
// 0 would serve the late slots last every time, and their clients would see
// their first byte up to a whole round of transfers later.
int gRoundStart = 0;

DWORD now() { return GetTickCount(); }

// With EVENT-DRIVEN off (or not a number) no socket messages come: each
// round takes the pending connections and calls every session, and the
// engine's accepts and receives that would block add their sockets to the
// next idle wait, which ends as soon as one of them is ready.
bool polled() {
  static const bool value = SERVERREADGLOBALVALUE(SERVERG_EVENT_DRIVEN) == 0;
  return value;
}

// One engine call and what its code asks for next.
void call(int index, WORD kind, DWORD detail) {
  Slot& slot = gSlots[index];
  if (!slot.session) return;
  WORD data = kNoSocket;
  short code = FTPSERVER(gLoop->server, slot.session, kind, &slot.lookup, &data, detail, &gLoop->sink);
  slot.dataSocket = data;
  if (code == 0) {
    slot = Slot{};
    return;
  }
  slot.dueNow = code != 1;
  slot.due = now() + (code == 1 ? kIdleRecall : 0);
}

void acceptConnections() {
  for (int guard = 0; guard < 64; ++guard) {
    int free = -1;
    for (int i = 0; i < kSlots && free < 0; ++i)
      if (!gSlots[i].session) free = i;
    WORD control = kNoSocket, data = kNoSocket;
    short error = 0;
    // With every slot taken the engine accepts the connection and closes
    // it at once: the client sees a clean close.
    FTPSERVERSESSION session = FTPSERVERLISTEN(gLoop->server, WORD(free < 0 ? 0 : free), &control, &data, &gLoop->sink,
                                               &error);
    if (!session) {
      if (error == 0) return;
      continue;
    }
    gSlots[free] = Slot{session, control, data, 0, now(), true};
    // The session's name lookup is already under way and its completion
    // may be the next message: one call now learns its handle, so the
    // completion finds the slot.
    call(free, FTPSRV_SCHEDULE, 0);
  }
}

int slotOfSocket(WORD socket, bool control) {
  for (int i = 0; i < kSlots; ++i) {
    if (!gSlots[i].session) continue;
    if ((control ? gSlots[i].controlSocket : gSlots[i].dataSocket) == socket) return i;
  }
  return -1;
}

// One round: every session that is due gets one call.
bool runRound() {
  FTPSERVERSETVALUE(gLoop->server, 1, 0);
  bool more = false;
  DWORD t = now();
  int start = gRoundStart;
  gRoundStart = (gRoundStart + 1) % kSlots;
  for (int step = 0; step < kSlots; ++step) {
    int i = (start + step) % kSlots;
    Slot& slot = gSlots[i];
    if (!slot.session || (!polled() && !slot.dueNow && int(t - slot.due) < 0)) continue;
    call(i, FTPSRV_SCHEDULE, 0);
    more = more || (gSlots[i].session && gSlots[i].dueNow);
  }
  return more;
}

DWORD nextWait() {
  DWORD wait = kIdleRecall;
  DWORD t = now();
  for (const Slot& slot : gSlots)
    if (slot.session) wait = std::min<DWORD>(wait, int(slot.due - t) > 0 ? slot.due - t : 0);
  return wait;
}

void stopAll() {
  for (Slot& slot : gSlots) {
    if (slot.session) FTPSERVERSTOPSESSION(gLoop->server, slot.session, FTPSRV_STOP_SERVER_DOWN, &gLoop->sink);
    slot = Slot{};
  }
}

}  // namespace

ServerLoop& currentLoop() { return *gLoop; }

void forEachSession(const std::function<void(FTPSERVERSESSION)>& visit) {
  for (const Slot& slot : gSlots)
    if (slot.session) visit(slot.session);
}

namespace {

// A session's log line starts "(N) " with its process number; the slot
// holding that session gives the client's address.
std::string clientOfLine(const char* line) {
  if (line[0] != '(') return "";
  char* end = nullptr;
  long number = std::strtol(line + 1, &end, 10);
  if (!end || *end != ')') return "";
  for (const Slot& slot : gSlots) {
    if (!slot.session || FTPSERVERGETVALUE(slot.session, FTPSRVV_PROCESS_ID) != number) continue;
    char address[16] = "";
    FTPSERVERGETSTRING(gLoop->server, slot.session, FTPSRVS_ADDRESS, address, sizeof address);
    return address;
  }
  return "";
}

}  // namespace

void serverSink(HWND, WORD code, WORD, void* data) {
  if (code >= FTPSRVN_INFO && code <= FTPSRVN_COMMAND && data && gLoop->log) {
    const char* line = static_cast<char*>(data);
    gLoop->log->write(line, clientOfLine(line));
  }
  if (code == FTPSRVN_SHUTDOWN) gLoop->quit = true;
  if (code == FTPSRVN_REFRESH ||
      (code >= FTPSRVN_SESSION_CHANGED && code <= FTPSRVN_LOGGED_OUT && code != FTPSRVN_SHUTDOWN))
    gLoop->statusDirty = true;
}

LRESULT serverWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case FTPSRVMSG_ACCEPT: acceptConnections(); return 0;
    case FTPSRVMSG_CONTROL: {
      int i = slotOfSocket(WORD(wParam), true);
      if (i >= 0) call(i, FTPSRV_CONTROL_EVENT, DWORD(lParam));
      return 0;
    }
    case FTPSRVMSG_CLIENT_NAME:
      for (int i = 0; i < kSlots; ++i)
        if (gSlots[i].session && gSlots[i].lookup == WORD(wParam)) call(i, FTPSRV_LOOKUP_DONE, DWORD(lParam));
      return 0;
    case FTPSRVMSG_DATA: {
      int i = slotOfSocket(WORD(wParam), false);
      if (i >= 0) call(i, FTPSRV_DATA_EVENT, DWORD(lParam));
      return 0;
    }
    default: return DefWindowProc(window, message, wParam, lParam);
  }
}

void runServerLoop(ServerLoop& loop) {
  gLoop = &loop;
  while (!loop.quit) {
    MSG msg;
    while (!loop.quit && PeekMessage(&msg, 0, 0, 0, PM_REMOVE)) {
      if (msg.message == WM_QUIT) loop.quit = true;
      TranslateMessage(&msg);
      DispatchMessage(&msg);
    }
    if (loop.quit) break;
    if (polled()) acceptConnections();
    bool more = runRound();
    if (loop.statusDirty && loop.refreshStatus) {
      loop.statusDirty = false;
      loop.refreshStatus();
    }
    // A busy polled round still ends in a wait that returns at once: it
    // spends the sockets the round added, which would pile up otherwise.
    if (!more) PlatformIdleWait(polled() ? kIdleRecall : nextWait());
    else if (polled()) PlatformIdleWait(0);
  }
  stopAll();
}
