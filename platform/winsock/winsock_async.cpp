// Asynchronous name lookups and asynchronous selection.
//
// A lookup runs on a worker thread of its own and posts its completion to
// the caller's window; the caller's buffer is written only while the
// request is still wanted, under the same lock that a cancel takes, so a
// cancelled request never touches memory the caller may have freed.
// Asynchronous selection watches the descriptor through the platform's
// queue; events are posted once and re-enabled by the call that consumes
// them (recv re-enables FD_READ, accept FD_ACCEPT, a send that would block
// FD_WRITE), as Windows Sockets does.
#include <platform/user.h>

#include <algorithm>
#include <cstring>
#include <list>
#include <mutex>
#include <string>
#include <thread>

#include "winsock_state.h"

#define WINSOCK_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

struct Lookup {
  HANDLE id = 0;
  HWND window = 0;
  UINT message = 0;
  char* buffer = nullptr;
  int capacity = 0;
  bool cancelled = false;
  bool done = false;
  bool finished = false;  // the worker has returned
  std::thread worker;
};

std::mutex gLookupMutex;
std::list<Lookup> gLookups;
WORD gNextLookupId = 1;

void complete(Lookup& lookup, int error, const sockets::HostAnswer& answer) {
  std::lock_guard lock(gLookupMutex);
  if (!lookup.cancelled) {
    int needed = 0;
    if (!error) {
      needed = sockets::buildHostRecord(answer, lookup.buffer, lookup.capacity);
      // The record holds pointers: a buffer they cannot be stored in is
      // refused as too small rather than left unfilled under a success.
      bool aligned = reinterpret_cast<uintptr_t>(lookup.buffer) % alignof(char*) == 0;
      if (needed > lookup.capacity || !aligned) error = sockets::kNoBuffers;
    }
    lookup.done = true;
    PostMessage(lookup.window, lookup.message, lookup.id, MAKELPARAM(WORD(needed), WORD(error ? 10000 + error : 0)));
  }
  lookup.finished = true;
}

// Joins workers that have returned; the lock is held by the caller.
void reapFinished() {
  for (auto it = gLookups.begin(); it != gLookups.end();) {
    if (it->finished && (it->done || it->cancelled)) {
      if (it->worker.joinable()) it->worker.join();
      it = gLookups.erase(it);
    } else {
      ++it;
    }
  }
}

template <typename Work>
HANDLE startLookup(HWND window, UINT message, char* buffer, int capacity, Work work) {
  if (!buffer || capacity <= 0 || !IsWindow(window)) {
    winsock::setLastError(WSAEFAULT);
    return 0;
  }
  std::lock_guard lock(gLookupMutex);
  reapFinished();
  Lookup& lookup = gLookups.emplace_back();
  lookup.id = gNextLookupId;
  gNextLookupId = gNextLookupId == 0xFFFF ? 1 : WORD(gNextLookupId + 1);
  lookup.window = window;
  lookup.message = message;
  lookup.buffer = buffer;
  lookup.capacity = capacity;
  Lookup* self = &lookup;
  lookup.worker = std::thread([self, work] {
    sockets::HostAnswer answer;
    int error = work(&answer);
    complete(*self, error, answer);
  });
  return lookup.id;
}

struct SelectContext {
  SOCKET number;
};

void postEvent(sockets::Socket& s, SOCKET number, LONG event, int error) {
  s.armed &= ~event;
  PostMessage(s.window, s.message, number, MAKELPARAM(WORD(event), WORD(error ? 10000 + error : 0)));
}

UINT watchEventsFor(const sockets::Socket& s) {
  UINT events = 0;
  if (s.armed & (FD_READ | FD_ACCEPT | FD_CLOSE | FD_OOB)) events |= PLATFORM_WATCH_READ;
  if (s.armed & (FD_WRITE | FD_CONNECT)) events |= PLATFORM_WATCH_WRITE;
  return events;
}

void readable(sockets::Socket& s, SOCKET number) {
  if (s.listening) {
    if (s.armed & FD_ACCEPT) postEvent(s, number, FD_ACCEPT, 0);
    return;
  }
  char probe;
  sockets::Outcome peeked = sockets::receiveBytes(s, &probe, 1, false, true);
  if (peeked.result > 0) {
    if (s.armed & FD_READ) postEvent(s, number, FD_READ, 0);
  } else if (peeked.result == 0 || peeked.error != sockets::kWouldBlock) {
    if (s.armed & FD_CLOSE) {
      s.armed &= ~FD_READ;
      postEvent(s, number, FD_CLOSE, peeked.result == 0 ? 0 : peeked.error);
    }
  }
}

