// The interactive display over SDL2, run on SDL's dummy video driver so it
// needs no screen: windows are mirrored into native windows, and native
// mouse and key events arrive as the platform's input.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>
#include <cstring>

#include <platform/gdi.h>
#include <platform/kernel.h>

#include "gui_test_support.h"

namespace {

// Chosen before the platform first asks which display to use.
const bool kEnvironment = [] {
  setenv("ONDREL_DISPLAY", "sdl", 1);
  setenv("SDL_VIDEODRIVER", "dummy", 0);
  return true;
}();

SDL_Window* nativeWindowTitled(const char* title) {
  for (Uint32 id = 1; id < 64; ++id)
    if (SDL_Window* w = SDL_GetWindowFromID(id); w && std::strcmp(SDL_GetWindowTitle(w), title) == 0) return w;
  return nullptr;
}

class SdlDialog : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(kEnvironment);
    guitest::commands().clear();
    dialog = CreateDialog(PlatformModuleInstance(), MAKEINTRESOURCE(100), 0, guitest::recordingDialog);
    ASSERT_NE(dialog, 0);
    ShowWindow(dialog, SW_SHOW);
    guitest::pump();
    guitest::pump();  // the second pass shows what the first one painted
  }
  void TearDown() override { DestroyWindow(dialog); }
  // A point of a control in the native window's coordinates.
  SDL_Point pointOf(int id) {
    RECT window, control;
    GetWindowRect(dialog, &window);
    GetWindowRect(GetDlgItem(dialog, id), &control);
    return {(control.left + control.right) / 2 - window.left, (control.top + control.bottom) / 2 - window.top};
  }
  void pushButton(Uint32 type, SDL_Window* native, SDL_Point p) {
    SDL_Event e{};
    e.type = type;
    e.button.windowID = SDL_GetWindowID(native);
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = p.x;
    e.button.y = p.y;
    SDL_PushEvent(&e);
  }
  HWND dialog = 0;
};

TEST_F(SdlDialog, VisibleWindowsAreMirroredIntoNativeWindows) {
  EXPECT_STREQ(PlatformDisplayName(), "sdl");
  SDL_Window* native = nativeWindowTitled("Sample");
  ASSERT_NE(native, nullptr);
  EXPECT_TRUE(SDL_GetWindowFlags(native) & SDL_WINDOW_SHOWN);
  RECT r;
  GetWindowRect(dialog, &r);
  int w = 0, h = 0;
  SDL_GetWindowSize(native, &w, &h);
  EXPECT_EQ(w, r.right - r.left);
  EXPECT_EQ(h, r.bottom - r.top);
  SDL_Surface* surface = SDL_GetWindowSurface(native);
  ASSERT_NE(surface, nullptr);
  SDL_Point p = pointOf(IDOK);
  Uint32 pixel = 0;
  SDL_LockSurface(surface);
  std::memcpy(&pixel, static_cast<Uint8*>(surface->pixels) + p.y * surface->pitch + 5 * surface->format->BytesPerPixel,
              4);
  SDL_UnlockSurface(surface);
  Uint8 red, green, blue;
  SDL_GetRGB(pixel, surface->format, &red, &green, &blue);
  COLORREF ours = COLORREF(PlatformWindowPixel(dialog, 5, p.y));
  EXPECT_EQ(RGB(red, green, blue), ours);
  ShowWindow(dialog, SW_HIDE);
  guitest::pump();
  EXPECT_FALSE(SDL_GetWindowFlags(native) & SDL_WINDOW_SHOWN);
}

