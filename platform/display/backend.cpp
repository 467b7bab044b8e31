// Choosing the display: headless unless ONDREL_DISPLAY names an interactive
// one that can start here.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <set>
#include <vector>

#include "display/backend.h"
#include "display/display_internal.h"
#include "user/user_internal.h"

namespace platform::display {
namespace {

constexpr DWORD kPictureOwedWait = 10;  // milliseconds

std::unique_ptr<Backend>& chosen() {
  static std::unique_ptr<Backend> backend = [] {
    const char* wanted = std::getenv("ONDREL_DISPLAY");
    std::unique_ptr<Backend> made;
    if (wanted && std::strcmp(wanted, "sdl") == 0) made.reset(makeSdlBackend());
    return made;
  }();
  return backend;
}

std::set<HWND>& dirty() {
  static std::set<HWND> windows;
  return windows;
}

void showNow(Backend& b, HWND top) {
  RECT r = user::windowScreenRect(top);
  char title[256] = "";
  GetWindowText(top, title, sizeof title);
  gdi::SurfacePtr surface = windowSurface(top, r.right - r.left, r.bottom - r.top);
  b.show(top, *surface, r, title, IsWindowVisible(top));
}

void showDirty(Backend& b) {
  // Taken out first: showing a window may mark others dirty again.
  const std::vector<HWND> windows(dirty().begin(), dirty().end());
  dirty().clear();
  for (HWND top : windows)
    if (IsWindow(top)) showNow(b, top);
}

}  // namespace

Backend* backend() { return chosen().get(); }

void markDirty(HWND topLevel) {
  if (backend()) dirty().insert(topLevel);
}

void forgetWindow(HWND topLevel) {
  dirty().erase(topLevel);
  if (Backend* b = backend()) b->forget(topLevel);
}

bool putHostClipboard(const std::string& utf8) {
  Backend* b = backend();
  return b && b->putHostClipboard(utf8);
}

bool hostClipboard(std::string* utf8) {
  Backend* b = backend();
  return b && b->hostClipboard(utf8);
}

DWORD serviceBackend() {
  Backend* b = backend();
  if (!b) return INFINITE;
  b->showCursor(GetCursor());
  showDirty(*b);
  DWORD wait = b->pumpEvents();
  // An event just taken may ask for a picture again (a native window
  // exposed once it is mapped): show it now, or it would stay blank until
  // the next event woke the idle wait. Showing talks to the window system,
  // which may read further events in, so they are taken once more; a
  // picture still owed after that is looked at again shortly.
  if (!dirty().empty()) {
    showDirty(*b);
    wait = b->pumpEvents();
  }
  if (!dirty().empty()) wait = std::min(wait, kPictureOwedWait);
  return wait;
}

}  // namespace platform::display
