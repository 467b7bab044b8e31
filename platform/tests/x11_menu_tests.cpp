// Menus under a real X server: Xvfb on a display number it chooses itself,
// SDL's X11 driver, and xdotool as the person at the keyboard and mouse. The
// test is skipped when Xvfb or xdotool is not installed. It catches what
// SDL's dummy driver cannot show: pictures owed after the window system
// exposes a window, windows that restack each other without end, and a
// keyboard left with no window once a menu has closed.
#include <gtest/gtest.h>

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include <platform/kernel.h>

#include "gui_test_support.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

extern char** environ;

namespace {

constexpr UINT kQuietTimer = 1, kDeadlineTimer = 2;
constexpr UINT kQuietMs = 300, kDeadlineMs = 20000;

bool onPath(const char* program) {
  std::string path = std::getenv("PATH") ? std::getenv("PATH") : "/usr/bin:/bin";
  size_t start = 0;
  while (start <= path.size()) {
    size_t end = path.find(':', start);
    std::string dir = path.substr(start, end == std::string::npos ? std::string::npos : end - start);
    if (!dir.empty() && access((dir + "/" + program).c_str(), X_OK) == 0) return true;
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return false;
}

pid_t spawn(const std::vector<std::string>& args, posix_spawn_file_actions_t* actions = nullptr) {
  std::vector<char*> argv;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  pid_t pid = -1;
  if (posix_spawnp(&pid, argv[0], actions, nullptr, argv.data(), environ) != 0) return -1;
  return pid;
}

// Xvfb writes the display number it took to the descriptor it is given. It
// is stopped when the process ends, after the display has let go of it (the
// display was made later, so it is gone first).
pid_t gServer = -1;

// The X client libraries and the desktop bus that SDL's X11 driver loads keep
// some memory to the end of the process; the leak check does not count what
// is allocated while this test runs (the headless tests check the menus'
// own memory).
struct ThirdPartyLeaksIgnored {
#if defined(__SANITIZE_ADDRESS__)
  ThirdPartyLeaksIgnored() { __lsan_disable(); }
  ~ThirdPartyLeaksIgnored() { __lsan_enable(); }
#endif
};

void stopServer() {
  if (gServer <= 0) return;
  kill(gServer, SIGTERM);
  waitpid(gServer, nullptr, 0);
}

std::string startServer() {
  int fds[2];
  if (pipe(fds) != 0) return {};
  gServer = spawn({"Xvfb", "-displayfd", std::to_string(fds[1]), "-screen", "0", "800x600x24", "-nolisten", "tcp"});
  close(fds[1]);
  std::string number;
  char c = 0;
  while (gServer > 0 && read(fds[0], &c, 1) == 1 && c != '\n') number += c;
  close(fds[0]);
  std::atexit(stopServer);
  return gServer > 0 && !number.empty() ? ":" + number : std::string();
}

std::vector<pid_t> gPeople;
void person(std::vector<std::string> args) {
  args.insert(args.begin(), "xdotool");
  gPeople.push_back(spawn(args));
}

HWND gDialog = 0;
int gIdles = -1;  // WM_ENTERIDLE calls while the first menu waits, from its first one
int gIdlesWhileQuiet = -1;
bool gOutOfTime = false;
bool gKeysSent = false;

std::string centreOf(HMENU menu, int position, bool x) {
  RECT r{};
  PlatformMenuItemRect(gDialog, menu, position, &r);
  return std::to_string(x ? (r.left + r.right) / 2 : (r.top + r.bottom) / 2);
}

BOOL CALLBACK menuDialog(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_ENTERIDLE && wParam == MSGF_MENU && gIdlesWhileQuiet < 0) {
    if (gIdles < 0) {
      // The pointer rests on the open menu's first item, over the owner.
      HMENU file = GetSubMenu(GetMenu(dialog), 0);
      person({"mousemove", centreOf(file, 0, true), centreOf(file, 0, false)});
      SetTimer(dialog, kQuietTimer, kQuietMs, nullptr);
    }
    ++gIdles;
    return TRUE;
  }
  if (message == WM_TIMER && wParam == kQuietTimer) {
    // The menu has been open with the pointer on Open: Down goes over the
    // separator to Exit, Enter chooses it.
    KillTimer(dialog, kQuietTimer);
    gIdlesWhileQuiet = gIdles;
    person({"key", "Down", "Return"});
    return TRUE;
  }
  if (message == WM_TIMER && wParam == kDeadlineTimer) {
    gOutOfTime = true;
    return TRUE;
  }
  BOOL handled = guitest::recordingDialog(dialog, message, wParam, lParam);
  // After the first menu closed, the keyboard alone: F10, over to Edit, down
  // past the grayed Cut to Copy.
  if (message == WM_COMMAND && guitest::commands().size() == 1 && !gKeysSent) {
    gKeysSent = true;
    person({"key", "F10", "Right", "Down", "Down", "Return"});
  }
  return handled;
}

TEST(X11Menu, APersonOpensMenusByMouseAndKeyboardOnARealXServer) {
  if (!onPath("Xvfb") || !onPath("xdotool")) GTEST_SKIP() << "Xvfb or xdotool is not installed";
  ThirdPartyLeaksIgnored ignored;
  std::string display = startServer();
  ASSERT_FALSE(display.empty());
  setenv("DISPLAY", display.c_str(), 1);
  setenv("ONDREL_DISPLAY", "sdl", 1);
  setenv("SDL_VIDEODRIVER", "x11", 1);
  guitest::commands().clear();
  gDialog = CreateDialog(PlatformModuleInstance(), MAKEINTRESOURCE(400), 0, menuDialog);
  ASSERT_NE(gDialog, 0);
  ASSERT_STREQ(PlatformDisplayName(), "sdl");
  ShowWindow(gDialog, SW_SHOW);
  SetActiveWindow(gDialog);
  guitest::pump();
  SetTimer(gDialog, kDeadlineTimer, kDeadlineMs, nullptr);
  HMENU bar = GetMenu(gDialog);
  person({"mousemove", centreOf(bar, 0, true), centreOf(bar, 0, false), "click", "1"});
  MSG msg;
  while (!gOutOfTime && guitest::commands().size() < 2 && GetMessage(&msg, 0, 0, 0)) {
    if (IsDialogMessage(gDialog, &msg)) continue;
    TranslateMessage(&msg);
    DispatchMessage(&msg);
  }
  for (pid_t pid : gPeople)
    if (pid > 0) waitpid(pid, nullptr, 0);
  EXPECT_FALSE(gOutOfTime);
  EXPECT_EQ(guitest::commands(), (std::vector<WORD>{511, 521}));
  // Untouched, the open menu woke only a few times (painting, the timer), not
  // over and over.
  EXPECT_GE(gIdlesWhileQuiet, 0);
  EXPECT_LT(gIdlesWhileQuiet, 40);
  DestroyWindow(gDialog);
}

}  // namespace