// A native window the window system exposes (as it does once it maps a new
// one) gets its picture again at once, not at the next event.
TEST_F(SdlDialog, AnExposedNativeWindowIsRedrawnAtOnce) {
  SDL_Window* native = nativeWindowTitled("Sample");
  ASSERT_NE(native, nullptr);
  SDL_Surface* surface = SDL_GetWindowSurface(native);
  ASSERT_NE(surface, nullptr);
  SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 0, 0, 0));
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  e.window.event = SDL_WINDOWEVENT_EXPOSED;
  e.window.windowID = SDL_GetWindowID(native);
  SDL_PushEvent(&e);
  MSG msg;
  PeekMessage(&msg, 0, 0, 0, PM_NOREMOVE);  // one look at the display
  Uint32 pixel = 0;
  SDL_LockSurface(surface);
  std::memcpy(&pixel, static_cast<Uint8*>(surface->pixels) + 10 * surface->pitch + 10 * surface->format->BytesPerPixel,
              4);
  SDL_UnlockSurface(surface);
  Uint8 red, green, blue;
  SDL_GetRGB(pixel, surface->format, &red, &green, &blue);
  EXPECT_EQ(RGB(red, green, blue), COLORREF(PlatformWindowPixel(dialog, 10, 10)));
  EXPECT_NE(RGB(red, green, blue), RGB(0, 0, 0));
}

TEST_F(SdlDialog, NativeClicksAndKeysArriveAsInput) {
  SDL_Window* native = nativeWindowTitled("Sample");
  ASSERT_NE(native, nullptr);
  pushButton(SDL_MOUSEBUTTONDOWN, native, pointOf(50));
  pushButton(SDL_MOUSEBUTTONUP, native, pointOf(50));
  for (Uint32 type : {Uint32(SDL_KEYDOWN), Uint32(SDL_KEYUP)}) {
    SDL_Event e{};
    e.type = type;
    e.key.keysym.sym = SDLK_ESCAPE;
    SDL_PushEvent(&e);
  }
  guitest::pump();
  guitest::pump();
  EXPECT_EQ(guitest::commands(), (std::vector<WORD>{50, IDCANCEL}));
}

void CALLBACK pushMenuKeys(HWND window, UINT, UINT id, DWORD) {
  KillTimer(window, id);
  for (SDL_Keycode key : {SDLK_DOWN, SDLK_DOWN, SDLK_UP, SDLK_RETURN}) {
    for (Uint32 type : {Uint32(SDL_KEYDOWN), Uint32(SDL_KEYUP)}) {
      SDL_Event e{};
      e.type = type;
      e.key.keysym.sym = key;
      SDL_PushEvent(&e);
    }
  }
}

// A click on the menu bar of the native window opens the File menu; it stays
// open, asleep in the idle wait, until keys come a while later and choose.
TEST(SdlMenu, ANativeClickOpensTheMenuAndItWaitsForLaterKeys) {
  ASSERT_TRUE(kEnvironment);
  guitest::commands().clear();
  HWND dialog = CreateDialog(PlatformModuleInstance(), MAKEINTRESOURCE(400), 0, guitest::recordingDialog);
  ASSERT_NE(dialog, 0);
  ShowWindow(dialog, SW_SHOW);
  guitest::pump();
  guitest::pump();
  SDL_Window* native = nativeWindowTitled("Menu");
  ASSERT_NE(native, nullptr);
  RECT title{}, window{};
  ASSERT_TRUE(PlatformMenuItemRect(dialog, GetMenu(dialog), 0, &title));
  GetWindowRect(dialog, &window);
  for (Uint32 type : {Uint32(SDL_MOUSEBUTTONDOWN), Uint32(SDL_MOUSEBUTTONUP)}) {
    SDL_Event e{};
    e.type = type;
    e.button.windowID = SDL_GetWindowID(native);
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = int((title.left + title.right) / 2 - window.left);
    e.button.y = int((title.top + title.bottom) / 2 - window.top);
    SDL_PushEvent(&e);
  }
  SetTimer(dialog, 1, 100, pushMenuKeys);
  DWORD start = GetTickCount();
  guitest::pump();
  guitest::pump();
  EXPECT_GE(GetTickCount() - start, 100u);  // the menu waited for the keys
  // Down (Open), Down (over the separator to Exit), Up (Open again), Enter.
  EXPECT_EQ(guitest::commands(), std::vector<WORD>{510});
  EXPECT_EQ(PlatformFindWindow(0, "menupopup", -1, nullptr), 0);
  DestroyWindow(dialog);
}

}  // namespace
