// A dense screen under SDL2 (dummy driver): with a scale of 2 every pixel of
// a window is shown as a 2 x 2 square, and a click lands where it is seen.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>
#include <cstring>

#include <platform/gdi.h>

#include "gui_test_support.h"

namespace {

const bool kEnvironment = [] {
  setenv("ONDREL_DISPLAY", "sdl", 1);
  setenv("SDL_VIDEODRIVER", "dummy", 0);
  setenv("ONDREL_DISPLAY_SCALE", "2", 1);
  return true;
}();

TEST(SdlScale, WindowsShowTwiceTheSizeAndClicksLandWhereTheyAreSeen) {
  ASSERT_TRUE(kEnvironment);
  HWND dialog = CreateDialog(PlatformModuleInstance(), MAKEINTRESOURCE(100), 0, guitest::recordingDialog);
  ShowWindow(dialog, SW_SHOW);
  guitest::pump();
  guitest::pump();
  SDL_Window* native = nullptr;
  for (Uint32 id = 1; id < 64 && !native; ++id)
    if (SDL_Window* w = SDL_GetWindowFromID(id); w && std::strcmp(SDL_GetWindowTitle(w), "Sample") == 0) native = w;
  ASSERT_NE(native, nullptr);
  RECT r;
  GetWindowRect(dialog, &r);
  int w = 0, h = 0;
  SDL_GetWindowSize(native, &w, &h);
  EXPECT_EQ(w, 2 * (r.right - r.left));
  EXPECT_EQ(h, 2 * (r.bottom - r.top));
  // The pixel a person sees at (2x+1, 2y+1) is the window's pixel (x, y).
  RECT help;
  GetWindowRect(GetDlgItem(dialog, 50), &help);
  int x = (help.left + help.right) / 2 - r.left, y = help.top + 1 - r.top;
  SDL_Surface* surface = SDL_GetWindowSurface(native);
  ASSERT_NE(surface, nullptr);
  Uint32 pixel = 0;
  SDL_LockSurface(surface);
  std::memcpy(&pixel,
              static_cast<Uint8*>(surface->pixels) + (2 * y + 1) * surface->pitch +
                  (2 * x + 1) * surface->format->BytesPerPixel,
              4);
  SDL_UnlockSurface(surface);
  Uint8 red, green, blue;
  SDL_GetRGB(pixel, surface->format, &red, &green, &blue);
  EXPECT_EQ(RGB(red, green, blue), COLORREF(PlatformWindowPixel(dialog, x, y)));
  guitest::commands().clear();
  for (Uint32 type : {Uint32(SDL_MOUSEBUTTONDOWN), Uint32(SDL_MOUSEBUTTONUP)}) {
    SDL_Event e{};
    e.type = type;
    e.button.windowID = SDL_GetWindowID(native);
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = 2 * ((help.left + help.right) / 2 - r.left);
    e.button.y = 2 * ((help.top + help.bottom) / 2 - r.top);
    SDL_PushEvent(&e);
  }
  guitest::pump();
  guitest::pump();
  EXPECT_EQ(guitest::commands(), (std::vector<WORD>{50}));
  DestroyWindow(dialog);
}

}  // namespace