void writable(sockets::Socket& s, SOCKET number) {
  if (s.connecting) {
    s.connecting = false;
    int error = sockets::pendingError(s);
    if (s.armed & FD_CONNECT) postEvent(s, number, FD_CONNECT, error);
    if (error) return;
  }
  if (s.armed & FD_WRITE) postEvent(s, number, FD_WRITE, 0);
}

void onReady(int, UINT ready, void* context) {
  SOCKET number = SOCKET(reinterpret_cast<uintptr_t>(context));
  sockets::Socket* s = winsock::table().find(number);
  if (!s || !s->events) return;
  if (ready & PLATFORM_WATCH_WRITE) writable(*s, number);
  if (ready & PLATFORM_WATCH_READ) readable(*s, number);
  // The watch follows what may still be posted.
  if ((s = winsock::table().find(number)) && s->watchId) PlatformChangeWatch(s->watchId, watchEventsFor(*s));
}

}  // namespace

namespace winsock {

void finishAsyncLookups() {
  std::list<Lookup> ending;
  {
    std::lock_guard lock(gLookupMutex);
    for (Lookup& lookup : gLookups) lookup.cancelled = lookup.cancelled || !lookup.done;
    ending.splice(ending.end(), gLookups);
  }
  for (Lookup& lookup : ending)
    if (lookup.worker.joinable()) lookup.worker.join();
}

void postNotice(SOCKET number, LONG event) {
  sockets::Socket* s = table().find(number);
  if (s && s->events && (s->armed & event)) postEvent(*s, number, event, 0);
}

void refreshWatch(sockets::Socket& s) {
  if (s.watchId) PlatformChangeWatch(s.watchId, watchEventsFor(s));
}

}  // namespace winsock

namespace {
struct UnloadGuard {
  ~UnloadGuard() { winsock::finishAsyncLookups(); }
} gUnloadGuard;
}  // namespace

WINSOCK_EXPORT HANDLE WSAASYNCGETHOSTBYNAME(HWND window, UINT message, const char* name, char* buffer, int capacity) {
  if (!name) {
    winsock::setLastError(WSAEFAULT);
    return 0;
  }
  std::string copy = name;
  return startLookup(window, message, buffer, capacity,
                     [copy](sockets::HostAnswer* answer) { return sockets::lookupName(copy.c_str(), answer); });
}

WINSOCK_EXPORT HANDLE WSAASYNCGETHOSTBYADDR(HWND window, UINT message, const char* address, int length, int type,
                                            char* buffer, int capacity) {
  if (!address || length != 4 || type != AF_INET) {
    winsock::setLastError(WSAEINVAL);
    return 0;
  }
  DWORD value;
  std::memcpy(&value, address, 4);
  return startLookup(window, message, buffer, capacity,
                     [value](sockets::HostAnswer* answer) { return sockets::lookupAddress(value, answer); });
}

#ifndef WINSOCK_WITHOUT_WSACANCELASYNCREQUEST
WINSOCK_EXPORT int WSACANCELASYNCREQUEST(HANDLE request) {
  std::lock_guard lock(gLookupMutex);
  for (Lookup& lookup : gLookups) {
    if (lookup.id != request || lookup.cancelled) continue;
    if (lookup.done) return winsock::failWith(WSAEALREADY - 10000);
    lookup.cancelled = true;
    return 0;
  }
  return winsock::failWith(sockets::kInvalid);
}
#endif

WINSOCK_EXPORT int WSAASYNCSELECT(SOCKET number, HWND window, UINT message, LONG events) {
  sockets::Socket* s = winsock::table().find(number);
  if (!s) return winsock::failWith(sockets::kNotSocket);
  if (events && !IsWindow(window)) return winsock::failWith(sockets::kInvalid);
  s->window = window;
  s->message = message;
  s->events = events;
  s->armed = events;
  if (!events) {
    if (s->watchId) PlatformRemoveWatch(s->watchId);
    s->watchId = 0;
    return 0;
  }
  sockets::Outcome made = sockets::setNonBlocking(*s, true);
  if (made.result < 0) return winsock::failWith(made.error);
  if (s->watchId) {
    PlatformChangeWatch(s->watchId, watchEventsFor(*s));
  } else {
    s->watchId = PlatformAddWatch(s->fd, watchEventsFor(*s), onReady, reinterpret_cast<void*>(uintptr_t(number)));
  }
  return 0;
}
