// FTPWIN's start-up run in the test's process: the main window, the
// start-up picture, the previous instance and the exit codes.
#include <gtest/gtest.h>

#include <ftpwin.h>
#include <platform/display.h>
#include <platform/kernel.h>
#include <platform/testing.h>

#include <csignal>
#include <fcntl.h>
#include <string>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include "ftpwin_fixture.h"

namespace {

using ftpwin::testing::FtpwinRun;

constexpr char kCaption[] = "Ondrel FTP: ";

TEST(FtpwinStartup, StartsHeadlessShowsItsMainWindowAndEndsWhenItCloses) {
  FtpwinRun warmUp;  // the libraries' first use keeps blocks of their own
  warmUp.run();
  FtpwinRun program;
  const DWORD blocksBefore = PlatformLiveAllocations();
  EXPECT_EQ(program.run(), FTPWIN_EXIT_OK);
  EXPECT_EQ(program.mainWindowClass, "ftpwinmainwindow");
  // The caption names the settings file, or "(Untitled)" without one.
  EXPECT_EQ(program.mainWindowText, "Ondrel FTP - (Untitled)");
  EXPECT_TRUE(program.boxes.empty()) << program.boxText();
  EXPECT_EQ(PlatformLiveAllocations(), blocksBefore);  // the record and the session are gone
  EXPECT_EQ(PlatformFindWindow(0, "ftpwinmainwindow", -1, nullptr), HWND(0));
}

// The picture is up while start-up works (seen here while the warning of an
// invalid "Socket" value waits) and gone once the main window is there.
TEST(FtpwinStartup, ThePictureShowsWhileStartingUnlessMinimisedOrNotTheFirstCopy) {
  struct Case {
    const char* what;
    int showMode;
    bool firstCopy;
    const char* mountain;  // the "Mountain" key, null for none
    bool picture;
  } cases[] = {
      {"normal", SW_SHOWNORMAL, true, nullptr, true},
      {"maximised", SW_SHOWMAXIMIZED, true, "yes", true},
      {"minimised", SW_SHOWMINIMIZED, true, nullptr, false},
      {"minimised, not active", SW_SHOWMINNOACTIVE, true, nullptr, false},
      {"a later copy", SW_SHOWNORMAL, false, nullptr, false},
      {"Mountain=NO", SW_SHOWNORMAL, true, "NO", false},
  };
  for (const Case& c : cases) {
    FtpwinRun program;
    program.setInitKey("Socket", "bogus");
    if (c.mountain) program.setInitKey("Mountain", c.mountain);
    bool pictureWithWindow = true;
    program.onMainWindow = [&pictureWithWindow](HWND window) {
      pictureWithWindow = PlatformFindWindow(0, "picture", -1, nullptr) != 0;
      PostMessage(window, WM_CLOSE, 0, 0);
    };
    EXPECT_EQ(program.run("", c.showMode, c.firstCopy ? 0 : FtpwinInstance()), FTPWIN_EXIT_OK) << c.what;
    ASSERT_EQ(program.boxes.size(), 1u) << c.what;
    EXPECT_EQ(program.pictureWithBox, c.picture) << c.what;
    EXPECT_FALSE(pictureWithWindow) << c.what;
  }
}

// The screen must be good enough for the picture: more than one bit per
// pixel and at least 640 x 480.
TEST(FtpwinStartup, NoPictureOnAPoorScreen) {
  PLATFORMDISPLAYMETRICS saved{};
  PlatformGetDisplayMetrics(&saved);
  struct Case {
    const char* what;
    int bits, width, height;
    bool picture;
  } cases[] = {
      {"one bit", 1, 800, 600, false},
      {"narrow", 8, 600, 600, false},
      {"low", 8, 800, 400, false},
      {"sixteen colours", 4, 640, 480, true},
  };
  for (const Case& c : cases) {
    PLATFORMDISPLAYMETRICS screen = saved;
    screen.bitsPerPixel = c.bits;
    screen.width = c.width;
    screen.height = c.height;
    PlatformSetDisplayMetrics(&screen);
    FtpwinRun program;
    program.setInitKey("Socket", "bogus");
    EXPECT_EQ(program.run(), FTPWIN_EXIT_OK) << c.what;
    EXPECT_EQ(program.pictureWithBox, c.picture) << c.what;
  }
  PlatformSetDisplayMetrics(&saved);
}

// The main window record that cannot be had ends the program with 10.
// Start-up asks for a few blocks before it (the companion file's version,
// what the transport needs): each n-th block in turn is refused until the
// record is, and every refusal before it still ends in an orderly way.
TEST(FtpwinStartup, ARecordThatCannotBeHadEndsWithTen) {
  bool recordRefused = false;
  for (DWORD nth = 0; nth <= 20 && !recordRefused; ++nth) {
    FtpwinRun program;  // nth 0: a first run lets the libraries make what they keep
    program.setInitKey("Socket", "none");
    program.setInitKey("DelayComInit", "YES");
    program.setInitKey("Mountain", "NO");
    PlatformFailAllocation(nth);
    const int code = program.run();
    PlatformFailAllocation(0);
    if (code != FTPWIN_EXIT_NO_MEMORY) {
      EXPECT_TRUE(code == FTPWIN_EXIT_OK || code == FTPWIN_EXIT_FAILED) << nth << ": " << code;
      continue;
    }
    recordRefused = true;
    EXPECT_TRUE(program.mainWindowClass.empty());
    EXPECT_TRUE(program.boxes.empty()) << program.boxText();
  }
  EXPECT_TRUE(recordRefused);
}

// A main window that cannot be created is reported, and the program ends
// normally. Here a class of that name that refuses its windows was there
// first.
LRESULT refuseCreation(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NCCREATE || message == WM_CREATE) return message == WM_CREATE ? -1 : FALSE;
  return DefWindowProc(window, message, wParam, lParam);
}

