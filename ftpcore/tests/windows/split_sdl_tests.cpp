// The split bar dragged with the mouse of a native window on SDL's dummy
// video driver: the drag line must reach the native window, which shares
// no screen surface with the others, and the drop must move the position.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>
#include <cstring>

#include <ftpcore.h>
#include <platform/display.h>
#include <platform/module.h>

namespace {

// Chosen before the platform first asks which display to use.
const bool kEnvironment = [] {
  setenv("ONDREL_DISPLAY", "sdl", 1);
  setenv("SDL_VIDEODRIVER", "dummy", 0);
  return true;
}();

constexpr char kTitle[] = "Split under SDL";

SDL_Window* nativeWindowTitled(const char* title) {
  for (Uint32 id = 1; id < 64; ++id)
    if (SDL_Window* w = SDL_GetWindowFromID(id); w && std::strcmp(SDL_GetWindowTitle(w), title) == 0) return w;
  return nullptr;
}

COLORREF nativePixel(SDL_Window* native, int x, int y) {
  SDL_Surface* surface = SDL_GetWindowSurface(native);
  Uint32 value = 0;
  SDL_LockSurface(surface);
  std::memcpy(&value, static_cast<Uint8*>(surface->pixels) + y * surface->pitch + x * surface->format->BytesPerPixel,
              4);
  SDL_UnlockSurface(surface);
  Uint8 r, g, b;
  SDL_GetRGB(value, surface->format, &r, &g, &b);
  return RGB(r, g, b);
}

void pushMouse(Uint32 type, SDL_Window* native, int x, int y) {
  SDL_Event e{};
  e.type = type;
  if (type == SDL_MOUSEMOTION) {
    e.motion.windowID = SDL_GetWindowID(native);
    e.motion.x = x;
    e.motion.y = y;
    e.motion.state = SDL_BUTTON_LMASK;
  } else {
    e.button.windowID = SDL_GetWindowID(native);
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = x;
    e.button.y = y;
  }
  SDL_PushEvent(&e);
}

void pump() {
  PlatformPumpMessages(0);
  PlatformPumpMessages(0);  // the second pass shows what the first one painted
}

TEST(SplitBarUnderSdl, TheDragLineShowsInTheNativeWindowAndTheDropMovesTheBar) {
  ASSERT_TRUE(kEnvironment);
  ASSERT_EQ(FTPGETVERSION(), FTPCORE_VERSION);
  HWND frame = CreateWindow("static", kTitle, WS_POPUP | WS_VISIBLE, 20, 20, 300, 240, 0, 0, PlatformModuleInstance(),
                            nullptr);
  HWND pane = CreateWindow("listbox", "", WS_CHILD | WS_VISIBLE, 0, 106, 300, 134, frame, HMENU(3),
                           PlatformModuleInstance(), nullptr);
  HWND bar = CreateWindow("ftpcoresplitbar", "", WS_CHILD | WS_VISIBLE, 0, 100, 300, 6, frame, HMENU(7),
                          PlatformModuleInstance(), nullptr);
  ASSERT_NE(bar, 0);
  ASSERT_NE(pane, 0);
  SendMessage(bar, FTPSPLIT_SETLIMITS, 40, 200);
  pump();
  EXPECT_STREQ(PlatformDisplayName(), "sdl");
  SDL_Window* native = nativeWindowTitled(kTitle);
  ASSERT_NE(native, nullptr);
  const COLORREF before = nativePixel(native, 150, 162);
  pushMouse(SDL_MOUSEBUTTONDOWN, native, 150, 102);
  pushMouse(SDL_MOUSEMOTION, native, 150, 162);
  pump();
  EXPECT_NE(nativePixel(native, 150, 162), before);  // the line, over the pane, on the screen
  pushMouse(SDL_MOUSEBUTTONUP, native, 150, 162);
  pump();
  EXPECT_EQ(nativePixel(native, 150, 162), before);
  EXPECT_EQ(SendMessage(bar, FTPSPLIT_GETPOS, 0, 0), 160);
  DestroyWindow(frame);
}

// The engine as a program loads it, with its own resources: the bar's
// class shows the engine's "split" cursor.
TEST(SplitBarUnderSdl, ShowsTheEnginesSplitCursor) {
  ASSERT_EQ(FTPGETVERSION(), FTPCORE_VERSION);
  WNDCLASS wc;
  ASSERT_TRUE(GetClassInfo(0, "ftpcoresplitbar", &wc));
  EXPECT_NE(wc.hCursor, 0);
  EXPECT_NE(wc.hCursor, LoadCursor(0, IDC_ARROW));
  EXPECT_EQ(wc.hCursor, LoadCursor(wc.hInstance, "split"));
}

}  // namespace
