// Files dropped on a native window by the desktop's file manager arrive as
// WM_DROPFILES with their DOS names; a drop with a file outside every drive
// is refused with a beep.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <platform/dos.h>
#include <platform/shell.h>

#include "gui_test_support.h"
#include "test_home.h"

namespace {

const bool kEnvironment = [] {
  setenv("ONDREL_DISPLAY", "sdl", 1);
  setenv("SDL_VIDEODRIVER", "dummy", 0);
  return true;
}();

std::vector<std::string> gDropped;

LRESULT CALLBACK dropTarget(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_DROPFILES) {
    HDROP drop = HDROP(wParam);
    for (UINT i = 0; i < DragQueryFile(drop, DRAGQUERY_COUNT, nullptr, 0); ++i) {
      char name[DOS_NAME_CAPACITY];
      DragQueryFile(drop, i, name, sizeof name);
      gDropped.push_back(name);
    }
    DragFinish(drop);
    return 0;
  }
  return DefWindowProc(window, message, wParam, lParam);
}

SDL_Window* nativeWindowTitled(const char* title) {
  for (Uint32 id = 1; id < 64; ++id)
    if (SDL_Window* w = SDL_GetWindowFromID(id); w && std::strcmp(SDL_GetWindowTitle(w), title) == 0) return w;
  return nullptr;
}

void push(Uint32 type, Uint32 windowId, const std::string& file = "") {
  SDL_Event e{};
  e.type = type;
  e.drop.windowID = windowId;
  e.drop.file = file.empty() ? nullptr : SDL_strdup(file.c_str());
  SDL_PushEvent(&e);
}

TEST(SdlDrops, FilesFromTheDesktopArriveByTheirDosNames) {
  ASSERT_TRUE(kEnvironment);
  platform::testing::ScopedPlatformHome home;
  platform::testing::TempFolder drive, outside;
  PlatformDosReset();
  ASSERT_TRUE(PlatformDosMapDrive(2, drive.path().c_str()));
  platform::testing::writeFile(drive.file("one.txt"), "1");
  platform::testing::writeFile(drive.file("Second File.txt"), "2");
  platform::testing::writeFile(outside.file("away.txt"), "3");

  WNDCLASS wc{};
  wc.lpfnWndProc = dropTarget;
  wc.lpszClassName = "sdldroptarget";
  RegisterClass(&wc);
  HWND window = CreateWindow("sdldroptarget", "Drop here", WS_POPUP | WS_VISIBLE, 30, 30, 200, 100, 0, 0, 0, nullptr);
  DragAcceptFiles(window, TRUE);
  guitest::pump();
  SDL_Window* native = nativeWindowTitled("Drop here");
  ASSERT_NE(native, nullptr);
  Uint32 id = SDL_GetWindowID(native);

  push(SDL_DROPBEGIN, id);
  push(SDL_DROPFILE, id, drive.file("one.txt"));
  push(SDL_DROPFILE, id, drive.file("Second File.txt"));
  push(SDL_DROPCOMPLETE, id);
  guitest::pump();
  guitest::pump();
  EXPECT_EQ(gDropped, (std::vector<std::string>{"C:\\ONE.TXT", "C:\\SECOND~1.TXT"}));

  gDropped.clear();
  int beeps = PlatformBeepCount();
  push(SDL_DROPBEGIN, id);
  push(SDL_DROPFILE, id, drive.file("one.txt"));
  push(SDL_DROPFILE, id, outside.file("away.txt"));
  push(SDL_DROPCOMPLETE, id);
  guitest::pump();
  guitest::pump();
  EXPECT_TRUE(gDropped.empty());
  EXPECT_EQ(PlatformBeepCount() - beeps, 1);
  DestroyWindow(window);
  PlatformDosReset();
}

}  // namespace