TEST(FtpwinStartup, AMainWindowThatCannotBeCreatedIsReported) {
  WNDCLASS refusing{};
  refusing.lpfnWndProc = refuseCreation;
  refusing.cbWndExtra = DLGWINDOWEXTRA;
  refusing.hInstance = FtpwinInstance();
  refusing.lpszClassName = "ftpwinmainwindow";
  ASSERT_TRUE(RegisterClass(&refusing));
  FtpwinRun program;
  const int beeps = PlatformBeepCount();
  const int code = program.run();
  UnregisterClass("ftpwinmainwindow", FtpwinInstance());
  EXPECT_EQ(code, FTPWIN_EXIT_OK);
  ASSERT_EQ(program.boxes.size(), 1u);
  EXPECT_EQ(program.boxText(),
            "Ondrel FTP for Windows: Unable to create the main window.\nYou may be low on resources.\n"
            "Exit other applications and try again.");
  EXPECT_EQ(program.boxIcons.front(), "stop");
  EXPECT_GT(PlatformBeepCount(), beeps);
}

// Escape in the main window is its Cancel command (identifier 2), which
// stops a running command and leaves the window open. A key that got lost
// never reaches the window: a timer closes it then, and the test says so.
bool gEscapeLost = false;
bool gCancelSeen = false;
WNDPROC gMainWindowProc = nullptr;
void CALLBACK closeAfterLostKey(HWND window, UINT, UINT id, DWORD) {
  KillTimer(window, id);
  gEscapeLost = true;
  PostMessage(window, WM_CLOSE, 0, 0);
}
LRESULT CALLBACK watchForCancel(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  const LRESULT result = CallWindowProc(gMainWindowProc, window, message, wParam, lParam);
  if (message == WM_COMMAND && LOWORD(wParam) == IDCANCEL && !gCancelSeen) {
    gCancelSeen = true;
    KillTimer(window, 1);
    // Still open after its Cancel; the test closes it.
    if (IsWindowVisible(window)) PostMessage(window, WM_CLOSE, 0, 0);
  }
  return result;
}

TEST(FtpwinStartup, EscapeInTheMainWindowIsItsCancelCommand) {
  FtpwinRun program;
  program.setInitKey("Socket", "winsock");
  gEscapeLost = false;
  gCancelSeen = false;
  program.onMainWindow = [](HWND window) {
    SetFocus(window);  // the window itself holds the focus, no control of it
    gMainWindowProc = SetWindowProc(window, watchForCancel);
    SetTimer(window, 1, 3000, closeAfterLostKey);
    PlatformPressKey(VK_ESCAPE, 0);
  };
  EXPECT_EQ(program.run(), FTPWIN_EXIT_OK);
  EXPECT_EQ(program.mainWindowClass, "ftpwinmainwindow");
  EXPECT_TRUE(gCancelSeen);
  EXPECT_FALSE(gEscapeLost);
}

