// The SDL display under a real X server: Xvfb on a display of its own
// choosing, the pointer moved and clicked by xdotool as a person's hand
// would, and the X screen written to a picture by xwd. A click on the menu
// bar opens its menu, a drag on the caption moves the window, and text put
// on the clipboard is what another X client (xclip) reads, and back.
// Skips when Xvfb or the tools are not installed.
#include <gtest/gtest.h>

#include <SDL.h>
#include <png.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <platform/gdi.h>
#include <platform/kernel.h>

#include "gui_test_support.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

extern char** environ;

namespace {

constexpr int kStartSeconds = 10;
constexpr int kScreenWidth = 1024;
constexpr int kScreenHeight = 768;

bool installed(const char* path) { return ::access(path, X_OK) == 0; }

pid_t spawn(const std::vector<std::string>& args, posix_spawn_file_actions_t* actions = nullptr) {
  std::vector<char*> argv;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  pid_t pid = -1;
  if (posix_spawn(&pid, argv[0], actions, nullptr, argv.data(), environ) != 0) return -1;
  return pid;
}

// Xvfb on a display number of this process's own, tried again on another
// when that one is taken (tests run in parallel, each with its own server):
// it writes the number to the pipe it is given once it takes connections.
constexpr int kFirstDisplay = 100;
constexpr int kDisplays = 800;
constexpr int kTries = 8;

struct XServer {
  pid_t pid = -1;
  std::string display;
  std::string why;  // why there is none
  XServer() {
    if (!installed("/usr/bin/Xvfb")) {
      why = "Xvfb is not installed (Debian package xvfb)";
      return;
    }
    for (int attempt = 0; attempt < kTries && display.empty(); ++attempt) {
      int number = kFirstDisplay + int((unsigned(getpid()) * 7u + unsigned(attempt) * 131u) % kDisplays);
      if (start(number)) display = ":" + std::to_string(number);
    }
    if (display.empty()) {
      why = "Xvfb did not start";
      return;
    }
    setenv("DISPLAY", display.c_str(), 1);
    setenv("ONDREL_DISPLAY", "sdl", 1);
    setenv("SDL_VIDEODRIVER", "x11", 1);
    setenv("ONDREL_DISPLAY_SCALE", "1", 1);
  }
  bool start(int number) {
    int fds[2];
    if (pipe(fds) != 0) return false;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    std::string screen = std::to_string(kScreenWidth) + "x" + std::to_string(kScreenHeight) + "x24";
    pid = spawn({"/usr/bin/Xvfb", ":" + std::to_string(number), "-displayfd", std::to_string(fds[1]), "-screen", "0",
                 screen, "-nolisten", "tcp", "-noreset"},
                &actions);
    posix_spawn_file_actions_destroy(&actions);
    ::close(fds[1]);
    // The number comes in two writes, then a line end: the pipe stays open
    // until both are in, or the server would fail on the second.
    std::string written;
    pollfd p{fds[0], POLLIN, 0};
    while (pid > 0 && written.find('\n') == std::string::npos && written.size() < 16 &&
           poll(&p, 1, kStartSeconds * 1000) == 1) {
      char chunk[16];
      ssize_t got = ::read(fds[0], chunk, sizeof chunk);
      if (got <= 0) break;
      written.append(chunk, size_t(got));
    }
    ::close(fds[0]);
    bool up = !written.empty() && std::atoi(written.c_str()) == number && ::waitpid(pid, nullptr, WNOHANG) == 0;
    if (!up) stop();
    return up;
  }
  // Ended after the platform's display, which was made later.
  ~XServer() { stop(); }
  void stop() {
    if (pid <= 0) return;
    ::kill(pid, SIGTERM);
    ::waitpid(pid, nullptr, 0);
    pid = -1;
  }
};

// Started by the first test that wants it, before the platform first asks
// which display to use (listing the tests starts nothing).
XServer& server() {
  static XServer x;
  return x;
}

// Runs a helper to its end while the platform keeps taking events: the idle
// wait watches the child's pid descriptor, so nothing spins.
int runPumping(const std::vector<std::string>& args) {
  pid_t pid = spawn(args);
  if (pid <= 0) return -1;
  int pidfd = int(syscall(SYS_pidfd_open, pid, 0));
  UINT watch = pidfd >= 0 ? PlatformAddWatch(
                                pidfd, PLATFORM_WATCH_READ, [](int, UINT, void*) {}, nullptr)
                          : 0;
  int status = 0;
  while (::waitpid(pid, &status, WNOHANG) == 0) {
    PlatformPumpMessages(0);
    PlatformIdleWait(watch ? INFINITE : 20);
  }
  if (watch) PlatformRemoveWatch(watch);
  if (pidfd >= 0) ::close(pidfd);
  PlatformPumpMessages(0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// xwd's picture of the whole screen as a PNG: a 100-byte big-endian header,
// the window name, the colour map, then rows of 32-bit pixels.
uint32_t bigEndian(const std::string& data, size_t at) {
  return uint32_t(uint8_t(data[at])) << 24 | uint32_t(uint8_t(data[at + 1])) << 16 |
         uint32_t(uint8_t(data[at + 2])) << 8 | uint32_t(uint8_t(data[at + 3]));
}

bool xwdToPng(const std::string& xwdPath, const std::string& pngPath) {
  std::ifstream in(xwdPath, std::ios::binary);
  std::string data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (data.size() < 100) {
    std::fprintf(stderr, "xwd: %zu bytes\n", data.size());
    return false;
  }
  uint32_t headerSize = bigEndian(data, 0), width = bigEndian(data, 16), height = bigEndian(data, 20);
  uint32_t byteOrder = bigEndian(data, 28), bitsPerPixel = bigEndian(data, 44), bytesPerLine = bigEndian(data, 48);
  uint32_t colours = bigEndian(data, 76);
  size_t pixels = size_t(headerSize) + size_t(colours) * 12;
  // A 24-bit screen comes with 3 or 4 bytes a pixel; lines may be padded.
  size_t step = bitsPerPixel / 8;
  if ((bitsPerPixel != 24 && bitsPerPixel != 32) || size_t(width) * step > bytesPerLine || width > 8192 ||
      height > 8192 || pixels + size_t(bytesPerLine) * height > data.size()) {
    std::fprintf(stderr, "xwd: %u bits, %u x %u, %zu bytes\n", bitsPerPixel, width, height, data.size());
    return false;
  }
  FILE* file = std::fopen(pngPath.c_str(), "wb");
  if (!file) return false;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  std::vector<png_byte> row(size_t(width) * 3);
  bool ok = setjmp(png_jmpbuf(png)) == 0;
  if (ok) {
    png_init_io(png, file);
    png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (uint32_t y = 0; y < height; ++y) {
      const auto* line = reinterpret_cast<const uint8_t*>(data.data() + pixels + size_t(y) * bytesPerLine);
      for (uint32_t x = 0; x < width; ++x) {
        const uint8_t* p = line + size_t(x) * step;  // RGB in the server's byte order
        bool lsb = byteOrder == 0;
        size_t high = step - 1;  // where a most significant first pixel starts its colour
        row[size_t(x) * 3] = lsb ? p[2] : p[high - 2];
        row[size_t(x) * 3 + 1] = p[lsb ? 1 : high - 1];
        row[size_t(x) * 3 + 2] = lsb ? p[0] : p[high];
      }
      png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
  }
  png_destroy_write_struct(&png, &info);
  std::fclose(file);
  return ok;
}

std::vector<UINT> gSeen;
LRESULT CALLBACK desktopProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INITMENUPOPUP || message == WM_INITMENU || message == WM_NCLBUTTONDOWN) gSeen.push_back(message);
  if (message == WM_PAINT) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(window, &ps);
    const char text[] = "Moved by its caption under X";
    TextOut(dc, 10, 10, text, int(sizeof text - 1));
    EndPaint(window, &ps);
    return 0;
  }
  return DefWindowProc(window, message, wParam, lParam);
}

class XDesktop : public ::testing::Test {
 protected:
  void SetUp() override {
    if (server().display.empty()) GTEST_SKIP() << server().why;
    if (!installed("/usr/bin/xdotool")) GTEST_SKIP() << "xdotool is not installed (Debian package xdotool)";
      // The X libraries SDL loads as it starts and makes its first native
      // window (the session bus, input methods) keep what they allocate.
#if defined(__SANITIZE_ADDRESS__)
    __lsan::ScopedDisabler libraries;
#endif
    ASSERT_STREQ(PlatformDisplayName(), "sdl");
    static bool registered = [] {
      WNDCLASS wc{};
      wc.lpfnWndProc = desktopProc;
      wc.lpszClassName = "testXDesktop";
      wc.hbrBackground = HBRUSH(GetStockObject(WHITE_BRUSH));
      wc.hCursor = LoadCursor(0, IDC_ARROW);
      return RegisterClass(&wc) != 0;
    }();
    ASSERT_TRUE(registered);
    window = CreateWindow("testXDesktop", "Under X", WS_OVERLAPPEDWINDOW, 100, 100, 400, 260, 0,
                          LoadMenu(PlatformModuleInstance(), MAKEINTRESOURCE(500)), PlatformModuleInstance(), nullptr);
    ShowWindow(window, SW_SHOWNORMAL);
    UpdateWindow(window);
    // The window is on the X screen once a helper run has let events in.
    runPumping({"/usr/bin/xdotool", "sleep", "0.3"});
    gSeen.clear();
  }
  void TearDown() override {
    if (window) DestroyWindow(window);
    PlatformPumpMessages(0);
  }
  std::string at(int x, int y) { return std::to_string(x) + " " + std::to_string(y); }
  HWND window = 0;
};

TEST_F(XDesktop, AClickOpensTheMenuAndADragOnTheCaptionMovesTheWindow) {
  RECT r;
  GetWindowRect(window, &r);
  POINT client{0, 0};
  ClientToScreen(window, &client);
  // The first title of the menu bar, just above the client area: its menu
  // opens, the X screen is written while it is open, and a click elsewhere
  // in the window closes it (the root window is no client of ours).
  std::string menuShot = std::string(SCREENS_DIR) + "/x11_menu_open";
  std::string click = "/usr/bin/xdotool mousemove " + at(r.left + 20, client.y - 8) + " sleep 0.1 click 1 sleep 0.3";
  std::string dump = installed("/usr/bin/xwd")
                         ? "/usr/bin/xwd -root -silent -display " + server().display + " -out '" + menuShot + ".xwd'"
                         : "true";
  ASSERT_EQ(runPumping({"/bin/sh", "-c",
                        click + " && " + dump + " && /usr/bin/xdotool mousemove " + at(r.left + 300, r.top + 200) +
                            " sleep 0.1 click 1 sleep 0.2"}),
            0);
  EXPECT_NE(std::find(gSeen.begin(), gSeen.end(), UINT(WM_INITMENUPOPUP)), gSeen.end());

  int x = (r.left + r.right) / 2, y = r.top + 12;
  std::vector<std::string> drag{"/usr/bin/xdotool", "mousemove", std::to_string(x), std::to_string(y), "sleep", "0.1",
                                "mousedown",        "1"};
  for (int step = 1; step <= 6; ++step) {
    for (const std::string& word : {std::string("sleep"), std::string("0.05"), std::string("mousemove"),
                                    std::to_string(x + 25 * step), std::to_string(y + 15 * step)})
      drag.push_back(word);
  }
  for (const char* word : {"sleep", "0.1", "mouseup", "1", "sleep", "0.2"}) drag.push_back(word);
  ASSERT_EQ(runPumping(drag), 0);
  RECT moved;
  GetWindowRect(window, &moved);
  EXPECT_EQ(moved.left, r.left + 150);
  EXPECT_EQ(moved.top, r.top + 90);
  EXPECT_EQ(moved.right - moved.left, r.right - r.left);

  // The X server shows it there too, and the screen is kept as a picture.
  SDL_Window* native = nullptr;
  for (Uint32 id = 1; id < 64 && !native; ++id)
    if (SDL_Window* w = SDL_GetWindowFromID(id); w && std::strcmp(SDL_GetWindowTitle(w), "Under X") == 0) native = w;
  ASSERT_NE(native, nullptr);
  int nx = 0, ny = 0;
  SDL_GetWindowPosition(native, &nx, &ny);
  EXPECT_EQ(nx, moved.left);
  EXPECT_EQ(ny, moved.top);
  if (!installed("/usr/bin/xwd")) GTEST_SKIP() << "xwd is not installed (Debian package x11-apps): no picture";
  EXPECT_TRUE(xwdToPng(menuShot + ".xwd", menuShot + ".png"));
  std::remove((menuShot + ".xwd").c_str());
  std::string shot = std::string(SCREENS_DIR) + "/x11_desktop";
  ASSERT_EQ(runPumping({"/usr/bin/xwd", "-root", "-silent", "-display", server().display, "-out", shot + ".xwd"}), 0);
  EXPECT_TRUE(xwdToPng(shot + ".xwd", shot + ".png"));
  if (!HasFailure()) std::remove((shot + ".xwd").c_str());
}

TEST_F(XDesktop, TheClipboardIsSharedWithOtherXClients) {
  if (!installed("/usr/bin/xclip")) GTEST_SKIP() << "xclip is not installed (Debian package xclip)";
  const char ansi[] = "caf\xE9 \x80 5\r\nline two";
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_DDESHARE, sizeof ansi);
  std::memcpy(GlobalLock(block), ansi, sizeof ansi);
  GlobalUnlock(block);
  ASSERT_TRUE(OpenClipboard(window));
  EmptyClipboard();
  SetClipboardData(CF_TEXT, block);
  CloseClipboard();
  // xclip asks this process for the text; the pump answers while it waits.
  // The X server learns of the new owner only once the display has sent
  // the request, so a first ask may still find no owner: it is asked again.
  std::string out = std::string(SCREENS_DIR) + "/x11_clipboard.txt";
  int asked = -1;
  for (int tries = 0; tries < 20 && asked != 0; ++tries)
    asked = runPumping({"/bin/sh", "-c", "sleep 0.1; /usr/bin/xclip -o -selection clipboard > '" + out + "'"});
  ASSERT_EQ(asked, 0);
  std::ifstream in(out, std::ios::binary);
  std::string host((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(host, "caf\xC3\xA9 \xE2\x82\xAC 5\nline two");
  std::remove(out.c_str());

  // Now another client owns it: taken in as code page 1252 with CR LF.
  ASSERT_EQ(
      runPumping({"/bin/sh", "-c",
                  "printf 'na\\303\\257ve\\n\\342\\230\\203x' | /usr/bin/xclip -i -selection clipboard; sleep 0.3"}),
      0);
  ASSERT_TRUE(OpenClipboard(window));
  HANDLE data = GetClipboardData(CF_TEXT);
  std::string inside = data ? static_cast<const char*>(GlobalLock(data)) : "";
  if (data) GlobalUnlock(data);
  EmptyClipboard();
  CloseClipboard();
  EXPECT_EQ(inside, "na\xEFve\r\nx");
}

}  // namespace
