// What the idle wait can sleep on while SDL2 is the display.
#pragma once

struct SDL_Window;

namespace platform::display {

// The window system's connection behind a native window, readable when its
// events arrive; -1 when the video driver has none that can be waited on.
int sdlNativeDescriptor(SDL_Window* window);
// A driver with no connection of its own: every event it has is pushed into
// SDL's queue, where the event watch sees it.
bool sdlDriverPushesAllEvents();

}  // namespace platform::display