// The previous instance is another process that holds the lock file; a copy
// that ended without letting go (killed) leaves no live lock behind.
int gPreviousSeen = -1;
int recordPrevious(HINSTANCE, HINSTANCE previous, LPSTR, int) {
  gPreviousSeen = previous != 0;
  return 7;
}

// Starts the ftpwin program in the platform home `home` (headless, it waits
// for input forever) and waits, bounded, until it holds its lock.
pid_t startFtpwin(const std::string& home, const std::string& lock) {
  const pid_t child = fork();
  if (child == 0) {
    setenv("ONDREL_HOME", home.c_str(), 1);
    unsetenv("ONDREL_DISPLAY");
    execl(FTPWIN_PROGRAM, "ftpwin", static_cast<char*>(nullptr));
    _exit(127);
  }
  for (int tries = 0; tries < 1000; ++tries) {
    const int fd = open(lock.c_str(), O_RDWR | O_CLOEXEC);
    const bool held = fd >= 0 && flock(fd, LOCK_EX | LOCK_NB) != 0;
    if (fd >= 0) close(fd);
    if (held) return child;
    if (waitpid(child, nullptr, WNOHANG) == child) return -1;
    usleep(10000);
  }
  kill(child, SIGKILL);
  waitpid(child, nullptr, 0);
  return -1;
}

TEST(FtpwinStartup, AnotherRunningCopyIsThePreviousInstance) {
  FtpwinRun program;
  program.setInitKey("Socket", "winsock");
  const std::string lock = program.home().path() + "/FTPWIN.lock";
  char name[] = "ftpwin";
  char* argv[] = {name, nullptr};

  EXPECT_EQ(PlatformRunProgram(recordPrevious, FtpwinInstance(), 1, argv, PLATFORM_DEFAULT_SHOW), 7);
  EXPECT_EQ(gPreviousSeen, 0) << "no other copy";

  const pid_t other = startFtpwin(program.home().path(), lock);
  ASSERT_GT(other, 0) << "the ftpwin program did not take its lock";
  PlatformRunProgram(recordPrevious, FtpwinInstance(), 1, argv, PLATFORM_DEFAULT_SHOW);
  EXPECT_EQ(gPreviousSeen, 1) << "the other process runs";

  kill(other, SIGKILL);  // it crashes and never lets go itself
  waitpid(other, nullptr, 0);
  PlatformRunProgram(recordPrevious, FtpwinInstance(), 1, argv, PLATFORM_DEFAULT_SHOW);
  EXPECT_EQ(gPreviousSeen, 0) << "a crashed copy's lock is not a live one";
}

// The host's main takes the show mode from --show and hands the rest on as
// the user's arguments.
TEST(FtpwinStartup, TheHostTakesTheShowModeFromItsOption) {
  struct Case {
    std::vector<std::string> arguments;
    int exitCode;
    bool picture;
  } cases[] = {
      {{}, FTPWIN_EXIT_OK, true},
      {{"--show", "minimized"}, FTPWIN_EXIT_OK, false},
      {{"--show", "7"}, FTPWIN_EXIT_OK, false},
      {{"--show", "maximized"}, FTPWIN_EXIT_OK, true},
      {{"--show", "sideways"}, FTPWIN_EXIT_FAILED, false},
      {{"--show", "10"}, FTPWIN_EXIT_FAILED, false},
  };
  for (const Case& c : cases) {
    FtpwinRun program;
    program.setInitKey("Socket", "bogus");
    EXPECT_EQ(program.runHost(c.arguments), c.exitCode) << ::testing::PrintToString(c.arguments);
    EXPECT_EQ(program.pictureWithBox, c.picture) << ::testing::PrintToString(c.arguments);
  }
}

// The show mode reaches the entry: the platform's default, or the one the
// host asked for.
int gShowSeen = -1;
int recordShow(HINSTANCE, HINSTANCE, LPSTR, int showMode) {
  gShowSeen = showMode;
  return 0;
}

TEST(FtpwinStartup, TheShowModeReachesTheEntry) {
  FtpwinRun program;
  char name[] = "ftpwin";
  char* argv[] = {name, nullptr};
  PlatformRunProgram(recordShow, FtpwinInstance(), 1, argv, PLATFORM_DEFAULT_SHOW);
  EXPECT_EQ(gShowSeen, SW_SHOWNORMAL);
  PlatformRunProgram(recordShow, FtpwinInstance(), 1, argv, SW_SHOWMINNOACTIVE);
  EXPECT_EQ(gShowSeen, SW_SHOWMINNOACTIVE);
}

}  // namespace
