// Choosing the display: headless unless ONDREL_DISPLAY names an interactive
// one that can start here.
#include <cstdlib>
#include <cstring>
#include <memory>
#include <set>

#include "display/backend.h"
#include "display/display_internal.h"
#include "user/user_internal.h"

namespace platform::display {
namespace {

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

}  // namespace

Backend* backend() { return chosen().get(); }

void markDirty(HWND topLevel) {
  if (backend()) dirty().insert(topLevel);
}

void forgetWindow(HWND topLevel) {
  dirty().erase(topLevel);
  if (Backend* b = backend()) b->forget(topLevel);
}

DWORD serviceBackend() {
  Backend* b = backend();
  if (!b) return INFINITE;
  std::set<HWND> windows;
  windows.swap(dirty());
  for (HWND top : windows)
    if (IsWindow(top)) showNow(*b, top);
  return b->pumpEvents();
}

}  // namespace platform::display
