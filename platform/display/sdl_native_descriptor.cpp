// Kept apart from the platform's headers: the window system's own headers
// define names (None, Bool, Status, True) that would clash with them.
#ifdef ONDREL_WITH_SDL2

#include <SDL.h>
#include <SDL_syswm.h>

#include <cstring>

#include "display/sdl_native_descriptor.h"

namespace platform::display {

int sdlNativeDescriptor(SDL_Window* window) {
#if defined(SDL_VIDEO_DRIVER_X11)
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (window && SDL_GetWindowWMInfo(window, &info) && info.subsystem == SDL_SYSWM_X11 && info.info.x11.display)
    return ConnectionNumber(info.info.x11.display);
#else
  (void)window;
#endif
  return -1;
}

bool sdlDriverPushesAllEvents() {
  const char* driver = SDL_GetCurrentVideoDriver();
  return driver && (std::strcmp(driver, "dummy") == 0 || std::strcmp(driver, "offscreen") == 0);
}

}  // namespace platform::display

#endif
