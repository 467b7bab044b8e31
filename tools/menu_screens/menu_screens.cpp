// menu_screens: a window with a menu bar. `menu_screens DIR` opens its menus
// from the keyboard as a person would and writes, each while the menu waits
// for input, menu_dropdown.png (the Transfer menu: accelerator texts, a
// grayed item, a separator and a check mark, "Receive file" highlighted),
// menu_submenu.png (Session with its Recent sites submenu open) and
// menu_popup.png (a pop-up menu over the window). With --interactive the
// window stays on the screen (ONDREL_DISPLAY=sdl): click the bar, drag,
// press Alt or F10, and the caption names each command chosen; a right
// click opens the pop-up.
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include <platform/display.h>
#include <platform/gdi.h>
#include <platform/module.h>
#include <platform/user.h>

namespace {

constexpr int kMenuBar = 1;  // the ids of menu_screens.rc
constexpr UINT kExit = 119;
constexpr int kPopupMenus = 2;
constexpr UINT kAlt = 0x10;

struct Shots {
  std::string folder;
  std::string pending;  // the picture to write when the open menu next waits
  int written = 0;
  int failed = 0;
};
Shots gShots;
HMENU gPopups = 0;

void openPopupAt(HWND window, POINT client) {
  ClientToScreen(window, &client);
  TrackPopupMenu(GetSubMenu(gPopups, 0), TPM_LEFTALIGN | TPM_RIGHTBUTTON, client.x, client.y, 0, window, nullptr);
}

// Writes the picture asked for while the menu is open, then lets the menu
// close: Escape for each level.
void shootOpenMenu() {
  if (gShots.pending.empty()) return;
  std::string path = gShots.folder + "/" + gShots.pending;
  gShots.pending.clear();
  if (PlatformSaveScreenshot(0, path.c_str())) {
    ++gShots.written;
    std::printf("%s\n", path.c_str());
  } else {
    ++gShots.failed;
    std::fprintf(stderr, "menu_screens: cannot write %s\n", path.c_str());
  }
  for (int level = 0; level < 3; ++level) PlatformPressKey(VK_ESCAPE, 0);
}

LRESULT CALLBACK windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_ENTERIDLE:
      if (wParam == MSGF_MENU) shootOpenMenu();
      return 0;
    case WM_COMMAND: {
      char caption[64];
      std::snprintf(caption, sizeof caption, "Menus - chose %u", unsigned(wParam));
      SetWindowText(window, caption);
      if (wParam == kExit) DestroyWindow(window);
      return 0;
    }
    case WM_RBUTTONUP: openPopupAt(window, POINT{short(LOWORD(lParam)), short(HIWORD(lParam))}); return 0;
    case WM_DESTROY: PostQuitMessage(0); return 0;
    default: return DefWindowProc(window, message, wParam, lParam);
  }
}

HWND makeWindow() {
  WNDCLASS wc{};
  wc.lpfnWndProc = windowProc;
  wc.hbrBackground = HBRUSH(COLOR_WINDOW + 1);
  wc.hCursor = LoadCursor(0, IDC_ARROW);
  wc.lpszClassName = "menuscreens";
  RegisterClass(&wc);
  HMENU bar = LoadMenu(PlatformModuleInstance(), MAKEINTRESOURCE(kMenuBar));
  gPopups = LoadMenu(PlatformModuleInstance(), MAKEINTRESOURCE(kPopupMenus));
  if (!bar || !gPopups) return 0;
  HWND window = CreateWindow("menuscreens", "Menus", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 20, 20, 420, 260, 0, bar,
                             PlatformModuleInstance(), nullptr);
  if (window) SetActiveWindow(window);
  return window;
}

// Each picture: the keys that open the menu, then the loop runs until the
// picture is written and Escape closes it.
void shoot(HWND window, const char* name, void (*open)(HWND)) {
  gShots.pending = name;
  open(window);
  PlatformPumpMessages(0);
  if (!gShots.pending.empty()) {
    std::fprintf(stderr, "menu_screens: the menu for %s did not open\n", name);
    ++gShots.failed;
    gShots.pending.clear();
  }
}

void openTransfer(HWND) {
  PlatformPressKey('T', kAlt);
  PlatformPressKey(VK_DOWN, 0);
}

void openRecentSites(HWND) {
  PlatformPressKey('S', kAlt);
  PlatformPressKey('S', 0);
}

void openPopup(HWND window) { openPopupAt(window, POINT{150, 60}); }

int interactive(HWND window) {
  MSG msg;
  while (IsWindow(window) && GetMessage(&msg, 0, 0, 0)) {
    TranslateMessage(&msg);
    DispatchMessage(&msg);
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  bool live = argc == 2 && std::strcmp(argv[1], "--interactive") == 0;
  if (argc != 2 || (!live && argv[1][0] == '-')) {
    std::fputs("usage: menu_screens DIR | --interactive\n", stderr);
    return 2;
  }
  HWND window = makeWindow();
  if (!window) {
    std::fputs("menu_screens: the window could not be made\n", stderr);
    return 1;
  }
  PlatformPumpMessages(0);
  if (live) return interactive(window);
  gShots.folder = argv[1];
  std::error_code error;
  std::filesystem::create_directories(gShots.folder, error);
  if (error) {
    std::fprintf(stderr, "menu_screens: cannot make %s\n", gShots.folder.c_str());
    return 1;
  }
  shoot(window, "menu_dropdown.png", openTransfer);
  shoot(window, "menu_submenu.png", openRecentSites);
  shoot(window, "menu_popup.png", openPopup);
  DestroyWindow(window);
  return gShots.failed == 0 && gShots.written == 3 ? 0 : 1;
}
