// The idle wait: one poll over the queue's wake-up descriptor, the timers'
// nearest deadline and every watched descriptor. Nothing here spins.
#include <algorithm>
#include <cerrno>
#include <mutex>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>
#include <vector>

#include <platform/kernel.h>

#include "display/backend.h"
#include "user/user_internal.h"

namespace platform::user {
namespace {

struct Watch {
  UINT id;
  int fd;
  UINT events;
  PLATFORMWATCHPROC callback;
  void* context;
};

int wakeDescriptor() {
  static int fd = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
  return fd;
}

std::vector<pollfd> gOnce;  // descriptors for the next wait only
std::vector<Watch> gWatches;
UINT gNextWatchId = 1;

short pollEvents(UINT events) {
  return short(((events & PLATFORM_WATCH_READ) ? POLLIN : 0) | ((events & PLATFORM_WATCH_WRITE) ? POLLOUT : 0));
}

UINT readyEvents(short revents) {
  UINT ready = 0;
  if (revents & (POLLIN | POLLHUP | POLLERR)) ready |= PLATFORM_WATCH_READ;
  if (revents & (POLLOUT | POLLERR)) ready |= PLATFORM_WATCH_WRITE;
  return ready;
}

void drainWake() {
  uint64_t count;
  while (::read(wakeDescriptor(), &count, sizeof count) > 0) {
  }
}

// Runs the callbacks of ready watches; a callback may add or remove watches.
void dispatchWatches(const std::vector<pollfd>& polled, size_t firstWatch, const std::vector<UINT>& ids) {
  for (size_t i = 0; i < ids.size(); ++i) {
    short revents = polled[firstWatch + i].revents;
    if (!revents) continue;
    auto it = std::find_if(gWatches.begin(), gWatches.end(), [&](const Watch& w) { return w.id == ids[i]; });
    if (it == gWatches.end()) continue;
    UINT ready = readyEvents(revents) & (it->events | PLATFORM_WATCH_READ);
    Watch watch = *it;
    if (ready) watch.callback(watch.fd, ready, watch.context);
  }
}

void waitOnce(int timeoutMs, bool includeOnce) {
  std::vector<pollfd> polled;
  polled.push_back({wakeDescriptor(), POLLIN, 0});
  if (includeOnce) polled.insert(polled.end(), gOnce.begin(), gOnce.end());
  size_t firstWatch = polled.size();
  std::vector<UINT> ids;
  for (const Watch& watch : gWatches) {
    if (!watch.events) continue;
    polled.push_back({watch.fd, pollEvents(watch.events), 0});
    ids.push_back(watch.id);
  }
  if (includeOnce) gOnce.clear();
  int ready = ::poll(polled.data(), nfds_t(polled.size()), timeoutMs);
  if (ready <= 0) return;
  if (polled[0].revents) drainWake();
  dispatchWatches(polled, firstWatch, ids);
}

}  // namespace

void wakeIdleWait() {
  uint64_t one = 1;
  ssize_t wrote = ::write(wakeDescriptor(), &one, sizeof one);
  (void)wrote;  // a full counter already means "wake up"
}

void waitForNewActivity(HWND window, UINT first, UINT last) {
  DWORD wait = std::min(millisecondsToNextTimer(window, first, last), platform::display::serviceBackend());
  waitOnce(wait == INFINITE ? -1 : int(std::min<DWORD>(wait, 0x7FFFFFFF)), true);
}

void pollWatches(int timeoutMs) {
  if (!gWatches.empty()) waitOnce(timeoutMs, false);
}

}  // namespace platform::user

namespace user = platform::user;

PLATFORM_API void PlatformIdleWait(DWORD timeoutMs) {
  // Something already waiting for the caller: no need to sleep at all.
  if (user::anyPostedMessage() || user::anyInputPending() || user::anyPaintPending() ||
      user::millisecondsToNextTimer() == 0) {
    user::gOnce.clear();
    return;
  }
  // An interactive display without a descriptor is looked at now and then.
  DWORD wait = std::min({timeoutMs, user::millisecondsToNextTimer(), platform::display::serviceBackend()});
  if (user::anyInputPending() || user::anyPaintPending()) wait = 0;
  int pollTimeout = wait == INFINITE ? -1 : int(std::min<DWORD>(wait, 0x7FFFFFFF));
  user::waitOnce(pollTimeout, true);
}

PLATFORM_API void PlatformIdleWaitEx(DWORD timeoutMs, UINT flags) {
  if (!(flags & PLATFORM_IDLE_IGNORE_QUEUE)) {
    PlatformIdleWait(timeoutMs);
    return;
  }
  // A caller that will not take messages must not be woken by those already
  // waiting, or it would spin: only watched descriptors, new posts and the
  // deadline end this wait.
  user::drainWake();  // wake-ups for messages already waiting are spent
  int pollTimeout = timeoutMs == INFINITE ? -1 : int(std::min<DWORD>(timeoutMs, 0x7FFFFFFF));
  user::waitOnce(pollTimeout, true);
}

PLATFORM_API void PlatformWatchOnce(int fd, UINT events) {
  if (fd < 0 || !events) return;
  user::gOnce.push_back({fd, user::pollEvents(events), 0});
}

PLATFORM_API UINT PlatformAddWatch(int fd, UINT events, PLATFORMWATCHPROC callback, void* context) {
  if (fd < 0 || !callback) return 0;
  UINT id = user::gNextWatchId++;
  if (id == 0) id = user::gNextWatchId++;
  user::gWatches.push_back({id, fd, events, callback, context});
  return id;
}

PLATFORM_API BOOL PlatformChangeWatch(UINT watchId, UINT events) {
  for (auto& watch : user::gWatches) {
    if (watch.id != watchId) continue;
    watch.events = events;
    return TRUE;
  }
  return FALSE;
}

PLATFORM_API BOOL PlatformRemoveWatch(UINT watchId) {
  auto before = user::gWatches.size();
  std::erase_if(user::gWatches, [watchId](const auto& w) { return w.id == watchId; });
  return user::gWatches.size() != before;
}
